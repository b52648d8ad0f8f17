// The update sync engine's shared records and the updater log. The sync run itself builds on
// these.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace zo {

inline constexpr std::string_view kUpdaterLogFileName = "updater.log";

// One usable manifest file: the normalised path in the manifest's letter case with "/"
// separators, the expected digest trimmed and lower-cased, and the size.
struct SyncEntry {
    std::string path;
    std::string blake3;
    uint64_t size = 0;
};

// updater.log in the per-user settings folder (created when missing).
std::filesystem::path updater_log_path();
// Appends "[<unix seconds>] <message>" and a line feed; lines from all threads are serialised and
// any failure is ignored, since the log must never stop an update.
void append_updater_log(std::string_view message);

}  // namespace zo
