#include "render_engine/pipelines/gpu_device.h"
#include "platform/ascii.h"

#include <algorithm>
#include <array>
#include <utility>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/app/settings/settings_store.h"
#include "render_engine/assets/low_detail_mode.h"
#include "platform/utf8.h"

namespace zo {

namespace {

int device_type_rank(gpu::DeviceType t) {
    switch (t) {
        case gpu::DeviceType::DiscreteGpu: return 0;
        case gpu::DeviceType::IntegratedGpu: return 1;
        case gpu::DeviceType::VirtualGpu: return 2;
        case gpu::DeviceType::Other: return 3;
        case gpu::DeviceType::Cpu: return 4;
    }
    return 3;
}

int backend_rank(gpu::Backend b, uint8_t graphics_backend) {
    bool vulkan_first = graphics_backend == 2 || graphics_backend == 3;
    switch (b) {
        case gpu::Backend::Vulkan: return vulkan_first ? 0 : 1;
        case gpu::Backend::Dx12: return vulkan_first ? 1 : 0;
        case gpu::Backend::Gl: return 2;
        default: return 3;
    }
}

constexpr std::array<std::string_view, 31> kLowEndMarkers = {
    "gtx 6", "gtx 7",  "gtx 8", "gtx 9", "gtx 105", "gtx 106", "gtx 165", "gtx 166", "gt 7",  "gt 10",
    "mx1",   "mx2",    "mx3",   "mx4",   "mx5",     "rx 4",    "rx 55",   "rx 56",   "rx 57", "rx 58",
    "rx 59", "r9 ",    "r7 ",   "vega",  "uhd graphics", "iris", "hd graphics", "radeon(tm) graphics",
    "radeon graphics", "llvmpipe", "basic render"};

}  // namespace

bool is_low_end_gpu(std::string_view label) {
    const std::string lower = to_ascii_lower(label);
    for (auto marker : kLowEndMarkers)
        if (lower.find(marker) != std::string::npos) return true;
    return false;
}

std::string make_adapter_label(const gpu::AdapterInfo& info) {
    std::string_view backend;
    switch (info.backend) {
        case gpu::Backend::Vulkan: backend = "Vulkan"; break;
        case gpu::Backend::Dx12: backend = "DX12"; break;
        case gpu::Backend::Gl: backend = "OpenGL"; break;
        default: backend = "GPU"; break;
    }
    return fmt::format("{} ({})", trim_unicode_white_space(info.name), backend);
}

uint8_t backend_kind_code(gpu::Backend b) {
    switch (b) {
        case gpu::Backend::Dx12: return 1;
        case gpu::Backend::Vulkan: return 2;
        default: return 0;
    }
}

std::vector<size_t> rank_adapters(const std::vector<gpu::AdapterInfo>& adapters, uint8_t graphics_backend) {
    std::vector<size_t> order(adapters.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        auto ka = std::pair(device_type_rank(adapters[a].device_type), backend_rank(adapters[a].backend, graphics_backend));
        auto kb = std::pair(device_type_rank(adapters[b].device_type), backend_rank(adapters[b].backend, graphics_backend));
        return ka < kb;
    });
    return order;
}

gpu::Features main_device_features(gpu::Features adapter, bool cpu_adapter) {
    // Timestamp queries cost nothing until a pass writes one: the GPU pass timing needs them. A
    // software rasteriser decodes a BC block again at every texel it fetches (in the world, 5 to 10
    // times the frame's other work), so there textures go up uncompressed, at four times the memory.
    const gpu::Features bc = cpu_adapter ? gpu::Features{0} : gpu::Features{gpu::FeatureTextureCompressionBc};
    return adapter & (bc | gpu::FeatureTextureAdapterSpecificFormatFeatures | gpu::FeaturePipelineCache |
                      gpu::FeatureTimestampQuery);
}

gpu::Limits main_device_limits(const gpu::Limits& a) {
    gpu::Limits l;
    l.max_texture_dimension_1d = a.max_texture_dimension_1d;
    l.max_texture_dimension_2d = std::min(a.max_texture_dimension_2d, 8192u);
    l.max_texture_dimension_3d = a.max_texture_dimension_3d;
    l.max_texture_array_layers = 256;
    l.max_bind_groups = std::min(a.max_bind_groups, 4u);
    l.max_bindings_per_bind_group = 1000;
    l.max_dynamic_uniform_buffers_per_pipeline_layout = std::min(a.max_dynamic_uniform_buffers_per_pipeline_layout, 8u);
    l.max_dynamic_storage_buffers_per_pipeline_layout = std::min(a.max_dynamic_storage_buffers_per_pipeline_layout, 4u);
    l.max_sampled_textures_per_shader_stage = std::min(a.max_sampled_textures_per_shader_stage, 16u);
    l.max_samplers_per_shader_stage = std::min(a.max_samplers_per_shader_stage, 16u);
    l.max_storage_buffers_per_shader_stage = std::min(a.max_storage_buffers_per_shader_stage, 8u);
    l.max_storage_textures_per_shader_stage = std::min(a.max_storage_textures_per_shader_stage, 4u);
    l.max_uniform_buffers_per_shader_stage = std::min(a.max_uniform_buffers_per_shader_stage, 12u);
    l.max_uniform_buffer_binding_size = std::min(a.max_uniform_buffer_binding_size, 65536u);
    l.max_storage_buffer_binding_size = std::min(a.max_storage_buffer_binding_size, 134217728u);
    l.max_vertex_buffers = 8;
    l.max_buffer_size = std::min<uint64_t>(a.max_buffer_size, 268435456ull);
    l.max_vertex_attributes = 16;
    l.max_vertex_buffer_array_stride = 2048;
    l.min_uniform_buffer_offset_alignment = a.min_uniform_buffer_offset_alignment;
    l.min_storage_buffer_offset_alignment = a.min_storage_buffer_offset_alignment;
    l.max_inter_stage_shader_components = 60;
    l.max_color_attachments = std::min(a.max_color_attachments, 8u);
    l.max_color_attachment_bytes_per_sample = std::min(a.max_color_attachment_bytes_per_sample, 64u);
    l.max_compute_workgroup_storage_size = 16352;
    l.max_compute_invocations_per_workgroup = 256;
    l.max_compute_workgroup_size_x = 256;
    l.max_compute_workgroup_size_y = 256;
    l.max_compute_workgroup_size_z = 64;
    l.max_compute_workgroups_per_dimension = 65535;
    l.min_subgroup_size = 0;
    l.max_subgroup_size = 0;
    l.max_push_constant_size = 0;
    l.max_non_sampler_bindings = 1'000'000;
    return l;
}

gpu::Limits compat_device_limits(const gpu::Limits& a) {
    // Fixed conservative values; the adapter's texture sizes pass through unclamped.
    gpu::Limits l = main_device_limits(a);
    l.max_texture_dimension_2d = a.max_texture_dimension_2d;
    l.max_bind_groups = 4;
    l.max_dynamic_uniform_buffers_per_pipeline_layout = 8;
    l.max_dynamic_storage_buffers_per_pipeline_layout = 4;
    l.max_sampled_textures_per_shader_stage = 16;
    l.max_samplers_per_shader_stage = 16;
    l.max_storage_buffers_per_shader_stage = 4;
    l.max_storage_textures_per_shader_stage = 4;
    l.max_uniform_buffers_per_shader_stage = 12;
    l.max_uniform_buffer_binding_size = 16384;
    l.max_storage_buffer_binding_size = 134217728;
    l.max_buffer_size = 268435456;
    l.max_color_attachments = 8;
    l.max_color_attachment_bytes_per_sample = 32;
    return l;
}

MsaaCapability msaa_capability(const gpu::TextureFormatFeatures& hdr, const gpu::TextureFormatFeatures& depth,
                               bool adapter_specific) {
    MsaaCapability out;
    bool resolvable = hdr.flags & gpu::FormatFeatureMultisampleResolve;
    auto both = [&](uint32_t flag) { return (hdr.flags & flag) && (depth.flags & flag); };
    if (!resolvable) return out;
    if (adapter_specific) {
        const std::pair<uint32_t, uint32_t> counts[] = {
            {2, gpu::FormatFeatureMultisampleX2}, {4, gpu::FormatFeatureMultisampleX4}, {8, gpu::FormatFeatureMultisampleX8}};
        for (auto [n, flag] : counts)
            if (both(flag)) {
                out.mask |= static_cast<uint8_t>(n);
                out.max_samples = n;
            }
    } else if (both(gpu::FormatFeatureMultisampleX4)) {
        out.mask |= 4;
        out.max_samples = 4;
    }
    return out;
}

uint32_t choose_msaa_samples(std::optional<uint8_t> msaa_mode, uint8_t mask) {
    if (!msaa_mode) return 1;
    return usable_msaa_samples(msaa_request_for_mode(*msaa_mode), mask);
}

Result<gpu::Instance> build_instance_descriptor() { return build_instance_descriptor(system_env_lookup()); }

Result<gpu::Instance> build_instance_descriptor(const EnvLookup& env) {
    // Direct3D 12 is asked for as on every platform; only Vulkan exists here, so the choice of
    // its shader compiler has nothing to act on.
    gpu::InstanceDescriptor desc;
    desc.backends = gpu::backend_bit(gpu::Backend::Dx12) | gpu::backend_bit(gpu::Backend::Vulkan);
    desc.flags = 0;
    const auto validation = env ? env(kGpuValidationEnv) : std::nullopt;
    if (validation && *validation == "1") {
        desc.flags = gpu::InstanceFlagDebug | gpu::InstanceFlagValidation;
        log_line("GPU", "validation layer requested");
    }
    auto instance = gpu::create_instance(desc);
    if (instance) return instance;
    Error cause = std::move(instance.error());
    // With validation asked for, the layer rather than the driver may be what is missing: an
    // instance without it tells which, so a machine with a driver is not told to install one.
    if (desc.flags & gpu::InstanceFlagValidation) {
        gpu::InstanceDescriptor plain = desc;
        plain.flags = 0;
        auto probe = gpu::create_instance(plain);
        if (probe) return forward_error(error_with_context(std::string(kValidationLayerMissing), std::move(cause)));
        cause = std::move(probe.error());
    }
    // The loader refuses an instance when it finds no driver at all: that is a missing adapter.
    return forward_error(error_with_context(std::string(kNoAdapterError),
                                            error_with_context(std::string(kMissingDriverHint), std::move(cause))));
}

std::string describe_adapter(const gpu::AdapterInfo& info) {
    std::string_view type = "other";
    switch (info.device_type) {
        case gpu::DeviceType::IntegratedGpu: type = "integrated GPU"; break;
        case gpu::DeviceType::DiscreteGpu: type = "discrete GPU"; break;
        case gpu::DeviceType::VirtualGpu: type = "virtual GPU"; break;
        case gpu::DeviceType::Cpu: type = "CPU"; break;
        case gpu::DeviceType::Other: break;
    }
    return fmt::format("adapter {} ({}), driver {} {}", make_adapter_label(info), type,
                       info.driver.empty() ? "unknown" : info.driver, info.driver_info);
}

Result<GpuContext> create_gpu_device(const gpu::Instance& instance, const gpu::Surface* surface) {
    return create_gpu_device_with_settings(instance, surface, load_client_settings());
}

Result<GpuContext> create_gpu_device_with_settings(const gpu::Instance& instance, const gpu::Surface* surface,
                                                   const std::optional<ClientSettingsConfig>& loaded) {
    ClientSettingsConfig settings = loaded ? *loaded : ClientSettingsConfig{};
    const uint8_t graphics_backend = loaded ? loaded->graphics_backend : 0;

    // Adapters that can present to the surface, best first.
    std::vector<gpu::Adapter> adapters;
    for (auto& a : gpu::enumerate_adapters(instance, ~0u))
        if (!surface || gpu::adapter_is_surface_supported(a, *surface)) adapters.push_back(a);
    std::optional<gpu::Adapter> chosen;
    if (!adapters.empty()) {
        std::vector<gpu::AdapterInfo> infos;
        for (auto& a : adapters) infos.push_back(gpu::adapter_info(a));
        chosen = adapters[rank_adapters(infos, graphics_backend).front()];
    } else {
        chosen = gpu::request_adapter(instance, {gpu::PowerPreference::HighPerformance, false, surface});
        if (!chosen) chosen = gpu::request_adapter(instance, {gpu::PowerPreference::LowPower, true, surface});
        if (!chosen) {
            return forward_error(Error{std::string(kNoAdapterError), {std::string(kMissingDriverHint)}});
        }
    }
    adapters.clear();

    const gpu::AdapterInfo info = gpu::adapter_info(*chosen);
    log_line("GPU", describe_adapter(info));
    const gpu::Limits adapter_limits = gpu::adapter_limits(*chosen);
    const gpu::Features adapter_features = gpu::adapter_features(*chosen);
    GpuContext ctx;
    ctx.adapter_label = make_adapter_label(info);
    ctx.adapter = *chosen;
    const auto hints = graphics_backend == 3 ? gpu::MemoryHints::MemoryUsage : gpu::MemoryHints::Performance;

    gpu::DeviceDescriptor main_desc;
    main_desc.label = std::string(kMainDeviceLabel);
    main_desc.required_features = main_device_features(adapter_features, info.device_type == gpu::DeviceType::Cpu);
    main_desc.required_limits = main_device_limits(adapter_limits);
    main_desc.memory_hints = hints;
    auto device = gpu::request_device(*chosen, main_desc);
    if (!device) {
        log_line("GPU", "main device request failed, trying the compat device: " + error_text(device.error()));
        gpu::DeviceDescriptor compat;
        compat.label = std::string(kCompatDeviceLabel);
        compat.required_limits = compat_device_limits(adapter_limits);
        compat.memory_hints = hints;
        device = gpu::request_device(*chosen, compat);
        if (!device) return forward_error(error_with_context(std::string(kDeviceCreationFailed), device.error()));
    }
    ctx.device = device->first;
    ctx.queue = device->second;
    const gpu::Features features = gpu::device_features(ctx.device);
    const gpu::Limits limits = gpu::device_limits(ctx.device);

    const MsaaCapability msaa = msaa_capability(
        gpu::adapter_texture_format_features(*chosen, gpu::TextureFormat::Rgba16Float),
        gpu::adapter_texture_format_features(*chosen, gpu::TextureFormat::Depth32Float),
        features & gpu::FeatureTextureAdapterSpecificFormatFeatures);

    const UpscalerProbe probe = probe_upscaler_sdks(info);
    RenderConfig& rc = ctx.render_config;
    rc.gpu_vendor = static_cast<GpuVendor>(probe.gpu_vendor);
    rc.pci_vendor_id = probe.pci_vendor_id;
    rc.max_msaa_samples = msaa.max_samples;
    rc.supported_msaa = msaa.mask;
    rc.max_texture_size = std::max(2048u, limits.max_texture_dimension_2d);
    rc.view_formats = gpu::adapter_downlevel_capabilities(*chosen).flags & gpu::DownlevelFlagViewFormats;
    rc.bc_textures = features & gpu::FeatureTextureCompressionBc;
    rc.storage_texture_path =
        info.backend == gpu::Backend::Dx12 &&
        (gpu::adapter_texture_format_features(*chosen, gpu::TextureFormat::Rgba16Float).allowed_usages &
         gpu::TextureUsageStorageBinding) &&
        limits.max_storage_textures_per_shader_stage >= 1;
    rc.streamline_usable = streamline_usable(probe);
    rc.reflex_marker = probe.sl_reflex_marker;
    rc.fidelityfx_found = probe.fsr_found;
    rc.xess_found = probe.xess_found;
    rc.backend_in_use = backend_kind_code(info.backend);
    rc.graphics_backend = graphics_backend;
    rc.drs_scale = 1.0f;
    rc.cpu_adapter = info.device_type == gpu::DeviceType::Cpu;
    if (rc.cpu_adapter) {
        settings = cpu_adapter_tier(settings);
        log_line("GPU", fmt::format("CPU adapter: quality tier at render scale {}, bloom {}, anti-aliasing {}, "
                                    "sharpening {}, tone mapping {}, effect levels low, textures uncompressed "
                                    "(settings the user changed are kept)",
                                    kRenderScaleTable[std::min<size_t>(settings.scale_idx, kRenderScaleTable.size() - 1)],
                                    settings.bloom_mode == 0 ? "off" : "kept",
                                    settings.aa_mode == 1 ? "spatial upscale" : "kept",
                                    settings.rcas_sharpness_pct == 0 ? "off" : "kept",
                                    settings.tonemap_mode == 1 ? "ACES" : "kept"));
    }
    apply_settings_to_render_config(rc, settings);
    if (rc.cpu_adapter) log_line("GPU", cpu_tier_looks_line(rc));
    rc.msaa_samples =
        choose_msaa_samples(loaded ? std::optional<uint8_t>(loaded->msaa_mode) : std::nullopt, rc.supported_msaa);

    // This start-up only ever switches the mode on; later recomputations may switch it off.
    if (graphics_backend == 3 || std::min<uint8_t>(rc.world_lod_quality, 2) == 0 || is_low_end_gpu(ctx.adapter_label))
        low_detail_mode.store(true);
    return ctx;
}

}  // namespace zo
