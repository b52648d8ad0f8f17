#include "render_engine/assets/boot_progress.h"

#include <algorithm>

namespace zo {

namespace {

// Stores `permille` unchanged across the updater's stages, else raises it to a maximum.
void store_progress(BootProgress& p, uint8_t previous_stage, uint8_t stage, uint32_t permille) {
    permille = std::min<uint32_t>(permille, 1000);
    if (stage > 3 || previous_stage > 3) {
        p.progress_permille.store(permille);
        return;
    }
    uint32_t current = p.progress_permille.load();
    while (current < permille && !p.progress_permille.compare_exchange_weak(current, permille)) {
    }
}

// Replaces the text when it differs and bumps its version; a poisoned lock drops the text.
void replace_text(BootText& slot, std::atomic<uint32_t>& version, std::string&& text) {
    std::lock_guard lock(slot.mutex);
    if (slot.poisoned || slot.text == text) return;
    try {
        slot.text = std::move(text);
    } catch (...) {
        slot.poisoned = true;  // the text may be half-written: nobody may trust it again
        throw;
    }
    version.fetch_add(1);
}

std::pair<uint32_t, std::string> read_text(BootText& slot, std::atomic<uint32_t>& version) {
    uint32_t v = version.load();
    std::lock_guard lock(slot.mutex);
    if (slot.poisoned) return {v, {}};
    return {v, slot.text};
}

}  // namespace

void set_boot_progress(BootProgress& progress, uint8_t stage, uint32_t permille, std::string text) {
    uint8_t previous = progress.stage.exchange(stage);
    store_progress(progress, previous, stage, permille);
    replace_text(progress.status_text, progress.status_version, std::move(text));
}

void set_batch_progress(BatchReport& report, BootProgress& progress, size_t done, uint8_t stage, uint32_t permille,
                        std::string text) {
    std::lock_guard lock(report.mutex);
    if (done <= report.reported) return;
    report.reported = done;
    set_boot_progress(progress, stage, permille, std::move(text));
}

void set_boot_progress_str(BootProgress& progress, uint8_t stage, uint32_t permille, std::string_view text) {
    set_boot_progress(progress, stage, permille, std::string(text));
}

void set_boot_stage(BootProgress& progress, uint8_t stage, uint32_t permille) {
    stage = std::min<uint8_t>(stage, 7);
    uint8_t previous = progress.stage.exchange(stage);
    store_progress(progress, previous, stage, permille);
    if (previous == stage) return;
    std::lock_guard lock(progress.status_text.mutex);
    if (progress.status_text.poisoned || progress.status_text.text.empty()) return;
    progress.status_text.text.clear();
    progress.status_version.fetch_add(1);
}

void set_boot_detail_text(BootProgress& progress, std::string text) {
    replace_text(progress.detail_text, progress.detail_version, std::move(text));
}

std::pair<uint32_t, std::string> boot_status_text(BootProgress& progress) {
    return read_text(progress.status_text, progress.status_version);
}

std::pair<uint32_t, std::string> boot_detail_text(BootProgress& progress) {
    return read_text(progress.detail_text, progress.detail_version);
}

void request_boot_shutdown(BootProgress& progress) { progress.shutdown_requested.store(1); }

}  // namespace zo
