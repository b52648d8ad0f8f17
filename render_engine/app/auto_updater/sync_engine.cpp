#include "render_engine/app/auto_updater/sync_engine.h"

#include <fmt/format.h>

#include <mutex>
#include <span>

#include "platform/clock.h"
#include "platform/file_system.h"
#include "render_engine/app/settings/settings_store.h"

namespace zo {

std::filesystem::path updater_log_path() { return user_settings_dir() / kUpdaterLogFileName; }

void append_updater_log(std::string_view message) {
    static std::mutex log_mutex;
    const int64_t unix_ms = system_clock_source().unix_ms();
    const std::string line = fmt::format("[{}] {}\n", unix_ms > 0 ? unix_ms / 1000 : 0, message);
    std::lock_guard lock(log_mutex);
    // Ignored by design: the log is a diagnostic aid only.
    (void)append_to_file(updater_log_path(), std::span(reinterpret_cast<const uint8_t*>(line.data()), line.size()));
}

}  // namespace zo
