// The once-per-frame update of the world: clocks and timers, the server's packets, the creatures,
// players, hero and companions, the notices and UI events that follow, and the ground marks.
#pragma once

namespace zo {

struct WorldState;

// `dt` is the frame's elapsed time in seconds (clamped to 0.0005..0.05 before use);
// `follow_camera` asks for the camera follow step.
void ws_world_tick(WorldState& world, float dt, bool follow_camera);

}  // namespace zo
