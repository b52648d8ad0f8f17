// The settings window's block of the UI state: the live settings copy every row edits, the
// window's navigation, its summary and status texts, and the two flags the per-frame apply step
// consumes (rebuild render state; save settings.json).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "render_engine/app/settings/settings_record.h"
#include "shader_ui/panels/settings_rows_catalog.h"

namespace zo {

inline constexpr std::string_view kGpuSummaryDefault = "Hardware 3D GPU";
inline constexpr std::string_view kResolutionSummaryDefault = "1920x1080 (100%)";
inline constexpr std::string_view kUpscalerSummaryDefault = "ENGINE TSR ULTRA";
inline constexpr std::string_view kTextureSummaryDefault = "BC7/BC5 VRAM \u2022 1X TEMPORAL";
inline constexpr std::string_view kStreamlineProbeSummaryDefault = "NVIDIA Streamline: Auto-Probe (Fallback TSR)";
inline constexpr std::string_view kFsrXessProbeSummaryDefault = "AMD FSR / Intel XeSS: Auto-Probe";
inline constexpr std::string_view kSettingsStatusSaved = "ALL CHANGES SAVED AUTOMATICALLY";
inline constexpr size_t kSettingsCategoryCount = 5;

// renderer_status: the back end in use (1 DirectX 12, 2 Vulkan) and whether HDR output is on.
inline constexpr size_t kRendererStatusBackend = 0;
inline constexpr size_t kRendererStatusHdr = 1;

struct SettingsPanelState {
    std::string search_query;  // at most 32 characters, edited while text field 38 has focus
    ClientSettingsConfig settings;
    std::string gpu_summary{kGpuSummaryDefault};
    std::string resolution_summary{kResolutionSummaryDefault};
    std::string upscaler_summary{kUpscalerSummaryDefault};
    std::string texture_summary{kTextureSummaryDefault};
    std::string streamline_probe_summary{kStreamlineProbeSummaryDefault};
    std::string fsr_xess_probe_summary{kFsrXessProbeSummaryDefault};
    std::string status_text{kSettingsStatusSaved};
    uint64_t selected_tab = 0;
    uint64_t applied_tab = 0;
    uint64_t selected_section = 0;
    // The list's scroll target and its largest offset are list 34 of UiState::scroll, which the
    // mouse wheel and the scrollbar drag move; this is the eased offset that is drawn.
    float scroll_position = 0.0f;
    float scroll_time = 0.0f;
    float frame_rate_display = 240.0f;
    std::array<bool, kSettingsCategoryCount> category_expanded{true, true, true, true, true};
    bool apply_pending = false;
    bool save_pending = false;
    std::array<uint8_t, 2> renderer_status{1, 0};
    // Set by the exit and offline-helper actions; the shell closes the client when it is set.
    bool quit_requested = false;
    // Where the remembered password's key lives; empty: the settings folder of the user.
    std::filesystem::path secret_dir;
    // The rows the window drew this frame (a section's, or the search results), rebuilt each frame
    // over the last frame's storage.
    std::vector<SettingsRowDesc> rows;
};

// The block with its initial values: default settings and hotkeys, the summary texts, page,
// section and scroll 0, both flags clear.
SettingsPanelState graphics_summary_text();

}  // namespace zo
