#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/numeric.h"
#include "render_engine/hud/minimap/minimap_resources.h"
#include "render_engine/hud/minimap/minimap_state.h"

namespace zo {
namespace {

float minimap_finite(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

gpu::BindGroup minimap_map_bind_group(const MinimapHud& hud, uint32_t map_id) {
    if (const auto slot = minimap_fixed_map_slot(map_id)) return hud.map_bind_groups[*slot];
    if (const auto it = hud.extra_map_bind_groups.find(map_id); it != hud.extra_map_bind_groups.end()) return it->second;
    return hud.default_bind_group;
}

float minimap_tab_map_reach() {
    // The oval's term is pow(1 - smoothstep(0.32, 1, r), 1.15) > 0.002; smoothstep's curve y = 3t^2 - 2t^3
    // inverts as t = 0.5 - sin(asin(1 - 2y) / 3).
    static const float reach = [] {
        const double y = 1.0 - std::pow(0.002, 1.0 / 1.15);
        return static_cast<float>(0.32 + 0.68 * (0.5 - std::sin(std::asin(1.0 - 2.0 * y) / 3.0)));
    }();
    return reach;
}

bool minimap_hud_has_draws(const MinimapState& minimap) {
    return minimap.hud.pipeline && minimap_map_bind_group(minimap.hud, minimap.map_id);
}

void minimap_draw_hud(const MinimapState& minimap, gpu::RenderPass& pass, uint32_t target_width,
                      uint32_t target_height) {
    if (!minimap_hud_has_draws(minimap)) return;
    const gpu::BindGroup group = minimap_map_bind_group(minimap.hud, minimap.map_id);
    const glm::vec4 b = minimap.radar_box;
    bool box_shows = true;
    if (!std::isfinite(b.x) || !std::isfinite(b.y) || !std::isfinite(b.z) || !std::isfinite(b.w)) {
        gpu::set_scissor_rect(pass, 0, 0, target_width, target_height);
    } else {
        // Two pixels round the box's edges: pixel centres on its border still draw.
        const auto edge = [](float v, uint32_t limit) {
            return static_cast<uint32_t>(std::clamp(v, 0.0f, static_cast<float>(limit)));
        };
        const uint32_t x0 = edge(std::floor(b.x) - 2.0f, target_width), x1 = edge(std::ceil(b.z) + 2.0f, target_width);
        const uint32_t y0 = edge(std::floor(b.y) - 2.0f, target_height), y1 = edge(std::ceil(b.w) + 2.0f, target_height);
        box_shows = x1 > x0 && y1 > y0;  // else the box lies off the target
        if (box_shows) gpu::set_scissor_rect(pass, x0, y0, x1 - x0, y1 - y0);
    }
    if (box_shows) {
        gpu::set_pipeline(pass, minimap.hud.pipeline);
        gpu::set_bind_group(pass, 0, group);
        gpu::draw(pass, 3, 1);
    }
    // The shader draws the TAB map above this fade.
    const auto cells = minimap.hud.cells_of_bind_group.find(group.id);
    if (minimap.tab_fade <= 0.001f || !minimap.hud.tab_map_pipeline || !minimap.hud.tab_map_plain_pipeline ||
        cells == minimap.hud.cells_of_bind_group.end())
        return;
    const MinimapCellBuffer& buffer = minimap.hud.cell_buffers[cells->second];
    if (!buffer.instances) return;  // all open water
    // Nothing shows outside the oval the map reaches: the cells draw in bands of rows, each scissored
    // to that oval's widest span over its rows, two pixels wider (the shader's rounding stays far
    // inside those two pixels).
    const float w = static_cast<float>(target_width), h = static_cast<float>(target_height);
    const float reach = minimap_tab_map_reach();
    const float half_w = std::max(0.375f * w, 1.0f) * reach, half_h = std::max(0.375f * h, 1.0f) * reach;
    const auto clamped = [](float v, float limit) { return static_cast<uint32_t>(std::clamp(v, 0.0f, limit)); };
    const uint32_t top = clamped(std::floor(0.5f * h - half_h - 2.0f), h), bottom = clamped(std::ceil(0.5f * h + half_h + 2.0f), h);
    // Inner band edges on a multiple of 4 rows: a software rasteriser shades 4 x 4 blocks, and a block
    // cut by an edge would be shaded by both bands.
    const auto band_edge = [&](uint32_t band) {
        if (band == 0 || band == kMinimapTabMapBands) return band == 0 ? top : bottom;
        return std::clamp((top + (bottom - top) * band / kMinimapTabMapBands) & ~3u, top, bottom);
    };
    gpu::set_vertex_buffer(pass, 0, buffer.instances);
    for (const bool plain : {true, false}) {
        const uint32_t count = plain ? buffer.plain : buffer.coast;
        if (count == 0) continue;
        gpu::set_pipeline(pass, plain ? minimap.hud.tab_map_plain_pipeline : minimap.hud.tab_map_pipeline);
        gpu::set_bind_group(pass, 0, group);
        for (uint32_t band = 0; band < kMinimapTabMapBands; ++band) {
            const uint32_t y0 = band_edge(band), y1 = band_edge(band + 1);
            if (y1 <= y0) continue;
            // The band's row nearest the centre is its widest; with the rows next to its ends counted,
            // a pixel's neighbours either way are held too.
            const float dy = (std::clamp(0.5f * h, static_cast<float>(y0) - 0.5f, static_cast<float>(y1) + 0.5f) - 0.5f * h) / half_h;
            const float span = half_w * std::sqrt(std::max(0.0f, 1.0f - dy * dy)) + 2.0f;
            const uint32_t x0 = clamped(std::floor(0.5f * w - span), w), x1 = clamped(std::ceil(0.5f * w + span), w);
            if (x1 <= x0) continue;
            gpu::set_scissor_rect(pass, x0, y0, x1 - x0, y1 - y0);
            gpu::draw(pass, 6, count, 0, plain ? 0 : buffer.plain);
        }
    }
}

MinimapUniforms minimap_uniforms(const MinimapState& minimap, const MinimapFrameInputs& in) {
    MinimapUniforms u{};
    const float width = minimap_finite(in.screen_width, 0.0f);
    const float box_x = std::round(width - 336.0f) + 160.0f;
    const float pitch = minimap_finite(in.camera_pitch, 0.0f);
    u.viewport_size = {width, minimap_finite(in.screen_height, 0.0f)};
    u.time_sec = minimap.time_sec;
    u.tab_map_open = minimap.tab_fade;
    u.hero_tile = in.hero_tile;
    u.hero_yaw = in.hero_yaw;
    u.day_phase = minimap.day_phase;
    u.local_time_hm = {box_x, 125.0f};
    u.auto_nav_active = minimap.marker.active != 0 ? 1.0f : 0.0f;
    u.camera_yaw = minimap_finite(in.camera_yaw, 0.0f);
    const bool event_here = minimap.event_seconds_left != 0 && minimap.event_map_id == minimap.map_id;
    u.auto_nav_dest_tile = {109.0f, event_here ? 1.0f : 0.0f};
    u.minimap_zoom = minimap.minimap_zoom;
    u.tab_map_zoom = minimap.tab_zoom;
    u.compass_center_rad = {box_x, 139.0f, 160.0f, std::clamp(std::sin(pitch) * 0.88f, 0.48f, 0.76f)};
    return u;
}

Status minimap_update_uniforms(MinimapState& minimap, const gpu::Queue& queue, const MinimapFrameInputs& in) {
    // 12 per second toward the target: a long frame (1/12 s or more) lands on it.
    const float dt = minimap_finite(in.dt, 0.0f);
    const float target = minimap.tab_open ? 1.0f : 0.0f;
    const float step = std::clamp(12.0f * dt, 0.0f, 1.0f);
    const float fade = minimap_finite(minimap.tab_fade, target);
    minimap.tab_fade = std::clamp(fade + step * (target - fade), 0.0f, 1.0f);
    minimap.time_sec = minimap_finite(minimap.time_sec + dt, 0.0f);
    minimap.local_hour = in.local_hour;
    minimap.local_minute = in.local_minute;
    minimap.local_second = in.local_second;
    minimap.day_phase = in.day_phase;
    if (!minimap.hud.uniform_buffer || !queue) return {};
    const MinimapUniforms u = minimap_uniforms(minimap, in);
    // The box as the shader sizes it.
    const float hw = std::max(u.compass_center_rad.z, 64.0f), hh = std::max(u.auto_nav_dest_tile.x, 64.0f);
    minimap.radar_box = {u.local_time_hm.x - hw, u.local_time_hm.y - hh, u.local_time_hm.x + hw, u.local_time_hm.y + hh};
    return gpu::queue_write_buffer(queue, minimap.hud.uniform_buffer, 0,
                                   {reinterpret_cast<const uint8_t*>(&u), sizeof(u)});
}

}  // namespace zo
