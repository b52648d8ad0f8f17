#include "render_engine/app/settings/settings_record.h"

#include <fmt/format.h>

#include <bitset>
#include <limits>
#include <variant>

namespace zo {
namespace {

using S = ClientSettingsConfig;
using Field = std::variant<uint8_t S::*, int8_t S::*, uint16_t S::*, uint64_t S::*, bool S::*, std::string S::*,
                           std::vector<std::string> S::*, std::optional<std::vector<uint32_t>> S::*,
                           std::array<uint8_t, 8> S::*, HotkeysConfig S::*>;

struct Member {
    std::string_view key;
    Field field;
};

// File order; also the element order of the array form.
constexpr std::array<Member, kClientSettingsMemberCount> kMembers{{
    {"window_mode", &S::window_mode},
    {"resolution_idx", &S::resolution_idx},
    {"vsync_mode", &S::vsync_mode},
    {"fps_limit_idx", &S::fps_limit_idx},
    {"drs_target_idx", &S::drs_target_idx},
    {"frame_gen_mode", &S::frame_gen_mode},
    {"low_latency_mode", &S::low_latency_mode},
    {"hdr10_scrgb", &S::hdr10_scrgb},
    {"hdr_peak_nits_idx", &S::hdr_peak_nits_idx},
    {"brightness_ev_steps", &S::brightness_ev_steps},
    {"contrast_pct", &S::contrast_pct},
    {"gamma_x100", &S::gamma_x100},
    {"graphics_backend", &S::graphics_backend},
    {"bg_fps_saver", &S::bg_fps_saver},
    {"show_fps_hud", &S::show_fps_hud},
    {"vfx_density", &S::vfx_density},
    {"atmosphere_quality", &S::atmosphere_quality},
    {"aa_mode", &S::aa_mode},
    {"scale_idx", &S::scale_idx},
    {"msaa_mode", &S::msaa_mode},
    {"anisotropy_idx", &S::anisotropy_idx},
    {"world_lod_quality", &S::world_lod_quality},
    {"foliage_quality", &S::foliage_quality},
    {"water_quality", &S::water_quality},
    {"skin_sss_quality", &S::skin_sss_quality},
    {"shadow_quality", &S::shadow_quality},
    {"ao_quality", &S::ao_quality},
    {"ssrtgi_enabled", &S::ssrtgi_enabled},
    {"ssr_quality", &S::ssr_quality},
    {"volumetric_fog_quality", &S::volumetric_fog_quality},
    {"contact_shadows", &S::contact_shadows},
    {"tonemap_mode", &S::tonemap_mode},
    {"rcas_sharpness_pct", &S::rcas_sharpness_pct},
    {"bloom_mode", &S::bloom_mode},
    {"motion_blur_mode", &S::motion_blur_mode},
    {"dof_bokeh_mode", &S::dof_bokeh_mode},
    {"vignette_mode", &S::vignette_mode},
    {"lens_distortion", &S::lens_distortion},
    {"chromatic_aberration", &S::chromatic_aberration},
    {"film_grain", &S::film_grain},
    {"camera_shake", &S::camera_shake},
    {"time_of_day_override", &S::time_of_day_override},
    {"master_vol", &S::master_vol},
    {"sfx_vol", &S::sfx_vol},
    {"music_vol", &S::music_vol},
    {"mute_in_bg", &S::mute_in_bg},
    {"emote_dance_music", &S::emote_dance_music},
    {"other_players_dance_music", &S::other_players_dance_music},
    {"remember_login", &S::remember_login},
    {"remembered_login", &S::remembered_login},
    {"remembered_password_obf", &S::remembered_password_obf},
    {"invasion_show_btn_timer", &S::invasion_show_btn_timer},
    {"invasion_pin_active_hud", &S::invasion_pin_active_hud},
    {"invasion_banner_alert", &S::invasion_banner_alert},
    {"invasion_pre_alert", &S::invasion_pre_alert},
    {"invasion_sound_alert", &S::invasion_sound_alert},
    {"hotkeys", &S::hotkeys},
    {"tracked_quest_ids", &S::tracked_quest_ids},
    {"quest_tracker_collapsed", &S::quest_tracker_collapsed},
    {"quest_tracker_this_map_only", &S::quest_tracker_this_map_only},
    {"quest_tracker_visible_cards", &S::quest_tracker_visible_cards},
    {"low_preset_v2_migrated", &S::low_preset_v2_migrated},
    {"pinned_hud_shortcuts", &S::pinned_hud_shortcuts},
    {"emote_wheel_slots", &S::emote_wheel_slots},
    {"chat_color_strips", &S::chat_color_strips},
    {"chat_frame_pinned", &S::chat_frame_pinned},
    {"chat_log_visible", &S::chat_log_visible},
    {"chat_post_visible", &S::chat_post_visible},
    {"chat_show_items", &S::chat_show_items},
    {"chat_show_zen", &S::chat_show_zen},
    {"chat_show_exp", &S::chat_show_exp},
    {"chat_show_system", &S::chat_show_system},
    {"chat_visible_lines", &S::chat_visible_lines},
    {"cpu_bilinear_upscale", &S::cpu_bilinear_upscale},
    {"cpu_bounce_without_scene_read", &S::cpu_bounce_without_scene_read},
    {"cpu_glass_without_blur", &S::cpu_glass_without_blur},
    {"cpu_mastering_at_internal_size", &S::cpu_mastering_at_internal_size},
    {"cpu_crowd_look", &S::cpu_crowd_look},
}};

constexpr bool all_members_named() {
    for (const auto& m : kMembers) {
        if (m.key.empty()) return false;
    }
    return kMembers.back().key == "cpu_crowd_look";
}
static_assert(all_members_named());

// Position of the one member whose missing value differs from its default.
constexpr size_t kLowPresetMember = 61;
static_assert(kMembers[kLowPresetMember].key == "low_preset_v2_migrated");

template <typename Int>
Status read_unsigned(JsonReader& r, Int& out) {
    auto v = json_read_uint(r, std::numeric_limits<Int>::max());
    if (!v) return forward_error(std::move(v.error()));
    out = static_cast<Int>(*v);
    return {};
}

Status read_value(JsonReader& r, uint8_t& out) { return read_unsigned(r, out); }
Status read_value(JsonReader& r, uint16_t& out) { return read_unsigned(r, out); }
Status read_value(JsonReader& r, uint64_t& out) { return read_unsigned(r, out); }

Status read_value(JsonReader& r, int8_t& out) {
    auto v = json_read_int(r, INT8_MIN, INT8_MAX);
    if (!v) return forward_error(std::move(v.error()));
    out = static_cast<int8_t>(*v);
    return {};
}

Status read_value(JsonReader& r, bool& out) {
    auto v = json_read_bool(r);
    if (!v) return forward_error(std::move(v.error()));
    out = *v;
    return {};
}

Status read_value(JsonReader& r, std::string& out) {
    auto v = json_read_string(r);
    if (!v) return forward_error(std::move(v.error()));
    out = std::move(*v);
    return {};
}

Status read_value(JsonReader& r, std::vector<std::string>& out) {
    if (auto s = json_open(r, '['); !s) return s;
    out.clear();
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) return {};
        auto v = json_read_string(r);
        if (!v) return forward_error(std::move(v.error()));
        out.push_back(std::move(*v));
    }
}

Status read_value(JsonReader& r, std::optional<std::vector<uint32_t>>& out) {
    if (json_take_null(r)) {
        out.reset();
        return {};
    }
    if (auto s = json_open(r, '['); !s) return s;
    std::vector<uint32_t> ids;
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        auto v = json_read_uint(r, UINT32_MAX);
        if (!v) return forward_error(std::move(v.error()));
        ids.push_back(static_cast<uint32_t>(*v));
    }
    out = std::move(ids);
    return {};
}

Status read_value(JsonReader& r, std::array<uint8_t, 8>& out) {
    if (auto s = json_open(r, '['); !s) return s;
    size_t n = 0;
    for (bool first = true;; first = false) {
        auto more = json_array_next(r, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        if (n == out.size()) return make_error("more than eight elements");
        if (auto s = read_unsigned(r, out[n++]); !s) return s;
    }
    if (n != out.size()) return make_error("fewer than eight elements");
    return {};
}

Status read_value(JsonReader& r, HotkeysConfig& out) {
    auto v = deserialize_hotkeys(r);
    if (!v) return forward_error(std::move(v.error()));
    out = std::move(*v);
    return {};
}

Status read_member(JsonReader& r, ClientSettingsConfig& settings, size_t index) {
    const auto& member = kMembers[index];
    auto read = std::visit([&](auto field) { return read_value(r, settings.*field); }, member.field);
    if (!read) return forward_error(error_with_context(std::string(member.key), std::move(read.error())));
    return {};
}

std::optional<size_t> member_by_key(std::string_view key) {
    for (size_t i = 0; i < kMembers.size(); ++i) {
        if (kMembers[i].key == key) return i;
    }
    return std::nullopt;
}

void write_value(JsonWriter& w, uint8_t v) { json_write_uint(w, v); }
void write_value(JsonWriter& w, uint16_t v) { json_write_uint(w, v); }
void write_value(JsonWriter& w, uint64_t v) { json_write_uint(w, v); }
void write_value(JsonWriter& w, uint32_t v) { json_write_uint(w, v); }
void write_value(JsonWriter& w, int8_t v) { json_write_int(w, v); }
void write_value(JsonWriter& w, bool v) { json_write_bool(w, v); }
void write_value(JsonWriter& w, const std::string& v) { json_write_string(w, v); }
void write_value(JsonWriter& w, const HotkeysConfig& v) { serialize_hotkeys(v, w); }

template <typename List>
void write_list(JsonWriter& w, const List& list) {
    json_write_open(w, '[');
    for (const auto& element : list) {
        json_write_element(w);
        write_value(w, element);
    }
    json_write_close(w, ']');
}

void write_value(JsonWriter& w, const std::vector<std::string>& v) { write_list(w, v); }
void write_value(JsonWriter& w, const std::array<uint8_t, 8>& v) { write_list(w, v); }
void write_value(JsonWriter& w, const std::optional<std::vector<uint32_t>>& v) {
    if (v) {
        write_list(w, *v);
    } else {
        json_write_null(w);
    }
}

}  // namespace

std::vector<std::string> settings_default_pinned_shortcuts() {
    return {"pvp_cape", "world_content", "party_search", "market", "stronghold"};
}

Status serialize_client_settings(const ClientSettingsConfig& settings, JsonWriter& writer) {
    json_write_open(writer, '{');
    for (const auto& member : kMembers) {
        json_write_key(writer, member.key);
        std::visit([&](auto field) { write_value(writer, settings.*field); }, member.field);
    }
    json_write_close(writer, '}');
    return {};
}

Result<ClientSettingsConfig> deserialize_client_settings(JsonReader& reader) {
    ClientSettingsConfig settings;
    std::bitset<kClientSettingsMemberCount> seen;
    std::string name;
    for (bool first = true;; first = false) {
        auto more = json_object_next(reader, first, name);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        const auto index = member_by_key(name);
        if (!index) {
            if (auto s = json_skip_value(reader); !s) return forward_error(std::move(s.error()));
            continue;
        }
        if (seen[*index]) return make_error(fmt::format("duplicate member `{}`", name));
        seen[*index] = true;
        if (auto s = read_member(reader, settings, *index); !s) return forward_error(std::move(s.error()));
    }
    // Files written before the low-preset update lack the member and must be migrated once.
    if (!seen[kLowPresetMember]) settings.low_preset_v2_migrated = false;
    return settings;
}

Result<ClientSettingsConfig> deserialize_client_settings_array(JsonReader& reader) {
    ClientSettingsConfig settings;
    if (auto s = json_open(reader, '['); !s) return forward_error(std::move(s.error()));
    size_t n = 0;
    for (bool first = true;; first = false) {
        auto more = json_array_next(reader, first);
        if (!more) return forward_error(std::move(more.error()));
        if (!*more) break;
        if (n == kClientSettingsMemberCount) return make_error(fmt::format("settings array holds more than {} elements", kClientSettingsMemberCount));
        if (auto s = read_member(reader, settings, n++); !s) return forward_error(std::move(s.error()));
    }
    if (n <= kLowPresetMember) settings.low_preset_v2_migrated = false;
    return settings;
}

Result<ClientSettingsConfig> parse_client_settings(std::string_view text) {
    JsonReader reader{text};
    Result<ClientSettingsConfig> settings;
    switch (json_peek(reader)) {
        case JsonKind::Object:
            if (auto s = json_open(reader, '{'); !s) return forward_error(std::move(s.error()));
            settings = deserialize_client_settings(reader);
            break;
        case JsonKind::Array: settings = deserialize_client_settings_array(reader); break;
        case JsonKind::End: return make_error("settings text is empty");
        default: return make_error("settings text is neither an object nor an array");
    }
    if (!settings) return settings;
    if (auto s = json_expect_end(reader); !s) return forward_error(std::move(s.error()));
    return settings;
}

std::string client_settings_to_json(const ClientSettingsConfig& settings) {
    JsonWriter writer;
    (void)serialize_client_settings(settings, writer);
    return std::move(writer.out);
}

}  // namespace zo
