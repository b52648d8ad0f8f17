// Request builders for movement, combat, world, helper, chat, social, market, content, battle-pass
// and chaos-machine actions.
#include <algorithm>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_builders.h"
#include "net_protocol/request_common.h"

namespace zo {
namespace {

// Highest dark raven mode the server knows; larger ones are sent as this.
constexpr uint8_t kMaxDarkRavenMode = 2;

// Content, world-simulation, market and battle-pass requests name no target: field 6 is 0.
ClientPacket untargeted_request(std::string_view action) {
    ClientPacket p = blank_request(action);
    p.target_id = 0;
    return p;
}

}  // namespace

// ---- movement, combat and world ----

void net_send_player_state(NetClient& net, int32_t tile_x, int32_t tile_y, int32_t direction, uint8_t pose,
                           std::string_view pose_name, float x, float y, float facing, uint32_t pose_value) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionPlayerState);
    p.tile_x = tile_x;
    p.tile_y = tile_y;
    p.direction = direction;
    p.state_action = pose;
    p.dance_name = std::string(pose_name);
    p.pos_x = x;
    p.pos_y = y;
    p.angle = facing;
    p.pose_id = pose_value;
    enqueue_request(net, std::move(p));
}

void net_send_player_attack(NetClient& net, int32_t x, int32_t y, int32_t direction, int32_t target, int32_t target_x,
                            int32_t target_y, int32_t extra, uint16_t skill, std::string_view skill_name) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionPlayerAttack);
    p.tile_x = x;
    p.tile_y = y;
    p.direction = direction;
    p.target_id = target;
    p.target_tile_x = target_x;
    p.target_tile_y = target_y;
    p.attack_extra = extra;
    p.skill_id = skill;
    p.skill_name = std::string(skill_name);
    enqueue_request(net, std::move(p));
}

void net_send_basic_attack(NetClient& net, int32_t x, int32_t y, int32_t direction, int32_t target, int32_t extra,
                           std::string_view skill_name) {
    net_send_player_attack(net, x, y, direction, target, x, y, extra, 0, skill_name);
}

void net_send_npc_interact(NetClient& net, int32_t x, int32_t y, int32_t npc, std::string_view name) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionNpcInteract);
    p.tile_x = x;
    p.tile_y = y;
    p.target_id = npc;
    p.skill_name = std::string(name);
    enqueue_request(net, std::move(p));
}

void net_send_player_warp(NetClient& net, std::string_view destination) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionPlayerWarp);
    p.warp_destination = std::string(destination);
    enqueue_request(net, std::move(p));
}

void net_send_cancel_buff(NetClient& net, uint16_t buff) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionCancelBuff);
    p.skill_id = buff;
    enqueue_request(net, std::move(p));
}

void net_send_set_dark_raven_mode(NetClient& net, uint8_t mode) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionSetDarkRavenMode);
    p.skill_id = std::min(mode, kMaxDarkRavenMode);
    enqueue_request(net, std::move(p));
}

void net_send_helper_control(NetClient& net, std::string_view sub, const HelperConfig* config, int32_t x, int32_t y) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionHelperControl);
    p.helper_command = std::string(sub);
    if (config) p.helper_config = helper_config_clamp(*config);
    p.tile_x = x;
    p.tile_y = y;
    enqueue_request(net, std::move(p));
}

void net_send_helper_save_quiet(NetClient& net, const HelperConfig* config, int32_t x, int32_t y) {
    net_send_helper_control(net, kHelperSubSaveQuiet, config, x, y);
}

// ---- chat and social ----

bool net_send_chat_send(NetClient& net, std::string_view channel, std::string_view target, std::string_view message,
                        std::vector<std::string> items) {
    const std::string_view text = trim_unicode_white_space(message);
    if (text.empty() && items.empty()) return false;
    // The only builder that looks at the connection: a chat line is not held for a reconnect.
    if (!net.connected || !net.connected->load()) return false;
    if (!net.requests) return false;
    ClientPacket p = blank_request(kActionChatSend);
    p.chat_channel = trimmed_text(channel);
    p.whisper_target = trimmed_text(target);
    p.chat_text = std::string(text);
    p.linked_items = std::move(items);
    return enqueue_request(net, std::move(p));
}

void net_send_party_action(NetClient& net, std::string_view sub, int32_t target, std::string_view name, uint32_t value,
                           std::string_view first, std::string_view second, std::optional<PartyRequestArgs> args) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionPartyAction);
    p.subcommand = std::string(sub);
    p.target_id = target;
    p.character_name = trimmed_text(name);
    p.party_value = value;
    p.party_text_a = trimmed_text(first);
    p.party_text_b = trimmed_text(second);
    p.party_args = std::move(args);
    enqueue_request(net, std::move(p));
}

void net_send_guild_action_with_mark(NetClient& net, std::string_view sub, int32_t target, std::string_view name,
                                     std::string_view detail, std::string_view target_name,
                                     std::vector<uint8_t> mark_image, std::string mark_text) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionGuildAction);
    p.subcommand = std::string(sub);
    p.target_id = target;
    p.guild_name = trimmed_text(name);
    p.guild_text = std::string(detail);
    p.guild_role = trimmed_text(target_name);
    p.guild_emblem = std::move(mark_image);
    p.guild_mark = std::move(mark_text);
    enqueue_request(net, std::move(p));
}

void net_send_guild_action(NetClient& net, std::string_view sub, int32_t target, std::string_view name,
                           std::string_view detail, std::string_view target_name, std::vector<uint8_t> mark_image) {
    net_send_guild_action_with_mark(net, sub, target, name, detail, target_name, std::move(mark_image), {});
}

void net_send_trade_action(NetClient& net, std::string_view sub, int32_t target, std::string_view item, int64_t zen) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionTradeAction);
    p.subcommand = std::string(sub);
    p.target_id = target;
    p.item_uid = std::string(item);
    p.zen_amount = zen;
    enqueue_request(net, std::move(p));
}

void net_send_duel_action(NetClient& net, std::string_view sub, int32_t target) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionDuelAction);
    p.subcommand = std::string(sub);
    p.target_id = target;
    enqueue_request(net, std::move(p));
}

void net_send_social_prompt_reply(NetClient& net, uint64_t prompt, uint8_t accept) {
    if (!net.requests) return;
    ClientPacket p = blank_request(kActionSocialPromptReply);
    p.prompt_id = prompt;
    p.prompt_accept = accept;
    enqueue_request(net, std::move(p));
}

void net_send_market_action(NetClient& net, std::string_view sub, std::string_view item, uint64_t price, uint8_t first,
                            int64_t value, uint8_t second, std::string_view note) {
    if (!net.requests) return;
    ClientPacket p = untargeted_request(kActionMarketAction);
    p.market_command = std::string(sub);
    p.item_uid = std::string(item);
    p.listing_id = price;
    p.market_currency = first;
    p.market_price = value;
    p.listing_days = second;
    p.market_password = std::string(note);
    enqueue_request(net, std::move(p));
}

// ---- content, battle pass and chaos machine ----

void net_send_content_action(NetClient& net, std::string_view kind, std::string_view sub, uint8_t first,
                             uint8_t second, uint8_t third, uint32_t value, uint8_t fourth) {
    if (!net.requests) return;
    ClientPacket p = untargeted_request(kActionContentAction);
    p.content_args = ContentActionArgs{std::string(kind), std::string(sub), first, second, third, value, fourth};
    enqueue_request(net, std::move(p));
}

void net_send_s6_action(NetClient& net, S6ActionPayload payload) {
    if (!net.requests) return;
    ClientPacket p = untargeted_request(kActionS6Action);
    p.s6_payload = std::move(payload);
    enqueue_request(net, std::move(p));
}

void net_send_battle_pass_action(NetClient& net, std::string_view sub, uint16_t number, uint8_t flag, uint32_t value) {
    if (!net.requests) return;
    ClientPacket p = untargeted_request(kActionBattlePassAction);
    p.battle_pass_command = std::string(sub);
    p.battle_pass_value16 = number;
    p.battle_pass_byte = flag;
    p.battle_pass_value32 = value;
    enqueue_request(net, std::move(p));
}

void net_send_chaos_mix(NetClient& net, std::vector<std::string> items, std::string_view recipe) {
    if (!net.requests) return;
    ClientPacket p = untargeted_request(kActionBattlePassAction);
    p.battle_pass_command = std::string(kBattlePassSubChaosMix);
    p.mix_item_uids = std::move(items);
    p.recipe_id = std::string(recipe);
    enqueue_request(net, std::move(p));
}

void net_send_chaos_preview(NetClient& net, uint32_t value, std::vector<std::string> items, std::string_view recipe) {
    if (!net.requests) return;
    ClientPacket p = untargeted_request(kActionBattlePassAction);
    p.battle_pass_command = std::string(kBattlePassSubChaosPreview);
    p.mix_item_uids = std::move(items);
    p.recipe_id = std::string(recipe);
    p.battle_pass_value32 = value;
    enqueue_request(net, std::move(p));
}

}  // namespace zo
