// Switching the world to another map at run time by the server's map number: a cache of recently
// left terrains, near meshes loaded before the map shows, far meshes streamed in nearest first.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_assets.h"

namespace zo {

struct EnginePipelines;

inline constexpr std::string_view kStartingMapPath = "maps/Varneth/Varneth.oxmap";
// A placed object within 28 cells of the hero (squared ground distance) is loaded before the map shows.
inline constexpr float kNearMeshDistanceSquared = 784.0f;
// A map that failed to load is tried again after this wait, doubled on every further failure.
inline constexpr std::chrono::milliseconds kMapRetryFirstWait{2000};
inline constexpr std::chrono::milliseconds kMapRetryLongestWait{60000};

// The map file of a server map number; unknown numbers (0 included) give the starting map.
std::string_view map_file_for_id(uint32_t map_id);
// The water textures' folder of a loaded map's name (ASCII case ignored).
std::string_view water_folder_for_map(std::string_view map_name);
// Whether a mesh material's albedo is prepared with alpha coverage.
bool wants_alpha_coverage(OxRenderMode mode);
// Terrains of recently left maps kept ready: 6, or 2 in reduced-resolution mode.
size_t terrain_cache_limit(bool reduced_resolution);

// `hero_cell` is the hero's (x, z) in map cells, none on the account screens. The caller records
// the map number as loaded only on success. A map that failed is not read again until its wait is
// over: the call gives the remembered error at once.
Result<OxMap> load_map_by_id(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                             const EnginePipelines& pipelines, uint32_t map_id, std::optional<glm::vec2> hero_cell);

}  // namespace zo
