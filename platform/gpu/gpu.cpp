// The GPU layer's front end: descriptor checks, object tables and command recording. Back ends
// see only descriptors that passed these checks.
#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "platform/gpu/gpu_internal.h"
#include "platform/gpu/null_work_time.h"

#if defined(__SANITIZE_ADDRESS__)
#define ZO_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZO_POOL_POISONS 1
#endif
#endif
#ifdef ZO_POOL_POISONS
#include <sanitizer/asan_interface.h>
#endif

namespace zo::gpu {

// ---- block pools -----------------------------------------------------------------------------

namespace {
constexpr size_t kPooledBlocks = 16;  // more than a frame's encoders and lists in flight
}

BlockPool::BlockPool() { free.reserve(kPooledBlocks); }

BlockPool::~BlockPool() {
    for (void* block : free) {
#ifdef ZO_POOL_POISONS
        ASAN_UNPOISON_MEMORY_REGION(block, block_size);
#endif
        ::operator delete(block);
    }
}

void* BlockPool::take(size_t bytes) {
    {
        std::lock_guard lock(mutex);
        if (bytes == block_size && !free.empty()) {
            void* block = free.back();
            free.pop_back();
#ifdef ZO_POOL_POISONS
            ASAN_UNPOISON_MEMORY_REGION(block, bytes);
#endif
            return block;
        }
    }
    return ::operator new(bytes);
}

void BlockPool::give(void* block, size_t bytes) {
    {
        std::lock_guard lock(mutex);
        if (block_size == 0) block_size = bytes;
        if (bytes == block_size && free.size() < kPooledBlocks) {
            // A block in the pool reads as freed: a use after the end is still caught.
#ifdef ZO_POOL_POISONS
            ASAN_POISON_MEMORY_REGION(block, bytes);
#endif
            free.push_back(block);
            return;
        }
    }
    ::operator delete(block);
}

namespace {

const BackendOps* ops_for(Backend b) {
    switch (b) {
        case Backend::Vulkan: return &vulkan_backend_ops;
        case Backend::Null: return &null_backend_ops;
        default: return nullptr;
    }
}

std::unexpected<Error> invalid(std::string_view what, std::string_view label, std::string detail) {
    return make_error(fmt::format("Invalid {} '{}': {}", what, label, detail));
}

template <typename Record, typename H>
Result<H> insert(DeviceImpl& d, Table<Record>& table, Record record) {
    // Caller holds d.mutex.
    uint32_t id = d.next_id++;
    table.emplace(id, std::move(record));
    return H{id};
}

template <typename Record, typename H>
bool exists(DeviceImpl& d, Table<Record>& table, H h) {
    std::lock_guard lock(d.mutex);
    return h && table.count(h.id) != 0;
}

// A pipeline layout its owner still holds (not one kept alive only for its pipelines).
bool layout_usable(DeviceImpl& d, PipelineLayout h) {
    std::lock_guard lock(d.mutex);
    auto* r = h ? find_record(d.pipeline_layouts, h) : nullptr;
    return r && !r->released;
}

uint32_t mip_count_for(Extent3d size, TextureDimension dim) {
    uint32_t m = std::max(size.width, size.height);
    if (dim == TextureDimension::D3) m = std::max(m, size.depth_or_array_layers);
    uint32_t n = 1;
    while (m > 1) {
        m >>= 1;
        ++n;
    }
    return n;
}

bool sample_type_fits(TextureSampleType want, TextureFormat format, bool filterable) {
    if (is_depth_format(format)) return want == TextureSampleType::Depth || want == TextureSampleType::UnfilterableFloat;
    if (format == TextureFormat::R32Uint) return want == TextureSampleType::Uint;
    switch (want) {
        case TextureSampleType::Float: return filterable;
        case TextureSampleType::UnfilterableFloat: return true;
        default: return false;
    }
}

TextureViewDimension default_view_dimension(const TextureDescriptor& t) {
    switch (t.dimension) {
        case TextureDimension::D1: return TextureViewDimension::D1;
        case TextureDimension::D3: return TextureViewDimension::D3;
        case TextureDimension::D2:
            return t.size.depth_or_array_layers > 1 ? TextureViewDimension::D2Array : TextureViewDimension::D2;
    }
    return TextureViewDimension::D2;
}

}  // namespace

// ---- limits ----------------------------------------------------------------------------------

std::string first_unsupported_limit(const Limits& r, const Limits& a) {
#define ZO_MAX_LIMIT(f) \
    if (r.f > a.f) return fmt::format("limit '{}' value {} is better than allowed {}", #f, r.f, a.f);
#define ZO_MIN_LIMIT(f) \
    if (r.f < a.f) return fmt::format("limit '{}' value {} is better than allowed {}", #f, r.f, a.f);
    ZO_MAX_LIMIT(max_texture_dimension_1d)
    ZO_MAX_LIMIT(max_texture_dimension_2d)
    ZO_MAX_LIMIT(max_texture_dimension_3d)
    ZO_MAX_LIMIT(max_texture_array_layers)
    ZO_MAX_LIMIT(max_bind_groups)
    ZO_MAX_LIMIT(max_bindings_per_bind_group)
    ZO_MAX_LIMIT(max_dynamic_uniform_buffers_per_pipeline_layout)
    ZO_MAX_LIMIT(max_dynamic_storage_buffers_per_pipeline_layout)
    ZO_MAX_LIMIT(max_sampled_textures_per_shader_stage)
    ZO_MAX_LIMIT(max_samplers_per_shader_stage)
    ZO_MAX_LIMIT(max_storage_buffers_per_shader_stage)
    ZO_MAX_LIMIT(max_storage_textures_per_shader_stage)
    ZO_MAX_LIMIT(max_uniform_buffers_per_shader_stage)
    ZO_MAX_LIMIT(max_uniform_buffer_binding_size)
    ZO_MAX_LIMIT(max_storage_buffer_binding_size)
    ZO_MAX_LIMIT(max_vertex_buffers)
    ZO_MAX_LIMIT(max_buffer_size)
    ZO_MAX_LIMIT(max_vertex_attributes)
    ZO_MAX_LIMIT(max_vertex_buffer_array_stride)
    ZO_MIN_LIMIT(min_uniform_buffer_offset_alignment)
    ZO_MIN_LIMIT(min_storage_buffer_offset_alignment)
    ZO_MAX_LIMIT(max_inter_stage_shader_components)
    ZO_MAX_LIMIT(max_color_attachments)
    ZO_MAX_LIMIT(max_color_attachment_bytes_per_sample)
    ZO_MAX_LIMIT(max_compute_workgroup_storage_size)
    ZO_MAX_LIMIT(max_compute_invocations_per_workgroup)
    ZO_MAX_LIMIT(max_compute_workgroup_size_x)
    ZO_MAX_LIMIT(max_compute_workgroup_size_y)
    ZO_MAX_LIMIT(max_compute_workgroup_size_z)
    ZO_MAX_LIMIT(max_compute_workgroups_per_dimension)
    ZO_MAX_LIMIT(max_push_constant_size)
    ZO_MAX_LIMIT(max_non_sampler_bindings)
#undef ZO_MAX_LIMIT
#undef ZO_MIN_LIMIT
    return {};
}

// ---- instance and adapters -------------------------------------------------------------------

InstanceImpl::~InstanceImpl() { vulkan_destroy_instance(*this); }

void note_validation_message(InstanceImpl& instance, std::string text) {
    instance.message_count.fetch_add(1);
    std::lock_guard lock(instance.messages_mutex);
    if (instance.messages.size() < 64) instance.messages.push_back(std::move(text));
}

// Fails when Vulkan is asked for and has no loader or driver (or the asked-for validation layer),
// so the caller can say what to install rather than fail later on the window.
Result<Instance> create_instance(const InstanceDescriptor& desc) {
    auto impl = std::make_shared<InstanceImpl>();
    impl->desc = desc;
    if (desc.backends & backend_bit(Backend::Vulkan)) {
        // Vulkan is the only real back end here: without its loader or a driver no adapter can
        // exist, and the caller must hear why, with or without validation.
        if (auto st = vulkan_create_instance(*impl); !st) return forward_error(st.error());
    }
    return Instance{impl};
}

uint32_t validation_message_count(const Instance& instance) {
    return instance.impl ? instance.impl->message_count.load() : 0;
}

std::vector<std::string> validation_messages(const Instance& instance) {
    if (!instance.impl) return {};
    std::lock_guard lock(instance.impl->messages_mutex);
    return instance.impl->messages;
}

std::vector<Adapter> enumerate_adapters(const Instance& instance, BackendMask backends) {
    std::vector<Adapter> out;
    if (!instance.impl) return out;
    backends &= instance.impl->desc.backends;
    for (Backend b : {Backend::Vulkan, Backend::Null}) {
        if (!(backends & backend_bit(b))) continue;
        for (auto& a : ops_for(b)->enumerate_adapters(instance.impl)) out.push_back(Adapter{a});
    }
    return out;
}

std::optional<Adapter> request_adapter(const Instance& instance, const RequestAdapterOptions& options) {
    auto all = enumerate_adapters(instance, instance.impl ? instance.impl->desc.backends : 0);
    std::vector<Adapter> fit;
    for (auto& a : all) {
        if (options.compatible_surface && !adapter_is_surface_supported(a, *options.compatible_surface)) continue;
        bool software = a.impl->info.device_type == DeviceType::Cpu;
        if (options.force_fallback_adapter && !software) continue;
        fit.push_back(a);
    }
    if (fit.empty()) return std::nullopt;
    auto rank = [&](const Adapter& a) {
        switch (a.impl->info.device_type) {
            case DeviceType::DiscreteGpu: return options.power_preference == PowerPreference::LowPower ? 1 : 0;
            case DeviceType::IntegratedGpu: return options.power_preference == PowerPreference::LowPower ? 0 : 1;
            case DeviceType::VirtualGpu: return 2;
            case DeviceType::Other: return 3;
            case DeviceType::Cpu: return 4;
        }
        return 5;
    };
    std::stable_sort(fit.begin(), fit.end(), [&](const Adapter& x, const Adapter& y) { return rank(x) < rank(y); });
    return fit.front();
}

AdapterInfo adapter_info(const Adapter& a) { return a.impl->info; }
Limits adapter_limits(const Adapter& a) {
    Limits l = a.impl->limits;
    // The layer's bind-group slots are fixed arrays: no device gets more than they hold.
    l.max_bind_groups = std::min(l.max_bind_groups, kMaxBindGroups);
    return l;
}
Features adapter_features(const Adapter& a) { return a.impl->features; }
DownlevelCapabilities adapter_downlevel_capabilities(const Adapter& a) { return a.impl->downlevel; }
TextureFormatFeatures adapter_texture_format_features(const Adapter& a, TextureFormat f) {
    return a.impl->ops->format_features(*a.impl, f);
}
bool adapter_is_surface_supported(const Adapter& a, const Surface& s) {
    if (!s.impl) return false;
    return a.impl->ops->surface_supported(*a.impl, *s.impl);
}

Result<std::pair<Device, Queue>> request_device(const Adapter& adapter, const DeviceDescriptor& desc) {
    auto& a = *adapter.impl;
    if (Features missing = desc.required_features & ~a.features)
        return make_error(fmt::format("Device '{}': unsupported features 0x{:x}", desc.label, missing));
    if (auto bad = first_unsupported_limit(desc.required_limits, a.limits); !bad.empty())
        return make_error(fmt::format("Device '{}': {}", desc.label, bad));
    auto d = std::make_shared<DeviceImpl>();
    d->adapter = adapter.impl;
    d->ops = a.ops;
    d->label = desc.label;
    d->features = desc.required_features;
    d->limits = desc.required_limits;
    d->limits.max_bind_groups = std::min(d->limits.max_bind_groups, kMaxBindGroups);
#ifdef NDEBUG
    d->reflect = (a.instance->desc.flags & InstanceFlagValidation) != 0;
#else
    d->reflect = true;
#endif
    if (auto st = a.ops->create_device(*d, desc); !st) {
        d->ops = nullptr;  // nothing to tear down
        return forward_error(st.error());
    }
    return std::pair<Device, Queue>{Device{d}, Queue{d}};
}

Features device_features(const Device& d) { return d.impl->features; }
Limits device_limits(const Device& d) { return d.impl->limits; }
AdapterInfo device_adapter_info(const Device& d) { return d.impl->adapter->info; }
void device_wait_idle(const Device& d) { d.impl->ops->wait_idle(*d.impl); }

std::vector<std::string> null_backend_log(const Device& d) {
    std::lock_guard lock(d.impl->log_mutex);
    return d.impl->log;
}

std::vector<RecordedCommand> null_backend_commands(const Device& d) {
    std::lock_guard lock(d.impl->log_mutex);
    return d.impl->recorded;
}

void clear_null_backend_record(const Device& d) {
    std::lock_guard lock(d.impl->log_mutex);
    d.impl->recorded.clear();
    d.impl->log.clear();
}

void keep_null_backend_record(const Device& d, bool keep) { d.impl->null_keeps_record.store(keep); }

void null_backend_hold_work(const Device& d, bool held) { d.impl->null_work_held.store(held); }
std::chrono::nanoseconds null_backend_work_time(const Device& d) {
    return std::chrono::nanoseconds(d.impl->null_work_ns.load(std::memory_order_relaxed));
}

uint64_t queue_submission_serial(const Queue& q) {
    auto& d = *q.impl;
    return d.ops->submission_serial ? d.ops->submission_serial(d) : 0;
}

bool queue_wait_serial(const Queue& q, uint64_t serial, std::chrono::nanoseconds timeout) {
    auto& d = *q.impl;
    return !d.ops->wait_serial || d.ops->wait_serial(d, serial, timeout);
}

MemoryStats device_memory_stats(const Device& d) {
    return d.impl->ops->memory_stats ? d.impl->ops->memory_stats(*d.impl) : MemoryStats{};
}

namespace {
MemoryKind buffer_kind(BufferUsages u) {
    if (u & (BufferUsageMapRead | BufferUsageMapWrite)) return MemoryKind::Staging;
    if (u & (BufferUsageVertex | BufferUsageIndex)) return MemoryKind::VertexIndex;
    return MemoryKind::UniformStorage;
}
MemoryKind texture_kind(TextureUsages u) {
    return (u & (TextureUsageRenderAttachment | TextureUsageStorageBinding)) ? MemoryKind::RenderTarget
                                                                             : MemoryKind::Texture;
}
}  // namespace

std::string_view memory_kind_name(MemoryKind kind) {
    switch (kind) {
        case MemoryKind::RenderTarget: return "targets";
        case MemoryKind::Texture: return "textures";
        case MemoryKind::VertexIndex: return "vertex/index";
        case MemoryKind::UniformStorage: return "uniform/storage";
        case MemoryKind::Staging: return "staging";
    }
    return "?";
}

uint64_t texture_bytes(const TextureDescriptor& t) {
    const uint32_t dim = format_block_dim(t.format), block = format_block_bytes(t.format);
    const bool d3 = t.dimension == TextureDimension::D3;
    uint64_t total = 0;
    for (uint32_t m = 0; m < t.mip_level_count; ++m) {
        const uint64_t w = std::max(t.size.width >> m, 1u), h = std::max(t.size.height >> m, 1u);
        const uint64_t depth = d3 ? std::max(t.size.depth_or_array_layers >> m, 1u) : t.size.depth_or_array_layers;
        total += ((w + dim - 1) / dim) * ((h + dim - 1) / dim) * block * depth;
    }
    return total * std::max(t.sample_count, 1u);
}

MemoryUsage device_memory_usage(const Device& device) {
    auto& d = *device.impl;
    MemoryUsage u;
    {
        std::lock_guard lock(d.mutex);
        auto add = [&](MemoryKind k, uint64_t bytes) {
            u.bytes[static_cast<size_t>(k)] += bytes;
            ++u.objects[static_cast<size_t>(k)];
        };
        for (auto& [id, b] : d.buffers) add(buffer_kind(b.desc.usage), b.device_bytes);
        for (auto& [id, t] : d.textures)
            if (!t.swapchain_image) add(texture_kind(t.desc.usage), t.device_bytes);
        u.pipelines = static_cast<uint32_t>(d.render_pipelines.size() + d.compute_pipelines.size());
        if (d.ops->pipeline_cache_size)
            for (auto& [id, c] : d.pipeline_caches) u.pipeline_cache_bytes += d.ops->pipeline_cache_size(d, c);
    }
    if (d.ops->memory_usage) d.ops->memory_usage(d, u);
    return u;
}

void trim_device_memory(const Device& device) {
    auto& d = *device.impl;
    if (d.ops->trim_memory) d.ops->trim_memory(d);
}

std::vector<MemoryItem> largest_memory_items(const Device& device, size_t count) {
    auto& d = *device.impl;
    std::vector<MemoryItem> items;
    {
        std::lock_guard lock(d.mutex);
        items.reserve(d.buffers.size() + d.textures.size());
        for (auto& [id, b] : d.buffers)
            items.push_back({b.desc.label, buffer_kind(b.desc.usage), b.device_bytes, {0, 0, 0}, TextureFormat::Undefined});
        for (auto& [id, t] : d.textures)
            if (!t.swapchain_image)
                items.push_back({t.desc.label, texture_kind(t.desc.usage), t.device_bytes, t.desc.size, t.desc.format});
    }
    const size_t n = std::min(count, items.size());
    // Ties by label: the same set lists the same way every time.
    std::partial_sort(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n), items.end(),
                      [](const MemoryItem& a, const MemoryItem& b) {
                          return a.bytes != b.bytes ? a.bytes > b.bytes : a.label < b.label;
                      });
    items.resize(n);
    return items;
}

DeviceImpl::~DeviceImpl() {
    if (!ops) return;
    ops->wait_idle(*this);
    // Dependents first.
    for (auto& [id, r] : bind_groups) ops->destroy_bind_group(*this, r);
    for (auto& [id, r] : render_pipelines) ops->destroy_render_pipeline(*this, r);
    for (auto& [id, r] : compute_pipelines) ops->destroy_compute_pipeline(*this, r);
    for (auto& [id, r] : pipeline_layouts) ops->destroy_pipeline_layout(*this, r);
    for (auto& [id, r] : bind_group_layouts) ops->destroy_bind_group_layout(*this, r);
    for (auto& [id, r] : pipeline_caches) ops->destroy_pipeline_cache(*this, r);
    for (auto& [id, r] : query_sets) ops->destroy_query_set(*this, r);
    for (auto& [id, r] : shaders) ops->destroy_shader(*this, r);
    for (auto& [id, r] : samplers) ops->destroy_sampler(*this, r);
    for (auto& [id, r] : views) ops->destroy_view(*this, r);
    for (auto& [id, r] : textures)
        if (!r.swapchain_image) ops->destroy_texture(*this, r);
    for (auto& [id, r] : buffers) ops->destroy_buffer(*this, r);
    ops->destroy_device(*this);
}

// ---- resources -------------------------------------------------------------------------------

Result<Buffer> create_buffer(const Device& device, const BufferDescriptor& desc) {
    auto& d = *device.impl;
    if (desc.usage == 0) return invalid("buffer", desc.label, "no usage");
    if ((desc.usage & BufferUsageMapRead) && (desc.usage & ~(BufferUsageMapRead | BufferUsageCopyDst)))
        return invalid("buffer", desc.label, "MapRead combines only with CopyDst");
    if ((desc.usage & BufferUsageMapWrite) && (desc.usage & ~(BufferUsageMapWrite | BufferUsageCopySrc)))
        return invalid("buffer", desc.label, "MapWrite combines only with CopySrc");
    if (desc.size > d.limits.max_buffer_size)
        return invalid("buffer", desc.label, fmt::format("size {} above the limit {}", desc.size, d.limits.max_buffer_size));
    BufferRecord r;
    r.desc = desc;
    r.desc.size = std::max<uint64_t>(desc.size, 4);  // zero-sized buffers still get a native object
    if (auto st = d.ops->create_buffer(d, r); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<BufferRecord, Buffer>(d, d.buffers, std::move(r));
}

uint64_t buffer_size(const Device& device, Buffer b) {
    std::lock_guard lock(device.impl->mutex);
    auto* r = find_record(device.impl->buffers, b);
    return r ? r->desc.size : 0;
}

BufferUsages buffer_usage(const Device& device, Buffer b) {
    std::lock_guard lock(device.impl->mutex);
    auto* r = find_record(device.impl->buffers, b);
    return r ? r->desc.usage : 0;
}

Result<Buffer> create_buffer_init(const Device& device, std::string label, std::span<const uint8_t> contents,
                                  BufferUsages usage) {
    uint64_t size = (contents.size() + 3) & ~uint64_t{3};
    auto b = create_buffer(device, {label, size, usage | BufferUsageCopyDst});
    if (!b) return b;
    std::vector<uint8_t> padded(contents.begin(), contents.end());
    padded.resize(size, 0);
    if (auto st = queue_write_buffer(Queue{device.impl}, *b, 0, padded); !st) {
        release(device, *b);
        return forward_error(st.error());
    }
    return b;
}

Result<Texture> create_texture(const Device& device, const TextureDescriptor& desc) {
    auto& d = *device.impl;
    const auto& L = d.limits;
    auto bad = [&](std::string detail) { return invalid("texture", desc.label, std::move(detail)); };
    if (desc.format == TextureFormat::Undefined) return bad("no format");
    if (desc.format.kind == TextureFormatKind::Astc) return bad("ASTC textures are not supported");
    if (desc.usage == 0) return bad("no usage");
    if (desc.size.width == 0 || desc.size.height == 0 || desc.size.depth_or_array_layers == 0) return bad("empty size");
    uint32_t max_dim = desc.dimension == TextureDimension::D1   ? L.max_texture_dimension_1d
                       : desc.dimension == TextureDimension::D2 ? L.max_texture_dimension_2d
                                                                : L.max_texture_dimension_3d;
    if (desc.size.width > max_dim || desc.size.height > max_dim)
        return bad(fmt::format("size {}x{} above the limit {}", desc.size.width, desc.size.height, max_dim));
    if (desc.dimension == TextureDimension::D2 && desc.size.depth_or_array_layers > L.max_texture_array_layers)
        return bad("too many array layers");
    if (desc.mip_level_count == 0 || desc.mip_level_count > mip_count_for(desc.size, desc.dimension))
        return bad(fmt::format("{} mip levels", desc.mip_level_count));
    if (is_compressed_format(desc.format)) {
        if (!(d.features & FeatureTextureCompressionBc)) return bad("BC formats need the BC compression feature");
        if (desc.size.width % 4 || desc.size.height % 4) return bad("BC texture size must be a multiple of 4");
        if (desc.usage & (TextureUsageRenderAttachment | TextureUsageStorageBinding))
            return bad("a BC texture cannot be rendered to or stored to");
    }
    TextureFormatFeatures ff = d.ops->format_features(*d.adapter, desc.format);
    if (desc.usage & ~ff.allowed_usages) return bad(fmt::format("usage not allowed for {}", format_name(desc.format)));
    if (desc.sample_count != 1) {
        uint32_t flag = desc.sample_count == 2   ? FormatFeatureMultisampleX2
                        : desc.sample_count == 4 ? FormatFeatureMultisampleX4
                        : desc.sample_count == 8 ? FormatFeatureMultisampleX8
                        : desc.sample_count == 16 ? FormatFeatureMultisampleX16
                                                  : 0u;
        if (!flag || !(ff.flags & flag))
            return bad(fmt::format("{} samples not supported for {}", desc.sample_count, format_name(desc.format)));
        if (desc.dimension != TextureDimension::D2 || desc.mip_level_count != 1 || desc.size.depth_or_array_layers != 1)
            return bad("a multisampled texture is 2D with one level and one layer");
        if (!(desc.usage & TextureUsageRenderAttachment) || (desc.usage & TextureUsageStorageBinding))
            return bad("a multisampled texture must be a render attachment and not storage");
    }
    if (is_depth_format(desc.format) && desc.dimension != TextureDimension::D2) return bad("depth textures are 2D");
    for (auto vf : desc.view_formats)
        if (vf != desc.format && vf != srgb_twin(desc.format) && vf != linear_twin(desc.format))
            return bad(fmt::format("view format {} differs by more than sRGB", format_name(vf)));
    TextureRecord r;
    r.desc = desc;
    mark_texture_uncleared(r);
    if (auto st = d.ops->create_texture(d, r); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<TextureRecord, Texture>(d, d.textures, std::move(r));
}

TextureDescriptor texture_descriptor(const Device& device, Texture t) {
    std::lock_guard lock(device.impl->mutex);
    auto* r = find_record(device.impl->textures, t);
    return r ? r->desc : TextureDescriptor{};
}

Extent3d texture_size(const Device& device, Texture t) {
    std::lock_guard lock(device.impl->mutex);
    auto* r = find_record(device.impl->textures, t);
    return r ? r->desc.size : Extent3d{0, 0, 0};
}

Result<TextureView> create_texture_view(const Device& device, Texture texture, const TextureViewDescriptor& desc) {
    auto& d = *device.impl;
    TextureRecord tex;
    {
        std::lock_guard lock(d.mutex);
        auto* r = find_record(d.textures, texture);
        if (!r) return invalid("texture view", desc.label, "unknown texture");
        // What a view needs of its texture; not its layouts or (null back end) its texels.
        tex.desc = r->desc;
        tex.native = r->native;
        tex.swapchain_image = r->swapchain_image;
    }
    auto bad = [&](std::string detail) { return invalid("texture view", desc.label, std::move(detail)); };
    ViewRecord v;
    v.texture = texture;
    v.desc = desc;
    if (v.desc.format == TextureFormat::Undefined) v.desc.format = tex.desc.format;
    if (v.desc.dimension == TextureViewDimension::Undefined) v.desc.dimension = default_view_dimension(tex.desc);
    if (v.desc.format != tex.desc.format &&
        std::find(tex.desc.view_formats.begin(), tex.desc.view_formats.end(), v.desc.format) == tex.desc.view_formats.end())
        return bad(fmt::format("format {} is not among the texture's view formats", format_name(v.desc.format)));
    uint32_t layers = tex.desc.dimension == TextureDimension::D3 ? 1 : tex.desc.size.depth_or_array_layers;
    if (v.desc.base_mip_level >= tex.desc.mip_level_count) return bad("base mip level out of range");
    if (v.desc.mip_level_count == 0) v.desc.mip_level_count = tex.desc.mip_level_count - v.desc.base_mip_level;
    if (v.desc.base_mip_level + v.desc.mip_level_count > tex.desc.mip_level_count) return bad("mip range out of range");
    if (v.desc.base_array_layer >= layers) return bad("base array layer out of range");
    if (v.desc.array_layer_count == 0) v.desc.array_layer_count = layers - v.desc.base_array_layer;
    if (v.desc.base_array_layer + v.desc.array_layer_count > layers) return bad("layer range out of range");
    switch (v.desc.dimension) {
        case TextureViewDimension::D2:
            if (v.desc.array_layer_count != 1) return bad("a 2D view has one layer");
            break;
        case TextureViewDimension::Cube:
            if (v.desc.array_layer_count != 6) return bad("a cube view has six layers");
            break;
        case TextureViewDimension::CubeArray:
            if (v.desc.array_layer_count % 6) return bad("a cube array view has a multiple of six layers");
            break;
        default: break;
    }
    if ((v.desc.dimension == TextureViewDimension::D3) != (tex.desc.dimension == TextureDimension::D3))
        return bad("view dimension does not fit the texture");
    if (auto st = d.ops->create_view(d, tex, v); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    if (d.spare_view_nodes.empty()) return insert<ViewRecord, TextureView>(d, d.views, std::move(v));
    auto node = std::move(d.spare_view_nodes.back());
    d.spare_view_nodes.pop_back();
    const uint32_t id = d.next_id++;
    node.key() = id;
    node.mapped() = std::move(v);
    d.views.insert(std::move(node));
    return TextureView{id};
}

Result<Sampler> create_sampler(const Device& device, const SamplerDescriptor& desc) {
    auto& d = *device.impl;
    if (desc.lod_min_clamp < 0 || desc.lod_max_clamp < desc.lod_min_clamp)
        return invalid("sampler", desc.label, "bad level-of-detail clamp");
    if (desc.anisotropy_clamp < 1) return invalid("sampler", desc.label, "anisotropy clamp below 1");
    if (desc.anisotropy_clamp > 1 && (desc.mag_filter != FilterMode::Linear || desc.min_filter != FilterMode::Linear ||
                                      desc.mipmap_filter != FilterMode::Linear))
        return invalid("sampler", desc.label, "anisotropic filtering needs linear filters");
    SamplerRecord r;
    r.desc = desc;
    r.desc.anisotropy_clamp = std::min<uint16_t>(desc.anisotropy_clamp, 16);
    if (auto st = d.ops->create_sampler(d, r); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<SamplerRecord, Sampler>(d, d.samplers, std::move(r));
}

Result<ShaderModule> create_shader_module(const Device& device, const ShaderModuleDescriptor& desc) {
    auto& d = *device.impl;
    if (desc.spirv.size() < 20 || desc.spirv.size() % 4 != 0)
        return invalid("shader module", desc.label, "SPIR-V must be whole words with a header");
    ShaderRecord r;
    r.label = desc.label;
    r.words.resize(desc.spirv.size() / 4);
    std::memcpy(r.words.data(), desc.spirv.data(), desc.spirv.size());
    if (r.words[0] != 0x07230203u) return invalid("shader module", desc.label, "not SPIR-V (bad magic number)");
    auto entries = spirv_entry_points(r.words);
    if (!entries) return invalid("shader module", desc.label, entries.error().message);
    r.entry_points = std::move(*entries);
    r.spec_ids = spirv_spec_ids(r.words);
    if (auto st = d.ops->create_shader(d, r); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<ShaderRecord, ShaderModule>(d, d.shaders, std::move(r));
}

// ---- binding ---------------------------------------------------------------------------------

BindGroupLayoutEntry uniform_entry(uint32_t binding, ShaderStages visibility, bool dynamic) {
    BindGroupLayoutEntry e;
    e.binding = binding;
    e.visibility = visibility;
    e.kind = BindingKind::Buffer;
    e.buffer = {BufferBindingType::Uniform, dynamic, 0};
    return e;
}
BindGroupLayoutEntry storage_entry(uint32_t binding, ShaderStages visibility, bool read_only) {
    BindGroupLayoutEntry e;
    e.binding = binding;
    e.visibility = visibility;
    e.kind = BindingKind::Buffer;
    e.buffer = {read_only ? BufferBindingType::ReadOnlyStorage : BufferBindingType::Storage, false, 0};
    return e;
}
BindGroupLayoutEntry sampler_entry(uint32_t binding, ShaderStages visibility, SamplerBindingType type) {
    BindGroupLayoutEntry e;
    e.binding = binding;
    e.visibility = visibility;
    e.kind = BindingKind::Sampler;
    e.sampler.type = type;
    return e;
}
BindGroupLayoutEntry texture_entry(uint32_t binding, ShaderStages visibility, TextureSampleType sample_type,
                                   TextureViewDimension dimension, bool multisampled) {
    BindGroupLayoutEntry e;
    e.binding = binding;
    e.visibility = visibility;
    e.kind = BindingKind::Texture;
    e.texture = {sample_type, dimension, multisampled};
    return e;
}
BindGroupLayoutEntry storage_texture_entry(uint32_t binding, ShaderStages visibility, TextureFormat format,
                                           StorageTextureAccess access) {
    BindGroupLayoutEntry e;
    e.binding = binding;
    e.visibility = visibility;
    e.kind = BindingKind::StorageTexture;
    e.storage_texture = {access, format, TextureViewDimension::D2};
    return e;
}
BindGroupEntry bind_buffer(uint32_t binding, Buffer buffer, uint64_t offset, uint64_t size) {
    BindGroupEntry e;
    e.binding = binding;
    e.kind = BindingKind::Buffer;
    e.buffer = {buffer, offset, size};
    return e;
}
BindGroupEntry bind_sampler(uint32_t binding, Sampler sampler) {
    BindGroupEntry e;
    e.binding = binding;
    e.kind = BindingKind::Sampler;
    e.sampler = sampler;
    return e;
}
BindGroupEntry bind_view(uint32_t binding, TextureView view) {
    BindGroupEntry e;
    e.binding = binding;
    e.kind = BindingKind::Texture;
    e.view = view;
    return e;
}

Result<BindGroupLayout> create_bind_group_layout(const Device& device, const BindGroupLayoutDescriptor& desc) {
    auto& d = *device.impl;
    auto bad = [&](std::string detail) { return invalid("bind group layout", desc.label, std::move(detail)); };
    BindGroupLayoutRecord r;
    r.desc = desc;
    auto& es = r.desc.entries;
    std::sort(es.begin(), es.end(), [](auto& a, auto& b) { return a.binding < b.binding; });
    uint32_t dyn_uniform = 0, dyn_storage = 0;
    for (size_t i = 0; i < es.size(); ++i) {
        const auto& e = es[i];
        if (i > 0 && es[i - 1].binding == e.binding) return bad(fmt::format("binding {} appears twice", e.binding));
        if (e.binding >= d.limits.max_bindings_per_bind_group) return bad(fmt::format("binding {} too large", e.binding));
        if (e.visibility == 0) return bad(fmt::format("binding {} is visible to no stage", e.binding));
        if (e.kind == BindingKind::StorageTexture && e.storage_texture.access != StorageTextureAccess::ReadOnly &&
            (e.visibility & ShaderStageVertex))
            return bad(fmt::format("binding {}: writable storage in a vertex shader", e.binding));
        if (e.kind == BindingKind::Buffer && e.buffer.type != BufferBindingType::ReadOnlyStorage &&
            e.buffer.type != BufferBindingType::Uniform && (e.visibility & ShaderStageVertex))
            return bad(fmt::format("binding {}: writable storage in a vertex shader", e.binding));
        if (e.kind == BindingKind::Texture && e.texture.multisampled &&
            (e.texture.view_dimension != TextureViewDimension::D2 || e.texture.sample_type == TextureSampleType::Float))
            return bad(fmt::format("binding {}: a multisampled texture is 2D and not filterable", e.binding));
        if (e.kind == BindingKind::Buffer && e.buffer.has_dynamic_offset)
            (e.buffer.type == BufferBindingType::Uniform ? dyn_uniform : dyn_storage)++;
    }
    if (es.size() > d.limits.max_bindings_per_bind_group) return bad("too many entries");
    if (dyn_uniform > d.limits.max_dynamic_uniform_buffers_per_pipeline_layout) return bad("too many dynamic uniform buffers");
    if (dyn_storage > d.limits.max_dynamic_storage_buffers_per_pipeline_layout) return bad("too many dynamic storage buffers");
    for (ShaderStages stage : {ShaderStageVertex, ShaderStageFragment, ShaderStageCompute}) {
        uint32_t n[4] = {};
        uint32_t uniforms = 0;
        for (auto& e : es) {
            if (!(e.visibility & stage)) continue;
            if (e.kind == BindingKind::Buffer && e.buffer.type == BufferBindingType::Uniform) ++uniforms;
            else ++n[static_cast<int>(e.kind)];
        }
        if (uniforms > d.limits.max_uniform_buffers_per_shader_stage) return bad("too many uniform buffers in one stage");
        if (n[0] > d.limits.max_storage_buffers_per_shader_stage) return bad("too many storage buffers in one stage");
        if (n[1] > d.limits.max_samplers_per_shader_stage) return bad("too many samplers in one stage");
        if (n[2] > d.limits.max_sampled_textures_per_shader_stage) return bad("too many textures in one stage");
        if (n[3] > d.limits.max_storage_textures_per_shader_stage) return bad("too many storage textures in one stage");
    }
    if (auto st = d.ops->create_bind_group_layout(d, r); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<BindGroupLayoutRecord, BindGroupLayout>(d, d.bind_group_layouts, std::move(r));
}

Result<BindGroup> create_bind_group(const Device& device, const BindGroupDescriptor& desc) {
    auto& d = *device.impl;
    auto bad = [&](std::string detail) { return invalid("bind group", desc.label, std::move(detail)); };
    std::lock_guard lock(d.mutex);
    auto* layout = find_record(d.bind_group_layouts, desc.layout);
    if (!layout) return bad("unknown layout");
    BindGroupRecord r;
    r.desc = desc;
    auto& es = r.desc.entries;
    std::sort(es.begin(), es.end(), [](auto& a, auto& b) { return a.binding < b.binding; });
    const auto& ls = layout->desc.entries;
    if (es.size() != ls.size())
        return bad(fmt::format("{} entries for a layout of {}", es.size(), ls.size()));
    for (size_t i = 0; i < es.size(); ++i) {
        auto& e = es[i];
        const auto& l = ls[i];
        if (e.binding != l.binding) return bad(fmt::format("binding {} is not in the layout", e.binding));
        bool entry_is_view = e.kind == BindingKind::Texture || e.kind == BindingKind::StorageTexture;
        bool layout_is_view = l.kind == BindingKind::Texture || l.kind == BindingKind::StorageTexture;
        if (entry_is_view != layout_is_view || (!entry_is_view && e.kind != l.kind))
            return bad(fmt::format("binding {} has the wrong kind of resource", e.binding));
        switch (l.kind) {
            case BindingKind::Buffer: {
                auto* b = find_record(d.buffers, e.buffer.buffer);
                if (!b) return bad(fmt::format("binding {}: unknown buffer", e.binding));
                bool uniform = l.buffer.type == BufferBindingType::Uniform;
                BufferUsages need = uniform ? BufferUsageUniform : BufferUsageStorage;
                if (!(b->desc.usage & need))
                    return bad(fmt::format("binding {}: buffer '{}' lacks {} usage", e.binding, b->desc.label,
                                           uniform ? "Uniform" : "Storage"));
                uint32_t align = uniform ? d.limits.min_uniform_buffer_offset_alignment
                                         : d.limits.min_storage_buffer_offset_alignment;
                if (e.buffer.offset % align) return bad(fmt::format("binding {}: offset {} not aligned to {}", e.binding, e.buffer.offset, align));
                if (e.buffer.offset >= b->desc.size) return bad(fmt::format("binding {}: offset past the buffer", e.binding));
                if (e.buffer.size == 0) e.buffer.size = b->desc.size - e.buffer.offset;
                if (e.buffer.offset + e.buffer.size > b->desc.size)
                    return bad(fmt::format("binding {}: range past the end of '{}'", e.binding, b->desc.label));
                uint64_t max = uniform ? d.limits.max_uniform_buffer_binding_size : d.limits.max_storage_buffer_binding_size;
                if (e.buffer.size > max) return bad(fmt::format("binding {}: size {} above the limit {}", e.binding, e.buffer.size, max));
                if (e.buffer.size < l.buffer.min_binding_size)
                    return bad(fmt::format("binding {}: size {} below the layout's minimum", e.binding, e.buffer.size));
                if (!uniform && e.buffer.size % 4) return bad(fmt::format("binding {}: storage size not a multiple of 4", e.binding));
                if (l.buffer.has_dynamic_offset) ++r.dynamic_count;
                r.buffers.push_back({e.buffer.buffer, l.buffer.type == BufferBindingType::Storage});
                break;
            }
            case BindingKind::Sampler: {
                auto* s = find_record(d.samplers, e.sampler);
                if (!s) return bad(fmt::format("binding {}: unknown sampler", e.binding));
                bool comparison = s->desc.compare != CompareFunction::Undefined;
                bool filtering = s->desc.mag_filter == FilterMode::Linear || s->desc.min_filter == FilterMode::Linear ||
                                 s->desc.mipmap_filter == FilterMode::Linear;
                if (comparison != (l.sampler.type == SamplerBindingType::Comparison))
                    return bad(fmt::format("binding {}: comparison sampler mismatch", e.binding));
                if (l.sampler.type == SamplerBindingType::NonFiltering && filtering)
                    return bad(fmt::format("binding {}: a filtering sampler in a non-filtering slot", e.binding));
                break;
            }
            case BindingKind::Texture:
            case BindingKind::StorageTexture: {
                e.kind = l.kind;
                auto* v = find_record(d.views, e.view);
                if (!v) return bad(fmt::format("binding {}: unknown texture view", e.binding));
                auto* t = find_record(d.textures, v->texture);
                if (!t) return bad(fmt::format("binding {}: the view's texture is gone", e.binding));
                if (l.kind == BindingKind::Texture) {
                    if (!(t->desc.usage & TextureUsageTextureBinding))
                        return bad(fmt::format("binding {}: texture '{}' lacks TextureBinding usage", e.binding, t->desc.label));
                    if (v->desc.dimension != l.texture.view_dimension)
                        return bad(fmt::format("binding {}: view dimension differs from the layout", e.binding));
                    if ((t->desc.sample_count > 1) != l.texture.multisampled)
                        return bad(fmt::format("binding {}: multisampling differs from the layout", e.binding));
                    bool filterable = d.ops->format_features(*d.adapter, v->desc.format).flags & FormatFeatureFilterable;
                    if (!sample_type_fits(l.texture.sample_type, v->desc.format, filterable))
                        return bad(fmt::format("binding {}: format {} does not fit the sample type", e.binding,
                                               format_name(v->desc.format)));
                } else {
                    if (!(t->desc.usage & TextureUsageStorageBinding))
                        return bad(fmt::format("binding {}: texture '{}' lacks StorageBinding usage", e.binding, t->desc.label));
                    if (v->desc.format != l.storage_texture.format)
                        return bad(fmt::format("binding {}: storage format differs from the layout", e.binding));
                    if (v->desc.mip_level_count != 1) return bad(fmt::format("binding {}: a storage view has one level", e.binding));
                }
                TextureUse use = l.kind == BindingKind::Texture                                   ? TextureUse::Sampled
                                 : l.storage_texture.access == StorageTextureAccess::ReadOnly ? TextureUse::StorageRead
                                                                                              : TextureUse::StorageWrite;
                r.textures.push_back({v->texture,
                                      {v->desc.base_mip_level, v->desc.mip_level_count, v->desc.base_array_layer,
                                       v->desc.array_layer_count},
                                      use, e.binding});
                break;
            }
        }
    }
    if (auto st = d.ops->create_bind_group(d, *layout, r); !st) return forward_error(st.error());
    return insert<BindGroupRecord, BindGroup>(d, d.bind_groups, std::move(r));
}

Result<PipelineLayout> create_pipeline_layout(const Device& device, const PipelineLayoutDescriptor& desc) {
    auto& d = *device.impl;
    if (desc.bind_group_layouts.size() > d.limits.max_bind_groups)
        return invalid("pipeline layout", desc.label,
                       fmt::format("{} bind groups above the limit {}", desc.bind_group_layouts.size(), d.limits.max_bind_groups));
    std::lock_guard lock(d.mutex);
    for (auto l : desc.bind_group_layouts)
        if (!find_record(d.bind_group_layouts, l)) return invalid("pipeline layout", desc.label, "unknown bind group layout");
    PipelineLayoutRecord r;
    r.desc = desc;
    if (auto st = d.ops->create_pipeline_layout(d, r); !st) return forward_error(st.error());
    return insert<PipelineLayoutRecord, PipelineLayout>(d, d.pipeline_layouts, std::move(r));
}

// ---- pipelines -------------------------------------------------------------------------------

namespace {

std::string_view stage_word(ShaderStage s) {
    return s == ShaderStageVertex ? "vertex" : s == ShaderStageFragment ? "fragment" : "compute";
}

// Each constant once, and only those the module declares: a stray id would be ignored by the
// driver and the pipeline would silently run its defaults.
std::string check_spec_constants(DeviceImpl& d, ShaderModule module, std::span<const SpecializationConstant> constants) {
    if (constants.empty()) return {};
    std::lock_guard lock(d.mutex);
    auto* sh = find_record(d.shaders, module);
    if (!sh) return "a shader module was released";
    for (size_t i = 0; i < constants.size(); ++i) {
        const uint32_t id = constants[i].id;
        for (size_t j = 0; j < i; ++j)
            if (constants[j].id == id) return fmt::format("specialisation constant {} given twice", id);
        if (std::find(sh->spec_ids.begin(), sh->spec_ids.end(), id) == sh->spec_ids.end())
            return fmt::format("shader '{}' declares no specialisation constant {}", sh->label, id);
    }
    return {};
}

// The module must have the entry point for the stage; with reflection on, its bindings must match
// the layout. Returns an error detail or empty.
std::string check_stage(DeviceImpl& d, ShaderModule module, const std::string& entry, ShaderStage stage,
                        PipelineLayout layout, std::vector<BindingMinSize>& sizes) {
    ShaderRecord shader;
    std::vector<BindGroupLayoutRecord> layouts;
    {
        std::lock_guard lock(d.mutex);
        auto* sh = find_record(d.shaders, module);
        auto* pl = find_record(d.pipeline_layouts, layout);
        if (!sh || !pl) return "a shader module or the layout was released";
        bool found = std::any_of(sh->entry_points.begin(), sh->entry_points.end(),
                                 [&](const ShaderEntryPoint& e) { return e.name == entry && e.stage == stage; });
        if (!found) return fmt::format("shader '{}' has no {} entry point '{}'", sh->label, stage_word(stage), entry);
        if (!d.reflect) return {};
        // Copies: reflection takes a while and must not hold the device lock.
        shader = *sh;
        for (auto l : pl->desc.bind_group_layouts) layouts.push_back(*find_record(d.bind_group_layouts, l));
    }
    std::vector<const BindGroupLayoutRecord*> ptrs;
    for (auto& l : layouts) ptrs.push_back(&l);
    return check_shader_bindings(shader, entry, stage, ptrs, sizes);
}

}  // namespace

Result<RenderPipeline> create_render_pipeline(const Device& device, const RenderPipelineDescriptor& desc) {
    auto& d = *device.impl;
    auto bad = [&](std::string detail) { return invalid("render pipeline", desc.label, std::move(detail)); };
    if (!layout_usable(d, desc.layout)) return bad("unknown pipeline layout");
    if (!exists(d, d.shaders, desc.vertex.module)) return bad("unknown vertex shader module");
    if (desc.fragment && !exists(d, d.shaders, desc.fragment->module)) return bad("unknown fragment shader module");
    if (desc.cache && !exists(d, d.pipeline_caches, desc.cache)) return bad("unknown pipeline cache");
    if (desc.vertex.buffers.size() > d.limits.max_vertex_buffers) return bad("too many vertex buffers");
    uint32_t attributes = 0;
    for (auto& vb : desc.vertex.buffers) {
        if (vb.array_stride > d.limits.max_vertex_buffer_array_stride || vb.array_stride % 4)
            return bad(fmt::format("vertex stride {} is not a multiple of 4 up to the limit", vb.array_stride));
        attributes += static_cast<uint32_t>(vb.attributes.size());
        for (auto& a : vb.attributes) {
            if (a.offset % 4) return bad("vertex attribute offset not a multiple of 4");
            if (a.shader_location >= d.limits.max_vertex_attributes) return bad("vertex attribute location too large");
        }
    }
    if (attributes > d.limits.max_vertex_attributes) return bad("too many vertex attributes");
    bool strip = desc.primitive.topology == PrimitiveTopology::LineStrip ||
                 desc.primitive.topology == PrimitiveTopology::TriangleStrip;
    if (desc.primitive.strip_index_format && !strip) return bad("a strip index format on a list topology");
    uint32_t n = desc.multisample.count;
    if (n != 1 && n != 2 && n != 4 && n != 8 && n != 16) return bad(fmt::format("sample count {}", n));
    if (desc.multisample.alpha_to_coverage_enabled && n == 1) return bad("alpha to coverage needs multisampling");
    RenderPipelineRecord r;
    r.label = desc.label;
    r.layout = desc.layout;
    r.sample_count = n;
    r.vertex_buffer_count = static_cast<uint32_t>(desc.vertex.buffers.size());
    if (desc.fragment) {
        if (desc.fragment->targets.size() > d.limits.max_color_attachments) return bad("too many colour targets");
        for (auto& t : desc.fragment->targets) {
            auto ff = d.ops->format_features(*d.adapter, t.format);
            if (!(ff.allowed_usages & TextureUsageRenderAttachment) || is_depth_format(t.format))
                return bad(fmt::format("{} is not a colour attachment format", format_name(t.format)));
            if (t.blend && !(ff.flags & FormatFeatureBlendable)) return bad(fmt::format("{} cannot blend", format_name(t.format)));
            r.color_formats.push_back(t.format);
        }
    }
    if (desc.depth_stencil) {
        if (!is_depth_format(desc.depth_stencil->format)) return bad("the depth-stencil format is not a depth format");
        r.depth_format = desc.depth_stencil->format;
    }
    if (r.color_formats.empty() && !desc.depth_stencil) return bad("no colour target and no depth");
    if (auto err = check_stage(d, desc.vertex.module, desc.vertex.entry_point, ShaderStageVertex, desc.layout, r.min_sizes);
        !err.empty())
        return bad(err);
    if (desc.fragment) {
        if (auto err = check_stage(d, desc.fragment->module, desc.fragment->entry_point, ShaderStageFragment, desc.layout,
                                   r.min_sizes);
            !err.empty())
            return bad(err);
        if (auto err = check_spec_constants(d, desc.fragment->module, desc.fragment->constants); !err.empty()) return bad(err);
    }
    if (auto st = d.ops->create_render_pipeline(d, desc, r); !st) return forward_error(st.error());
    r.checks = std::make_shared<const PipelineChecks>(PipelineChecks{r.label, r.layout, r.vertex_buffer_count, r.min_sizes});
    std::lock_guard lock(d.mutex);
    return insert<RenderPipelineRecord, RenderPipeline>(d, d.render_pipelines, std::move(r));
}

Result<ComputePipeline> create_compute_pipeline(const Device& device, const ComputePipelineDescriptor& desc) {
    auto& d = *device.impl;
    auto bad = [&](std::string detail) { return invalid("compute pipeline", desc.label, std::move(detail)); };
    if (!layout_usable(d, desc.layout)) return bad("unknown pipeline layout");
    if (!exists(d, d.shaders, desc.module)) return bad("unknown shader module");
    if (desc.cache && !exists(d, d.pipeline_caches, desc.cache)) return bad("unknown pipeline cache");
    ComputePipelineRecord r;
    r.label = desc.label;
    r.layout = desc.layout;
    if (auto err = check_stage(d, desc.module, desc.entry_point, ShaderStageCompute, desc.layout, r.min_sizes); !err.empty())
        return bad(err);
    if (auto st = d.ops->create_compute_pipeline(d, desc, r); !st) return forward_error(st.error());
    r.checks = std::make_shared<const PipelineChecks>(PipelineChecks{r.label, r.layout, 0, r.min_sizes});
    std::lock_guard lock(d.mutex);
    return insert<ComputePipelineRecord, ComputePipeline>(d, d.compute_pipelines, std::move(r));
}

Result<PipelineCache> create_pipeline_cache(const Device& device, const PipelineCacheDescriptor& desc) {
    auto& d = *device.impl;
    if (!(d.features & FeaturePipelineCache)) return invalid("pipeline cache", desc.label, "the device has no pipeline caches");
    PipelineCacheRecord r;
    r.label = desc.label;
    r.initial.assign(desc.data.begin(), desc.data.end());
    if (auto st = d.ops->create_pipeline_cache(d, r, desc.fallback); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<PipelineCacheRecord, PipelineCache>(d, d.pipeline_caches, std::move(r));
}

std::vector<uint8_t> pipeline_cache_data(const Device& device, PipelineCache cache) {
    auto& d = *device.impl;
    PipelineCacheRecord* r;
    {
        std::lock_guard lock(d.mutex);
        r = find_record(d.pipeline_caches, cache);
    }
    return r ? d.ops->pipeline_cache_data(d, *r) : std::vector<uint8_t>{};
}

// ---- queries ---------------------------------------------------------------------------------

Result<QuerySet> create_query_set(const Device& device, const QuerySetDescriptor& desc) {
    auto& d = *device.impl;
    if (!(d.features & FeatureTimestampQuery)) return invalid("query set", desc.label, "the device has no timestamp queries");
    if (desc.count == 0 || desc.count > kMaxQuerySetCount)
        return invalid("query set", desc.label, fmt::format("count {} outside 1 .. {}", desc.count, kMaxQuerySetCount));
    QuerySetRecord r;
    r.desc = desc;
    if (auto st = d.ops->create_query_set(d, r); !st) return forward_error(st.error());
    std::lock_guard lock(d.mutex);
    return insert<QuerySetRecord, QuerySet>(d, d.query_sets, std::move(r));
}

double queue_timestamp_period(const Queue& queue) { return queue.impl->timestamp_period; }

// ---- queue -----------------------------------------------------------------------------------

Status queue_write_buffer(const Queue& queue, Buffer buffer, uint64_t offset, std::span<const uint8_t> data) {
    if (!queue) return make_error("write_buffer: no queue (the engine has no device)");
    auto& d = *queue.impl;
    BufferRecord* b;
    {
        std::lock_guard lock(d.mutex);
        b = find_record(d.buffers, buffer);
    }
    if (!b) return make_error("write_buffer: unknown buffer");
    if (!(b->desc.usage & BufferUsageCopyDst))
        return make_error(fmt::format("write_buffer: buffer '{}' lacks CopyDst usage", b->desc.label));
    if (offset % 4 || data.size() % 4)
        return make_error(fmt::format("write_buffer: offset and size must be multiples of 4 ('{}')", b->desc.label));
    if (offset > b->desc.size || data.size() > b->desc.size - offset)
        return make_error(fmt::format("write_buffer: {} bytes at {} overrun '{}' ({} bytes)", data.size(), offset,
                                      b->desc.label, b->desc.size));
    if (data.empty()) return {};
    return d.ops->write_buffer(d, buffer, *b, offset, data);
}

namespace {

// Checks one side of a texel copy; returns the texture record or an error text.
std::string check_texture_copy(DeviceImpl& d, const TexelCopyTextureInfo& t, Extent3d size, TextureUsages need,
                               TextureRecord** out) {
    auto* r = find_record(d.textures, t.texture);
    if (!r) return "unknown texture";
    *out = r;
    if (!(r->desc.usage & need)) return fmt::format("texture '{}' lacks the copy usage", r->desc.label);
    if (r->desc.sample_count != 1) return fmt::format("texture '{}' is multisampled", r->desc.label);
    if (t.mip_level >= r->desc.mip_level_count) return "mip level out of range";
    uint32_t w = std::max(r->desc.size.width >> t.mip_level, 1u);
    uint32_t h = std::max(r->desc.size.height >> t.mip_level, 1u);
    uint32_t layers = r->desc.size.depth_or_array_layers;
    if (r->desc.dimension == TextureDimension::D3) layers = std::max(layers >> t.mip_level, 1u);
    uint32_t bd = format_block_dim(r->desc.format);
    // Compressed levels smaller than a block still copy whole blocks.
    w = (w + bd - 1) / bd * bd;
    h = (h + bd - 1) / bd * bd;
    if (uint64_t{t.origin[0]} + size.width > w || uint64_t{t.origin[1]} + size.height > h ||
        uint64_t{t.origin[2]} + size.depth_or_array_layers > layers)
        return fmt::format("copy box outside texture '{}'", r->desc.label);
    if (t.origin[0] % bd || t.origin[1] % bd || size.width % bd || size.height % bd)
        return "a compressed copy must cover whole blocks";
    return {};
}

// The bytes a linear layout needs for `size`, or an error text.
std::string check_linear_layout(TextureFormat format, const TexelCopyBufferLayout& layout, Extent3d size,
                                uint64_t available, bool need_256) {
    uint32_t bd = format_block_dim(format);
    uint64_t row_bytes = uint64_t{size.width / bd} * format_block_bytes(format);
    uint32_t rows = size.height / bd;
    if (need_256 && layout.bytes_per_row % 256) return "bytes_per_row must be a multiple of 256";
    if (layout.bytes_per_row < row_bytes && (rows > 1 || size.depth_or_array_layers > 1))
        return fmt::format("bytes_per_row {} below the row's {} bytes", layout.bytes_per_row, row_bytes);
    uint32_t rows_per_image = layout.rows_per_image ? layout.rows_per_image : rows;
    if (rows_per_image < rows) return "rows_per_image below the copy height";
    uint64_t bpr = std::max<uint64_t>(layout.bytes_per_row, row_bytes);
    uint64_t need = 0;
    if (size.width && size.height && size.depth_or_array_layers)
        need = layout.offset + bpr * rows_per_image * (size.depth_or_array_layers - 1) + bpr * (rows - 1) + row_bytes;
    if (need > available) return fmt::format("the copy needs {} bytes, {} given", need, available);
    if (layout.offset % format_block_bytes(format)) return "offset not a multiple of the texel block size";
    return {};
}

}  // namespace

Status queue_write_texture(const Queue& queue, const TexelCopyTextureInfo& dst, std::span<const uint8_t> data,
                           const TexelCopyBufferLayout& layout, Extent3d size) {
    if (!queue) return make_error("write_texture: no queue (the engine has no device)");
    auto& d = *queue.impl;
    TextureRecord* t = nullptr;
    std::string err;
    {
        std::lock_guard lock(d.mutex);
        err = check_texture_copy(d, dst, size, TextureUsageCopyDst, &t);
    }
    if (err.empty()) err = check_linear_layout(t->desc.format, layout, size, data.size(), false);
    if (!err.empty()) return make_error("write_texture: " + err);
    if (size.width == 0 || size.height == 0 || size.depth_or_array_layers == 0) return {};
    return d.ops->write_texture(d, *t, dst, data, layout, size);
}

Result<std::vector<uint8_t>> read_mapped_buffer(const Device& device, Buffer buffer, uint64_t offset, uint64_t size) {
    auto& d = *device.impl;
    BufferRecord* b;
    {
        std::lock_guard lock(d.mutex);
        b = find_record(d.buffers, buffer);
    }
    if (!b) return make_error("read_mapped_buffer: unknown buffer");
    if (!(b->desc.usage & BufferUsageMapRead))
        return make_error(fmt::format("read_mapped_buffer: buffer '{}' lacks MapRead usage", b->desc.label));
    if (offset > b->desc.size || size > b->desc.size - offset) return make_error("read_mapped_buffer: range past the end");
    std::vector<uint8_t> out(size);
    if (auto st = d.ops->read_buffer(d, *b, offset, size, out); !st) return forward_error(st.error());
    return out;
}

Status write_mapped_buffer(const Device& device, Buffer buffer, uint64_t offset, std::span<const uint8_t> data) {
    auto& d = *device.impl;
    BufferRecord* b;
    {
        std::lock_guard lock(d.mutex);
        b = find_record(d.buffers, buffer);
    }
    if (!b) return make_error("write_mapped_buffer: unknown buffer");
    if (!(b->desc.usage & BufferUsageMapWrite))
        return make_error(fmt::format("write_mapped_buffer: buffer '{}' lacks MapWrite usage", b->desc.label));
    if (offset > b->desc.size || data.size() > b->desc.size - offset)
        return make_error(fmt::format("write_mapped_buffer: {} bytes at {} overrun '{}' ({} bytes)", data.size(), offset,
                                      b->desc.label, b->desc.size));
    if (data.empty()) return {};
    return d.ops->write_mapped(d, *b, offset, data);
}

SubresourceRange copy_subresources(const TextureDescriptor& t, const TexelCopyTextureInfo& c, Extent3d size) {
    if (t.dimension == TextureDimension::D3) return {c.mip_level, 1, 0, 1};
    return {c.mip_level, 1, c.origin[2], std::max(size.depth_or_array_layers, 1u)};
}

namespace {

uint32_t subresource_index(const TextureRecord& t, uint32_t mip, uint32_t layer) {
    return mip * texture_layers(t.desc) + layer;
}

// Marks `range` settled; the uncleared parts go to `out` as runs of layers when `zero` is set.
void settle(Texture h, TextureRecord& t, SubresourceRange range, bool zero, std::vector<TextureClear>& out) {
    if (t.uncleared.empty()) return;
    const uint32_t layers = texture_layers(t.desc);
    for (uint32_t m = range.base_mip; m < range.base_mip + range.mip_count && m < t.desc.mip_level_count; ++m) {
        const uint32_t end = std::min(range.base_layer + range.layer_count, layers);
        for (uint32_t l = range.base_layer; l < end; ++l) {
            uint8_t& flag = t.uncleared[subresource_index(t, m, l)];
            if (!flag) continue;
            flag = 0;
            if (!zero) continue;
            if (!out.empty() && out.back().texture == h && out.back().range.base_mip == m &&
                out.back().range.base_layer + out.back().range.layer_count == l)
                ++out.back().range.layer_count;
            else
                out.push_back({h, {m, 1, l, 1}});
        }
    }
}

}  // namespace

bool covers_level(const TextureDescriptor& t, const TexelCopyTextureInfo& c, Extent3d size) {
    const uint32_t bd = format_block_dim(t.format);
    const uint32_t w = (std::max(t.size.width >> c.mip_level, 1u) + bd - 1) / bd * bd;
    const uint32_t h = (std::max(t.size.height >> c.mip_level, 1u) + bd - 1) / bd * bd;
    if (c.origin[0] != 0 || c.origin[1] != 0 || size.width < w || size.height < h) return false;
    if (t.dimension != TextureDimension::D3) return true;
    return c.origin[2] == 0 && size.depth_or_array_layers >= std::max(t.size.depth_or_array_layers >> c.mip_level, 1u);
}

void mark_texture_uncleared(TextureRecord& t) {
    if (is_compressed_format(t.desc.format) || t.desc.sample_count > 1) return;
    t.uncleared.assign(size_t{t.desc.mip_level_count} * texture_layers(t.desc), 1);
}

uint64_t uncleared_bytes(const TextureRecord& t) {
    uint64_t total = 0;
    const uint32_t layers = texture_layers(t.desc);
    for (uint32_t m = 0; m < t.desc.mip_level_count && !t.uncleared.empty(); ++m) {
        const uint64_t w = std::max(t.desc.size.width >> m, 1u), h = std::max(t.desc.size.height >> m, 1u);
        const uint64_t d = t.desc.dimension == TextureDimension::D3 ? std::max(t.desc.size.depth_or_array_layers >> m, 1u) : 1;
        for (uint32_t l = 0; l < layers; ++l)
            if (t.uncleared[subresource_index(t, m, l)]) total += w * h * d * format_block_bytes(t.desc.format);
    }
    return total;
}

void note_texture_write(Texture h, TextureRecord& t, const TexelCopyTextureInfo& copy, Extent3d size,
                        std::vector<TextureClear>& out) {
    settle(h, t, copy_subresources(t.desc, copy, size), !covers_level(t.desc, copy, size), out);
}

void note_submission_clears(DeviceImpl& d, std::span<const CommandList* const> lists, std::vector<TextureClear>& out) {
    auto texture = [&](Texture h) { return find_record(d.textures, h); };
    auto read = [&](Texture h, SubresourceRange r) {
        if (auto* t = texture(h)) settle(h, *t, r, true, out);
    };
    // An attachment is overwritten whole when the pass clears it, else the pass reads it.
    auto attach = [&](TextureView vh, bool overwritten) {
        auto* v = find_record(d.views, vh);
        auto* t = v ? texture(v->texture) : nullptr;
        if (t) settle(v->texture, *t, {v->desc.base_mip_level, 1, v->desc.base_array_layer, 1}, !overwritten, out);
    };
    auto group = [&](BindGroup gh) {
        if (auto* g = find_record(d.bind_groups, gh))
            for (auto& b : g->textures) read(b.texture, b.range);  // storage writes too: they may not cover every texel
    };
    for (const auto* list : lists) {
        for (const auto& c : list->commands) {
            if (auto* p = std::get_if<CmdBeginRenderPass>(&c)) {
                for (auto& a : p->desc.color_attachments) {
                    attach(a.view, a.load_op == LoadOp::Clear);
                    if (a.resolve_target) attach(a.resolve_target, true);
                }
                if (auto& a = p->desc.depth_stencil_attachment)
                    attach(a->view, !a->depth_read_only && a->depth_load_op == LoadOp::Clear);
                for (auto g : p->bind_groups) group(g);
            } else if (auto* p = std::get_if<CmdSetBindGroup>(&c)) {
                group(p->group);
            } else if (auto* p = std::get_if<CmdCopyTextureToBuffer>(&c)) {
                if (auto* t = texture(p->src.texture)) read(p->src.texture, copy_subresources(t->desc, p->src, p->size));
            } else if (auto* p = std::get_if<CmdCopyBufferToTexture>(&c)) {
                if (auto* t = texture(p->dst.texture)) note_texture_write(p->dst.texture, *t, p->dst, p->size, out);
            } else if (auto* p = std::get_if<CmdCopyTextureToTexture>(&c)) {
                if (auto* t = texture(p->src.texture)) read(p->src.texture, copy_subresources(t->desc, p->src, p->size));
                if (auto* t = texture(p->dst.texture)) note_texture_write(p->dst.texture, *t, p->dst, p->size, out);
            }
        }
    }
}

PresentLockWaits present_lock_waits(const Device& device) {
    auto& d = *device.impl;
    return {static_cast<double>(d.present_wait_last_ns.load()) / 1e6, static_cast<double>(d.present_wait_max_ns.load()) / 1e6,
            d.presents.load()};
}

Result<TextureData> read_texture(const Device& device, const Queue& queue, Texture texture, uint32_t mip_level,
                                 uint32_t first_layer, uint32_t layers) {
    auto& d = *device.impl;
    TextureDescriptor t;
    {
        std::lock_guard lock(d.mutex);
        auto* r = find_record(d.textures, texture);
        if (!r) return make_error("read_texture: unknown texture");
        t = r->desc;
    }
    auto bad = [&](std::string_view detail) { return make_error(fmt::format("read_texture '{}': {}", t.label, detail)); };
    if (!(t.usage & TextureUsageCopySrc)) return bad("the texture lacks CopySrc usage");
    if (t.sample_count != 1) return bad("a multisampled texture cannot be read");
    if (is_compressed_format(t.format)) return bad("compressed textures are not read back");
    if (mip_level >= t.mip_level_count) return bad("mip level out of range");
    TextureData out;
    out.format = t.format;
    out.width = std::max(t.size.width >> mip_level, 1u);
    out.height = std::max(t.size.height >> mip_level, 1u);
    uint32_t available = t.dimension == TextureDimension::D3 ? std::max(t.size.depth_or_array_layers >> mip_level, 1u)
                                                             : t.size.depth_or_array_layers;
    if (first_layer >= available) return bad("layer out of range");
    out.layers = layers == 0 ? available - first_layer : layers;
    if (out.layers > available - first_layer) return bad("layer range out of range");
    out.bytes_per_row = out.width * format_block_bytes(t.format);
    uint32_t padded = (out.bytes_per_row + 255) / 256 * 256;
    uint64_t size = uint64_t{padded} * out.height * out.layers;
    auto staging = create_buffer(device, {t.label + "_readback", size, BufferUsageMapRead | BufferUsageCopyDst});
    if (!staging) return forward_error(staging.error());
    auto enc = create_command_encoder(device, t.label + "_readback");
    copy_texture_to_buffer(enc, {texture, mip_level, {0, 0, first_layer}, TextureAspect::All},
                           {*staging, {0, padded, out.height}}, {out.width, out.height, out.layers});
    auto cb = finish(std::move(enc));
    Result<std::vector<uint8_t>> bytes = make_error("read_texture: not submitted");
    if (!cb) bytes = forward_error(cb.error());
    else if (auto st = queue_submit(queue, {*cb}); !st) bytes = forward_error(st.error());
    else bytes = read_mapped_buffer(device, *staging, 0, size);
    release(device, *staging);
    if (!bytes) return forward_error(bytes.error());
    out.bytes.resize(size_t{out.bytes_per_row} * out.height * out.layers);
    for (uint32_t row = 0; row < out.height * out.layers; ++row)
        std::memcpy(out.bytes.data() + size_t{row} * out.bytes_per_row, bytes->data() + size_t{row} * padded,
                    out.bytes_per_row);
    return out;
}

// ---- command recording -----------------------------------------------------------------------

enum class PassKind : uint8_t { None, Render, Compute };

// What a scope use is, named only when a conflict is reported: a steady frame formats nothing.
struct UseName {
    enum Kind : uint8_t { Colour, Resolve, Depth, ReadOnlyDepth, Binding } kind = Binding;
    uint32_t index = 0;  // the colour attachment, or the binding
    BindGroup group;     // a binding's group
};

// One use of a texture's subresources inside a usage scope (a render pass, or one dispatch). Outside
// the file's unnamed namespace: the encoder, which other files name, holds a list of them.
struct ScopeUse {
    Texture texture;
    SubresourceRange range;
    TextureUse use = TextureUse::Sampled;
    UseName name;
    uint32_t next = UINT32_MAX;  // the next use of the same texture in the scope
};

// A set of ids for one scope at a time, mapping each to a number: open addressing over slots that
// count only while stamped with the scope's number, so a new scope is O(1) and, once the table has
// grown to a frame's size, nothing is allocated.
struct ScopeIdTable {
    struct Slot {
        uint32_t key = 0;
        uint32_t stamp = 0;
        uint32_t value = 0;
    };
    std::vector<Slot> slots;
    uint32_t stamp = 1;
    size_t live = 0;

    void reset() {
        live = 0;
        if (++stamp != 0) return;
        for (auto& slot : slots) slot.stamp = 0;
        stamp = 1;
    }
    Slot* probe(uint32_t key) {
        const size_t mask = slots.size() - 1;
        for (size_t i = (key * 2654435761u) & mask;; i = (i + 1) & mask)
            if (slots[i].stamp != stamp || slots[i].key == key) return &slots[i];
    }
    // The value slot of `key`; `added` tells whether it was new (its value then to be set).
    uint32_t& find_or_add(uint32_t key, bool& added) {
        if ((live + 1) * 2 > slots.size()) grow();
        Slot* slot = probe(key);
        added = slot->stamp != stamp;
        if (added) {
            *slot = {key, stamp, 0};
            ++live;
        }
        return slot->value;
    }
    void grow() {
        std::vector<Slot> old = std::move(slots);
        slots.assign(std::max<size_t>(64, old.size() * 2), Slot{});
        const uint32_t was = stamp;
        stamp = 1;
        for (const auto& slot : old)
            if (slot.stamp == was) *probe(slot.key) = {slot.key, stamp, slot.value};
    }
};

// Spare storage the device keeps of each kind: a frame's encoders and lists in flight.
constexpr size_t kSpareStorage = 8;
constexpr size_t kSparePasses = 64;

// An encoder's usage-scope storage, kept by the device between encoders.
struct EncoderScratch {
    ScopeIdTable scope_index;  // texture id -> its first use in `uses`
    std::vector<ScopeUse> uses;
    ScopeIdTable scope_groups;  // groups already part of the open render pass's scope
    std::vector<TextureFormat> pass_color_formats;

    void open_scope() {
        scope_index.reset();
        uses.clear();
    }
};

namespace {

bool writable_use(TextureUse u) { return u == TextureUse::StorageWrite || u == TextureUse::Attachment; }

// Read-only uses mix freely; a writable use shares its subresources with nothing but more storage
// writes (their order is the shader's business, as in WebGPU).
bool compatible_uses(TextureUse a, TextureUse b) {
    if (!writable_use(a) && !writable_use(b)) return true;
    return a == TextureUse::StorageWrite && b == TextureUse::StorageWrite;
}

bool ranges_overlap(const SubresourceRange& a, const SubresourceRange& b) {
    return a.base_mip < b.base_mip + b.mip_count && b.base_mip < a.base_mip + a.mip_count &&
           a.base_layer < b.base_layer + b.layer_count && b.base_layer < a.base_layer + a.layer_count;
}

std::string use_name(DeviceImpl& d, const ScopeUse& u) {
    switch (u.name.kind) {
        case UseName::Colour: return fmt::format("colour attachment {}", u.name.index);
        case UseName::Resolve: return fmt::format("resolve target of colour attachment {}", u.name.index);
        case UseName::Depth: return "depth attachment";
        case UseName::ReadOnlyDepth: return "read-only depth attachment";
        case UseName::Binding: break;
    }
    auto* g = find_record(d.bind_groups, u.name.group);
    return fmt::format("binding {} of bind group '{}' ({})", u.name.index, g ? g->desc.label : "?",
                       u.use == TextureUse::Sampled ? "sampled" : u.use == TextureUse::StorageRead ? "read-only storage" : "storage");
}

}  // namespace

struct EncoderImpl {
    std::shared_ptr<DeviceImpl> device;
    std::shared_ptr<CommandList> list;
    std::optional<Error> error;
    PassKind pass = PassKind::None;
    // The open render pass, for draw-time checks; its colour formats are in the scratch.
    TextureFormat pass_depth_format = TextureFormat::Undefined;
    uint32_t pass_samples = 1;
    bool pass_depth_read_only = false;
    uint32_t pass_width = 0, pass_height = 0;
    size_t pass_begin = 0;  // index of the open render pass's begin command
    // Texture uses of the open render pass (attachments and every group set in it), or of the
    // groups bound for the next dispatch. Indexed by texture id so a pass with many groups stays
    // linear; uses repeated through several groups are kept once.
    std::shared_ptr<EncoderScratch> scratch;
    // What draw-time checks need of the bound pipeline, shared: the pipeline may be released
    // while the encoder is still open.
    std::shared_ptr<const PipelineChecks> render_pipeline;
    std::shared_ptr<const PipelineChecks> compute_pipeline;
    std::array<BindGroup, kMaxBindGroups> groups{};
    bool bindings_checked = false;  // pipeline and groups unchanged since they last passed
    uint32_t vertex_buffers_set = 0;
    bool index_set = false;
    IndexFormat index_format = IndexFormat::Uint16;
    uint32_t debug_depth = 0;
    // limit_first_draws: how many pipelines never drawn before may still be set, the settings it
    // left out, and whether the pipeline set last was one of them (its draws are left out).
    std::optional<uint32_t> first_draws_left;
    uint32_t first_draws_deferred = 0;
    bool pipeline_deferred = false;

    EncoderImpl() = default;
    EncoderImpl(const EncoderImpl&) = delete;
    EncoderImpl& operator=(const EncoderImpl&) = delete;
    // A frame makes and drops an encoder or two: their memory goes round one pool.
    static void* operator new(size_t bytes) { return encoder_blocks().take(bytes); }
    static void operator delete(void* p, size_t bytes) { encoder_blocks().give(p, bytes); }
    static BlockPool& encoder_blocks() {
        static BlockPool* pool = new BlockPool;  // outlives every encoder, even at exit
        return *pool;
    }
    ~EncoderImpl() {
        if (!scratch || !device) return;
        std::lock_guard lock(device->spare_mutex);
        // A few spares cover the encoders a frame keeps open at once.
        if (device->spare_encoder_scratch.size() < kSpareStorage) device->spare_encoder_scratch.push_back(std::move(scratch));
    }

    void fail(std::string message) {
        if (!error) error = Error{fmt::format("Command encoder '{}': {}", list->label, std::move(message)), {}, 0};
    }
    bool ready(PassKind want) {
        if (error) return false;
        if (pass != want) {
            fail(want == PassKind::None ? "command recorded inside a pass" : "pass command outside its pass");
            return false;
        }
        return true;
    }
};

namespace {

// The scope a conflict is reported in: the render pass of that label, or a dispatch.
std::string scope_name(const std::string* pass_label) {
    return pass_label ? fmt::format("render pass '{}'", *pass_label) : std::string("dispatch");
}

// Adds a use to the scope, or fails naming both uses when it conflicts (device lock held).
bool add_scope_use(EncoderImpl& e, DeviceImpl& d, ScopeUse use, const std::string* pass_label) {
    EncoderScratch& s = *e.scratch;
    bool added = false;
    uint32_t& first = s.scope_index.find_or_add(use.texture.id, added);
    uint32_t last = UINT32_MAX;
    for (uint32_t i = added ? UINT32_MAX : first; i != UINT32_MAX; i = s.uses[i].next) {
        const ScopeUse& o = s.uses[i];
        last = i;
        bool same = o.use == use.use && o.range.base_mip == use.range.base_mip && o.range.mip_count == use.range.mip_count &&
                    o.range.base_layer == use.range.base_layer && o.range.layer_count == use.range.layer_count;
        if (same && use.use != TextureUse::Attachment) return true;
        if (!ranges_overlap(o.range, use.range) || compatible_uses(o.use, use.use)) continue;
        auto* t = find_record(d.textures, use.texture);
        uint32_t mip = std::max(o.range.base_mip, use.range.base_mip);
        uint32_t layer = std::max(o.range.base_layer, use.range.base_layer);
        e.fail(fmt::format("texture '{}' (mip {}, layer {}) is used as {} and as {} in one {}", t ? t->desc.label : "?", mip,
                           layer, use_name(d, o), use_name(d, use), scope_name(pass_label)));
        return false;
    }
    const auto index = static_cast<uint32_t>(s.uses.size());
    use.next = UINT32_MAX;
    s.uses.push_back(use);
    if (last == UINT32_MAX)
        first = index;
    else
        s.uses[last].next = index;
    return true;
}

bool add_group_to_scope(EncoderImpl& e, DeviceImpl& d, BindGroup group, const BindGroupRecord& g,
                        const std::string* pass_label) {
    for (const auto& t : g.textures)
        if (!add_scope_use(e, d, {t.texture, t.range, t.use, {UseName::Binding, t.binding, group}}, pass_label)) return false;
    return true;
}

}  // namespace

namespace {

// A pass's timestamp writes: a live query set, one or two distinct indices inside it (device
// lock held). Empty when they fit.
std::string check_timestamp_writes(DeviceImpl& d, const PassTimestampWrites& w) {
    auto* q = find_record(d.query_sets, w.query_set);
    if (!q) return "timestamp writes into an unknown query set";
    if (!w.beginning_of_pass_write_index && !w.end_of_pass_write_index) return "timestamp writes without an index";
    for (const auto& index : {w.beginning_of_pass_write_index, w.end_of_pass_write_index})
        if (index && *index >= q->desc.count)
            return fmt::format("timestamp index {} past the end of query set '{}' ({} queries)", *index, q->desc.label,
                               q->desc.count);
    if (w.beginning_of_pass_write_index && w.beginning_of_pass_write_index == w.end_of_pass_write_index)
        return "the beginning and end timestamps share one index";
    return {};
}

}  // namespace

CommandEncoder::CommandEncoder() = default;
CommandEncoder::CommandEncoder(CommandEncoder&&) noexcept = default;
CommandEncoder& CommandEncoder::operator=(CommandEncoder&&) noexcept = default;
CommandEncoder::~CommandEncoder() = default;

CommandEncoder create_command_encoder(const Device& device, std::string label) {
    CommandEncoder e;
    e.impl = std::make_unique<EncoderImpl>();
    e.impl->device = device.impl;
    e.impl->list = std::allocate_shared<CommandList>(PoolAllocator<CommandList>(device.impl->list_blocks));
    {
        DeviceImpl& d = *device.impl;
        std::lock_guard lock(d.spare_mutex);
        auto take = [](auto& spare, auto& into) {
            if (spare.empty()) return;
            into = std::move(spare.back());
            spare.pop_back();
        };
        take(d.spare_encoder_scratch, e.impl->scratch);
        take(d.spare_commands, e.impl->list->commands);
        take(d.spare_swapchain_lists, e.impl->list->swapchain_textures);
    }
    if (!e.impl->scratch) e.impl->scratch = std::make_shared<EncoderScratch>();
    e.impl->list->device = device.impl;
    e.impl->list->label = std::move(label);
    return e;
}

RenderPass begin_render_pass(CommandEncoder& encoder, const RenderPassDescriptor& desc) {
    auto& e = *encoder.impl;
    RenderPass pass{&e};
    if (!e.ready(PassKind::None)) return pass;
    auto& d = *e.device;
    CmdBeginRenderPass cmd;
    {
        std::lock_guard lock(d.spare_mutex);
        if (!d.spare_passes.empty()) {
            cmd = std::move(d.spare_passes.back());
            d.spare_passes.pop_back();
            cmd.width = cmd.height = 0;
            cmd.bind_groups.clear();
        }
    }
    cmd.desc = desc;  // into kept storage: no allocation once a frame's passes have been seen
    e.scratch->pass_color_formats.clear();
    e.pass_depth_format = TextureFormat::Undefined;
    e.pass_depth_read_only = false;
    e.scratch->open_scope();
    e.scratch->scope_groups.reset();
    uint32_t samples = 0;
    auto fail = [&](std::string m) { e.fail(fmt::format("render pass '{}': {}", desc.label, m)); };
    auto size_check = [&](uint32_t w, uint32_t h, uint32_t s) {
        if (cmd.width == 0) {
            cmd.width = w;
            cmd.height = h;
            samples = s;
            return true;
        }
        return cmd.width == w && cmd.height == h && samples == s;
    };
    auto range_of = [](const ViewRecord& v) {
        return SubresourceRange{v.desc.base_mip_level, 1, v.desc.base_array_layer, 1};
    };
    const std::string* scope_label = &desc.label;
    std::lock_guard lock(d.mutex);
    if (desc.color_attachments.size() > d.limits.max_color_attachments) return fail("too many colour attachments"), pass;
    if (desc.timestamp_writes)
        if (auto err = check_timestamp_writes(d, *desc.timestamp_writes); !err.empty()) return fail(err), pass;
    for (size_t i = 0; i < desc.color_attachments.size(); ++i) {
        const auto& a = desc.color_attachments[i];
        auto* v = find_record(d.views, a.view);
        auto* t = v ? find_record(d.textures, v->texture) : nullptr;
        if (!t) return fail("unknown colour attachment view"), pass;
        if (!(t->desc.usage & TextureUsageRenderAttachment) || is_depth_format(v->desc.format))
            return fail(fmt::format("'{}' is not a colour render attachment", t->desc.label)), pass;
        if (v->desc.mip_level_count != 1 || v->desc.array_layer_count != 1)
            return fail("an attachment view has one level and one layer"), pass;
        uint32_t w = std::max(t->desc.size.width >> v->desc.base_mip_level, 1u);
        uint32_t h = std::max(t->desc.size.height >> v->desc.base_mip_level, 1u);
        if (!size_check(w, h, t->desc.sample_count)) return fail("attachments differ in size or sample count"), pass;
        if (!add_scope_use(e, d, {v->texture, range_of(*v), TextureUse::Attachment, {UseName::Colour, uint32_t(i), {}}},
                           scope_label))
            return pass;
        if (a.resolve_target) {
            auto* rv = find_record(d.views, a.resolve_target);
            auto* rt = rv ? find_record(d.textures, rv->texture) : nullptr;
            if (!rt) return fail("unknown resolve target"), pass;
            if (t->desc.sample_count == 1) return fail("a resolve target on a single-sampled attachment"), pass;
            if (rt->desc.sample_count != 1 || rv->desc.format != v->desc.format ||
                std::max(rt->desc.size.width >> rv->desc.base_mip_level, 1u) != w ||
                std::max(rt->desc.size.height >> rv->desc.base_mip_level, 1u) != h)
                return fail("the resolve target must be single-sampled, of the same size and format"), pass;
            if (rv->desc.mip_level_count != 1 || rv->desc.array_layer_count != 1)
                return fail("a resolve target view has one level and one layer"), pass;
            if (!(d.ops->format_features(*d.adapter, v->desc.format).flags & FormatFeatureMultisampleResolve))
                return fail(fmt::format("{} cannot be resolved", format_name(v->desc.format))), pass;
            if (!add_scope_use(e, d,
                               {rv->texture, range_of(*rv), TextureUse::Attachment, {UseName::Resolve, uint32_t(i), {}}},
                               scope_label))
                return pass;
            if (rt->swapchain_image) e.list->swapchain_textures.push_back(rv->texture);
        }
        if (t->swapchain_image) e.list->swapchain_textures.push_back(v->texture);
        e.scratch->pass_color_formats.push_back(v->desc.format);
    }
    if (desc.depth_stencil_attachment) {
        auto& a = *desc.depth_stencil_attachment;
        auto* v = find_record(d.views, a.view);
        auto* t = v ? find_record(d.textures, v->texture) : nullptr;
        if (!t) return fail("unknown depth attachment view"), pass;
        if (!is_depth_format(v->desc.format) || !(t->desc.usage & TextureUsageRenderAttachment))
            return fail(fmt::format("'{}' is not a depth render attachment", t->desc.label)), pass;
        if (v->desc.mip_level_count != 1 || v->desc.array_layer_count != 1)
            return fail("an attachment view has one level and one layer"), pass;
        if (!size_check(std::max(t->desc.size.width >> v->desc.base_mip_level, 1u),
                        std::max(t->desc.size.height >> v->desc.base_mip_level, 1u), t->desc.sample_count))
            return fail("the depth attachment differs in size or sample count"), pass;
        if (!add_scope_use(e, d,
                           {v->texture, range_of(*v), a.depth_read_only ? TextureUse::DepthReadOnly : TextureUse::Attachment,
                            {a.depth_read_only ? UseName::ReadOnlyDepth : UseName::Depth, 0, {}}},
                           scope_label))
            return pass;
        e.pass_depth_format = v->desc.format;
        e.pass_depth_read_only = a.depth_read_only;
    }
    if (cmd.width == 0) return fail("no attachments"), pass;
    e.pass_samples = samples;
    e.pass_width = cmd.width;
    e.pass_height = cmd.height;
    e.pass = PassKind::Render;
    e.render_pipeline.reset();
    e.groups = {};
    e.bindings_checked = false;
    e.vertex_buffers_set = 0;
    e.index_set = false;
    e.pass_begin = e.list->commands.size();
    e.list->commands.emplace_back(std::move(cmd));
    return pass;
}

void set_pipeline(RenderPass& pass, RenderPipeline pipeline) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Render)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* p = find_record(d.render_pipelines, pipeline);
    if (!p) return e.fail("unknown render pipeline");
    if (p->color_formats != e.scratch->pass_color_formats || p->depth_format != e.pass_depth_format ||
        p->sample_count != e.pass_samples)
        return e.fail(fmt::format("pipeline '{}' does not fit the pass's attachments", p->label));
    e.pipeline_deferred = false;
    if (!p->drawn) {
        if (e.first_draws_left && *e.first_draws_left == 0) {
            e.pipeline_deferred = true;
            ++e.first_draws_deferred;
            return;
        }
        if (e.first_draws_left) --*e.first_draws_left;
        p->drawn = true;
    }
    e.render_pipeline = p->checks;
    e.bindings_checked = false;
    e.list->commands.emplace_back(CmdSetRenderPipeline{pipeline});
}

namespace {
void record_bind_group(EncoderImpl& e, bool compute, uint32_t index, BindGroup group,
                       std::span<const uint32_t> offsets) {
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* g = find_record(d.bind_groups, group);
    if (!g) return e.fail("unknown bind group");
    // The slot arrays hold kMaxBindGroups; the device limit never exceeds that.
    if (index >= d.limits.max_bind_groups) return e.fail(fmt::format("bind group index {} above the limit", index));
    if (offsets.size() > kMaxDynamicOffsets)
        return e.fail(fmt::format("bind group '{}' takes {} dynamic offsets, above the limit of {}", g->desc.label,
                                  offsets.size(), kMaxDynamicOffsets));
    if (offsets.size() != g->dynamic_count)
        return e.fail(fmt::format("bind group '{}' takes {} dynamic offsets, {} given", g->desc.label, g->dynamic_count,
                                  offsets.size()));
    // Dynamic offsets must keep every dynamic range inside its buffer.
    auto* layout = find_record(d.bind_group_layouts, g->desc.layout);
    size_t k = 0;
    for (size_t i = 0; layout && i < layout->desc.entries.size(); ++i) {
        const auto& l = layout->desc.entries[i];
        if (l.kind != BindingKind::Buffer || !l.buffer.has_dynamic_offset) continue;
        uint32_t off = offsets[k++];
        uint32_t align = l.buffer.type == BufferBindingType::Uniform ? d.limits.min_uniform_buffer_offset_alignment
                                                                     : d.limits.min_storage_buffer_offset_alignment;
        const auto& be = g->desc.entries[i].buffer;
        auto* b = find_record(d.buffers, be.buffer);
        if (off % align) return e.fail(fmt::format("dynamic offset {} not aligned to {}", off, align));
        if (!b || be.offset + be.size + off > b->desc.size)
            return e.fail(fmt::format("dynamic offset {} runs past the end of the buffer", off));
    }
    bool first_in_pass = false;
    if (!compute) (void)e.scratch->scope_groups.find_or_add(group.id, first_in_pass);
    if (first_in_pass) {
        // Every group set in a render pass is part of its usage scope.
        auto& begin = std::get<CmdBeginRenderPass>(e.list->commands[e.pass_begin]);
        if (!add_group_to_scope(e, d, group, *g, &begin.desc.label)) return;
        begin.bind_groups.push_back(group);
    }
    e.groups[index] = group;
    e.bindings_checked = false;
    DynamicOffsets held;
    held.count = static_cast<uint32_t>(offsets.size());
    std::copy(offsets.begin(), offsets.end(), held.values.begin());
    e.list->commands.emplace_back(CmdSetBindGroup{compute, index, group, held});
}

// Every bind group the pipeline layout names must be set, with the same layout, and hold buffers
// as large as the shaders declare; a dispatch's groups also form its usage scope. Checked again
// only after the pipeline or a group changed.
bool check_bindings(EncoderImpl& e, const PipelineChecks& p, bool compute) {
    if (e.bindings_checked) return true;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* pl = find_record(d.pipeline_layouts, p.layout);
    if (!pl) {
        e.fail(fmt::format("pipeline '{}' has lost its layout", p.label));
        return false;
    }
    for (size_t i = 0; i < pl->desc.bind_group_layouts.size(); ++i) {
        auto* g = find_record(d.bind_groups, e.groups[i]);
        if (!g) {
            e.fail(fmt::format("pipeline '{}': bind group {} is not set", p.label, i));
            return false;
        }
        if (g->desc.layout != pl->desc.bind_group_layouts[i]) {
            e.fail(fmt::format("pipeline '{}': bind group {} ('{}') has another layout", p.label, i, g->desc.label));
            return false;
        }
    }
    for (const auto& m : p.min_sizes) {
        auto* g = find_record(d.bind_groups, e.groups[m.set]);
        for (const auto& entry : g->desc.entries)
            if (entry.binding == m.binding && entry.kind == BindingKind::Buffer && entry.buffer.size < m.size) {
                e.fail(fmt::format("pipeline '{}': bind group {} ('{}') binding {} holds {} bytes, the shader needs {}",
                                   p.label, m.set, g->desc.label, m.binding, entry.buffer.size, m.size));
                return false;
            }
    }
    if (compute) {
        e.scratch->open_scope();
        for (size_t i = 0; i < pl->desc.bind_group_layouts.size(); ++i)
            if (!add_group_to_scope(e, d, e.groups[i], *find_record(d.bind_groups, e.groups[i]), nullptr)) return false;
    }
    e.bindings_checked = true;
    return true;
}

bool ready_to_draw(EncoderImpl& e) {
    if (!e.ready(PassKind::Render) || e.pipeline_deferred) return false;
    if (!e.render_pipeline) {
        e.fail("draw without a pipeline");
        return false;
    }
    uint32_t need = (1u << e.render_pipeline->vertex_buffer_count) - 1;
    if ((e.vertex_buffers_set & need) != need) {
        e.fail(fmt::format("pipeline '{}' needs {} vertex buffers", e.render_pipeline->label,
                           e.render_pipeline->vertex_buffer_count));
        return false;
    }
    return check_bindings(e, *e.render_pipeline, false);
}

// An Indirect buffer holding `bytes` of arguments at `offset`.
bool check_indirect(EncoderImpl& e, Buffer buffer, uint64_t offset, uint64_t bytes) {
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* b = find_record(d.buffers, buffer);
    if (!b || !(b->desc.usage & BufferUsageIndirect)) {
        e.fail("indirect buffer missing or without Indirect usage");
        return false;
    }
    if (offset % 4 || offset > b->desc.size || bytes > b->desc.size - offset) {
        e.fail(fmt::format("indirect arguments at {} run past the end of '{}'", offset, b->desc.label));
        return false;
    }
    return true;
}
}  // namespace

void set_bind_group(RenderPass& pass, uint32_t index, BindGroup group, std::span<const uint32_t> offsets) {
    if (pass.encoder->ready(PassKind::Render)) record_bind_group(*pass.encoder, false, index, group, offsets);
}

void set_vertex_buffer(RenderPass& pass, uint32_t slot, Buffer buffer, uint64_t offset, uint64_t size) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Render)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* b = find_record(d.buffers, buffer);
    if (!b || !(b->desc.usage & BufferUsageVertex)) return e.fail("vertex buffer missing or without Vertex usage");
    if (slot >= d.limits.max_vertex_buffers) return e.fail("vertex buffer slot above the limit");
    if (offset % 4 || offset > b->desc.size || size > b->desc.size - offset) return e.fail("vertex buffer range invalid");
    e.vertex_buffers_set |= 1u << slot;
    e.list->commands.emplace_back(CmdSetVertexBuffer{slot, buffer, offset, size});
}

void set_index_buffer(RenderPass& pass, Buffer buffer, IndexFormat format, uint64_t offset, uint64_t size) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Render)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* b = find_record(d.buffers, buffer);
    if (!b || !(b->desc.usage & BufferUsageIndex)) return e.fail("index buffer missing or without Index usage");
    uint32_t isz = format == IndexFormat::Uint16 ? 2 : 4;
    if (offset % isz || offset > b->desc.size || size > b->desc.size - offset) return e.fail("index buffer range invalid");
    e.index_set = true;
    e.index_format = format;
    e.list->commands.emplace_back(CmdSetIndexBuffer{buffer, format, offset, size});
}

void set_viewport(RenderPass& pass, float x, float y, float w, float h, float min_depth, float max_depth) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Render)) return;
    if (!(w > 0) || !(h > 0) || min_depth < 0 || max_depth > 1 || min_depth > max_depth)
        return e.fail("viewport invalid");
    e.list->commands.emplace_back(CmdSetViewport{x, y, w, h, min_depth, max_depth});
}

void set_scissor_rect(RenderPass& pass, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Render)) return;
    if (uint64_t{x} + w > e.pass_width || uint64_t{y} + h > e.pass_height)
        return e.fail("scissor rectangle outside the attachments");
    e.list->commands.emplace_back(CmdSetScissor{x, y, w, h});
}

void set_blend_constant(RenderPass& pass, Color color) {
    if (pass.encoder->ready(PassKind::Render)) pass.encoder->list->commands.emplace_back(CmdSetBlendConstant{color});
}

void draw(RenderPass& pass, uint32_t vertex_count, uint32_t instance_count, uint32_t first_vertex,
          uint32_t first_instance) {
    auto& e = *pass.encoder;
    if (!ready_to_draw(e)) return;
    e.list->commands.emplace_back(CmdDraw{vertex_count, instance_count, first_vertex, first_instance});
}

void draw_indexed(RenderPass& pass, uint32_t index_count, uint32_t instance_count, uint32_t first_index,
                  int32_t base_vertex, uint32_t first_instance) {
    auto& e = *pass.encoder;
    if (!ready_to_draw(e)) return;
    if (!e.index_set) return e.fail("draw_indexed without an index buffer");
    e.list->commands.emplace_back(CmdDrawIndexed{index_count, instance_count, first_index, base_vertex, first_instance});
}

void draw_indirect(RenderPass& pass, Buffer buffer, uint64_t offset) {
    auto& e = *pass.encoder;
    if (!ready_to_draw(e) || !check_indirect(e, buffer, offset, 16)) return;
    e.list->commands.emplace_back(CmdDrawIndirect{buffer, offset, false});
}

void draw_indexed_indirect(RenderPass& pass, Buffer buffer, uint64_t offset) {
    auto& e = *pass.encoder;
    if (!ready_to_draw(e)) return;
    if (!e.index_set) return e.fail("draw_indexed_indirect without an index buffer");
    if (!check_indirect(e, buffer, offset, 20)) return;
    e.list->commands.emplace_back(CmdDrawIndirect{buffer, offset, true});
}

void end_render_pass(RenderPass& pass) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Render)) return;
    e.pass = PassKind::None;
    e.pipeline_deferred = false;
    e.scratch->open_scope();
    e.scratch->scope_groups.reset();
    e.list->commands.emplace_back(CmdEndRenderPass{});
}

void limit_first_draws(CommandEncoder& encoder, std::optional<uint32_t> count) {
    encoder.impl->first_draws_left = count;
}

uint32_t first_draws_deferred(const CommandEncoder& encoder) { return encoder.impl->first_draws_deferred; }

ComputePass begin_compute_pass(CommandEncoder& encoder, std::string label) {
    return begin_compute_pass(encoder, ComputePassDescriptor{std::move(label), std::nullopt});
}

ComputePass begin_compute_pass(CommandEncoder& encoder, const ComputePassDescriptor& desc) {
    auto& e = *encoder.impl;
    ComputePass pass{&e};
    if (!e.ready(PassKind::None)) return pass;
    if (desc.timestamp_writes) {
        auto& d = *e.device;
        std::lock_guard lock(d.mutex);
        if (auto err = check_timestamp_writes(d, *desc.timestamp_writes); !err.empty())
            return e.fail(fmt::format("compute pass '{}': {}", desc.label, err)), pass;
    }
    e.pass = PassKind::Compute;
    e.compute_pipeline.reset();
    e.groups = {};
    e.bindings_checked = false;
    e.list->commands.emplace_back(CmdBeginComputePass{desc.label, desc.timestamp_writes});
    return pass;
}

void set_pipeline(ComputePass& pass, ComputePipeline pipeline) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Compute)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* p = find_record(d.compute_pipelines, pipeline);
    if (!p) return e.fail("unknown compute pipeline");
    e.compute_pipeline = p->checks;
    e.bindings_checked = false;
    e.list->commands.emplace_back(CmdSetComputePipeline{pipeline});
}

void set_bind_group(ComputePass& pass, uint32_t index, BindGroup group, std::span<const uint32_t> offsets) {
    if (pass.encoder->ready(PassKind::Compute)) record_bind_group(*pass.encoder, true, index, group, offsets);
}

void dispatch_workgroups(ComputePass& pass, uint32_t x, uint32_t y, uint32_t z) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Compute)) return;
    if (!e.compute_pipeline) return e.fail("dispatch without a pipeline");
    uint32_t max = e.device->limits.max_compute_workgroups_per_dimension;
    if (x > max || y > max || z > max) return e.fail("workgroup count above the limit");
    if (!check_bindings(e, *e.compute_pipeline, true)) return;
    e.list->commands.emplace_back(CmdDispatch{x, y, z});
}

void dispatch_workgroups_indirect(ComputePass& pass, Buffer buffer, uint64_t offset) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Compute)) return;
    if (!e.compute_pipeline) return e.fail("dispatch without a pipeline");
    if (!check_bindings(e, *e.compute_pipeline, true) || !check_indirect(e, buffer, offset, 12)) return;
    e.list->commands.emplace_back(CmdDispatchIndirect{buffer, offset});
}

void end_compute_pass(ComputePass& pass) {
    auto& e = *pass.encoder;
    if (!e.ready(PassKind::Compute)) return;
    e.pass = PassKind::None;
    e.scratch->open_scope();
    e.list->commands.emplace_back(CmdEndComputePass{});
}

void clear_buffer(CommandEncoder& encoder, Buffer buffer, uint64_t offset, uint64_t size) {
    auto& e = *encoder.impl;
    if (!e.ready(PassKind::None)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* b = find_record(d.buffers, buffer);
    if (!b) return e.fail("clear of an unknown buffer");
    if (!(b->desc.usage & BufferUsageCopyDst)) return e.fail(fmt::format("clear: buffer '{}' lacks CopyDst usage", b->desc.label));
    if (offset > b->desc.size) return e.fail(fmt::format("clear: offset {} past the end of '{}'", offset, b->desc.label));
    if (size == 0) size = b->desc.size - offset;
    if (offset % 4 || size % 4) return e.fail("clear: offset and size must be multiples of 4");
    if (size > b->desc.size - offset) return e.fail(fmt::format("clear: range past the end of '{}'", b->desc.label));
    e.list->commands.emplace_back(CmdClearBuffer{buffer, offset, size});
}

void copy_buffer_to_buffer(CommandEncoder& encoder, Buffer src, uint64_t src_offset, Buffer dst, uint64_t dst_offset,
                           uint64_t size) {
    auto& e = *encoder.impl;
    if (!e.ready(PassKind::None)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* s = find_record(d.buffers, src);
    auto* t = find_record(d.buffers, dst);
    if (!s || !t) return e.fail("copy between unknown buffers");
    if (!(s->desc.usage & BufferUsageCopySrc) || !(t->desc.usage & BufferUsageCopyDst))
        return e.fail("copy needs CopySrc and CopyDst usage");
    if (src == dst) return e.fail("copy within one buffer");
    if (size % 4 || src_offset % 4 || dst_offset % 4) return e.fail("copy offsets and size must be multiples of 4");
    if (src_offset > s->desc.size || size > s->desc.size - src_offset || dst_offset > t->desc.size ||
        size > t->desc.size - dst_offset)
        return e.fail("copy range past a buffer's end");
    e.list->commands.emplace_back(CmdCopyBufferToBuffer{src, src_offset, dst, dst_offset, size});
}

namespace {
void record_texel_copy(EncoderImpl& e, const TexelCopyTextureInfo& tex, const TexelCopyBufferInfo& buf, Extent3d size,
                       bool to_buffer) {
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    TextureRecord* t = nullptr;
    auto err = check_texture_copy(d, tex, size, to_buffer ? TextureUsageCopySrc : TextureUsageCopyDst, &t);
    auto* b = find_record(d.buffers, buf.buffer);
    if (err.empty() && !b) err = "unknown buffer";
    if (err.empty() && !(b->desc.usage & (to_buffer ? BufferUsageCopyDst : BufferUsageCopySrc)))
        err = fmt::format("buffer '{}' lacks the copy usage", b->desc.label);
    if (err.empty()) err = check_linear_layout(t->desc.format, buf.layout, size, b->desc.size, true);
    if (!err.empty()) return e.fail(std::string(to_buffer ? "texture to buffer copy: " : "buffer to texture copy: ") + err);
    if (to_buffer) e.list->commands.emplace_back(CmdCopyTextureToBuffer{tex, buf, size});
    else e.list->commands.emplace_back(CmdCopyBufferToTexture{buf, tex, size});
}
}  // namespace

void copy_texture_to_buffer(CommandEncoder& encoder, const TexelCopyTextureInfo& src, const TexelCopyBufferInfo& dst,
                            Extent3d size) {
    if (encoder.impl->ready(PassKind::None)) record_texel_copy(*encoder.impl, src, dst, size, true);
}

void copy_buffer_to_texture(CommandEncoder& encoder, const TexelCopyBufferInfo& src, const TexelCopyTextureInfo& dst,
                            Extent3d size) {
    if (encoder.impl->ready(PassKind::None)) record_texel_copy(*encoder.impl, dst, src, size, false);
}

void copy_texture_to_texture(CommandEncoder& encoder, const TexelCopyTextureInfo& src, const TexelCopyTextureInfo& dst,
                             Extent3d size) {
    auto& e = *encoder.impl;
    if (!e.ready(PassKind::None)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    TextureRecord *s = nullptr, *t = nullptr;
    auto err = check_texture_copy(d, src, size, TextureUsageCopySrc, &s);
    if (err.empty()) err = check_texture_copy(d, dst, size, TextureUsageCopyDst, &t);
    if (err.empty() && linear_twin(s->desc.format) != linear_twin(t->desc.format)) err = "formats differ";
    // One subresource cannot be the copy's source and target at once (it has one layout).
    if (err.empty() && src.texture == dst.texture) {
        auto a = copy_subresources(s->desc, src, size), b = copy_subresources(t->desc, dst, size);
        if (a.base_mip == b.base_mip && a.base_layer < b.base_layer + b.layer_count && b.base_layer < a.base_layer + a.layer_count)
            err = fmt::format("source and target share subresources of '{}'", s->desc.label);
    }
    if (!err.empty()) return e.fail("texture to texture copy: " + err);
    e.list->commands.emplace_back(CmdCopyTextureToTexture{src, dst, size});
}

void push_debug_group(CommandEncoder& encoder, std::string label) {
    auto& e = *encoder.impl;
    if (!e.ready(PassKind::None)) return;
    ++e.debug_depth;
    e.list->commands.emplace_back(CmdPushDebugGroup{std::move(label)});
}

void pop_debug_group(CommandEncoder& encoder) {
    auto& e = *encoder.impl;
    if (!e.ready(PassKind::None)) return;
    if (e.debug_depth == 0) return e.fail("pop_debug_group without a group");
    --e.debug_depth;
    e.list->commands.emplace_back(CmdPopDebugGroup{});
}

void resolve_query_set(CommandEncoder& encoder, QuerySet query_set, uint32_t first_query, uint32_t query_count,
                       Buffer destination, uint64_t destination_offset) {
    auto& e = *encoder.impl;
    if (!e.ready(PassKind::None)) return;
    auto& d = *e.device;
    std::lock_guard lock(d.mutex);
    auto* q = find_record(d.query_sets, query_set);
    auto* b = find_record(d.buffers, destination);
    if (!q || !b) return e.fail("resolve of an unknown query set or into an unknown buffer");
    if (query_count == 0 || first_query >= q->desc.count || query_count > q->desc.count - first_query)
        return e.fail(fmt::format("resolve: queries {}+{} outside query set '{}' ({} queries)", first_query, query_count,
                                  q->desc.label, q->desc.count));
    if (!(b->desc.usage & BufferUsageQueryResolve))
        return e.fail(fmt::format("resolve: buffer '{}' lacks QueryResolve usage", b->desc.label));
    if (destination_offset % 256) return e.fail("resolve: the destination offset must be a multiple of 256");
    const uint64_t bytes = uint64_t{query_count} * 8;
    if (destination_offset > b->desc.size || bytes > b->desc.size - destination_offset)
        return e.fail(fmt::format("resolve: {} bytes at {} past the end of '{}'", bytes, destination_offset, b->desc.label));
    e.list->commands.emplace_back(CmdResolveQuerySet{query_set, first_query, query_count, destination, destination_offset});
}

CommandList::~CommandList() {
    if (!device) return;
    std::lock_guard lock(device->spare_mutex);
    for (auto& c : commands)
        if (auto* pass = std::get_if<CmdBeginRenderPass>(&c); pass && device->spare_passes.size() < kSparePasses)
            device->spare_passes.push_back(std::move(*pass));
    commands.clear();
    swapchain_textures.clear();
    auto keep = [](auto& spare, auto& storage) {
        if (storage.capacity() != 0 && spare.size() < kSpareStorage) spare.push_back(std::move(storage));
    };
    keep(device->spare_commands, commands);
    keep(device->spare_swapchain_lists, swapchain_textures);
}

Result<CommandBuffer> finish(CommandEncoder encoder) {
    auto& e = *encoder.impl;
    if (!e.error && e.pass != PassKind::None) e.fail("finished with a pass still open");
    if (!e.error && e.debug_depth != 0) e.fail("finished with a debug group still open");
    if (e.error) return forward_error(*e.error);
    return CommandBuffer{e.list};
}

// Names the first object a recorded list uses that has been released since (the device lock is held).
std::string first_released_object(DeviceImpl& d, const CommandList& list) {
    auto view_ok = [&](TextureView v) {
        auto* r = find_record(d.views, v);
        return r && find_record(d.textures, r->texture);
    };
    for (const auto& c : list.commands) {
        std::string missing = std::visit(
            [&](const auto& cmd) -> std::string {
                using T = std::decay_t<decltype(cmd)>;
                if constexpr (std::is_same_v<T, CmdBeginRenderPass>) {
                    for (auto& a : cmd.desc.color_attachments)
                        if (!view_ok(a.view) || (a.resolve_target && !view_ok(a.resolve_target))) return "an attachment";
                    if (cmd.desc.depth_stencil_attachment && !view_ok(cmd.desc.depth_stencil_attachment->view))
                        return "the depth attachment";
                    if (cmd.desc.timestamp_writes && !find_record(d.query_sets, cmd.desc.timestamp_writes->query_set))
                        return "a timestamp query set";
                } else if constexpr (std::is_same_v<T, CmdBeginComputePass>) {
                    if (cmd.timestamp_writes && !find_record(d.query_sets, cmd.timestamp_writes->query_set))
                        return "a timestamp query set";
                } else if constexpr (std::is_same_v<T, CmdResolveQuerySet>) {
                    if (!find_record(d.query_sets, cmd.query_set)) return "a resolved query set";
                    if (!find_record(d.buffers, cmd.destination)) return "a resolve target buffer";
                } else if constexpr (std::is_same_v<T, CmdSetRenderPipeline>) {
                    if (!find_record(d.render_pipelines, cmd.pipeline)) return "a render pipeline";
                } else if constexpr (std::is_same_v<T, CmdSetComputePipeline>) {
                    if (!find_record(d.compute_pipelines, cmd.pipeline)) return "a compute pipeline";
                } else if constexpr (std::is_same_v<T, CmdSetBindGroup>) {
                    auto* g = find_record(d.bind_groups, cmd.group);
                    if (!g) return "a bind group";
                    for (auto& e : g->desc.entries) {
                        bool ok = e.kind == BindingKind::Buffer    ? find_record(d.buffers, e.buffer.buffer) != nullptr
                                  : e.kind == BindingKind::Sampler ? find_record(d.samplers, e.sampler) != nullptr
                                                                   : view_ok(e.view);
                        if (!ok) return fmt::format("a resource of bind group '{}'", g->desc.label);
                    }
                } else if constexpr (std::is_same_v<T, CmdSetVertexBuffer> || std::is_same_v<T, CmdSetIndexBuffer>) {
                    if (!find_record(d.buffers, cmd.buffer)) return "a vertex or index buffer";
                } else if constexpr (std::is_same_v<T, CmdDrawIndirect> || std::is_same_v<T, CmdDispatchIndirect>) {
                    if (!find_record(d.buffers, cmd.buffer)) return "an indirect buffer";
                } else if constexpr (std::is_same_v<T, CmdClearBuffer>) {
                    if (!find_record(d.buffers, cmd.buffer)) return "a cleared buffer";
                } else if constexpr (std::is_same_v<T, CmdCopyBufferToBuffer>) {
                    if (!find_record(d.buffers, cmd.src) || !find_record(d.buffers, cmd.dst)) return "a copied buffer";
                } else if constexpr (std::is_same_v<T, CmdCopyTextureToBuffer>) {
                    if (!find_record(d.textures, cmd.src.texture) || !find_record(d.buffers, cmd.dst.buffer)) return "a copy source or target";
                } else if constexpr (std::is_same_v<T, CmdCopyBufferToTexture>) {
                    if (!find_record(d.buffers, cmd.src.buffer) || !find_record(d.textures, cmd.dst.texture)) return "a copy source or target";
                } else if constexpr (std::is_same_v<T, CmdCopyTextureToTexture>) {
                    if (!find_record(d.textures, cmd.src.texture) || !find_record(d.textures, cmd.dst.texture)) return "a copied texture";
                }
                return {};
            },
            c);
        if (!missing.empty()) return missing;
    }
    return {};
}

namespace {
std::string submission_fault(DeviceImpl& d, const CommandBuffer& b) {
    if (!b.list) return "queue_submit: an empty command buffer";
    if (b.list->device.get() != &d) return "queue_submit: a command buffer of another device";
    if (b.list->submitted.exchange(true))
        return fmt::format("queue_submit: command buffer '{}' was submitted before", b.list->label);
    if (auto what = first_released_object(d, *b.list); !what.empty())
        return fmt::format("queue_submit: command buffer '{}' uses {} that was released", b.list->label, what);
    return {};
}
}  // namespace

Status queue_submit(const Queue& queue, std::vector<CommandBuffer> buffers) {
    if (!queue) return make_error("submit: no queue (the engine has no device)");
    auto& d = *queue.impl;
    std::vector<const CommandList*> lists;
    {
        std::lock_guard lock(d.mutex);
        for (auto& b : buffers) {
            if (auto fault = submission_fault(d, b); !fault.empty()) return make_error(std::move(fault));
            lists.push_back(b.list.get());
        }
    }
    return d.ops->submit(d, lists);
}

Status queue_submit(const Queue& queue, CommandBuffer buffer) {
    if (!queue) return make_error("submit: no queue (the engine has no device)");
    auto& d = *queue.impl;
    {
        std::lock_guard lock(d.mutex);
        if (auto fault = submission_fault(d, buffer); !fault.empty()) return make_error(std::move(fault));
    }
    const CommandList* list = buffer.list.get();
    return d.ops->submit(d, std::span<const CommandList* const>(&list, 1));
}

// ---- surfaces --------------------------------------------------------------------------------

Result<Surface> create_surface(const Instance& instance, void* native_window) {
    if (!instance.impl || !instance.impl->vulkan) return make_error("create_surface: the instance has no Vulkan back end");
    return vulkan_create_surface(instance.impl, native_window);
}
Result<Surface> create_null_surface(const Instance& instance, const NullSurfaceDesc& desc) {
    if (!instance.impl || !(instance.impl->desc.backends & backend_bit(Backend::Null)))
        return make_error("create_null_surface: the instance has no null back end");
    if (desc.formats.empty() || desc.present_modes.empty() || desc.image_count == 0)
        return make_error("create_null_surface: a surface needs formats, present modes and images");
    return null_create_surface(instance.impl, desc);
}
void null_surface_queue_status(const Surface& surface, SurfaceStatus status) {
    if (!surface.impl) return;
    if (auto* n = null_surface_state(*surface.impl)) n->queued_statuses.push_back(status);
}
void null_surface_set_window_extent(const Surface& surface, uint32_t width, uint32_t height) {
    if (!surface.impl) return;
    if (auto* n = null_surface_state(*surface.impl)) {
        n->desc.window_width = width;
        n->desc.window_height = height;
    }
}
SurfaceCapabilities surface_capabilities(const Surface& surface, const Adapter& adapter) {
    if (!surface.impl) return {};
    if (auto* n = null_surface_state(*surface.impl))
        return adapter.impl->info.backend == Backend::Null ? null_surface_capabilities(*n) : SurfaceCapabilities{};
    if (adapter.impl->info.backend != Backend::Vulkan) return {};
    return vulkan_surface_capabilities(*surface.impl, *adapter.impl);
}
Status configure_surface(const Surface& surface, const Device& device, const SurfaceConfiguration& config) {
    if (config.width == 0 || config.height == 0) return make_error("configure_surface: empty size");
    if (config.width > device.impl->limits.max_texture_dimension_2d ||
        config.height > device.impl->limits.max_texture_dimension_2d)
        return make_error("configure_surface: size above the device's texture limit");
    if (auto* n = null_surface_state(*surface.impl)) {
        if (device.impl->adapter->info.backend != Backend::Null) return make_error("configure_surface: not a null device");
        return null_configure_surface(*n, device.impl, config);
    }
    if (device.impl->adapter->info.backend != Backend::Vulkan) return make_error("configure_surface: not a Vulkan device");
    return vulkan_configure_surface(*surface.impl, device.impl, config);
}
Extent3d surface_extent(const Surface& surface) {
    if (!surface.impl) return {0, 0, 1};
    if (auto* n = null_surface_state(*surface.impl)) {
        if (n->image_ids.empty()) return {0, 0, 1};
        return {n->config.width, n->config.height, 1};
    }
    return vulkan_surface_extent(*surface.impl);
}
Result<SurfaceTexture> get_current_texture(const Surface& surface) {
    if (auto* n = null_surface_state(*surface.impl)) return null_get_current_texture(*n);
    return vulkan_get_current_texture(*surface.impl);
}
Result<SurfaceStatus> present_surface(const Surface& surface) {
    if (auto* n = null_surface_state(*surface.impl)) return null_present(*n);
    return vulkan_present(*surface.impl);
}

// ---- releasing -------------------------------------------------------------------------------

namespace {
template <typename Record, typename H>
void release_from(const Device& device, Table<Record>& table, H h, void (*destroy)(DeviceImpl&, Record&)) {
    auto& d = *device.impl;
    std::optional<Record> r;
    {
        std::lock_guard lock(d.mutex);
        auto it = table.find(h.id);
        if (it == table.end()) return;
        r = std::move(it->second);
        table.erase(it);
    }
    destroy(d, *r);
}
}  // namespace

void release(const Device& d, Buffer h) { release_from(d, d.impl->buffers, h, d.impl->ops->destroy_buffer); }
void release(const Device& d, Texture h) {
    {
        std::lock_guard lock(d.impl->mutex);
        auto* r = find_record(d.impl->textures, h);
        if (r && r->swapchain_image) return;  // owned by its surface
    }
    release_from(d, d.impl->textures, h, d.impl->ops->destroy_texture);
}
void release(const Device& device, TextureView h) {
    auto& d = *device.impl;
    std::optional<ViewRecord> r;
    {
        std::lock_guard lock(d.mutex);
        auto node = d.views.extract(h.id);
        if (node.empty()) return;
        r = std::move(node.mapped());
        // A handful covers the views a frame makes and drops.
        if (d.spare_view_nodes.size() < 8) {
            if (d.spare_view_nodes.capacity() == 0) d.spare_view_nodes.reserve(8);
            d.spare_view_nodes.push_back(std::move(node));
        }
    }
    d.ops->destroy_view(d, *r);
}
void release(const Device& d, Sampler h) { release_from(d, d.impl->samplers, h, d.impl->ops->destroy_sampler); }
void release(const Device& d, ShaderModule h) { release_from(d, d.impl->shaders, h, d.impl->ops->destroy_shader); }
void release(const Device& d, BindGroupLayout h) {
    release_from(d, d.impl->bind_group_layouts, h, d.impl->ops->destroy_bind_group_layout);
}
void release(const Device& d, BindGroup h) { release_from(d, d.impl->bind_groups, h, d.impl->ops->destroy_bind_group); }
namespace {
// True when a live pipeline was made from the layout (device lock held).
bool layout_in_use(DeviceImpl& d, PipelineLayout h) {
    for (auto& [id, p] : d.render_pipelines)
        if (p.layout == h) return true;
    for (auto& [id, p] : d.compute_pipelines)
        if (p.layout == h) return true;
    return false;
}
// Destroys a layout its owner released once its last pipeline is gone.
void drop_retired_layout(const Device& device, PipelineLayout h) {
    auto& d = *device.impl;
    {
        std::lock_guard lock(d.mutex);
        auto* r = find_record(d.pipeline_layouts, h);
        if (!r || !r->released || layout_in_use(d, h)) return;
    }
    release_from(device, d.pipeline_layouts, h, d.ops->destroy_pipeline_layout);
}
template <typename Record, typename H>
PipelineLayout layout_of(DeviceImpl& d, Table<Record>& table, H h) {
    std::lock_guard lock(d.mutex);
    auto* r = find_record(table, h);
    return r ? r->layout : PipelineLayout{};
}
}  // namespace

// A pipeline keeps its layout alive: releasing the layout first only hides it from new pipelines.
void release(const Device& d, PipelineLayout h) {
    {
        std::lock_guard lock(d.impl->mutex);
        auto* r = find_record(d.impl->pipeline_layouts, h);
        if (!r || r->released) return;
        if (layout_in_use(*d.impl, h)) {
            r->released = true;
            return;
        }
    }
    release_from(d, d.impl->pipeline_layouts, h, d.impl->ops->destroy_pipeline_layout);
}
void release(const Device& d, RenderPipeline h) {
    const PipelineLayout layout = layout_of(*d.impl, d.impl->render_pipelines, h);
    release_from(d, d.impl->render_pipelines, h, d.impl->ops->destroy_render_pipeline);
    if (layout) drop_retired_layout(d, layout);
}
void release(const Device& d, ComputePipeline h) {
    const PipelineLayout layout = layout_of(*d.impl, d.impl->compute_pipelines, h);
    release_from(d, d.impl->compute_pipelines, h, d.impl->ops->destroy_compute_pipeline);
    if (layout) drop_retired_layout(d, layout);
}
void release(const Device& d, PipelineCache h) {
    release_from(d, d.impl->pipeline_caches, h, d.impl->ops->destroy_pipeline_cache);
}
void release(const Device& d, QuerySet h) { release_from(d, d.impl->query_sets, h, d.impl->ops->destroy_query_set); }

size_t live_object_count(const Device& device) {
    auto& d = *device.impl;
    std::lock_guard lock(d.mutex);
    size_t swapchain = 0;
    for (auto& [id, t] : d.textures) swapchain += t.swapchain_image;
    // A layout its owner released lives on only for its pipelines and goes with them.
    size_t retired = 0;
    for (auto& [id, l] : d.pipeline_layouts) retired += l.released;
    return d.buffers.size() + d.textures.size() - swapchain + d.views.size() + d.samplers.size() + d.shaders.size() +
           d.bind_group_layouts.size() + d.bind_groups.size() + d.pipeline_layouts.size() - retired +
           d.render_pipelines.size() + d.compute_pipelines.size() + d.pipeline_caches.size() + d.query_sets.size();
}

// ---- small facts -----------------------------------------------------------------------------

bool is_depth_format(TextureFormat f) { return f == TextureFormat::Depth32Float; }

bool is_srgb_format(TextureFormat f) {
    if (f.kind == TextureFormatKind::Astc) return f.astc_channel == AstcChannel::UnormSrgb;
    switch (f.kind) {
        case TextureFormatKind::Rgba8UnormSrgb:
        case TextureFormatKind::Bgra8UnormSrgb:
        case TextureFormatKind::Bc1RgbaUnormSrgb:
        case TextureFormatKind::Bc3RgbaUnormSrgb:
        case TextureFormatKind::Bc7RgbaUnormSrgb: return true;
        default: return false;
    }
}

bool is_compressed_format(TextureFormat f) { return f.kind >= TextureFormatKind::Bc1RgbaUnorm; }

TextureFormat srgb_twin(TextureFormat f) {
    if (f.kind == TextureFormatKind::Astc && f.astc_channel == AstcChannel::Unorm) f.astc_channel = AstcChannel::UnormSrgb;
    switch (f.kind) {
        case TextureFormatKind::Rgba8Unorm: return TextureFormat::Rgba8UnormSrgb;
        case TextureFormatKind::Bgra8Unorm: return TextureFormat::Bgra8UnormSrgb;
        case TextureFormatKind::Bc1RgbaUnorm: return TextureFormat::Bc1RgbaUnormSrgb;
        case TextureFormatKind::Bc3RgbaUnorm: return TextureFormat::Bc3RgbaUnormSrgb;
        case TextureFormatKind::Bc7RgbaUnorm: return TextureFormat::Bc7RgbaUnormSrgb;
        default: return f;
    }
}

TextureFormat linear_twin(TextureFormat f) {
    if (f.kind == TextureFormatKind::Astc && f.astc_channel == AstcChannel::UnormSrgb) f.astc_channel = AstcChannel::Unorm;
    switch (f.kind) {
        case TextureFormatKind::Rgba8UnormSrgb: return TextureFormat::Rgba8Unorm;
        case TextureFormatKind::Bgra8UnormSrgb: return TextureFormat::Bgra8Unorm;
        case TextureFormatKind::Bc1RgbaUnormSrgb: return TextureFormat::Bc1RgbaUnorm;
        case TextureFormatKind::Bc3RgbaUnormSrgb: return TextureFormat::Bc3RgbaUnorm;
        case TextureFormatKind::Bc7RgbaUnormSrgb: return TextureFormat::Bc7RgbaUnorm;
        default: return f;
    }
}

uint32_t format_block_dim(TextureFormat f) { return is_compressed_format(f) ? 4 : 1; }

uint32_t format_block_bytes(TextureFormat f) {
    switch (f.kind) {
        case TextureFormatKind::Undefined: return 0;
        case TextureFormatKind::R8Unorm: return 1;
        case TextureFormatKind::Rg8Unorm:
        case TextureFormatKind::R16Float: return 2;
        case TextureFormatKind::Rgba8Unorm:
        case TextureFormatKind::Rgba8UnormSrgb:
        case TextureFormatKind::Bgra8Unorm:
        case TextureFormatKind::Bgra8UnormSrgb:
        case TextureFormatKind::Rg16Float:
        case TextureFormatKind::R32Float:
        case TextureFormatKind::R32Uint:
        case TextureFormatKind::Rgb10a2Unorm:
        case TextureFormatKind::Depth32Float: return 4;
        case TextureFormatKind::Rgba16Float:
        case TextureFormatKind::Rg32Float: return 8;
        case TextureFormatKind::Rgba32Float: return 16;
        case TextureFormatKind::Bc1RgbaUnorm:
        case TextureFormatKind::Bc1RgbaUnormSrgb:
        case TextureFormatKind::Bc4RUnorm: return 8;
        case TextureFormatKind::Bc3RgbaUnorm:
        case TextureFormatKind::Bc3RgbaUnormSrgb:
        case TextureFormatKind::Bc5RgUnorm:
        case TextureFormatKind::Bc7RgbaUnorm:
        case TextureFormatKind::Bc7RgbaUnormSrgb:
        case TextureFormatKind::Astc: return 16;
    }
    return 0;
}

std::string_view format_name(TextureFormat f) {
    static constexpr std::string_view names[] = {
        "Undefined", "R8Unorm", "Rg8Unorm", "Rgba8Unorm", "Rgba8UnormSrgb", "Bgra8Unorm", "Bgra8UnormSrgb",
        "R16Float", "Rg16Float", "Rgba16Float", "R32Float", "Rg32Float", "Rgba32Float", "R32Uint", "Rgb10a2Unorm",
        "Depth32Float", "Bc1RgbaUnorm", "Bc1RgbaUnormSrgb", "Bc3RgbaUnorm", "Bc3RgbaUnormSrgb", "Bc4RUnorm",
        "Bc5RgUnorm", "Bc7RgbaUnorm", "Bc7RgbaUnormSrgb", "Astc"};
    auto i = static_cast<size_t>(f.kind);
    return i < std::size(names) ? names[i] : "?";
}

std::string_view backend_name(Backend b) {
    switch (b) {
        case Backend::Empty: return "Empty";
        case Backend::Vulkan: return "Vulkan";
        case Backend::Metal: return "Metal";
        case Backend::Dx12: return "Dx12";
        case Backend::Gl: return "Gl";
        case Backend::BrowserWebGpu: return "BrowserWebGpu";
        case Backend::Null: return "Null";
    }
    return "?";
}

}  // namespace zo::gpu
