#include "render_engine/engine/frame_lists.h"

namespace zo {

FrameLists frame_lists_with_reserved_capacity() {
    FrameLists l;
    l.model_draw_slots.reserve(kReservedModelDrawSlots);
    l.bone_matrices.reserve(kReservedBoneMatrices);
    l.pose_cache.reserve(kPoseCacheCapacity);
    l.prop_poses.reserve(kReservedPropPoses);
    l.prop_poses_prev.reserve(kReservedPropPoses);
    l.alpha_particles.reserve(kReservedAlphaParticles);
    l.additive_particles.reserve(kReservedAdditiveParticles);
    l.fire_particles.reserve(kReservedFireParticles);
    l.swim_wakes.reserve(kReservedSwimWakes);
    l.extra_lights.reserve(kMaxExtraLights);
    for (auto* list : {&l.atmos_sandstorm, &l.atmos_blizzard, &l.atmos_clouds, &l.atmos_fog})
        list->reserve(kReservedAtmosInstances);
    l.scratch_a0.reserve(128);
    l.scratch_a1.reserve(128);
    l.scratch_b.reserve(96);
    l.scratch_c.reserve(96);
    l.scratch_d.reserve(2048);
    l.scratch_e.reserve(2048);
    l.scratch_f.reserve(4096);
    l.scratch_g.reserve(16);
    l.scratch_h.reserve(16);
    l.scratch_i.reserve(1024);
    l.scratch_j.reserve(16);
    return l;
}

}  // namespace zo
