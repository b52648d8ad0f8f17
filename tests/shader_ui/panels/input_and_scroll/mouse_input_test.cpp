#include "shader_ui/panels/input_and_scroll/mouse_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shader_ui/panels/inventory/account_vault_window.h"
#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct MouseFixture {
    std::unique_ptr<UiState> ui = std::make_unique<UiState>(ui_state_new());
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    MouseFixture() { ui->auth.on_account_screens = false; }

    void region(UiAction a, float x, float y, float w, float h) {
        ui->click_regions.push_back(ClickRegion{std::move(a), x, y, w, h});
        ui->blocker_rects.push_back(UiRect{x, y, w, h});
    }
};

TEST(MouseInput, LaterRegisteredOverlappingRegionWins) {
    MouseFixture f;
    f.region(make_ui_action(UiActionKind::ToggleWindow, UiArgU8{1}), 100, 100, 200, 200);
    f.region(make_ui_action(UiActionKind::ToggleWindow, UiArgU8{4}), 150, 150, 50, 50);
    ASSERT_TRUE(ui_on_left_click(*f.ui, 200, 200, 1920, *f.world)) << "edges included";
    EXPECT_EQ(f.ui->right_window, WindowKind::Guild);
    const ClickRegion* hit = ui_hit_test(f.ui->click_regions, 120, 120);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(std::get<UiArgU8>(hit->action.args).value, 1);
    EXPECT_EQ(ui_hit_test(f.ui->click_regions, 99.9f, 120), nullptr);
}

// A modifier click on an item links it into the chat instead of acting on it: Alt, which the
// chat's hints name, and Shift or Ctrl; a plain click acts.
TEST(MouseInput, ModifierClickOnAnItemLinksItIntoTheChat) {
    struct Case {
        const char* name;
        bool shift, control, alt;
        bool linked;
    };
    const Case cases[] = {
        {"alt", false, false, true, true},
        {"shift", true, false, false, true},
        {"control", false, true, false, true},
        {"no modifier", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MouseFixture f;
        ItemRecord item;
        item.uid = "u-7";
        item.display_name = "Kris";
        f.world->inventory.push_back(item);
        f.region(make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{"u-7", 3}), 100, 100, 40, 40);
        f.ui->shift_held = c.shift;
        f.ui->control_held = c.control;
        f.ui->alt_held = c.alt;
        EXPECT_TRUE(ui_on_left_click(*f.ui, 120, 120, 1920, *f.world));
        EXPECT_EQ(f.ui->chat_view.links.size(), c.linked ? 1u : 0u);
        EXPECT_EQ(f.ui->chat_view.input_open, c.linked);
    }
}

TEST(MouseInput, AccountNoticeConsumesEveryClickAndOnlyItsExitActs) {
    MouseFixture f;
    EnforcementNotice notice;
    notice.maintenance = true;
    notice.body = "The Update Is Now Live. Please restart.";
    f.ui->auth.enforcement = notice;
    f.region(make_ui_action(UiActionKind::ToggleWindow, UiArgU8{1}), 0, 0, 100, 100);
    f.region(make_ui_action(UiActionKind::AuthExitGame), 500, 500, 100, 40);
    EXPECT_TRUE(ui_on_left_click(*f.ui, 50, 50, 1920, *f.world));
    EXPECT_TRUE(ui_on_left_click(*f.ui, 1500, 900, 1920, *f.world)) << "a click on nothing never reaches the world";
    EXPECT_EQ(f.ui->right_window, WindowKind::Empty) << "no action is dispatched";
    EXPECT_FALSE(f.ui->auth.exit_requested);
    EXPECT_TRUE(ui_on_left_click(*f.ui, 550, 520, 1920, *f.world));
    EXPECT_TRUE(f.ui->auth.exit_requested);
    EXPECT_TRUE(f.ui->auth.update_restart);
    EXPECT_EQ(f.world->ui_events.size(), 1u) << "the click sound";
}

TEST(MouseInput, ClicksBesideTheUiGoToTheWorld) {
    MouseFixture f;
    EXPECT_FALSE(ui_on_left_click(*f.ui, 700, 400, 1920, *f.world));
    f.ui->skill_picker_open = true;
    f.ui->helper_picker_open = true;
    EXPECT_TRUE(ui_on_left_click(*f.ui, 700, 400, 1920, *f.world)) << "the first click closes the pickers";
    EXPECT_FALSE(f.ui->skill_picker_open || f.ui->helper_picker_open);
    f.region(UiAction{}, 0, 0, 10, 10);
    f.ui->blocker_rects.push_back(UiRect{0, 0, 100, 100});
    EXPECT_TRUE(ui_on_left_click(*f.ui, 5, 5, 1920, *f.world)) << "NoAction swallows the click";
    f.ui->game_menu_open = true;
    EXPECT_TRUE(ui_on_left_click(*f.ui, 50, 50, 1920, *f.world));
    EXPECT_FALSE(f.ui->game_menu_open) << "a UI click on no region closes the game menu";
}

TEST(MouseInput, HeldItemOverTheShopNeedsABagItem) {
    MouseFixture f;
    f.ui->right_window = WindowKind::Inventory;
    f.ui->left_window = WindowKind::NpcShop;
    HeldItem held;
    held.source = HeldItemSource::Equipment;
    f.ui->held_item = held;
    EXPECT_TRUE(ui_on_left_click(*f.ui, 1300, 400, 1920, *f.world));
    EXPECT_FALSE(f.ui->held_item);
    ASSERT_EQ(f.world->notices.size(), 1u);
    EXPECT_EQ(f.world->notices.back().text, kSellFromBagOnly);
}

ItemRecord held_bag_item(std::string uid, uint16_t slot) {
    ItemRecord item;
    item.uid = std::move(uid);
    item.location = kItemBag;
    item.slot = slot;
    item.width = 1;
    item.height = 1;
    return item;
}

// A held bag item goes into the vault cell the window draws under the cursor, near a cell's edges
// too: the drop and the window read one grid.
TEST(MouseInput, AHeldItemDropsIntoTheVaultCellDrawnUnderTheCursor) {
    MouseFixture f;
    f.ui->screen_size = {1920.0f, 1080.0f};
    f.ui->right_window = WindowKind::Inventory;
    f.ui->left_window = WindowKind::AccountVault;
    const DockedWindowLayout layout = ui_window_slots_layout(*f.ui, 1920.0f);
    const DockedWindowPlace* vault = nullptr;
    for (const DockedWindowPlace& w : layout)
        if (w.kind == WindowKind::AccountVault) vault = &w;
    ASSERT_NE(vault, nullptr);
    ASSERT_EQ(vault->scale, 1.0f);
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> cells;
    std::vector<UiRect> blockers;
    ui_panel_account_vault(*f.ui, quads, cells, blockers, vault->x, vault->y, *f.world, {0.0f, 0.0f});
    std::erase_if(cells, [](const ClickRegion& r) { return r.action.kind != UiActionKind::VaultDrop; });
    ASSERT_EQ(cells.size(), 96u);
    struct Case {
        const char* name;
        uint64_t cell;
        float dx, dy;  // from the cell's top-left corner, in parts of its size
    };
    const Case cases[] = {
        {"the first cell's top-left corner", 0, 0.02f, 0.02f},
        {"inside a cell's left edge", 8 * 2 + 3, 0.02f, 0.5f},
        {"inside a cell's top edge", 8 * 7 + 5, 0.5f, 0.02f},
        {"the last cell's bottom-right corner", 95, 0.98f, 0.98f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ClickRegion& drawn = cells[c.cell];
        ASSERT_EQ(std::get<UiArgU64>(drawn.action.args).value, c.cell);
        const ItemRecord ring = held_bag_item("ring", 0);
        f.world->inventory = {ring};
        f.world->vault_items.clear();
        f.ui->held_item = HeldItem{ring, 0.0f, 0.0f, 0, HeldItemSource::InventoryBag};
        f.ui->actions.last_vault_cell.reset();
        EXPECT_TRUE(ui_on_left_click(*f.ui, drawn.x + c.dx * drawn.w, drawn.y + c.dy * drawn.h, 1920.0f, *f.world));
        EXPECT_EQ(f.ui->actions.last_vault_cell, std::optional<uint64_t>(c.cell));
        EXPECT_FALSE(f.ui->held_item);
    }
    // On the second tab the same cell of that tab takes it.
    f.ui->vault_page = 1;
    const ClickRegion& drawn = cells[8 * 2 + 3];
    const ItemRecord ring = held_bag_item("ring", 0);
    f.world->inventory = {ring};
    f.world->vault_items.clear();
    f.ui->held_item = HeldItem{ring, 0.0f, 0.0f, 0, HeldItemSource::InventoryBag};
    EXPECT_TRUE(ui_on_left_click(*f.ui, drawn.x + 2.0f, drawn.y + 2.0f, 1920.0f, *f.world));
    EXPECT_EQ(f.ui->actions.last_vault_cell, std::optional<uint64_t>(8 * 2 + 3));
    ASSERT_EQ(f.world->vault_items.size(), 1u);
    EXPECT_EQ(f.world->vault_items[0].slot, 96 + 8 * 2 + 3);
}

const DockedWindowPlace& docked(const DockedWindowLayout& layout, WindowKind kind) {
    for (const DockedWindowPlace& w : layout)
        if (w.kind == kind) return w;
    ADD_FAILURE() << "window not docked";
    return layout.front();
}

// Pixel rows of a 36 px cell: its top, middle and bottom; and the same for its columns.
constexpr float kCellPixels[] = {0.5f, 18.0f, 35.5f};

// A held bag item goes into the bag cell the window draws under the cursor, on every pixel row of
// the cell and on the bag's second page too.
TEST(MouseInput, AHeldItemDropsIntoTheBagCellDrawnUnderTheCursor) {
    for (const uint64_t page : {0, 1}) {
        SCOPED_TRACE(page);
        MouseFixture f;
        f.ui->screen_size = {1920.0f, 1080.0f};
        f.ui->right_window = WindowKind::Inventory;
        f.ui->bag_page = page;
        f.world->bag_pages_unlocked = 1;
        const DockedWindowPlace bag = docked(ui_window_slots_layout(*f.ui, 1920.0f), WindowKind::Inventory);
        ASSERT_EQ(bag.scale, 1.0f);
        std::vector<UiQuad> quads;
        std::vector<ClickRegion> cells;
        std::vector<UiRect> blockers;
        ui_panel_inventory(*f.ui, quads, cells, blockers, bag.x, bag.y, *f.world, {0.0f, 0.0f});
        std::erase_if(cells, [](const ClickRegion& r) { return r.action.kind != UiActionKind::BagDrop; });
        ASSERT_EQ(cells.size(), 64u);
        for (const uint64_t cell : {uint64_t{0}, uint64_t{8 * 3 + 4}, uint64_t{63}}) {
            const ClickRegion& drawn = cells[cell];
            ASSERT_EQ(std::get<UiArgU64>(drawn.action.args).value, cell);
            for (const float d : kCellPixels) {
                SCOPED_TRACE(::testing::Message() << "cell " << cell << ", pixel " << d);
                // The held ring comes from the other page, so that no drop is onto its own cell.
                const ItemRecord ring = held_bag_item("ring", static_cast<uint16_t>((1 - page) * 64 + 7));
                f.world->inventory = {ring};
                f.ui->held_item = HeldItem{ring, 0.0f, 0.0f, 0, HeldItemSource::InventoryBag};
                f.ui->actions.last_bag_cell.reset();
                EXPECT_TRUE(ui_on_left_click(*f.ui, drawn.x + d, drawn.y + d, 1920.0f, *f.world));
                EXPECT_EQ(f.ui->actions.last_bag_cell, std::optional<uint64_t>(cell));
                EXPECT_FALSE(f.ui->held_item);
                EXPECT_EQ(f.world->inventory[0].slot, page * 64 + cell);
            }
        }
    }
}

// A held jewel over a bag item goes to the item the window draws there, from the item's first pixel
// row and column on.
TEST(MouseInput, AHeldJewelGoesToTheBagItemDrawnUnderTheCursor) {
    MouseFixture f;
    f.ui->screen_size = {1920.0f, 1080.0f};
    f.ui->right_window = WindowKind::Inventory;
    ItemRecord gear = held_bag_item("sword", 8 * 3 + 2);
    gear.width = 2;
    gear.height = 3;
    gear.type_id = 116;
    gear.kind = 1;
    ItemRecord bless = held_bag_item("bless", 8 * 7);
    bless.type_id = 2002;
    const DockedWindowPlace bag = docked(ui_window_slots_layout(*f.ui, 1920.0f), WindowKind::Inventory);
    f.world->inventory = {gear, bless};
    std::vector<UiQuad> quads;
    std::vector<ClickRegion> regions;
    std::vector<UiRect> blockers;
    ui_panel_inventory(*f.ui, quads, regions, blockers, bag.x, bag.y, *f.world, {0.0f, 0.0f});
    const auto drawn = std::find_if(regions.begin(), regions.end(), [](const ClickRegion& r) {
        return r.action.kind == UiActionKind::BagItemClick && std::get<UiArgItemCell>(r.action.args).uid == "sword";
    });
    ASSERT_NE(drawn, regions.end());
    for (const glm::vec2 at : {glm::vec2{0.5f, 0.5f}, glm::vec2{drawn->w - 0.5f, drawn->h - 0.5f}}) {
        SCOPED_TRACE(::testing::Message() << at.x << ", " << at.y);
        f.world->inventory = {gear, bless};
        f.world->pending_upgrade_key.reset();
        f.ui->held_item = HeldItem{bless, 0.0f, 0.0f, bless.slot, HeldItemSource::InventoryBag};
        EXPECT_TRUE(ui_on_left_click(*f.ui, drawn->x + at.x, drawn->y + at.y, 1920.0f, *f.world));
        EXPECT_EQ(f.world->pending_upgrade_key, std::optional<std::string>("sword"));
    }
}

// The same for the chaos machine's grid and the trade window's offer grid: each drawn 36 px cell
// takes the item, from its first pixel row and column to its last, and nothing beside the grid does.
TEST(MouseInput, AHeldItemDropsIntoTheChaosAndTradeCellsDrawnUnderTheCursor) {
    struct Window {
        const char* name;
        WindowKind kind;
        float gx, gy;  // the drawn grid's corner in the window
    };
    const Window windows[] = {{"chaos machine", WindowKind::ChaosMachine, 16.0f, 340.0f},
                              {"trade", WindowKind::Trade, 16.0f, 337.0f}};
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        MouseFixture f;
        f.ui->screen_size = {1920.0f, 1080.0f};
        f.ui->right_window = WindowKind::Inventory;
        f.ui->left_window = win.kind;
        f.world->trade.trade_open = true;
        const DockedWindowPlace w = docked(ui_window_slots_layout(*f.ui, 1920.0f), win.kind);
        ASSERT_EQ(w.scale, 1.0f);
        struct Drop {
            int column, row;
            float dx, dy;  // pixels into the cell
            bool taken;
        };
        std::vector<Drop> drops;
        for (const int cell : {0, 8 + 3, 31})
            for (const float d : kCellPixels) drops.push_back({cell % 8, cell / 8, d, d, true});
        drops.push_back({0, 4, 18.0f, 2.0f, false});   // just below the grid
        drops.push_back({0, 0, -2.0f, 18.0f, false});  // just left of it
        for (const Drop& d : drops) {
            SCOPED_TRACE(::testing::Message() << "cell " << d.column << "," << d.row << " +" << d.dx << "," << d.dy);
            const ItemRecord ring = held_bag_item("ring", 5);
            f.world->inventory = {ring};
            f.ui->chaos_grid_entries.clear();
            f.ui->held_item = HeldItem{ring, 0.0f, 0.0f, 0, HeldItemSource::InventoryBag};
            const float x = w.x + win.gx + 36.0f * static_cast<float>(d.column) + d.dx;
            const float y = w.y + win.gy + 36.0f * static_cast<float>(d.row) + d.dy;
            EXPECT_TRUE(ui_on_left_click(*f.ui, x, y, 1920.0f, *f.world));
            EXPECT_EQ(!f.ui->held_item, d.taken);
            if (win.kind != WindowKind::ChaosMachine) continue;
            EXPECT_EQ(f.ui->chaos_grid_entries.size(), d.taken ? 1u : 0u);
            if (f.ui->chaos_grid_entries.empty()) continue;
            EXPECT_EQ(f.ui->chaos_grid_entries[0].column, d.column);
            EXPECT_EQ(f.ui->chaos_grid_entries[0].row, d.row);
        }
    }
}

TEST(MouseInput, EmoteWheel) {
    struct Case {
        const char* name;
        float last_move_dx, last_move_dy;  // pointer offset at the last move
        float dx, dy;                      // offset at release
        std::optional<uint8_t> emote;
    };
    const Case cases[] = {
        {"54 px up plays slot 0", 0, -54, 0, -54, 10},
        {"54 px right plays slot 2", 54, 0, 54, 0, 12},
        {"released inside after hovering down-left: that sector", -60, 60, -20, 0, 15},
        {"inside, never hovered: nothing", 10, 10, 0, -20, std::nullopt},
        {"the empty slot plays nothing", -70, 0, -70, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MouseFixture f;
        f.ui->settings_block.settings.emote_wheel_slots = {10, 11, 12, 13, 14, 15, 255, 17};
        ui_emote_wheel_open(*f.ui, 900, 500, 1920, 1080, 7);
        ASSERT_TRUE(f.ui->emote_wheel_open);
        const glm::vec2 centre = f.ui->emote_wheel.centre;
        ui_on_mouse_move(*f.ui, centre.x + c.last_move_dx, centre.y + c.last_move_dy);
        EXPECT_EQ(ui_emote_wheel_pick(*f.ui, centre.x + c.dx, centre.y + c.dy), c.emote);
        ui_emote_wheel_release(*f.ui, centre.x + c.dx, centre.y + c.dy, *f.world);
        EXPECT_FALSE(f.ui->emote_wheel_open);
        EXPECT_FALSE(f.ui->emote_wheel.hover);
    }
    EXPECT_EQ(ui_emote_wheel_sector(0, -54), 0);
    EXPECT_EQ(ui_emote_wheel_sector(54, 0), 2);
    EXPECT_EQ(ui_emote_wheel_sector(0, 54), 4);
    EXPECT_EQ(ui_emote_wheel_sector(-54, 0), 6);
    EXPECT_EQ(ui_emote_wheel_sector(20, -54), 0) << "within 22.5 degrees of up";
    EXPECT_EQ(ui_emote_wheel_sector(-40, -40), 7);
}

TEST(MouseInput, EmoteWheelCentre) {
    struct Case {
        float cx, cy, w, h;
        glm::vec2 want;
    };
    const Case cases[] = {{10, 10, 1920, 1080, {204, 200}},
                          {1919, 1079, 1920, 1080, {1716, 858}},
                          {10, 300, 400, 1080, {200, 300}},
                          {10.4f, 300, 400, 420, {200, 210}}};
    for (const auto& c : cases) {
        MouseFixture f;
        ui_emote_wheel_open(*f.ui, c.cx, c.cy, c.w, c.h, 1);
        EXPECT_EQ(f.ui->emote_wheel.centre, c.want);
    }
}

TEST(MouseInput, WheelIsConsumedOnlyOverTheUi) {
    MouseFixture f;
    f.ui->right_window = WindowKind::Guild;
    EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, 1700, 400, 1920, 0.0005f)) << "over a docked window";
    EXPECT_EQ(f.ui->scroll.offset[3], 0u);
    EXPECT_FALSE(ui_on_mouse_wheel(*f.ui, 700, 400, 1920, 0.0005f));
    EXPECT_FALSE(ui_on_mouse_wheel(*f.ui, 700, 400, 1920, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, 1700, 400, 1920, -1.0f));
    EXPECT_EQ(f.ui->scroll.offset[3], 1u) << "down scrolls the guild list forward";
    EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, 1700, 400, 1920, std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(f.ui->scroll.offset[3], 1u) << "NaN moves nothing";
}

// The estate page: the facilities and crew tabs each scroll their one roster wherever the cursor
// is; the other tabs pick the list by the side of the screen.
TEST(MouseInput, WheelOverTheEstatePageMovesTheTabsList) {
    struct Case {
        uint8_t tab;
        float x;
        size_t moved, kept;
    };
    for (const Case c : {Case{0, 1700, 22, 23}, Case{0, 200, 22, 23}, Case{1, 200, 23, 22}, Case{1, 1700, 23, 22},
                         Case{3, 200, 22, 23}, Case{3, 1700, 23, 22}}) {
        MouseFixture f;
        f.ui->estate_open = true;
        f.ui->actions.estate_tab = c.tab;
        f.ui->scroll.maximum[22] = f.ui->scroll.maximum[23] = 5;
        EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, c.x, 400, 1920, -1.0f));
        EXPECT_EQ(f.ui->scroll.offset[c.moved], 1u) << "tab " << int(c.tab) << " at x " << c.x;
        EXPECT_EQ(f.ui->scroll.offset[c.kept], 0u) << "tab " << int(c.tab) << " at x " << c.x;
    }
}

TEST(MouseInput, WheelOverTheChatLog) {
    MouseFixture f;
    f.ui->chat_view.log_rect = {10, 700, 400, 250};
    EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, 100, 800, 1920, 1.0f));
    EXPECT_EQ(f.ui->chat_view.scroll, 2u) << "up goes two lines back";
    EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, 100, 800, 1920, -1.0f));
    EXPECT_TRUE(ui_on_mouse_wheel(*f.ui, 100, 800, 1920, -1.0f));
    EXPECT_EQ(f.ui->chat_view.scroll, 0u);
}

TEST(MouseInput, ChatGripDrag) {
    MouseFixture f;
    f.ui->screen_size = {1920, 1080};
    f.ui->chat_view.resize_rect = {10, 690, 400, 8};
    f.ui->chat_view.visible_lines = 13;
    ASSERT_TRUE(ui_on_left_click(*f.ui, 100, 694, 1920, *f.world));
    ASSERT_TRUE(f.ui->chat_view.resizing);
    ui_on_mouse_move(*f.ui, 100, 694 - 38);
    EXPECT_EQ(f.ui->chat_view.visible_lines, 15u) << "38 px up adds 2 lines";
    ui_on_mouse_move(*f.ui, 100, 2000);
    EXPECT_EQ(f.ui->chat_view.visible_lines, 13u);
    ui_on_mouse_move(*f.ui, 100, -5000);
    EXPECT_EQ(f.ui->chat_view.visible_lines, ui_chat_lines_limit(*f.ui));
    EXPECT_EQ(ui_chat_lines_limit(*f.ui), 54u);  // (1052 - 15) / 19
    f.ui->screen_size = {1920, 100};
    EXPECT_EQ(ui_chat_lines_limit(*f.ui), 140u);
}

TEST(MouseInput, QuestTrackerDrag) {
    MouseFixture f;
    f.ui->quest_tracker.grip = {20, 400, 300, 10};
    f.ui->quest_tracker.visible_cards = 2;
    f.ui->quest_tracker.card_count = 5;
    f.ui->quest_tracker.card_cap = 4;
    ASSERT_TRUE(ui_on_left_click(*f.ui, 30, 405, 1920, *f.world));
    ASSERT_TRUE(f.ui->quest_tracker_drag);
    ui_on_mouse_move(*f.ui, 30, 405 + 79);
    EXPECT_EQ(f.ui->quest_tracker.visible_cards, 3u);
    ui_on_mouse_move(*f.ui, 30, 405 + 790);
    EXPECT_EQ(f.ui->quest_tracker.visible_cards, 4u) << "the cap";
}

TEST(MouseInput, RightClickUndoesModesFirst) {
    MouseFixture f;
    f.ui->held_item = HeldItem{};
    f.ui->repair_mode = true;
    EXPECT_TRUE(ui_on_right_click(*f.ui, 700, 400, 1920, *f.world));
    EXPECT_FALSE(f.ui->held_item);
    EXPECT_TRUE(f.ui->repair_mode);
    EXPECT_TRUE(ui_on_right_click(*f.ui, 700, 400, 1920, *f.world));
    EXPECT_FALSE(f.ui->repair_mode);
    EXPECT_FALSE(ui_on_right_click(*f.ui, 700, 400, 1920, *f.world)) << "nothing left: the world's";
    f.ui->right_window = WindowKind::WorldMap;
    EXPECT_TRUE(ui_on_right_click(*f.ui, 700, 400, 1920, *f.world));
    EXPECT_EQ(f.ui->right_window, WindowKind::Empty) << "the map closes";
    f.region(make_ui_action(UiActionKind::SkillPickerSlot, UiArgU64{30}), 0, 0, 50, 50);
    EXPECT_TRUE(ui_on_right_click(*f.ui, 10, 10, 1920, *f.world));
    EXPECT_EQ(f.ui->skill_picker_slot, 9u);
    EXPECT_TRUE(f.ui->skill_picker_open);
}

}  // namespace
}  // namespace zo
