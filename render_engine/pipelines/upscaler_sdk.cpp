#include "render_engine/pipelines/upscaler_sdk.h"

#include <string_view>

namespace zo {

namespace {
constexpr std::string_view kHalDx12Bound = "DX12 HAL Bound";
constexpr std::string_view kHalNativePath = "Native Path";
constexpr std::string_view kSlStandby = "Standby (Engine TSR)";
constexpr std::string_view kSlActive = "Active (DLSS/Reflex)";
constexpr std::string_view kSlLoaded = "Loaded (Reflex)";
constexpr std::string_view kFsrBuiltIn = "Built-in EASU/RCAS";
constexpr std::string_view kFsrReady = "FSR SDK Ready";
constexpr std::string_view kXessStandby = "Standby";
constexpr std::string_view kXessReady = "XeSS Ready";
}  // namespace

bool upscaler_nvidia_active(const UpscalerSdkState& state) { return state.sl_state == 1 && state.sl_bound; }

std::array<std::string, 2> upscaler_status_labels(const UpscalerSdkState& state) {
    std::string_view sl = kSlLoaded;
    if (state.sl_state == kUpscalerUnavailable) sl = kSlStandby;
    else if (upscaler_nvidia_active(state)) sl = kSlActive;
    std::string first(state.dx12_bound ? kHalDx12Bound : kHalNativePath);
    first += " \u2022 Streamline: ";
    first += sl;
    std::string second = "FidelityFX: ";
    second += state.fsr_state == kUpscalerUnavailable ? kFsrBuiltIn : kFsrReady;
    second += " \u2022 XeSS: ";
    second += state.xess_state == kUpscalerUnavailable ? kXessStandby : kXessReady;
    return {first, second};
}

}  // namespace zo
