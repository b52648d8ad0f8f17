#include "shader_ui/panels/battle_pass_ui/battle_pass_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

BattlePassTier pass_row(uint16_t tier) {
    BattlePassTier t;
    t.tier_number = tier;
    t.free_reward.kind = "ZEN";
    t.free_reward.display_text = "Zen";
    t.vip_reward.kind = "item";
    t.vip_reward.display_text = "Jewel of Bless";
    t.vip_reward.amount = 10;
    return t;
}

struct PassFixture : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;

    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.battle_pass_open = true;
    }
    void rows(uint16_t count, uint16_t current, uint16_t max_tier = 30) {
        BattlePassState& p = world->battle_pass;
        p.tiers.clear();
        for (uint16_t i = 1; i <= count; ++i) p.tiers.push_back(pass_row(i));
        p.current_tier = current;
        p.max_tier = max_tier;
    }
    void draw(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_battle_pass_window(ui, quads, regions, blockers, 1920.0f, 1080.0f, *world, cursor);
    }
    void draw_bar(glm::vec2 cursor = {0.0f, 0.0f}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_battle_pass_hud_bar(ui, quads, regions, blockers, 1920.0f, *world, cursor);
    }
    std::vector<const ClickRegion*> of(UiActionKind kind) const {
        std::vector<const ClickRegion*> out;
        for (const ClickRegion& r : regions)
            if (r.action.kind == kind) out.push_back(&r);
        return out;
    }
    size_t claims_on_track(uint8_t track) const {
        size_t n = 0;
        for (const ClickRegion* r : of(UiActionKind::BattlePassClaimTier))
            n += std::get<UiArgTierClaim>(r->action.args).track == track;
        return n;
    }
    bool pages(int32_t delta) const {
        for (const ClickRegion* r : of(UiActionKind::ScrollList))
            if (std::get<UiArgDeltaIndex>(r->action.args).delta == delta) return true;
        return false;
    }
};

TEST(BattlePassFigures, BarFillHoverAndLabelSplit) {
    for (auto [p, fill] : {std::pair{0.0005f, 0.0f}, {0.001f, 0.0f}, {0.5f, 0.5f}, {0.9995f, 1.0f}, {-1.0f, 0.0f}})
        EXPECT_FLOAT_EQ(battle_pass_bar_fill_for(p), fill) << p;

    const float l = battle_pass_bar_left(1920.0f);
    EXPECT_EQ(l, 684.0f);
    struct Case {
        float dx, dy;
        bool hovered;
    };
    const Case cases[] = {{0, 0, true},    {98, 0, true},    {99, 0, false}, {68, 41, true},
                          {69, 41, false}, {-69, 41, false}, {0, 42, false}, {0, -1, false}};
    for (const Case& c : cases)
        EXPECT_EQ(battle_pass_bar_hovered(l, {l + 276.0f + c.dx, 28.0f + c.dy}), c.hovered) << c.dx << "," << c.dy;

    // The space that makes the longer half shortest; the first on ties; none without a space.
    struct Split {
        const char* label;
        std::optional<size_t> at;
    };
    const Split splits[] = {{"Jewel of Bless x10", 8},  // "Jewel of" | "Bless x10": 8 and 9 characters
                            {"Ab Cd", 2},
                            {"A B C D", 3},
                            {"a bb", 1},
                            {"Supercalifragilistic", std::nullopt},
                            {"ËË ab cde", 7}};  // counted in characters: by bytes the first space would win
    for (const Split& s : splits) EXPECT_EQ(battle_pass_label_split(s.label), s.at) << s.label;
}

TEST_F(PassFixture, FullPassAtTheLastTier) {
    rows(30, 30);
    world->battle_pass.tier_xp = 5;
    world->battle_pass.tier_xp_needed = 0;
    // Opening through the dispatcher puts tiers 26-30 on the page.
    ui.battle_pass_open = false;
    execute_social_and_world_action(ui, make_ui_action(UiActionKind::BattlePassToggle), 0, 0, *world);
    ASSERT_TRUE(ui.battle_pass_open);
    EXPECT_EQ(ui.actions.battle_pass_page, 25u);
    draw();
    const BattlePassFigures f = battle_pass_figures(*world);
    EXPECT_TRUE(f.at_max);  // "MAX TIER" replaces the XP text
    EXPECT_EQ(f.progress, 1.0f);
    EXPECT_FALSE(pages(5)) << "NEXT 5 > is disabled";
    EXPECT_TRUE(pages(-5));
    EXPECT_EQ(ui.scroll.maximum[static_cast<uint8_t>(ScrollRegion::BattlePass)], 25u);
    EXPECT_EQ(claims_on_track(0), 5u);
    EXPECT_EQ(claims_on_track(1), 0u) << "VIP cards stay locked without access";
    EXPECT_EQ(of(UiActionKind::BattlePassBuyTier).size(), 0u);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].x, 582.0f);
    EXPECT_EQ(blockers[0].y, 250.0f);
    EXPECT_EQ(of(UiActionKind::BattlePassClose).size(), 1u);
}

TEST_F(PassFixture, EmptyTierListAndStoredMaximumZero) {
    rows(0, 0, 0);
    world->battle_pass.tier_xp_needed = 0;
    draw();
    const BattlePassFigures f = battle_pass_figures(*world);
    EXPECT_EQ(f.shown_tier, 0);  // "TIER 0 / 30"
    EXPECT_EQ(f.max_tier, 30);
    EXPECT_EQ(f.xp_need, 1u);
    EXPECT_EQ(f.claimable, 0u);
    EXPECT_EQ(of(UiActionKind::BattlePassClaimTier).size(), 0u);
    EXPECT_EQ(of(UiActionKind::BattlePassClaimAll).size(), 0u) << "CLAIM ALL UNLOCKED is disabled";
    EXPECT_FALSE(pages(5));
    EXPECT_FALSE(pages(-5));
    // The dispatcher refuses +1 TIER below a stored maximum of 0, so the button is not live either.
    EXPECT_EQ(of(UiActionKind::BattlePassBuyTier).size(), 0u);
    EXPECT_EQ(of(UiActionKind::BattlePassBuyVip).size(), 1u);
    EXPECT_EQ(of(UiActionKind::BattlePassOpenQuests).size(), 1u);

    world->battle_pass.max_tier = 30;
    world->battle_pass.current_tier = 3;
    draw();
    EXPECT_EQ(of(UiActionKind::BattlePassBuyTier).size(), 1u);
}

TEST_F(PassFixture, StaffAccountWithoutTheVipTrack) {
    rows(8, 3);
    world->battle_pass.tiers[1].free_claimed = true;
    world->local_player.gm = true;
    ui.actions.battle_pass_page = 0;
    draw();
    const BattlePassFigures f = battle_pass_figures(*world);
    EXPECT_TRUE(f.vip_access);
    EXPECT_EQ(f.claimable, 5u);  // free 1 and 3, VIP 1..3
    EXPECT_EQ(of(UiActionKind::BattlePassBuyVip).size(), 0u) << "VIP PASS ACTIVE is disabled";
    EXPECT_EQ(claims_on_track(1), 3u);
    EXPECT_EQ(claims_on_track(0), 2u);
    ASSERT_EQ(of(UiActionKind::BattlePassClaimAll).size(), 1u);

    // Offline, CLAIM ALL marks the free track only: the track itself is not owned.
    const UiAction all = of(UiActionKind::BattlePassClaimAll)[0]->action;
    execute_social_and_world_action(ui, all, 0, 0, *world);
    for (const BattlePassTier& t : world->battle_pass.tiers) {
        EXPECT_EQ(t.free_claimed, t.tier_number <= 3) << t.tier_number;
        EXPECT_FALSE(t.vip_claimed) << t.tier_number;
    }
    draw();
    EXPECT_EQ(battle_pass_figures(*world).claimable, 3u);
}

TEST_F(PassFixture, PagingKeepsOneOffsetHome) {
    rows(12, 1);
    ui.actions.battle_pass_page = 100;
    draw();
    EXPECT_EQ(ui.actions.battle_pass_page, 7u) << "lowered to the largest page offset";
    EXPECT_TRUE(pages(-5));
    EXPECT_FALSE(pages(5));
    // The pager's scroll action moves the same offset the window reads.
    const uint8_t list = static_cast<uint8_t>(ScrollRegion::BattlePass);
    ui_scroll_by(ui, list, -5, 7);
    EXPECT_EQ(ui.actions.battle_pass_page, 2u);
    EXPECT_EQ(ui_scroll_offset(ui, list), 2u);
    ui_set_scroll_offset(ui, list, 50);
    EXPECT_EQ(ui.actions.battle_pass_page, 7u);
    draw();
    EXPECT_TRUE(pages(-5));
    // Duplicate tier rows are shown as rows; a claim names the row's tier.
    world->battle_pass.tiers[8].tier_number = 8;
    world->battle_pass.current_tier = 12;
    draw();
    EXPECT_EQ(claims_on_track(0), 5u);
}

TEST_F(PassFixture, ClosedOrOnAccountScreensDrawsNothing) {
    rows(5, 1);
    ui.battle_pass_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    ui.battle_pass_open = true;
    ui.auth.on_account_screens = true;
    draw();
    EXPECT_TRUE(quads.empty());
    draw_bar();
    EXPECT_TRUE(regions.empty());
}

TEST_F(PassFixture, HudBarRegionAndClaimLabel) {
    rows(5, 2);
    ui.battle_pass_open = false;
    ui.settings_block.settings.hotkeys.battle_pass = "B";
    draw_bar();
    ASSERT_EQ(regions.size(), 1u);
    const ClickRegion& r = regions[0];
    EXPECT_EQ(r.action.kind, UiActionKind::BattlePassToggle);
    EXPECT_EQ(r.x, 874.0f);
    EXPECT_EQ(r.y, 23.0f);
    EXPECT_EQ(r.w, 172.0f);
    EXPECT_EQ(r.h, 46.0f);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].x, 696.0f);

    // C = 2: the claim label in three passes (glow, ink, heavier ink), one glyph run each.
    const auto count = [&](glm::vec4 c) {
        return std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) { return q.color == c; });
    };
    const auto glow = count({1.0f, 0.94f, 0.74f, 0.42f});
    EXPECT_GT(glow, 5);
    EXPECT_EQ(count({0.055f, 0.044f, 0.03f, 1.0f}), glow);
    EXPECT_EQ(count({0.055f, 0.044f, 0.03f, 0.92f}), glow);
    // The bar quad carries fill, lit, state 2 and the claim plate follows.
    const auto bar = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.geom_params.w == static_cast<float>(UiShader::BattlePass) && q.shader_params.w == 1.0f;
    });
    ASSERT_NE(bar, quads.end());
    EXPECT_EQ(bar->shader_params.z, 2.0f);
    EXPECT_EQ(bar->shader_params.y, 0.0f);

    // Nothing to claim: no plate, no claim passes; the region stays.
    for (BattlePassTier& t : world->battle_pass.tiers) t.free_claimed = true;
    ui.battle_pass_open = true;  // lit
    draw_bar();
    EXPECT_EQ(count({1.0f, 0.94f, 0.74f, 0.42f}), 0);
    EXPECT_EQ(regions.size(), 1u);
    const auto lit = std::find_if(quads.begin(), quads.end(), [](const UiQuad& q) {
        return q.geom_params.w == static_cast<float>(UiShader::BattlePass);
    });
    ASSERT_NE(lit, quads.end());
    EXPECT_EQ(lit->shader_params.y, 1.0f);
    EXPECT_EQ(lit->shader_params.z, 0.0f);
}

}  // namespace
}  // namespace zo
