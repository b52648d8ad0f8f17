// The stand-in a creature is drawn with when the packs lack its model: an upright six-sided
// crystal built in code, registered once under a path no pack can hold, and drawn through the
// same mesh path as a packed model so that it takes the creature's tint, hover and selection.
#pragma once

#include <string_view>

#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo {

struct LoadedAssets;

inline constexpr std::string_view kStandInMarkerPath = "__engine/stand_in_marker.oxmesh";

// The crystal in unit size: its tips at y = -1 and y = +1, every vertex inside the unit sphere,
// so that scaled by a pick sphere's radius it fills that sphere's height and never leaves it.
OxMesh stand_in_marker_mesh();

// The registered stand-in, built and registered on first use. Without a GPU device the record
// holds only its bounds, as every mesh record built without a GPU does.
const GpuMesh* ensure_stand_in_marker(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                                      const EnginePipelines& pipelines);

}  // namespace zo
