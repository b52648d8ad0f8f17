// Builds the engine without a window for the headless tools.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/app/settings/settings_store.h"

namespace zo {

struct EngineState;  // engine_state.h

enum class HeadlessColorFormat : uint8_t { Rgba8UnormSrgb, Rgba8Unorm };

struct HeadlessBootstrapRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    HeadlessColorFormat surface_format = HeadlessColorFormat::Rgba8UnormSrgb;
    HeadlessColorFormat view_format = HeadlessColorFormat::Rgba8Unorm;
    std::string realm_address;
    bool full_preload = false;
    std::optional<SettingsHost> settings_host;  // none: the user's own settings folder
};

gpu::TextureFormat headless_texture_format(HeadlessColorFormat format);

// Requests a GPU device without a surface, mounts the packs and runs the boot sequence on the
// calling thread without progress reports. The first failing step's error comes back unchanged.
Result<std::unique_ptr<EngineState>> bootstrap_headless_engine(const gpu::Instance& instance,
                                                               const HeadlessBootstrapRequest& request);
// The same on an instance with the game's options.
Result<std::unique_ptr<EngineState>> bootstrap_headless_engine(const HeadlessBootstrapRequest& request);

}  // namespace zo
