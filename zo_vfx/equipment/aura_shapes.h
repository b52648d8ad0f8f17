// Aura shapes that the buff auras share with the heal and summon glows.
#pragma once

#include <cstdint>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

struct VfxBatch;

// A ring of `count` ribbons of 29 points rising from the ground around `centre` into the add layer,
// each on its own life cycle, turning with `spin` x `time` and trailing behind the spin.
void vfx_aura_ribbon_ring(VfxBatch& batch, const OxMap& map, const glm::vec3& centre, const glm::vec3& eye, float time,
                          uint32_t count, float radius, float spin, float width, float style_id, float phase,
                          const glm::vec4& colour);

// One whipping flame-tongue quad in the veil layer: across X by half width `a`, along F (base to
// tip) by half length `b` around `centre`.
void vfx_royal_flare(VfxBatch& batch, const glm::vec3& centre, const glm::vec3& across, const glm::vec3& along, float a,
                     float b, float depth_pull, float phase, const glm::vec4& colour);

}  // namespace zo
