#include "render_engine/app/settings/settings_store.h"

#include <fmt/format.h>

#include <span>
#include <system_error>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/text_bytes.h"
#include "render_engine/app/settings/settings_sanitize.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogTag = "Settings";
constexpr std::string_view kEnvLocalAppData = "LOCALAPPDATA";
constexpr std::string_view kEnvUserProfile = "USERPROFILE";
constexpr std::string_view kEnvHome = "HOME";
constexpr std::string_view kAppDataFolder = "VardoZo";
constexpr std::string_view kAppDataLegacyFolder = "ZO 2.0";
constexpr std::string_view kHomeFolder = ".vardozo";
constexpr std::string_view kHomeLegacyFolder = ".zo20";
constexpr std::string_view kPacksFolder = "packs";
constexpr std::string_view kTempExtension = "json.tmp";
constexpr uint32_t kSettingsFileMode = 0600;

bool entry_exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(p, ec));
}

bool is_file(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool is_folder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

void remove_file_quietly(const fs::path& p) {
    std::error_code ec;
    if (!fs::is_directory(fs::symlink_status(p, ec))) fs::remove(p, ec);
}

fs::path folder_of(const fs::path& file) {
    auto parent = file.parent_path();
    return parent.empty() ? fs::path(".") : parent;
}

}  // namespace

SettingsFileOps system_settings_file_ops() {
    SettingsFileOps ops;
    ops.create_probe = [](const fs::path& p) { return create_file_exclusive(p, {}); };
    ops.write_temp = [](const fs::path& p, std::string_view text) {
        return write_temp_file(p, as_bytes(text), kSettingsFileMode);
    };
    ops.write_file = [](const fs::path& p, std::string_view text) {
        return write_file_in_place(p, as_bytes(text), kSettingsFileMode, /*follow_links=*/false);
    };
    ops.rename_file = [](const fs::path& from, const fs::path& to) -> Status {
        std::error_code ec;
        fs::rename(from, to, ec);
        if (ec) return make_error(ec.message());
        return {};
    };
    return ops;
}

SettingsHost system_settings_host() {
    return SettingsHost{system_env_lookup(), executable_path(), current_process_id(), system_settings_file_ops()};
}

fs::path user_settings_dir(const SettingsHost& host) {
    fs::path current;
    fs::path legacy;
    std::optional<std::string> home;
    if (auto local = host.env(kEnvLocalAppData)) {
        current = fs::path(*local) / kAppDataFolder;
        legacy = fs::path(*local) / kAppDataLegacyFolder;
    } else if ((home = host.env(kEnvUserProfile)) || (home = host.env(kEnvHome))) {
        current = fs::path(*home) / kHomeFolder;
        legacy = fs::path(*home) / kHomeLegacyFolder;
    } else {
        return ".";
    }
    std::error_code ec;
    fs::create_directories(current, ec);
    if (entry_exists(current / kSettingsFileName)) return current;
    // Carry the file of earlier versions over once; the old file stays for them.
    if (is_file(legacy / kSettingsFileName)) {
        fs::copy_file(legacy / kSettingsFileName, current / kSettingsFileName, ec);
    }
    return current;
}

bool probe_dir_writable(const fs::path& dir, const SettingsHost& host) {
    if (!is_folder(dir)) return false;
    const fs::path probe = dir / fmt::format("{}{}", kWriteProbePrefix, host.process_id);
    // Exclusive create: a link planted at the probe name can never truncate another file.
    auto made = host.files.create_probe(probe);
    if (!made && entry_exists(probe)) {
        // Left over from an earlier run with the same process id.
        remove_file_quietly(probe);
        made = host.files.create_probe(probe);
    }
    if (!made) return false;
    remove_file_quietly(probe);
    return true;
}

fs::path settings_file_path(const SettingsHost& host) {
    const fs::path& exe = host.executable_path;
    if (!exe.empty() && exe.has_parent_path()) {
        const fs::path program = exe.parent_path();
        if (is_folder(program / kPacksFolder)) {
            if (probe_dir_writable(program, host)) return program / kSettingsFileName;
            const fs::path user = user_settings_dir(host) / kSettingsFileName;
            const fs::path local = program / kSettingsFileName;
            if (is_file(user) || !is_file(local)) return user;
            return local;
        }
    }
    return user_settings_dir(host) / kSettingsFileName;
}

fs::path settings_secret_dir(const SettingsHost& host) { return folder_of(settings_file_path(host)); }

std::optional<ClientSettingsConfig> load_client_settings(const SettingsHost& host) {
    const fs::path path = settings_file_path(host);
    auto text = read_file_text(path, kMaxSettingsFileBytes);
    if (!text) return std::nullopt;
    auto settings = parse_client_settings(*text);
    if (!settings) {
        log_line(kLogTag, fmt::format("ignoring {}: {}", path.string(), error_text(settings.error())));
        return std::nullopt;
    }
    settings_sanitize(*settings);
    return std::move(*settings);
}

bool save_client_settings(const ClientSettingsConfig& settings, const SettingsHost& host) {
    const fs::path path = settings_file_path(host);
    // A password in the older masked form is sealed on its way to the file.
    ClientSettingsConfig stored = settings;
    (void)settings_upgrade_saved_password(stored, folder_of(path));  // unchanged when already sealed or no key
    const std::string text = client_settings_to_json(stored);
    fs::path tmp = path;
    tmp.replace_extension(kTempExtension);
    if (!host.files.write_temp(tmp, text)) {
        // Writing in place now could truncate a good file (a full disk, say): keep it instead.
        remove_file_quietly(tmp);
        return false;
    }
    if (host.files.rename_file(tmp, path)) return true;
    remove_file_quietly(tmp);
    return static_cast<bool>(host.files.write_file(path, text));
}

}  // namespace zo
