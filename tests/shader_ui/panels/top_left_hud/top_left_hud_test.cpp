#include "shader_ui/panels/top_left_hud/top_left_hud.h"

#include <gtest/gtest.h>

#include <limits>

#include "shader_ui/panels/hud/hud_test_support.h"
#include "top_left_hud_support.h"

namespace zo {
namespace {

struct TopLeftColumn : test::TopLeftHudFixture {
    void SetUp() override {
        test::TopLeftHudFixture::SetUp();
        // A fixed event list (no built-in schedule read from the wall clock), with the trackers off
        // so the column below the cards shows only what these tests place there.
        world->event_tracker = {test::invasion("later", "Later", false, 4000)};
        ui.settings_block.settings.invasion_pin_active_hud = false;
        world->net.cached_online = 1;
    }
    void draw(glm::vec2 pointer, float screen_w = 1920.0f) {
        clear_frame();
        hud_game_panel(ui, quads, regions, blockers, screen_w, 1080.0f, *world, pointer);
    }
    void give_quiver() {
        ItemRecord bow;
        bow.uid = "bow";
        bow.kind = 6;
        bow.location = kItemEquipped;
        world->inventory = {bow};
    }
    // The pets card is the last blocker the column adds here; its top is the column's running y.
    float pets_top() const { return blockers.back().y; }
};

TEST_F(TopLeftColumn, NothingOnTheAccountScreens) {
    ui.auth.on_account_screens = true;
    draw({20.0f, 20.0f});
    EXPECT_TRUE(quads.empty());
    EXPECT_TRUE(regions.empty());
    EXPECT_TRUE(ui.top_layer_quads.empty());
}

TEST_F(TopLeftColumn, GamePanelRowBadgeAndTooltip) {
    draw({100.0f, 30.0f});
    ASSERT_FALSE(regions.empty());
    EXPECT_EQ(regions.front().action.kind, UiActionKind::GamePanelToggle);
    EXPECT_EQ(blockers.front().y, 16.0f);
    ASSERT_FALSE(ui.top_layer_quads.empty());
    EXPECT_EQ(ui.top_layer_quads.front().rect.y, 48.0f);  // the tooltip card, anchored under the row

    ui.game_panel_open = true;
    ui.top_layer_quads.clear();
    draw({100.0f, 30.0f});
    EXPECT_TRUE(ui.top_layer_quads.empty());
    ui.game_panel_open = false;
}

TEST_F(TopLeftColumn, TrackersStartTenPixelsBelowTheCards) {
    give_quiver();
    draw({});
    EXPECT_EQ(pets_top(), 58.0f);  // no pins, no garb

    ui.settings_block.settings.pinned_hud_shortcuts = {"quests", "not_a_card", "inventory"};
    draw({});
    EXPECT_EQ(pets_top(), 48.0f + 2 * 32.0f + 10.0f);
}

TEST_F(TopLeftColumn, PinnedCapeDrawsTheFactionCardOnceWhereverItIsPinned) {
    give_quiver();
    world->s6.faction.faction = 1;
    world->s6.faction.garb_on = true;
    ui.settings_block.settings.pinned_hud_shortcuts = {"quests", "pvp_cape"};
    draw({});
    EXPECT_EQ(count_regions(UiActionKind::FactionWidgetToggle), 1u);
    EXPECT_EQ(pets_top(), 48.0f + 32.0f + 134.0f + 10.0f);

    ui.settings_block.settings.pinned_hud_shortcuts = {"quests"};  // not pinned: drawn under the cards
    draw({});
    EXPECT_EQ(count_regions(UiActionKind::FactionWidgetToggle), 1u);
    EXPECT_EQ(pets_top(), 48.0f + 32.0f + 134.0f + 10.0f);

    world->s6.faction.garb_on = false;  // donning already shows it
    world->s6.faction.garb_ritual_seconds = 4;
    draw({});
    EXPECT_EQ(pets_top(), 48.0f + 32.0f + 40.0f + 10.0f);

    world->s6.faction.garb_ritual_seconds = 0;  // neither worn nor donned: no card
    draw({});
    EXPECT_EQ(pets_top(), 48.0f + 32.0f + 10.0f);
}

TEST_F(TopLeftColumn, DuplicatePinsDrawOneCardEach) {
    auto& pins = ui.settings_block.settings.pinned_hud_shortcuts;
    pins.assign(1000, "quests");
    pins.insert(pins.end(), 500, "pvp_cape");
    draw({});
    EXPECT_EQ(count_regions(UiActionKind::OpenQuests), 1u);
    EXPECT_EQ(count_regions(UiActionKind::FactionToggle), 1u);  // the cape's row, unsworn
}

TEST_F(TopLeftColumn, AnnouncesTheLiveInvasionOnce) {
    world->event_tracker = {test::invasion("gold", "Golden Rabbits", true, 500)};
    draw({});
    EXPECT_TRUE(ui.notice_visible);
    EXPECT_EQ(ui.notice_title, "GOLDEN RABBITS");
    ui.notice_visible = false;
    ui.settings_block.settings.pinned_hud_shortcuts = {"world_content"};
    draw({});
    EXPECT_FALSE(ui.notice_visible);
}

TEST_F(TopLeftColumn, PartyFramesFollowTheScreenWidth) {
    struct Case { float w; glm::vec2 at; };
    const Case cases[] = {{1920.0f, {248.0f, 16.0f}}, {1528.0f, {248.0f, 16.0f}}, {1527.0f, {248.0f, 74.0f}},
                          {842.0f, {248.0f, 74.0f}},  {841.0f, {16.0f, 300.0f}},  {0.0f, {16.0f, 300.0f}}};
    for (const auto& c : cases) EXPECT_EQ(hud_party_frames_origin(c.w, 300.0f), c.at) << c.w;
}

TEST_F(TopLeftColumn, TooltipWidthBounds) {
    struct Case { const char* name; std::string description; float screen_w; float width; float x0; };
    const Case cases[] = {
        {"short", "x", 1920.0f, 248.0f, 16.0f},
        {"long", std::string(400, 'W'), 1920.0f, 428.0f, 16.0f},
        {"narrow screen", std::string(400, 'W'), 300.0f, 276.0f, 12.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.top_layer_quads.clear();
        HudTooltipCard card;
        hud_tooltip_write(card, "H", "L", c.description, glm::vec4(1.0f), 90.4f);
        hud_draw_tooltip_card(ui, card, c.screen_w);
        ASSERT_GE(ui.top_layer_quads.size(), 2u);
        const UiQuad& back = ui.top_layer_quads.front();
        EXPECT_EQ(back.rect.z, c.width + 48.0f);
        EXPECT_EQ(back.rect.x, c.x0 - 24.0f);
        EXPECT_EQ(back.rect.y, 90.0f);
        EXPECT_EQ(back.rect.w, 108.0f);
        EXPECT_EQ(test::count_widget(ui.top_layer_quads, 23.0f, 44.0f), 1u);
    }
    ui.top_layer_quads.clear();
}

TEST_F(TopLeftColumn, BadPointerAndHugeEventListsStayFinite) {
    give_quiver();
    ui.settings_block.settings.pinned_hud_shortcuts = settings_default_pinned_shortcuts();
    ui.settings_block.settings.invasion_pin_active_hud = true;
    world->event_tracker.clear();
    for (int i = 0; i < 3000; ++i) {
        EventTrackerEntry e = test::invasion("e" + std::to_string(i), "Event", i % 3 == 0, UINT32_MAX);
        e.spawn_lines.resize(40);
        world->event_tracker.push_back(std::move(e));
    }
    draw({NAN, NAN});
    for (const UiQuad& q : quads) ASSERT_TRUE(test::finite_quad(q));
    EXPECT_TRUE(ui.top_layer_quads.empty());
    draw({std::numeric_limits<float>::infinity(), -1e30f}, NAN);
    for (const UiQuad& q : quads) ASSERT_TRUE(test::finite_quad(q));
}

}  // namespace
}  // namespace zo
