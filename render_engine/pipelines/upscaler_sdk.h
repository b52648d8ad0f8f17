// State of the optional vendor upscaler and latency libraries, and the two status texts the
// settings window shows for them. Only the states the status texts read are declared so far.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace zo {

// Library state value meaning "not available; the built-in path runs instead".
inline constexpr uint8_t kUpscalerUnavailable = 2;

struct UpscalerSdkState {
    uint8_t gpu_vendor = 3;
    uint32_t pci_vendor_id = 0;
    bool sl_bound = false;                   // the latency library accepted the device
    uint8_t sl_state = kUpscalerUnavailable;  // 1 usable, 0 loaded only
    uint8_t xess_state = kUpscalerUnavailable;
    uint8_t fsr_state = kUpscalerUnavailable;
    bool dx12_bound = false;
};

// The NVIDIA integration counts as active when it is usable and bound to the device.
bool upscaler_nvidia_active(const UpscalerSdkState& state);

std::array<std::string, 2> upscaler_status_labels(const UpscalerSdkState& state);

}  // namespace zo
