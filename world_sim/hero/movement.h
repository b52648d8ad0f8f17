// The hero's once-a-frame update: timers, regeneration, sway and animation clocks, route following,
// steps against walls, NPCs and event barriers, facing, the pending talk, prop, cast and attack, the
// combat target and summon, and the state reports to the server.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "net_protocol/net_client.h"
#include "ox_formats/ox_map.h"
#include "world_sim/entities/simulation.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

struct WorldState;

// The hero is `world.hero`; the world is needed for casts and the Vivo Dozev. `map`, `entities` and
// `net` are normally the world's own.
// `in_world`: a character has entered the world. Before that (the account screens) the hero still
// moves but its state is not reported: the realm has no character to place.
void ws_hero_movement_tick(WorldState& world, float dt, const OxMap& map, EntitySim& entities, NetClient& net,
                           bool in_world = true);

// Sends the hero's state report at once (online, and not while the helper walks the hero); restarts
// the report clock and remembers what was sent. A hero at a position or facing that is not a number
// reports nothing.
void ws_hero_send_state(HeroState& hero, NetClient& net);

// Tiles per second the hero walks or runs at.
float ws_hero_move_speed(const HeroState& hero, bool on_safe_cell);

// What the state report says of the hero's action.
struct HeroStateReport {
    uint8_t action = 0;
    std::string_view clip;  // the hero's emote_clip or empty
    float pose_x = 0.0f;
    float pose_z = 0.0f;
    uint32_t pose_seq = 0;
};
HeroStateReport ws_hero_state_report(const HeroState& hero);

// Online, a blow at a monster waits for the realm's word on it before the next swing at it: a record
// naming the monster (a hit, a miss, its death) ends the wait, so does the request's loss (target 0:
// every blow's, as at a drop).
bool ws_hero_awaits_attack_answer(const HeroState& hero, int32_t target);
void ws_hero_note_attack_answers(HeroState& hero, std::span<const EntityAction> actions);
void ws_hero_attack_lost(HeroState& hero, int32_t target);

// Reach of the basic attack with the selected weapon.
struct BasicAttackReach {
    float tiles = 1.42f;
    int32_t cells = 1;
};
BasicAttackReach ws_hero_attack_reach(const HeroState& hero);

// The basic attack's damage figure. Online it travels to the server as the client's own claim: the
// server must recompute it.
int32_t ws_hero_basic_damage(int32_t level);

}  // namespace zo
