// The effect states the engine creates at boot: the effect batch and the move-target marker (their
// own headers), the particle pools and the sky-map effect state. The pools and sky-map state are
// least forms: the boot only creates them with what it hands over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"
#include "vfs_pack/pack_set.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_move_target.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct VfxParticlePool {
    std::vector<VfxInstance> particles;
};
// Least form: an empty pool.
VfxParticlePool vfx_particle_pool_new();

struct AurvekFxState {
    float time = 0.0f;
};
// Least form: the sky-map effects start idle.
AurvekFxState aurvek_fx_state_new();

}  // namespace zo
