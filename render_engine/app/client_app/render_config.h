// The renderer configuration: settings-derived fields and the device-derived ones the GPU
// start-up fills (only those fields so far).
#pragma once

#include <cstdint>
#include <utility>

#include "platform/gpu/gpu.h"
#include "render_engine/app/settings/client_settings.h"

namespace zo {

struct RenderConfig {
    // Device-derived (written when the device is created).
    uint8_t gpu_vendor = 3;  // 0 NVIDIA, 1 AMD, 2 Intel, 3 other
    uint32_t pci_vendor_id = 0;
    uint32_t msaa_sample_count = 1;
    uint32_t max_msaa_sample_count = 1;
    uint32_t max_texture_size = 2048;
    bool view_formats_supported = false;
    bool bc_texture_compression = false;
    bool storage_texture_path = false;
    bool streamline_usable = false;
    bool reflex_marker_present = false;
    bool fidelityfx_found = false;
    bool xess_found = false;
    uint8_t msaa_sample_mask = 1;  // bit values 1, 2, 4, 8
    uint8_t backend_kind = 0;      // 1 Direct3D 12, 2 Vulkan, 0 other
    uint8_t graphics_backend = 0;
    float drs_scale = 1.0f;
    // Settings-derived.
    uint8_t msaa_mode = 0;
    uint8_t world_lod_quality = 1;
};

// Overwrites the settings-derived fields and leaves the device-derived ones alone.
void apply_settings_to_render_config(RenderConfig& config, const ClientSettingsConfig& settings);

// (vendor code, PCI vendor id): by PCI id first, else by the adapter's name.
std::pair<uint8_t, uint32_t> gpu_vendor_from_adapter_name(const gpu::AdapterInfo& info);

}  // namespace zo
