#include "render_engine/app/auto_updater/auto_updater.h"

#include <fmt/format.h>

#include <algorithm>

#include "platform/ascii.h"
#include "platform/file_storage.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "render_engine/app/auto_updater/self_update.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/app/auto_updater/update_manifest.h"
#include "render_engine/app/auto_updater/updater_common.h"
#include "render_engine/app/client_app/engine_run.h"
#include "render_engine/assets/boot_progress.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUrlEnvPrimary = "VARDOZO_UPDATE_URL";
constexpr std::string_view kUrlEnvSecondary = "ZO20_UPDATE_URL";

std::string_view trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n\f\v");
    return text.substr(first, last - first + 1);
}

// Decimal digits with an optional "+"; anything else, or a value above 65535, is the default.
uint16_t parse_port(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.size() > 5) return kDefaultUpdatePort;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return kDefaultUpdatePort;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    return value > 65535 ? kDefaultUpdatePort : static_cast<uint16_t>(value);
}

bool has_argument(std::span<const std::string> arguments, std::string_view flag) {
    return std::ranges::find(arguments, flag) != arguments.end();
}

std::optional<std::string> url_from_env(const EnvLookup& env) {
    if (!env) return std::nullopt;
    for (std::string_view name : {kUrlEnvPrimary, kUrlEnvSecondary}) {
        auto value = env(name);
        if (value && is_valid_utf8(*value)) return value;
    }
    return std::nullopt;
}

bool same_folder(const fs::path& a, const fs::path& b) {
    auto ca = canonical_path(a);
    auto cb = canonical_path(b);
    if (ca && cb) return *ca == *cb;
    return a == b;
}

UpdateOutcome skipped() { return UpdateOutcome{UpdateOutcome::Kind::SkippedDevBuild}; }

}  // namespace

std::string update_outcome_text(const UpdateOutcome& outcome) {
    switch (outcome.kind) {
        case UpdateOutcome::Kind::SkippedDevBuild: return "SkippedDevBuild";
        case UpdateOutcome::Kind::OfflineFallback:
            if (outcome.placed_files == 0) return "OfflineFallback";
            return fmt::format("OfflineFallback {{ placed_files: {} }}", outcome.placed_files);
        case UpdateOutcome::Kind::UpToDate: return "UpToDate";
        case UpdateOutcome::Kind::Synced:
            return fmt::format("Synced {{ downloaded_files: {}, pruned_files: {} }}", outcome.downloaded_files,
                               outcome.pruned_files);
        case UpdateOutcome::Kind::RestartingForSelfUpdate: return "RestartingForSelfUpdate";
    }
    return "OfflineFallback";
}

std::optional<HostPort> parse_host_port(std::string_view text) {
    text = trim(text);
    if (text.empty()) return std::nullopt;
    std::string host;
    uint16_t port = kDefaultUpdatePort;
    if (text.front() == '[') {
        const size_t close = text.find(']');
        if (close == std::string_view::npos || close == 1) return std::nullopt;
        host = std::string(text.substr(1, close - 1));
        const std::string_view rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() == ':') port = parse_port(rest.substr(1));
    } else {
        const size_t colon = text.rfind(':');
        if (colon == std::string_view::npos || text.substr(0, colon).find(':') != std::string_view::npos) {
            host = std::string(text);
        } else {
            host = std::string(trim(text.substr(0, colon)));
            port = parse_port(text.substr(colon + 1));
        }
    }
    if (port == 0 || host.empty()) return std::nullopt;
    return HostPort{std::move(host), port};
}

std::optional<HostPort> resolve_update_endpoint(const std::optional<std::string>& url, std::string_view realm_address) {
    if (url && !trim(*url).empty()) {
        std::string_view text = trim(*url);
        if (text.size() >= 8 && ascii_iequals(text.substr(0, 8), "https://")) {
            const std::string line = fmt::format(
                "Refusing update URL '{}': https is not supported by this client, and it is never downgraded to "
                "plain HTTP",
                text);
            log_line(kUpdaterLogTag, line);
            append_updater_log(line);
            return std::nullopt;
        }
        if (text.starts_with("http://")) text.remove_prefix(7);
        return parse_host_port(text.substr(0, text.find('/')));
    }
    auto realm = parse_host_port(realm_address);
    if (!realm) return std::nullopt;
    realm->second = kDefaultUpdatePort;
    return realm;
}

bool is_developer_build_dir(const fs::path& folder) {
    std::string text = to_ascii_lower(utf8_lossy(folder.string()));
    std::replace(text.begin(), text.end(), '\\', '/');
    return text.ends_with("/target/release") || text.ends_with("/target/debug") || text.ends_with("/tovrel/dist") ||
           text.find("/target/release/deps") != std::string::npos ||
           text.find("/target/debug/deps") != std::string::npos;
}

UpdaterEntryInputs system_updater_entry_inputs() {
    UpdaterEntryInputs in;
    in.executable = executable_path();
    in.arguments.push_back(in.executable.string());
    for (std::string& a : process_arguments()) in.arguments.push_back(std::move(a));
    in.env = system_env_lookup();
    in.development_build = kDevelopmentBuild;
    in.sync = run_update_sync;
    in.remove_old_binaries = remove_old_binaries;
    return in;
}

UpdateOutcome run_auto_updater_with(std::string_view realm_address, BootProgress& progress,
                                    const UpdaterEntryInputs& in) {
    const std::span<const std::string> args = in.arguments;
    const fs::path exe_dir =
        in.executable.empty() || !in.executable.has_parent_path() ? fs::path() : in.executable.parent_path();

    // Step 2: --skip-update counts only before the first install.
    if (has_argument(args, "--skip-update")) {
        if (exe_dir.empty()) return skipped();
        if (!file_status_nofollow(exe_dir / kInstalledManifestFileName)) return skipped();
    }

    // Step 3.
    const bool force = has_argument(args, "--force-update");
    const bool post_self_update = has_argument(args, "--post-self-update");
    const bool relaunch = has_argument(args, "--relaunch-for-update");
    const bool restart_wanted = !has_argument(args, "--no-self-restart");
    const bool elevated = has_argument(args, "--elevated-update");

    // Step 4. An elevated run trusts none of its command line's folders or servers.
    std::optional<std::string> url = url_from_env(in.env);
    std::optional<fs::path> update_dir;
    for (size_t i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--update-dir") {
            if (!elevated) update_dir = fs::path(args[i + 1]);
            ++i;
        } else if (args[i] == "--update-url") {
            if (!elevated) url = args[i + 1];
            ++i;
        }
    }

    // Step 5.
    fs::path root;
    bool root_is_exe_dir = false;
    if (update_dir) {
        root = *update_dir;
        root_is_exe_dir = !exe_dir.empty() && same_folder(exe_dir, root);
    } else {
        if (exe_dir.empty()) return skipped();
        if ((in.development_build || is_developer_build_dir(exe_dir)) && !force) return skipped();
        root = exe_dir;
        root_is_exe_dir = true;
    }

    // Step 6 (widening the folder's permissions for all local users) is never done.

    // Step 7.
    if (in.remove_old_binaries) in.remove_old_binaries(root, post_self_update || relaunch);

    // Step 8.
    auto endpoint = resolve_update_endpoint(url, realm_address);
    if (!endpoint) return UpdateOutcome{UpdateOutcome::Kind::OfflineFallback};

    // Step 9.
    UpdateSyncOptions options;
    const ProcessUpdateFacts facts = fill_process_update_options(options, in.env);
    if (facts.key_error) {
        log_line(kUpdaterLogTag, *facts.key_error);
        append_updater_log(*facts.key_error);
        return UpdateOutcome{UpdateOutcome::Kind::OfflineFallback};
    }
    options.arguments.assign(args.begin() + (args.empty() ? 0 : 1), args.end());
    options.executable = in.executable;
    options.force_update = force;
    options.elevated_update = elevated;
    options.root = std::move(root);
    options.host = std::move(endpoint->first);
    options.port = endpoint->second;
    options.root_is_exe_dir = root_is_exe_dir;
    options.post_self_update = post_self_update;
    options.allow_restart = root_is_exe_dir && restart_wanted;
    if (!in.sync) return UpdateOutcome{UpdateOutcome::Kind::OfflineFallback};
    return in.sync(options, progress);
}

UpdateOutcome run_auto_updater(std::string_view realm_address, BootProgress& progress) {
    return run_auto_updater_with(realm_address, progress, system_updater_entry_inputs());
}

UpdateOutcome run_auto_updater_standalone(std::string_view realm_address) {
    BootProgress progress;  // progress 10 and empty texts: nothing draws it
    return run_auto_updater(realm_address, progress);
}

}  // namespace zo
