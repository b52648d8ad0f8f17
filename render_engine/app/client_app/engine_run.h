// The engine run: command-line options, the realm address and the choice of one mode (updater
// only, one headless tool, or the game).
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "net_protocol/transport_constants.h"
#include "platform/environment.h"
#include "platform/result.h"
#include "render_engine/app/auto_updater/auto_updater.h"
#include "render_engine/app/client_app/client_app.h"
#include "render_engine/app/client_app/window_loop.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

namespace zo {

struct EngineState;  // engine_state.h

inline constexpr std::string_view kServerOption = "--server";
inline constexpr std::string_view kRunUpdaterOnlyOption = "--run-auto-updater-only";
inline constexpr std::string_view kBakeWebIconsOption = "--bake-web-icons";
inline constexpr std::string_view kRealmPortSuffix = ":55901";
inline constexpr std::string_view kDevelopmentRealmAddress = "127.0.0.1:55901";
inline constexpr std::string_view kToolRealmAddress = "127.0.0.1:0";
inline constexpr std::string_view kServerEnvPrimary = "VARDOZO_SERVER";
inline constexpr std::string_view kServerEnvSecondary = "ZO20_SERVER";
inline constexpr std::string_view kServerConfigFile = "server.cfg";
// A realm address file is one short line; anything larger is not one.
inline constexpr uint64_t kServerConfigMaxBytes = 64 * 1024;
inline constexpr std::string_view kUpdaterCliOutcomePrefix = "[AutoUpdater CLI] Outcome: ";

// Error code of a failure that was already reported to the player (crash.txt and its box): the
// export turns it into status 1 without a second report.
inline constexpr int32_t kErrorAlreadyReported = 0x7E7E0001;

#if defined(ZO_DEV_BUILD)
inline constexpr bool kDevelopmentBuild = true;
#else
inline constexpr bool kDevelopmentBuild = false;
#endif

using ToolScript = Status (*)(EngineState& engine, const std::string& out_dir);

struct ToolRun {
    std::string_view option;
    uint32_t width = 0;
    uint32_t height = 0;
    bool full_preload = false;
    ToolScript script = nullptr;
};

inline constexpr size_t kToolRunCount = 19;
// In priority order: when several tool options are given only the first present runs.
extern const std::array<ToolRun, kToolRunCount> kToolRuns;

struct EngineOptions {
    std::optional<std::string> server;
    bool run_updater_only = false;
    std::array<std::optional<std::string>, kToolRunCount> tools;  // output folders, as kToolRuns
    // A tool option given last, with no folder after it.
    std::optional<std::string> tool_without_folder;
};

// `args` excludes the program path. Options match whole arguments exactly; a value-taking option
// takes the next argument whatever it holds; anything else is skipped. A trailing --server is
// skipped; a trailing tool option is recorded in `tool_without_folder`.
EngineOptions parse_engine_options(std::span<const std::string> args);

// The row of kToolRuns that runs, if any.
std::optional<size_t> selected_tool(const EngineOptions& options);

struct RealmSources {
    EnvLookup env;
    std::optional<std::filesystem::path> program_dir;  // none when the program file is unknown
    bool development_build = kDevelopmentBuild;
};

// --server, the environment, server.cfg, the development address, the default endpoint.
std::string resolve_realm_address(const EngineOptions& options, const RealmSources& sources);
// The address the chosen mode gets: a tool without a --server value talks to no realm.
std::string realm_address_for_run(const EngineOptions& options, const RealmSources& sources);

// The neighbours each mode calls; tests replace them.
struct EngineRunServices {
    std::function<UpdateOutcome(const std::string& realm)> run_updater;
    std::function<Result<std::unique_ptr<EngineState>>(const HeadlessBootstrapRequest&)> bootstrap;
    std::function<Status(const ToolRun&, EngineState&, const std::string& out_dir)> run_script;
    std::function<Status(std::string realm)> run_game;
    std::function<void(std::string_view)> write_stdout;
    // The warp catalog's fetch options; false when the catalog was built already.
    std::function<bool(MovesFetchOptions)> set_moves_fetch_options;
};
EngineRunServices default_engine_run_services();

Status run_auto_updater_cli(const std::string& realm_address, const EngineRunServices& services);
Status run_tool(const ToolRun& tool, const std::string& out_dir, const std::string& realm_address,
                const EngineRunServices& services);

// A tool option without its folder ends the run with this error rather than start the game.
inline constexpr std::string_view kToolFolderMissing = "The option {} needs an output folder after it";
// An empty --server sends a tool run to the game's realm address: the console names it.
inline constexpr std::string_view kToolRealmNotice =
    "[Engine] --server is empty: the tool run connects to the realm at {}\n";

struct GameLoopServices {
    std::function<Result<EventLoop>()> create_loop = create_event_loop;
    std::function<Status(EventLoop&, ClientApp&)> run_loop = run_event_loop;
    // The player's run: once every wait has ended, the application object, the loop and the
    // driver's static objects are left to the process's end (see teardown_left_to_process_end).
    bool leave_teardown_to_process_end = false;
};
// A boot failure that the frame tick reported comes back as a kErrorAlreadyReported error; a
// failure that ended the loop (the fatal error of the application object) comes back as it is.
Status run_game(std::string realm_address, const GameLoopServices& loop = {});

// The waits after the loop share this budget, each taking at most its own bound and what is left
// of the budget, so a stop ends in well under a second on two loaded cores whatever is still
// running: the loop's end, the waits and the process's end.
inline constexpr std::chrono::milliseconds kShutdownWaitBudget{400};
using ShutdownDeadline = std::chrono::steady_clock::time_point;
inline constexpr ShutdownDeadline kNoShutdownDeadline = ShutdownDeadline::max();

// The boot thread is detached: once the loop has ended it gets this long to see the shutdown
// request and end. A stop ends within a second on two cores, and a boot step on a software device
// (one pipeline, one large upload) can take longer than that to reach its next stop check: past this
// wait the process ends without it. True when it has ended (its channel closed), or there was none.
inline constexpr std::chrono::milliseconds kBootThreadEndWait{500};
bool let_boot_thread_end(ClientApp& app, ShutdownDeadline deadline = kNoShutdownDeadline);

// After the loop a world pipeline build still running gets this long to end: asked to stop, it
// starts no compile, but one in flight runs on in the driver, and on a loaded core that can take
// seconds. Past this wait the process ends without it; the wait, the ordered teardown and the
// process's end then fit in a second. True when it ended, or there was none.
inline constexpr std::chrono::milliseconds kWorldBuildEndWait{200};
bool let_world_build_end(ClientApp& app, ShutdownDeadline deadline = kNoShutdownDeadline);

// After the loop the device gets this long to finish the frame it is drawing: a software adapter
// can be seconds into one frame, and a closed window should not wait for it. True when the device
// finished (the frame left drawing is then shown), or there was none.
inline constexpr std::chrono::milliseconds kGpuEndWait{1000};
bool let_gpu_finish(ClientApp& app, ShutdownDeadline deadline = kNoShutdownDeadline);

// True once a shutdown gave up waiting for the boot thread, the world build or the device. Either can be deep
// inside the GPU driver, whose static objects the normal process end destroys under it, so the
// entry then ends the process without running static destructors.
bool shutdown_left_work_running();
// True when the entry ends the process without destructors: work was left running, or a run that
// ended in order left its GPU objects, window and driver to the operating system, which takes
// them back faster than releasing each one does.
bool teardown_left_to_process_end();

// A settings change the last frames made and no frame saved yet (the quit's frame draws nothing)
// is written before the run ends.
void save_settings_left_pending(ClientApp& app);

// A test hook: a deliberately slow step in the shutdown, as long as this variable says (in ms), so
// that a test can send a second signal while the process is still shutting down.
inline constexpr std::string_view kSlowShutdownTestEnv = "ZO_TEST_SLOW_SHUTDOWN_MS";
void test_slow_shutdown_step();

Status run_engine_with(std::span<const std::string> args, const RealmSources& sources,
                       const EngineRunServices& services);
// Reads the process's arguments, environment and program folder.
Status run_engine();

}  // namespace zo
