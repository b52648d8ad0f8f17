#include "shader_ui/panels/item_modal_ops.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/chaos_machine/chaos_recipes.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kPremiumInsufficient = "Insufficient VardoCoin! Need {} VCoin, have {} VCoin.";
constexpr std::string_view kSaleTagJoin = " \u00b7 ";
constexpr std::string_view kPremiumOffline = "Premium purchases are not available offline.";

}  // namespace

void ui_clear_item_modals(UiState& ui) {
    ui.held_item.reset();
    ui.jewel_rearm.reset();
    ui.repair_mode = false;
    ui.destroy_mode = false;
    ui.incinerate_modal.reset();
    ui.sale_confirm_modal.reset();
}

bool item_has_socket(const ItemRecord& item) {
    return std::any_of(item.sockets.begin(), item.sockets.end(), [](uint8_t s) { return s >= 1 && s <= 254; });
}

bool item_sale_is_valuable(const ItemRecord& item) {
    const int32_t t = item.type_id;
    return item.level >= 6 || item.has_pvp_option || item.ancient_set != 0 || item.excellent_flags != 0 ||
           item.harmony != 0 || item_has_socket(item) || item.kind == 17 || item.kind == 20 || item.kind == 25 ||
           item.kind == 27 || (t >= 1805 && t <= 1807) || (t >= 2001 && t <= 2040) || (t >= 2701 && t <= 2799);
}

std::string item_sale_reason(const ItemRecord& item) {
    std::string reason;
    const auto tag = [&](std::string_view t) {
        if (!reason.empty()) reason += kSaleTagJoin;
        reason += t;
    };
    if (item.ancient_set != 0) tag("ANCIENT");
    if (item.excellent_flags != 0) tag("EXCELLENT");
    if (item.level >= 6) tag(fmt::format("+{} GEAR", item.level));
    const int32_t t = item.type_id;
    if (item.kind == 17) {
        tag("WINGS / CAPE");
    } else if (t >= 1805 && t <= 1807) {
        tag("COMPANION");
    } else if (item.harmony != 0 || item.has_pvp_option) {
        tag("ENHANCED");
    } else if (item_has_socket(item)) {
        tag("SOCKETED");
    } else if (item.kind == 20 || item.kind == 25 || item.kind == 27 || (t >= 2001 && t <= 2040) ||
               (t >= 2701 && t <= 2799)) {
        tag("JEWEL / VALUABLE");
    }
    if (reason.empty()) reason = "VALUABLE ITEM";
    return reason;
}

void ui_sell_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item) {
    if (!item_sale_is_valuable(item)) {
        net_send_shop_sell_item(world.net, item.uid);
    } else {
        SaleModal modal;
        modal.item_uid = item.uid;
        modal.display_name = std::string(item_display_name(item));
        modal.reason = item_sale_reason(item);
        modal.price = item.sell_value;
        modal.count = item_stack_count(item);
        modal.level = item.level;
        ui.focused_field = -1;
        ui.sale_confirm_modal = std::move(modal);
    }
    ws_push_ui_event(world, UiEvent{});
}

void ui_use_bag_item(UiState& ui, WorldState& world, const ItemRecord& item) {
    (void)ui;
    (void)world;
    (void)item;
}

void ui_open_split_modal(UiState& ui, const ItemRecord& item) {
    SplitModal modal;
    modal.item_uid = item.uid;
    modal.display_name = std::string(item_display_name(item));
    modal.type_id = item.type_id;
    modal.count = item_stack_count(item);
    modal.quantity = 1;
    ui.held_item.reset();
    ui.split_modal = std::move(modal);
}

void ui_incinerate_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item, bool fast_clear) {
    (void)world;
    (void)fast_clear;
    IncinerateModal modal;
    modal.item_uid = item.uid;
    modal.display_name = std::string(item_display_name(item));
    modal.count = item_stack_count(item);
    modal.level = item.level;
    ui.incinerate_modal = std::move(modal);
}

void ui_rearm_jewel_drag(UiState& ui, WorldState& world, const HeldItem& jewel) {
    const ItemRecord* next = inv_find_bag_item(world.inventory, jewel.item.uid);
    if (!next) next = inv_find_other_bag_item_of_type(world.inventory, jewel.item.type_id, jewel.item.uid);
    if (!next) return;
    HeldItem held = jewel;
    held.item = *next;
    held.source_cell = next->slot;  // the stack keeps its cell
    held.source = HeldItemSource::InventoryBag;
    ui.held_item = std::move(held);
}

void chaos_grid_place_item(UiState& ui, WorldState& world, std::string_view item_key, uint8_t source,
                           uint8_t column, uint8_t column_span, uint8_t row) {
    (void)world;
    (void)source;
    (void)column_span;
    for (const ChaosGridEntry& e : ui.chaos_grid_entries)
        if (e.item_key == item_key) return;
    ui.chaos_grid_entries.push_back(ChaosGridEntry{std::string(item_key), column, row});
}

std::string_view chaos_current_recipe(const UiState& ui) {
    const auto rows = chaos_recipes_in_category(ui.actions.chaos_recipe);
    if (rows.empty()) return {};
    return rows[std::min<size_t>(ui.actions.chaos_list_value, rows.size() - 1)].id;
}

void ui_execute_premium_purchase(UiState& ui, WorldState& world, const PremiumPurchase& purchase) {
    const int64_t balance = std::max<int64_t>(world.local_player.vcoin, 0);
    const int64_t price = std::max<int64_t>(purchase.price, 1);
    if (balance < price) {
        ui_notice_push_error(world, fmt::format(fmt::runtime(kPremiumInsufficient), price, balance));
    } else if (world.net.cached_online == 0) {
        // The unlocks are granted by the server; offline the purchase is refused rather than
        // dropped in silence.
        ui_notice_push_error(world, kPremiumOffline);
    } else {
        const PremiumPurchaseKind& k = purchase.kind;
        switch (k.kind) {
        case kPurchaseKindBag: net_send_char_unlock_inv_tab(world.net); break;
        case kPurchaseKindVault: net_send_acc_unlock_vault_tab(world.net); break;
        case kPurchaseKindBattlePassVip: net_send_battle_pass_action(world.net, "UNLOCK_VIP", 0, 1, 0); break;
        case kPurchaseKindBattlePassTier: net_send_battle_pass_action(world.net, "BUY_LEVEL", 0, 0, 0); break;
        case kPurchaseKindVipDays:
            net_send_acc_buy_vip_days(world.net, static_cast<uint32_t>(std::max<int32_t>(k.days, 0)));
            break;
        case kPurchaseKindNickStyle: net_send_acc_buy_nick_style(world.net, k.id); break;
        case kPurchaseKindNameplateFrame: net_send_acc_buy_nameplate_frame(world.net, k.id); break;
        case kPurchaseKindGearShader:
            net_send_acc_buy_gear_shader(world.net, k.id, k.part_mask == 0 ? 255 : static_cast<uint8_t>(k.part_mask));
            break;
        case kPurchaseKindEmote: net_send_acc_buy_emote(world.net, k.id); break;
        case kPurchaseKindListing:
            net_send_market_action(world.net, "BUY", "", k.listing_id, 0, 0, 0, k.listing_password);
            ui.actions.market_password_listing.reset();
            ui.text_inputs.market_texts[1].clear();
            break;
        default: break;
        }
    }
    ws_push_ui_event(world, UiEvent{});
}

void chaos_recompute_requirements(UiState& ui, WorldState& world) {
    (void)ui;
    (void)world;
}

}  // namespace zo
