#version 450
#extension GL_GOOGLE_include_directive : require
// The looks as they were before their shapes were built out: the baseline of the world and effect
// look benchmark, never part of the product.
// Particle shading by kind (fs_main: one HDR colour; fs_main_mrt: the main pass's three targets):
// combat sparks and rings, lightning, auras, jewels, fireworks, mist, bubbles, wakes, blood drops
// and pools, the sky-map effects of the effect atlas and the cosmetic gear particles.
#include "frame.glsl"
#include "particles_io.glsl"
#include "particle_textures.glsl"
layout(set = 1, binding = 5) uniform texture2D aurvek_fx_tex;

#if defined(ENTRY_FS_MAIN_MRT)
#include "main_pass_outputs.glsl"
#else
layout(location = 0) out vec4 out_hdr;
#endif

const float kPi = 3.14159265;
const vec4 kSkip = vec4(0.0, 0.0, 0.0, -1.0);

float t;
vec2 p;
float r;
vec4 col_in;
vec4 prm;
int kind;
// Samples every branch may need, taken before any branch.
vec4 strip_frame;   // fire strip, frame of kind 0
vec4 smoke;         // smoke puff at uv
vec4 flow_tex;      // packed flow/noise at world-space wisps
vec4 shiny;         // shiny glint
vec4 atlas;         // the effect atlas at the kind's tile

float hash12(vec2 x) {
    vec3 q = fract(vec3(x.xyx) * 0.1031);
    q += dot(q, q.yzx + 33.33);
    return fract((q.x + q.y) * q.z);
}
float noise2(vec2 x) {
    vec2 i = floor(x), f = fract(x);
    vec2 w = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1, 0)), w.x), mix(hash12(i + vec2(0, 1)), hash12(i + vec2(1, 1)), w.x), w.y);
}
float blood_noise1(float x) { return fract(sin(x * 12.9898) * 43758.5453); }
float max3(vec3 c) { return max(c.r, max(c.g, c.b)); }
float ring(float radius, float width) { return exp(-pow((r - radius) / max(width, 1e-4), 2.0)); }

vec3 terrain_normal() {
    float nx = clamp(prm.y, -0.85, 0.85), nz = clamp(prm.w, -0.85, 0.85);
    return normalize(vec3(nx, sqrt(max(1.0 - nx * nx - nz * nz, 0.08)), nz));
}
vec3 sun_dir() { return normalize(frame.sun_dir_water_y.xyz + vec3(0.0, 1e-5, 0.0)); }
vec3 view_vec() { return normalize(frame.camera_pos_time.xyz - v_world + vec3(0.0, 1e-6, 0.0)); }

vec3 point_lights_at(vec3 n, int max_count) {
    vec3 sum = vec3(0.0);
    int count = min(frame_point_light_count(), max_count);
    for (int i = 0; i < count; ++i) {
        vec3 d = frame.point_lights[i].pos_range.xyz - v_world;
        float range = abs(frame.point_lights[i].pos_range.w);
        float att = clamp(1.0 - length(d) / max(range, 0.05), 0.0, 1.0);
        sum += frame.point_lights[i].color_intensity.rgb * frame.point_lights[i].color_intensity.w * att * att *
               max(dot(n, normalize(d + vec3(1e-6))), 0.0);
    }
    return sum;
}

// ---- the blood pool on the ground (kinds 4, 14 and every unknown kind) ----
vec4 blood_pool() {
    float seed = prm.z;
    float fresh = clamp(col_in.r, 0.0, 1.0), ripple_phase = clamp(col_in.g, 0.0, 1.0), volume = clamp(col_in.b, 0.0, 1.0);
    float angle = atan(p.y, p.x);
    float base = mix(0.52, 0.72, volume);
    float lobes = 0.06 * (blood_noise1(seed + floor(angle * 1.5 + 5.0)) - 0.5) + 0.04 * sin(3.0 * angle + seed * 6.0);
    float fingers = (1.0 - volume) * (0.10 * pow(max(cos(8.0 * angle + seed * 3.0), 0.0), 12.0) +
                                      0.08 * pow(max(cos(13.0 * angle + seed * 5.0), 0.0), 16.0));
    float sdf = base + lobes + fingers - r;
    vec2 tip = vec2(cos(seed * 7.0), sin(seed * 7.0)) * (base + 0.16);
    sdf = max(sdf, 0.06 * (1.0 - volume) - length(p - tip));  // a satellite droplet
    float meniscus = mix(0.055, 0.095, volume);
    float height = smoothstep(0.0, meniscus, sdf) + 0.3 * exp(-pow((sdf - meniscus) * 30.0, 2.0));
    if (ripple_phase > 0.001) height += 0.25 * exp(-pow((r - (1.0 - ripple_phase) * 0.64) * 18.0, 2.0));
    vec2 grad = vec2(dFdx(height), dFdy(height));
    vec3 n = normalize(terrain_normal() + vec3(grad.x, 0.0, grad.y) * 0.42);
    vec3 v = view_vec();
    vec3 sun = clamp(frame.sun_color_clip_sign.rgb, vec3(0.54, 0.50, 0.52), vec3(1.28));
    vec3 base_col = mix(vec3(0.105, 0.0008, 0.0014), vec3(0.46, 0.0035, 0.0055), fresh);
    vec3 h = normalize(v + sun_dir());
    float spec = pow(max(dot(n, h), 0.0), 310.0) + 0.3 * pow(max(dot(n, h), 0.0), 52.0);
    float fres = 0.024 + 0.26 * pow(1.0 - max(dot(n, v), 0.0), 5.0);
    vec3 lit = base_col * (sun * max(dot(n, sun_dir()), 0.0) + frame.sky_ambient_point_count.rgb + point_lights_at(n, 16)) +
               (spec + fres) * sun * 0.5;
    float dist = distance(v_world, frame.camera_pos_time.xyz);
    lit = mix(lit, frame.fog_color_viewport_w.rgb, min((dist - 58.0) / 88.0, 0.42) * step(58.0, dist));
    float border = min(min(v_world.x, 255.0 - v_world.x), min(v_world.z, 255.0 - v_world.z));
    float fade = smoothstep(0.90, 6.85, border) * (1.0 - smoothstep(82.0, 130.0, dist));
    float alpha = clamp(smoothstep(-0.006, 0.020, sdf) * col_in.a * 0.994, 0.0, 0.994) * fade;
    if (alpha < 0.02) return kSkip;
    return vec4(lit, alpha);
}

// ---- a few shapes shared by the decorative kinds ----
vec4 glow_sprite(vec3 hot, float core_k, float cap) {
    float g = exp(-core_k * r * r);
    return vec4(mix(col_in.rgb, hot, g), min(g * col_in.a, cap));
}
float star_rays(float n, float sharp) { return pow(abs(cos(n * 0.5 * atan(p.y, p.x))), sharp) * (1.0 - r); }

vec4 shade() {
    float a = col_in.a;
    float x = p.x, y = p.y;
    if (kind == 0) {
        float sway = 0.18 * sin(14.0 * t + y * 3.0) * (y * 0.5 + 0.5);
        float width = mix(0.76, 0.14, y * 0.5 + 0.5);
        float mask = (1.0 - smoothstep(width * 0.6, width, abs(x - sway))) * strip_frame.a * (1.0 - smoothstep(0.8, 1.0, y));
        vec3 c = mix(col_in.rgb, vec3(2.4, 1.65, 0.65), strip_frame.r);
        return vec4(c * 1.65 * mask, 0.55 * mask * a);
    }
    if (kind == 1 || kind == 5) {
        float glow = exp(-5.2 * r * r) + 0.85 * exp(-26.0 * r * r);
        return vec4(col_in.rgb * a * 1.95, 0.28 * glow);
    }
    if (kind == 2) {
        if (r < 0.32 || r > 1.0) return kSkip;
        float ang = atan(y, x);
        float spirals = 0.5 * pow(max(sin(3.0 * ang + 22.0 * t + r * 8.0), 0.0), 6.0) + 0.5 * pow(max(sin(4.0 * ang - 28.0 * t + r * 6.0), 0.0), 6.0);
        float slash = ring(0.84, 0.04), blade = ring(0.62, 0.05), sparks = ring(0.74, 0.02) * step(0.7, noise2(vec2(ang * 12.0, t * 9.0)));
        float e = (spirals * 0.5 + slash + blade * 0.6 + sparks) * (1.0 - 0.85 * prm.y);
        return vec4(mix(col_in.rgb, vec3(1.95, 1.48, 0.58), slash), min(e * a, 0.65));
    }
    if (kind == 3 || kind == 8) {
        float age = clamp(prm.y, 0.0, 1.0);
        float rad = kind == 3 ? 0.35 + 0.55 * age : 0.36 + 0.56 * age;
        float e = ring(rad, 0.06) + (kind == 8 ? 0.5 * ring(rad * 0.7, 0.05) : 0.0);
        float fade = kind == 3 ? 1.0 - age : 1.0 - pow(age, 1.5);
        vec3 c = kind == 3 ? vec3(1.85, 1.45, 0.58) : vec3(2.4, 2.0, 1.2);
        return vec4(mix(col_in.rgb, c, 0.6), clamp(e * fade * a, 0.0, 1.0));
    }
    if (kind == 6) {
        float puff = pow(max(1.0 - r, 0.0), 1.85) * (0.7 + 0.3 * smoke.a);
        return vec4(col_in.rgb, min(puff * a, 0.82));
    }
    if (kind == 7) {
        float path = 0.25 * sin(y * 7.0 + 38.0 * t) + 0.12 * sin(y * 13.0 - 54.0 * t);
        float bolt = exp(-pow((x - path) * 14.0, 2.0)) * (1.0 - y * y);
        return vec4(mix(col_in.rgb, vec3(2.8, 2.9, 3.2), bolt), clamp(bolt * a, 0.0, 1.0));
    }
    if (kind == 9) {
        // Teardrop: head at y -0.36, tail to 0.90.
        float along = clamp((y + 0.36) / 1.26, 0.0, 1.0);
        float half_w = y < -0.36 ? sqrt(max(0.36 * 0.36 - (y + 0.36) * (y + 0.36), 0.0)) * 1.5 : 0.54 * pow(1.0 - along, 1.3);
        if (abs(x) > half_w || y > 0.90 || y < -0.9) return kSkip;
        float thick = sqrt(max(1.0 - pow(x / max(half_w, 1e-3), 2.0), 0.0));
        vec3 n = normalize(vec3(x / max(half_w, 1e-3), 0.3, thick));
        vec3 v = view_vec();
        vec3 c = mix(vec3(0.105, 0.0008, 0.0014), vec3(0.46, 0.0035, 0.0055), 1.0 - thick);
        vec3 h = normalize(v + sun_dir());
        float spec = pow(max(dot(n, h), 0.0), 220.0) + 0.3 * pow(max(dot(n, h), 0.0), 42.0);
        float fres = 0.024 + 0.28 * pow(1.0 - max(dot(n, v), 0.0), 4.8);
        vec3 lit = c * (frame.sun_color_clip_sign.rgb * max(dot(n, sun_dir()), 0.2) + frame.sky_ambient_point_count.rgb + point_lights_at(n, 24)) +
                   vec3(spec + fres) * 0.6;
        return vec4(lit, min(a * smoothstep(0.0, 0.2, thick), 0.992));
    }
    if (kind == 10) {
        float shaft = exp(-pow(x * 18.0, 2.0));
        float head = exp(-((y - 0.65) * (y - 0.65) * 40.0 + x * x * 30.0));
        return vec4(mix(col_in.rgb, vec3(2.4, 2.9, 2.6), head), clamp((shaft * 0.6 + head) * (1.0 - 0.6 * prm.y) * a, 0.0, 1.0));
    }
    if (kind == 11 || kind == 51) {
        float pin = 1.0 - y * y;
        float p1 = 0.3 * pin * (noise2(vec2(y * 6.0, t * 20.0)) - 0.5), p2 = 0.3 * pin * (noise2(vec2(y * 9.0 + 5.0, t * 24.0)) - 0.5);
        float arc = exp(-pow((x - p1) * 12.0, 2.0)) + 0.6 * exp(-pow((x - p2) * 16.0, 2.0));
        float flicker = 0.7 + 0.3 * sin(28.0 * t);
        return vec4(mix(col_in.rgb, vec3(1.85, 1.95, 2.35), arc), clamp(arc * flicker * a, 0.0, 1.0));
    }
    if (kind == 12) {
        float rays = exp(-abs(y) * 30.0) * (1.0 - abs(x)) + exp(-abs(x) * 30.0) * (1.0 - abs(y));
        vec2 d = vec2(x + y, x - y) * 0.7071;
        rays += 0.5 * (exp(-abs(d.y) * 40.0) + exp(-abs(d.x) * 40.0)) * (1.0 - r);
        float e = (rays + exp(-20.0 * r * r)) * (0.8 + 0.4 * shiny.r);
        return vec4(mix(col_in.rgb, vec3(2.65, 2.55, 2.35), exp(-20.0 * r * r)), clamp(e * a, 0.0, 1.0));
    }
    if (kind == 13) {
        // Chained segments sum to one where they meet: alpha follows 0.5 + 0.5 cos(pi |y|).
        float alpha = (0.5 + 0.5 * cos(kPi * min(abs(y), 1.0))) * a;
        float spine = exp(-x * x * 9.0);
        float wisps = noise2(v_world.xz * 4.0 + vec2(t * 2.0, 0.0));
        return vec4(mix(col_in.rgb, vec3(1.95, 2.25, 2.85), spine * (0.7 + 0.3 * wisps)), alpha);
    }
    if (kind == 15) {
        float fall = exp(-3.6 * x * x) * smoothstep(-1.0, -0.8, y) * (1.0 - smoothstep(0.6, 1.0, y));
        float wisps = 0.7 + 0.3 * noise2(vec2(x * 4.0, y * 3.0 - t * 2.0));
        return vec4(mix(col_in.rgb, vec3(1.65, 2.25, 2.95), fall), min(fall * wisps * a, 0.72));
    }
    if (kind == 16) {
        float twinkle = 0.68 + 0.32 * sin(9.2 * t + 5.17 * prm.y);
        float e = star_rays(8.0, 24.0) + ring(0.24, 0.03) + exp(-30.0 * r * r);
        vec3 prism = 0.5 + 0.5 * cos(vec3(0.0, 2.1, 4.2) + atan(y, x) * 2.0);
        return vec4(mix(col_in.rgb * prism * 1.5, vec3(3.05, 2.98, 2.85), exp(-30.0 * r * r)), clamp(e * twinkle * a, 0.0, 1.0));
    }
    if (kind == 17) {
        float along = clamp((y + 0.28) / 1.16, 0.0, 1.0);
        float sway = 0.1 * sin(t * 9.0 + y * 4.0) * along;
        float head = exp(-((y + 0.28) * (y + 0.28) + x * x) * 40.0);
        float tail = exp(-pow((x - sway) * 16.0, 2.0)) * (1.0 - along) * step(-0.28, y) * step(y, 0.88);
        return vec4(mix(col_in.rgb, vec3(2.95, 2.75, 2.45), head), clamp((head + tail) * a, 0.0, 1.0));
    }
    if (kind == 18) {
        float pulse = 0.78 + 0.22 * sin(5.6 * t);
        float e = 2.5 * exp(-72.0 * r * r) + 0.5 * exp(-12.0 * r * r) + ring(0.25, 0.03) + exp(-abs(y) * 40.0) * (1.0 - abs(x)) * 0.5 +
                  exp(-abs(x) * 40.0) * (1.0 - abs(y)) * 0.3;
        return vec4(mix(col_in.rgb, vec3(3.12, 3.04, 2.90), exp(-72.0 * r * r)), clamp(e * pulse * a, 0.0, 1.0));
    }
    if (kind == 19) {
        float ang = atan(y, x);
        float tendrils = 0.5 + 0.25 * sin(5.0 * ang + t * 2.0 + r * 6.0) + 0.25 * sin(7.0 * ang - t * 1.6);
        float env = smoothstep(1.0, 0.4, r) * smoothstep(0.0, 0.3, r);
        float rim = ring(0.55, 0.12);
        return vec4(col_in.rgb * 1.28 * (1.0 + 0.5 * rim), min(env * tendrils * a, 0.86));
    }
    if (kind == 20) {
        vec2 wuv = v_world.xz * 0.35 + (flow_tex.gb * 2.0 - 1.0) * 0.15;
        float wisp = textureLod(sampler2D(fire_packed_tex, aniso_sampler), wuv, 0.0).r * smoke.a;
        vec3 light = max(mix(frame.ground_ambient_torch.rgb, frame.sky_ambient_point_count.rgb, 0.65) + 0.42 * frame.sun_color_clip_sign.rgb,
                         vec3(0.42, 0.46, 0.52));
        return vec4(col_in.rgb * light, min(wisp * a * smoothstep(1.0, 0.5, r), 0.52));
    }
    if (kind == 21) {
        float age = clamp(prm.y, 0.0, 1.0);
        float front = 0.10 + 0.86 * pow(age, 0.44);
        float ang = atan(y + age * age * 0.26, x);
        float fil = pow(max(cos(ang * 18.0 + prm.w * 10.0), 0.0), 20.0) * ring(front, 0.12);
        fil += pow(max(cos(ang * 12.0 + prm.w * 7.0), 0.0), 30.0) * step(r, front) * 0.5;
        float crackle = age > 0.34 ? step(0.8, noise2(p * 20.0 + t * 30.0)) * ring(front, 0.2) : 0.0;
        float flash = exp(-age * 30.0) * exp(-8.0 * r * r);
        float fade = 1.0 - smoothstep(0.68, 1.0, age);
        return vec4(mix(vec3(2.45, 1.52, 0.42), col_in.rgb * 2.0, 0.5), clamp((fil + crackle + flash) * fade * a, 0.0, 1.0));
    }
    if (kind == 22) {
        float head = exp(-(x * x * 30.0 + pow(y + 0.72, 2.0) * 30.0));
        float cell = floor(y * 7.0 - t * 24.0 / 2.0);
        float ember = step(0.55, hash12(vec2(cell, 3.0))) * exp(-x * x * 20.0) * step(-0.72, y) * (1.0 - (y + 0.72) / 1.72);
        return vec4(mix(vec3(2.35, 1.28, 0.28), vec3(2.8, 2.6, 2.2), head), clamp((head * 1.5 + ember) * a, 0.0, 1.0));
    }
    if (kind == 23) {
        float wob = 0.92 + 0.04 * sin(atan(y, x) * 3.0 + t * 5.0);
        if (r > wob) return kSkip;
        float nz = sqrt(max(1.0 - r * r / (wob * wob), 0.0));
        float fres = 0.14 + 0.96 * pow(1.0 - nz, 2.25);
        vec3 n = vec3(p / wob, nz);
        float key = pow(max(dot(n, normalize(vec3(-0.38, 0.64, 0.66))), 0.0), 40.0);
        float meniscus = ring(0.80, 0.05);
        return vec4(col_in.rgb * (fres + meniscus) + vec3(key * 2.0), min((fres * 0.6 + meniscus * 0.3 + key) * a, 0.96));
    }
    if (kind == 24) {
        float arcs = ring(0.6 + 0.3 * y, 0.08) * smoothstep(1.0, 0.3, abs(x));
        float vort = exp(-pow((abs(x) - 0.5) * 8.0, 2.0)) * (0.6 + 0.4 * sin(y * 12.0 + t * 6.0));
        float e = clamp(arcs + vort * 0.6, 0.0, 1.0);
        return vec4(mix(vec3(0.08, 0.36, 0.54), vec3(0.62, 1.18, 1.42), e), min(e * a * 0.3, 0.16));
    }
    if (kind == 25 || kind == 26 || kind == 30 || kind == 29 || (kind >= 31 && kind <= 35)) {
        float edge = kind == 25 ? smoothstep(1.0, 0.7, r) : smoothstep(1.0, 0.85, max(abs(x), abs(y)));
        vec3 texel = max(atlas.rgb - 0.004, 0.0);
        vec3 c = kind == 25 ? pow(texel, vec3(1.0 / 2.2)) * col_in.rgb : texel * pow(max(col_in.rgb, 0.0), vec3(2.2));
        if (kind == 31) c = atlas.rgb * col_in.rgb * 3.0;
        if (kind >= 32 && kind <= 35) c = texel * pow(max(col_in.rgb, 0.0), vec3(2.2)) * 1.45;
        float alpha = (kind == 25 || kind == 26 || kind == 30) ? 1.0 : a;
        return vec4(c * edge, alpha * edge);
    }
    if (kind == 27) {
        float seed = fract(prm.x) * 1.0;
        float pin = 1.0 - y * y;
        float path = 0.0, amp = 0.5;
        for (int o = 0; o < 5; ++o) {
            path += amp * (hash12(vec2(floor(y * (4.0 * pow(2.0, float(o)))), seed * 97.0 + float(o))) - 0.5);
            amp *= 0.5;
        }
        path *= pin * 0.6;
        float d = abs(x - path);
        float core = exp(-pow(d * 40.0, 2.0)), sheath = exp(-pow(d * 12.0, 2.0)), corona = exp(-d * 4.0) * 0.3;
        vec3 c = vec3(1.65, 1.82, 2.15) * core + vec3(0.36, 0.78, 1.95) * sheath + vec3(0.24, 0.36, 1.45) * corona;
        return vec4(c, min((core + sheath * 0.6 + corona) * a, 0.95));
    }
    if (kind == 28) {
        float core = exp(-78.0 * x * x);
        float head = smoothstep(0.5, 1.0, y);
        return vec4(mix(vec3(0.58, 0.68, 0.80), vec3(0.90, 0.96, 1.06), head), min(core * (0.5 + 0.5 * head) * a, 0.36));
    }
    if (kind >= 36 && kind <= 59) {
        // Decorative gear particles: each keeps its placement, motion and alpha range.
        vec3 base = col_in.rgb;
        float cap = 0.95, shape = 0.0;
        if (kind == 36) {
            bool heart = (int(round(prm.y)) & 1) == 1;
            vec2 q = p * vec2(1.0, 1.2);
            shape = heart ? 1.0 - smoothstep(0.0, 0.05, pow(q.x * q.x + q.y * q.y - 0.5, 3.0) - q.x * q.x * q.y * q.y * q.y)
                          : 1.0 - smoothstep(0.6, 0.7, length(q * vec2(1.0, 0.6)) + 0.2 * abs(sin(atan(q.y, q.x) * 2.5)));
        } else if (kind == 37 || kind == 48) { shape = star_rays(4.0, 16.0) + exp(-30.0 * r * r); }
        else if (kind == 38) { base = vec3(1.65, 0.22, 0.02); shape = exp(-20.0 * r * r) + exp(-x * x * 60.0) * step(0.0, y) * (1.0 - y) * 0.5; }
        else if (kind == 39) { shape = 1.0 - smoothstep(0.55, 0.6, abs(x) + abs(y)); base *= 0.8 + 0.4 * cos(vec3(0.0, 2.1, 4.2) + x * 6.0); }
        else if (kind == 40) { base = vec3(1.45, 0.82, 0.12); shape = (1.0 - smoothstep(0.4, 0.45, r)) + star_rays(12.0, 8.0); }
        else if (kind == 41) { base = vec3(0.95, 1.55, 1.95); shape = pow(abs(cos(3.0 * atan(y, x))), 30.0) * (1.0 - r) + exp(-30.0 * r * r); }
        else if (kind == 42) { base = vec3(0.04, 0.82, 0.68); shape = (1.0 - smoothstep(0.3 * (1.0 - y), 0.5 * (1.0 - y), abs(x))) * smoothstep(-1.0, -0.6, y); }
        else if (kind == 43) { float hex = max(abs(x) * 0.866 + abs(y) * 0.5, abs(y)); shape = exp(-pow((hex - 0.7) * 20.0, 2.0)) + exp(-pow((y - fract(t) * 2.0 + 1.0) * 20.0, 2.0)) * step(hex, 0.7) * 0.5; }
        else if (kind == 44) { base = vec3(1.35, 0.06, 0.12); shape = (1.0 - smoothstep(0.6, 0.65, r)) * smoothstep(0.45, 0.5, length(p - vec2(0.25, 0.15))); }
        else if (kind == 45) { shape = (1.0 - smoothstep(0.25 * (1.0 - y * y), 0.3 * (1.0 - y * y), abs(x))) + exp(-x * x * 400.0) * 0.5; }
        else if (kind == 46) { float pulse = exp(-pow((y * 0.5 + 0.5 - fract(0.85 * t + fract(prm.x))) * 10.0, 2.0)); shape = exp(-x * x * 30.0) * (0.4 + pulse); }
        else if (kind == 47) { shape = (1.0 - smoothstep(0.4 * (1.0 - max(y, 0.0)), 0.45 * (1.0 - max(y, 0.0)), length(vec2(x, min(y, 0.0))))); base = vec3(0.46, 0.0035, 0.0055) + vec3(0.5) * exp(-40.0 * dot(p - vec2(-0.15, -0.2), p - vec2(-0.15, -0.2))); }
        else if (kind == 49) { bool frost = (int(round(prm.y)) & 1) == 1; base = frost ? vec3(0.6, 1.2, 1.8) : vec3(1.8, 0.7, 0.1); shape = frost ? pow(abs(cos(3.0 * atan(y, x))), 20.0) * (1.0 - r) : (1.0 - smoothstep(0.3 * (1.0 - y), 0.4 * (1.0 - y), abs(x))); }
        else if (kind == 50) { base = vec3(0.36, 0.12, 1.45); shape = exp(-3.0 * r * r) * (0.5 + 0.5 * noise2(p * 3.0 + vec2(0.0, t))); }
        else if (kind == 52) { float nz = sqrt(max(1.0 - r * r, 0.0)); shape = step(r, 1.0) * (0.3 + 0.7 * pow(1.0 - nz, 2.0)); }
        else if (kind == 53) { shape = step(0.38, r) * ring(0.46, 0.05) + (1.0 - smoothstep(0.24, 0.38, r)) * 0.9 + pow(max(sin(atan(y, x) * 2.0 + r * 8.0 - t * 3.0), 0.0), 8.0) * (1.0 - r) * 0.5; if (r < 0.38) base = vec3(0.0); }
        else if (kind == 54) { base = mix(vec3(0.01, 0.0, 0.02), vec3(0.5, 0.1, 0.9), smoothstep(0.3, 0.9, r)); shape = exp(-2.5 * r * r) * (0.6 + 0.4 * noise2(p * 3.0 - vec2(0.0, t))); }
        else if (kind == 55 || kind == 56) { shape = exp(-x * x * 2.0) * (0.5 + 0.5 * cos(kPi * min(abs(y), 1.0))) * 0.34 / max(a, 0.34); cap = 0.34; }
        else if (kind == 57) { shape = (0.5 + 0.5 * cos(kPi * min(abs(y), 1.0))) * (exp(-pow((abs(x) - 0.3) * 8.0, 2.0)) + 0.4 * smoke.a); cap = 0.85; }
        else if (kind == 58) { shape = prm.w < 1.05 ? star_rays(4.0, 30.0) + exp(-40.0 * r * r) : exp(-12.0 * r * r); }
        else if (kind == 59) { shape = ring(0.7, 0.1) + 0.3 * exp(-3.0 * r * r); cap = 0.80; }
        if (r > 1.0 && kind != 55 && kind != 56 && kind != 57) return kSkip;
        return vec4(base * (1.0 + 0.5 * shape), min(shape * a, cap));
    }
    if (kind == 60) {
        float veins = pow(1.0 - abs(2.0 * noise2(v_world.xz * 3.0) - 1.0), 6.0);
        float centre = smoothstep(1.0, 0.0, r);
        vec3 c = mix(vec3(0.05, 0.04, 0.04), vec3(2.2, 0.5, 0.05) * (0.5 + centre), veins * centre);
        return vec4(c, min(smoothstep(1.0, 0.8, r) * a, 0.96));
    }
    return blood_pool();
}

void main() {
    if (frame_reflection_pass() && v_world.y < frame.sun_dir_water_y.w - 0.02) discard;
    t = frame_time();
    p = v_uv;
    r = length(p);
    col_in = v_color;
    prm = v_params;
    float kx = floor(prm.x + 0.01);
    kind = isnan(kx) ? -1 : int(clamp(kx, -1.0, 1000.0));
    vec2 uv = clamp(p * 0.5 + 0.5, 0.0, 1.0);
    float frame4 = mod(floor(14.0 * t + 4.0 * prm.y), 4.0);
    if (isnan(frame4)) frame4 = 0.0;
    strip_frame = texture(sampler2D(fire_strip_tex, vfx_clamp_sampler), vec2((frame4 + uv.x) * 0.25, 1.0 - uv.y));
    smoke = texture(sampler2D(smoke_puff_tex, vfx_clamp_sampler), uv);
    flow_tex = texture(sampler2D(fire_packed_tex, aniso_sampler), v_world.xz * 0.35 + vec2(0.0, t * 0.05));
    shiny = texture(sampler2D(shiny_tex, aniso_sampler), uv);
    float tile = kind == 25 ? 0.0 : ((kind == 26 || kind == 30) ? clamp(floor(prm.y), 0.0, 31.0) :
                 (kind == 32 ? 17.0 : (kind == 33 ? 18.0 : (kind == 34 ? 2.0 : 19.0))));
    vec2 tuv = (kind >= 32 && kind <= 35) ? vec2(uv.y, 1.0 - uv.x) : uv;
    vec2 atlas_uv = (vec2(mod(tile, 8.0), floor(tile / 8.0)) + tuv) / vec2(8.0, 4.0);
    if (kind == 29) {
        float f = clamp(floor(prm.w), 0.0, 15.0);
        atlas_uv = vec2(0.5, 0.0) + (vec2(mod(f, 4.0), floor(f / 4.0)) + uv) * vec2(0.03125, 0.0625);
    }
    if (kind == 31) atlas_uv = vec2(mix(0.875, 1.0, uv.x), mix(0.25, 0.28125, uv.y));
    atlas = texture(sampler2D(aurvek_fx_tex, vfx_clamp_sampler), atlas_uv);

    vec4 c = shade();
    if (c.a < 0.0 || any(isnan(c))) discard;
    c.a = clamp(c.a, 0.0, 1.0);
    if (c.a < 0.002 && max3(c.rgb) < 0.002) discard;
    out_hdr = c;
#if defined(ENTRY_FS_MAIN_MRT)
    out_gbuf = vec4(0.0, 0.0, 0.0, kNoDepth);  // particles never write the G-buffer's depth
    float peak = max3(c.rgb) * c.a;
    float weight;
    bool soft_kind = kind == 2 || kind == 3 || kind == 4 || kind == 8 || kind == 10 || kind == 14 || kind == 18 || kind == 19 ||
                     kind == 25 || kind == 26 || kind == 27 || kind == 28 || kind == 30 || kind == 60;
    bool fast_kind = kind == 9 || kind == 11 || kind == 13 || kind == 20 || kind == 22 || kind == 23 || kind == 24 ||
                     (kind >= 31 && kind <= 35) || kind == 46 || kind == 51 || kind == 55 || kind == 56 || kind == 57 || kind == 59;
    if (soft_kind) weight = 0.0;
    else if (fast_kind) weight = smoothstep(0.35, 1.35, peak);
    else weight = smoothstep(0.68, 1.85, peak);
    out_vel_mat = vec4(screen_motion(v_cur_clip, v_prev_clip, vec2(0.0)), 0.0, weight);
#endif
}
