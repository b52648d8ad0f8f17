// Inside the GPU layer: object records, the recorded command list and the back-end table.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <unordered_map>
#include <variant>

#include "platform/gpu/gpu.h"
#include "platform/gpu/gpu_memory.h"
#include "platform/gpu/gpu_memory_usage.h"

namespace zo::gpu {

struct BackendOps;

// Native objects of a back end: up to four 64-bit handles per record.
using Native = std::array<uint64_t, 4>;

struct InstanceImpl {
    InstanceDescriptor desc;
    void* vulkan = nullptr;  // VulkanInstance, when the Vulkan back end came up
    std::mutex messages_mutex;
    std::vector<std::string> messages;
    std::atomic<uint32_t> message_count{0};
    ~InstanceImpl();
};

struct AdapterImpl {
    std::shared_ptr<InstanceImpl> instance;
    const BackendOps* ops = nullptr;
    AdapterInfo info;
    Limits limits;
    Features features = 0;
    DownlevelCapabilities downlevel;
    Native native{};                       // Vulkan: physical device, queue family
    std::optional<NullAdapterDesc> fake;  // null back end
    std::atomic<int> failures_left{0};
};

// Mip levels and array layers of a texture.
struct SubresourceRange {
    uint32_t base_mip = 0, mip_count = 1, base_layer = 0, layer_count = 1;
};

struct BufferRecord {
    BufferDescriptor desc;
    Native native{};
    void* mapped = nullptr;
    SubAllocation memory;          // Vulkan
    uint64_t device_bytes = 0;     // what the device holds for it, as the memory usage counts it
    // Vulkan: the last submission that uses the buffer, or UINT64_MAX while a staged write to it
    // waits in a batch (queue lock held).
    uint64_t last_use_serial = 0;
    uint32_t staged_writes = 0;    // Vulkan: its staged writes still in batches (queue lock held)
    std::vector<uint8_t> bytes;    // null back end
};
struct TextureRecord {
    TextureDescriptor desc;
    Native native{};
    bool swapchain_image = false;
    bool initialized = false;
    SubAllocation memory;  // Vulkan
    uint64_t device_bytes = 0;  // what the device holds for it (0 for a surface's image)
    // Vulkan: the layout of each mip level and array layer (index mip * layers + layer) in queue
    // order: changed only while commands are recorded for submission (queue lock held).
    std::vector<uint32_t> layouts;
    // Subresources (same index) still owed their zeroing: new textures are cleared only when a use
    // reads them before anything overwrote them whole. Changed with the device lock held (Vulkan:
    // and its queue bookkeeping lock, in queue order); empty for textures never zeroed.
    std::vector<uint8_t> uncleared;
    // Null back end: each level's texels, layer after layer, rows packed.
    std::vector<std::vector<uint8_t>> levels;
};
// Array layers of a texture as subresources (a 3D texture has one).
inline uint32_t texture_layers(const TextureDescriptor& t) {
    return t.dimension == TextureDimension::D3 ? 1 : t.size.depth_or_array_layers;
}
struct ViewRecord {
    Texture texture;
    TextureViewDescriptor desc;  // resolved: no Undefined, no zero counts
    Native native{};
};
struct SamplerRecord {
    SamplerDescriptor desc;
    Native native{};
};
struct ShaderEntryPoint {
    std::string name;
    ShaderStage stage = ShaderStageVertex;
};
struct ShaderRecord {
    std::string label;
    std::vector<uint32_t> words;
    std::vector<ShaderEntryPoint> entry_points;
    std::vector<uint32_t> spec_ids;
    Native native{};
};
struct BindGroupLayoutRecord {
    BindGroupLayoutDescriptor desc;  // entries sorted by binding
    Native native{};
};
// How a bind group uses a texture's subresources or a buffer.
enum class TextureUse : uint8_t { Sampled, StorageRead, StorageWrite, Attachment, DepthReadOnly };
struct BoundTexture {
    Texture texture;
    SubresourceRange range;
    TextureUse use = TextureUse::Sampled;
    uint32_t binding = 0;
};
struct BoundBuffer {
    Buffer buffer;
    bool writable = false;
};
struct BindGroupRecord {
    BindGroupDescriptor desc;  // entries sorted by binding, buffer sizes resolved
    uint32_t dynamic_count = 0;
    std::vector<BoundTexture> textures;
    std::vector<BoundBuffer> buffers;
    Native native{};
    uint64_t marked_serial = 0;  // Vulkan: the last submission whose use it marked on its buffers
};
struct PipelineLayoutRecord {
    PipelineLayoutDescriptor desc;
    Native native{};
    // Released by its owner while pipelines made from it still live: kept for them (as WebGPU
    // does) and destroyed with the last of them; unknown to everything else.
    bool released = false;
};
// The smallest buffer a pipeline's shaders accept at one binding.
struct BindingMinSize {
    uint32_t set = 0;
    uint32_t binding = 0;
    uint64_t size = 0;
};
// What an encoder checks of a bound pipeline, shared with it so that binding a pipeline copies
// nothing and the checks outlive a pipeline released while the encoder is open.
struct PipelineChecks {
    std::string label;
    PipelineLayout layout;
    uint32_t vertex_buffer_count = 0;
    std::vector<BindingMinSize> min_sizes;
};

struct RenderPipelineRecord {
    std::vector<BindingMinSize> min_sizes;  // known when pipelines are checked against their shaders
    std::shared_ptr<const PipelineChecks> checks;
    std::string label;
    PipelineLayout layout;
    std::vector<TextureFormat> color_formats;
    TextureFormat depth_format = TextureFormat::Undefined;
    uint32_t sample_count = 1;
    uint32_t vertex_buffer_count = 0;
    bool drawn = false;  // set in a pass once: the limit on first draws lets it by from then on
    Native native{};
};
struct ComputePipelineRecord {
    std::vector<BindingMinSize> min_sizes;
    std::shared_ptr<const PipelineChecks> checks;
    std::string label;
    PipelineLayout layout;
    Native native{};
};
struct PipelineCacheRecord {
    std::string label;
    std::vector<uint8_t> initial;
    Native native{};
};
struct QuerySetRecord {
    QuerySetDescriptor desc;
    Native native{};
    // Vulkan: queries written at least once, in queue order (queue lock held). Only these are
    // copied at a resolve: waiting on a query nothing writes would never end.
    std::vector<uint8_t> written;
    std::vector<uint64_t> values;  // null back end: 0 until written
};

// ---- the recorded command list -------------------------------------------------------------

// The Cmd* records are public (gpu.h): the null back end hands them to tests.
using Command = std::variant<CmdBeginRenderPass, CmdEndRenderPass, CmdSetRenderPipeline, CmdSetBindGroup,
                             CmdSetVertexBuffer, CmdSetIndexBuffer, CmdSetViewport, CmdSetScissor,
                             CmdSetBlendConstant, CmdDraw, CmdDrawIndexed, CmdDrawIndirect, CmdBeginComputePass,
                             CmdEndComputePass, CmdSetComputePipeline, CmdDispatch, CmdDispatchIndirect,
                             CmdCopyBufferToBuffer, CmdCopyTextureToBuffer, CmdCopyBufferToTexture,
                             CmdCopyTextureToTexture, CmdClearBuffer, CmdPushDebugGroup, CmdPopDebugGroup,
                             CmdResolveQuerySet>;

template <typename Record>
using Table = std::unordered_map<uint32_t, Record>;

// Same-sized blocks handed back and given out again, so that the objects a frame makes and drops
// (its command list, its encoder) stop reaching the heap once a few frames have run. Thread-safe:
// a list may end on the queue's thread.
struct BlockPool {
    std::mutex mutex;
    std::vector<void*> free;
    size_t block_size = 0;
    BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    ~BlockPool();
    void* take(size_t bytes);
    void give(void* block, size_t bytes);
};

// An allocator over a shared pool: the pool lives as long as the last block made from it.
template <typename T>
struct PoolAllocator {
    using value_type = T;
    std::shared_ptr<BlockPool> pool;
    explicit PoolAllocator(std::shared_ptr<BlockPool> p) : pool(std::move(p)) {}
    template <typename U>
    PoolAllocator(const PoolAllocator<U>& other) : pool(other.pool) {}
    T* allocate(size_t n) { return static_cast<T*>(pool->take(n * sizeof(T))); }
    void deallocate(T* p, size_t n) { pool->give(p, n * sizeof(T)); }
    template <typename U>
    bool operator==(const PoolAllocator<U>& other) const { return pool == other.pool; }
};

struct DeviceImpl {
    std::shared_ptr<AdapterImpl> adapter;
    const BackendOps* ops = nullptr;
    std::string label;
    Features features = 0;
    Limits limits;
    void* backend = nullptr;  // back-end device state

    std::mutex mutex;  // guards the tables and the next id
    uint32_t next_id = 1;
    Table<BufferRecord> buffers;
    Table<TextureRecord> textures;
    Table<ViewRecord> views;
    Table<SamplerRecord> samplers;
    Table<ShaderRecord> shaders;
    Table<BindGroupLayoutRecord> bind_group_layouts;
    Table<BindGroupRecord> bind_groups;
    Table<PipelineLayoutRecord> pipeline_layouts;
    Table<RenderPipelineRecord> render_pipelines;
    Table<ComputePipelineRecord> compute_pipelines;
    Table<PipelineCacheRecord> pipeline_caches;
    Table<QuerySetRecord> query_sets;

    double timestamp_period = 1.0;  // nanoseconds per timestamp tick, set by the back end

    // Pipelines are checked against their shaders' bindings (validation or a debug build).
    bool reflect = false;

    // How long presents waited for the queue's locks (Vulkan).
    std::atomic<uint64_t> present_wait_last_ns{0};
    std::atomic<uint64_t> present_wait_max_ns{0};
    std::atomic<uint32_t> presents{0};
    // Tests only: runs on a writing thread once its staging room is reserved, before its bytes are
    // copied there without the queue's lock (Vulkan; writes above 4 KiB). Set before any other
    // thread uses the device.
    std::function<void()> staging_copy_hook;
    // Vulkan on a CPU or integrated device: a small queue write into a buffer whose memory is mapped
    // and coherent, and that no submission still uses, is copied straight into it. Set by the back
    // end; tests turn it off to take the staged path, as a discrete device does.
    std::atomic<bool> direct_buffer_writes{false};
    std::atomic<uint64_t> direct_buffer_write_count{0};  // such writes so far (tests, the bench)

    // Null back end: submissions so far, and a test's hold that makes them read as still drawing.
    std::atomic<uint64_t> null_submissions{0};
    std::atomic<bool> null_work_held{false};
    std::atomic<bool> null_keeps_record{true};
    std::atomic<int64_t> null_work_ns{0};  // steady-clock time spent in the null device's queue work
    uint64_t null_ticks = 0;  // the last timestamp a null submission wrote (device lock held)

    // Storage of ended encoders and of released command lists, handed to the next ones so that a
    // steady frame records without growing anything. Its own lock: lists end under other locks.
    std::mutex spare_mutex;
    std::vector<std::shared_ptr<struct EncoderScratch>> spare_encoder_scratch;
    std::vector<std::vector<Command>> spare_commands;
    std::vector<std::vector<Texture>> spare_swapchain_lists;
    std::vector<CmdBeginRenderPass> spare_passes;  // their descriptors' and group lists' storage
    std::shared_ptr<BlockPool> list_blocks = std::make_shared<BlockPool>();  // the lists themselves
    // Nodes of released views, for the next views: a frame makes one for the window's image.
    std::vector<Table<ViewRecord>::node_type> spare_view_nodes;

    std::mutex log_mutex;
    std::vector<std::string> log;             // null back end
    std::vector<RecordedCommand> recorded;    // null back end

    ~DeviceImpl();
};

struct CommandList {
    std::shared_ptr<DeviceImpl> device;
    std::string label;
    std::vector<Command> commands;
    std::vector<Texture> swapchain_textures;  // surface images this list renders to
    std::atomic<bool> submitted{false};       // a command buffer runs once

    CommandList() = default;
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;
    ~CommandList();  // hands its storage back to the device for the next list
};

// ---- back ends -----------------------------------------------------------------------------

// One table per back end; the front end checks every descriptor before calling in.
struct BackendOps {
    Backend backend = Backend::Empty;
    std::vector<std::shared_ptr<AdapterImpl>> (*enumerate_adapters)(const std::shared_ptr<InstanceImpl>&) = nullptr;
    TextureFormatFeatures (*format_features)(const AdapterImpl&, TextureFormat) = nullptr;
    bool (*surface_supported)(const AdapterImpl&, const SurfaceImpl&) = nullptr;
    Status (*create_device)(DeviceImpl&, const DeviceDescriptor&) = nullptr;
    void (*destroy_device)(DeviceImpl&) = nullptr;
    void (*wait_idle)(DeviceImpl&) = nullptr;

    Status (*create_buffer)(DeviceImpl&, BufferRecord&) = nullptr;
    void (*destroy_buffer)(DeviceImpl&, BufferRecord&) = nullptr;
    Status (*create_texture)(DeviceImpl&, TextureRecord&) = nullptr;
    void (*destroy_texture)(DeviceImpl&, TextureRecord&) = nullptr;
    Status (*create_view)(DeviceImpl&, const TextureRecord&, ViewRecord&) = nullptr;
    void (*destroy_view)(DeviceImpl&, ViewRecord&) = nullptr;
    Status (*create_sampler)(DeviceImpl&, SamplerRecord&) = nullptr;
    void (*destroy_sampler)(DeviceImpl&, SamplerRecord&) = nullptr;
    Status (*create_shader)(DeviceImpl&, ShaderRecord&) = nullptr;
    void (*destroy_shader)(DeviceImpl&, ShaderRecord&) = nullptr;
    Status (*create_bind_group_layout)(DeviceImpl&, BindGroupLayoutRecord&) = nullptr;
    void (*destroy_bind_group_layout)(DeviceImpl&, BindGroupLayoutRecord&) = nullptr;
    // Runs with the device lock held: may read the other tables.
    Status (*create_bind_group)(DeviceImpl&, const BindGroupLayoutRecord&, BindGroupRecord&) = nullptr;
    void (*destroy_bind_group)(DeviceImpl&, BindGroupRecord&) = nullptr;
    Status (*create_pipeline_layout)(DeviceImpl&, PipelineLayoutRecord&) = nullptr;
    void (*destroy_pipeline_layout)(DeviceImpl&, PipelineLayoutRecord&) = nullptr;
    Status (*create_render_pipeline)(DeviceImpl&, const RenderPipelineDescriptor&, RenderPipelineRecord&) = nullptr;
    void (*destroy_render_pipeline)(DeviceImpl&, RenderPipelineRecord&) = nullptr;
    Status (*create_compute_pipeline)(DeviceImpl&, const ComputePipelineDescriptor&, ComputePipelineRecord&) = nullptr;
    void (*destroy_compute_pipeline)(DeviceImpl&, ComputePipelineRecord&) = nullptr;
    Status (*create_pipeline_cache)(DeviceImpl&, PipelineCacheRecord&, bool fallback) = nullptr;
    void (*destroy_pipeline_cache)(DeviceImpl&, PipelineCacheRecord&) = nullptr;
    std::vector<uint8_t> (*pipeline_cache_data)(DeviceImpl&, PipelineCacheRecord&) = nullptr;
    Status (*create_query_set)(DeviceImpl&, QuerySetRecord&) = nullptr;
    void (*destroy_query_set)(DeviceImpl&, QuerySetRecord&) = nullptr;

    Status (*write_buffer)(DeviceImpl&, Buffer, BufferRecord&, uint64_t offset, std::span<const uint8_t>) = nullptr;
    Status (*write_texture)(DeviceImpl&, TextureRecord&, const TexelCopyTextureInfo&, std::span<const uint8_t>,
                            const TexelCopyBufferLayout&, Extent3d) = nullptr;
    Status (*submit)(DeviceImpl&, std::span<const CommandList* const>) = nullptr;
    Status (*read_buffer)(DeviceImpl&, BufferRecord&, uint64_t offset, uint64_t size, std::vector<uint8_t>&) = nullptr;
    Status (*write_mapped)(DeviceImpl&, BufferRecord&, uint64_t offset, std::span<const uint8_t>) = nullptr;
    MemoryStats (*memory_stats)(DeviceImpl&) = nullptr;
    // The newest submission's serial, and a wait of at most timeout for a serial to finish.
    uint64_t (*submission_serial)(DeviceImpl&) = nullptr;
    bool (*wait_serial)(DeviceImpl&, uint64_t serial, std::chrono::nanoseconds timeout) = nullptr;
    // The back end's own share of the usage: its staging chunks and the memory it took from the
    // driver (called without the device lock).
    void (*memory_usage)(DeviceImpl&, MemoryUsage&) = nullptr;
    // Bytes of a pipeline cache's data (device lock held).
    uint64_t (*pipeline_cache_size)(DeviceImpl&, const PipelineCacheRecord&) = nullptr;
    // Gives back what the back end keeps for reuse: spare staging chunks and empty device blocks
    // (called without the device lock).
    void (*trim_memory)(DeviceImpl&) = nullptr;
};

extern const BackendOps vulkan_backend_ops;
extern const BackendOps null_backend_ops;

// Vulkan-only pieces (surfaces exist only there).
Status vulkan_create_instance(InstanceImpl& instance);
void vulkan_destroy_instance(InstanceImpl& instance);
Result<Surface> vulkan_create_surface(const std::shared_ptr<InstanceImpl>& instance, void* native_window);
SurfaceCapabilities vulkan_surface_capabilities(SurfaceImpl& surface, const AdapterImpl& adapter);
Status vulkan_configure_surface(SurfaceImpl& surface, const std::shared_ptr<DeviceImpl>& device,
                                const SurfaceConfiguration& config);
Extent3d vulkan_surface_extent(const SurfaceImpl& surface);
Result<SurfaceTexture> vulkan_get_current_texture(SurfaceImpl& surface);
Result<SurfaceStatus> vulkan_present(SurfaceImpl& surface);

// Surfaces of the null back end (SurfaceImpl::null).
struct NullSurfaceState {
    NullSurfaceDesc desc;
    std::shared_ptr<DeviceImpl> device;
    SurfaceConfiguration config;
    std::vector<uint32_t> image_ids;
    uint32_t next_image = 0;
    int32_t current = -1;
    std::vector<SurfaceStatus> queued_statuses;  // answered by the next acquires, first first
    ~NullSurfaceState();
};
Result<Surface> null_create_surface(const std::shared_ptr<InstanceImpl>& instance, const NullSurfaceDesc& desc);
SurfaceCapabilities null_surface_capabilities(NullSurfaceState& surface);
Status null_configure_surface(NullSurfaceState& surface, const std::shared_ptr<DeviceImpl>& device,
                              const SurfaceConfiguration& config);
Result<SurfaceTexture> null_get_current_texture(NullSurfaceState& surface);
Result<SurfaceStatus> null_present(NullSurfaceState& surface);
NullSurfaceState* null_surface_state(const SurfaceImpl& surface);

// Records a line in the instance's validation log (Vulkan debug messenger).
void note_validation_message(InstanceImpl& instance, std::string text);

// Lookups for back ends; the caller holds the device lock or owns the objects' lifetime.
template <typename Record, typename H>
Record* find_record(Table<Record>& table, H handle) {
    auto it = table.find(handle.id);
    return it == table.end() ? nullptr : &it->second;
}

// The first kind of object a recorded list uses that was released since, or empty (device lock held).
std::string first_released_object(DeviceImpl& d, const CommandList& list);

// ---- lazy zeroing of new textures (device lock held) ------------------------------------------

// Subresources to zero before the commands that need them.
struct TextureClear {
    Texture texture;
    SubresourceRange range;  // one mip level, a run of layers
};
// At creation: every subresource owed its zeroing, except where a texture cannot be cleared
// (compressed, multisampled: those start undefined).
void mark_texture_uncleared(TextureRecord& t);
// Bytes the zeroing of `t`'s still uncleared subresources would touch.
uint64_t uncleared_bytes(const TextureRecord& t);
// A copy box covering its whole level, every texel of each layer it names.
bool covers_level(const TextureDescriptor& t, const TexelCopyTextureInfo& copy, Extent3d size);
// A write of `size` at `copy` into texture `h`: a whole-level write settles its subresources, a
// partial one first needs them zeroed (appended to `out`).
void note_texture_write(Texture h, TextureRecord& t, const TexelCopyTextureInfo& copy, Extent3d size,
                        std::vector<TextureClear>& out);
// The zeroing the lists need, in queue order: subresources read (sampled, loaded, copied from,
// stored to) before anything overwrote them whole. Made ahead of the lists' first command.
void note_submission_clears(DeviceImpl& d, std::span<const CommandList* const> lists, std::vector<TextureClear>& out);

// Texel blocks of a copy: block width/height is 4 for compressed formats.
uint32_t format_block_dim(TextureFormat format);

// The subresources a texel copy touches: its level and its layer range (one layer for 3D).
SubresourceRange copy_subresources(const TextureDescriptor& texture, const TexelCopyTextureInfo& copy, Extent3d size);

// SPIR-V: the module's entry points, and the check of one entry point's bindings against a
// pipeline's bind group layouts (an error naming the shader, set and binding, or empty); buffer
// bindings' smallest sizes are appended to `sizes`.
Result<std::vector<ShaderEntryPoint>> spirv_entry_points(std::span<const uint32_t> words);
// The SpecId of every specialisation constant the module declares.
std::vector<uint32_t> spirv_spec_ids(std::span<const uint32_t> words);
std::string check_shader_bindings(const ShaderRecord& shader, const std::string& entry, ShaderStage stage,
                                  const std::vector<const BindGroupLayoutRecord*>& layouts,
                                  std::vector<BindingMinSize>& sizes);

}  // namespace zo::gpu
