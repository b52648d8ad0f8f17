#include "zo_vfx/vfx_state.h"

namespace zo {

VfxBatch vfx_batch_new(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                       gpu::BindGroupLayout skill_tex_bgl) {
    return VfxBatch{device, queue, packs, skill_tex_bgl};
}

MoveTargetMarker move_target_new(const gpu::Device&, const gpu::Queue&, const PackSet*, gpu::BindGroupLayout layout,
                                 gpu::Sampler sampler, gpu::TextureView fallback) {
    return MoveTargetMarker{layout, sampler, fallback, false};
}

void vfx_batch_draw(const VfxBatch&, gpu::RenderPass&, const std::array<gpu::RenderPipeline, 3>&,
                    const std::array<gpu::RenderPipeline, 3>&, gpu::BindGroup) {}

void move_target_draw(const MoveTargetMarker&, gpu::RenderPass&, gpu::RenderPipeline, gpu::RenderPipeline,
                      gpu::BindGroup) {}

VfxParticlePool vfx_particle_pool_new() { return {}; }

AurvekFxState aurvek_fx_state_new() { return {}; }

}  // namespace zo
