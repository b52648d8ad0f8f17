// ENTITY_MOVES: moves of other players, the own hero and the monsters in view. Other players and
// monsters go to their simulations; the own hero is steered here. The server's auto-play helper
// walks the hero one tile at a time: the client follows with a short path instead of jumping and
// snaps only when it is far behind.
#include <algorithm>
#include <cstdlib>

#include <glm/geometric.hpp>

#include "world_sim/entities/entity_tick.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/packet_sync_handlers.h"
#include "world_sim/sim_common.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kHelperMovePrefix = "Helper";
constexpr float kSnapDistance = 6.5f;
constexpr size_t kAppendLimit = 9;
constexpr size_t kPruneLength = 6;

glm::vec2 tile_centre(int32_t x, int32_t y) {
    return {static_cast<float>(std::clamp(x, 1, 254)) + 0.5f, static_cast<float>(std::clamp(y, 1, 254)) + 0.5f};
}

bool walkable(const OxMap& map, glm::vec2 from, glm::vec2 to) { return ws_path_line_walkable(map.attributes, from, to); }

float step_speed(const EntityMove& m, int32_t px, int32_t py) {
    const int64_t dx = std::llabs(int64_t{m.x} - px);
    const int64_t dy = std::llabs(int64_t{m.y} - py);
    const bool one_step = dx <= 1 && dy <= 1 && (dx != 0 || dy != 0);
    if (!one_step || m.duration_ms < 180) return 0.0f;
    const float step = (dx == 0 || dy == 0) ? 1.0f : 1.41421f;
    return std::clamp(step / (static_cast<float>(m.duration_ms) / 1000.0f), 2.4f, 4.8f);
}

// H1 to H11: the hero follows the helper's step.
void helper_move(WorldState& world, const EntityMove& m) {
    HeroState& hero = world.hero;
    const OxMap& map = world.map;
    const PlayerRecord& me = world.local_player;
    const glm::vec2 h{hero.position.x, hero.position.z};
    const glm::vec2 P = tile_centre(m.x, m.y);
    const float t = static_cast<float>(m.duration_ms);

    hero.helper_moving = 1;
    hero.helper_step_time = std::clamp(t / 1000.0f + 0.55f, 0.75f, 1.35f);
    if (const float v = step_speed(m, me.cell_x, me.cell_y); v > 0.0f) {
        hero.helper_speed = hero.helper_speed > 0.1f ? 0.65f * hero.helper_speed + 0.35f * v : v;
    }

    const bool has_dest = m.dest_x > 0 && m.dest_y > 0 && (m.dest_x != m.x || m.dest_y != m.y);
    const glm::vec2 Q = has_dest ? tile_centre(m.dest_x, m.dest_y) : P;
    const float d = glm::distance(h, P);
    std::vector<glm::vec2>& path = hero.path;

    if (d > kSnapDistance) {
        path.clear();
        hero.position = on_ground(map, P);
        if (has_dest) {
            path.push_back(Q);
            hero.move_target = {1, on_ground(map, Q)};
        } else {
            hero.move_target = {};
        }
        return;
    }

    std::vector<glm::vec2> B;
    if (!has_dest) {
        B = {P};
    } else if (d <= 0.48f) {
        B = {Q};
    } else {
        const glm::vec2 pq = Q - P;
        const float pq_len = glm::length(pq);
        const bool passing = d <= 1.55f && pq_len > 0.1f && glm::dot(pq / pq_len, h - P) >= -0.15f &&
                             glm::distance(Q, h) < pq_len + 0.35f;
        B = passing ? std::vector<glm::vec2>{Q} : std::vector<glm::vec2>{P, Q};
    }
    const glm::vec2 T = B.back();

    bool replace = path.empty();
    if (!replace) {
        auto near_t = std::find_if(path.begin(), path.end(), [&](glm::vec2 p) { return glm::distance(p, T) <= 0.3f; });
        if (near_t != path.end()) {
            path.erase(near_t, path.end());
            path.insert(path.end(), B.begin(), B.end());
        } else {
            const glm::vec2 L = path.back();
            const float lt = glm::distance(L, T);
            if (path.size() < kAppendLimit && (lt <= 1.65f || (lt <= 2.4f && walkable(map, L, T)))) {
                path.insert(path.end(), B.begin(), B.end());
            } else {
                replace = true;
            }
        }
    }
    if (replace) {
        if (glm::distance(T, h) <= 0.75f || walkable(map, h, T)) {
            path = B;
        } else {
            std::vector<glm::vec2> found = ws_find_path(map, h, T);
            if (found.empty()) {
                path = B;
            } else {
                path = std::move(found);
                if (B.size() == 2 && glm::distance(path.back(), Q) > 0.25f) path.push_back(Q);
            }
        }
    }

    // Waypoints the hero has already passed, or can skip on a straight line, go.
    size_t skip = 0;
    while (path.size() - skip >= 2) {
        const glm::vec2 a = path[skip];
        const glm::vec2 b = path[skip + 1];
        const float ah = glm::distance(a, h);
        bool drop = ah < 0.35f;
        if (!drop && walkable(map, h, b)) {
            drop = (ah < 0.7f && glm::distance(b, a) > 0.1f && glm::dot(h - a, b - a) >= 0.0f) ||
                   path.size() - skip > kPruneLength;
        }
        if (!drop) break;
        ++skip;
    }
    path.erase(path.begin(), path.begin() + static_cast<std::ptrdiff_t>(skip));
    hero.move_target = {1, on_ground(map, path.front())};
}

void own_move(WorldState& world, const EntityMove& m) {
    HeroState& hero = world.hero;
    if (hero.action_state == kHeroActionDead) return;
    const bool relocation = m.move_kind == "Warp" || m.move_kind == "Teleport";
    const bool helper = m.move_kind.starts_with(kHelperMovePrefix);
    if (!relocation && !(helper && world.local_player.helper_running)) return;

    hero.action_time = 0.0f;
    hero.walking_to_tile = 0;
    if (relocation) {
        hero.path.clear();
        hero.move_target = {1, on_ground(world.map, tile_centre(m.x, m.y))};
    } else {
        helper_move(world, m);
    }
    world.local_player.cell_x = m.x;  // as sent, not clamped
    world.local_player.cell_y = m.y;
}

}  // namespace

void sync_entity_moves(WorldState& world, const std::vector<EntityMove>& moves) {
    std::optional<RemotePlayerIndex> index;
    for (const EntityMove& m : moves) {
        if (m.entity_id > 0) continue;
        if (m.entity_id < 0) {
            const std::optional<int32_t> player_id = player_id_of_entity(m.entity_id);
            if (!player_id) continue;
            if (!index) index = remote_player_index(world.remote_players);
            if (const auto at = find_remote_player(*index, *player_id)) {
                ws_remote_player_set_move(world.remote_players[*at], m.x, m.y, m.direction, m.duration_ms, world.map);
                continue;
            }
            int32_t& own_id = world.local_player.player_id;
            // Until the server names the own id, the first player it does not list is taken for it.
            if (own_id == 0) own_id = *player_id;
            if (own_id != *player_id) continue;
        }
        own_move(world, m);
    }
    ws_entities_apply_moves(world.entities, moves, world.map);
}

}  // namespace zo
