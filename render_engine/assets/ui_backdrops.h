// The class and world-map backdrops of the account screens. Only the rebuild after a surface
// format change is declared so far.
#pragma once

#include <cstdint>

#include "platform/gpu/texture_format.h"

namespace zo {

struct EngineState;

// Recreates the class and world-map backdrop pipelines for a new swap-chain format.
void rebuild_class_backdrop_pipelines(EngineState& engine, gpu::TextureFormat swapchain_format);
// Replaces the sanctum backdrop pipeline for a new MSAA sample count. Least form: the backdrops
// issue builds the pipeline.
void create_sanctum_backdrop_pipeline(EngineState& engine, uint32_t sample_count);

}  // namespace zo
