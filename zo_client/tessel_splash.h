// The launcher: tool-mode scan, single-client mutex, the splash with its realm probe, and the
// engine binding (load the library, find its one export, call it, exit with its status).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/environment.h"
#include "platform/message_box.h"
#include "platform/result.h"

namespace zo {

inline constexpr std::string_view kSingleClientMutexName = "Local\\ZO20_SingleClientInstance_v1";
inline constexpr std::string_view kEngineEntryName = "zo_engine_entry";
inline constexpr std::string_view kDefaultProbeAddress = "127.0.0.1:55901";
inline constexpr std::string_view kRealmOfflineStatus = "Realm offline \u2014 opening standby login screen...";

inline constexpr int kExitCaptureFailed = 1;
inline constexpr int kExitLibraryNotLoadable = 101;
inline constexpr int kExitExportMissing = 102;
// The status the engine's export returns for a failure of its own, which it has shown the player
// (or written to standard error in tool mode) before it returns.
inline constexpr int32_t kEngineReportedFailure = 1;

// What the arguments decide before anything else runs.
struct LaunchOptions {
    bool tool_mode = false;
    uint32_t wait_ms = 1500;  // single-client wait
    bool show_splash = true;
    std::optional<std::string> capture_path;  // --capture-tessel-splash <path>
};

// `args` is the whole argument list, the program path first.
LaunchOptions scan_launcher_arguments(const std::vector<std::string>& args);

// What the launcher needs from the process and the OS, replaceable in tests.
struct LauncherContext {
    std::vector<std::string> args;  // program path first
    EnvLookup env;
    std::filesystem::path executable_path;  // empty when unknown
    std::function<void(std::string_view line)> write_error_line;
    std::function<void(MessageBoxKind, std::string_view caption, std::string_view text)> show_box;
    std::function<void(const std::vector<std::string>& args)> run_splash;
    std::function<bool(std::string_view title)> raise_window;
    // A player's client (not a tool) turns SIGINT, SIGTERM and SIGHUP into a stop request, which
    // ends the splash and the launch; either may be empty.
    std::function<void()> install_stop_request;
    std::function<bool()> stop_requested;
    std::string mutex_name = std::string(kSingleClientMutexName);
};

LauncherContext system_launcher_context(int argc, const char* const* argv);

// Runs the launch and returns the process exit code (0..255). A stop requested before the engine
// is loaded ends the launch with 0: no engine, and the lock is free.
int launcher_main(const LauncherContext& context);

// Beside the executable when that file is there, else the bare name for the system search order.
std::filesystem::path engine_library_path(const std::filesystem::path& executable_path);

void show_launch_error(const LauncherContext& context, std::string_view text);

// --- the splash timeline ---

struct SplashTimeline {
    uint64_t start_ns = 0;
    bool probe_done = false;
    bool realm_reachable = true;
    float duration = 2.55f;  // T, 2.85 once a probe has failed
};

struct SplashWindowPosition {
    int x = 0;
    int y = 0;
};
SplashWindowPosition splash_window_position(int screen_width, int screen_height);

std::string resolve_probe_address(const std::vector<std::string>& args, const EnvLookup& env);
bool probe_realm(std::string_view address);

float splash_progress(float t, float duration);
std::string splash_percentage_text(float progress);

// The loop's outside world: the clock, the sleep, the probe, the message pump and the painter.
struct SplashLoopHooks {
    std::function<uint64_t()> now_ns;
    std::function<void(uint32_t ms)> sleep_ms;
    std::function<bool(std::string_view address)> probe;
    std::function<void()> pump_messages;
    std::function<void(float progress, std::string_view status, std::string_view percentage, float t)> paint;
    std::function<bool()> stop_requested;  // may be empty
};

// The frame loop: from the timeline's start instant until the first frame with t >= T, or until a
// stop is requested (a signal; a close of the window does not end it).
void run_splash_timeline(SplashTimeline& timeline, const std::string& probe_address, const SplashLoopHooks& hooks);

// Shows the splash and returns when it has ended; any failure just ends it early.
void run_splash(const std::vector<std::string>& args);

// Renders the static splash frame to an image file chosen by extension.
Status capture_splash_frame(const std::filesystem::path& path);

}  // namespace zo
