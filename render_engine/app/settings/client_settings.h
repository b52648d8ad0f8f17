// The client settings record and its file (only the fields the GPU start-up reads so far).
#pragma once

#include <cstdint>

#include "platform/result.h"

namespace zo {

struct ClientSettingsConfig {
    uint8_t graphics_backend = 0;  // 0 "Auto (Best)", 1 "DirectX 12", 2 "Vulkan 1.4", 3 "Low-VRAM Eco"
    uint8_t msaa_mode = 0;         // 0 off, 1 2x, 2 4x, 3 8x
    uint8_t world_lod_quality = 1;
};

// Reads settings.json from the per-user settings folder; an error when it is missing,
// unreadable or malformed (callers then use the defaults).
Result<ClientSettingsConfig> load_client_settings();

}  // namespace zo
