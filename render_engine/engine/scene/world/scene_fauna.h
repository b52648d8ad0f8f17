// The ambient creatures the world simulation moves, posed and pushed as skinned model instances.
#pragma once

#include <string_view>

namespace zo {

struct EngineState;

inline constexpr std::string_view kRavenBirdMesh = "maps/Varneth/Fauna/RavenBird/RavenBird.oxmesh";
inline constexpr std::string_view kRavenBirdRig = "maps/Varneth/Fauna/RavenBird/RavenBird.oxrig";
inline constexpr std::string_view kRiverTroutMesh = "maps/Varneth/Fauna/RiverTrout/RiverTrout.oxmesh";
inline constexpr std::string_view kRiverTroutRig = "maps/Varneth/Fauna/RiverTrout/RiverTrout.oxrig";

// The birds and trout near the camera target on the maps that have them; leaves the actor key 0.
void draw_fauna(EngineState& engine);

}  // namespace zo
