#include "render_engine/app/client_app/engine_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "platform/file_io.h"
#include "platform/log.h"
#include "platform/stop_request.h"
#include "platform/utf8.h"
#include "render_engine/app/client_app/surface_frames.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/capture/tool_scripts.h"

namespace zo {

const std::array<ToolRun, kToolRunCount> kToolRuns = {{
    {kBakeWebIconsOption, 512, 512, true, bake_web_icons},
    {"--capture-gear-shaders", 1920, 1080, false, capture_gear_shaders},
    {"--capture-web-engine", 1920, 1080, true, capture_web_engine},
    {"--capture-market-qa", 1920, 1080, true, capture_market_qa},
    {"--capture-ui-fixes", 1920, 1080, true, capture_ui_fixes},
    {"--capture-chat-qa", 1920, 1080, true, capture_chat_qa},
    {"--capture-qel-modals", 1920, 1080, true, capture_qel_modals},
    {"--capture-ban-modals", 1920, 1080, true, capture_ban_modals},
    {"--capture-elf-buffs", 1920, 1080, true, capture_elf_buffs},
    {"--capture-guardian-preview", 1920, 1080, false, capture_guardian_preview},
    {"--capture-elf-all-buffs", 1920, 1080, false, capture_elf_all_buffs},
    {"--capture-elf-combat", 1920, 1080, false, capture_elf_combat},
    {"--capture-summoner", 1920, 1080, false, capture_summoner},
    {"--capture-dark-lord", 1920, 1080, false, capture_dark_lord},
    {"--capture-dark-knight", 1920, 1080, false, capture_dark_knight},
    {"--capture-evil-spirit", 1920, 1080, true, capture_evil_spirit},
    {"--capture-panels", 1920, 1080, true, capture_panels},
    {"--capture-qa", 1920, 1080, true, capture_qa},
    {"--capture-showcase", 1920, 1080, true, capture_showcase},
}};

namespace {

std::string with_realm_port(std::string_view address) {
    std::string out(address);
    if (out.find(':') == std::string::npos) out += kRealmPortSuffix;
    return out;
}

// The first of the two variables that is set (present and Unicode text), trimmed.
std::optional<std::string> address_from_environment(const EnvLookup& env) {
    if (!env) return std::nullopt;
    std::optional<std::string> value;
    for (auto name : {kServerEnvPrimary, kServerEnvSecondary}) {
        auto v = env(name);
        if (v && is_valid_utf8(*v)) {
            value = std::move(v);
            break;
        }
    }
    if (!value) return std::nullopt;
    const auto trimmed = trim_unicode_white_space(*value);
    if (trimmed.empty()) return std::nullopt;
    return with_realm_port(trimmed);
}

std::optional<std::string> address_from_server_cfg(const std::filesystem::path& dir) {
    auto bytes = read_file_bytes(dir / kServerConfigFile, kServerConfigMaxBytes);
    if (!bytes || bytes->empty()) return std::nullopt;
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!is_valid_utf8(text)) return std::nullopt;
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.size() < text.size() && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = trim_unicode_white_space(line);
    if (line.empty() || line.front() == '#') return std::nullopt;
    return with_realm_port(line);
}

bool has_tool_value(const EngineOptions& options) {
    for (const auto& t : options.tools) {
        if (t) return true;
    }
    return false;
}

}  // namespace

EngineOptions parse_engine_options(std::span<const std::string> args) {
    EngineOptions options;
    size_t i = 0;
    while (i < args.size()) {
        const std::string& arg = args[i];
        if (arg == kRunUpdaterOnlyOption) {
            options.run_updater_only = true;
            ++i;
            continue;
        }
        std::optional<std::string>* slot = nullptr;
        if (arg == kServerOption) {
            slot = &options.server;
        } else {
            for (size_t t = 0; t < kToolRuns.size(); ++t) {
                if (arg == kToolRuns[t].option) slot = &options.tools[t];
            }
        }
        if (slot && i + 1 < args.size()) {
            *slot = args[i + 1];
            i += 2;
        } else {
            if (slot && slot != &options.server) options.tool_without_folder = arg;
            ++i;
        }
    }
    return options;
}

std::optional<size_t> selected_tool(const EngineOptions& options) {
    for (size_t t = 0; t < options.tools.size(); ++t) {
        if (options.tools[t]) return t;
    }
    return std::nullopt;
}

std::string resolve_realm_address(const EngineOptions& options, const RealmSources& sources) {
    if (options.server && !options.server->empty()) return *options.server;
    if (auto a = address_from_environment(sources.env)) return *a;
    if (sources.program_dir) {
        if (auto a = address_from_server_cfg(*sources.program_dir)) return *a;
    }
    // A development build talks to the realm on this machine; with a loopback default endpoint
    // a reachability probe could not change the answer, so none is made.
    if (sources.development_build) return std::string(kDevelopmentRealmAddress);
    return std::string(kDefaultRealmEndpoint);
}

std::string realm_address_for_run(const EngineOptions& options, const RealmSources& sources) {
    if (!options.run_updater_only && has_tool_value(options) && !options.server) {
        return std::string(kToolRealmAddress);
    }
    return resolve_realm_address(options, sources);
}

EngineRunServices default_engine_run_services() {
    EngineRunServices s;
    s.run_updater = [](const std::string& realm) { return run_auto_updater_standalone(realm); };
    s.bootstrap = [](const HeadlessBootstrapRequest& r) { return bootstrap_headless_engine(r); };
    s.run_script = [](const ToolRun& tool, EngineState& engine, const std::string& out_dir) {
        return tool.script(engine, out_dir);
    };
    s.run_game = [](std::string realm) {
        GameLoopServices loop;
        loop.leave_teardown_to_process_end = true;
        return run_game(std::move(realm), loop);
    };
    s.write_stdout = [](std::string_view text) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    };
    s.set_moves_fetch_options = moves_catalog_set_fetch_options;
    return s;
}

Status run_auto_updater_cli(const std::string& realm_address, const EngineRunServices& services) {
    const UpdateOutcome outcome = services.run_updater(realm_address);
    std::string line(kUpdaterCliOutcomePrefix);
    line += update_outcome_text(outcome);
    line += '\n';
    services.write_stdout(line);
    return {};
}

Status run_tool(const ToolRun& tool, const std::string& out_dir, const std::string& realm_address,
                const EngineRunServices& services) {
    HeadlessBootstrapRequest request;
    request.width = tool.width;
    request.height = tool.height;
    request.surface_format = HeadlessColorFormat::Rgba8UnormSrgb;
    request.view_format = HeadlessColorFormat::Rgba8Unorm;
    request.realm_address = realm_address;
    request.full_preload = tool.full_preload;
    // Without a realm a tool run opens no socket, the warp catalog's fetch included: it keeps the
    // built-in values. With --server it fetches as the game does.
    if (!realm_configured(realm_address)) {
        MovesFetchOptions offline;
        offline.candidates = std::vector<std::string>{};
        if (!services.set_moves_fetch_options(std::move(offline)))
            log_line("Engine", "the warp catalog was built before the tool run; its fetch may reach the network");
    }
    auto engine = services.bootstrap(request);
    if (!engine) return forward_error(std::move(engine.error()));
    if (!*engine) return make_error("The headless engine bootstrap returned no engine state");
    return services.run_script(tool, **engine, out_dir);
}

namespace {
std::atomic<bool> g_shutdown_left_work_running{false};
std::atomic<bool> g_teardown_left_to_process_end{false};
}  // namespace

bool shutdown_left_work_running() { return g_shutdown_left_work_running.load(); }
bool teardown_left_to_process_end() {
    return g_shutdown_left_work_running.load() || g_teardown_left_to_process_end.load();
}

void save_settings_left_pending(ClientApp& app) {
    if (!app.engine || !app.engine->ui.settings_block.save_pending) return;
    SettingsPanelState& block = app.engine->ui.settings_block;
    block.save_pending = false;
    if (!save_client_settings(block.settings, app.engine->settings_host))
        log_line("Engine", "the settings changed last were not saved");
}

namespace {
// A wait's own bound, held to what is left before the deadline.
std::chrono::milliseconds wait_within(std::chrono::milliseconds bound, ShutdownDeadline deadline) {
    const auto now = std::chrono::steady_clock::now();
    if (deadline <= now) return std::chrono::milliseconds::zero();
    if (deadline - now >= bound) return bound;
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
}
}  // namespace

bool let_boot_thread_end(ClientApp& app, ShutdownDeadline deadline) {
    if (!app.boot_results) return true;
    // Only a closed channel says the thread is done: it still runs for a moment after it sends.
    // A result that comes now is dropped with the application object.
    const auto ends_by = std::chrono::steady_clock::now() + wait_within(kBootThreadEndWait, deadline);
    for (;;) {
        BootResult late;
        const auto left = ends_by - std::chrono::steady_clock::now();
        switch (app.boot_results->recv_timeout(late, std::max(left, decltype(left)::zero()))) {
            case RecvStatus::Closed: return true;
            case RecvStatus::Timeout:
                g_shutdown_left_work_running.store(true);
                log_line("Engine", "the boot thread did not end in time; the process ends without it");
                return false;
            case RecvStatus::Value:
            case RecvStatus::Empty: break;
        }
    }
}

bool let_world_build_end(ClientApp& app, ShutdownDeadline deadline) {
    if (!app.engine || stop_world_pipelines_within(app.engine->pipelines, wait_within(kWorldBuildEndWait, deadline)))
        return true;
    g_shutdown_left_work_running.store(true);
    log_line("Engine", "the world pipeline build did not end in time; the process ends without it");
    return false;
}

bool let_gpu_finish(ClientApp& app, ShutdownDeadline deadline) {
    if (!app.queue) return true;
    if (!gpu::queue_wait_serial(*app.queue, gpu::queue_submission_serial(*app.queue),
                                 wait_within(kGpuEndWait, deadline))) {
        g_shutdown_left_work_running.store(true);
        log_line("Engine", "the GPU was still drawing; the process ends without waiting for it");
        return false;
    }
    if (auto last = finish_pending_present(app, std::chrono::nanoseconds::zero()); !last)
        log_line("Engine", "the last frame was not shown: " + error_text(last.error()));
    return true;
}

void test_slow_shutdown_step() {
    const auto value = system_env(kSlowShutdownTestEnv);
    if (!value) return;
    char* end = nullptr;
    const long ms = std::strtol(value->c_str(), &end, 10);
    if (end == value->c_str() || ms <= 0) return;
    log_line("Engine", fmt::format("test hook: shutdown held for {} ms", ms));
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 60'000L)));
}

Status run_game(std::string realm_address, const GameLoopServices& loop_services) {
    // Asked to stop while the engine loaded: no window, no audio, and a normal end.
    if (poll_stop_request()) {
        log_line("Engine", "stop requested before the game started");
        return {};
    }
    auto loop = std::make_unique<Result<EventLoop>>(loop_services.create_loop());
    if (!*loop) return forward_error(std::move(loop->error()));
    auto owned_app = std::make_unique<ClientApp>(client_app_new(std::move(realm_address)));
    ClientApp& app = *owned_app;
    Status ended = loop_services.run_loop(**loop, app);
    log_frame_summary(app);
    // A world pipeline build still running stops first: it leaves the cores to the last frame and
    // saves what it compiled.
    const ShutdownDeadline waits_end = std::chrono::steady_clock::now() + kShutdownWaitBudget;
    const bool teardown_at_process_end =
        loop_services.leave_teardown_to_process_end && ended && !app.fatal_error && !app.boot_failure_reported;
    const bool world_ended = let_world_build_end(app, waits_end);
    // Every wait runs: each logs what it left behind.
    const bool boot_ended = let_boot_thread_end(app, waits_end);
    // A run that leaves its device to the process's end has nothing to wait for there: the frame
    // still drawing would not be shown, and on a loaded software device it can take most of a
    // stop's second.
    const bool gpu_finished = teardown_at_process_end || let_gpu_finish(app, waits_end);
    save_settings_left_pending(app);
    if (!world_ended || !boot_ended || !gpu_finished) {
        // The world build, the boot thread or the device may still be using the device, the
        // progress record and the loop's wake call: they are left standing, and the entry ends the
        // process without destructors.
        (void)owned_app.release();
        (void)loop.release();
    } else if (teardown_at_process_end) {
        // What must outlive the run is on disk by now (settings, the pipeline cache the build
        // saved, the log); releasing the device's objects, the window and the driver one by one
        // takes longer than the operating system does, so the entry ends the process without them.
        // A failed run still closes its window before the entry's message box.
        g_teardown_left_to_process_end.store(true);
        (void)owned_app.release();
        (void)loop.release();
    }
    test_slow_shutdown_step();
    if (!ended) return ended;
    // A failure that ended the loop (no GPU, a surface that cannot be shown) is the run's error.
    if (app.fatal_error) return forward_error(std::move(*app.fatal_error));
    if (app.boot_failure_reported) {
        // The frame tick already wrote crash.txt and showed its box; the launcher still needs a
        // non-zero status.
        return make_error("The engine failed to boot", kErrorAlreadyReported);
    }
    return {};
}

Status run_engine_with(std::span<const std::string> args, const RealmSources& sources,
                       const EngineRunServices& services) {
    const EngineOptions options = parse_engine_options(args);
    std::string realm = realm_address_for_run(options, sources);
    if (options.run_updater_only) return run_auto_updater_cli(realm, services);
    // A folder-less tool option is a tool run that went wrong, never a request for the game.
    if (options.tool_without_folder)
        return make_error(fmt::format(fmt::runtime(kToolFolderMissing), *options.tool_without_folder));
    if (auto tool = selected_tool(options)) {
        if (options.server && options.server->empty())
            services.write_stdout(fmt::format(fmt::runtime(kToolRealmNotice), realm));
        return run_tool(kToolRuns[*tool], *options.tools[*tool], realm, services);
    }
    return services.run_game(std::move(realm));
}

Status run_engine() {
    const std::vector<std::string> args = process_arguments();
    RealmSources sources;
    sources.env = system_env_lookup();
    if (auto exe = executable_path(); !exe.empty() && exe.has_parent_path()) sources.program_dir = exe.parent_path();
    return run_engine_with(args, sources, default_engine_run_services());
}

}  // namespace zo
