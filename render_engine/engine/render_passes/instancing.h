// Turning the scene build's per-frame lists into GPU input: capped uploads, the particle streams
// (wardrobe particles set aside, thinning by effect density), the water decision, the eight model
// draw lists sharing one instance stream, and the wardrobe preview's frame block.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/engine/frame_lists.h"
#include "render_engine/engine/render_passes/draw_routines.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/engine/scene/scene_build.h"
#include "render_engine/pipelines/shader_interface.h"
#include "shader_ui/ui_draw_list.h"
#include "shader_ui/ui_state.h"

namespace zo {

// One vertex-buffer instance of "model_inst_ibuf".
struct ModelInstanceRef {
    uint32_t draw_slot = 0;
    uint32_t bone_base = 0;       // pose index x 192
    uint32_t prev_bone_base = 0;  // previous pose index x 192
    uint32_t zero = 0;
};
static_assert(sizeof(ModelInstanceRef) == 16);

inline constexpr size_t kMaxModelInstances = 32768;
inline constexpr uint32_t kBonesPerPose = 192;
inline constexpr size_t kAlphaParticleCapacity = 2048;
inline constexpr size_t kAdditiveParticleCapacity = 8192;

enum DrawListId : size_t {
    kDrawShadow = 0,
    kDrawReflOpaque,
    kDrawReflBlended,
    kDrawMainOpaque,
    kDrawTranslucent,
    kDrawLateBlended,
    kDrawWardrobeOpaque,
    kDrawWardrobeBlended,
    kDrawListCount,
};
using ModelDrawLists = std::array<std::vector<ModelBatch>, kDrawListCount>;

// A (key, record index) pair of the draw-list sort; kept in the engine and reused every frame.
struct DrawSortEntry {
    uint64_t key = 0;
    uint32_t index = 0;
    uint32_t pad = 0;
};
static_assert(sizeof(DrawSortEntry) == 16);

// Writes `bytes` at offset 0, cut at the buffer's end (and at a whole number of 4-byte words).
// Nothing is written for an empty span or a buffer that does not exist.
Status write_buffer_clamped(const gpu::Device& device, const gpu::Queue& queue, gpu::Buffer buffer,
                            std::span<const uint8_t> bytes);
template <typename T>
Status write_list_clamped(const gpu::Device& device, const gpu::Queue& queue, gpu::Buffer buffer,
                          std::span<const T> list) {
    static_assert(std::is_trivially_copyable_v<T>);
    return write_buffer_clamped(device, queue, buffer,
                                {reinterpret_cast<const uint8_t*>(list.data()), list.size_bytes()});
}

// Effect density: 0 keeps two of five records, 1 two of three, 2 and others all; 3 keeps all and
// multiplies every size (w of pos_size) by `size_scale`. In place, survivors in order.
void thin_particles_by_density(std::vector<VfxInstance>& list, uint8_t density, float size_scale);

struct ParticleCounts {
    uint32_t alpha_world = 0;
    uint32_t alpha_total = 0;
    uint32_t additive_world = 0;
    uint32_t additive_total = 0;
};

// Sets the wardrobe particles aside, thins the alpha, additive and fire lists, and appends the
// wardrobe particles back as far as they fit. `scratch` is reused storage.
ParticleCounts prepare_particle_streams(FrameLists& lists, std::optional<size_t> alpha_world_len,
                                        std::optional<size_t> additive_world_len, uint8_t density,
                                        std::vector<VfxInstance>& scratch);

struct WaterDecision {
    bool visible = false;
    bool reflection = false;  // planar reflection wanted
};

// Whether a water cell within 32 of the camera target is in view, and whether the planar
// reflection runs.
WaterDecision decide_water(const MapDrawTables& tables, std::string_view map_name, float water_height,
                           glm::vec3 camera_target, const FrustumPlanes& main_planes, uint8_t water_quality,
                           bool studio);

struct DrawListInputs {
    std::span<const MeshDrawRecord> records;
    size_t world_mark = 0;
    std::span<const SharedGpuMesh> meshes;  // by mesh id
    std::span<const ModelDrawSlot> slots;
    glm::vec3 camera_target{0.0f};
    FrustumPlanes light_planes{};
    FrustumPlanes reflection_planes{};
    FrustumPlanes main_planes{};
    bool shadows = false;
    bool reflection = false;
    bool wardrobe = false;
};

// Builds the eight lists in order into one instance stream (at most 32,768 instances; once full,
// later entries and lists are dropped). Records naming a mesh outside the table are skipped.
void build_model_draw_lists(const DrawListInputs& in, std::vector<DrawSortEntry>& scratch,
                            std::vector<ModelInstanceRef>& instances, ModelDrawLists& lists);

struct StudioCamera {
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
    glm::mat4 view_proj{1.0f};
};
// The wardrobe preview's camera for its rectangle and the UI's (distance, height) pair.
StudioCamera wardrobe_studio_camera(UiRect rect, glm::vec2 camera_pair);
// The hero the studio draws this frame: its rectangle and camera pair (distance, look-at height).
struct StudioSubject {
    bool drawn = false;
    UiRect rect;
    glm::vec2 camera{0.0f};
};
// The premium shop's preview while the shop is open (it covers the screen), else the character
// window's; none on the account screens, before the world is ready or in a rectangle under 32 px.
StudioSubject studio_subject(const UiState& ui, bool world_ready);
// The wardrobe's frame block; `main_render_params` gives x, z and w of render_params.
GlobalFrameUniforms wardrobe_frame_block(const StudioCamera& camera, float world_clock, glm::vec4 main_render_params);

}  // namespace zo
