#include "render_engine/app/client_app/input_gating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace zo {
namespace {

TEST(InputGating, PanelsThatBlockAndCover) {
    struct Case {
        const char* name;
        std::function<void(UiState&)> set;
        bool blocks;
        bool covers;
    };
    const Case cases[] = {
        {"nothing open", [](UiState&) {}, false, false},
        {"docked inventory", [](UiState& u) { u.right_window = WindowKind::Inventory; }, false, true},
        {"docked world map", [](UiState& u) { u.left_window = WindowKind::WorldMap; }, true, true},
        {"ban modal", [](UiState& u) { u.auth.enforcement = EnforcementNotice{"banned", {}}; }, true, false},
        {"offline helper panel", [](UiState& u) { u.offline_helper_prompt_open = true; }, true, false},
        {"incinerate modal", [](UiState& u) { u.incinerate_modal = IncinerateModal{}; }, true, false},
        {"confirm sale modal", [](UiState& u) { u.sale_confirm_modal = SaleModal{}; }, true, false},
        {"confirm purchase modal", [](UiState& u) { u.purchase_confirm_modal = PremiumPurchase{}; }, true, false},
        {"stack modal", [](UiState& u) { u.split_modal = SplitModal{}; }, true, true},
        {"context menu", [](UiState& u) { u.player_context_menu = PlayerContextMenu{}; }, true, true},
        {"account screens", [](UiState& u) { u.auth.on_account_screens = true; }, true, true},
        {"settings", [](UiState& u) { u.settings_open = true; }, true, true},
        {"emote wheel", [](UiState& u) { u.emote_wheel_open = true; }, true, true},
        {"hotkeys window", [](UiState& u) { u.hotkeys_window_open = true; }, true, true},
        {"market", [](UiState& u) { u.market_open = true; }, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui;
        c.set(ui);
        EXPECT_EQ(ui_blocks_world_input(ui), c.blocks);
        EXPECT_EQ(ui_covering_panel_open(ui), c.covers);
    }
}

void offer_rift(WorldState& w) {
    w.local_player.map_id = 18;
    w.hero.hp = 50.0f;
    w.content.rift_run.active = true;
    RiftCard card;
    card.card_id = 1;
    CardDraft draft;
    draft.offered_cards = {card};
    w.content.rift_run.card_draft = draft;
}

TEST(InputGating, RiftOfferHoldsOnlyALivingHeroOnMap18) {
    WorldState w;
    offer_rift(w);
    EXPECT_TRUE(rift_offer_holds_world(w));

    struct Case {
        const char* name;
        std::function<void(WorldState&)> change;
    };
    const Case cases[] = {
        {"dead", [](WorldState& x) { x.hero.action_state = kHeroActionDead; }},
        {"zero hit points", [](WorldState& x) { x.hero.hp = 0.0f; }},
        {"NaN hit points", [](WorldState& x) { x.hero.hp = std::nanf(""); }},
        {"other map", [](WorldState& x) { x.local_player.map_id = 19; }},
        {"a loaded map named otherwise", [](WorldState& x) { x.map.map_name = "Varneth"; }},
        {"run not active", [](WorldState& x) { x.content.rift_run.active = false; }},
        {"no card draft", [](WorldState& x) { x.content.rift_run.card_draft.reset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WorldState x;
        offer_rift(x);
        c.change(x);
        EXPECT_FALSE(rift_offer_holds_world(x));
    }
}

TEST(InputGating, MinimapBoxEdges) {
    EXPECT_TRUE(in_minimap_box(1904.0f, 234.0f, 1920.0f));
    EXPECT_FALSE(in_minimap_box(1905.0f, 234.0f, 1920.0f));
    EXPECT_TRUE(in_minimap_box(1584.0f, 16.0f, 1920.0f));
    EXPECT_FALSE(in_minimap_box(1583.9f, 16.0f, 1920.0f));
    EXPECT_FALSE(in_minimap_box(1700.0f, 15.9f, 1920.0f));
    EXPECT_FALSE(in_minimap_box(1700.0f, 234.1f, 1920.0f));
    // m = w - 336 rounded half away from zero: 1000.5 - 336 = 664.5 -> 665.
    EXPECT_FALSE(in_minimap_box(664.9f, 100.0f, 1000.5f));
    EXPECT_TRUE(in_minimap_box(665.0f, 100.0f, 1000.5f));
}

// What the gate reads, with the cursor in the middle of a 1920 px wide screen.
struct CursorScene {
    UiState ui;
    WorldState world;
    bool minimap_tab_open = false;
    float width = 1920.0f;
    CursorScene() { ui.cursor_pos = {800.0f, 500.0f}; }
};

bool blocks(const CursorScene& s) { return cursor_blocks_world(s.ui, s.world, s.minimap_tab_open, s.width); }

TEST(InputGating, CursorBlocksWorld) {
    EXPECT_FALSE(blocks(CursorScene{}));

    struct Case {
        const char* name;
        std::function<void(CursorScene&)> change;
    };
    const Case cases[] = {
        {"over the minimap, no UI element needed there",
         [](CursorScene& x) {
             x.ui.cursor_pos = {1700.0f, 100.0f};
         }},
        {"enlarged minimap", [](CursorScene& x) { x.minimap_tab_open = true; }},
        {"results report", [](CursorScene& x) { x.world.content.run_report = RunReport{}; }},
        {"blocker rectangle",
         [](CursorScene& x) { x.ui.blocker_rects.push_back(UiRect{790.0f, 490.0f, 10.0f, 10.0f}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorScene x;
        c.change(x);
        EXPECT_TRUE(blocks(x));
    }
}

}  // namespace
}  // namespace zo
