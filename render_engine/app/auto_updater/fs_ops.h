// The updater's file-system side: the one gate from a manifest path to a safe relative path,
// moving finished downloads over their targets (or staging them), and pruning files a newer
// manifest dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/result.h"
#include "render_engine/app/auto_updater/file_verification.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/boot_progress.h"

namespace zo {

inline constexpr int kReplaceAttempts = 15;

// Relative path with "/" separators, or none for a path that must never reach the disk: empty,
// a colon or NUL, an empty or dot-led segment, a part or old file, or one of the client's own.
std::optional<std::string> normalize_manifest_path(std::string_view path);

// ZoClient.exe or zo_engine.dll, or this system's names for them, directly in the install folder
// (any letter case).
bool is_live_binary(std::string_view path);

// The updater writes only into real folders of the install: every folder between `root` and the
// file that `relative` (a normalised path) names must be a folder itself, never a link, the
// install folder's own top-level links included. Missing folders pass (the run creates them);
// the error names the first folder that is a link or not a folder.
Status check_install_folders(const std::filesystem::path& root, std::string_view relative);
// Creates the missing folders between `root` and the file one at a time without following a link,
// checking each as check_install_folders does; every folder made is appended to `created`,
// outermost first.
Status create_install_folders(const std::filesystem::path& root, std::string_view relative,
                              std::vector<std::filesystem::path>& created);
// Removes the folders of `created` that are empty, innermost first (folders a run made and left
// empty); a folder that holds anything stays.
void remove_created_folders(const std::vector<std::filesystem::path>& created);

// The file steps of replace_file_with_retries; tests replace them to hold a destination locked.
struct FileReplaceOps {
    std::function<bool(const std::filesystem::path&)> exists;  // the entry itself, links not followed
    std::function<Status(const std::filesystem::path&)> remove;
    std::function<Status(const std::filesystem::path& from, const std::filesystem::path& to)> rename;
    std::function<void(uint32_t milliseconds)> sleep;
};
FileReplaceOps system_file_replace_ops();

// Moves `source` over `destination`: rename first (it replaces atomically), deleting or moving the
// destination aside to "<destination>.stale_old" only when that fails while the source is there
// to take its place. 15 attempts, waiting
// 100 ms + min(40 k, 350) ms after each failure; the source stays when all fail.
Status replace_file_with_retries(const std::filesystem::path& source, const std::filesystem::path& destination,
                                 const FileReplaceOps& ops = system_file_replace_ops());

struct StagedBinary {
    std::string path;  // the entry's normalised relative path
    std::filesystem::path part_path;
    std::filesystem::path target_path;
};

// Shared by every caller of place_updated_file during one download phase.
struct PlacementContext {
    std::atomic<uint64_t>& files_placed;  // the counter the download line shows
    DownloadProgress& progress;
    std::atomic<uint64_t>& downloaded_bytes;
    bool allow_restart = false;
    std::mutex staged_binaries_mutex{};
    std::vector<StagedBinary> staged_binaries{};
    std::mutex staged_version_mutex{};
    std::optional<StagedBinary> staged_version{};
    FileReplaceOps file_ops = system_file_replace_ops();
    // The install folder: the folders above a target are checked again right before it is moved
    // into place. Empty skips the check (placement tests without an install folder).
    std::filesystem::path root{};
    std::atomic<uint64_t> placed{0};  // files moved over their targets (staged ones not counted)
};

// Places a finished download, or stages it: the running program's binaries (when it may restart)
// and version.json (until every other file is in place). False when a move failed or a folder
// above the target became a link; the part file is then deleted.
bool place_updated_file(PlacementContext& context, std::string_view path, const std::filesystem::path& part_path,
                        const std::filesystem::path& target_path);

struct PruningCandidate {
    std::string path;  // normalised relative path
    std::filesystem::path full_path;
};

// Appends every file below `folder` whose relative path passes normalize_manifest_path. Links
// are never followed into.
void collect_pruning_candidates(const std::filesystem::path& root, const std::filesystem::path& folder,
                                std::vector<PruningCandidate>& list);

// Removes the empty folders below `folder`, and `folder` itself unless it is `root`.
void remove_empty_dirs(const std::filesystem::path& folder, const std::filesystem::path& root);

// Deletes tracked files and files under packs, audio and video that the manifest (its
// lower-cased paths) no longer lists; returns how many deletions succeeded.
uint64_t prune_obsolete_files(const std::filesystem::path& root, const std::unordered_set<std::string>& manifest_paths,
                              BootProgress& progress, const SettingsHost& host = system_settings_host());

}  // namespace zo
