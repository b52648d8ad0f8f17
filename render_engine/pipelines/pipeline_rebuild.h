// Rebuilds of the engine's pipeline sets after a change of the surface colour format. The
// pipelines themselves come with the GPU layer; until then there is nothing to rebuild.
#pragma once

#include <cstdint>

#include "platform/gpu/texture_format.h"

namespace zo {

struct EngineState;

// Rebuilds the shader modules and every pipeline set for a new swap-chain format.
void rebuild_pipelines_for_format(EngineState& engine, gpu::TextureFormat swapchain_format, uint32_t msaa_samples);

}  // namespace zo
