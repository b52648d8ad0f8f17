#include "shader_ui/panels/top_left_hud/shortcut_cards.h"

#include <gtest/gtest.h>

#include "top_left_hud_support.h"

namespace zo {
namespace {

struct ShortcutCards : test::TopLeftHudFixture {
    std::vector<EventTrackerEntry> events;
    std::optional<HudShortcutView> view(std::string_view id) { return hud_shortcut_view(ui, id, events, *world); }
    HudCardResult draw(std::string_view id, float y, glm::vec2 pointer) {
        clear_frame();
        return hud_shortcut_card(ui, id, quads, regions, blockers, y, events, *world, pointer, tooltip,
                                 {ui.actions.faction_widget_collapsed});
    }
};

TEST_F(ShortcutCards, UnknownIdsDrawNothingAndTakeNoRoom) {
    for (const char* id : {"", "Settings", "settings ", "jewel bank", "pvp_capes"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(view(id));
        const HudCardResult r = draw(id, 48.0f, {20.0f, 50.0f});
        EXPECT_FALSE(r.drawn);
        EXPECT_TRUE(quads.empty());
        EXPECT_TRUE(regions.empty());
        EXPECT_TRUE(blockers.empty());
    }
    const HudCardResult r = draw("quests", 48.0f, {0.0f, 0.0f});
    EXPECT_TRUE(r.drawn);
    EXPECT_EQ(r.height, 28.0f);
    ASSERT_EQ(blockers.size(), 1u);
    EXPECT_EQ(blockers[0].y, 48.0f);
    EXPECT_EQ(blockers[0].w, 214.0f);
    EXPECT_EQ(count_regions(UiActionKind::OpenQuests), 1u);
}

TEST_F(ShortcutCards, LiveBadges) {
    using Setup = void (*)(WorldState&, UiState&);
    struct Case { const char* name; const char* id; Setup setup; const char* badge; glm::vec4 colour; int accent; };
    const Case cases[] = {
        {"pass top 30", "battle_pass", [](WorldState& w, UiState&) { w.battle_pass = {}; w.battle_pass.current_tier = 5; w.battle_pass.max_tier = 30; }, "5/30 [B]", kHudRowGold, 0},
        {"pass top 12", "battle_pass", [](WorldState& w, UiState&) { w.battle_pass.current_tier = 5; w.battle_pass.max_tier = 12; }, "5/30 [B]", kHudRowGold, 0},
        {"pass top 31", "battle_pass", [](WorldState& w, UiState&) { w.battle_pass.current_tier = 5; w.battle_pass.max_tier = 31; }, "5/31 [B]", kHudRowGold, 0},
        {"premium negative", "premium_shop", [](WorldState& w, UiState&) { w.local_player.vcoin = -5; }, "0 VC", kHudRowGold, 0},
        {"premium grouped", "premium_shop", [](WorldState& w, UiState&) { w.local_player.vcoin = 1234567; }, "1,234,567 VC", kHudRowGold, 0},
        {"premium open", "premium_shop", [](WorldState&, UiState& u) { u.premium_shop_open = true; }, "0 VC", kHudRowGold, 1},
        {"jewels none", "jewel_bank", [](WorldState&, UiState&) {}, "[J]", kHudRowGrey, 0},
        {"jewels", "jewel_bank", [](WorldState& w, UiState&) { w.local_player.jewel_bank[0] = 4; w.local_player.jewel_bank[10] = 3; }, "7 [J]", kHudRowWarm, 0},
        {"mail", "friends_mail", [](WorldState& w, UiState&) { w.s6.social.mail_count = 3; }, "3 NEW [F]", kHudRowGold, 1},
        {"no mail", "friends_mail", [](WorldState&, UiState&) {}, "[F]", kHudRowGrey, 0},
        {"helper on", "zo_helper", [](WorldState&, UiState& u) { u.helper_running = true; }, "ON [H]", kHudRowGold, 1},
        {"character", "character", [](WorldState& w, UiState&) { w.hero.level = 12; w.local_player.level = 340; }, "LV.340 [C]", kHudRowWarm, 0},
        {"party of one", "party_search", [](WorldState& w, UiState&) { w.party.in_party = true; w.party.members.resize(1); }, "1/7", kHudRowWarm, 1},
        {"no party", "party_search", [](WorldState&, UiState&) {}, "[P]", kHudRowGrey, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<WorldState>();
        ui.premium_shop_open = ui.helper_running = false;
        c.setup(*world, ui);
        const auto v = view(c.id);
        ASSERT_TRUE(v);
        EXPECT_EQ(v->badge, c.badge);
        EXPECT_EQ(v->badge_colour, c.colour);
        EXPECT_EQ(v->accent.kind, c.accent);
    }
    ui.premium_shop_open = ui.helper_running = false;
}

TEST_F(ShortcutCards, StrongholdClaimAndAccent) {
    struct Case { uint8_t fill; int64_t zen; uint32_t stone; const char* title; bool claim; int accent; };
    const Case cases[] = {
        {95, 0, 0, "STRONGHOLD 95%", true, 1}, {94, 0, 0, "STRONGHOLD 94%", true, 0},
        {0, 0, 7, "STRONGHOLD", true, 0},      {0, 5, 0, "STRONGHOLD", true, 0},
        {0, 0, 0, "STRONGHOLD", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fill);
        world->content.estate.vault_fill_pct = c.fill;
        world->content.estate.pending_zen = c.zen;
        world->content.estate.pending_stone = c.stone;
        const auto v = view("stronghold");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->title, c.title);
        EXPECT_EQ(v->claim_button, c.claim);
        EXPECT_EQ(v->accent.kind, c.accent);
        EXPECT_EQ(v->badge, c.claim ? "" : "[U]");
    }
}

TEST_F(ShortcutCards, ClaimButtonWinsTheClickAndStillShowsTheTooltip) {
    world->content.estate.vault_fill_pct = 40;
    world->content.estate.manor_tier = 0;
    const float y = 80.0f;
    draw("stronghold", y, {190.0f, y + 14.0f});
    const ClickRegion* on_button = hit({190.0f, y + 14.0f});
    ASSERT_TRUE(on_button);
    ASSERT_EQ(on_button->action.kind, UiActionKind::ContentAction);
    const auto& content = std::get<UiArgContent>(on_button->action.args);
    EXPECT_EQ(content.kind, "ESTATE");
    EXPECT_EQ(content.sub_command, "HARVEST");
    EXPECT_EQ(hit({40.0f, y + 14.0f})->action.kind, UiActionKind::StrongholdToggle);
    ASSERT_TRUE(tooltip.filled);
    EXPECT_EQ(tooltip.highlights, "Manor Tier 1 • Tribute Vault 40% Full");
    EXPECT_EQ(tooltip.anchor_y, y + 32.0f);
}

TEST_F(ShortcutCards, LitCardsWriteNoTooltip) {
    const glm::vec2 over_row{100.0f, 62.0f};
    draw("settings", 48.0f, over_row);
    ASSERT_TRUE(tooltip.filled);
    EXPECT_EQ(tooltip.header, "SYSTEM SETTINGS [F8]");
    EXPECT_EQ(tooltip.anchor_y, 80.0f);

    ui.settings_open = true;
    draw("settings", 48.0f, over_row);
    EXPECT_FALSE(tooltip.filled);

    ui.settings_open = false;
    ui.right_window = WindowKind::JewelBank;
    draw("jewel_bank", 48.0f, over_row);
    EXPECT_FALSE(tooltip.filled);
    ui.right_window = WindowKind::Empty;

    ui.settings_open = true;  // the settings window on its key bindings section lights the hotkeys card
    ui.settings_block.selected_section = 7;
    ASSERT_TRUE(view("hotkeys"));
    EXPECT_TRUE(view("hotkeys")->lit);
    ui.settings_open = false;
}

TEST_F(ShortcutCards, WorldContentCountdownAndLiveBadge) {
    EXPECT_FALSE(view("world_content"));  // no events at all: not drawn
    EXPECT_FALSE(draw("world_content", 48.0f, {}).drawn);

    struct Case { uint32_t seconds; const char* badge; glm::vec4 colour; };
    const Case cases[] = {{600, "00:10:00", kHudRowGold}, {601, "00:10:01", kHudRowGrey}, {360000, "100:00:00", kHudRowGrey}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        events = {test::invasion("later", "Later", false, c.seconds + 50), test::invasion("soon", "Soon", false, c.seconds)};
        const auto v = view("world_content");
        ASSERT_TRUE(v);
        EXPECT_EQ(v->badge, c.badge);
        EXPECT_EQ(v->badge_colour, c.colour);
        EXPECT_EQ(v->accent.kind, 0);
    }
    ui.settings_block.settings.invasion_show_btn_timer = false;
    EXPECT_EQ(view("world_content")->badge, "[N]");

    // Only mini-bosses: the countdown of the first event, and the alive bosses counted by their rows.
    ui.settings_block.settings.invasion_show_btn_timer = true;
    events = {test::boss("miniboss_medusa", "Medusa", true), test::boss("miniboss_threx", "Threx", false)};
    events[0].seconds_to_change = 61;
    EXPECT_EQ(view("world_content")->badge, "00:01:01");
    auto tip = hud_shortcut_tooltip(ui, "world_content", events, *world);
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->highlights, "Next Invasion: Medusa in 00:01:01 • 1 Mini-Bosses Alive");
    EXPECT_EQ(tip->colour, kHudRowWarm);

    events = {test::invasion("a", "Golden Invasion", true, 125), test::boss("miniboss_x", "X", true)};
    const auto live = view("world_content");
    EXPECT_EQ(live->badge, "LIVE");
    EXPECT_EQ(live->accent.kind, 1);
    tip = hud_shortcut_tooltip(ui, "world_content", events, *world);
    EXPECT_EQ(tip->highlights, "LIVE: Golden Invasion (00:02:05) • 1 Mini-Bosses Alive");
    EXPECT_EQ(tip->colour, kHudTooltipGold);

    // Drawing the card announces the invasion the same way the column does.
    draw("world_content", 48.0f, {});
    EXPECT_EQ(ui.announced_invasion_id, "a");
    EXPECT_TRUE(ui.notice_visible);
    EXPECT_EQ(ui.notice_title, "GOLDEN INVASION");
}

TEST_F(ShortcutCards, PartyTooltipOfAPartyOfOne) {
    world->party.in_party = true;
    world->party.members.resize(1);
    EXPECT_EQ(hud_shortcut_tooltip(ui, "party_search", events, *world)->highlights,
              "Active Party: 1 / 7 Members (+0% EXP Pool)");
    world->party.in_party = false;
    EXPECT_EQ(hud_shortcut_tooltip(ui, "party_search", events, *world)->highlights,
              "Find Public Parties or Configure Gold Party Matching");
}

TEST_F(ShortcutCards, RowHoverIncludesItsEdgesAndBrightensTheBadge) {
    struct Case { glm::vec2 p; bool hovered; };
    const Case cases[] = {{{16.0f, 48.0f}, true}, {{230.0f, 76.0f}, true}, {{230.5f, 60.0f}, false},
                          {{100.0f, 76.5f}, false}, {{NAN, NAN}, false}};
    for (const auto& c : cases) {
        clear_frame();
        glm::vec4 badge = kHudRowGrey;
        const bool hovered = hud_menu_row(ui, quads, regions, blockers, {16.0f, 48.0f, 214.0f, 28.0f}, "ui:test_icon",
                                          "TITLE", "[X]", badge, HudMenuAccent{}, false,
                                          make_ui_action(UiActionKind::OpenQuests), c.p);
        EXPECT_EQ(hovered, c.hovered) << c.p.x << "," << c.p.y;
        EXPECT_EQ(badge, c.hovered ? kHudRowGold : kHudRowGrey);
        ASSERT_EQ(blockers.size(), 1u);
        ASSERT_EQ(regions.size(), 1u);
        for (const UiQuad& q : quads) EXPECT_TRUE(std::isfinite(q.rect.x) && std::isfinite(q.rect.w));
    }
}

}  // namespace
}  // namespace zo
