// The effect states the engine creates at boot: the effect batch (its own header), the move-target
// marker, the particle pools and the sky-map effect state. The marker, pools and sky-map state are
// least forms: the boot only creates them with what it hands over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"
#include "vfs_pack/pack_set.h"
#include "zo_vfx/vfx_batch.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct MoveTargetMarker {
    gpu::BindGroupLayout layout;
    gpu::Sampler sampler;
    gpu::TextureView fallback;
    bool active = false;
};
// Least form: keeps the handles; the effects-core issue builds the marker's geometry.
MoveTargetMarker move_target_new(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                 gpu::BindGroupLayout layout, gpu::Sampler sampler, gpu::TextureView fallback);
// Draws the marker (crystal first, then additive) when one is active. Least form: the marker has
// no geometry yet, so nothing is drawn.
void move_target_draw(const MoveTargetMarker& marker, gpu::RenderPass& pass, gpu::RenderPipeline additive,
                      gpu::RenderPipeline crystal, gpu::BindGroup global_group);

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
