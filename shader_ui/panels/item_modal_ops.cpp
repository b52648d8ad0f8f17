#include "shader_ui/panels/item_modal_ops.h"

#include <algorithm>

#include <fmt/format.h>

#include "net_protocol/request_builders.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/input_and_scroll/item_list_queries.h"
#include "shader_ui/panels/premium_shop_ui/cosmetic_catalogs.h"
#include "shader_ui/panels/zo_helper/catalog/visual_item_catalog.h"
#include "shader_ui/ui_notices.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kPremiumInsufficient = "Insufficient VardoCoin! Need {} VCoin, have {} VCoin.";
constexpr std::string_view kSaleTagJoin = " \u00b7 ";
constexpr uint8_t kPremiumMaxBagPages = 3;
constexpr uint8_t kPremiumMaxVaultTabs = 4;
constexpr std::string_view kPremiumBagUnlocked = "Expanded Inventory Bag unlocked (+64 Slots)!";
constexpr std::string_view kPremiumVaultUnlocked = "Shared Account Vault tab unlocked (+96 Slots)!";
constexpr std::string_view kPremiumPassVipUnlocked = "VIP Battle Pass Track unlocked!";
constexpr std::string_view kPremiumVipStatus = "VIP ({}d)";
constexpr std::string_view kPremiumVipActivated = "VIP Membership activated (+{} Days) for {} VCoin!";
constexpr std::string_view kPremiumMarketBought = "[Market] Purchased {} for {} VCoin!";
constexpr std::string_view kPremiumNickStyleUnlocked = "Unlocked '{}' account-wide & equipped on hero!";
constexpr std::string_view kPremiumFrameUnlocked = "Unlocked '{}' Nameplate Divider account-wide & equipped on hero!";
constexpr std::string_view kPremiumShaderUnlocked = "Unlocked Mythic Gear Shader '{}' account-wide & infused your gear!";
constexpr std::string_view kPremiumEmoteUnlocked = "Unlocked '{}' ({}) dance emote account-wide!";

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

bool ui_open_split_modal(UiState& ui, const ItemRecord& item) {
    const uint32_t t = item.type_id;
    const bool bundle_jewel = t == 2002 || t == 2003 || t == 2004 || t == 2006 || t == 2039;
    const bool bundle = (t >= 2011 && t <= 2018) || t == 2040;
    SplitModal modal;
    modal.item_uid = item.uid;
    // The tooltip title without its stack suffix: the dialog shows the count itself.
    modal.display_name = item_tooltip_title(item);
    if (const size_t cut = modal.display_name.find(" (x"); cut != std::string::npos) modal.display_name.resize(cut);
    modal.type_id = t;
    modal.count = item_stack_count(item);
    modal.quantity = std::max<uint16_t>(static_cast<uint16_t>(modal.count / 2), 1);
    modal.bundle_jewel = bundle_jewel ? 1 : 0;
    modal.bundle = bundle ? 1 : 0;
    ui.focused_field = -1;
    ui.held_item.reset();
    ui.split_modal = std::move(modal);
    return bundle_jewel;
}

bool item_incinerate_is_valuable(const ItemRecord& item) {
    const uint32_t t = item.type_id;
    const uint32_t k = item.kind;
    if (item.level > 6 || item.excellent_flags != 0 || item.ancient_set != 0 || k == 18 || k == 19 || k == 20 ||
        k == 25 || k == 27 || (t >= 2001 && t <= 2018) || t == 2039 || t == 2040)
        return true;
    return t >= 2701 && t <= 2799;
}

void ui_incinerate_item_or_confirm(UiState& ui, WorldState& world, const ItemRecord& item, bool fast_clear) {
    const bool valuable = item_incinerate_is_valuable(item);
    if (fast_clear && !valuable) {
        ws_destroy_item(world, item.uid);
        return;
    }
    IncinerateModal modal;
    modal.item_uid = item.uid;
    modal.display_name = std::string(item_display_name(item));
    modal.count = item_stack_count(item);
    modal.valuable = valuable ? 1 : 0;
    modal.level = item.level;
    ui.focused_field = -1;
    ui.incinerate_modal = std::move(modal);
}

bool jewel_may_go_on(uint32_t jewel_type, const ItemRecord* target) {
    if (!target) return false;
    const ItemRecord& d = *target;
    if (d.kind == 21 || (d.kind == 18 && jewel_type != 2002)) return false;
    if (d.type_id == 1913 || d.type_id == 1914 || d.type_id == 2101 || d.type_id == 2102) return false;
    switch (jewel_type) {
    case 2002: return d.kind == 18 ? d.durability != 255 : d.level <= 5;
    case 2003: return d.level <= 8;
    case 2004: return d.option_level <= 6;
    case 2008: return d.harmony == 0 && d.ancient_set == 0 && ((d.kind >= 1 && d.kind <= 16) || d.kind == 26);
    case 2009:
    case 2010: {
        // A +0 item still counts as level 1 for the harmony cap.
        const uint32_t cap = d.level == 0 ? 1u : std::min<uint32_t>(d.level, 13);
        return d.harmony != 0 && static_cast<uint32_t>(d.harmony & 0x0F) < cap;
    }
    case 2039: return d.kind != 19 && !d.has_luck;
    default: return false;
    }
}

bool ui_rearm_jewel_drag(UiState& ui, WorldState& world, HeldItem jewel, const ItemRecord* target, float cursor_x,
                         float cursor_y) {
    jewel.grab_x = cursor_x;
    jewel.grab_y = cursor_y;
    if (!jewel_may_go_on(jewel.item.type_id, target)) {
        ui.held_item = std::move(jewel);
        ui.jewel_rearm.reset();
        return false;
    }
    const auto take = [&](const ItemRecord& next) {
        jewel.item = next;
        jewel.source_cell = next.slot;
        jewel.source = HeldItemSource::InventoryBag;
        ui.held_item = std::move(jewel);
        return true;
    };
    if (world.net.cached_online != 0) {
        // The server applies it; until its sync the cursor shows the stack one unit lighter.
        if (jewel.item.count > 1) {
            --jewel.item.count;
            ui.held_item = std::move(jewel);
            return true;
        }
    } else if (const ItemRecord* rest = inv_find_bag_item(world.inventory, jewel.item.uid)) {
        return take(*rest);
    }
    if (const ItemRecord* other = inv_find_other_bag_item_of_type(world.inventory, jewel.item.type_id, jewel.item.uid))
        return take(*other);
    ui.held_item.reset();
    ui.jewel_rearm.reset();
    return false;
}

namespace {

// Offline the client stands in for the server: it charges the balance and grants the purchase.
// False when there is nothing to grant (at a cap, already owned, an id out of range): then nothing
// is charged.
bool premium_grant_offline(UiState& ui, WorldState& world, const PremiumPurchase& purchase, int64_t price) {
    const PremiumPurchaseKind& k = purchase.kind;
    PlayerRecord& p = world.local_player;
    switch (k.kind) {
    case kPurchaseKindBag:
        if (world.bag_pages_unlocked >= kPremiumMaxBagPages) return false;
        ui.bag_page = ++world.bag_pages_unlocked;
        ui_notice_push_info(world, kPremiumBagUnlocked);
        return true;
    case kPurchaseKindVault:
        if (world.vault_pages_unlocked >= kPremiumMaxVaultTabs) return false;
        ui.vault_page = ++world.vault_pages_unlocked;
        ui_notice_push_info(world, kPremiumVaultUnlocked);
        return true;
    case kPurchaseKindBattlePassVip:
        if (world.battle_pass.vip_unlocked) return false;
        world.battle_pass.vip_unlocked = true;
        ui_notice_push_info(world, kPremiumPassVipUnlocked);
        return true;
    case kPurchaseKindBattlePassTier:
        if (world.battle_pass.current_tier >= world.battle_pass.max_tier) return false;
        ++world.battle_pass.current_tier;
        return true;
    case kPurchaseKindVipDays:
        p.vip = true;
        p.vault_overflow = true;  // VIP opens the account vault from anywhere
        if (p.vip_alt == 0) p.vip_alt = 1;
        p.aux_text_2 = fmt::format(fmt::runtime(kPremiumVipStatus), k.days);
        ui_notice_push_info(world, fmt::format(fmt::runtime(kPremiumVipActivated), k.days, price));
        return true;
    case kPurchaseKindListing: {
        const auto it = std::find_if(world.market_listings.begin(), world.market_listings.end(),
                                     [&](const MarketListing& l) { return l.listing_id == k.listing_id; });
        if (it == world.market_listings.end()) return false;
        ItemRecord item = std::move(it->item);
        world.market_listings.erase(it);
        ++world.market_listings_version;
        ui_notice_push_info(world, fmt::format(fmt::runtime(kPremiumMarketBought), item_display_name(item), price));
        item.location = kItemBag;
        world.inventory.push_back(std::move(item));
        return true;
    }
    case kPurchaseKindNickStyle: {
        const NickStyleDef* style = premium_nick_style(k.id);
        if (!style) return false;
        world.owned_nick_styles |= uint32_t{1} << (k.id - 1);
        p.name_style = k.id;
        ui_notice_push_info(world, fmt::format(fmt::runtime(kPremiumNickStyleUnlocked), style->name));
        return true;
    }
    case kPurchaseKindNameplateFrame: {
        const NameplateFrameDef* frame = premium_nameplate_frame(k.id);
        if (!frame) return false;
        world.owned_nameplate_frames |= uint32_t{1} << (k.id - 1);
        world.hero_frame_style = k.id;
        ui_notice_push_info(world, fmt::format(fmt::runtime(kPremiumFrameUnlocked), frame->name));
        return true;
    }
    case kPurchaseKindGearShader: {
        const GearShaderDef* shader = premium_gear_shader(k.id);
        if (!shader) return false;
        world.owned_gear_shaders = static_cast<uint16_t>(world.owned_gear_shaders | 1u << (k.id - 1));
        // Mask 0 means every part, as the online request's 255 does; bit 7 (a negative mask) is
        // the eighth part, the wings.
        const auto mask = k.part_mask == 0 ? uint8_t{0xFF} : static_cast<uint8_t>(k.part_mask);
        for (size_t part = 0; part < world.hero.gear_shaders.size(); ++part)
            if ((mask >> part & 1u) != 0) world.hero.gear_shaders[part] = k.id;
        ui_notice_push_info(world, fmt::format(fmt::runtime(kPremiumShaderUnlocked), shader->name));
        return true;
    }
    case kPurchaseKindEmote: {
        const DanceDef* dance = dance_def(k.id);
        if (!dance) return false;
        ui.actions.dance_unlock_mask |= uint64_t{1} << k.id;
        ui_notice_push_info(world, fmt::format(fmt::runtime(kPremiumEmoteUnlocked), dance->name, dance->category));
        return true;
    }
    default: return false;
    }
}

}  // namespace

void ui_execute_premium_purchase(UiState& ui, WorldState& world, const PremiumPurchase& purchase) {
    const int64_t balance = std::max<int64_t>(world.local_player.vcoin, 0);
    const int64_t price = std::max<int64_t>(purchase.price, 1);
    const PremiumPurchaseKind& k = purchase.kind;
    if (balance < price) {
        ui_notice_push_error(world, fmt::format(fmt::runtime(kPremiumInsufficient), price, balance));
    } else if (world.net.cached_online == 0) {
        if (premium_grant_offline(ui, world, purchase, price)) world.local_player.vcoin = std::max<int64_t>(balance - price, 0);
    } else {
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


}  // namespace zo
