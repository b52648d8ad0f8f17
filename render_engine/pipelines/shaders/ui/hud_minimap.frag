#version 450
#extension GL_GOOGLE_include_directive : require
// The minimap's lower layer: the full-screen line map fading in over the world and the rotated
// satellite radar in its corner box. Straight alpha; the pipeline blends it over the frame.
#include "hud_minimap_io.glsl"

// Which parts one pipeline draws: 1 the TAB map, 2 the corner box, 4 the overlay slot. The map
// leaves the box and its 4-pixel margin untouched and the box draws nothing outside itself, so the
// engine draws each with its own pipeline over its own area (7 is the whole layer in one). The
// engine draws the map as cells of its blueprint (vs_map_cells): 8 the cells far from every coast,
// where only the hatching can show and no samples are needed, and 16 the others, as 1 draws them.
layout(constant_id = 0) const uint kMinimapParts = 7u;
const uint kPartTabMap = 1u, kPartBox = 2u, kPartOverlay = 4u, kPartPlainCells = 8u, kPartCoastCells = 16u;

layout(set = 0, binding = 1) uniform texture2D t_astrolabe_minimap;
layout(set = 0, binding = 2) uniform texture2D t_navimap_blueprint;
layout(set = 0, binding = 3) uniform texture2D t_labels_overlay;
layout(set = 0, binding = 4) uniform sampler s_sampler;
layout(location = 0) out vec4 out_color;

vec3 srgb3(float r, float g, float b) {
    vec3 c = max(vec3(r, g, b), vec3(0.0));
    return mix(c / 12.92, pow((c + 0.055) / 1.055, vec3(2.4)), step(vec3(0.04045), c));
}
vec4 blueprint(vec2 uv) { return textureLod(sampler2D(t_navimap_blueprint, s_sampler), uv, 0.0); }
// smoothstep's curve over t already scaled to its edges.
float smooth_unit(float t) {
    t = clamp(t, 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main() {
    vec2 px = gl_FragCoord.xy;  // the pixel's centre
    float c = cos(u_mini.camera_yaw), s = sin(u_mini.camera_yaw);
    vec2 hero_px = u_mini.compass_center_rad.xy;
    float hw = v_box.z, hh = v_box.w;
    float blood = clamp(u_mini.auto_nav_dest_tile.y, 0.0, 1.0);
    vec2 p = px - v_box.xy;
    vec2 q = abs(p) - vec2(hw, hh);
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0);

    vec3 colour = vec3(0.0);
    float alpha = 0.0;

    // The full-screen map: lines and hatching only, so the world stays visible through it.
    const bool cells = (kMinimapParts & (kPartPlainCells | kPartCoastCells)) != 0u;
    if ((kMinimapParts & (kPartTabMap | kPartPlainCells | kPartCoastCells)) != 0u && v_tab_map_open > 0.001) {
        vec2 size = v_view.xy;
        vec2 d = px - 0.5 * size;
        float fade = smoothstep(0.0, 1.0, v_tab_map_open);
        float r = length(d * v_scale.xy);
        float oval = pow(1.0 - smoothstep(0.32, 1.0, r), 1.15);
        float env = fade * oval * smoothstep(4.0, 28.0, dist);
        // Ground projection: sx pixels a tile across and sx x tilt down, turned with the camera.
        float ux = d.x / v_turn.z, uy = d.y / v_turn.w;
        vec2 tile = v_view.zw + vec2(ux * v_turn.x - uy * v_turn.y, -ux * v_turn.y - uy * v_turn.x);
        vec2 b = vec2(tile.y / 256.0, tile.x / 256.0);
        bool shows = env > 0.002 && all(greaterThanEqual(b, vec2(0.0))) && all(lessThanEqual(b, vec2(1.0)));
        if (cells) {
            // Cells overlap a little; the pixel is the cell's whose rectangle holds its point.
            bvec4 out_of_cell = bvec4(b.x < v_cell.x, b.y < v_cell.y, b.x >= v_cell.z && v_cell.z < 1.0,
                                      b.y >= v_cell.w && v_cell.w < 1.0);
            shows = shows && !any(out_of_cell);
        }
        // Drawn alone, the map leaves such pixels as they are.
        if (!shows && (kMinimapParts & (kPartBox | kPartOverlay)) == 0u) discard;
        if (shows) {
            float edge = smoothstep(0.0, 0.06, b.x) * smoothstep(0.0, 0.06, 1.0 - b.x) * smoothstep(0.0, 0.06, b.y) *
                         smoothstep(0.0, 0.06, 1.0 - b.y);
            float mf = env * edge;
            float land, contour, casing;
            vec3 hatch;
            if ((kMinimapParts & kPartPlainCells) != 0u) {
                // Every texel the samples below could reach lies far inside land (see
                // minimap_blueprint_cells): no casing, no contour, the whole land mask.
                land = 1.0;
                contour = 0.0;
                casing = 0.0;
                hatch = v_cell_hatch;
            } else {
                const float h = 0.65 / 1024.0;
                vec4 c0 = blueprint(b);
                vec4 s00 = blueprint(b + vec2(-h, -h)), s10 = blueprint(b + vec2(h, -h));
                vec4 s01 = blueprint(b + vec2(-h, h)), s11 = blueprint(b + vec2(h, h));
                vec4 filt = 0.40 * c0 + 0.15 * (s00 + s10 + s01 + s11);
                float sdf = filt.b;
                float g = max(0.5 * length(vec2(s10.b + s11.b - s00.b - s01.b, s01.b + s11.b - s00.b - s10.b)), 0.018);
                float w = clamp(g * v_scale.z, 0.014, 0.085);
                // smoothstep(0.5 - w, 0.5 + w, sdf), (0.18 w, 1.12 w) and (0.45 w, 1.65 w) over the
                // distance from 0.5, with one division for the three.
                float iw = 1.0 / w, a = abs(sdf - 0.5);
                land = smooth_unit((sdf - 0.5 + w) * (0.5 * iw));
                contour = 1.0 - smooth_unit((a - 0.18 * w) * (iw * (1.0 / 0.94)));
                casing = 1.0 - smooth_unit((a - 0.45 * w) * (iw * (1.0 / 1.2)));
                float safe = clamp(filt.r * 0.35, 0.0, 0.22);
                hatch = hatch_colour(safe);
            }
            // Diagonal lines, one every 8 pixels: smoothstep(0.68, 0.96, sin((x + y) pi / 4)) at pixel
            // centres, where x + y is a whole number, takes only three values.
            uint k = uint(px.x + px.y) & 7u;
            float line = k == 2u ? 1.0 : (k == 1u || k == 3u ? smoothstep(0.68, 0.96, 0.70710678) : 0.0);
            vec3 rim = srgb3(0.022, 0.014, 0.009);
            vec3 border = srgb3(0.955, 0.835, 0.545);
            float ha = 0.30 * line * land * mf;
            if (ha > 0.003) {
                colour = hatch;
                alpha = ha;
            }
            if (casing > 0.01) {
                float ca = 0.52 * casing * mf;
                colour = mix(colour, rim, clamp(ca / max(alpha + ca, 0.0001), 0.0, 1.0));
                alpha = max(alpha, ca);
            }
            if (contour > 0.015) {
                colour = mix(colour, border, clamp(1.15 * contour, 0.0, 1.0));
                alpha = max(alpha, clamp((0.56 + 0.38 * contour) * mf, 0.0, 0.94));
            }
        }
    }

    // The radar: the satellite picture around the hero, rotated with the camera.
    if ((kMinimapParts & kPartBox) != 0u && abs(p.x) <= hw && abs(p.y) <= hh) {
        float l = p.x + hw, r = hw - p.x, t = p.y + hh, bo = hh - p.y;
        float feather = smoothstep(0.0, 26.0, l) * smoothstep(0.0, 1.0, r) * smoothstep(0.0, 4.0, t) * smoothstep(0.0, 1.0, bo);
        float k = (42.0 / max(u_mini.minimap_zoom, 0.25)) / 104.0;
        vec2 m = (px - hero_px) * k;
        vec2 tile = v_view.zw + vec2(m.x * c - m.y * s, -m.x * s - m.y * c);
        vec2 a = vec2(tile.y / 256.0, tile.x / 256.0);
        float inside = all(greaterThanEqual(a, vec2(0.0))) && all(lessThanEqual(a, vec2(1.0))) ? 1.0 : 0.0;
        vec3 sat = textureLod(sampler2D(t_astrolabe_minimap, s_sampler), clamp(a, 0.0, 1.0), 0.0).rgb;
        vec3 radar = mix(srgb3(0.036, 0.033, 0.030), sat * vec3(0.90, 0.87, 0.82), inside);
        radar = mix(radar, srgb3(0.044, 0.040, 0.036), 0.42 * (1.0 - smoothstep(18.0, 38.0, t)));
        float e = min(min(l, r), min(t, bo));
        radar = mix(radar, srgb3(0.028, 0.025, 0.022), 0.22 * (1.0 - smoothstep(0.0, 18.0, e)));
        if (blood > 0.5) {
            float pulse = 0.72 + 0.28 * sin(u_mini.time_sec * 2.8);
            radar = mix(radar, srgb3(0.54, 0.07, 0.09), 0.48 * (1.0 - smoothstep(0.0, 42.0, e)) * pulse);
        }
        float ra = clamp(feather * 0.72, 0.0, 0.82);
        if (ra > 0.002) {
            colour = mix(colour, radar, ra);
            alpha = clamp(ra + alpha * (1.0 - ra), 0.0, 1.0);
        }
    }

    if ((kMinimapParts & kPartOverlay) != 0u) {
        vec4 overlay = textureLod(sampler2D(t_labels_overlay, s_sampler), v_uv, 0.0);
        if (overlay.a > 0.001) {
            colour = mix(colour, overlay.rgb, overlay.a);
            alpha = max(alpha, overlay.a);
        }
    }
    out_color = vec4(colour, alpha);
}
