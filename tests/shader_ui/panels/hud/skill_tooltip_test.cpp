#include "shader_ui/panels/hud/skill_tooltip.h"

#include <gtest/gtest.h>

#include <limits>

#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/hud/hud_test_support.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

const SkillCardRow* find_row(const SkillCard& c, std::string_view label) {
    for (const SkillCardRow& r : c.rows)
        if (r.label == label) return &r;
    return nullptr;
}

TEST(SkillKind, SupportKindsAreExactNames) {
    struct Case { std::string_view kind; bool offensive; };
    const Case cases[] = {{"PartyHeal", false}, {"PartyHeals", true}, {"", true},          {"BuffAura", false},
                          {"buffaura", true},   {"SummonCompanion", false}, {"MagicBolt", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(skill_kind_is_offensive(c.kind), c.offensive);
    }
}

TEST(SkillCard, BasicAttackAndEmptySlot) {
    auto world = test::hud_world();
    world->local_player.attack_min = 0;
    world->local_player.attack_max = 0;
    world->local_player.strength = 60;  // no attack values synced: 60 / 6 ~ 60 / 4
    const auto rmb = hud_skill_card(*world, 0, "RMB");
    ASSERT_TRUE(rmb);
    EXPECT_EQ(rmb->title, "BASIC WEAPON ATTACK");
    ASSERT_TRUE(find_row(*rmb, "Calculated Damage"));
    EXPECT_EQ(find_row(*rmb, "Calculated Damage")->value, "10 ~ 15");

    world->local_player.strength = 3;  // both floors: minimum 1, maximum at least the minimum
    EXPECT_EQ(find_row(*hud_skill_card(*world, 0, "RMB"), "Calculated Damage")->value, "1 ~ 1");

    const auto empty = hud_skill_card(*world, 0, "3");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->title, "CLEAR QUICKBAR [3]");
    EXPECT_TRUE(empty->rows.empty());

    EXPECT_FALSE(hud_skill_card(*world, 999, "1"));
}

TEST(SkillCard, DamageUsesStatsBuffsAndSkillPercent) {
    auto world = test::hud_world();
    world->local_player.attack_min = 100;
    world->local_player.attack_max = 200;
    world->local_player.wizardry_min = 300;
    world->local_player.wizardry_max = 400;
    world->local_player.energy = 70;            // buff 1: +13
    world->local_player.skill_damage_percent = 50;  // counts as 100
    EXPECT_EQ(find_row(*hud_skill_card(*world, 11, "1"), "Calculated Damage")->value, "100 ~ 200");
    EXPECT_EQ(find_row(*hud_skill_card(*world, 12, "1"), "Calculated Damage")->value, "300 ~ 400");

    world->hero.skills.active_buffs = {{10.0f, 10.0f, 1}, {10.0f, 10.0f, 6}};
    // (100 + 13) x 1.15 = 129.95 -> 130; (200 + 13) x 1.15 = 244.95 -> 245.
    EXPECT_EQ(find_row(*hud_skill_card(*world, 11, "1"), "Calculated Damage")->value, "130 ~ 245");

    world->local_player.skill_damage_percent = 150;
    world->hero.skills.active_buffs.clear();
    EXPECT_EQ(find_row(*hud_skill_card(*world, 11, "1"), "Calculated Damage")->value, "150 ~ 300");
}

TEST(SkillCard, HugeStatsSaturate) {
    auto world = test::hud_world();
    const int32_t big = std::numeric_limits<int32_t>::max();
    world->local_player.attack_min = big;
    world->local_player.attack_max = big;
    world->local_player.energy = big;
    world->local_player.command = big;
    world->local_player.skill_damage_percent = big;
    world->hero.skills.active_buffs = {{1.0f, 1.0f, 1}, {1.0f, 1.0f, 5}, {1.0f, 1.0f, 6}, {1.0f, 1.0f, 81}};
    EXPECT_EQ(find_row(*hud_skill_card(*world, 11, "1"), "Calculated Damage")->value, "2147483647 ~ 2147483647");
    EXPECT_TRUE(hud_skill_card(*world, 13, "1"));
}

TEST(SkillCard, KindRowsCooldownAndCurse) {
    auto world = test::hud_world();
    const auto quick = hud_skill_card(*world, 15, "2");
    EXPECT_EQ(find_row(*quick, "Cooldown")->value, "0.2s");
    EXPECT_EQ(find_row(*quick, "Cast Range")->value, "0 Tiles");
    EXPECT_EQ(find_row(*quick, "Area / Splash")->value, "Single Target");
    EXPECT_EQ(quick->subtitle, "FIRE  \u2022  Combat Skill  [2]");

    const auto hex = hud_skill_card(*world, 14, "");
    EXPECT_FALSE(find_row(*hex, "Calculated Damage"));
    EXPECT_TRUE(find_row(*hex, "Curse Radius"));
    EXPECT_EQ(hex->subtitle, "FIRE  \u2022  AoE Curse Debuff");

    struct Case { int32_t energy; std::string_view value; };
    for (const Case c : {Case{2400, "+110 / -5%"}, Case{600, "+50 / -15%"}}) {
        world->local_player.energy = c.energy;
        const auto haste = hud_skill_card(*world, 13, "1");
        ASSERT_TRUE(find_row(*haste, "Attack / Defense"));
        EXPECT_EQ(find_row(*haste, "Attack / Defense")->value, c.value);
        EXPECT_FALSE(find_row(*haste, "Area / Splash"));
    }
}

TEST(SkillCard, HeightByRowsAndLines) {
    struct Case { size_t rows, lines; float height; };
    const Case cases[] = {{0, 0, 84.0f}, {0, 2, 125.0f}, {3, 0, 147.0f}, {3, 2, 210.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rows << " rows, " << c.lines << " lines");
        EXPECT_EQ(hud_skill_card_height(c.rows, c.lines), c.height);
    }
}

struct SkillTooltipDraw : test::UiFixture {};

TEST_F(SkillTooltipDraw, DrawsAboveTheAnchorIntoTheTopLayer) {
    auto world = test::hud_world();
    ui.top_layer_quads.clear();
    hud_skill_tooltip(ui, 999, "1", 900.0f, 1920.0f, *world, 960.0f);
    EXPECT_TRUE(ui.top_layer_quads.empty());

    hud_skill_tooltip(ui, 11, "1", 900.0f, 600.0f, *world, 5000.0f);
    ASSERT_FALSE(ui.top_layer_quads.empty());
    const UiQuad& card = ui.top_layer_quads.front();
    EXPECT_EQ(card.shader_params.y, kHudWidgetCard);
    // Kept 12 px inside a screen counted as 640 wide, and 8 px above the anchor.
    EXPECT_EQ(card.rect.x + 24.0f + card.rect.z - 48.0f, 640.0f - 12.0f);
    EXPECT_EQ(card.rect.y + card.rect.w, 900.0f - 8.0f);
    for (const UiQuad& q : ui.top_layer_quads) EXPECT_TRUE(test::finite_quad(q));
    ui.top_layer_quads.clear();
}

}  // namespace
}  // namespace zo
