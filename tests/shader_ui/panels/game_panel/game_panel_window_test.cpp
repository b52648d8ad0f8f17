#include "shader_ui/panels/game_panel/game_panel_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/support/ui_fixture.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using test::UiFixture;

constexpr uint8_t kPanelScroll = static_cast<uint8_t>(ScrollRegion::GamePanel);

TEST(GamePanelGeometry, ClampsToTheMinimumAndMaximum) {
    struct Case {
        float w, h;
        float px, py, pw, ph, th;
    };
    const Case cases[] = {
        {400, 300, 12, 12, 540, 460, 143},     // small screen: minimum size, corner held at (12, 12)
        {1280, 720, 330, 98, 620, 524, 165},   // ph 524
        {564, 484, 12, 12, 540, 460, 143},     // exactly the minimum plus margins
        {1920, 1080, 650, 278, 620, 524, 165},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        const GamePanelGeometry g = game_panel_geometry(c.w, c.h);
        EXPECT_EQ(g.px, c.px);
        EXPECT_EQ(g.py, c.py);
        EXPECT_EQ(g.pw, c.pw);
        EXPECT_EQ(g.ph, c.ph);
        EXPECT_EQ(g.tile_h, c.th);
    }
}

struct GamePanel : UiFixture {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    std::vector<UiRect> blockers;
    GamePanelTiles tiles;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.game_panel_open = true;
        ui.hud_event_rows.clear();
    }
    void draw(glm::vec2 cursor = {2, 2}) {
        quads.clear();
        regions.clear();
        blockers.clear();
        ui_panel_game_panel_window(ui, quads, regions, blockers, 1280, 720, *world, cursor);
    }
    std::vector<UiActionKind> tile_actions() const {
        std::vector<UiActionKind> out;
        for (size_t i = 0; i < regions.size(); ++i)
            if (i + 1 < regions.size() && regions[i + 1].action.kind == UiActionKind::ShortcutTogglePin)
                out.push_back(regions[i].action.kind);
        return out;
    }
    std::string_view hint(size_t i) {
        game_panel_build_tiles(ui, *world, tiles);
        return tiles[i].hint;
    }
};

TEST_F(GamePanel, DrawsOnlyWhileOpenAndOffTheAccountScreens) {
    draw();
    EXPECT_GT(quads.size(), 30u);
    EXPECT_EQ(tile_actions().size(), 6u);
    ui.auth.on_account_screens = true;
    draw();
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    ui.auth.on_account_screens = false;
    ui.game_panel_open = false;
    draw();
    EXPECT_TRUE(quads.empty());
}

TEST_F(GamePanel, ScrollIsClampedAndTheLastRowsShowTheLastTiles) {
    ui.scroll.offset[kPanelScroll] = 9;
    draw();
    EXPECT_EQ(ui.scroll.offset[kPanelScroll], 6u);
    EXPECT_EQ(ui.scroll.maximum[kPanelScroll], 6u);
    const std::vector<UiActionKind> expected = {UiActionKind::FriendsMailToggle, UiActionKind::EmoteConfiguratorToggle,
                                                UiActionKind::RefineryToggle, UiActionKind::OpenSettings,
                                                UiActionKind::OpenKeyBindings};
    EXPECT_EQ(tile_actions(), expected);
    ui.scroll.offset[kPanelScroll] = 0;
    draw();
    EXPECT_EQ(tile_actions().front(), UiActionKind::OpenWorldContent);
}

TEST_F(GamePanel, PinRegionFollowsTheTileSoItWinsTheClick) {
    ui.settings_block.settings.pinned_hud_shortcuts = {"market"};
    draw();
    // The world-content tile at (346, 210): its PIN is the region after the tile's.
    const auto tile = std::find_if(regions.begin(), regions.end(),
                                   [](const ClickRegion& r) { return r.action.kind == UiActionKind::OpenWorldContent; });
    ASSERT_NE(tile, regions.end());
    const ClickRegion& pin = *(tile + 1);
    ASSERT_EQ(pin.action.kind, UiActionKind::ShortcutTogglePin);
    EXPECT_EQ(std::get<UiArgKey>(pin.action.args).key, "world_content");
    EXPECT_EQ(pin.x, tile->x + tile->w - 56.0f);
    EXPECT_EQ(pin.y, tile->y + 6.0f);
    EXPECT_EQ(pin.w, 50.0f);
    EXPECT_EQ(pin.h, 19.0f);
}

TEST_F(GamePanel, PinRemovesOnlyTheFirstExactEntry) {
    auto& pins = ui.settings_block.settings.pinned_hud_shortcuts;
    pins = {"Market", "market", "x", "market"};
    ui.game_panel_open = true;
    const UiAction pin = make_ui_action(UiActionKind::ShortcutTogglePin, UiArgKey{"market"});
    execute_social_and_world_action(ui, pin, 0, 0, *world);
    EXPECT_EQ(pins, (std::vector<std::string>{"Market", "x", "market"}));
    EXPECT_TRUE(ui.game_panel_open) << "a pin leaves the panel open";
    execute_social_and_world_action(ui, make_ui_action(UiActionKind::ShortcutTogglePin, UiArgKey{"guild"}), 0, 0,
                                    *world);
    EXPECT_EQ(pins.back(), "guild");
}

TEST_F(GamePanel, HintsFollowTheWorld) {
    EXPECT_EQ(hint(0), "PVE & PVP [N]");
    EventTrackerEntry boss;
    boss.event_category = "MiniBoss";
    boss.active = true;
    EventTrackerEntry invasion;
    invasion.active = true;
    ui.hud_event_rows = {boss, invasion, boss};
    EXPECT_EQ(hint(0), "1 LIVE [N]");
    ui.hud_event_rows = {boss};
    EXPECT_EQ(hint(0), "PVE & PVP [N]") << "a live miniboss is no live event";

    world->net.cached_online = true;
    world->local_player.guild_name = "   ";
    EXPECT_EQ(hint(14), "CHARTER [G]");
    world->local_player.guild_name = "  Wolves ";
    EXPECT_EQ(hint(14), "[Wolves] [G]");

    EXPECT_EQ(hint(2), "FACTION [D]");
    EXPECT_EQ(tiles[2].action.kind, UiActionKind::FactionToggle);
    world->s6.faction.faction = 1;
    world->s6.faction.garb_on = true;
    world->s6.faction.garb_ritual_seconds = 5;
    EXPECT_EQ(hint(2), "EQUIP 5s [F3]");
    EXPECT_EQ(tiles[2].action.kind, UiActionKind::FactionCommand);
    EXPECT_EQ(std::get<UiArgFactionCommand>(tiles[2].action.args).sub_command, "TOGGLE_SUIT");
    world->s6.faction.garb_ritual_seconds = 0;
    EXPECT_EQ(hint(2), "CAPE ON [F3]");
    EXPECT_TRUE(tiles[2].selected);

    world->local_player.vcoin = -5;
    EXPECT_EQ(hint(1), "0 VC");
    world->local_player.vcoin = 1'234'567;
    EXPECT_EQ(hint(1), "1,234,567 VC");
    EXPECT_EQ(hint(8), "TIER 0/30 [B]");
    ui.settings_block.settings.hotkeys.emote_wheel = "Q";
    EXPECT_EQ(hint(19), "WHEEL [Q] \xC2\xB7 [F1]");
}

TEST_F(GamePanel, SettingsAndHotkeysSelection) {
    ui.settings_open = true;
    ui.settings_block.selected_section = 3;
    game_panel_build_tiles(ui, *world, tiles);
    EXPECT_TRUE(tiles[21].selected);
    EXPECT_FALSE(tiles[22].selected);
    ui.settings_block.selected_section = 7;
    game_panel_build_tiles(ui, *world, tiles);
    EXPECT_TRUE(tiles[21].selected);
    EXPECT_TRUE(tiles[22].selected);
}

}  // namespace
}  // namespace zo
