// The class and world-map backdrops of the account screens. Only the rebuild after a surface
// format change is declared so far.
#pragma once

#include "platform/gpu/texture_format.h"

namespace zo {

struct EngineState;

// Recreates the class and world-map backdrop pipelines for a new swap-chain format.
void rebuild_class_backdrop_pipelines(EngineState& engine, gpu::TextureFormat swapchain_format);

}  // namespace zo
