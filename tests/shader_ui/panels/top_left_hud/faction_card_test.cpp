#include "shader_ui/panels/top_left_hud/faction_card.h"

#include <gtest/gtest.h>

#include "top_left_hud_support.h"

namespace zo {
namespace {

HudFactionView view_of(uint8_t faction, uint8_t rank, uint32_t shards, uint8_t eclipse = 0) {
    HudFactionView v;
    v.faction = faction;
    v.rank = rank;
    v.shards = shards;
    v.eclipse_faction = eclipse;
    return v;
}

TEST(FactionFigures, BonusRateAndCount) {
    struct Case { HudFactionView v; uint32_t bonus; uint32_t rate; const char* count; };
    const Case cases[] = {
        {view_of(1, 0, 0), 3, 100, "0/500"},            // rank 0 reads as 1
        {view_of(1, 0, 0, 1), 3, 110, "0/500"},         // the favoured faction of the eclipse
        {view_of(2, 4, 499), 9 + 12, 130, "499/500"},
        {view_of(2, 5, 500), 13 + 12, 140, "500 FULL"},
        {view_of(1, 9, 730), 13 + 12, 140, "500 FULL"}, // over the cap: the shard part stays at 12
        {view_of(1, 3, 55), 7 + 5, 120, "55/500"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(hud_faction_bonus(c.v), c.bonus);
        EXPECT_EQ(hud_faction_rate(c.v), c.rate);
        EXPECT_EQ(hud_faction_count_text(c.v), c.count);
    }
    HudFactionView altar = view_of(1, 1, 500);
    altar.altar_seconds = 42;
    EXPECT_EQ(hud_faction_count_text(altar), "42s");
}

TEST(FactionFigures, SafeTilesInsideTheGridOnly) {
    std::vector<uint8_t> grid(256 * 256, 0);
    grid[10 + 256 * 20] = 1;
    grid[255 + 256 * 255] = 3;
    struct Case { float x, y; bool safe; };
    const Case cases[] = {{10.5f, 20.9f, true}, {11.0f, 20.0f, false}, {255.2f, 255.9f, true}, {256.0f, 3.0f, false},
                          {-0.5f, 20.0f, false}, {NAN, 20.0f, false}, {1e30f, 1e30f, false}};
    for (const auto& c : cases) EXPECT_EQ(hud_tile_is_safe(grid, c.x, c.y), c.safe) << c.x << "," << c.y;
    EXPECT_FALSE(hud_tile_is_safe(std::vector<uint8_t>(100, 1), 10.0f, 20.0f));  // a short grid
}

struct FactionCard : test::TopLeftHudFixture {
    float draw(glm::vec2 pointer) {
        clear_frame();
        return hud_faction_card(ui, quads, regions, blockers, 60.0f, *world, pointer, tooltip,
                                {ui.actions.faction_widget_collapsed});
    }
    std::string_view left_command() {
        const ClickRegion* r = hit({60.0f, 60.0f + 111.0f});
        if (!r || r->action.kind != UiActionKind::FactionCommand) return {};
        return std::get<UiArgFactionCommand>(r->action.args).sub_command;
    }
};

TEST_F(FactionCard, WornCardOffersTheLeftButtonByPlace) {
    S6FactionSync& f = world->s6.faction;
    f.faction = 1;
    f.garb_on = true;
    world->map.attributes.assign(256 * 256, 0);
    world->map.attributes[100 + 256 * 100] = 1;
    struct Case { const char* name; uint32_t shards; uint8_t altar; glm::vec3 at; const char* command; };
    const Case cases[] = {
        {"off the grid", 120, 0, {300.0f, 0.0f, 100.0f}, "START_BLOOD_ALTAR"},
        {"in town", 120, 0, {100.5f, 0.0f, 100.5f}, "PURIFY_SATCHEL"},
        {"altar running", 120, 30, {300.0f, 0.0f, 100.0f}, "TOGGLE_SUIT"},
        {"no shards", 0, 0, {300.0f, 0.0f, 100.0f}, "TOGGLE_SUIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        f.faction_u32_b = c.shards;
        f.short_timer = c.altar;
        world->hero.position = c.at;
        EXPECT_EQ(draw({}), 130.0f);
        EXPECT_EQ(left_command(), c.command);
        EXPECT_EQ(hit({176.0f, 171.0f})->action.kind, UiActionKind::FactionToggle);
    }
    ui.actions.faction_widget_collapsed = true;
    EXPECT_EQ(draw({}), 37.0f);
    EXPECT_EQ(count_regions(UiActionKind::FactionCommand), 0u);
    EXPECT_EQ(hit({100.0f, 70.0f})->action.kind, UiActionKind::FactionWidgetToggle);
}

TEST_F(FactionCard, WornHeaderTooltipOnlyWhileTheFactionWindowIsClosed) {
    world->s6.faction.faction = 2;
    world->s6.faction.garb_on = true;
    world->s6.faction.faction_u32_b = 730;
    draw({100.0f, 70.0f});
    ASSERT_TRUE(tooltip.filled);
    EXPECT_EQ(tooltip.header, "SHADOW & VIGIL — BLOOD SATCHEL");
    EXPECT_EQ(tooltip.highlights, "Carrying 730/500 Blood Shards (+15% EXP & Drop) • Dying in PvP drops 40%");
    EXPECT_EQ(tooltip.anchor_y, 60.0f + 130.0f + 4.0f);
    ui.faction_open = true;
    draw({100.0f, 70.0f});
    EXPECT_FALSE(tooltip.filled);
    ui.faction_open = false;
}

TEST_F(FactionCard, DonningAndOffStates) {
    S6FactionSync& f = world->s6.faction;
    f.garb_ritual_seconds = 3;
    EXPECT_EQ(draw({100.0f, 70.0f}), 36.0f);
    EXPECT_EQ(hit({100.0f, 70.0f})->action.kind, UiActionKind::FactionToggle);
    EXPECT_EQ(tooltip.highlights, "Completes in 3s — remain inside the Safe-Zone.");

    f.garb_ritual_seconds = 0;
    EXPECT_EQ(draw({100.0f, 70.0f}), 28.0f);  // not sworn: the row opens the faction window
    EXPECT_EQ(hit({100.0f, 70.0f})->action.kind, UiActionKind::FactionToggle);
    EXPECT_EQ(tooltip.highlights, "Click to swear allegiance to Raveru Dirar or Crimson Syndicate!");
    EXPECT_EQ(tooltip.description, "Open full Shadow & Vigil Wanted Radar & Contracts with [D].");

    f.faction = 1;
    f.faction_u32_b = 12;
    draw({100.0f, 70.0f});
    const ClickRegion* row = hit({100.0f, 70.0f});
    ASSERT_EQ(row->action.kind, UiActionKind::FactionCommand);
    EXPECT_EQ(std::get<UiArgFactionCommand>(row->action.args).sub_command, "TOGGLE_SUIT");
    EXPECT_EQ(tooltip.highlights, "12/500 Unbanked Blood Shards • Press [F3] in town to purify!");
}

}  // namespace
}  // namespace zo
