#include "zo_vfx/equipment/wing_auras.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

#include <glm/geometric.hpp>

namespace zo {
namespace {

constexpr float kWingTau = 6.28318530718f;

struct WingAuraNameRow {
    std::string_view short_name;
    std::string_view long_name;
    WingAuraKind kind;
};

constexpr WingAuraNameRow kWingAuraNames[] = {
    {"Storm", "WingOfStorm", WingAuraKind::Storm},
    {"Ruin", "WingOfRuin", WingAuraKind::Ruin},
    {"Soul", "WingsOfSoul", WingAuraKind::Soul},
    {"Darkness", "WingsOfDarkness", WingAuraKind::Darkness},
    {"Illusion", "WingOfIllusion", WingAuraKind::Illusion},
    {"Elf", "WingsOfElf", WingAuraKind::Elf},
    {"Spirits", "WingsOfSpirits", WingAuraKind::Spirits},
    {"Eternal", "WingOfEternal", WingAuraKind::Eternal},
    {"Heaven", "WingsOfHeaven", WingAuraKind::Heaven},
    {"Dragon", "WingsOfDragon", WingAuraKind::Dragon},
    {"Devil", "WingsOfSatan", WingAuraKind::Satan},
    {"Dimension", "WingOfDimension", WingAuraKind::Dimension},
    {"Despair", "WingOfDespair", WingAuraKind::Despair},
    {"Curse", "WingOfCurse", WingAuraKind::Curse},
};

bool wing_finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A non-finite step counts as the shortest one (clamp would pass NaN through).
float wing_dtc(float dt) { return std::isfinite(dt) ? std::clamp(dt, 0.001f, 0.05f) : 0.001f; }

uint32_t wing_xorshift(uint32_t& state) {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    if (x == 0) x = kVfxPoolZeroRng;
    state = x;
    return x;
}

float wing_unit(uint32_t r) { return static_cast<float>(static_cast<double>(r) * (1.0 / 4294967296.0)); }

void wing_push(std::vector<VfxInstance>& list, size_t limit, glm::vec3 pos, float size, glm::vec4 rgba,
               glm::vec4 params) {
    if (list.size() >= limit || !wing_finite(pos)) return;
    list.push_back({glm::vec4(pos, size), rgba, params});
}

// Everything a recipe reads: the wing's placement, the clock and the two lists.
struct WingCtx {
    const glm::mat4& m;
    std::span<const glm::mat4> pal;
    float T;
    std::vector<VfxInstance>& alpha;
    std::vector<VfxInstance>& add;

    // The wing point of bone b; false when the bone does not exist (or its point is not finite).
    bool point(uint32_t b, glm::vec3& out) const {
        if (b >= pal.size()) return false;
        out = glm::vec3(m * pal[b][3]);
        return wing_finite(out);
    }
    float g(float k) const { return std::fabs(std::sin(k * T)); }
    void jewel(uint32_t bone, float id, float size, glm::vec4 rgba, float rot) const {
        glm::vec3 p;
        if (point(bone, p)) wing_push(add, kWingAdditiveLimit, p, size, rgba, {18.0f, id, rot, 1.0f});
    }
    void veil(std::initializer_list<uint32_t> bones, float size, glm::vec4 rgba, float time, float shape) const {
        push_wing_veil_glows(add, m, pal, std::span<const uint32_t>(bones.begin(), bones.size()), size, rgba, time, shape);
    }
    // Ribbon (13) or arc (11) between two wing points, only when they are apart.
    void link(float kind, glm::vec3 a, glm::vec3 b, glm::vec4 rgba) const {
        const glm::vec3 d = b - a;
        const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(len > 0.015f)) return;
        const glm::vec3 dir = d / len;
        wing_push(add, kWingAdditiveLimit, (a + b) * 0.5f, 0.52f * len, rgba, {kind, dir.x, dir.y, dir.z});
    }
    void link(float kind, uint32_t a, uint32_t b, glm::vec4 rgba) const {
        glm::vec3 pa, pb;
        if (point(a, pa) && point(b, pb)) link(kind, pa, pb, rgba);
    }
    WingPointList points(std::initializer_list<uint32_t> bones, glm::vec3 owner) const {
        return wing_bone_points(m, pal, std::span<const uint32_t>(bones.begin(), bones.size()), owner);
    }
};

using WingJewelList = std::initializer_list<std::pair<uint32_t, float>>;
using WingBonePairs = std::initializer_list<std::pair<uint32_t, uint32_t>>;

struct WingStream {
    float rate, bright;
    std::initializer_list<glm::vec3> colours;
    float size_min, size_max, life_min, life_max, accel_y, wobble;
};

void wing_stream(VfxParticlePool& pool, const WingPointList& pts, glm::vec3 v, float dt, const WingStream& s) {
    wing_particles_spawn(pool, pts.view(), v, dt, s.rate, s.bright,
                         std::span<const glm::vec3>(s.colours.begin(), s.colours.size()), s.size_min, s.size_max,
                         s.life_min, s.life_max, s.accel_y, s.wobble);
}

WingAuraResult wing_result(glm::vec3 tint, glm::vec3 owner, float height, float radius, glm::vec3 light,
                           float intensity) {
    WingAuraResult r;
    r.tint = tint;
    r.has_light = 1;
    r.light_pos = owner + glm::vec3(0.0f, height, 0.0f);
    r.light_radius = radius;
    r.light_color = light;
    r.light_intensity = intensity;
    return r;
}

// Ageing, motion and drawing of the pool's particles; the order of the list is not kept.
void wing_pool_age_and_draw(VfxParticlePool& pool, float dtc, float T, std::vector<VfxInstance>& add) {
    auto& ps = pool.particles;
    size_t i = 0;
    while (i < ps.size()) {
        VfxPoolParticle& p = ps[i];
        if (p.age + dtc >= p.life) {
            p = ps.back();
            ps.pop_back();
            continue;  // the moved particle is processed next
        }
        const float s = p.seed;
        const float damp = std::clamp(1.0f - p.drag * dtc, 0.65f, 1.0f);
        const glm::vec3 nv(p.vel.x * damp, (p.vel.y + p.accel_y * dtc) * damp, p.vel.z * damp);
        const float a = std::sin(2.3f * p.pos.y + 3.4f * T + 11.7f * s);
        const float b = 0.45f * std::cos(7.3f * s + 2.7f * T);
        const float c = std::cos(2.1f * p.pos.x - 9.1f * s + 3.1f * T);
        p.pos += (glm::vec3(a, b, c) * p.wobble + nv) * dtc;
        p.vel = nv;
        p.spin += p.spin_rate * dtc;
        p.age += dtc;
        const float f = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float x = std::clamp(f / 0.12f, 0.0f, 1.0f) * std::clamp((1.0f - f) / 0.58f, 0.0f, 1.0f);
        const float alpha = std::clamp((3.0f - 2.0f * x) * x * x * p.peak_alpha, 0.0f, 1.0f);
        if (alpha > 0.012f)
            wing_push(add, kWingAdditiveLimit, p.pos, p.size * (0.55f * (1.0f - 0.52f * f) + 0.55f),
                      glm::vec4(p.color, alpha), {p.params[0], 19.0f * s, p.spin, p.params[1]});
        ++i;
    }
}

bool wing_ieq(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lo = [](char ch) { return (ch >= 'A' && ch <= 'Z') ? static_cast<char>(ch - 'A' + 'a') : ch; };
        if (lo(a[i]) != lo(b[i])) return false;
    }
    return true;
}

WingAuraResult wing_default_aura(const WingCtx& c, VfxParticlePool& pool, std::string_view code, glm::vec3 P,
                                 float yaw, glm::vec3 v, float dt) {
    const bool vigil = wing_ieq(code, "vigilhuntercape") || code.find("VigilHunter") != std::string_view::npos;
    const bool crimson = (code.size() == 19 && is_crimson_assassin_cape(code)) ||
                         code.find("CrimsonAssassin") != std::string_view::npos;
    const bool emperor = code.find("Emperor") != std::string_view::npos;
    const bool strong = vigil || crimson || emperor || code.find("Overrule") != std::string_view::npos;
    const bool lord = emperor || code.find("Lord") != std::string_view::npos;
    const float a = strong ? 0.92f : 0.80f, b = strong ? 0.34f : 0.24f, cc = strong ? 0.90f : 0.78f;

    struct Set {
        glm::vec4 jewel, veil;
        glm::vec3 spark0, spark1, tint, light;
        float intensity, radius;
    };
    Set set;
    if (vigil)
        set = {{0.34f, 1.72f, 1.16f, 0.9f}, {0.24f, 1.38f, 0.92f, 0.3f}, {0.32f, 1.65f, 1.08f}, {0.82f, 0.96f, 1.08f},
               {0.36f, 0.92f, 0.74f}, {0.34f, 0.94f, 0.72f}, 0.84f, -5.2f};
    else if (crimson)
        set = {{1.84f, 0.16f, 0.24f, 0.92f}, {1.46f, 0.10f, 0.18f, 0.34f}, {1.82f, 0.16f, 0.24f}, {0.98f, 0.08f, 0.18f},
               {0.96f, 0.18f, 0.26f}, {0.98f, 0.16f, 0.24f}, 0.88f, -5.2f};
    else if (lord)
        set = {{1.78f, 1.18f, 0.34f, a}, {1.55f, 0.92f, 0.24f, b}, {1.75f, 1.18f, 0.34f}, {1.82f, 0.62f, 0.18f},
               {0.95f, 0.74f, 0.38f}, {0.98f, 0.74f, 0.32f}, strong ? 0.86f : 0.70f, -5.2f};
    else
        set = {{1.78f, 0.56f, 0.18f, cc}, {1.52f, 0.42f, 0.14f, b}, {1.78f, 0.54f, 0.16f}, {1.68f, 1.02f, 0.28f},
               {0.94f, 0.56f, 0.30f}, {0.96f, 0.54f, 0.26f}, strong ? 0.84f : 0.66f, -5.0f};

    const float T = c.T;
    const glm::vec3 f(std::sin(yaw), 0.0f, std::cos(yaw)), r(std::cos(yaw), 0.0f, -std::sin(yaw));
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const float g = std::fabs(std::sin(2.8f * T));
    const float jewel_size = (strong ? 0.135f : 0.105f) + 0.025f * g;
    wing_push(c.add, kWingAdditiveLimit, P - 0.15f * f + 0.22f * r + 1.36f * up, jewel_size, set.jewel,
              {18.0f, 1.0f, 0.35f * T, 1.0f});
    wing_push(c.add, kWingAdditiveLimit, P - 0.15f * f - 0.22f * r + 1.36f * up, jewel_size, set.jewel,
              {18.0f, 2.5f, -0.35f * T, 1.0f});
    const float vs = strong ? 0.48f : 0.38f;
    wing_push(c.add, kWingAdditiveLimit, P - 0.28f * f + 1.16f * up, vs, set.veil, {19.0f, 3.1f, 5.921f - 0.32f * T, 1.08f});
    wing_push(c.add, kWingAdditiveLimit, P - 0.26f * f + 0.26f * r + 1.12f * up, 0.86f * vs, set.veil,
              {19.0f, 4.7f, 8.977f + 0.32f * (T + 1.1f), 1.04f});
    wing_push(c.add, kWingAdditiveLimit, P - 0.26f * f - 0.26f * r + 1.12f * up, 0.86f * vs, set.veil,
              {19.0f, 6.3f, 12.033f + 0.32f * (T + 2.2f), 1.04f});

    WingPointList pts;
    if (wing_finite(P)) {
        pts.push(P - 0.44f * f + 0.34f * r + 0.62f * up);
        pts.push(P - 0.46f * f + 0.17f * r + 0.58f * up);
        pts.push(P - 0.48f * f + 0.55f * up);
        pts.push(P - 0.46f * f - 0.17f * r + 0.58f * up);
        pts.push(P - 0.44f * f - 0.34f * r + 0.62f * up);
    }
    wing_stream(pool, pts, v, dt,
                {strong ? 18.0f : 11.0f, 0.0f, {set.spark0, set.spark1}, 0.05f, 0.088f, 0.58f, 0.98f, 0.62f, 0.3f});
    return wing_result(set.tint, P, 1.35f, set.radius, set.light, set.intensity);
}

WingAuraResult wing_storm(const WingCtx& c, VfxParticlePool& pool, glm::vec3 P, glm::vec3 v, float dt) {
    const float T = c.T;
    constexpr uint32_t smoke[] = {9, 20, 19, 10, 18, 28, 27, 36, 35, 38, 37, 53, 48, 62, 70, 72, 71, 78, 79, 80, 87, 90, 91, 106, 102};
    for (size_t i = 0; i < std::size(smoke); ++i) {
        glm::vec3 p;
        const float fi = static_cast<float>(i);
        if (c.point(smoke[i], p))
            wing_push(c.alpha, kWingAlphaLimit, p, 0.25f, {0.024f, 0.032f, 0.058f, 0.4f}, {6.0f, 0.19f * fi, fi + 0.65f * T, 1.0f});
    }
    c.veil({5, 58, 11, 63}, 0.56f, {0.42f, 0.68f, 1.38f, 0.34f}, T, 1.05f);
    c.veil({12, 64, 16, 68}, 0.44f, {1.35f, 0.38f, 0.16f, 0.32f}, T + 1.7f, 1.0f);
    constexpr uint32_t arcs[6][2] = {{11, 21}, {21, 29}, {63, 81}, {81, 89}, {16, 7}, {68, 60}};
    for (size_t i = 0; i < 6; ++i) {
        const float s = 0.5f + 0.5f * std::sin(1.37f * static_cast<float>(i) + 4.8f * T);
        if (!(s > 0.52f)) continue;
        const float a = std::clamp((s - 0.52f) / 0.48f, 0.22f, 1.0f) * (i < 4 ? 0.58f : 0.52f);
        const glm::vec3 rgb = i < 4 ? glm::vec3(0.52f, 0.86f, 1.55f) : glm::vec3(1.45f, 0.78f, 0.28f);
        c.link(11.0f, arcs[i][0], arcs[i][1], glm::vec4(rgb, a));
    }
    const float large = 0.185f + 0.035f * c.g(3.4f), small = 0.115f + 0.01575f * c.g(3.4f);
    for (auto [b, id] : WingJewelList{{64u, 0.0f}, {98u, 5.0f}, {12u, 11.0f}, {52u, 16.0f}})
        c.jewel(b, id, large, {1.65f, 0.38f, 0.16f, 0.92f}, 0.45f * T);
    for (auto [b, id] : WingJewelList{{69u, 2.5f}, {86u, 4.5f}, {97u, 6.5f}, {104u, 8.5f}, {105u, 10.5f}, {8u, 12.5f},
                         {26u, 14.5f}, {51u, 18.5f}, {49u, 20.5f}})
        c.jewel(b, id, small, {1.38f, 0.76f, 0.26f, 0.78f}, -0.35f * T);
    wing_stream(pool, c.points({68, 16, 7, 60, 25, 76}, P), v, dt,
                {22.0f, 0.0f, {{1.65f, 0.72f, 0.24f}, {1.75f, 0.36f, 0.14f}, {0.58f, 0.96f, 1.75f}}, 0.058f, 0.102f,
                 0.58f, 1.02f, 0.76f, 0.34f});
    const float pulse = std::max(std::sin(12.0f * T), 0.0f);
    return wing_result({0.70f, 0.82f, 0.98f}, P, 1.34f, -6.4f, {0.72f, 0.80f, 0.98f},
                       0.96f * (1.0f + 0.2f * pulse * pulse * pulse));
}

float wing_frac(float x) { return x - std::floor(x); }

WingAuraResult wing_ruin(const WingCtx& c, VfxParticlePool& pool, glm::vec3 P, glm::vec3 v, float dt) {
    const float T = c.T;
    c.veil({5, 37, 12, 44, 24, 56}, 0.56f, {0.98f, 0.32f, 1.92f, 0.38f}, T, 1.08f);
    const float root = 0.205f + 0.045f * c.g(3.2f);
    for (auto [b, id] : WingJewelList{{6u, 6.0f}, {15u, 16.0f}, {24u, 26.0f}, {56u, 59.0f}, {47u, 51.0f}, {38u, 43.0f}})
        c.jewel(b, id, root, {1.28f, 0.42f, 2.15f, 0.94f}, 0.5f * T);
    static constexpr std::array<uint32_t, 8> chains[6] = {
        {6, 7, 11, 10, 9, 8}, {15, 16, 22, 21, 20, 19, 18, 17}, {24, 25, 31, 30, 29, 28, 27, 26},
        {56, 57, 63, 62, 61, 60, 59, 58}, {47, 48, 54, 53, 52, 51, 50, 49}, {38, 39, 40, 41, 42, 43}};
    constexpr size_t lengths[6] = {6, 8, 8, 8, 8, 6};
    WingPointList pts;
    for (size_t i = 0; i < 6; ++i) {
        const auto& ch = chains[i];
        const size_t n = lengths[i];
        const float fi = static_cast<float>(i);
        glm::vec3 pr, pt;
        if (c.point(ch[0], pr) && c.point(ch[n - 1], pt)) {
            pts.push(pt);
            c.jewel(ch[n - 1], static_cast<float>(ch[n - 1]), 0.132f + 0.02475f * c.g(3.2f), {1.18f, 0.48f, 2.08f, 0.84f},
                    -0.42f * T);
            c.link(13.0f, pr, pt, {0.92f, 0.32f, 1.95f, 0.52f});
            if (0.5f + 0.5f * std::sin(1.1f * fi + 4.6f * T) > 0.4f) c.link(11.0f, pr, pt, {1.02f, 0.38f, 1.98f, 0.68f});
        }
        const float u = wing_frac(0.53f * fi + 3.1f * T) * static_cast<float>(n - 1);
        if (!(u >= 0.0f && u < static_cast<float>(n - 1))) continue;
        const size_t k = static_cast<size_t>(u);
        const uint32_t a = ch[k], b = ch[k + 1];
        glm::vec3 pa, pb;
        if (!c.point(a, pa) || !c.point(b, pb)) continue;
        const float h = 0.75f + 0.25f * static_cast<float>(k) / static_cast<float>(n - 1);
        c.link(11.0f, pa, pb, {1.12f * h, 0.42f * h, 2.08f * h, 0.78f});
        wing_push(c.add, kWingAdditiveLimit, pa + wing_frac(u) * (pb - pa), 0.145f * h, {1.35f, 0.52f, 2.18f, 0.88f},
                  {18.0f, static_cast<float>(a) + fi + 0.3f, 0.8f * T, 1.0f});
    }
    if (pts.count > 0)
        wing_stream(pool, pts, v, dt,
                    {24.0f, 0.0f, {{1.22f, 0.40f, 2.08f}, {0.76f, 0.50f, 2.18f}}, 0.060f, 0.106f, 0.60f, 1.04f, 0.48f, 0.38f});
    return wing_result({0.88f, 0.48f, 1.0f}, P, 1.38f, -6.2f, {0.84f, 0.42f, 1.0f}, 0.98f);
}

WingAuraResult wing_darkness(const WingCtx& c, VfxParticlePool& pool, glm::vec3 P, glm::vec3 v, float dt) {
    const float T = c.T;
    c.veil({19, 27, 4, 14, 21, 29, 6, 12}, 0.48f, {0.82f, 0.30f, 1.85f, 0.38f}, T, 1.05f);
    constexpr uint32_t pairs[10][2] = {{22, 30}, {21, 29}, {20, 28}, {19, 27}, {18, 26}, {7, 11}, {6, 12}, {5, 13}, {4, 14}, {3, 15}};
    WingPointList pts;
    for (size_t i = 0; i < 10; ++i) {
        glm::vec3 pa, pb;
        if (!c.point(pairs[i][0], pa) || !c.point(pairs[i][1], pb)) continue;
        const float fi = static_cast<float>(i);
        pts.push(pb);
        c.link(13.0f, pa, pb, {0.92f, 0.32f, 2.05f, 0.84f * (0.82f + 0.18f * std::sin(0.75f * fi + 4.2f * T))});
        const float h = 0.56f + 0.44f * (0.5f + 0.5f * std::sin(0.83f * fi + 6.4f * T));
        c.link(11.0f, pa, pb, {1.18f * h, 0.46f * h, 2.35f * h, 0.86f * h});
        wing_push(c.add, kWingAdditiveLimit, pa, 0.138f + 0.035f * c.g(4.0f), {0.96f, 0.38f, 2.05f, 0.9f},
                  {18.0f, static_cast<float>(pairs[i][0]) + fi, 0.4f * T, 1.0f});
        wing_push(c.add, kWingAdditiveLimit, pb, 0.102f + 0.0175f * c.g(4.0f), {1.12f, 0.48f, 2.15f, 0.8f},
                  {18.0f, static_cast<float>(pairs[i][1]) + fi + 0.5f, -0.4f * T, 1.0f});
    }
    constexpr uint32_t chain[6][2] = {{30, 29}, {29, 28}, {28, 27}, {11, 12}, {12, 13}, {13, 14}};
    for (size_t i = 0; i < 6; ++i)
        if (0.5f + 0.5f * std::sin(1.15f * static_cast<float>(i) + 5.8f * T) > 0.42f)
            c.link(11.0f, chain[i][0], chain[i][1], {0.90f, 0.40f, 1.95f, 0.68f});
    if (pts.count > 0)
        wing_stream(pool, pts, v, dt,
                    {22.0f, 0.0f, {{1.02f, 0.36f, 2.05f}, {0.64f, 0.46f, 2.15f}}, 0.056f, 0.098f, 0.56f, 0.96f, 0.48f, 0.38f});
    return wing_result({0.82f, 0.44f, 1.0f}, P, 1.38f, -6.0f, {0.78f, 0.38f, 1.0f}, 0.96f);
}

WingAuraResult wing_named(WingAuraKind kind, const WingCtx& c, VfxParticlePool& pool, glm::vec3 P, glm::vec3 v,
                          float dt) {
    const float T = c.T;
    switch (kind) {
    case WingAuraKind::Storm: return wing_storm(c, pool, P, v, dt);
    case WingAuraKind::Ruin: return wing_ruin(c, pool, P, v, dt);
    case WingAuraKind::Darkness: return wing_darkness(c, pool, P, v, dt);
    case WingAuraKind::Soul: {
        c.veil({22, 48, 26, 52}, 0.5f, {0.26f, 0.82f, 1.78f, 0.34f}, T, 1.05f);
        const float g = c.g(2.8f);
        for (auto [b, id] : WingJewelList{{40u, 30.0f}, {66u, 31.0f}, {24u, 32.0f}, {50u, 33.0f}, {28u, 34.0f}, {54u, 35.0f},
                             {71u, 36.0f}, {74u, 37.0f}}) {
            const float q = 0.76f + 0.24f * std::fabs(std::sin(3.4f * T + 1.25f * (id - 30.0f)));
            const float base = id < 32.0f ? 0.142f : 0.112f;
            c.jewel(b, id, (base + 0.028f * g) * q, {0.36f, 0.96f, 1.98f, 0.84f * q}, 0.38f * T);
        }
        wing_stream(pool, c.points({24, 50, 28, 54, 71, 74}, P), v, dt,
                    {18.0f, 0.0f, {{0.34f, 0.95f, 1.98f}, {0.95f, 1.38f, 2.05f}}, 0.052f, 0.092f, 0.58f, 1.00f, 0.38f, 0.34f});
        return wing_result({0.48f, 0.82f, 1.0f}, P, 1.35f, -5.2f, {0.38f, 0.78f, 1.0f}, 0.84f);
    }
    case WingAuraKind::Illusion: {
        c.veil({11, 29}, 0.54f, {0.24f, 1.15f, 1.48f, 0.20f}, T, 1.06f);
        c.veil({12, 30}, 0.48f, {0.68f, 0.48f, 1.55f, 0.18f}, T + 1.4f, 1.04f);
        constexpr uint32_t bones[] = {4, 9, 13, 14, 26, 32, 31, 33};
        const float g = c.g(2.4f);
        for (size_t i = 0; i < 8; ++i) {
            const float p = 0.72f + 0.28f * std::fabs(std::cos(1.35f * static_cast<float>(i) + 3.6f * T));
            const glm::vec4 rgba = i % 2 == 0 ? glm::vec4(0.32f, 1.38f, 1.58f, 0.78f * p) : glm::vec4(0.42f, 1.48f, 1.08f, 0.74f * p);
            c.jewel(bones[i], static_cast<float>(bones[i]), (0.095f + 0.022f * g) * p, rgba, 0.35f * T);
        }
        wing_stream(pool, c.points({13, 31, 14, 32, 3, 22}, P), v, dt,
                    {36.0f, 1.0f, {{0.42f, 1.42f, 1.82f}, {1.52f, 1.22f, 0.46f}, {0.92f, 0.64f, 1.82f}, {0.42f, 1.52f, 1.08f}},
                     0.072f, 0.135f, 0.84f, 1.42f, -0.15f, 0.44f});
        const float s = 0.5f + 0.5f * std::sin(2.4f * T);
        return wing_result({0.68f, 0.95f, 1.0f}, P, 1.38f, -5.6f,
                           {0.52f + 0.38f * (1.0f - s), 0.78f + 0.22f * s, 0.88f + 0.12f * s}, 0.88f);
    }
    case WingAuraKind::Elf: {
        c.veil({2, 4, 6, 8}, 0.42f, {0.48f, 1.25f, 1.65f, 0.19f}, T, 1.04f);
        const float size = 0.088f + 0.02f * c.g(2.6f);
        for (auto [b, id] : WingJewelList{{3u, 3.0f}, {5u, 6.0f}, {9u, 11.0f}, {7u, 10.0f}})
            c.jewel(b, id, size, {0.62f, 1.38f, 1.78f, 0.78f}, 0.35f * T);
        wing_stream(pool, c.points({3, 5, 9, 7}, P), v, dt,
                    {22.0f, 1.0f, {{0.58f, 1.40f, 1.78f}, {1.02f, 0.80f, 1.82f}, {1.28f, 1.42f, 1.68f}}, 0.066f, 0.120f,
                     0.78f, 1.30f, -0.12f, 0.34f});
        return wing_result({0.74f, 0.94f, 1.0f}, P, 1.35f, -5.0f, {0.62f, 0.92f, 1.0f}, 0.76f);
    }
    case WingAuraKind::Spirits: {
        c.veil({2, 14, 5, 11}, 0.48f, {0.28f, 1.35f, 1.18f, 0.20f}, T, 1.05f);
        const float size = 0.098f + 0.024f * c.g(2.8f);
        for (auto [b, id] : WingJewelList{{3u, 3.0f}, {15u, 16.0f}}) c.jewel(b, id, size, {1.48f, 1.26f, 0.48f, 0.80f}, 0.38f * T);
        for (auto [b, id] : WingJewelList{{6u, 8.0f}, {12u, 15.0f}, {9u, 13.0f}, {18u, 23.0f}})
            c.jewel(b, id, size, {0.34f, 1.48f, 1.28f, 0.78f}, 0.38f * T);
        wing_stream(pool, c.points({6, 12, 18, 9, 3, 15}, P), v, dt,
                    {28.0f, 1.0f, {{0.36f, 1.52f, 1.35f}, {1.42f, 1.28f, 0.46f}, {0.76f, 0.64f, 1.78f}}, 0.072f, 0.132f,
                     0.82f, 1.38f, -0.14f, 0.38f});
        return wing_result({0.56f, 1.0f, 0.92f}, P, 1.35f, -5.2f, {0.42f, 0.96f, 0.88f}, 0.82f);
    }
    case WingAuraKind::Eternal: {
        c.veil({15, 31, 8, 24, 38, 56}, 0.56f, {0.28f, 0.78f, 1.85f, 0.36f}, T, 1.06f);
        const float g = c.g(3.0f);
        for (auto [b, id] : WingJewelList{{24u, 0.0f}, {31u, 1.0f}, {15u, 2.0f}, {8u, 3.0f}, {53u, 4.0f}, {35u, 5.0f}})
            c.jewel(b, id, 0.165f + 0.036f * g, {1.35f, 1.52f, 2.05f, 0.92f}, 0.42f * T);
        for (auto [b, id] : WingJewelList{{22u, 20.0f}, {25u, 22.0f}, {30u, 24.0f}, {32u, 26.0f}, {16u, 28.0f}, {12u, 30.0f},
                             {7u, 32.0f}, {57u, 34.0f}, {40u, 36.0f}})
            c.jewel(b, id, 0.122f + 0.0234f * g, {0.34f, 0.88f, 2.05f, 0.84f}, -0.36f * T);
        c.link(13.0f, 15u, 8u, {0.38f, 0.92f, 2.05f, 0.48f});
        c.link(13.0f, 31u, 24u, {0.38f, 0.92f, 2.05f, 0.48f});
        wing_stream(pool, c.points({5, 21, 6, 22, 11, 27}, P), v, dt,
                    {22.0f, 0.0f, {{0.36f, 0.96f, 2.05f}, {1.35f, 1.55f, 2.15f}, {1.45f, 1.22f, 0.62f}}, 0.056f, 0.098f,
                     0.62f, 1.08f, 0.42f, 0.36f});
        return wing_result({0.56f, 0.82f, 1.0f}, P, 1.38f, -5.8f, {0.44f, 0.76f, 1.0f}, 0.95f);
    }
    case WingAuraKind::Heaven: {
        c.veil({2, 6, 3, 7}, 0.44f, {0.68f, 0.92f, 1.55f, 0.22f}, T, 1.04f);
        const float size = 0.098f + 0.022f * c.g(2.5f);
        for (auto [b, id] : WingJewelList{{1u, 1.0f}, {5u, 6.0f}}) c.jewel(b, id, size, {1.38f, 1.24f, 0.82f, 0.78f}, 0.32f * T);
        for (auto [b, id] : WingJewelList{{3u, 5.0f}, {7u, 10.0f}, {4u, 8.0f}, {8u, 13.0f}})
            c.jewel(b, id, size, {0.82f, 1.15f, 1.75f, 0.76f}, 0.32f * T);
        wing_stream(pool, c.points({4, 8, 3, 7}, P), v, dt,
                    {14.0f, 0.0f, {{0.88f, 1.18f, 1.78f}, {1.42f, 1.28f, 0.86f}}, 0.048f, 0.086f, 0.58f, 0.98f, 0.34f, 0.30f});
        return wing_result({0.85f, 0.92f, 1.0f}, P, 1.35f, -5.0f, {0.80f, 0.90f, 1.0f}, 0.76f);
    }
    case WingAuraKind::Dragon: {
        c.veil({22, 50, 28, 56}, 0.5f, {1.55f, 0.46f, 0.14f, 0.34f}, T, 1.05f);
        const float g = c.g(3.2f);
        for (auto [b, id] : WingJewelList{{42u, 42.0f}, {70u, 71.0f}})
            c.jewel(b, id, 0.145f + 0.028f * g, {1.85f, 0.62f, 0.16f, 0.88f}, 0.44f * T);
        for (auto [b, id] : WingJewelList{{24u, 26.0f}, {52u, 55.0f}, {30u, 34.0f}, {58u, 63.0f}, {34u, 40.0f}, {62u, 69.0f}})
            c.jewel(b, id, 0.105f + 0.028f * g, {1.75f, 0.88f, 0.22f, 0.78f}, 0.44f * T);
        wing_stream(pool, c.points({24, 52, 30, 58, 34, 62}, P), v, dt,
                    {20.0f, 0.0f, {{1.82f, 0.58f, 0.14f}, {1.92f, 1.02f, 0.24f}}, 0.055f, 0.096f, 0.58f, 1.00f, 0.86f, 0.38f});
        return wing_result({1.0f, 0.54f, 0.24f}, P, 1.35f, -5.4f, {1.0f, 0.48f, 0.16f}, 0.90f);
    }
    case WingAuraKind::Satan: {
        c.veil({2, 6, 3, 7}, 0.44f, {1.48f, 0.28f, 0.10f, 0.32f}, T, 1.04f);
        const float g = c.g(3.0f);
        for (auto [b, id] : WingJewelList{{1u, 1.0f}, {5u, 6.0f}})
            c.jewel(b, id, 0.118f + 0.024f * g, {1.72f, 0.42f, 0.14f, 0.80f}, 0.4f * T);
        for (auto [b, id] : WingJewelList{{3u, 5.0f}, {7u, 10.0f}, {4u, 8.0f}, {8u, 13.0f}})
            c.jewel(b, id, 0.092f + 0.024f * g, {1.72f, 0.42f, 0.14f, 0.80f}, 0.4f * T);
        wing_stream(pool, c.points({4, 8, 3, 7}, P), v, dt,
                    {15.0f, 0.0f, {{1.72f, 0.34f, 0.10f}, {1.82f, 0.72f, 0.18f}}, 0.050f, 0.088f, 0.55f, 0.94f, 0.80f, 0.34f});
        return wing_result({1.0f, 0.44f, 0.22f}, P, 1.35f, -5.0f, {1.0f, 0.38f, 0.16f}, 0.80f);
    }
    case WingAuraKind::Dimension: {
        c.veil({8, 20, 31, 43}, 0.54f, {1.45f, 0.98f, 0.28f, 0.32f}, T, 1.05f);
        c.veil({15, 38, 19, 42}, 0.5f, {1.05f, 0.32f, 1.78f, 0.34f}, T + 1.5f, 1.05f);
        const float g = c.g(2.6f);
        for (auto [b, id] : WingJewelList{{7u, 0.0f}, {30u, 1.0f}, {31u, 2.0f}, {43u, 3.0f}, {8u, 4.0f}, {20u, 5.0f}})
            c.jewel(b, id, 0.162f + 0.036f * g, {1.68f, 1.18f, 0.34f, 0.90f}, 0.42f * T);
        for (auto [b, id] : WingJewelList{{29u, 20.0f}, {38u, 21.0f}, {42u, 22.0f}, {19u, 23.0f}, {15u, 24.0f}, {6u, 25.0f}})
            c.jewel(b, id, 0.152f + 0.036f * g, {1.18f, 0.38f, 1.92f, 0.88f}, -0.38f * T);
        for (auto [a, b] : WingBonePairs{{8u, 15u}, {31u, 38u}, {20u, 19u}, {43u, 42u}})
            c.link(13.0f, a, b, {1.18f, 0.56f, 1.85f, 0.48f});
        wing_stream(pool, c.points({11, 34, 14, 37, 15, 38}, P), v, dt,
                    {22.0f, 0.3f, {{1.68f, 1.18f, 0.36f}, {1.18f, 0.38f, 1.95f}, {1.45f, 0.62f, 1.75f}}, 0.058f, 0.105f,
                     0.64f, 1.12f, 0.34f, 0.38f});
        return wing_result({0.92f, 0.68f, 0.98f}, P, 1.38f, -5.8f, {0.92f, 0.62f, 0.98f}, 0.92f);
    }
    case WingAuraKind::Despair: {
        c.veil({11, 24, 12, 25}, 0.48f, {1.38f, 0.24f, 1.05f, 0.34f}, T, 1.05f);
        constexpr uint32_t bones[] = {10, 23, 12, 25, 13, 26, 8, 21};
        const float g = c.g(2.8f);
        for (size_t i = 0; i < 8; ++i) {
            const float e = 0.74f + 0.26f * std::fabs(std::sin(1.4f * static_cast<float>(i) + 3.2f * T));
            c.jewel(bones[i], static_cast<float>(bones[i] + i), (0.118f + 0.026f * g) * e, {1.48f, 0.28f, 1.18f, 0.84f * e},
                    0.4f * T);
        }
        c.link(13.0f, 10u, 13u, {1.35f, 0.24f, 1.08f, 0.46f});
        c.link(13.0f, 23u, 26u, {1.35f, 0.24f, 1.08f, 0.46f});
        wing_stream(pool, c.points({13, 26, 12, 25, 8, 21}, P), v, dt,
                    {18.0f, 0.0f, {{1.48f, 0.26f, 1.12f}, {0.98f, 0.28f, 1.65f}}, 0.052f, 0.092f, 0.58f, 1.00f, 0.42f, 0.36f});
        return wing_result({0.92f, 0.38f, 0.88f}, P, 1.35f, -5.2f, {0.92f, 0.32f, 0.86f}, 0.84f);
    }
    case WingAuraKind::Curse: {
        c.veil({6, 14, 7, 15}, 0.42f, {1.18f, 0.26f, 1.08f, 0.30f}, T, 1.04f);
        const float size = 0.095f + 0.022f * c.g(2.6f);
        for (auto [b, id] : WingJewelList{{2u, 2.0f}, {10u, 11.0f}, {6u, 8.0f}, {14u, 17.0f}, {8u, 12.0f}, {16u, 21.0f}})
            c.jewel(b, id, size, {1.32f, 0.30f, 1.18f, 0.78f}, 0.36f * T);
        wing_stream(pool, c.points({8, 16, 4, 12}, P), v, dt,
                    {14.0f, 0.0f, {{1.28f, 0.28f, 1.08f}, {0.88f, 0.30f, 1.48f}}, 0.048f, 0.086f, 0.55f, 0.94f, 0.38f, 0.32f});
        return wing_result({0.88f, 0.38f, 0.82f}, P, 1.35f, -4.8f, {0.86f, 0.32f, 0.78f}, 0.74f);
    }
    case WingAuraKind::Default: break;
    }
    return {};
}

}  // namespace

std::string_view wing_effect_name(std::string_view effect_kind, std::string_view code) {
    return (effect_kind.empty() || effect_kind == "None") ? code : effect_kind;
}

WingAuraKind wing_aura_kind(std::string_view name) {
    for (const WingAuraNameRow& row : kWingAuraNames)
        if (name == row.short_name || name == row.long_name) return row.kind;
    return WingAuraKind::Default;
}

bool is_crimson_assassin_cape(std::string_view code) { return wing_ieq(code, "crimsonassassincape"); }

WingPointList wing_bone_points(const glm::mat4& wing_matrix, std::span<const glm::mat4> palette,
                               std::span<const uint32_t> bones, glm::vec3 owner_pos) {
    WingPointList out;
    for (uint32_t b : bones) {
        if (b >= palette.size()) continue;
        const glm::vec3 p(wing_matrix * palette[b][3]);
        if (wing_finite(p)) out.push(p);
    }
    if (out.count == 0 && wing_finite(owner_pos)) {
        out.push({owner_pos.x - 0.65f, owner_pos.y + 1.45f, owner_pos.z - 0.22f});
        out.push({owner_pos.x + 0.65f, owner_pos.y + 1.45f, owner_pos.z - 0.22f});
    }
    return out;
}

void push_wing_veil_glows(std::vector<VfxInstance>& additive_list, const glm::mat4& wing_matrix,
                          std::span<const glm::mat4> palette, std::span<const uint32_t> bones, float size,
                          glm::vec4 rgba, float time, float shape) {
    for (size_t i = 0; i < bones.size(); ++i) {
        const uint32_t b = bones[i];
        if (b >= palette.size()) continue;
        const float fi = static_cast<float>(i);
        const float m = 0.92f + 0.08f * std::sin(1.37f * fi + 2.4f * time);
        const float p = 0.37f * static_cast<float>(b + 3 * i);
        const float turn = (static_cast<uint64_t>(p) % 2 == 0) ? 0.32f * time : -0.32f * time;
        wing_push(additive_list, kWingAdditiveLimit, glm::vec3(wing_matrix * palette[b][3]), size * m,
                  {rgba.r, rgba.g, rgba.b, rgba.a * m}, {19.0f, p, 1.91f * p + turn, shape});
    }
}

void wing_particles_spawn(VfxParticlePool& pool, std::span<const glm::vec3> points, glm::vec3 anchor_velocity, float dt,
                          float rate, float bright_chance, std::span<const glm::vec3> colours, float size_min,
                          float size_max, float life_min, float life_max, float accel_y, float wobble) {
    if (points.empty() || colours.empty()) return;
    const float dtc = wing_dtc(dt);
    const float speed = std::sqrt(glm::dot(anchor_velocity, anchor_velocity));
    const float boost = std::isfinite(speed) ? std::min(0.36f * speed, 1.45f) : 0.0f;
    const float due = (1.0f + boost) * dtc * rate + pool.emit_carry;
    if (!(due >= 1.0f)) {
        pool.emit_carry = std::isfinite(due) ? std::clamp(due, 0.0f, 2.0f) : 0.0f;
        return;
    }
    const float whole = std::floor(due);
    const int n = static_cast<int>(std::min(whole, 14.0f));
    pool.emit_carry = std::clamp(due - static_cast<float>(n), 0.0f, 2.0f);
    const glm::vec3 inherited = speed > 0.15f && std::isfinite(speed) ? -0.18f * anchor_velocity : glm::vec3(0.0f);
    auto pick = [](float u, size_t count) { return std::min(static_cast<size_t>(u * static_cast<float>(count)), count - 1); };
    auto sym = [](float u) { return 2.0f * u - 1.0f; };
    for (int k = 0; k < n; ++k) {
        float u[14];
        for (int d = 1; d <= 13; ++d) u[d] = wing_unit(wing_xorshift(pool.rng));
        VfxPoolParticle p;
        p.pos = points[pick(u[1], points.size())] + glm::vec3(sym(u[2]) * 0.11f, sym(u[3]) * 0.09f, sym(u[4]) * 0.11f);
        const bool bright = bright_chance > u[5];
        p.color = colours[pick(u[6], colours.size())];
        p.size = (size_min + u[7] * (size_max - size_min)) * (bright ? 1.08f : 1.0f);
        p.life = life_min + u[8] * (life_max - life_min);
        p.vel = {inherited.x + sym(u[9]) * 0.24f, inherited.y + sym(u[10]) * 0.18f + 0.32f * accel_y,
                 inherited.z + sym(u[11]) * 0.24f};
        p.seed = u[12];
        p.spin = kWingTau * p.seed;
        p.spin_rate = sym(u[13]) * (bright ? 2.4f : 1.2f);
        p.peak_alpha = bright ? 0.92f : 0.86f;
        p.age = 0.0f;
        p.accel_y = accel_y;
        p.wobble = wobble;
        p.drag = 1.65f;
        p.params = bright ? std::array<float, 2>{16.0f, 1.0f} : std::array<float, 2>{17.0f, 1.38f};
        if (pool.particles.size() >= kVfxPoolMaxParticles) {
            pool.particles.front() = pool.particles.back();
            pool.particles.pop_back();
        }
        pool.particles.push_back(p);
    }
}

WingAuraResult vfx_wing_aura(VfxParticlePool& pool, std::string_view effect_kind, std::string_view code,
                             const glm::mat4& wing_matrix, std::span<const glm::mat4> palette, glm::vec3 owner_pos,
                             float owner_yaw, float dt, float time, std::vector<VfxInstance>& alpha_list,
                             std::vector<VfxInstance>& additive_list) {
    const std::string_view name = wing_effect_name(effect_kind, code);
    const float dtc = wing_dtc(dt);
    const float T = std::isfinite(time) ? time : 0.0f;
    const float yaw = std::isfinite(owner_yaw) ? owner_yaw : 0.0f;

    if (pool.owner_key != code) {
        pool.particles.clear();
        pool.owner_key.assign(code);
        pool.has_anchor = 1;
        pool.anchor_pos = owner_pos;
        pool.emit_carry = 0.0f;
    }
    const glm::vec3 moved = owner_pos - pool.anchor_pos;
    const float moved_sq = glm::dot(moved, moved);
    // A jump of 3 m or more is a teleport: the stream spawns as if standing still.
    const glm::vec3 v = (pool.has_anchor != 0 && moved_sq < 9.0f) ? moved / dtc : glm::vec3(0.0f);
    pool.has_anchor = 1;
    pool.anchor_pos = owner_pos;

    wing_pool_age_and_draw(pool, dtc, T, additive_list);

    const WingCtx ctx{wing_matrix, palette, T, alpha_list, additive_list};
    const WingAuraKind kind = wing_aura_kind(name);
    if (kind == WingAuraKind::Default) return wing_default_aura(ctx, pool, code, owner_pos, yaw, v, dtc);
    return wing_named(kind, ctx, pool, owner_pos, v, dtc);
}

}  // namespace zo
