#include "shader_ui/panels/inventory/inventory_window.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kSeparator{0.245f, 0.225f, 0.2f, 0.88f};
constexpr glm::vec4 kCellFill{0.075f, 0.072f, 0.069f, 1.0f};
constexpr glm::vec4 kCellBorder{0.235f, 0.22f, 0.204f, 1.0f};
constexpr glm::vec4 kCellFillHover{0.125f, 0.118f, 0.11f, 1.0f};
constexpr glm::vec4 kCellBorderHover{0.655f, 0.533f, 0.345f, 1.0f};
constexpr glm::vec4 kLabelDim{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kUnarmored{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kPlainText{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kQeshText{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kSlotLabelBlue{0.66f, 0.7f, 0.77f, 1.0f};
constexpr glm::vec4 kSlotLabelRed{0.95f, 0.28f, 0.3f, 1.0f};
constexpr glm::vec4 kSlotLabelGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr std::array<glm::vec4, 4> kTierColours{{{0.955f, 0.93f, 0.89f, 1.0f},
                                                 {0.945f, 0.825f, 0.565f, 1.0f},
                                                 {0.855f, 0.73f, 0.525f, 1.0f},
                                                 {0.93f, 0.78f, 0.44f, 1.0f}}};

constexpr std::string_view kArmorSuffix = " Armor";
constexpr std::string_view kUnarmoredText = "UNARMORED";
constexpr std::string_view kMixedArmor = "MIXED ARMOR ({} PCS)";

struct HintText {
    std::string_view title;
    std::string_view body;
};
constexpr HintText kHintSlot12{"DIRU VODEV SLOT (DARK LORD)",
                               "Dedicated Warhorse slot \u2014 leaves Pet & Shield slots free!"};
constexpr HintText kHintSlot13{"VIVO DOZEV SLOT (DARK LORD)",
                               "Dedicated Command Raven slot \u2014 use Shield & Raven together!"};
constexpr HintText kHintPetWithDiru{
    "GUARDIAN PET SLOT (DIRU VODEV ACTIVE)",
    "Equip Imp, Angel, Demon, Guardian, Panda, Rudolf, Unicorn or Skeleton! (Riding mounts locked while Diru "
    "Vodev is equipped.)"};
constexpr HintText kHintSlot12Locked{"DIRU VODEV SLOT \u2014 MOUNT LOCKED",
                                     "Unequip the Riding Mount in your Pet Slot to equip Diru Vodev."};
constexpr HintText kHintRepair{"REMOTE FIELD REPAIR \u2014 VIP ACCOUNT PERK",
                               "Requires Active VIP Status \u2022 Visit Meskel or Any Merchant in Town for Free Repair"};
constexpr HintText kHintVault{"REMOTE VAULT \u2014 VIP ACCOUNT PERK",
                              "Requires Active VIP Status \u2022 Visit Safety Guardian in Town for Free Access"};
constexpr HintText kHintSort{"SORT INVENTORY",
                             "Consolidates partial stacks & organizes Jewels, Wings, Weapons, Armor & Supplies"};
constexpr HintText kHintDestroy{
    "INCINERATE ITEM (DESTROY)",
    "Drop an item here or toggle Destroy Mode \u2022 Hold SHIFT + Click to fast-clear common junk"};

UiQuad plate_quad(const UiState& ui, UiRect r, bool hovered) {
    return widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f));
}

UiRect inset(UiRect r, float d) { return {r.x + d, r.y + d, r.w - 2.0f * d, r.h - 2.0f * d}; }

// Jewels that may be dropped on an item to apply them.
bool item_is_applicable_jewel(int32_t type_id) {
    return type_id == 2002 || type_id == 2003 || type_id == 2004 || type_id == 2008 || type_id == 2009 ||
           type_id == 2010 || type_id == 2039;
}

bool is_arrows_or_bolts(int32_t type_id) { return type_id == 2101 || type_id == 2102; }

// Whether a worn item can take the jewel: no companion but for Bless, no luck jewel on a
// pendant or ring or on an item that already has luck.
bool paper_doll_takes_jewel(const ItemRecord& item, int32_t jewel) {
    if (item.kind == 21 || (item.kind == 18 && jewel != 2002)) return false;
    if (item.type_id == 1913 || item.type_id == 1914 || is_arrows_or_bolts(item.type_id)) return false;
    return jewel != 2039 || (item.kind != 19 && !item.has_luck);
}

bool slots_hold(const UiState& ui, WindowKind k) { return ui.right_window == k || ui.left_window == k; }

// The other window slot than the one holding the inventory.
WindowKind other_slot(const UiState& ui) {
    return ui.right_window == WindowKind::Inventory ? ui.left_window : ui.right_window;
}

bool is_riding_mount(const ItemRecord* item) {
    if (!item) return false;
    const int32_t t = item->type_id;
    return t == 1803 || t == 1804 || t == 1805 || t == 1807;
}

bool in_chaos_grid(const UiState& ui, std::string_view uid) {
    return std::any_of(ui.chaos_grid_entries.begin(), ui.chaos_grid_entries.end(),
                       [uid](const ChaosGridEntry& e) { return e.item_key == uid; });
}

bool in_trade_offer(const WorldState& world, std::string_view uid) {
    const auto& own = world.trade.own_items;
    return std::any_of(own.begin(), own.end(), [uid](const ItemRecord& i) { return i.uid == uid; });
}

glm::vec4 tier_colour(const ItemRecord& item) {
    if (item.kind == 18) {
        if (item.type_id != 1807) return kTierColours[0];
        // The raven of type 1807 takes the tier colours by its excellent bits, highest first.
        if (item.excellent_flags & 4u) return kTierColours[3];
        if (item.excellent_flags & 2u) return kTierColours[2];
        if (item.excellent_flags & 1u) return kTierColours[1];
        return kTierColours[0];
    }
    return kTierColours[item_rarity_tier(item) & 3u];
}

void draw_label(UiState& ui, UiRect slot, std::string_view text, glm::vec4 colour) {
    ui_draw_text_center_mid(ui, ui.top_layer_quads, text, slot.x + slot.w / 2.0f, slot.y + slot.h - 7.5f, slot.w,
                            kTextStyleSemiBold, 6.8f, colour);
}

void draw_paper_doll(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                     const WorldState& world, glm::vec2 cursor, std::optional<HintText>& hint) {
    std::optional<ItemRecord> scratch;
    const bool diru = [&] {
        const ItemRecord* i = hero_equipped_item_view(world, 12, scratch);
        return i && i->type_id == 1805;
    }();
    const bool mount_in_pet = is_riding_mount(hero_equipped_item_view(world, 8, scratch));
    const bool infinite_arrows = ws_buff_remaining(world.hero.skills, kInfinityArrowBuff) > 0.01f;
    // An applicable jewel picked up from the bag marks the worn items it can be dropped on.
    std::optional<int32_t> jewel;
    if (ui.held_item && ui.held_item->source == HeldItemSource::InventoryBag &&
        item_is_applicable_jewel(ui.held_item->item.type_id)) {
        jewel = ui.held_item->item.type_id;
    }
    for (const PaperDollSlot& s : paperdoll_layout(world)) {
        const UiRect rect{x + s.x, y + s.y, s.w, s.h};
        const bool hovered = ui_point_in(rect, cursor);
        const ItemRecord* item = hero_equipped_item_view(world, s.slot, scratch);
        if (ui.held_item && ui.held_item->source == HeldItemSource::Equipment && ui.held_item->source_cell == s.slot) {
            item = nullptr;
        }
        const bool locked = s.slot == 12 && !item && mount_in_pet;
        if (locked) {
            ui_push_solid_quad_params(ui, quads, rect, {0.145f, 0.088f, 0.085f, 0.92f}, {0.42f, 0.24f, 0.24f, 0.85f},
                                      1.0f);
        } else {
            quads.push_back(plate_quad(ui, rect, hovered));
        }
        if (item) {
            const UiRect in = inset(rect, 2.0f);
            ui_draw_item_rarity_glow(ui, quads, in, *item, hovered);
            ui_draw_item_slot(ui, quads, in, *item, hovered);
            ui_draw_recent_item_flash(ui, in, item->uid, world);
            if (hovered && jewel && paper_doll_takes_jewel(*item, *jewel)) {
                ui_push_solid_quad_params(ui, quads, in, {0.14f, 0.48f, 0.24f, 0.34f}, {0.96f, 0.82f, 0.34f, 0.96f},
                                          1.5f);
            }
            if (is_arrows_or_bolts(item->type_id) && infinite_arrows) {
                ui_draw_text_fit(ui, ui.top_layer_quads, "INF", in.x + 3.0f, in.y + 9.0f, in.w - 3.0f,
                                 kTextStyleSemiBold, 7.8f, kGold, false);
            }
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::EquipSlotClick,
                                                         UiArgU16{static_cast<uint16_t>(s.slot)}),
                                          rect.x, rect.y, rect.w, rect.h});
        } else {
            const glm::vec4 tint = locked    ? glm::vec4{0.72f, 0.28f, 0.32f, 0.62f}
                                   : hovered ? glm::vec4{1.12f, 1.06f, 0.94f, 0.96f}
                                             : glm::vec4{0.86f, 0.84f, 0.78f, 0.8f};
            ui_draw_sprite_fit(ui, quads, s.icon, rect, 0.66f, tint);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::EquipDrop, UiArgU64{s.slot}), rect.x, rect.y,
                                          rect.w, rect.h});
        }
        if (locked) draw_label(ui, rect, "LOCKED", kSlotLabelRed);
        else if (s.slot == 12) draw_label(ui, rect, "HORSE", kSlotLabelBlue);
        else if (s.slot == 13) draw_label(ui, rect, "RAVEN", kSlotLabelBlue);
        else if (s.slot == 8 && diru) draw_label(ui, rect, "PET ONLY", kSlotLabelGold);
        if (hovered) {
            if (s.slot == 12) hint = locked ? kHintSlot12Locked : kHintSlot12;
            else if (s.slot == 13) hint = kHintSlot13;
            else if (s.slot == 8 && diru) hint = kHintPetWithDiru;
        }
    }
}

void draw_armor_plate(UiState& ui, std::vector<UiQuad>& quads, float x, float y, const WorldState& world) {
    quads.push_back(plate_quad(ui, {x + 16.0f, y + 254.0f, 130.0f, 26.0f}, false));
    std::array<char, 160> buf{};
    std::string_view text;
    glm::vec4 colour = kLabelDim;
    std::optional<ItemRecord> scratch;
    if (const ItemRecord* armour = hero_equipped_item_view(world, 3, scratch)) {
        text = inventory_armor_plate_text_into(buf, armour->display_name, armour->level, true);
        colour = tier_colour(*armour);
    } else {
        uint32_t pieces = 0;
        const ItemRecord* one = nullptr;
        std::array<std::optional<ItemRecord>, 4> scratches;
        for (size_t k = 0; k < 4; ++k) {
            constexpr std::array<uint64_t, 4> kPieces{2, 4, 5, 6};
            if (const ItemRecord* i = hero_equipped_item_view(world, kPieces[k], scratches[k])) {
                ++pieces;
                one = i;
            }
        }
        if (pieces == 0) {
            text = kUnarmoredText;
            colour = kUnarmored;
        } else if (pieces == 1) {
            text = inventory_armor_plate_text_into(buf, one->display_name, one->level, false);
        } else {
            text = format_on_stack(buf, fmt::runtime(kMixedArmor), pieces);
        }
    }
    ui_draw_text_fit(ui, quads, text, x + 26.0f, y + 267.0f, 110.0f, kTextStyleSemiBold, 9.8f, colour, false);
}

void draw_bag_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                   const WorldState& world, uint64_t shown, glm::vec2 cursor, float& hint_price_tab) {
    for (uint64_t j = 0; j < 4; ++j) {
        const float left = x + 152.0f + 39.0f * static_cast<float>(j);
        const float w = j == 3 ? std::max(35.0f, x + 304.0f - left) : 35.0f;
        const UiRect r{left, y + 254.0f, w, 26.0f};
        const std::string_view label = kBagTabLabels[j];
        if (j <= world.bag_pages_unlocked) {
            ui_button_accent(ui, quads, regions, r, label, j == shown, 10.8f,
                             make_ui_action(UiActionKind::BagPageSelect, UiArgU64{j}), cursor);
            continue;
        }
        const bool hovered = ui_point_in(r, cursor);
        ui_push_solid_quad_params(ui, quads, r,
                                  hovered ? glm::vec4{0.175f, 0.16f, 0.14f, 1.0f} : glm::vec4{0.12f, 0.115f, 0.11f, 1.0f},
                                  hovered ? glm::vec4{0.863f, 0.694f, 0.361f, 1.0f}
                                          : glm::vec4{0.369f, 0.341f, 0.306f, 1.0f},
                                  1.0f);
        const float label_w = std::max(12.0f, std::min(ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 10.6f, label),
                                                       w - 14.0f));
        const float group = 11.0f + label_w;
        const float gx = left + (w - group) / 2.0f;
        ui_draw_lock_icon(ui, quads, gx + 3.5f, r.y + r.h / 2.0f,
                          hovered ? kGold : glm::vec4{0.74f, 0.6f, 0.38f, 0.94f});
        ui_draw_text_fit(ui, quads, label, gx + 11.0f, r.y + r.h / 2.0f, label_w, kTextStyleSemiBold, 10.6f,
                         hovered ? kGold : glm::vec4{0.72f, 0.68f, 0.63f, 1.0f}, false);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::BagBuy), r.x, r.y, r.w, r.h});
        if (hovered) hint_price_tab = static_cast<float>(j);
    }
}

// The held item over the grid: the jewel target, or the drop cell with its merge / free / swap /
// blocked look, and one region over the whole grid.
void draw_drag_preview(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       const WorldState& world, uint64_t page, glm::vec2 cursor) {
    if (const ItemRecord* item = inventory_jewel_target(ui, world, x, y, cursor)) {
        const int32_t jewel = ui.held_item->item.type_id;
        const UiRect r = inventory_bag_item_rect(x, y, *item);
        const bool takes = item->equip_slot >= 0 && item->kind != 21 && (item->kind != 18 || jewel == 2002) &&
                           item->type_id != 1913 && item->type_id != 1914 && item->type_id != 2101 &&
                           item->type_id != 2102;
        ui_push_solid_quad_params(ui, quads, r,
                                  takes ? glm::vec4{0.14f, 0.48f, 0.24f, 0.36f} : glm::vec4{0.48f, 0.12f, 0.14f, 0.34f},
                                  takes ? glm::vec4{0.96f, 0.82f, 0.34f, 0.96f} : glm::vec4{0.92f, 0.28f, 0.3f, 0.92f},
                                  1.5f);
        regions.push_back(ClickRegion{make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{item->uid, item->slot}),
                                      r.x, r.y, r.w, r.h});
        return;
    }
    const UiRect grid = inventory_bag_grid(x, y);
    ui_draw_grid_drop_preview(ui, quads, regions, kItemBag, page, 8, grid.x, grid.y, world.inventory, cursor,
                              UiActionKind::BagDrop);
}

void draw_currencies(UiState& ui, std::vector<UiQuad>& quads, float x, float y, const WorldState& world) {
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, std::round(y + 593.0f), 288.0f, 1.0f}, kSeparator, glm::vec4(0.0f),
                              0.0f);
    // Negative balances show as 0.
    const std::array<int64_t, 3> values{world.local_player.zen, world.local_player.qesh, world.local_player.vcoin};
    std::array<char, 32> buf{};
    for (size_t i = 0; i < 2; ++i) {
        const float top = y + 602.0f + 42.0f * static_cast<float>(i);
        quads.push_back(plate_quad(ui, {x + 16.0f, top, 288.0f, 34.0f}, false));
        ui_draw_text_fit(ui, quads, i == 0 ? "ZEN" : "QESH", x + 26.0f, top + 17.0f, 120.0f, kTextStyleRegular, 10.0f,
                         kLabelDim, false);
        const auto text = ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(values[i], 0)));
        ui_draw_text_fit_right(ui, quads, text, x + 294.0f, top + 17.0f, 160.0f, kTextStyleSemiBold, 10.8f,
                               i == 0 ? kGold : kQeshText);
    }
    const float top = y + 602.0f + 84.0f;
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, top, 288.0f, 34.0f}, {0.168f, 0.138f, 0.098f, 1.0f},
                              {0.863f, 0.694f, 0.361f, 1.0f}, 1.0f);
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, top, 3.0f, 34.0f}, kGold, glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit(ui, quads, "VARDOCOIN", x + 28.0f, top + 17.0f, 78.0f, kTextStyleSemiBold, 10.6f, kGold, false);
    ui_push_solid_quad_params(ui, quads, {x + 108.0f, top + 8.0f, 58.0f, 18.0f}, {0.235f, 0.192f, 0.128f, 1.0f},
                              glm::vec4(0.0f), 0.0f);
    ui_draw_text_fit_centered(ui, quads, "PREMIUM", x + 137.0f, top + 17.0f, 52.0f, kTextStyleSemiBold, 9.8f, kQeshText,
                              false);
    const auto text = ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(values[2], 0)));
    ui_draw_text_fit_right(ui, quads, text, x + 294.0f, top + 17.0f, 120.0f, kTextStyleSemiBold, 11.8f, kGold);
}

}  // namespace

void ui_draw_grid_drop_preview(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                               uint8_t location, uint64_t page, uint32_t rows, float gx, float gy,
                               std::span<const ItemRecord> items, glm::vec2 cursor, UiActionKind drop) {
    const HeldItem& held = *ui.held_item;
    const InvDropTarget t = inv_drop_target(held.item, static_cast<uint8_t>(held.source), location, page, rows, gx, gy,
                                            cursor.x, cursor.y, items);
    const uint32_t column = std::min<uint32_t>(t.column, 7);
    const uint32_t row = std::min<uint32_t>(t.row, rows - 1);
    const uint32_t w = std::clamp<uint32_t>(t.width, 1, 8 - column);
    const uint32_t h = std::clamp<uint32_t>(t.height, 1, rows - row);
    const UiRect covered = inset({gx + kBagCell * static_cast<float>(column), gy + kBagCell * static_cast<float>(row),
                                  kBagCell * static_cast<float>(w), kBagCell * static_cast<float>(h)},
                                 1.0f);
    const bool blocked = !t.valid || (!t.stack && t.overlap >= 2);
    glm::vec4 fill{0.48f, 0.1f, 0.12f, 0.36f};
    glm::vec4 border{0.92f, 0.24f, 0.26f, 0.92f};
    if (!blocked && t.stack) {
        fill = {0.12f, 0.5f, 0.28f, 0.4f};
        border = {0.34f, 0.98f, 0.58f, 0.96f};
    } else if (!blocked && t.overlap == 0) {
        fill = {0.1f, 0.44f, 0.24f, 0.34f};
        border = {0.28f, 0.92f, 0.52f, 0.92f};
    } else if (!blocked) {
        fill = {0.46f, 0.34f, 0.08f, 0.36f};
        border = {0.96f, 0.78f, 0.3f, 0.92f};
    }
    ui_push_solid_quad_params(ui, quads, covered, fill, border, 1.0f);
    const UiAction action = blocked ? make_ui_action(UiActionKind::NoAction)
                                    : make_ui_action(drop, UiArgU64{t.column + t.row * 8u});
    regions.push_back(ClickRegion{action, gx, gy, 8.0f * kBagCell, kBagCell * static_cast<float>(rows)});
}

const ItemRecord* inventory_jewel_target(const UiState& ui, const WorldState& world, float x, float y, glm::vec2 cursor) {
    if (!ui.held_item || ui.held_item->source != HeldItemSource::InventoryBag) return nullptr;
    const ItemRecord& held = ui.held_item->item;
    if (!item_is_applicable_jewel(held.type_id)) return nullptr;
    const uint64_t page = inventory_shown_page(ui.bag_page, world.bag_pages_unlocked);
    // Items lent to the chaos machine or a trade offer are drawn as such and take no jewel.
    const bool chaos_open = slots_hold(ui, WindowKind::ChaosMachine);
    const bool trade_open = world.trade.trade_open && slots_hold(ui, WindowKind::Trade);
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemBag || item.slot / 64 != page) continue;
        if (item.uid == held.uid) continue;
        if ((chaos_open && in_chaos_grid(ui, item.uid)) || (trade_open && in_trade_offer(world, item.uid))) continue;
        if (!ui_point_in(inventory_bag_item_rect(x, y, item), cursor)) continue;
        if (item.type_id == held.type_id) return nullptr;  // a jewel over its own stack merges
        return &item;
    }
    return nullptr;
}

uint64_t inventory_shown_page(uint64_t bag_page, uint8_t bag_pages_unlocked) {
    return std::min<uint64_t>({bag_page, bag_pages_unlocked, 3});
}

UiRect inventory_bag_item_rect(float x, float y, const ItemRecord& item) {
    const uint32_t column = item.slot % 8u;
    const uint32_t row = (item.slot / 8u) % 8u;
    const uint32_t w = std::min<uint32_t>(8 - column, std::max<uint8_t>(item.width, 1));
    const uint32_t h = std::min<uint32_t>(8 - row, std::max<uint8_t>(item.height, 1));
    return {x + kBagGridDx + kBagCell * static_cast<float>(column) + 1.0f,
            y + kBagGridDy + kBagCell * static_cast<float>(row) + 1.0f, kBagCell * static_cast<float>(w) - 2.0f,
            kBagCell * static_cast<float>(h) - 2.0f};
}

std::string_view inventory_armor_plate_text_into(std::span<char> buf, std::string_view name, uint8_t level,
                                                bool strip_armor) {
    if (strip_armor) {
        while (name.ends_with(kArmorSuffix)) name.remove_suffix(kArmorSuffix.size());
    }
    const size_t n = std::min(name.size(), buf.size());
    for (size_t i = 0; i < n; ++i) buf[i] = ascii_upper(name[i]);
    size_t used = n;
    if (level > 0 && used < buf.size()) {
        const auto r = fmt::format_to_n(buf.data() + used, buf.size() - used, " +{}", level);
        used += std::min(r.size, buf.size() - used);
    }
    return {buf.data(), used};
}

std::string inventory_armor_plate_text(std::string_view name, uint8_t level) {
    std::array<char, 160> buf{};
    return std::string(inventory_armor_plate_text_into(buf, name, level, true));
}

void ui_draw_slot_highlight(UiState& ui, UiRect slot, bool success, float progress, std::string_view label,
                            float phase, float extra) {
    UiQuad q;
    q.rect = glm::vec4(slot.x - 20.0f, slot.y - 20.0f, slot.w + 40.0f, slot.h + 40.0f);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.border_color = glm::vec4(0.0f);
    q.geom_params = glm::vec4(20.0f, 20.0f, 36.0f, static_cast<float>(UiShader::UpgradeBurst));
    q.shader_params = glm::vec4(std::clamp(progress, 0.0f, 1.0f), success ? 1.0f : 0.0f, phase, extra);
    ui.top_layer_quads.push_back(q);
    if (trim_unicode_white_space(label).empty()) return;
    const float alpha =
        (1.0f - std::clamp((progress - 0.58f) / 0.42f, 0.0f, 1.0f)) * std::min(progress / 0.12f, 1.0f);
    if (!(alpha > 0.04f)) return;
    const float size = slot.w < 120.0f ? 12.2f : 15.0f;
    const glm::vec4 colour = success ? glm::vec4(1.0f, 0.91f, 0.46f, alpha) : glm::vec4(1.0f, 0.34f, 0.28f, alpha);
    // Centred on the slot and never shrunk to it: a bag cell is narrower than its label.
    const float width = std::max(ui.screen_size.x, slot.w);
    ui_draw_text_fit_centered(ui, ui.top_layer_quads, label, slot.x + slot.w / 2.0f,
                              std::round(slot.y + 0.42f * slot.h - 20.0f * progress), width, kTextStyleSemiBold, size,
                              colour, false);
}

float recent_item_flash_phase(std::string_view uid) {
    size_t i = 0;
    float phase = 17.0f;
    if (uid.size() % 2 == 1) {
        phase = std::fmod(static_cast<float>(static_cast<uint8_t>(uid[0])) * 0.07f + 19.21f, 97.0f);
        i = 1;
    }
    for (; i + 1 < uid.size(); i += 2) {
        const float a = static_cast<uint8_t>(uid[i]);
        const float b = static_cast<uint8_t>(uid[i + 1]);
        const float c = std::fmod(a * 0.07f + phase * 1.13f, 97.0f);
        phase = std::fmod(c * 1.13f + b * 0.07f, 97.0f);
    }
    return phase;
}

void ui_draw_recent_item_flash(UiState& ui, UiRect slot, std::string_view uid, const WorldState& world) {
    const auto& changes = world.item_flashes;
    const auto it = std::find_if(changes.rbegin(), changes.rend(), [uid](const ItemFlash& f) { return f.key == uid; });
    if (it == changes.rend()) return;
    const float age = world.world_clock - it->start;
    const float duration = std::max(it->seconds, 0.1f);
    if (!(age >= 0.0f) || age >= duration) return;
    ui_draw_slot_highlight(ui, slot, it->success != 0, age / duration, it->text, recent_item_flash_phase(uid), 1.05f);
}

void ui_draw_item_result_flash(UiState& ui, UiRect area, const WorldState& world) {
    if (!world.chaos_mix_result) return;
    const ChaosMixResult& r = *world.chaos_mix_result;
    const float age = world.world_clock - r.started_at;
    const float duration = std::max(r.duration, 0.1f);
    if (!(age >= 0.0f) || age >= duration) return;
    ui_draw_slot_highlight(ui, area, r.success != 0, age / duration, r.text ? std::string_view(*r.text) : std::string_view(),
                           42.0f, 1.22f);
}

void ui_draw_hint_box(UiState& ui, float cursor_x, float cursor_y, std::string_view title, std::string_view body) {
    const float screen_w = std::max(ui.screen_size.x, 640.0f);
    const float screen_h = std::max(ui.screen_size.y, 480.0f);
    const float wrap = std::clamp(screen_w - 48.0f, 220.0f, 380.0f);
    // Wrapped once per body and width: a hint held under the cursor draws without allocating.
    HintBoxLines& cache = ui.hint_box_lines;
    if (cache.body != body || cache.width != wrap) {
        cache.body.assign(body);
        cache.width = wrap;
        cache.lines = ui_wrap_lines(ui.text_atlas, kTextStyleRegular, 11.4f, body, wrap);
    }
    const std::vector<std::string>& lines = cache.lines;
    float widest = ui_measure_text(ui.text_atlas, kTextStyleSemiBold, 12.8f, title);
    for (const std::string& l : lines) widest = std::max(widest, ui_measure_text(ui.text_atlas, kTextStyleRegular, 11.4f, l));
    const float w = std::ceil(std::max(248.0f, widest + 36.0f));
    const float h = lines.empty() ? 86.0f : std::ceil(86.0f + 19.0f * static_cast<float>(lines.size() - 1));
    const TooltipRect at = ui_place_tooltip(cursor_x, cursor_y, w, h, screen_w, screen_h);
    std::vector<UiQuad>& top = ui.top_layer_quads;
    UiQuad panel;
    panel.rect = glm::vec4(at.x - 24.0f, at.y, w + 48.0f, h);
    panel.uv_rect = ui_atlas_white(ui.text_atlas);
    panel.color = glm::vec4(1.0f, 1.0f, 1.0f, 0.985f);
    panel.border_color = kUiBronze;
    panel.geom_params = glm::vec4(44.0f, 0.0f, 24.0f, static_cast<float>(UiShader::Widget));
    panel.shader_params = glm::vec4(0.0f, 23.0f, 0.0f, 0.0f);
    top.push_back(panel);
    UiQuad divider = panel;
    divider.rect = glm::vec4(at.x + 14.0f, std::round(at.y + 38.5f), std::max(w - 28.0f, 32.0f), 11.0f);
    divider.color = glm::vec4(0.863f, 0.694f, 0.361f, 0.85f);
    divider.geom_params = glm::vec4(0.0f, 0.0f, 0.0f, static_cast<float>(UiShader::Widget));
    divider.shader_params = glm::vec4(0.0f, 26.0f, 0.0f, 0.0f);
    top.push_back(divider);
    ui_draw_text_center_mid(ui, top, title, at.x + w / 2.0f, at.y + 21.0f, w, kTextStyleSemiBold, 12.8f, kGold);
    for (size_t i = 0; i < lines.size(); ++i) {
        ui_draw_text_fit(ui, top, lines[i], at.x + 18.0f, at.y + 66.0f + 19.0f * static_cast<float>(i), w,
                         kTextStyleRegular, 11.4f, kPlainText, false);
    }
}

void ui_panel_inventory(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>&, float x, float y, WorldState& world, glm::vec2 cursor) {
    std::array<char, 32> title_buf{};
    ui_title_bar(ui, quads, {x, y, kDockedWindowWidth, kDockedWindowHeight}, 34.0f,
                 ui_title_case_into(title_buf, kInventoryTitle));
    std::optional<HintText> hint;
    draw_paper_doll(ui, quads, regions, x, y, world, cursor, hint);
    draw_armor_plate(ui, quads, x, y, world);

    const uint64_t page = inventory_shown_page(ui.bag_page, world.bag_pages_unlocked);
    float locked_tab = -1.0f;
    draw_bag_tabs(ui, quads, regions, x, y, world, page, cursor, locked_tab);

    // Grid.
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, std::round(y + 288.0f), 288.0f, 1.0f}, kSeparator, glm::vec4(0.0f),
                              0.0f);
    const UiRect grid = inventory_bag_grid(x, y);
    for (uint64_t r = 0; r < 8; ++r) {
        for (uint64_t c = 0; c < 8; ++c) {
            const UiRect cell{grid.x + kBagCell * static_cast<float>(c), grid.y + kBagCell * static_cast<float>(r),
                              kBagCell, kBagCell};
            const bool hovered = ui_point_in(cell, cursor);
            ui_push_solid_quad_params(ui, quads, cell, hovered ? kCellFillHover : kCellFill,
                                      hovered ? kCellBorderHover : kCellBorder, 1.0f);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::BagDrop, UiArgU64{r * 8 + c}), cell.x, cell.y,
                                          cell.w, cell.h});
        }
    }

    // Items of the shown page.
    const bool chaos_open = slots_hold(ui, WindowKind::ChaosMachine);
    const bool trade_open = world.trade.trade_open && slots_hold(ui, WindowKind::Trade);
    for (const ItemRecord& item : world.inventory) {
        if (item.location != kItemBag || item.slot / 64u != page) continue;
        if (ui.held_item && ui.held_item->source == HeldItemSource::InventoryBag && ui.held_item->item.uid == item.uid) {
            continue;
        }
        const UiRect r = inventory_bag_item_rect(x, y, item);
        const bool hovered = ui_point_in(r, cursor);
        if (chaos_open && in_chaos_grid(ui, item.uid)) {
            ui_push_solid_quad_params(ui, quads, r,
                                      hovered ? glm::vec4{0.24f, 0.19f, 0.08f, 0.44f} : glm::vec4{0.14f, 0.11f, 0.05f, 0.3f},
                                      {0.78f, 0.62f, 0.28f, hovered ? 0.85f : 0.5f}, 1.0f);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::ChaosRemove, UiArgText{item.uid}), r.x, r.y, r.w,
                                          r.h});
        } else if (trade_open && in_trade_offer(world, item.uid)) {
            ui_push_solid_quad_params(ui, quads, r,
                                      hovered ? glm::vec4{0.08f, 0.24f, 0.16f, 0.44f} : glm::vec4{0.05f, 0.14f, 0.09f, 0.3f},
                                      {0.28f, 0.86f, 0.52f, hovered ? 0.85f : 0.5f}, 1.0f);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::TradeRemoveItem, UiArgText{item.uid}), r.x, r.y,
                                          r.w, r.h});
        } else {
            ui_draw_item_rarity_glow(ui, quads, r, item, hovered);
            ui_draw_item_slot(ui, quads, r, item, hovered);
            ui_draw_recent_item_flash(ui, r, item.uid, world);
            regions.push_back(ClickRegion{make_ui_action(UiActionKind::BagItemClick, UiArgItemCell{item.uid, item.slot}),
                                          r.x, r.y, r.w, r.h});
        }
    }

    if (ui.held_item && ui_point_in(grid, cursor)) {
        draw_drag_preview(ui, quads, regions, x, y, world, page, cursor);
    }

    draw_currencies(ui, quads, x, y, world);

    // Footer.
    ui_push_solid_quad_params(ui, quads, {x + 16.0f, std::round(y + 731.0f), 288.0f, 1.0f}, kSeparator, glm::vec4(0.0f),
                              0.0f);
    const bool at_merchant = slots_hold(ui, WindowKind::NpcShop);
    const bool repair_allowed = at_merchant || world.local_player.remote_repair;
    const bool vault_perk = world.local_player.vip;
    const std::array<UiFooterButton, 5> buttons{{
        {repair_allowed ? make_ui_action(UiActionKind::RepairModeToggle) : make_ui_action(UiActionKind::RemoteRepairDenied),
         "ui:picon_repair", ui.repair_mode && repair_allowed, !repair_allowed},
        {make_ui_action(UiActionKind::ToggleWindow, UiArgU8{static_cast<uint8_t>(WindowKind::JewelBank)}),
         "ui:picon_jewel", other_slot(ui) == WindowKind::JewelBank, false},
        {vault_perk ? make_ui_action(UiActionKind::OpenBesideInventory,
                                     UiArgU8{static_cast<uint8_t>(WindowKind::AccountVault)})
                    : make_ui_action(UiActionKind::RemoteVaultDenied),
         "ui:picon_vault", other_slot(ui) == WindowKind::AccountVault, !vault_perk},
        {make_ui_action(UiActionKind::BagSort), "ui:picon_sort", false, false},
        {make_ui_action(UiActionKind::DestroyModeToggle), "ui:picon_destroy", ui.destroy_mode, false},
    }};
    ui_window_footer(ui, quads, regions, x, y, buttons,
                     make_ui_action(UiActionKind::CloseWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Inventory)}),
                     cursor);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const UiRect area{x + 16.0f + 58.0f * static_cast<float>(i), y + 742.0f, i == 4 ? 57.0f : 53.0f, 42.0f};
        if (!ui_point_in(area, cursor)) continue;
        if (i == 0 && !repair_allowed) hint = kHintRepair;
        else if (i == 2 && !vault_perk) hint = kHintVault;
        else if (i == 3) hint = kHintSort;
        else if (i == 4) hint = kHintDestroy;
    }

    if (locked_tab >= 0.0f) {
        const auto tab = static_cast<size_t>(locked_tab);
        std::array<char, 96> title_text{};
        std::array<char, 96> body_text{};
        std::array<char, 32> price{};
        const std::string_view title = format_on_stack(title_text, fmt::runtime(kBagLockedHintTitle), kBagTabLabels[tab]);
        const std::string_view body =
            format_on_stack(body_text, fmt::runtime(kBagLockedHintBody),
                            ui_format_thousands_into(price, static_cast<uint64_t>(std::max<int64_t>(
                                                                world.bag_page_price, kBagPageMinPrice))));
        ui_draw_hint_box(ui, cursor.x, cursor.y, title, body);
    } else if (hint) {
        ui_draw_hint_box(ui, cursor.x, cursor.y, hint->title, hint->body);
    }
}

}  // namespace zo
