#include "world_sim/hero/hero_commands.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include <fmt/format.h>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/numeric.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/name_tables.h"
#include "world_sim/sim_common.h"

namespace zo {
namespace {

// Prop poses of action_state.
constexpr uint8_t kActionSeat = kHeroActionSit;
constexpr uint8_t kActionPose = kHeroActionPose;
constexpr uint8_t kActionHeal = kHeroActionHeal;

constexpr int kTileRings = 5;
constexpr float kHeldReuseRadiusSq = 0.55f * 0.55f;
constexpr float kCastReuseRadiusSq = 1.25f * 1.25f;
constexpr float kNpcTalkDistance = 1.48f;
constexpr float kNpcOverlapSq = 0.01f;
constexpr float kPropReachSq = 0.48f * 0.48f;
constexpr int32_t kBesideNpcRings = 3;

bool dead_or_locked(const HeroState& hero) {
    return hero.action_state == kHeroActionDead || hero.commands_locked != 0;
}

// An emote (4) or a prop pose (5..7) ends when the hero is sent somewhere.
void end_emote_or_pose(HeroState& hero) {
    if (hero.action_state >= kHeroActionEmote && hero.action_state <= kActionHeal) {
        hero.action_time = 0.0f;
        hero.action_state = kHeroActionIdle;
    }
}

void set_move_target(HeroState& hero, glm::vec3 point) { hero.move_target = {1, point}; }
void set_move_target(HeroState& hero, const OxMap& map, glm::vec2 point) {
    set_move_target(hero, glm::vec3(point.x, ox_map_height_at(map, point.x, point.y), point.y));
}

void show_marker(HeroState& hero, glm::vec3 at) {
    hero.move_marker.position = at;
    hero.move_marker.remaining = kMarkerSeconds;
    hero.move_marker.age = 0.0f;
    hero.move_marker.state = kMarkerCountingDown;
}

float distance_sq(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

uint8_t clamped_tile(float v) {
    return static_cast<uint8_t>(std::clamp(saturating_cast<int32_t>(std::floor(v)), 0, 255));
}

bool tile_walkable(const OxMap& map, int32_t x, int32_t z) {
    if (x < 0 || x > 255 || z < 0 || z > 255) return false;
    const size_t index = static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x);
    return index < map.attributes.size() && (map.attributes[index] & kOxMapBlockedMask) == 0;
}

struct Tile {
    uint8_t x = 0;
    uint8_t z = 0;
};

// The first walkable cell in rings 1..5 around t, in scan order (rows from low z, each row from
// low x); no distance scoring.
std::optional<Tile> first_ring_tile(const OxMap& map, Tile t) {
    for (int r = 1; r <= kTileRings; ++r) {
        for (int dz = -r; dz <= r; ++dz) {
            const bool full_row = dz == -r || dz == r;
            for (int dx = -r; dx <= r; dx += full_row ? 1 : 2 * r) {
                const int32_t x = t.x + dx;
                const int32_t z = t.z + dz;
                if (tile_walkable(map, x, z)) return Tile{static_cast<uint8_t>(x), static_cast<uint8_t>(z)};
            }
        }
    }
    return std::nullopt;
}

// The walkable point near p when there is one, else p itself with its own height.
glm::vec3 walkable_goal(const OxMap& map, glm::vec3 p) {
    return ws_nearest_walkable_tile(map, ground(p)).value_or(p);
}

// Routes toward q: straight when the line is open, else the kept path when it still ends within
// reach of q, else a fresh path (or straight at q when none exists).
void route_to(HeroState& hero, const OxMap& map, glm::vec3 q, bool may_keep, float keep_radius_sq) {
    const glm::vec2 goal = ground(q);
    if (ws_path_line_walkable(map.attributes, ground(hero.position), goal)) {
        hero.path.clear();
        set_move_target(hero, q);
        return;
    }
    if (may_keep && !hero.path.empty() && distance_sq(hero.path.back(), goal) <= keep_radius_sq) {
        set_move_target(hero, map, hero.path.front());
        return;
    }
    ws_find_path(map, ground(hero.position), goal, hero.path);  // reuses the path's storage
    if (hero.path.empty()) {
        set_move_target(hero, q);
        return;
    }
    set_move_target(hero, map, hero.path.front());
}

void advance_pose_seq(HeroState& hero) {
    ++hero.pose_seq;
    if (hero.pose_seq == 0) hero.pose_seq = 1;
}

constexpr float kOneShotEmoteSeconds = 1.65f;

bool hero_is_female(const HeroState& hero) {
    return hero.class_index < hero.classes.size() && hero.classes[hero.class_index].is_female;
}

// Poses, victories and greetings have a clip of their own for female classes.
std::string emote_clip_for(const HeroState& hero, const OxEmoteDef& emote) {
    const bool female = hero_is_female(hero);
    if (emote.code == "Pose") return female ? "poseFemale1" : "poseMale1";
    if (female && emote.code == "Victory") return "emoteVictoryFemale";
    if (female && emote.code == "Greeting") return "emoteGreetingFemale";
    return emote.clip_name;
}

}  // namespace

bool ws_hero_walk_to_tile(HeroState& hero, const OxMap& map, uint8_t tile_x, uint8_t tile_z) {
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_attack = {};
    hero.pending_cast = {};
    hero.cast_at_player = 0;
    hero.skill_target = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    end_emote_or_pose(hero);

    const Tile from{clamped_tile(hero.position.x), clamped_tile(hero.position.z)};
    Tile t{tile_x, tile_z};
    if (t.x == from.x && t.z == from.z) return true;
    if (!tile_walkable(map, t.x, t.z)) {
        const auto free = first_ring_tile(map, t);
        if (!free) return false;
        t = *free;
    }

    std::vector<glm::vec2> route = ws_path_astar(map.attributes, from.x, from.z, t.x, t.z);
    if (route.empty()) return false;
    hero.walking_to_tile = 1;
    hero.target_tile_x = t.x;
    hero.target_tile_z = t.z;
    hero.path = std::move(route);
    set_move_target(hero, map, hero.path.front());

    const float cx = static_cast<float>(t.x) + 0.5f;
    const float cz = static_cast<float>(t.z) + 0.5f;
    show_marker(hero, glm::vec3(cx, ox_map_height_at(map, cx, cz), cz));
    return true;
}

TileCell ws_tile_beside_npcs(const OxMap& map, std::span<const WorldEntity> entities, glm::vec3 hero_position,
                             uint8_t tile_x, uint8_t tile_z) {
    const auto centre = [](int32_t x, int32_t z) {
        return glm::vec2(static_cast<float>(x) + 0.5f, static_cast<float>(z) + 0.5f);
    };
    // Nearer than a click on the NPC would stop, the two bodies and name plates overlap.
    const auto crowds_an_npc = [&](glm::vec2 at) {
        return std::any_of(entities.begin(), entities.end(), [&](const WorldEntity& e) {
            return e.is_monster == 0 && e.state != kEntityDying &&
                   distance_sq(ground(e.position), at) < kNpcTalkDistance * kNpcTalkDistance;
        });
    };
    const TileCell asked{tile_x, tile_z};
    const glm::vec2 goal = centre(tile_x, tile_z);
    if (!crowds_an_npc(goal)) return asked;
    // The nearest ring with a clear cell, and in it the cell nearest the tile (so the NPC stays
    // within talking range where it can), then the one on the hero's side.
    const glm::vec2 hero = ground(hero_position);
    for (int32_t r = 1; r <= kBesideNpcRings; ++r) {
        std::optional<TileCell> best;
        float best_goal = 0.0f, best_hero = 0.0f;
        for (int32_t dz = -r; dz <= r; ++dz) {
            for (int32_t dx = -r; dx <= r; ++dx) {
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                const int32_t x = tile_x + dx;
                const int32_t z = tile_z + dz;
                if (!tile_walkable(map, x, z) || crowds_an_npc(centre(x, z))) continue;
                const float to_goal = distance_sq(centre(x, z), goal);
                const float to_hero = distance_sq(centre(x, z), hero);
                if (!best || to_goal < best_goal || (to_goal == best_goal && to_hero < best_hero)) {
                    best = TileCell{static_cast<uint8_t>(x), static_cast<uint8_t>(z)};
                    best_goal = to_goal;
                    best_hero = to_hero;
                }
            }
        }
        if (best) return *best;
    }
    return asked;
}

void ws_hero_walk_to_point(HeroState& hero, glm::vec3 point, bool held, const OxMap* map) {
    if (dead_or_locked(hero)) return;
    hero.walking_to_tile = 0;
    hero.helper_moving = 0;
    hero.helper_step_time = 0.0f;
    hero.pending_attack = {};
    hero.pending_cast = {};
    hero.cast_at_player = 0;
    hero.skill_target = {};
    hero.support_target = {};
    hero.facing_target = {};
    hero.facing_time = 0.0f;
    hero.pending_talk = {};
    hero.pending_prop = {};
    end_emote_or_pose(hero);

    glm::vec3 marker = point;
    if (map == nullptr) {
        hero.path.clear();
        set_move_target(hero, point);
    } else {
        const glm::vec3 q = walkable_goal(*map, point);
        route_to(hero, *map, q, held, kHeldReuseRadiusSq);
        marker = glm::vec3(q.x, std::max(q.y, ox_map_height_at(*map, q.x, q.z)), q.z);
    }

    // A held drag keeps the marker's age running; a release (or a fresh marker) restarts it.
    HeroMoveMarker& m = hero.move_marker;
    const bool was_hidden = m.state == kMarkerHidden;
    m.position = marker;
    m.remaining = kMarkerSeconds;
    if (was_hidden || !held) m.age = 0.0f;
    m.state = held ? kMarkerHeld : kMarkerCountingDown;
}

void ws_hero_target_entity(HeroState& hero, int32_t entity_id, std::span<const WorldEntity> entities) {
    if (dead_or_locked(hero)) return;
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_cast = {};
    hero.cast_at_player = 0;
    hero.skill_target = {};
    hero.pending_prop = {};
    if (hero.action_state >= kActionSeat) hero.action_state = kHeroActionIdle;  // an emote keeps playing

    const auto it = std::find_if(entities.begin(), entities.end(), [&](const WorldEntity& e) {
        return e.id == entity_id && e.state != kEntityDying && e.hp > 0;
    });
    if (it == entities.end()) return;
    const WorldEntity& e = *it;

    if (e.is_monster != 0) {
        hero.pending_talk = {};
        hero.pending_attack = {1, entity_id};
        set_move_target(hero, e.position);
        log_line("Hero", fmt::format("attack ordered on monster {}", entity_id));
        return;
    }

    // Stop short of the NPC on the hero's side of it; straight on top of it, step toward lower z.
    const glm::vec2 d(hero.position.x - e.position.x, hero.position.z - e.position.z);
    const float d2 = d.x * d.x + d.y * d.y;
    const glm::vec2 offset = d2 > kNpcOverlapSq ? d / std::sqrt(d2) * kNpcTalkDistance : glm::vec2(0.0f, -kNpcTalkDistance);
    const glm::vec3 approach(e.position.x + offset.x, e.position.y, e.position.z + offset.y);
    hero.pending_attack = {};
    hero.pending_talk = {1, entity_id};
    set_move_target(hero, approach);
    show_marker(hero, approach);
}

void ws_hero_approach_cast(HeroState& hero, uint16_t skill_id, int32_t target_id, glm::vec3 point, bool at_player,
                           const OxMap& map) {
    if (dead_or_locked(hero)) return;
    hero.walking_to_tile = 0;
    hero.helper_moving = 0;
    hero.helper_step_time = 0.0f;
    hero.pending_attack = {};
    hero.facing_target = {};
    hero.facing_time = 0.0f;
    hero.pending_talk = {};
    hero.pending_prop = {};
    end_emote_or_pose(hero);

    hero.pending_cast = {1, skill_id, target_id};
    if (target_id < 0 && at_player) hero.cast_at_player = 1;
    route_to(hero, map, walkable_goal(map, point), true, kCastReuseRadiusSq);
}

void ws_hero_take_prop_pose(HeroState& hero, uint32_t prop_kind, glm::vec3 point, float angle, const OxMap& map) {
    const glm::vec2 b = ground(point);
    hero.position = glm::vec3(b.x, ox_map_height_at(map, b.x, b.y), b.y);
    hero.move_target = {};
    hero.velocity = glm::vec3(0.0f);
    hero.pending_prop = {};
    hero.action_time = 0.0f;
    hero.anim_time = 0.0f;
    advance_pose_seq(hero);
    switch (prop_kind) {
        case 6:
        case 150:
        case 151: hero.action_state = kActionSeat; break;
        case 133: hero.action_state = kActionPose; break;
        case 138: hero.action_state = kActionHeal; break;
        default: hero.action_state = kHeroActionIdle; break;
    }
    // Seats of kinds 6 and 151 keep the hero's heading; the others turn it to the prop's angle.
    if (prop_kind == 133 || prop_kind == 138 || prop_kind == 150) {
        hero.yaw = angle;
        hero.rotation = glm::vec4(0.0f, std::sin(angle / 2.0f), 0.0f, std::cos(angle / 2.0f));
    }
}

void ws_hero_use_prop(HeroState& hero, uint32_t prop_kind, glm::vec3 point, float angle, const OxMap& map) {
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_attack = {};
    hero.pending_talk = {};
    if (hero.action_state == kHeroActionEmote) hero.action_time = 0.0f;

    const glm::vec2 b = ground(point);
    const float h = ox_map_height_at(map, b.x, b.y);
    if (distance_sq(ground(hero.position), b) <= kPropReachSq) {
        ws_hero_take_prop_pose(hero, prop_kind, point, angle, map);
        return;
    }

    const Tile from{clamped_tile(hero.position.x), clamped_tile(hero.position.z)};
    Tile goal{clamped_tile(b.x), clamped_tile(b.y)};
    glm::vec2 w = b;
    if (!tile_walkable(map, goal.x, goal.z)) {
        const auto near = ws_nearest_walkable_tile(map, b);
        if (!near) return;
        w = ground(*near);
        goal = Tile{clamped_tile(w.x), clamped_tile(w.y)};
    }

    std::vector<glm::vec2> route = ws_path_astar(map.attributes, from.x, from.z, goal.x, goal.z);
    const bool same_cell = from.x == goal.x && from.z == goal.z;
    if (!route.empty()) route.back() = w;
    if (same_cell) {
        set_move_target(hero, glm::vec3(b.x, h, b.y));
    } else if (!route.empty()) {
        hero.path = std::move(route);
        set_move_target(hero, map, hero.path.front());
    } else {
        return;
    }
    hero.pending_prop = {1, prop_kind, glm::vec3(b.x, h, b.y), angle};
    show_marker(hero, glm::vec3(b.x, std::max(h, ox_map_height_at(map, b.x, b.y)), b.y));
}

void ws_hero_play_emote(HeroState& hero, uint32_t index, double unix_seconds) {
    if (hero.action_state == kHeroActionDead || hero.emotes.empty()) return;
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_prop = {};

    const OxEmoteDef& emote = hero.emotes[index % hero.emotes.size()];
    std::string clip = emote_clip_for(hero, emote);
    // The same looping emote again is the way to stop it; a one-shot one simply restarts.
    if (hero.action_state == kHeroActionEmote && emote.looping && hero.emote_clip == clip) {
        hero.action_state = kHeroActionIdle;
        hero.emote_clip.clear();
        hero.emote_loops = 0;
        hero.anim_time = 0.0f;
        hero.action_time = 0.0f;
        advance_pose_seq(hero);
        return;
    }
    hero.action_state = kHeroActionEmote;
    // Dances start at the phase the wall clock gives, so every dancer in view moves in step.
    hero.anim_time = ws_dance_phase(clip, unix_seconds).value_or(0.0f);
    hero.emote_clip = std::move(clip);
    hero.emote_loops = emote.looping ? 1 : 0;
    hero.action_time = emote.looping ? 0.0f : kOneShotEmoteSeconds;
    advance_pose_seq(hero);
    hero.move_target.moving = 0;
}

void ws_hero_play_emote(HeroState& hero, uint32_t index) {
    ws_hero_play_emote(hero, index, static_cast<double>(system_clock_source().unix_ms()) / 1000.0);
}

}  // namespace zo
