#include "render_engine/assets/boot_thread.h"

#include <chrono>
#include <exception>
#include <string>
#include <system_error>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/message_box.h"
#include "platform/thread.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/engine/engine_state.h"
#include "vfs_pack/path_quote.h"

namespace zo {

std::function<Result<std::unique_ptr<EngineState>>(BootSequenceInputs)> boot_sequence_service() {
    return zo::run_boot_sequence;
}

BootServices default_boot_services() {
    BootServices s;
    s.locate_packs_dir = [] { return zo::locate_packs_dir(); };
    s.open_pack_set = [](const std::filesystem::path& dir) { return zo::open_pack_set(dir); };
    s.show_error_box = [](std::string_view title, std::string_view text) {
        show_message_box(MessageBoxKind::Error, title, text);
    };
    s.spawn_thread = [](std::string name, size_t stack, std::function<void()> body) {
        return spawn_named_thread(std::move(name), stack, std::move(body));
    };
    return s;
}

namespace {

void send(const BootThreadInputs& in, BootResult result) {
    // The main thread may be gone; the message is then dropped with everything in it.
    if (!in.results.send(std::move(result))) log_line("Boot", "main thread gone; boot result dropped");
}

void report_stage(const BootThreadInputs& in, uint8_t stage, uint32_t permille, std::string_view text) {
    if (in.progress) set_boot_progress_str(*in.progress, stage, permille, text);
}

// Logs the start of one boot step, and its end with the time it took.
struct BootStep {
    std::string name;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    explicit BootStep(std::string step) : name(std::move(step)) { log_line("Boot", name + ": started"); }
    void end(std::string_view outcome) const {
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        log_line("Boot", fmt::format("{}: {} ({:.0f} ms)", name, outcome, ms));
    }
};

std::string outcome_name(const UpdateOutcome& outcome) {
    switch (outcome.kind) {
        case UpdateOutcome::Kind::SkippedDevBuild: return "skipped (development build)";
        case UpdateOutcome::Kind::OfflineFallback:
            if (outcome.placed_files == 0) return "not updated, continuing with the local files";
            return fmt::format("stopped after placing {} file(s), continuing with the local files", outcome.placed_files);
        case UpdateOutcome::Kind::UpToDate: return "up to date";
        case UpdateOutcome::Kind::Synced: return "synced";
        case UpdateOutcome::Kind::RestartingForSelfUpdate: return "restarting for a self-update";
    }
    return "ended";
}

}  // namespace

bool first_download_interrupted(const BootServices& services) {
    auto dir = services.locate_packs_dir();
    if (!dir) return false;
    std::error_code ec;
    if (std::filesystem::is_regular_file(*dir / kFirstPackName, ec)) return false;
    std::filesystem::directory_iterator it(*dir, ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() == ".zpak") return true;
    }
    return false;
}

void run_boot_thread(BootThreadInputs in, const BootServices& services) {
    const BootStep boot("boot");
    // The window closed or the process was asked to stop: the boot ends between its steps, with
    // no engine state, and the main thread (already leaving) takes nothing more from it.
    auto stopping = [&] {
        if (!in.progress || !in.progress->shutdown_requested.load()) return false;
        send(in, std::optional<BootReady>{});
        boot.end("stopped");
        return true;
    };
    BootProgress scratch;  // the updater always reports somewhere
    const BootStep update("update");
    UpdateOutcome outcome = services.run_auto_updater(in.server_address, in.progress ? *in.progress : scratch);
    update.end(outcome_name(outcome));
    switch (outcome.kind) {
        case UpdateOutcome::Kind::RestartingForSelfUpdate:
            send(in, std::optional<BootReady>{});
            return;
        case UpdateOutcome::Kind::OfflineFallback:
            if (first_download_interrupted(services)) {
                if (in.wake_event_loop) in.wake_event_loop();
                services.show_error_box(kAssetDownloadInterruptedTitle, kAssetDownloadInterruptedText);
                // Shown already; the run still ends as the failure it is.
                send(in, make_error(std::string(kAssetDownloadInterruptedText), kBootErrorAlreadyShown));
                boot.end("stopped");
                return;
            }
            break;
        case UpdateOutcome::Kind::SkippedDevBuild:
        case UpdateOutcome::Kind::UpToDate:
        case UpdateOutcome::Kind::Synced: break;
    }
    if (stopping()) return;

    report_stage(in, 0, 15, kMountingArchivesText);
    const BootStep mount("mounting packs");
    auto dir = services.locate_packs_dir();
    if (!dir) {
        mount.end("failed");
        return send(in, forward_error(dir.error()));
    }
    auto packs = services.open_pack_set(*dir);
    if (!packs) {
        mount.end("failed");
        return send(in, forward_error(packs.error()));
    }
    mount.end(fmt::format("mounted {} archive(s) from {}", packs->archives.size(), quote_path(*dir)));
    auto shared_packs = std::make_shared<const PackSet>(std::move(*packs));
    if (stopping()) return;

    report_stage(in, 0, 35, kLoadingShaderModulesText);
    const BootStep sequence("boot sequence");
    BootSequenceInputs seq;
    seq.device = in.device;
    seq.queue = in.queue;
    seq.adapter_name = in.adapter_name;
    seq.render_config = in.render_config;
    seq.packs = shared_packs;
    seq.width = in.surface_width;
    seq.height = in.surface_height;
    seq.surface_format = in.surface_format;
    seq.surface_format_linear = in.surface_format_linear;
    seq.server_address = in.server_address;
    seq.tool_run = false;
    seq.progress = in.progress.get();
    seq.world_pipelines_in_background = true;
    seq.world_resources_at_entry = true;
    auto engine = services.run_boot_sequence(std::move(seq));
    // A sequence cut short by a stop request is no failure: the main thread is already leaving.
    if (in.progress && in.progress->shutdown_requested.load()) {
        sequence.end("stopped");
        (void)stopping();  // true: the flag stays set
        return;
    }
    if (!engine) {
        sequence.end("failed");
        shared_packs.reset();
        return send(in, forward_error(engine.error()));
    }
    sequence.end("ended");
    boot.end("ended");
    send(in, std::optional<BootReady>(BootReady{std::move(*engine), std::move(shared_packs)}));
}

Status start_boot_thread(BootThreadInputs inputs, BootServices services) {
    auto spawn = services.spawn_thread;
    auto thread = spawn(std::string(kBootThreadName), kBootThreadStackSize,
                        [in = std::move(inputs), services = std::move(services)]() mutable {
                            // An internal fault ends the thread without a message: the main thread
                            // sees the closed channel and reports it.
                            try {
                                run_boot_thread(std::move(in), services);
                            } catch (const std::exception& e) {
                                log_line("Boot", fmt::format("boot thread failed: {}", e.what()));
                            }
                        });
    if (!thread) {
        // The closure (and with it the only sender) is gone, so the channel is closed.
        log_line("Boot", "could not start the boot thread: " + error_text(thread.error()));
        return forward_error(thread.error());
    }
    detach_thread(*thread);
    return {};
}

NetClient connect_realm_thread(std::string address) {
    NetClient client = net_client_connect(address);
    address.clear();
    return client;
}

Result<RealmConnect> start_realm_connect(std::string address) {
    RealmConnect c;
    c.client = std::make_shared<std::optional<NetClient>>();
    auto thread = spawn_named_thread(std::string(kRealmConnectThreadName), kBootThreadStackSize,
                                     [slot = c.client, address = std::move(address)]() mutable {
                                         try {
                                             *slot = connect_realm_thread(std::move(address));
                                         } catch (const std::exception& e) {
                                             log_line("Boot", fmt::format("realm connection thread failed: {}", e.what()));
                                         }
                                     });
    if (!thread) return forward_error(thread.error());
    c.thread = std::move(*thread);
    return c;
}

Result<NetClient> join_realm_connect(RealmConnect& c) {
    join_thread(c.thread);
    if (!c.client || !c.client->has_value()) return make_error("The realm connection thread ended without a client");
    NetClient client = std::move(**c.client);
    c.client->reset();
    return client;
}

}  // namespace zo
