#include "render_engine/app/client_app/engine_export.h"

#include <cstdio>
#include <cstdlib>

#include "platform/environment.h"
#include "platform/log.h"
#include "platform/stop_request.h"
#include "render_engine/app/client_app/crash_hook.h"
#include "render_engine/app/client_app/engine_run.h"

namespace zo {

bool is_tool_mode_argument(std::string_view arg) {
    return arg.starts_with(kCaptureOptionPrefix) || arg == kBakeWebIconsOption || arg == kRunUpdaterOnlyOption;
}

bool is_tool_mode(std::span<const std::string> args) {
    for (const auto& arg : args) {
        if (is_tool_mode_argument(arg)) return true;
    }
    return false;
}

int32_t engine_entry(std::span<const std::string> args, const std::function<Status()>& run) {
    const bool tool_mode = is_tool_mode(args);
    install_crash_hook(tool_mode);
    Status result = run();
    if (result) return 0;
    // Every failure returned from here has been reported (crash.txt and a box outside tool mode),
    // which the launcher reads from status 1.
    if (result.error().code == kErrorAlreadyReported) return 1;
    std::string report(kFatalReportHead);
    report += error_text(result.error());
    write_crash_report(report);
    if (!tool_mode) show_error_box(kLaunchErrorBoxCaption, report);
    return 1;
}

}  // namespace zo

ZO_ENGINE_EXPORT int32_t zo_engine_entry() {
    const std::vector<std::string> args = zo::process_arguments();
    // The player's client ends on SIGINT, SIGTERM and SIGHUP the way it ends on a window close; a
    // request the launcher left untaken is still pending and is taken by the window loop.
    if (!zo::is_tool_mode(args)) {
        if (auto installed = zo::install_stop_request(); !installed)
            zo::log_line("Engine", "signals keep their default action: " + zo::error_text(installed.error()));
    }
    const int32_t status = zo::engine_entry(args, [] { return zo::run_engine(); });
    zo::log_stop_time("Engine");
    if (zo::teardown_left_to_process_end()) {
        // Returning would run the static destructors of the GPU driver, which may still be at work
        // or whose objects were left to the process's end.
        std::fflush(nullptr);
        std::_Exit(static_cast<int>(static_cast<uint32_t>(status) & 0xFFu));
    }
    return status;
}
