// What the GPU layer holds for a device, by kind: the memory behind its textures and buffers as the
// device needs it, the staging chunks of queue writes, the pipelines and their caches, and the
// memory taken from the driver. Read for the log and the benchmarks, not every frame.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"

namespace zo::gpu {

// Each resource counts the memory the device needs for it (Vulkan: its memory requirements;
// null: its texels or bytes).
enum class MemoryKind : uint8_t {
    RenderTarget,    // textures drawn or stored into
    Texture,         // textures only sampled or copied
    VertexIndex,     // vertex and index buffers
    UniformStorage,  // uniform, storage, indirect and other device buffers
    Staging,         // the upload chunks the layer keeps, and buffers the CPU maps
};
inline constexpr size_t kMemoryKindCount = 5;
struct MemoryUsage {
    std::array<uint64_t, kMemoryKindCount> bytes{};  // by MemoryKind
    std::array<uint32_t, kMemoryKindCount> objects{};
    uint32_t pipelines = 0;
    // The pipelines' own memory, when the driver reports it (no driver here does: zero, unknown).
    std::optional<uint64_t> pipeline_bytes;
    uint64_t pipeline_cache_bytes = 0;  // the data the device's pipeline caches hold
    uint64_t device_blocks = 0;         // memory taken from the driver, sub-allocation slack included
    uint64_t of(MemoryKind kind) const { return bytes[static_cast<size_t>(kind)]; }
};
MemoryUsage device_memory_usage(const Device& device);
// Gives back the memory the layer keeps only for reuse (its spare staging chunks and empty device
// blocks), at moments when nothing is loading: on a software device it is the process's memory.
void trim_device_memory(const Device& device);
std::string_view memory_kind_name(MemoryKind kind);

// One texture or buffer as the usage counts it.
struct MemoryItem {
    std::string label;
    MemoryKind kind = MemoryKind::Texture;
    uint64_t bytes = 0;
    Extent3d size{0, 0, 0};                           // zero for buffers
    TextureFormat format = TextureFormat::Undefined;  // Undefined for buffers
};
// The `count` largest, largest first.
std::vector<MemoryItem> largest_memory_items(const Device& device, size_t count);
// Bytes a texture's texels take, every level, layer and sample, rows packed.
uint64_t texture_bytes(const TextureDescriptor& desc);

}  // namespace zo::gpu
