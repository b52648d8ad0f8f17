// Creation of the minimap's state with its GPU objects: the starting map's images, one bind group
// per map over its satellite and blueprint images, the uniform buffer and the HUD pipeline.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/gpu/texture_format.h"
#include "platform/result.h"
#include "render_engine/hud/minimap/minimap_state.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EngineState;

struct MinimapMapImages {
    uint32_t map_id = 0;
    std::string_view folder;  // under "ui/minimap/"
    std::string_view prefix;  // of "<prefix>Satellite.png" and "<prefix>Blueprint.png"
    std::string_view label;   // of the bind group and its textures
};
// The thirteen maps with a fixed slot, in slot order, and the further maps.
std::span<const MinimapMapImages> minimap_fixed_maps();
std::span<const MinimapMapImages> minimap_extra_maps();
// The fixed slot of a map id, if it has one.
std::optional<size_t> minimap_fixed_map_slot(uint32_t map_id);

// The HUD objects for a colour target of `target_format`. Images come from `packs` when given
// (each map lacking its own shares the starting map's textures); the shader is always the built-in one.
Result<MinimapHud> minimap_create_hud(const gpu::Device& device, const gpu::Queue& queue,
                                      gpu::TextureFormat target_format, const PackSet* packs);

// A new minimap state for `swapchain_format`: HUD objects, default markers on map 0, clock taken.
// A GPU failure is logged and leaves a state that draws no HUD layer.
MinimapState minimap_create_resources(const EngineState& engine, gpu::TextureFormat swapchain_format);

// Loads the markers of the developers' server-data folder when this build was configured with one
// and it exists (never in a release build); the folder used is logged.
void minimap_load_dev_markers(MinimapState& minimap);

}  // namespace zo
