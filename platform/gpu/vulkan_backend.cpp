// The Vulkan 1.3 back end: dynamic rendering, synchronization2, one queue, a timeline semaphore
// counting finished submissions. Recorded command lists are translated at submit time, in queue
// order, so the layout of every mip level and array layer is known exactly when each command is
// recorded and changes only where a command needs another. Barriers stay simple: each pass or copy
// is fenced by a full memory barrier (dispatches only where they share a written resource).
// Memory comes from the sub-allocator, queue writes from per-submission staging chunks.
// Locks: queue_mutex guards the queue's bookkeeping and is never held across a copy into staging
// or a present; submit_mutex serialises only the calls on the VkQueue itself.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>

#include <SDL.h>
#include <SDL_vulkan.h>
#include <fmt/format.h>
#include <vulkan/vulkan.h>

#include "platform/gpu/gpu_internal.h"
#include "platform/log.h"

// Vulkan structures are initialised as `Info x{VK_STRUCTURE_TYPE_...}`: the remaining members are
// zeroed by aggregate initialisation, which is exactly what the API expects.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace zo::gpu {

namespace {

constexpr const char* kValidationLayer = "VK_LAYER_KHRONOS_validation";

std::string vk_error(std::string_view what, VkResult r) { return fmt::format("{} failed (VkResult {})", what, static_cast<int>(r)); }

struct VulkanInstance {
    VkInstance instance = VK_NULL_HANDLE;
    VkDebugUtilsMessengerEXT messenger = VK_NULL_HANDLE;
    bool debug_utils = false;
    bool surfaces = false;
    PFN_vkSetDebugUtilsObjectNameEXT set_name = nullptr;
    PFN_vkCmdBeginDebugUtilsLabelEXT begin_label = nullptr;
    PFN_vkCmdEndDebugUtilsLabelEXT end_label = nullptr;
};

VulkanInstance& vk_instance(const InstanceImpl& i) { return *static_cast<VulkanInstance*>(i.vulkan); }

// A block of host-visible memory that queue writes are copied into before the GPU copies them on.
struct StagingChunk {
    VkBuffer buffer = VK_NULL_HANDLE;
    SubAllocation memory;
    uint64_t size = 0;
    uint64_t used = 0;
    bool one_off = false;  // sized for one large write: destroyed, not reused
    uint32_t writers = 0;  // copies into it under way outside the lock: it stays with its batch
};

// One command pool with its one primary command buffer, reset and reused once its work is done.
struct CommandSlot {
    VkCommandPool pool = VK_NULL_HANDLE;
    VkCommandBuffer cmd = VK_NULL_HANDLE;
};

struct Submission {
    uint64_t serial = 0;
    std::vector<CommandSlot> slots;
    std::vector<StagingChunk> chunks;
    std::vector<VkSemaphore> semaphores;  // acquire semaphores to reuse
};

struct SwapchainWait {
    VkSemaphore acquire = VK_NULL_HANDLE;
    VkSemaphore present = VK_NULL_HANDLE;
    bool consumed = false;
};

// A queue write or a new buffer's zeroing, recorded when its batch is submitted: all of them
// land in one copy pass ahead of that submission's commands.
struct UploadOp {
    enum Kind : uint8_t { FillBuffer, CopyToBuffer, CopyToTexture } kind = FillBuffer;
    VkBuffer src = VK_NULL_HANDLE;
    uint64_t src_offset = 0;
    VkBuffer dst = VK_NULL_HANDLE;  // buffers
    uint32_t dst_id = 0;            // CopyToBuffer: the target, whose last use becomes the op's submission
    uint64_t dst_offset = 0;
    uint64_t size = 0;
    TexelCopyTextureInfo texture;  // CopyToTexture
    TexelCopyBufferLayout layout;
    Extent3d extent;
    // The whole write this op is a band of (itself when not cut): whether the texture still needs
    // zeroing is decided for the write, so a whole-level write cut in bands needs none.
    TexelCopyTextureInfo write_box;
    Extent3d write_extent;
};

// The uploads one thread made since its last submission. They go with that thread's next
// submission; another thread's submission sends them first on their own, and a batch that reaches
// the upload budget is sent on its own at once, so no submission carries more than the budget.
struct UploadBatch {
    std::thread::id thread;
    std::vector<UploadOp> ops;
    std::vector<StagingChunk> chunks;      // what the ops read from
    uint64_t bytes = 0;                    // staged bytes plus the zeroing the writes will need
    std::vector<uint32_t> counted_clears;  // textures whose zeroing `bytes` holds
    uint64_t last_flush = 0;               // serial of the batch's last submission of its own
};

// ---- barriers --------------------------------------------------------------------------------

// A full memory barrier (every earlier write reaches every later access) plus layout changes of
// subresource ranges. Passes and copies are fenced this way; dispatches within a compute pass get
// one only where they share a written resource.
struct Barriers {
    std::vector<VkImageMemoryBarrier2> images;
    void image(VkImage image, VkImageAspectFlags aspect, VkImageLayout from, VkImageLayout to, uint32_t mip,
               uint32_t mips, uint32_t layer, uint32_t layers) {
        VkImageMemoryBarrier2 b{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER_2};
        b.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        b.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        b.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        b.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        b.oldLayout = from;
        b.newLayout = to;
        b.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
        b.image = image;
        b.subresourceRange = {aspect, mip, mips, layer, layers};
        images.push_back(b);
    }
    void emit(VkCommandBuffer cmd) {
        VkMemoryBarrier2 m{VK_STRUCTURE_TYPE_MEMORY_BARRIER_2};
        m.srcStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        m.srcAccessMask = VK_ACCESS_2_MEMORY_WRITE_BIT;
        m.dstStageMask = VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT;
        m.dstAccessMask = VK_ACCESS_2_MEMORY_READ_BIT | VK_ACCESS_2_MEMORY_WRITE_BIT;
        VkDependencyInfo dep{VK_STRUCTURE_TYPE_DEPENDENCY_INFO};
        dep.memoryBarrierCount = 1;
        dep.pMemoryBarriers = &m;
        dep.imageMemoryBarrierCount = static_cast<uint32_t>(images.size());
        dep.pImageMemoryBarriers = images.data();
        vkCmdPipelineBarrier2(cmd, &dep);
        images.clear();
    }
};

// Resources touched by the dispatches of a compute pass since its last barrier.
struct DispatchHazards {
    std::vector<uint64_t> read, written;  // buffer ids, texture ids with the top bit set
    static bool has(const std::vector<uint64_t>& v, uint64_t k) { return std::find(v.begin(), v.end(), k) != v.end(); }
};
// A buffer write waiting, with the others since the last barrier, to go out in its copy command.
struct QueuedBufferCopy {
    VkBuffer src = VK_NULL_HANDLE;
    VkBuffer dst = VK_NULL_HANDLE;
    VkBufferCopy region{};
};
// Copy commands go per target, then per staging buffer; regions in destination order.
bool queued_copy_before(const QueuedBufferCopy& a, const QueuedBufferCopy& b) {
    if (a.dst != b.dst) return std::less<VkBuffer>{}(a.dst, b.dst);
    if (a.src != b.src) return std::less<VkBuffer>{}(a.src, b.src);
    return a.region.dstOffset < b.region.dstOffset;
}
// Storage the replay of a submission reuses, so that a steady frame's submission allocates nothing
// once it has grown to the frame (queue_mutex held).
struct ReplayScratch {
    Barriers list_barriers, submit_barriers, upload_barriers;
    std::vector<VkRenderingAttachmentInfo> colors;
    struct Bound {
        BindGroup group;
        std::vector<uint32_t> offsets;
        bool dirty = false;
    };
    std::array<Bound, kMaxBindGroups> bound{};
    std::vector<uint64_t> reads, writes;
    DispatchHazards hazards;
    std::vector<TextureClear> clears;
    std::vector<UploadOp> ops;
    std::vector<QueuedBufferCopy> copies;
    std::vector<VkBufferCopy> regions;
    // Written ranges per copy target since the last barrier; emptied, not erased, between barriers.
    // `end` is the furthest of them: a write at or past it overlaps none, without a scan (a frame's
    // many small writes to one buffer mostly come in rising order).
    struct WrittenRanges {
        std::vector<std::pair<uint64_t, uint64_t>> ranges;
        uint64_t end = 0;
    };
    std::unordered_map<uint64_t, WrittenRanges> written;
    std::vector<VkCommandBufferSubmitInfo> submit_cmds;
    std::vector<VkSemaphoreSubmitInfo> wait_infos, signal_infos;
    std::vector<VkSemaphore> submit_waits, submit_signals;  // a frame's surface semaphores
    std::vector<VkSemaphore> waits, signals;
};

struct VulkanDevice {
    VulkanInstance* vi = nullptr;
    DeviceImpl* owner = nullptr;
    VkPhysicalDevice physical = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    uint32_t family = 0;
    VkQueue queue = VK_NULL_HANDLE;
    VkPhysicalDeviceMemoryProperties memory{};
    bool anisotropy = false;
    VkSemaphore timeline = VK_NULL_HANDLE;  // counts finished submissions by serial

    MemoryAllocator allocator;  // thread-safe on its own

    std::mutex descriptor_mutex;  // guards the descriptor pools
    std::vector<VkDescriptorPool> descriptor_pools;
    size_t descriptor_pool_current = 0;

    std::mutex submit_mutex;  // the VkQueue's own calls: submit, present, wait idle
    std::mutex queue_mutex;   // guards everything below (taken before submit_mutex)
    std::vector<UploadBatch> batches;
    UploadBatch spare_batch;  // the storage of the last batch to empty, for the next one
    std::vector<StagingChunk> carried;  // chunks of emptied batches: retired with the next submission
    std::vector<std::function<void()>> after_flush;  // destructions waiting for the batches to go out
    std::vector<StagingChunk> free_chunks;
    // Oldest first. A vector, and finished submissions kept in spare_submissions with their lists'
    // storage: a frame's submission reaches the heap only while the counts still grow.
    std::vector<Submission> in_flight;
    std::vector<Submission> spare_submissions;
    uint64_t submitted = 0;  // serial of the last submission
    uint64_t completed = 0;
    DeferredQueue deletions;
    std::vector<CommandSlot> free_slots;
    std::vector<VkSemaphore> free_semaphores;
    std::unordered_map<uint32_t, SwapchainWait> swapchain_waits;  // acquired image texture id -> semaphores
    ReplayScratch replay;
};

VulkanDevice& vk_device(const DeviceImpl& d) { return *static_cast<VulkanDevice*>(d.backend); }

template <typename T>
T from_native(uint64_t v) {
    return reinterpret_cast<T>(static_cast<uintptr_t>(v));
}
template <typename T>
uint64_t to_native(T v) {
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(v));
}

// A name that ends in a terminator just past its view (a string's, a stack buffer's).
void set_name(VulkanDevice& vd, VkObjectType type, uint64_t handle, std::string_view terminated) {
    if (!vd.vi->set_name || terminated.empty() || handle == 0) return;
    VkDebugUtilsObjectNameInfoEXT info{VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
    info.objectType = type;
    info.objectHandle = handle;
    info.pObjectName = terminated.data();
    vd.vi->set_name(vd.device, &info);
}
void set_name(VulkanDevice& vd, VkObjectType type, uint64_t handle, const std::string& label) {
    set_name(vd, type, handle, std::string_view(label.c_str(), label.size()));
}

// ---- conversions -----------------------------------------------------------------------------

VkFormat vk_format(TextureFormat f) {
    switch (f.kind) {
        case TextureFormatKind::Undefined: return VK_FORMAT_UNDEFINED;
        case TextureFormatKind::R8Unorm: return VK_FORMAT_R8_UNORM;
        case TextureFormatKind::Rg8Unorm: return VK_FORMAT_R8G8_UNORM;
        case TextureFormatKind::Rgba8Unorm: return VK_FORMAT_R8G8B8A8_UNORM;
        case TextureFormatKind::Rgba8UnormSrgb: return VK_FORMAT_R8G8B8A8_SRGB;
        case TextureFormatKind::Bgra8Unorm: return VK_FORMAT_B8G8R8A8_UNORM;
        case TextureFormatKind::Bgra8UnormSrgb: return VK_FORMAT_B8G8R8A8_SRGB;
        case TextureFormatKind::R16Float: return VK_FORMAT_R16_SFLOAT;
        case TextureFormatKind::Rg16Float: return VK_FORMAT_R16G16_SFLOAT;
        case TextureFormatKind::Rgba16Float: return VK_FORMAT_R16G16B16A16_SFLOAT;
        case TextureFormatKind::R32Float: return VK_FORMAT_R32_SFLOAT;
        case TextureFormatKind::Rg32Float: return VK_FORMAT_R32G32_SFLOAT;
        case TextureFormatKind::Rgba32Float: return VK_FORMAT_R32G32B32A32_SFLOAT;
        case TextureFormatKind::R32Uint: return VK_FORMAT_R32_UINT;
        case TextureFormatKind::Rgb10a2Unorm: return VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        case TextureFormatKind::Depth32Float: return VK_FORMAT_D32_SFLOAT;
        case TextureFormatKind::Bc1RgbaUnorm: return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
        case TextureFormatKind::Bc1RgbaUnormSrgb: return VK_FORMAT_BC1_RGBA_SRGB_BLOCK;
        case TextureFormatKind::Bc3RgbaUnorm: return VK_FORMAT_BC3_UNORM_BLOCK;
        case TextureFormatKind::Bc3RgbaUnormSrgb: return VK_FORMAT_BC3_SRGB_BLOCK;
        case TextureFormatKind::Bc4RUnorm: return VK_FORMAT_BC4_UNORM_BLOCK;
        case TextureFormatKind::Bc5RgUnorm: return VK_FORMAT_BC5_UNORM_BLOCK;
        case TextureFormatKind::Bc7RgbaUnorm: return VK_FORMAT_BC7_UNORM_BLOCK;
        case TextureFormatKind::Bc7RgbaUnormSrgb: return VK_FORMAT_BC7_SRGB_BLOCK;
        case TextureFormatKind::Astc: return VK_FORMAT_UNDEFINED;  // no ASTC textures here
    }
    return VK_FORMAT_UNDEFINED;
}

TextureFormat from_vk_format(VkFormat f) {
    for (int i = 1; i <= static_cast<int>(TextureFormatKind::Bc7RgbaUnormSrgb); ++i) {
        TextureFormat t{static_cast<TextureFormatKind>(i)};
        if (vk_format(t) == f) return t;
    }
    return TextureFormat::Undefined;
}

VkImageAspectFlags aspect_of(TextureFormat f) {
    return is_depth_format(f) ? VK_IMAGE_ASPECT_DEPTH_BIT : VK_IMAGE_ASPECT_COLOR_BIT;
}

VkSampleCountFlagBits vk_samples(uint32_t n) { return static_cast<VkSampleCountFlagBits>(n); }

VkCompareOp vk_compare(CompareFunction c) {
    switch (c) {
        case CompareFunction::Never: return VK_COMPARE_OP_NEVER;
        case CompareFunction::Less: return VK_COMPARE_OP_LESS;
        case CompareFunction::Equal: return VK_COMPARE_OP_EQUAL;
        case CompareFunction::LessEqual: return VK_COMPARE_OP_LESS_OR_EQUAL;
        case CompareFunction::Greater: return VK_COMPARE_OP_GREATER;
        case CompareFunction::NotEqual: return VK_COMPARE_OP_NOT_EQUAL;
        case CompareFunction::GreaterEqual: return VK_COMPARE_OP_GREATER_OR_EQUAL;
        case CompareFunction::Undefined:
        case CompareFunction::Always: return VK_COMPARE_OP_ALWAYS;
    }
    return VK_COMPARE_OP_ALWAYS;
}

VkSamplerAddressMode vk_address(AddressMode m) {
    switch (m) {
        case AddressMode::ClampToEdge: return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
        case AddressMode::Repeat: return VK_SAMPLER_ADDRESS_MODE_REPEAT;
        case AddressMode::MirrorRepeat: return VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT;
    }
    return VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
}

VkFormat vk_vertex_format(VertexFormat f) {
    switch (f) {
        case VertexFormat::Uint8x4: return VK_FORMAT_R8G8B8A8_UINT;
        case VertexFormat::Unorm8x4: return VK_FORMAT_R8G8B8A8_UNORM;
        case VertexFormat::Snorm8x4: return VK_FORMAT_R8G8B8A8_SNORM;
        case VertexFormat::Uint16x2: return VK_FORMAT_R16G16_UINT;
        case VertexFormat::Uint16x4: return VK_FORMAT_R16G16B16A16_UINT;
        case VertexFormat::Unorm16x2: return VK_FORMAT_R16G16_UNORM;
        case VertexFormat::Unorm16x4: return VK_FORMAT_R16G16B16A16_UNORM;
        case VertexFormat::Float16x2: return VK_FORMAT_R16G16_SFLOAT;
        case VertexFormat::Float16x4: return VK_FORMAT_R16G16B16A16_SFLOAT;
        case VertexFormat::Float32: return VK_FORMAT_R32_SFLOAT;
        case VertexFormat::Float32x2: return VK_FORMAT_R32G32_SFLOAT;
        case VertexFormat::Float32x3: return VK_FORMAT_R32G32B32_SFLOAT;
        case VertexFormat::Float32x4: return VK_FORMAT_R32G32B32A32_SFLOAT;
        case VertexFormat::Uint32: return VK_FORMAT_R32_UINT;
        case VertexFormat::Uint32x2: return VK_FORMAT_R32G32_UINT;
        case VertexFormat::Uint32x3: return VK_FORMAT_R32G32B32_UINT;
        case VertexFormat::Uint32x4: return VK_FORMAT_R32G32B32A32_UINT;
        case VertexFormat::Sint32: return VK_FORMAT_R32_SINT;
        case VertexFormat::Sint32x2: return VK_FORMAT_R32G32_SINT;
        case VertexFormat::Sint32x4: return VK_FORMAT_R32G32B32A32_SINT;
    }
    return VK_FORMAT_UNDEFINED;
}

VkBlendFactor vk_blend_factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return VK_BLEND_FACTOR_ZERO;
        case BlendFactor::One: return VK_BLEND_FACTOR_ONE;
        case BlendFactor::Src: return VK_BLEND_FACTOR_SRC_COLOR;
        case BlendFactor::OneMinusSrc: return VK_BLEND_FACTOR_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return VK_BLEND_FACTOR_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return VK_BLEND_FACTOR_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::Dst: return VK_BLEND_FACTOR_DST_COLOR;
        case BlendFactor::OneMinusDst: return VK_BLEND_FACTOR_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha: return VK_BLEND_FACTOR_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return VK_BLEND_FACTOR_ONE_MINUS_DST_ALPHA;
        case BlendFactor::SrcAlphaSaturated: return VK_BLEND_FACTOR_SRC_ALPHA_SATURATE;
        case BlendFactor::Constant: return VK_BLEND_FACTOR_CONSTANT_COLOR;
        case BlendFactor::OneMinusConstant: return VK_BLEND_FACTOR_ONE_MINUS_CONSTANT_COLOR;
    }
    return VK_BLEND_FACTOR_ONE;
}

VkBlendOp vk_blend_op(BlendOperation o) {
    switch (o) {
        case BlendOperation::Add: return VK_BLEND_OP_ADD;
        case BlendOperation::Subtract: return VK_BLEND_OP_SUBTRACT;
        case BlendOperation::ReverseSubtract: return VK_BLEND_OP_REVERSE_SUBTRACT;
        case BlendOperation::Min: return VK_BLEND_OP_MIN;
        case BlendOperation::Max: return VK_BLEND_OP_MAX;
    }
    return VK_BLEND_OP_ADD;
}

VkShaderStageFlags vk_stages(ShaderStages s) {
    VkShaderStageFlags f = 0;
    if (s & ShaderStageVertex) f |= VK_SHADER_STAGE_VERTEX_BIT;
    if (s & ShaderStageFragment) f |= VK_SHADER_STAGE_FRAGMENT_BIT;
    if (s & ShaderStageCompute) f |= VK_SHADER_STAGE_COMPUTE_BIT;
    return f;
}

VkDescriptorType vk_descriptor_type(const BindGroupLayoutEntry& e) {
    switch (e.kind) {
        case BindingKind::Buffer:
            if (e.buffer.type == BufferBindingType::Uniform)
                return e.buffer.has_dynamic_offset ? VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC : VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
            return e.buffer.has_dynamic_offset ? VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC : VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
        case BindingKind::Sampler: return VK_DESCRIPTOR_TYPE_SAMPLER;
        case BindingKind::Texture: return VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
        case BindingKind::StorageTexture: return VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
    }
    return VK_DESCRIPTOR_TYPE_SAMPLER;
}

VkImageViewType vk_view_type(TextureViewDimension d) {
    switch (d) {
        case TextureViewDimension::D1: return VK_IMAGE_VIEW_TYPE_1D;
        case TextureViewDimension::D2Array: return VK_IMAGE_VIEW_TYPE_2D_ARRAY;
        case TextureViewDimension::Cube: return VK_IMAGE_VIEW_TYPE_CUBE;
        case TextureViewDimension::CubeArray: return VK_IMAGE_VIEW_TYPE_CUBE_ARRAY;
        case TextureViewDimension::D3: return VK_IMAGE_VIEW_TYPE_3D;
        default: return VK_IMAGE_VIEW_TYPE_2D;
    }
}

// Layouts a texture's subresources take for each use. Sampled textures use the read-only layout
// that colour and depth share, so a depth texture can be sampled while attached read-only.
constexpr VkImageLayout kSampledLayout = VK_IMAGE_LAYOUT_READ_ONLY_OPTIMAL;
constexpr VkImageLayout kStorageLayout = VK_IMAGE_LAYOUT_GENERAL;

VkImageLayout layout_for(TextureUse use) {
    switch (use) {
        case TextureUse::Sampled:
        case TextureUse::DepthReadOnly: return kSampledLayout;
        case TextureUse::StorageRead:
        case TextureUse::StorageWrite: return kStorageLayout;
        case TextureUse::Attachment: return VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
    }
    return VK_IMAGE_LAYOUT_GENERAL;
}

// ---- memory ----------------------------------------------------------------------------------

constexpr uint64_t kStagingChunkSize = 4ull << 20;
// Upload bytes (staged, or zeroed for a write) one submission carries at most, bar a single
// zeroing larger than that: a loader's big writes go out in slices that leave the queue to frames.
constexpr uint64_t kUploadBudget = 16ull << 20;
constexpr size_t kSpareStagingChunks = 4;
// A write this small is copied into staging with queue_mutex held: taking the lock again after
// the copy costs more than the copy, and no other thread waits long for it.
constexpr uint64_t kCopyWithLockHeld = 4096;
// A write up to this size may be copied straight into an idle buffer, with queue_mutex held (a
// few microseconds at most).
constexpr uint64_t kDirectWriteLimit = 64ull << 10;

// Memory group of the sub-allocator: the memory type, and whether images (optimal tiling) or
// buffers live there, so the two never share a block and buffer-image granularity never matters.
uint32_t memory_group(uint32_t type, bool image) { return type * 2 + (image ? 1 : 0); }

Result<MemoryBlock> allocate_block(VulkanDevice& vd, uint32_t group, uint64_t size) {
    uint32_t type = group / 2;
    VkMemoryAllocateInfo info{VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
    info.allocationSize = size;
    info.memoryTypeIndex = type;
    VkDeviceMemory mem;
    VkResult r = vkAllocateMemory(vd.device, &info, nullptr, &mem);
    if (r == VK_ERROR_OUT_OF_DEVICE_MEMORY || r == VK_ERROR_OUT_OF_HOST_MEMORY)
        return make_error(fmt::format("Out of GPU memory ({} bytes of memory type {})", size, type));
    if (r != VK_SUCCESS) return make_error(vk_error("vkAllocateMemory", r));
    MemoryBlock b{to_native(mem), nullptr};
    if (vd.memory.memoryTypes[type].propertyFlags & VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) {
        if ((r = vkMapMemory(vd.device, mem, 0, VK_WHOLE_SIZE, 0, &b.mapped)) != VK_SUCCESS) {
            vkFreeMemory(vd.device, mem, nullptr);
            return make_error(vk_error("vkMapMemory", r));
        }
    }
    return b;
}

void release_block(VulkanDevice& vd, const MemoryBlock& b) {
    vkFreeMemory(vd.device, from_native<VkDeviceMemory>(b.memory), nullptr);  // unmaps too
}

// A range for a resource: the first memory type with all of `want`, else one with `need`.
Result<SubAllocation> allocate(VulkanDevice& vd, VkMemoryRequirements req, bool image, VkMemoryPropertyFlags want,
                               VkMemoryPropertyFlags need) {
    std::optional<Error> last;
    for (VkMemoryPropertyFlags flags : {want, need}) {
        for (uint32_t i = 0; i < vd.memory.memoryTypeCount; ++i) {
            if (!(req.memoryTypeBits & (1u << i))) continue;
            if ((vd.memory.memoryTypes[i].propertyFlags & flags) != flags) continue;
            auto a = memory_allocate(vd.allocator, memory_group(i, image), req.size, req.alignment);
            if (a) return a;
            last = a.error();
        }
    }
    if (last) return std::unexpected(*last);
    return make_error("Out of GPU memory (no memory type fits)");
}

constexpr VkMemoryPropertyFlags kHostMemory = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

Result<StagingChunk> make_chunk(VulkanDevice& vd, uint64_t size, bool one_off) {
    StagingChunk c;
    c.size = size;
    c.one_off = one_off;
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = size;
    info.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    if (VkResult r = vkCreateBuffer(vd.device, &info, nullptr, &c.buffer); r != VK_SUCCESS)
        return make_error(vk_error("vkCreateBuffer (staging)", r));
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(vd.device, c.buffer, &req);
    auto mem = allocate(vd, req, false, kHostMemory, kHostMemory);
    if (!mem) {
        vkDestroyBuffer(vd.device, c.buffer, nullptr);
        return forward_error(mem.error());
    }
    c.memory = *mem;
    vkBindBufferMemory(vd.device, c.buffer, from_native<VkDeviceMemory>(c.memory.memory), c.memory.offset);
    return c;
}

void destroy_chunk(VulkanDevice& vd, StagingChunk& c) {
    vkDestroyBuffer(vd.device, c.buffer, nullptr);
    memory_free(vd.allocator, c.memory);
}

// The calling thread's upload batch (queue_mutex held).
UploadBatch& batch_for_this_thread(VulkanDevice& vd) {
    const auto id = std::this_thread::get_id();
    for (auto& b : vd.batches)
        if (b.thread == id) return b;
    // A frame's thread makes a batch each frame: it takes the storage of the last one to go.
    vd.batches.push_back(std::move(vd.spare_batch));
    vd.spare_batch = {};
    UploadBatch& b = vd.batches.back();
    b.thread = id;
    b.ops.clear();
    b.chunks.clear();
    b.counted_clears.clear();
    b.bytes = 0;
    b.last_flush = 0;
    return b;
}

bool any_pending(const VulkanDevice& vd) {
    return std::any_of(vd.batches.begin(), vd.batches.end(), [](const UploadBatch& b) { return !b.ops.empty(); });
}

// Staging room reserved by a writer.
struct StagingRoom {
    VkBuffer buffer = VK_NULL_HANDLE;
    uint8_t* mapped = nullptr;
    uint64_t offset = 0;
};

// Staging offsets: a texture copy's is aligned for any texel block (16 bytes at most); a buffer
// copy's only to 4, so that writes made in a row sit end to end in staging as in their target and
// go out as one region.
constexpr uint64_t kTextureStagingAlignment = 16;
constexpr uint64_t kBufferStagingAlignment = 4;

uint64_t room_start(const StagingChunk& chunk, uint64_t alignment) { return (chunk.used + alignment - 1) & ~(alignment - 1); }

// A chunk of `batch` with room for `size` bytes at `alignment`, taken from the spares or made when
// none has it (queue_mutex held).
Result<StagingChunk*> chunk_with_room(VulkanDevice& vd, UploadBatch& batch, uint64_t size, uint64_t alignment) {
    for (auto it = batch.chunks.rbegin(); it != batch.chunks.rend(); ++it)
        if (!it->one_off && room_start(*it, alignment) + size <= it->size) return &*it;
    if (!vd.free_chunks.empty()) {
        batch.chunks.push_back(vd.free_chunks.back());
        vd.free_chunks.pop_back();
    } else {
        auto c = make_chunk(vd, kStagingChunkSize, false);
        if (!c) return forward_error(c.error());
        batch.chunks.push_back(*c);
    }
    return &batch.chunks.back();
}

StagingRoom take_room(StagingChunk& chunk, uint64_t size, uint64_t alignment) {
    const uint64_t start = room_start(chunk, alignment);
    chunk.used = start + size;
    return {chunk.buffer, static_cast<uint8_t*>(chunk.memory.mapped), start};
}

// Room for `size` bytes at `alignment` in the thread's batch, to be copied into without the lock
// (queue_mutex held through `lock`, which is dropped while a large one-off chunk is made). The
// chunk counts one more writer until commit_room.
Result<StagingRoom> reserve_room(VulkanDevice& vd, std::unique_lock<std::mutex>& lock, uint64_t size, uint64_t alignment) {
    StagingChunk* chunk = nullptr;
    if (size > kStagingChunkSize / 4) {
        lock.unlock();
        auto c = make_chunk(vd, size, true);
        lock.lock();
        if (!c) return forward_error(c.error());
        UploadBatch& batch = batch_for_this_thread(vd);
        batch.chunks.push_back(*c);
        chunk = &batch.chunks.back();
    } else {
        auto c = chunk_with_room(vd, batch_for_this_thread(vd), size, alignment);
        if (!c) return forward_error(c.error());
        chunk = *c;
    }
    ++chunk->writers;
    return take_room(*chunk, size, alignment);
}

// The writer is done with its room (queue_mutex held): its chunk may go out with the batch.
void commit_room(VulkanDevice& vd, const StagingRoom& room) {
    for (auto& c : batch_for_this_thread(vd).chunks)
        if (c.buffer == room.buffer) --c.writers;
}

// Moves a texture's subresources to `to`, one barrier per run of layers that share a layout
// (queue_mutex held: the layouts are those at this point of the queue).
void transition(Barriers& bar, TextureRecord& t, SubresourceRange r, VkImageLayout to) {
    uint32_t layers = texture_layers(t.desc);
    uint32_t mips = t.swapchain_image ? 1 : t.desc.mip_level_count;
    if (t.layouts.size() != size_t{mips} * layers) t.layouts.assign(size_t{mips} * layers, VK_IMAGE_LAYOUT_UNDEFINED);
    auto image = from_native<VkImage>(t.native[0]);
    auto aspect = aspect_of(t.desc.format);
    for (uint32_t m = r.base_mip; m < r.base_mip + r.mip_count && m < mips; ++m) {
        uint32_t l = r.base_layer, end = std::min(r.base_layer + r.layer_count, layers);
        while (l < end) {
            auto from = static_cast<VkImageLayout>(t.layouts[size_t{m} * layers + l]);
            uint32_t run = l;
            while (run < end && t.layouts[size_t{m} * layers + run] == static_cast<uint32_t>(from)) {
                t.layouts[size_t{m} * layers + run] = to;
                ++run;
            }
            if (from != to) bar.image(image, aspect, from, to, m, 1, l, run - l);
            l = run;
        }
    }
}

SubresourceRange whole(const TextureRecord& t) {
    return {0, t.swapchain_image ? 1 : t.desc.mip_level_count, 0, texture_layers(t.desc)};
}

// ---- queue bookkeeping (queue_mutex held) ----------------------------------------------------

void retire(VulkanDevice& vd, bool wait_all) {
    if (wait_all && vd.submitted > 0) {
        VkSemaphoreWaitInfo wi{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
        wi.semaphoreCount = 1;
        wi.pSemaphores = &vd.timeline;
        wi.pValues = &vd.submitted;
        vkWaitSemaphores(vd.device, &wi, UINT64_MAX);
    }
    uint64_t done = 0;
    vkGetSemaphoreCounterValue(vd.device, vd.timeline, &done);
    size_t finished = 0;
    while (finished < vd.in_flight.size() && vd.in_flight[finished].serial <= done) {
        auto& s = vd.in_flight[finished++];
        for (auto& slot : s.slots) {
            vkResetCommandPool(vd.device, slot.pool, 0);
            vd.free_slots.push_back(slot);
        }
        for (auto& c : s.chunks) {
            // A loading burst does not keep its staging memory: a few frames' worth stays.
            if (c.one_off || vd.free_chunks.size() >= kSpareStagingChunks) destroy_chunk(vd, c);
            else {
                c.used = 0;
                vd.free_chunks.push_back(c);
            }
        }
        for (auto sem : s.semaphores) vd.free_semaphores.push_back(sem);
        s.slots.clear();
        s.chunks.clear();
        s.semaphores.clear();
        if (vd.spare_submissions.size() < 8) vd.spare_submissions.push_back(std::move(s));
    }
    vd.in_flight.erase(vd.in_flight.begin(), vd.in_flight.begin() + static_cast<std::ptrdiff_t>(finished));
    vd.completed = std::max(vd.completed, std::min(done, vd.submitted));
    run_completed(vd.deletions, vd.completed);
}

// Destroys now when no submitted work can use the object, else after that work.
void defer(VulkanDevice& vd, std::function<void()> destroy) {
    std::lock_guard lock(vd.queue_mutex);
    // Pending uploads may still name the object: it waits until they have gone out.
    if (any_pending(vd)) {
        vd.after_flush.push_back(std::move(destroy));
        return;
    }
    uint64_t serial = vd.submitted;
    if (serial <= vd.completed) {
        destroy();
        return;
    }
    defer_until(vd.deletions, serial, std::move(destroy));
}

Result<CommandSlot> take_slot(VulkanDevice& vd) {
    CommandSlot s;
    if (!vd.free_slots.empty()) {
        s = vd.free_slots.back();
        vd.free_slots.pop_back();
    } else {
        VkCommandPoolCreateInfo pi{VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
        pi.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
        pi.queueFamilyIndex = vd.family;
        if (VkResult r = vkCreateCommandPool(vd.device, &pi, nullptr, &s.pool); r != VK_SUCCESS)
            return make_error(vk_error("vkCreateCommandPool", r));
        VkCommandBufferAllocateInfo ai{VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
        ai.commandPool = s.pool;
        ai.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
        ai.commandBufferCount = 1;
        if (VkResult r = vkAllocateCommandBuffers(vd.device, &ai, &s.cmd); r != VK_SUCCESS) {
            vkDestroyCommandPool(vd.device, s.pool, nullptr);
            return make_error(vk_error("vkAllocateCommandBuffers", r));
        }
    }
    VkCommandBufferBeginInfo bi{VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    bi.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    vkBeginCommandBuffer(s.cmd, &bi);
    return s;
}

VkSemaphore take_semaphore(VulkanDevice& vd) {
    if (!vd.free_semaphores.empty()) {
        VkSemaphore s = vd.free_semaphores.back();
        vd.free_semaphores.pop_back();
        return s;
    }
    VkSemaphoreCreateInfo si{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    VkSemaphore s = VK_NULL_HANDLE;
    vkCreateSemaphore(vd.device, &si, nullptr, &s);
    return s;
}

VkBufferImageCopy image_copy_region(const TextureRecord& t, const TexelCopyTextureInfo& tex,
                                    const TexelCopyBufferLayout& layout, Extent3d size) {
    uint32_t bd = format_block_dim(t.desc.format);
    uint32_t bb = format_block_bytes(t.desc.format);
    bool d3 = t.desc.dimension == TextureDimension::D3;
    VkBufferImageCopy c{};
    c.bufferOffset = layout.offset;
    c.bufferRowLength = layout.bytes_per_row ? layout.bytes_per_row / bb * bd : 0;
    c.bufferImageHeight = layout.rows_per_image ? layout.rows_per_image * bd : 0;
    c.imageSubresource = {aspect_of(t.desc.format), tex.mip_level, d3 ? 0 : tex.origin[2],
                          d3 ? 1 : size.depth_or_array_layers};
    c.imageOffset = {static_cast<int32_t>(tex.origin[0]), static_cast<int32_t>(tex.origin[1]),
                     d3 ? static_cast<int32_t>(tex.origin[2]) : 0};
    c.imageExtent = {size.width, size.height, d3 ? size.depth_or_array_layers : 1};
    // A copy box counts whole blocks, but Vulkan wants a box that reaches the edge of a level
    // smaller than a block (a 2 x 1 BC mip) cut to the level's own size.
    if (bd > 1) {
        const uint32_t w = std::max(t.desc.size.width >> tex.mip_level, 1u);
        const uint32_t h = std::max(t.desc.size.height >> tex.mip_level, 1u);
        if (tex.origin[0] + c.imageExtent.width > w) c.imageExtent.width = w - std::min(tex.origin[0], w);
        if (tex.origin[1] + c.imageExtent.height > h) c.imageExtent.height = h - std::min(tex.origin[1], h);
    }
    return c;
}

// The targets of a batch's buffer writes are used by the submission being recorded from now on;
// one with staged writes still in another thread's batch stays pending until that goes too
// (queue_mutex and the device lock held).
void note_staged_writes_sent(DeviceImpl& d, const std::vector<UploadOp>& ops) {
    const uint64_t serial = vk_device(d).submitted + 1;
    uint32_t run_id = 0, run_ops = 0;  // a run of writes to one buffer, the common case
    auto settle_run = [&] {
        if (run_ops == 0) return;
        if (auto* b = find_record(d.buffers, Buffer{run_id})) {
            b->staged_writes -= std::min(b->staged_writes, run_ops);
            if (b->staged_writes == 0) b->last_use_serial = serial;
        }
        run_ops = 0;
    };
    for (const auto& op : ops) {
        if (op.kind != UploadOp::CopyToBuffer) continue;
        if (op.dst_id != run_id) {
            settle_run();
            run_id = op.dst_id;
        }
        ++run_ops;
    }
    settle_run();
}

// Records a batch's uploads (if any) as one copy pass: zeroing of new textures that the batch's
// partial writes or the lists' reads need, new buffers' fills, then the writes, a barrier between
// two writes only where their targets overlap, so that the later one lands last (queue_mutex and
// the device lock held). The batch's ops are consumed.
void record_uploads(DeviceImpl& d, VkCommandBuffer cmd, UploadBatch* batch, std::span<const CommandList* const> lists) {
    ReplayScratch& rs = vk_device(d).replay;
    std::vector<TextureClear>& clears = rs.clears;
    std::vector<UploadOp>& ops = rs.ops;
    clears.clear();
    ops.clear();
    // The batch keeps the emptied storage for its next writes.
    if (batch) {
        std::swap(ops, batch->ops);
        batch->bytes = 0;
        batch->counted_clears.clear();
    }
    for (auto& op : ops)
        if (op.kind == UploadOp::CopyToTexture)
            if (auto* t = find_record(d.textures, op.texture.texture))
                note_texture_write(op.texture.texture, *t, op.write_box, op.write_extent, clears);
    note_submission_clears(d, lists, clears);
    if (ops.empty() && clears.empty()) return;
    // Earlier submissions may still read what these writes replace: one full barrier first, with
    // the zeroed textures' move to the copy layout.
    Barriers& bar = rs.upload_barriers;
    bar.images.clear();
    bool filled = false;
    for (auto& c : clears)
        if (auto* t = find_record(d.textures, c.texture)) transition(bar, *t, c.range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
    bar.emit(cmd);
    for (auto& c : clears) {
        auto* t = find_record(d.textures, c.texture);
        if (!t) continue;
        VkImageSubresourceRange range{aspect_of(t->desc.format), c.range.base_mip, c.range.mip_count, c.range.base_layer,
                                      c.range.layer_count};
        auto image = from_native<VkImage>(t->native[0]);
        if (is_depth_format(t->desc.format)) {
            VkClearDepthStencilValue v{0.0f, 0};
            vkCmdClearDepthStencilImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &v, 1, &range);
        } else {
            VkClearColorValue v{};
            vkCmdClearColorImage(cmd, image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, &v, 1, &range);
        }
        filled = true;
    }
    for (auto& op : ops) {
        if (op.kind == UploadOp::FillBuffer) {
            vkCmdFillBuffer(cmd, op.dst, op.dst_offset, op.size, 0);
            filled = true;
        }
    }
    if (filled) bar.emit(cmd);
    // Written ranges of this pass, per target, to see when a write must wait for an earlier one.
    auto& written = rs.written;
    // The last target looked up, as runs of writes to one buffer are the common case.
    uint64_t last_key = 0;
    ReplayScratch::WrittenRanges* last = nullptr;
    auto forget_written = [&] {
        if (written.size() > 4096) written.clear();  // a past frame's many targets
        for (auto& [key, w] : written) {
            w.ranges.clear();
            w.end = 0;
        }
        last = nullptr;
    };
    forget_written();
    auto ranges_of = [&](uint64_t key) -> ReplayScratch::WrittenRanges& {
        if (!last || last_key != key) {
            last = &written[key];
            last_key = key;
        }
        return *last;
    };
    auto overlaps = [&](uint64_t key, uint64_t begin, uint64_t end) {
        const ReplayScratch::WrittenRanges& w = ranges_of(key);
        if (begin >= w.end) return false;
        for (auto [b, e] : w.ranges)
            if (begin < e && b < end) return true;
        return false;
    };
    auto note_written = [&](uint64_t key, uint64_t begin, uint64_t end) {
        ReplayScratch::WrittenRanges& w = ranges_of(key);
        if (!w.ranges.empty() && w.ranges.back().second == begin) w.ranges.back().second = end;
        else w.ranges.emplace_back(begin, end);
        w.end = std::max(w.end, end);
    };
    // The buffer writes between two barriers never overlap within a target, so their order is
    // free: each pair of buffers gets one copy command, its regions in destination order, and
    // writes that continue one another in both buffers (small writes made in a row) one region.
    std::vector<QueuedBufferCopy>& copies = rs.copies;
    std::vector<VkBufferCopy>& regions = rs.regions;
    copies.clear();
    auto flush_run = [&] {
        if (copies.empty()) return;
        if (!std::is_sorted(copies.begin(), copies.end(), queued_copy_before))
            std::sort(copies.begin(), copies.end(), queued_copy_before);
        regions.clear();
        for (size_t i = 0; i < copies.size(); ++i) {
            const VkBufferCopy& r = copies[i].region;
            if (!regions.empty() && regions.back().srcOffset + regions.back().size == r.srcOffset &&
                regions.back().dstOffset + regions.back().size == r.dstOffset)
                regions.back().size += r.size;
            else
                regions.push_back(r);
            if (i + 1 == copies.size() || copies[i + 1].src != copies[i].src || copies[i + 1].dst != copies[i].dst) {
                vkCmdCopyBuffer(cmd, copies[i].src, copies[i].dst, static_cast<uint32_t>(regions.size()), regions.data());
                regions.clear();
            }
        }
        copies.clear();
    };
    auto barrier_before = [&] {
        flush_run();
        bar.emit(cmd);
        forget_written();
    };
    note_staged_writes_sent(d, ops);
    for (auto& op : ops) {
        if (op.kind == UploadOp::CopyToBuffer) {
            uint64_t key = to_native(op.dst);
            if (overlaps(key, op.dst_offset, op.dst_offset + op.size)) barrier_before();
            note_written(key, op.dst_offset, op.dst_offset + op.size);
            copies.push_back({op.src, op.dst, {op.src_offset, op.dst_offset, op.size}});
        } else if (op.kind == UploadOp::CopyToTexture) {
            auto* t = find_record(d.textures, op.texture.texture);
            if (!t) continue;  // released before its write could land: nothing can see it
            auto range = copy_subresources(t->desc, op.texture, op.extent);
            uint64_t key = (uint64_t{1} << 63) | op.texture.texture.id;
            uint64_t begin = uint64_t{range.base_mip} << 32 | range.base_layer;
            if (overlaps(key, begin, begin + range.layer_count)) barrier_before();
            note_written(key, begin, begin + range.layer_count);
            transition(bar, *t, range, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
            if (!bar.images.empty()) bar.emit(cmd);
            auto region = image_copy_region(*t, op.texture, op.layout, op.extent);
            vkCmdCopyBufferToImage(cmd, op.src, from_native<VkImage>(t->native[0]), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &region);
        }
    }
    flush_run();
}

// Chunks of a batch that no writer is still copying into: they leave with its submission.
// Moves the batch's chunks no thread is still writing into `out`; the busy ones stay, in order.
void take_idle_chunks(UploadBatch& b, std::vector<StagingChunk>& out) {
    size_t kept = 0;
    for (auto& c : b.chunks) {
        if (c.writers > 0) b.chunks[kept++] = c;
        else out.push_back(c);
    }
    b.chunks.resize(kept);
}

// Submits `slot`'s commands (or none) in one batch that signals the timeline with the next serial;
// `chunks` are recycled once it has run. queue_mutex held; only the queue call takes submit_mutex.
Status submit_cmd(VulkanDevice& vd, std::optional<CommandSlot> slot, UploadBatch* idle_chunks_of,
                  std::span<const VkSemaphore> waits, std::span<const VkSemaphore> signals) {
    Submission s;
    if (!vd.spare_submissions.empty()) {
        s = std::move(vd.spare_submissions.back());
        vd.spare_submissions.pop_back();
    }
    if (idle_chunks_of) take_idle_chunks(*idle_chunks_of, s.chunks);
    ReplayScratch& rs = vd.replay;
    auto& cmds = rs.submit_cmds;
    cmds.clear();
    if (slot) {
        cmds.push_back({VK_STRUCTURE_TYPE_COMMAND_BUFFER_SUBMIT_INFO, nullptr, slot->cmd, 0});
        s.slots.push_back(*slot);
    }
    for (auto& c : vd.carried) s.chunks.push_back(c);
    vd.carried.clear();
    uint64_t serial = vd.submitted + 1;
    auto& wait_infos = rs.wait_infos;
    auto& signal_infos = rs.signal_infos;
    wait_infos.clear();
    signal_infos.clear();
    for (auto w : waits)
        wait_infos.push_back({VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, w, 0, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0});
    for (auto sg : signals)
        signal_infos.push_back({VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, sg, 0, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0});
    signal_infos.push_back(
        {VK_STRUCTURE_TYPE_SEMAPHORE_SUBMIT_INFO, nullptr, vd.timeline, serial, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, 0});
    VkSubmitInfo2 si{VK_STRUCTURE_TYPE_SUBMIT_INFO_2};
    si.commandBufferInfoCount = static_cast<uint32_t>(cmds.size());
    si.pCommandBufferInfos = cmds.data();
    si.waitSemaphoreInfoCount = static_cast<uint32_t>(wait_infos.size());
    si.pWaitSemaphoreInfos = wait_infos.data();
    si.signalSemaphoreInfoCount = static_cast<uint32_t>(signal_infos.size());
    si.pSignalSemaphoreInfos = signal_infos.data();
    VkResult r;
    {
        std::lock_guard q(vd.submit_mutex);
        r = vkQueueSubmit2(vd.queue, 1, &si, VK_NULL_HANDLE);
    }
    if (r != VK_SUCCESS) {
        // Nothing was queued: what this batch held goes back at once (its semaphores stay unsignalled).
        for (auto& sl : s.slots) {
            vkResetCommandPool(vd.device, sl.pool, 0);
            vd.free_slots.push_back(sl);
        }
        for (auto& c : s.chunks) destroy_chunk(vd, c);
        return make_error(vk_error("vkQueueSubmit2", r));
    }
    s.serial = vd.submitted = serial;
    s.semaphores.assign(waits.begin(), waits.end());
    vd.in_flight.push_back(std::move(s));
    return {};
}

// Sends one batch's uploads in a submission of their own (queue_mutex held).
Status flush_batch(VulkanDevice& vd, UploadBatch& b) {
    auto slot = take_slot(vd);
    if (!slot) return forward_error(slot.error());
    {
        std::lock_guard lock(vd.owner->mutex);
        record_uploads(*vd.owner, slot->cmd, &b, {});
    }
    vkEndCommandBuffer(slot->cmd);
    return submit_cmd(vd, *slot, &b, {}, {});
}

// Once no batch holds uploads, destructions waiting for them follow the last submission; emptied
// batches go (queue_mutex held).
void settle_batches(VulkanDevice& vd) {
    for (auto it = vd.batches.begin(); it != vd.batches.end();) {
        if (it->ops.empty() && it->last_flush <= vd.completed) {
            take_idle_chunks(*it, vd.carried);
            if (it->chunks.empty()) {
                if (vd.spare_batch.ops.capacity() == 0) vd.spare_batch = std::move(*it);
                it = vd.batches.erase(it);
                continue;
            }
        }
        ++it;
    }
    if (any_pending(vd) || vd.after_flush.empty()) return;
    for (auto& f : vd.after_flush) {
        if (vd.submitted <= vd.completed) f();
        else defer_until(vd.deletions, vd.submitted, std::move(f));
    }
    vd.after_flush.clear();
}

// Sends the uploads of every thread but `keep` (none: all), each batch on its own (queue_mutex held).
Status flush_other_batches(VulkanDevice& vd, std::optional<std::thread::id> keep) {
    for (auto& b : vd.batches) {
        if (b.ops.empty() || (keep && b.thread == *keep)) continue;
        if (auto st = flush_batch(vd, b); !st) return st;
    }
    settle_batches(vd);
    return {};
}

// Waits, without holding the queue, until the submission `serial` has finished; the pending
// uploads are sent first when the serial is theirs.
Status wait_for_serial(VulkanDevice& vd, uint64_t serial) {
    {
        std::lock_guard lock(vd.queue_mutex);
        if (serial > vd.submitted)
            if (auto st = flush_other_batches(vd, std::nullopt); !st) return st;
        serial = std::min(serial, vd.submitted);
        if (serial <= vd.completed) return {};
    }
    VkSemaphoreWaitInfo wi{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
    wi.semaphoreCount = 1;
    wi.pSemaphores = &vd.timeline;
    wi.pValues = &serial;
    if (VkResult r = vkWaitSemaphores(vd.device, &wi, UINT64_MAX); r != VK_SUCCESS) return make_error(vk_error("vkWaitSemaphores", r));
    std::lock_guard lock(vd.queue_mutex);
    retire(vd, false);
    return {};
}

// ---- instance and adapters -------------------------------------------------------------------

VKAPI_ATTR VkBool32 VKAPI_CALL on_debug_message(VkDebugUtilsMessageSeverityFlagBitsEXT severity,
                                                VkDebugUtilsMessageTypeFlagsEXT, const VkDebugUtilsMessengerCallbackDataEXT* data,
                                                void* user) {
    if (severity >= VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) {
        std::string text = data && data->pMessage ? data->pMessage : "(no text)";
        auto& instance = *static_cast<InstanceImpl*>(user);
        // Without the validation layer only the loader speaks here; its warnings are not
        // validation findings and are not counted as such.
        if (!(instance.desc.flags & InstanceFlagValidation)) {
            log_line("GPU", "Vulkan loader: " + text);
            return VK_FALSE;
        }
        log_line("GPU", "Vulkan validation: " + text);
        note_validation_message(instance, std::move(text));
    }
    return VK_FALSE;
}

bool has_extension(const std::vector<VkExtensionProperties>& list, const char* name) {
    return std::any_of(list.begin(), list.end(), [&](auto& e) { return std::strcmp(e.extensionName, name) == 0; });
}

Limits read_limits(VkPhysicalDevice pd) {
    VkPhysicalDeviceMaintenance4Properties m4{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MAINTENANCE_4_PROPERTIES};
    VkPhysicalDeviceMaintenance3Properties m3{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_MAINTENANCE_3_PROPERTIES, &m4};
    VkPhysicalDeviceProperties2 p2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &m3};
    vkGetPhysicalDeviceProperties2(pd, &p2);
    const auto& v = p2.properties.limits;
    Limits l;
    l.max_texture_dimension_1d = v.maxImageDimension1D;
    l.max_texture_dimension_2d = v.maxImageDimension2D;
    l.max_texture_dimension_3d = v.maxImageDimension3D;
    l.max_texture_array_layers = v.maxImageArrayLayers;
    l.max_bind_groups = std::min(v.maxBoundDescriptorSets, kMaxBindGroups);
    l.max_bindings_per_bind_group = m3.maxPerSetDescriptors;
    l.max_dynamic_uniform_buffers_per_pipeline_layout = v.maxDescriptorSetUniformBuffersDynamic;
    l.max_dynamic_storage_buffers_per_pipeline_layout = v.maxDescriptorSetStorageBuffersDynamic;
    l.max_sampled_textures_per_shader_stage = v.maxPerStageDescriptorSampledImages;
    l.max_samplers_per_shader_stage = v.maxPerStageDescriptorSamplers;
    l.max_storage_buffers_per_shader_stage = v.maxPerStageDescriptorStorageBuffers;
    l.max_storage_textures_per_shader_stage = v.maxPerStageDescriptorStorageImages;
    l.max_uniform_buffers_per_shader_stage = v.maxPerStageDescriptorUniformBuffers;
    l.max_uniform_buffer_binding_size = v.maxUniformBufferRange;
    l.max_storage_buffer_binding_size = v.maxStorageBufferRange;
    l.max_vertex_buffers = v.maxVertexInputBindings;
    l.max_buffer_size = m4.maxBufferSize;
    l.max_vertex_attributes = v.maxVertexInputAttributes;
    l.max_vertex_buffer_array_stride = v.maxVertexInputBindingStride;
    l.min_uniform_buffer_offset_alignment = static_cast<uint32_t>(std::max<VkDeviceSize>(v.minUniformBufferOffsetAlignment, 1));
    l.min_storage_buffer_offset_alignment = static_cast<uint32_t>(std::max<VkDeviceSize>(v.minStorageBufferOffsetAlignment, 1));
    l.max_inter_stage_shader_components = std::min(v.maxVertexOutputComponents, v.maxFragmentInputComponents);
    l.max_color_attachments = std::min(v.maxColorAttachments, 8u);
    l.max_color_attachment_bytes_per_sample = l.max_color_attachments * 16;
    l.max_compute_workgroup_storage_size = v.maxComputeSharedMemorySize;
    l.max_compute_invocations_per_workgroup = v.maxComputeWorkGroupInvocations;
    l.max_compute_workgroup_size_x = v.maxComputeWorkGroupSize[0];
    l.max_compute_workgroup_size_y = v.maxComputeWorkGroupSize[1];
    l.max_compute_workgroup_size_z = v.maxComputeWorkGroupSize[2];
    l.max_compute_workgroups_per_dimension =
        std::min({v.maxComputeWorkGroupCount[0], v.maxComputeWorkGroupCount[1], v.maxComputeWorkGroupCount[2]});
    l.min_subgroup_size = 0;
    l.max_subgroup_size = 0;
    l.max_push_constant_size = v.maxPushConstantsSize;
    l.max_non_sampler_bindings = UINT32_MAX;
    return l;
}

// Surface views in another format need a swapchain made with the mutable-format flag.
bool offers_mutable_swapchain(VkPhysicalDevice pd) {
    uint32_t n = 0;
    vkEnumerateDeviceExtensionProperties(pd, nullptr, &n, nullptr);
    std::vector<VkExtensionProperties> exts(n);
    vkEnumerateDeviceExtensionProperties(pd, nullptr, &n, exts.data());
    return has_extension(exts, VK_KHR_SWAPCHAIN_EXTENSION_NAME) &&
           has_extension(exts, VK_KHR_SWAPCHAIN_MUTABLE_FORMAT_EXTENSION_NAME);
}

std::vector<std::shared_ptr<AdapterImpl>> vk_enumerate(const std::shared_ptr<InstanceImpl>& instance) {
    std::vector<std::shared_ptr<AdapterImpl>> out;
    if (!instance->vulkan) return out;
    VkInstance vk = vk_instance(*instance).instance;
    uint32_t n = 0;
    vkEnumeratePhysicalDevices(vk, &n, nullptr);
    std::vector<VkPhysicalDevice> pds(n);
    vkEnumeratePhysicalDevices(vk, &n, pds.data());
    for (auto pd : pds) {
        VkPhysicalDeviceDriverProperties driver{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DRIVER_PROPERTIES};
        VkPhysicalDeviceProperties2 p2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2, &driver};
        vkGetPhysicalDeviceProperties2(pd, &p2);
        if (p2.properties.apiVersion < VK_API_VERSION_1_3) continue;
        VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
        VkPhysicalDeviceFeatures2 f2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f13};
        vkGetPhysicalDeviceFeatures2(pd, &f2);
        if (!f13.dynamicRendering || !f13.synchronization2) continue;
        uint32_t qn = 0;
        vkGetPhysicalDeviceQueueFamilyProperties(pd, &qn, nullptr);
        std::vector<VkQueueFamilyProperties> qs(qn);
        vkGetPhysicalDeviceQueueFamilyProperties(pd, &qn, qs.data());
        uint32_t family = UINT32_MAX;
        for (uint32_t i = 0; i < qn; ++i)
            if ((qs[i].queueFlags & (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) ==
                (VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT)) {
                family = i;
                break;
            }
        if (family == UINT32_MAX) continue;
        auto a = std::make_shared<AdapterImpl>();
        a->instance = instance;
        a->ops = &vulkan_backend_ops;
        a->info.name = p2.properties.deviceName;
        a->info.vendor = p2.properties.vendorID;
        a->info.device = p2.properties.deviceID;
        switch (p2.properties.deviceType) {
            case VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU: a->info.device_type = DeviceType::IntegratedGpu; break;
            case VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU: a->info.device_type = DeviceType::DiscreteGpu; break;
            case VK_PHYSICAL_DEVICE_TYPE_VIRTUAL_GPU: a->info.device_type = DeviceType::VirtualGpu; break;
            case VK_PHYSICAL_DEVICE_TYPE_CPU: a->info.device_type = DeviceType::Cpu; break;
            default: a->info.device_type = DeviceType::Other; break;
        }
        a->info.driver = driver.driverName;
        a->info.driver_info = driver.driverInfo;
        a->info.backend = Backend::Vulkan;
        a->limits = read_limits(pd);
        // Vulkan reports sample counts per format, and every device here can hold pipeline caches.
        a->features = FeatureTextureAdapterSpecificFormatFeatures | FeaturePipelineCache;
        if (f2.features.textureCompressionBC) a->features |= FeatureTextureCompressionBc;
        // Timestamps need a tick length and, on the queue the device uses, valid bits (every
        // graphics and compute queue has them when timestampComputeAndGraphics is set).
        const auto& lim = p2.properties.limits;
        if (lim.timestampPeriod > 0.0f && (lim.timestampComputeAndGraphics || qs[family].timestampValidBits > 0))
            a->features |= FeatureTimestampQuery;
        a->downlevel.flags = DownlevelFlagComputeShaders | DownlevelFlagViewFormats;
        if (offers_mutable_swapchain(pd)) a->downlevel.flags |= DownlevelFlagSurfaceViewFormats;
        if (f2.features.samplerAnisotropy) a->downlevel.flags |= DownlevelFlagAnisotropicFiltering;
        if (f2.features.independentBlend) a->downlevel.flags |= DownlevelFlagIndependentBlend;
        a->native[0] = to_native(pd);
        a->native[1] = family;
        out.push_back(std::move(a));
    }
    return out;
}

TextureFormatFeatures vk_format_features(const AdapterImpl& a, TextureFormat format) {
    auto pd = from_native<VkPhysicalDevice>(a.native[0]);
    VkFormat vf = vk_format(format);
    TextureFormatFeatures out;
    if (vf == VK_FORMAT_UNDEFINED) return out;
    VkFormatProperties fp;
    vkGetPhysicalDeviceFormatProperties(pd, vf, &fp);
    auto f = fp.optimalTilingFeatures;
    if (f & VK_FORMAT_FEATURE_TRANSFER_SRC_BIT) out.allowed_usages |= TextureUsageCopySrc;
    if (f & VK_FORMAT_FEATURE_TRANSFER_DST_BIT) out.allowed_usages |= TextureUsageCopyDst;
    if (f & VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT) out.allowed_usages |= TextureUsageTextureBinding;
    if (f & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) out.allowed_usages |= TextureUsageStorageBinding;
    bool depth = is_depth_format(format);
    bool attach = depth ? (f & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT) : (f & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BIT);
    if (attach) out.allowed_usages |= TextureUsageRenderAttachment;
    if (f & VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT) out.flags |= FormatFeatureFilterable;
    if (f & VK_FORMAT_FEATURE_COLOR_ATTACHMENT_BLEND_BIT) out.flags |= FormatFeatureBlendable;
    if ((f & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT) && format == TextureFormat::R32Float)
        out.flags |= FormatFeatureStorageReadWrite;
    if (attach) {
        VkImageFormatProperties ip{};
        VkImageUsageFlags usage = depth ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
        if (vkGetPhysicalDeviceImageFormatProperties(pd, vf, VK_IMAGE_TYPE_2D, VK_IMAGE_TILING_OPTIMAL, usage, 0, &ip) ==
            VK_SUCCESS) {
            if (ip.sampleCounts & VK_SAMPLE_COUNT_2_BIT) out.flags |= FormatFeatureMultisampleX2;
            if (ip.sampleCounts & VK_SAMPLE_COUNT_4_BIT) out.flags |= FormatFeatureMultisampleX4;
            if (ip.sampleCounts & VK_SAMPLE_COUNT_8_BIT) out.flags |= FormatFeatureMultisampleX8;
            if (ip.sampleCounts & VK_SAMPLE_COUNT_16_BIT) out.flags |= FormatFeatureMultisampleX16;
        }
        // Resolving is averaging into a colour attachment of the same format.
        if (!depth && (out.flags & (FormatFeatureMultisampleX2 | FormatFeatureMultisampleX4)))
            out.flags |= FormatFeatureMultisampleResolve;
    }
    return out;
}

struct VulkanSurfaceState;

}  // namespace

// ---- surfaces (declared early: the adapter test needs the surface) ---------------------------

struct SurfaceImpl {
    std::shared_ptr<InstanceImpl> instance;
    void* window = nullptr;  // the SDL window, to make the surface again once it is lost
    bool lost = false;
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    std::shared_ptr<DeviceImpl> device;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    SurfaceConfiguration config;
    std::vector<VkImage> images;
    std::vector<uint32_t> image_ids;          // texture ids of the images
    std::vector<VkSemaphore> present_semaphores;  // one per image
    int32_t current = -1;
    std::unique_ptr<NullSurfaceState> null;  // a surface of the null back end (no Vulkan surface)
    ~SurfaceImpl();
};

NullSurfaceState* null_surface_state(const SurfaceImpl& s) { return s.null.get(); }

Result<Surface> null_create_surface(const std::shared_ptr<InstanceImpl>& instance, const NullSurfaceDesc& desc) {
    auto s = std::make_shared<SurfaceImpl>();
    s->instance = instance;
    s->null = std::make_unique<NullSurfaceState>();
    s->null->desc = desc;
    return Surface{s};
}

namespace {

bool vk_surface_supported(const AdapterImpl& a, const SurfaceImpl& s) {
    VkBool32 ok = VK_FALSE;
    vkGetPhysicalDeviceSurfaceSupportKHR(from_native<VkPhysicalDevice>(a.native[0]), static_cast<uint32_t>(a.native[1]),
                                         s.surface, &ok);
    return ok == VK_TRUE;
}

// ---- device ----------------------------------------------------------------------------------

Status vk_create_device(DeviceImpl& d, const DeviceDescriptor& desc) {
    auto& a = *d.adapter;
    auto vd = std::make_unique<VulkanDevice>();
    vd->vi = &vk_instance(*a.instance);
    vd->owner = &d;
    vd->physical = from_native<VkPhysicalDevice>(a.native[0]);
    vd->family = static_cast<uint32_t>(a.native[1]);
    vkGetPhysicalDeviceMemoryProperties(vd->physical, &vd->memory);

    VkPhysicalDeviceVulkan13Features have13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    VkPhysicalDeviceVulkan12Features have12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &have13};
    VkPhysicalDeviceFeatures2 have{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &have12};
    vkGetPhysicalDeviceFeatures2(vd->physical, &have);
    if (!have12.timelineSemaphore)
        return make_error(fmt::format("Device '{}': the adapter has no timeline semaphores", desc.label));

    VkPhysicalDeviceVulkan13Features f13{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_3_FEATURES};
    f13.dynamicRendering = VK_TRUE;
    f13.synchronization2 = VK_TRUE;
    f13.maintenance4 = have13.maintenance4;
    VkPhysicalDeviceVulkan12Features f12{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_VULKAN_1_2_FEATURES, &f13};
    f12.timelineSemaphore = VK_TRUE;
    VkPhysicalDeviceFeatures2 f2{VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &f12};
    f2.features.textureCompressionBC = (desc.required_features & FeatureTextureCompressionBc) ? VK_TRUE : VK_FALSE;
    // A CPU device filters without anisotropy: the software rasteriser's anisotropic path can spend
    // minutes on a single tile (seen on thin, oblique footprints), and it costs far more there than
    // it shows.
    vd->anisotropy = have.features.samplerAnisotropy && a.info.device_type != DeviceType::Cpu;
    f2.features.samplerAnisotropy = vd->anisotropy ? VK_TRUE : VK_FALSE;
    // Where the GPU shares the host's memory, an idle buffer is written in place rather than
    // through staging and a copy; a discrete device's buffers sit across the bus.
    d.direct_buffer_writes = a.info.device_type == DeviceType::Cpu || a.info.device_type == DeviceType::IntegratedGpu;
    f2.features.independentBlend = have.features.independentBlend;
    f2.features.imageCubeArray = have.features.imageCubeArray;
    f2.features.depthBiasClamp = have.features.depthBiasClamp;
    f2.features.drawIndirectFirstInstance = have.features.drawIndirectFirstInstance;

    uint32_t en = 0;
    vkEnumerateDeviceExtensionProperties(vd->physical, nullptr, &en, nullptr);
    std::vector<VkExtensionProperties> exts(en);
    vkEnumerateDeviceExtensionProperties(vd->physical, nullptr, &en, exts.data());
    std::vector<const char*> enable;
    if (vd->vi->surfaces && has_extension(exts, VK_KHR_SWAPCHAIN_EXTENSION_NAME)) {
        enable.push_back(VK_KHR_SWAPCHAIN_EXTENSION_NAME);
        if (a.downlevel.flags & DownlevelFlagSurfaceViewFormats)
            enable.push_back(VK_KHR_SWAPCHAIN_MUTABLE_FORMAT_EXTENSION_NAME);
    }

    float priority = 1.0f;
    VkDeviceQueueCreateInfo qi{VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
    qi.queueFamilyIndex = vd->family;
    qi.queueCount = 1;
    qi.pQueuePriorities = &priority;
    VkDeviceCreateInfo di{VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &f2};
    di.queueCreateInfoCount = 1;
    di.pQueueCreateInfos = &qi;
    di.enabledExtensionCount = static_cast<uint32_t>(enable.size());
    di.ppEnabledExtensionNames = enable.data();
    if (VkResult r = vkCreateDevice(vd->physical, &di, nullptr, &vd->device); r != VK_SUCCESS)
        return make_error(fmt::format("Device '{}': {}", desc.label, vk_error("vkCreateDevice", r)));
    vkGetDeviceQueue(vd->device, vd->family, 0, &vd->queue);
    {
        VkPhysicalDeviceProperties p;
        vkGetPhysicalDeviceProperties(vd->physical, &p);
        d.timestamp_period = p.limits.timestampPeriod;
    }
    VkSemaphoreTypeCreateInfo ti{VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO};
    ti.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
    VkSemaphoreCreateInfo si{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, &ti};
    if (VkResult r = vkCreateSemaphore(vd->device, &si, nullptr, &vd->timeline); r != VK_SUCCESS) {
        vkDestroyDevice(vd->device, nullptr);
        return make_error(fmt::format("Device '{}': {}", desc.label, vk_error("vkCreateSemaphore (timeline)", r)));
    }
    set_name(*vd, VK_OBJECT_TYPE_DEVICE, to_native(vd->device), desc.label);
    set_name(*vd, VK_OBJECT_TYPE_QUEUE, to_native(vd->queue), desc.label + "_queue");
    VulkanDevice* raw = vd.get();
    vd->allocator.source.allocate = [raw](uint32_t group, uint64_t size) { return allocate_block(*raw, group, size); };
    vd->allocator.source.release = [raw](uint32_t, const MemoryBlock& b) { release_block(*raw, b); };
    d.backend = vd.release();
    return {};
}

uint64_t vk_submission_serial(DeviceImpl& d) {
    auto& vd = vk_device(d);
    std::lock_guard lock(vd.queue_mutex);
    return vd.submitted;
}

// Waits on the timeline alone: no lock is held, so other threads submit meanwhile.
bool vk_wait_serial(DeviceImpl& d, uint64_t serial, std::chrono::nanoseconds timeout) {
    if (serial == 0) return true;
    auto& vd = vk_device(d);
    VkSemaphoreWaitInfo wi{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
    wi.semaphoreCount = 1;
    wi.pSemaphores = &vd.timeline;
    wi.pValues = &serial;
    const auto ns = static_cast<uint64_t>(std::max<int64_t>(0, timeout.count()));
    return vkWaitSemaphores(vd.device, &wi, ns) == VK_SUCCESS;
}

void vk_wait_idle(DeviceImpl& d) {
    auto& vd = vk_device(d);
    std::lock_guard lock(vd.queue_mutex);
    (void)flush_other_batches(vd, std::nullopt);  // a failure leaves nothing to wait for
    {
        std::lock_guard q(vd.submit_mutex);
        vkQueueWaitIdle(vd.queue);
    }
    retire(vd, true);
}

void vk_destroy_device(DeviceImpl& d) {
    auto* vd = static_cast<VulkanDevice*>(d.backend);
    if (!vd) return;
    {
        std::lock_guard lock(vd->queue_mutex);
        (void)flush_other_batches(*vd, std::nullopt);  // the device goes either way
        vkDeviceWaitIdle(vd->device);
        retire(*vd, true);
        for (auto& f : vd->after_flush) f();
        run_completed(vd->deletions, UINT64_MAX);
        for (auto& [id, w] : vd->swapchain_waits)
            if (w.acquire) vd->free_semaphores.push_back(w.acquire);
        for (auto s : vd->free_semaphores) vkDestroySemaphore(vd->device, s, nullptr);
        for (auto& slot : vd->free_slots) vkDestroyCommandPool(vd->device, slot.pool, nullptr);
        for (auto& b : vd->batches)
            for (auto& c : b.chunks) destroy_chunk(*vd, c);
        for (auto& c : vd->carried) destroy_chunk(*vd, c);
        for (auto& c : vd->free_chunks) destroy_chunk(*vd, c);
        for (auto p : vd->descriptor_pools) vkDestroyDescriptorPool(vd->device, p, nullptr);
        vkDestroySemaphore(vd->device, vd->timeline, nullptr);
    }
    memory_release_all(vd->allocator);
    vkDestroyDevice(vd->device, nullptr);
    delete vd;
    d.backend = nullptr;
}

MemoryStats vk_memory_stats(DeviceImpl& d) {
    auto s = memory_allocator_stats(vk_device(d).allocator);
    return {s.blocks, s.dedicated, s.block_bytes, s.used_bytes, s.allocations};
}

void vk_memory_usage(DeviceImpl& d, MemoryUsage& u) {
    auto& vd = vk_device(d);
    u.device_blocks = memory_allocator_stats(vd.allocator).block_bytes;
    std::lock_guard lock(vd.queue_mutex);
    auto add = [&](const std::vector<StagingChunk>& chunks) {
        for (auto& c : chunks) {
            u.bytes[static_cast<size_t>(MemoryKind::Staging)] += c.size;
            ++u.objects[static_cast<size_t>(MemoryKind::Staging)];
        }
    };
    for (auto& b : vd.batches) add(b.chunks);
    add(vd.carried);
    add(vd.free_chunks);
    for (auto& s : vd.in_flight) add(s.chunks);
}

void vk_trim_memory(DeviceImpl& d) {
    auto& vd = vk_device(d);
    {
        std::lock_guard lock(vd.queue_mutex);
        for (auto& c : vd.free_chunks) destroy_chunk(vd, c);
        vd.free_chunks.clear();
    }
    memory_release_spare(vd.allocator);
    (void)memory_give_back_free_pages(vd.allocator);  // the bytes are the memory line's business, not this one's
}

// ---- resources -------------------------------------------------------------------------------

Status vk_create_buffer(DeviceImpl& d, BufferRecord& r) {
    auto& vd = vk_device(d);
    VkBufferCreateInfo info{VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
    info.size = r.desc.size;
    // Every buffer can be a copy target: creation clears it.
    info.usage = VK_BUFFER_USAGE_TRANSFER_DST_BIT;
    auto u = r.desc.usage;
    if (u & (BufferUsageCopySrc | BufferUsageMapWrite)) info.usage |= VK_BUFFER_USAGE_TRANSFER_SRC_BIT;
    if (u & BufferUsageIndex) info.usage |= VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    if (u & BufferUsageVertex) info.usage |= VK_BUFFER_USAGE_VERTEX_BUFFER_BIT;
    if (u & BufferUsageUniform) info.usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
    if (u & BufferUsageStorage) info.usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
    if (u & BufferUsageIndirect) info.usage |= VK_BUFFER_USAGE_INDIRECT_BUFFER_BIT;
    VkBuffer buffer;
    if (VkResult res = vkCreateBuffer(vd.device, &info, nullptr, &buffer); res != VK_SUCCESS)
        return make_error(fmt::format("Buffer '{}': {}", r.desc.label, vk_error("vkCreateBuffer", res)));
    VkMemoryRequirements req;
    vkGetBufferMemoryRequirements(vd.device, buffer, &req);
    bool mappable = u & (BufferUsageMapRead | BufferUsageMapWrite);
    // Read-back buffers prefer cached memory: the CPU reads them.
    auto mem = mappable ? allocate(vd, req, false, kHostMemory | ((u & BufferUsageMapRead) ? VK_MEMORY_PROPERTY_HOST_CACHED_BIT : 0),
                                   kHostMemory)
                        : allocate(vd, req, false, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    if (!mem) {
        vkDestroyBuffer(vd.device, buffer, nullptr);
        return forward_error(error_with_context(fmt::format("Buffer '{}'", r.desc.label), mem.error()));
    }
    r.memory = *mem;
    r.device_bytes = req.size;
    vkBindBufferMemory(vd.device, buffer, from_native<VkDeviceMemory>(mem->memory), mem->offset);
    if (mappable) r.mapped = mem->mapped;
    r.native = {to_native(buffer), mem->memory, mem->offset, 0};
    set_name(vd, VK_OBJECT_TYPE_BUFFER, r.native[0], r.desc.label);
    // Contents start zeroed: mapped memory no work uses yet is cleared here, the rest by the GPU.
    if (mem->mapped) {
        std::memset(mem->mapped, 0, r.desc.size);
        return {};
    }
    std::lock_guard lock(vd.queue_mutex);
    UploadOp op;
    op.kind = UploadOp::FillBuffer;
    op.dst = buffer;
    op.size = VK_WHOLE_SIZE;
    batch_for_this_thread(vd).ops.push_back(op);
    return {};
}

void vk_destroy_buffer(DeviceImpl& d, BufferRecord& r) {
    auto& vd = vk_device(d);
    auto b = from_native<VkBuffer>(r.native[0]);
    VkDevice dev = vd.device;
    auto* allocator = &vd.allocator;
    SubAllocation mem = r.memory;
    defer(vd, [dev, b, allocator, mem] {
        vkDestroyBuffer(dev, b, nullptr);
        memory_free(*allocator, mem);
    });
}

Status vk_create_texture(DeviceImpl& d, TextureRecord& r) {
    auto& vd = vk_device(d);
    const auto& t = r.desc;
    VkImageFormatListCreateInfo list{VK_STRUCTURE_TYPE_IMAGE_FORMAT_LIST_CREATE_INFO};
    std::vector<VkFormat> formats{vk_format(t.format)};
    for (auto vf : t.view_formats)
        if (vf != t.format) formats.push_back(vk_format(vf));
    VkImageCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
    if (formats.size() > 1) {
        list.viewFormatCount = static_cast<uint32_t>(formats.size());
        list.pViewFormats = formats.data();
        info.pNext = &list;
        info.flags |= VK_IMAGE_CREATE_MUTABLE_FORMAT_BIT;
    }
    info.imageType = t.dimension == TextureDimension::D1   ? VK_IMAGE_TYPE_1D
                     : t.dimension == TextureDimension::D3 ? VK_IMAGE_TYPE_3D
                                                           : VK_IMAGE_TYPE_2D;
    bool d3 = t.dimension == TextureDimension::D3;
    info.format = vk_format(t.format);
    info.extent = {t.size.width, t.size.height, d3 ? t.size.depth_or_array_layers : 1};
    info.mipLevels = t.mip_level_count;
    info.arrayLayers = d3 ? 1 : t.size.depth_or_array_layers;
    if (t.dimension == TextureDimension::D2 && info.arrayLayers % 6 == 0 && t.size.width == t.size.height &&
        t.sample_count == 1)
        info.flags |= VK_IMAGE_CREATE_CUBE_COMPATIBLE_BIT;
    info.samples = vk_samples(t.sample_count);
    info.tiling = VK_IMAGE_TILING_OPTIMAL;
    // Single-sampled textures can always be cleared and copied; creation clears them.
    bool multisampled = t.sample_count > 1;
    info.usage = multisampled ? 0 : VK_IMAGE_USAGE_TRANSFER_DST_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (t.usage & TextureUsageTextureBinding) info.usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    if (t.usage & TextureUsageStorageBinding) info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
    if (t.usage & TextureUsageRenderAttachment)
        info.usage |= is_depth_format(t.format) ? VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT : VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    VkImage image;
    if (VkResult res = vkCreateImage(vd.device, &info, nullptr, &image); res != VK_SUCCESS)
        return make_error(fmt::format("Texture '{}': {}", t.label, vk_error("vkCreateImage", res)));
    VkMemoryRequirements req;
    vkGetImageMemoryRequirements(vd.device, image, &req);
    auto mem = allocate(vd, req, true, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0);
    if (!mem) {
        vkDestroyImage(vd.device, image, nullptr);
        return forward_error(error_with_context(fmt::format("Texture '{}'", t.label), mem.error()));
    }
    r.memory = *mem;
    r.device_bytes = req.size;
    vkBindImageMemory(vd.device, image, from_native<VkDeviceMemory>(mem->memory), mem->offset);
    r.native = {to_native(image), mem->memory, mem->offset, 0};
    set_name(vd, VK_OBJECT_TYPE_IMAGE, r.native[0], t.label);
    // Zeroed texels, as WebGPU promises, come lazily: in the submission that first reads them
    // (record_uploads), never where a first use overwrites them whole.
    r.layouts.assign(size_t{t.mip_level_count} * texture_layers(t), VK_IMAGE_LAYOUT_UNDEFINED);
    r.initialized = true;
    return {};
}

void vk_destroy_texture(DeviceImpl& d, TextureRecord& r) {
    if (r.swapchain_image) return;
    auto& vd = vk_device(d);
    auto i = from_native<VkImage>(r.native[0]);
    VkDevice dev = vd.device;
    auto* allocator = &vd.allocator;
    SubAllocation mem = r.memory;
    defer(vd, [dev, i, allocator, mem] {
        vkDestroyImage(dev, i, nullptr);
        memory_free(*allocator, mem);
    });
}

Status vk_create_view(DeviceImpl& d, const TextureRecord& t, ViewRecord& v) {
    auto& vd = vk_device(d);
    VkImageViewCreateInfo info{VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
    info.image = from_native<VkImage>(t.native[0]);
    info.viewType = vk_view_type(v.desc.dimension);
    info.format = vk_format(v.desc.format);
    info.subresourceRange = {aspect_of(v.desc.format), v.desc.base_mip_level, v.desc.mip_level_count,
                             v.desc.base_array_layer, v.desc.array_layer_count};
    VkImageViewUsageCreateInfo usage{VK_STRUCTURE_TYPE_IMAGE_VIEW_USAGE_CREATE_INFO};
    if (v.desc.format != t.desc.format && (t.desc.usage & TextureUsageStorageBinding)) {
        // An sRGB view of a storage texture cannot itself be storage.
        usage.usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT |
                      ((t.desc.usage & TextureUsageRenderAttachment) ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT : 0);
        info.pNext = &usage;
    }
    VkImageView view;
    if (VkResult res = vkCreateImageView(vd.device, &info, nullptr, &view); res != VK_SUCCESS)
        return make_error(fmt::format("Texture view '{}': {}", v.desc.label, vk_error("vkCreateImageView", res)));
    v.native[0] = to_native(view);
    if (!v.desc.label.empty()) {
        set_name(vd, VK_OBJECT_TYPE_IMAGE_VIEW, v.native[0], v.desc.label);
    } else if (vd.vi->set_name) {
        // A frame makes a view of the window's image: its made-up name is put together on the stack.
        std::array<char, 128> name{};
        const auto made = fmt::format_to_n(name.data(), name.size() - 1, "{}_view", t.desc.label);
        if (made.size < name.size()) set_name(vd, VK_OBJECT_TYPE_IMAGE_VIEW, v.native[0], std::string_view(name.data(), made.size));
        else set_name(vd, VK_OBJECT_TYPE_IMAGE_VIEW, v.native[0], t.desc.label + "_view");
    }
    return {};
}

// Destroys one Vulkan object once no submitted work can still name it.
// The destroy call is part of the type, so the deferred work holds two handles only and fits the
// function object's own storage: releasing a view each frame does not reach the heap.
template <typename Handle, auto Destroy>
void defer_destroy(DeviceImpl& d, uint64_t native) {
    auto& vd = vk_device(d);
    const auto handle = from_native<Handle>(native);
    VkDevice dev = vd.device;
    defer(vd, [dev, handle] { Destroy(dev, handle, nullptr); });
}

void vk_destroy_view(DeviceImpl& d, ViewRecord& v) {
    defer_destroy<VkImageView, vkDestroyImageView>(d, v.native[0]);
}

Status vk_create_sampler(DeviceImpl& d, SamplerRecord& r) {
    auto& vd = vk_device(d);
    const auto& s = r.desc;
    VkSamplerCreateInfo info{VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
    info.magFilter = s.mag_filter == FilterMode::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.minFilter = s.min_filter == FilterMode::Linear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
    info.mipmapMode = s.mipmap_filter == FilterMode::Linear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
    info.addressModeU = vk_address(s.address_mode_u);
    info.addressModeV = vk_address(s.address_mode_v);
    info.addressModeW = vk_address(s.address_mode_w);
    info.minLod = s.lod_min_clamp;
    info.maxLod = s.lod_max_clamp;
    if (s.anisotropy_clamp > 1 && vd.anisotropy) {
        info.anisotropyEnable = VK_TRUE;
        info.maxAnisotropy = s.anisotropy_clamp;
    }
    if (s.compare != CompareFunction::Undefined) {
        info.compareEnable = VK_TRUE;
        info.compareOp = vk_compare(s.compare);
    }
    VkSampler sampler;
    if (VkResult res = vkCreateSampler(vd.device, &info, nullptr, &sampler); res != VK_SUCCESS)
        return make_error(fmt::format("Sampler '{}': {}", s.label, vk_error("vkCreateSampler", res)));
    r.native[0] = to_native(sampler);
    set_name(vd, VK_OBJECT_TYPE_SAMPLER, r.native[0], s.label);
    return {};
}

void vk_destroy_sampler(DeviceImpl& d, SamplerRecord& r) {
    defer_destroy<VkSampler, vkDestroySampler>(d, r.native[0]);
}

Status vk_create_shader(DeviceImpl& d, ShaderRecord& r) {
    auto& vd = vk_device(d);
    VkShaderModuleCreateInfo info{VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
    info.codeSize = r.words.size() * 4;
    info.pCode = r.words.data();
    VkShaderModule m;
    if (VkResult res = vkCreateShaderModule(vd.device, &info, nullptr, &m); res != VK_SUCCESS)
        return make_error(fmt::format("Shader module '{}': {}", r.label, vk_error("vkCreateShaderModule", res)));
    r.native[0] = to_native(m);
    set_name(vd, VK_OBJECT_TYPE_SHADER_MODULE, r.native[0], r.label);
    return {};
}

void vk_destroy_shader(DeviceImpl& d, ShaderRecord& r) {
    vkDestroyShaderModule(vk_device(d).device, from_native<VkShaderModule>(r.native[0]), nullptr);
}

Status vk_create_bgl(DeviceImpl& d, BindGroupLayoutRecord& r) {
    auto& vd = vk_device(d);
    std::vector<VkDescriptorSetLayoutBinding> bindings;
    for (auto& e : r.desc.entries)
        bindings.push_back({e.binding, vk_descriptor_type(e), 1, vk_stages(e.visibility), nullptr});
    VkDescriptorSetLayoutCreateInfo info{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
    info.bindingCount = static_cast<uint32_t>(bindings.size());
    info.pBindings = bindings.data();
    VkDescriptorSetLayout l;
    if (VkResult res = vkCreateDescriptorSetLayout(vd.device, &info, nullptr, &l); res != VK_SUCCESS)
        return make_error(fmt::format("Bind group layout '{}': {}", r.desc.label, vk_error("vkCreateDescriptorSetLayout", res)));
    r.native[0] = to_native(l);
    set_name(vd, VK_OBJECT_TYPE_DESCRIPTOR_SET_LAYOUT, r.native[0], r.desc.label);
    return {};
}

void vk_destroy_bgl(DeviceImpl& d, BindGroupLayoutRecord& r) {
    defer_destroy<VkDescriptorSetLayout, vkDestroyDescriptorSetLayout>(d, r.native[0]);
}

// Descriptor sets come from a few large pools shared by every bind group (descriptor_mutex held).
Result<std::pair<VkDescriptorPool, VkDescriptorSet>> allocate_set(VulkanDevice& vd, VkDescriptorSetLayout layout) {
    auto try_pool = [&](VkDescriptorPool pool, VkDescriptorSet& set) {
        VkDescriptorSetAllocateInfo ai{VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO};
        ai.descriptorPool = pool;
        ai.descriptorSetCount = 1;
        ai.pSetLayouts = &layout;
        return vkAllocateDescriptorSets(vd.device, &ai, &set);
    };
    VkDescriptorSet set = VK_NULL_HANDLE;
    size_t n = vd.descriptor_pools.size();
    for (size_t k = 0; k < n; ++k) {
        size_t i = (vd.descriptor_pool_current + k) % n;
        VkResult r = try_pool(vd.descriptor_pools[i], set);
        if (r == VK_SUCCESS) {
            vd.descriptor_pool_current = i;
            return std::pair{vd.descriptor_pools[i], set};
        }
        if (r != VK_ERROR_OUT_OF_POOL_MEMORY && r != VK_ERROR_FRAGMENTED_POOL)
            return make_error(vk_error("vkAllocateDescriptorSets", r));
    }
    constexpr uint32_t kSets = 1024;
    VkDescriptorPoolSize sizes[] = {
        {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER, kSets * 2}, {VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, kSets},
        {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER, kSets},     {VK_DESCRIPTOR_TYPE_STORAGE_BUFFER_DYNAMIC, kSets / 2},
        {VK_DESCRIPTOR_TYPE_SAMPLER, kSets * 2},        {VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE, kSets * 4},
        {VK_DESCRIPTOR_TYPE_STORAGE_IMAGE, kSets / 2},
    };
    VkDescriptorPoolCreateInfo pi{VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO};
    pi.flags = VK_DESCRIPTOR_POOL_CREATE_FREE_DESCRIPTOR_SET_BIT;
    pi.maxSets = kSets;
    pi.poolSizeCount = static_cast<uint32_t>(std::size(sizes));
    pi.pPoolSizes = sizes;
    VkDescriptorPool pool;
    if (VkResult r = vkCreateDescriptorPool(vd.device, &pi, nullptr, &pool); r != VK_SUCCESS)
        return make_error(vk_error("vkCreateDescriptorPool", r));
    vd.descriptor_pools.push_back(pool);
    vd.descriptor_pool_current = vd.descriptor_pools.size() - 1;
    // A layout larger than a whole pool can hold still fails here, with the driver's reason.
    if (VkResult r = try_pool(pool, set); r != VK_SUCCESS) return make_error(vk_error("vkAllocateDescriptorSets", r));
    return std::pair{pool, set};
}

Status vk_create_bg(DeviceImpl& d, const BindGroupLayoutRecord& layout, BindGroupRecord& r) {
    auto& vd = vk_device(d);
    auto set_layout = from_native<VkDescriptorSetLayout>(layout.native[0]);
    Result<std::pair<VkDescriptorPool, VkDescriptorSet>> got = make_error("");
    {
        std::lock_guard lock(vd.descriptor_mutex);
        got = allocate_set(vd, set_layout);
    }
    if (!got) return make_error(fmt::format("Bind group '{}': {}", r.desc.label, got.error().message));
    auto [pool, set] = *got;
    std::vector<VkWriteDescriptorSet> writes;
    std::deque<VkDescriptorBufferInfo> buffers;
    std::deque<VkDescriptorImageInfo> images;
    for (size_t i = 0; i < r.desc.entries.size(); ++i) {
        const auto& e = r.desc.entries[i];
        const auto& l = layout.desc.entries[i];
        VkWriteDescriptorSet w{VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
        w.dstSet = set;
        w.dstBinding = e.binding;
        w.descriptorCount = 1;
        w.descriptorType = vk_descriptor_type(l);
        switch (l.kind) {
            case BindingKind::Buffer: {
                auto* b = find_record(d.buffers, e.buffer.buffer);
                buffers.push_back({from_native<VkBuffer>(b->native[0]), e.buffer.offset, e.buffer.size});
                w.pBufferInfo = &buffers.back();
                break;
            }
            case BindingKind::Sampler: {
                auto* s = find_record(d.samplers, e.sampler);
                images.push_back({from_native<VkSampler>(s->native[0]), VK_NULL_HANDLE, VK_IMAGE_LAYOUT_UNDEFINED});
                w.pImageInfo = &images.back();
                break;
            }
            case BindingKind::Texture:
            case BindingKind::StorageTexture: {
                // The layout the view's subresources are moved to wherever the group is used.
                auto* v = find_record(d.views, e.view);
                images.push_back({VK_NULL_HANDLE, from_native<VkImageView>(v->native[0]),
                                  l.kind == BindingKind::Texture ? kSampledLayout : kStorageLayout});
                w.pImageInfo = &images.back();
                break;
            }
        }
        writes.push_back(w);
    }
    vkUpdateDescriptorSets(vd.device, static_cast<uint32_t>(writes.size()), writes.data(), 0, nullptr);
    r.native = {to_native(pool), to_native(set), 0, 0};
    set_name(vd, VK_OBJECT_TYPE_DESCRIPTOR_SET, r.native[1], r.desc.label);
    return {};
}

void vk_destroy_bg(DeviceImpl& d, BindGroupRecord& r) {
    auto& vd = vk_device(d);
    auto pool = from_native<VkDescriptorPool>(r.native[0]);
    auto set = from_native<VkDescriptorSet>(r.native[1]);
    VulkanDevice* p = &vd;
    defer(vd, [p, pool, set] {
        std::lock_guard lock(p->descriptor_mutex);
        vkFreeDescriptorSets(p->device, pool, 1, &set);
    });
}

Status vk_create_pl(DeviceImpl& d, PipelineLayoutRecord& r) {
    auto& vd = vk_device(d);
    std::vector<VkDescriptorSetLayout> sets;
    for (auto l : r.desc.bind_group_layouts)
        sets.push_back(from_native<VkDescriptorSetLayout>(find_record(d.bind_group_layouts, l)->native[0]));
    VkPipelineLayoutCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
    info.setLayoutCount = static_cast<uint32_t>(sets.size());
    info.pSetLayouts = sets.data();
    VkPipelineLayout pl;
    if (VkResult res = vkCreatePipelineLayout(vd.device, &info, nullptr, &pl); res != VK_SUCCESS)
        return make_error(fmt::format("Pipeline layout '{}': {}", r.desc.label, vk_error("vkCreatePipelineLayout", res)));
    r.native[0] = to_native(pl);
    set_name(vd, VK_OBJECT_TYPE_PIPELINE_LAYOUT, r.native[0], r.desc.label);
    return {};
}

void vk_destroy_pl(DeviceImpl& d, PipelineLayoutRecord& r) {
    defer_destroy<VkPipelineLayout, vkDestroyPipelineLayout>(d, r.native[0]);
}

struct NativeLookup {
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkShaderModule vs = VK_NULL_HANDLE;
    VkShaderModule fs = VK_NULL_HANDLE;
    VkPipelineCache cache = VK_NULL_HANDLE;
};

Status vk_create_rp(DeviceImpl& d, const RenderPipelineDescriptor& desc, RenderPipelineRecord& r) {
    auto& vd = vk_device(d);
    NativeLookup n;
    {
        std::lock_guard lock(d.mutex);
        n.layout = from_native<VkPipelineLayout>(find_record(d.pipeline_layouts, desc.layout)->native[0]);
        n.vs = from_native<VkShaderModule>(find_record(d.shaders, desc.vertex.module)->native[0]);
        if (desc.fragment) n.fs = from_native<VkShaderModule>(find_record(d.shaders, desc.fragment->module)->native[0]);
        if (desc.cache) n.cache = from_native<VkPipelineCache>(find_record(d.pipeline_caches, desc.cache)->native[0]);
    }
    VkPipelineShaderStageCreateInfo stages[2]{};
    stages[0] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_VERTEX_BIT, n.vs,
                 desc.vertex.entry_point.c_str(), nullptr};
    uint32_t stage_count = 1;
    std::vector<VkSpecializationMapEntry> spec_entries;
    std::vector<uint32_t> spec_values;
    VkSpecializationInfo spec{};
    if (desc.fragment) {
        for (const SpecializationConstant& c : desc.fragment->constants) {
            spec_entries.push_back({c.id, static_cast<uint32_t>(spec_values.size() * sizeof(uint32_t)), sizeof(uint32_t)});
            spec_values.push_back(c.value);
        }
        spec = {static_cast<uint32_t>(spec_entries.size()), spec_entries.data(), spec_values.size() * sizeof(uint32_t),
                spec_values.data()};
        stages[1] = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_FRAGMENT_BIT, n.fs,
                     desc.fragment->entry_point.c_str(), spec_entries.empty() ? nullptr : &spec};
        stage_count = 2;
    }
    std::vector<VkVertexInputBindingDescription> vbs;
    std::vector<VkVertexInputAttributeDescription> attrs;
    for (uint32_t i = 0; i < desc.vertex.buffers.size(); ++i) {
        const auto& b = desc.vertex.buffers[i];
        vbs.push_back({i, static_cast<uint32_t>(b.array_stride),
                       b.step_mode == VertexStepMode::Instance ? VK_VERTEX_INPUT_RATE_INSTANCE : VK_VERTEX_INPUT_RATE_VERTEX});
        for (auto& a : b.attributes)
            attrs.push_back({a.shader_location, i, vk_vertex_format(a.format), static_cast<uint32_t>(a.offset)});
    }
    VkPipelineVertexInputStateCreateInfo vi{VK_STRUCTURE_TYPE_PIPELINE_VERTEX_INPUT_STATE_CREATE_INFO};
    vi.vertexBindingDescriptionCount = static_cast<uint32_t>(vbs.size());
    vi.pVertexBindingDescriptions = vbs.data();
    vi.vertexAttributeDescriptionCount = static_cast<uint32_t>(attrs.size());
    vi.pVertexAttributeDescriptions = attrs.data();
    VkPipelineInputAssemblyStateCreateInfo ia{VK_STRUCTURE_TYPE_PIPELINE_INPUT_ASSEMBLY_STATE_CREATE_INFO};
    switch (desc.primitive.topology) {
        case PrimitiveTopology::PointList: ia.topology = VK_PRIMITIVE_TOPOLOGY_POINT_LIST; break;
        case PrimitiveTopology::LineList: ia.topology = VK_PRIMITIVE_TOPOLOGY_LINE_LIST; break;
        case PrimitiveTopology::LineStrip: ia.topology = VK_PRIMITIVE_TOPOLOGY_LINE_STRIP; break;
        case PrimitiveTopology::TriangleList: ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_LIST; break;
        case PrimitiveTopology::TriangleStrip: ia.topology = VK_PRIMITIVE_TOPOLOGY_TRIANGLE_STRIP; break;
    }
    ia.primitiveRestartEnable = desc.primitive.strip_index_format ? VK_TRUE : VK_FALSE;
    VkPipelineViewportStateCreateInfo vp{VK_STRUCTURE_TYPE_PIPELINE_VIEWPORT_STATE_CREATE_INFO};
    vp.viewportCount = 1;
    vp.scissorCount = 1;
    VkPipelineRasterizationStateCreateInfo rs{VK_STRUCTURE_TYPE_PIPELINE_RASTERIZATION_STATE_CREATE_INFO};
    rs.polygonMode = VK_POLYGON_MODE_FILL;
    rs.cullMode = desc.primitive.cull_mode == CullMode::Front  ? VK_CULL_MODE_FRONT_BIT
                  : desc.primitive.cull_mode == CullMode::Back ? VK_CULL_MODE_BACK_BIT
                                                               : VK_CULL_MODE_NONE;
    // The viewport is flipped (negative height), so WebGPU's winding maps across unchanged.
    rs.frontFace = desc.primitive.front_face == FrontFace::Ccw ? VK_FRONT_FACE_COUNTER_CLOCKWISE : VK_FRONT_FACE_CLOCKWISE;
    rs.lineWidth = 1.0f;
    VkPipelineMultisampleStateCreateInfo ms{VK_STRUCTURE_TYPE_PIPELINE_MULTISAMPLE_STATE_CREATE_INFO};
    ms.rasterizationSamples = vk_samples(desc.multisample.count);
    VkSampleMask mask = desc.multisample.mask;
    ms.pSampleMask = &mask;
    ms.alphaToCoverageEnable = desc.multisample.alpha_to_coverage_enabled;
    VkPipelineDepthStencilStateCreateInfo ds{VK_STRUCTURE_TYPE_PIPELINE_DEPTH_STENCIL_STATE_CREATE_INFO};
    if (desc.depth_stencil) {
        const auto& s = *desc.depth_stencil;
        ds.depthTestEnable = VK_TRUE;
        ds.depthWriteEnable = s.depth_write_enabled;
        ds.depthCompareOp = vk_compare(s.depth_compare);
        if (s.depth_bias != 0 || s.depth_bias_slope_scale != 0.0f) {
            rs.depthBiasEnable = VK_TRUE;
            rs.depthBiasConstantFactor = static_cast<float>(s.depth_bias);
            rs.depthBiasSlopeFactor = s.depth_bias_slope_scale;
        }
    }
    std::vector<VkPipelineColorBlendAttachmentState> blends;
    std::vector<VkFormat> color_formats;
    if (desc.fragment) {
        for (auto& t : desc.fragment->targets) {
            VkPipelineColorBlendAttachmentState b{};
            if (t.blend) {
                b.blendEnable = VK_TRUE;
                b.srcColorBlendFactor = vk_blend_factor(t.blend->color.src_factor);
                b.dstColorBlendFactor = vk_blend_factor(t.blend->color.dst_factor);
                b.colorBlendOp = vk_blend_op(t.blend->color.operation);
                b.srcAlphaBlendFactor = vk_blend_factor(t.blend->alpha.src_factor);
                b.dstAlphaBlendFactor = vk_blend_factor(t.blend->alpha.dst_factor);
                b.alphaBlendOp = vk_blend_op(t.blend->alpha.operation);
            }
            b.colorWriteMask = t.write_mask;
            blends.push_back(b);
            color_formats.push_back(vk_format(t.format));
        }
    }
    VkPipelineColorBlendStateCreateInfo cb{VK_STRUCTURE_TYPE_PIPELINE_COLOR_BLEND_STATE_CREATE_INFO};
    cb.attachmentCount = static_cast<uint32_t>(blends.size());
    cb.pAttachments = blends.data();
    VkDynamicState dyn[] = {VK_DYNAMIC_STATE_VIEWPORT, VK_DYNAMIC_STATE_SCISSOR, VK_DYNAMIC_STATE_BLEND_CONSTANTS};
    VkPipelineDynamicStateCreateInfo dy{VK_STRUCTURE_TYPE_PIPELINE_DYNAMIC_STATE_CREATE_INFO};
    dy.dynamicStateCount = 3;
    dy.pDynamicStates = dyn;
    VkPipelineRenderingCreateInfo rendering{VK_STRUCTURE_TYPE_PIPELINE_RENDERING_CREATE_INFO};
    rendering.colorAttachmentCount = static_cast<uint32_t>(color_formats.size());
    rendering.pColorAttachmentFormats = color_formats.data();
    rendering.depthAttachmentFormat = desc.depth_stencil ? vk_format(desc.depth_stencil->format) : VK_FORMAT_UNDEFINED;
    VkGraphicsPipelineCreateInfo info{VK_STRUCTURE_TYPE_GRAPHICS_PIPELINE_CREATE_INFO, &rendering};
    info.stageCount = stage_count;
    info.pStages = stages;
    info.pVertexInputState = &vi;
    info.pInputAssemblyState = &ia;
    info.pViewportState = &vp;
    info.pRasterizationState = &rs;
    info.pMultisampleState = &ms;
    info.pDepthStencilState = &ds;
    info.pColorBlendState = &cb;
    info.pDynamicState = &dy;
    info.layout = n.layout;
    VkPipeline p;
    if (VkResult res = vkCreateGraphicsPipelines(vd.device, n.cache, 1, &info, nullptr, &p); res != VK_SUCCESS)
        return make_error(fmt::format("Render pipeline '{}': {}", desc.label, vk_error("vkCreateGraphicsPipelines", res)));
    r.native = {to_native(p), to_native(n.layout), 0, 0};
    set_name(vd, VK_OBJECT_TYPE_PIPELINE, r.native[0], desc.label);
    return {};
}

void vk_destroy_rp(DeviceImpl& d, RenderPipelineRecord& r) {
    defer_destroy<VkPipeline, vkDestroyPipeline>(d, r.native[0]);
}

Status vk_create_cp(DeviceImpl& d, const ComputePipelineDescriptor& desc, ComputePipelineRecord& r) {
    auto& vd = vk_device(d);
    NativeLookup n;
    {
        std::lock_guard lock(d.mutex);
        n.layout = from_native<VkPipelineLayout>(find_record(d.pipeline_layouts, desc.layout)->native[0]);
        n.vs = from_native<VkShaderModule>(find_record(d.shaders, desc.module)->native[0]);
        if (desc.cache) n.cache = from_native<VkPipelineCache>(find_record(d.pipeline_caches, desc.cache)->native[0]);
    }
    VkComputePipelineCreateInfo info{VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
    info.stage = {VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO, nullptr, 0, VK_SHADER_STAGE_COMPUTE_BIT, n.vs,
                  desc.entry_point.c_str(), nullptr};
    info.layout = n.layout;
    VkPipeline p;
    if (VkResult res = vkCreateComputePipelines(vd.device, n.cache, 1, &info, nullptr, &p); res != VK_SUCCESS)
        return make_error(fmt::format("Compute pipeline '{}': {}", desc.label, vk_error("vkCreateComputePipelines", res)));
    r.native = {to_native(p), to_native(n.layout), 0, 0};
    set_name(vd, VK_OBJECT_TYPE_PIPELINE, r.native[0], desc.label);
    return {};
}

void vk_destroy_cp(DeviceImpl& d, ComputePipelineRecord& r) {
    defer_destroy<VkPipeline, vkDestroyPipeline>(d, r.native[0]);
}

// A saved blob is used only when its header names this device and driver.
bool cache_blob_fits(VulkanDevice& vd, std::span<const uint8_t> blob) {
    if (blob.size() < 16 + VK_UUID_SIZE) return false;
    VkPhysicalDeviceProperties p;
    vkGetPhysicalDeviceProperties(vd.physical, &p);
    uint32_t header[4];
    std::memcpy(header, blob.data(), 16);
    return header[0] >= 16 + VK_UUID_SIZE && header[1] == VK_PIPELINE_CACHE_HEADER_VERSION_ONE &&
           header[2] == p.vendorID && header[3] == p.deviceID &&
           std::memcmp(blob.data() + 16, p.pipelineCacheUUID, VK_UUID_SIZE) == 0;
}

Status vk_create_cache(DeviceImpl& d, PipelineCacheRecord& r, bool fallback) {
    auto& vd = vk_device(d);
    VkPipelineCacheCreateInfo info{VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
    bool fits = cache_blob_fits(vd, r.initial);
    if (!r.initial.empty() && !fits && !fallback)
        return make_error(fmt::format("Pipeline cache '{}': the saved data belongs to another device", r.label));
    if (fits) {
        info.initialDataSize = r.initial.size();
        info.pInitialData = r.initial.data();
    }
    VkPipelineCache c;
    if (VkResult res = vkCreatePipelineCache(vd.device, &info, nullptr, &c); res != VK_SUCCESS)
        return make_error(fmt::format("Pipeline cache '{}': {}", r.label, vk_error("vkCreatePipelineCache", res)));
    r.native[0] = to_native(c);
    set_name(vd, VK_OBJECT_TYPE_PIPELINE_CACHE, r.native[0], r.label);
    // The driver holds its own copy of the blob from here on.
    std::vector<uint8_t>().swap(r.initial);
    return {};
}

uint64_t vk_cache_size(DeviceImpl& d, const PipelineCacheRecord& r) {
    size_t n = 0;
    vkGetPipelineCacheData(vk_device(d).device, from_native<VkPipelineCache>(r.native[0]), &n, nullptr);
    return n;
}

void vk_destroy_cache(DeviceImpl& d, PipelineCacheRecord& r) {
    vkDestroyPipelineCache(vk_device(d).device, from_native<VkPipelineCache>(r.native[0]), nullptr);
}

std::vector<uint8_t> vk_cache_data(DeviceImpl& d, PipelineCacheRecord& r) {
    auto& vd = vk_device(d);
    auto c = from_native<VkPipelineCache>(r.native[0]);
    size_t n = 0;
    vkGetPipelineCacheData(vd.device, c, &n, nullptr);
    std::vector<uint8_t> out(n);
    if (n && vkGetPipelineCacheData(vd.device, c, &n, out.data()) != VK_SUCCESS) return {};
    out.resize(n);
    return out;
}

Status vk_create_query_set(DeviceImpl& d, QuerySetRecord& r) {
    auto& vd = vk_device(d);
    VkQueryPoolCreateInfo info{VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
    info.queryType = VK_QUERY_TYPE_TIMESTAMP;
    info.queryCount = r.desc.count;
    VkQueryPool pool;
    if (VkResult res = vkCreateQueryPool(vd.device, &info, nullptr, &pool); res != VK_SUCCESS)
        return make_error(fmt::format("Query set '{}': {}", r.desc.label, vk_error("vkCreateQueryPool", res)));
    r.native[0] = to_native(pool);
    r.written.assign(r.desc.count, 0);
    set_name(vd, VK_OBJECT_TYPE_QUERY_POOL, r.native[0], r.desc.label);
    return {};
}

void vk_destroy_query_set(DeviceImpl& d, QuerySetRecord& r) {
    defer_destroy<VkQueryPool, vkDestroyQueryPool>(d, r.native[0]);
}

// ---- queue -----------------------------------------------------------------------------------

// Queues one upload: room is reserved under the lock, the bytes are copied without it (a small
// write's with it, in the same hold), then the op joins the thread's batch, which goes out on its
// own once it reaches the budget. `make_op` fills the op in place for the room's offset;
// `clear_texture` names a texture the write needs zeroed first (its zeroing counts toward the
// budget).
template <typename MakeOp>
Status queue_upload(DeviceImpl& d, VulkanDevice& vd, std::span<const uint8_t> data, uint64_t alignment, MakeOp make_op,
                    TextureRecord* clear_texture = nullptr, uint32_t clear_id = 0) {
    const uint64_t size = std::max<uint64_t>(data.size(), 4);
    // Ops are copied from a blank one: value-initialising one in place compiles to a slow string store.
    static const UploadOp blank;
    std::unique_lock lock(vd.queue_mutex);
    if (data.size() <= kCopyWithLockHeld) {
        UploadBatch& batch = batch_for_this_thread(vd);
        auto chunk = chunk_with_room(vd, batch, size, alignment);
        if (!chunk) return forward_error(chunk.error());
        const StagingRoom room = take_room(**chunk, size, alignment);
        std::memcpy(room.mapped + room.offset, data.data(), data.size());
        make_op(batch.ops.emplace_back(blank), room.buffer, room.offset);
    } else {
        auto room = reserve_room(vd, lock, size, alignment);
        if (!room) return forward_error(room.error());
        lock.unlock();
        if (d.staging_copy_hook) d.staging_copy_hook();
        std::memcpy(room->mapped + room->offset, data.data(), data.size());
        lock.lock();
        commit_room(vd, *room);
        make_op(batch_for_this_thread(vd).ops.emplace_back(blank), room->buffer, room->offset);
    }
    UploadBatch& batch = batch_for_this_thread(vd);
    batch.bytes += data.size();
    if (clear_texture && std::find(batch.counted_clears.begin(), batch.counted_clears.end(), clear_id) == batch.counted_clears.end()) {
        batch.counted_clears.push_back(clear_id);
        batch.bytes += uncleared_bytes(*clear_texture);
    }
    if (batch.bytes < kUploadBudget) return {};
    // One budget's worth in flight per thread: a loader waits (without the lock) for its last
    // slice, so frames submitted meanwhile run between its slices rather than behind all of them.
    if (const uint64_t previous = batch.last_flush; previous > vd.completed) {
        lock.unlock();
        VkSemaphoreWaitInfo wi{VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
        wi.semaphoreCount = 1;
        wi.pSemaphores = &vd.timeline;
        wi.pValues = &previous;
        VkResult r = vkWaitSemaphores(vd.device, &wi, UINT64_MAX);
        lock.lock();
        if (r != VK_SUCCESS) return make_error(vk_error("vkWaitSemaphores", r));
    }
    retire(vd, false);
    UploadBatch& own = batch_for_this_thread(vd);
    auto st = flush_batch(vd, own);
    if (st) own.last_flush = vd.submitted;
    settle_batches(vd);
    return st;
}

// Whether no submission still uses `b` and no staged write to it waits in a batch (queue_mutex
// held): its last user is known to have finished, or the timeline says it has since.
bool idle_for_host(VulkanDevice& vd, const BufferRecord& b) {
    if (b.last_use_serial <= vd.completed) return true;
    if (b.last_use_serial > vd.submitted) return false;
    uint64_t done = 0;
    if (vkGetSemaphoreCounterValue(vd.device, vd.timeline, &done) != VK_SUCCESS || done < b.last_use_serial) return false;
    retire(vd, false);
    return true;
}

Status vk_write_buffer(DeviceImpl& d, Buffer handle, BufferRecord& b, uint64_t offset, std::span<const uint8_t> data) {
    auto& vd = vk_device(d);
    // Where the buffer's own memory is the host's and nothing reads it now, the write lands at
    // once: every later submission sees it, and no earlier one is still running to see it. The
    // copy is made under the queue lock, so no submission starts using the buffer during it.
    if (d.direct_buffer_writes.load(std::memory_order_relaxed) && data.size() <= kDirectWriteLimit && b.memory.mapped &&
        (vd.memory.memoryTypes[b.memory.group / 2].propertyFlags & VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)) {
        std::lock_guard lock(vd.queue_mutex);
        if (idle_for_host(vd, b)) {
            std::memcpy(static_cast<uint8_t*>(b.memory.mapped) + offset, data.data(), data.size());
            d.direct_buffer_write_count.fetch_add(1, std::memory_order_relaxed);
            return {};
        }
    }
    const VkBuffer dst = from_native<VkBuffer>(b.native[0]);
    // Slices within the budget, so a large write never fills one submission alone.
    for (uint64_t done = 0; done < data.size();) {
        const uint64_t n = std::min<uint64_t>(data.size() - done, kUploadBudget);
        auto st = queue_upload(d, vd, data.subspan(done, n), kBufferStagingAlignment, [&](UploadOp& op, VkBuffer src, uint64_t at) {
            op.kind = UploadOp::CopyToBuffer;
            op.src = src;
            op.src_offset = at;
            op.dst = dst;
            op.dst_id = handle.id;
            op.dst_offset = offset + done;
            op.size = n;
            // Which submission carries the batch is not known yet: a read waits for all of them.
            b.last_use_serial = UINT64_MAX;  // queue_mutex held
            ++b.staged_writes;
        });
        if (!st) return forward_error(error_with_context(fmt::format("write_buffer '{}'", b.desc.label), st.error()));
        done += n;
    }
    return {};
}

Status vk_write_texture(DeviceImpl& d, TextureRecord& t, const TexelCopyTextureInfo& dst, std::span<const uint8_t> data,
                        const TexelCopyBufferLayout& layout, Extent3d size) {
    auto& vd = vk_device(d);
    const uint32_t bd = format_block_dim(t.desc.format);
    const uint64_t row_bytes = uint64_t{size.width / bd} * format_block_bytes(t.desc.format);
    const uint32_t rows = size.height / bd;
    const uint64_t bpr = std::max<uint64_t>(layout.bytes_per_row, row_bytes);
    const uint32_t level_w = std::max(t.desc.size.width >> dst.mip_level, 1u);
    const uint32_t level_h = std::max(t.desc.size.height >> dst.mip_level, 1u);
    // A single-layer write above the budget goes in bands of rows; other writes go whole.
    uint32_t band = rows;
    if (size.depth_or_array_layers == 1 && rows > 1 && bpr * rows > kUploadBudget)
        band = static_cast<uint32_t>(std::max<uint64_t>(kUploadBudget / bpr, 1));
    // A partial write of a texture still owed its zeroing makes its batch zero it first. Where
    // the write spans whole rows of one layer and that zeroing is above the budget, the rows
    // around the write go as bands of zeros instead: the write then covers the level, and no
    // single submission holds an unbounded clear.
    TextureRecord* owed = nullptr;
    bool zero_bands = false;
    TexelCopyTextureInfo write_box = dst;
    Extent3d write_extent = size;
    if (!covers_level(t.desc, dst, size)) {
        std::lock_guard lock(vd.queue_mutex);
        if (std::any_of(t.uncleared.begin(), t.uncleared.end(), [](uint8_t u) { return u != 0; })) owed = &t;
        const bool rows_of_one_layer = bd == 1 && t.desc.dimension == TextureDimension::D2 &&
                                       size.depth_or_array_layers == 1 && dst.origin[0] == 0 && size.width == level_w;
        if (owed && rows_of_one_layer && row_bytes * level_h > kUploadBudget &&
            t.uncleared[size_t{dst.mip_level} * texture_layers(t.desc) + dst.origin[2]]) {
            zero_bands = true;
            owed = nullptr;
            write_box.origin = {0, 0, dst.origin[2]};
            write_extent = {level_w, level_h, 1};
        }
    }
    auto put = [&](std::span<const uint8_t> bytes, TexelCopyTextureInfo box, Extent3d extent, TexelCopyBufferLayout lay) {
        auto st = queue_upload(
            d, vd, bytes, kTextureStagingAlignment,
            [&](UploadOp& op, VkBuffer src, uint64_t at) {
                op.kind = UploadOp::CopyToTexture;
                op.src = src;
                op.texture = box;
                op.layout = lay;
                op.layout.offset += at;
                op.extent = extent;
                op.write_box = write_box;
                op.write_extent = write_extent;
            },
            owed, dst.texture.id);
        if (!st) return Status(forward_error(error_with_context(fmt::format("write_texture '{}'", t.desc.label), st.error())));
        return Status{};
    };
    std::vector<uint8_t> zeros;
    auto put_zeros = [&](uint32_t from, uint32_t to) -> Status {
        const uint32_t zero_band = static_cast<uint32_t>(std::max<uint64_t>(kUploadBudget / row_bytes, 1));
        if (from < to) zeros.assign(row_bytes * std::min(zero_band, to - from), 0);
        for (uint32_t y = from; y < to; y += zero_band) {
            const uint32_t n = std::min(zero_band, to - y);
            TexelCopyTextureInfo box = dst;
            box.origin[1] = y;
            if (auto st = put(std::span(zeros).first(row_bytes * n), box, {level_w, n, 1}, {0, static_cast<uint32_t>(row_bytes), 0}); !st)
                return st;
        }
        return {};
    };
    if (zero_bands)
        if (auto st = put_zeros(0, dst.origin[1]); !st) return st;
    for (uint32_t y = 0; y < rows; y += band) {
        const uint32_t n = std::min(band, rows - y);
        std::span<const uint8_t> bytes = data;
        TexelCopyTextureInfo box = dst;
        Extent3d extent = size;
        TexelCopyBufferLayout lay = layout;
        if (band < rows) {
            const uint64_t from = layout.offset + uint64_t{y} * bpr;
            bytes = data.subspan(from, std::min<uint64_t>(uint64_t{n - 1} * bpr + row_bytes, data.size() - from));
            box.origin[1] += y * bd;
            extent.height = n * bd;
            lay = {0, layout.bytes_per_row, 0};
        }
        if (auto st = put(bytes, box, extent, lay); !st) return st;
    }
    if (zero_bands)
        if (auto st = put_zeros(dst.origin[1] + size.height, level_h); !st) return st;
    return {};
}

uint64_t last_use(VulkanDevice& vd, const BufferRecord& b) {
    std::lock_guard lock(vd.queue_mutex);
    return b.last_use_serial;
}

Status vk_read_buffer(DeviceImpl& d, BufferRecord& b, uint64_t offset, uint64_t size, std::vector<uint8_t>& out) {
    auto& vd = vk_device(d);
    if (auto st = wait_for_serial(vd, last_use(vd, b)); !st) return st;
    std::memcpy(out.data(), static_cast<const uint8_t*>(b.mapped) + offset, size);
    return {};
}

Status vk_write_mapped(DeviceImpl& d, BufferRecord& b, uint64_t offset, std::span<const uint8_t> data) {
    auto& vd = vk_device(d);
    if (auto st = wait_for_serial(vd, last_use(vd, b)); !st) return st;
    std::memcpy(static_cast<uint8_t*>(b.mapped) + offset, data.data(), data.size());
    return {};
}

uint64_t texture_key(Texture t) { return (uint64_t{1} << 63) | t.id; }

// Replays one recorded list into `cmd`, moving subresources to the layouts each command needs.
// queue_mutex and the device lock are held.
void record_list(DeviceImpl& d, VulkanDevice& vd, VkCommandBuffer cmd, const CommandList& list) {
    ReplayScratch& rs = vd.replay;
    Barriers& bar = rs.list_barriers;
    bar.images.clear();
    const uint64_t serial = vd.submitted + 1;  // the serial this submission will get
    auto label_begin = [&](const std::string& label) {
        if (!vd.vi->begin_label || label.empty()) return false;
        VkDebugUtilsLabelEXT l{VK_STRUCTURE_TYPE_DEBUG_UTILS_LABEL_EXT};
        l.pLabelName = label.c_str();
        vd.vi->begin_label(cmd, &l);
        return true;
    };
    auto label_end = [&] {
        if (vd.vi->end_label) vd.vi->end_label(cmd);
    };
    auto mark = [&](Buffer b) {
        if (auto* r = find_record(d.buffers, b)) r->last_use_serial = serial;
    };
    bool pass_labelled = false;
    VkPipelineLayout layout = VK_NULL_HANDLE;
    VkPipelineBindPoint bind_point = VK_PIPELINE_BIND_POINT_GRAPHICS;
    auto& bound = rs.bound;
    auto unbind_all = [&] {
        for (auto& b : bound) {
            b.group = {};
            b.offsets.clear();
            b.dirty = false;
        }
    };
    unbind_all();
    size_t layout_groups = 0;
    DispatchHazards& hazards = rs.hazards;
    auto forget_hazards = [&] {
        hazards.read.clear();
        hazards.written.clear();
    };
    forget_hazards();
    // The open pass's timestamps. Both queries are reset ahead of the pass (no reset may happen
    // inside rendering); each write waits for all earlier work, so passes' times do not overlap.
    std::optional<PassTimestampWrites> timestamps;
    auto begin_timestamps = [&](const std::optional<PassTimestampWrites>& w) {
        timestamps = w;
        if (!w) return;
        auto* q = find_record(d.query_sets, w->query_set);
        auto pool = from_native<VkQueryPool>(q->native[0]);
        for (const auto& index : {w->beginning_of_pass_write_index, w->end_of_pass_write_index})
            if (index) vkCmdResetQueryPool(cmd, pool, *index, 1);
        if (w->beginning_of_pass_write_index) {
            vkCmdWriteTimestamp2(cmd, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, pool, *w->beginning_of_pass_write_index);
            q->written[*w->beginning_of_pass_write_index] = 1;
            // A barrier after the beginning: a binning rasteriser (the software device) would
            // otherwise put the timestamp into the pass's own tiles when the pass draws into the
            // targets of the one before, and take it as the pass's last tile starts.
            bar.emit(cmd);
        }
    };
    auto end_timestamps = [&] {
        if (timestamps && timestamps->end_of_pass_write_index) {
            auto* q = find_record(d.query_sets, timestamps->query_set);
            vkCmdWriteTimestamp2(cmd, VK_PIPELINE_STAGE_2_ALL_COMMANDS_BIT, from_native<VkQueryPool>(q->native[0]),
                                 *timestamps->end_of_pass_write_index);
            q->written[*timestamps->end_of_pass_write_index] = 1;
        }
        timestamps.reset();
    };
    auto flush_bindings = [&] {
        for (uint32_t i = 0; i < layout_groups; ++i) {
            if (!bound[i].dirty) continue;
            auto* g = find_record(d.bind_groups, bound[i].group);
            if (g->marked_serial != serial) {
                g->marked_serial = serial;
                for (auto& bound_buffer : g->buffers) mark(bound_buffer.buffer);
            }
            auto set = from_native<VkDescriptorSet>(g->native[1]);
            vkCmdBindDescriptorSets(cmd, bind_point, layout, i, 1, &set, static_cast<uint32_t>(bound[i].offsets.size()),
                                    bound[i].offsets.data());
            bound[i].dirty = false;
        }
    };
    // Before a dispatch: its groups' textures in the layouts they are bound with, and a barrier
    // when it reads what an earlier dispatch of the pass wrote, or writes what one read or wrote.
    auto prepare_dispatch = [&](Buffer indirect) {
        auto& reads = rs.reads;
        auto& writes = rs.writes;
        reads.clear();
        writes.clear();
        for (uint32_t i = 0; i < layout_groups; ++i) {
            auto* g = find_record(d.bind_groups, bound[i].group);
            if (!g) continue;
            for (auto& b : g->buffers) (b.writable ? writes : reads).push_back(b.buffer.id);
            for (auto& t : g->textures) {
                (t.use == TextureUse::StorageWrite ? writes : reads).push_back(texture_key(t.texture));
                if (auto* tr = find_record(d.textures, t.texture)) transition(bar, *tr, t.range, layout_for(t.use));
            }
        }
        if (indirect) reads.push_back(indirect.id);
        bool hazard = false;
        for (auto k : reads) hazard = hazard || DispatchHazards::has(hazards.written, k);
        for (auto k : writes) hazard = hazard || DispatchHazards::has(hazards.written, k) || DispatchHazards::has(hazards.read, k);
        if (hazard || !bar.images.empty()) {
            bar.emit(cmd);
            forget_hazards();
        }
        hazards.read.insert(hazards.read.end(), reads.begin(), reads.end());
        hazards.written.insert(hazards.written.end(), writes.begin(), writes.end());
        flush_bindings();
    };
    auto set_pipeline_layout = [&](const Native& native, PipelineLayout handle) {
        auto* pl = find_record(d.pipeline_layouts, handle);
        layout_groups = pl ? pl->desc.bind_group_layouts.size() : 0;
        auto vk_layout = from_native<VkPipelineLayout>(native[1]);
        if (vk_layout != layout)
            for (auto& b : bound) b.dirty = bool(b.group);
        layout = vk_layout;
    };
    for (const auto& c : list.commands) {
        std::visit(
            [&](const auto& cmdv) {
                using T = std::decay_t<decltype(cmdv)>;
                if constexpr (std::is_same_v<T, CmdBeginRenderPass>) {
                    pass_labelled = label_begin(cmdv.desc.label);
                    auto& colors = rs.colors;
                    colors.clear();
                    VkRenderingAttachmentInfo depth{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
                    auto attach = [&](TextureView vh, VkImageLayout target) -> VkImageView {
                        auto* v = find_record(d.views, vh);
                        auto* t = find_record(d.textures, v->texture);
                        transition(bar, *t, {v->desc.base_mip_level, 1, v->desc.base_array_layer, 1}, target);
                        return from_native<VkImageView>(v->native[0]);
                    };
                    for (auto& a : cmdv.desc.color_attachments) {
                        VkRenderingAttachmentInfo ai{VK_STRUCTURE_TYPE_RENDERING_ATTACHMENT_INFO};
                        ai.imageView = attach(a.view, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL);
                        ai.imageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
                        if (a.resolve_target) {
                            auto* v = find_record(d.views, a.view);
                            ai.resolveMode = v->desc.format == TextureFormat::R32Uint ? VK_RESOLVE_MODE_SAMPLE_ZERO_BIT
                                                                                       : VK_RESOLVE_MODE_AVERAGE_BIT;
                            ai.resolveImageView = attach(a.resolve_target, VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL);
                            ai.resolveImageLayout = VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
                        }
                        ai.loadOp = a.load_op == LoadOp::Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR : VK_ATTACHMENT_LOAD_OP_LOAD;
                        ai.storeOp = a.store_op == StoreOp::Store ? VK_ATTACHMENT_STORE_OP_STORE : VK_ATTACHMENT_STORE_OP_DONT_CARE;
                        if (find_record(d.views, a.view)->desc.format == TextureFormat::R32Uint) {
                            // Integer targets take the clear value as integers, as WebGPU converts it.
                            const double c[4] = {a.clear_value.r, a.clear_value.g, a.clear_value.b, a.clear_value.a};
                            for (int k = 0; k < 4; ++k)
                                ai.clearValue.color.uint32[k] = static_cast<uint32_t>(std::clamp(c[k], 0.0, 4294967295.0));
                        } else {
                            ai.clearValue.color.float32[0] = static_cast<float>(a.clear_value.r);
                            ai.clearValue.color.float32[1] = static_cast<float>(a.clear_value.g);
                            ai.clearValue.color.float32[2] = static_cast<float>(a.clear_value.b);
                            ai.clearValue.color.float32[3] = static_cast<float>(a.clear_value.a);
                        }
                        colors.push_back(ai);
                    }
                    VkRenderingInfo ri{VK_STRUCTURE_TYPE_RENDERING_INFO};
                    if (cmdv.desc.depth_stencil_attachment) {
                        const auto& a = *cmdv.desc.depth_stencil_attachment;
                        VkImageLayout dl = a.depth_read_only ? kSampledLayout : VK_IMAGE_LAYOUT_ATTACHMENT_OPTIMAL;
                        depth.imageView = attach(a.view, dl);
                        depth.imageLayout = dl;
                        depth.loadOp = a.depth_read_only          ? VK_ATTACHMENT_LOAD_OP_LOAD
                                       : a.depth_load_op == LoadOp::Clear ? VK_ATTACHMENT_LOAD_OP_CLEAR
                                                                          : VK_ATTACHMENT_LOAD_OP_LOAD;
                        depth.storeOp = a.depth_read_only || a.depth_store_op == StoreOp::Store ? VK_ATTACHMENT_STORE_OP_STORE
                                                                                                 : VK_ATTACHMENT_STORE_OP_DONT_CARE;
                        depth.clearValue.depthStencil = {a.depth_clear_value, 0};
                        ri.pDepthAttachment = &depth;
                    }
                    // Every group set in the pass: its textures take their bound layouts before
                    // rendering begins (no layout can change inside it).
                    for (auto gh : cmdv.bind_groups) {
                        auto* g = find_record(d.bind_groups, gh);
                        if (!g) continue;
                        for (auto& t : g->textures)
                            if (auto* tr = find_record(d.textures, t.texture)) transition(bar, *tr, t.range, layout_for(t.use));
                    }
                    bar.emit(cmd);
                    begin_timestamps(cmdv.desc.timestamp_writes);
                    ri.renderArea = {{0, 0}, {cmdv.width, cmdv.height}};
                    ri.layerCount = 1;
                    ri.colorAttachmentCount = static_cast<uint32_t>(colors.size());
                    ri.pColorAttachments = colors.data();
                    vkCmdBeginRendering(cmd, &ri);
                    // WebGPU's y-up clip space: a flipped viewport covering the whole target.
                    VkViewport vp{0.0f, static_cast<float>(cmdv.height), static_cast<float>(cmdv.width),
                                  -static_cast<float>(cmdv.height), 0.0f, 1.0f};
                    vkCmdSetViewport(cmd, 0, 1, &vp);
                    VkRect2D sc{{0, 0}, {cmdv.width, cmdv.height}};
                    vkCmdSetScissor(cmd, 0, 1, &sc);
                    float zero[4] = {0, 0, 0, 0};
                    vkCmdSetBlendConstants(cmd, zero);
                    unbind_all();
                    layout = VK_NULL_HANDLE;
                    bind_point = VK_PIPELINE_BIND_POINT_GRAPHICS;
                } else if constexpr (std::is_same_v<T, CmdEndRenderPass>) {
                    vkCmdEndRendering(cmd);
                    end_timestamps();
                    if (pass_labelled) label_end();
                } else if constexpr (std::is_same_v<T, CmdSetRenderPipeline>) {
                    auto* p = find_record(d.render_pipelines, cmdv.pipeline);
                    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_GRAPHICS, from_native<VkPipeline>(p->native[0]));
                    set_pipeline_layout(p->native, p->layout);
                } else if constexpr (std::is_same_v<T, CmdSetComputePipeline>) {
                    auto* p = find_record(d.compute_pipelines, cmdv.pipeline);
                    vkCmdBindPipeline(cmd, VK_PIPELINE_BIND_POINT_COMPUTE, from_native<VkPipeline>(p->native[0]));
                    set_pipeline_layout(p->native, p->layout);
                } else if constexpr (std::is_same_v<T, CmdSetBindGroup>) {
                    auto& b = bound[cmdv.index];
                    b.group = cmdv.group;
                    b.offsets.assign(cmdv.dynamic_offsets.begin(), cmdv.dynamic_offsets.end());
                    b.dirty = true;
                } else if constexpr (std::is_same_v<T, CmdSetVertexBuffer>) {
                    auto* b = find_record(d.buffers, cmdv.buffer);
                    b->last_use_serial = serial;
                    VkBuffer vb = from_native<VkBuffer>(b->native[0]);
                    VkDeviceSize off = cmdv.offset;
                    vkCmdBindVertexBuffers(cmd, cmdv.slot, 1, &vb, &off);
                } else if constexpr (std::is_same_v<T, CmdSetIndexBuffer>) {
                    auto* b = find_record(d.buffers, cmdv.buffer);
                    b->last_use_serial = serial;
                    vkCmdBindIndexBuffer(cmd, from_native<VkBuffer>(b->native[0]), cmdv.offset,
                                         cmdv.format == IndexFormat::Uint16 ? VK_INDEX_TYPE_UINT16 : VK_INDEX_TYPE_UINT32);
                } else if constexpr (std::is_same_v<T, CmdSetViewport>) {
                    VkViewport vp{cmdv.x, cmdv.y + cmdv.height, cmdv.width, -cmdv.height, cmdv.min_depth, cmdv.max_depth};
                    vkCmdSetViewport(cmd, 0, 1, &vp);
                } else if constexpr (std::is_same_v<T, CmdSetScissor>) {
                    VkRect2D sc{{static_cast<int32_t>(cmdv.x), static_cast<int32_t>(cmdv.y)}, {cmdv.width, cmdv.height}};
                    vkCmdSetScissor(cmd, 0, 1, &sc);
                } else if constexpr (std::is_same_v<T, CmdSetBlendConstant>) {
                    float c4[4] = {static_cast<float>(cmdv.color.r), static_cast<float>(cmdv.color.g),
                                   static_cast<float>(cmdv.color.b), static_cast<float>(cmdv.color.a)};
                    vkCmdSetBlendConstants(cmd, c4);
                } else if constexpr (std::is_same_v<T, CmdDraw>) {
                    flush_bindings();
                    vkCmdDraw(cmd, cmdv.vertex_count, cmdv.instance_count, cmdv.first_vertex, cmdv.first_instance);
                } else if constexpr (std::is_same_v<T, CmdDrawIndexed>) {
                    flush_bindings();
                    vkCmdDrawIndexed(cmd, cmdv.index_count, cmdv.instance_count, cmdv.first_index, cmdv.base_vertex,
                                     cmdv.first_instance);
                } else if constexpr (std::is_same_v<T, CmdDrawIndirect>) {
                    flush_bindings();
                    auto buffer = from_native<VkBuffer>(find_record(d.buffers, cmdv.buffer)->native[0]);
                    mark(cmdv.buffer);
                    if (cmdv.indexed) vkCmdDrawIndexedIndirect(cmd, buffer, cmdv.offset, 1, 20);
                    else vkCmdDrawIndirect(cmd, buffer, cmdv.offset, 1, 16);
                } else if constexpr (std::is_same_v<T, CmdBeginComputePass>) {
                    pass_labelled = label_begin(cmdv.label);
                    bar.emit(cmd);
                    begin_timestamps(cmdv.timestamp_writes);
                    unbind_all();
                    layout = VK_NULL_HANDLE;
                    forget_hazards();
                    bind_point = VK_PIPELINE_BIND_POINT_COMPUTE;
                } else if constexpr (std::is_same_v<T, CmdEndComputePass>) {
                    end_timestamps();
                    if (pass_labelled) label_end();
                } else if constexpr (std::is_same_v<T, CmdDispatch>) {
                    prepare_dispatch({});
                    vkCmdDispatch(cmd, cmdv.x, cmdv.y, cmdv.z);
                } else if constexpr (std::is_same_v<T, CmdDispatchIndirect>) {
                    prepare_dispatch(cmdv.buffer);
                    mark(cmdv.buffer);
                    vkCmdDispatchIndirect(cmd, from_native<VkBuffer>(find_record(d.buffers, cmdv.buffer)->native[0]), cmdv.offset);
                } else if constexpr (std::is_same_v<T, CmdCopyBufferToBuffer>) {
                    bar.emit(cmd);
                    VkBufferCopy region{cmdv.src_offset, cmdv.dst_offset, cmdv.size};
                    vkCmdCopyBuffer(cmd, from_native<VkBuffer>(find_record(d.buffers, cmdv.src)->native[0]),
                                    from_native<VkBuffer>(find_record(d.buffers, cmdv.dst)->native[0]), 1, &region);
                    mark(cmdv.src);
                    mark(cmdv.dst);
                } else if constexpr (std::is_same_v<T, CmdClearBuffer>) {
                    bar.emit(cmd);
                    vkCmdFillBuffer(cmd, from_native<VkBuffer>(find_record(d.buffers, cmdv.buffer)->native[0]), cmdv.offset,
                                    cmdv.size, 0);
                    mark(cmdv.buffer);
                } else if constexpr (std::is_same_v<T, CmdCopyTextureToBuffer> || std::is_same_v<T, CmdCopyBufferToTexture>) {
                    constexpr bool to_buffer = std::is_same_v<T, CmdCopyTextureToBuffer>;
                    const TexelCopyTextureInfo& ti = [&]() -> const TexelCopyTextureInfo& {
                        if constexpr (to_buffer) return cmdv.src;
                        else return cmdv.dst;
                    }();
                    const TexelCopyBufferInfo& bi = [&]() -> const TexelCopyBufferInfo& {
                        if constexpr (to_buffer) return cmdv.dst;
                        else return cmdv.src;
                    }();
                    auto* t = find_record(d.textures, ti.texture);
                    auto* b = find_record(d.buffers, bi.buffer);
                    auto image = from_native<VkImage>(t->native[0]);
                    VkImageLayout copy_layout = to_buffer ? VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL : VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
                    transition(bar, *t, copy_subresources(t->desc, ti, cmdv.size), copy_layout);
                    bar.emit(cmd);
                    auto region = image_copy_region(*t, ti, bi.layout, cmdv.size);
                    if constexpr (to_buffer)
                        vkCmdCopyImageToBuffer(cmd, image, copy_layout, from_native<VkBuffer>(b->native[0]), 1, &region);
                    else
                        vkCmdCopyBufferToImage(cmd, from_native<VkBuffer>(b->native[0]), image, copy_layout, 1, &region);
                    mark(bi.buffer);
                } else if constexpr (std::is_same_v<T, CmdCopyTextureToTexture>) {
                    auto* s = find_record(d.textures, cmdv.src.texture);
                    auto* t = find_record(d.textures, cmdv.dst.texture);
                    auto si = from_native<VkImage>(s->native[0]);
                    auto ti = from_native<VkImage>(t->native[0]);
                    auto aspect = aspect_of(s->desc.format);
                    transition(bar, *s, copy_subresources(s->desc, cmdv.src, cmdv.size), VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL);
                    transition(bar, *t, copy_subresources(t->desc, cmdv.dst, cmdv.size), VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
                    bar.emit(cmd);
                    bool s3 = s->desc.dimension == TextureDimension::D3, t3 = t->desc.dimension == TextureDimension::D3;
                    VkImageCopy region{};
                    region.srcSubresource = {aspect, cmdv.src.mip_level, s3 ? 0 : cmdv.src.origin[2],
                                             s3 ? 1 : cmdv.size.depth_or_array_layers};
                    region.srcOffset = {static_cast<int32_t>(cmdv.src.origin[0]), static_cast<int32_t>(cmdv.src.origin[1]),
                                        s3 ? static_cast<int32_t>(cmdv.src.origin[2]) : 0};
                    region.dstSubresource = {aspect, cmdv.dst.mip_level, t3 ? 0 : cmdv.dst.origin[2],
                                             t3 ? 1 : cmdv.size.depth_or_array_layers};
                    region.dstOffset = {static_cast<int32_t>(cmdv.dst.origin[0]), static_cast<int32_t>(cmdv.dst.origin[1]),
                                        t3 ? static_cast<int32_t>(cmdv.dst.origin[2]) : 0};
                    region.extent = {cmdv.size.width, cmdv.size.height, (s3 || t3) ? cmdv.size.depth_or_array_layers : 1};
                    vkCmdCopyImage(cmd, si, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, ti, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                                   &region);
                } else if constexpr (std::is_same_v<T, CmdResolveQuerySet>) {
                    // Queries never written are zeroed, the rest copied once their writes are done.
                    auto* q = find_record(d.query_sets, cmdv.query_set);
                    auto dst = from_native<VkBuffer>(find_record(d.buffers, cmdv.destination)->native[0]);
                    auto pool = from_native<VkQueryPool>(q->native[0]);
                    const uint32_t end = cmdv.first_query + cmdv.query_count;
                    bar.emit(cmd);
                    if (std::find(q->written.begin() + cmdv.first_query, q->written.begin() + end, 0) !=
                        q->written.begin() + end) {
                        vkCmdFillBuffer(cmd, dst, cmdv.destination_offset, uint64_t{cmdv.query_count} * 8, 0);
                        bar.emit(cmd);
                    }
                    for (uint32_t i = cmdv.first_query; i < end;) {
                        if (!q->written[i]) {
                            ++i;
                            continue;
                        }
                        uint32_t run = i;
                        while (run < end && q->written[run]) ++run;
                        vkCmdCopyQueryPoolResults(cmd, pool, i, run - i, dst,
                                                  cmdv.destination_offset + uint64_t{i - cmdv.first_query} * 8, 8,
                                                  VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT);
                        i = run;
                    }
                    mark(cmdv.destination);
                } else if constexpr (std::is_same_v<T, CmdPushDebugGroup>) {
                    label_begin(cmdv.label);
                } else if constexpr (std::is_same_v<T, CmdPopDebugGroup>) {
                    label_end();
                }
            },
            c);
    }
}

Status vk_submit(DeviceImpl& d, std::span<const CommandList* const> lists) {
    auto& vd = vk_device(d);
    std::lock_guard qlock(vd.queue_mutex);
    retire(vd, false);
    // Other threads' uploads go first, each batch in a submission of its own.
    const auto self = std::this_thread::get_id();
    if (auto st = flush_other_batches(vd, self); !st) return st;
    auto slot = take_slot(vd);
    if (!slot) return forward_error(slot.error());
    VkCommandBuffer cmd = slot->cmd;
    auto& waits = vd.replay.submit_waits;
    auto& signals = vd.replay.submit_signals;
    waits.clear();
    signals.clear();
    UploadBatch* own = nullptr;
    for (auto& b : vd.batches)
        if (b.thread == self) own = &b;
    {
        std::lock_guard lock(d.mutex);
        // Checked again under the lock: another thread may have released an object since.
        for (const auto* list : lists) {
            if (auto what = first_released_object(d, *list); !what.empty()) {
                vkEndCommandBuffer(cmd);
                vkResetCommandPool(vd.device, slot->pool, 0);
                vd.free_slots.push_back(*slot);
                return make_error(fmt::format("queue_submit: command buffer '{}' uses {} that was released", list->label, what));
            }
        }
        // This thread's queue writes since its last submission land first, in one copy pass with
        // the zeroing the lists need.
        record_uploads(d, cmd, own, lists);
        Barriers& bar = vd.replay.submit_barriers;
        bar.images.clear();
        for (const auto* list : lists) {
            for (auto tex : list->swapchain_textures) {
                auto it = vd.swapchain_waits.find(tex.id);
                if (it != vd.swapchain_waits.end() && !it->second.consumed) {
                    waits.push_back(it->second.acquire);
                    signals.push_back(it->second.present);
                    it->second.acquire = VK_NULL_HANDLE;
                    it->second.consumed = true;
                }
            }
            record_list(d, vd, cmd, *list);
        }
        // Surface images this submission used leave it ready to be presented.
        for (const auto* list : lists)
            for (auto tex : list->swapchain_textures)
                if (auto* t = find_record(d.textures, tex)) transition(bar, *t, whole(*t), VK_IMAGE_LAYOUT_PRESENT_SRC_KHR);
        if (!bar.images.empty()) bar.emit(cmd);
    }
    vkEndCommandBuffer(cmd);
    auto st = submit_cmd(vd, *slot, own, waits, signals);
    settle_batches(vd);
    return st;
}

}  // namespace

// ---- instance --------------------------------------------------------------------------------

Status vulkan_create_instance(InstanceImpl& instance) {
    uint32_t n = 0;
    if (vkEnumerateInstanceExtensionProperties(nullptr, &n, nullptr) != VK_SUCCESS)
        return make_error("No Vulkan loader");
    std::vector<VkExtensionProperties> exts(n);
    vkEnumerateInstanceExtensionProperties(nullptr, &n, exts.data());
    auto vi = std::make_unique<VulkanInstance>();
    std::vector<const char*> enable;
    // Labels become debug names whenever the loader offers them; only validation needs a flag.
    if (has_extension(exts, VK_EXT_DEBUG_UTILS_EXTENSION_NAME)) {
        enable.push_back(VK_EXT_DEBUG_UTILS_EXTENSION_NAME);
        vi->debug_utils = true;
    }
    // Every window-system surface the loader knows, so SDL can make a surface for any of them.
    for (const char* name : {"VK_KHR_surface", "VK_KHR_xlib_surface", "VK_KHR_xcb_surface", "VK_KHR_wayland_surface",
                             "VK_KHR_win32_surface"})
        if (has_extension(exts, name)) enable.push_back(name);
    vi->surfaces = has_extension(exts, "VK_KHR_surface");
    std::vector<const char*> layers;
    if (instance.desc.flags & InstanceFlagValidation) {
        uint32_t ln = 0;
        vkEnumerateInstanceLayerProperties(&ln, nullptr);
        std::vector<VkLayerProperties> props(ln);
        vkEnumerateInstanceLayerProperties(&ln, props.data());
        bool found = std::any_of(props.begin(), props.end(), [](auto& p) { return std::strcmp(p.layerName, kValidationLayer) == 0; });
        if (!found) return make_error("The Vulkan validation layer is not installed");
        layers.push_back(kValidationLayer);
        uint32_t ln2 = 0;
        vkEnumerateInstanceExtensionProperties(kValidationLayer, &ln2, nullptr);
        std::vector<VkExtensionProperties> layer_exts(ln2);
        vkEnumerateInstanceExtensionProperties(kValidationLayer, &ln2, layer_exts.data());
        if (!has_extension(layer_exts, VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME))
            return make_error("The Vulkan validation layer has no synchronisation validation");
        enable.push_back(VK_EXT_VALIDATION_FEATURES_EXTENSION_NAME);
    }
    VkApplicationInfo app{VK_STRUCTURE_TYPE_APPLICATION_INFO};
    app.pApplicationName = "zo";
    app.pEngineName = "zo";
    app.apiVersion = VK_API_VERSION_1_3;
    VkDebugUtilsMessengerCreateInfoEXT mi{VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT};
    mi.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
    mi.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT |
                     VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT;
    mi.pfnUserCallback = on_debug_message;
    mi.pUserData = &instance;
    // Validation includes the synchronisation checks: a missing barrier is a finding like any other.
    VkValidationFeatureEnableEXT sync_checks[] = {VK_VALIDATION_FEATURE_ENABLE_SYNCHRONIZATION_VALIDATION_EXT};
    VkValidationFeaturesEXT features{VK_STRUCTURE_TYPE_VALIDATION_FEATURES_EXT};
    features.enabledValidationFeatureCount = 1;
    features.pEnabledValidationFeatures = sync_checks;
    VkInstanceCreateInfo ci{VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
    if (vi->debug_utils) ci.pNext = &mi;
    if (!layers.empty()) {
        features.pNext = ci.pNext;
        ci.pNext = &features;
    }
    ci.pApplicationInfo = &app;
    ci.enabledExtensionCount = static_cast<uint32_t>(enable.size());
    ci.ppEnabledExtensionNames = enable.data();
    ci.enabledLayerCount = static_cast<uint32_t>(layers.size());
    ci.ppEnabledLayerNames = layers.data();
    if (VkResult r = vkCreateInstance(&ci, nullptr, &vi->instance); r != VK_SUCCESS)
        return make_error(vk_error("vkCreateInstance", r));
    if (vi->debug_utils) {
        auto create = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(vi->instance, "vkCreateDebugUtilsMessengerEXT"));
        if (create && (instance.desc.flags & InstanceFlagValidation)) create(vi->instance, &mi, nullptr, &vi->messenger);
        vi->set_name = reinterpret_cast<PFN_vkSetDebugUtilsObjectNameEXT>(
            vkGetInstanceProcAddr(vi->instance, "vkSetDebugUtilsObjectNameEXT"));
        vi->begin_label = reinterpret_cast<PFN_vkCmdBeginDebugUtilsLabelEXT>(
            vkGetInstanceProcAddr(vi->instance, "vkCmdBeginDebugUtilsLabelEXT"));
        vi->end_label = reinterpret_cast<PFN_vkCmdEndDebugUtilsLabelEXT>(
            vkGetInstanceProcAddr(vi->instance, "vkCmdEndDebugUtilsLabelEXT"));
    }
    instance.vulkan = vi.release();
    return {};
}

void vulkan_destroy_instance(InstanceImpl& instance) {
    auto* vi = static_cast<VulkanInstance*>(instance.vulkan);
    if (!vi) return;
    if (vi->messenger) {
        auto destroy = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
            vkGetInstanceProcAddr(vi->instance, "vkDestroyDebugUtilsMessengerEXT"));
        if (destroy) destroy(vi->instance, vi->messenger, nullptr);
    }
    vkDestroyInstance(vi->instance, nullptr);
    delete vi;
    instance.vulkan = nullptr;
}

// ---- surfaces --------------------------------------------------------------------------------

namespace {

void destroy_swapchain(SurfaceImpl& s) {
    if (!s.device) return;
    auto& d = *s.device;
    auto& vd = vk_device(d);
    {
        std::lock_guard lock(vd.queue_mutex);
        (void)flush_other_batches(vd, std::nullopt);  // the swapchain goes either way
        {
            std::lock_guard q(vd.submit_mutex);
            vkQueueWaitIdle(vd.queue);
        }
        retire(vd, true);
        for (auto id : s.image_ids) {
            auto it = vd.swapchain_waits.find(id);
            if (it == vd.swapchain_waits.end()) continue;
            if (it->second.acquire) {
                // Acquired but never waited on: the semaphore is signalled and cannot be reused safely.
                vkDestroySemaphore(vd.device, it->second.acquire, nullptr);
            }
            vd.swapchain_waits.erase(it);
        }
        for (auto sem : s.present_semaphores) vkDestroySemaphore(vd.device, sem, nullptr);
    }
    {
        std::lock_guard lock(d.mutex);
        for (auto id : s.image_ids) d.textures.erase(id);
    }
    if (s.swapchain) vkDestroySwapchainKHR(vd.device, s.swapchain, nullptr);
    s.swapchain = VK_NULL_HANDLE;
    s.images.clear();
    s.image_ids.clear();
    s.present_semaphores.clear();
    s.current = -1;
}

}  // namespace

SurfaceImpl::~SurfaceImpl() {
    destroy_swapchain(*this);
    if (surface && instance && instance->vulkan) vkDestroySurfaceKHR(vk_instance(*instance).instance, surface, nullptr);
}

Result<Surface> vulkan_create_surface(const std::shared_ptr<InstanceImpl>& instance, void* native_window) {
    auto& vi = vk_instance(*instance);
    if (!vi.surfaces) return make_error("create_surface: the Vulkan loader has no surface support");
    auto s = std::make_shared<SurfaceImpl>();
    s->instance = instance;
    s->window = native_window;
    if (!SDL_Vulkan_CreateSurface(static_cast<SDL_Window*>(native_window), vi.instance, &s->surface))
        return make_error(fmt::format("create_surface: {}", SDL_GetError()));
    return Surface{s};
}

namespace {

// A lost surface is made again for the same window; the swapchain built on it goes first.
Status remake_lost_surface(SurfaceImpl& s) {
    destroy_swapchain(s);
    VkInstance vk = vk_instance(*s.instance).instance;
    if (s.surface) vkDestroySurfaceKHR(vk, s.surface, nullptr);
    s.surface = VK_NULL_HANDLE;
    if (!SDL_Vulkan_CreateSurface(static_cast<SDL_Window*>(s.window), vk, &s.surface))
        return make_error(fmt::format("configure_surface: the lost surface cannot be made again: {}", SDL_GetError()));
    s.lost = false;
    return {};
}

}  // namespace

SurfaceCapabilities vulkan_surface_capabilities(SurfaceImpl& s, const AdapterImpl& a) {
    SurfaceCapabilities out;
    auto pd = from_native<VkPhysicalDevice>(a.native[0]);
    if (!vk_surface_supported(a, s)) return out;
    uint32_t n = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(pd, s.surface, &n, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(n);
    vkGetPhysicalDeviceSurfaceFormatsKHR(pd, s.surface, &n, formats.data());
    for (auto& f : formats) {
        if (f.colorSpace != VK_COLOR_SPACE_SRGB_NONLINEAR_KHR) continue;
        auto tf = from_vk_format(f.format);
        if (tf != TextureFormat::Undefined && std::find(out.formats.begin(), out.formats.end(), tf) == out.formats.end())
            out.formats.push_back(tf);
    }
    vkGetPhysicalDeviceSurfacePresentModesKHR(pd, s.surface, &n, nullptr);
    std::vector<VkPresentModeKHR> modes(n);
    vkGetPhysicalDeviceSurfacePresentModesKHR(pd, s.surface, &n, modes.data());
    for (auto m : modes) {
        switch (m) {
            case VK_PRESENT_MODE_FIFO_KHR: out.present_modes.push_back(PresentMode::Fifo); break;
            case VK_PRESENT_MODE_FIFO_RELAXED_KHR: out.present_modes.push_back(PresentMode::FifoRelaxed); break;
            case VK_PRESENT_MODE_IMMEDIATE_KHR: out.present_modes.push_back(PresentMode::Immediate); break;
            case VK_PRESENT_MODE_MAILBOX_KHR: out.present_modes.push_back(PresentMode::Mailbox); break;
            default: break;
        }
    }
    VkSurfaceCapabilitiesKHR caps;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(pd, s.surface, &caps);
    if (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) out.alpha_modes.push_back(CompositeAlphaMode::Opaque);
    if (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR)
        out.alpha_modes.push_back(CompositeAlphaMode::PreMultiplied);
    if (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR)
        out.alpha_modes.push_back(CompositeAlphaMode::PostMultiplied);
    if (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR) out.alpha_modes.push_back(CompositeAlphaMode::Inherit);
    if (caps.supportedUsageFlags & VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT) out.usages |= TextureUsageRenderAttachment;
    if (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_SRC_BIT) out.usages |= TextureUsageCopySrc;
    if (caps.supportedUsageFlags & VK_IMAGE_USAGE_TRANSFER_DST_BIT) out.usages |= TextureUsageCopyDst;
    if (caps.supportedUsageFlags & VK_IMAGE_USAGE_SAMPLED_BIT) out.usages |= TextureUsageTextureBinding;
    return out;
}

Status vulkan_configure_surface(SurfaceImpl& s, const std::shared_ptr<DeviceImpl>& device, const SurfaceConfiguration& config) {
    auto& a = *device->adapter;
    if (s.lost) {
        if (auto st = remake_lost_surface(s); !st) return st;
    }
    auto caps_out = vulkan_surface_capabilities(s, a);
    if (caps_out.formats.empty()) return make_error("configure_surface: the device cannot present to this surface");
    if (std::find(caps_out.formats.begin(), caps_out.formats.end(), config.format) == caps_out.formats.end())
        return make_error(fmt::format("configure_surface: format {} is not supported", format_name(config.format)));
    if (config.usage & ~caps_out.usages) return make_error("configure_surface: usage not supported");
    // What the adapter reports decides: twin formats on a mutable-format swapchain, or none.
    std::vector<VkFormat> view_list{vk_format(config.format)};
    for (auto vf : config.view_formats) {
        if (vf == config.format) continue;
        if (!(a.downlevel.flags & DownlevelFlagSurfaceViewFormats))
            return make_error("configure_surface: this adapter offers no surface view formats");
        if (vf != srgb_twin(config.format) && vf != linear_twin(config.format))
            return make_error(fmt::format("configure_surface: view format {} is not a twin of {}", format_name(vf),
                                          format_name(config.format)));
        if (std::find(view_list.begin(), view_list.end(), vk_format(vf)) == view_list.end())
            view_list.push_back(vk_format(vf));
    }
    // The old swapchain goes first: a surface holds one swapchain at a time.
    destroy_swapchain(s);
    s.device = device;
    auto& vd = vk_device(*device);
    VkSurfaceCapabilitiesKHR caps;
    vkGetPhysicalDeviceSurfaceCapabilitiesKHR(vd.physical, s.surface, &caps);
    VkSwapchainCreateInfoKHR ci{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    VkImageFormatListCreateInfo format_list{VK_STRUCTURE_TYPE_IMAGE_FORMAT_LIST_CREATE_INFO};
    if (view_list.size() > 1) {
        format_list.viewFormatCount = static_cast<uint32_t>(view_list.size());
        format_list.pViewFormats = view_list.data();
        ci.pNext = &format_list;
        ci.flags |= VK_SWAPCHAIN_CREATE_MUTABLE_FORMAT_BIT_KHR;
    }
    ci.surface = s.surface;
    ci.minImageCount = std::max(caps.minImageCount, config.desired_maximum_frame_latency + 1);
    if (caps.maxImageCount) ci.minImageCount = std::min(ci.minImageCount, caps.maxImageCount);
    ci.imageFormat = vk_format(config.format);
    ci.imageColorSpace = VK_COLOR_SPACE_SRGB_NONLINEAR_KHR;
    ci.imageExtent = {std::clamp(config.width, caps.minImageExtent.width, caps.maxImageExtent.width),
                      std::clamp(config.height, caps.minImageExtent.height, caps.maxImageExtent.height)};
    ci.imageArrayLayers = 1;
    ci.imageUsage = 0;
    if (config.usage & TextureUsageRenderAttachment) ci.imageUsage |= VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
    if (config.usage & TextureUsageCopySrc) ci.imageUsage |= VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
    if (config.usage & TextureUsageCopyDst) ci.imageUsage |= VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (config.usage & TextureUsageTextureBinding) ci.imageUsage |= VK_IMAGE_USAGE_SAMPLED_BIT;
    ci.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    ci.preTransform = caps.currentTransform;
    auto alpha = [&](CompositeAlphaMode m) -> VkCompositeAlphaFlagBitsKHR {
        switch (m) {
            case CompositeAlphaMode::PreMultiplied: return VK_COMPOSITE_ALPHA_PRE_MULTIPLIED_BIT_KHR;
            case CompositeAlphaMode::PostMultiplied: return VK_COMPOSITE_ALPHA_POST_MULTIPLIED_BIT_KHR;
            case CompositeAlphaMode::Inherit: return VK_COMPOSITE_ALPHA_INHERIT_BIT_KHR;
            default: return VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR;
        }
    };
    ci.compositeAlpha = alpha(config.alpha_mode);
    if (!(caps.supportedCompositeAlpha & ci.compositeAlpha)) {
        if (config.alpha_mode != CompositeAlphaMode::Auto) return make_error("configure_surface: alpha mode not supported");
        ci.compositeAlpha = alpha(caps_out.alpha_modes.empty() ? CompositeAlphaMode::Opaque : caps_out.alpha_modes.front());
    }
    switch (config.present_mode) {
        case PresentMode::Fifo: ci.presentMode = VK_PRESENT_MODE_FIFO_KHR; break;
        case PresentMode::FifoRelaxed: ci.presentMode = VK_PRESENT_MODE_FIFO_RELAXED_KHR; break;
        case PresentMode::Immediate: ci.presentMode = VK_PRESENT_MODE_IMMEDIATE_KHR; break;
        case PresentMode::Mailbox: ci.presentMode = VK_PRESENT_MODE_MAILBOX_KHR; break;
    }
    if (std::find(caps_out.present_modes.begin(), caps_out.present_modes.end(), config.present_mode) ==
        caps_out.present_modes.end())
        return make_error("configure_surface: present mode not supported");
    ci.clipped = VK_TRUE;
    if (VkResult r = vkCreateSwapchainKHR(vd.device, &ci, nullptr, &s.swapchain); r != VK_SUCCESS)
        return make_error(vk_error("vkCreateSwapchainKHR", r));
    s.config = config;
    s.config.width = ci.imageExtent.width;
    s.config.height = ci.imageExtent.height;
    uint32_t n = 0;
    vkGetSwapchainImagesKHR(vd.device, s.swapchain, &n, nullptr);
    s.images.resize(n);
    vkGetSwapchainImagesKHR(vd.device, s.swapchain, &n, s.images.data());
    std::lock_guard lock(device->mutex);
    for (uint32_t i = 0; i < n; ++i) {
        TextureRecord t;
        t.desc.label = fmt::format("surface_image_{}", i);
        t.desc.size = {s.config.width, s.config.height, 1};
        t.desc.format = config.format;
        t.desc.usage = config.usage;
        t.desc.view_formats = config.view_formats;
        t.native[0] = to_native(s.images[i]);
        t.swapchain_image = true;
        set_name(vd, VK_OBJECT_TYPE_IMAGE, t.native[0], t.desc.label);
        uint32_t id = device->next_id++;
        device->textures.emplace(id, std::move(t));
        s.image_ids.push_back(id);
        VkSemaphoreCreateInfo si{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
        VkSemaphore sem;
        vkCreateSemaphore(vd.device, &si, nullptr, &sem);
        s.present_semaphores.push_back(sem);
    }
    return {};
}

Extent3d vulkan_surface_extent(const SurfaceImpl& s) {
    if (s.swapchain == VK_NULL_HANDLE) return {0, 0, 1};
    return {s.config.width, s.config.height, 1};
}

Result<SurfaceTexture> vulkan_get_current_texture(SurfaceImpl& s) {
    if (!s.swapchain) return make_error("get_current_texture: the surface is not configured");
    if (s.current >= 0) return make_error("get_current_texture: the previous texture was not presented");
    auto& vd = vk_device(*s.device);
    VkSemaphore sem;
    {
        std::lock_guard lock(vd.queue_mutex);
        retire(vd, false);
        sem = take_semaphore(vd);
    }
    uint32_t index = 0;
    VkResult r = vkAcquireNextImageKHR(vd.device, s.swapchain, 1'000'000'000ull, sem, VK_NULL_HANDLE, &index);
    SurfaceTexture out;
    switch (r) {
        case VK_SUCCESS: out.status = SurfaceStatus::Good; break;
        case VK_SUBOPTIMAL_KHR: out.status = SurfaceStatus::Suboptimal; break;
        case VK_TIMEOUT:
        case VK_NOT_READY: out.status = SurfaceStatus::Timeout; break;
        case VK_ERROR_OUT_OF_DATE_KHR: out.status = SurfaceStatus::Outdated; break;
        case VK_ERROR_SURFACE_LOST_KHR:
            out.status = SurfaceStatus::Lost;
            s.lost = true;
            break;
        default: {
            std::lock_guard lock(vd.queue_mutex);
            vd.free_semaphores.push_back(sem);
            return make_error(vk_error("vkAcquireNextImageKHR", r));
        }
    }
    std::lock_guard lock(vd.queue_mutex);
    if (out.status != SurfaceStatus::Good && out.status != SurfaceStatus::Suboptimal) {
        vd.free_semaphores.push_back(sem);
        return out;
    }
    s.current = static_cast<int32_t>(index);
    out.texture = Texture{s.image_ids[index]};
    vd.swapchain_waits[out.texture.id] = {sem, s.present_semaphores[index], false};
    return out;
}

Result<SurfaceStatus> vulkan_present(SurfaceImpl& s) {
    if (s.current < 0) return make_error("present_surface: no texture was acquired");
    uint32_t index = static_cast<uint32_t>(s.current);
    Texture tex{s.image_ids[index]};
    bool consumed;
    auto& vd = vk_device(*s.device);
    {
        std::lock_guard lock(vd.queue_mutex);
        auto it = vd.swapchain_waits.find(tex.id);
        consumed = it != vd.swapchain_waits.end() && it->second.consumed;
    }
    if (!consumed) {
        // Nothing drew to the image: an empty submission waits for it and readies it for presenting.
        CommandList empty;
        empty.device = s.device;
        empty.swapchain_textures.push_back(tex);
        const CommandList* lists[] = {&empty};
        if (auto st = vk_submit(*s.device, lists); !st) return forward_error(std::move(st.error()));
    }
    // The bookkeeping lock only for the wait record; the present itself holds only the queue's own
    // lock, so a writer staging or a loader submitting never holds it up for long.
    using Clock = std::chrono::steady_clock;
    auto waited = Clock::duration::zero();
    auto t0 = Clock::now();
    {
        std::lock_guard lock(vd.queue_mutex);
        waited += Clock::now() - t0;
        vd.swapchain_waits.erase(tex.id);
    }
    VkPresentInfoKHR pi{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    pi.waitSemaphoreCount = 1;
    pi.pWaitSemaphores = &s.present_semaphores[index];
    pi.swapchainCount = 1;
    pi.pSwapchains = &s.swapchain;
    pi.pImageIndices = &index;
    VkResult r;
    t0 = Clock::now();
    {
        std::lock_guard q(vd.submit_mutex);
        waited += Clock::now() - t0;
        r = vkQueuePresentKHR(vd.queue, &pi);
    }
    const auto ns = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(waited).count());
    auto& dev = *s.device;
    dev.present_wait_last_ns = ns;
    for (uint64_t prev = dev.present_wait_max_ns.load(); ns > prev && !dev.present_wait_max_ns.compare_exchange_weak(prev, ns);) {
    }
    dev.presents.fetch_add(1);
    s.current = -1;
    switch (r) {
        case VK_SUCCESS: return SurfaceStatus::Good;
        case VK_SUBOPTIMAL_KHR: return SurfaceStatus::Suboptimal;
        case VK_ERROR_OUT_OF_DATE_KHR: return SurfaceStatus::Outdated;
        case VK_ERROR_SURFACE_LOST_KHR:
            s.lost = true;
            return SurfaceStatus::Lost;
        default: return make_error(vk_error("vkQueuePresentKHR", r));
    }
}

const BackendOps vulkan_backend_ops = {
    Backend::Vulkan,
    vk_enumerate,
    vk_format_features,
    vk_surface_supported,
    vk_create_device,
    vk_destroy_device,
    vk_wait_idle,
    vk_create_buffer,
    vk_destroy_buffer,
    vk_create_texture,
    vk_destroy_texture,
    vk_create_view,
    vk_destroy_view,
    vk_create_sampler,
    vk_destroy_sampler,
    vk_create_shader,
    vk_destroy_shader,
    vk_create_bgl,
    vk_destroy_bgl,
    vk_create_bg,
    vk_destroy_bg,
    vk_create_pl,
    vk_destroy_pl,
    vk_create_rp,
    vk_destroy_rp,
    vk_create_cp,
    vk_destroy_cp,
    vk_create_cache,
    vk_destroy_cache,
    vk_cache_data,
    vk_create_query_set,
    vk_destroy_query_set,
    vk_write_buffer,
    vk_write_texture,
    vk_submit,
    vk_read_buffer,
    vk_write_mapped,
    vk_memory_stats,
    vk_submission_serial,
    vk_wait_serial,
    vk_memory_usage,
    vk_cache_size,
    vk_trim_memory,
};

}  // namespace zo::gpu
