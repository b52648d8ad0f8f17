// Which other players the hero may attack.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace zo {

struct WorldState;
struct RemotePlayer;
struct OxMap;

// One other player in the hero's list, with its hostility flags.
struct HostileTarget {
    int32_t entity_id = 0;  // the negated player id
    glm::vec3 position{};
    uint8_t alive = 0;
    uint8_t protected_member = 0;  // a party member the hero may not hit
    uint8_t attackable = 0;
    uint8_t hovered = 0;
};

// What the attack rules read of the world, gathered in one place.
struct HostilityContext {
    struct PartyMember {
        uint64_t character_key = 0;  // 0 none
        int32_t player_id = 0;
    };
    glm::vec3 hero_position{};
    std::vector<PartyMember> party;
    int32_t effective_map_id = 0;
    int32_t loaded_map_id = 0;
    bool royale = false;
    bool instance_active = false;
    uint8_t instance_kind = 0;  // 3 and 4 are team modes
    std::string team_text;      // the hero's team
    bool duel_active = false;
    int32_t duel_opponent_id = 0;
    std::string duel_opponent_name;
    bool garb_on = false;
    uint8_t faction = 0;  // 1 hunters, 2 assassins
    std::vector<std::string> contract_targets;
    std::string hero_name;
    std::string hero_guild;
    bool guild_war_active = false;
    std::string enemy_guild;
    bool non_pvp_zone = false;
    bool pvp_zone = false;
    bool hover_present = false;
    int32_t hover_player_id = 0;
};

HostilityContext ws_hostility_context(const WorldState& world);

// The attack rules, first match deciding; `players` is the list the id is looked up in.
bool can_attack_player(const HostilityContext& context, const OxMap& map, std::span<const RemotePlayer> players,
                       int32_t player_id);
bool ws_can_attack_player(const WorldState& world, int32_t player_id);
bool ws_can_attack_player(const WorldState& world, const RemotePlayer& player);
// One entry per listed player with a positive id, in list order.
std::vector<HostileTarget> build_hostile_targets(const HostilityContext& context, const OxMap& map,
                                                 std::span<const RemotePlayer> players);
// The same list written over `list`, whose storage is kept: the tick's form.
void build_hostile_targets_into(const HostilityContext& context, const OxMap& map,
                                std::span<const RemotePlayer> players, std::vector<HostileTarget>& list);
// Rebuilds the hero's list of players with their hostility flags.
void ws_refresh_hostile_targets(WorldState& world);

}  // namespace zo
