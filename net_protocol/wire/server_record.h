// The server record: the one record every server message travels as, with its three inline list
// elements (spawns, moves and actions of the entities in view). Decoded on the reader thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/content_records.h"
#include "net_protocol/wire/event_tracker_records.h"
#include "net_protocol/wire/guild_record.h"
#include "net_protocol/wire/market_records.h"
#include "net_protocol/wire/message_records.h"
#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/player_sync.h"
#include "net_protocol/wire/quest_records.h"
#include "net_protocol/wire/s6_records.h"
#include "net_protocol/wire/social_records.h"
#include "net_protocol/wire/wire_codec.h"

namespace zo {

struct EntitySpawn {
    int32_t entity_id = 0;
    std::string kind;
    int32_t type_id = 0;
    std::string code_name;
    int32_t spawn_id = 0;
    std::string display_name;
    std::string role_text;
    bool is_merchant = false;
    int32_t map_id = 0;
    uint32_t map_instance = 0;
    int32_t level = 0;
    int32_t life = 0;
    int32_t max_life = 0;
    int32_t stat_a = 0;
    int32_t stat_b = 0;
    int32_t stat_c = 0;
    int32_t tile_x = 0;
    int32_t tile_y = 0;
    int32_t origin_x = 0;
    int32_t origin_y = 0;
    int32_t area_begin_x = 0;
    int32_t area_begin_y = 0;
    int32_t area_end_x = 0;
    int32_t area_end_y = 0;
    int32_t wander_range = 0;
    int32_t wander_range_b = 0;
    int32_t stat_d = 0;
    int32_t stat_e = 0;
    int32_t stat_f = 0;
    int32_t direction = 0;
    int32_t move_speed_ms = 0;
    int32_t stat_g = 0;
    int32_t stat_h = 0;
    std::string anim_state;
    int32_t stat_i = 0;
    float scale = 0.0f;
    std::string asset_text_a;
    std::string asset_text_b;
    std::string asset_text_c;
    int32_t left_hand_bone = 0;
    std::string asset_text_d;
    int32_t right_hand_bone = 0;
    std::string asset_text_e;
    std::vector<uint16_t> effect_ids;

    bool operator==(const EntitySpawn&) const = default;
};
template <typename V>
void visit_fields(EntitySpawn& r, V& v) {
    v(r.entity_id);
    v(r.kind);
    v(r.type_id);
    v(r.code_name);
    v(r.spawn_id);
    v(r.display_name);
    v(r.role_text);
    v(r.is_merchant);
    v(r.map_id);
    v(r.map_instance);
    v(r.level);
    v(r.life);
    v(r.max_life);
    v(r.stat_a);
    v(r.stat_b);
    v(r.stat_c);
    v(r.tile_x);
    v(r.tile_y);
    v(r.origin_x);
    v(r.origin_y);
    v(r.area_begin_x);
    v(r.area_begin_y);
    v(r.area_end_x);
    v(r.area_end_y);
    v(r.wander_range);
    v(r.wander_range_b);
    v(r.stat_d);
    v(r.stat_e);
    v(r.stat_f);
    v(r.direction);
    v(r.move_speed_ms);
    v(r.stat_g);
    v(r.stat_h);
    v(r.anim_state);
    v(r.stat_i);
    v(r.scale);
    v(r.asset_text_a);
    v(r.asset_text_b);
    v(r.asset_text_c);
    v(r.left_hand_bone);
    v(r.asset_text_d);
    v(r.right_hand_bone);
    v(r.asset_text_e);
    v(r.effect_ids);
}

struct EntityMove {
    int32_t entity_id = 0;
    int32_t dest_x = 0;
    int32_t dest_y = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t direction = 0;
    std::string move_kind;
    int32_t duration_ms = 0;

    bool operator==(const EntityMove&) const = default;
};
template <typename V>
void visit_fields(EntityMove& r, V& v) {
    v(r.entity_id);
    v(r.dest_x);
    v(r.dest_y);
    v(r.x);
    v(r.y);
    v(r.direction);
    v(r.move_kind);
    v(r.duration_ms);
}

struct EntityAction {
    int32_t subject = 0;
    std::string kind;
    std::string label;
    int32_t cell_x = 0;
    int32_t cell_y = 0;
    int32_t target_x = 0;
    int32_t target_y = 0;
    int32_t target_count = 0;
    int32_t direction = 0;
    int32_t damage = 0;
    int32_t value = 0;
    int32_t value2 = 0;
    std::string effect_code;
    uint16_t skill_id = 0;
    uint8_t hit_kind = 0;
    std::vector<uint16_t> buff_ids;

    bool operator==(const EntityAction&) const = default;
};
template <typename V>
void visit_fields(EntityAction& r, V& v) {
    v(r.subject);
    v(r.kind);
    v(r.label);
    v(r.cell_x);
    v(r.cell_y);
    v(r.target_x);
    v(r.target_y);
    v(r.target_count);
    v(r.direction);
    v(r.damage);
    v(r.value);
    v(r.value2);
    v(r.effect_code);
    v(r.skill_id);
    v(r.hit_kind);
    v(r.buff_ids);
}

// Position 28: decoded and not used by this client.
struct OpaquePair {
    uint64_t first = 0;
    uint64_t second = 0;

    bool operator==(const OpaquePair&) const = default;
};
template <typename V>
void visit_fields(OpaquePair& r, V& v) {
    v(r.first);
    v(r.second);
}

struct ServerPacket {
    std::string packet_type;
    int32_t map_id = 0;
    uint32_t map_instance = 0;
    std::vector<EntitySpawn> entity_spawns;
    std::vector<EntityMove> entity_moves;
    std::vector<EntityAction> entity_actions;
    std::optional<AuthResult> auth_result;
    std::optional<PlayerSyncPayload> player_sync;
    std::vector<GroundLoot> ground_loot;
    std::optional<ChatMessageRecord> chat_message;
    std::vector<EventTrackerEntry> event_tracker;
    std::vector<PlayerRecord> players;
    std::optional<PartyState> party;
    std::vector<PartyListing> party_listings;
    std::optional<GuildState> guild;
    std::optional<TradeState> trade;
    std::optional<SocialPrompt> social_prompt;
    std::optional<DuelState> duel;
    std::optional<RemoteStoreView> remote_store;
    std::vector<MarketListing> market_listings;
    bool market_full_sync = false;
    std::optional<BattlePassState> battle_pass;
    std::vector<QuestRecord> quests;
    bool quest_full_sync = false;
    std::optional<ChaosPreview> chaos_preview;
    std::optional<ContentPayload> content;
    std::optional<S6StateSync> s6_state;
    std::optional<ServerAnnouncement> announcement;
    std::optional<OpaquePair> opaque_pair;

    bool operator==(const ServerPacket&) const = default;
};
template <typename V>
void visit_fields(ServerPacket& r, V& v) {
    v(r.packet_type);
    v(r.map_id);
    v(r.map_instance);
    v(r.entity_spawns);
    v(r.entity_moves);
    v(r.entity_actions);
    v(r.auth_result);
    v(r.player_sync);
    v(r.ground_loot);
    v(r.chat_message);
    v(r.event_tracker);
    v(r.players);
    v(r.party);
    v(r.party_listings);
    v(r.guild);
    v(r.trade);
    v(r.social_prompt);
    v(r.duel);
    v(r.remote_store);
    v(r.market_listings);
    v(r.market_full_sync);
    v(r.battle_pass);
    v(r.quests);
    v(r.quest_full_sync);
    v(r.chaos_preview);
    v(r.content);
    v(r.s6_state);
    v(r.announcement);
    v(r.opaque_pair);
}

// Decodes one plaintext frame body: positions 0 to 28 in order; bytes after them are ignored.
// A failure yields only the error kind; nothing of the record survives.
WireResult<ServerPacket> wire_decode_server_packet(std::span<const uint8_t> body);

// "monster" in any letter case is a monster; any other kind an NPC.
bool entity_spawn_is_monster(const EntitySpawn& spawn);

}  // namespace zo
