// The boot sequence that builds the engine state on the boot thread.
#pragma once

#include <memory>
#include <string>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/app/settings/settings_record.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/engine/engine_state.h"
#include "vfs_pack/pack_set.h"

namespace zo {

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
};

Result<std::unique_ptr<EngineState>> run_boot_sequence(BootSequenceInputs inputs);

// The settings record that reproduces a render configuration: each graphics setting becomes the
// index that gives the configuration's value; everything else comes from `base`. Used when the
// settings file cannot be read, so that the settings window shows what is actually running.
ClientSettingsConfig boot_sequence_helper(const RenderConfig& config, const ClientSettingsConfig& base);

}  // namespace zo
