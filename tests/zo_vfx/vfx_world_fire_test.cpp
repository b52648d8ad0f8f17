#include "zo_vfx/vfx_world_fire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zo {
namespace {

TEST(WorldFire, AppendsOnlyWhileTheListCanTakeAWholeFire) {
    struct Case {
        size_t length;
        bool appends;
    };
    const Case cases[] = {{0, true}, {8153, true}, {8154, false}, {9000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        std::vector<WorldFireIn> list(c.length);
        push_world_fire(list, {10, 2, 10}, 0.52f, 2.0f, 3.7f, 5);
        if (c.appends) {
            EXPECT_GT(list.size(), c.length);
            EXPECT_LE(list.size(), c.length + kWorldFireMaxRecords);
            EXPECT_LE(list.size(), kFireListCap);
        } else {
            EXPECT_EQ(list.size(), c.length);
        }
    }
}

TEST(WorldFire, TheScaleAndGroundHeightPickThePreset) {
    struct Case {
        float scale, ground;
        uint32_t tongues;
        float preset_scale;
    };
    const Case cases[] = {
        {0.52f, 0.0f, 12, 1.06f}, {0.53f, 0.0f, 12, 1.06f}, {0.54f, 0.0f, 10, 0.38f},  // 0.64 * 0.54, clamped
        {0.6f, 0.0f, 9, 0.38f},   {0.64f, 0.0f, 10, 0.5f},  {0.68f, 3.0f, 10, 0.5f},
        {0.68f, 2.0f, 10, 0.4352f}, {0.38f, 0.0f, 10, 0.38f}, {1.0f, 0.0f, 10, 0.52f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scale << " on " << c.ground);
        const WorldFirePreset p = world_fire_preset(c.scale, c.ground);
        EXPECT_EQ(p.tongues, c.tongues);
        EXPECT_NEAR(p.scale, c.preset_scale, 1e-5f);
    }
    EXPECT_EQ(world_fire_preset(0.52f, 0).core_tongues, 4u);
    EXPECT_EQ(world_fire_preset(0.64f, 0).core_tongues, 3u);
    // The general preset's look differs from the 0.64 one even where the scales would agree.
    EXPECT_FLOAT_EQ(world_fire_preset(0.68f, 2.0f).width, 1.02f);
    EXPECT_FLOAT_EQ(world_fire_preset(0.68f, 3.0f).width, 0.92f);
}

TEST(WorldFire, SeedsGiveDistinctFiresAndEveryRecordPacksItsKind) {
    EXPECT_NEAR(world_fire_seed(0), 0.13f, 1e-6f);
    EXPECT_NEAR(world_fire_seed(1), 0.748034f, 1e-6f);
    std::vector<WorldFireIn> a, b;
    push_world_fire(a, {0, 0, 0}, 0.52f, 0.0f, 1.25f, 0);
    push_world_fire(b, {0, 0, 0}, 0.52f, 0.0f, 1.25f, 1);
    ASSERT_FALSE(a.empty());
    bool differ = a.size() != b.size();
    for (size_t i = 0; !differ && i < a.size(); ++i) differ = a[i].pos_size != b[i].pos_size;
    EXPECT_TRUE(differ);

    // Over many times, seeds and presets: every kind is one this emitter writes, its fraction below
    // 0.49, and the shaders' floor(x + 0.01) gives the kind back.
    size_t most = 0;
    for (float scale : {0.52f, 0.6f, 0.64f, 0.9f})
        for (uint64_t seed : {0ull, 1ull, 77ull, 123456789ull})
            for (int step = 0; step < 200; ++step) {
                std::vector<WorldFireIn> list;
                push_world_fire(list, {5, 1, 5}, scale, 1.0f, 0.037f * static_cast<float>(step), seed);
                most = std::max(most, list.size());
                for (const WorldFireIn& r : list) {
                    const float kind = std::floor(r.params.x + 0.01f);
                    const float fraction = r.params.x - std::floor(r.params.x);
                    ASSERT_LT(fraction, 0.49f);
                    ASSERT_TRUE(kind == 0.0f || kind == 1.0f || kind == 2.0f || kind == 3.0f) << r.params.x;
                    ASSERT_GE(r.color.a, 0.0f);
                    ASSERT_LE(r.color.a, 1.2f);
                    if (kind == 0.0f) {
                        // A tongue's age is half its phase, in [0, 0.5).
                        ASSERT_GE(r.params.y, 0.0f);
                        ASSERT_LT(r.params.y, 0.5f);
                    }
                }
            }
    EXPECT_LE(most, kWorldFireMaxRecords);
    EXPECT_GE(most, 30u);
}

TEST(WorldFire, ATonguesPhaseRepeatsWithItsSpeed) {
    // The first core tongue of the general preset: speed 1.22, so its phase repeats every 1/1.22 s.
    const float t = 0.4f, period = 1.0f / 1.22f;
    std::vector<WorldFireIn> now, later;
    push_world_fire(now, {0, 0, 0}, 0.9f, 0.0f, t, 3);
    push_world_fire(later, {0, 0, 0}, 0.9f, 0.0f, t + period, 3);
    auto first_tongue = [](const std::vector<WorldFireIn>& l) {
        for (const WorldFireIn& r : l)
            if (std::floor(r.params.x + 0.01f) == 0.0f) return r;
        return WorldFireIn{};
    };
    const WorldFireIn a = first_tongue(now), b = first_tongue(later);
    EXPECT_NEAR(a.params.y, b.params.y, 1e-4f);
    EXPECT_NEAR(a.pos_size.w, b.pos_size.w, 1e-4f);
    EXPECT_NEAR(a.pos_size.y, b.pos_size.y, 1e-4f);
    EXPECT_NEAR(a.color.a, b.color.a, 1e-4f);
}

}  // namespace
}  // namespace zo
