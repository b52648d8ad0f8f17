// Where the world's monster attack events go once a frame.
#pragma once

namespace zo {

struct EngineState;

// Drains the world's monster attack events: on the sky map each becomes a sky-map monster effect;
// the timed world-effect list of the other maps joins here with its pass.
void scene_route_world_fx(EngineState& engine);

}  // namespace zo
