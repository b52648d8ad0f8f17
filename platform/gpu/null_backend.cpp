// The null back end: fake adapters from the instance descriptor, buffers and textures in CPU
// memory, surfaces without a window, and a record of everything that reached the queue (typed,
// and as log lines). Tests of code above the GPU layer run on it without Vulkan or X: copies,
// queue writes and attachment clears really move bytes, draws and dispatches are only recorded.
#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/gpu/gpu_internal.h"

namespace zo::gpu {

namespace {

bool keeps_record(const DeviceImpl& d) { return d.null_keeps_record.load(std::memory_order_relaxed); }

// Adds the time of the enclosing queue operation to the device's work time.
struct WorkClock {
    DeviceImpl& d;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    ~WorkClock() {
        d.null_work_ns.fetch_add(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - started).count(),
                                 std::memory_order_relaxed);
    }
};

void note(DeviceImpl& d, std::string line) {
    std::lock_guard lock(d.log_mutex);
    d.log.push_back(std::move(line));
}

void record(DeviceImpl& d, RecordedCommand c) {
    std::lock_guard lock(d.log_mutex);
    d.recorded.push_back(std::move(c));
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
// Null work is done when it is submitted, unless a test holds it.
uint64_t null_submission_serial(DeviceImpl& d) { return d.null_submissions.load(); }
bool null_wait_serial(DeviceImpl& d, uint64_t serial, std::chrono::nanoseconds) {
    return serial == 0 || !d.null_work_held.load();
}

// ---- texel storage -----------------------------------------------------------------------------

struct LevelShape {
    uint64_t row_bytes = 0;  // one row of blocks
    uint32_t rows = 0;       // rows of blocks
    uint32_t slices = 0;     // array layers, or depth slices of a 3D level
    uint64_t slice_bytes() const { return row_bytes * rows; }
};

LevelShape level_shape(const TextureDescriptor& t, uint32_t mip) {
    uint32_t bd = format_block_dim(t.format);
    uint32_t w = std::max(t.size.width >> mip, 1u), h = std::max(t.size.height >> mip, 1u);
    LevelShape s;
    s.row_bytes = uint64_t{(w + bd - 1) / bd} * format_block_bytes(t.format);
    s.rows = (h + bd - 1) / bd;
    s.slices = t.dimension == TextureDimension::D3 ? std::max(t.size.depth_or_array_layers >> mip, 1u)
                                                   : t.size.depth_or_array_layers;
    return s;
}

void allocate_levels(TextureRecord& r) {
    r.levels.resize(r.desc.mip_level_count);
    for (uint32_t m = 0; m < r.desc.mip_level_count; ++m) {
        auto s = level_shape(r.desc, m);
        r.levels[m].assign(s.slice_bytes() * s.slices, 0);
    }
}

// Moves the rows of a copy box between a texture level and linear bytes.
void copy_rows(TextureRecord& t, const TexelCopyTextureInfo& tex, uint8_t* linear, uint64_t linear_size,
               const TexelCopyBufferLayout& layout, Extent3d size, bool to_texture) {
    if (t.levels.empty()) allocate_levels(t);
    auto shape = level_shape(t.desc, tex.mip_level);
    uint32_t bd = format_block_dim(t.desc.format), bb = format_block_bytes(t.desc.format);
    uint64_t row = uint64_t{size.width / bd} * bb;
    uint32_t rows = size.height / bd;
    uint64_t bpr = layout.bytes_per_row ? layout.bytes_per_row : row;
    uint64_t rows_per_image = layout.rows_per_image ? layout.rows_per_image : rows;
    auto& level = t.levels[tex.mip_level];
    for (uint32_t z = 0; z < size.depth_or_array_layers; ++z)
        for (uint32_t y = 0; y < rows; ++y) {
            uint64_t lin = layout.offset + (z * rows_per_image + y) * bpr;
            uint64_t off = (tex.origin[2] + z) * shape.slice_bytes() + (tex.origin[1] / bd + y) * shape.row_bytes +
                           uint64_t{tex.origin[0] / bd} * bb;
            if (lin + row > linear_size || off + row > level.size()) return;  // checked by the front end
            if (to_texture) std::memcpy(level.data() + off, linear + lin, row);
            else std::memcpy(linear + lin, level.data() + off, row);
        }
}

uint16_t to_half(float f) {
    uint32_t x;
    std::memcpy(&x, &f, 4);
    uint32_t sign = (x >> 16) & 0x8000u;
    int32_t exp = static_cast<int32_t>((x >> 23) & 0xFF) - 127 + 15;
    uint32_t mant = x & 0x7FFFFFu;
    if (((x >> 23) & 0xFF) == 0xFF) return static_cast<uint16_t>(sign | 0x7C00u | (mant ? 0x200u : 0));
    if (exp >= 31) return static_cast<uint16_t>(sign | 0x7C00u);
    if (exp <= 0) {
        if (exp < -10) return static_cast<uint16_t>(sign);
        mant |= 0x800000u;
        uint32_t shift = static_cast<uint32_t>(14 - exp);
        uint32_t half = mant >> shift;
        if ((mant >> (shift - 1)) & 1u) ++half;  // round half up
        return static_cast<uint16_t>(sign | half);
    }
    uint32_t half = sign | (static_cast<uint32_t>(exp) << 10) | (mant >> 13);
    if (mant & 0x1000u) ++half;
    return static_cast<uint16_t>(half);
}

uint8_t unorm8(double v, bool srgb) {
    v = std::clamp(v, 0.0, 1.0);
    if (srgb) v = v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
    return static_cast<uint8_t>(std::lround(v * 255.0));
}

// One texel of `format` holding the clear colour (zeros for formats clears never meet here).
std::vector<uint8_t> clear_texel(TextureFormat f, Color c, float depth) {
    std::vector<uint8_t> out(format_block_bytes(f), 0);
    bool srgb = is_srgb_format(f);
    auto put_f32 = [&](size_t i, double v) {
        float x = static_cast<float>(v);
        std::memcpy(out.data() + i * 4, &x, 4);
    };
    auto put_f16 = [&](size_t i, double v) {
        uint16_t h = to_half(static_cast<float>(v));
        std::memcpy(out.data() + i * 2, &h, 2);
    };
    switch (f.kind) {
        case TextureFormatKind::R8Unorm: out[0] = unorm8(c.r, false); break;
        case TextureFormatKind::Rg8Unorm: out = {unorm8(c.r, false), unorm8(c.g, false)}; break;
        case TextureFormatKind::Rgba8Unorm:
        case TextureFormatKind::Rgba8UnormSrgb:
            out = {unorm8(c.r, srgb), unorm8(c.g, srgb), unorm8(c.b, srgb), unorm8(c.a, false)};
            break;
        case TextureFormatKind::Bgra8Unorm:
        case TextureFormatKind::Bgra8UnormSrgb:
            out = {unorm8(c.b, srgb), unorm8(c.g, srgb), unorm8(c.r, srgb), unorm8(c.a, false)};
            break;
        case TextureFormatKind::R16Float: put_f16(0, c.r); break;
        case TextureFormatKind::Rg16Float: put_f16(0, c.r), put_f16(1, c.g); break;
        case TextureFormatKind::Rgba16Float: put_f16(0, c.r), put_f16(1, c.g), put_f16(2, c.b), put_f16(3, c.a); break;
        case TextureFormatKind::R32Float: put_f32(0, c.r); break;
        case TextureFormatKind::Rg32Float: put_f32(0, c.r), put_f32(1, c.g); break;
        case TextureFormatKind::Rgba32Float: put_f32(0, c.r), put_f32(1, c.g), put_f32(2, c.b), put_f32(3, c.a); break;
        case TextureFormatKind::R32Uint: {
            uint32_t v = static_cast<uint32_t>(std::clamp(c.r, 0.0, 4294967295.0));
            std::memcpy(out.data(), &v, 4);
            break;
        }
        case TextureFormatKind::Depth32Float: put_f32(0, depth); break;
        default: break;
    }
    return out;
}

void fill_subresource(TextureRecord& t, uint32_t mip, uint32_t layer, const std::vector<uint8_t>& texel) {
    if (t.levels.empty()) allocate_levels(t);
    auto shape = level_shape(t.desc, mip);
    auto& level = t.levels[mip];
    const uint64_t start = uint64_t{layer} * shape.slice_bytes();
    const uint64_t n = texel.size();
    if (n == 0 || start >= level.size()) return;
    // Whole texels of the slice, as far as the level holds them.
    const uint64_t bytes = std::min<uint64_t>(shape.slice_bytes(), level.size() - start) / n * n;
    if (bytes == 0) return;
    uint8_t* out = level.data() + start;
    std::memcpy(out, texel.data(), n);
    // The filled part copied onto what follows it, doubling: a copy per texel made each clear of a
    // full-screen target millions of calls, seconds a frame under the address checker.
    for (uint64_t done = n; done < bytes;) {
        const uint64_t step = std::min(done, bytes - done);
        std::memcpy(out + done, out, step);
        done += step;
    }
}

// ---- objects -----------------------------------------------------------------------------------

Status null_create_buffer(DeviceImpl& d, BufferRecord& r) {
    r.bytes.assign(r.desc.size, 0);
    r.device_bytes = r.desc.size;
    note(d, "create_buffer " + r.desc.label);
    return {};
}
void null_destroy_buffer(DeviceImpl&, BufferRecord&) {}
Status null_create_texture(DeviceImpl& d, TextureRecord& r) {
    allocate_levels(r);
    r.device_bytes = texture_bytes(r.desc);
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
uint64_t null_cache_size(DeviceImpl&, const PipelineCacheRecord& r) { return r.initial.size(); }
Status null_create_query_set(DeviceImpl& d, QuerySetRecord& r) {
    r.values.assign(r.desc.count, 0);
    note(d, "create_query_set " + r.desc.label);
    return {};
}
void null_destroy_query_set(DeviceImpl&, QuerySetRecord&) {}

// ---- queue -------------------------------------------------------------------------------------

Status null_write_buffer(DeviceImpl& d, Buffer, BufferRecord& b, uint64_t offset, std::span<const uint8_t> data) {
    const WorkClock clock{d};
    {
        std::lock_guard lock(d.mutex);
        std::memcpy(b.bytes.data() + offset, data.data(), data.size());
    }
    if (!keeps_record(d)) return {};
    note(d, fmt::format("write_buffer {} {} {}", b.desc.label, offset, data.size()));
    std::lock_guard lock(d.mutex);
    for (auto& [id, r] : d.buffers)
        if (&r == &b) record(d, CmdWriteBuffer{Buffer{id}, offset, data.size()});
    return {};
}

// Zeroing owed to new textures: recorded where it happens (the texels are zero already).
void record_clears(DeviceImpl& d, const std::vector<TextureClear>& clears) {
    if (!keeps_record(d)) return;
    for (auto& c : clears) {
        note(d, fmt::format("clear_texture {} mip {} layers {}+{}", c.texture.id, c.range.base_mip, c.range.base_layer,
                            c.range.layer_count));
        record(d, CmdClearTexture{c.texture, c.range.base_mip, c.range.base_layer, c.range.layer_count});
    }
}

Status null_write_texture(DeviceImpl& d, TextureRecord& t, const TexelCopyTextureInfo& dst, std::span<const uint8_t> data,
                          const TexelCopyBufferLayout& layout, Extent3d size) {
    const WorkClock clock{d};
    std::vector<TextureClear> clears;
    {
        std::lock_guard lock(d.mutex);
        note_texture_write(dst.texture, t, dst, size, clears);
        copy_rows(t, dst, const_cast<uint8_t*>(data.data()), data.size(), layout, size, true);
    }
    record_clears(d, clears);
    if (!keeps_record(d)) return {};
    note(d, fmt::format("write_texture {} mip {} {}x{}x{} bytes_per_row {} rows_per_image {}", t.desc.label, dst.mip_level,
                        size.width, size.height, size.depth_or_array_layers, layout.bytes_per_row, layout.rows_per_image));
    record(d, CmdWriteTexture{dst, layout, size});
    return {};
}

// Runs what a recorded command does to memory (the device lock is held).
void execute(DeviceImpl& d, const Command& c) {
    std::visit(
        [&](const auto& cmd) {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, CmdBeginRenderPass>) {
                for (auto& a : cmd.desc.color_attachments) {
                    if (a.load_op != LoadOp::Clear) continue;
                    auto* v = find_record(d.views, a.view);
                    auto* t = v ? find_record(d.textures, v->texture) : nullptr;
                    if (t) fill_subresource(*t, v->desc.base_mip_level, v->desc.base_array_layer, clear_texel(v->desc.format, a.clear_value, 0));
                }
                if (auto& a = cmd.desc.depth_stencil_attachment; a && a->depth_load_op == LoadOp::Clear && !a->depth_read_only) {
                    auto* v = find_record(d.views, a->view);
                    auto* t = v ? find_record(d.textures, v->texture) : nullptr;
                    if (t) fill_subresource(*t, v->desc.base_mip_level, v->desc.base_array_layer,
                                            clear_texel(v->desc.format, {}, a->depth_clear_value));
                }
            } else if constexpr (std::is_same_v<T, CmdCopyBufferToBuffer>) {
                auto* s = find_record(d.buffers, cmd.src);
                auto* t = find_record(d.buffers, cmd.dst);
                if (s && t) std::memcpy(t->bytes.data() + cmd.dst_offset, s->bytes.data() + cmd.src_offset, cmd.size);
            } else if constexpr (std::is_same_v<T, CmdClearBuffer>) {
                if (auto* b = find_record(d.buffers, cmd.buffer)) std::memset(b->bytes.data() + cmd.offset, 0, cmd.size);
            } else if constexpr (std::is_same_v<T, CmdResolveQuerySet>) {
                auto* q = find_record(d.query_sets, cmd.query_set);
                auto* b = find_record(d.buffers, cmd.destination);
                if (q && b)
                    std::memcpy(b->bytes.data() + cmd.destination_offset, q->values.data() + cmd.first_query,
                                size_t{cmd.query_count} * 8);
            } else if constexpr (std::is_same_v<T, CmdCopyBufferToTexture>) {
                auto* b = find_record(d.buffers, cmd.src.buffer);
                auto* t = find_record(d.textures, cmd.dst.texture);
                if (b && t) copy_rows(*t, cmd.dst, b->bytes.data(), b->bytes.size(), cmd.src.layout, cmd.size, true);
            } else if constexpr (std::is_same_v<T, CmdCopyTextureToBuffer>) {
                auto* t = find_record(d.textures, cmd.src.texture);
                auto* b = find_record(d.buffers, cmd.dst.buffer);
                if (b && t) copy_rows(*t, cmd.src, b->bytes.data(), b->bytes.size(), cmd.dst.layout, cmd.size, false);
            } else if constexpr (std::is_same_v<T, CmdCopyTextureToTexture>) {
                auto* s = find_record(d.textures, cmd.src.texture);
                auto* t = find_record(d.textures, cmd.dst.texture);
                if (!s || !t) return;
                // Through a linear buffer of the box: source and target may be one texture.
                uint32_t bd = format_block_dim(s->desc.format);
                uint32_t bpr = cmd.size.width / bd * format_block_bytes(s->desc.format);
                uint32_t rows = cmd.size.height / bd;
                std::vector<uint8_t> box(size_t{bpr} * rows * cmd.size.depth_or_array_layers);
                TexelCopyBufferLayout layout{0, bpr, rows};
                copy_rows(*s, cmd.src, box.data(), box.size(), layout, cmd.size, false);
                copy_rows(*t, cmd.dst, box.data(), box.size(), layout, cmd.size, true);
            }
        },
        c);
}

// Labels of the objects a command names, for its log line (device lock held).
template <typename Record, typename H>
std::string label_of(Table<Record>& table, H handle) {
    auto* r = find_record(table, handle);
    if (!r) return "<released>";
    if constexpr (requires { r->desc.label; }) return r->desc.label;
    else return r->label;
}

std::string log_line_of(DeviceImpl& d, const Command& c) {
    std::lock_guard lock(d.mutex);
    return std::visit(
        [&](const auto& cmd) -> std::string {
            using T = std::decay_t<decltype(cmd)>;
            if constexpr (std::is_same_v<T, CmdSetRenderPipeline>)
                return "set_pipeline " + label_of(d.render_pipelines, cmd.pipeline);
            else if constexpr (std::is_same_v<T, CmdSetBindGroup>) {
                std::string line = fmt::format("set_bind_group {} {}", cmd.index, label_of(d.bind_groups, cmd.group));
                for (uint32_t o : cmd.dynamic_offsets) line += fmt::format(" {}", o);
                return line;
            } else if constexpr (std::is_same_v<T, CmdSetVertexBuffer>)
                return fmt::format("set_vertex_buffer {} {} {} {}", cmd.slot, label_of(d.buffers, cmd.buffer), cmd.offset,
                                   cmd.size);
            else if constexpr (std::is_same_v<T, CmdSetIndexBuffer>)
                return fmt::format("set_index_buffer {} {} {} {}", label_of(d.buffers, cmd.buffer),
                                   cmd.format == IndexFormat::Uint32 ? "u32" : "u16", cmd.offset, cmd.size);
            else if constexpr (std::is_same_v<T, CmdSetViewport>)
                return fmt::format("set_viewport {} {} {} {} {} {}", cmd.x, cmd.y, cmd.width, cmd.height, cmd.min_depth,
                                   cmd.max_depth);
            else if constexpr (std::is_same_v<T, CmdSetScissor>)
                return fmt::format("set_scissor_rect {} {} {} {}", cmd.x, cmd.y, cmd.width, cmd.height);
            else if constexpr (std::is_same_v<T, CmdBeginRenderPass>)
                return fmt::format("begin_render_pass {} {}x{}", cmd.desc.label, cmd.width, cmd.height);
            else if constexpr (std::is_same_v<T, CmdEndRenderPass>) return "end_render_pass";
            else if constexpr (std::is_same_v<T, CmdBeginComputePass>) return "begin_compute_pass " + cmd.label;
            else if constexpr (std::is_same_v<T, CmdEndComputePass>) return "end_compute_pass";
            else if constexpr (std::is_same_v<T, CmdDraw>)
                return fmt::format("draw {} {} {} {}", cmd.vertex_count, cmd.instance_count, cmd.first_vertex, cmd.first_instance);
            else if constexpr (std::is_same_v<T, CmdDrawIndexed>)
                return fmt::format("draw_indexed {} {} {} {} {}", cmd.index_count, cmd.instance_count, cmd.first_index,
                                   cmd.base_vertex, cmd.first_instance);
            else if constexpr (std::is_same_v<T, CmdDispatch>) return fmt::format("dispatch {} {} {}", cmd.x, cmd.y, cmd.z);
            else if constexpr (std::is_same_v<T, CmdCopyBufferToBuffer>) return fmt::format("copy_buffer_to_buffer {}", cmd.size);
            else if constexpr (std::is_same_v<T, CmdPushDebugGroup>) return "push_debug_group " + cmd.label;
            else if constexpr (std::is_same_v<T, CmdResolveQuerySet>)
                return fmt::format("resolve_query_set {} {} {} {} {}", label_of(d.query_sets, cmd.query_set), cmd.first_query,
                                   cmd.query_count, label_of(d.buffers, cmd.destination), cmd.destination_offset);
            else return {};
        },
        c);
}

// A pass's timestamp: the device's clock moves on 1 us a write.
void write_timestamp(DeviceImpl& d, QuerySet set, uint32_t index) {
    uint64_t ticks = 0;
    std::string label;
    {
        std::lock_guard lock(d.mutex);
        auto* q = find_record(d.query_sets, set);
        if (!q) return;  // checked at submit
        d.null_ticks += 1000;
        ticks = d.null_ticks;
        q->values[index] = ticks;
        label = q->desc.label;
    }
    if (!keeps_record(d)) return;
    note(d, fmt::format("write_timestamp {} {}", label, index));
    record(d, CmdWriteTimestamp{set, index, ticks});
}

Status null_submit(DeviceImpl& d, std::span<const CommandList* const> lists) {
    const WorkClock clock{d};
    d.null_submissions.fetch_add(1);
    for (const auto* list : lists) {
        const bool keep = keeps_record(d);
        if (keep) {
            note(d, "submit " + list->label);
            record(d, CmdSubmit{list->label});
        }
        std::vector<TextureClear> clears;
        {
            std::lock_guard lock(d.mutex);
            note_submission_clears(d, std::span<const CommandList* const>(&list, 1), clears);
        }
        record_clears(d, clears);
        std::optional<PassTimestampWrites> open_pass;  // the timestamps of the pass being run
        for (const auto& c : list->commands) {
            {
                std::lock_guard lock(d.mutex);
                execute(d, c);
            }
            if (keep) {
                if (auto line = log_line_of(d, c); !line.empty()) note(d, std::move(line));
                std::visit([&](const auto& cmd) { record(d, cmd); }, c);
            }
            if (auto* b = std::get_if<CmdBeginRenderPass>(&c)) open_pass = b->desc.timestamp_writes;
            if (auto* b = std::get_if<CmdBeginComputePass>(&c)) open_pass = b->timestamp_writes;
            const bool begins = std::holds_alternative<CmdBeginRenderPass>(c) || std::holds_alternative<CmdBeginComputePass>(c);
            const bool ends = std::holds_alternative<CmdEndRenderPass>(c) || std::holds_alternative<CmdEndComputePass>(c);
            if (open_pass && begins && open_pass->beginning_of_pass_write_index)
                write_timestamp(d, open_pass->query_set, *open_pass->beginning_of_pass_write_index);
            if (open_pass && ends && open_pass->end_of_pass_write_index)
                write_timestamp(d, open_pass->query_set, *open_pass->end_of_pass_write_index);
            if (ends) open_pass.reset();
        }
    }
    return {};
}

Status null_read_buffer(DeviceImpl& d, BufferRecord& b, uint64_t offset, uint64_t size, std::vector<uint8_t>& out) {
    std::lock_guard lock(d.mutex);
    std::memcpy(out.data(), b.bytes.data() + offset, size);
    return {};
}

Status null_write_mapped(DeviceImpl& d, BufferRecord& b, uint64_t offset, std::span<const uint8_t> data) {
    const WorkClock clock{d};
    std::lock_guard lock(d.mutex);
    std::memcpy(b.bytes.data() + offset, data.data(), data.size());
    return {};
}

MemoryStats null_memory_stats(DeviceImpl&) { return {}; }

}  // namespace

// ---- surfaces ----------------------------------------------------------------------------------

NullSurfaceState::~NullSurfaceState() {
    if (!device) return;
    std::lock_guard lock(device->mutex);
    for (auto id : image_ids) device->textures.erase(id);
}

SurfaceCapabilities null_surface_capabilities(NullSurfaceState& s) {
    return {s.desc.formats, s.desc.present_modes, s.desc.alpha_modes, s.desc.usages};
}

Status null_configure_surface(NullSurfaceState& s, const std::shared_ptr<DeviceImpl>& device, const SurfaceConfiguration& c) {
    auto& f = s.desc.formats;
    if (std::find(f.begin(), f.end(), c.format) == f.end())
        return make_error(fmt::format("configure_surface: format {} is not supported", format_name(c.format)));
    if (c.usage & ~s.desc.usages) return make_error("configure_surface: usage not supported");
    auto& m = s.desc.present_modes;
    if (std::find(m.begin(), m.end(), c.present_mode) == m.end())
        return make_error("configure_surface: present mode not supported");
    for (auto vf : c.view_formats)
        if (vf != c.format && vf != srgb_twin(c.format) && vf != linear_twin(c.format))
            return make_error(fmt::format("configure_surface: view format {} differs by more than sRGB", format_name(vf)));
    if (s.current >= 0) return make_error("configure_surface: a texture is acquired and not presented");
    if (s.device) {
        std::lock_guard lock(s.device->mutex);
        for (auto id : s.image_ids) s.device->textures.erase(id);
    }
    s.image_ids.clear();
    s.device = device;
    s.config = c;
    if (s.desc.window_width != 0) s.config.width = std::min(c.width, s.desc.window_width);
    if (s.desc.window_height != 0) s.config.height = std::min(c.height, s.desc.window_height);
    s.next_image = 0;
    std::lock_guard lock(device->mutex);
    for (uint32_t i = 0; i < s.desc.image_count; ++i) {
        TextureRecord t;
        t.desc.label = fmt::format("surface_image_{}", i);
        t.desc.size = {s.config.width, s.config.height, 1};
        t.desc.format = c.format;
        t.desc.usage = c.usage;
        t.desc.view_formats = c.view_formats;
        t.swapchain_image = true;
        allocate_levels(t);
        uint32_t id = device->next_id++;
        device->textures.emplace(id, std::move(t));
        s.image_ids.push_back(id);
    }
    note(*device, fmt::format("configure_surface {}x{} {}", s.config.width, s.config.height, format_name(c.format)));
    return {};
}

Result<SurfaceTexture> null_get_current_texture(NullSurfaceState& s) {
    if (s.image_ids.empty()) return make_error("get_current_texture: the surface is not configured");
    if (s.current >= 0) return make_error("get_current_texture: the previous texture was not presented");
    if (!s.queued_statuses.empty()) {
        const SurfaceStatus status = s.queued_statuses.front();
        s.queued_statuses.erase(s.queued_statuses.begin());
        if (status != SurfaceStatus::Good && status != SurfaceStatus::Suboptimal) return SurfaceTexture{Texture{}, status};
    }
    s.current = static_cast<int32_t>(s.next_image);
    s.next_image = (s.next_image + 1) % static_cast<uint32_t>(s.image_ids.size());
    return SurfaceTexture{Texture{s.image_ids[static_cast<size_t>(s.current)]}, SurfaceStatus::Good};
}

Result<SurfaceStatus> null_present(NullSurfaceState& s) {
    if (s.current < 0) return make_error("present_surface: no texture was acquired");
    Texture t{s.image_ids[static_cast<size_t>(s.current)]};
    s.current = -1;
    note(*s.device, "present");
    record(*s.device, CmdPresent{t});
    return SurfaceStatus::Good;
}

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
    null_create_query_set,
    null_destroy_query_set,
    null_write_buffer,
    null_write_texture,
    null_submit,
    null_read_buffer,
    null_write_mapped,
    null_memory_stats,
    null_submission_serial,
    null_wait_serial,
    nullptr,  // no staging, no device blocks
    null_cache_size,
};

}  // namespace zo::gpu
