#include "render_engine/app/auto_updater/self_update.h"

#include <fmt/format.h>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "platform/file_storage.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/process_start.h"
#include "render_engine/app/auto_updater/updater_common.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kOldSuffix = ".old";
constexpr std::string_view kStalePartSuffix = ".update_part";
constexpr uint64_t kOldBinaryRetryWaitNs = 65'000'000;
constexpr int kPatientTries = 14;
constexpr int kQuickTries = 2;
constexpr int kMaxSweepDepth = 4;
constexpr std::string_view kSweptFolders[] = {"packs", "audio", "video"};

fs::path with_suffix(const fs::path& path, std::string_view suffix) {
    fs::path out = path;
    out += suffix;
    return out;
}

struct RollbackRecord {
    fs::path target;
    fs::path old;
};

void roll_back(const std::vector<RollbackRecord>& records) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        // Best effort: whatever cannot be restored is reported by the next start's own checks.
        (void)remove_file(it->target);
        (void)rename_path(it->old, it->target);
    }
}

std::optional<fs::path> relaunch_program(const fs::path& root, const RelaunchServices& services) {
    const fs::path launcher = root / launcher_file_name();
    if (entry_exists(launcher)) return launcher;
    if (!services.current_executable.empty()) return services.current_executable;
    return std::nullopt;
}

}  // namespace

std::string launcher_file_name() { return executable_file_name("ZoClient"); }

std::array<std::string, 2> live_binary_file_names() {
    return {launcher_file_name(), shared_library_file_name("zo_engine")};
}

RelaunchServices system_relaunch_services() {
    RelaunchServices s;
    s.arguments = process_arguments();
    s.current_executable = executable_path();
    s.start_process = start_detached_process;
    return s;
}

bool apply_self_update(const fs::path& root, std::span<const StagedBinary> staged, const RelaunchServices& services) {
    std::vector<RollbackRecord> rollback;
    for (const StagedBinary& binary : staged) {
        const fs::path old = with_suffix(binary.target_path, kOldSuffix);
        if (entry_exists(old)) (void)remove_file(old);  // an earlier swap's leftover; a failure shows below
        const bool had_target = entry_exists(binary.target_path);
        if (had_target) {
            if (auto moved = rename_path(binary.target_path, old); !moved) {
                log_line(kUpdaterLogTag, fmt::format("Could not rename running binary {} -> {}: {}",
                                              binary.target_path.string(), old.string(), moved.error().message));
                roll_back(rollback);
                return false;
            }
        }
        // The part was checked against the signed manifest before it was staged; it only needs
        // the right to run.
        (void)set_file_executable(binary.part_path);
        if (auto placed = rename_path(binary.part_path, binary.target_path); !placed) {
            log_line(kUpdaterLogTag, fmt::format("Could not place updated binary {}: {}", binary.target_path.string(),
                                          placed.error().message));
            if (had_target) (void)rename_path(old, binary.target_path);
            roll_back(rollback);
            return false;
        }
        if (had_target) rollback.push_back(RollbackRecord{binary.target_path, old});
    }
    // The shell's icon cache has no counterpart here.

    const auto program = relaunch_program(root, services);
    if (!program) return false;
    std::vector<std::string> arguments = self_update_arguments(services.arguments);
    arguments.emplace_back(kPostSelfUpdateFlag);
    if (!services.start_process) return false;
    if (auto started = services.start_process(*program, arguments, root); !started) {
        log_line(kUpdaterLogTag, fmt::format("Updated binaries placed, failed to auto-relaunch {}: {}", program->string(),
                                      started.error().message));
        return false;
    }
    return true;
}

bool relaunch_elevated(const fs::path& root, const RelaunchServices& services) {
    if (!elevated_start_available()) return false;
    const auto program = relaunch_program(root, services);
    if (!program) return false;
    return static_cast<bool>(start_elevated_process(*program, elevated_parameter_text(services.arguments), root));
}

void remove_old_binaries(const fs::path& root, bool patient) {
    const int tries = patient ? kPatientTries : kQuickTries;
    for (const std::string& name : live_binary_file_names()) {
        const fs::path old = with_suffix(root / name, kOldSuffix);
        for (int k = 0; k < tries && entry_exists(old); ++k) {
            if (remove_file(old)) break;
            if (k + 1 < tries) sleep_until_monotonic_ns(monotonic_now_ns() + kOldBinaryRetryWaitNs);
        }
    }
    remove_stale_part_files(root, 0);
}

void remove_stale_part_files(const fs::path& folder, int depth) {
    if (depth > kMaxSweepDepth) return;
    const auto status = file_status_nofollow(folder);
    if (!status || status->kind != FileKind::Directory) return;
    auto entries = list_directory(folder);
    if (!entries) return;
    for (const DirectoryEntry& e : *entries) {
        if (e.kind == FileKind::Directory) {
            for (std::string_view swept : kSweptFolders) {
                if (ascii_iequals(e.name, swept)) remove_stale_part_files(folder / e.name, depth + 1);
            }
            continue;
        }
        if (e.name.size() >= 12 && e.name.ends_with(kStalePartSuffix)) {
            (void)remove_file(folder / e.name);  // still held open: swept next time
        }
    }
}

std::vector<std::string> self_update_arguments(std::span<const std::string> arguments) {
    std::vector<std::string> out;
    for (const std::string& a : arguments) {
        if (a != kElevatedUpdateFlag && a != kPostSelfUpdateFlag) out.push_back(a);
    }
    return out;
}

std::vector<std::string> elevated_update_arguments(std::span<const std::string> arguments) {
    std::vector<std::string> out;
    for (const std::string& a : arguments) {
        if (a == kElevatedUpdateFlag) continue;
        if (a.find_first_of(" \"") == std::string::npos) {
            out.push_back(a);
            continue;
        }
        std::string quoted = "\"";
        for (char c : a) {
            if (c == '"') quoted += '\\';
            quoted += c;
        }
        quoted += '"';
        out.push_back(std::move(quoted));
    }
    return out;
}

std::string elevated_parameter_text(std::span<const std::string> arguments) {
    std::string text;
    for (const std::string& a : elevated_update_arguments(arguments)) {
        text += a;
        text += ' ';
    }
    text += kElevatedUpdateFlag;
    return text;
}

}  // namespace zo
