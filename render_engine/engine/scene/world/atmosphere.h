// The atmosphere step of the scene: on the sky map it advances and draws the map's weather and the
// monster attack effects, and turns the flashes into thunder events for the audio; then the fauna.
#pragma once

#include <cstdint>
#include <string_view>

namespace zo {

struct EngineState;

inline constexpr uint32_t kSkyMapId = 10;
inline constexpr std::string_view kSkyArchObject = "CloudSanctumArch";

// Called once a frame by the scene build.
void scene_draw_atmosphere_and_fauna(EngineState& engine);

// Drains the world's monster attack events: on the sky map each becomes a sky-map monster effect;
// the timed world-effect list of the other maps joins here with its pass.
void scene_route_world_fx(EngineState& engine);

}  // namespace zo
