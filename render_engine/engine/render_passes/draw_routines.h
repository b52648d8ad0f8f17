// The small routines the frame setup and the render passes share: the box-against-frustum test and
// the instanced draws of terrain chunks, model batches and clipped UI quads. They record into a
// pass the caller has begun and never allocate.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/pipelines/hud_look_pipelines.h"
#include "render_engine/pipelines/shader_interface.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

// Six planes (a, b, c, d), normals inwards and unit length: left, right, bottom, top, near, far.
using FrustumPlanes = std::array<glm::vec4, 6>;

// One element of a model draw list: instances [first_instance, end_instance) of one mesh.
struct ModelBatch {
    uint32_t mesh_index = 0;
    uint32_t first_instance = 0;
    uint32_t end_instance = 0;
    uint8_t class_byte = 0;  // the mesh's pipeline class, or 64 for an override draw
    uint8_t sort_a = 0;      // filter byte A
    uint8_t sort_b = 0;      // filter byte B
    uint8_t override_byte = 0;
};
static_assert(sizeof(ModelBatch) == 16);

// True unless the box lies entirely behind one plane (with 0.35 of slack for grazing boxes).
bool aabb_in_frustum(const FrustumPlanes& planes, glm::vec3 box_min, glm::vec3 box_max);

// Which part of each chunk a terrain draw takes: all of it, the triangles before the covered
// ones, or only the covered ones (TerrainLayerDraw::covered).
enum class TerrainChunkPart : uint8_t { All, Uncovered, Covered };

// The frame's point lights each terrain chunk can be lit by, as bit masks of the light list: the
// ground shader loops over its draw's lights only. A light whose sphere misses a chunk's box adds
// nothing to any pixel there, so the picture is the one every light gives. Slot 0 holds every
// light (the border's, and a draw's when no frame set the slots).
inline constexpr uint64_t kTerrainLightSlotBytes = 256;  // a dynamic offset's largest alignment
inline constexpr size_t kTerrainLightSlots = kTerrainChunks + 1;
struct TerrainLightSlots {
    std::array<uint16_t, kTerrainChunks> chunk_slot{};
    std::array<uint64_t, kTerrainLightSlots> masks{~uint64_t{0}};
    uint32_t count = 1;
};

// Fills the chunk masks for `lights` (as the shaders read them: sanitised, |radius| <= 0.05 unlit)
// over the chunk boxes of `layers`, sharing a slot between equal masks.
void assign_terrain_light_slots(std::span<const PointLightGpu> lights, std::span<const TerrainLayerDraw> layers,
                                TerrainLightSlots& out);
// The slots' bytes as the shader reads them: `count` slots, kTerrainLightSlotBytes apart.
void write_terrain_light_slot_bytes(const TerrainLightSlots& slots, std::span<uint8_t> out);

// The visible chunks of one terrain layer, contiguous index ranges of one light slot merged; the
// border range too when asked for. The caller has bound the pipeline, the layer's group and the
// terrain buffers; this binds each draw's light slot: group 2 is `slot_group` at the slot's offset.
void draw_terrain_layer_chunks(gpu::RenderPass& pass, const TerrainLayerDraw& layer, const FrustumPlanes& planes,
                               const TerrainLightSlots& lights, gpu::BindGroup slot_group, bool border,
                               TerrainChunkPart part = TerrainChunkPart::All);

// Opaque instanced model draw (render modes 0 to 2): class bit 4 with the first pipeline (culled
// submeshes), then class bit 8 with the second (`no_cull` ones). Filter byte A skips armour parts;
// filter byte B skips map-object parts. Every batch names a mesh inside `meshes` (by id).
// With `plain`, a batch marked in its `plain_batches` (one byte a batch of the list: kPlainBatch, no
// slot of it holds a per-draw look; kCrowdBatch, such a batch of the crowd past the nearest monsters)
// draws with the plain form of its pipeline, or the crowd's form, where there is one.
inline constexpr uint8_t kPlainBatch = 1;
inline constexpr uint8_t kCrowdBatch = 2;
struct PlainModelDraw {
    gpu::RenderPipeline first, second;
    std::span<const uint8_t> plain_batches;
    gpu::RenderPipeline crowd_first, crowd_second;
};
void draw_static_model_instances(gpu::RenderPass& pass, std::span<const ModelBatch> batches,
                                 std::span<const SharedGpuMesh> meshes, gpu::Buffer model_instances,
                                 gpu::BindGroup model_draw_group, gpu::BindGroup frame_group,
                                 gpu::RenderPipeline first, gpu::RenderPipeline second,
                                 const PlainModelDraw& plain = {});

// Blended instanced model draw: render modes 4, 5 and 3 in that order; an override batch draws all
// its submeshes in the kind-3 sweep.
void draw_skinned_model_instances(gpu::RenderPass& pass, std::span<const ModelBatch> batches,
                                  std::span<const SharedGpuMesh> meshes, gpu::Buffer model_instances,
                                  gpu::BindGroup model_draw_group, gpu::BindGroup frame_group,
                                  gpu::RenderPipeline kind4, gpu::RenderPipeline kind5, gpu::RenderPipeline kind3);

// What UI quads draw with: each quad its look's pipeline, in runs of one pipeline in the quads'
// order; `full` for quads without one.
struct UiLookRuns {
    std::span<const UiQuad> quads;  // as in the instance buffer
    const HudLookPipelines* looks = nullptr;  // none: every quad draws with the pipeline set
    gpu::RenderPipeline full;
    gpu::RenderPipeline current;  // the pipeline the pass has set; `full` when it begins
    // The scissor the pass has set, when known: a frosted window body's interior then draws with
    // the cheaper interior pipeline under a scissor within it, its edges with the body's own.
    std::optional<HudPixelRect> scissor;
};

// UI quads [start, end) in one draw, or with `runs` in runs of one look's pipeline.
void draw_ui_quad_runs(gpu::RenderPass& pass, uint64_t start, uint64_t end, UiLookRuns* runs);

// UI quads [start, end), split at the clip entries; quads outside every entry use the whole surface.
// With `runs`, each clip's quads are drawn in runs of one look's pipeline.
void draw_ui_quads_clipped(gpu::RenderPass& pass, uint64_t start, uint64_t end, uint32_t surface_width,
                           uint32_t surface_height, std::span<const UiClipEntry> clips,
                           UiLookRuns* runs = nullptr);

}  // namespace zo
