// The rage fighter's dash skills (Charge, DragonSlasher, KillingBlow, ChainDrive) and burst skills
// (BeastUppercut, PhoenixShot, DarkSide, DragonRoar).
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

void vfx_skill_charge(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground,
                      float yaw, float time, float progress);
void vfx_skill_dragon_slasher(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                              const glm::vec3& target_ground, float yaw, float time, float progress);
void vfx_skill_killing_blow(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                            const glm::vec3& target_ground, float yaw, float time, float progress);
void vfx_skill_chain_drive(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                           const glm::vec3& target_ground, float yaw, const glm::vec3& eye, float time,
                           float progress);
void vfx_skill_beast_uppercut(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                              const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                              const glm::vec3& eye, float time, float progress);
void vfx_skill_phoenix_shot(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                            const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                            const glm::vec3& eye, float time, float progress);
void vfx_skill_dark_side(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                         const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time,
                         float progress);
void vfx_skill_dragon_roar(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                           const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw, float radius,
                           const glm::vec3& eye, float time, float progress);

}  // namespace zo
