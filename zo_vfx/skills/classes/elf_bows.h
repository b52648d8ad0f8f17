// The elf's bow skills: the basic bow shot, IceArrow, PoisonArrow, TripleShot, MultiShot,
// Penetration and Starfall.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct BowShotResult {
    glm::vec3 head{0.0f};
    glm::vec3 colour{0.0f};
};

struct BowVolleyResult {
    glm::vec3 heads[3]{};
    glm::vec3 colour{0.0f};
};

void vfx_skill_basic_bow_shot(BowShotResult& out, VfxBatch& batch, std::vector<VfxInstance>& additive,
                              std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& chest_origin,
                              const glm::vec3& chest_target, float yaw, std::string_view weapon, bool infinity,
                              const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_ice_arrow(glm::vec3& head, VfxBatch& batch, std::vector<VfxInstance>& additive,
                         std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& chest_origin,
                         const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time, float progress,
                         float fade);
void vfx_skill_poison_arrow(glm::vec3& head, VfxBatch& batch, std::vector<VfxInstance>& additive,
                            std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& chest_origin,
                            const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time,
                            float progress, float fade);
void vfx_skill_triple_shot(BowVolleyResult& out, VfxBatch& batch, std::vector<VfxInstance>& additive,
                           std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& chest_origin, float yaw,
                           uint8_t variant, std::string_view weapon, bool infinity, const glm::vec3& eye, float time,
                           float progress, float fade);
void vfx_skill_multi_shot(BowVolleyResult& out, VfxBatch& batch, std::vector<VfxInstance>& additive,
                          std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& chest_origin, float yaw,
                          uint8_t variant, std::string_view weapon, bool infinity, const glm::vec3& eye, float time,
                          float progress, float fade);
void vfx_skill_penetration(glm::vec3 (&out)[3], VfxBatch& batch, std::vector<VfxInstance>& additive,
                           std::vector<VfxInstance>& alpha, const OxMap& map, const glm::vec3& chest_origin, float yaw,
                           bool infinity, const glm::vec3& eye, float time, float progress, float fade);
void vfx_skill_starfall(VfxBatch& batch, std::vector<VfxInstance>& additive, const OxMap& map,
                        const glm::vec3& chest_origin, const glm::vec3& target_ground, float radius, float yaw,
                        const glm::vec3& eye, float time, float progress, float fade);

}  // namespace zo
