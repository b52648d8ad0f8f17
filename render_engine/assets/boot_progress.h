// The shared boot progress: what everything that runs before the first game frame reports, and
// what the loading screen draws. Stage and progress are lock-free; each text has its own lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

namespace zo {

// A text under its own lock. `poisoned` is set when a writer failed while holding the lock;
// from then on writes are dropped and readers see an empty text.
struct BootText {
    std::mutex mutex;
    std::string text;
    bool poisoned = false;
};

struct BootProgress {
    BootText status_text;  // "Mounting game archives...", "Loading GPU shader modules..."
    BootText detail_text;  // the updater's target client version
    std::atomic<uint32_t> progress_permille{10};
    std::atomic<uint32_t> status_version{0};
    std::atomic<uint32_t> detail_version{0};
    std::atomic<uint8_t> stage{0};
    std::atomic<uint8_t> shutdown_requested{0};
};

// Sets stage, progress (an atomic maximum while the old and new stages are 0..3) and status text.
void set_boot_progress(BootProgress& progress, uint8_t stage, uint32_t permille, std::string text);

// The last count a batch of parallel workers reported. Workers finish items in any order, so a
// slow one could otherwise put an older count back on screen after the last item's.
struct BatchReport {
    std::mutex mutex;
    size_t reported = 0;
};
// set_boot_progress for item `done` of a batch, unless a later item has already been reported.
void set_batch_progress(BatchReport& report, BootProgress& progress, size_t done, uint8_t stage, uint32_t permille,
                        std::string text);
void set_boot_progress_str(BootProgress& progress, uint8_t stage, uint32_t permille, std::string_view text);
// Sets stage (at most 7) and progress; a change of stage clears the status text.
void set_boot_stage(BootProgress& progress, uint8_t stage, uint32_t permille);
// The updater's detail line.
void set_boot_detail_text(BootProgress& progress, std::string text);
// (version, copy of the text); the version is read first, so it may lag the text by one read.
std::pair<uint32_t, std::string> boot_status_text(BootProgress& progress);
std::pair<uint32_t, std::string> boot_detail_text(BootProgress& progress);
// The window handler's close request; it stays set.
void request_boot_shutdown(BootProgress& progress);

}  // namespace zo
