// Builds the engine without a window for the headless tools.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/result.h"
#include "render_engine/engine/engine_state.h"

namespace zo {

enum class HeadlessColorFormat : uint8_t { Rgba8UnormSrgb, Rgba8Unorm };

struct HeadlessBootstrapRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    HeadlessColorFormat surface_format = HeadlessColorFormat::Rgba8UnormSrgb;
    HeadlessColorFormat view_format = HeadlessColorFormat::Rgba8Unorm;
    std::string realm_address;
    bool full_preload = false;
};

// Requests a GPU device without a surface, mounts the packs and runs the boot sequence.
Result<std::unique_ptr<EngineState>> bootstrap_headless_engine(const HeadlessBootstrapRequest& request);

}  // namespace zo
