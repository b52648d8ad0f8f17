// The engine's one state record, built by the boot sequence and owned by the main thread after.
// Only the parts that exist so far.
#pragma once

#include <string>

#include "platform/gpu/gpu.h"
#include "render_engine/app/client_app/render_config.h"

namespace zo {

struct EngineState {
    RenderConfig render_config;
    std::string adapter_label;
    gpu::Device device;
    gpu::Queue queue;
    gpu::TextureFormat surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    gpu::TextureFormat surface_format_linear = gpu::TextureFormat::Bgra8Unorm;
};

}  // namespace zo
