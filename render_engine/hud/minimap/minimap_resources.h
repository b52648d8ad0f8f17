// Creation of the minimap's state with its GPU objects: the starting map's images, one bind group
// per map over its satellite and blueprint images, the uniform buffer and the HUD pipeline.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/gpu/gpu.h"
#include "platform/gpu/texture_format.h"
#include "ox_formats/ox_bc_texture.h"
#include "platform/result.h"
#include "render_engine/hud/minimap/minimap_state.h"
#include "vfs_pack/pack_set.h"

namespace zo {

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

// A rectangle of a blueprint in texture coordinates that the TAB map draws as one cell, and the
// safe tint over it where it is plain land (the instance record of MinimapCellBuffer).
struct MinimapCell {
    float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    float safe = 0.0f;
};
// What the TAB map's shader can tell of each texel from the texels its five blueprint samples
// round a point over it can reach (the look reads only red and blue): whether all of them lie so
// far from the coast (blue 0.5) that no casing or contour shows, on which side, and whether the
// safe tint is constant there.
inline constexpr uint8_t kMinimapTexelNearCoast = 0, kMinimapTexelWater = 1, kMinimapTexelLand = 2,
                         kMinimapTexelSafeLand = 3;
std::vector<uint8_t> minimap_blueprint_texel_classes(const RgbaImage& blueprint);
// The blueprint's cells: blocks of 32 x 32 texels merged into rectangles, leaving out those all open
// water; first those all plain land of one tint, then the rest (`plain` counts the first).
struct MinimapBlueprintCells {
    std::vector<MinimapCell> cells;
    uint32_t plain = 0;
};
MinimapBlueprintCells minimap_blueprint_cells(const RgbaImage& blueprint);

// The HUD objects for a colour target of `target_format`. Images come from `packs` when given
// (each map lacking its own shares the starting map's textures); the shader is always the built-in one.
// The images are decoded and classed on worker threads, all ended before this returns.
Result<MinimapHud> minimap_create_hud(const gpu::Device& device, const gpu::Queue& queue,
                                      gpu::TextureFormat target_format, const PackSet* packs);

// A new minimap state for `swapchain_format`: HUD objects (none without a device), default markers
// on map 0, the local time taken from `clock`. A GPU failure is logged and leaves a state that
// draws no HUD layer.
MinimapState minimap_create_resources(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                      const Clock& clock, gpu::TextureFormat swapchain_format);

// Loads the markers of the developers' server-data folder when this build was configured with one
// and it exists (never in a release build); the folder used is logged.
void minimap_load_dev_markers(MinimapState& minimap);

}  // namespace zo
