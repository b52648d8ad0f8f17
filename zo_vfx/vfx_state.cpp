#include "zo_vfx/vfx_state.h"

#include <algorithm>

namespace zo {

AurvekFxState aurvek_fx_state_new() {
    AurvekFxState s;
    s.sparks.reserve(32);
    s.strikes.reserve(16);
    s.bolts.reserve(4);
    s.near_spots.reserve(256);
    s.monster_fx.reserve(16);
    return s;
}

VfxParticlePool vfx_particle_pool_new() {
    VfxParticlePool pool;
    pool.particles.reserve(kVfxPoolMaxParticles);
    return pool;
}

uint32_t vfx_keyed_pool_seed(uint32_t key) {
    const uint32_t seed = (key * 0x85EBCA6Bu) ^ kVfxPoolRngSeed;
    return seed == 0 ? kVfxPoolZeroRng : seed;
}

VfxParticlePool& vfx_keyed_particle_pool(KeyedParticlePools& pools, uint32_t key, bool seeded) {
    auto it = pools.find(key);
    if (it != pools.end()) return it->second;
    VfxParticlePool pool = vfx_particle_pool_new();
    if (seeded) pool.rng = vfx_keyed_pool_seed(key);
    return pools.emplace(key, std::move(pool)).first->second;
}

void vfx_particle_pool_reset(VfxParticlePool& pool) {
    pool.particles.clear();
    pool.owner_key.clear();
    pool.has_anchor = 0;
    pool.emit_carry = 0.0f;
}

void vfx_keyed_pools_prune(KeyedParticlePools& pools, std::span<const uint32_t> used_keys) {
    if (pools.size() <= used_keys.size() + 8) return;
    std::erase_if(pools, [&](const auto& entry) {
        return std::find(used_keys.begin(), used_keys.end(), entry.first) == used_keys.end();
    });
}

}  // namespace zo
