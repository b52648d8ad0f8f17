// Repairs settings read from the file or edited in the UI, and keeps the remembered login.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "render_engine/app/settings/settings_record.h"

namespace zo {

// Clamps ranges, folds retired values, normalises the key bindings and runs the one-time
// update of the old low graphics profile.
void settings_sanitize(ClientSettingsConfig& settings);

// The remembered password is sealed with a per-user key kept in `secret_dir` (the settings
// folder). Forms: "" (none), "v2:" + hex of the sealed bytes; "v1:" is the older masked form,
// still read so existing files keep working.
inline constexpr std::string_view kSavedPasswordV1Prefix = "v1:";
inline constexpr std::string_view kSavedPasswordV2Prefix = "v2:";

// Stores the trimmed login and the sealed password, or clears both when remember_login is off.
// When no key can be read or made, only the login is remembered.
void settings_remember_credentials(ClientSettingsConfig& settings, std::string_view login,
                                   std::string_view password, const std::filesystem::path& secret_dir);
// The remembered password; empty when none is remembered or it cannot be read back.
std::string settings_remembered_password(const ClientSettingsConfig& settings,
                                         const std::filesystem::path& secret_dir);

// The stored form of a password ("" for an empty one); none when no key can be read or made.
std::optional<std::string> settings_encode_saved_password(std::string_view password,
                                                          const std::filesystem::path& secret_dir);
// The password of a stored form; empty when the form is empty, malformed or fails to verify.
std::string settings_decode_saved_password(std::string_view stored, const std::filesystem::path& secret_dir);

// The older masked form; written only to make fixtures of files from earlier versions.
std::string settings_encode_saved_password_v1(std::string_view password);
// Rewrites a "v1:" password in the sealed form; true when the record changed.
bool settings_upgrade_saved_password(ClientSettingsConfig& settings, const std::filesystem::path& secret_dir);

}  // namespace zo
