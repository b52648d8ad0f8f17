// Request builders for account, character, inventory, shop, vault and jewel-bank actions.
#include <algorithm>

#include "net_protocol/connection_thread.h"
#include "net_protocol/offline_answers.h"
#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders.h"
#include "net_protocol/request_common.h"

namespace zo {
namespace {

void send_plain(NetClient& net, std::string_view action) {
    if (!net.requests) return;
    enqueue_request(net, blank_request(action));
}

void send_cell_or_id(NetClient& net, std::string_view action, uint16_t value) {
    if (!net.requests) return;
    ClientPacket p = blank_request(action);
    p.cell_or_id = value;
    enqueue_request(net, std::move(p));
}

void send_item(NetClient& net, std::string_view action, std::string_view item) {
    if (!net.requests) return;
    ClientPacket p = blank_request(action);
    p.item_uid = std::string(item);
    enqueue_request(net, std::move(p));
}

void send_item_to_cell(NetClient& net, std::string_view action, std::string_view item, std::optional<uint16_t> cell) {
    if (!net.requests) return;
    ClientPacket p = blank_request(action);
    p.item_uid = std::string(item);
    set_target_cell(p, cell);
    enqueue_request(net, std::move(p));
}

void send_slot(NetClient& net, std::string_view action, uint8_t slot) {
    ClientPacket p = blank_request(action);
    p.slot = capped_slot(slot);
    enqueue_request(net, std::move(p));
}

// A deletion is never held through an outage: without a connection it fails at once, with the
// realm's own kind of answer, and deletes nothing.
bool refuse_deletion_without_connection(NetClient& net, std::string_view action) {
    if (net.connected && net.connected->load()) return false;
    auto answer = net_not_sent_answer(action);
    if (!answer || !answer->auth_result) return false;
    std::lock_guard lock(net.offline_replies->mutex);
    net.offline_replies->value.push_back(std::move(*answer->auth_result));
    return true;
}

}  // namespace

// ---- account ----

void net_send_acc_buy_emote(NetClient& net, uint8_t emote) { send_cell_or_id(net, kActionAccBuyEmote, emote); }

void net_send_acc_buy_vip_days(NetClient& net, uint32_t days) {
    send_cell_or_id(net, kActionAccBuyVipDays, static_cast<uint16_t>(std::min<uint32_t>(days, UINT16_MAX)));
}

void net_send_acc_buy_nick_style(NetClient& net, uint8_t style) {
    send_cell_or_id(net, kActionAccBuyNickStyle, style);
}

void net_send_acc_buy_gear_shader(NetClient& net, uint8_t first, uint8_t second) {
    send_cell_or_id(net, kActionAccBuyGearShader, pack_two_bytes(first, second));
}

void net_send_acc_buy_nameplate_frame(NetClient& net, uint8_t frame) {
    send_cell_or_id(net, kActionAccBuyNameplateFrame, frame);
}

void net_send_acc_unlock_vault_tab(NetClient& net) { send_plain(net, kActionAccUnlockVaultTab); }

// Field 91 (client identity) stays empty: this client sends no identity.
void net_send_auth_login(NetClient& net, std::string_view login, std::string_view password) {
    if (!net.requests) {
        offline_answer_login(net, login);
        return;
    }
    ClientPacket p = blank_request(kActionAuthLogin);
    p.login = trimmed_text(login);
    p.password = std::string(password);
    enqueue_request(net, std::move(p));
}

void net_send_auth_register(NetClient& net, std::string_view login, std::string_view email,
                            std::string_view password) {
    if (!net.requests) {
        offline_answer_register(net, login);
        return;
    }
    ClientPacket p = blank_request(kActionAuthRegister);
    p.login = trimmed_text(login);
    p.email = trimmed_text(email);
    p.password = std::string(password);
    enqueue_request(net, std::move(p));
}

void net_send_auth_delete_account(NetClient& net, std::string_view confirmation) {
    if (!net.requests) {
        offline_answer_delete_account(net, confirmation);
        return;
    }
    if (refuse_deletion_without_connection(net, kActionAuthDeleteAccount)) return;
    ClientPacket p = blank_request(kActionAuthDeleteAccount);
    p.confirmation = trimmed_text(confirmation);
    enqueue_request(net, std::move(p));
}

void net_send_query_world_status(NetClient& net) {
    if (!net.requests) {
        offline_answer_world_status(net);
        return;
    }
    enqueue_request(net, blank_request(kActionQueryWorldStatus));
}

// ---- character ----

void net_send_char_create(NetClient& net, uint8_t slot, std::string_view name, std::string_view class_name) {
    if (!net.requests) {
        offline_answer_char_create(net, slot, name, class_name);
        return;
    }
    ClientPacket p = blank_request(kActionCharCreate);
    p.slot = capped_slot(slot);
    p.character_name = trimmed_text(name);
    p.class_name = trimmed_text(class_name);
    enqueue_request(net, std::move(p));
}

void net_send_char_delete(NetClient& net, uint8_t slot) {
    if (!net.requests) {
        offline_answer_char_delete(net, slot);
        return;
    }
    if (refuse_deletion_without_connection(net, kActionCharDelete)) return;
    send_slot(net, kActionCharDelete, slot);
}

void net_send_char_enter_game(NetClient& net, uint8_t slot) {
    if (!net.requests) {
        offline_answer_char_enter_game(net, slot);
        return;
    }
    send_slot(net, kActionCharEnterGame, slot);
}

void net_send_char_leave_world(NetClient& net) { send_plain(net, kActionCharLeaveWorld); }

void net_send_player_sync_request(NetClient& net) { send_plain(net, kActionPlayerSyncRequest); }

void net_send_char_allocate_stats(NetClient& net, const StatPoints& points) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionCharAllocateStats);
    p.stat_points = points;
    enqueue_request(net, std::move(p));
}

void net_send_char_update_auto_config(NetClient& net, const std::array<uint8_t, 5>& flags,
                                      const std::array<uint32_t, 5>& targets, uint8_t first, uint8_t second) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionCharUpdateAutoConfig);
    p.auto_stat_byte_1 = flags[0];
    p.auto_stat_byte_2 = flags[1];
    p.auto_stat_byte_3 = flags[2];
    p.auto_stat_byte_4 = flags[3];
    p.auto_stat_byte_5 = flags[4];
    p.auto_stat_target_1 = targets[0];
    p.auto_stat_target_2 = targets[1];
    p.auto_stat_target_3 = targets[2];
    p.auto_stat_target_4 = targets[3];
    p.auto_stat_target_5 = targets[4];
    p.auto_flag_a = first;
    p.auto_flag_b = second;
    enqueue_request(net, std::move(p));
}

void net_send_char_perform_reset(NetClient& net) { send_plain(net, kActionCharPerformReset); }

void net_send_char_perform_grand_reset(NetClient& net) { send_plain(net, kActionCharPerformGrandReset); }

void net_send_char_unlock_inv_tab(NetClient& net) { send_plain(net, kActionCharUnlockInvTab); }

void net_send_char_equip_nick_style(NetClient& net, uint8_t style) {
    send_cell_or_id(net, kActionCharEquipNickStyle, style);
}

void net_send_char_equip_gear_shader(NetClient& net, uint8_t first, uint8_t second) {
    send_cell_or_id(net, kActionCharEquipGearShader, pack_two_bytes(first, second));
}

void net_send_char_equip_nameplate_frame(NetClient& net, uint8_t frame) {
    send_cell_or_id(net, kActionCharEquipNameplateFrame, frame);
}

// ---- inventory, shop, vault and jewel bank ----

void net_send_item_move(NetClient& net, std::string_view item, uint16_t cell) {
    send_item_to_cell(net, kActionItemMove, item, cell);
}

void net_send_item_equip(NetClient& net, std::string_view item, std::optional<uint16_t> slot) {
    send_item_to_cell(net, kActionItemEquip, item, slot);
}

void net_send_item_unequip(NetClient& net, std::string_view item, std::optional<uint16_t> slot) {
    send_item_to_cell(net, kActionItemUnequip, item, slot);
}

void net_send_item_repair_single(NetClient& net, std::string_view item, uint8_t flag) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionItemRepairSingle);
    p.item_uid = std::string(item);
    p.repair_flag = flag;
    enqueue_request(net, std::move(p));
}

void net_send_item_repair_all(NetClient& net, uint8_t flag) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionItemRepairAll);
    p.repair_flag = flag;
    enqueue_request(net, std::move(p));
}

void net_send_item_apply_jewel(NetClient& net, std::string_view target, std::string_view jewel) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionItemApplyJewel);
    p.item_uid = std::string(target);
    p.jewel_item_uid = std::string(jewel);
    enqueue_request(net, std::move(p));
}

void net_send_item_destroy(NetClient& net, std::string_view item) { send_item(net, kActionItemDestroy, item); }

void net_send_item_use_consumable(NetClient& net, std::string_view item) {
    send_item(net, kActionItemUseConsumable, item);
}

void net_send_item_drop_ground(NetClient& net, std::string_view item, int32_t x, int32_t y) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionItemDropGround);
    p.item_uid = std::string(item);
    p.tile_x = x;
    p.tile_y = y;
    enqueue_request(net, std::move(p));
}

void net_send_item_split_stack(NetClient& net, std::string_view item, uint16_t amount, std::string_view mode) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionItemSplitStack);
    p.item_uid = std::string(item);
    p.split_amount = amount;
    p.split_mode = std::string(mode);
    enqueue_request(net, std::move(p));
}

// Kind 2 is the vault; every other kind sorts the bag.
void net_send_item_sort(NetClient& net, uint8_t kind) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kind == 2 ? kActionVaultItemSort : kActionItemSort);
    p.slot = kind;
    enqueue_request(net, std::move(p));
}

void net_send_loot_pickup(NetClient& net, uint64_t loot) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionLootPickup);
    p.loot_id = loot;
    enqueue_request(net, std::move(p));
}

// The two numbers travel in reverse order: the first in field 34, the second in field 33.
void net_send_shop_buy_item(NetClient& net, std::string_view code, int32_t first, int32_t second) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionShopBuyItem);
    p.shop_key = std::string(code);
    p.shop_item_value = first;
    p.shop_item_type = second;
    enqueue_request(net, std::move(p));
}

void net_send_shop_sell_item(NetClient& net, std::string_view item) { send_item(net, kActionShopSellItem, item); }

void net_send_shop_buyback_item(NetClient& net, std::string_view item) {
    send_item(net, kActionShopBuybackItem, item);
}

void net_send_vault_move_item(NetClient& net, std::string_view item, uint16_t cell) {
    send_item_to_cell(net, kActionVaultMoveItem, item, cell);
}

void net_send_vault_deposit_item(NetClient& net, std::string_view item, std::optional<uint16_t> cell) {
    send_item_to_cell(net, kActionVaultDepositItem, item, cell);
}

void net_send_vault_withdraw_item(NetClient& net, std::string_view item, std::optional<uint16_t> cell) {
    send_item_to_cell(net, kActionVaultWithdrawItem, item, cell);
}

void net_send_vault_transfer_zen(NetClient& net, int64_t amount, uint8_t direction) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionVaultTransferZen);
    p.zen_amount = amount;
    p.zen_direction = direction;
    enqueue_request(net, std::move(p));
}

void net_send_jewel_bank_action(NetClient& net, std::string_view sub, uint8_t first, int32_t value, uint8_t second) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionJewelBankAction);
    p.jewel_bank_command = std::string(sub);
    p.jewel_kind = first;
    p.jewel_bank_amount = value;
    p.jewel_auto_store = second;
    enqueue_request(net, std::move(p));
}

}  // namespace zo
