#include "render_engine/app/settings/settings_sanitize.h"
#include "platform/text_bytes.h"
#include "platform/utf8.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/secret_store.h"

namespace zo {
namespace {

// The older masked form mixes each byte with these; they are no secret, which is why new
// passwords are sealed with a per-user key instead.
constexpr std::string_view kLegacyCredentialKey = "VARDOZO_LOGIN_MASK_K3Y7";
constexpr unsigned kLegacyPositionFactor = 131;
static_assert(kLegacyCredentialKey.size() == 23);

template <typename Int>
void clamp_to(Int& value, Int lo, Int hi) {
    value = std::clamp(value, lo, hi);
}

void clamp_max(uint8_t& value, uint8_t hi) { value = std::min(value, hi); }

uint8_t legacy_mix(uint8_t byte, size_t i) {
    const auto position = static_cast<uint8_t>((i * kLegacyPositionFactor) & 0xFF);
    return static_cast<uint8_t>(byte ^ position ^ static_cast<uint8_t>(kLegacyCredentialKey[i % 23]));
}

std::string to_hex(std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::vector<uint8_t>> from_hex(std::string_view hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<uint8_t> out;
    out.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const int hi = hex_digit(hex[i]);
        const int lo = hex_digit(hex[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<uint8_t>((hi << 4) | lo));
    }
    return out;
}

std::string text_if_utf8(const std::vector<uint8_t>& bytes) {
    std::string text(bytes.begin(), bytes.end());
    if (!is_valid_utf8(text)) return {};
    return text;
}

std::string decode_v1(std::string_view hex) {
    auto bytes = from_hex(hex);
    if (!bytes) return {};
    for (size_t i = 0; i < bytes->size(); ++i) (*bytes)[i] = legacy_mix((*bytes)[i], i);
    return text_if_utf8(*bytes);
}

std::string decode_v2(std::string_view hex, const std::filesystem::path& secret_dir) {
    auto sealed = from_hex(hex);
    if (!sealed) return {};
    auto plain = open_with_user_key(secret_dir, *sealed);
    if (!plain) return {};
    return text_if_utf8(*plain);
}

}  // namespace

void settings_sanitize(ClientSettingsConfig& s) {
    clamp_max(s.window_mode, 2);
    clamp_max(s.resolution_idx, 6);
    clamp_max(s.vsync_mode, 2);
    clamp_max(s.fps_limit_idx, 6);
    clamp_max(s.drs_target_idx, 3);
    clamp_max(s.frame_gen_mode, 2);
    clamp_max(s.hdr_peak_nits_idx, 2);
    clamp_to<int8_t>(s.brightness_ev_steps, -10, 10);
    clamp_to<uint8_t>(s.contrast_pct, 80, 125);
    clamp_to<uint16_t>(s.gamma_x100, 180, 260);
    clamp_max(s.graphics_backend, 3);
    clamp_max(s.bg_fps_saver, 3);
    clamp_max(s.vfx_density, 3);
    clamp_max(s.atmosphere_quality, 3);
    // 4 was a mode that no longer exists.
    if (s.aa_mode == 4) s.aa_mode = 0;
    clamp_max(s.aa_mode, 5);
    clamp_max(s.scale_idx, 5);
    clamp_max(s.msaa_mode, 3);
    clamp_max(s.anisotropy_idx, 4);
    clamp_max(s.world_lod_quality, 2);
    clamp_max(s.foliage_quality, 3);
    clamp_max(s.water_quality, 2);
    clamp_max(s.skin_sss_quality, 2);
    clamp_max(s.shadow_quality, 2);
    clamp_max(s.ao_quality, 2);
    clamp_max(s.ssr_quality, 2);
    clamp_max(s.volumetric_fog_quality, 2);
    clamp_max(s.tonemap_mode, 2);
    clamp_max(s.rcas_sharpness_pct, 100);
    clamp_max(s.bloom_mode, 3);
    clamp_max(s.motion_blur_mode, 3);
    clamp_max(s.dof_bokeh_mode, 3);
    clamp_max(s.vignette_mode, 3);
    clamp_max(s.time_of_day_override, 4);
    clamp_max(s.master_vol, 100);
    clamp_max(s.sfx_vol, 100);
    clamp_max(s.music_vol, 100);
    clamp_to<uint64_t>(s.quest_tracker_visible_cards, 1, 14);
    clamp_to<uint64_t>(s.chat_visible_lines, 13, 140);

    for (uint8_t& slot : s.emote_wheel_slots) {
        if (slot > 50 && slot != 255) slot = 255;
    }

    hotkeys_normalize(s.hotkeys);

    // Earlier versions saved this exact profile as LOW; the LOW preset has since changed, so
    // such files get the new preset once.
    if (!s.low_preset_v2_migrated) {
        const bool old_low_profile = s.aa_mode == 0 && s.scale_idx == 3 && s.msaa_mode == 0 &&
                                     s.world_lod_quality == 0 && s.foliage_quality == 0 && s.water_quality == 0 &&
                                     s.shadow_quality == 0 && s.ao_quality == 0 && s.ssr_quality == 0 &&
                                     s.volumetric_fog_quality == 0 && !s.ssrtgi_enabled && !s.contact_shadows;
        if (old_low_profile) {
            s.vfx_density = 1;
            s.atmosphere_quality = 0;
            s.aa_mode = 5;
            s.scale_idx = 4;
            s.msaa_mode = 0;
            s.anisotropy_idx = 2;
            s.ssrtgi_enabled = false;
            s.contact_shadows = false;
            s.world_lod_quality = 0;
            s.foliage_quality = 0;
            s.water_quality = 0;
            s.skin_sss_quality = 0;
            s.shadow_quality = 0;
            s.ao_quality = 0;
            s.ssr_quality = 0;
            s.volumetric_fog_quality = 0;
            s.rcas_sharpness_pct = 90;
            s.bloom_mode = 0;
        }
        s.low_preset_v2_migrated = true;
    }
}

void settings_remember_credentials(ClientSettingsConfig& settings, std::string_view login, std::string_view password,
                                   const std::filesystem::path& secret_dir) {
    if (!settings.remember_login) {
        settings.remembered_login.clear();
        settings.remembered_password_obf.clear();
        return;
    }
    settings.remembered_login = std::string(trim_unicode_white_space(login));
    settings.remembered_password_obf = settings_encode_saved_password(password, secret_dir).value_or("");
}

std::string settings_remembered_password(const ClientSettingsConfig& settings,
                                         const std::filesystem::path& secret_dir) {
    if (!settings.remember_login) return {};
    return settings_decode_saved_password(settings.remembered_password_obf, secret_dir);
}

std::optional<std::string> settings_encode_saved_password(std::string_view password,
                                                          const std::filesystem::path& secret_dir) {
    if (password.empty()) return std::string();
    auto sealed = seal_with_user_key(secret_dir, as_bytes(password));
    if (!sealed) return std::nullopt;
    return std::string(kSavedPasswordV2Prefix) + to_hex(*sealed);
}

std::string settings_decode_saved_password(std::string_view stored, const std::filesystem::path& secret_dir) {
    stored = trim_unicode_white_space(stored);
    if (stored.starts_with(kSavedPasswordV2Prefix)) {
        return decode_v2(stored.substr(kSavedPasswordV2Prefix.size()), secret_dir);
    }
    if (stored.starts_with(kSavedPasswordV1Prefix)) return decode_v1(stored.substr(kSavedPasswordV1Prefix.size()));
    return {};
}

std::string settings_encode_saved_password_v1(std::string_view password) {
    if (password.empty()) return {};
    std::vector<uint8_t> mixed(password.size());
    for (size_t i = 0; i < password.size(); ++i) mixed[i] = legacy_mix(static_cast<uint8_t>(password[i]), i);
    return std::string(kSavedPasswordV1Prefix) + to_hex(mixed);
}

bool settings_upgrade_saved_password(ClientSettingsConfig& settings, const std::filesystem::path& secret_dir) {
    if (!trim_unicode_white_space(settings.remembered_password_obf).starts_with(kSavedPasswordV1Prefix)) return false;
    const std::string password = settings_decode_saved_password(settings.remembered_password_obf, secret_dir);
    if (password.empty()) {
        // Unreadable or empty: it reads as no password either way.
        settings.remembered_password_obf.clear();
        return true;
    }
    auto sealed = settings_encode_saved_password(password, secret_dir);
    // Without a key the old form stays, so the login screen can still fill it in.
    if (!sealed) return false;
    settings.remembered_password_obf = std::move(*sealed);
    return true;
}

}  // namespace zo
