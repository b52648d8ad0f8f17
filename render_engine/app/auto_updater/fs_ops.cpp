#include "render_engine/app/auto_updater/fs_ops.h"

#include <fmt/format.h>

#include <algorithm>
#include <cerrno>

#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/file_system.h"
#include "platform/log.h"
#include "platform/utf8.h"
#include "render_engine/app/auto_updater/self_update.h"
#include "render_engine/app/auto_updater/sync_engine.h"
#include "render_engine/app/auto_updater/update_manifest.h"
#include "render_engine/app/auto_updater/updater_common.h"

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kStaleSuffix = ".stale_old";
constexpr uint8_t kPruneStage = 6;
constexpr uint32_t kPruneProgress = 945;
constexpr std::string_view kPruneText = "Removing obsolete files from older game versions…";
// The folders whose contents the updater owns outright.
constexpr std::string_view kPrunedFolders[] = {"packs", "audio", "video"};

bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && ascii_iequals(text.substr(text.size() - suffix.size()), suffix);
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && ascii_iequals(text.substr(0, prefix.size()), prefix);
}

uint32_t replace_wait_ms(int attempt) { return 100 + static_cast<uint32_t>(std::min(40 * attempt, 350)); }

// True when every folder between `root` and the file named by `relative` is a real folder, so a
// deletion cannot be steered outside the install folder by a link planted in its place.
bool reached_without_links(const fs::path& root, std::string_view relative) {
    fs::path at = root;
    size_t start = 0;
    for (size_t slash = relative.find('/'); slash != std::string_view::npos; slash = relative.find('/', start)) {
        at /= std::string(relative.substr(start, slash - start));
        const auto status = file_status_nofollow(at);
        if (!status || status->kind != FileKind::Directory) return false;
        start = slash + 1;
    }
    return true;
}

// Walks the folders between `root` and the file; `visit` gets each folder's path and relative
// text, and stops the walk with an error.
template <typename Visit>
Status for_each_folder_above(const fs::path& root, std::string_view relative, Visit&& visit) {
    fs::path at = root;
    size_t start = 0;
    for (size_t slash = relative.find('/'); slash != std::string_view::npos; slash = relative.find('/', start)) {
        at /= std::string(relative.substr(start, slash - start));
        if (auto s = visit(at, relative.substr(0, slash)); !s) return s;
        start = slash + 1;
    }
    return {};
}

Status not_a_folder(std::string_view folder, FileKind kind) {
    return make_error(fmt::format("'{}' is {}, not a folder of the install", folder,
                                  kind == FileKind::Symlink ? "a link" : "a file"));
}

void collect_below(const fs::path& folder, const std::string& relative, std::vector<PruningCandidate>& list) {
    auto entries = list_directory(folder);
    if (!entries) return;  // a folder that cannot be listed holds nothing to prune
    for (const DirectoryEntry& e : *entries) {
        const std::string child = relative + "/" + e.name;
        if (e.kind == FileKind::Directory) {
            collect_below(folder / e.name, child, list);
            continue;
        }
        if (auto path = normalize_manifest_path(utf8_lossy(child))) {
            list.push_back(PruningCandidate{std::move(*path), folder / e.name});
        }
    }
}

}  // namespace

std::optional<std::string> normalize_manifest_path(std::string_view path) {
    std::string text(path);
    std::replace(text.begin(), text.end(), '\\', '/');
    const size_t first = text.find_first_not_of('/');
    if (first == std::string::npos) return std::nullopt;
    const size_t last = text.find_last_not_of('/');
    text = text.substr(first, last - first + 1);
    if (text.find(':') != std::string::npos || text.find('\0') != std::string::npos) return std::nullopt;

    std::string out;
    out.reserve(text.size());
    size_t start = 0;
    for (;;) {
        const size_t slash = text.find('/', start);
        const std::string_view segment =
            std::string_view(text).substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (segment.empty() || segment.front() == '.') return std::nullopt;
        if (ends_with_ignoring_case(segment, ".old") || ends_with_ignoring_case(segment, ".update_part") ||
            ends_with_ignoring_case(segment, ".upload_part")) {
            return std::nullopt;
        }
        if (!out.empty()) out += '/';
        out += segment;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    if (ascii_iequals(out, "manifest.json") || ascii_iequals(out, "settings.json") ||
        starts_with_ignoring_case(out, "cache_bc7/") || starts_with_ignoring_case(out, "cache_pso/")) {
        return std::nullopt;
    }
    return out;
}

bool is_live_binary(std::string_view path) {
    if (ascii_iequals(path, "zo_engine.dll") || ascii_iequals(path, "zoclient.exe")) return true;
    // This system's own names for the launcher and the engine.
    for (const std::string& name : live_binary_file_names()) {
        if (ascii_iequals(path, name)) return true;
    }
    return false;
}

FileReplaceOps system_file_replace_ops() {
    FileReplaceOps ops;
    ops.exists = entry_exists;
    ops.remove = [](const fs::path& p) { return remove_file(p); };
    ops.rename = [](const fs::path& from, const fs::path& to) { return rename_path(from, to); };
    ops.sleep = [](uint32_t ms) { sleep_until_monotonic_ns(monotonic_now_ns() + uint64_t{ms} * 1'000'000); };
    return ops;
}

Status replace_file_with_retries(const fs::path& source, const fs::path& destination, const FileReplaceOps& ops) {
    std::string last_error;
    for (int k = 0; k < kReplaceAttempts; ++k) {
        // rename(2) replaces the destination in one step, so a crash never leaves it missing.
        auto renamed = ops.rename(source, destination);
        if (renamed) return {};
        last_error = fmt::format("rename {} -> {}: {}", source.string(), destination.string(), renamed.error().message);
        // Only where the rename cannot replace the destination: delete it, or move it aside. A
        // missing source could never take its place, so the destination is left alone then.
        if (ops.exists(destination) && ops.exists(source)) {
            bool cleared = true;
            if (auto removed = ops.remove(destination); !removed) {
                fs::path stale = destination;
                stale += kStaleSuffix;
                (void)ops.remove(stale);  // an older leftover; failure is fine
                if (ops.rename(destination, stale)) {
                    (void)ops.remove(stale);  // may still be held open; it is retried next time
                } else {
                    cleared = false;
                    last_error = fmt::format("remove/swap {}: {}", destination.string(), removed.error().message);
                }
            }
            if (cleared) {
                renamed = ops.rename(source, destination);
                if (renamed) return {};
                last_error =
                    fmt::format("rename {} -> {}: {}", source.string(), destination.string(), renamed.error().message);
            }
        }
        ops.sleep(replace_wait_ms(k));
    }
    return make_error(std::move(last_error));
}

bool place_updated_file(PlacementContext& context, std::string_view path, const fs::path& part_path,
                        const fs::path& target_path) {
    context.files_placed.fetch_add(1);
    report_download_progress(context.progress, context.downloaded_bytes.load(), true);
    if (context.allow_restart && is_live_binary(path)) {
        {
            std::lock_guard lock(context.staged_binaries_mutex);
            context.staged_binaries.push_back(StagedBinary{std::string(path), part_path, target_path});
        }
        append_updater_log(fmt::format("Staged live binary '{}'", path));
        return true;
    }
    if (ascii_iequals(path, "version.json")) {
        {
            std::lock_guard lock(context.staged_version_mutex);
            context.staged_version = StagedBinary{std::string(path), part_path, target_path};
        }
        append_updater_log("Staged 'version.json.update_part' until all packs finish");
        return true;
    }
    // Checked again right before the move: a folder swapped for a link since the part was made
    // must not carry the file out of the install.
    Status placed = context.root.empty() ? Status{} : check_install_folders(context.root, path);
    if (placed) placed = replace_file_with_retries(part_path, target_path, context.file_ops);
    if (placed) {
        context.placed.fetch_add(1);
        append_updater_log(fmt::format("Updated '{}'", path));
        return true;
    }
    const std::string& reason = placed.error().message;
    append_updater_log(fmt::format("ERROR placing updated file '{}': {}", path, reason));
    log_line(kUpdaterLogTag, fmt::format("Failed to place updated file {}: {}", target_path.string(), reason));
    (void)remove_file(part_path);  // the download is lost either way; a leftover is swept at start
    return false;
}

Status check_install_folders(const fs::path& root, std::string_view relative) {
    bool missing = false;
    return for_each_folder_above(root, relative, [&](const fs::path& at, std::string_view upto) -> Status {
        if (missing) return {};  // nothing can stand below a missing folder
        const auto status = file_status_nofollow(at);
        if (!status) {
            if (status.error().code != ENOENT) return make_error(fmt::format("'{}': {}", upto, status.error().message));
            missing = true;
            return {};
        }
        if (status->kind != FileKind::Directory) return not_a_folder(upto, status->kind);
        return {};
    });
}

Status create_install_folders(const fs::path& root, std::string_view relative, std::vector<fs::path>& created) {
    return for_each_folder_above(root, relative, [&](const fs::path& at, std::string_view upto) -> Status {
        auto status = file_status_nofollow(at);
        if (!status && status.error().code == ENOENT) {
            // mkdir never follows a link at its name; one planted meanwhile fails it or is seen below.
            if (auto made = zo::create_directory(at); made) {
                created.push_back(at);
            } else if (made.error().code != EEXIST) {
                return make_error(fmt::format("create '{}': {}", upto, made.error().message));
            }
            status = file_status_nofollow(at);
        }
        if (!status) return make_error(fmt::format("'{}': {}", upto, status.error().message));
        if (status->kind != FileKind::Directory) return not_a_folder(upto, status->kind);
        return {};
    });
}

void remove_created_folders(const std::vector<fs::path>& created) {
    for (auto it = created.rbegin(); it != created.rend(); ++it) {
        auto entries = list_directory(*it);
        if (entries && entries->empty()) (void)remove_empty_directory(*it);  // one that stays is harmless
    }
}

void collect_pruning_candidates(const fs::path& root, const fs::path& folder, std::vector<PruningCandidate>& list) {
    const auto status = file_status_nofollow(folder);
    if (!status || status->kind != FileKind::Directory) return;
    const std::string relative = utf8_lossy(folder.lexically_relative(root).generic_string());
    collect_below(folder, relative, list);
}

void remove_empty_dirs(const fs::path& folder, const fs::path& root) {
    const auto status = file_status_nofollow(folder);
    if (!status || status->kind != FileKind::Directory) return;
    if (auto entries = list_directory(folder)) {
        for (const DirectoryEntry& e : *entries) {
            if (e.kind == FileKind::Directory) remove_empty_dirs(folder / e.name, root);
        }
    }
    if (folder == root) return;
    auto again = list_directory(folder);
    // A folder that is not empty or cannot be removed simply stays.
    if (again && again->empty()) (void)remove_empty_directory(folder);
}

uint64_t prune_obsolete_files(const fs::path& root, const std::unordered_set<std::string>& manifest_paths,
                              BootProgress& progress, const SettingsHost& host) {
    std::vector<PruningCandidate> candidates;
    if (auto record = load_installed_manifest(root, host)) {
        for (const std::string& tracked : record->trackedPaths) {
            auto path = normalize_manifest_path(tracked);
            if (!path || !reached_without_links(root, *path)) continue;
            fs::path full = root / *path;
            candidates.push_back(PruningCandidate{std::move(*path), std::move(full)});
        }
    }
    for (std::string_view folder : kPrunedFolders) collect_pruning_candidates(root, root / folder, candidates);

    std::unordered_set<std::string> seen;
    std::vector<fs::path> removals;
    for (const PruningCandidate& c : candidates) {
        std::string key = to_ascii_lower(c.path);
        if (!seen.insert(key).second || manifest_paths.count(key) != 0) continue;
        if (entry_exists(c.full_path)) removals.push_back(c.full_path);
    }
    if (removals.empty()) return 0;

    set_boot_progress_str(progress, kPruneStage, kPruneProgress, kPruneText);
    uint64_t removed = 0;
    for (const fs::path& file : removals) {
        if (remove_file(file)) ++removed;  // failures are skipped; the next run tries again
    }
    remove_empty_dirs(root / "packs", root / "packs");
    remove_empty_dirs(root / "audio", root);
    remove_empty_dirs(root / "video", root);
    return removed;
}

}  // namespace zo
