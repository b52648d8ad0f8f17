// The per-user settings record, its defaults and its exact text form in settings.json.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/result.h"
#include "render_engine/app/settings/hotkeys.h"
#include "render_engine/app/settings/settings_json.h"

namespace zo {

inline constexpr size_t kClientSettingsMemberCount = 78;

std::vector<std::string> settings_default_pinned_shortcuts();

// Fields in file order. A value-initialised record holds the defaults.
struct ClientSettingsConfig {
    uint8_t window_mode = 1;
    uint8_t resolution_idx = 0;
    uint8_t vsync_mode = 0;
    uint8_t fps_limit_idx = 0;
    uint8_t drs_target_idx = 0;
    uint8_t frame_gen_mode = 0;
    bool low_latency_mode = true;
    bool hdr10_scrgb = false;
    uint8_t hdr_peak_nits_idx = 1;
    int8_t brightness_ev_steps = 0;
    uint8_t contrast_pct = 100;
    uint16_t gamma_x100 = 220;
    uint8_t graphics_backend = 0;
    uint8_t bg_fps_saver = 1;
    bool show_fps_hud = false;
    uint8_t vfx_density = 2;
    uint8_t atmosphere_quality = 2;
    uint8_t aa_mode = 0;
    uint8_t scale_idx = 3;
    uint8_t msaa_mode = 0;
    uint8_t anisotropy_idx = 3;
    uint8_t world_lod_quality = 1;
    uint8_t foliage_quality = 1;
    uint8_t water_quality = 1;
    uint8_t skin_sss_quality = 1;
    uint8_t shadow_quality = 1;
    uint8_t ao_quality = 0;
    bool ssrtgi_enabled = false;
    uint8_t ssr_quality = 0;
    uint8_t volumetric_fog_quality = 0;
    bool contact_shadows = false;
    uint8_t tonemap_mode = 0;
    uint8_t rcas_sharpness_pct = 85;
    uint8_t bloom_mode = 2;
    uint8_t motion_blur_mode = 0;
    uint8_t dof_bokeh_mode = 0;
    uint8_t vignette_mode = 1;
    bool lens_distortion = false;
    bool chromatic_aberration = false;
    bool film_grain = false;
    bool camera_shake = true;
    uint8_t time_of_day_override = 0;
    uint8_t master_vol = 80;
    uint8_t sfx_vol = 85;
    uint8_t music_vol = 60;
    bool mute_in_bg = true;
    bool emote_dance_music = true;
    bool other_players_dance_music = true;
    bool remember_login = true;
    std::string remembered_login;
    std::string remembered_password_obf;
    bool invasion_show_btn_timer = true;
    bool invasion_pin_active_hud = true;
    bool invasion_banner_alert = true;
    bool invasion_pre_alert = true;
    bool invasion_sound_alert = true;
    HotkeysConfig hotkeys;
    std::optional<std::vector<uint32_t>> tracked_quest_ids;
    bool quest_tracker_collapsed = false;
    bool quest_tracker_this_map_only = false;
    uint64_t quest_tracker_visible_cards = 3;
    bool low_preset_v2_migrated = true;  // a file without the member reads false
    std::vector<std::string> pinned_hud_shortcuts = settings_default_pinned_shortcuts();
    std::array<uint8_t, 8> emote_wheel_slots{0, 1, 2, 3, 4, 5, 6, 255};
    bool chat_color_strips = true;
    bool chat_frame_pinned = false;
    bool chat_log_visible = true;
    bool chat_post_visible = true;
    bool chat_show_items = true;
    bool chat_show_zen = true;
    bool chat_show_exp = true;
    bool chat_show_system = true;
    uint64_t chat_visible_lines = 13;
    // Looks of a CPU adapter's quality tier, each cheaper there than the full look (meaningful only
    // on a CPU adapter; a GPU always draws the full looks): the half-size image upscaled with one
    // bilinear tap instead of the directional filter, the occlusion's multi-bounce term without its
    // read of the opaque scene, glass panels over the scene itself instead of a blurred copy, and
    // the final mastering at the internal size, its result upscaled bilinearly to the window; and in
    // a crowd, the monsters past the nearest few without their surface relief and with plain plates.
    bool cpu_bilinear_upscale = true;
    bool cpu_bounce_without_scene_read = true;
    bool cpu_glass_without_blur = true;
    bool cpu_mastering_at_internal_size = true;
    bool cpu_crowd_look = true;

    bool operator==(const ClientSettingsConfig&) const = default;
};

// Appends the record as one pretty-printed JSON object; never fails short of memory.
Status serialize_client_settings(const ClientSettingsConfig& settings, JsonWriter& writer);
// Reads the members of an object whose opening brace was consumed, up to and including its
// closing brace. Exact types; a repeated key fails; unknown members are skipped.
Result<ClientSettingsConfig> deserialize_client_settings(JsonReader& reader);
// The array form: element i is member i + 1 in file order; at most 76 elements.
Result<ClientSettingsConfig> deserialize_client_settings_array(JsonReader& reader);

// The whole settings text: one object or array with only white space around it.
Result<ClientSettingsConfig> parse_client_settings(std::string_view text);
// The text of settings.json: two-space indent, no line feed after the final brace.
std::string client_settings_to_json(const ClientSettingsConfig& settings);

}  // namespace zo
