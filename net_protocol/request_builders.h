// One request builder per client action. Each fills one client record and puts it on the request
// queue; none waits for an answer. Offline (no queue) they return at once, except the seven account
// and character builders, which answer locally (offline_answers.h). Requests are never logged:
// they may carry the password.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/net_client.h"
#include "net_protocol/wire/client_record.h"
#include "net_protocol/wire/helper_config.h"

namespace zo {

// ---- account ----
void net_send_acc_buy_emote(NetClient& net, uint8_t emote);
void net_send_acc_buy_vip_days(NetClient& net, uint32_t days);
void net_send_acc_buy_nick_style(NetClient& net, uint8_t style);
void net_send_acc_buy_gear_shader(NetClient& net, uint8_t first, uint8_t second);
void net_send_acc_buy_nameplate_frame(NetClient& net, uint8_t frame);
void net_send_acc_unlock_vault_tab(NetClient& net);
void net_send_auth_login(NetClient& net, std::string_view login, std::string_view password);
void net_send_auth_register(NetClient& net, std::string_view login, std::string_view email, std::string_view password);
void net_send_auth_delete_account(NetClient& net, std::string_view confirmation);
void net_send_query_world_status(NetClient& net);

// ---- character ----
void net_send_char_create(NetClient& net, uint8_t slot, std::string_view name, std::string_view class_name);
void net_send_char_delete(NetClient& net, uint8_t slot);
void net_send_char_enter_game(NetClient& net, uint8_t slot);
void net_send_char_leave_world(NetClient& net);
void net_send_player_sync_request(NetClient& net);
void net_send_char_allocate_stats(NetClient& net, const StatPoints& points);
void net_send_char_update_auto_config(NetClient& net, const std::array<uint8_t, 5>& flags,
                                      const std::array<uint32_t, 5>& targets, uint8_t first, uint8_t second);
void net_send_char_perform_reset(NetClient& net);
void net_send_char_perform_grand_reset(NetClient& net);
void net_send_char_unlock_inv_tab(NetClient& net);
void net_send_char_equip_nick_style(NetClient& net, uint8_t style);
void net_send_char_equip_gear_shader(NetClient& net, uint8_t first, uint8_t second);
void net_send_char_equip_nameplate_frame(NetClient& net, uint8_t frame);

// ---- inventory, shop, vault and jewel bank ----
void net_send_item_move(NetClient& net, std::string_view item, uint16_t cell);
void net_send_item_equip(NetClient& net, std::string_view item, std::optional<uint16_t> slot);
void net_send_item_unequip(NetClient& net, std::string_view item, std::optional<uint16_t> slot);
void net_send_item_repair_single(NetClient& net, std::string_view item, uint8_t flag);
void net_send_item_repair_all(NetClient& net, uint8_t flag);
void net_send_item_apply_jewel(NetClient& net, std::string_view target, std::string_view jewel);
void net_send_item_destroy(NetClient& net, std::string_view item);
void net_send_item_use_consumable(NetClient& net, std::string_view item);
void net_send_item_drop_ground(NetClient& net, std::string_view item, int32_t x, int32_t y);
void net_send_item_split_stack(NetClient& net, std::string_view item, uint16_t amount, std::string_view mode);
void net_send_item_sort(NetClient& net, uint8_t kind);
void net_send_loot_pickup(NetClient& net, uint64_t loot);
void net_send_shop_buy_item(NetClient& net, std::string_view code, int32_t first, int32_t second);
void net_send_shop_sell_item(NetClient& net, std::string_view item);
void net_send_shop_buyback_item(NetClient& net, std::string_view item);
void net_send_vault_move_item(NetClient& net, std::string_view item, uint16_t cell);
void net_send_vault_deposit_item(NetClient& net, std::string_view item, std::optional<uint16_t> cell);
void net_send_vault_withdraw_item(NetClient& net, std::string_view item, std::optional<uint16_t> cell);
void net_send_vault_transfer_zen(NetClient& net, int64_t amount, uint8_t direction);
void net_send_jewel_bank_action(NetClient& net, std::string_view sub, uint8_t first, int32_t value, uint8_t second);

// ---- movement, combat and world ----
void net_send_player_state(NetClient& net, int32_t tile_x, int32_t tile_y, int32_t direction, uint8_t pose,
                           std::string_view pose_name, float x, float y, float facing, uint32_t pose_value);
void net_send_player_attack(NetClient& net, int32_t x, int32_t y, int32_t direction, int32_t target, int32_t target_x,
                            int32_t target_y, int32_t extra, uint16_t skill, std::string_view skill_name);
// An attack on the target from the attacker's own tile with skill number 0.
void net_send_basic_attack(NetClient& net, int32_t x, int32_t y, int32_t direction, int32_t target, int32_t extra,
                           std::string_view skill_name);
void net_send_npc_interact(NetClient& net, int32_t x, int32_t y, int32_t npc, std::string_view name);
void net_send_player_warp(NetClient& net, std::string_view destination);
void net_send_cancel_buff(NetClient& net, uint16_t buff);
void net_send_set_dark_raven_mode(NetClient& net, uint8_t mode);
// Sends a clamped copy of the config (none: field absent); the caller's config is not changed.
void net_send_helper_control(NetClient& net, std::string_view sub, const HelperConfig* config, int32_t x, int32_t y);
void net_send_helper_save_quiet(NetClient& net, const HelperConfig* config, int32_t x, int32_t y);

// ---- chat and social ----
// True when the request was queued, which is not delivery: a line queued just before the
// connection drops is lost without notice.
bool net_send_chat_send(NetClient& net, std::string_view channel, std::string_view target, std::string_view message,
                        std::vector<std::string> items);
void net_send_party_action(NetClient& net, std::string_view sub, int32_t target, std::string_view name, uint32_t value,
                           std::string_view first, std::string_view second, std::optional<PartyRequestArgs> args);
void net_send_guild_action_with_mark(NetClient& net, std::string_view sub, int32_t target, std::string_view name,
                                     std::string_view detail, std::string_view target_name,
                                     std::vector<uint8_t> mark_image, std::string mark_text);
void net_send_guild_action(NetClient& net, std::string_view sub, int32_t target, std::string_view name,
                           std::string_view detail, std::string_view target_name, std::vector<uint8_t> mark_image);
void net_send_trade_action(NetClient& net, std::string_view sub, int32_t target, std::string_view item, int64_t zen);
void net_send_duel_action(NetClient& net, std::string_view sub, int32_t target);
void net_send_social_prompt_reply(NetClient& net, uint64_t prompt, uint8_t accept);
void net_send_market_action(NetClient& net, std::string_view sub, std::string_view item, uint64_t price, uint8_t first,
                            int64_t value, uint8_t second, std::string_view note);

// ---- content, battle pass and chaos machine ----
void net_send_content_action(NetClient& net, std::string_view kind, std::string_view sub, uint8_t first,
                             uint8_t second, uint8_t third, uint32_t value, uint8_t fourth);
void net_send_s6_action(NetClient& net, S6ActionPayload payload);
void net_send_battle_pass_action(NetClient& net, std::string_view sub, uint16_t number, uint8_t flag, uint32_t value);
void net_send_chaos_mix(NetClient& net, std::vector<std::string> items, std::string_view recipe);
void net_send_chaos_preview(NetClient& net, uint32_t value, std::vector<std::string> items, std::string_view recipe);

}  // namespace zo
