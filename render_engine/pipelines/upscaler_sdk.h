// Optional vendor upscaler and latency libraries: found beside the program, bound to a raw
// Direct3D 12 device, dispatched once a frame, and the two status texts the settings window shows
// for them. On the Vulkan back end nothing binds and the engine's own upscaler always runs.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/gpu/gpu.h"

namespace zo {

inline constexpr const char* kStreamlineLibrary = "sl.interposer.dll";
inline constexpr const char* kFidelityFxLibrary = "amd_fidelityfx_upscaler_dx12.dll";
inline constexpr const char* kFidelityFxLegacyLibrary = "amd_fidelityfx_dx12.dll";
inline constexpr const char* kXessLibrary = "libxess.dll";

// Library state value meaning "not available; the built-in path runs instead".
inline constexpr uint8_t kUpscalerUnavailable = 2;

struct UpscalerProbe {
    std::string adapter_name;
    uint32_t gpu_vendor = 3;  // 0 NVIDIA, 1 AMD, 2 Intel, 3 other
    uint32_t pci_vendor_id = 0;
    bool sl_found = false;
    bool sl_init_and_evaluate = false;  // slInit and slEvaluateFeature both exported
    bool sl_reflex_marker = false;      // slReflexSetMarker exported
    bool fsr_found = false;
    bool xess_found = false;
};

// Streamline counts as usable with both its entry points on an NVIDIA adapter.
bool streamline_usable(const UpscalerProbe& probe);

// Looks for each library in the program's folder only, by absolute path, and releases it again.
UpscalerProbe probe_upscaler_sdks(const gpu::AdapterInfo& info);
UpscalerProbe probe_upscaler_sdks_in(const std::filesystem::path& program_dir, const gpu::AdapterInfo& info);

struct UpscalerSdkState {
    uint8_t gpu_vendor = 3;
    uint32_t pci_vendor_id = 0;
    // Streamline
    void* sl_module = nullptr;
    void* sl_shutdown = nullptr;
    void* sl_get_new_frame_token = nullptr;
    void* sl_reflex_sleep = nullptr;
    void* sl_reflex_set_marker = nullptr;
    bool sl_bound = false;                    // the latency library accepted the device
    uint8_t sl_state = kUpscalerUnavailable;  // 1 usable, 0 loaded only
    // XeSS
    void* xess_init = nullptr;
    void* xess_execute = nullptr;
    void* xess_destroy_context = nullptr;
    void* xess_module = nullptr;
    void* xess_context = nullptr;
    uint32_t xess_last_width = 0;
    uint32_t xess_last_height = 0;
    uint8_t xess_state = kUpscalerUnavailable;  // 0 created, 1 initialised
    // FidelityFX
    void* ffx_create_context = nullptr;
    void* ffx_dispatch = nullptr;
    void* ffx_destroy_context = nullptr;
    void* fsr_module = nullptr;
    void* fsr_context = nullptr;
    uint32_t fsr_last_width = 0;
    uint32_t fsr_last_height = 0;
    uint8_t fsr_state = kUpscalerUnavailable;  // 0 bound, 1 context valid for the last size
    // Raw Direct3D 12 objects (never present on Vulkan).
    void* d3d12_device = nullptr;
    void* d3d12_queue = nullptr;
    void* d3d12_allocator = nullptr;
    void* d3d12_command_list = nullptr;
    bool dx12_bound = false;
};

UpscalerSdkState init_upscaler_sdks(const gpu::Device& device, const UpscalerProbe& probe);

// The NVIDIA integration counts as active when it is usable and bound to the device.
bool upscaler_nvidia_active(const UpscalerSdkState& state);

std::array<std::string, 2> upscaler_status_labels(const UpscalerSdkState& state);

struct UpscalerDispatch {
    uint8_t mode = 0;  // 1 FidelityFX, 4 XeSS
    gpu::Texture color, depth, motion_vectors, output;
    uint32_t render_width = 0, render_height = 0;
    uint32_t output_width = 0, output_height = 0;
    float jitter_x = 0, jitter_y = 0;
    float sharpness = 0;
    float frame_time_seconds = 0;
    float vertical_fov_radians = 0;
    bool reset = false;
};
// The label of the vendor upscaler that ran, or nothing (the engine's own upscaler runs then).
std::optional<std::string> dispatch_vendor_upscaler(UpscalerSdkState& state, const UpscalerDispatch& frame);

// Start-of-frame latency markers; a no-op unless Streamline bound the device.
void send_reflex_frame_markers(UpscalerSdkState& state, bool low_latency_mode, uint32_t frame_counter);

}  // namespace zo
