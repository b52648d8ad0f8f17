// What the boot asset load hands to the boot sequence. Least form: the boot-loading issue fills in
// the skeletons, meshes, world geometry, fonts, sprites and icons; this form reads the character
// catalog and the skills catalog and gives every texture the engine's global objects read a 1 x 1
// stand-in, so the boot can build all of its GPU objects.
#pragma once

#include <memory>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "ox_formats/skills_catalog.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_progress.h"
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
};

// Reads the boot assets from `packs`. A catalog that is present but broken fails the boot with its
// file and position; one the packs lack leaves the catalog empty (content packs without heroes).
// `tool_run` only silences progress; `progress` is none in the tool modes.
Result<LoadedAssets> load_boot_assets(const gpu::Device& device, const gpu::Queue& queue,
                                      std::shared_ptr<const PackSet> packs, bool tool_run, BootProgress* progress);

void release_loaded_assets(const gpu::Device& device, LoadedAssets& assets);

}  // namespace zo
