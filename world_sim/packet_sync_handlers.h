// The type handlers of packet sync and the small rules they share. Internal to world_sim: the rest
// of the engine goes through ws_apply_server_packets.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "net_protocol/wire/server_record.h"
#include "ox_formats/ox_map.h"
#include "world_sim/chat_and_events.h"

namespace zo {

struct WorldState;
struct RemotePlayer;
struct WorldEntity;

inline constexpr std::string_view kZonePvp = "PVP";
inline constexpr std::string_view kZoneNonPvp = "NON_PVP";

// An event of that kind without payload.
inline UiEvent ui_event(uint8_t kind) {
    UiEvent e;
    e.kind = kind;
    return e;
}

// The centre of a map cell with its ground height: (x + 0.5, height, y + 0.5).
glm::vec3 cell_point(const OxMap& map, int32_t cell_x, int32_t cell_y);

// The player id a negative entity id names: its negation taken in 64 bits. None for ids that
// name no player (0 and above) and for INT32_MIN, whose negation no player id can hold.
std::optional<int32_t> player_id_of_entity(int32_t entity_id);

// Looks players and creatures up by id without scanning the list for every entry: the first one
// with each id, as a scan would find it. Built once per record.
struct RemotePlayerIndex {
    std::unordered_map<int32_t, size_t> by_player_id;
};
RemotePlayerIndex remote_player_index(const std::vector<RemotePlayer>& players);
std::optional<size_t> find_remote_player(const RemotePlayerIndex& index, int32_t player_id);

struct EntityIndex {
    std::unordered_map<int32_t, size_t> by_id;
    size_t list_size = 0;  // the list's length when the index was built
};
EntityIndex entity_index(const std::vector<WorldEntity>& entities);
// The entity with that id; the index is checked against the list, so a list that changed since the
// index was built only costs a scan.
WorldEntity* find_entity(std::vector<WorldEntity>& entities, const EntityIndex& index, int32_t id);

void sync_chat_message(WorldState& world, std::optional<ChatMessageRecord>& record);
void sync_entity_moves(WorldState& world, const std::vector<EntityMove>& moves);
void sync_world_snapshot(WorldState& world, ServerPacket& packet, bool stale, std::string_view zone);
void sync_viewport_entities(WorldState& world, ServerPacket& packet, bool in_world, bool same_place);
void sync_ground_loot(WorldState& world, ServerPacket& packet, std::string_view zone);
void sync_event_tracker(WorldState& world, ServerPacket& packet);
void sync_players(WorldState& world, ServerPacket& packet, bool in_world);
void sync_party(WorldState& world, ServerPacket& packet);
void sync_guild(WorldState& world, ServerPacket& packet);
void sync_auth_result(WorldState& world, ServerPacket& packet);
void sync_announcement(WorldState& world, ServerPacket& packet);

}  // namespace zo
