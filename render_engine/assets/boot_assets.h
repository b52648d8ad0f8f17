// What the boot asset load hands to the boot sequence. Least form: the boot-loading issue fills in
// the skeletons, meshes, world geometry, fonts, sprites and icons; this form reads the character
// catalog and the skills catalog and gives every texture the engine's global objects read a 1 x 1
// stand-in, so the boot can build all of its GPU objects.
#pragma once

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/engine/engine_gpu_globals.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct LoadedAssets {
    std::shared_ptr<const PackSet> packs;
    OxMap boot_map;
    OxCharacterCatalog character_catalog;
    OxSkillsCatalog skills;
    BootTextureViews views;
    std::vector<gpu::Texture> owned_textures;  // released with the engine state

    // Meshes, rigs and material textures.
    MeshRegistry mesh_registry;
    MeshIdList meshes_by_id;
    RigRegistry rig_registry;
    PathSet missing_meshes;   // only grows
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
};

// Reads the boot assets from `packs`. A catalog that is present but broken fails the boot with its
// file and position; one the packs lack leaves the catalog empty (content packs without heroes).
// `tool_run` only silences progress; `progress` is none in the tool modes.
Result<LoadedAssets> load_boot_assets(const gpu::Device& device, const gpu::Queue& queue,
                                      std::shared_ptr<const PackSet> packs, bool tool_run, BootProgress* progress);

void release_loaded_assets(const gpu::Device& device, LoadedAssets& assets);

}  // namespace zo
