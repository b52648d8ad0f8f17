// The ambient creatures the world simulation moves, posed and pushed as skinned model instances.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zo {

struct EngineState;

inline constexpr std::string_view kRavenBirdMesh = "maps/Varneth/Fauna/RavenBird/RavenBird.oxmesh";
inline constexpr std::string_view kRavenBirdRig = "maps/Varneth/Fauna/RavenBird/RavenBird.oxrig";
inline constexpr std::string_view kRiverTroutMesh = "maps/Varneth/Fauna/RiverTrout/RiverTrout.oxmesh";
inline constexpr std::string_view kRiverTroutRig = "maps/Varneth/Fauna/RiverTrout/RiverTrout.oxrig";
inline constexpr std::string_view kRedDragonMesh = "monsters/Varneth/RedDragon/RedDragon.oxmesh";
inline constexpr std::string_view kRedDragonRig = "monsters/Varneth/RedDragon/RedDragon.oxrig";
inline constexpr uint64_t kBirdKeyBase = 0x40000000;
inline constexpr uint64_t kRedDragonKeyBase = 0x48000000;
inline constexpr uint64_t kTroutKeyBase = 0x50000000;

// The birds, the sky map's red dragons and the trout on the maps that have them; birds and trout
// are culled by distance to the camera target and by the view before they are posed. Leaves the
// actor key 0. Returns how many poses it evaluated.
size_t draw_fauna(EngineState& engine);

}  // namespace zo
