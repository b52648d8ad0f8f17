#include "shader_ui/panels/inventory/inventory_window.h"

#include <gtest/gtest.h>

#include <string>

#include "net_protocol/request_actions.h"
#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/support/ui_fixture.h"
#include "shader_ui/ui_frame_update.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/support/world_fixtures.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kInvX = 100.0f;
constexpr float kInvY = 50.0f;

ItemRecord bag_item(std::string uid, uint16_t slot, uint8_t w = 1, uint8_t h = 1) {
    ItemRecord r;
    r.uid = std::move(uid);
    r.display_name = "Item " + r.uid;
    r.type_id = 1;
    r.location = kItemBag;
    r.slot = slot;
    r.width = w;
    r.height = h;
    r.count = 1;
    return r;
}

// The window drawn by the root's call, clicked through its own regions and the dispatcher.
struct InventoryWindow : test::UiFixture {
    WorldState world;
    Receiver<ClientPacket> sent;
    std::vector<UiRect> blockers;
    void SetUp() override {
        UiFixture::SetUp();
        ui.auth.on_account_screens = false;
        ui.right_window = WindowKind::Inventory;
        sent = test::go_online(world);
        world.net.cached_online = 0;
    }
    void draw(glm::vec2 cursor) {
        quads.clear();
        regions.clear();
        ui.top_layer_quads.clear();
        ui_panel_inventory(ui, quads, regions, blockers, kInvX, kInvY, world, cursor);
    }
    // Draws with the cursor at p, then clicks what lies there.
    UiAction click(glm::vec2 p) {
        draw(p);
        const ClickRegion* hit = ui_hit_test(regions, p.x, p.y);
        if (!hit) return make_ui_action(UiActionKind::NoAction);
        const UiAction action = hit->action;
        if (handles_inventory_and_craft_action(action.kind)) execute_inventory_and_craft_action(ui, action, p.x, p.y, world);
        return action;
    }
    static glm::vec2 cell(uint32_t c, uint32_t r) { return {kInvX + 16.0f + 36.0f * c + 18.0f, kInvY + 296.0f + 36.0f * r + 18.0f}; }
    static glm::vec2 tab(uint32_t j) { return {kInvX + 152.0f + 39.0f * j + 10.0f, kInvY + 267.0f}; }
    static glm::vec2 footer(uint32_t i) { return {kInvX + 16.0f + 58.0f * i + 26.0f, kInvY + 763.0f}; }
    std::string last_notice() const { return world.notices.empty() ? std::string() : world.notices.back().text; }
};

TEST_F(InventoryWindow, ShowsAnUnlockedPageAndOffersTheNextOne) {
    world.bag_pages_unlocked = 1;
    world.bag_page_price = 0;
    ui.bag_page = 3;
    world.inventory = {bag_item("first", 0), bag_item("fourth", 3 * 64), bag_item("far", 300)};
    // The frame's start sets a page the hero does not own back to the first.
    ui_sync_with_world(ui, world);
    EXPECT_EQ(ui.bag_page, 0u);
    draw({0.0f, 0.0f});
    size_t page_items = 0;
    for (const ClickRegion& r : regions) {
        if (const auto* a = std::get_if<UiArgItemCell>(&r.action.args)) {
            EXPECT_EQ(a->uid, "first");
            ++page_items;
        }
    }
    EXPECT_EQ(page_items, 1u);

    EXPECT_EQ(click(tab(0)).kind, UiActionKind::BagPageSelect);
    EXPECT_EQ(ui.bag_page, 0u);
    EXPECT_EQ(click(tab(1)).kind, UiActionKind::BagPageSelect);
    EXPECT_EQ(ui.bag_page, 1u);
    EXPECT_EQ(click(tab(3)).kind, UiActionKind::BagBuy);
    ASSERT_TRUE(ui.purchase_confirm_modal);
    EXPECT_EQ(ui.purchase_confirm_modal->title, "Expanded Inventory Bag III (+64 Slots)");
    EXPECT_EQ(ui.purchase_confirm_modal->price, 250);
    // Hovering the locked tab shows its hint with the same price.
    draw(tab(2));
    EXPECT_FALSE(ui.top_layer_quads.empty());
}

TEST_F(InventoryWindow, ItemsCoverOnlyTheCellsLeftInTheGrid) {
    const UiRect r = inventory_bag_item_rect(kInvX, kInvY, bag_item("big", 6 * 8 + 7, 2, 3));
    EXPECT_FLOAT_EQ(r.x, kInvX + 16.0f + 36.0f * 7 + 1.0f);
    EXPECT_FLOAT_EQ(r.w, 36.0f - 2.0f);
    EXPECT_FLOAT_EQ(r.h, 72.0f - 2.0f);
    const UiRect zero = inventory_bag_item_rect(kInvX, kInvY, bag_item("zero", 0, 0, 0));
    EXPECT_FLOAT_EQ(zero.w, 34.0f);
    EXPECT_EQ(inventory_shown_page(3, 1), 1u);
    EXPECT_EQ(inventory_shown_page(9, 200), 3u);
}

TEST_F(InventoryWindow, PickUpAndDropOnItsOwnCellSendsNothing) {
    world.net.cached_online = 1;
    world.inventory = {bag_item("a", 5)};
    EXPECT_EQ(click(cell(5, 0)).kind, UiActionKind::BagItemClick);
    ASSERT_TRUE(ui.held_item);
    EXPECT_EQ(click(cell(5, 0)).kind, UiActionKind::BagDrop);
    EXPECT_TRUE(test::drain(sent).empty());
    EXPECT_EQ(world.inventory[0].slot, 5);

    // Onto a free cell: moved locally and sent.
    click(cell(5, 0));
    ASSERT_TRUE(ui.held_item);
    EXPECT_EQ(click(cell(2, 3)).kind, UiActionKind::BagDrop);
    const auto moved = test::drain(sent);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].action, kActionItemMove);
    EXPECT_EQ(world.inventory[0].slot, 3 * 8 + 2);
}

TEST_F(InventoryWindow, ADropOverTwoItemsIsSwallowed) {
    world.inventory = {bag_item("held", 0), bag_item("b", 10), bag_item("c", 11)};
    ui.held_item = HeldItem{bag_item("held", 0, 2, 1), 0.0f, 0.0f, 0, HeldItemSource::InventoryBag};
    draw(cell(2, 1));
    const ClickRegion* hit = ui_hit_test(regions, cell(2, 1).x, cell(2, 1).y);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->action.kind, UiActionKind::NoAction);
}

TEST_F(InventoryWindow, FooterAndPaperDollRefusals) {
    // Equipping an item held from the vault.
    ui.held_item = HeldItem{bag_item("v", 0), 0.0f, 0.0f, 0, HeldItemSource::AccountVault};
    const PaperDollSlot first = paperdoll_layout(world).front();
    const glm::vec2 slot{kInvX + first.x + first.w / 2.0f, kInvY + first.y + first.h / 2.0f};
    const UiAction equip = click(slot);
    if (equip.kind == UiActionKind::EquipDrop) {
        EXPECT_EQ(last_notice(), "Move the item into your Inventory before equipping it.");
    } else {
        // Offline showcase gear fills the slot; the filled slot refuses the same way.
        EXPECT_EQ(equip.kind, UiActionKind::EquipSlotClick);
        EXPECT_EQ(last_notice(), "Move the item into your Inventory before equipping it.");
    }

    EXPECT_EQ(click(footer(0)).kind, UiActionKind::RemoteRepairDenied);
    EXPECT_EQ(last_notice(),
              "Remote Field Repair requires VIP Status \u2014 Visit Meskel or any Merchant in Town for Free Repair.");
    EXPECT_EQ(click(footer(2)).kind, UiActionKind::RemoteVaultDenied);

    // At a merchant repair and destroy exclude each other; sorting clears both.
    ui.left_window = WindowKind::NpcShop;
    EXPECT_EQ(click(footer(0)).kind, UiActionKind::RepairModeToggle);
    EXPECT_TRUE(ui.repair_mode);
    EXPECT_EQ(click(footer(4)).kind, UiActionKind::DestroyModeToggle);
    EXPECT_TRUE(ui.destroy_mode);
    EXPECT_FALSE(ui.repair_mode);
    click(footer(0));
    EXPECT_TRUE(ui.repair_mode);
    EXPECT_FALSE(ui.destroy_mode);
    click(footer(4));
    EXPECT_EQ(click(footer(3)).kind, UiActionKind::BagSort);
    EXPECT_FALSE(ui.repair_mode);
    EXPECT_FALSE(ui.destroy_mode);
}

// Two frames with the same inputs draw the same quads, and hostile values draw without fault.
TEST_F(InventoryWindow, DrawsTheSameTwiceAndSurvivesHostileValues) {
    world.local_player.zen = -5;
    world.local_player.qesh = std::numeric_limits<int64_t>::min();
    world.bag_pages_unlocked = 255;
    ui.bag_page = std::numeric_limits<uint64_t>::max();
    world.inventory = {bag_item("w", 63, 255, 255), bag_item("x", 65535)};
    draw(cell(7, 7));
    const auto first = quads;
    draw(cell(7, 7));
    EXPECT_TRUE(test::same_quads(first, quads));
}


TEST(ArmorPlateText, StripsTrailingArmorUpperCasesAndAddsTheLevel) {
    const struct {
        std::string_view name;
        uint8_t level;
        std::string_view text;
    } cases[] = {
        {"Dragon Armor", 0, "DRAGON"},
        {"Dragon Armor Armor", 11, "DRAGON +11"},
        {" Armor Armor", 0, ""},
        {" Armor", 3, " +3"},
        {"Armored Vest", 0, "ARMORED VEST"},
        {"Drag\xc3\xa9 Armor", 255, "DRAG\xc3\xa9 +255"},  // only ASCII letters change
    };
    for (const auto& c : cases) EXPECT_EQ(inventory_armor_plate_text(c.name, c.level), c.text) << c.name;
    // A single worn piece keeps its whole name; a short buffer cuts the text, never past its end.
    std::array<char, 8> small{};
    EXPECT_EQ(inventory_armor_plate_text_into(small, "Plate Armor", 0, false), "PLATE AR");
    EXPECT_EQ(inventory_armor_plate_text_into(small, "Helm", 200, false), "HELM +20");
}

// Phases computed outside the code from the uid's bytes (odd length seeds from the first byte).
TEST(RecentItemFlash, PhaseFollowsTheUidBytes) {
    const struct {
        std::string uid;
        float phase;
    } cases[] = {{"", 17.0f}, {"a", 26.0f}, {"ab", 36.24f}, {"sword", 82.40496f}, {"\xff", 37.06f}};
    for (const auto& c : cases) EXPECT_NEAR(recent_item_flash_phase(c.uid), c.phase, 2e-3f) << c.uid;
    const float long_uid = recent_item_flash_phase(std::string(4000, 'z'));
    EXPECT_GE(long_uid, 0.0f);
    EXPECT_LT(long_uid, 97.0f);
}

const UiQuad* flash_quad(const std::vector<UiQuad>& quads) {
    for (const UiQuad& q : quads) {
        if (q.geom_params.w == static_cast<float>(UiShader::UpgradeBurst)) return &q;
    }
    return nullptr;
}

TEST_F(InventoryWindow, RecentChangeFlashesItsSlotWhileItLasts) {
    const UiRect slot{200.0f, 300.0f, 34.0f, 34.0f};
    world.item_flashes = {ItemFlash{"sword", "OLD", 0.0f, 100.0f, 0}, ItemFlash{"other", "X", 10.0f, 2.0f, 1},
                          ItemFlash{"sword", "+7 SUCCESS!", 10.0f, 2.0f, 1}};
    const struct {
        float clock;
        bool drawn;
        float progress;
        bool label;
    } cases[] = {
        {9.99f, false, 0.0f, false},  // not started yet
        {10.0f, true, 0.0f, false},   // the label fades in from nothing
        {10.1f, true, 0.05f, true},
        {11.0f, true, 0.5f, true},
        {11.99f, true, 0.995f, false},  // faded out again
        {12.0f, false, 0.0f, false},    // over
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clock);
        world.world_clock = c.clock;
        ui.top_layer_quads.clear();
        ui_draw_recent_item_flash(ui, slot, "sword", world);
        const UiQuad* q = flash_quad(ui.top_layer_quads);
        ASSERT_EQ(q != nullptr, c.drawn);
        if (!q) continue;
        // The newest entry of the uid: its success flag and time, not the older one's.
        EXPECT_EQ(q->rect, glm::vec4(180.0f, 280.0f, 74.0f, 74.0f));
        EXPECT_EQ(q->geom_params, glm::vec4(20.0f, 20.0f, 36.0f, 19.0f));
        EXPECT_NEAR(q->shader_params.x, c.progress, 1e-4f);
        EXPECT_EQ(q->shader_params.y, 1.0f);
        EXPECT_NEAR(q->shader_params.z, recent_item_flash_phase("sword"), 1e-5f);
        EXPECT_FLOAT_EQ(q->shader_params.w, 1.05f);
        EXPECT_EQ(ui.top_layer_quads.size() > 1, c.label);
    }
    // A zero duration still lasts a tenth of a second; a blank label draws no text.
    world.item_flashes = {ItemFlash{"sword", "  ", 10.0f, 0.0f, 0}};
    world.world_clock = 10.05f;
    ui.top_layer_quads.clear();
    ui_draw_recent_item_flash(ui, slot, "sword", world);
    ASSERT_EQ(ui.top_layer_quads.size(), 1u);
    EXPECT_NEAR(ui.top_layer_quads[0].shader_params.x, 0.5f, 1e-4f);
    EXPECT_EQ(ui.top_layer_quads[0].shader_params.y, 0.0f);
}

TEST_F(InventoryWindow, LabelRisesAndIsRedOnFailure) {
    const UiRect slot{0.0f, 0.0f, 288.0f, 144.0f};
    const auto label_top = [&](float progress, bool success) {
        ui.top_layer_quads.clear();
        ui_draw_slot_highlight(ui, slot, success, progress, "FAILED", 42.0f, 1.22f);
        float top = 1e9f;
        glm::vec4 colour{};
        for (size_t i = 1; i < ui.top_layer_quads.size(); ++i) {
            if (ui.top_layer_quads[i].geom_params.w != static_cast<float>(UiShader::Glyph)) continue;
            top = std::min(top, ui.top_layer_quads[i].rect.y);
            colour = ui.top_layer_quads[i].color;
        }
        return std::pair{top, colour};
    };
    const auto [early, gold] = label_top(0.2f, true);
    const auto [late, red] = label_top(0.5f, false);
    EXPECT_NEAR(early - late, 6.0f, 1.01f);  // 20 px per unit of progress, rounded
    EXPECT_GT(gold.g, 0.9f);
    EXPECT_LT(red.g, 0.4f);
    EXPECT_NEAR(red.a, 1.0f, 1e-5f);
    // Progress outside 0..1 is clamped for the shader.
    ui.top_layer_quads.clear();
    ui_draw_slot_highlight(ui, slot, true, 7.0f, "", 0.0f, 0.0f);
    EXPECT_EQ(ui.top_layer_quads.at(0).shader_params.x, 1.0f);
}

TEST_F(InventoryWindow, ItemResultFlashLastsItsDuration) {
    const UiRect grid{10.0f, 20.0f, 288.0f, 144.0f};
    ui_draw_item_result_flash(ui, grid, world);
    EXPECT_TRUE(ui.top_layer_quads.empty());
    world.chaos_mix_result = ChaosMixResult{std::string("+11 SUCCESS!"), std::string("new"), 4.0f, 1.75f, 1};
    world.world_clock = 4.875f;
    ui_draw_item_result_flash(ui, grid, world);
    const UiQuad* q = flash_quad(ui.top_layer_quads);
    ASSERT_TRUE(q);
    EXPECT_EQ(q->rect, glm::vec4(-10.0f, 0.0f, 328.0f, 184.0f));
    EXPECT_EQ(q->shader_params, glm::vec4(0.5f, 1.0f, 42.0f, 1.22f));
    ui.top_layer_quads.clear();
    world.world_clock = 5.75f;
    ui_draw_item_result_flash(ui, grid, world);
    EXPECT_TRUE(ui.top_layer_quads.empty());
}

TEST_F(InventoryWindow, BagItemAndWornItemFlashThroughTheWindow) {
    ItemRecord worn = bag_item("worn", 0);
    worn.location = kItemEquipped;
    worn.kind = 1;
    world.inventory = {bag_item("bagged", 9), worn};
    world.item_flashes = {ItemFlash{"bagged", "+1", 0.0f, 1.0f, 1}, ItemFlash{"worn", "+2", 0.0f, 1.0f, 1}};
    world.world_clock = 0.5f;
    draw({0.0f, 0.0f});
    std::vector<glm::vec4> rects;
    for (const UiQuad& q : ui.top_layer_quads) {
        if (q.geom_params.w == static_cast<float>(UiShader::UpgradeBurst)) rects.push_back(q.rect);
    }
    ASSERT_EQ(rects.size(), 2u);
    const UiRect bag = inventory_bag_item_rect(kInvX, kInvY, world.inventory[0]);
    EXPECT_EQ(rects[1], glm::vec4(bag.x - 20.0f, bag.y - 20.0f, bag.w + 40.0f, bag.h + 40.0f));
}

// A jewel held from the bag marks the worn item under it when the item can take it.
TEST_F(InventoryWindow, HeldJewelMarksAWornItemThatTakesIt) {
    const PaperDollSlot weapon = [&] {
        for (const PaperDollSlot& s : paperdoll_layout(world))
            if (s.slot == 0) return s;
        return PaperDollSlot{};
    }();
    const glm::vec2 over{kInvX + weapon.x + weapon.w / 2.0f, kInvY + weapon.y + weapon.h / 2.0f};
    const struct {
        const char* name;
        int32_t kind, type_id;
        bool luck;
        int32_t jewel;
        bool marked;
    } cases[] = {
        {"sword, soul", 1, 1, false, 2003, true},
        {"sword, luck", 1, 1, false, 2039, true},
        {"lucky sword, luck", 1, 1, true, 2039, false},
        {"ring, luck", 19, 1, false, 2039, false},
        {"companion, bless", 18, 1, false, 2002, true},
        {"companion, soul", 18, 1, false, 2003, false},
        {"arrows, soul", 6, 2101, false, 2003, false},
        {"sword, not a jewel", 1, 1, false, 2005, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ItemRecord worn = bag_item("worn", 0);
        worn.location = kItemEquipped;
        worn.kind = c.kind;
        worn.type_id = c.type_id;
        worn.has_luck = c.luck;
        world.inventory = {worn};
        ItemRecord jewel = bag_item("jewel", 5);
        jewel.type_id = c.jewel;
        ui.held_item = HeldItem{jewel, 0.0f, 0.0f, 5, HeldItemSource::InventoryBag};
        draw(over);
        const bool plate = std::any_of(quads.begin(), quads.end(), [](const UiQuad& q) {
            return q.color == glm::vec4(0.14f, 0.48f, 0.24f, 0.34f);
        });
        EXPECT_EQ(plate, c.marked);
    }
}

TEST_F(InventoryWindow, WornAmmoShowsInfWithInfiniteArrows) {
    ItemRecord arrows = bag_item("arrows", 1);
    arrows.location = kItemEquipped;
    arrows.type_id = 2101;
    world.inventory = {arrows};
    const auto top_quads = [&](float buff_left) {
        world.hero.skills.active_buffs = {ActiveBuff{buff_left, 60.0f, kInfinityArrowBuff}};
        draw({0.0f, 0.0f});
        return ui.top_layer_quads.size();
    };
    const size_t without = top_quads(0.0f);
    EXPECT_EQ(top_quads(0.01f), without);
    EXPECT_EQ(top_quads(30.0f), without + 3u);  // "INF"
}

}  // namespace
}  // namespace zo
