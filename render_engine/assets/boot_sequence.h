// The boot sequence that builds the engine state on the boot thread.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/app/settings/settings_record.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/pack_set.h"
#include "world_sim/offline_data.h"

namespace zo {

struct EngineState;   // engine_state.h
struct RealmConnect;  // boot_thread.h

struct BootSequenceInputs {
    gpu::Device device;
    gpu::Queue queue;
    std::string adapter_name;
    RenderConfig render_config;
    std::shared_ptr<const PackSet> packs;
    uint32_t width = 0;
    uint32_t height = 0;
    gpu::TextureFormat surface_format = gpu::TextureFormat::Bgra8UnormSrgb;
    gpu::TextureFormat surface_format_linear = gpu::TextureFormat::Bgra8Unorm;
    std::string server_address;
    bool tool_run = false;
    BootProgress* progress = nullptr;  // none in the tool modes
    std::optional<SettingsHost> settings_host;  // none: the user's own settings folder
    // Where the offline population is looked for; none: beside the program and from the current
    // folder. Tests give a folder of their own, so their world does not depend on where they run.
    std::optional<OfflineDataSources> offline_data;
    // The client's: the world, skill and atmosphere sets are left building in the background
    // (the engine's pipelines hold them until joined), so the account screens come up sooner.
    // Tools and captures get every set built before the sequence returns.
    bool world_pipelines_in_background = false;
    WorldPipelineGate world_pipelines_gate;  // tests: holds that build
    // The client's: what only the world draws with (the skill effect textures, the wardrobe
    // studio's targets) is left to the world's entry (follow_world_residency), so the account
    // screens do not hold it. Tools and captures get it at boot.
    bool world_resources_at_entry = false;
};

inline constexpr std::string_view kSettingsLoadedStatus = "LOADED SETTINGS.JSON";
inline constexpr std::string_view kConnectingRealmText = "Connecting to VardoZo realm...";
inline constexpr std::string_view kOfflineWorldText = "Loading the offline world data (SERVER/data)...";
inline constexpr uint32_t kMinBootTargetSide = 64;

// Builds the whole engine state: pipelines (but those left to the background, above), boot assets, world state, every global GPU object, the
// render targets, minimap and backdrops, then applies the saved settings. The realm connection runs
// alongside the two long steps. Fails with the first failing step's error; nothing half-built is
// handed over.
Result<std::unique_ptr<EngineState>> run_boot_sequence(BootSequenceInputs inputs);

// Whether the address names a realm to connect to: not empty, and not a numeric address with port 0
// (the staged offline run's). A host name counts until its lookup says otherwise.
bool realm_configured(std::string_view address);

// The realm client of a connection started at boot: the thread's, else (no thread, or a thread that
// ended without one) a connection made here.
NetClient collect_realm_client(Result<RealmConnect>& connect, const std::string& address);

// The sun shadow map's side: the configured size capped at 4096, and at 2048 on a low-end adapter
// (never in the tool runs).
uint32_t boot_shadow_map_size(const RenderConfig& config, bool tool_run, bool low_end_gpu);

// The settings step: `loaded` is the settings file (none when missing or unreadable). Fills the
// world's time of day, the UI's quest tracker, settings copy, invasion options and remembered login.
void apply_boot_settings(EngineState& engine, const std::optional<ClientSettingsConfig>& loaded,
                         const std::filesystem::path& secret_dir);

// The settings record that reproduces a render configuration: each graphics setting becomes the
// index that gives the configuration's value; everything else comes from `base`. Used when the
// settings file cannot be read, so that the settings window shows what is actually running.
ClientSettingsConfig boot_sequence_helper(const RenderConfig& config, const ClientSettingsConfig& base);

}  // namespace zo
