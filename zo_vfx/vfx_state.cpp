#include "zo_vfx/vfx_state.h"

namespace zo {

MoveTargetMarker move_target_new(const gpu::Device&, const gpu::Queue&, const PackSet*, gpu::BindGroupLayout layout,
                                 gpu::Sampler sampler, gpu::TextureView fallback) {
    return MoveTargetMarker{layout, sampler, fallback, false};
}

void move_target_draw(const MoveTargetMarker&, gpu::RenderPass&, gpu::RenderPipeline, gpu::RenderPipeline,
                      gpu::BindGroup) {}

VfxParticlePool vfx_particle_pool_new() { return {}; }

AurvekFxState aurvek_fx_state_new() { return {}; }

}  // namespace zo
