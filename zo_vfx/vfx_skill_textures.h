// The skill texture array the skill shaders sample: up to 28 painted seals, arrows, runes and
// sprites read from the packs, scaled to 1024 x 1024 and given an 11-level mip chain on worker
// threads, then uploaded from the calling thread. An array holds the layers asked for, each in a
// slot of its own that a small table beside it names; a layer it does not hold samples as
// transparent. A layer that cannot be read or decoded shows a thin white ring instead.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr uint32_t kSkillLayerCount = 28;
inline constexpr uint32_t kSkillLayerSide = 1024;
inline constexpr uint32_t kSkillMipLevels = 11;
// Pack images claiming more than this a side are refused before any pixel is allocated.
inline constexpr uint32_t kSkillSourceMaxSide = 8192;

extern const std::array<std::string_view, kSkillLayerCount> kSkillLayerPaths;

// A set of layers, bit i for layer i.
using SkillLayerMask = uint32_t;
inline constexpr SkillLayerMask kAllSkillLayers = (SkillLayerMask{1} << kSkillLayerCount) - 1;
inline constexpr uint32_t kSkillLayerSlotsBytes = 16 * 7;  // the shaders' ivec4[7]: each layer's slot or -1

struct SkillMip {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;  // RGBA8, rows top to bottom, no padding
};

// A layer's 11 levels, 1024 x 1024 down to 1 x 1. Shared, so that every layer showing the
// fallback ring holds the one chain made for the process.
using SkillMipChain = std::array<SkillMip, kSkillMipLevels>;
struct SkillLayerImage {
    uint32_t layer = 0;
    std::shared_ptr<const SkillMipChain> mips;
};

struct SkillTextureArray {
    gpu::Texture texture;
    gpu::TextureView view;
    gpu::Sampler sampler;
    gpu::Buffer slots;  // where each layer lies in the array
    gpu::BindGroup bind_group;
    SkillLayerMask layers = 0;  // the painted layers it holds
};

// Workers for `available` processors (0: unknown): clamped to 2..16, 8 when unknown.
uint32_t skill_layer_worker_count(unsigned available);

// The fallback level 0: white, alpha peaking at 255 on radius 0.82 and 0 beyond 0.03 from it.
SkillMip skill_fallback_ring();
// Separable Lanczos3 (vertical pass, then horizontal), channels rounded and clamped.
SkillMip skill_lanczos3_resize(const SkillMip& source, uint32_t width, uint32_t height);
// The next level: each 2 x 2 block averaged by coverage, so transparent texels do not darken edges.
SkillMip skill_mip_next(const SkillMip& level);
SkillMipChain skill_mip_chain(SkillMip level0);
// The chain of one layer from its file bytes: decoded, scaled to 1024 x 1024 when it is not, and
// reduced; the fallback ring's chain when the bytes are missing or do not decode.
std::shared_ptr<const SkillMipChain> skill_layer_chain(std::span<const uint8_t> bytes, bool found);

// Takes layer numbers from `next_layer` until it reaches `layer_count`, preparing each one `wanted`
// holds.
std::vector<SkillLayerImage> skill_layer_worker(std::atomic<uint32_t>& next_layer, const PackSet* packs,
                                                uint32_t layer_count, SkillLayerMask wanted);
// The `wanted` layers on `workers` threads, sorted by layer. A worker that fails to start or
// faults is an error, reported once all started workers are joined.
Result<std::vector<SkillLayerImage>> load_skill_layers(const PackSet* packs, uint32_t workers,
                                                       SkillLayerMask wanted = kAllSkillLayers);

// The 28 layer numbers in order: an array holding every layer, one a slot.
std::array<uint32_t, kSkillLayerCount> every_skill_layer();
// The slot table of an array holding `held` (sorted): layer held[i] in slot i, the others -1.
std::array<int32_t, 4 * 7> skill_layer_slots(std::span<const uint32_t> held);
// That table in a uniform buffer, as the skill bind group's third entry reads it.
Result<gpu::Buffer> create_skill_layer_slots(const gpu::Device& device, const gpu::Queue& queue,
                                             std::span<const uint32_t> held);

// The texture of every layer, written level by level, the view, the sampler, the slot table and
// the bind group.
Result<SkillTextureArray> create_skill_texture_array(const gpu::Device& device, const gpu::Queue& queue,
                                                     const PackSet* packs, gpu::BindGroupLayout layout);
// The same from layers already prepared (a load run off the drawing thread): one slot each.
Result<SkillTextureArray> upload_skill_texture_array(const gpu::Device& device, const gpu::Queue& queue,
                                                     std::span<const SkillLayerImage> layers,
                                                     gpu::BindGroupLayout layout);
// What the shaders sample until painted layers are wanted: one 1 x 1 transparent slot that no
// layer names, behind the same kind of bind group (a few bytes instead of 149 MiB).
Result<SkillTextureArray> create_skill_placeholder_array(const gpu::Device& device, const gpu::Queue& queue,
                                                         gpu::BindGroupLayout layout);
// Releases what the array holds (each object that exists) and empties it.
void release_skill_texture_array(const gpu::Device& device, SkillTextureArray& array);

}  // namespace zo
