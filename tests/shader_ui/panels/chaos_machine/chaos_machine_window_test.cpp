#include "shader_ui/panels/chaos_machine/chaos_machine_window.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(ChaosMachineWindow, RecipeButtons) {
    const std::vector<UiRect> five = chaos_recipe_button_rects(5);
    ASSERT_EQ(five.size(), 5u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(five[i].w, 53.0f);
    EXPECT_EQ(five[4].w, 56.0f);
    EXPECT_EQ(five[4].x + five[4].w, 304.0f);

    const std::vector<UiRect> seven = chaos_recipe_button_rects(7);
    ASSERT_EQ(seven.size(), 7u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(seven[i].w, 69.0f);
        EXPECT_EQ(seven[i].y, 92.0f);
    }
    EXPECT_EQ(seven[3].x + seven[3].w, 304.0f);
    EXPECT_EQ(seven[4].w, 93.0f);
    EXPECT_EQ(seven[4].y, 120.0f);
    EXPECT_EQ(seven[6].x + seven[6].w, 304.0f);

    const std::vector<UiRect> one = chaos_recipe_button_rects(1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].w, 288.0f);
}

TEST(ChaosMachineWindow, RateBar) {
    EXPECT_EQ(chaos_rate_fill_width(130), 266.0f);
    EXPECT_EQ(chaos_rate_fill_width(100), 266.0f);
    EXPECT_EQ(chaos_rate_fill_width(50), 133.0f);
    EXPECT_EQ(chaos_rate_fill_width(0), 0.0f);
}

TEST(ChaosMachineWindow, ServerPreviewOverridesOnlyItsOwnState) {
    ItemRecord bless;
    bless.uid = "b";
    bless.type_id = 2002;
    bless.count = 2;
    bless.location = kItemBag;
    const std::vector<ItemRecord> placed{bless};
    const ChaosOutcome local = chaos_window_outcome(placed, "POTION_BLESS", false, 0, std::nullopt);
    ASSERT_TRUE(local.ready);

    struct Case {
        const char* name;
        uint32_t hash;
        ChaosPreview preview;
        bool from_server;
        bool ready;
        uint64_t fee;
        uint32_t rate;
    };
    const Case cases[] = {
        {"matching ok preview, negative fee shows 0", 77, {77, true, "T", "Out", 130, 5, -9, ""}, true, true, 0, 130},
        {"stale preview is ignored", 77, {76, true, "T", "Out", 10, 0, 5, ""}, false, true, local.fee, local.rate},
        {"hash 0 never matches", 0, {0, true, "T", "Out", 10, 0, 5, ""}, false, true, local.fee, local.rate},
        {"matching failed preview gives its reason", 77, {77, false, "", "", 0, 0, 0, "Server says no"}, true, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ChaosOutcome o = chaos_window_outcome(placed, "POTION_BLESS", false, c.hash, c.preview);
        EXPECT_EQ(o.ready, c.ready);
        EXPECT_EQ(o.fee, c.fee);
        EXPECT_EQ(o.rate, c.rate);
        if (c.from_server && !c.ready) {
            EXPECT_EQ(o.reason, "Server says no");
        }
        if (c.from_server && c.ready) {
            EXPECT_EQ(o.output, "Out");
        }
    }
    EXPECT_EQ(chaos_rate_fill_width(130), 266.0f);
}

}  // namespace
}  // namespace zo
