// The once-per-frame update of the world: clocks and timers, the server's packets, the creatures,
// players, hero and companions, the notices and UI events that follow, and the ground marks.
#pragma once

#include <cstdint>

namespace zo {

struct WorldState;

// What the hero's three companion slots are given this frame: the pet, the second companion (none
// beside item 1805, which fills both), the Vivo Dozev when owned and not the pet, and the mount the
// hero rides (0 in a safe cell, while posing or dancing, or without a walking mount).
struct CompanionItems {
    int32_t pet = 0;
    int32_t second = 0;
    int32_t raven = 0;
    int32_t mount = 0;
    bool safe_cell = false;
};
CompanionItems ws_companion_items(const WorldState& world);

// `dt` is the frame's elapsed time in seconds (clamped to 0.0005..0.05 before use); `in_world`: a
// character is in the world (not the account screens): the camera follows the hero and the hero's
// state is reported to the realm.
void ws_world_tick(WorldState& world, float dt, bool in_world);

}  // namespace zo
