// What is around the player: the full snapshot of the map, monsters and NPCs entering view, items
// on the ground, the event tracker rows and the other players in view. Nothing of another map,
// instance or zone reaches the world.
#include <algorithm>
#include <utility>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "world_sim/content_actions.h"
#include "world_sim/inventory_and_items.h"
#include "world_sim/map_change.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/wire_text_caps.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

void keep_spawns_of(std::vector<EntitySpawn>& spawns, int32_t map_id, uint32_t instance) {
    std::erase_if(spawns, [&](const EntitySpawn& s) { return s.map_id != map_id || s.map_instance != instance; });
}

// Replaces the ground loot whole; the loot index follows it.
void replace_ground_loot(WorldState& world, std::vector<GroundLoot> loot) {
    world.ground_loot = std::move(loot);
    world.loot_index.clear();
    for (size_t i = 0; i < world.ground_loot.size(); ++i) world.loot_index.emplace(world.ground_loot[i].loot_id, i);
}

void drop_vanished_hover(WorldState& world) {
    if (world.hover_target && !world.loot_index.contains(*world.hover_target)) world.hover_target.reset();
}

void take_event_rows(WorldState& world, std::vector<EventTrackerEntry>& rows) {
    for (EventTrackerEntry& e : rows) {
        for (std::string* name : {&e.event_key, &e.event_name, &e.event_category, &e.map_name, &e.level_text})
            ws_cap_wire_text(*name, kWireNameCap);
        for (std::string* text : {&e.event_text_a, &e.location_text, &e.event_text_b, &e.schedule_text, &e.reward_text})
            ws_cap_wire_text(*text, kWireTextCap);
    }
    world.event_tracker = std::move(rows);
    world.event_tracker_stamp = world.world_clock;
}

// The first remote players of the previous list by player id and by character key, in list
// order; each is taken once.
struct OldPlayers {
    std::unordered_map<int32_t, std::vector<size_t>> by_id;
    std::unordered_map<uint64_t, std::vector<size_t>> by_key;
    std::vector<uint8_t> taken;
};

OldPlayers index_old(const std::vector<RemotePlayer>& old) {
    OldPlayers index;
    index.taken.assign(old.size(), 0);
    for (size_t i = old.size(); i-- > 0;) {
        // Stored newest first, so that the first one in list order sits at the back.
        index.by_id[old[i].record.player_id].push_back(i);
        if (old[i].record.character_key != 0) index.by_key[old[i].record.character_key].push_back(i);
    }
    return index;
}

template <typename Key>
std::optional<size_t> first_untaken(std::unordered_map<Key, std::vector<size_t>>& map, Key key,
                                    const std::vector<uint8_t>& taken) {
    auto found = map.find(key);
    if (found == map.end()) return std::nullopt;
    std::vector<size_t>& slots = found->second;
    while (!slots.empty() && taken[slots.back()] != 0) slots.pop_back();
    if (slots.empty()) return std::nullopt;
    return slots.back();
}

std::optional<size_t> match_old(OldPlayers& index, const PlayerRecord& entry) {
    std::optional<size_t> by_key;
    if (entry.character_key != 0) by_key = first_untaken(index.by_key, entry.character_key, index.taken);
    if (entry.player_id <= 0) return by_key;
    const std::optional<size_t> by_id = first_untaken(index.by_id, entry.player_id, index.taken);
    if (by_id && by_key) return std::min(*by_id, *by_key);
    return by_id ? by_id : by_key;
}

}  // namespace

void sync_world_snapshot(WorldState& world, ServerPacket& p, bool stale, std::string_view zone) {
    if (stale) {
        if (!p.event_tracker.empty()) take_event_rows(world, p.event_tracker);
        return;
    }
    keep_spawns_of(p.entity_spawns, p.map_id, p.map_instance);
    ws_entities_replace_all(world.entities, p.entity_spawns, world.map);

    std::erase_if(p.ground_loot, [&](const GroundLoot& g) {
        return g.map_id != p.map_id || g.instance != p.map_instance || !ground_loot_zone_accepted(g, zone);
    });
    replace_ground_loot(world, std::move(p.ground_loot));
    ws_apply_ground_loot(world, world.snapshot_seen == 0);
    drop_vanished_hover(world);

    if (!p.event_tracker.empty()) take_event_rows(world, p.event_tracker);
    world.snapshot_seen = 1;
}

void sync_viewport_entities(WorldState& world, ServerPacket& p, bool in_world, bool same_place) {
    if (in_world) {
        if (!same_place) return;
        keep_spawns_of(p.entity_spawns, p.map_id, p.map_instance);
    }
    if (!p.entity_spawns.empty()) ws_entities_merge_viewport(world.entities, p.entity_spawns, world.map);
}

void sync_ground_loot(WorldState& world, ServerPacket& p, std::string_view zone) {
    const int32_t map_id = ws_current_map_id(world);
    const uint32_t instance = world.local_player.map_instance;
    if (p.map_id != map_id || p.map_instance != instance) return;
    std::erase_if(p.ground_loot, [&](const GroundLoot& g) {
        return g.map_id != map_id || g.instance != instance || !ground_loot_zone_accepted(g, zone);
    });
    replace_ground_loot(world, std::move(p.ground_loot));
    ws_apply_ground_loot(world, false);
    drop_vanished_hover(world);
}

void sync_event_tracker(WorldState& world, ServerPacket& p) { take_event_rows(world, p.event_tracker); }

void sync_players(WorldState& world, ServerPacket& p, bool in_world) {
    const PlayerRecord& me = world.local_player;
    const uint64_t own_key = me.character_key;
    const std::string own_name(trim_unicode_white_space(me.name));
    const int32_t own_map = me.map_id;
    const uint32_t own_instance = me.map_instance;

    std::vector<RemotePlayer> old = std::move(world.remote_players);
    OldPlayers index = index_old(old);
    std::vector<RemotePlayer> next;
    next.reserve(p.players.size());
    const OxSkillsCatalog& skills = world.hero.skills.catalog;
    for (PlayerRecord& entry : p.players) {
        ws_cap_player_texts(entry);
        if (own_key != 0 && entry.character_key == own_key) continue;
        if (!own_name.empty() && ascii_iequals(own_name, entry.name)) continue;
        if (entry.map_instance != own_instance) continue;
        if (in_world && entry.map_id != own_map) continue;
        ws_guild_emblem_cache_apply(world, entry);
        if (const std::optional<size_t> at = match_old(index, entry)) {
            index.taken[*at] = 1;
            RemotePlayer player = std::move(old[*at]);
            ws_remote_player_apply_sync(player, std::move(entry), world.map);
            ws_remote_player_sync_summon(player, skills, world.map);
            next.push_back(std::move(player));
        } else {
            RemotePlayer player = ws_remote_player_from_wire(std::move(entry), world.map);
            ws_remote_player_sync_summon(player, skills, world.map);
            next.push_back(std::move(player));
        }
    }
    world.remote_players = std::move(next);

    if (world.selected_player) {
        const int64_t selected = *world.selected_player;
        const bool listed = std::any_of(world.remote_players.begin(), world.remote_players.end(),
                                        [&](const RemotePlayer& r) { return r.record.player_id == selected; });
        if (!listed) world.selected_player.reset();
    }
}

}  // namespace zo
