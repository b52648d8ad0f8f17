// The texture views the boot asset load provides to the global GPU objects and the render
// targets; apart from them so that the loaded assets can hold the views without the globals.
#pragma once

#include "platform/gpu/gpu.h"

namespace zo {

// Views of loaded textures that the global bind groups and the render targets read. Filled by the
// boot asset load; the fallback view serves every input a pass leaves unused.
struct BootTextureViews {
    gpu::TextureView chrome_gold;
    gpu::TextureView chrome_cyan;
    gpu::TextureView shiny;
    gpu::TextureView nebula_cosmos;
    gpu::TextureView water_caustics;
    gpu::TextureView water_foam;
    gpu::TextureView water_normal;
    gpu::TextureView fire_strip;
    gpu::TextureView smoke_puff;
    gpu::TextureView ember_spark;
    gpu::TextureView fire_packed;
    gpu::TextureView aurvek_fx;
    gpu::TextureView ui_atlas;
    gpu::TextureView fallback;
};

}  // namespace zo
