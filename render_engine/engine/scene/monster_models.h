// Monster and NPC display names to model base paths (aliases, then the first map folder that holds
// the mesh), the height a summoned creature is shown at, and the resolved-path cache.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "render_engine/assets/mesh_registry.h"
#include "vfs_pack/pack_archive.h"

namespace zo {

struct EngineState;
struct LoadedAssets;

inline constexpr size_t kModelPathCacheLimit = 512;

// Display name exactly as passed -> base path, one map per kind; emptied whole when full.
struct ModelPathCache {
    PathMap<std::string> monsters;
    PathMap<std::string> npcs;
    PathMap<uint8_t> missing_logged;  // model paths already named in the log as missing
};

// One log line for a model the packs lack (the mesh registry found it missing, not merely still
// streaming), naming what it was wanted for; later calls for the same path say nothing.
void log_missing_model(ModelPathCache& cache, const MissingMeshSet& missing, std::string_view what,
                       std::string_view path);

// "monsters/<Map>/<Name>/<Name>" or "npcs/...", without an extension. Never fails. The answer is
// the cache's own entry, valid until the next call.
const std::string& monster_model_path(EngineState& engine, bool is_monster, std::string_view display_name);
const std::string& monster_model_path(ModelPathCache& cache, const LoadedAssets& assets, bool is_monster,
                                      std::string_view display_name);

// The height in world units a summoned creature of that name is shown at (names compared exactly).
float monster_display_scale(std::string_view name);

}  // namespace zo
