#include "shader_ui/panels/hud/skill_slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/hud/hud_test_support.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"

namespace zo {
namespace {

TEST(SkillCooldown, RatioOfTheSkillsLength) {
    auto world = test::hud_world();
    HeroSkillState& s = world->hero.skills;
    struct Case { uint16_t id; float left; float ratio; };
    const Case cases[] = {
        {11, 0.001f, 0.0f},   // at or under a millisecond: done
        {11, 0.5f, 0.5f},     // 1 s cooldown
        {11, 3.0f, 1.0f},     // longer than the cooldown
        {15, 0.075f, 0.5f},   // cooldownMs 0 counts as 0.15 s
        {77, 0.25f, 0.25f},   // no definition: a length of 1 s
        {11, std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {11, std::numeric_limits<float>::infinity(), 1.0f},
    };
    EXPECT_EQ(hud_skill_cooldown_ratio(s, 11), 0.0f);  // no entry
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.id << " " << c.left);
        s.cooldowns[c.id] = c.left;
        EXPECT_FLOAT_EQ(hud_skill_cooldown_ratio(s, c.id), c.ratio);
    }
}

TEST(SkillCooldown, TextTenthsBelowTenSecondsThenWholeSecondsUp) {
    struct Case { float seconds; std::string_view text; };
    const Case cases[] = {{9.96f, "10.0"}, {10.2f, "11"}, {3.04f, "3.0"}, {0.05f, ""}, {0.06f, "0.1"},
                          {std::numeric_limits<float>::quiet_NaN(), ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(hud_cooldown_text(c.seconds), c.text);
    }
    EXPECT_FALSE(hud_cooldown_text(std::numeric_limits<float>::infinity()).empty());
}

TEST(SkillPicker, EntriesAndLayout) {
    auto world = test::hud_world();
    world->hero.skills.known_skills = {12, 11, 12, 0, 13, 11};
    EXPECT_EQ(hud_skill_picker_entries(world->hero.skills), (std::vector<uint16_t>{0, 12, 11, 13}));

    const HudPickerLayout few = hud_skill_picker_layout(1920.0f, 905.0f, 24);
    EXPECT_FALSE(few.scrollbar);
    EXPECT_EQ(few.rows, 3u);
    EXPECT_EQ(few.panel.x, 761.0f);
    EXPECT_EQ(few.panel.y, 701.0f);
    EXPECT_EQ(few.x0, few.panel.x + 26.0f);
    const HudPickerLayout many = hud_skill_picker_layout(1920.0f, 905.0f, 25);
    EXPECT_TRUE(many.scrollbar);
    EXPECT_EQ(many.rows, 4u);
    EXPECT_EQ(many.x0, many.panel.x + 18.0f);
    // A tiny screen keeps the panel at (28, 12).
    const HudPickerLayout tiny = hud_skill_picker_layout(100.0f, 32.0f, 1);
    EXPECT_EQ(tiny.panel.x, 28.0f);
    EXPECT_EQ(tiny.panel.y, 12.0f);
}

struct SkillPickerDraw : test::UiFixture {
    std::vector<UiRect> blockers;
    std::unique_ptr<WorldState> world = test::hud_world();
    HudBarFrame frame() const {
        HudBarFrame f;
        f.screen_w = 1920.0f;
        f.screen_h = 1080.0f;
        f.bar_x = 426.0f;
        f.bar_y = 905.0f;
        f.row_y = 1027.0f;
        f.label_y = 1058.0f;
        return f;
    }
    size_t count(UiActionKind kind) const {
        size_t n = 0;
        for (const auto& r : regions) n += r.action.kind == kind;
        return n;
    }
    void TearDown() override {
        ui.skill_picker_open = false;
        ui.scroll = ScrollOffsets{};
        ui.top_layer_quads.clear();
    }
};

TEST_F(SkillPickerDraw, ScrollsManySkillsAndAssignsThroughTheDispatcher) {
    for (uint16_t i = 0; i < 10000; ++i) world->hero.skills.known_skills.push_back(static_cast<uint16_t>(11 + i % 5));
    for (uint16_t i = 100; i < 140; ++i) world->hero.skills.known_skills.push_back(i);  // 40 without definitions
    ui.skill_picker_open = true;
    ui.skill_picker_slot = 2;
    ui.scroll.offset[static_cast<size_t>(ScrollRegion::SkillPicker)] = 99;
    hud_skill_picker(ui, quads, regions, blockers, *world, frame());
    // 46 entries: 6 rows, 3 shown, the offset lowered to the maximum.
    EXPECT_EQ(ui.scroll.maximum[static_cast<size_t>(ScrollRegion::SkillPicker)], 3u);
    EXPECT_EQ(ui.scroll.offset[static_cast<size_t>(ScrollRegion::SkillPicker)], 3u);
    EXPECT_EQ(count(UiActionKind::SkillPickerAssign), 22u);  // the last row holds 46 - 40 = 6
    EXPECT_EQ(ui.skill_picker_rect.w, 398.0f);
    ASSERT_EQ(blockers.size(), 1u);

    ui.scroll = ScrollOffsets{};
    regions.clear();
    world->hero.skills.all_skills = true;  // the refresh before the assignment keeps every catalog skill
    hud_skill_picker(ui, quads, regions, blockers, *world, frame());
    const auto cell = std::find_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
        return r.action.kind == UiActionKind::SkillPickerAssign && std::get<UiArgU16>(r.action.args).value == 13;
    });
    ASSERT_NE(cell, regions.end());
    dispatch_ui_action(ui, cell->action, cell->x + 5.0f, cell->y + 5.0f, *world);
    EXPECT_FALSE(ui.skill_picker_open);
    EXPECT_EQ(world->hero.skills.quickbar[2], 13);

    quads.clear();
    regions.clear();
    hud_skill_picker(ui, quads, regions, blockers, *world, frame());
    EXPECT_TRUE(quads.empty());
    EXPECT_EQ(ui.skill_picker_rect.w, 0.0f);
}

}  // namespace
}  // namespace zo
