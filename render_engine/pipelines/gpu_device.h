// GPU start-up: the instance, the adapter by a fixed preference order, the device with clamped
// limits (a conservative "compat" device when that fails), and the device-derived renderer
// configuration, including the process-wide low-VRAM texture mode.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/app/settings/settings_record.h"
#include "render_engine/pipelines/gpu_adapter.h"
#include "render_engine/pipelines/upscaler_sdk.h"

namespace zo {

inline constexpr std::string_view kNoAdapterError = "No compatible GPU adapter found (DX12 / Vulkan / OpenGL / WARP)";
// What a user on this platform can do about a missing adapter.
inline constexpr std::string_view kMissingDriverHint =
    "no Vulkan 1.3 driver was found (on Debian, install the package mesa-vulkan-drivers)";
// What a developer who asked for validation on a machine with a driver but without the layer can do.
inline constexpr std::string_view kValidationLayerMissing =
    "The Vulkan validation layer asked for by ZO_GPU_VALIDATION=1 cannot be used (on Debian, install the "
    "package vulkan-validationlayers)";
// "1" turns the Vulkan validation layer on; each of its messages is logged with the tag "GPU".
inline constexpr std::string_view kGpuValidationEnv = "ZO_GPU_VALIDATION";
inline constexpr std::string_view kDeviceCreationFailed = "Failed to create the graphics device on DX12, Vulkan or OpenGL";
inline constexpr std::string_view kMainDeviceLabel = "ZoOrvex_Device";
inline constexpr std::string_view kCompatDeviceLabel = "ZoOrvex_CompatDevice";

struct GpuContext {
    std::string adapter_label;  // trimmed adapter name plus " (Vulkan)" and the like
    gpu::Adapter adapter;
    gpu::Device device;
    gpu::Queue queue;
    RenderConfig render_config;
};

// The GPU instance with the Direct3D 12 and Vulkan back ends; debug and validation only when
// ZO_GPU_VALIDATION is "1". An instance without any driver fails naming the missing driver; one
// that fails only for the asked-for validation layer names the layer instead.
Result<gpu::Instance> build_instance_descriptor();
Result<gpu::Instance> build_instance_descriptor(const EnvLookup& env);

// One line on the chosen adapter and its driver, for the log.
std::string describe_adapter(const gpu::AdapterInfo& info);

// Reads the settings itself; `surface` (none in the tool modes) must be presentable. May switch
// the process-wide low-detail (low-VRAM) texture mode on.
Result<GpuContext> create_gpu_device(const gpu::Instance& instance, const gpu::Surface* surface);
// The same with the settings read already (none: missing, unreadable or malformed).
Result<GpuContext> create_gpu_device_with_settings(const gpu::Instance& instance, const gpu::Surface* surface,
                                                   const std::optional<ClientSettingsConfig>& settings);

// ---- the pure rules, also used by tests ------------------------------------------------------

std::string make_adapter_label(const gpu::AdapterInfo& info);
uint8_t backend_kind_code(gpu::Backend backend);
// Indices of `adapters` in order of preference (stable: ties keep enumeration order).
std::vector<size_t> rank_adapters(const std::vector<gpu::AdapterInfo>& adapters, uint8_t graphics_backend);
gpu::Limits main_device_limits(const gpu::Limits& adapter);
gpu::Limits compat_device_limits(const gpu::Limits& adapter);
// The features the main device asks for: of BC compression, pipeline cache, timestamps and
// adapter-specific formats, those the adapter has; on a CPU adapter not BC compression.
gpu::Features main_device_features(gpu::Features adapter, bool cpu_adapter);

struct MsaaCapability {
    uint8_t mask = 1;  // bit values 1, 2, 4, 8
    uint32_t max_samples = 1;
};
MsaaCapability msaa_capability(const gpu::TextureFormatFeatures& hdr_color, const gpu::TextureFormatFeatures& depth,
                               bool adapter_specific_formats);
// `msaa_mode` 1, 2, 3 ask for 2, 4, 8 samples; the next lower allowed count answers otherwise.
uint32_t choose_msaa_samples(std::optional<uint8_t> msaa_mode, uint8_t mask);

}  // namespace zo
