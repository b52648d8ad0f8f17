#include "render_engine/engine/render_passes/frame_plan.h"
#include "render_engine/pipelines/post_variants.h"

#include <algorithm>
#include <cmath>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_targets.h"
#include "render_engine/engine/render_passes/pass_common.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "platform/log.h"
#include "render_engine/hud/minimap/minimap_route.h"
#include "render_engine/hud/minimap/overlay_ui.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/inline_icons.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/ui_root.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr float kMinPreviewSide = 6.0f;
constexpr float kMinFrameDt = 1.0f / 240.0f;
constexpr float kMaxFrameDt = 1.0f / 30.0f;

// Quad float n of the 24: floats 16..19 are geom_params, 20..23 shader_params.
float quad_float(const UiQuad& q, int n) { return n < 20 ? q.geom_params[n - 16] : q.shader_params[n - 20]; }

bool any_glass(std::span<const UiQuad> quads, uint64_t first, uint64_t last, const HudLookPipelines* unblurred) {
    last = std::min<uint64_t>(last, quads.size());
    for (uint64_t i = first; i < last; ++i)
        if (ui_reads_backdrop(quads[i], unblurred)) return true;
    return false;
}

}  // namespace

float motion_blur_strength(float s, float gap, bool reset, float frame_time, float& sigma) {
    if (s > 0.001f && gap > 0.00001f && gap < 0.065f && !reset) {
        const float d = std::clamp(gap, 1.0f / 360.0f, 0.05f);
        sigma = sigma > 0.00001f ? 0.78f * sigma + 0.22f * d : d;
        const float denom = std::min(1.55f * sigma, std::max(0.65f * sigma, d));
        const float fade = 1.0f - std::clamp((d - 0.028f) / 0.022f, 0.0f, 1.0f);
        return std::clamp(s * 0.036f / denom * fade, 0.0f, 14.0f);
    }
    if (!(gap < 0.065f) || reset) sigma = std::clamp(finite_or(frame_time, kMinFrameDt), kMinFrameDt, kMaxFrameDt);
    return 0.0f;
}

uint32_t pack_post_flags(const PostFlagInputs& in) {
    uint32_t f = std::min<uint32_t>(in.reflection_quality, 2);
    if (in.contact_shadows) f |= 1u << 2;
    if (in.hdr_output) f |= 1u << 3;
    if (in.minimap_shown)
        f |= static_cast<uint32_t>(std::lround(std::clamp(finite_or(in.minimap_fade, 0.0f), 0.0f, 1.0f) * 1000.0f))
             << 4;
    if (in.map7_in_world && !in.studio) f |= 1u << 15;
    if (in.studio) f |= 1u << 16;
    if (in.loaded_map == 10 && !in.studio) f |= 1u << 17;
    return f;
}

bool ui_is_glass_quad(const UiQuad& q) {
    const float mode = quad_float(q, 19);
    const float kind = quad_float(q, 21);
    if (std::abs(mode - 1.0f) <= 0.25f) return true;
    if (std::abs(mode - 18.0f) <= 0.25f) {
        if ((kind >= 22.5f && kind < 23.5f) || (kind >= 27.5f && kind < 29.5f)) return true;
        if (kind >= 20.5f && kind < 21.5f && (quad_float(q, 22) >= 2.5f || quad_float(q, 23) > 0.5f)) return true;
    }
    return false;
}

bool ui_reads_backdrop(const UiQuad& quad, const HudLookPipelines* unblurred) {
    // The look pipelines hand back the given full pipeline, here none, for the quads they do not draw.
    return ui_is_glass_quad(quad) && (!unblurred || !hud_look_pipeline(*unblurred, quad, gpu::RenderPipeline{}));
}

BackdropFlags ui_backdrop_flags(std::span<const UiQuad> quads, uint64_t tooltip_start, uint64_t a, uint64_t b,
                                float minimap_fade_milli, const HudLookPipelines* unblurred) {
    const uint64_t s = std::clamp(tooltip_start, a, std::max(a, b));
    if (s < b && any_glass(quads, s, b, unblurred)) return {true, true};
    if (minimap_fade_milli > 2.0f) return {true, false};
    return {any_glass(quads, 0, s, unblurred), false};
}

GlassRegions ui_glass_regions(std::span<const UiQuad> quads, uint64_t end, uint32_t width, uint32_t height,
                              float margin, const HudLookPipelines* unblurred) {
    struct Box {
        uint32_t x0, y0, x1, y1;
    };
    const auto overlaps = [](const Box& a, const Box& b) {
        return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
    };
    const auto bounds = [](const Box& a, const Box& b) {
        return Box{std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
    };
    const auto edge = [](float v, uint32_t limit) {
        return static_cast<uint32_t>(std::clamp(v, 0.0f, static_cast<float>(limit)));
    };
    std::array<Box, kMaxGlassRegions> boxes{};
    uint32_t count = 0;
    const uint64_t n = std::min<uint64_t>(end, quads.size());
    for (uint64_t i = 0; i < n; ++i) {
        if (!ui_reads_backdrop(quads[i], unblurred)) continue;
        const glm::vec4 r = quads[i].rect;
        // A quad of negative size covers the pixels on the other side of its corner.
        const float lo_x = std::min(r.x, r.x + r.z) - margin, hi_x = std::max(r.x, r.x + r.z) + margin;
        const float lo_y = std::min(r.y, r.y + r.w) - margin, hi_y = std::max(r.y, r.y + r.w) + margin;
        if (!std::isfinite(lo_x) || !std::isfinite(hi_x) || !std::isfinite(lo_y) || !std::isfinite(hi_y)) {
            // Nowhere to be sure of: everywhere.
            boxes[0] = {0, 0, width, height};
            count = 1;
            break;
        }
        Box b{edge(std::floor(lo_x), width), edge(std::floor(lo_y), height), edge(std::ceil(hi_x), width),
              edge(std::ceil(hi_y), height)};
        if (b.x1 <= b.x0 || b.y1 <= b.y0) continue;  // off the screen
        for (;;) {
            bool merged = false;
            for (uint32_t k = 0; k < count && !merged; ++k)
                if (overlaps(boxes[k], b)) {
                    b = bounds(boxes[k], b);
                    boxes[k] = boxes[--count];
                    merged = true;
                }
            if (merged) continue;
            if (count < kMaxGlassRegions) break;
            b = bounds(boxes[--count], b);  // no room: the last region takes it in
        }
        boxes[count++] = b;
    }
    GlassRegions out;
    out.count = count;
    for (uint32_t k = 0; k < count; ++k)
        out.rects[k] = {boxes[k].x0, boxes[k].y0, boxes[k].x1 - boxes[k].x0, boxes[k].y1 - boxes[k].y0};
    return out;
}

OutsideRects outside_regions(const GlassRegions& regions, uint32_t width, uint32_t height) {
    struct Span {
        uint32_t lo, hi;
    };
    const uint32_t n = std::min<uint32_t>(regions.count, kMaxGlassRegions);
    std::array<uint32_t, 2 * kMaxGlassRegions + 2> ys{};
    uint32_t edges = 0;
    ys[edges++] = 0;
    ys[edges++] = height;
    for (uint32_t i = 0; i < n; ++i) {
        const GlassRect& r = regions.rects[i];
        ys[edges++] = std::min(r.y, height);
        ys[edges++] = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.y} + r.h, height));
    }
    std::sort(ys.begin(), ys.begin() + edges);
    OutsideRects out;
    for (uint32_t b = 0; b + 1 < edges; ++b) {
        const uint32_t y0 = ys[b], y1 = ys[b + 1];
        if (y1 <= y0) continue;
        // The regions crossing this band, left to right; a band lies wholly inside or outside each.
        std::array<Span, kMaxGlassRegions> cover{};
        uint32_t covers = 0;
        for (uint32_t i = 0; i < n; ++i) {
            const GlassRect& r = regions.rects[i];
            const uint64_t bottom = uint64_t{r.y} + r.h;
            if (r.w == 0 || r.y > y0 || bottom < y1) continue;
            const Span span{std::min(r.x, width), static_cast<uint32_t>(std::min<uint64_t>(uint64_t{r.x} + r.w, width))};
            uint32_t at = covers++;
            for (; at > 0 && cover[at - 1].lo > span.lo; --at) cover[at] = cover[at - 1];
            cover[at] = span;
        }
        uint32_t x = 0;
        const auto gap = [&](uint32_t to) {
            if (to > x) out.rects[out.count++] = {x, y0, to - x, y1 - y0};
        };
        for (uint32_t i = 0; i < covers; ++i) {
            gap(cover[i].lo);
            x = std::max(x, cover[i].hi);
        }
        gap(width);
    }
    return out;
}

FrameUiServices default_frame_ui_services() {
    FrameUiServices s;
    s.draw_ui_frame = [](EngineState& e, std::vector<UiQuad>& q, float w, float h) { draw_ui_frame(e.ui, q, w, h, e.world); };
    s.world_overlay = [](EngineState& e, std::vector<UiQuad>& q, float w, float h) {
        ui_append_world_overlay_quads(e.ui, q, e.world, w, h, false);
    };
    s.minimap_overlay = [](EngineState& e, std::vector<UiQuad>& q, float w, float h) {
        const WorldState& world = e.world;
        MinimapOverlayInputs in;
        in.screen_width = w;
        in.screen_height = h;
        in.hero = {world.hero.position.x, world.hero.position.z};
        in.hero_yaw = world.hero.yaw;
        in.camera_yaw = world.camera.yaw * 0.017453292f;
        in.camera_pitch = world.camera.pitch * 0.017453292f;
        in.hero_name = world.local_player.name;
        if (world.party.in_party) in.party = world.party.members;
        if (e.minimap.map_id == 95 && world.royale_active) in.royale = &world.royale_ring;
        in.frame_rate = e.frame_setup.frame_rate;
        // The zone's name on entry is the centre notice; the banner would draw over it. (The world's
        // own notices show in the world content window, not there.)
        in.center_banner_busy =
            e.ui.notice_remaining > 0.01f || e.ui.zone_banner_timer > 0.01f || world.hero.level_up_timer > 0.01f;
        minimap_draw_overlay(e.minimap, e.ui, in, e.frame_setup.minimap_scratch, q);
    };
    s.cursor = [](EngineState& e, std::vector<UiQuad>& q) { ui_pick_cursor_icon(e.ui, q, e.world); };
    return s;
}

UiQuadRanges build_frame_ui_quads(EngineState& engine, std::vector<UiQuad>& quads, float surface_width,
                                  float surface_height, bool account_ui, bool software_cursor) {
    FrameUiServices& ui = engine.frame_setup.ui_services;
    quads.clear();
    UiQuadRanges r;
    if (account_ui) {
        if (ui.draw_ui_frame) ui.draw_ui_frame(engine, quads, surface_width, surface_height);
        r.b = quads.size();
    } else {
        if (ui.world_overlay) ui.world_overlay(engine, quads, surface_width, surface_height);
        r.a = std::min<uint64_t>(quads.size(), kMaxUiQuads);
        // Docked windows cover the corner panel; the TAB map, open or still fading, is drawn anyway.
        const MinimapState& m = engine.minimap;
        const bool tab_closed = !m.tab_open && !(m.tab_fade >= 0.01f);
        const bool minimap_gone = engine.ui.minimap_hidden || engine.ui.world_content_open ||
                                  (tab_closed && !ui_window_slots_layout(engine.ui, surface_width).empty());
        const bool corner_panel = !minimap_gone && ui.minimap_overlay;
        if (corner_panel) ui.minimap_overlay(engine, quads, surface_width, surface_height);
        if (ui.draw_ui_frame) ui.draw_ui_frame(engine, quads, surface_width, surface_height);
        // The plates were drawn before the interface; what it covers of them is known only now.
        ui_hide_world_ui_under_interface(engine.ui, quads, 0, r.a,
                                         corner_panel ? minimap_corner_panel(surface_width) : UiRect{});
        r.b = quads.size();
    }
    if (software_cursor && ui.cursor) ui.cursor(engine, quads);
    r.c = std::min<uint64_t>(quads.size(), kMaxUiQuads);
    r.b = std::min(r.b, r.c);
    r.a = std::min(r.a, r.b);
    return r;
}

void build_item_previews(EngineState& engine, std::span<const UiItemPreviewRequest> requests,
                         std::span<const ItemIcon3d> icons, float world_clock, std::vector<UiItem3dSlot>& slots,
                         std::vector<UiItemPreview>& panel, std::vector<UiItemPreview>& cursor) {
    FrameSetupState& fs = engine.frame_setup;
    slots.clear();
    // The panels' previews and the item slots' icons share the pass's 512 places, in that order.
    const size_t n_requests = std::min(requests.size(), kMaxItemPreviews);
    const size_t n_icons = std::min(icons.size(), kMaxItemPreviews - n_requests);
    for (size_t i = 0; i < n_requests; ++i)
        ensure_gpu_mesh(engine.assets, engine.device, engine.queue, engine.pipelines, requests[i].mesh_name);
    for (size_t i = 0; i < n_icons; ++i)
        ensure_gpu_mesh(engine.assets, engine.device, engine.queue, engine.pipelines, icons[i].mesh_path);
    const auto add = [&](const std::string& name, const UiRect& rect, bool spin, float turn, uint8_t level,
                         uint8_t rarity, uint8_t layer, bool on_cursor) {
        const GpuMesh* mesh = find_gpu_mesh(engine.assets, name);
        if (!mesh) return;
        // A NaN side fails the test and is dropped with the small ones.
        if (!(rect.w >= kMinPreviewSide) || !(rect.h >= kMinPreviewSide)) return;
        const float aspect = rect.w / std::max(rect.h, 1.0f);
        const ItemPreviewMatrices m =
            ui_item3d_push_item(mesh->aabb_min, mesh->aabb_max, name, aspect, spin, turn, world_clock);
        const ItemPartColors colors = ui_item3d_cached_entry(fs.preview_colors, engine.assets.character_catalog, name);
        UiItem3dSlot slot;
        slot.u.mvp = m.mvp;
        slot.u.model_rot = m.model_rot;
        slot.u.item_params = {static_cast<float>(level), static_cast<float>(rarity), spin ? 1.0f : 0.0f, world_clock};
        slot.u.part_color1 = colors.part_color1;
        slot.u.part_color2 = colors.part_color2;
        UiItemPreview p{name, {rect.x, rect.y, rect.w, rect.h}, static_cast<uint32_t>(slots.size()), layer};
        slots.push_back(slot);
        (on_cursor ? cursor : panel).push_back(std::move(p));
    };
    for (size_t i = 0; i < n_requests; ++i) {
        const UiItemPreviewRequest& r = requests[i];
        add(r.mesh_name, r.rect, r.hover != 0, r.turn, r.upgrade_level, r.rarity, r.depth_layer, r.cursor != 0);
    }
    // A pile's icons take the depth slices back to front by their pile index.
    for (size_t i = 0; i < n_icons; ++i) {
        const ItemIcon3d& c = icons[i];
        add(c.mesh_path, UiRect{c.x, c.y, c.w, c.h}, c.spin != 0, c.spin_phase, c.glow_level, c.tier, c.pile_index,
            c.cursor != 0);
    }
}

void fill_frame_late_work(EngineState& engine, FramePlan& plan, const FrameLateInputs& in) {
    WorldState& world = engine.world;
    UiState& ui = engine.ui;
    FrameSetupState& fs = engine.frame_setup;
    const RenderConfig& config = engine.render_config;
    const gpu::Device& dev = engine.device;
    const gpu::Queue& queue = engine.queue;
    EngineGpuGlobals& g = engine.gpu;
    const bool account = ui.auth.on_account_screens;
    const float clock = finite_or(world.world_clock, 0.0f);

    // Minimap: the large windows close the TAB map at once; the hero's automatic path is its route.
    MinimapState& minimap = engine.minimap;
    if (engine.world_ready && ui.large_window_open) {
        minimap.tab_open = false;
        minimap.tab_fade = 0.0f;
    }
    // The route is the path of the hero's tile walk while it lasts: the walk's end (or any other
    // command, which ends the walk) takes the route and its banner away.
    const std::vector<glm::vec2>& path = world.hero.path;
    if (world.hero.walking_to_tile != 0 && !path.empty() && world.path_suppressed == 0) {
        minimap_set_route_path(minimap, path);
    } else {
        minimap.marker.active = 0;
        minimap.route.clear();
    }
    MinimapFrameInputs mi;
    mi.dt = std::max(finite_or(engine.frame_dt, 0.0f), kMinFrameDt);
    mi.screen_width = in.surface_width;
    mi.screen_height = in.surface_height;
    mi.hero_tile = {world.hero.position.x, world.hero.position.z};
    mi.hero_yaw = world.hero.yaw;
    mi.camera_yaw = world.camera.yaw * 0.017453292f;
    mi.camera_pitch = world.camera.pitch * 0.017453292f;
    mi.day_phase = static_cast<float>(std::min<uint8_t>(world.day_phase, 3));
    if (engine.clock.local_time) {
        const LocalTime t = engine.clock.local_time();
        mi.local_hour = static_cast<uint32_t>(std::clamp(t.hour, 0, 23));
        mi.local_minute = static_cast<uint32_t>(std::clamp(t.minute, 0, 59));
        mi.local_second = static_cast<uint32_t>(std::clamp(t.second, 0, 60));
    }
    if (auto st = minimap_update_uniforms(minimap, queue, mi); !st)
        log_line("Render", "Minimap uniforms not written: " + error_text(st.error()));
    // The running event, for the next frame's uniforms and the overlay.
    minimap.event_map_id = world.event_map_id;
    minimap.event_seconds_left = world.event_seconds_left;

    // Post parameters.
    const float gap = clock - fs.previous_clock;
    const float blur = motion_blur_strength(config.motion_blur_strength, gap, in.history_reset,
                                            finite_or(engine.frame_dt, 0.0f), fs.smoothed_frame_time);
    const bool minimap_shown = engine.world_ready && !account;
    const float fade = std::clamp(finite_or(minimap.tab_fade, 0.0f), 0.0f, 1.0f);
    PostFlagInputs pf;
    pf.reflection_quality = config.ssr_quality;
    pf.contact_shadows = config.contact_shadows;
    pf.hdr_output = config.hdr10_scrgb && engine.surface_format == gpu::TextureFormat::Rgba16Float;
    pf.minimap_shown = minimap_shown;
    pf.minimap_fade = fade;
    pf.map7_in_world = engine.loaded_map_id == 7 && !(account && engine.world_ready);
    pf.studio = in.studio;
    pf.loaded_map = engine.loaded_map_id;
    const uint32_t post_flags = pack_post_flags(pf);
    const float bloom = post_bloom_strength(config);
    const CameraState& cam = world.camera;
    const float tan_half = std::tan(finite_or(cam.fov, kCameraFov) * 0.01745329f * 0.5f);

    PostUniforms post{};
    post.unjittered_vp = in.unjittered_vp;
    post.inv_unjittered_vp = in.inv_unjittered_vp;
    post.prev_unjittered_vp = in.prev_unjittered_vp;
    post.view_mat = in.view;
    post.light_view_proj = in.light_view_proj;
    post.texel_and_sharpness = {1.0f / in.render_width, 1.0f / in.render_height,
                                std::clamp(finite_or(config.sharpness, 0.0f), 0.0f, 1.0f), bloom};
    post.blur_params = {static_cast<float>(std::min<uint8_t>(config.aa_mode, 5)),
                        static_cast<float>(std::min<uint8_t>(config.tonemap_mode, 2)), clock, in.render_scale};
    post.cam_pos_and_reset = glm::vec4(in.eye, in.history_reset ? 1.0f : 0.0f);
    post.cam_fwd_and_focus = glm::vec4(in.forward, in.focus_distance);
    post.proj_tan_and_flags = {std::max(finite_or(cam.aspect, 1.0f), 0.1f) * tan_half, tan_half,
                               config.ssrtgi_enabled ? 1.0f : 0.0f, static_cast<float>(engine.frame_index & 63)};
    post.sun_dir_and_daylight = glm::vec4(in.sun_dir, in.light.daylight);
    post.fog_and_extra = glm::vec4(in.light.fog_color, static_cast<float>(post_flags));
    post.jitter_and_out_inv = {in.jitter.x / in.render_width, -in.jitter.y / in.render_height,
                               1.0f / in.surface_width, 1.0f / in.surface_height};
    post.sun_color_and_water_y = glm::vec4(in.light.sun_color, in.water_height);
    post.calibration_params = {config.exposure_ev, config.contrast, config.gamma, config.vignette_strength};
    post.lens_fx_params = {static_cast<float>(std::min<uint8_t>(config.volumetric_fog_quality, 2)),
                           config.chromatic_aberration ? 1.0f : 0.0f, config.film_grain ? 1.0f : 0.0f,
                           static_cast<float>(std::min<uint8_t>(config.ao_quality, 2))};
    post.extra_optics = {blur, config.dof_strength, config.lens_distortion_strength, config.hdr_peak_scale};
    if (!std::isfinite(tan_half)) post.proj_tan_and_flags.x = post.proj_tan_and_flags.y = 0.0f;
    keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.post_ubuf, bytes_of(post)));
    plan.bloom_strength = bloom;
    plan.post_steady = post_frame_is_steady(post_flags, in.history_reset);
    plan.post_map_blur = post_frame_blurs_for_the_map(post_flags);

    // UI quads and their backdrops.
    std::vector<UiQuad>& quads = fs.ui_quads;
    quads.clear();
    if (engine.world_ready) {
        const bool account_ui = account || ui.auth.enforcement.has_value();
        const UiQuadRanges r =
            build_frame_ui_quads(engine, quads, in.surface_width, in.surface_height, account_ui, in.software_cursor);
        plan.ui_a = r.a;
        plan.ui_b = r.b;
        plan.ui_c = r.c;
    }
    // Glyphs and images added while drawing may have taken rows past the atlas texture's.
    keep_first_error(plan.uploads, fit_ui_atlas_texture(engine));
    const UiUniforms ui_uniform{
        {in.surface_width, in.surface_height, clock, ui_atlas_row_scale(engine.assets.ui_atlas_rows)}};
    keep_first_error(plan.uploads, write_buffer_clamped(dev, queue, g.ui_uniform_buf, bytes_of(ui_uniform)));
    keep_first_error(plan.uploads, write_list_clamped(dev, queue, g.ui_inst_buf,
                                                      std::span<const UiQuad>(quads).first(plan.ui_c)));
    // Glyphs and images added while drawing reach the atlas texture in the same frame.
    if (engine.assets.ui_atlas_texture)
        keep_first_error(plan.uploads,
                         upload_ui_atlas_dirty_rows(engine.ui.text_atlas, queue, engine.assets.ui_atlas_texture));
    const float fade_milli = minimap_shown ? std::round(fade * 1000.0f) : 0.0f;
    // UI looks built without the backdrop's read leave it to the quads the full pipeline draws.
    const HudLookPipelines& looks = engine.pipelines.hud_looks;
    const HudLookPipelines* unblurred =
        looks.unblurred_glass && hud_looks_match(looks, engine.surface_format) ? &looks : nullptr;
    const BackdropFlags backdrops =
        ui_backdrop_flags(quads, ui.tooltip_start, plan.ui_a, plan.ui_b, fade_milli, unblurred);
    plan.ui_backdrop_blur = backdrops.ui_blur;
    plan.tooltip_backdrop = backdrops.tooltip;
    // A glass pixel reads the blur up to 9 px away and a blur texel (2 px) the image 6 px away.
    constexpr float kGlassReach = 24.0f;
    plan.glass_regions = backdrops.ui_blur ? ui_glass_regions(quads, plan.ui_b, engine.render_targets.output_width,
                                                              engine.render_targets.output_height, kGlassReach,
                                                              unblurred)
                                           : GlassRegions{};

    // 3D item previews.
    fs.preview_slots.clear();
    if (engine.world_ready && !account) {
        build_item_previews(engine, ui.item_preview_requests, ui.item_icon_queue, clock, fs.preview_slots,
                            plan.panel_previews,
                            plan.cursor_previews);
        keep_first_error(plan.uploads, write_list_clamped(dev, queue, g.ui_item_draw_buf,
                                                          std::span<const UiItem3dSlot>(fs.preview_slots)));
    }
}

}  // namespace zo
