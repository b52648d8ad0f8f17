// The valid values of the enumerated settings with the names the settings window offers them by.
// frame_gen_mode (0..2) has no names.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zo {

struct SettingsOption {
    uint8_t value = 0;
    std::string_view name;
};

inline constexpr std::array<SettingsOption, 3> kWindowModeOptions{{
    {0, "Windowed"}, {1, "Borderless"}, {2, "Fullscreen"}}};
inline constexpr std::array<SettingsOption, 7> kResolutionOptions{{
    {0, "Auto Desktop"}, {1, "1280 x 720"}, {2, "1600 x 900"}, {3, "1920 x 1080"}, {4, "2560 x 1440"},
    {5, "3440 x 1440"}, {6, "3840 x 2160 (4K)"}}};
inline constexpr std::array<SettingsOption, 3> kVsyncModeOptions{{
    {0, "Off (Immediate)"}, {1, "Fast Sync (Mailbox)"}, {2, "V-Sync (FIFO)"}}};
inline constexpr std::array<SettingsOption, 7> kFpsLimitOptions{{
    {0, "Unlimited"}, {1, "60 FPS"}, {2, "120 FPS"}, {3, "144 FPS"}, {4, "165 FPS"}, {5, "240 FPS"},
    {6, "360 FPS"}}};
inline constexpr std::array<SettingsOption, 4> kDrsTargetOptions{{
    {0, "Off (Fixed Scale)"}, {1, "Target 60 FPS"}, {2, "Target 120 FPS"}, {3, "Target 165 FPS"}}};
inline constexpr std::array<SettingsOption, 3> kHdrPeakNitsOptions{{
    {0, "800 Nits"}, {1, "1000 Nits"}, {2, "1500 Nits"}}};
inline constexpr std::array<SettingsOption, 4> kGraphicsBackendOptions{{
    {0, "Auto (Best)"}, {1, "DirectX 12"}, {2, "Vulkan 1.4"}, {3, "Low-VRAM Eco"}}};
inline constexpr std::array<SettingsOption, 4> kBgFpsSaverOptions{{
    {0, "Off (Full FPS)"}, {1, "60 FPS"}, {2, "30 FPS"}, {3, "15 FPS AFK"}}};
inline constexpr std::array<SettingsOption, 4> kVfxDensityOptions{{
    {0, "Low (Raid FPS)"}, {1, "Medium"}, {2, "High"}, {3, "Ultra"}}};
inline constexpr std::array<SettingsOption, 4> kAtmosphereQualityOptions{{
    {0, "Off"}, {1, "Subtle"}, {2, "Standard"}, {3, "Dense Storms"}}};
inline constexpr std::array<SettingsOption, 5> kAaModeOptions{{
    {0, "Native TSR"}, {1, "FSR Spatial (EASU)"}, {2, "Native TAA (100%)"}, {3, "Fast TAA (2-Tap)"},
    {5, "Off (Raw Native)"}}};
inline constexpr std::array<SettingsOption, 6> kScaleOptions{{
    {0, "50% Performance"}, {1, "67% Upscaled"}, {2, "77% Balanced"}, {3, "85% Quality"}, {4, "100% Native"},
    {5, "125% SSAA"}}};
inline constexpr std::array<SettingsOption, 4> kMsaaModeOptions{{
    {0, "Off (1x)"}, {1, "2x MSAA"}, {2, "4x MSAA"}, {3, "8x MSAA"}}};
inline constexpr std::array<SettingsOption, 5> kAnisotropyOptions{{
    {0, "1x"}, {1, "2x"}, {2, "4x"}, {3, "8x"}, {4, "16x"}}};
inline constexpr std::array<SettingsOption, 3> kWorldLodQualityOptions{{
    {0, "Compact (36m)"}, {1, "High (42m)"}, {2, "Ultra (48m)"}}};
inline constexpr std::array<SettingsOption, 4> kFoliageQualityOptions{{
    {0, "Off"}, {1, "Near (20m)"}, {2, "High (23m)"}, {3, "Ultra (27m)"}}};
inline constexpr std::array<SettingsOption, 3> kWaterQualityOptions{{
    {0, "Fast Fresnel"}, {1, "Caustics"}, {2, "Planar + Caustics"}}};
inline constexpr std::array<SettingsOption, 3> kSkinSssQualityOptions{{
    {0, "Off"}, {1, "Subtle Wrap"}, {2, "Dual-Lobe SSS"}}};
inline constexpr std::array<SettingsOption, 3> kShadowQualityOptions{{
    {0, "Off"}, {1, "Medium (4-Tap PCF)"}, {2, "Ultra (8-Tap Vogel)"}}};
inline constexpr std::array<SettingsOption, 3> kAoQualityOptions{{
    {0, "Off"}, {1, "High (8-Ray XeGTAO)"}, {2, "Ultra (16-Ray XeGTAO)"}}};
inline constexpr std::array<SettingsOption, 3> kSsrQualityOptions{{
    {0, "Off"}, {1, "Medium (6-Step)"}, {2, "Ultra (10-Step)"}}};
inline constexpr std::array<SettingsOption, 3> kVolumetricFogQualityOptions{{
    {0, "Off"}, {1, "Medium (3-Step)"}, {2, "Ultra (6-Step Shafts)"}}};
inline constexpr std::array<SettingsOption, 3> kTonemapModeOptions{{
    {0, "AgX Punchy"}, {1, "ACES 1.3 Filmic"}, {2, "AgX Golden"}}};
inline constexpr std::array<SettingsOption, 4> kBloomModeOptions{{
    {0, "Off"}, {1, "Subtle"}, {2, "Standard"}, {3, "Cinema"}}};
inline constexpr std::array<SettingsOption, 4> kMotionBlurModeOptions{{
    {0, "Off"}, {1, "Film 180°"}, {2, "Cinematic 360°"}, {3, "Action Max"}}};
inline constexpr std::array<SettingsOption, 4> kDofBokehModeOptions{{
    {0, "Off"}, {1, "Subtle (f/4)"}, {2, "Cinema (f/1.8)"}, {3, "Ultra (f/1.2)"}}};
inline constexpr std::array<SettingsOption, 4> kVignetteModeOptions{{
    {0, "Off"}, {1, "Subtle"}, {2, "Dark Cinema"}, {3, "Heavy Obsidian"}}};
// The two anti-aliasing modes that render at output size, without dynamic resolution (the
// settings window locks the render-scale and dynamic-resolution rows for them).
inline constexpr bool render_scale_locked(uint8_t aa_mode) { return aa_mode == 2 || aa_mode == 5; }

inline constexpr std::array<SettingsOption, 5> kTimeOfDayOptions{{
    {0, "Live 24H"}, {1, "Dawn"}, {2, "Noon"}, {3, "Dusk"}, {4, "Night"}}};

}  // namespace zo
