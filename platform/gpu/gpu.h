// The engine's GPU layer in the WebGPU model: instance, adapters, device and queue, resources,
// pipelines, command encoders with render and compute passes, and surfaces. Objects are typed
// handles owned by their device; every descriptor is checked here before a back end sees it.
// Back ends: Vulkan 1.3 (dynamic rendering, synchronization2) and a null one that records.
#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gpu/texture_format.h"
#include "platform/result.h"

namespace zo::gpu {

// ---- handles -------------------------------------------------------------------------------

// One small type per object kind, so a buffer cannot be passed where a texture is wanted.
template <typename Tag>
struct Handle {
    uint32_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Handle, Handle) = default;
};
using Buffer = Handle<struct BufferTag>;
using Texture = Handle<struct TextureTag>;
using TextureView = Handle<struct TextureViewTag>;
using Sampler = Handle<struct SamplerTag>;
using ShaderModule = Handle<struct ShaderModuleTag>;
using BindGroupLayout = Handle<struct BindGroupLayoutTag>;
using BindGroup = Handle<struct BindGroupTag>;
using PipelineLayout = Handle<struct PipelineLayoutTag>;
using RenderPipeline = Handle<struct RenderPipelineTag>;
using ComputePipeline = Handle<struct ComputePipelineTag>;
using PipelineCache = Handle<struct PipelineCacheTag>;
using QuerySet = Handle<struct QuerySetTag>;

struct InstanceImpl;
struct AdapterImpl;
struct DeviceImpl;
struct SurfaceImpl;
struct EncoderImpl;

// Shared handles: copies refer to the same object, which lives until the last copy is gone.
struct Instance {
    std::shared_ptr<InstanceImpl> impl;
    explicit operator bool() const { return impl != nullptr; }
};
struct Adapter {
    std::shared_ptr<AdapterImpl> impl;
    explicit operator bool() const { return impl != nullptr; }
};
struct Device {
    std::shared_ptr<DeviceImpl> impl;
    explicit operator bool() const { return impl != nullptr; }
};
// The device's one queue; shares the device's lifetime.
struct Queue {
    std::shared_ptr<DeviceImpl> impl;
    explicit operator bool() const { return impl != nullptr; }
};
struct Surface {
    std::shared_ptr<SurfaceImpl> impl;
    explicit operator bool() const { return impl != nullptr; }
};

// ---- enumerations --------------------------------------------------------------------------

enum class Backend : uint8_t { Empty, Vulkan, Metal, Dx12, Gl, BrowserWebGpu, Null };
enum class DeviceType : uint8_t { Other, IntegratedGpu, DiscreteGpu, VirtualGpu, Cpu };
enum class PowerPreference : uint8_t { None, LowPower, HighPerformance };
enum class MemoryHints : uint8_t { Performance, MemoryUsage };

using BackendMask = uint32_t;
constexpr BackendMask backend_bit(Backend b) { return 1u << static_cast<uint32_t>(b); }

enum InstanceFlag : uint32_t {
    InstanceFlagDebug = 1u << 0,  // labels as debug names (also on whenever the loader offers them)
    // The Vulkan validation layer with its synchronisation checks; messages are counted. Pipelines
    // are also checked against their shaders' own bindings.
    InstanceFlagValidation = 1u << 1,
};

// Bind group slots a pipeline layout can have: devices report at most this many.
constexpr uint32_t kMaxBindGroups = 8;

enum class TextureDimension : uint8_t { D1, D2, D3 };
enum class TextureViewDimension : uint8_t { Undefined, D1, D2, D2Array, Cube, CubeArray, D3 };
enum class TextureAspect : uint8_t { All, DepthOnly };
enum class TextureSampleType : uint8_t { Float, UnfilterableFloat, Depth, Sint, Uint };
enum class StorageTextureAccess : uint8_t { WriteOnly, ReadOnly, ReadWrite };
enum class AddressMode : uint8_t { ClampToEdge, Repeat, MirrorRepeat };
enum class FilterMode : uint8_t { Nearest, Linear };
enum class CompareFunction : uint8_t { Undefined, Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
enum class BufferBindingType : uint8_t { Uniform, Storage, ReadOnlyStorage };
enum class SamplerBindingType : uint8_t { Filtering, NonFiltering, Comparison };
enum class VertexFormat : uint8_t {
    Uint8x4, Unorm8x4, Snorm8x4, Uint16x2, Uint16x4, Unorm16x2, Unorm16x4, Float16x2, Float16x4,
    Float32, Float32x2, Float32x3, Float32x4, Uint32, Uint32x2, Uint32x3, Uint32x4, Sint32, Sint32x2, Sint32x4,
};
enum class VertexStepMode : uint8_t { Vertex, Instance };
enum class PrimitiveTopology : uint8_t { PointList, LineList, LineStrip, TriangleList, TriangleStrip };
enum class IndexFormat : uint8_t { Uint16, Uint32 };
enum class FrontFace : uint8_t { Ccw, Cw };
enum class CullMode : uint8_t { None, Front, Back };
enum class BlendFactor : uint8_t {
    Zero, One, Src, OneMinusSrc, SrcAlpha, OneMinusSrcAlpha, Dst, OneMinusDst, DstAlpha, OneMinusDstAlpha,
    SrcAlphaSaturated, Constant, OneMinusConstant,
};
enum class BlendOperation : uint8_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class LoadOp : uint8_t { Clear, Load };
enum class StoreOp : uint8_t { Store, Discard };
enum class PresentMode : uint8_t { Fifo, FifoRelaxed, Immediate, Mailbox };
enum class CompositeAlphaMode : uint8_t { Auto, Opaque, PreMultiplied, PostMultiplied, Inherit };

using BufferUsages = uint32_t;
enum BufferUsage : uint32_t {
    BufferUsageMapRead = 1u << 0,
    BufferUsageMapWrite = 1u << 1,
    BufferUsageCopySrc = 1u << 2,
    BufferUsageCopyDst = 1u << 3,
    BufferUsageIndex = 1u << 4,
    BufferUsageVertex = 1u << 5,
    BufferUsageUniform = 1u << 6,
    BufferUsageStorage = 1u << 7,
    BufferUsageIndirect = 1u << 8,
    BufferUsageQueryResolve = 1u << 9,  // the target of resolve_query_set
};

using TextureUsages = uint32_t;
enum TextureUsage : uint32_t {
    TextureUsageCopySrc = 1u << 0,
    TextureUsageCopyDst = 1u << 1,
    TextureUsageTextureBinding = 1u << 2,
    TextureUsageStorageBinding = 1u << 3,
    TextureUsageRenderAttachment = 1u << 4,
};

using ShaderStages = uint32_t;
enum ShaderStage : uint32_t {
    ShaderStageVertex = 1u << 0,
    ShaderStageFragment = 1u << 1,
    ShaderStageCompute = 1u << 2,
};

using ColorWrites = uint32_t;
enum ColorWrite : uint32_t { ColorWriteRed = 1, ColorWriteGreen = 2, ColorWriteBlue = 4, ColorWriteAlpha = 8, ColorWriteAll = 15 };

using Features = uint64_t;
enum Feature : uint64_t {
    FeatureTextureCompressionBc = 1ull << 0,
    FeatureTextureAdapterSpecificFormatFeatures = 1ull << 1,
    FeaturePipelineCache = 1ull << 2,
    // Timestamp query sets, written at the beginning and end of passes.
    FeatureTimestampQuery = 1ull << 3,
};

using DownlevelFlags = uint32_t;
enum DownlevelFlag : uint32_t {
    DownlevelFlagComputeShaders = 1u << 0,
    DownlevelFlagViewFormats = 1u << 1,
    DownlevelFlagAnisotropicFiltering = 1u << 2,
    DownlevelFlagIndependentBlend = 1u << 3,
    // Surface textures may be viewed in their sRGB or linear twin (a mutable-format swapchain).
    DownlevelFlagSurfaceViewFormats = 1u << 4,
};

using TextureFormatFeatureFlags = uint32_t;
enum TextureFormatFeatureFlag : uint32_t {
    FormatFeatureFilterable = 1u << 0,
    FormatFeatureMultisampleX2 = 1u << 1,
    FormatFeatureMultisampleX4 = 1u << 2,
    FormatFeatureMultisampleX8 = 1u << 3,
    FormatFeatureMultisampleX16 = 1u << 4,
    FormatFeatureMultisampleResolve = 1u << 5,
    FormatFeatureStorageReadWrite = 1u << 6,
    FormatFeatureBlendable = 1u << 7,
};

// ---- adapter facts -------------------------------------------------------------------------

struct AdapterInfo {
    std::string name;
    uint32_t vendor = 0;  // PCI vendor id
    uint32_t device = 0;
    DeviceType device_type = DeviceType::Other;
    std::string driver;
    std::string driver_info;
    Backend backend = Backend::Empty;
};

// WebGPU's limits, with its names, plus the few native ones the engine sets.
struct Limits {
    uint32_t max_texture_dimension_1d = 8192;
    uint32_t max_texture_dimension_2d = 8192;
    uint32_t max_texture_dimension_3d = 2048;
    uint32_t max_texture_array_layers = 256;
    uint32_t max_bind_groups = 4;
    uint32_t max_bindings_per_bind_group = 1000;
    uint32_t max_dynamic_uniform_buffers_per_pipeline_layout = 8;
    uint32_t max_dynamic_storage_buffers_per_pipeline_layout = 4;
    uint32_t max_sampled_textures_per_shader_stage = 16;
    uint32_t max_samplers_per_shader_stage = 16;
    uint32_t max_storage_buffers_per_shader_stage = 8;
    uint32_t max_storage_textures_per_shader_stage = 4;
    uint32_t max_uniform_buffers_per_shader_stage = 12;
    uint32_t max_uniform_buffer_binding_size = 64u << 10;
    uint32_t max_storage_buffer_binding_size = 128u << 20;
    uint32_t max_vertex_buffers = 8;
    uint64_t max_buffer_size = 256ull << 20;
    uint32_t max_vertex_attributes = 16;
    uint32_t max_vertex_buffer_array_stride = 2048;
    uint32_t min_uniform_buffer_offset_alignment = 256;
    uint32_t min_storage_buffer_offset_alignment = 256;
    uint32_t max_inter_stage_shader_components = 60;
    uint32_t max_color_attachments = 8;
    uint32_t max_color_attachment_bytes_per_sample = 32;
    uint32_t max_compute_workgroup_storage_size = 16384;
    uint32_t max_compute_invocations_per_workgroup = 256;
    uint32_t max_compute_workgroup_size_x = 256;
    uint32_t max_compute_workgroup_size_y = 256;
    uint32_t max_compute_workgroup_size_z = 64;
    uint32_t max_compute_workgroups_per_dimension = 65535;
    uint32_t min_subgroup_size = 0;
    uint32_t max_subgroup_size = 0;
    uint32_t max_push_constant_size = 0;
    uint32_t max_non_sampler_bindings = 1'000'000;
};

// Names a requested limit that the adapter cannot give, or is empty when all fit.
std::string first_unsupported_limit(const Limits& requested, const Limits& allowed);

struct DownlevelCapabilities {
    DownlevelFlags flags = 0;
};

struct TextureFormatFeatures {
    TextureUsages allowed_usages = 0;
    TextureFormatFeatureFlags flags = 0;
};

// ---- instance and adapters -----------------------------------------------------------------

// A fake adapter of the null back end (tests of adapter choice and device creation).
struct NullAdapterDesc {
    AdapterInfo info;
    Limits limits;
    Features features = 0;
    DownlevelFlags downlevel = DownlevelFlagComputeShaders | DownlevelFlagViewFormats;
    std::vector<std::pair<TextureFormat, TextureFormatFeatures>> formats;  // others: all usages, no MSAA
    bool presentable = true;
    int fail_device_requests = 0;  // this many device requests fail before one succeeds
};

struct InstanceDescriptor {
    BackendMask backends = backend_bit(Backend::Vulkan) | backend_bit(Backend::Dx12);
    uint32_t flags = 0;
    std::vector<NullAdapterDesc> null_adapters;  // used when the Null back end is asked for
};

Result<Instance> create_instance(const InstanceDescriptor& desc);
// Validation-layer warnings and errors seen by the instance (always 0 without validation).
uint32_t validation_message_count(const Instance& instance);
std::vector<std::string> validation_messages(const Instance& instance);

std::vector<Adapter> enumerate_adapters(const Instance& instance, BackendMask backends);

struct RequestAdapterOptions {
    PowerPreference power_preference = PowerPreference::None;
    bool force_fallback_adapter = false;
    const Surface* compatible_surface = nullptr;
};
std::optional<Adapter> request_adapter(const Instance& instance, const RequestAdapterOptions& options);

AdapterInfo adapter_info(const Adapter& adapter);
Limits adapter_limits(const Adapter& adapter);
Features adapter_features(const Adapter& adapter);
DownlevelCapabilities adapter_downlevel_capabilities(const Adapter& adapter);
TextureFormatFeatures adapter_texture_format_features(const Adapter& adapter, TextureFormat format);
bool adapter_is_surface_supported(const Adapter& adapter, const Surface& surface);

struct DeviceDescriptor {
    std::string label;
    Features required_features = 0;
    Limits required_limits;
    MemoryHints memory_hints = MemoryHints::Performance;
};
// Fails when a feature is missing or a limit is better than the adapter's.
Result<std::pair<Device, Queue>> request_device(const Adapter& adapter, const DeviceDescriptor& desc);

Features device_features(const Device& device);
Limits device_limits(const Device& device);
AdapterInfo device_adapter_info(const Device& device);
// Blocks until all submitted work has finished.
void device_wait_idle(const Device& device);
// The null back end's record of what reached it, one line per operation.
std::vector<std::string> null_backend_log(const Device& device);

// Device memory held by the layer's sub-allocator (Vulkan; zeros elsewhere).
struct MemoryStats {
    uint32_t blocks = 0;         // device allocations holding sub-allocated resources
    uint32_t dedicated = 0;      // resources large enough for an allocation of their own
    uint64_t block_bytes = 0;    // bytes of those allocations
    uint64_t used_bytes = 0;     // bytes handed out from them
    uint32_t allocations = 0;    // live sub-allocations
};
MemoryStats device_memory_stats(const Device& device);
// Serials order a queue's submissions: the newest one so far, and a wait of at most timeout
// (zero: a look) for a serial and everything before it to finish. A software adapter can take
// seconds over one frame; a caller that must stay responsive looks instead of blocking.
uint64_t queue_submission_serial(const Queue& queue);
bool queue_wait_serial(const Queue& queue, uint64_t serial, std::chrono::nanoseconds timeout);

// ---- resources -----------------------------------------------------------------------------

struct Extent3d {
    uint32_t width = 1;
    uint32_t height = 1;
    uint32_t depth_or_array_layers = 1;
};

struct BufferDescriptor {
    std::string label;
    uint64_t size = 0;
    BufferUsages usage = 0;  // contents start zeroed
};
Result<Buffer> create_buffer(const Device& device, const BufferDescriptor& desc);
uint64_t buffer_size(const Device& device, Buffer buffer);
BufferUsages buffer_usage(const Device& device, Buffer buffer);  // 0 for an unknown buffer
// A buffer created with contents: size rounded up to 4, usage gains CopyDst.
Result<Buffer> create_buffer_init(const Device& device, std::string label, std::span<const uint8_t> contents,
                                  BufferUsages usage);

struct TextureDescriptor {
    std::string label;
    Extent3d size;
    uint32_t mip_level_count = 1;
    uint32_t sample_count = 1;
    TextureDimension dimension = TextureDimension::D2;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    // Contents start zeroed (except compressed and multisampled formats); the zeroing is made only
    // where a use reads texels that nothing has written.
    TextureUsages usage = 0;
    std::vector<TextureFormat> view_formats;
};
Result<Texture> create_texture(const Device& device, const TextureDescriptor& desc);
TextureDescriptor texture_descriptor(const Device& device, Texture texture);
// Its size alone (zero for an unknown texture), for a frame that must not copy the descriptor.
Extent3d texture_size(const Device& device, Texture texture);

struct TextureViewDescriptor {
    std::string label;
    TextureFormat format = TextureFormat::Undefined;  // Undefined: the texture's
    TextureViewDimension dimension = TextureViewDimension::Undefined;
    TextureAspect aspect = TextureAspect::All;
    uint32_t base_mip_level = 0;
    uint32_t mip_level_count = 0;  // 0: the rest
    uint32_t base_array_layer = 0;
    uint32_t array_layer_count = 0;  // 0: the rest
};
Result<TextureView> create_texture_view(const Device& device, Texture texture, const TextureViewDescriptor& desc = {});

struct SamplerDescriptor {
    std::string label;
    AddressMode address_mode_u = AddressMode::ClampToEdge;
    AddressMode address_mode_v = AddressMode::ClampToEdge;
    AddressMode address_mode_w = AddressMode::ClampToEdge;
    FilterMode mag_filter = FilterMode::Nearest;
    FilterMode min_filter = FilterMode::Nearest;
    FilterMode mipmap_filter = FilterMode::Nearest;
    float lod_min_clamp = 0.0f;
    float lod_max_clamp = 32.0f;
    CompareFunction compare = CompareFunction::Undefined;
    uint16_t anisotropy_clamp = 1;  // at most; a CPU device filters without anisotropy
};
Result<Sampler> create_sampler(const Device& device, const SamplerDescriptor& desc);

// SPIR-V words (GLSL compiled at build time).
struct ShaderModuleDescriptor {
    std::string label;
    std::span<const uint8_t> spirv;
};
Result<ShaderModule> create_shader_module(const Device& device, const ShaderModuleDescriptor& desc);

// ---- binding -------------------------------------------------------------------------------

struct BufferBindingLayout {
    BufferBindingType type = BufferBindingType::Uniform;
    bool has_dynamic_offset = false;
    uint64_t min_binding_size = 0;
};
struct SamplerBindingLayout {
    SamplerBindingType type = SamplerBindingType::Filtering;
};
struct TextureBindingLayout {
    TextureSampleType sample_type = TextureSampleType::Float;
    TextureViewDimension view_dimension = TextureViewDimension::D2;
    bool multisampled = false;
};
struct StorageTextureBindingLayout {
    StorageTextureAccess access = StorageTextureAccess::WriteOnly;
    TextureFormat format = TextureFormat::Rgba8Unorm;
    TextureViewDimension view_dimension = TextureViewDimension::D2;
};
enum class BindingKind : uint8_t { Buffer, Sampler, Texture, StorageTexture };

struct BindGroupLayoutEntry {
    uint32_t binding = 0;
    ShaderStages visibility = 0;
    BindingKind kind = BindingKind::Buffer;
    BufferBindingLayout buffer;
    SamplerBindingLayout sampler;
    TextureBindingLayout texture;
    StorageTextureBindingLayout storage_texture;
};
BindGroupLayoutEntry uniform_entry(uint32_t binding, ShaderStages visibility, bool dynamic = false);
BindGroupLayoutEntry storage_entry(uint32_t binding, ShaderStages visibility, bool read_only);
BindGroupLayoutEntry sampler_entry(uint32_t binding, ShaderStages visibility,
                                   SamplerBindingType type = SamplerBindingType::Filtering);
BindGroupLayoutEntry texture_entry(uint32_t binding, ShaderStages visibility,
                                   TextureSampleType sample_type = TextureSampleType::Float,
                                   TextureViewDimension dimension = TextureViewDimension::D2, bool multisampled = false);

BindGroupLayoutEntry storage_texture_entry(uint32_t binding, ShaderStages visibility, TextureFormat format,
                                           StorageTextureAccess access = StorageTextureAccess::WriteOnly);

struct BindGroupLayoutDescriptor {
    std::string label;
    std::vector<BindGroupLayoutEntry> entries;
};
Result<BindGroupLayout> create_bind_group_layout(const Device& device, const BindGroupLayoutDescriptor& desc);

struct BufferBinding {
    Buffer buffer;
    uint64_t offset = 0;
    uint64_t size = 0;  // 0: to the end
};
struct BindGroupEntry {
    uint32_t binding = 0;
    BindingKind kind = BindingKind::Buffer;  // Texture and StorageTexture both take a view
    BufferBinding buffer;
    Sampler sampler;
    TextureView view;
};
BindGroupEntry bind_buffer(uint32_t binding, Buffer buffer, uint64_t offset = 0, uint64_t size = 0);
BindGroupEntry bind_sampler(uint32_t binding, Sampler sampler);
BindGroupEntry bind_view(uint32_t binding, TextureView view);

struct BindGroupDescriptor {
    std::string label;
    BindGroupLayout layout;
    std::vector<BindGroupEntry> entries;
};
Result<BindGroup> create_bind_group(const Device& device, const BindGroupDescriptor& desc);

struct PipelineLayoutDescriptor {
    std::string label;
    std::vector<BindGroupLayout> bind_group_layouts;
};
Result<PipelineLayout> create_pipeline_layout(const Device& device, const PipelineLayoutDescriptor& desc);

// ---- pipelines -----------------------------------------------------------------------------

struct VertexAttribute {
    VertexFormat format = VertexFormat::Float32x4;
    uint64_t offset = 0;
    uint32_t shader_location = 0;
};
struct VertexBufferLayout {
    uint64_t array_stride = 0;
    VertexStepMode step_mode = VertexStepMode::Vertex;
    std::vector<VertexAttribute> attributes;
};
struct VertexState {
    ShaderModule module;
    std::string entry_point = "main";
    std::vector<VertexBufferLayout> buffers;
};
struct PrimitiveState {
    PrimitiveTopology topology = PrimitiveTopology::TriangleList;
    std::optional<IndexFormat> strip_index_format;
    FrontFace front_face = FrontFace::Ccw;
    CullMode cull_mode = CullMode::None;
};
struct DepthStencilState {
    TextureFormat format = TextureFormat::Depth32Float;
    bool depth_write_enabled = false;
    CompareFunction depth_compare = CompareFunction::Always;
    int32_t depth_bias = 0;
    float depth_bias_slope_scale = 0.0f;
};
struct MultisampleState {
    uint32_t count = 1;
    uint32_t mask = 0xFFFFFFFFu;
    bool alpha_to_coverage_enabled = false;
};
struct BlendComponent {
    BlendFactor src_factor = BlendFactor::One;
    BlendFactor dst_factor = BlendFactor::Zero;
    BlendOperation operation = BlendOperation::Add;
};
struct BlendState {
    BlendComponent color;
    BlendComponent alpha;
};
constexpr BlendState blend_alpha() {
    return {{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
            {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
}
constexpr BlendState blend_premultiplied() {
    return {{BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add},
            {BlendFactor::One, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add}};
}
constexpr BlendState blend_additive() {
    return {{BlendFactor::SrcAlpha, BlendFactor::One, BlendOperation::Add},
            {BlendFactor::One, BlendFactor::One, BlendOperation::Add}};
}
struct ColorTargetState {
    TextureFormat format = TextureFormat::Rgba8Unorm;
    std::optional<BlendState> blend;
    ColorWrites write_mask = ColorWriteAll;
};
// A 32-bit scalar (uint, int, float or bool) the module declares with SpecId `id`, fixed for
// one pipeline: the driver folds it as a constant, so branches it decides cost nothing.
struct SpecializationConstant {
    uint32_t id = 0;
    uint32_t value = 0;  // the bits of the scalar; a bool is 0 or 1
};
struct FragmentState {
    ShaderModule module;
    std::string entry_point = "main";
    std::vector<ColorTargetState> targets;
    std::vector<SpecializationConstant> constants{};  // ids unique and declared by the module
};
struct RenderPipelineDescriptor {
    std::string label;
    PipelineLayout layout;
    VertexState vertex;
    PrimitiveState primitive;
    std::optional<DepthStencilState> depth_stencil;
    MultisampleState multisample;
    std::optional<FragmentState> fragment;
    PipelineCache cache;
};
Result<RenderPipeline> create_render_pipeline(const Device& device, const RenderPipelineDescriptor& desc);

struct ComputePipelineDescriptor {
    std::string label;
    PipelineLayout layout;
    ShaderModule module;
    std::string entry_point = "main";
    PipelineCache cache;
};
Result<ComputePipeline> create_compute_pipeline(const Device& device, const ComputePipelineDescriptor& desc);

struct PipelineCacheDescriptor {
    std::string label;
    std::span<const uint8_t> data;  // a blob saved earlier; ignored when it does not fit this device
    bool fallback = true;
};
// Needs FeaturePipelineCache.
Result<PipelineCache> create_pipeline_cache(const Device& device, const PipelineCacheDescriptor& desc);
std::vector<uint8_t> pipeline_cache_data(const Device& device, PipelineCache cache);

// ---- queries -------------------------------------------------------------------------------

enum class QueryType : uint8_t { Timestamp };
constexpr uint32_t kMaxQuerySetCount = 4096;
struct QuerySetDescriptor {
    std::string label;
    QueryType type = QueryType::Timestamp;
    uint32_t count = 0;  // 1 .. kMaxQuerySetCount
};
// Needs FeatureTimestampQuery. A query nothing wrote resolves to 0.
Result<QuerySet> create_query_set(const Device& device, const QuerySetDescriptor& desc);
// Nanoseconds per timestamp tick, to read resolved timestamps with (1 on the null back end).
double queue_timestamp_period(const Queue& queue);

// ---- queue ---------------------------------------------------------------------------------

// Writes land before any command buffer submitted after the call.
Status queue_write_buffer(const Queue& queue, Buffer buffer, uint64_t offset, std::span<const uint8_t> data);

struct TexelCopyBufferLayout {
    uint64_t offset = 0;
    uint32_t bytes_per_row = 0;
    uint32_t rows_per_image = 0;  // 0: the copy's height in blocks
};
struct TexelCopyTextureInfo {
    Texture texture;
    uint32_t mip_level = 0;
    std::array<uint32_t, 3> origin{};
    TextureAspect aspect = TextureAspect::All;
};
Status queue_write_texture(const Queue& queue, const TexelCopyTextureInfo& dst, std::span<const uint8_t> data,
                           const TexelCopyBufferLayout& layout, Extent3d size);

// Reads a MapRead buffer's bytes once the submitted work that uses it has finished (other work
// keeps running).
Result<std::vector<uint8_t>> read_mapped_buffer(const Device& device, Buffer buffer, uint64_t offset, uint64_t size);
// Writes a MapWrite buffer's bytes from the CPU once no submitted work uses it any more; unlike
// queue_write_buffer the bytes are there at once.
Status write_mapped_buffer(const Device& device, Buffer buffer, uint64_t offset, std::span<const uint8_t> data);

// One mip level and layer range of a texture, rows packed tightly, top row first.
struct TextureData {
    TextureFormat format = TextureFormat::Undefined;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t layers = 1;
    uint32_t bytes_per_row = 0;  // width times the texel size
    std::vector<uint8_t> bytes;
};
// Copies a texture's level (CopySrc usage, single-sampled, not compressed) into CPU memory: the
// copy is submitted after the work queued so far and only its own completion is waited for.
// Layers 0 means all from `first_layer` on.
Result<TextureData> read_texture(const Device& device, const Queue& queue, Texture texture, uint32_t mip_level = 0,
                                 uint32_t first_layer = 0, uint32_t layers = 1);

// ---- commands ------------------------------------------------------------------------------

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};
struct RenderPassColorAttachment {
    TextureView view;
    TextureView resolve_target;
    LoadOp load_op = LoadOp::Clear;
    StoreOp store_op = StoreOp::Store;
    Color clear_value;
};
struct RenderPassDepthStencilAttachment {
    TextureView view;
    LoadOp depth_load_op = LoadOp::Clear;
    StoreOp depth_store_op = StoreOp::Store;
    float depth_clear_value = 1.0f;
    bool depth_read_only = false;
};
// Timestamps a pass writes into a query set: one when it begins (after the work before it has
// finished) and one when it ends (its stores and resolves done). At least one index is given.
struct PassTimestampWrites {
    QuerySet query_set;
    std::optional<uint32_t> beginning_of_pass_write_index;
    std::optional<uint32_t> end_of_pass_write_index;
};
struct RenderPassDescriptor {
    std::string label;
    std::vector<RenderPassColorAttachment> color_attachments;
    std::optional<RenderPassDepthStencilAttachment> depth_stencil_attachment;
    std::optional<PassTimestampWrites> timestamp_writes{};
};
struct ComputePassDescriptor {
    std::string label;
    std::optional<PassTimestampWrites> timestamp_writes{};
};

struct CommandBuffer {
    std::shared_ptr<struct CommandList> list;
};

// Commands are recorded on the CPU and handed to the back end at submit. The first invalid
// command is kept and reported by finish().
struct CommandEncoder {
    std::unique_ptr<EncoderImpl> impl;
    CommandEncoder();
    CommandEncoder(CommandEncoder&&) noexcept;
    CommandEncoder& operator=(CommandEncoder&&) noexcept;
    ~CommandEncoder();
};
struct RenderPass {
    EncoderImpl* encoder = nullptr;
};
struct ComputePass {
    EncoderImpl* encoder = nullptr;
};

CommandEncoder create_command_encoder(const Device& device, std::string label = {});
RenderPass begin_render_pass(CommandEncoder& encoder, const RenderPassDescriptor& desc);
void set_pipeline(RenderPass& pass, RenderPipeline pipeline);
void set_bind_group(RenderPass& pass, uint32_t index, BindGroup group, std::span<const uint32_t> dynamic_offsets = {});
void set_vertex_buffer(RenderPass& pass, uint32_t slot, Buffer buffer, uint64_t offset = 0, uint64_t size = 0);
void set_index_buffer(RenderPass& pass, Buffer buffer, IndexFormat format, uint64_t offset = 0, uint64_t size = 0);
void set_viewport(RenderPass& pass, float x, float y, float width, float height, float min_depth, float max_depth);
void set_scissor_rect(RenderPass& pass, uint32_t x, uint32_t y, uint32_t width, uint32_t height);
void set_blend_constant(RenderPass& pass, Color color);
void draw(RenderPass& pass, uint32_t vertex_count, uint32_t instance_count = 1, uint32_t first_vertex = 0,
          uint32_t first_instance = 0);
void draw_indexed(RenderPass& pass, uint32_t index_count, uint32_t instance_count = 1, uint32_t first_index = 0,
                  int32_t base_vertex = 0, uint32_t first_instance = 0);
// Arguments from an Indirect buffer: 4 u32 (vertex count, instance count, first vertex, first
// instance), or for indexed draws 5 (index count, instance count, first index, base vertex as i32,
// first instance).
void draw_indirect(RenderPass& pass, Buffer buffer, uint64_t offset);
void draw_indexed_indirect(RenderPass& pass, Buffer buffer, uint64_t offset);
void end_render_pass(RenderPass& pass);
// A software device compiles a pipeline's machine code at its first draw and holds its queue
// meanwhile. From here on the encoder sets at most `count` render pipelines that no pass has set
// before (none: any number, as by default); the draws of the others are left out, until a later
// pipeline is set, and counted by first_draws_deferred. Their first draws fall to later frames.
void limit_first_draws(CommandEncoder& encoder, std::optional<uint32_t> count);
// The pipeline settings the limit has left out since the encoder was made.
uint32_t first_draws_deferred(const CommandEncoder& encoder);

ComputePass begin_compute_pass(CommandEncoder& encoder, std::string label = {});
ComputePass begin_compute_pass(CommandEncoder& encoder, const ComputePassDescriptor& desc);
void set_pipeline(ComputePass& pass, ComputePipeline pipeline);
void set_bind_group(ComputePass& pass, uint32_t index, BindGroup group, std::span<const uint32_t> dynamic_offsets = {});
void dispatch_workgroups(ComputePass& pass, uint32_t x, uint32_t y = 1, uint32_t z = 1);
// Workgroup counts x, y, z as 3 u32 in an Indirect buffer.
void dispatch_workgroups_indirect(ComputePass& pass, Buffer buffer, uint64_t offset);
void end_compute_pass(ComputePass& pass);

// Zeroes a range of a CopyDst buffer (size 0: to the end); offset and size are multiples of 4.
void clear_buffer(CommandEncoder& encoder, Buffer buffer, uint64_t offset = 0, uint64_t size = 0);

void copy_buffer_to_buffer(CommandEncoder& encoder, Buffer src, uint64_t src_offset, Buffer dst, uint64_t dst_offset,
                           uint64_t size);
struct TexelCopyBufferInfo {
    Buffer buffer;
    TexelCopyBufferLayout layout;
};
// bytes_per_row must be a multiple of 256 here, as in WebGPU.
void copy_texture_to_buffer(CommandEncoder& encoder, const TexelCopyTextureInfo& src, const TexelCopyBufferInfo& dst,
                            Extent3d size);
void copy_buffer_to_texture(CommandEncoder& encoder, const TexelCopyBufferInfo& src, const TexelCopyTextureInfo& dst,
                            Extent3d size);
void copy_texture_to_texture(CommandEncoder& encoder, const TexelCopyTextureInfo& src, const TexelCopyTextureInfo& dst,
                             Extent3d size);
void push_debug_group(CommandEncoder& encoder, std::string label);
void pop_debug_group(CommandEncoder& encoder);
// Writes queries first_query .. first_query + query_count - 1 of a set as u64 ticks into a
// QueryResolve buffer at `destination_offset` (a multiple of 256). Queries nothing wrote give 0.
void resolve_query_set(CommandEncoder& encoder, QuerySet query_set, uint32_t first_query, uint32_t query_count,
                       Buffer destination, uint64_t destination_offset);

Result<CommandBuffer> finish(CommandEncoder encoder);
Status queue_submit(const Queue& queue, std::vector<CommandBuffer> buffers);
// One buffer, as a frame submits it: no list to build.
Status queue_submit(const Queue& queue, CommandBuffer buffer);

// ---- recorded commands ---------------------------------------------------------------------

// What an encoder records, in order; the null back end also hands these to tests.
struct CmdBeginRenderPass {
    RenderPassDescriptor desc;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<BindGroup> bind_groups;  // every group set in the pass: its textures' usage
};
struct CmdEndRenderPass {};
struct CmdSetRenderPipeline {
    RenderPipeline pipeline;
};
// A group's dynamic offsets held in the command itself: a frame that sets groups with offsets
// per draw records without allocating. A group takes at most this many (set_bind_group refuses more).
inline constexpr size_t kMaxDynamicOffsets = 12;
struct DynamicOffsets {
    std::array<uint32_t, kMaxDynamicOffsets> values{};
    uint32_t count = 0;
    const uint32_t* begin() const { return values.data(); }
    const uint32_t* end() const { return values.data() + count; }
    size_t size() const { return count; }
    bool operator==(const DynamicOffsets& o) const { return std::equal(begin(), end(), o.begin(), o.end()); }
};
struct CmdSetBindGroup {
    bool compute = false;
    uint32_t index = 0;
    BindGroup group;
    DynamicOffsets dynamic_offsets;
};
struct CmdSetVertexBuffer {
    uint32_t slot = 0;
    Buffer buffer;
    uint64_t offset = 0;
    uint64_t size = 0;  // 0: to the end
};
struct CmdSetIndexBuffer {
    Buffer buffer;
    IndexFormat format = IndexFormat::Uint16;
    uint64_t offset = 0;
    uint64_t size = 0;
};
struct CmdSetViewport {
    float x = 0, y = 0, width = 0, height = 0, min_depth = 0, max_depth = 1;
};
struct CmdSetScissor {
    uint32_t x = 0, y = 0, width = 0, height = 0;
};
struct CmdSetBlendConstant {
    Color color;
};
struct CmdDraw {
    uint32_t vertex_count = 0, instance_count = 1, first_vertex = 0, first_instance = 0;
};
struct CmdDrawIndexed {
    uint32_t index_count = 0, instance_count = 1, first_index = 0;
    int32_t base_vertex = 0;
    uint32_t first_instance = 0;
};
struct CmdDrawIndirect {
    Buffer buffer;
    uint64_t offset = 0;
    bool indexed = false;
};
struct CmdBeginComputePass {
    std::string label;
    std::optional<PassTimestampWrites> timestamp_writes{};
};
struct CmdEndComputePass {};
struct CmdSetComputePipeline {
    ComputePipeline pipeline;
};
struct CmdDispatch {
    uint32_t x = 1, y = 1, z = 1;
};
struct CmdDispatchIndirect {
    Buffer buffer;
    uint64_t offset = 0;
};
struct CmdCopyBufferToBuffer {
    Buffer src;
    uint64_t src_offset = 0;
    Buffer dst;
    uint64_t dst_offset = 0;
    uint64_t size = 0;
};
struct CmdCopyTextureToBuffer {
    TexelCopyTextureInfo src;
    TexelCopyBufferInfo dst;
    Extent3d size;
};
struct CmdCopyBufferToTexture {
    TexelCopyBufferInfo src;
    TexelCopyTextureInfo dst;
    Extent3d size;
};
struct CmdCopyTextureToTexture {
    TexelCopyTextureInfo src;
    TexelCopyTextureInfo dst;
    Extent3d size;
};
struct CmdClearBuffer {
    Buffer buffer;
    uint64_t offset = 0;
    uint64_t size = 0;
};
struct CmdPushDebugGroup {
    std::string label;
};
struct CmdPopDebugGroup {};
struct CmdResolveQuerySet {
    QuerySet query_set;
    uint32_t first_query = 0;
    uint32_t query_count = 0;
    Buffer destination;
    uint64_t destination_offset = 0;
};

// Queue operations as the null back end records them.
struct CmdSubmit {
    std::string label;  // the encoder's
};
struct CmdWriteBuffer {
    Buffer buffer;
    uint64_t offset = 0;
    uint64_t size = 0;
};
struct CmdWriteTexture {
    TexelCopyTextureInfo dst;
    TexelCopyBufferLayout layout;
    Extent3d size;
};
struct CmdPresent {
    Texture texture;
};
// A pass's timestamp as the null back end writes it: each write reads 1000 ticks (1 us) after the
// device's previous one, so every timed pass of a null device takes 1 us.
struct CmdWriteTimestamp {
    QuerySet query_set;
    uint32_t index = 0;
    uint64_t ticks = 0;
};
// A new texture's subresources zeroed in a submission because it reads them before anything
// overwrote them whole (or ahead of a queue write that covers only part of them).
struct CmdClearTexture {
    Texture texture;
    uint32_t mip_level = 0;
    uint32_t base_layer = 0;
    uint32_t layer_count = 1;
};

using RecordedCommand =
    std::variant<CmdSubmit, CmdWriteBuffer, CmdWriteTexture, CmdPresent, CmdBeginRenderPass, CmdEndRenderPass,
                 CmdSetRenderPipeline, CmdSetBindGroup, CmdSetVertexBuffer, CmdSetIndexBuffer, CmdSetViewport,
                 CmdSetScissor, CmdSetBlendConstant, CmdDraw, CmdDrawIndexed, CmdDrawIndirect, CmdBeginComputePass,
                 CmdEndComputePass, CmdSetComputePipeline, CmdDispatch, CmdDispatchIndirect, CmdCopyBufferToBuffer,
                 CmdCopyTextureToBuffer, CmdCopyBufferToTexture, CmdCopyTextureToTexture, CmdClearBuffer,
                 CmdPushDebugGroup, CmdPopDebugGroup, CmdClearTexture, CmdResolveQuerySet, CmdWriteTimestamp>;

// Everything that reached a null device, in queue order: each submission as CmdSubmit followed
// by its commands, queue writes and presents where they happened.
std::vector<RecordedCommand> null_backend_commands(const Device& device);
void clear_null_backend_record(const Device& device);
// The null device keeps its log and record unless told not to: benchmarks and allocation counts
// of whole frames see the engine's work, not the record's.
void keep_null_backend_record(const Device& device, bool keep);
// Tests: while held, the null device's submitted work reads as still drawing.
void null_backend_hold_work(const Device& device, bool held);

// ---- surfaces ------------------------------------------------------------------------------

// `native_window` is an SDL_Window created with SDL_WINDOW_VULKAN.
Result<Surface> create_surface(const Instance& instance, void* native_window);

struct SurfaceCapabilities {
    std::vector<TextureFormat> formats;  // preferred first
    std::vector<PresentMode> present_modes;
    std::vector<CompositeAlphaMode> alpha_modes;
    TextureUsages usages = 0;
};
SurfaceCapabilities surface_capabilities(const Surface& surface, const Adapter& adapter);

struct SurfaceConfiguration {
    TextureUsages usage = TextureUsageRenderAttachment;
    TextureFormat format = TextureFormat::Bgra8UnormSrgb;
    uint32_t width = 0;
    uint32_t height = 0;
    PresentMode present_mode = PresentMode::Fifo;
    uint32_t desired_maximum_frame_latency = 2;
    CompositeAlphaMode alpha_mode = CompositeAlphaMode::Auto;
    // Other formats surface views may take: only the format's sRGB or linear twin, and only where
    // the adapter reports DownlevelFlagSurfaceViewFormats.
    std::vector<TextureFormat> view_formats;
};
// Configuring a lost surface makes it again for its window first.
Status configure_surface(const Surface& surface, const Device& device, const SurfaceConfiguration& config);
// The size of the surface's images as last configured (zero before the first configure). The
// device fits the images to the window's current extent, so this may differ from the size asked.
Extent3d surface_extent(const Surface& surface);

// Outdated and Lost ask for configure_surface at the window's current size; Suboptimal still
// gives a usable texture. An error is anything that configuring again cannot mend.
enum class SurfaceStatus : uint8_t { Good, Suboptimal, Timeout, Outdated, Lost };
struct SurfaceTexture {
    Texture texture;  // valid until present_surface; none unless the status is Good or Suboptimal
    SurfaceStatus status = SurfaceStatus::Good;
};
Result<SurfaceTexture> get_current_texture(const Surface& surface);
Result<SurfaceStatus> present_surface(const Surface& surface);

// How long presents waited for the queue's locks, in milliseconds: the last present and the
// longest since the device was made (zeros on the null back end).
struct PresentLockWaits {
    double last_ms = 0;
    double max_ms = 0;
    uint32_t presents = 0;
};
PresentLockWaits present_lock_waits(const Device& device);

// A surface of the null back end: no window; its images are textures of the device it is
// configured with, and presents are recorded.
struct NullSurfaceDesc {
    std::vector<TextureFormat> formats = {TextureFormat::Bgra8UnormSrgb, TextureFormat::Bgra8Unorm};
    std::vector<PresentMode> present_modes = {PresentMode::Fifo, PresentMode::Immediate, PresentMode::Mailbox};
    std::vector<CompositeAlphaMode> alpha_modes = {CompositeAlphaMode::Opaque};
    TextureUsages usages = TextureUsageRenderAttachment | TextureUsageCopySrc | TextureUsageCopyDst;
    uint32_t image_count = 3;
    // The window's current extent, which configured images fit within as a device fits its
    // swapchain (zero: any size).
    uint32_t window_width = 0;
    uint32_t window_height = 0;
};
Result<Surface> create_null_surface(const Instance& instance, const NullSurfaceDesc& desc = {});
// The next acquire of a null surface answers `status` (Timeout, Outdated, Lost: without a texture);
// queued statuses are answered in order.
void null_surface_queue_status(const Surface& surface, SurfaceStatus status);
// The null surface's window changes its extent: later configures fit within it (zero: any size).
void null_surface_set_window_extent(const Surface& surface, uint32_t width, uint32_t height);

// ---- releasing -----------------------------------------------------------------------------

// Objects live until released or until their device is gone. Releasing an object that queued work
// still uses is safe: the back end waits for that work first.
void release(const Device& device, Buffer buffer);
void release(const Device& device, Texture texture);
void release(const Device& device, TextureView view);
void release(const Device& device, Sampler sampler);
void release(const Device& device, ShaderModule module);
void release(const Device& device, BindGroupLayout layout);
void release(const Device& device, BindGroup group);
void release(const Device& device, PipelineLayout layout);
void release(const Device& device, RenderPipeline pipeline);
void release(const Device& device, ComputePipeline pipeline);
void release(const Device& device, PipelineCache cache);
void release(const Device& device, QuerySet query_set);
// Live objects of the device, all kinds together (leak checks in tests).
size_t live_object_count(const Device& device);

// ---- small facts ---------------------------------------------------------------------------

bool is_depth_format(TextureFormat format);
bool is_srgb_format(TextureFormat format);
bool is_compressed_format(TextureFormat format);
// The same format with or without its sRGB encoding (itself when there is no twin).
TextureFormat srgb_twin(TextureFormat format);
TextureFormat linear_twin(TextureFormat format);
// Bytes of one texel, or of one 4x4 block for compressed formats.
uint32_t format_block_bytes(TextureFormat format);
std::string_view format_name(TextureFormat format);
std::string_view backend_name(Backend backend);

}  // namespace zo::gpu
