#include "render_engine/engine/render_passes/geometry_passes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/log.h"
#include "render_engine/assets/boot_video.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/draw_routines.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/engine/render_passes/instancing.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "render_engine/pipelines/terrain_variants.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr uint32_t kSkyMap = 10;  // the sky map has no ground
constexpr std::string_view kFrozenRiverMapName = "Ithmar";
constexpr float kSkyDepth = 1000.0f;
constexpr float kGrassCellSide = 4.0f;
constexpr float kGrassCellMargin = 0.55f;
constexpr float kWaterCellSide = 16.0f;
constexpr float kWaterCellMargin = 0.8f;
constexpr float kWaterHeightMargin = 1.2f;

gpu::RenderPassColorAttachment color(gpu::TextureView view, gpu::LoadOp load, gpu::Color clear = {},
                                     gpu::StoreOp store = gpu::StoreOp::Store, gpu::TextureView resolve = {}) {
    return {view, resolve, load, store, clear};
}

gpu::RenderPassDepthStencilAttachment depth(gpu::TextureView view, gpu::LoadOp load, gpu::StoreOp store) {
    return {view, load, store, 1.0f, false};
}

// The main-pass targets: the multisampled set when MSAA is on, else the single-sample set.
struct MrtTargets {
    gpu::TextureView hdr, gbuf, vel;
    gpu::TextureView hdr_1x, gbuf_1x, vel_1x;
    bool msaa = false;
};

MrtTargets mrt_targets(const RenderTargets& t) {
    MrtTargets m;
    m.hdr_1x = t.hdr_resolved_1x.view;
    m.gbuf_1x = t.gbuf_resolved_1x.view;
    m.vel_1x = t.vel_mat_resolved_1x.view;
    m.msaa = t.hdr_msaa && t.gbuf_msaa && t.vel_mat_msaa && *t.hdr_msaa && *t.gbuf_msaa && *t.vel_mat_msaa;
    m.hdr = m.msaa ? *t.hdr_msaa : m.hdr_1x;
    m.gbuf = m.msaa ? *t.gbuf_msaa : m.gbuf_1x;
    m.vel = m.msaa ? *t.vel_mat_msaa : m.vel_1x;
    return m;
}

// The MRT set loaded again; the last MRT pass of the frame resolves (with MSAA) and discards.
void mrt_loaded(const MrtTargets& m, bool last, std::vector<gpu::RenderPassColorAttachment>& out) {
    out.clear();
    const std::array<std::pair<gpu::TextureView, gpu::TextureView>, 3> pairs{
        {{m.hdr, m.hdr_1x}, {m.gbuf, m.gbuf_1x}, {m.vel, m.vel_1x}}};
    for (const auto& [view, single] : pairs) {
        if (last && m.msaa) out.push_back(color(view, gpu::LoadOp::Load, {}, gpu::StoreOp::Discard, single));
        else out.push_back(color(view, gpu::LoadOp::Load));
    }
}

uint32_t capped(size_t count, uint32_t cap) { return static_cast<uint32_t>(std::min<size_t>(count, cap)); }

gpu::BindGroup model_draw_group(const EngineState& e, const FramePlan& plan) {
    return plan.skin_palette_index != 0 ? e.gpu.model_draw_ping1_bg : e.gpu.model_draw_ping0_bg;
}

bool terrain_drawn(const EngineState& e, const FramePlan& plan) {
    const MapDrawTables& t = e.frame_setup.map_tables;
    return !plan.studio && e.loaded_map_id != kSkyMap && t.terrain_vertices && t.terrain_indices;
}

void bind_terrain(gpu::RenderPass& pass, const MapDrawTables& t) {
    gpu::set_vertex_buffer(pass, 0, t.terrain_vertices);
    gpu::set_index_buffer(pass, t.terrain_indices, gpu::IndexFormat::Uint32);
}

// Terrain layers that are not blended, culled, without their border (shadow and reflection).
void draw_unblended_terrain(gpu::RenderPass& pass, const EngineState& e, gpu::RenderPipeline pipeline,
                            gpu::BindGroup frame_group, const FrustumPlanes& planes) {
    const MapDrawTables& t = e.frame_setup.map_tables;
    gpu::set_pipeline(pass, pipeline);
    gpu::set_bind_group(pass, 0, frame_group);
    bind_terrain(pass, t);
    for (const TerrainLayerDraw& layer : t.terrain_layers) {
        // A material the device refused leaves the layer undrawn.
        if (layer.blended || !layer.bind_group) continue;
        gpu::set_bind_group(pass, 1, layer.bind_group);
        draw_terrain_layer_chunks(pass, layer, planes, e.frame_setup.terrain_lights, e.gpu.terrain_lights_bg, false);
    }
}

// One shadow sweep: the casters whose class carries `bit`, the submeshes `wants` accepts.
template <typename Wants>
void shadow_sweep(gpu::RenderPass& pass, std::span<const ModelBatch> batches, std::span<const SharedGpuMesh> meshes,
                  gpu::Buffer instances, gpu::BindGroup model_group, gpu::BindGroup frame_group,
                  gpu::RenderPipeline pipeline, uint8_t bit, Wants wants) {
    bool started = false;
    const GpuMesh* bound = nullptr;
    for (const ModelBatch& b : batches) {
        if ((b.class_byte & bit) == 0 || b.mesh_index >= meshes.size() || !meshes[b.mesh_index]) continue;
        if (!started) {
            gpu::set_pipeline(pass, pipeline);
            gpu::set_bind_group(pass, 0, frame_group);
            gpu::set_bind_group(pass, 2, model_group);
            gpu::set_vertex_buffer(pass, 1, instances);
            started = true;
        }
        if (b.end_instance <= b.first_instance) continue;
        const GpuMesh& mesh = *meshes[b.mesh_index];
        if (bound != &mesh) {
            gpu::set_vertex_buffer(pass, 0, mesh.vertex_buffer);
            gpu::set_index_buffer(pass, mesh.index_buffer, gpu::IndexFormat::Uint32);
            bound = &mesh;
        }
        for (const SubmeshDraw& s : mesh.submeshes) {
            // A material the device refused leaves the submesh undrawn.
            if (!s.bind_group) continue;
            if (b.sort_a != 0 && s.armor_part) continue;
            if (b.sort_b == 1 && s.map_part) continue;
            if (!wants(s)) continue;
            gpu::set_bind_group(pass, 1, s.bind_group);
            gpu::draw_indexed(pass, s.index_count, b.end_instance - b.first_instance, s.first_index, 0,
                              b.first_instance);
        }
    }
}

void sun_shadow_pass(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan) {
    const RenderConfig& config = e.render_config;
    if (!e.gpu.sun_shadow_map) return;
    if (!sun_shadows_drawn(config) && e.shadow_map_cleared) return;
    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, "Pass1_SunShadow4096");
    desc.depth_stencil_attachment = depth(e.gpu.sun_shadow_map, gpu::LoadOp::Clear, gpu::StoreOp::Store);
    time_render_pass(e.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    if (!sun_shadows_drawn(config)) {
        gpu::end_render_pass(pass);
        e.shadow_map_cleared = true;
        return;
    }
    e.shadow_map_cleared = false;
    const WorldPipelines& wp = e.pipelines.world;
    if (terrain_drawn(e, plan))
        draw_unblended_terrain(pass, e, wp.shadow_terrain, e.gpu.shadow_global_bg, plan.light_planes);
    const std::span<const ModelBatch> casters = plan.draw_lists[kDrawShadow];
    const std::span<const SharedGpuMesh> meshes = e.assets.meshes_by_id;
    const gpu::BindGroup model_group = model_draw_group(e, plan);
    shadow_sweep(pass, casters, meshes, e.gpu.model_inst_ibuf, model_group, e.gpu.shadow_global_bg,
                 wp.shadow_model_opaque, 0x01,
                 [](const SubmeshDraw& s) { return s.render_mode == 0 && !s.no_cull; });
    shadow_sweep(pass, casters, meshes, e.gpu.model_inst_ibuf, model_group, e.gpu.shadow_global_bg,
                 wp.shadow_model_cutout, 0x02, [](const SubmeshDraw& s) {
                     return (s.render_mode == 0 && s.no_cull) || s.render_mode == 1 || s.render_mode == 2;
                 });
    gpu::end_render_pass(pass);
}

void draw_particles(gpu::RenderPass& pass, gpu::RenderPipeline pipeline, gpu::BindGroup frame_group,
                    gpu::BindGroup textures, gpu::Buffer instances, uint32_t count) {
    if (count == 0) return;
    gpu::set_pipeline(pass, pipeline);
    gpu::set_bind_group(pass, 0, frame_group);
    gpu::set_bind_group(pass, 1, textures);
    gpu::set_vertex_buffer(pass, 0, instances);
    gpu::draw(pass, 6, count, 0, 0);
}

std::array<gpu::RenderPipeline, 3> skill_veils(const SkillPipelines& s, bool refl) {
    return refl ? std::array{s.refl_skill_veil_0, s.refl_skill_veil_1, s.refl_skill_veil_2}
                : std::array{s.skill_veil_0, s.skill_veil_1, s.skill_veil_2};
}
std::array<gpu::RenderPipeline, 3> skill_adds(const SkillPipelines& s, bool refl) {
    return refl ? std::array{s.refl_skill_add_0, s.refl_skill_add_1, s.refl_skill_add_2}
                : std::array{s.skill_add_0, s.skill_add_1, s.skill_add_2};
}

// The ground's pipelines for this frame: the quiet variants, else the lit ones, else the loaded
// map's, when they hold every effect the frame shows, else the full ones.
struct TerrainPipelines {
    gpu::RenderPipeline refl, opaque, blend, cover;  // no cover: every base triangle draws
};
TerrainPipelines terrain_pipelines(const EngineState& e, const FramePlan& plan) {
    for (const TerrainVariantPipelines* v :
         {&e.pipelines.terrain_quiet_variants, &e.pipelines.terrain_lit_variants, &e.pipelines.terrain_variants})
        if (terrain_variants_draw(*v, plan.terrain_effects, e.render_config.msaa_samples))
            return {v->refl_terrain ? v->refl_terrain : e.pipelines.world.refl_terrain, v->main_terrain_opaque,
                    v->main_terrain_blend, v->main_terrain_cover};
    const WorldPipelines& wp = e.pipelines.world;
    return {wp.refl_terrain, wp.main_terrain_opaque, wp.main_terrain_blend, {}};
}

// The main pass's opaque model and grass pipelines: a CPU adapter's variants without the sun-shadow
// taps when the frame's block reads shadows as off, else the full ones.
// With the variants, their plain forms too, for the batches without per-draw looks, and the crowd's
// forms where the set holds them and the frame is one they draw.
struct ModelGrassPipelines {
    gpu::RenderPipeline model_opaque, model_double, grass;
    gpu::RenderPipeline plain_opaque, plain_double;
    gpu::RenderPipeline crowd_opaque, crowd_double;
};
ModelGrassPipelines model_grass_pipelines(const EngineState& e, const FramePlan& plan) {
    const ShadowlessVariantPipelines& v = e.pipelines.shadowless_variants;
    if (!shadowless_variants_draw(v, plan.shadows_off, grass_drawn(e.render_config), e.render_config.msaa_samples)) {
        const WorldPipelines& wp = e.pipelines.world;
        return {wp.main_model_opaque, wp.main_model_double, wp.grass_3d, {}, {}, {}, {}};
    }
    ModelGrassPipelines p{v.main_model_opaque,       v.main_model_double, v.grass_3d, v.main_model_opaque_plain,
                          v.main_model_double_plain, {},                  {}};
    if (shadowless_crowd_forms_draw(plan.studio, (plan.terrain_effects & kTerrainFxUnderwater) != 0)) {
        p.crowd_opaque = v.main_model_opaque_crowd;
        p.crowd_double = v.main_model_double_crowd;
    }
    return p;
}

// Per batch of the list, whether every slot its instances name is without per-draw looks (a slot
// outside the frame's list counts as holding one), and of those, whether every slot is of the
// crowd past the nearest monsters (the list keeps those in batches of their own).
std::span<const uint8_t> plain_batches(EngineState& e, std::span<const ModelBatch> batches) {
    std::vector<uint8_t>& out = e.frame_setup.plain_batches;
    const std::span<const ModelInstanceRef> instances = e.frame_setup.instances;
    const std::span<const ModelDrawSlot> slots = e.frame_lists.model_draw_slots;
    out.resize(batches.size());
    for (size_t i = 0; i < batches.size(); ++i) {
        const ModelBatch& b = batches[i];
        bool plain = b.end_instance <= instances.size();
        bool crowd = plain;
        for (uint32_t k = b.first_instance; plain && k < b.end_instance; ++k) {
            const uint32_t slot = instances[k].draw_slot;
            plain = slot < slots.size() && model_slot_without_looks(slots[slot]);
            crowd = crowd && plain && model_slot_in_crowd(slots[slot]);
        }
        out[i] = !plain ? 0 : crowd ? kCrowdBatch : kPlainBatch;
    }
    return out;
}

void planar_reflection_pass(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan) {
    const RenderTargets& t = e.render_targets;
    if (!plan.reflection_wanted || e.suppress_scenery || !t.planar_refl_color || !t.planar_refl_depth) return;
    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, "Pass2_PlanarWaterReflection");
    desc.color_attachments = {color(t.planar_refl_color, gpu::LoadOp::Clear, {0, 0, 0, 0})};
    desc.depth_stencil_attachment = depth(t.planar_refl_depth, gpu::LoadOp::Clear, gpu::StoreOp::Store);
    time_render_pass(e.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    const WorldPipelines& wp = e.pipelines.world;
    const VfxUiPipelines& vp = e.pipelines.vfx_ui;
    const EngineGpuGlobals& g = e.gpu;
    if (terrain_drawn(e, plan))
        draw_unblended_terrain(pass, e, terrain_pipelines(e, plan).refl, g.refl_global_bg,
                               plan.reflection_planes);
    const std::span<const SharedGpuMesh> meshes = e.assets.meshes_by_id;
    const gpu::BindGroup model_group = model_draw_group(e, plan);
    draw_static_model_instances(pass, plan.draw_lists[kDrawReflOpaque], meshes, g.model_inst_ibuf, model_group,
                                g.refl_global_bg, wp.refl_model_opaque, wp.refl_model_double);
    draw_skinned_model_instances(pass, plan.draw_lists[kDrawReflBlended], meshes, g.model_inst_ibuf, model_group,
                                 g.refl_global_bg, wp.refl_model_additive, wp.refl_model_premult,
                                 wp.refl_model_alphablend);
    draw_particles(pass, vp.refl_fire_particles, g.refl_global_bg, g.vfx_tex_bg, g.fire_particles_ibuf,
                   capped(e.frame_lists.fire_particles.size(), kFireParticleCap));
    // Alpha-blended particles are not reflected.
    draw_particles(pass, vp.refl_vfx_additive, g.refl_global_bg, g.vfx_tex_bg, g.vfx_additive_ibuf,
                   std::min(plan.additive_world_count, kAdditiveParticleCap));
    vfx_batch_draw(e.vfx_batch, pass, skill_veils(e.pipelines.skill, true), skill_adds(e.pipelines.skill, true),
                   g.refl_global_bg);
    gpu::end_render_pass(pass);
}

const GpuMesh* drawable_mesh(const LoadedAssets& assets, const std::string& name) {
    const GpuMesh* mesh = find_gpu_mesh(assets, name);
    if (!mesh || !mesh->vertex_buffer || !mesh->index_buffer || mesh->submeshes.empty()) return nullptr;
    return mesh;
}

// Grass around the camera focus in three distance levels; touching instance ranges merge.
void draw_grass(gpu::RenderPass& pass, EngineState& e, const FramePlan& plan, gpu::RenderPipeline pipeline) {
    const float radius = grass_radius(e.render_config.foliage_quality);
    if (radius <= 0.0f) return;
    const float fx = plan.camera_target.x;
    const float fz = plan.camera_target.z;
    if (!std::isfinite(fx) || !std::isfinite(fz)) return;
    const auto cell_span = [&](float f) {
        const auto lo = static_cast<int>(std::floor((f - radius) / kGrassCellSide));
        const auto hi = static_cast<int>(std::floor((f + radius) / kGrassCellSide));
        constexpr int last = static_cast<int>(kGrassGridSide) - 1;
        return std::pair{std::clamp(lo, 0, last), std::clamp(hi, 0, last)};
    };
    const auto [x0, x1] = cell_span(fx);
    const auto [z0, z1] = cell_span(fz);
    const float r2 = radius * radius;
    constexpr float near2 = kGrassNearTiles * kGrassNearTiles;
    constexpr float middle2 = kGrassMiddleTiles * kGrassMiddleTiles;
    bool pipeline_set = false;
    std::array<std::vector<std::array<uint32_t, 2>>, 3>& lists = e.frame_setup.grass_runs;
    for (const GrassBatch& batch : e.frame_setup.map_tables.grass) {
        const GpuMesh* mesh = drawable_mesh(e.assets, batch.mesh_name);
        if (!mesh || !batch.bind_group || !batch.instances || batch.cell_ranges.size() < kGrassCells ||
            batch.cell_heights.size() < kGrassCells)
            continue;
        const bool has_levels = mesh->lod1_index_buffer && mesh->lod2_index_buffer && *mesh->lod1_index_buffer &&
                                *mesh->lod2_index_buffer;
        for (auto& l : lists) l.clear();
        for (int cz = z0; cz <= z1; ++cz) {
            for (int cx = x0; cx <= x1; ++cx) {
                const size_t cell = static_cast<size_t>(cz) * kGrassGridSide + static_cast<size_t>(cx);
                const float dx = std::max(std::abs(kGrassCellSide * static_cast<float>(cx) + 2.0f - fx) - 2.0f, 0.0f);
                const float dz = std::max(std::abs(kGrassCellSide * static_cast<float>(cz) + 2.0f - fz) - 2.0f, 0.0f);
                const float d2 = dx * dx + dz * dz;
                const auto [start, end] = batch.cell_ranges[cell];
                if (d2 > r2 || end <= start) continue;
                const glm::vec2 h = batch.cell_heights[cell];
                const float bx = kGrassCellSide * static_cast<float>(cx);
                const float bz = kGrassCellSide * static_cast<float>(cz);
                if (!aabb_in_frustum(plan.main_planes, {bx - kGrassCellMargin, h.x, bz - kGrassCellMargin},
                                     {bx + kGrassCellSide + kGrassCellMargin, h.y, bz + kGrassCellSide + kGrassCellMargin}))
                    continue;
                const size_t level = (d2 <= near2 || !has_levels) ? 0 : d2 <= middle2 ? 1 : 2;
                auto& list = lists[level];
                if (!list.empty() && list.back()[1] == start) list.back()[1] = end;
                else list.push_back({start, end});
            }
        }
        if (lists[0].empty() && lists[1].empty() && lists[2].empty()) continue;
        if (!pipeline_set) {
            gpu::set_pipeline(pass, pipeline);
            gpu::set_bind_group(pass, 0, e.gpu.main_global_bg);
            pipeline_set = true;
        }
        gpu::set_bind_group(pass, 1, batch.bind_group);
        gpu::set_vertex_buffer(pass, 0, mesh->vertex_buffer);
        gpu::set_vertex_buffer(pass, 1, batch.instances);
        const SubmeshDraw& first = mesh->submeshes.front();
        const std::array<std::pair<gpu::Buffer, std::pair<uint32_t, uint32_t>>, 3> levels{{
            {mesh->index_buffer, {first.first_index, first.index_count}},
            {has_levels ? *mesh->lod1_index_buffer : gpu::Buffer{}, {0, mesh->lod1_index_count}},
            {has_levels ? *mesh->lod2_index_buffer : gpu::Buffer{}, {0, mesh->lod2_index_count}},
        }};
        for (size_t level = 0; level < 3; ++level) {
            if (lists[level].empty()) continue;
            const auto& [buffer, range] = levels[level];
            gpu::set_index_buffer(pass, buffer, gpu::IndexFormat::Uint32);
            for (const auto& [start, end] : lists[level])
                gpu::draw_indexed(pass, range.second, end - start, range.first, 0, start);
        }
    }
}

void main_pass(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan, const MrtTargets& m) {
    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, "Pass3A_MainHdrAndGBufferMsaa");
    desc.color_attachments = {
        color(m.hdr, gpu::LoadOp::Clear, {0, 0, 0, kSkyDepth}, gpu::StoreOp::Store, m.msaa ? m.hdr_1x : gpu::TextureView{}),
        color(m.gbuf, gpu::LoadOp::Clear, {0, 2, 0, kSkyDepth}),
        color(m.vel, gpu::LoadOp::Clear, {0, 0, 0, 1}),
    };
    desc.depth_stencil_attachment = depth(e.render_targets.main_depth_msaa, gpu::LoadOp::Clear, gpu::StoreOp::Store);
    time_render_pass(e.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    const EngineGpuGlobals& g = e.gpu;
    const MapDrawTables& tables = e.frame_setup.map_tables;
    if (terrain_drawn(e, plan)) {
        const TerrainPipelines terrain = terrain_pipelines(e, plan);
        bind_terrain(pass, tables);
        // A blend layer's fully opaque triangles draw once, opaquely, in place of the base ones
        // under them, between the base layers and the blend: the same picture, shaded once.
        const bool cover = static_cast<bool>(terrain.cover);
        const TerrainChunkPart uncovered = cover ? TerrainChunkPart::Uncovered : TerrainChunkPart::All;
        struct Phase {
            bool blended;
            gpu::RenderPipeline pipeline;
            TerrainChunkPart part;
        };
        const std::array<Phase, 3> phases = {{{false, terrain.opaque, uncovered},
                                              {true, terrain.cover, TerrainChunkPart::Covered},
                                              {true, terrain.blend, uncovered}}};
        for (const Phase& phase : phases) {
            if (!phase.pipeline) continue;
            const bool covering = phase.part == TerrainChunkPart::Covered;
            bool set = false;
            for (const TerrainLayerDraw& layer : tables.terrain_layers) {
                if (layer.blended != phase.blended || !layer.bind_group) continue;
                if (covering && layer.covered_total == 0) continue;
                if (!set) {
                    gpu::set_pipeline(pass, phase.pipeline);
                    gpu::set_bind_group(pass, 0, g.main_global_bg);
                    set = true;
                }
                gpu::set_bind_group(pass, 1, layer.bind_group);
                draw_terrain_layer_chunks(pass, layer, plan.main_planes, e.frame_setup.terrain_lights,
                                          e.gpu.terrain_lights_bg, !covering, phase.part);
            }
        }
    }
    const ModelGrassPipelines mg = model_grass_pipelines(e, plan);
    const std::span<const ModelBatch> opaque = plan.draw_lists[kDrawMainOpaque];
    PlainModelDraw plain{mg.plain_opaque, mg.plain_double, {}, mg.crowd_opaque, mg.crowd_double};
    if (plain.first || plain.second) plain.plain_batches = plain_batches(e, opaque);
    draw_static_model_instances(pass, opaque, e.assets.meshes_by_id, g.model_inst_ibuf, model_draw_group(e, plan),
                                g.main_global_bg, mg.model_opaque, mg.model_double, plain);
    if (!e.suppress_scenery && !plan.studio) draw_grass(pass, e, plan, mg.grass);
    gpu::end_render_pass(pass);
}

// The opaque scene for the water's refraction and the temporal resolve's readers.
void copy_opaque_scene(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan) {
    const RenderTargets& t = e.render_targets;
    if (!t.hdr_resolved_1x.texture || !t.refraction_scene_1x.texture) return;
    const gpu::Extent3d src = gpu::texture_size(e.device, t.hdr_resolved_1x.texture);
    const gpu::Extent3d dst = gpu::texture_size(e.device, t.refraction_scene_1x.texture);
    const auto side = [](float want, uint32_t a, uint32_t b) {
        const uint32_t w = want >= 1.0f ? static_cast<uint32_t>(std::min(want, 65536.0f)) : 1u;
        return std::min({w, a, b});
    };
    const uint32_t w = side(plan.render_width, src.width, dst.width);
    const uint32_t h = side(plan.render_height, src.height, dst.height);
    if (w == 0 || h == 0) return;
    gpu::copy_texture_to_texture(encoder, {t.hdr_resolved_1x.texture}, {t.refraction_scene_1x.texture}, {w, h, 1});
}

void draw_water(gpu::RenderPass& pass, EngineState& e, const FramePlan& plan) {
    const MapDrawTables& tables = e.frame_setup.map_tables;
    if (!tables.water_vertices || !tables.water_indices) return;
    const bool frozen = river_frozen(e.world.map.map_name);
    gpu::set_pipeline(pass, frozen ? e.pipelines.world.water_frozen_river : e.pipelines.world.water_river);
    gpu::set_bind_group(pass, 0, e.gpu.main_global_bg);
    gpu::set_bind_group(pass, 1, e.render_targets.water_bg);
    gpu::set_vertex_buffer(pass, 0, tables.water_vertices);
    gpu::set_index_buffer(pass, tables.water_indices, gpu::IndexFormat::Uint32);
    const float h = plan.water_height;
    constexpr float reach2 = kWaterCellReachTiles * kWaterCellReachTiles;
    uint64_t start = 0;
    uint64_t end = 0;
    const auto flush = [&] {
        if (end > start) gpu::draw_indexed(pass, static_cast<uint32_t>(end - start), 1, static_cast<uint32_t>(start), 0, 0);
    };
    for (size_t i = 0; i < kTerrainChunks; ++i) {
        const IndexRange r = tables.water_ranges[i];
        if (r.count == 0) continue;
        const float x0 = kWaterCellSide * static_cast<float>(i % 16);
        const float z0 = kWaterCellSide * static_cast<float>(i / 16);
        const float dx = std::max(std::abs(plan.eye.x - (x0 + 8.0f)) - 8.0f, 0.0f);
        const float dz = std::max(std::abs(plan.eye.z - (z0 + 8.0f)) - 8.0f, 0.0f);
        if (!(dx * dx + dz * dz <= reach2)) continue;
        if (!aabb_in_frustum(plan.main_planes, {x0 - kWaterCellMargin, h - kWaterHeightMargin, z0 - kWaterCellMargin},
                             {x0 + kWaterCellSide + kWaterCellMargin, h + kWaterHeightMargin,
                              z0 + kWaterCellSide + kWaterCellMargin}))
            continue;
        if (end > start && r.first == end) {
            end += r.count;
        } else {
            flush();
            start = r.first;
            end = uint64_t{r.first} + r.count;
        }
    }
    flush();
}

void draw_sanctum(EngineState& e, gpu::RenderPass& pass, const FramePlan& plan) {
    UiBackdrops& b = e.backdrops;
    if (!b.gpu) return;
    // The account screens make it again as they come back: missing here, the stage stays black.
    if (!b.gpu->sanctum_pipeline) {
        if (!std::exchange(b.sanctum_missing_logged, true))
            log_line("Render", kStagePipelineMissingText);
        return;
    }
    b.sanctum_missing_logged = false;
    SanctumBackdropUniforms u;
    u.viewport_time_aspect = {std::max(plan.render_width, 1.0f), std::max(plan.render_height, 1.0f),
                              e.world.world_clock, b.sanctum_aspect};
    u.stage_params = {0.344f, 0.673f, 8.5f, 0.0f};
    const auto* bytes = reinterpret_cast<const uint8_t*>(&u);
    // A failed write leaves last frame's values: the stage still draws.
    (void)gpu::queue_write_buffer(e.queue, b.gpu->sanctum_ubuf, 0, {bytes, sizeof u});
    gpu::set_pipeline(pass, b.gpu->sanctum_pipeline);
    gpu::set_bind_group(pass, 0, b.gpu->sanctum_bind_group);
    gpu::draw(pass, 3, 1, 0, 0);
}

// The tail of the MRT work: skill effects, the late blended list and the move-target marker.
void draw_skills_and_marker(gpu::RenderPass& pass, EngineState& e, const FramePlan& plan) {
    const WorldPipelines& wp = e.pipelines.world;
    const EngineGpuGlobals& g = e.gpu;
    vfx_batch_draw(e.vfx_batch, pass, skill_veils(e.pipelines.skill, false), skill_adds(e.pipelines.skill, false),
                   g.main_global_bg);
    if (!plan.draw_lists[kDrawLateBlended].empty())
        draw_skinned_model_instances(pass, plan.draw_lists[kDrawLateBlended], e.assets.meshes_by_id,
                                     g.model_inst_ibuf, model_draw_group(e, plan), g.main_global_bg,
                                     wp.main_model_additive, wp.main_model_premult, wp.main_model_alphablend);
    move_target_draw(e.move_target, pass, e.pipelines.vfx_ui.move_target_additive,
                     e.pipelines.vfx_ui.move_target_crystal_solid, g.main_global_bg);
}

void late_passes(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan, const MrtTargets& m) {
    const FrameLists& lists = e.frame_lists;
    const bool atmosphere = !lists.atmos_sandstorm.empty() || !lists.atmos_blizzard.empty() ||
                            !lists.atmos_clouds.empty() || !lists.atmos_fog.empty();
    const gpu::TextureView depth_view = e.render_targets.main_depth_msaa;
    const EngineGpuGlobals& g = e.gpu;
    const WorldPipelines& wp = e.pipelines.world;
    const VfxUiPipelines& vp = e.pipelines.vfx_ui;

    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, "Pass3B1_RiverModelsVfxMrt");
    mrt_loaded(m, !atmosphere, desc.color_attachments);
    desc.depth_stencil_attachment =
        depth(depth_view, gpu::LoadOp::Load, atmosphere ? gpu::StoreOp::Store : gpu::StoreOp::Discard);
    time_render_pass(e.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    if (plan.studio) {
        draw_sanctum(e, pass, plan);
    } else if (plan.water_visible && !e.suppress_scenery) {
        draw_water(pass, e, plan);
    }
    if (!lists.swim_wakes.empty()) {
        gpu::set_pipeline(pass, wp.water_swim_wake);
        gpu::set_bind_group(pass, 0, g.main_global_bg);
        gpu::set_bind_group(pass, 1, e.render_targets.water_bg);
        gpu::set_vertex_buffer(pass, 0, g.swim_wake_ibuf);
        gpu::draw(pass, 6, capped(lists.swim_wakes.size(), kSwimWakeCap), 0, 0);
    }
    draw_particles(pass, vp.vfx_alpha, g.main_global_bg, g.vfx_tex_bg, g.vfx_alpha_ibuf,
                   std::min(plan.alpha_world_count, kAlphaParticleCap));
    draw_skinned_model_instances(pass, plan.draw_lists[kDrawTranslucent], e.assets.meshes_by_id,
                                 g.model_inst_ibuf, model_draw_group(e, plan), g.main_global_bg,
                                 wp.main_model_additive, wp.main_model_premult, wp.main_model_alphablend);
    draw_particles(pass, vp.fire_particles, g.main_global_bg, g.vfx_tex_bg, g.fire_particles_ibuf,
                   capped(lists.fire_particles.size(), kFireParticleCap));
    draw_particles(pass, vp.vfx_additive, g.main_global_bg, g.vfx_tex_bg, g.vfx_additive_ibuf,
                   std::min(plan.additive_world_count, kAdditiveParticleCap));
    if (!atmosphere) {
        draw_skills_and_marker(pass, e, plan);
        gpu::end_render_pass(pass);
        return;
    }
    gpu::end_render_pass(pass);

    refill_pass_descriptor(desc, "Pass3B2_VolumetricAtmosphereMrt");
    desc.color_attachments = {color(m.hdr, gpu::LoadOp::Load), color(m.vel, gpu::LoadOp::Load)};
    desc.depth_stencil_attachment = depth(depth_view, gpu::LoadOp::Load, gpu::StoreOp::Store);
    time_render_pass(e.pass_timing, desc);
    pass = gpu::begin_render_pass(encoder, desc);
    const AtmospherePipelines& ap = e.pipelines.atmosphere;
    const std::array<std::tuple<gpu::RenderPipeline, gpu::Buffer, size_t>, 4> volumes{{
        {ap.atmos_clouds_3d_pso, g.atmos_clouds_ibuf, lists.atmos_clouds.size()},
        {ap.atmos_ground_fog_3d_pso, g.atmos_fog_ibuf, lists.atmos_fog.size()},
        {ap.atmos_sandstorm_3d_pso, g.atmos_sandstorm_ibuf, lists.atmos_sandstorm.size()},
        {ap.atmos_blizzard_snow_3d_pso, g.atmos_blizzard_ibuf, lists.atmos_blizzard.size()},
    }};
    for (const auto& [pipeline, buffer, count] : volumes)
        draw_particles(pass, pipeline, g.main_global_bg, e.render_targets.atmos_depth_bg, buffer,
                       capped(count, kAtmosInstanceCap));
    gpu::end_render_pass(pass);

    refill_pass_descriptor(desc, "Pass3B3_SkillsAndMoveTargetMrt");
    mrt_loaded(m, true, desc.color_attachments);
    desc.depth_stencil_attachment = depth(depth_view, gpu::LoadOp::Load, gpu::StoreOp::Discard);
    time_render_pass(e.pass_timing, desc);
    pass = gpu::begin_render_pass(encoder, desc);
    draw_skills_and_marker(pass, e, plan);
    gpu::end_render_pass(pass);
}

}  // namespace

float grass_radius(uint8_t foliage_quality) {
    switch (foliage_quality) {
        case 0: return 0.0f;
        case 1: return 19.5f;
        case 2: return 23.0f;
        default: return 26.5f;
    }
}

bool sun_shadows_drawn(const RenderConfig& config) { return config.shadow_quality != 0; }

bool grass_drawn(const RenderConfig& config) { return grass_radius(config.foliage_quality) > 0.0f; }

bool river_frozen(std::string_view map_name) { return map_name.find(kFrozenRiverMapName) != std::string_view::npos; }

bool engine_tsr_wanted(const RenderConfig& config) {
    return config.aa_mode != 5 || config.ao_quality != 0 || config.ssrtgi_enabled || config.ssr_quality != 0 ||
           config.contact_shadows || config.volumetric_fog_quality != 0;
}

bool opaque_scene_copy_needed(const RenderConfig& config, bool water_visible) {
    return water_visible || engine_tsr_wanted(config) || config.ssr_quality != 0;
}

void draw_geometry_passes(EngineState& engine, gpu::CommandEncoder& encoder, const FramePlan& plan) {
    sun_shadow_pass(engine, encoder, plan);
    const RenderTargets& t = engine.render_targets;
    const MrtTargets m = mrt_targets(t);
    // Without the main targets (a set not built yet) nothing else can be recorded.
    if (!m.hdr || !m.gbuf || !m.vel || !t.main_depth_msaa) return;
    planar_reflection_pass(engine, encoder, plan);
    if (engine.render_config.foliage_quality != 0) {
        for (const GrassBatch& batch : engine.frame_setup.map_tables.grass)
            ensure_gpu_mesh(engine.assets, engine.device, engine.queue, engine.pipelines, batch.mesh_name);
    }
    main_pass(engine, encoder, plan, m);
    if (plan.studio) {
        UiBackdrops& b = engine.backdrops;
        if (b.sanctum_video && b.gpu && b.gpu->sanctum_texture)
            pump_bg_video(*b.sanctum_video, engine.queue, b.gpu->sanctum_texture, b.sanctum_width, b.sanctum_height,
                          b.sanctum_levels);
    }
    // The temporal resolve reads the copy every frame, the stage's frames included.
    if (opaque_scene_copy_needed(engine.render_config, plan.water_visible && !plan.studio))
        copy_opaque_scene(engine, encoder, plan);
    late_passes(engine, encoder, plan, m);
}

}  // namespace zo
