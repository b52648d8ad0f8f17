// The effect states the engine creates at boot: the effect batch, the move-target marker, the
// particle pools and the sky-map effect state. Least forms: the effects issues give them their GPU
// objects and simulation; the boot only creates them with what it hands over.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/gpu/gpu.h"
#include "vfs_pack/pack_set.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

struct VfxBatch {
    gpu::Device device;
    gpu::Queue queue;
    const PackSet* packs = nullptr;
    gpu::BindGroupLayout skill_tex_bgl;
};
// Least form: keeps the handles; the effects-core issue loads the skill textures.
VfxBatch vfx_batch_new(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                       gpu::BindGroupLayout skill_tex_bgl);
// Draws each non-empty layer (veil, then additive) into an open pass. Least form: the batch holds
// no layers yet, so nothing is drawn.
void vfx_batch_draw(const VfxBatch& batch, gpu::RenderPass& pass, const std::array<gpu::RenderPipeline, 3>& veil,
                    const std::array<gpu::RenderPipeline, 3>& additive, gpu::BindGroup global_group);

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
