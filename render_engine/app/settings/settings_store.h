// Where settings.json lives (beside a writable portable install, else the per-user folder) and
// how it is read and saved.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/environment.h"
#include "platform/result.h"
#include "render_engine/app/settings/settings_record.h"

namespace zo {

inline constexpr std::string_view kSettingsFileName = "settings.json";
inline constexpr std::string_view kWriteProbePrefix = ".zo20_wprobe_";
inline constexpr uint64_t kMaxSettingsFileBytes = 4u << 20;

// The file steps of the store. Tests replace them to make a folder read-only or a rename fail,
// which folder permissions cannot do for a test run as root.
struct SettingsFileOps {
    // Creates an empty file; refuses an existing entry and never follows a link.
    std::function<Status(const std::filesystem::path&)> create_probe;
    // Creates the temporary file exclusively (owner-only, never through a link; a stale file or
    // link at the name is unlinked first) and writes the whole text.
    std::function<Status(const std::filesystem::path&, std::string_view)> write_temp;
    // Creates or truncates a file (owner-only permissions) and writes the whole text; refuses a
    // link at the name rather than write through it.
    std::function<Status(const std::filesystem::path&, std::string_view)> write_file;
    std::function<Status(const std::filesystem::path& from, const std::filesystem::path& to)> rename_file;
};
SettingsFileOps system_settings_file_ops();

// The process facts the store reads.
struct SettingsHost {
    EnvLookup env;
    std::filesystem::path executable_path;  // empty when unknown
    uint32_t process_id = 0;
    SettingsFileOps files;
};
SettingsHost system_settings_host();

// The per-user folder; created on demand, with a one-time copy of the file of earlier versions.
// "." when no base folder is known.
std::filesystem::path user_settings_dir(const SettingsHost& host = system_settings_host());
// True when a file can be created in `dir`; the probe file is removed again at once.
bool probe_dir_writable(const std::filesystem::path& dir, const SettingsHost& host = system_settings_host());
// The settings.json in force.
std::filesystem::path settings_file_path(const SettingsHost& host = system_settings_host());
// The folder that holds the key sealing the remembered password: the folder of settings.json.
std::filesystem::path settings_secret_dir(const SettingsHost& host = system_settings_host());

// The sanitised settings, or none when the file is missing, unreadable or malformed. Only reads:
// a password in the older masked form stays so until the next save.
std::optional<ClientSettingsConfig> load_client_settings(const SettingsHost& host = system_settings_host());
// True when the settings reached settings.json. A password in the older masked form is written
// sealed.
bool save_client_settings(const ClientSettingsConfig& settings, const SettingsHost& host = system_settings_host());

}  // namespace zo
