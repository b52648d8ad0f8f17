#include "render_engine/app/client_app/render_config.h"

#include <algorithm>
#include <string>

namespace zo {

void apply_settings_to_render_config(RenderConfig& config, const ClientSettingsConfig& settings) {
    config.msaa_mode = std::min<uint8_t>(settings.msaa_mode, 3);
    config.graphics_backend = std::min<uint8_t>(settings.graphics_backend, 3);
    config.world_lod_quality = std::min<uint8_t>(settings.world_lod_quality, 2);
}

std::pair<uint8_t, uint32_t> gpu_vendor_from_adapter_name(const gpu::AdapterInfo& info) {
    switch (info.vendor) {
        case 0x10DE: return {0, info.vendor};
        case 0x1002:
        case 0x1022: return {1, info.vendor};
        case 0x8086: return {2, info.vendor};
        default: break;
    }
    std::string name = info.name;
    for (auto& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    auto has = [&](const char* s) { return name.find(s) != std::string::npos; };
    if (has("nvidia") || has("geforce") || has("rtx")) return {0, info.vendor};
    if (has("amd") || has("radeon")) return {1, info.vendor};
    if (has("intel") || has("arc")) return {2, info.vendor};
    return {3, info.vendor};
}

}  // namespace zo
