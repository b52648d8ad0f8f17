// The effect states that live from frame to frame: the sky map's simulation record and the
// particle pools of worn wings (the fixed pools of the engine state and the pools keyed by owner).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

// The lightning flash of the sky; the same layout feeds the world-object glow.
struct TimedGlow {
    uint32_t kind = 0;  // 0 none, 1 active
    int64_t end_tick = 0;
    float x = 0.0f;
    float z = 0.0f;
    glm::vec3 color{0.0f};
};

// A short list of past positions, oldest first, kept inline so that trails never allocate.
template <size_t N>
struct SkyTrail {
    std::array<glm::vec3, N> points{};
    uint32_t count = 0;

    bool empty() const { return count == 0; }
    size_t size() const { return count; }
    void clear() { count = 0; }
    const glm::vec3& operator[](size_t i) const { return points[i]; }
    const glm::vec3& back() const { return points[count - 1]; }
    // Appends `p`, dropping the oldest point when the list is full.
    void push(glm::vec3 p) {
        if (count == N) {
            std::copy(points.begin() + 1, points.end(), points.begin());
            --count;
        }
        points[count++] = p;
    }
};

inline constexpr size_t kSkySparkTrailMax = 26;
inline constexpr size_t kSkyFlitterTrailMax = 14;

struct SkySpark {
    SkyTrail<kSkySparkTrailMax> trail;  // oldest first
    int64_t birth_tick = 0;
    glm::vec3 pos{0.0f};
    glm::vec3 vel{0.0f};
    int32_t life = 400;
};

struct SkyStrike {
    int64_t start_tick = 0;
    glm::vec3 pos{0.0f};
    uint32_t seed = 0;
    float width = 0.0f;
    float alpha = 0.0f;
};

struct SkyBolt {
    int64_t birth_tick = 0;
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    uint32_t seed = 0;
};

struct SkyFlitter {
    SkyTrail<kSkyFlitterTrailMax> trail;  // oldest first
    glm::vec3 pos{0.0f};
    float heading = 0.0f;
    uint8_t active = 0;
};

struct SkyDragon {
    glm::vec3 pos{0.0f};
    float heading = 0.0f;
    float scale = 0.0f;
    float speed = 0.0f;
    float turn = 0.0f;
    float anim_time = 0.0f;
    uint8_t active = 0;
};

// One monster attack effect of the sky map, drawn from its age and seed alone.
struct AurvekMonsterFx {
    glm::vec3 from{0.0f};  // the monster when the event came
    glm::vec3 to{0.0f};    // the attack's target
    float start_time = 0.0f;  // world clock, seconds
    uint32_t seed = 0;
    uint8_t kind = 0;  // 0 to 5
};

inline constexpr uint64_t kAurvekRngSeed = 0x9E3779B97F4A7C15ull;
inline constexpr size_t kSkyFlitterCount = 10;
inline constexpr size_t kSkyDragonCount = 3;

struct AurvekFxState {
    TimedGlow flash;
    std::vector<SkySpark> sparks;
    std::vector<SkyStrike> strikes;
    std::vector<SkyBolt> bolts;
    std::vector<uint16_t> near_spots;
    std::vector<AurvekMonsterFx> monster_fx;
    std::array<SkyFlitter, kSkyFlitterCount> flitters{};
    uint64_t rng = kAurvekRngSeed;
    int64_t last_tick = std::numeric_limits<int64_t>::min();  // no tick simulated yet
    int64_t flash_light_end_tick = 0;
    std::array<SkyDragon, kSkyDragonCount> dragons{};
    uint32_t cascade = 0;
    uint32_t thunder_pending = 0;  // saturates at the u32 maximum
};

// Built once at boot; lists reserve their usual sizes so the first sky-map frames do not allocate.
AurvekFxState aurvek_fx_state_new();

// One particle of a wing aura; the wing auras give each field its use.
struct VfxPoolParticle {
    glm::vec3 pos{0.0f};
    glm::vec3 vel{0.0f};
    glm::vec3 color{0.0f};
    float peak_alpha = 0.0f;
    float size = 0.0f;
    float age = 0.0f;
    float life = 0.0f;
    float spin = 0.0f;
    float spin_rate = 0.0f;
    float accel_y = 0.0f;
    float drag = 0.0f;
    float wobble = 0.0f;
    std::array<float, 2> params{};
    float seed = 0.0f;
};

inline constexpr size_t kVfxPoolMaxParticles = 640;
inline constexpr uint32_t kVfxPoolRngSeed = 0x9E3779B9u;
// A zero xorshift state would stay zero forever; this replaces it.
inline constexpr uint32_t kVfxPoolZeroRng = 0xA5A55A5Au;

struct VfxParticlePool {
    std::vector<VfxPoolParticle> particles;  // never more than 640
    std::string owner_key;                   // the wing code the particles belong to
    uint32_t has_anchor = 0;
    glm::vec3 anchor_pos{0.0f};
    float emit_carry = 0.0f;
    uint32_t rng = kVfxPoolRngSeed;
};

// Keyed pools of owners without a fixed slot (hero draws without a slot pool, monsters with wings).
using KeyedParticlePools = std::unordered_map<uint32_t, VfxParticlePool>;

// An empty pool with room for its hard limit, so wing draws never grow it.
VfxParticlePool vfx_particle_pool_new();

// The generator seed of a keyed pool for entity key `key`.
uint32_t vfx_keyed_pool_seed(uint32_t key);

// The keyed pool of `key`, created on first use; `seeded` gives it the per-key seed (the monster
// draw), otherwise it keeps the default seed (the hero draw).
VfxParticlePool& vfx_keyed_particle_pool(KeyedParticlePools& pools, uint32_t key, bool seeded);

// Empties a hero slot pool whose wing draw was skipped; the generator keeps its state.
void vfx_particle_pool_reset(VfxParticlePool& pool);

// Drops every keyed pool not among `used_keys`, but only once the map holds more than those keys
// plus 8, so owners that flicker out of view for a frame keep their particles.
void vfx_keyed_pools_prune(KeyedParticlePools& pools, std::span<const uint32_t> used_keys);

}  // namespace zo
