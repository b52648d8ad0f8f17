#include "render_engine/pipelines/upscaler_sdks.h"

#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "render_engine/app/client_app/render_config.h"

namespace zo {

namespace {

constexpr const char* kHalBoundLabel = "DX12 HAL Bound";
constexpr const char* kOwnBackendLabel = "GPU Backend";  // 11 characters, as the panel expects
constexpr const char* kStreamlineStandby = "Standby (Engine TSR)";
constexpr const char* kStreamlineActive = "Active (DLSS/Reflex)";
constexpr const char* kStreamlineLoaded = "Loaded (Reflex)";
constexpr const char* kFsrBuiltIn = "Built-in EASU/RCAS";
constexpr const char* kFsrReady = "FSR SDK Ready";
constexpr const char* kXessStandby = "Standby";
constexpr const char* kXessReady = "XeSS Ready";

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

UpscalerProbe probe_upscaler_sdks_in(const std::filesystem::path& dir, const gpu::AdapterInfo& info) {
    UpscalerProbe p;
    p.adapter_name = info.name;
    auto [vendor, pci] = gpu_vendor_from_adapter_name(info);
    p.gpu_vendor = vendor;
    p.pci_vendor_id = pci;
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

bool streamline_usable(const UpscalerProbe& p) { return p.sl_found && p.sl_init_and_evaluate && p.gpu_vendor == 0; }

UpscalerProbe probe_upscaler_sdks(const gpu::AdapterInfo& info) { return probe_upscaler_sdks_in(executable_dir(), info); }

UpscalerSdkState init_upscaler_sdks(const gpu::Device&, const UpscalerProbe& probe) {
    // The vendor libraries take only a raw Direct3D 12 device, which no back end here has:
    // every library stays unavailable.
    UpscalerSdkState s;
    s.gpu_vendor = probe.gpu_vendor;
    s.pci_vendor_id = probe.pci_vendor_id;
    s.dx12_bound = false;
    s.sl_state = 2;
    s.xess_state = 2;
    s.fsr_state = 2;
    return s;
}

std::pair<std::string, std::string> upscaler_status_labels(const UpscalerSdkState& s) {
    const char* hal = s.dx12_bound ? kHalBoundLabel : kOwnBackendLabel;
    const char* sl = s.sl_state == 2                  ? kStreamlineStandby
                     : (s.sl_bound && s.sl_state == 1) ? kStreamlineActive
                                                       : kStreamlineLoaded;
    const char* fsr = s.fsr_state == 2 ? kFsrBuiltIn : kFsrReady;
    const char* xess = s.xess_state == 2 ? kXessStandby : kXessReady;
    return {std::string(hal) + " \u2022 Streamline: " + sl, std::string("FidelityFX: ") + fsr + " \u2022 XeSS: " + xess};
}

std::optional<std::string> dispatch_vendor_upscaler(UpscalerSdkState& s, const UpscalerDispatch& frame) {
    if (frame.mode != 1 && frame.mode != 4) return std::nullopt;
    if (!s.dx12_bound) return std::nullopt;
    if (frame.mode == 1 && s.fsr_state == 2) return std::nullopt;
    if (frame.mode == 4 && s.xess_state == 2) return std::nullopt;
    // A bound library needs raw Direct3D 12 resources, which textures of this back end lack.
    return std::nullopt;
}

void send_reflex_frame_markers(UpscalerSdkState& s, bool low_latency_mode, uint32_t) {
    if (!low_latency_mode || s.sl_state == 2 || !s.sl_bound || !s.sl_get_new_frame_token) return;
    // Reached only with a bound Streamline, which needs Direct3D 12.
}

}  // namespace zo
