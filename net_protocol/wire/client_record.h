// The client record: the one record every request travels as, with its nested sub-records.
// Builders start from the default record (constant_one 1, target_id -1, all else empty or 0).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "net_protocol/wire/helper_config.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

// Points per character stat (CHAR_ALLOCATE_STATS).
struct StatPoints {
    int32_t strength = 0;
    int32_t agility = 0;
    int32_t vitality = 0;
    int32_t energy = 0;
    int32_t command = 0;
};
template <typename V>
void visit_fields(StatPoints& r, V& v) {
    v(r.strength);
    v(r.agility);
    v(r.vitality);
    v(r.energy);
    v(r.command);
}

// A world-content request (CONTENT_ACTION).
struct ContentActionArgs {
    std::string kind;
    std::string sub;
    uint8_t byte_a = 0;
    uint8_t byte_b = 0;
    uint8_t byte_c = 0;
    uint32_t value = 0;
    uint8_t byte_d = 0;
};
template <typename V>
void visit_fields(ContentActionArgs& r, V& v) {
    v(r.kind);
    v(r.sub);
    v(r.byte_a);
    v(r.byte_b);
    v(r.byte_c);
    v(r.value);
    v(r.byte_d);
}

// Party listing parameters (PARTY_ACTION); the same wire form as the party's matching settings.
struct PartyRequestArgs {
    std::string text_a;
    std::string text_b;
    uint8_t flag_0 = 0;
    uint8_t flag_1 = 0;
    uint8_t flag_2 = 0;
    uint8_t flag_3 = 0;
    uint8_t flag_4 = 0;
    uint8_t flag_5 = 0;
    uint8_t flag_6 = 0;
    uint8_t class_filter_0 = 0;
    uint8_t class_filter_1 = 0;
    uint8_t class_filter_2 = 0;
    uint8_t class_filter_3 = 0;
    uint8_t class_filter_4 = 0;
    uint8_t class_filter_5 = 0;
    uint8_t class_filter_6 = 0;
    int32_t min_a = 0;
    int32_t max_a = 0;
    int32_t min_b = 0;
    int32_t max_b = 0;
    int32_t min_c = 0;
    int32_t max_c = 0;
};
template <typename V>
void visit_fields(PartyRequestArgs& r, V& v) {
    v(r.text_a);
    v(r.text_b);
    v(r.flag_0);
    v(r.flag_1);
    v(r.flag_2);
    v(r.flag_3);
    v(r.flag_4);
    v(r.flag_5);
    v(r.flag_6);
    v(r.class_filter_0);
    v(r.class_filter_1);
    v(r.class_filter_2);
    v(r.class_filter_3);
    v(r.class_filter_4);
    v(r.class_filter_5);
    v(r.class_filter_6);
    v(r.min_a);
    v(r.max_a);
    v(r.min_b);
    v(r.max_b);
    v(r.min_c);
    v(r.max_c);
}

// The seven groups of a world-simulation command; a command fills the one group it needs.
struct S6TitleBadge {
    std::string command;
    uint8_t byte_a = 0;
    uint8_t byte_b = 0;
    std::string title;
    uint8_t badge = 0;
};
template <typename V>
void visit_fields(S6TitleBadge& r, V& v) {
    v(r.command);
    v(r.byte_a);
    v(r.byte_b);
    v(r.title);
    v(r.badge);
}

struct S6FriendMail {
    std::string command;
    std::string target;
    uint64_t value_a = 0;
    uint64_t value_b = 0;
    std::string text_a;
    std::string text_b;
    int64_t amount = 0;
};
template <typename V>
void visit_fields(S6FriendMail& r, V& v) {
    v(r.command);
    v(r.target);
    v(r.value_a);
    v(r.value_b);
    v(r.text_a);
    v(r.text_b);
    v(r.amount);
}

struct S6Faction {
    std::string command;
    std::string text_a;
    int64_t value_a = 0;
    int64_t value_b = 0;
    uint8_t flag = 0;
};
template <typename V>
void visit_fields(S6Faction& r, V& v) {
    v(r.command);
    v(r.text_a);
    v(r.value_a);
    v(r.value_b);
    v(r.flag);
}

struct S6Group4 {
    std::string command;
    std::string text_a;
    uint8_t byte_a = 0;
    uint8_t byte_b = 0;
    uint8_t byte_c = 0;
    std::vector<uint16_t> ids;
    uint16_t value = 0;
    uint8_t byte_d = 0;
};
template <typename V>
void visit_fields(S6Group4& r, V& v) {
    v(r.command);
    v(r.text_a);
    v(r.byte_a);
    v(r.byte_b);
    v(r.byte_c);
    v(r.ids);
    v(r.value);
    v(r.byte_d);
}

struct S6MasterTree {
    std::string command;
    uint16_t skill_id = 0;
    uint8_t points = 0;
};
template <typename V>
void visit_fields(S6MasterTree& r, V& v) {
    v(r.command);
    v(r.skill_id);
    v(r.points);
}

struct S6Group6 {
    std::string command;
    std::string text_a;
    std::string text_b;
    uint8_t byte_a = 0;
    uint8_t byte_b = 0;
};
template <typename V>
void visit_fields(S6Group6& r, V& v) {
    v(r.command);
    v(r.text_a);
    v(r.text_b);
    v(r.byte_a);
    v(r.byte_b);
}

struct S6CaseOpen {
    std::string case_id;
    uint8_t count = 0;
};
template <typename V>
void visit_fields(S6CaseOpen& r, V& v) {
    v(r.case_id);
    v(r.count);
}

struct S6ActionPayload {
    std::optional<S6TitleBadge> title_badge;
    std::optional<S6FriendMail> friend_mail;
    std::optional<S6Faction> faction;
    std::optional<S6Group4> group_4;
    std::optional<S6MasterTree> master_tree;
    std::optional<S6Group6> group_6;
    std::optional<S6CaseOpen> case_open;
};
template <typename V>
void visit_fields(S6ActionPayload& r, V& v) {
    v(r.title_badge);
    v(r.friend_mail);
    v(r.faction);
    v(r.group_4);
    v(r.master_tree);
    v(r.group_6);
    v(r.case_open);
}

// Position 92: an optional record this client never fills; it always travels as the tag 0.
struct ClientReservedRecord {};
inline void wire_write_value(WireWriter& w, const ClientReservedRecord&) { wire_write_byte(w, 0); }

struct ClientPacket {
    std::string action;
    int32_t constant_one = 1;
    int32_t tile_x = 0;
    int32_t tile_y = 0;
    int32_t direction = 0;
    int32_t target_id = -1;
    int32_t target_tile_x = 0;
    int32_t target_tile_y = 0;
    int32_t attack_extra = 0;
    uint16_t skill_id = 0;
    std::string skill_name;
    std::string login;
    std::string email;
    std::string password;  // secret: never logged or shown
    std::string spare_text_1;
    uint8_t slot = 0;
    std::string character_name;
    std::string class_name;
    StatPoints stat_points;
    uint8_t auto_stat_byte_1 = 0;
    uint8_t auto_stat_byte_2 = 0;
    uint8_t auto_stat_byte_3 = 0;
    uint8_t auto_stat_byte_4 = 0;
    uint8_t auto_stat_byte_5 = 0;
    uint32_t auto_stat_target_1 = 0;
    uint32_t auto_stat_target_2 = 0;
    uint32_t auto_stat_target_3 = 0;
    uint32_t auto_stat_target_4 = 0;
    uint32_t auto_stat_target_5 = 0;
    uint8_t auto_flag_a = 0;
    uint8_t auto_flag_b = 0;
    std::string item_uid;
    int32_t shop_item_type = 0;
    int32_t shop_item_value = 0;
    uint16_t cell_or_id = 0;
    uint8_t item_flag = 0;
    int64_t zen_amount = 0;
    uint8_t zen_direction = 0;
    std::string shop_key;
    uint64_t loot_id = 0;
    uint8_t repair_flag = 0;
    std::string helper_command;
    std::optional<HelperConfig> helper_config;
    std::string jewel_bank_command;
    uint8_t jewel_kind = 0;
    int32_t jewel_bank_amount = 0;
    uint8_t jewel_auto_store = 0;
    std::string warp_destination;
    std::string jewel_item_uid;
    uint16_t split_amount = 0;
    std::string split_mode;
    std::string chat_channel;
    std::string whisper_target;
    std::string chat_text;
    std::vector<std::string> linked_items;
    std::vector<std::string> mix_item_uids;
    std::string recipe_id;
    std::string spare_text_2;
    uint8_t spare_byte_1 = 0;
    std::vector<int32_t> spare_i32_list;
    int32_t spare_i32_1 = 0;
    int32_t spare_i32_2 = 0;
    int32_t spare_i32_3 = 0;
    StatPoints spare_stat_points;
    std::string subcommand;
    uint64_t prompt_id = 0;
    uint8_t prompt_accept = 0;
    std::optional<PartyRequestArgs> party_args;
    std::string party_text_a;
    std::string party_text_b;
    uint32_t party_value = 0;
    std::string guild_name;
    std::string guild_text;
    std::vector<uint8_t> guild_emblem;
    std::string guild_mark;
    std::string guild_role;
    std::string spare_text_3;
    std::vector<NamedI64> spare_named_values;
    std::string market_command;
    uint64_t listing_id = 0;
    uint8_t market_currency = 0;
    int64_t market_price = 0;
    uint8_t listing_days = 0;
    std::string market_password;  // secret: never logged or shown
    std::string battle_pass_command;
    uint16_t battle_pass_value16 = 0;
    uint8_t battle_pass_byte = 0;
    uint32_t battle_pass_value32 = 0;
    std::optional<ContentActionArgs> content_args;
    std::optional<S6ActionPayload> s6_payload;
    // Opaque client identity: sent empty; never a machine fingerprint or a user name.
    std::string client_identity;
    std::string confirmation;  // secret: never logged or shown
    ClientReservedRecord reserved_record;
    uint8_t state_action = 0;
    std::string dance_name;
    float pos_x = 0.0f;
    float pos_y = 0.0f;
    float angle = 0.0f;
    uint32_t pose_id = 0;
};

template <typename V>
void visit_fields(ClientPacket& r, V& v) {
    v(r.action);
    v(r.constant_one);
    v(r.tile_x);
    v(r.tile_y);
    v(r.direction);
    v(r.target_id);
    v(r.target_tile_x);
    v(r.target_tile_y);
    v(r.attack_extra);
    v(r.skill_id);
    v(r.skill_name);
    v(r.login);
    v(r.email);
    v(r.password);
    v(r.spare_text_1);
    v(r.slot);
    v(r.character_name);
    v(r.class_name);
    v(r.stat_points);
    v(r.auto_stat_byte_1);
    v(r.auto_stat_byte_2);
    v(r.auto_stat_byte_3);
    v(r.auto_stat_byte_4);
    v(r.auto_stat_byte_5);
    v(r.auto_stat_target_1);
    v(r.auto_stat_target_2);
    v(r.auto_stat_target_3);
    v(r.auto_stat_target_4);
    v(r.auto_stat_target_5);
    v(r.auto_flag_a);
    v(r.auto_flag_b);
    v(r.item_uid);
    v(r.shop_item_type);
    v(r.shop_item_value);
    v(r.cell_or_id);
    v(r.item_flag);
    v(r.zen_amount);
    v(r.zen_direction);
    v(r.shop_key);
    v(r.loot_id);
    v(r.repair_flag);
    v(r.helper_command);
    v(r.helper_config);
    v(r.jewel_bank_command);
    v(r.jewel_kind);
    v(r.jewel_bank_amount);
    v(r.jewel_auto_store);
    v(r.warp_destination);
    v(r.jewel_item_uid);
    v(r.split_amount);
    v(r.split_mode);
    v(r.chat_channel);
    v(r.whisper_target);
    v(r.chat_text);
    v(r.linked_items);
    v(r.mix_item_uids);
    v(r.recipe_id);
    v(r.spare_text_2);
    v(r.spare_byte_1);
    v(r.spare_i32_list);
    v(r.spare_i32_1);
    v(r.spare_i32_2);
    v(r.spare_i32_3);
    v(r.spare_stat_points);
    v(r.subcommand);
    v(r.prompt_id);
    v(r.prompt_accept);
    v(r.party_args);
    v(r.party_text_a);
    v(r.party_text_b);
    v(r.party_value);
    v(r.guild_name);
    v(r.guild_text);
    v(r.guild_emblem);
    v(r.guild_mark);
    v(r.guild_role);
    v(r.spare_text_3);
    v(r.spare_named_values);
    v(r.market_command);
    v(r.listing_id);
    v(r.market_currency);
    v(r.market_price);
    v(r.listing_days);
    v(r.market_password);
    v(r.battle_pass_command);
    v(r.battle_pass_value16);
    v(r.battle_pass_byte);
    v(r.battle_pass_value32);
    v(r.content_args);
    v(r.s6_payload);
    v(r.client_identity);
    v(r.confirmation);
    v(r.reserved_record);
    v(r.state_action);
    v(r.dance_name);
    v(r.pos_x);
    v(r.pos_y);
    v(r.angle);
    v(r.pose_id);
}

// Sub-record writers; the optional ones write the tag byte, then the fields when present.
void wire_write_stat_points(WireWriter& w, const StatPoints& points);
void wire_write_content_action_args(WireWriter& w, const std::optional<ContentActionArgs>& args);
void wire_write_party_request_args(WireWriter& w, const std::optional<PartyRequestArgs>& args);
void wire_write_s6_action_payload(WireWriter& w, const std::optional<S6ActionPayload>& payload);

// Positions 0 to 98 in order into a new buffer. Never fails.
std::vector<uint8_t> wire_encode_client_packet(const ClientPacket& packet);

}  // namespace zo
