// The null back end: fake adapters from the instance descriptor, buffers in CPU memory, and a log
// of every operation. Tests of code above the GPU layer run on it without Vulkan or X.
#include <cstring>

#include <fmt/format.h>

#include "platform/gpu/gpu_internal.h"

namespace zo::gpu {

namespace {

void note(DeviceImpl& d, std::string line) {
    std::lock_guard lock(d.log_mutex);
    d.log.push_back(std::move(line));
}

std::vector<std::shared_ptr<AdapterImpl>> null_enumerate(const std::shared_ptr<InstanceImpl>& instance) {
    std::vector<std::shared_ptr<AdapterImpl>> out;
    for (auto& fake : instance->desc.null_adapters) {
        auto a = std::make_shared<AdapterImpl>();
        a->instance = instance;
        a->ops = &null_backend_ops;
        a->info = fake.info;
        a->limits = fake.limits;
        a->features = fake.features;
        a->downlevel.flags = fake.downlevel;
        a->fake = fake;
        a->failures_left = fake.fail_device_requests;
        out.push_back(std::move(a));
    }
    return out;
}

TextureFormatFeatures null_format_features(const AdapterImpl& a, TextureFormat f) {
    for (auto& [format, features] : a.fake->formats)
        if (format == f) return features;
    TextureFormatFeatures all;
    all.allowed_usages = TextureUsageCopySrc | TextureUsageCopyDst | TextureUsageTextureBinding |
                         TextureUsageStorageBinding | TextureUsageRenderAttachment;
    all.flags = FormatFeatureFilterable | FormatFeatureBlendable | FormatFeatureMultisampleResolve;
    if (is_compressed_format(f)) all.allowed_usages &= ~(TextureUsageStorageBinding | TextureUsageRenderAttachment);
    return all;
}

bool null_surface_supported(const AdapterImpl& a, const SurfaceImpl&) { return a.fake->presentable; }

Status null_create_device(DeviceImpl& d, const DeviceDescriptor& desc) {
    if (d.adapter->failures_left.fetch_sub(1) > 0)
        return make_error(fmt::format("Device '{}': the null adapter refused the request", desc.label));
    note(d, "create_device " + desc.label);
    return {};
}
void null_destroy_device(DeviceImpl&) {}
void null_wait_idle(DeviceImpl&) {}

Status null_create_buffer(DeviceImpl& d, BufferRecord& r) {
    r.bytes.assign(r.desc.size, 0);
    note(d, "create_buffer " + r.desc.label);
    return {};
}
void null_destroy_buffer(DeviceImpl&, BufferRecord&) {}
Status null_create_texture(DeviceImpl& d, TextureRecord& r) {
    note(d, "create_texture " + r.desc.label);
    return {};
}
void null_destroy_texture(DeviceImpl&, TextureRecord&) {}
Status null_create_view(DeviceImpl&, const TextureRecord&, ViewRecord&) { return {}; }
void null_destroy_view(DeviceImpl&, ViewRecord&) {}
Status null_create_sampler(DeviceImpl& d, SamplerRecord& r) {
    note(d, "create_sampler " + r.desc.label);
    return {};
}
void null_destroy_sampler(DeviceImpl&, SamplerRecord&) {}
Status null_create_shader(DeviceImpl& d, ShaderRecord& r) {
    note(d, "create_shader_module " + r.label);
    return {};
}
void null_destroy_shader(DeviceImpl&, ShaderRecord&) {}
Status null_create_bgl(DeviceImpl& d, BindGroupLayoutRecord& r) {
    note(d, "create_bind_group_layout " + r.desc.label);
    return {};
}
void null_destroy_bgl(DeviceImpl&, BindGroupLayoutRecord&) {}
Status null_create_bg(DeviceImpl& d, const BindGroupLayoutRecord&, BindGroupRecord& r) {
    note(d, "create_bind_group " + r.desc.label);
    return {};
}
void null_destroy_bg(DeviceImpl&, BindGroupRecord&) {}
Status null_create_pl(DeviceImpl& d, PipelineLayoutRecord& r) {
    note(d, "create_pipeline_layout " + r.desc.label);
    return {};
}
void null_destroy_pl(DeviceImpl&, PipelineLayoutRecord&) {}
Status null_create_rp(DeviceImpl& d, const RenderPipelineDescriptor&, RenderPipelineRecord& r) {
    note(d, "create_render_pipeline " + r.label);
    return {};
}
void null_destroy_rp(DeviceImpl&, RenderPipelineRecord&) {}
Status null_create_cp(DeviceImpl& d, const ComputePipelineDescriptor&, ComputePipelineRecord& r) {
    note(d, "create_compute_pipeline " + r.label);
    return {};
}
void null_destroy_cp(DeviceImpl&, ComputePipelineRecord&) {}
Status null_create_cache(DeviceImpl& d, PipelineCacheRecord& r, bool) {
    note(d, "create_pipeline_cache " + r.label);
    return {};
}
void null_destroy_cache(DeviceImpl&, PipelineCacheRecord&) {}
std::vector<uint8_t> null_cache_data(DeviceImpl&, PipelineCacheRecord& r) { return r.initial; }

Status null_write_buffer(DeviceImpl& d, BufferRecord& b, uint64_t offset, std::span<const uint8_t> data) {
    std::memcpy(b.bytes.data() + offset, data.data(), data.size());
    note(d, fmt::format("write_buffer {} {} {}", b.desc.label, offset, data.size()));
    return {};
}
Status null_write_texture(DeviceImpl& d, TextureRecord& t, const TexelCopyTextureInfo& dst, std::span<const uint8_t>,
                          const TexelCopyBufferLayout&, Extent3d size) {
    note(d, fmt::format("write_texture {} mip {} {}x{}x{}", t.desc.label, dst.mip_level, size.width, size.height,
                        size.depth_or_array_layers));
    return {};
}

Status null_submit(DeviceImpl& d, std::span<const CommandList* const> lists) {
    for (const auto* list : lists) {
        note(d, "submit " + list->label);
        for (const auto& c : list->commands) {
            std::visit(
                [&](const auto& cmd) {
                    using T = std::decay_t<decltype(cmd)>;
                    if constexpr (std::is_same_v<T, CmdBeginRenderPass>) {
                        note(d, fmt::format("begin_render_pass {} {}x{}", cmd.desc.label, cmd.width, cmd.height));
                    } else if constexpr (std::is_same_v<T, CmdEndRenderPass>) {
                        note(d, "end_render_pass");
                    } else if constexpr (std::is_same_v<T, CmdBeginComputePass>) {
                        note(d, "begin_compute_pass " + cmd.label);
                    } else if constexpr (std::is_same_v<T, CmdEndComputePass>) {
                        note(d, "end_compute_pass");
                    } else if constexpr (std::is_same_v<T, CmdDraw>) {
                        note(d, fmt::format("draw {} {} {} {}", cmd.vertex_count, cmd.instance_count, cmd.first_vertex,
                                            cmd.first_instance));
                    } else if constexpr (std::is_same_v<T, CmdDrawIndexed>) {
                        note(d, fmt::format("draw_indexed {} {} {} {} {}", cmd.index_count, cmd.instance_count,
                                            cmd.first_index, cmd.base_vertex, cmd.first_instance));
                    } else if constexpr (std::is_same_v<T, CmdDispatch>) {
                        note(d, fmt::format("dispatch {} {} {}", cmd.x, cmd.y, cmd.z));
                    } else if constexpr (std::is_same_v<T, CmdCopyBufferToBuffer>) {
                        std::lock_guard lock(d.mutex);
                        auto* s = find_record(d.buffers, cmd.src);
                        auto* t = find_record(d.buffers, cmd.dst);
                        if (s && t)
                            std::memcpy(t->bytes.data() + cmd.dst_offset, s->bytes.data() + cmd.src_offset, cmd.size);
                        note(d, fmt::format("copy_buffer_to_buffer {}", cmd.size));
                    } else if constexpr (std::is_same_v<T, CmdPushDebugGroup>) {
                        note(d, "push_debug_group " + cmd.label);
                    }
                },
                c);
        }
    }
    return {};
}

Status null_read_buffer(DeviceImpl&, BufferRecord& b, uint64_t offset, uint64_t size, std::vector<uint8_t>& out) {
    std::memcpy(out.data(), b.bytes.data() + offset, size);
    return {};
}

}  // namespace

const BackendOps null_backend_ops = {
    Backend::Null,
    null_enumerate,
    null_format_features,
    null_surface_supported,
    null_create_device,
    null_destroy_device,
    null_wait_idle,
    null_create_buffer,
    null_destroy_buffer,
    null_create_texture,
    null_destroy_texture,
    null_create_view,
    null_destroy_view,
    null_create_sampler,
    null_destroy_sampler,
    null_create_shader,
    null_destroy_shader,
    null_create_bgl,
    null_destroy_bgl,
    null_create_bg,
    null_destroy_bg,
    null_create_pl,
    null_destroy_pl,
    null_create_rp,
    null_destroy_rp,
    null_create_cp,
    null_destroy_cp,
    null_create_cache,
    null_destroy_cache,
    null_cache_data,
    null_write_buffer,
    null_write_texture,
    null_submit,
    null_read_buffer,
};

}  // namespace zo::gpu
