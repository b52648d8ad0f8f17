#include "shader_ui/panels/world_content/expeditions_page.h"

#include <gtest/gtest.h>

#include <memory>

#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(ExpeditionsRules, AvailabilityAndTexts) {
    ExpeditionInputs in;
    std::array<char, 192> buf{};
    in.game_master = true;
    ExpeditionCard c = expedition_card(buf, in, 2);
    EXPECT_TRUE(c.available);
    EXPECT_EQ(c.button, "DEPLOY");
    EXPECT_EQ(c.requirement, "Moonstone Pendant: Missing  \xC2\xB7  Gemstone & Harmony Drops");

    in.sanctuary_text = "Oressa sleeps";  // the location word goes in front of the server's line
    EXPECT_EQ(expedition_card(buf, in, 2).requirement, "Moonstone: Missing  \xC2\xB7  Oressa sleeps");
    in.sanctuary_text = {};

    in.game_master = false;
    in.zen = 750'000;
    EXPECT_TRUE(expedition_card(buf, in, 1).available);
    c = expedition_card(buf, in, 0);
    EXPECT_FALSE(c.available);
    EXPECT_EQ(c.button, "NO PASS / ZEN");
    // Unavailable, the card still carries its request.
    ASSERT_EQ(c.action.kind, UiActionKind::ArenaCommand);
    const auto& arena = std::get<UiArgArenaCommand>(c.action.args);
    EXPECT_EQ(arena.sub_command, "ENTER_EXPEDITION");
    EXPECT_EQ(arena.argument, "IMPERIAL_GUARDIAN");
    EXPECT_EQ(arena.a, 1);
    EXPECT_EQ(arena.b, 0);

    c = expedition_card(buf, in, 2);
    EXPECT_FALSE(c.available);
    EXPECT_EQ(c.button, "NEED MOONSTONE");
    ASSERT_EQ(c.action.kind, UiActionKind::RefineryCommand);
    EXPECT_EQ(std::get<UiArgRefineryCommand>(c.action.args).sub_command, "ENTER_BRESMOR_BOSS");
    in.pendant = 3;
    in.sanctuary_text = "Oressa stirs";
    EXPECT_EQ(expedition_card(buf, in, 2).requirement, "Moonstone: In Vault  \xC2\xB7  Oressa stirs");
    EXPECT_EQ(expedition_card(buf, in, 5).requirement, "Queen Medusa Defeated \xE2\x80\x94 Sanctuary Respawning");
    in.pass_bag = 2;
    in.pass_vault = 1;
    EXPECT_TRUE(expedition_summary(buf, in).starts_with("IG Papers: 3 (2 Inv \xC2\xB7 1 Vault)   \xC2\xB7   DG Mirrors: 0"));
}

struct ExpeditionsDraw : test::UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
};

TEST_F(ExpeditionsDraw, SixCardsEachSendTheirRequest) {
    ui_draw_expeditions_page(ui, quads, regions, 20.0f, 140.0f, 1880.0f, 300.0f, *world, {-1.0f, -1.0f});
    std::vector<std::string_view> subs;
    for (const ClickRegion& r : regions) {
        if (r.action.kind == UiActionKind::ArenaCommand)
            subs.push_back(std::get<UiArgArenaCommand>(r.action.args).argument);
        if (r.action.kind == UiActionKind::RefineryCommand)
            subs.push_back(std::get<UiArgRefineryCommand>(r.action.args).sub_command);
    }
    EXPECT_EQ(subs, (std::vector<std::string_view>{"IMPERIAL_GUARDIAN", "DOPPELGANGER", "ENTER_BRESMOR_BOSS",
                                                    "ENTER_YSSFAL_HATCHERY", "HOLLIN_CONTRACT", "ENTER_MEDUSA_SWAMP"}));
    // A 300-px page is laid out as 400: the last row ends at least 132 px below its top.
    const ClickRegion* last = nullptr;
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::RefineryCommand) last = &r;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->y, 140.0f + 60.0f + 2.0f * (132.0f + 16.0f) + 132.0f - 56.0f);
}

TEST_F(ExpeditionsDraw, LongServerTextsAreCutNotOverrun) {
    // 10 kB status lines: the requirement line breaks once and the rest is fitted; the formatted
    // sanctuary line is cut to its buffer.
    S6ArenaSync& s = world->s6.world_status;
    s.sanctuary_status = std::string(10'000, 's');
    s.hatchery_status = std::string(10'000, 'h');
    s.fortress_status = std::string(5'000, '\xC2') ;
    world->local_player.gm = true;
    ui_draw_expeditions_page(ui, quads, regions, 20.0f, 140.0f, 1880.0f, 860.0f, *world, {-1.0f, -1.0f});
    size_t deploy = 0;
    for (const ClickRegion& r : regions)
        if (r.action.kind == UiActionKind::ArenaCommand || r.action.kind == UiActionKind::RefineryCommand) ++deploy;
    EXPECT_EQ(deploy, 6u);
    std::array<char, 192> buf{};
    EXPECT_EQ(expedition_card(buf, expedition_inputs(*world), 2).requirement.size(), 192u);
    EXPECT_LT(quads.size(), 4'000u);  // fitted lines, not 10,000 glyphs
}

}  // namespace
}  // namespace zo
