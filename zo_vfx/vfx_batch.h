// The effect batch: the two layers of effect triangles (veil, then additive) that the emitters
// build on the CPU every frame, their velocities, the per-frame validation and sorting into the
// three skill shaders' draw groups, the upload into fixed GPU buffers and the draws. The batch also
// owns the skill texture array the skill shaders sample.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include <glm/vec3.hpp>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "vfs_pack/pack_set.h"
#include "zo_vfx/maps/timed_fx.h"
#include "zo_vfx/vfx_batch_split.h"
#include "zo_vfx/vfx_layer.h"
#include "zo_vfx/vfx_skill_textures.h"

namespace zo {

// Draw range of one group in a layer's draw-ordered indices: drawn only when start < end.
struct VfxDrawRange {
    uint32_t start = 0;
    uint32_t end = 0;
};

// The six buffers, in creation order, with their labels and sizes.
struct VfxBatchBuffers {
    gpu::Buffer veil_vbuf, veil_vel_vbuf, veil_ibuf;
    gpu::Buffer add_vbuf, add_vel_vbuf, add_ibuf;
};
inline constexpr uint64_t kVfxVertexBufferBytes = uint64_t{kVfxLayerMaxVertices} * 64;
inline constexpr uint64_t kVfxVelocityBufferBytes = uint64_t{kVfxLayerMaxVertices} * 12;
inline constexpr uint64_t kVfxIndexBufferBytes = uint64_t{kVfxLayerMaxIndices} * 4;

struct SkillTextureLoad;  // vfx_batch.cpp: painted layers being prepared on a thread of their own

struct VfxBatch {
    VfxLayer veil;
    VfxLayer add;
    // Per layer: the triangles regrouped by draw group (what is uploaded), reused every frame.
    SkillBatchSplit veil_order;
    SkillBatchSplit add_order;
    SkillTextureArray skill_textures;
    // In the world a painted layer (5.3 MiB; 149 MiB for all 28) is held only while effects shaded
    // from it are drawn: until an upload has such triangles the batch holds the 1 x 1 placeholder;
    // a load off the drawing thread then makes the array of the layers wanted, and again as layers
    // come, or go once no drawn effect has read them for kSkillLayersIdleNs.
    bool skill_placeholder = false;
    SkillLayerMask skill_layers_read = 0;  // what uploads' triangles read, taken by the follow step
    std::array<uint64_t, kSkillLayerCount> skill_layer_read_ns{};  // the follow step's clock at each one's last read
    std::shared_ptr<SkillTextureLoad> skill_load;
    VfxBatchBuffers buffers;
    std::array<VfxDrawRange, kSkillShaderFileCount> veil_ranges{};
    std::array<VfxDrawRange, kSkillShaderFileCount> add_ranges{};
    uint32_t veil_draw_count = 0;  // indices uploaded; 0 draws nothing
    uint32_t add_draw_count = 0;
    // Lives across frames: the frame reset leaves it alone.
    std::vector<TimedWorldFx> timed_fx;
};

// Creates the six buffers and returns the batch with empty layers (capacities reserved), without
// its skill texture array: that one is drawn only in the world.
Result<VfxBatch> vfx_batch_new(const gpu::Device& device);

// Loads and uploads the skill texture array and its bind group against `skill_tex_bgl`, unless the
// batch has them already. `packs` may be null: every skill layer then shows the fallback ring.
// Until they exist the batch draws nothing.
Status vfx_batch_make_skill_textures(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                     gpu::BindGroupLayout skill_tex_bgl, VfxBatch& batch);
// Releases the skill texture array only (the batch's buffers stay), waiting for a load still running.
void vfx_batch_release_skill_textures(const gpu::Device& device, VfxBatch& batch);

// How long a painted layer stays once no drawn effect reads it.
inline constexpr uint64_t kSkillLayersIdleNs = 60'000'000'000;

// The world's step, once a frame before the scene is built, at `now_ns` of a monotonic clock:
// without an array it makes the placeholder; once an upload has had triangles shaded from painted
// layers the array lacks, or a layer held has not been read for kSkillLayersIdleNs, it starts
// loading the layers wanted on a thread of its own (here, when none starts); a load that has
// ended is uploaded in place of the array; with none wanted the placeholder comes back. A failed
// load or upload is returned and leaves the array as it was.
enum class SkillTextureStep { None, Placeholder, LoadStarted, Painted, Idle };
Result<SkillTextureStep> vfx_batch_follow_skill_textures(const gpu::Device& device, const gpu::Queue& queue,
                                                         const PackSet* packs, gpu::BindGroupLayout skill_tex_bgl,
                                                         VfxBatch& batch, uint64_t now_ns);

// Releases the batch's buffers and skill texture array (the batch keeps its CPU side).
void vfx_batch_release(const gpu::Device& device, VfxBatch& batch);

// Start of a frame: every layer array, range and count to zero, capacities kept.
void vfx_batch_reset(VfxBatch& batch);

// Gives the vertices added since the marks (veil, add vertex counts read before an emitter) a
// velocity: the base, plus a horizontal push away from `centre` at `radial_speed` and a turn about
// the vertical axis through it at `swirl` radians a second. Pads short velocity arrays with zeros.
void vfx_batch_fill_velocity(VfxBatch& batch, uint32_t veil_mark, uint32_t add_mark, glm::vec3 centre,
                             glm::vec3 base_velocity, float swirl, float radial_speed);

// A drifting shadow-smoke strip along `points`, into the veil layer and (when add_alpha > 0.005) a
// narrower, brighter copy into the additive layer.
void push_wisp_trail(VfxBatch& batch, std::span<const glm::vec3> points, glm::vec3 eye, float width,
                     float phase_source, glm::vec3 colour, float veil_alpha, float add_alpha);

// Cuts a layer to what can be drawn: at most kVfxLayerMaxVertices vertices, velocities exactly as
// many, and only whole triangles whose indices all lie below the vertex count, at most
// kVfxLayerMaxIndices indices, in their order.
void vfx_layer_validate(VfxLayer& layer);

// Validates, sorts into draw groups and writes both layers to their buffers. A failed write leaves
// that layer undrawn this frame and is returned.
Status vfx_batch_upload(VfxBatch& batch, const gpu::Queue& queue);

// Records the draws of both layers (veil, then additive), each only when it has indices: global
// group 0, the skill textures as group 1, then one indexed draw per non-empty draw group.
void vfx_batch_draw(const VfxBatch& batch, gpu::RenderPass& pass, const std::array<gpu::RenderPipeline, 3>& veil,
                    const std::array<gpu::RenderPipeline, 3>& additive, gpu::BindGroup global_group);

}  // namespace zo
