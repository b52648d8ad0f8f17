#include "shader_ui/panels/settings_rows.h"

#include <algorithm>
#include <array>

#include "shader_ui/panels/settings_rows_catalog.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr uint8_t kSettingsList = static_cast<uint8_t>(ScrollRegion::SettingsBody);
constexpr uint8_t kSharpnessRow = 32;

// One row's key: exactly one of the pointers is set; lo..hi is the range of set values.
struct RowKey {
    uint8_t ClientSettingsConfig::*u8 = nullptr;
    bool ClientSettingsConfig::*flag = nullptr;
    int8_t ClientSettingsConfig::*i8 = nullptr;
    uint16_t ClientSettingsConfig::*u16 = nullptr;
    int32_t lo = 0;
    int32_t hi = 1;
};

constexpr RowKey u8(uint8_t ClientSettingsConfig::*m, int32_t lo, int32_t hi) { return {m, nullptr, nullptr, nullptr, lo, hi}; }
constexpr RowKey flag(bool ClientSettingsConfig::*m) { return {nullptr, m, nullptr, nullptr, 0, 1}; }

using C = ClientSettingsConfig;
const std::array<RowKey, kSettingsRowCount> kRowKeys{{
    u8(&C::graphics_backend, 0, 3),          // 0
    u8(&C::bg_fps_saver, 0, 3),              // 1
    flag(&C::show_fps_hud),                  // 2
    u8(&C::vfx_density, 0, 3),               // 3
    u8(&C::atmosphere_quality, 0, 3),        // 4
    u8(&C::window_mode, 0, 2),               // 5
    u8(&C::resolution_idx, 0, 6),            // 6
    u8(&C::vsync_mode, 0, 2),                // 7
    u8(&C::fps_limit_idx, 0, 6),             // 8
    u8(&C::drs_target_idx, 0, 3),            // 9
    u8(&C::frame_gen_mode, 0, 2),            // 10
    flag(&C::low_latency_mode),              // 11
    flag(&C::hdr10_scrgb),                   // 12
    u8(&C::hdr_peak_nits_idx, 0, 2),         // 13
    {nullptr, nullptr, &C::brightness_ev_steps, nullptr, -10, 10},  // 14
    u8(&C::contrast_pct, 80, 125),           // 15
    {nullptr, nullptr, nullptr, &C::gamma_x100, 180, 260},          // 16
    u8(&C::aa_mode, 0, 5),                   // 17
    u8(&C::scale_idx, 0, 5),                 // 18
    u8(&C::msaa_mode, 0, 3),                 // 19
    u8(&C::anisotropy_idx, 0, 4),            // 20
    u8(&C::world_lod_quality, 0, 2),         // 21
    u8(&C::foliage_quality, 0, 3),           // 22
    u8(&C::water_quality, 0, 2),             // 23
    u8(&C::skin_sss_quality, 0, 2),          // 24
    u8(&C::shadow_quality, 0, 2),            // 25
    u8(&C::ao_quality, 0, 2),                // 26
    flag(&C::ssrtgi_enabled),                // 27
    u8(&C::ssr_quality, 0, 2),               // 28
    u8(&C::volumetric_fog_quality, 0, 2),    // 29
    flag(&C::contact_shadows),               // 30
    u8(&C::tonemap_mode, 0, 2),              // 31
    u8(&C::rcas_sharpness_pct, 0, 100),      // 32
    u8(&C::bloom_mode, 0, 3),                // 33
    u8(&C::motion_blur_mode, 0, 3),          // 34
    u8(&C::dof_bokeh_mode, 0, 3),            // 35
    u8(&C::vignette_mode, 0, 3),             // 36
    flag(&C::lens_distortion),               // 37
    flag(&C::chromatic_aberration),          // 38
    flag(&C::film_grain),                    // 39
    flag(&C::camera_shake),                  // 40
    u8(&C::time_of_day_override, 0, 4),      // 41
    u8(&C::master_vol, 0, 100),              // 42
    u8(&C::sfx_vol, 0, 100),                 // 43
    u8(&C::music_vol, 0, 100),               // 44
    flag(&C::mute_in_bg),                    // 45
    flag(&C::emote_dance_music),             // 46
    flag(&C::other_players_dance_music),     // 47
    flag(&C::invasion_show_btn_timer),       // 48
    flag(&C::invasion_pin_active_hud),       // 49
    flag(&C::invasion_banner_alert),         // 50
    flag(&C::invasion_pre_alert),            // 51
    flag(&C::invasion_sound_alert),          // 52
}};

// The quality keys of the presets, each with its LOW, MEDIUM, HIGH and ULTRA value.
struct PresetKey {
    uint8_t row;
    std::array<uint8_t, kGraphicsPresetCount> values;
};
constexpr PresetKey kPresetKeys[] = {
    {3, {1, 2, 2, 3}},     // vfx_density
    {4, {0, 2, 2, 3}},     // atmosphere_quality
    {17, {5, 0, 0, 0}},    // aa_mode
    {18, {4, 3, 3, 4}},    // scale_idx
    {19, {0, 0, 0, 0}},    // msaa_mode
    {20, {2, 3, 3, 4}},    // anisotropy_idx
    {21, {0, 1, 1, 2}},    // world_lod_quality
    {22, {0, 1, 2, 3}},    // foliage_quality
    {23, {0, 1, 2, 2}},    // water_quality
    {24, {0, 1, 2, 2}},    // skin_sss_quality
    {25, {0, 1, 2, 2}},    // shadow_quality
    {26, {0, 0, 2, 2}},    // ao_quality
    {28, {0, 0, 1, 2}},    // ssr_quality
    {29, {0, 0, 1, 2}},    // volumetric_fog_quality
    {27, {0, 0, 1, 1}},    // ssrtgi_enabled
    {30, {0, 0, 1, 1}},    // contact_shadows
    {32, {90, 85, 85, 85}},  // rcas_sharpness_pct: written, never compared
    {33, {0, 2, 2, 2}},    // bloom_mode
};

// The step of a numeric row; 0 for the option cycles and the toggles. scale_idx steps without
// wrapping although it holds an option index.
int32_t settings_row_adjust_step(uint8_t row) {
    switch (row) {
    case 14: case 18: return 1;       // brightness_ev_steps, scale_idx
    case 15: case 16: return 5;       // contrast_pct, gamma_x100
    case 32: case 42: case 43: case 44: return 10;  // sharpness and the volumes
    default: return 0;
    }
}

void mark_apply_and_save(UiState& ui) {
    ui.settings_block.apply_pending = true;
    ui.settings_block.save_pending = true;
}

void clear_search_and_scroll(UiState& ui) {
    SettingsPanelState& s = ui.settings_block;
    s.search_query.clear();
    s.scroll_position = 0.0f;
    ui_set_scroll_offset(ui, kSettingsList, 0);
    ui.settings_search_match = 0;
}

void open_section(UiState& ui, uint64_t section) {
    SettingsPanelState& s = ui.settings_block;
    s.selected_section = std::min<uint64_t>(section, kSettingsKeybindSection);
    s.category_expanded[settings_section_info(s.selected_section).category] = true;
    clear_search_and_scroll(ui);
}

}  // namespace

int32_t settings_row_value(const ClientSettingsConfig& settings, uint8_t row) {
    if (row >= kSettingsRowCount) return 0;
    const RowKey& k = kRowKeys[row];
    if (k.u8) return settings.*k.u8;
    if (k.flag) return settings.*k.flag ? 1 : 0;
    if (k.i8) return settings.*k.i8;
    return settings.*k.u16;
}

int32_t settings_row_value(const UiState& ui, uint8_t row) { return settings_row_value(ui.settings_block.settings, row); }

void settings_set_row(ClientSettingsConfig& settings, uint8_t row, int32_t value) {
    if (row >= kSettingsRowCount) return;
    const RowKey& k = kRowKeys[row];
    if (k.flag) {
        settings.*k.flag = value != 0;
        return;
    }
    const int32_t v = std::clamp(value, k.lo, k.hi);
    if (k.u8) settings.*k.u8 = static_cast<uint8_t>(v);
    else if (k.i8) settings.*k.i8 = static_cast<int8_t>(v);
    else settings.*k.u16 = static_cast<uint16_t>(v);
}

void settings_set_row(UiState& ui, uint8_t row, int32_t value) { settings_set_row(ui.settings_block.settings, row, value); }

void settings_set_row_saved(UiState& ui, uint8_t row, int32_t value) {
    settings_set_row(ui, row, value);
    mark_apply_and_save(ui);
    ui.settings_block.status_text.assign(kSettingsStatusSaved);
}

void settings_adjust_row(UiState& ui, uint8_t row, int32_t delta) {
    if (row < kSettingsRowCount) {
        const RowKey& k = kRowKeys[row];
        const int64_t old = settings_row_value(ui, row);
        int64_t v = 0;
        if (k.flag) {
            v = old == 0;  // a toggle flips whatever the delta
        } else if (const int32_t step = settings_row_adjust_step(row); step != 0) {
            // 64-bit, so a delta near the int32 limits cannot overflow; no snapping to the step grid.
            v = std::clamp<int64_t>(old + int64_t{delta} * step, k.lo, k.hi);
        } else {
            const int64_t n = int64_t{k.hi} + 1;
            v = ((old + delta) % n + n) % n;  // Euclidean: 0 - 1 wraps to the last option
        }
        settings_set_row(ui, row, static_cast<int32_t>(v));
    }
    // The flags and the text change even when the value does not.
    mark_apply_and_save(ui);
    ui.settings_block.status_text.assign(kSettingsStatusSaved);
}

std::optional<uint8_t> settings_detect_graphics_preset(const ClientSettingsConfig& settings) {
    if (settings.msaa_mode != 0) return std::nullopt;
    for (uint8_t p = 0; p < kGraphicsPresetCount; ++p) {
        // The sharpening slider may move without leaving the preset.
        const bool all = std::all_of(std::begin(kPresetKeys), std::end(kPresetKeys), [&](const PresetKey& k) {
            return k.row == kSharpnessRow || settings_row_value(settings, k.row) == k.values[p];
        });
        if (all) return p;
    }
    return std::nullopt;
}

void settings_apply_graphics_preset(ClientSettingsConfig& settings, uint8_t preset) {
    const uint8_t p = std::min<uint8_t>(preset, kGraphicsPresetCount - 1);
    for (const PresetKey& k : kPresetKeys) settings_set_row(settings, k.row, k.values[p]);
}

void settings_reset_section(ClientSettingsConfig& settings, uint64_t section) {
    if (section >= kSettingsKeybindSection) {
        settings.hotkeys = HotkeysConfig{};
        return;
    }
    const ClientSettingsConfig defaults;
    auto reset = [&](uint8_t row) { settings_set_row(settings, row, settings_row_value(defaults, row)); };
    // The lock texts do not change which keys a section holds.
    for (const SettingsRowDesc& d : settings_section_rows(section, false, 0)) {
        if (const auto* c = std::get_if<SettingsRowChoice>(&d)) reset(c->row);
        else if (const auto* s = std::get_if<SettingsRowSlider>(&d)) reset(s->row);
        else if (const auto* t = std::get_if<SettingsRowToggles>(&d))
            for (const ToggleEntry& e : t->switches) reset(static_cast<uint8_t>(e.row));
    }
    if (section == 2) settings.show_fps_hud = defaults.show_fps_hud;
}

void settings_reset_all(ClientSettingsConfig& settings) {
    // The sign-in memory, the FPS counter and the HUD, quest-tracker and chat layout survive a full
    // reset; everything else, the key bindings included, returns to its default.
    ClientSettingsConfig d;
    d.remember_login = settings.remember_login;
    d.remembered_login = std::move(settings.remembered_login);
    d.remembered_password_obf = std::move(settings.remembered_password_obf);
    d.show_fps_hud = settings.show_fps_hud;
    d.tracked_quest_ids = std::move(settings.tracked_quest_ids);
    d.quest_tracker_collapsed = settings.quest_tracker_collapsed;
    d.quest_tracker_this_map_only = settings.quest_tracker_this_map_only;
    d.quest_tracker_visible_cards = settings.quest_tracker_visible_cards;
    d.pinned_hud_shortcuts = std::move(settings.pinned_hud_shortcuts);
    d.emote_wheel_slots = settings.emote_wheel_slots;
    d.chat_visible_lines = settings.chat_visible_lines;
    d.chat_color_strips = settings.chat_color_strips;
    d.chat_frame_pinned = settings.chat_frame_pinned;
    d.chat_log_visible = settings.chat_log_visible;
    d.chat_post_visible = settings.chat_post_visible;
    d.chat_show_items = settings.chat_show_items;
    d.chat_show_zen = settings.chat_show_zen;
    d.chat_show_exp = settings.chat_show_exp;
    d.chat_show_system = settings.chat_show_system;
    d.low_preset_v2_migrated = true;
    settings = std::move(d);
}

uint64_t settings_section_tab(uint64_t section) {
    if (section <= 1) return 1;
    if (section <= 3) return 0;
    if (section == 4) return 2;
    return 3;
}

void settings_ui_toggle_category(UiState& ui, uint64_t category) {
    SettingsPanelState& s = ui.settings_block;
    if (category >= s.category_expanded.size()) return;
    const bool was_open = s.category_expanded[category];
    s.category_expanded[category] = !was_open;
    if (was_open) return;
    s.selected_section = kSettingsCategoryFirstSection[category];
    clear_search_and_scroll(ui);
}

void settings_ui_select_section(UiState& ui, uint64_t section) {
    open_section(ui, section);
    SettingsPanelState& s = ui.settings_block;
    s.selected_tab = s.applied_tab = settings_section_tab(s.selected_section);
}

void settings_ui_select_tab(UiState& ui, uint64_t tab) {
    static constexpr std::array<uint8_t, 4> kTabSection{2, 0, 4, 5};
    const uint64_t t = std::min<uint64_t>(tab, 3);
    open_section(ui, kTabSection[t]);
    ui.settings_block.selected_tab = ui.settings_block.applied_tab = t;
}

}  // namespace zo
