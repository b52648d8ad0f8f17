#include "world_sim/hostility.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/map_change.h"
#include "world_sim/remote_players.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

std::string_view trim(std::string_view text) { return trim_unicode_white_space(text); }

const RemotePlayer* remote_player_by_id(std::span<const RemotePlayer> players, int32_t id) {
    for (const RemotePlayer& p : players) {
        if (p.record.player_id == id) return &p;
    }
    return nullptr;
}

bool in_party(const HostilityContext& c, const PlayerRecord& r, int32_t id) {
    return std::any_of(c.party.begin(), c.party.end(), [&](const HostilityContext::PartyMember& m) {
        return (m.character_key != 0 && m.character_key == r.character_key) || m.player_id == id;
    });
}

bool all_hostile(const HostilityContext& c) {
    return c.effective_map_id == kRoyaleMap || c.loaded_map_id == kRoyaleMap || c.royale ||
           (c.instance_active && (c.instance_kind == 0 || c.instance_kind == 3));
}

bool is_duel_opponent(const HostilityContext& c, const PlayerRecord& r, int32_t id) {
    if (!c.duel_active) return false;
    if (id == c.duel_opponent_id) return true;
    const std::string_view opponent = trim(c.duel_opponent_name);
    return !opponent.empty() && ascii_iequals(r.name, opponent);
}

bool named_in_contracts(const HostilityContext& c, std::string_view name) {
    return std::any_of(c.contract_targets.begin(), c.contract_targets.end(),
                       [&](const std::string& target) { return ascii_iequals(name, target); });
}

bool cell_safe(const OxMap& map, glm::vec3 p) { return map_point_is_safe(map, p); }

}  // namespace

HostilityContext ws_hostility_context(const WorldState& world) {
    HostilityContext c;
    c.hero_position = world.hero.position;
    for (const PartyMember& m : world.party.members) c.party.push_back({m.character_key, m.member_id});
    c.effective_map_id = ws_current_map_id(world);
    c.loaded_map_id = world.local_player.map_id;
    c.royale = world.s6.royale_mode != 0;
    c.duel_active = world.duel.duel_active;
    c.duel_opponent_id = world.duel.opponent_id;
    c.duel_opponent_name = world.duel.opponent_name;
    c.hero_name = world.local_player.name;
    c.hero_guild = world.local_player.guild_name;
    c.hover_present = world.hovered_player.found;
    c.hover_player_id = static_cast<int32_t>(world.hovered_player.id);
    // The PvP instance, the faction garb and faction, the hit contracts, the guild war and the zone
    // flags come from the season and match state, which the world does not hold yet: until then
    // they read as none.
    return c;
}

namespace {

// The attack rules for a listed player, first match deciding.
bool attack_rules(const HostilityContext& c, const OxMap& map, const RemotePlayer& player) {
    const PlayerRecord& r = player.record;
    const int32_t n = r.player_id;
    if (n <= 0 || !pr_alive(r) || r.hp <= 0) return false;
    const bool party = in_party(c, r, n);

    if (c.effective_map_id == kRoyaleMap || c.loaded_map_id == kRoyaleMap || c.royale) return true;
    if (c.instance_active && c.instance_kind <= 4) {
        switch (c.instance_kind) {
            case 4: return c.team_text.empty() || pr_team_text(r) != c.team_text;
            case 1: case 2: return !party;
            default: return true;
        }
    }
    if (pr_always_hostile(r) != 0) return true;
    if (cell_safe(map, c.hero_position) || cell_safe(map, player.position)) return false;
    // A player without a character key is fair game, but a safe cell protects it like anyone else.
    if (r.character_key == 0) return true;
    if (is_duel_opponent(c, r, n)) return true;
    if (party) return false;

    const std::string_view name = trim(r.name);
    if (c.garb_on) {
        if (c.faction != 0 && pr_faction_garb(r) != 0 && pr_faction(r) != 0 && pr_faction(r) != c.faction) return true;
        if (c.faction == 2 && !(c.non_pvp_zone && pr_faction_garb(r) == 0 && r.pk_level <= 3) &&
            named_in_contracts(c, name)) {
            return true;
        }
    }
    const std::string_view hero_name = trim(c.hero_name);
    if (!hero_name.empty() && pr_faction_garb(r) == 1 && pr_faction(r) == 2 && named_in_contracts(c, hero_name)) {
        return true;
    }
    if (c.garb_on && c.faction == 1 && r.pk_level > 3) return true;

    const std::string_view enemy = trim(c.enemy_guild);
    if (c.guild_war_active && !enemy.empty() && ascii_iequals(r.guild_name, enemy)) return true;
    const std::string_view guild = trim(c.hero_guild);
    if (!guild.empty() && ascii_iequals(guild, trim(r.guild_name))) return false;
    if (c.non_pvp_zone) return false;
    if (c.pvp_zone) return true;
    return r.pk_level >= 5;
}

}  // namespace

bool can_attack_player(const HostilityContext& c, const OxMap& map, std::span<const RemotePlayer> players,
                       int32_t n) {
    if (n <= 0) return false;
    const RemotePlayer* player = remote_player_by_id(players, n);
    return player && attack_rules(c, map, *player);
}

bool ws_can_attack_player(const WorldState& world, int32_t player_id) {
    return can_attack_player(ws_hostility_context(world), world.map, world.remote_players, player_id);
}

bool ws_can_attack_player(const WorldState& world, const RemotePlayer& player) {
    return ws_can_attack_player(world, player.record.player_id);
}

void build_hostile_targets_into(const HostilityContext& c, const OxMap& map, std::span<const RemotePlayer> players,
                                std::vector<HostileTarget>& list) {
    const bool everyone = all_hostile(c);
    list.clear();
    for (const RemotePlayer& p : players) {
        const int32_t n = p.record.player_id;
        if (n <= 0) continue;
        HostileTarget t;
        t.entity_id = -n;
        t.position = p.position;
        t.alive = p.record.hp > 0 && pr_alive(p.record) ? 1 : 0;
        const bool opponent = is_duel_opponent(c, p.record, n);
        t.protected_member = !opponent && !everyone && in_party(c, p.record, n) ? 1 : 0;
        // A lookup by id answers with the first listed player of that id: a repeated id takes the
        // verdict already written for it, so the list needs no index of its own.
        const auto first = std::find_if(list.begin(), list.end(), [&](const HostileTarget& h) { return h.entity_id == -n; });
        t.attackable = first != list.end() ? first->attackable : attack_rules(c, map, p) ? 1 : 0;
        t.hovered = c.hover_present && c.hover_player_id == n ? 1 : 0;
        list.push_back(t);
    }
}

std::vector<HostileTarget> build_hostile_targets(const HostilityContext& c, const OxMap& map,
                                                 std::span<const RemotePlayer> players) {
    std::vector<HostileTarget> list;
    list.reserve(players.size());
    build_hostile_targets_into(c, map, players, list);
    return list;
}

void ws_refresh_hostile_targets(WorldState& world) {
    build_hostile_targets_into(ws_hostility_context(world), world.map, world.remote_players, world.hero.hostile_targets);
}

}  // namespace zo
