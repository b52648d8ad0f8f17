// The summoner's skills: the book summons (Tarrow, Orrindel, GhostPhantom), DrainLife, the lightning
// skills (ElectricSurge, LightningShock, ChainLightning) and the four curse rituals.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// One orbiting wraith of GhostPhantom; the skill pass draws the model and its strands.
struct GhostPhantomWraith {
    glm::vec3 trail[10]{};  // head first, back along the orbit
    glm::vec3 head{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    float scale = 1.0f;
    float phase = 0.0f;
    float strength = 0.0f;
};
static_assert(sizeof(GhostPhantomWraith) == 156);

struct GhostPhantomGlow {
    glm::vec3 position{0.0f};
    float strength = 0.0f;
};
static_assert(sizeof(GhostPhantomGlow) == 16);

// Owned by the caller: the skill pass draws the wraiths and glows, then drops the lists.
struct GhostPhantomOutput {
    std::vector<GhostPhantomWraith> wraiths;
    std::vector<GhostPhantomGlow> glows;
};

// Curse kinds of the rituals.
inline constexpr uint16_t kCurseSleep = 705;
inline constexpr uint16_t kCurseBlind = 706;
inline constexpr uint16_t kCurseWeakness = 707;
inline constexpr uint16_t kCurseInnovation = 708;

void vfx_skill_tarrow(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, float radius, const glm::vec3& eye,
                      float time, float progress);
void vfx_skill_orrindel(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map,
                        const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                        const glm::vec3& eye, float time, float progress);
GhostPhantomOutput vfx_skill_ghost_phantom(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, float radius,
                                           const glm::vec3& eye, float time, float progress);
void vfx_skill_drain_life(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                          const glm::vec3& target_ground, const glm::vec3& eye, float time, float progress);
// The seeds are the skill pass's, fixed per cast; the emitters never recompute them.
void vfx_skill_electric_surge(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, float radius,
                              const glm::vec3& eye, float time, float progress, float seed);
void vfx_skill_lightning_shock(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, float radius,
                               const glm::vec3& eye, float time, float progress, float seed);
// 3 branches off a hop when its branch hash exceeds 0.45, else 2.
uint32_t chain_lightning_branch_count(float branch_hash);
// Reads x and z of at most the first two further targets; an empty span may carry a null pointer.
void vfx_skill_chain_lightning(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground,
                               const glm::vec3& target_ground, std::span<const glm::vec3> further_targets,
                               const std::optional<glm::vec3>& start, const glm::vec3& eye, float time,
                               float progress, float seed);
// Any other kind than the four curses draws nothing. Particles stop at 4,094 alpha records; an additive
// twin is written only below 8,190.
void vfx_skill_curse_ritual(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<VfxInstance>& additive,
                            uint16_t kind, const OxMap& map, const glm::vec3& centre, float radius,
                            const glm::vec3& eye, float time, float progress, float elapsed, float duration);

}  // namespace zo
