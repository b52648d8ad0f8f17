#include "shader_ui/panels/action_dispatcher/inventory_and_craft_actions.h"

#include <algorithm>
#include <array>
#include <limits>
#include <fmt/format.h>
#include <string>
#include <utility>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/action_dispatcher/action_helpers.h"
#include "shader_ui/panels/action_dispatcher/action_routes.h"
#include "shader_ui/panels/action_dispatcher/numeric_fields.h"
#include "shader_ui/panels/action_dispatcher/social_and_world_actions.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/inventory/item_queries.h"
#include "shader_ui/panels/inventory/item_services.h"
#include "shader_ui/panels/chaos_machine/chaos_grid.h"
#include "shader_ui/panels/character/character_window.h"
#include "shader_ui/panels/item_modal_ops.h"
#include "shader_ui/panels/jewel_bank/jewel_bank_window.h"
#include "shader_ui/panels/market/market_trade_data.h"
#include "shader_ui/panels/premium_shop_ui/shop_storage_pages.h"
#include "shader_ui/panels/refinery_window.h"
#include "shader_ui/panels/input_and_scroll/keyboard_input.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kInventoryRouter = "execute_inventory_and_craft_action";

// Items.
constexpr std::string_view kMoveBeforeEquip = "Move the item into your Inventory before equipping it.";
constexpr std::string_view kRemoteRepairNeedsVip =
    "Remote Field Repair requires VIP Status \u2014 Visit Meskel or any Merchant in Town for Free Repair.";
constexpr std::string_view kDestroyModeOn =
    "Destroy Mode active \u2014 Click an Inventory item to incinerate (Shift+Click fast-clears common junk).";
constexpr std::string_view kMoveBeforeIncinerate = "Unequip or move the item to your Inventory before incinerating it.";
constexpr std::string_view kMoveBeforeSelling = "Unequip or withdraw the item to your Inventory before selling.";
constexpr std::string_view kJewelNeedsTarget = "Click an equipped item to apply the Jewel.";
constexpr std::string_view kNoFreePoints = "No unallocated stat points available.";
constexpr std::string_view kBagTitle = "Expanded Inventory Bag {} (+64 Slots)";
constexpr std::string_view kBagBody = "Permanently unlocks +64 character inventory slots (8x8 grid).";
constexpr std::array<std::string_view, 3> kBagNumerals{"II", "III", "IV"};
constexpr float kNoPointsBannerSeconds = 2.5f;
constexpr uint64_t kStatEditNs = 2'500'000'000;
constexpr float kJewelRearmSeconds = 0.36f;

// Vault.
constexpr std::string_view kUnequipBeforeVault = "Unequip the item into your Inventory before storing it in the Vault.";
constexpr std::string_view kVaultTitle = "Shared Account Vault {} (+96 Slots)";
constexpr std::string_view kVaultBody = "Permanently unlocks +96 shared account warehouse slots (8x12 grid).";
constexpr std::array<std::string_view, 4> kVaultNumerals{"II", "III", "IV", "V"};
constexpr uint8_t kMaxExtraVaultPages = 4;

// Chaos machine.
constexpr std::string_view kChaosNeedsServer = "The Chaos Machine requires an online connection.";
constexpr std::string_view kChaosEmpty = "Drag or right-click items in your Inventory to place them in the Chaos Machine.";

// Market.
constexpr std::string_view kMarketAskPassword =
    "Password-protected listing: type the password on the card, then click BUY.";
constexpr std::string_view kMarketPurchaseTitle = "Market: {}";
constexpr std::string_view kMarketPurchaseBody = "Purchase listing from seller {} on the Item Market.";
constexpr std::string_view kMarketPurchased = "[Market] Purchased {} for {} {}!";
// Also the NPC shop's refusal of a purchase the carried balance does not cover.
constexpr std::string_view kInsufficient = "Insufficient {}! Need {}, have {}.";
constexpr std::string_view kMarketReturned = "[Market] Returned {} to your Inventory.";
constexpr std::string_view kMarketSelectItem = "Select an item from YOUR INVENTORY BAG first.";
constexpr std::string_view kMarketNeedsPrice = "Enter a valid selling price (>= 1).";
constexpr std::string_view kMarketListed = "[Market] Listed {} for {} {} ({}d)!";
constexpr uint64_t kMarketPageSize = 6;
constexpr uint64_t kSecondsPerDay = 86'400;
constexpr uint64_t kFirstOfflineListingId = 201;
constexpr int64_t kFocusMarketPassword = 30;

struct CurrencyName {
    std::string_view short_name;
    std::string_view long_name;
};
constexpr std::array<CurrencyName, 11> kCurrencies{{
    {"Zen", "Zen"},
    {"VCoin", "VardoCoin (VCoin)"},
    {"Zen", "Zen"},
    {"Qesh", "Qesh (Mastery)"},
    {"Bless", "Jewel of Bless"},
    {"Soul", "Jewel of Soul"},
    {"Life", "Jewel of Life"},
    {"Chaos", "Jewel of Chaos"},
    {"Creation", "Jewel of Creation"},
    {"Harmony", "Jewel of Harmony"},
    {"Luck", "Jewel of Luck"},
}};
const CurrencyName& currency_name(uint8_t kind) { return kCurrencies[kind < kCurrencies.size() ? kind : 0]; }

// Applied by dropping them on another item.
constexpr std::array<int32_t, 7> kJewelTypes{2002, 2003, 2004, 2008, 2009, 2010, 2039};

bool is_jewel(const ItemRecord& item) {
    return std::find(kJewelTypes.begin(), kJewelTypes.end(), item.type_id) != kJewelTypes.end();
}

// Types whose single item still opens the split dialog with the split modifier.
bool split_exempt(int32_t type) {
    return type == 2002 || type == 2003 || type == 2004 || type == 2006 || (type >= 2011 && type <= 2018) ||
           type == 2039 || type == 2040;
}

bool opens_split(const ItemRecord& item) {
    return item_stack_count(item) >= 2 || split_exempt(item.type_id) || item_is_stackable(item);
}

bool shop_docked(const UiState& ui) {
    return ui.right_window == WindowKind::NpcShop || ui.left_window == WindowKind::NpcShop;
}
uint8_t at_merchant(const UiState& ui) { return shop_docked(ui) ? 1 : 0; }

// Offline no shop answers, so a purchase the carried balance cannot pay for is refused here with
// its reason; one it can pay for goes to the request as ever. The stock is the one the window shows.
bool refuse_unaffordable_purchase(const UiState& ui, WorldState& world, const UiArgShopBuy& buy) {
    if (online(world)) return false;
    const auto& items = ui.shop_view.items;
    const auto it = std::find_if(items.begin(), items.end(), [&](const ItemRecord& i) {
        return static_cast<int32_t>(i.slot) == buy.a && i.type_id == buy.b;
    });
    if (it == items.end()) return false;
    const bool qesh = it->price_qesh > 0;
    const int64_t price = qesh ? it->price_qesh : std::max<int64_t>(it->price_zen, 0);
    const int64_t balance = std::max<int64_t>(qesh ? world.local_player.qesh : world.local_player.zen, 0);
    if (balance >= price) return false;
    error(world, fmt::format(fmt::runtime(kInsufficient), currency_name(qesh ? 3 : 0).long_name, price, balance));
    return true;
}

std::optional<HeldItem> take_held(UiState& ui) { return std::exchange(ui.held_item, std::nullopt); }

void status_banner(WorldState& world, std::string_view text, float seconds) {
    world.center_banner = CenterBanner{std::string(text), 0, seconds};
}

// Command belongs to the Dark Lord; the character record can grant it to another class.
bool may_use_command(const WorldState& world) { return character_command_open(world); }

void apply_jewel_and_rearm(UiState& ui, WorldState& world, const HeldItem& jewel, std::string_view target) {
    ws_apply_jewel(world, jewel.item.uid, target);
    const std::string target_key(target);
    // The re-arm repeats on the target, never on the jewel itself.
    if (ui_rearm_jewel_drag(ui, world, jewel, inv_find_item(world.inventory, target_key), jewel.grab_x,
                            jewel.grab_y)) {
        ui.jewel_rearm = JewelRearm{target_key, jewel.grab_x, jewel.grab_y, kJewelRearmSeconds,
                                    world.inventory_version};
    }
}

void purchase_modal(UiState& ui, std::string_view title, std::string_view numeral, std::string_view body,
                    int64_t price, uint8_t kind) {
    PremiumPurchaseKind k;
    k.kind = kind;
    ui_open_purchase_modal_text(ui, fmt::format(fmt::runtime(title), numeral), body, price, std::move(k));
}

void bag_purchase_modal(UiState& ui, const WorldState& world, uint8_t index) {
    purchase_modal(ui, kBagTitle, kBagNumerals[std::min<size_t>(index, 2)], kBagBody,
                   shop_bag_price(world.bag_page_price), kPurchaseKindBag);
}

void vault_purchase_modal(UiState& ui, const WorldState& world, uint8_t index) {
    purchase_modal(ui, kVaultTitle, kVaultNumerals[std::min<size_t>(index, 3)], kVaultBody,
                   shop_vault_price(world.vault_page_price), kPurchaseKindVault);
}

void send_auto_config(UiState& ui, WorldState& world) {
    net_send_char_update_auto_config(world.net, ui.auto_stat_bytes, ui.auto_stat_targets, ui.auto_stat_flags[0],
                                     ui.auto_stat_flags[1]);
}

void set_stat_point(StatPoints& p, size_t stat, int32_t amount) {
    std::array<int32_t*, 5> f{&p.strength, &p.agility, &p.vitality, &p.energy, &p.command};
    *f[stat] = amount;
}

uint32_t& mirror_stat(UiState& ui, size_t stat) { return stat < 4 ? ui.hero_stats.stats[stat] : ui.hero_stats.command; }

void allocate_stat(UiState& ui, WorldState& world, uint64_t stat, int64_t wanted) {
    if (stat >= 5 || (stat == 4 && !may_use_command(world))) return;
    const uint32_t free = ui.hero_stats.points;
    if (free == 0) {
        if (online(world)) status_banner(world, kNoFreePoints, kNoPointsBannerSeconds);
        return;
    }
    const auto amount = static_cast<uint32_t>(std::clamp<int64_t>(wanted, 1, free));
    if (online(world)) {
        StatPoints points;
        set_stat_point(points, stat, static_cast<int32_t>(amount));
        net_send_char_allocate_stats(world.net, points);
    }
    mirror_stat(ui, stat) += amount;
    ui.hero_stats.points -= amount;
}

// An unsigned decimal of up to 10 digits, optionally after one '+'.
std::optional<uint64_t> parse_allocation(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.size() > 10) return std::nullopt;
    uint64_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

void allocate_all(UiState& ui, WorldState& world) {
    StatPoints points;
    bool any = false;
    const size_t stats = may_use_command(world) ? 5 : 4;
    for (size_t i = 0; i < stats; ++i) {
        const auto wanted = parse_allocation(ui.stat_point_inputs[i]);
        if (!wanted) continue;
        const auto amount = static_cast<uint32_t>(std::min<uint64_t>(*wanted, ui.hero_stats.points));
        if (amount == 0) continue;
        mirror_stat(ui, i) += amount;
        ui.hero_stats.points -= amount;
        set_stat_point(points, i, static_cast<int32_t>(amount));
        any = true;
    }
    if (any && online(world)) net_send_char_allocate_stats(world.net, points);
}

// ---- Equipment and bag ----------------------------------------------------------------------

void equip_slot_click(UiState& ui, uint16_t slot, float cursor_x, float cursor_y, WorldState& world) {
    ui.actions.last_equip_slot = slot;
    const std::optional<ItemRecord> equipped = hero_equipped_item(world, slot);
    if (ui.repair_mode) {
        if (equipped) net_send_item_repair_single(world.net, equipped->uid, at_merchant(ui));
        else net_send_item_repair_all(world.net, at_merchant(ui));
        return;
    }
    std::optional<HeldItem> held = take_held(ui);
    if (!held) {
        if (equipped) ui.held_item = HeldItem{*equipped, cursor_x, cursor_y, slot, HeldItemSource::Equipment};
        return;
    }
    if (held->source == HeldItemSource::Equipment && held->source_cell == slot) return;
    if (held->source != HeldItemSource::InventoryBag) {
        error(world, kMoveBeforeEquip);
        return;
    }
    if (is_jewel(held->item)) {
        if (!equipped) {
            error(world, kJewelNeedsTarget);
            ui.held_item = std::move(held);
            return;
        }
        apply_jewel_and_rearm(ui, world, *held, equipped->uid);
        return;
    }
    net_send_item_equip(world.net, held->item.uid, slot);
}

void bag_item_click(UiState& ui, const UiArgItemCell& click_arg, float cursor_x, float cursor_y, WorldState& world) {
    const std::string& uid = click_arg.uid;
    const uint16_t cell = click_arg.cell;
    ui.actions.last_bag_cell = cell % kBagCellsPerPage;
    if (ui.repair_mode) {
        net_send_item_repair_single(world.net, uid, at_merchant(ui));
        return;
    }
    if (ui.destroy_mode) {
        if (const ItemRecord* item = inv_find_bag_item(world.inventory, uid)) {
            const ItemRecord copy = *item;
            ui_incinerate_item_or_confirm(ui, world, copy, ui.shift_held);
        }
        return;
    }
    std::optional<HeldItem> held = take_held(ui);
    if (!held) {
        const ItemRecord* item = inv_find_bag_item(world.inventory, uid);
        if (!item) return;
        if (ui.shift_held && !world.trade.trade_open && opens_split(*item)) {
            ui_open_split_modal(ui, *item);
        } else {
            ui.held_item = HeldItem{*item, cursor_x, cursor_y, cell, HeldItemSource::InventoryBag};
        }
        return;
    }
    if (held->item.uid == uid) return;
    switch (held->source) {
    case HeldItemSource::Equipment: net_send_item_unequip(world.net, held->item.uid, cell); return;
    case HeldItemSource::InventoryBag: {
        const ItemRecord* target = inv_find_bag_item(world.inventory, uid);
        if (is_jewel(held->item) && (!target || target->type_id != held->item.type_id)) {
            apply_jewel_and_rearm(ui, world, *held, uid);
            return;
        }
        // A refused local move is only the preview: the server's answer settles the bag.
        (void)inv_local_move_item(world, *held, kItemBag, cell);
        net_send_item_move(world.net, held->item.uid, cell);
        return;
    }
    case HeldItemSource::AccountVault:
        (void)inv_local_move_item(world, *held, kItemBag, cell);
        net_send_vault_withdraw_item(world.net, held->item.uid, cell);
        return;
    }
}

void bag_drop(UiState& ui, uint64_t payload, WorldState& world) {
    const auto c = static_cast<uint16_t>(std::min<uint64_t>(payload, kBagCellsPerPage - 1));
    ui.actions.last_bag_cell = c;
    const auto target = static_cast<uint16_t>(c | (std::min<uint64_t>(ui.bag_page, kBagPageCount - 1) * kBagCellsPerPage));
    std::optional<HeldItem> held = take_held(ui);
    if (!held) return;
    switch (held->source) {
    case HeldItemSource::Equipment: net_send_item_unequip(world.net, held->item.uid, target); return;
    case HeldItemSource::InventoryBag:
        if (held->item.slot == target && held->item.location == kItemBag) return;
        (void)inv_local_move_item(world, *held, kItemBag, target);
        net_send_item_move(world.net, held->item.uid, target);
        return;
    case HeldItemSource::AccountVault:
        (void)inv_local_move_item(world, *held, kItemBag, target);
        net_send_vault_withdraw_item(world.net, held->item.uid, target);
        return;
    }
}

void sell_held(UiState& ui, WorldState& world) {
    std::optional<HeldItem> held = take_held(ui);
    if (!held) return;
    if (held->source == HeldItemSource::InventoryBag) ui_sell_item_or_confirm(ui, world, held->item);
    else error(world, kMoveBeforeSelling);
}

void split_stack(WorldState& world, const SplitModal& modal, uint16_t amount, std::string_view mode) {
    net_send_item_split_stack(world.net, modal.item_uid, amount, mode);
}

uint16_t split_amount(int64_t wanted, uint16_t stack) {
    const int64_t hi = std::max<int64_t>(int64_t{stack} - 1, 1);
    return static_cast<uint16_t>(std::clamp<int64_t>(wanted, 1, hi));
}

bool item_action(UiState& ui, const UiAction& action, float cx, float cy, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::EquipDrop: {
        const uint64_t slot = arg<UiArgU64>(action).value;
        a.last_equip_slot = slot;
        std::optional<HeldItem> held = take_held(ui);
        if (!held) return true;
        const auto s = static_cast<uint16_t>(std::min<uint64_t>(slot, UINT16_MAX));
        if (held->source == HeldItemSource::InventoryBag) net_send_item_equip(world.net, held->item.uid, s);
        else if (held->source == HeldItemSource::AccountVault) error(world, kMoveBeforeEquip);
        return true;
    }
    case UiActionKind::BagDrop: bag_drop(ui, arg<UiArgU64>(action).value, world); return true;
    case UiActionKind::EquipSlotClick: equip_slot_click(ui, arg<UiArgU16>(action).value, cx, cy, world); return true;
    case UiActionKind::BagItemClick: bag_item_click(ui, arg<UiArgItemCell>(action), cx, cy, world); return true;
    case UiActionKind::RepairModeToggle:
        if (shop_docked(ui) || world.local_player.remote_repair) {
            ui.held_item.reset();
            ui.destroy_mode = false;
            ui.repair_mode = !ui.repair_mode;
        } else {
            ui.repair_mode = false;
            error(world, kRemoteRepairNeedsVip);
        }
        return true;
    case UiActionKind::DestroyModeToggle: {
        ui.repair_mode = false;
        std::optional<HeldItem> held = take_held(ui);
        if (!held) {
            ui.destroy_mode = !ui.destroy_mode;
            if (ui.destroy_mode) info(world, kDestroyModeOn);
        } else if (held->source == HeldItemSource::InventoryBag) {
            ui_incinerate_item_or_confirm(ui, world, held->item, ui.shift_held);
        } else {
            error(world, kMoveBeforeIncinerate);
        }
        return true;
    }
    case UiActionKind::BagSort:
        ui.held_item.reset();
        ui.repair_mode = false;
        ui.destroy_mode = false;
        ws_sort_items(world, kItemBag);
        return true;
    case UiActionKind::VaultSort:
        ui.held_item.reset();
        ws_sort_items(world, kItemVault);
        return true;
    case UiActionKind::IncinerateConfirm:
        if (auto modal = std::exchange(ui.incinerate_modal, std::nullopt)) ws_destroy_item(world, modal->item_uid);
        return true;
    case UiActionKind::IncinerateCancel: ui.incinerate_modal.reset(); return true;
    case UiActionKind::SaleConfirm:
        if (auto modal = std::exchange(ui.sale_confirm_modal, std::nullopt)) {
            net_send_shop_sell_item(world.net, modal->item_uid);
        }
        click(world);
        return true;
    case UiActionKind::SaleCancel:
        ui.sale_confirm_modal.reset();
        click(world);
        return true;
    case UiActionKind::BagPageSelect: {
        const uint64_t page = arg<UiArgU64>(action).value;
        const uint8_t owned = world.bag_pages_unlocked;
        if (page <= owned) ui.bag_page = page;
        else bag_purchase_modal(ui, world, std::min<uint8_t>(owned, 2));
        return true;
    }
    case UiActionKind::BagBuy:
        if (world.bag_pages_unlocked < 3) bag_purchase_modal(ui, world, world.bag_pages_unlocked);
        return true;
    case UiActionKind::RemoteVaultDenied: error(world, kRemoteVaultNeedsVip); return true;
    case UiActionKind::RemoteRepairDenied: error(world, kRemoteRepairNeedsVip); return true;
    case UiActionKind::CharacterTab:
        a.character_tab = static_cast<uint8_t>(std::min<uint64_t>(arg<UiArgU64>(action).value, 2));
        ui.character_page = a.character_tab;
        if (a.character_tab == 2) {
            S6ActionPayload payload;
            payload.title_badge = S6TitleBadge{"QUERY", world.s6.ranking_board, world.s6.ranking_class_filter, "", 0};
            ws_s6_action(world, std::move(payload));
        }
        return true;
    case UiActionKind::FocusTextField: {
        const auto& f = arg<UiArgFocus>(action);
        if (f.field_kind == 4 && world.guild.has_guild && !world.guild.notice.empty() && ui.focused_field != 4) {
            ui.guild_notice_input = world.guild.notice;
        }
        if (f.field_kind == 1 && f.field_index < 5 &&
            !(ui.focused_field == 1 && ui.focused_index == f.field_index)) {
            // The field edits the stat's minimum target: it starts from the target's digits.
            const uint32_t v = ui.auto_stat_targets[f.field_index];
            ui.stat_point_inputs[f.field_index] = v == 0 ? std::string() : std::to_string(v);
        }
        ui.focused_field = static_cast<int64_t>(std::min<uint64_t>(f.field_kind, INT64_MAX));
        ui.focused_index = f.field_index;
        return true;
    }
    case UiActionKind::StatAllocateFromInput: {
        const uint64_t stat = arg<UiArgU64>(action).value;
        const int64_t typed =
            stat < 5 ? ui_parse_integer_text(ui.stat_point_inputs[stat]).value_or(1) : 1;
        allocate_stat(ui, world, stat, typed < 2 ? 1 : typed);
        return true;
    }
    case UiActionKind::StatAllocate: {
        const auto& s = arg<UiArgIndexAmount>(action);
        allocate_stat(ui, world, s.index, std::max<int64_t>(s.amount, 1));
        return true;
    }
    case UiActionKind::StatAllocateAll: allocate_all(ui, world); return true;
    case UiActionKind::AutoStatTarget: {
        const auto& t = arg<UiArgIndexAmount>(action);
        if (t.index >= 5 || (t.index == 4 && !may_use_command(world))) return true;
        int64_t others = 0;
        for (size_t i = 0; i < 5; ++i)
            if (i != t.index) others += ui.auto_stat_bytes[i];
        const int64_t hi = std::max<int64_t>(100 - others, 0);
        ui.auto_stat_bytes[t.index] =
            static_cast<uint8_t>(std::clamp<int64_t>(int64_t{ui.auto_stat_bytes[t.index]} + t.amount, 0, hi));
        ui.stat_edit_deadline = world.clock.monotonic_ns() + kStatEditNs;
        send_auto_config(ui, world);
        return true;
    }
    case UiActionKind::AutoStatToggleA:
        ui.auto_stat_flags[0] = !ui.auto_stat_flags[0];
        ui.stat_edit_deadline = world.clock.monotonic_ns() + kStatEditNs;
        if (online(world)) send_auto_config(ui, world);
        else ui_apply_offline_auto_stats(ui);
        return true;
    case UiActionKind::AutoStatToggleB:
        ui.auto_stat_flags[1] = !ui.auto_stat_flags[1];
        ui.stat_edit_deadline = world.clock.monotonic_ns() + kStatEditNs;
        send_auto_config(ui, world);
        return true;
    case UiActionKind::CharacterPanelToggle: a.character_panel_flag = !a.character_panel_flag; return true;
    case UiActionKind::CharacterReset:
        if (online(world)) {
            net_send_char_perform_reset(world.net);
        } else {
            ++a.offline_resets;
            ui.hero_stats.points += 500;
            ui_apply_offline_auto_stats(ui);
        }
        return true;
    case UiActionKind::CharacterGrandReset:
        if (online(world)) {
            net_send_char_perform_grand_reset(world.net);
        } else if (a.offline_resets >= 1) {
            ++a.offline_grand_resets;
            a.grand_reset_rewards[0] += 5000;
            a.grand_reset_rewards[1] += 500;
        }
        return true;
    case UiActionKind::ShopTab:
        a.shop_tab = arg<UiArgU64>(action).value;
        a.shop_scrolls = {};
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 0);
        return true;
    case UiActionKind::ShopSellHeld: sell_held(ui, world); return true;
    case UiActionKind::ShopBuy: {
        const auto& b = arg<UiArgShopBuy>(action);
        if (ui.held_item) {
            sell_held(ui, world);
        } else if (ui.repair_mode) {
            ui.repair_mode = false;
            net_send_item_repair_all(world.net, 1);
        } else if (!refuse_unaffordable_purchase(ui, world, b)) {
            net_send_shop_buy_item(world.net, b.code, b.a, b.b);
        }
        return true;
    }
    case UiActionKind::ShopBuyback:
        if (ui.held_item) {
            sell_held(ui, world);
        } else if (ui.repair_mode) {
            ui.repair_mode = false;
            net_send_item_repair_all(world.net, 1);
        } else {
            net_send_shop_buyback_item(world.net, arg<UiArgText>(action).text);
            click(world);
        }
        return true;
    case UiActionKind::ShopFilter: {
        const uint8_t v = arg<UiArgU8>(action).value;
        if (v != a.shop_filter) {
            a.shop_filter = v;
            a.shop_scrolls = {};
            ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::NpcShop), 0);
        }
        click(world);
        return true;
    }
    case UiActionKind::ShopRepairAll:
        if (ui.repair_mode) {
            ui.repair_mode = false;
            net_send_item_repair_all(world.net, 1);
        }
        return true;
    case UiActionKind::SplitStep:
        if (ui.split_modal) {
            SplitModal& m = *ui.split_modal;
            m.quantity = split_amount(int64_t{m.quantity} + arg<UiArgI32>(action).value, m.count);
        }
        return true;
    case UiActionKind::SplitSetAmount:
        if (ui.split_modal) {
            ui.split_modal->quantity = split_amount(arg<UiArgU16>(action).value, ui.split_modal->count);
        }
        return true;
    case UiActionKind::SplitConfirm:
        if (auto m = std::exchange(ui.split_modal, std::nullopt); m && m->count >= 2) {
            split_stack(world, *m, split_amount(arg<UiArgU16>(action).value, m->count), "SPLIT");
        }
        click(world);
        return true;
    case UiActionKind::BundleAction: {
        auto m = std::exchange(ui.split_modal, std::nullopt);
        const uint8_t code = arg<UiArgU8>(action).value;
        if (m) {
            switch (code) {
            case 0:
                if (m->count >= 2) split_stack(world, *m, split_amount(m->quantity, m->count), "SPLIT");
                break;
            case 1: split_stack(world, *m, 0, "PACK_SAME"); break;
            case 2: split_stack(world, *m, 0, "SPLIT"); break;
            case 10: split_stack(world, *m, 10, "PACK_10"); break;
            case 20: split_stack(world, *m, 20, "PACK_20"); break;
            case 30: split_stack(world, *m, 30, "PACK_30"); break;
            default: break;
            }
        }
        click(world);
        return true;
    }
    case UiActionKind::SplitClose: ui.split_modal.reset(); return true;
    default: return false;
    }
}

// ---- Vault ----------------------------------------------------------------------------------

void vault_drop(UiState& ui, uint64_t payload, WorldState& world) {
    const auto c = static_cast<uint16_t>(std::min<uint64_t>(payload, kVaultCellsPerPage - 1));
    ui.actions.last_vault_cell = c;
    const auto target =
        static_cast<uint16_t>(c + std::min<uint64_t>(ui.vault_page, kVaultTabs - 1) * kVaultCellsPerPage);
    std::optional<HeldItem> held = take_held(ui);
    if (!held) return;
    switch (held->source) {
    case HeldItemSource::Equipment: error(world, kUnequipBeforeVault); return;
    case HeldItemSource::InventoryBag:
        (void)inv_local_move_item(world, *held, kItemVault, target);
        net_send_vault_deposit_item(world.net, held->item.uid, target);
        return;
    case HeldItemSource::AccountVault:
        if (held->item.slot == target) return;
        (void)inv_local_move_item(world, *held, kItemVault, target);
        net_send_vault_move_item(world.net, held->item.uid, target);
        return;
    }
}

void vault_item_click(UiState& ui, const UiArgItemCell& c, float cx, float cy, WorldState& world) {
    ui.actions.last_vault_cell = c.cell % kVaultCellsPerPage;
    if (ui.repair_mode) {
        ui.repair_mode = false;
        net_send_item_repair_all(world.net, at_merchant(ui));
        return;
    }
    std::optional<HeldItem> held = take_held(ui);
    if (!held) {
        const ItemRecord* item = inv_find_item(world.vault_items, c.uid);
        if (!item) return;
        if (ui.shift_held && opens_split(*item)) ui_open_split_modal(ui, *item);
        else ui.held_item = HeldItem{*item, cx, cy, c.cell, HeldItemSource::AccountVault};
        return;
    }
    if (held->item.uid == c.uid) return;
    if (held->source == HeldItemSource::InventoryBag) {
        (void)inv_local_move_item(world, *held, kItemVault, c.cell);
        net_send_vault_deposit_item(world.net, held->item.uid, c.cell);
    } else if (held->source == HeldItemSource::AccountVault) {
        (void)inv_local_move_item(world, *held, kItemVault, c.cell);
        net_send_vault_move_item(world.net, held->item.uid, c.cell);
    }
}

// The vault's amount: an optional leading "+" and digits only; anything else, or more than an
// unsigned 64-bit number holds, is no amount.
std::optional<uint64_t> vault_amount(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t digit = static_cast<uint64_t>(c - '0');
        if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    return value;
}

void vault_transfer_zen(UiState& ui, WorldState& world) {
    const auto parsed = vault_amount(ui.amount_input);
    if (!parsed || *parsed == 0) return;
    // The balances are signed 64-bit: the amount is held to the money limit before it meets them.
    const int64_t amount = static_cast<int64_t>(std::min<uint64_t>(*parsed, kZenFieldMax));
    const uint8_t direction = ui.actions.vault_zen_direction;
    if (online(world)) {
        net_send_vault_transfer_zen(world.net, amount, direction);
        return;
    }
    int64_t& hero = world.local_player.zen;
    int64_t& vault = ui.actions.offline_vault_zen;
    if (direction == 1) {
        const int64_t moved = std::min(std::max<int64_t>(hero, 0), amount);
        hero -= moved;
        vault += moved;
    } else if (direction == 0) {
        const int64_t moved = std::min(std::max<int64_t>(vault, 0), amount);
        vault -= moved;
        hero += moved;
    }
}

bool vault_action(UiState& ui, const UiAction& action, float cx, float cy, WorldState& world) {
    const uint8_t owned = world.vault_pages_unlocked;
    switch (action.kind) {
    case UiActionKind::VaultPageSelect: {
        const uint64_t page = arg<UiArgU64>(action).value;
        const uint64_t pages = std::min<uint8_t>(owned, kMaxExtraVaultPages) + 1u;
        if (page < pages) ui.vault_page = page;
        else if (owned < kMaxExtraVaultPages) vault_purchase_modal(ui, world, owned);
        return true;
    }
    case UiActionKind::VaultBuy:
        if (owned < kMaxExtraVaultPages) vault_purchase_modal(ui, world, owned);
        return true;
    case UiActionKind::VaultDrop: vault_drop(ui, arg<UiArgU64>(action).value, world); return true;
    case UiActionKind::VaultItemClick: vault_item_click(ui, arg<UiArgItemCell>(action), cx, cy, world); return true;
    case UiActionKind::VaultZenDirection: ui.actions.vault_zen_direction = arg<UiArgU8>(action).value; return true;
    case UiActionKind::VaultTransferZen: vault_transfer_zen(ui, world); return true;
    default: return false;
    }
}

// ---- Chaos machine, trade, covenant, refinery -----------------------------------------------

void s6_arena(WorldState& world, std::string_view sub, std::string_view text, uint8_t a, uint8_t b) {
    S6ActionPayload payload;
    S6Group4 arena;
    arena.command = std::string(sub);
    arena.text_a = std::string(text);
    arena.byte_a = a;
    arena.byte_b = b;
    payload.group_4 = std::move(arena);
    ws_s6_action(world, std::move(payload));
}

// Only keys that name a current bag item go out: a stored key of an item since moved, equipped or
// sold is cleared, so a recipe never acts on an item the window does not show as selected. The
// window's QUERY and the world-service requests that share this record carry no selections at all.
void s6_refinery(UiState& ui, WorldState& world, std::string_view sub, uint8_t byte) {
    GameActionUiState& a = ui.actions;
    refinery_drop_stale_keys(a, world);
    const bool recipe = refinery_is_recipe(sub);
    if (recipe && refinery_recipe_needs_target(sub) && a.refinery_a.empty()) return;
    S6ActionPayload payload;
    payload.group_6 = S6Group6{std::string(sub), recipe ? a.refinery_a : std::string(),
                               recipe ? a.refinery_b : std::string(), a.refinery_option, byte};
    ws_s6_action(world, std::move(payload));
}

void close_overlays_for_refinery(UiState& ui) {
    const bool refinery = ui.refinery_open;
    ui_router_close_overlays(ui);
    ui.refinery_open = refinery;
}

void close_overlays_and_refinery(UiState& ui) {
    close_overlays_for_refinery(ui);
    ui.refinery_open = false;
}

void select_toggle(std::string& selection, const std::string& uid) {
    if (selection == uid) selection.clear();
    else selection = uid;
}

bool craft_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    switch (action.kind) {
    case UiActionKind::ChaosSelectRecipe: {
        const auto r = static_cast<uint8_t>(std::min<uint64_t>(arg<UiArgU64>(action).value, 4));
        if (r != a.chaos_recipe) {
            a.chaos_recipe = r;
            a.chaos_list_value = 0;
            a.chaos_hint = 0;
        }
        break;
    }
    case UiActionKind::ChaosListValue:
        a.chaos_list_value = arg<UiArgU64>(action).value;
        a.chaos_hint = 0;
        break;
    case UiActionKind::ChaosPlaceHeld: {
        std::optional<HeldItem> held = take_held(ui);
        if (!held || held->source != HeldItemSource::InventoryBag) return true;
        const auto& cell = arg<UiArgBytePair>(action);
        chaos_grid_place_item(ui, world, held->item.uid, true, cell.a, true, cell.b);
        break;
    }
    case UiActionKind::ChaosMix: {
        if (!online(world)) {
            error(world, kChaosNeedsServer);
            return true;
        }
        std::vector<std::string> uids;
        uids.reserve(ui.chaos_grid_entries.size());
        for (const ChaosGridEntry& e : ui.chaos_grid_entries) uids.push_back(e.item_key);
        if (uids.empty()) {
            error(world, kChaosEmpty);
            return true;
        }
        net_send_chaos_mix(world.net, std::move(uids), chaos_current_recipe(ui));
        return true;
    }
    case UiActionKind::ChaosRemove:
        chaos_grid_remove_item(ui, world, arg<UiArgText>(action).text);
        break;
    case UiActionKind::FactionWidgetToggle: a.faction_widget_collapsed = !a.faction_widget_collapsed; break;
    case UiActionKind::TradeOfferHeld: {
        std::optional<HeldItem> held = take_held(ui);
        if (!held || held->source != HeldItemSource::InventoryBag) return true;
        if (online(world)) net_send_trade_action(world.net, "OFFER_ITEM", 0, held->item.uid, 0);
        break;
    }
    case UiActionKind::TradeRemoveItem:
        if (online(world)) net_send_trade_action(world.net, "REMOVE_ITEM", 0, arg<UiArgText>(action).text, 0);
        break;
    case UiActionKind::TradeSetZen:
        if (online(world)) {
            net_send_trade_action(world.net, "SET_ZEN", 0, "",
                                  ui_numeric_field(ui.text_inputs.trade_amount, 0, 0, kZenFieldMax));
        }
        break;
    case UiActionKind::TradeToggleLock:
        if (online(world)) net_send_trade_action(world.net, "TOGGLE_LOCK", 0, "", 0);
        break;
    case UiActionKind::TradeAccept:
        if (online(world)) net_send_trade_action(world.net, "ACCEPT", 0, "", 0);
        break;
    case UiActionKind::TradeCancel:
        world.trade = TradeState{};
        ui.left_window = WindowKind::Empty;
        if (online(world)) net_send_trade_action(world.net, "CANCEL", 0, "", 0);
        break;
    case UiActionKind::CovenantToggle:
        if (ui.world_content_open && a.content_page == 1) {
            close_overlays_and_refinery(ui);
        } else {
            close_overlays_and_refinery(ui);
            ui.world_content_open = true;
            a.content_page = 1;
            a.content_overview = false;
            s6_arena(world, "QUERY", "", 0, 0);
        }
        break;
    case UiActionKind::CovenantClose:
        ui.world_content_open = false;
        ui.world_content_request = false;
        break;
    case UiActionKind::CovenantTab:
        a.covenant_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 3);
        a.covenant_scrolls = {};
        if (ui.world_content_open) {
            a.content_page = 1;
            a.content_overview = false;
            s6_arena(world, "QUERY", "", 0, 0);
        }
        break;
    case UiActionKind::CovenantToggleView: a.covenant_view = !a.covenant_view; break;
    case UiActionKind::ArenaCommand: {
        const auto& c = arg<UiArgArenaCommand>(action);
        if (c.sub_command == "QUEUE_JOIN") {
            world.s6.world_status.queued_mode = std::string(c.argument);
            world.s6.world_status.queue_seconds = 0;
        } else if (c.sub_command == "QUEUE_LEAVE") {
            world.s6.world_status.queued_mode.clear();
            world.s6.world_status.queue_seconds = 0;
        } else if (c.sub_command == "MATCH_ACCEPT" || c.sub_command == "ENTER_EXPEDITION") {
            ui.world_content_open = false;
            ui.game_panel_open = false;
            ui.world_content_request = false;
        } else if (c.sub_command == "MATCH_DECLINE") {
            world.s6.match_prompt.reset();
        }
        s6_arena(world, c.sub_command, c.argument, c.a, c.b);
        break;
    }
    case UiActionKind::RefineryToggle:
        close_overlays_for_refinery(ui);
        ui.refinery_open = !ui.refinery_open;
        if (ui.refinery_open) {
            ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::Refinery), 0);
            s6_refinery(ui, world, "QUERY", 0);
        }
        break;
    case UiActionKind::RefineryClose: ui.refinery_open = false; break;
    case UiActionKind::RefineryTab:
        a.refinery_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 3);
        ui_set_scroll_offset(ui, static_cast<uint8_t>(ScrollRegion::Refinery), 0);
        break;
    case UiActionKind::RefinerySelectA: select_toggle(a.refinery_a, arg<UiArgText>(action).text); break;
    case UiActionKind::RefinerySelectB: select_toggle(a.refinery_b, arg<UiArgText>(action).text); break;
    case UiActionKind::RefineryOption: a.refinery_option = std::min<uint8_t>(arg<UiArgU8>(action).value, 4); break;
    case UiActionKind::RefineryCommand: {
        const auto& c = arg<UiArgRefineryCommand>(action);
        const std::string_view s = c.sub_command;
        if (s == "HOLLIN_CONTRACT" || s == "ENTER_BRESMOR_BOSS" || s == "ENTER_MEDUSA_SWAMP" ||
            s == "ENTER_YSSFAL_HATCHERY") {
            ui.refinery_open = false;
            ui.world_content_request = false;
        }
        s6_refinery(ui, world, s, c.byte);
        break;
    }
    default: return false;
    }
    click(world);
    return true;
}

// ---- Market ---------------------------------------------------------------------------------
// The market builder's arguments: sub-command, item uid, listing id, currency, price, days, password.

uint64_t step_page(int32_t step, uint64_t page, size_t count) {
    const int64_t pages = static_cast<int64_t>(std::max<uint64_t>((count + kMarketPageSize - 1) / kMarketPageSize, 1));
    const int64_t current = static_cast<int64_t>(std::min<uint64_t>(page, static_cast<uint64_t>(pages - 1)));
    return static_cast<uint64_t>(std::clamp<int64_t>(int64_t{step} + current, 0, pages - 1));
}

void market_query(WorldState& world) {
    if (online(world)) net_send_market_action(world.net, "QUERY", "", 0, 0, 0, 0, "");
    else market_seed_offline_demo(world);
}

// The password typed on a listing card (BUY), and the one a new listing is locked with (LIST).
std::string& market_password(UiState& ui) { return ui.text_inputs.market_texts[1]; }
std::string& market_sell_password(UiState& ui) { return ui.text_inputs.market_texts[0]; }

void forget_password_listing(UiState& ui) {
    ui.actions.market_password_listing.reset();
    market_password(ui).clear();
}

// Closing the window or changing its tab forgets both passwords: they are secrets and must not
// wait in the UI state for the next buyer at this screen.
void forget_market_secrets(UiState& ui) {
    forget_password_listing(ui);
    market_sell_password(ui).clear();
}

void market_buy(UiState& ui, uint64_t id, WorldState& world) {
    GameActionUiState& a = ui.actions;
    const auto it = std::find_if(world.market_listings.begin(), world.market_listings.end(),
                                 [&](const MarketListing& l) { return l.listing_id == id; });
    if (it != world.market_listings.end()) {
        const MarketListingLabel label = market_listing_label(*it);
        if (it->has_password && a.market_password_listing != id) {
            a.market_password_listing = id;
            market_password(ui).clear();
            ui.focused_field = kFocusMarketPassword;
            info(world, kMarketAskPassword);
            return;
        }
        if (it->currency == 1) {
            PremiumPurchaseKind kind;
            kind.kind = kPurchaseKindListing;
            kind.listing_id = id;
            kind.listing_password = market_password(ui);
            ui_open_purchase_modal(ui, fmt::format(fmt::runtime(kMarketPurchaseTitle), label.title),
                                   fmt::format(fmt::runtime(kMarketPurchaseBody), label.seller),
                                   static_cast<int64_t>(label.price), std::move(kind));
            return;
        }
    }
    if (online(world)) {
        net_send_market_action(world.net, "BUY", "", id, 0, 0, 0, market_password(ui));
        forget_password_listing(ui);
        return;
    }
    if (it == world.market_listings.end()) {
        forget_password_listing(ui);
        return;
    }
    const uint8_t currency = it->currency;
    const int64_t price = std::max<int64_t>(it->price, 1);
    const uint64_t balance = market_currency_balance(world, currency);
    const CurrencyName& names = currency_name(currency);
    if (balance >= static_cast<uint64_t>(price)) {
        ItemRecord item = it->item;
        world.market_listings.erase(it);
        ++world.market_listings_version;
        market_take_payment(world, currency, static_cast<uint64_t>(price));
        const std::string name(item_display_name(item));
        item.location = kItemBag;
        world.inventory.push_back(std::move(item));
        info(world, fmt::format(fmt::runtime(kMarketPurchased), name, price, names.short_name));
    } else {
        error(world, fmt::format(fmt::runtime(kInsufficient), names.long_name, price, balance));
    }
    forget_password_listing(ui);
}

void market_take(uint64_t id, WorldState& world) {
    if (online(world)) {
        net_send_market_action(world.net, "TAKE", "", id, 0, 0, 0, "");
        return;
    }
    const auto it = std::find_if(world.market_listings.begin(), world.market_listings.end(),
                                 [&](const MarketListing& l) { return l.listing_id == id; });
    if (it == world.market_listings.end()) return;
    ItemRecord item = std::move(it->item);
    world.market_listings.erase(it);
    ++world.market_listings_version;
    const std::string name(item_display_name(item));
    item.location = kItemBag;
    world.inventory.push_back(std::move(item));
    info(world, fmt::format(fmt::runtime(kMarketReturned), name));
}

void market_list(UiState& ui, WorldState& world) {
    GameActionUiState& a = ui.actions;
    if (ui.market_sale_item.empty()) {
        error(world, kMarketSelectItem);
        return;
    }
    int64_t price = ui_numeric_field(ui.text_inputs.market_price, 0, 0, kZenFieldMax);
    if (price < 1) price = 0;
    const auto days_typed = ui_parse_integer_text(ui.text_inputs.market_two_digit);
    const int64_t days = !days_typed ? 7 : std::clamp<int64_t>(*days_typed, 1, 14);
    if (price == 0) {
        error(world, kMarketNeedsPrice);
        return;
    }
    if (online(world)) {
        net_send_market_action(world.net, "LIST", ui.market_sale_item, 0, a.market_sale_currency, price,
                               static_cast<uint8_t>(days), market_sell_password(ui));
        ui.market_sale_item.clear();
        market_sell_password(ui).clear();
        return;
    }
    std::optional<ItemRecord> item = inv_take_item_by_uid(bag_items_or_offline_demo(world), ui.market_sale_item);
    if (!item) return;
    world_items_remove_key(world.inventory, item->uid);
    uint64_t next = kFirstOfflineListingId;
    if (!world.market_listings.empty()) {
        uint64_t top = 0;
        for (const MarketListing& l : world.market_listings) top = std::max(top, l.listing_id);
        // Saturates: wrapping would give id 0, which no listing may have.
        next = top == std::numeric_limits<uint64_t>::max() ? top : top + 1;
    }
    MarketListing listing;
    listing.listing_id = next;
    listing.category = market_item_category(*item);
    listing.seller_name = world.local_player.name.empty() ? "Hero" : world.local_player.name;
    listing.currency = a.market_sale_currency;
    listing.price = price;
    listing.has_password = !market_sell_password(ui).empty();
    listing.seconds_left = static_cast<uint32_t>(days * kSecondsPerDay);
    listing.is_own = true;
    const std::string name(item_display_name(*item));
    listing.item = std::move(*item);
    world.market_listings.push_back(std::move(listing));
    ++world.market_listings_version;
    info(world, fmt::format(fmt::runtime(kMarketListed), name, price, currency_name(a.market_sale_currency).short_name,
                            days));
    ui.market_sale_item.clear();
    market_sell_password(ui).clear();
    a.market_tab = 2;
}

bool market_action(UiState& ui, const UiAction& action, WorldState& world) {
    GameActionUiState& a = ui.actions;
    MarketBrowseFilter& filter = ui.market_filter;
    switch (action.kind) {
    case UiActionKind::MarketToggle:
        ui.market_open = !ui.market_open;
        if (!ui.market_open) forget_market_secrets(ui);
        if (ui.market_open) {
            ui.game_panel_open = false;
            ui.hotkeys_window_open = false;
            ui.battle_pass_open = false;
            ui.party_matching_open = false;
            ui.world_content_open = false;
            // The first slot is `right_window`, the second `left_window`.
            if (!(ui.left_window == WindowKind::Trade || ui.right_window == WindowKind::Inventory)) {
                ui.right_window = WindowKind::Inventory;
                ui.left_window = WindowKind::Empty;
            }
            market_query(world);
        }
        break;
    case UiActionKind::MarketClose:
        ui.market_open = false;
        forget_market_secrets(ui);
        break;
    case UiActionKind::MarketTab:
        a.market_tab = std::min<uint8_t>(arg<UiArgU8>(action).value, 2);
        forget_market_secrets(ui);
        if (a.market_tab == 1) {
            if (ui.left_window == WindowKind::Empty && ui.right_window == WindowKind::Empty) {
                ui.right_window = WindowKind::Inventory;
            }
        } else if (online(world)) {
            net_send_market_action(world.net, "QUERY", "", 0, 0, 0, 0, "");
        }
        break;
    case UiActionKind::MarketOwnOnly: a.market_own_only = arg<UiArgU8>(action).value != 0; break;
    case UiActionKind::MarketCategory:
        filter.category = arg<UiArgU8>(action).value;
        ui.market_page = 0;
        break;
    case UiActionKind::MarketCurrency:
        filter.currency = arg<UiArgU8>(action).value;
        ui.market_page = 0;
        break;
    case UiActionKind::MarketCycleSort:
        filter.sort = static_cast<uint8_t>((filter.sort + 1) % 3);
        ui.market_page = 0;
        break;
    case UiActionKind::MarketRefresh: market_query(world); break;
    case UiActionKind::MarketBrowsePage:
        ui.market_page = step_page(arg<UiArgI32>(action).value, ui.market_page,
                                   market_filtered_listings(filter, world).size());
        break;
    case UiActionKind::MarketMyPage:
        a.market_my_page = step_page(arg<UiArgI32>(action).value, a.market_my_page, market_my_listings(world).size());
        break;
    case UiActionKind::MarketToggleFilter: {
        const std::array<bool*, 6> flags{&filter.my_class, &filter.skill,     &filter.luck,
                                         &filter.option,   &filter.excellent, &filter.ancient};
        const uint8_t v = arg<UiArgU8>(action).value;
        if (v < flags.size()) *flags[v] = !*flags[v];
        ui.market_page = 0;
        break;
    }
    case UiActionKind::MarketBuy: market_buy(ui, arg<UiArgU64>(action).value, world); break;
    case UiActionKind::MarketTake: market_take(arg<UiArgU64>(action).value, world); break;
    case UiActionKind::MarketSelectSale: ui.market_sale_item = arg<UiArgText>(action).text; break;
    case UiActionKind::MarketSellHeld:
        if (std::optional<HeldItem> held = take_held(ui); held && held->source == HeldItemSource::InventoryBag) {
            ui.market_sale_item = held->item.uid;
        }
        break;
    case UiActionKind::MarketClearSale: ui.market_sale_item.clear(); break;
    case UiActionKind::MarketSaleCurrency: a.market_sale_currency = std::min<uint8_t>(arg<UiArgU8>(action).value, 10); break;
    case UiActionKind::MarketList: market_list(ui, world); break;
    case UiActionKind::PurchaseConfirm:
        if (auto purchase = std::exchange(ui.purchase_confirm_modal, std::nullopt)) {
            ui_execute_premium_purchase(ui, world, *purchase);
        }
        return true;
    case UiActionKind::PurchaseCancel:
        if (ui.purchase_confirm_modal) ui.purchase_confirm_modal->kind.listing_password.clear();
        ui.purchase_confirm_modal.reset();
        break;
    default: return false;
    }
    click(world);
    return true;
}

}  // namespace

bool handles_inventory_and_craft_action(UiActionKind kind) {
    const auto n = static_cast<uint16_t>(kind);
    return in(n, 21, 59) || in(n, 81, 89) || n == 174 || in(n, 182, 186) || in(n, 205, 210) ||
           in(n, 279, 283) || in(n, 289, 295) || in(n, 322, 341);
}

void execute_inventory_and_craft_action(UiState& ui, const UiAction& action, float cursor_x, float cursor_y, WorldState& world) {
    if (!handles_inventory_and_craft_action(action.kind)) ui_router_unreachable(kInventoryRouter);
    if (jewel_bank_execute_action(ui, world, action)) return;
    if (item_action(ui, action, cursor_x, cursor_y, world)) return;
    if (vault_action(ui, action, cursor_x, cursor_y, world)) return;
    if (craft_action(ui, action, world)) return;
    if (market_action(ui, action, world)) return;
    ui_router_unreachable(kInventoryRouter);
}

}  // namespace zo
