#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "ox_formats/ox_map.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/value_noise.h"
#include "world_sim/indoor_areas.h"
#include "world_sim/map_change.h"
#include "world_sim/remote_players.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

constexpr float kAtmosPi = 3.14159265359f;
constexpr float kAtmosTwoPi = 6.28318530718f;
constexpr uint8_t kAtmosDeepBit = 0x08;
constexpr float kAtmosDeepFloor = -1.2f;
constexpr size_t kVentFireLimit = 8189;
constexpr float kVentReach = 15.5f;

constexpr float kCountScale[4] = {0.0f, 0.58f, 1.0f, 1.48f};
constexpr float kDensityScale[4] = {0.5f, 0.8f, 1.0f, 1.25f};
constexpr float kOpacityScale[4] = {0.0f, 0.68f, 1.0f, 1.42f};

float atmos_fract(float v) { return v - std::floor(v); }
float atmos_clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float atmos_smoothstep(float v) { return v * v * (3.0f - 2.0f * v); }

// A cell index from a coordinate, clamped into the grid (NaN to 0).
int atmos_cell(float v) {
    if (!(v >= 0.0f)) return 0;
    return v >= 255.0f ? 255 : static_cast<int>(v);
}

// The frame's inputs, looked up once.
struct AtmosFrame {
    EngineState& e;
    const OxMap& map;
    const WorldState& world;
    glm::vec3 c;
    float t;
    uint32_t map_id;
    int32_t indoor_map;
    uint8_t q;
    uint8_t v;
    float g;  // count scale x density
    float b;  // opacity scale
};

float atmos_ground(const AtmosFrame& f, float x, float z) { return ox_map_height_at(f.map, x, z); }

uint8_t atmos_byte(const std::vector<uint8_t>& grid, int x, int z) {
    const size_t i = static_cast<size_t>(z) * kOxMapSide + static_cast<size_t>(x);
    return i < grid.size() ? grid[i] : uint8_t{0};
}

uint8_t atmos_tile_at(const AtmosFrame& f, float x, float z) {
    return atmos_byte(f.map.base_tile_layers, atmos_cell(std::floor(x)), atmos_cell(std::floor(z)));
}

bool atmos_indoors(const AtmosFrame& f, float x, float z) { return ws_is_indoors_on_map(f.world, f.indoor_map, {x, z}); }

// Whether a cell of the (2r + 1)-square around the point is a blocked deep-water cell.
bool atmos_deep_water(const AtmosFrame& f, float x, float z, int r) {
    const int cx = atmos_cell(std::floor(x));
    const int cz = atmos_cell(std::floor(z));
    for (int dz = -r; dz <= r; ++dz)
        for (int dx = -r; dx <= r; ++dx) {
            const int ix = std::clamp(cx + dx, 0, 255);
            const int iz = std::clamp(cz + dz, 0, 255);
            if ((atmos_byte(f.map.attributes, ix, iz) & kAtmosDeepBit) &&
                atmos_ground(f, static_cast<float>(ix) + 0.5f, static_cast<float>(iz) + 0.5f) < kAtmosDeepFloor)
                return true;
        }
    return false;
}

// The highest ground among the point and the four points `reach` away along the axes.
float atmos_high_ground(const AtmosFrame& f, float x, float z, float reach) {
    float h = atmos_ground(f, x, z);
    h = std::max(h, atmos_ground(f, x + reach, z));
    h = std::max(h, atmos_ground(f, x - reach, z));
    h = std::max(h, atmos_ground(f, x, z + reach));
    return std::max(h, atmos_ground(f, x, z - reach));
}

void atmos_push(std::vector<VfxInstance>& list, size_t cap, glm::vec3 p, float size, glm::vec4 colour, glm::vec4 params) {
    if (list.size() >= cap) return;
    VfxInstance r;
    r.pos_size = {p, size};
    r.color = colour;
    r.params = params;
    list.push_back(r);
}

void atmos_additive(const AtmosFrame& f, glm::vec3 p, float size, glm::vec4 colour, glm::vec4 params) {
    atmos_push(f.e.frame_lists.additive_particles, kAdditiveParticleListCap, p, size, colour, params);
}

// A point of a wrapped window: the world offset folded around the camera target.
struct WindowPoint {
    float x, z, dx, dz;
};
WindowPoint atmos_window_point(const AtmosFrame& f, float ox, float oz, float window) {
    const float dx = atmos_wrap(ox - f.c.x, window);
    const float dz = atmos_wrap(oz - f.c.z, window);
    return {f.c.x + dx, f.c.z + dz, dx, dz};
}

// ---- Motes, embers, sparks, flares ----

enum class MoteLook { Grove, Marsh, Garden };

void draw_motes(const AtmosFrame& f, float base, MoteLook look) {
    const size_t n = atmos_item_count(base, f.g);
    for (size_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float u = 2.399963f * fi;
        const float p = atmos_fract(atmos_fract(0.37f * u) + 0.22f * f.t);
        const float x = f.c.x + 13.5f * std::sin(13.7f * u) + 0.65f * std::cos(0.65f * f.t + u);
        const float z = f.c.z + 13.5f * std::cos(23.1f * u) + 0.65f * std::sin(1.7f * u + 0.55f * f.t);
        const float y = atmos_ground(f, x, z) + 0.45f + 2.6f * p + 0.22f * std::sin(1.8f * f.t + u);
        glm::vec3 rgb;
        float a;
        const bool even = (i & 1) == 0;
        switch (look) {
            case MoteLook::Grove:
                rgb = even ? glm::vec3(0.32f, 1.35f, 0.68f) : glm::vec3(1.38f, 1.08f, 0.36f);
                a = 0.68f;
                break;
            case MoteLook::Marsh:
                rgb = even ? glm::vec3(0.24f, 1.28f, 0.86f) : glm::vec3(0.88f, 1.24f, 0.46f);
                a = even ? 0.62f : 0.54f;
                break;
            default: {
                const uint8_t tile = atmos_tile_at(f, x, z);
                const bool pale = tile == 9 || tile == 11;
                rgb = pale ? glm::vec3(0.86f, 0.95f, 1.18f) : glm::vec3(1.22f, 1.14f, 0.72f);
                a = pale ? 0.58f : 0.56f;
            }
        }
        atmos_additive(f, {x, y, z}, 0.09f + 0.05f * std::abs(std::cos(5.3f * u)),
                       {rgb, a * std::sin(kAtmosPi * p)}, {16.0f, fi + 40.0f, u + 1.5f * f.t, 1.0f});
    }
}

void draw_embers(const AtmosFrame& f) {
    const size_t n = atmos_item_count(26.0f, f.g);
    for (size_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float u = 2.17828f * fi;
        const float p = atmos_fract(atmos_fract(0.53f * u) + 0.24f * f.t);
        const float x = f.c.x + 13.5f * std::sin(19.1f * u) + 0.55f * std::sin(0.85f * f.t + u);
        const float z = f.c.z + 13.5f * std::cos(31.7f * u) + 0.55f * std::cos(1.4f * u + 0.75f * f.t);
        const float y = atmos_ground(f, x, z) + 0.2f + 3.8f * p;
        atmos_additive(f, {x, y, z}, 0.055f + 0.045f * std::abs(std::cos(4.9f * u)),
                       {1.55f, 0.52f + 0.36f * std::abs(std::sin(3.1f * u)), 0.12f, 0.64f * std::sin(kAtmosPi * p)},
                       {16.0f, fi + 110.0f, u + 2.1f * f.t, 1.0f});
    }
}

void draw_falling_sparks(const AtmosFrame& f) {
    const size_t n = atmos_item_count(32.0f, f.g);
    for (size_t i = 0; i < n; ++i) {
        const float u = 1.871f * static_cast<float>(i);
        const float p = atmos_fract(atmos_fract(0.51f * u) + 0.17f * f.t);
        const float x = f.c.x + 12.5f * std::sin(17.9f * u) + 0.55f * std::sin(0.45f * f.t + u);
        const float z = f.c.z + 14.5f * std::cos(29.3f * u) + 0.55f * std::cos(0.38f * f.t + u);
        const float y = atmos_ground(f, x, z) + 0.35f + 5.4f * (1.0f - p);
        const float glow = std::sin(kAtmosPi * p);
        atmos_additive(f, {x, y, z}, 0.16f + 0.08f * std::abs(std::sin(4.7f * u)),
                       {0.95f * glow, 0.62f * glow, 0.22f * glow, 1.0f}, {26.0f, 2.0f, u + 0.8f * f.t, 1.0f});
    }
}

void draw_flares(const AtmosFrame& f) {
    const size_t n = atmos_item_count(34.0f, f.g);
    for (size_t i = 0; i < n; ++i) {
        const float u = 1.9137f * static_cast<float>(i);
        const float p = atmos_fract(atmos_fract(0.43f * u) + 0.18f * f.t);
        const float x = f.c.x + 14.0f * std::sin(15.7f * u) + 2.4f * p;
        const float z = f.c.z + 14.0f * std::cos(27.9f * u) + 0.8f * std::sin(0.42f * f.t + u);
        const float y = atmos_ground(f, x, z) + 0.25f + 3.4f * p;
        atmos_additive(f, {x, y, z}, 0.048f + 0.035f * std::abs(std::sin(5.1f * u)),
                       {0.95f, 0.58f, 0.24f, 0.42f * std::sin(kAtmosPi * p)}, {26.0f, 7.0f, u + 1.3f * f.t, 1.0f});
    }
}

void draw_deep_motes(const AtmosFrame& f, float base, bool bright, bool outside_safe) {
    const size_t n = atmos_item_count(base, f.g);
    for (size_t i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        const float u = 1.93185f * fi;
        const float p = atmos_fract(atmos_fract(0.41f * u) + 0.22f * f.t);
        const float x = f.c.x + 13.0f * std::sin(15.9f * u) + 0.34f * std::sin(2.1f * u + 1.15f * f.t);
        const float z = f.c.z + 13.0f * std::cos(27.3f * u) + 0.34f * std::cos(1.7f * u + 0.95f * f.t);
        if (outside_safe && map_cell_is_safe(f.map, static_cast<int64_t>(std::floor(x)), static_cast<int64_t>(std::floor(z))))
            continue;
        const float y = atmos_ground(f, x, z) + 0.4f + 4.2f * p;
        const float s = std::sin(kAtmosPi * p);
        const glm::vec4 colour = bright ? glm::vec4(0.24f, 1.12f, 1.32f, 0.44f * s) : glm::vec4(0.18f, 0.68f, 0.92f, 0.3f * s);
        atmos_additive(f, {x, y, z}, 0.042f + 0.032f * std::abs(std::sin(6.7f * u)), colour,
                       {16.0f, fi + 70.0f, u + 1.6f * f.t, 1.0f});
    }
}

// ---- Rain and fog ----

void draw_rain(const AtmosFrame& f) {
    const size_t n = atmos_item_count(110.0f, f.g);
    const float alpha = std::min(0.085f * f.b, 0.18f);
    uint32_t s = 0xac564b05u;
    for (size_t i = 0; i < n; ++i, s += 747796405u) {
        const float h = 3.6f + static_cast<float>((s / 512u) % 180u) * 0.01f;
        const float c = static_cast<float>((s % 24u) + 22u) * 0.01f;
        const float period = std::max(h / (0.8660254f * c), 4.0f);
        const float phase = std::fmod(static_cast<float>(s % 83u) + 25.0f * f.t, period);
        const float x = f.c.x + (static_cast<float>((s / 32u) % 1800u) - 900.0f) * 0.01f;
        const float y = f.c.y + h - 0.8660254f * c * phase;
        const float z = f.c.z + (static_cast<float>((s / 65536u) % 1600u) - 800.0f) * 0.01f + 0.5f * c * phase;
        atmos_additive(f, {x, y, z}, 0.2f, {0.36f, 0.40f, 0.48f, alpha}, {28.0f, 0.0f, -0.8660254f, 0.5f});
    }
}

void draw_fog_ring(const AtmosFrame& f) {
    const size_t n = atmos_item_count(24.0f, f.g);
    const float opacity = std::min(0.36f * f.b, 0.75f);
    for (size_t k = 0; k < n; ++k) {
        const float a = 2.41f * static_cast<float>(k);
        atmos_push(f.e.frame_lists.atmos_fog, kAtmosListLimit,
                   {f.c.x + 14.0f * std::sin(13.1f * a), f.c.y - 1.35f, f.c.z + 14.0f * std::cos(21.7f * a)}, 3.6f,
                   {0.34f, 0.38f, 0.56f, opacity}, {0.22f, 0.8f * a, a, 0.18f});
    }
}

void draw_fog_banks(const AtmosFrame& f) {
    constexpr float kWindow = 28.0f;
    const bool hollow = f.map_id == 31;
    const size_t n = atmos_item_count(hollow ? 24.0f : 32.0f, f.g);
    for (size_t k = 0; k < n; ++k) {
        const bool odd = (k & 1) != 0;
        const float a = hollow ? 2.29f * static_cast<float>(k) : 2.27f * static_cast<float>(k) + 0.5f;
        const float ox = hollow ? 14.0f * std::sin(16.3f * a) + 0.55f * f.t : 14.0f * std::sin(16.1f * a) + 0.34f * f.t;
        const float oz = hollow ? 14.0f * std::cos(25.7f * a) + 0.16f * f.t : 14.0f * std::cos(24.7f * a) + 0.14f * f.t;
        const WindowPoint w = atmos_window_point(f, ox, oz, kWindow);
        if (atmos_indoors(f, w.x, w.z) || atmos_deep_water(f, w.x, w.z, 1)) continue;
        const float lift = hollow ? (odd ? 1.3f : 0.62f) : (odd ? 1.22f : 0.58f);
        const float y = atmos_high_ground(f, w.x, w.z, 1.45f) + lift;
        float radius, factor;
        glm::vec3 tint;
        float spin;
        if (hollow) {
            radius = odd ? 3.05f + 0.85f * std::abs(std::cos(4.3f * a)) : 2.55f + 0.75f * std::abs(std::sin(4.3f * a));
            factor = odd ? 0.24f : 0.34f;
            tint = {0.58f, 0.5f, 0.62f};
            spin = 0.22f;
        } else {
            radius = odd ? 3.25f + 0.85f * std::abs(std::cos(3.1f * a)) : 2.75f + 0.75f * std::abs(std::sin(3.1f * a));
            if (f.map_id == 33) factor = odd ? 0.14f : 0.21f;
            else factor = odd ? 0.21f : 0.3f;
            tint = f.map_id == 33 ? glm::vec3(0.88f, 0.91f, 0.89f) : glm::vec3(0.72f, 0.8f, 0.84f);
            spin = 0.25f + 0.4f * std::sin(1.9f * a);
        }
        const float opacity = std::min(atmos_edge_fade(w.dx, w.dz, kWindow) * f.b * factor, 0.75f);
        atmos_push(f.e.frame_lists.atmos_fog, kAtmosListLimit, {w.x, y, w.z}, radius, {tint, opacity},
                   {0.24f, spin, a, odd ? 0.5f : 0.0f});
    }
}

// ---- Snow, sand and petals ----

// The quality row of a table indexed by q = 1, 2, 3.
float atmos_row(const float (&row)[3], uint8_t q) { return row[std::clamp<int>(q, 1, 3) - 1]; }

// How many column particles fit: `wanted`, but never past the list's limit less 4.
size_t atmos_column_count(float wanted, size_t list_len) {
    const size_t room = list_len + 4 >= kAtmosListLimit ? 0 : kAtmosListLimit - (list_len + 4);
    const float n = std::round(wanted);
    return n > 0.0f ? std::min(static_cast<size_t>(n), room) : 0;
}

struct ColumnFall {
    float y;      // height of the particle
    float fade;   // fade at the ends of the column
};
// A particle falling through a column of `height` units above `base` at `rate` units a second.
ColumnFall atmos_column_fall(float seed_phase, float rate, float t, float base, float height) {
    const float ph = atmos_fract(seed_phase + rate * t / height);
    return {base + height * (1.0f - ph), atmos_clamp01(ph / 0.08f) * atmos_clamp01((1.0f - ph) / 0.12f)};
}

void draw_snow(const AtmosFrame& f, float billow_base, bool heavy) {
    std::vector<AtmosInstance>& list = f.e.frame_lists.atmos_blizzard;
    const float wind = -0.46f + 0.08f * std::sin(0.09f * f.t);
    const float cw = std::cos(wind), sw = std::sin(wind);

    // Billows.
    constexpr float kBillowWindow = 30.0f;
    constexpr float kDrift[3] = {0.42f, 0.62f, 0.85f};
    const size_t billows = atmos_item_count(billow_base, f.g);
    for (size_t k = 0; k < billows && list.size() < 2558; ++k) {
        const size_t layer = k % 3;
        const float a = 1.937f * static_cast<float>(k) + 0.31f;
        const float s = kDrift[layer];
        const WindowPoint w = atmos_window_point(f, 15.0f * std::sin(17.31f * a) + s * f.t * cw,
                                                 15.0f * std::cos(29.47f * a) + s * f.t * sw, kBillowWindow);
        if (atmos_indoors(f, w.x, w.z) || atmos_deep_water(f, w.x, w.z, 0)) continue;
        const float ground = atmos_high_ground(f, w.x, w.z, 1.35f);
        float lift, radius, factor, tier;
        if (layer == 0) lift = 0.48f + 0.32f * std::abs(std::sin(3.1f * a)), radius = 2.55f, factor = 0.28f, tier = 0.0f;
        else if (layer == 1) lift = 1.2f + 0.85f * std::abs(std::cos(4.7f * a)), radius = 3.05f, factor = 0.22f, tier = 0.5f;
        else lift = 2.4f + 1.25f * std::abs(std::sin(6.3f * a)), radius = 3.65f, factor = 0.16f, tier = 1.0f;
        const float opacity = factor * f.b * atmos_edge_fade(w.dx, w.dz, kBillowWindow) * (heavy ? 1.18f : 1.0f);
        atmos_push(list, kAtmosListLimit, {w.x, ground + lift, w.z}, radius, {0.92f, 0.96f, 1.0f, opacity},
                   {0.0f, wind, a, tier});
    }

    // Flakes.
    if (f.q == 0) return;
    constexpr float kFlakeWindow = 26.0f;
    constexpr float kColumn = 9.6f;
    constexpr float kCount[3] = {560.0f, 1050.0f, 1600.0f};
    constexpr float kFall[3] = {0.72f, 0.96f, 1.24f};
    constexpr float kWindDrift[3] = {0.18f, 0.34f, 0.56f};
    constexpr float kTilt[3] = {-0.06f, -0.11f, -0.18f};
    constexpr float kClassScale[3] = {1.0f, 1.04f, 1.1f};
    const float wanted = kDensityScale[std::min<uint8_t>(f.v, 3)] * atmos_row(kCount, f.q) * (heavy ? 1.12f : 1.0f);
    const size_t flakes = atmos_column_count(wanted, list.size());
    const float fall = atmos_row(kFall, f.q);
    const float drift = atmos_row(kWindDrift, f.q) * f.t;
    const float tilt = atmos_row(kTilt, f.q) + 0.04f * std::sin(0.32f * f.t);
    const float c = atmos_row(kClassScale, f.q);
    const float strength = std::clamp(f.b, 0.75f, 1.2f);
    for (size_t k = 0; k < flakes; ++k) {
        const float fk = static_cast<float>(k);
        const float phi = 1.618034f * fk + 0.19f;
        const float ox = kFlakeWindow * atmos_fract(phi) + drift * cw + 0.12f * std::sin(1.7f * f.t + 9.1f * phi);
        const float oz = kFlakeWindow * atmos_fract(0.7548777f * fk + 0.53f) + drift * sw +
                         0.12f * std::cos(1.3f * f.t + 7.7f * phi);
        const WindowPoint w = atmos_window_point(f, ox, oz, kFlakeWindow);
        if (atmos_indoors(f, w.x, w.z)) continue;
        float size, factor, scale;
        switch (k % 5) {
            case 0: size = 0.024f + 0.011f * std::abs(std::sin(7.3f * phi)), factor = 0.78f, scale = 0.96f * c; break;
            case 1:
            case 2: size = 0.015f + 0.009f * std::abs(std::cos(9.1f * phi)), factor = 0.88f, scale = c; break;
            default: size = 0.009f + 0.007f * std::abs(std::sin(13.7f * phi)), factor = 0.76f, scale = 1.04f * c;
        }
        const float ground = atmos_ground(f, w.x, w.z);
        const float rate = (0.8f + 0.5f * atmos_fract(7.13f * phi)) * fall * scale;
        const ColumnFall col = atmos_column_fall(atmos_fract(3.71f * phi), rate, f.t, std::max(f.c.y, ground) - 0.6f, kColumn);
        if (col.y - ground < 0.04f) continue;
        const float opacity = std::min(atmos_edge_fade(w.dx, w.dz, kFlakeWindow) * col.fade * factor * strength, 0.92f);
        if (!(opacity > 0.02f)) continue;
        atmos_push(list, kAtmosListLimit, {w.x, col.y, w.z}, size, {0.96f, 0.98f, 1.02f, opacity},
                   {2.0f, tilt + 0.05f * std::sin(5.3f * phi), phi, scale});
    }
}

void draw_sand(const AtmosFrame& f, bool strong) {
    std::vector<AtmosInstance>& list = f.e.frame_lists.atmos_sandstorm;
    constexpr float kWindow = 28.0f;
    const float wind = 0.34f + 0.08f * std::sin(0.07f * f.t);
    const float cw = std::cos(wind), sw = std::sin(wind);
    const float map_factor = strong ? 1.0f : 0.78f;
    const glm::vec3 tint = strong ? glm::vec3(0.92f, 0.78f, 0.56f) : glm::vec3(0.86f, 0.68f, 0.5f);
    constexpr float kStrong[3] = {34.0f, 30.0f, 22.0f};
    constexpr float kLight[3] = {24.0f, 22.0f, 16.0f};
    constexpr float kHeight[3] = {0.42f, 1.15f, 2.45f};
    constexpr float kHeave[3] = {0.38f, 0.85f, 1.2f};
    constexpr float kSpeed[3] = {0.72f, 0.96f, 1.24f};
    constexpr float kRadius[3] = {2.55f, 3.15f, 3.85f};
    constexpr float kFactor[3] = {0.56f, 0.44f, 0.32f};
    constexpr float kTier[3] = {0.0f, 0.5f, 1.0f};
    for (size_t layer = 0; layer < 3; ++layer) {
        const size_t n = atmos_item_count(strong ? kStrong[layer] : kLight[layer], f.g);
        for (size_t k = 0; k < n; ++k) {
            const float phi = 2.137f * static_cast<float>(k) + 31.7f * static_cast<float>(layer) + 0.41f;
            const float speed = (0.86f + 0.28f * std::abs(std::sin(5.3f * phi))) * kSpeed[layer] * f.t;
            const WindowPoint w = atmos_window_point(f, 14.0f * std::sin(17.3f * phi) + speed * cw,
                                                     14.0f * std::cos(29.1f * phi) + speed * sw, kWindow);
            if (atmos_indoors(f, w.x, w.z) || atmos_deep_water(f, w.x, w.z, 2)) continue;
            const float y = atmos_high_ground(f, w.x, w.z, 1.35f) + kHeight[layer] +
                            (0.5f + 0.5f * std::sin(11.3f * phi)) * kHeave[layer];
            const float radius = (0.85f + 0.3f * std::abs(std::cos(4.1f * phi))) * kRadius[layer];
            const float opacity = kFactor[layer] * f.b * atmos_edge_fade(w.dx, w.dz, kWindow) *
                                  (0.82f + 0.18f * std::sin(1.7f * phi + 0.22f * f.t)) * map_factor;
            atmos_push(list, kAtmosListLimit, {w.x, y, w.z}, radius, {tint, opacity}, {0.0f, wind, phi, kTier[layer]});
        }
    }
    const size_t grains = atmos_item_count(strong ? 92.0f : 62.0f, f.g);
    for (size_t k = 0; k < grains; ++k) {
        const float phi = 1.73205f * static_cast<float>(k) + 7.1f;
        const float run = (1.35f + 0.9f * std::abs(std::sin(8.1f * phi))) * f.t;
        const WindowPoint w = atmos_window_point(f, 14.0f * std::sin(19.7f * phi) + run * cw,
                                                 14.0f * std::cos(23.3f * phi) + run * sw, kWindow);
        const float lift = atmos_fract(13.7f * phi);
        const float y = atmos_ground(f, w.x, w.z) + 0.18f + 3.1f * lift * lift;
        const float opacity = std::min(0.92f, atmos_edge_fade(w.dx, w.dz, kWindow) * 0.74f * f.b * map_factor);
        atmos_push(list, kAtmosListLimit, {w.x, y, w.z}, 0.042f + 0.028f * std::abs(std::sin(6.9f * phi)),
                   {0.98f, 0.84f, 0.58f, opacity}, {1.0f, wind, phi, 0.0f});
    }
}

void draw_petals(const AtmosFrame& f) {
    if (f.q == 0) return;
    std::vector<AtmosInstance>& list = f.e.frame_lists.atmos_blizzard;
    constexpr float kWindow = 29.0f;
    constexpr float kColumn = 8.8f;
    constexpr float kCount[3] = {320.0f, 620.0f, 960.0f};
    constexpr float kSpeed[3] = {1.0f, 1.04f, 1.08f};
    constexpr float kTilt[3] = {-0.05f, -0.1f, -0.16f};
    constexpr float kFall[3] = {0.72f, 0.94f, 1.18f};
    const size_t n = atmos_column_count(kDensityScale[std::min<uint8_t>(f.v, 3)] * atmos_row(kCount, f.q), list.size());
    const float speed = atmos_row(kSpeed, f.q);
    const float tilt = atmos_row(kTilt, f.q);
    const float fall = atmos_row(kFall, f.q);
    const float strength = std::clamp(f.b, 0.75f, 1.2f);
    for (size_t k = 0; k < n; ++k) {
        const float fk = static_cast<float>(k);
        const float phi = 1.618034f * fk + 0.77f;
        const float ox = kWindow * atmos_fract(phi) + 0.3f * speed * f.t + 0.25f * std::sin(0.9f * f.t + 6.1f * phi);
        const float oz = kWindow * atmos_fract(0.7548777f * fk + 0.21f) + 0.12f * speed * f.t +
                         0.25f * std::cos(0.7f * f.t + 4.3f * phi);
        const WindowPoint w = atmos_window_point(f, ox, oz, kWindow);
        const uint8_t tile = atmos_tile_at(f, w.x, w.z);
        if (tile != 9 && tile != 11) continue;
        const float ground = atmos_ground(f, w.x, w.z);
        const float rate = (0.45f + 0.35f * atmos_fract(5.17f * phi)) * fall * speed;
        const ColumnFall col = atmos_column_fall(atmos_fract(2.93f * phi), rate, f.t, std::max(f.c.y, ground) - 0.4f, kColumn);
        if (col.y - ground < 0.05f) continue;
        const float opacity = std::min(atmos_edge_fade(w.dx, w.dz, kWindow) * col.fade * 0.82f * strength, 0.92f);
        if (!(opacity > 0.02f)) continue;
        atmos_push(list, kAtmosListLimit, {w.x, col.y, w.z}, 0.011f + 0.016f * std::abs(std::sin(9.3f * phi)),
                   {0.96f, 0.98f, 1.02f, opacity}, {2.0f, tilt + 0.05f * std::sin(5.1f * phi), phi, speed});
    }
}

// ---- Vents ----

void draw_vents(const AtmosFrame& f, uint8_t vent_tile, bool lava) {
    if (f.map.base_tile_layers.size() != kOxMapCells || f.map.attributes.size() != kOxMapCells) return;
    std::vector<WorldFireIn>& fires = f.e.frame_lists.fire_particles;
    const float threshold = lava ? 0.36f : 0.38f;
    const int cx = atmos_cell(std::floor(f.c.x));
    const int cz = atmos_cell(std::floor(f.c.z));
    const int x0 = std::clamp(cx - 15, 1, 254), x1 = std::clamp(cx + 15, 1, 254);
    const int z0 = std::clamp(cz - 15, 1, 254), z1 = std::clamp(cz + 15, 1, 254);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t attr = atmos_byte(f.map.attributes, x, z);
            if (atmos_byte(f.map.base_tile_layers, x, z) != vent_tile || (attr & kAtmosDeepBit)) continue;
            const float ddx = static_cast<float>(x) + 0.5f - f.c.x;
            const float ddz = static_cast<float>(z) + 0.5f - f.c.z;
            const float dist = std::sqrt(ddx * ddx + ddz * ddz);
            if (!(dist <= kVentReach)) continue;
            const float edge = atmos_vent_edge_fade(dist);
            for (const uint32_t salt : {0u, 0x85ebca77u}) {
                if (fires.size() >= kVentFireLimit) return;
                const uint32_t hash = (static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(z) * 668265263u) ^ salt;
                const float r = static_cast<float>(static_cast<double>(hash) / 4294967296.0);
                const float px = static_cast<float>(x) + 0.16f + 0.68f * atmos_fract(13.37f * r);
                const float pz = static_cast<float>(z) + 0.16f + 0.68f * atmos_fract(29.71f * r + 0.37f);
                const float noise = value_noise_fbm(px, pz, f.t);
                if (noise < threshold) continue;
                const float p = atmos_fract((0.72f + 0.34f * r) * f.t + r);
                const float heat = lava ? atmos_clamp01((noise - 0.36f) / 0.52f) : atmos_clamp01((noise - 0.38f) * 2.0f);
                const float strength = atmos_smoothstep(atmos_clamp01(p / 0.16f)) *
                                       atmos_smoothstep(atmos_clamp01((1.0f - p) / 0.3f)) * edge * heat;
                if (strength < 0.025f) continue;
                const float rise = (0.42f * p + 0.58f * p * p) * (0.55f + 0.6f * strength);
                const float sway_x = 0.07f * std::sin(3.2f * p + kAtmosTwoPi * r + 3.8f * f.t);
                const float sway_z = 0.07f * std::cos(2.9f * p + 4.71f * r + 3.3f * f.t);
                const float spin = 0.12f * std::sin(6.28f * r + 3.4f * f.t) + 0.36f * (r - 0.5f);
                const float stretch = lava ? 1.68f + 0.62f * p : 1.62f + 0.58f * p;
                const float size = (0.16f + 0.14f * strength) * (1.02f - 0.38f * p * p);
                atmos_push(fires, kVentFireLimit, {px + sway_x, atmos_ground(f, px, pz) + rise, pz + sway_z}, size,
                           {0.32f + 0.45f * (edge * heat), 1.0f, 1.0f, std::min(1.0f, 1.4f * strength)},
                           {vfx_pack_kind(0, r), 0.5f * p, spin, stretch});
            }
        }
}

}  // namespace

float atmos_count_scale(uint8_t q) { return kCountScale[std::min<uint8_t>(q, 3)]; }
float atmos_density_scale(uint8_t v) { return kDensityScale[std::min<uint8_t>(v, 3)]; }
float atmos_opacity_scale(uint8_t q) { return kOpacityScale[std::min<uint8_t>(q, 3)]; }

size_t atmos_item_count(float base, float g) {
    if (!(g > 0.0f)) return 0;
    return std::max<size_t>(1, static_cast<size_t>(std::round(base * g)));
}

float atmos_wrap(float v, float window) {
    const float half = 0.5f * window;
    float r = std::fmod(v + half, window);
    if (r < 0.0f) r += window;
    r -= half;
    return r >= half ? -half : r;  // rounding may land on the open end
}

float atmos_edge_fade(float dx, float dz, float window) {
    const float half = 0.5f * window;
    const float ax = std::abs(dx) / half, az = std::abs(dz) / half;
    return std::max(0.0f, 1.0f - ax * ax * ax) * std::max(0.0f, 1.0f - az * az * az);
}

float atmos_vent_edge_fade(float distance) { return 1.0f - atmos_clamp01((distance - 10.5f) / 5.0f); }

AtmosphereVolumeKinds atmosphere_volume_kinds(uint32_t map_id, uint8_t atmosphere_quality) {
    // As the switch below draws them: the sky map's hooks run at any quality, the rest from quality 1.
    if (map_id == kSkyMapId) return {false, false, true};
    if (map_id < 1 || map_id > 200 || atmosphere_quality == 0) return {};
    switch (map_id) {
        case 8: case 198: case 80: case 81: return {true, false, false};
        case 2: case 194: case 57: case 58: case 200: case 51: case 193: return {false, true, false};
        default: return {};
    }
}

void scene_draw_atmosphere_and_fauna(EngineState& e, glm::vec3 target, float t) {
    const uint32_t map_id = e.loaded_map_id;
    if (map_id < 1 || map_id > 200) return;
    if (!std::isfinite(t)) t = 0.0f;
    if (map_id == kSkyMapId) {
        scene_draw_aurvek_hooks(e, t);
        return;
    }
    const uint8_t q = std::min<uint8_t>(e.render_config.atmosphere_quality, 3);
    const uint8_t v = std::min<uint8_t>(e.render_config.vfx_density, 3);
    if (q == 0) return;
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) return;
    const AtmosFrame f{e, e.world.map, e.world, target, t, map_id, ws_current_map_id(e.world), q, v,
                       atmos_count_scale(q) * atmos_density_scale(v), atmos_opacity_scale(q)};
    switch (map_id) {
        case 1: case 4: case 41: case 42: case 63: case 195:
            draw_embers(f);
            if (map_id == 1) draw_vents(f, 5, true);
            if (map_id == 4) draw_vents(f, 9, true);
            break;
        case 2: case 194: draw_snow(f, 26.0f, false); break;
        case 57: case 58: case 200: draw_snow(f, 34.0f, true); break;
        case 3: case 90: case 95: case 192: draw_motes(f, 28.0f, MoteLook::Grove); break;
        case 7: case 197: draw_deep_motes(f, 10.0f, false, true); break;
        case 8: case 198:
            draw_sand(f, true);
            draw_vents(f, 8, false);
            break;
        case 80: case 81: draw_sand(f, false); break;
        case 9: case 18: case 196:
            draw_rain(f);
            if (map_id == 18) draw_fog_ring(f);
            break;
        case 11: draw_falling_sparks(f); break;
        case 24: draw_deep_motes(f, 16.0f, false, false); break;
        case 37: case 38: case 39: case 199: draw_deep_motes(f, 16.0f, true, false); break;
        case 31: draw_fog_banks(f); break;
        case 33: case 56:
            draw_fog_banks(f);
            draw_motes(f, 28.0f, MoteLook::Marsh);
            break;
        case 34: draw_flares(f); break;
        case 51: case 193:
            draw_motes(f, 24.0f, MoteLook::Garden);
            draw_petals(f);
            break;
        default: break;
    }
}

}  // namespace zo
