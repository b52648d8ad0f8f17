#include "render_engine/engine/engine_state.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

// A new engine state carries 23 empty cape states (21 slots, the interface preview, the world
// hero), each with its generator at the seed, so the first frames of every cape repeat run to run.
TEST(EngineState, StartsWithTwentyThreeEmptyCapeStates) {
    EngineState engine;
    ASSERT_EQ(engine.cape_slots.size(), 23u);
    for (const auto& slot : engine.cape_slots) {
        EXPECT_TRUE(slot.key.empty());
        EXPECT_TRUE(slot.cloths.empty());
        EXPECT_EQ(slot.rng_state, 0x20261027u);
    }
}

// The per-frame lists start empty with their capacities reserved, so a normal frame never grows
// them; the particle lists match their GPU buffers' instance counts.
TEST(EngineState, PerFrameListsStartEmptyWithTheirReservedCapacities) {
    EngineState engine;
    const FrameLists& l = engine.frame_lists;
    struct Row {
        const char* name;
        size_t size, capacity, reserved, element;
    };
    const Row rows[] = {
        {"model draw slots", l.model_draw_slots.size(), l.model_draw_slots.capacity(), 2048, sizeof(l.model_draw_slots[0])},
        {"bone matrices", l.bone_matrices.size(), l.bone_matrices.capacity(), 12288, sizeof(l.bone_matrices[0])},
        {"pose cache", l.pose_cache.size(), l.pose_cache.capacity(), 256, sizeof(l.pose_cache[0])},
        {"alpha", l.alpha_particles.size(), l.alpha_particles.capacity(), 2048, sizeof(l.alpha_particles[0])},
        {"additive", l.additive_particles.size(), l.additive_particles.capacity(), 8192, sizeof(l.additive_particles[0])},
        {"fire", l.fire_particles.size(), l.fire_particles.capacity(), 2048, sizeof(l.fire_particles[0])},
        {"swim wakes", l.swim_wakes.size(), l.swim_wakes.capacity(), 1024, sizeof(l.swim_wakes[0])},
        {"sandstorm", l.atmos_sandstorm.size(), l.atmos_sandstorm.capacity(), 2560, sizeof(l.atmos_sandstorm[0])},
        {"blizzard", l.atmos_blizzard.size(), l.atmos_blizzard.capacity(), 2560, sizeof(l.atmos_blizzard[0])},
        {"clouds", l.atmos_clouds.size(), l.atmos_clouds.capacity(), 2560, sizeof(l.atmos_clouds[0])},
        {"fog", l.atmos_fog.size(), l.atmos_fog.capacity(), 2560, sizeof(l.atmos_fog[0])},
        {"scratch a0", l.scratch_a0.size(), l.scratch_a0.capacity(), 128, 24},
        {"scratch a1", l.scratch_a1.size(), l.scratch_a1.capacity(), 128, 24},
        {"scratch b", l.scratch_b.size(), l.scratch_b.capacity(), 96, 24},
        {"scratch c", l.scratch_c.size(), l.scratch_c.capacity(), 96, 48},
        {"scratch d", l.scratch_d.size(), l.scratch_d.capacity(), 2048, 16},
        {"scratch e", l.scratch_e.size(), l.scratch_e.capacity(), 2048, 36},
        {"scratch f", l.scratch_f.size(), l.scratch_f.capacity(), 4096, 16},
        {"scratch g", l.scratch_g.size(), l.scratch_g.capacity(), 16, 20},
        {"scratch h", l.scratch_h.size(), l.scratch_h.capacity(), 16, 32},
        {"scratch i", l.scratch_i.size(), l.scratch_i.capacity(), 1024, 56},
        {"scratch j", l.scratch_j.size(), l.scratch_j.capacity(), 16, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.size, 0u);
        EXPECT_EQ(r.capacity, r.reserved);
    }
    EXPECT_EQ(sizeof(l.model_draw_slots[0]), 256u);
    EXPECT_EQ(sizeof(l.bone_matrices[0]), 64u);
    for (size_t i = 3; i < 11; ++i) EXPECT_EQ(rows[i].element, 48u) << rows[i].name;
    // The buffers hold as many instances as the lists reserve (the fire buffer holds 8,192).
    EXPECT_EQ(kVfxAlphaBytes / 48, l.alpha_particles.capacity());
    EXPECT_EQ(kVfxAdditiveBytes / 48, l.additive_particles.capacity());
    EXPECT_EQ(kSwimWakeBytes / 48, l.swim_wakes.capacity());
    EXPECT_EQ(kAtmosInstanceBytes / 48, l.atmos_fog.capacity());
}

}  // namespace
}  // namespace zo
