#include "world_sim/packet_sync.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "platform/numeric.h"
#include "world_sim/content_sync.h"
#include "world_sim/entity_actions.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/player_sync.h"
#include "world_sim/world_state.h"
#include "world_sim/wire_text_caps.h"

namespace zo {
namespace {

constexpr std::string_view kMarketSync = "MARKET_SYNC";
constexpr std::string_view kBattlePassSync = "BATTLE_PASS_SYNC";
constexpr uint8_t kNoPinnedBadge = 255;
constexpr uint8_t kUiEventS6Notice = 3;
constexpr uint8_t kUiEventMatchPrompt = 22;
// A lane monster younger than this may not be listed by the server yet.
constexpr float kLaneGraceSeconds = 0.65f;
constexpr float kDyingSeconds = 6.0f;

// The transition a monster takes when its life drops to 0.
void start_dying(WorldEntity& e) {
    e.hp = 0;
    e.state = kEntityDying;
    e.faded = 0;
    e.anim_time = 0.0f;
    e.state_timer = kDyingSeconds;
    e.dying_time = 0.0f;
    e.sink = 0.0f;
    e.move_t = 1.0f;
    e.linger = 0.0f;
    e.move_from = e.position;
    e.move_to = e.position;
    e.effects.clear();
}

// Lane monsters the server no longer lists die at once, so a wave the server has cleared does not
// linger on the client.
void bastion_clean_up(WorldState& world) {
    const BastionState& bastion = world.content.bastion;
    auto& entities = world.entities.entities;
    if (!bastion.active || bastion.lane_path.size() < 2 || entities.empty()) return;
    std::vector<int32_t> live;
    live.reserve(bastion.live_entities.size());
    for (const BastionEntity& b : bastion.live_entities) live.push_back(b.entity_id);
    std::sort(live.begin(), live.end());
    for (WorldEntity& e : entities) {
        if (!is_bastion_map(e.map_id) || e.is_monster == 0 || e.is_merchant != 0) continue;
        if (e.state == kEntityDying || e.hp <= 0 || !(e.age > kLaneGraceSeconds)) continue;
        if (std::binary_search(live.begin(), live.end(), e.id)) continue;
        start_dying(e);
    }
}

void apply_s6_state(WorldState& world, S6StateSync sync) {
    const bool hall_of_fame = sync.hall_of_fame.has_value();
    const S6SyncFlags flags = s6_apply_state_sync(world.s6, std::move(sync));
    world.hero.triple_shot_bonus = s6_triple_shot_bonus(world.s6) ? 1 : 0;
    if (hall_of_fame) {
        PlayerRecord& me = world.local_player;
        me.title = world.s6.equipped_title;
        if (world.pending_title) {
            world.pending_title->title = world.s6.equipped_title;
            world.pending_title->chosen_ns = world.clock.monotonic_ns();
        }
        if (world.s6.pinned_badge == kNoPinnedBadge) {
            me.badge_id = 0;
            me.badge_flag = 0;
        }
    }
    if (flags.new_match_prompt) {
        ws_push_ui_event(world, ui_event(kUiEventMatchPrompt));
    } else if (flags.notice) {
        ws_push_ui_event(world, ui_event(kUiEventS6Notice));
    }
}

// Fields that count whatever the record's type. The payloads are moved out: no handler reads them.
void apply_always(WorldState& world, ServerPacket& p) {
    if (p.market_full_sync || p.packet_type == kMarketSync) {
        for (MarketListing& l : p.market_listings) ws_cap_market_texts(l);
        world.market_listings = std::move(p.market_listings);
        ++world.market_listings_version;
    }
    if (p.battle_pass) world.battle_pass = std::move(*p.battle_pass);
    if (p.quest_full_sync) {
        world.quests = std::move(p.quests);
    } else if (p.packet_type == kBattlePassSync && !p.quests.empty()) {
        world.quests = std::move(p.quests);
    }
    if (p.content) {
        const std::optional<BastionState>& section = p.content->bastion;
        const bool clean_up = section && section->active && !section->lane_path.empty();
        ws_apply_content_sync(world.content, std::move(*p.content), world.map);
        if (clean_up) bastion_clean_up(world);
    }
    if (p.s6_state) apply_s6_state(world, std::move(*p.s6_state));
}

struct Place {
    bool in_world = false;    // a character is in the world
    bool same_place = false;  // the record belongs to the character's map and instance
};

// One switch on the length, then at most four whole, case-sensitive comparisons.
void dispatch(WorldState& world, ServerPacket& p, std::string_view zone, Place place) {
    const std::string_view type = p.packet_type;
    switch (type.size()) {
        case 9:
            if (type == "DUEL_SYNC") {
                if (p.duel) world.duel = std::move(*p.duel);
            }
            return;
        case 10:
            if (type == "PARTY_SYNC") {
                sync_party(world, p);
            } else if (type == "GUILD_SYNC") {
                sync_guild(world, p);
            } else if (type == "TRADE_SYNC") {
                if (p.trade) world.trade = std::move(*p.trade);
            }
            return;
        case 11:
            if (type == "AUTH_RESULT") {
                sync_auth_result(world, p);
            } else if (type == "PLAYER_SYNC") {
                if (p.player_sync) ws_apply_player_sync(world, std::move(*p.player_sync));
            }
            return;  // MARKET_SYNC: step A only
        case 12:
            if (type == "CHAT_MESSAGE") {
                sync_chat_message(world, p.chat_message);
            } else if (type == "PLAYERS_SYNC") {
                sync_players(world, p, place.in_world);
            } else if (type == "ENTITY_MOVES") {
                if (place.in_world && !place.same_place) return;
                sync_entity_moves(world, p.entity_moves);
            }
            return;  // CONTENT_SYNC: step A only
        case 13:
            if (type == "CHAOS_PREVIEW") {
                world.chaos_preview = std::move(p.chaos_preview);
            } else if (type == "SOCIAL_PROMPT") {
                world.social_prompt = std::move(p.social_prompt);
            }
            return;
        case 14:
            if (type == "WORLD_SNAPSHOT") {
                sync_world_snapshot(world, p, place.in_world && !place.same_place, zone);
            } else if (type == "PARTY_LISTINGS") {
                world.party_listings = std::move(p.party_listings);
                ++world.party_listings_version;
            } else if (type == "ENTITY_ACTIONS") {
                ws_apply_entity_actions(world, p);
            }
            return;
        case 16:
            if (type == "GROUND_LOOT_SYNC") sync_ground_loot(world, p, zone);
            return;  // BATTLE_PASS_SYNC: step A only
        case 17:
            if (type == "VIEWPORT_ENTITIES") {
                sync_viewport_entities(world, p, place.in_world, place.same_place);
            } else if (type == "REMOTE_STORE_SYNC") {
                if (p.remote_store) {
                    ws_cap_remote_store_texts(*p.remote_store);
                    world.remote_store = std::move(*p.remote_store);
                }
            }
            return;
        case 18:
            if (type == "EVENT_TRACKER_SYNC") sync_event_tracker(world, p);
            return;
        case 19:
            if (type == "SERVER_ANNOUNCEMENT") sync_announcement(world, p);
            return;
        default:
            return;
    }
}

}  // namespace

glm::vec3 cell_point(const OxMap& map, int32_t cell_x, int32_t cell_y) {
    const float x = static_cast<float>(cell_x) + 0.5f;
    const float y = static_cast<float>(cell_y) + 0.5f;
    return {x, ox_map_height_at(map, x, y), y};
}

std::optional<int32_t> player_id_of_entity(int32_t entity_id) {
    if (entity_id >= 0 || entity_id == std::numeric_limits<int32_t>::min()) return std::nullopt;
    return static_cast<int32_t>(wrapping_neg(entity_id));
}

RemotePlayerIndex remote_player_index(const std::vector<RemotePlayer>& players) {
    RemotePlayerIndex index;
    index.by_player_id.reserve(players.size());
    for (size_t i = 0; i < players.size(); ++i) index.by_player_id.emplace(players[i].record.player_id, i);
    return index;
}

std::optional<size_t> find_remote_player(const RemotePlayerIndex& index, int32_t player_id) {
    auto found = index.by_player_id.find(player_id);
    if (found == index.by_player_id.end()) return std::nullopt;
    return found->second;
}

EntityIndex entity_index(const std::vector<WorldEntity>& entities) {
    EntityIndex index;
    index.by_id.reserve(entities.size());
    for (size_t i = 0; i < entities.size(); ++i) index.by_id.emplace(entities[i].id, i);
    index.list_size = entities.size();
    return index;
}

WorldEntity* find_entity(std::vector<WorldEntity>& entities, const EntityIndex& index, int32_t id) {
    auto found = index.by_id.find(id);
    if (found != index.by_id.end() && found->second < entities.size() && entities[found->second].id == id) {
        return &entities[found->second];
    }
    if (found == index.by_id.end() && index.list_size == entities.size()) return nullptr;
    auto it = std::find_if(entities.begin(), entities.end(), [&](const WorldEntity& e) { return e.id == id; });
    return it == entities.end() ? nullptr : &*it;
}

void ws_apply_server_packets(WorldState& world) {
    const std::string_view zone = world.zone_kind == 0 ? kZonePvp : kZoneNonPvp;
    // Taken out while the records apply: a handler that resets the world cannot pull the list away.
    std::vector<ServerPacket> packets = std::move(world.packet_batch);
    packets.clear();
    net_drain_incoming_into(world.net, packets);
    const bool in_world = world.local_player.level > 0;
    for (ServerPacket& p : packets) {
        apply_always(world, p);
        const PlayerRecord& me = world.local_player;
        const Place place{in_world, p.map_id == me.map_id && p.map_instance == me.map_instance};
        dispatch(world, p, zone, place);
        p = ServerPacket{};  // released before the next record is applied
    }
    packets.clear();
    world.packet_batch = std::move(packets);
}

}  // namespace zo
