// The dark wizard's spells that fall from the sky: Decay's acid meteors and venom pool, Cometfall's
// comet and burst, IceStorm's shards and frost field. All three share one falling-body frame.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// A body falling along a straight slanted line from `start` to `landing`: d along the fall, U and V
// across it (U = up x d normalised, V = d x U).
struct FallFrame {
    glm::vec3 start{0.0f};
    glm::vec3 landing{0.0f};
    glm::vec3 d{0.0f, -1.0f, 0.0f};
    glm::vec3 U{1.0f, 0.0f, 0.0f};
    glm::vec3 V{0.0f, 0.0f, 1.0f};
};

FallFrame fall_frame(const glm::vec3& start, const glm::vec3& landing);
// The head at clock s in [0, 1].
glm::vec3 fall_head(const FallFrame& frame, float s);
// The point `behind` along the fall behind `head`, at radius r and angle psi across it.
glm::vec3 fall_point_behind(const FallFrame& frame, const glm::vec3& head, float behind, float r, float psi);

// In the effect list the alpha list is the engine's `VfxInstance` particle list; records past the
// upload's own limit are kept but not drawn that frame.
inline constexpr size_t kSkyFallAlphaLimit = 4095;

// `out` is the light point: the head of the highest meteor in flight, else above the pool.
void vfx_skill_decay(glm::vec3& out, VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                     const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time, float progress,
                     float fade);

// `out` is the light point: the comet's head while it falls, else above the impact.
void vfx_skill_cometfall(glm::vec3& out, VfxBatch& batch, const OxMap& map, const glm::vec3& target_ground,
                         float radius, const glm::vec3& eye, float time, float progress, float fade);

// No light point; the skill pass places IceStorm's light itself.
void vfx_skill_ice_storm(VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                         const glm::vec3& target_ground, float radius, const glm::vec3& eye, float time,
                         float progress, float fade);

}  // namespace zo
