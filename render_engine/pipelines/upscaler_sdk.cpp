#include "render_engine/pipelines/upscaler_sdk.h"

#include <string_view>

#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "render_engine/app/client_app/render_config.h"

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

// Only an existing file in the program's folder is opened, by its absolute path.
std::optional<DynamicLibrary> open_beside_program(const std::filesystem::path& dir, const char* name) {
    // An unknown program folder ("." or empty) is never searched: that would be the working
    // directory, where anyone may drop a library.
    if (!dir.is_absolute()) return std::nullopt;
    std::error_code ec;
    const auto path = dir / name;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    auto lib = load_dynamic_library(path);
    if (!lib) return std::nullopt;
    return *lib;
}

}  // namespace

bool streamline_usable(const UpscalerProbe& p) { return p.sl_found && p.sl_init_and_evaluate && p.gpu_vendor == 0; }

UpscalerProbe probe_upscaler_sdks_in(const std::filesystem::path& dir, const gpu::AdapterInfo& info) {
    UpscalerProbe p;
    p.adapter_name = info.name;
    p.gpu_vendor = static_cast<uint32_t>(gpu_vendor_from_adapter_name(info.name, info.vendor));
    p.pci_vendor_id = info.vendor;
    if (auto sl = open_beside_program(dir, kStreamlineLibrary)) {
        p.sl_found = true;
        p.sl_init_and_evaluate =
            find_library_symbol(*sl, "slInit") != nullptr && find_library_symbol(*sl, "slEvaluateFeature") != nullptr;
        p.sl_reflex_marker = find_library_symbol(*sl, "slReflexSetMarker") != nullptr;
        unload_dynamic_library(*sl);
    }
    for (const char* name : {kFidelityFxLibrary, kFidelityFxLegacyLibrary}) {
        if (auto fsr = open_beside_program(dir, name)) {
            p.fsr_found = true;
            unload_dynamic_library(*fsr);
            break;
        }
    }
    if (auto xess = open_beside_program(dir, kXessLibrary)) {
        p.xess_found = true;
        unload_dynamic_library(*xess);
    }
    return p;
}

UpscalerProbe probe_upscaler_sdks(const gpu::AdapterInfo& info) { return probe_upscaler_sdks_in(executable_dir(), info); }

UpscalerSdkState init_upscaler_sdks(const gpu::Device&, const UpscalerProbe& probe) {
    // The vendor libraries take only a raw Direct3D 12 device, which no back end here has:
    // every library stays unavailable.
    UpscalerSdkState s;
    s.gpu_vendor = static_cast<uint8_t>(probe.gpu_vendor);
    s.pci_vendor_id = probe.pci_vendor_id;
    return s;
}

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

std::optional<std::string> dispatch_vendor_upscaler(UpscalerSdkState& s, const UpscalerDispatch& frame) {
    if (frame.mode != 1 && frame.mode != 4) return std::nullopt;
    if (!s.dx12_bound) return std::nullopt;
    if (frame.mode == 1 && s.fsr_state == kUpscalerUnavailable) return std::nullopt;
    if (frame.mode == 4 && s.xess_state == kUpscalerUnavailable) return std::nullopt;
    // A bound library needs raw Direct3D 12 resources, which textures of this back end lack.
    return std::nullopt;
}

void send_reflex_frame_markers(UpscalerSdkState& s, bool low_latency_mode, uint32_t) {
    if (!low_latency_mode || s.sl_state == kUpscalerUnavailable || !s.sl_bound || !s.sl_get_new_frame_token) return;
    // Reached only with a bound Streamline, which needs Direct3D 12.
}

}  // namespace zo
