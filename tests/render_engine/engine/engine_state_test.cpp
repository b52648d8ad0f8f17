#include "render_engine/engine/engine_state.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

// A new engine state carries 23 empty cape slots, each with its own generator at the seed, so
// the first frames of every cape are the same from run to run.
TEST(EngineState, StartsWithTwentyThreeSeededCapeSlots) {
    EngineState engine;
    ASSERT_EQ(engine.cape_slots.size(), 23u);
    for (const auto& slot : engine.cape_slots) {
        EXPECT_TRUE(slot.positions.empty());
        EXPECT_TRUE(slot.previous.empty());
        EXPECT_FLOAT_EQ(slot.wind, 0.26f);
        EXPECT_EQ(slot.step, 1u);
        EXPECT_EQ(slot.rng_state, 0x20261027u);
    }
}

}  // namespace
}  // namespace zo
