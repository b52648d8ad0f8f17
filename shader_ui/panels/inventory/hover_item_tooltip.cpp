#include "shader_ui/panels/inventory/hover_item_tooltip.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "shader_ui/panels/inventory/inventory_window.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/inventory/item_tooltip_builder.h"
#include "shader_ui/panels/inventory/npc_shop_stock.h"
#include "shader_ui/panels/inventory/npc_shop_ui.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kHintSize = 8.8f;

bool is_ammo(int32_t type_id) { return type_id == 2101 || type_id == 2102; }

bool upgradeable(const ItemRecord& i) {
    return i.equip_slot >= 0 && i.kind != 18 && i.kind != 19 && i.kind != 21 && !is_ammo(i.type_id) &&
           !(i.type_id >= 1901 && i.type_id <= 1914);
}

bool full_rules(const ItemRecord& i) {
    return i.equip_slot >= 0 && i.kind != 18 && i.kind != 21 && !is_ammo(i.type_id) && i.type_id != 1913 &&
           i.type_id != 1914;
}

std::string life_option_text(int32_t kind, uint32_t option) {
    if (kind == 11) return fmt::format("+{} DefRate", 5 * option);
    if (kind == 19) return fmt::format("+{}% Rec", option);
    return fmt::format("+{} Opt", 4 * option);
}

TooltipLine line(std::string text, glm::vec4 colour) { return TooltipLine{std::move(text), colour, 1, kHintSize}; }

bool is_applicable_jewel(int32_t t) {
    return t == 2002 || t == 2003 || t == 2004 || t == 2008 || t == 2009 || t == 2010 || t == 2039;
}

// The item is read in place (the world's lists, the shop window's view) or, for the offline
// stand-in gear, from the caller's scratch record: hovering copies no item.
struct Hovered {
    const ItemRecord* item = nullptr;
    uint8_t place = 0;  // 0 worn, 1 bag, 2 shop stock, 3 buyback, 4 vault
};

// The shop's stock or buyback entry under the cursor, where the shop window draws it.
std::optional<Hovered> find_hovered_in_shop(UiState& ui, const WorldState& world, float x, float y,
                                            glm::vec2 cursor) {
    const auto list = static_cast<size_t>(ScrollRegion::NpcShop);
    const uint64_t scroll = std::min(ui.scroll.offset[list], ui.scroll.maximum[list]);
    const uint64_t tab = ui.actions.shop_tab;
    if (tab >= kShopBuybackTab) {
        const uint64_t count = std::min<uint64_t>(world.buyback_items.size(), kShopBuybackShown);
        const float row_w = count >= 8 ? 270.0f : 280.0f;
        for (uint64_t i = 0; i < kShopBuybackVisibleRows && scroll + i < count; ++i) {
            const UiRect row{x + 20.0f, y + 130.0f + 72.0f * static_cast<float>(i), row_w, 68.0f};
            if (ui_point_in(row, cursor)) return Hovered{&world.buyback_items[scroll + i], 3};
        }
        return std::nullopt;
    }
    // Rebuilt over the shop window's own lists (same inputs, same frame), reusing their storage.
    npc_shop_stock_for_tab_into(ui.shop_view, ui, world, tab);
    const ShopView& view = ui.shop_view;
    npc_shop_filter_by_class_into(ui.shop_placements, ui.actions.shop_filter != 0, world, view.items, tab);
    for (const ShopPlacement& p : ui.shop_placements) {
        const ItemRecord& item = view.items[p.item_index];
        const uint64_t row = p.cell / 8;
        const uint64_t h = std::max<uint8_t>(item.height, 1);
        if (row < scroll || row + h > scroll + kShopVisibleRows) continue;
        const UiRect r{x + 16.0f + 36.0f * static_cast<float>(p.cell % 8),
                       y + 128.0f + 36.0f * static_cast<float>(row - scroll), 36.0f * std::max<uint8_t>(item.width, 1),
                       36.0f * static_cast<float>(h)};
        if (ui_point_in(r, cursor)) return Hovered{&item, 2};
    }
    return std::nullopt;
}

std::optional<Hovered> find_hovered(UiState& ui, const WorldState& world, float screen_w, glm::vec2 screen_cursor,
                                    const std::optional<int32_t>& jewel, std::optional<ItemRecord>& scratch) {
    for (const DockedWindowPlace& w : ui_window_slots_layout(ui, screen_w)) {
        const glm::vec2 cursor = ui_docked_local(w, screen_cursor);
        if (!ui_point_in({w.x, w.y, kDockedWindowWidth, kDockedWindowHeight}, cursor)) continue;
        if (w.kind == WindowKind::Inventory) {
            for (const PaperDollSlot& s : paperdoll_layout(world)) {
                if (!ui_point_in({w.x + s.x, w.y + s.y, s.w, s.h}, cursor)) continue;
                if (const ItemRecord* worn = hero_equipped_item_view(world, s.slot, scratch)) return Hovered{worn, 0};
            }
            const uint64_t page = inventory_shown_page(ui.bag_page, world.bag_pages_unlocked);
            for (const ItemRecord& item : world.inventory) {
                if (item.location != kItemBag || item.slot / 64u != page) continue;
                if (jewel && ui.held_item && ui.held_item->item.uid == item.uid) continue;
                const UiRect r{w.x + 16.0f + 36.0f * static_cast<float>(item.slot % 8u),
                               w.y + 296.0f + 36.0f * static_cast<float>((item.slot / 8u) % 8u),
                               36.0f * std::max<uint8_t>(item.width, 1), 36.0f * std::max<uint8_t>(item.height, 1)};
                if (ui_point_in(r, cursor)) return Hovered{&item, 1};
            }
        } else if (w.kind == WindowKind::NpcShop && !jewel) {
            if (auto hit = find_hovered_in_shop(ui, world, w.x, w.y, cursor)) return hit;
        } else if (w.kind == WindowKind::AccountVault && !jewel) {
            const uint64_t tab = std::min<uint64_t>({world.vault_pages_unlocked, 4, ui.vault_page});
            for (const ItemRecord& item : world.vault_items) {
                if (item.slot / 96u != tab) continue;
                const uint32_t cell = item.slot % 96u;
                const UiRect r{w.x + 16.0f + 36.0f * static_cast<float>(cell % 8u),
                               w.y + 96.0f + 36.0f * static_cast<float>(cell / 8u),
                               36.0f * std::max<uint8_t>(item.width, 1), 36.0f * std::max<uint8_t>(item.height, 1)};
                if (ui_point_in(r, cursor)) return Hovered{&item, 4};
            }
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<TooltipLine> jewel_drop_hint(const ItemRecord& item, int32_t jewel_type, bool vip) {
    const uint32_t level = item.level;
    const uint32_t bonus = vip ? 5 : 0;
    switch (jewel_type) {
    case 2002:
        if (item.kind == 18 && item.durability == 255) {
            return line("Cannot apply Bless: Companion Life is already full", kHintNeutral);
        }
        if (item.kind == 18) {
            return line(fmt::format("DROP BLESS: Restore Companion Life ({} -> {} \u00b7 100%)", item.durability, 255),
                        kHintSuccess);
        }
        if (!upgradeable(item)) return line("Cannot apply Jewel of Bless to this item", kHintRefusal);
        if (level >= 6) return line("Max for Bless (+6) \u2014 Use Jewel of Soul for +7..+9", kHintAdvice);
        return line(fmt::format("DROP BLESS: +{} -> +{} (100% Success)", level, level + 1), kHintSuccess);
    case 2003: {
        if (!upgradeable(item)) return line("Cannot apply Jewel of Soul to this item", kHintRefusal);
        if (level >= 9) return line("Max for Soul (+9) \u2014 Use Chaos Machine for +10..+15", kHintAdvice);
        const uint32_t chance = (item.has_luck ? 75 : 50) + bonus;
        const std::string fail = level == 0 ? std::string("Safe")
                                 : level <= 6 ? fmt::format("Fail -> +{}", level - 1)
                                              : std::string("Fail -> +0");
        return line(fmt::format("DROP SOUL: +{} -> +{} ({}% \u00b7 {})", level, level + 1, chance, fail),
                    chance < 75 ? kHintAdvice : kHintSuccess);
    }
    case 2004:
        if (!full_rules(item)) return line("Cannot apply Jewel of Life to this item", kHintRefusal);
        if (item.option_level >= 7) return line("Max for Jewel of Life reached!", kHintAdvice);
        return line(fmt::format("DROP LIFE: {} -> {} ({}%)", life_option_text(item.kind, item.option_level),
                                life_option_text(item.kind, item.option_level + 1u), 50 + bonus),
                    kHintSuccess);
    case 2008:
        if (item.ancient_set != 0) return line("Cannot apply Harmony to Ancient Set items", kHintRefusal);
        if (item.harmony != 0) return line("Already has Harmony \u2014 Use Refining Stone to upgrade", kHintAdvice);
        if ((item.kind >= 1 && item.kind <= 16) || item.kind == 26) {
            return line("DROP HARMONY: Imbue Yellow Harmony Option", kHintAdvice);
        }
        return line("Cannot apply Jewel of Harmony to this item", kHintRefusal);
    case 2009:
    case 2010: {
        if (item.harmony == 0) return line("Cannot apply Refining Stone: Needs Harmony Option first", kHintRefusal);
        const uint32_t tier = item.harmony % 16u;
        if (tier < std::max<uint32_t>(1, std::min<uint32_t>(level, 13))) {
            return line(fmt::format("DROP REFINING: Harmony Tier +{} -> +{}", tier, tier + 1), kHintAdvice);
        }
        return line(fmt::format("Max Harmony tier for +{} item \u2014 Upgrade item level first", level), kHintAdvice);
    }
    case 2039:
        if (!upgradeable(item)) return line("Cannot apply Jewel of Luck to this item", kHintRefusal);
        if (item.has_luck) return line("Item already has +Luck", kHintNeutral);
        return line("DROP LUCK: Add +Luck (Soul +25% \u00b7 Crit +5%)", kHintSuccess);
    default: return std::nullopt;
    }
}

std::optional<ItemRecord> item_keep_if_gear(std::optional<ItemRecord> item) {
    if (item && !is_ammo(item->type_id) && item->kind >= 1 && item->kind <= 10) return item;
    return std::nullopt;
}

std::optional<ItemRecord> item_or_equipped_ammo(std::optional<ItemRecord> item, const WorldState& world) {
    if (item) return item;
    auto worn = hero_equipped_item(world, 1);
    if (worn && is_ammo(worn->type_id)) return worn;
    return std::nullopt;
}

std::optional<ItemRecord> item_or_equipped_hand_gear(std::optional<ItemRecord> item, const WorldState& world,
                                                     uint64_t hand) {
    if (item) return item;
    return item_keep_if_gear(hero_equipped_item(world, hand == 0 ? 1 : 0));
}

const ItemRecord* hover_compare_item_view(const ItemRecord& item, const WorldState& world,
                                          std::optional<ItemRecord>& scratch) {
    if (item.location == kItemEquipped || item.equip_slot < 0 || item.equip_slot > 11) return nullptr;
    const auto worn = [&](uint64_t s) { return hero_equipped_item_view(world, s, scratch); };
    const auto gear = [](const ItemRecord* r) -> const ItemRecord* {
        return r && !is_ammo(r->type_id) && r->kind >= 1 && r->kind <= 10 ? r : nullptr;
    };
    const auto slot = static_cast<uint64_t>(item.equip_slot);
    if (is_ammo(item.type_id)) {
        if (const ItemRecord* w = worn(0); w && is_ammo(w->type_id)) return w;
        if (const ItemRecord* w = worn(1); w && is_ammo(w->type_id)) return w;
        return nullptr;
    }
    if (item.kind >= 1 && item.kind <= 10 && slot <= 1) {
        if (const ItemRecord* w = gear(worn(slot))) return w;
        return gear(worn(slot == 0 ? 1 : 0));
    }
    if (slot == 10 || slot == 11) {
        if (const ItemRecord* ring = worn(10)) return ring;
        return worn(11);
    }
    const ItemRecord* w = worn(slot);
    if (slot <= 1 && w && is_ammo(w->type_id)) return nullptr;
    return w;
}

std::optional<ItemRecord> hover_compare_item(const ItemRecord& item, const WorldState& world) {
    std::optional<ItemRecord> scratch;
    const ItemRecord* compare = hover_compare_item_view(item, world, scratch);
    if (!compare) return std::nullopt;
    return *compare;
}

void ui_draw_hover_item_tooltip(UiState& ui, float screen_w, float screen_h, const WorldState& world, glm::vec2 cursor) {
    std::optional<int32_t> jewel;
    if (ui.held_item) {
        // Only a jewel picked up from the bag keeps the tooltip; anything else on the cursor hides it.
        if (ui.held_item->source != HeldItemSource::InventoryBag || !is_applicable_jewel(ui.held_item->item.type_id)) return;
        jewel = ui.held_item->item.type_id;
    }
    // Read in place: only the offline stand-in gear is made into these.
    std::optional<ItemRecord> hovered_scratch, compare_scratch;
    const auto hovered = find_hovered(ui, world, screen_w, cursor, jewel, hovered_scratch);
    if (!hovered) return;
    const ItemRecord& item = *hovered->item;
    const ItemRecord* const compare = jewel ? nullptr : hover_compare_item_view(item, world, compare_scratch);
    // Built into the storage kept for this tooltip: hovering the same item frame after frame
    // writes into lines and strings that are already big enough.
    ItemTooltipStorage& shown = ui.item_tooltip_storage[kTooltipStorageHovered];
    TooltipLineList list{&shown.lines, item_tooltip_lines_build(shown, item, hovered->place,
                                                                compare, world, ui.repair_mode, true)};
    if (jewel && item.type_id != *jewel) {
        const bool vip = world.local_player.vip || world.local_player.vip_alt != 0;
        if (auto hint = jewel_drop_hint(item, *jewel, vip)) {
            TooltipLine& line = list.next();
            tooltip_set(line, hint->text, hint->color, hint->semibold, hint->size);
        }
    }
    list.finish();
    const float wrap = compare ? std::min(std::max(0.44f * screen_w - 32.0f, 220.0f), 380.0f)
                               : std::min(std::max(screen_w - 64.0f, 240.0f), 380.0f);
    tooltip_wrap_lines_kept(shown, ui.text_atlas, wrap);
    const std::vector<TooltipLine>& lines = shown.lines;
    const TooltipSize size = item_tooltip_size(ui.text_atlas, lines);
    if (!compare) {
        const TooltipRect at = ui_place_tooltip(cursor.x, cursor.y, size.w, size.h, screen_w, screen_h);
        ui_draw_item_tooltip_deferred(ui, {at.x, at.y, size.w, size.h}, size.top, item, lines);
        return;
    }
    ItemTooltipStorage& worn = ui.item_tooltip_storage[kTooltipStorageWorn];
    item_tooltip_lines_into(worn, *compare, 0, nullptr, world, ui.repair_mode);
    tooltip_wrap_lines_kept(worn, ui.text_atlas, wrap);
    const std::vector<TooltipLine>& worn_lines = worn.lines;
    const TooltipSize worn_size = item_tooltip_size(ui.text_atlas, worn_lines);
    const TooltipRect at = ui_place_tooltip(cursor.x, cursor.y, worn_size.w + 8.0f + size.w,
                                            std::max(worn_size.h, size.h), screen_w, screen_h);
    // The worn item on the left, the hovered one 8 px to its right.
    ui_draw_item_tooltip_deferred(ui, {at.x, at.y, worn_size.w, worn_size.h}, worn_size.top, *compare, worn_lines);
    ui_draw_item_tooltip_deferred(ui, {at.x + worn_size.w + 8.0f, at.y, size.w, size.h}, size.top, item, lines);
}

void ui_panel_jewel_drop_hint(UiState& ui, std::vector<UiQuad>&, std::vector<ClickRegion>&, std::vector<UiRect>&,
                              float x, float, WorldState& world, glm::vec2 cursor) {
    // The root passes the screen width as x; the height is the UI state's.
    ui_draw_hover_item_tooltip(ui, x, ui.screen_size.y, world, cursor);
}

}  // namespace zo
