#include "render_engine/engine/render_passes/frame_state.h"

namespace zo {

FrameSetupState frame_setup_state_new() {
    FrameSetupState s;
    s.scene.records.reserve(kReservedModelDrawSlots);
    s.sort_scratch.reserve(kReservedModelDrawSlots);
    s.instances.reserve(4096);
    s.particle_scratch.reserve(kAlphaParticleCapacity);
    s.blood_scratch.reserve(kPoolLimit);
    s.terrain_light_bytes.resize(kTerrainLightSlots * kTerrainLightSlotBytes);
    s.ui_quads.reserve(kMaxUiQuads);
    s.preview_slots.reserve(kMaxItemPreviews);
    s.previous_transforms = prev_transform_map_reserved();
    return s;
}

}  // namespace zo
