// Mesh prefetch: before the scene is built, the streamed meshes are taken in and every mesh the
// hero, the players within 24 tiles and the monsters and NPCs within 15.5 tiles need is loaded, so
// that no draw pass meets a missing mesh for something in view.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zo {

struct EngineState;

inline constexpr uint32_t kPrefetchStreamLimit = 6;
inline constexpr float kPrefetchPlayerRangeSq = 576.0f;    // 24 tiles
inline constexpr float kPrefetchEntityRangeSq = 240.25f;  // 15.5 tiles

// The companion mesh of a pet item (the Rediro's colour by its flags), or empty.
std::string_view pet_mesh_path(int32_t pet_id, uint32_t flags);

// The paths of this frame's wanted meshes, normalised, none registered yet; `wanted` is refilled.
void collect_wanted_meshes(EngineState& engine, std::vector<std::string>& wanted);

// Takes at most six streamed meshes, then (outside the account screens) loads every wanted mesh.
void prefetch_scene_meshes(EngineState& engine);

}  // namespace zo
