// The EvilSpirit swarm: each cast's wraiths flown by a deterministic steering simulation replayed from
// their spawn every frame, and the per-caster swarm (motes and strike sites) and strikes (divers
// circling the nearest enemies).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

// One flying EvilSpirit wraith for one frame; the skill pass draws the model and its strands.
struct EvilSpiritWraith {
    glm::vec3 trail[10]{};  // head first
    glm::vec3 head{0.0f};
    glm::vec3 heading{0.0f, 0.0f, 1.0f};
    float size = 1.0f;
    float bank = 0.0f;
    float phase = 0.0f;
    float alpha = 0.0f;
};

struct EvilSpiritGlow {
    glm::vec3 position{0.0f};
    float intensity = 0.0f;
};

struct EvilSpiritOutput {
    std::vector<EvilSpiritWraith> wraiths;
    std::vector<EvilSpiritGlow> glows;
};

// One enemy for the strikes: monsters by entity id (sign-extended), players with bit 32 set, the
// local hero as 2^40.
struct EvilSpiritTarget {
    uint64_t id = 0;
    glm::vec3 aim{0.0f};
};

// A wraith's steering parameters, fixed for its life.
struct EvilSpiritSteerParams {
    const OxMap* map = nullptr;  // ground heights
    glm::vec3 origin{0.0f};      // the cast's origin O
    float phase = 0.0f;          // phi
    float w1 = 0.0f;
    float w2 = 0.0f;
    float orbit_radius = 1.0f;  // R
    float climb = 0.0f;         // A
    float speed = 0.0f;         // v
    bool inner = true;
};

// The 32-bit hash every random value of a wraith comes from, in [0, 1).
float spirit_hash(uint32_t serial, uint32_t index, uint32_t salt);
// The cast's base value u0, in [0, 1).
float spirit_base_value(uint32_t serial);
// Wraiths a cast flies for a given wraith count: clamp(count, 3, 10).
uint32_t evil_spirit_wraith_count(uint64_t spirit_wraith_count);
// The first ceil(0.6 n) of n wraiths fly the inner orbit.
uint32_t evil_spirit_inner_count(uint32_t wraiths);

// Advances one wraith by one step: clock `t` in 16 ms steps, `dt` in seconds.
void vfx_evil_spirit_steer(glm::vec3& direction, const EvilSpiritSteerParams& params, float t, float dt,
                           glm::vec3& position, float& heading, float& turn_rate);

// Flies the cast's wraiths from their spawn up to `elapsed`, draws their shadows and fills `out`
// (its lists keep their storage between frames).
void vfx_skill_evil_spirit(EvilSpiritOutput& out, VfxBatch& batch, std::vector<VfxInstance>& alpha, const OxMap& map,
                           const glm::vec3& origin_ground, float yaw, const glm::vec3& eye, float time, float elapsed,
                           float fade, uint32_t spirit_serial, uint64_t spirit_wraith_count, bool caster_is_gladiator);

// Rising motes and six recurring strike sites around one caster's swarm position.
void vfx_skill_evil_spirit_swarm(VfxBatch& batch, const OxMap& map, const glm::vec3& position, const glm::vec3& eye,
                                 float time, float strength, float swarm_seed, bool caster_is_gladiator);

// A patch, two diving wraiths (appended to `out`, which is cleared first) and rising fins at each of the
// first six targets.
void vfx_skill_evil_spirit_strikes(std::vector<EvilSpiritWraith>& out, VfxBatch& batch, const OxMap& map,
                                   std::span<const EvilSpiritTarget> targets, uint64_t target_count,
                                   const glm::vec3& eye, float time, float strength, float swarm_seed,
                                   bool caster_is_gladiator);

}  // namespace zo
