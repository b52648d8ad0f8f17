#include "render_engine/capture/headless_bootstrap.h"

#include "render_engine/assets/boot_sequence.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/pipelines/gpu_device.h"
#include "vfs_pack/pack_set.h"

namespace zo {

gpu::TextureFormat headless_texture_format(HeadlessColorFormat format) {
    switch (format) {
        case HeadlessColorFormat::Rgba8UnormSrgb: return gpu::TextureFormat::Rgba8UnormSrgb;
        case HeadlessColorFormat::Rgba8Unorm: return gpu::TextureFormat::Rgba8Unorm;
    }
    return gpu::TextureFormat::Rgba8UnormSrgb;
}

Result<std::unique_ptr<EngineState>> bootstrap_headless_engine(const gpu::Instance& instance,
                                                               const HeadlessBootstrapRequest& request) {
    // With no surface every adapter qualifies.
    const SettingsHost host = request.settings_host ? *request.settings_host : system_settings_host();
    auto context = create_gpu_device_with_settings(instance, nullptr, load_client_settings(host));
    if (!context) return forward_error(std::move(context.error()));
    auto dir = locate_packs_dir();
    if (!dir) return forward_error(std::move(dir.error()));
    auto packs = open_pack_set(*dir);
    if (!packs) return forward_error(std::move(packs.error()));

    BootSequenceInputs in;
    in.device = context->device;
    in.queue = context->queue;
    in.adapter_name = context->adapter_label;
    in.render_config = context->render_config;
    in.packs = std::make_shared<const PackSet>(std::move(*packs));
    in.width = request.width;
    in.height = request.height;
    in.surface_format = headless_texture_format(request.surface_format);
    in.surface_format_linear = headless_texture_format(request.view_format);
    in.server_address = request.realm_address;
    // The boot's tool-run switch is the full preload: full-size textures, every mesh of the packs
    // (from a second opening of the packs folder) and no low-end shadow limit. Without it a tool
    // boots as the game does.
    in.tool_run = request.full_preload;
    in.progress = nullptr;
    in.settings_host = host;
    // The adapter handle goes with the context; the device keeps what it needs of it.
    return run_boot_sequence(std::move(in));
}

Result<std::unique_ptr<EngineState>> bootstrap_headless_engine(const HeadlessBootstrapRequest& request) {
    auto instance = build_instance_descriptor();
    if (!instance) return forward_error(std::move(instance.error()));
    return bootstrap_headless_engine(*instance, request);
}

}  // namespace zo
