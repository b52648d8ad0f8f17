// The move-target marker: rune layers draped over the ground, a spinning gold crystal, spiral light
// ribbons, a core glow, sparks and motes at the point the hero walks to, rebuilt on the CPU every
// frame from the hero's marker state and drawn right after the effect batch.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "vfs_pack/pack_set.h"
#include "world_sim/hero/hero_state.h"

namespace zo {

// The marker's 64-byte vertex (the first five attributes of the skill vertex).
struct MoveTargetVsIn {
    glm::vec3 pos_ws{0.0f};
    uint32_t tex_id = 0;  // 0 rune circle, 1 compass ring, 2 star cross, 3 crystal band, 4 sparkle, 5 crystal
    glm::vec4 normal_osy{0.0f};  // world normal; w: a crystal vertex's object-space height
    glm::vec4 uv_pull{0.0f};     // texture coordinates, depth pull, intensity
    glm::vec4 tint_alpha{0.0f};
};
static_assert(sizeof(MoveTargetVsIn) == 64);

inline constexpr uint32_t kMoveTargetTextureCount = 5;
inline constexpr uint32_t kMoveTargetCrystalCapacity = 153;
inline constexpr uint32_t kMoveTargetVertexCapacity = 4096;
inline constexpr uint32_t kMoveTargetIndexCapacity = 16384;
extern const std::array<std::string_view, kMoveTargetTextureCount> kMoveTargetTexturePaths;

struct MoveTargetMarker {
    std::vector<MoveTargetVsIn> crystal_vertices;
    std::vector<MoveTargetVsIn> additive_vertices;
    std::vector<uint32_t> additive_indices;
    gpu::BindGroup bind_group;  // move_target_tex_bg
    gpu::Buffer crystal_vb;
    gpu::Buffer additive_vb;
    gpu::Buffer additive_ib;
    uint32_t crystal_count = 0;
    uint32_t ground_split = 0;  // additive indices of the ground layers
    uint32_t additive_index_count = 0;
    // Textures the marker made itself (a slot that fell back holds none) and their views.
    std::array<gpu::Texture, kMoveTargetTextureCount> textures{};
    std::array<gpu::TextureView, kMoveTargetTextureCount> views{};
};

struct MoveTargetLight {
    glm::vec3 position{0.0f};
    float radius = 0.0f;
    glm::vec3 colour{0.0f};
    float intensity = 0.0f;
};

// An RGBA8 level and the next one down: each texel the rounded mean of its 2 x 2 block, edges clamped.
struct MoveTargetMip {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;
};
MoveTargetMip move_target_mip_next(const MoveTargetMip& level);

// The five textures, the bind group and the three buffers; arrays empty, counts zero. A texture
// that cannot be read or decoded shows as `fallback`.
Result<MoveTargetMarker> move_target_new(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                         gpu::BindGroupLayout layout, gpu::Sampler sampler, gpu::TextureView fallback);
void move_target_release(const gpu::Device& device, MoveTargetMarker& marker);
// One texture with its whole mip chain, or `fallback`.
gpu::TextureView move_target_load_texture(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                          std::string_view path, gpu::TextureView fallback, gpu::Texture* made);

// The frame's geometry from the hero's marker state, without touching the GPU; the light, or none
// when no marker shows.
std::optional<MoveTargetLight> move_target_build(MoveTargetMarker& marker, const HeroMoveMarker& state,
                                                 const OxMap& map, glm::vec3 eye, glm::vec3 target);
// Builds and uploads (capped at the buffers' sizes).
Result<std::optional<MoveTargetLight>> move_target_update(MoveTargetMarker& marker, const gpu::Queue& queue,
                                                          const HeroMoveMarker& state, const OxMap& map, glm::vec3 eye,
                                                          glm::vec3 target);

// The two shape builders: a 7 x 7 grid over the ground around `centre`, and a camera-facing quad.
void move_target_push_ground_layer(MoveTargetMarker& marker, const OxMap& map, glm::vec3 centre, uint32_t texture,
                                   float size, float rotation_deg, float lift, float depth_pull, glm::vec3 tint,
                                   float alpha);
void move_target_push_sprite(MoveTargetMarker& marker, glm::vec3 centre, glm::vec3 right, glm::vec3 up, float size,
                             float depth_pull, glm::vec3 tint, float alpha);

// Ground layers, then the crystal, then the rest of the additive geometry; nothing when both are empty.
void move_target_draw(const MoveTargetMarker& marker, gpu::RenderPass& pass, gpu::RenderPipeline additive,
                      gpu::RenderPipeline crystal, gpu::BindGroup global_group);

}  // namespace zo
