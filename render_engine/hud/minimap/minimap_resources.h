// Creation of the minimap's GPU resources. Until the GPU layer lands a new state holds none.
#pragma once

#include <filesystem>

#include "platform/gpu/texture_format.h"
#include "platform/result.h"
#include "render_engine/hud/minimap/minimap_state.h"

namespace zo {

struct EngineState;

// A new minimap state with its images, textures, buffers and bind groups for `swapchain_format`.
MinimapState minimap_create_resources(const EngineState& engine, gpu::TextureFormat swapchain_format);

// Reads the minimap markers of a server-data folder. For now it reads none: the minimap starts
// without markers.
Status minimap_load_markers(MinimapState& minimap, const std::filesystem::path& server_data);

}  // namespace zo
