#include "render_engine/engine/render_passes/post_and_ui.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/assets/map_loading.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_passes/pass_common.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/hud/minimap/overlay_ui.h"
#include "render_engine/hud/world_map/teleport_map_view.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/post_variants.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/auth_realm/session_events.h"
#include "shader_ui/panels/window_manager.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/map_change.h"
#include "zo_vfx/mount_trail.h"

namespace zo {
namespace {

constexpr float kMinFrameStep = 1.0f / 240.0f;
constexpr float kMinVisibleAlpha = 0.005f;
constexpr float kOpaqueAlpha = 0.999f;
constexpr float kPostEffectEpsilon = 0.001f;
constexpr size_t kOverlayQuadReserve = 2048;
constexpr uint32_t kMinPreviewSurface = 4;
constexpr float kWardrobeMinSide = 32.0f;
constexpr uint32_t kWardrobeMinScissor = 8;
constexpr uint64_t kPreviewSlotBytes = 256;
constexpr int kMapEdgeLow = 2;
constexpr int kMapEdgeHigh = 253;

const gpu::Color kOpaqueBlack{0, 0, 0, 1};

struct SurfaceSize {
    uint32_t w = 0;
    uint32_t h = 0;
};

// The full-screen triangle drawn in each rectangle, scaled down by `shift` for a target that size
// to the screen's and clipped to it.
void draw_in_rects(gpu::RenderPass& pass, std::span<const GlassRect> rects, uint32_t shift, SurfaceSize target_size) {
    const uint32_t round = (1u << shift) - 1;
    for (const GlassRect& r : rects) {
        const uint32_t x0 = std::min(r.x >> shift, target_size.w), y0 = std::min(r.y >> shift, target_size.h);
        const uint32_t x1 = std::min((r.x + r.w + round) >> shift, target_size.w);
        const uint32_t y1 = std::min((r.y + r.h + round) >> shift, target_size.h);
        if (x1 <= x0 || y1 <= y0) continue;
        gpu::set_scissor_rect(pass, x0, y0, x1 - x0, y1 - y0);
        gpu::draw(pass, 3, 1, 0, 0);
    }
}

gpu::RenderPass begin_post_pass(EngineState& e, gpu::CommandEncoder& encoder, std::string_view label,
                                gpu::TextureView target, gpu::LoadOp load = gpu::LoadOp::Clear) {
    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, label);
    desc.color_attachments = {{target, {}, load, gpu::StoreOp::Store, kOpaqueBlack}};
    time_render_pass(e.pass_timing, desc);
    return gpu::begin_render_pass(encoder, desc);
}

// A post-processing pass (one target cleared to opaque black, one bind group, the full-screen
// triangle) drawn only inside the glass regions (the whole target when there are none), each
// scaled down by `shift` for a target that size to the screen's and clipped to it.
void fullscreen_pass_in(EngineState& e, gpu::CommandEncoder& encoder, std::string_view label, gpu::TextureView target,
                        gpu::RenderPipeline pipeline, gpu::BindGroup group, const GlassRegions& regions,
                        uint32_t shift, SurfaceSize target_size) {
    if (!target) return;
    gpu::RenderPass pass = begin_post_pass(e, encoder, label, target);
    gpu::set_pipeline(pass, pipeline);
    gpu::set_bind_group(pass, 0, group);
    if (regions.count == 0) gpu::draw(pass, 3, 1, 0, 0);
    draw_in_rects(pass, std::span(regions.rects).first(regions.count), shift, target_size);
    gpu::end_render_pass(pass);
}

// A post-processing pass: one target cleared to opaque black, one bind group, the full-screen triangle.
void fullscreen_pass(EngineState& e, gpu::CommandEncoder& encoder, std::string_view label, gpu::TextureView target,
                     gpu::RenderPipeline pipeline, gpu::BindGroup group) {
    fullscreen_pass_in(e, encoder, label, target, pipeline, group, GlassRegions{}, 0, {});
}

// The mastering writes every pixel of its target, opaquely. A software device clears a target by
// writing all of it, so there the target is not cleared first; elsewhere a clear is the cheaper start.
gpu::LoadOp mastering_load(const EngineState& e) {
    return e.render_config.cpu_adapter ? gpu::LoadOp::Load : gpu::LoadOp::Clear;
}

void mastering_pass(EngineState& e, gpu::CommandEncoder& encoder, gpu::TextureView target, gpu::RenderPipeline pipeline,
                    gpu::BindGroup group) {
    if (!target) return;
    gpu::RenderPass pass = begin_post_pass(e, encoder, "Pass4E_FinalCinemaMastering", target, mastering_load(e));
    gpu::set_pipeline(pass, pipeline);
    gpu::set_bind_group(pass, 0, group);
    gpu::draw(pass, 3, 1, 0, 0);
    gpu::end_render_pass(pass);
}

// A UI pass: loads and stores the target, the UI pipeline, its bind group and the quad buffer bound.
gpu::RenderPass begin_ui_pass(EngineState& e, gpu::CommandEncoder& encoder, std::string_view label,
                              gpu::TextureView target) {
    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, label);
    desc.color_attachments = {{target, {}, gpu::LoadOp::Load, gpu::StoreOp::Store, {}}};
    time_render_pass(e.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    gpu::set_pipeline(pass, e.pipelines.vfx_ui.shader_ui);
    gpu::set_bind_group(pass, 0, e.render_targets.ui_bg);
    gpu::set_vertex_buffer(pass, 0, e.gpu.ui_inst_buf);
    return pass;
}

uint32_t to_u32(uint64_t v) { return static_cast<uint32_t>(std::min<uint64_t>(v, UINT32_MAX)); }

// The UI quads drawn by look with the look pipelines built for the surface format in force.
UiLookRuns ui_look_runs(const EngineState& e, std::span<const UiQuad> quads) {
    const HudLookPipelines& looks = e.pipelines.hud_looks;
    const bool usable = hud_looks_match(looks, e.surface_format) && !looks.refused;
    return {quads, usable ? &looks : nullptr, e.pipelines.vfx_ui.shader_ui, e.pipelines.vfx_ui.shader_ui,
            std::nullopt};
}

void ui_range_pass(EngineState& e, gpu::CommandEncoder& encoder, std::string_view label, gpu::TextureView target,
                   uint64_t start, uint64_t end, bool clipped, uint32_t width, uint32_t height) {
    if (!target || end <= start) return;
    gpu::RenderPass pass = begin_ui_pass(e, encoder, label, target);
    UiLookRuns runs = ui_look_runs(e, e.frame_setup.ui_quads);
    if (clipped) draw_ui_quads_clipped(pass, start, end, width, height, e.ui.clip_entries, &runs);
    else draw_ui_quad_runs(pass, start, end, &runs);
    gpu::end_render_pass(pass);
}

bool ui_modal_open(const UiState& ui) {
    return ui.incinerate_modal || ui.sale_confirm_modal || ui.purchase_confirm_modal || ui.split_modal;
}

// The bind group the water reads, rebuilt for a newly loaded map's textures.
void rebuild_water_bind_group(EngineState& e) {
    RenderTargets& t = e.render_targets;
    const gpu::BindGroupLayout layout = e.pipelines.bind_group_layouts.water_bgl;
    if (!e.device.impl || !layout || !t.planar_refl_color || !t.refraction_scene_1x.view) return;
    const BootTextureViews& v = e.assets.views;
    gpu::BindGroupDescriptor desc{"water_bg", layout,
                                  {gpu::bind_view(0, t.planar_refl_color), gpu::bind_view(1, t.refraction_scene_1x.view),
                                   gpu::bind_view(2, v.water_caustics), gpu::bind_view(3, v.water_foam),
                                   gpu::bind_view(4, v.water_normal), gpu::bind_sampler(5, e.gpu.sampler_linear_clamp)}};
    auto group = gpu::create_bind_group(e.device, desc);
    if (!group) {
        // The previous group still names valid textures: the water keeps drawing with them.
        log_line("Render", fmt::format("Could not rebuild water_bg: {}", error_text(group.error())));
        return;
    }
    const gpu::BindGroup old = t.water_bg;
    t.water_bg = *group;
    auto it = std::find(t.owned_bind_groups.begin(), t.owned_bind_groups.end(), old);
    if (it != t.owned_bind_groups.end()) *it = *group;
    else t.owned_bind_groups.push_back(*group);
    if (old) gpu::release(e.device, old);
}

struct PostChoice {
    bool history_written = false;
};

// Whether the frame's post chain draws with the configuration's variants: no per-frame state needs
// the full pipelines, and under the TAB map the set holds its map-blur masterings.
bool post_variant_in_use(const EngineState& e, const FramePlan& plan) {
    const PostVariantPipelines& v = e.pipelines.post_variants;
    return plan.post_steady && post_variants_match(v, e.render_config, e.surface_format) &&
           (!plan.post_map_blur || v.final_mastering_map_blur);
}

// Steps 6.5 and 6.6: a vendor upscaler when one is selected and ready, else the engine's own
// temporal resolve when anything reads it.
PostChoice temporal_resolve(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan, uint64_t parity,
                            const GlassRegions& regions) {
    const RenderConfig& c = e.render_config;
    RenderTargets& t = e.render_targets;
    const RenderTargetTexture& history = parity == 0 ? t.tsr_history_a : t.tsr_history_b;
    const bool external = (c.aa_mode == 4 && c.xess_found) || (c.aa_mode == 1 && c.fidelityfx_found);
    if (external) {
        // Everything recorded so far executes before the upscaler records its own work.
        gpu::CommandEncoder fresh = gpu::create_command_encoder(e.device, "Post_ExternalUpscaler_Encoder");
        std::swap(encoder, fresh);
        auto done = gpu::finish(std::move(fresh));
        if (!done) log_line("Render", fmt::format("Frame before the upscaler failed: {}", error_text(done.error())));
        else if (auto st = gpu::queue_submit(e.queue, {*done}); !st)
            log_line("Render", fmt::format("Frame before the upscaler failed: {}", error_text(st.error())));
        UpscalerDispatch d;
        d.mode = c.aa_mode;
        d.color = t.hdr_resolved_1x.texture;
        d.depth = t.gbuf_resolved_1x.texture;
        d.motion_vectors = t.vel_mat_resolved_1x.texture;
        d.output = history.texture;
        d.render_width = t.internal_width;
        d.render_height = t.internal_height;
        d.output_width = t.output_width;
        d.output_height = t.output_height;
        d.jitter_x = plan.jitter.x;
        d.jitter_y = plan.jitter.y;
        d.sharpness = std::clamp(finite_or(c.sharpness, 0.0f), 0.0f, 1.0f);
        d.frame_time_seconds = e.frame_dt;
        d.vertical_fov_radians = e.world.camera.fov * 0.017453292f;
        d.reset = plan.history_reset;
        if (dispatch_vendor_upscaler(e.upscaler, d)) return {true};
    }
    if (!engine_tsr_wanted(c)) return {false};
    const PostVariantPipelines& v = e.pipelines.post_variants;
    const bool variant = post_variant_in_use(e, plan);
    const bool half_scale = v.tsr_resolve_half_scale && post_mastering_half_scale_fits(t.internal_width, t.internal_height,
                                                                                      t.history_width, t.history_height);
    fullscreen_pass_in(e, encoder, "Pass4C_EngineTsrResolve", history.view,
                       !variant    ? e.pipelines.vfx_ui.post_tsr_resolve
                       : half_scale ? v.tsr_resolve_half_scale
                                    : v.tsr_resolve,
                       parity == 0 ? t.post_tsr_ping0_bg : t.post_tsr_ping1_bg, regions, 0,
                       {t.history_width, t.history_height});
    return {true};
}

// Whether the resolve, when it runs, writes the history: a vendor upscaler selected and found
// (which falls back to the engine's resolve when it cannot dispatch), or the engine's own.
bool resolve_writes_history(const RenderConfig& c) {
    return (c.aa_mode == 4 && c.xess_found) || (c.aa_mode == 1 && c.fidelityfx_found) || engine_tsr_wanted(c);
}

// The mastering's pipeline. One the frame chose but the block does not hold is a fault of what was
// built: it is logged (once a kind) rather than leaving the frame black without a word.
gpu::RenderPipeline mastering_pipeline(const EngineState& e, PostMastering m) {
    const PostVariantPipelines& v = e.pipelines.post_variants;
    gpu::RenderPipeline p;
    switch (m) {
        case PostMastering::Full: p = e.pipelines.vfx_ui.post_final_mastering; break;
        case PostMastering::Variant: p = v.final_mastering; break;
        case PostMastering::VariantMapBlur: p = v.final_mastering_map_blur; break;
        case PostMastering::Upscaling: p = v.final_mastering_upscaling; break;
        case PostMastering::UpscalingMapBlur: p = v.final_mastering_upscaling_map_blur; break;
        case PostMastering::HalfScale: p = v.final_mastering_half_scale; break;
        case PostMastering::HalfScaleMapBlur: p = v.final_mastering_half_scale_map_blur; break;
        case PostMastering::InternalMapBlur: p = v.final_mastering_internal_map_blur; break;
    }
    static std::atomic<uint32_t> reported{0};
    const uint32_t bit = 1u << static_cast<uint32_t>(m);
    if (!p && (reported.fetch_or(bit) & bit) == 0)
        log_line("Render", fmt::format("The {} mastering pipeline the frame draws with is missing", post_mastering_name(m)));
    return p;
}

// Step 6, the post chain; returns the final target the UI passes draw onto.
gpu::TextureView post_chain(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan,
                            gpu::TextureView target_view, bool composite) {
    const RenderConfig& c = e.render_config;
    const RenderTargets& t = e.render_targets;
    const VfxUiPipelines& p = e.pipelines.vfx_ui;
    const uint64_t parity = e.frame_parity & 1;
    if (post_ao_drawn(c)) {
        fullscreen_pass(e, encoder, "Pass4A1_XeGtaoAndSsrtgi", t.ssao_gi_raw_half, p.post_gtao_ssrtgi, t.post_gtao_bg);
        fullscreen_pass(e, encoder, "Pass4A2_AoGiTemporal",
                        parity == 0 ? t.ssao_gi_history_a_half : t.ssao_gi_history_b_half, p.post_ao_temporal,
                        parity == 0 ? t.post_ao_temporal_ping0_bg : t.post_ao_temporal_ping1_bg);
        fullscreen_pass(e, encoder, "Pass4A3_BilateralDenoise", t.ssao_gi_filtered_half, p.post_bilateral_denoise,
                        parity == 0 ? t.post_denoise_ping0_bg : t.post_denoise_ping1_bg);
    }
    if (post_bloom_drawn(c) && plan.bloom_strength > kPostEffectEpsilon) {
        fullscreen_pass(e, encoder, "Pass4B0_BloomDownKaris", t.bloom_down_mip[0], p.post_bloom_down_karis,
                        t.post_bloom_down_bg[0]);
        static constexpr std::string_view kBloomDownLabels[] = {"", "Pass4B1_BloomDown1", "Pass4B2_BloomDown2",
                                                                "Pass4B3_BloomDown3"};
        for (size_t i = 1; i < 4; ++i)
            fullscreen_pass(e, encoder, kBloomDownLabels[i], t.bloom_down_mip[i], p.post_bloom_down,
                            t.post_bloom_down_bg[i]);
        fullscreen_pass(e, encoder, "Pass4B4_BloomUp2", t.bloom_up_mip2, p.post_bloom_up, t.post_bloom_up_bg[2]);
        fullscreen_pass(e, encoder, "Pass4B5_BloomUp1", t.bloom_up_mip1, p.post_bloom_up, t.post_bloom_up_bg[1]);
        fullscreen_pass(e, encoder, "Pass4B6_BloomUp0Final", t.bloom_up_mip0_final, p.post_bloom_up, t.post_bloom_up_bg[0]);
    }
    const PostVariantPipelines& v = e.pipelines.post_variants;
    PostMasteringInputs in;
    in.variant = post_variant_in_use(e, plan);
    in.set_upscales = static_cast<bool>(v.ui_backdrop_blur_upscaling);
    in.upscaling_masterings = static_cast<bool>(v.final_mastering_upscaling);
    in.half_scale = v.final_mastering_half_scale && post_mastering_half_scale_fits(t.internal_width, t.internal_height,
                                                                                   t.output_width, t.output_height);
    in.history_output_sized = t.history_width == t.output_width && t.history_height == t.output_height;
    in.internal_target = cpu_tier_mastering_at_internal_size(c) && t.mastered_internal_sized;
    // The small map blurs, and the map-blur mastering of the size the frame masters at.
    in.map_prepared_members = v.map_dimming_blur && v.ui_backdrop_blur_upscaling &&
                              (in.internal_target ? static_cast<bool>(v.final_mastering_internal_map_blur)
                                                  : static_cast<bool>(v.final_mastering_upscaling_map_blur));
    in.map_blur = plan.post_map_blur;
    in.backdrop_blur = plan.ui_backdrop_blur;
    in.glass = plan.glass_regions.count != 0;
    in.resolve_writes_history = resolve_writes_history(c);
    PostMasteringChoice choice = choose_post_mastering(in);
    const GlassRegions whole;
    const GlassRegions& regions = choice.regions_only ? plan.glass_regions : whole;
    if (choice.resolve) {
        const bool written = temporal_resolve(e, encoder, plan, parity, regions).history_written;
        // A vendor upscaler that could not dispatch, with no engine resolve behind it: no history.
        if (written != in.resolve_writes_history) {
            in.resolve_writes_history = written;
            choice = choose_post_mastering(in);
        }
    }
    if (choice.backdrop_blur)
        fullscreen_pass_in(e, encoder, "Pass4D_UiBackdropBlur", t.ui_kawase_backdrop_half,
                           in.variant ? v.ui_backdrop_blur : p.post_backdrop_blur,
                           !choice.backdrop_from_history ? t.post_backdrop_direct_bg
                           : parity == 0                 ? t.post_backdrop_ping0_bg
                                                         : t.post_backdrop_ping1_bg,
                           regions, 1, {std::max(t.output_width / 2, 1u), std::max(t.output_height / 2, 1u)});
    if (choice.map_prepared) {
        fullscreen_pass(e, encoder, "Pass4D_MapBackdropBlur", t.map_backdrop_quarter, v.ui_backdrop_blur_upscaling,
                        t.post_backdrop_direct_bg);
        fullscreen_pass(e, encoder, "Pass4D_MapDimmingBlur", t.map_dimming_quarter, v.map_dimming_blur,
                        t.post_map_dimming_bg);
    }
    const gpu::TextureView final_target = composite ? t.ui_scene_composite_srgb : target_view;
    if (post_motion_blur_drawn(c) && !plan.history_reset) {
        fullscreen_pass(e, encoder, "Pass4D_MbTileMaxH", t.mb_tile_max_h, p.post_mb_tile_max_h, t.post_mb_tile_max_h_bg);
        fullscreen_pass(e, encoder, "Pass4D_MbTileMaxV", t.mb_tile_max_v, p.post_mb_tile_max_v, t.post_mb_tile_max_v_bg);
        fullscreen_pass(e, encoder, "Pass4D_MbNeighborMax", t.mb_neighbor_max, p.post_mb_neighbor_max,
                        t.post_mb_neighbor_max_bg);
    }
    const gpu::BindGroup group = choice.group == PostMasteringGroup::Upscale ? t.post_final_upscale_bg
                                 : choice.group == PostMasteringGroup::Direct ? t.post_final_direct_bg
                                 : parity == 0                               ? t.post_final_ping0_bg
                                                                             : t.post_final_ping1_bg;
    const gpu::RenderPipeline mastering = mastering_pipeline(e, choice.mastering);
    if (choice.internal) {
        mastering_pass(e, encoder, t.mastered_internal, mastering, group);
        if (final_target) {
            gpu::RenderPass pass =
                begin_post_pass(e, encoder, "Pass4F_MasteredUpscale", final_target, mastering_load(e));
            gpu::set_pipeline(pass, p.post_composite_blit);
            gpu::set_bind_group(pass, 0, t.post_mastered_blit_bg);
            gpu::draw(pass, 3, 1, 0, 0);
            gpu::end_render_pass(pass);
        }
    } else if (!choice.outside) {
        mastering_pass(e, encoder, final_target, mastering, group);
    } else if (final_target) {
        // The history covers the glass regions (the whole screen when there are none); inside and
        // outside together cover the whole target.
        const SurfaceSize size{t.output_width, t.output_height};
        const bool everywhere = plan.glass_regions.count == 0;
        const GlassRect screen{0, 0, size.w, size.h};
        const std::span<const GlassRect> inside =
            everywhere ? std::span(&screen, 1) : std::span(plan.glass_regions.rects).first(plan.glass_regions.count);
        const OutsideRects outside = everywhere ? OutsideRects{} : outside_regions(plan.glass_regions, size.w, size.h);
        gpu::RenderPass pass =
            begin_post_pass(e, encoder, "Pass4E_FinalCinemaMastering", final_target, mastering_load(e));
        if (outside.count != 0) {
            gpu::set_pipeline(pass, mastering_pipeline(e, *choice.outside));
            gpu::set_bind_group(pass, 0, t.post_final_upscale_bg);
            draw_in_rects(pass, std::span(outside.rects).first(outside.count), 0, size);
        }
        gpu::set_pipeline(pass, mastering);
        gpu::set_bind_group(pass, 0, group);
        draw_in_rects(pass, inside, 0, size);
        gpu::end_render_pass(pass);
    }
    return final_target;
}

// The wardrobe hero in its studio target, then blitted into its rectangle of the final target.
void draw_wardrobe(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan, gpu::TextureView final_target,
                   SurfaceSize s) {
    const glm::vec4 r = plan.wardrobe_rect;
    const float x = std::max(finite_or(r.x, 0.0f), 0.0f);
    const float y = std::max(finite_or(r.y, 0.0f), 0.0f);
    const float w = std::max(finite_or(r.z, 1.0f), 1.0f);
    const float h = std::max(finite_or(r.w, 1.0f), 1.0f);
    const auto edge = [](float v, uint32_t limit) {
        return std::min(static_cast<uint32_t>(std::min(std::floor(v), 1e9f)), limit - 1);
    };
    const uint32_t x0 = edge(x, s.w);
    const uint32_t y0 = edge(y, s.h);
    const uint32_t sw = std::min(s.w - x0, static_cast<uint32_t>(std::min(std::ceil(w), 1e9f)));
    const uint32_t sh = std::min(s.h - y0, static_cast<uint32_t>(std::min(std::ceil(h), 1e9f)));
    if (sw < kWardrobeMinScissor || sh < kWardrobeMinScissor) return;
    const EngineGpuGlobals& g = e.gpu;
    if (!g.wardrobe_studio_hdr || !g.wardrobe_studio_depth) return;
    const WorldPipelines& wp = e.pipelines.world;
    const VfxUiPipelines& vp = e.pipelines.vfx_ui;

    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, "Pass6B_WardrobeHero3D_HDR");
    desc.color_attachments = {{g.wardrobe_studio_hdr, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}};
    desc.depth_stencil_attachment =
        gpu::RenderPassDepthStencilAttachment{g.wardrobe_studio_depth, gpu::LoadOp::Clear, gpu::StoreOp::Discard, 1.0f, false};
    time_render_pass(e.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    const gpu::BindGroup model_group = plan.skin_palette_index != 0 ? g.model_draw_ping1_bg : g.model_draw_ping0_bg;
    const std::span<const SharedGpuMesh> meshes = e.assets.meshes_by_id;
    draw_static_model_instances(pass, plan.draw_lists[kDrawWardrobeOpaque], meshes, g.model_inst_ibuf, model_group,
                                g.wardrobe_global_bg, wp.refl_model_opaque, wp.refl_model_double);
    draw_skinned_model_instances(pass, plan.draw_lists[kDrawWardrobeBlended], meshes, g.model_inst_ibuf, model_group,
                                 g.wardrobe_global_bg, wp.refl_model_additive, wp.refl_model_premult,
                                 wp.refl_model_alphablend);
    const auto particles = [&](gpu::RenderPipeline pipeline, gpu::Buffer buffer, uint32_t world, uint32_t total) {
        if (total <= world) return;
        gpu::set_pipeline(pass, pipeline);
        gpu::set_bind_group(pass, 0, g.wardrobe_global_bg);
        gpu::set_bind_group(pass, 1, g.vfx_tex_bg);
        gpu::set_vertex_buffer(pass, 0, buffer);
        gpu::draw(pass, 6, total - world, 0, world);
    };
    particles(vp.refl_vfx_alpha, g.vfx_alpha_ibuf, plan.alpha_world_count, plan.alpha_total_count);
    particles(vp.refl_vfx_additive, g.vfx_additive_ibuf, plan.additive_world_count, plan.additive_total_count);
    gpu::end_render_pass(pass);

    desc = {};
    desc.label = "Pass6B_WardrobeHero3D_Blit";
    desc.color_attachments = {{final_target, {}, gpu::LoadOp::Load, gpu::StoreOp::Store, {}}};
    time_render_pass(e.pass_timing, desc);
    pass = gpu::begin_render_pass(encoder, desc);
    const float vx = std::min(x, static_cast<float>(s.w - 1));
    const float vy = std::min(y, static_cast<float>(s.h - 1));
    gpu::set_viewport(pass, vx, vy, std::min(w, static_cast<float>(s.w) - vx), std::min(h, static_cast<float>(s.h) - vy),
                      0.0f, 1.0f);
    gpu::set_scissor_rect(pass, x0, y0, sw, sh);
    gpu::set_pipeline(pass, vp.post_wardrobe_blit);
    gpu::set_bind_group(pass, 0, g.wardrobe_post_bg);
    gpu::draw(pass, 3, 1, 0, 0);
    gpu::end_render_pass(pass);
}

// Step 8: the world frame's UI passes.
void world_ui_passes(EngineState& e, gpu::CommandEncoder& encoder, const FramePlan& plan, gpu::TextureView target_view,
                     gpu::TextureView final_target, uint64_t a, uint64_t b, uint64_t c, uint64_t s, bool composite,
                     SurfaceSize size) {
    UiState& ui = e.ui;
    const MinimapState& minimap = e.minimap;
    const bool layer_shown = ui.minimap_hidden;
    if (a > 0 && minimap.tab_fade < 0.25f && !layer_shown)
        ui_range_pass(e, encoder, "Pass5A_WorldSpaceShaderUi", final_target, 0, a, true, size.w, size.h);

    const bool docked = !ui_window_slots_layout(ui, static_cast<float>(size.w)).empty();
    const bool minimap_skipped = docked && !minimap.tab_open && minimap.tab_fade < 0.01f;
    if (!minimap_skipped && !ui_modal_open(ui) && e.world_ready && !plan.account_screens_over_world && !layer_shown &&
        final_target && minimap_hud_has_draws(minimap)) {
        gpu::RenderPassDescriptor& desc = refill_pass_descriptor(e.frame_pass, "Pass6_MinimapHud");
        desc.color_attachments = {{final_target, {}, gpu::LoadOp::Load, gpu::StoreOp::Store, {}}};
        time_render_pass(e.pass_timing, desc);
        gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
        minimap_draw_hud(minimap, pass, size.w, size.h);
        gpu::end_render_pass(pass);
    }

    const glm::vec4 wr = plan.wardrobe_rect;
    const bool w3d = wr.z >= kWardrobeMinSide && wr.w >= kWardrobeMinSide;
    const bool wardrobe_lists =
        !plan.draw_lists[kDrawWardrobeOpaque].empty() || !plan.draw_lists[kDrawWardrobeBlended].empty();
    const bool previews = !plan.panel_previews.empty();
    const bool cursor_item = !plan.cursor_previews.empty();
    const bool detailed = (w3d && wardrobe_lists) || composite || previews || cursor_item;
    if (!detailed) {
        // The simple path always ends on the surface.
        ui_range_pass(e, encoder, "Pass6B_MinimapOverlayShaderUi", target_view, a, c, true, size.w, size.h);
        return;
    }
    if (c <= a) return;
    const bool big_enough = size.w >= kMinPreviewSurface && size.h >= kMinPreviewSurface;
    if (s > a) ui_range_pass(e, encoder, "Pass6B_BasePanelsShaderUi", final_target, a, s, true, size.w, size.h);
    if (big_enough && previews)
        draw_ui_item_previews(e, encoder, final_target, "Pass6B_Ui3DItems", plan.panel_previews, false);
    if (w3d && big_enough && wardrobe_lists) draw_wardrobe(e, encoder, plan, final_target, size);
    if (composite) {
        const RenderTargets& t = e.render_targets;
        fullscreen_pass(e, encoder, "Pass6C0_CompositeBlitToScreen", target_view, e.pipelines.vfx_ui.post_composite_blit,
                        t.post_composite_blit_bg);
        fullscreen_pass(e, encoder, "Pass6C1_TooltipBackdropBlur", t.ui_kawase_backdrop_half,
                        e.pipelines.vfx_ui.post_tooltip_backdrop_blur, t.post_composite_blit_bg);
    }
    ui_range_pass(e, encoder, "Pass6C_OverlayTooltipsUi", target_view, s, b, true, size.w, size.h);
    if (big_enough && cursor_item)
        draw_ui_item_previews(e, encoder, target_view, "Pass6D_Cursor3DItem", plan.cursor_previews, false);
    ui_range_pass(e, encoder, "Pass6E_SoftwareCursorUi", target_view, b, c, false, size.w, size.h);
}

SurfaceSize surface_size(const EngineState& e) { return {e.render_targets.output_width, e.render_targets.output_height}; }

void backdrop_frame_end(EngineState& e, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                        bool software_cursor, float frame_value) {
    draw_auth_gateway_overlay(e, encoder, target_view, software_cursor, 1.0f, frame_value);
    e.reset_temporal_history = true;
    ++e.frame_index;
}

constexpr std::string_view kMapMissingTitle = "MAP NOT FOUND";

// A map the packs lack: the world stays where it was on the loaded map, and the player is told
// which map is missing, in the centre (over the zone banner the move raised) and in the chat.
void stay_on_loaded_map(EngineState& e, uint32_t wanted) {
    ws_world_stay_on_loaded_map(e.world, static_cast<int32_t>(e.loaded_map_id));
    const std::string_view missing = minimap_map_title(wanted).display;
    const std::string_view here = minimap_map_title(e.loaded_map_id).display;
    ui_show_notice(e.ui, kMapMissingTitle, fmt::format("{} (map {}) is not in the game files", missing, wanted));
    ws_log_line(e.world, ChatLineKind::Alert,
                fmt::format("{} (map {}) is not in the game files: you stay in {}.", missing, wanted, here), 0, {});
}

}  // namespace

bool post_ao_drawn(const RenderConfig& config) { return config.ao_quality > 0 || config.ssrtgi_enabled; }

float post_bloom_strength(const RenderConfig& config) {
    return std::min(std::max(finite_or(config.bloom_strength, 0.0f), 0.0f), 0.55f);
}

bool post_bloom_drawn(const RenderConfig& config) { return post_bloom_strength(config) > kPostEffectEpsilon; }

bool post_motion_blur_drawn(const RenderConfig& config) {
    return finite_or(config.motion_blur_strength, 0.0f) > kPostEffectEpsilon;
}

bool post_reads_velocity(const RenderConfig& config) {
    // The spatial (1) and plain (5) modes return from the resolve before its motion read.
    const bool temporal = (post_variant_effects(config) & kPostFxTemporalResolve) != 0;
    const bool vendor = config.aa_mode == 1 && config.fidelityfx_found;
    return temporal || vendor || post_ao_drawn(config) || post_motion_blur_drawn(config);
}

void load_map_on_change(EngineState& e) {
    const bool account = e.ui.auth.on_account_screens;
    const uint32_t wanted = account ? 0u : static_cast<uint32_t>(std::max(e.world.local_player.map_id, 0));
    if (wanted == e.loaded_map_id) {
        e.failed_map_id.reset();
        return;
    }
    if (e.failed_map_id == wanted) return;
    glm::vec2 at{kAccountScreenMapPosition.first, kAccountScreenMapPosition.second};
    if (!account) {
        const auto cell = [](float v) {
            const float f = std::floor(finite_or(v, 0.0f));
            return static_cast<float>(std::clamp(static_cast<int>(std::clamp(f, -1e6f, 1e6f)), kMapEdgeLow, kMapEdgeHigh)) +
                   0.5f;
        };
        at = {cell(e.world.hero.position.x), cell(e.world.hero.position.z)};
    }
    Result<OxMap> map = e.load_map ? e.load_map(e.assets, e.device, e.queue, e.pipelines, wanted, at)
                                   : load_map_by_id(e.assets, e.device, e.queue, e.pipelines, wanted, at);
    if (!map) {
        log_line("Render", fmt::format("Could not load map {}: {}", wanted, error_text(map.error())));
        e.failed_map_id = wanted;
        if (!account && e.world_ready) {
            // Online the realm has the hero on that map: staying where it was would put it in two
            // places, so the player leaves the world instead.
            if (e.world.net.requests) {
                auth_leave_world_for_missing_map(e.ui, e.world, minimap_map_title(wanted).display, wanted);
            } else {
                stay_on_loaded_map(e, wanted);
            }
        }
        return;
    }
    e.failed_map_id.reset();
    // The hero's new ground height is the world's own business here.
    (void)ws_world_set_map(e.world, std::move(*map));
    if (e.minimap.map_id != wanted) {
        e.minimap.map_id = wanted;
        minimap_select_map_markers(e.minimap);
    }
    e.loaded_map_id = wanted;
    e.reset_temporal_history = true;
    // The new map's tables and water textures; the old ones live on in the terrain cache.
    e.frame_setup.map_tables = e.assets.terrain.tables;
    // The ground's variants for the new map, and the weather pipelines it draws (built here, never
    // during a frame).
    refresh_terrain_variants(e);
    refresh_drawable_pipelines(e);
    const PreparedTerrain& terrain = e.assets.terrain;
    const std::pair<gpu::TextureView*, const SharedTextureView*> water[] = {
        {&e.assets.views.water_caustics, &terrain.water_caustics},
        {&e.assets.views.water_foam, &terrain.water_foam},
        {&e.assets.views.water_normal, &terrain.water_wave_normals}};
    for (const auto& [slot, view] : water)
        if (*view) *slot = (*view)->view;
    e.gpu.assets.water_caustics = e.assets.views.water_caustics;
    e.gpu.assets.water_foam = e.assets.views.water_foam;
    e.gpu.assets.water_normal = e.assets.views.water_normal;
    rebuild_water_bind_group(e);
    // Nothing of the old map is reprojected or drawn.
    e.frame_setup.previous_transforms.clear();
    e.frame_lists.prop_poses_prev.clear();
    e.frame_lists.swim_wakes.clear();
    // The old map's volleys home on a hero who is no longer there.
    e.scene_projectiles.clear();
    // Its hoofprints lie on the old ground, and the riders the trail tracked are gone with it.
    vfx_mount_trail_clear(e.mount_trail);
}

std::pair<float, float> preview_depth_range(uint8_t layer) {
    switch (layer) {
        case 1: return {0.75f, 1.0f};
        case 2: return {0.5f, 0.75f};
        case 3: return {0.25f, 0.5f};
        case 4: return {0.0f, 0.25f};
        default: return {0.0f, 1.0f};
    }
}

PreviewPlacement preview_placement(glm::vec4 rect, uint32_t surface_width, uint32_t surface_height) {
    PreviewPlacement p;
    if (surface_width == 0 || surface_height == 0) return p;
    // NaN and infinities count as 0 for a position and as 1 pixel for a size.
    const float x = std::max(finite_or(rect.x, 0.0f), 0.0f);
    const float y = std::max(finite_or(rect.y, 0.0f), 0.0f);
    const float w = std::max(finite_or(rect.z, 1.0f), 1.0f);
    const float h = std::max(finite_or(rect.w, 1.0f), 1.0f);
    const auto start = [](float v, uint32_t limit) {
        return std::min(static_cast<uint32_t>(std::min(std::floor(v), 4e9f)), limit - 1);
    };
    const auto span = [](float v) { return static_cast<uint32_t>(std::min(std::ceil(v), 4e9f)); };
    p.scissor_x = start(x, surface_width);
    p.scissor_y = start(y, surface_height);
    p.scissor_w = std::min(surface_width - p.scissor_x, span(w));
    p.scissor_h = std::min(surface_height - p.scissor_y, span(h));
    p.x = std::min(x, static_cast<float>(surface_width - 1));
    p.y = std::min(y, static_cast<float>(surface_height - 1));
    p.w = std::min(static_cast<float>(surface_width) - p.x, w);
    p.h = std::min(static_cast<float>(surface_height) - p.y, h);
    p.drawn = p.scissor_w > 1 && p.scissor_h > 1;
    return p;
}

void draw_ui_item_previews(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                           std::string_view label, std::span<const UiItemPreview> previews, bool clear) {
    const SurfaceSize size = surface_size(engine);
    if (size.w < kMinPreviewSurface || size.h < kMinPreviewSurface || !target_view) return;
    const gpu::TextureView depth_view = engine.render_targets.ui_item_depth_1x;
    if (!depth_view) return;
    gpu::RenderPassDescriptor& desc = refill_pass_descriptor(engine.frame_pass, label);
    desc.color_attachments = {{target_view, {}, clear ? gpu::LoadOp::Clear : gpu::LoadOp::Load, gpu::StoreOp::Store,
                               {0, 0, 0, 0}}};
    desc.depth_stencil_attachment =
        gpu::RenderPassDepthStencilAttachment{depth_view, gpu::LoadOp::Clear, gpu::StoreOp::Store, 1.0f, false};
    time_render_pass(engine.pass_timing, desc);
    gpu::RenderPass pass = gpu::begin_render_pass(encoder, desc);
    gpu::set_bind_group(pass, 0, engine.gpu.main_global_bg);
    const VfxUiPipelines& p = engine.pipelines.vfx_ui;
    for (const UiItemPreview& preview : previews) {
        const PreviewPlacement at = preview_placement(preview.rect, size.w, size.h);
        if (!at.drawn) continue;
        const GpuMesh* found = find_gpu_mesh(engine.assets, preview.mesh_name);
        if (!found || !found->vertex_buffer || !found->index_buffer) continue;
        const GpuMesh& mesh = *found;
        const auto [depth_lo, depth_hi] = preview_depth_range(preview.depth_layer);
        gpu::set_viewport(pass, at.x, at.y, at.w, at.h, depth_lo, depth_hi);
        gpu::set_scissor_rect(pass, at.scissor_x, at.scissor_y, at.scissor_w, at.scissor_h);
        const uint32_t offset[] = {to_u32(uint64_t{preview.draw_slot} * kPreviewSlotBytes)};
        gpu::set_bind_group(pass, 2, engine.gpu.ui_item_draw_bg, offset);
        gpu::set_vertex_buffer(pass, 0, mesh.vertex_buffer);
        gpu::set_index_buffer(pass, mesh.index_buffer, gpu::IndexFormat::Uint32);
        for (const bool blended : {false, true}) {
            for (const SubmeshDraw& s : mesh.submeshes) {
                if (!s.bind_group || s.armor_part || (s.render_mode >= 3) != blended) continue;
                gpu::set_pipeline(pass, !blended             ? p.ui_item_3d_double
                                        : s.render_mode == 3 ? p.ui_item_3d_additive
                                                             : p.ui_item_3d_alphablend);
                gpu::set_bind_group(pass, 1, s.bind_group);
                gpu::draw_indexed(pass, s.index_count, 1, s.first_index, 0, 0);
            }
        }
    }
    gpu::end_render_pass(pass);
}

void draw_auth_gateway_overlay(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                               bool software_cursor, float alpha, float frame_value) {
    apply_settings_changes(engine, frame_value);
    const SurfaceSize size = surface_size(engine);
    const float a = std::clamp(finite_or(alpha, 0.0f), 0.0f, 1.0f);
    std::vector<UiQuad> quads;
    quads.reserve(kOverlayQuadReserve);
    // The UI steps are the frame setup's, which tests replace.
    const FrameUiServices& services = engine.frame_setup.ui_services;
    if (a > kMinVisibleAlpha && engine.world_ready && services.draw_ui_frame) {
        services.draw_ui_frame(engine, quads, static_cast<float>(size.w), static_cast<float>(size.h));
        if (a < kOpaqueAlpha) {
            for (UiQuad& q : quads) {
                q.color.a *= a;
                q.border_color.a *= a;
            }
        }
    }
    if (software_cursor && services.cursor) services.cursor(engine, quads);
    if (auto st = fit_ui_atlas_texture(engine); !st) log_line("Render", error_text(st.error()));
    if (engine.assets.ui_atlas_texture)
        if (auto st = upload_ui_atlas_dirty_rows(engine.ui.text_atlas, engine.queue, engine.assets.ui_atlas_texture); !st)
            log_line("Render", error_text(st.error()));
    if (quads.empty() || size.w == 0 || size.h == 0 || !target_view) return;
    const float uniforms[4] = {static_cast<float>(size.w), static_cast<float>(size.h),
                               finite_or(engine.world.world_clock, 0.0f), ui_atlas_row_scale(engine.assets.ui_atlas_rows)};
    const size_t n = std::min(quads.size(), kMaxUiQuads);
    const Status u = write_buffer_clamped(engine.device, engine.queue, engine.gpu.ui_uniform_buf,
                                          {reinterpret_cast<const uint8_t*>(uniforms), sizeof uniforms});
    const Status q = write_list_clamped(engine.device, engine.queue, engine.gpu.ui_inst_buf,
                                        std::span<const UiQuad>(quads.data(), n));
    if (!u || !q) {
        // Drawing would show last frame's quads: skip the pass instead.
        log_line("Render", fmt::format("UI overlay upload failed: {}", error_text(!u ? u.error() : q.error())));
        return;
    }
    gpu::RenderPass pass = begin_ui_pass(engine, encoder, "Pass_AuthGatewayOverlay", target_view);
    UiLookRuns runs = ui_look_runs(engine, std::span<const UiQuad>(quads.data(), n));
    draw_ui_quads_clipped(pass, 0, n, size.w, size.h, engine.ui.clip_entries, &runs);
    gpu::end_render_pass(pass);
}

void render_frame(EngineState& engine, gpu::CommandEncoder& encoder, const gpu::TextureView& target_view,
                  float frame_value, bool software_cursor) {
    // Every screen drawn from here on may use the world's sets: a build still making them is waited
    // for (the client's frame takes them before it comes here); its variants build on behind.
    if (auto taken = take_world_sets(engine.pipelines, true); !taken) raise_internal_fault(error_text(taken.error()));
    const RenderConfig& config = engine.render_config;
    send_reflex_frame_markers(engine.upscaler, config.low_latency_mode, static_cast<uint32_t>(engine.frame_index));
    apply_settings_changes(engine, frame_value);
    load_map_on_change(engine);
    engine.frame_setup.frame_rate = frame_value;

    UiState& ui = engine.ui;
    const SurfaceSize size = surface_size(engine);
    const float step = std::max(finite_or(engine.frame_dt, 0.0f), kMinFrameStep);
    const float clock = finite_or(engine.world.world_clock, 0.0f);
    const bool account = ui.auth.on_account_screens;
    if (engine.world_ready && account && ui.auth.logged_in && ui.auth.create_form_open) {
        if (engine.backdrops.gpu) {
            const Status st = draw_class_backdrop(engine.backdrops, engine.queue, encoder, target_view,
                                                  static_cast<float>(size.w), static_cast<float>(size.h), clock, step,
                                                  static_cast<uint32_t>(std::min<uint64_t>(ui.auth.create_class, 255)),
                                                  &engine.pass_timing);
            if (!st) log_line("Render", fmt::format("Class backdrop failed: {}", error_text(st.error())));
        }
        backdrop_frame_end(engine, encoder, target_view, software_cursor, frame_value);
        return;
    }
    engine.backdrops.class_state.visible = false;
    if (engine.world_ready && !account &&
        (ui.right_window == WindowKind::WorldMap || ui.left_window == WindowKind::WorldMap)) {
        engine.minimap.tab_open = false;
        engine.minimap.tab_fade = 0.0f;
        const WorldMapHover hover = teleport_map_view(ui, engine.render_targets, engine.world, step);
        if (engine.backdrops.gpu)
            draw_world_map_backdrop(engine.backdrops, engine.queue, encoder, target_view, static_cast<float>(size.w),
                                    static_cast<float>(size.h), clock, step, hover, &engine.pass_timing);
        backdrop_frame_end(engine, encoder, target_view, software_cursor, frame_value);
        return;
    }

    // Step 5: the scene.
    engine.backdrops.world_map_fade = 0.0f;
    FramePlan plan = setup_frame(engine, static_cast<float>(size.w), static_cast<float>(size.h),
                                 static_cast<float>(engine.render_targets.internal_width),
                                 static_cast<float>(engine.render_targets.internal_height), software_cursor);
    if (!plan.uploads) {
        // The frame still draws what was written; a device that lost its buffers says so once per frame.
        log_line("Render", fmt::format("Frame upload failed: {}", error_text(plan.uploads.error())));
    }
    draw_geometry_passes(engine, encoder, plan);

    // Step 6: the post chain onto the surface or the tooltip composite.
    const uint64_t a = std::min<uint64_t>(plan.ui_a, kMaxUiQuads);
    const uint64_t b = std::clamp<uint64_t>(plan.ui_b, a, kMaxUiQuads);
    const uint64_t c = std::clamp<uint64_t>(plan.ui_c, b, kMaxUiQuads);
    const uint64_t s = std::clamp<uint64_t>(ui.tooltip_start, a, b);
    const bool composite = plan.tooltip_backdrop && b > s && c > a && engine.render_targets.ui_scene_composite_srgb;
    const gpu::TextureView final_target = post_chain(engine, encoder, plan, target_view, composite);

    // Step 7: what the next frame reads as the previous one.
    store_frame_history(engine, plan);
    end_scene_instances(engine);
    engine.reset_temporal_history = false;
    engine.frame_parity ^= 1;
    ++engine.frame_index;

    // Step 8.
    world_ui_passes(engine, encoder, plan, target_view, final_target, a, b, c, s, composite, size);
    keep_frame_plan_lists(engine, plan);
}

}  // namespace zo
