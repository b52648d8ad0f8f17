// What the boot asset load hands to the boot sequence: the UI state with its atlas (fonts, cursors,
// crest, sprites, icons), skeletons, the catalogs, the starting map with its terrain, the starting
// map's and the effects' meshes and textures, the cape meshes, the fallback, effect and noise
// textures and the bastion towers, with the bookkeeping the run-time loaders continue from.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "ox_formats/ox_rig.h"
#include "platform/channel.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/world_terrain/prepared_terrain.h"
#include "render_engine/engine/boot_texture_views.h"
#include "shader_ui/ui_state.h"
#include "vfs_pack/pack_set.h"
#include "world_sim/offline_data.h"

namespace zo {

// A map that failed to load: not read again before `retry_at` (the wait doubles each time).
struct FailedMapLoad {
    Error error;
    std::chrono::steady_clock::time_point retry_at;
    std::chrono::milliseconds wait{0};
};

inline constexpr size_t kFxTextureCount = 8;
inline constexpr std::string_view kFxTexturePaths[kFxTextureCount] = {
    "vfx/textures/ItemChromeGold.png", "vfx/textures/ItemChromeCyan.png", "vfx/textures/MagicSparkle.png",
    "vfx/textures/NebulaCosmos.png",   "vfx/textures/TorchFireStrip.png", "vfx/textures/TorchSmokePuff.png",
    "vfx/textures/EmberSpark.png",     "vfx/textures/AurvekZoFx.png"};
inline constexpr std::string_view kFireNoiseLabel = "vfx_fire_packed_256";
inline constexpr std::string_view kCharacterCatalogParseContext = "Failed to parse characters/catalog.json";
inline constexpr size_t kCapeSlotMeshes = 22;  // besides each strip's base mesh: slots 0-20 and the preview's 21

struct LoadedAssets {
    // Handed to the engine state's `ui` by the boot sequence.
    UiState ui;
    std::vector<EntitySpawn> offline_spawns;
    std::shared_ptr<const PackSet> packs;
    OxMap boot_map;
    OxCharacterCatalog character_catalog;
    OxSkillsCatalog skills;
    BootTextureViews views;  // borrowed from the fields below, or owned stand-ins
    std::vector<gpu::Texture> owned_textures;  // released with the engine state
    std::vector<gpu::TextureView> owned_views;
    std::array<SharedTextureView, kFxTextureCount> fx_textures;
    gpu::Texture fire_noise_texture;  // owned through owned_textures / owned_views
    gpu::TextureView fire_noise_view;
    gpu::Texture ui_atlas_texture;
    gpu::TextureView ui_atlas_view;
    uint32_t ui_atlas_rows = 0;  // the texture's height: the atlas's rows in use, grown on demand

    // Meshes, rigs and material textures.
    MeshRegistry mesh_registry;
    MeshIdList meshes_by_id;
    RigRegistry rig_registry;
    MissingMeshSet missing_meshes;
    PathSet deferred_meshes;  // in the packs, not loaded yet; only shrinks after boot
    TextureCache texture_cache;
    SharedTextureView fallback_white;   // "fallback_white_srgb"
    SharedTextureView fallback_normal;  // "fallback_flat_normal"
    SharedTextureView fallback_mask;    // "fallback_default_mask"
    // The mesh stream. The workers are declared first so that they are joined after the receiver
    // is gone (a worker blocked in a send wakes only then).
    MeshStreamWorkers mesh_streamers;
    std::optional<Receiver<StreamedMesh>> mesh_stream_rx;
    StreamStopFlag stream_stop = std::make_shared<std::atomic<bool>>(false);
    // Run-time map switching.
    PreparedTerrain terrain;
    std::vector<uint32_t> recent_map_ids;  // oldest left first
    std::unordered_map<uint32_t, PreparedTerrain> terrain_cache;
    uint32_t loaded_map_id = 0;
    std::unordered_map<uint32_t, FailedMapLoad> failed_map_loads;
};

inline constexpr std::string_view kSkeletonWorkerPanicked = "Worker panicked parsing .oxrig";

struct EnginePipelines;

// Reads the boot assets from `packs`. A missing or broken hero catalog, skeleton or starting map,
// a failed mesh batch or atlas fails the boot; missing textures, sprites and icons do not.
// `eager_all_meshes` loads every mesh now (the tool modes) instead of the starting map's and the
// effects'; `progress` is none in the tool modes. The offline population is looked for in
// `offline_data`, or beside the program and from the current folder when none is given.
Result<LoadedAssets> load_boot_assets(const gpu::Device& device, const gpu::Queue& queue,
                                      const EnginePipelines& pipelines, std::shared_ptr<const PackSet> packs,
                                      bool eager_all_meshes, BootProgress* progress,
                                      const std::optional<OfflineDataSources>& offline_data = std::nullopt);

// Thread count of the skeleton loaders: from 3 x the hardware threads (3 when unknown), a quarter
// up to 6, 2 below 8; at most one per rig.
uint32_t skeleton_worker_count(std::optional<uint32_t> hardware_threads, size_t rigs);

void release_loaded_assets(const gpu::Device& device, LoadedAssets& assets);

}  // namespace zo
