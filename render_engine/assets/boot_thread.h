// The boot thread "zo-engine-boot": updates the installation, mounts the packs, runs the boot
// sequence and hands its one result to the main thread over a channel.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/channel.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "platform/thread.h"
#include "render_engine/app/auto_updater/auto_updater.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/boot_sequence.h"
#include "net_protocol/net_client.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EngineState;  // engine_state.h

inline constexpr std::string_view kBootThreadName = "zo-engine-boot";
inline constexpr std::string_view kRealmConnectThreadName = "zo-net-connect";
// Both threads get the default stack of 2 MiB.
inline constexpr size_t kBootThreadStackSize = 2 * 1024 * 1024;
inline constexpr std::string_view kFirstPackName = "01_shaders_ui.zpak";
inline constexpr std::string_view kAssetDownloadInterruptedTitle = "VardoZo \u2014 Asset Download Interrupted";
inline constexpr std::string_view kAssetDownloadInterruptedText =
    "Initial game asset download was interrupted. Please check your internet connection and relaunch VardoZo to resume.";
inline constexpr std::string_view kMountingArchivesText = "Mounting game archives...";
inline constexpr std::string_view kLoadingShaderModulesText = "Loading GPU shader modules...";
// Error code of a boot failure the boot thread has already shown in its own box.
inline constexpr int32_t kBootErrorAlreadyShown = 0x7E7E0002;

struct BootReady {
    std::unique_ptr<EngineState> engine;
    std::shared_ptr<const PackSet> packs;
};

// Ready (a value), stopped (an empty optional) or failed (an error).
using BootResult = Result<std::optional<BootReady>>;

// What the boot thread is given; moved into it when it starts.
struct BootThreadInputs {
    Sender<BootResult> results;
    std::string server_address;
    std::string adapter_name;
    RenderConfig render_config;
    std::shared_ptr<BootProgress> progress;
    std::function<void()> wake_event_loop;
    gpu::Device device;
    gpu::Queue queue;
    gpu::TextureFormat surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    gpu::TextureFormat surface_format_linear = gpu::TextureFormat::Bgra8Unorm;
    uint32_t surface_width = 0;
    uint32_t surface_height = 0;
};

// `zo::run_boot_sequence` as the service below holds it; made in boot_thread.cpp, where EngineState
// is complete (wrapping a call that returns the state needs the state's destructor).
std::function<Result<std::unique_ptr<EngineState>>(BootSequenceInputs)> boot_sequence_service();

// The services the boot thread calls; tests replace them.
struct BootServices {
    std::function<UpdateOutcome(const std::string&, BootProgress&)> run_auto_updater = zo::run_auto_updater;
    std::function<Result<std::filesystem::path>()> locate_packs_dir;
    std::function<Result<PackSet>(const std::filesystem::path&)> open_pack_set;
    std::function<Result<std::unique_ptr<EngineState>>(BootSequenceInputs)> run_boot_sequence = boot_sequence_service();
    std::function<void(std::string_view title, std::string_view text)> show_error_box;
    std::function<Result<ThreadHandle>(std::string, size_t, std::function<void()>)> spawn_thread;
};
BootServices default_boot_services();

// The body of "zo-engine-boot"; its only output is the one message on `results`. Each step is
// logged as it starts and ends; once the progress's shutdown flag is up (a window close, a stop
// request) it ends at the next step with no engine state.
void run_boot_thread(BootThreadInputs inputs, const BootServices& services);

// After an update that could not reach its server: the first download was cut short when the packs
// folder holds archives but not the first one. A missing or empty folder is no download at all; the
// mount step reports it with the folder searched.
bool first_download_interrupted(const BootServices& services);

// Starts the detached boot thread. When it cannot start, the channel closes without a message,
// which the main thread reports like any fatal start-up error; the error is also returned.
Status start_boot_thread(BootThreadInputs inputs, BootServices services = default_boot_services());

// The body of "zo-net-connect": connects to the realm and gives the client back.
NetClient connect_realm_thread(std::string address);

// The realm connection overlaps the rest of the boot: started first, collected by joining.
struct RealmConnect {
    ThreadHandle thread;
    std::shared_ptr<std::optional<NetClient>> client;
};
Result<RealmConnect> start_realm_connect(std::string address);
// Joins the thread; an error when it ended without a client.
Result<NetClient> join_realm_connect(RealmConnect& connect);

}  // namespace zo
