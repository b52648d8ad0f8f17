#include "shader_ui/panels/settings_rows_catalog.h"

#include <algorithm>

namespace zo {

const std::array<SettingsSectionInfo, kSettingsSectionCount> kSettingsSections{{
    {"Presets & Upscaling", "Graphics presets, GPU backend, anti-aliasing, render scale, and sharpening.", 0},
    {"World & Lighting", "LOD distance, 3D grass, water caustics, shadows, XeGTAO, SSR, and GI.", 0},
    {"Window & Refresh", "Window mode, resolution, V-Sync, FPS cap, background saver, and DRS.", 1},
    {"HDR & Calibration", "HDR10 scRGB output, peak luminance, exposure brightness, contrast, and gamma.", 1},
    {"Color, Optics & Time", "Filmic tonemapping, weather, bloom, bokeh DoF, optics, and time of day.", 2},
    {"Audio Volume", "Master volume, combat SFX, world music, and background mute behavior.", 3},
    {"Invasion & HUD Alerts", "Boss invasion HUD timers, pinned banners, pre-warnings, and alert chimes.", 3},
    {"Keybindings (39)", "Click any action keycap to rebind instantly. Conflicts swap automatically.", 4},
}};

const std::array<std::string_view, 5> kSettingsCategoryLabels{
    "Performance & Quality", "Display Settings", "Post-FX & Atmosphere", "Audio & Alerts", "Hotkeys & Controls"};

const std::array<std::string_view, kSettingsHotkeyActionCount> HOTKEY_ACTION_LABELS{
    "Skill Bar Slot 1",        "Skill Bar Slot 2",       "Skill Bar Slot 3",       "Skill Bar Slot 4",
    "Skill Bar Slot 5",        "Quick Potion Slot 1",    "Quick Potion Slot 2",    "Quick Potion Slot 3",
    "Quick Potion Slot 4",     "Quick Potion Slot 5",    "Inventory & Equipment",  "Character & Stats",
    "Game Panel",              "Battle Pass Season",     "Quests & Evolution",     "Item Market",
    "World Content",           "Party Search",           "Guild Roster & War",     "Portable Jewel Bank",
    "Vault / Warehouse",       "World Warp (Maps)",      "Skill Selector Bar",     "ZO Helper Setup",
    "ZO Helper Start / Stop",  "World Map Overlay",      "Pick Up Ground Loot",    "System & Graphics",
    "Hotkeys & Controls",      "Stronghold Sanctuary",   "Master Skill Tree",      "Friends & ZO Mail",
    "Global Hall of Fame",     "Shadow & Vigil (PvP)",   "Wargrounds & Royale",    "Refinery & Ysmet",
    "Wear / Remove PvP Cape",  "Emotes & Dances",        "Emote Radial Wheel (Hold)",
};

namespace {

constexpr std::string_view kScaleLock =
    "Locked to 100% Native while Native TAA (100%) or Off (Raw Native) is selected.";
constexpr std::string_view kDrsLock = "Disabled while Native TAA (100%) or Off (Raw Native) locks 100% render scale.";
constexpr std::string_view kHdrPeakLock = "Enable HDR10 scRGB Output above to activate peak luminance scaling.";

using Choice = SettingsRowChoice;
using Slider = SettingsRowSlider;
using Toggles = SettingsRowToggles;

// Section 0.
const Choice kBackend{0, 4, {}, "Graphics API & Memory Profile",
                      "DX12 for modern GPUs; Vulkan 1.4 & Low-VRAM Eco boost 2-4GB GPUs (restart required).",
                      kGraphicsBackendOptions};
const Choice kAa{17, 3, {}, "Anti-Aliasing & Upscaler",
                 "Choose temporal super-resolution, FSR spatial upscaling, or raw native edges.", kAaModeOptions};
const Choice kScale{18, 3, {}, "Internal Render Scale",
                    "Lower percentages boost FPS via upscaling; 100%-125% maximizes crispness.", kScaleOptions};
const Choice kAniso{20, 5, {}, "Anisotropic Texture Filtering",
                    "Keeps ground tiles, roads, and armor textures sharp at oblique camera angles.", kAnisotropyOptions};
const Choice kMsaa{19, 4, {}, "Hardware MSAA",
                   "Supersamples raw geometry edges (most visible with Off / Raw Native AA).", kMsaaModeOptions};
const Choice kVfx{3, 4, {}, "Combat & Skill VFX Density",
                  "Scales spell particles, remote party casts, and fire sparks in raids & sieges.", kVfxDensityOptions};
const Slider kRcas{32, SliderFormat::Percent, 0, 100, 5, "AMD FidelityFX RCAS Sharpening",
                   "Restores crisp micro-texture detail after temporal anti-aliasing.", "0%", "100%"};

// Section 1.
const Choice kLod{21, 3, {}, "World Mesh Draw Distance (LOD)",
                  "Controls how far terrain props, structures, and map geometry render in full detail.",
                  kWorldLodQualityOptions};
const Choice kShadow{25, 3, {}, "Sun Shadow Maps", "Dynamic shadows cast by buildings, trees, monsters, and characters.",
                     kShadowQualityOptions};
const Choice kAo{26, 3, {}, "Ambient Occlusion (XeGTAO)",
                 "Soft contact darkening inside architectural corners, cobblestones, and foliage.", kAoQualityOptions};
const ToggleEntry kGiSwitches[] = {
    {"3D Radiance Indirect GI (SSRTGI)",
     "Adds real-time screen-space bounce lighting between surfaces, armor, and spell glows.", 27},
    {"Sun Contact Shadows (SSCS)",
     "Grounds characters, grass blades, and weapons with crisp micro-occlusion shadows.", 30},
};
const Toggles kGi{"Advanced Global Illumination & Contact Shadows",
                  "High-end lighting passes recommended for mid-to-high tier GPUs.", kGiSwitches};
const Choice kFoliage{22, 4, {}, "3D Grass, Foliage & Wind",
                      "Density and view distance of animated 3D grass blades reacting to wind.", kFoliageQualityOptions};
const Choice kWater{23, 3, {}, "Water Reflections & Caustics",
                    "Controls real-time underwater light caustics and planar water reflections.", kWaterQualityOptions};
const Choice kSsr{28, 3, {}, "Screen-Space Reflections (SSR)",
                  "Real-time glossy reflections on wet stone, armor steel, and marble floors.", kSsrQualityOptions};
const Choice kFog{29, 3, {}, "Volumetric Sun God-Rays",
                  "Raymarched atmospheric light shafts piercing trees, ruins, and castle arches.",
                  kVolumetricFogQualityOptions};
const Choice kSss{24, 3, {}, "Character Skin Subsurface Scattering",
                  "Warm realistic light diffusion across character faces and skin.", kSkinSssQualityOptions};

// Section 2.
const Choice kWindowMode{5, 3, {}, "Display Window Mode",
                         "Borderless offers instant Alt-Tab; Fullscreen gives exclusive display timing.",
                         kWindowModeOptions};
const Choice kResolution{6, 3, {}, "Display Resolution",
                         "Auto Desktop matches your native monitor resolution automatically.", kResolutionOptions};
const Choice kVsync{7, 3, {}, "Vertical Sync (V-Sync)",
                    "Off gives minimum input latency; Fast Sync removes tearing without frame lock.", kVsyncModeOptions};
const Choice kFpsCap{8, 4, {}, "Maximum Frame Rate Cap",
                     "Caps GPU render rate to match your monitor refresh rate and lower thermals.", kFpsLimitOptions};
const Choice kBgSaver{1, 4, {}, "Background / AFK Power Saver",
                      "Caps FPS automatically when unfocused while Smart Helper farms in the background.",
                      kBgFpsSaverOptions};
const Choice kDrs{9, 2, {}, "Dynamic Resolution Scaling (DRS)",
                  "Automatically adjusts internal scale in heavy boss fights to hold target FPS.", kDrsTargetOptions};
const ToggleEntry kLatencySwitches[] = {
    {"Low-Latency Present Queue",
     "Caps DXGI/Vulkan swapchain queue to 1 frame (with V-Sync Off) for snappier input.", 11},
};
const Toggles kLatency{"Input Latency", "Swapchain frame-queue pacing for ultra-responsive controls.", kLatencySwitches};

// Section 3.
const ToggleEntry kHdrSwitches[] = {
    {"HDR10 scRGB Linear Output",
     "Outputs wide-gamut 16-bit floating-point HDR when supported by your Windows display.", 12},
};
const Toggles kHdr{"High Dynamic Range (HDR10)", "Enables scRGB floating-point output for HDR-capable monitors.",
                   kHdrSwitches};
const Choice kPeak{13, 3, {}, "HDR Peak Luminance",
                   "Match your HDR monitor peak brightness rating to avoid highlight clipping.", kHdrPeakNitsOptions};
const Slider kEv{14, SliderFormat::Ev, -10, 10, 1, "Exposure Brightness (EV)",
                 "Adjusts overall scene exposure before cinematic tonemapping.", "-0.50 EV", "+0.50 EV"};
const Slider kContrast{15, SliderFormat::Percent, 80, 125, 5, "Display Contrast",
                       "Controls tonal separation between deep shadows and sunlit highlights.", "80%", "125%"};
const Slider kGamma{16, SliderFormat::Gamma, 180, 260, 5, "Display Gamma",
                    "Fine-tunes midtone brightness for your monitor calibration (default 2.20).", "1.80", "2.60"};

// Section 4.
const Choice kTonemap{31, 3, {}, "Cinematic Color Tonemapper",
                      "AgX preserves vibrant spell highlights; ACES 1.3 delivers high-contrast filmic look.",
                      kTonemapModeOptions};
const Choice kTimeOfDay{41, 5, {}, "Solar Atmosphere & Time of Day",
                        "Live 24H follows your local clock, or lock your favorite lighting mood.", kTimeOfDayOptions};
const Choice kWeather{4, 4, {}, "3D Weather & Volumetric Storms",
                      "Controls winter snowfall & 3D blizzards, Sabrun sandstorms, Aurvek storm & rain, and forest mist.",
                      kAtmosphereQualityOptions};
const Choice kBloom{33, 4, {}, "HDR Lens Bloom",
                    "Soft luminous halo around magic skills, +13..+15 weapon glows, and torches.", kBloomModeOptions};
const Choice kMotionBlur{34, 4, {}, "Motion Blur",
                         "Physical camera-shutter blur (per-object + camera) on heroes, weapons, mobs, NPCs, pets, "
                         "skills, foliage & world.",
                         kMotionBlurModeOptions};
const Choice kDof{35, 4, {}, "Physical Bokeh Depth of Field",
                  "Cinematic golden-angle focus blur on distant scenery outside the combat plane.",
                  kDofBokehModeOptions};
const Choice kVignette{36, 4, {}, "Optical Vignette", "Subtle dark atmospheric framing around outer screen edges.",
                       kVignetteModeOptions};
const ToggleEntry kLensSwitches[] = {
    {"Combat Camera Shake", "Subtle impact recoil on critical strikes, boss slams, and heavy AoE spells.", 40},
    {"Barrel Lens Distortion",
     "Subtle radial Brown-Conrady cinema prime lens curvature with crisp Catmull-Rom edges.", 37},
    {"Chromatic Aberration", "Subtle red-blue spectral fringing along high-contrast edges.", 38},
    {"Procedural Film Grain", "Adds ultra-fine analog cinema grain to eliminate dark gradient banding.", 39},
};
const Toggles kLens{"Camera & Lens Effects", "Optional cinematic camera lens imperfections and combat feedback.",
                    kLensSwitches};

// Section 5.
const Slider kMaster{42, SliderFormat::Percent, 0, 100, 5, "Overall Master Volume",
                     "Controls global loudness across all sound effects, music, and UI chimes.", "0%", "100%"};
const Slider kSfx{43, SliderFormat::Percent, 0, 100, 5, "Combat & Sound Effects Volume",
                  "Adjusts weapon strikes, spell impacts, jewel drops, and interface clicks.", "0%", "100%"};
const Slider kMusic{44, SliderFormat::Percent, 0, 100, 5, "World Music Volume",
                    "Controls orchestral town and dungeon soundtrack volume.", "0%", "100%"};
const ToggleEntry kFocusSwitches[] = {
    {"Mute Audio in Background",
     "Automatically silences combat SFX and world music while the game window is unfocused.", 45},
    {"Emote Dance Music", "Plays beat-locked studio tracks during 3D dance emotes and Premium Shop previews.", 46},
    {"Nearby Players' Dance Music",
     "Plays spatial distance-attenuated dance beats from nearby players dancing in town.", 47},
};
const Toggles kFocus{"Background Focus Behavior",
                     "Manage audio playback when minimized or switched to another application.", kFocusSwitches};

// Section 6.
const ToggleEntry kInvasionSwitches[] = {
    {"HUD Event Countdown Timer", "Displays the live countdown timer directly on the top HUD World Content badge.", 48},
    {"Pin Active Invasion Tracker", "Keeps currently active world boss invasions pinned at the top of your screen.",
     49},
    {"Invasion Start Banner Alert", "Shows a dramatic world-wide announcement ribbon when a boss invasion spawns.", 50},
    {"5-Minute Pre-Alert Warning", "Sends a chat notification 5 minutes before major boss invasions begin.", 51},
    {"Invasion Audio Chime", "Plays an unmistakable acoustic alert chime the moment a boss invasion starts.", 52},
};
const Toggles kInvasion{"World Invasions & Boss Alerts",
                        "Customize how Golden Invasions and World Boss timers appear on your HUD.", kInvasionSwitches};

Choice locked(Choice c, bool lock, std::string_view text) {
    if (lock) c.lock_text = text;
    return c;
}

}  // namespace

const SettingsSectionInfo& settings_section_info(uint64_t section) {
    return kSettingsSections[std::min<uint64_t>(section, kSettingsKeybindSection)];
}

std::string_view hotkey_action_label(uint8_t index) {
    return HOTKEY_ACTION_LABELS[std::min<size_t>(index, kSettingsHotkeyActionCount - 1)];
}

void settings_section_rows_into(std::vector<SettingsRowDesc>& out, uint64_t section, bool hdr10, uint8_t aa_mode) {
    const bool scale_locked = render_scale_locked(aa_mode);
    switch (section) {
    case 0:
        out.insert(out.end(), {SettingsRowPresets{}, kBackend, kAa, locked(kScale, scale_locked, kScaleLock), kAniso,
                               kMsaa, kVfx, kRcas});
        return;
    case 1: out.insert(out.end(), {kLod, kShadow, kAo, kGi, kFoliage, kWater, kSsr, kFog, kSss}); return;
    case 2:
        out.insert(out.end(), {kWindowMode, kResolution, kVsync, kFpsCap, kBgSaver,
                               locked(kDrs, scale_locked, kDrsLock), kLatency});
        return;
    case 3: out.insert(out.end(), {kHdr, locked(kPeak, !hdr10, kHdrPeakLock), kEv, kContrast, kGamma}); return;
    case 4:
        out.insert(out.end(), {kTonemap, kTimeOfDay, kWeather, kBloom, kMotionBlur, kDof, kVignette, kLens});
        return;
    case 5: out.insert(out.end(), {kMaster, kSfx, kMusic, kFocus}); return;
    case 6: out.push_back(kInvasion); return;
    default:
        out.push_back(SettingsRowKeybindHeader{});
        for (uint8_t i = 0; i + 1 < kSettingsHotkeyActionCount; i += 2) {
            out.push_back(SettingsRowKeybindPair{i, true, static_cast<uint8_t>(i + 1)});
        }
        out.push_back(SettingsRowKeybindPair{kSettingsHotkeyActionCount - 1, false, 0});
        return;
    }
}

std::vector<SettingsRowDesc> settings_section_rows(uint64_t section, bool hdr10, uint8_t aa_mode) {
    std::vector<SettingsRowDesc> rows;
    rows.reserve(section >= kSettingsKeybindSection ? 21 : 9);
    settings_section_rows_into(rows, section, hdr10, aa_mode);
    return rows;
}

}  // namespace zo
