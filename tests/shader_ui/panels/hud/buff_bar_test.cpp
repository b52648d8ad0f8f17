#include "shader_ui/panels/hud/buff_bar.h"

#include <gtest/gtest.h>

#include <limits>

#include "shader_ui/panels/hud/hud_test_support.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

TEST(BuffBarTimes, SlotLabelsAndTooltipTimes) {
    struct Case { double seconds; std::string_view label; std::string_view tooltip; };
    const Case cases[] = {
        {3660.0, "1h", "1h 01m"}, {120.0, "2m", "2m"}, {4.2, "5s", "5s"}, {61.5, "1m", "1m 02s"},
        {90061.0, "25h", "1d 01h 01m"}, {-3.0, "0s", "0s"}, {std::numeric_limits<double>::quiet_NaN(), "0s", "0s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(buff_slot_time_label(c.seconds, false), c.label);
        EXPECT_EQ(buff_tooltip_time(c.seconds), c.tooltip);
    }
    EXPECT_EQ(buff_slot_time_label(90061.0, true), "1d");
}

TEST(BuffBarSlots, OrderKindsAndCancelling) {
    auto world = test::hud_world();
    world->local_player.energy = 10;  // counts as 20: buff 1 gives 20 / 7 + 3 = 5
    world->hero.skills.active_buffs = {
        {4.2f, 30.0f, 1}, {60.0f, 60.0f, 55}, {30.0f, 30.0f, 201}, {30.0f, 30.0f, 150}, {20.0f, 20.0f, 6}};
    BuffBarInputs in;
    in.vip = true;
    in.vip_seconds = -1.0;
    in.elixir_seconds[2] = 9;
    in.summon_name = "Goblin";
    const std::vector<BuffSlot> slots = hud_buff_slots(in, *world);
    ASSERT_EQ(slots.size(), 7u);  // VIP, 1, 55, 201, 6, the elixir, the summon; 150 skipped

    EXPECT_EQ(slots[0].label, "INF");
    EXPECT_FALSE(slots[0].remaining);  // "Permanent"

    EXPECT_EQ(slots[1].text, "Increases Physical, Wizardry & Curse Attack Power by +5.");
    EXPECT_EQ(slots[1].label, "5s");
    EXPECT_TRUE(slots[1].pulses);
    EXPECT_EQ(slots[1].cancel_buff, std::optional<uint16_t>(1));

    EXPECT_TRUE(slots[2].debuff);
    EXPECT_EQ(slots[2].kind, "Active Debuff");
    EXPECT_FALSE(slots[2].cancel_buff);

    EXPECT_EQ(slots[3].letter, 'A');
    EXPECT_EQ(slots[3].title, "Varneth Ale");
    EXPECT_EQ(slots[3].cancel_buff, std::optional<uint16_t>(201));

    EXPECT_EQ(slots[4].icon, "buff:quiver");
    EXPECT_EQ(slots[5].title, "Elixir of Vitality");
    EXPECT_TRUE(slots[5].pulses);
    EXPECT_EQ(slots[6].icon, "skill:summongoblin");
    EXPECT_EQ(slots[6].label, "INF");
    EXPECT_NE(slots[6].text.find("(Attack Range: 1.52m)"), std::string::npos);
}

struct BuffBarDraw : test::UiFixture {
    std::vector<UiRect> blockers;
    std::unique_ptr<WorldState> world = test::hud_world();
    void SetUp() override {
        test::UiFixture::SetUp();
        ui.top_layer_quads.clear();
    }
    void TearDown() override { ui.top_layer_quads.clear(); }
    void draw(glm::vec2 cursor) {
        quads.clear();
        regions.clear();
        blockers.clear();
        hud_buff_bar(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
    }
};

TEST_F(BuffBarDraw, NothingToShowDrawsNothing) {
    world->local_player.vip = true;  // VIP without any time does not show
    draw({0.0f, 0.0f});
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    EXPECT_TRUE(blockers.empty());
}

TEST_F(BuffBarDraw, RowsOfSixGrowUpwardAndDebuffsTakeNoClick) {
    for (int i = 0; i < 7; ++i) world->hero.skills.active_buffs.push_back({30.0f, 30.0f, 1});
    world->hero.skills.active_buffs.push_back({30.0f, 30.0f, 55});
    draw({545.0f, 930.0f});
    ASSERT_EQ(blockers.size(), 8u);
    EXPECT_EQ(blockers[0].x, 540.0f);
    EXPECT_EQ(blockers[0].y, 924.0f);
    EXPECT_EQ(blockers[6].x, 540.0f);
    EXPECT_EQ(blockers[6].y, 872.0f);
    ASSERT_EQ(regions.size(), 7u);
    EXPECT_EQ(regions[0].action.kind, UiActionKind::BuffCancel);
    EXPECT_EQ(std::get<UiArgU16>(regions[0].action.args).value, 1);
    // The first slot is hovered: its tooltip sits above the whole bar (two rows), in the top layer.
    ASSERT_FALSE(ui.top_layer_quads.empty());
    const UiQuad& card = ui.top_layer_quads.front();
    EXPECT_LE(card.rect.y + card.rect.w, 924.0f - 52.0f - 8.0f);
}

TEST_F(BuffBarDraw, FiveHundredBuffsClimbOffScreenFinite) {
    for (int i = 0; i < 500; ++i)
        world->hero.skills.active_buffs.push_back(
            {i % 2 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity(), 1.0f, 1});
    world->world_clock = std::numeric_limits<float>::quiet_NaN();
    draw({540.0f, 924.0f});
    EXPECT_EQ(blockers.size(), 500u);
    EXPECT_LT(blockers.back().y, 0.0f);
    for (const UiQuad& q : quads) ASSERT_TRUE(test::finite_quad(q));
    for (const UiQuad& q : ui.top_layer_quads) ASSERT_TRUE(test::finite_quad(q));
}

}  // namespace
}  // namespace zo
