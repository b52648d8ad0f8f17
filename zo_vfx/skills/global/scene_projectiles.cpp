#include "zo_vfx/skills/global/scene_projectiles.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <limits>
#include <span>

#include <xmmintrin.h>
#include <emmintrin.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "platform/numeric.h"
#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kProjStepsPerSecond = 25.0f;
constexpr uint32_t kProjBolts = 8;
constexpr int kProjTrailSteps = 14;

// The per-bolt values a frame needs, with the position's step-independent terms.
struct ProjBoltPath {
    glm::dvec3 start{0.0};
    glm::dvec3 target{0.0};
    double base = 0.0;
    double flight = 30.0;
    double m = 0.0;
    bool even = false;
};

// The target jitter of bolt value m in its ten-step window F (three cosines). A bolt keeps its
// window for ten steps (0.4 s), so the jitters of the last frames' windows are kept, keyed bit for bit
// by m and F: the same values without the cosines.
glm::dvec3 proj_jitter(double m, double F) {
    struct Entry {
        uint64_t m = 0, F = 0;
        bool used = false;
        glm::dvec3 jitter{0.0};
    };
    thread_local std::array<Entry, 1024> kept{};
    const uint64_t mb = std::bit_cast<uint64_t>(m), Fb = std::bit_cast<uint64_t>(F);
    Entry& e = kept[((mb * 0x9E3779B97F4A7C15ull) ^ (Fb * 0xC2B2AE3D27D4EB4Full)) >> 54];
    if (e.used && e.m == mb && e.F == Fb) return e.jitter;
    const double jb = 51231.0 * m;
    e = {mb, Fb, true,
         glm::dvec3(0.25 * std::cos(0.01 * (jb + F)), 0.25 * std::cos(0.01 * (jb + 7422.0 + F)),
                    0.25 * std::cos(0.01 * (jb + 3711.0 + F)))};
    return e.jitter;
}

// The swing direction and target jitter at u; the position's other terms depend on sigma only.
struct ProjSwing {
    double s1 = 0.0, c1 = 1.0, s2 = 0.0, c2 = 1.0, s3 = 0.0, c3 = 1.0;
    double jitter_floor = std::numeric_limits<double>::quiet_NaN();
    glm::dvec3 jitter{0.0};

    void set(double u) {
        s1 = std::sin(0.0613 * u), c1 = std::cos(0.0613 * u);
        s2 = std::sin(0.048 * (u + 55555.0)), c2 = std::cos(0.048 * (u + 55555.0));
        s3 = std::sin(0.1113 * (u + 11111.0)), c3 = std::cos(0.1113 * (u + 11111.0));
    }
    void set_jitter(double u, double m) {
        const double F = std::floor(u / 10.0);
        if (F == jitter_floor) return;  // the jitter moves only every ten steps
        jitter_floor = F;
        jitter = proj_jitter(m, F);
    }
};

// The angle steps of one whole step of u (sin, cos of 0.0613, 0.048 and 0.1113).
struct ProjSwingStep {
    double s1, c1, s2, c2, s3, c3;
};

ProjSwingStep proj_swing_step() {
    return {std::sin(0.0613), std::cos(0.0613), std::sin(0.048), std::cos(0.048), std::sin(0.1113), std::cos(0.1113)};
}

void proj_rotate(double& s, double& c, double ds, double dc, double sign) {
    const double ns = s * dc + sign * c * ds;
    c = c * dc - sign * s * ds;
    s = ns;
}

double proj_u(const ProjBoltPath& b, double sigma) {
    const double u = b.base + sigma;
    return (b.even ? -u : u) + 53731.0 * b.m;
}

glm::vec3 proj_place(const ProjBoltPath& b, const ProjSwing& sw, double sigma) {
    const double r = std::max(0.0, b.flight - sigma);
    const double q = r * 40.0 / 30.0;
    const double w = (q < 10.0 ? 7.0 * q : q + 60.0) * 30.0 / b.flight;
    const double amp = std::min(15.0 * std::max(0.0, 40.0 - q), 150.0) / 100.0;
    const glm::dvec3 d(sw.s1 * sw.s2 * sw.c3 - sw.s3 * sw.c2, sw.c1 * sw.s2, sw.s1 * sw.s2 * sw.s3 + sw.c3 * sw.c2);
    const glm::dvec3 pos = ((b.target + sw.jitter) * (100.0 - w) + (b.start + amp * d) * w) / 100.0;
    return glm::vec3(pos) + glm::vec3(0.0f, 1.0f, 0.0f);
}

// Two doubles in one SSE register. Each lane operation below is the IEEE operation proj_place
// makes, in the same order (max and min with proj_place's operand roles), so each lane's result is
// proj_place's bit for bit.
using F64x2 = double __attribute__((vector_size(16)));

F64x2 proj_splat(double v) { return F64x2{v, v}; }

// proj_place for two trail points at once: their divisions overlap instead of queueing.
void proj_place_pair(const ProjBoltPath& b, const ProjSwing& sa, double sigma_a, const ProjSwing& sb, double sigma_b,
                     glm::vec3& out_a, glm::vec3& out_b) {
    const F64x2 zero{0.0, 0.0};
    const F64x2 flight = proj_splat(b.flight);
    // std::max(0.0, x) is (0 < x ? x : 0), which maxpd(x, 0) gives for every x, NaN and zeros too.
    const F64x2 r = _mm_max_pd(flight - F64x2{sigma_a, sigma_b}, zero);
    const F64x2 q = r * 40.0 / 30.0;
    const auto near = q < proj_splat(10.0);
    const F64x2 lead = near ? 7.0 * q : q + 60.0;
    const F64x2 w = lead * 30.0 / flight;
    // std::min(x, 150) is (150 < x ? 150 : x): minpd(150, x).
    const F64x2 amp = _mm_min_pd(proj_splat(150.0), 15.0 * F64x2(_mm_max_pd(40.0 - q, zero))) / 100.0;
    const F64x2 s1{sa.s1, sb.s1}, c1{sa.c1, sb.c1}, s2{sa.s2, sb.s2}, c2{sa.c2, sb.c2}, s3{sa.s3, sb.s3},
        c3{sa.c3, sb.c3};
    const F64x2 d[3] = {s1 * s2 * c3 - s3 * c2, c1 * s2, s1 * s2 * s3 + c3 * c2};
    const F64x2 keep = 100.0 - w;
    float pos[3][2];
    for (int k = 0; k < 3; ++k) {
        const F64x2 aim = F64x2{b.target[k], b.target[k]} + F64x2{sa.jitter[k], sb.jitter[k]};
        const F64x2 p = (aim * keep + (proj_splat(b.start[k]) + amp * d[k]) * w) / 100.0;
        pos[k][0] = static_cast<float>(p[0]);
        pos[k][1] = static_cast<float>(p[1]);
    }
    out_a = glm::vec3(pos[0][0], pos[1][0], pos[2][0]) + glm::vec3(0.0f, 1.0f, 0.0f);
    out_b = glm::vec3(pos[0][1], pos[1][1], pos[2][1]) + glm::vec3(0.0f, 1.0f, 0.0f);
}

// The position at step `sigma`. The angles run in double: u reaches millions, where a float's step
// would make the swing jump.
glm::vec3 proj_position(const ProjBoltPath& b, double sigma) {
    const double u = proj_u(b, sigma);
    ProjSwing sw;
    sw.set(u);
    sw.set_jitter(u, b.m);
    return proj_place(b, sw, sigma);
}

ProjBoltPath proj_path(const SceneProjectile& p, const SceneProjectileBolt& bolt, uint32_t i, const glm::vec3& target) {
    ProjBoltPath b;
    b.start = glm::dvec3(p.origin) + glm::dvec3(0.0, i >= 4 ? 0.9 : 0.0, 0.0);
    b.target = glm::dvec3(target);
    b.base = std::floor(25.0 * static_cast<double>(p.spawn_time));
    b.flight = static_cast<double>(bolt.flight);
    b.m = static_cast<double>(bolt.m);
    b.even = bolt.m % 2u == 0u;
    return b;
}

// A crossed streak along one of the star's axes: exactly what the streak primitive draws.
void proj_star_streak(const SkillPrimitives& P, VfxLayer& add, const glm::vec3& at, const glm::vec3& axis, float hw,
                      float hl, float phase, const glm::vec4& colour) {
    P.spark_streak(add, at, axis, hw, hl, phase, colour);
}

}  // namespace

uint32_t scene_projectile_mix(uint32_t x) {
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

uint32_t scene_projectile_key(float spawn_time, const glm::vec3& origin) {
    const uint32_t ms = saturating_cast<uint32_t>(spawn_time * 1000.0f);
    const uint32_t x = static_cast<uint32_t>(saturating_cast<int32_t>(origin.x * 131.0f));
    return ms ^ (x * 0x9E3779B1u);
}

SceneProjectileBolt scene_projectile_bolt(uint32_t key, uint32_t i) {
    SceneProjectileBolt b;
    const uint32_t seed = key * 0x9E3779B1u;
    b.hash = scene_projectile_mix(seed ^ (0x27D4EB2Fu + i * 0x85EBCA6Bu));
    b.k = b.hash % 10u;
    b.m = key % 50u + i;
    b.flight = 30u + b.k;
    b.life = 40u + b.k;
    return b;
}

uint32_t scene_projectile_dart_life(uint32_t key, uint32_t i) { return scene_projectile_bolt(key, i).life; }

glm::vec3 scene_projectile_bolt_position(const SceneProjectile& projectile, uint32_t i, float sigma,
                                         const glm::vec3& target) {
    const SceneProjectileBolt bolt = scene_projectile_bolt(projectile.key, i);
    return proj_position(proj_path(projectile, bolt, i, target), static_cast<double>(sigma));
}

bool vfx_projectile_flight(VfxBatch& batch, const SceneProjectile& p, const glm::vec3& target, const glm::vec3& eye,
                           float time) {
    const float steps = kProjStepsPerSecond * (time - p.spawn_time);
    if (std::isnan(steps)) return false;
    if (steps < 0.0f) return true;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3 up(0.0f, 1.0f, 0.0f);

    glm::vec3 f(0.0f, 0.0f, 1.0f);
    const glm::vec3 to_origin = p.origin - eye;
    const float len = glm::length(to_origin);
    if (len > 0.0f && std::isfinite(1.0f / len)) f = to_origin / len;
    f.y = 0.0f;
    const glm::vec3 R = normalize_or(glm::vec3(-f.z, 0.0f, f.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const std::array<glm::vec3, 6> axes{up, R, normalize_or_zero(R + up), normalize_or_zero(up - R),
                                        glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(1.0f, 0.0f, 0.0f)};

    const ProjSwingStep step = proj_swing_step();
    bool live = false;
    for (uint32_t i = 0; i < kProjBolts; ++i) {
        const SceneProjectileBolt bolt = scene_projectile_bolt(p.key, i);
        if (steps > static_cast<float>(bolt.life)) continue;
        live = true;
        const ProjBoltPath path = proj_path(p, bolt, i, target);
        const float T = static_cast<float>(bolt.flight);
        const float s = std::min(steps, T);
        const float hphase = static_cast<float>(bolt.hash);
        if (steps <= T) {
            // Whole steps apart, the trail's angles turn by fixed steps: one set of sines for the oldest
            // point, then rotations.
            std::array<glm::vec3, kProjTrailSteps + 1> trail;
            size_t n = 0;
            const int first = static_cast<int>(std::min(static_cast<float>(kProjTrailSteps), std::floor(s)));
            double sigma = static_cast<double>(s) - first;
            ProjSwing sw;
            double u = proj_u(path, sigma);
            sw.set(u);
            const double du = path.even ? -1.0 : 1.0;
            // The angles of every point first (the rotations chain from one to the next), then the
            // places two at a time.
            std::array<ProjSwing, kProjTrailSteps + 1> swings;
            std::array<double, kProjTrailSteps + 1> sigmas;
            const int count = first + 1;
            for (int j = first; j >= 0; --j) {
                if (j != first) {
                    sigma += 1.0;
                    u += du;
                    proj_rotate(sw.s1, sw.c1, step.s1, step.c1, du);
                    proj_rotate(sw.s2, sw.c2, step.s2, step.c2, du);
                    proj_rotate(sw.s3, sw.c3, step.s3, step.c3, du);
                }
                sw.set_jitter(u, path.m);
                swings[size_t(first - j)] = sw;
                sigmas[size_t(first - j)] = sigma;
            }
            std::array<glm::vec3, kProjTrailSteps + 1> places;
            int k = 0;
            for (; k + 1 < count; k += 2)
                proj_place_pair(path, swings[size_t(k)], sigmas[size_t(k)], swings[size_t(k) + 1], sigmas[size_t(k) + 1],
                                places[size_t(k)], places[size_t(k) + 1]);
            if (k < count) places[size_t(k)] = proj_place(path, swings[size_t(k)], sigmas[size_t(k)]);
            for (int m = 0; m < count; ++m) {
                const glm::vec3 at = places[size_t(m)];
                if (n > 0) {
                    const glm::vec3 d = at - trail[n - 1];
                    if (glm::dot(d, d) <= 1e-6f) continue;
                }
                trail[n++] = at;
            }
            const glm::vec3 H = places[size_t(count - 1)];
            if (n >= 2) {
                const float g = skill_clamp(1.0f - 5.0f * std::max(0.0f, steps / T - 0.82f), 0.2f, 1.0f);
                const std::span<const glm::vec3> pts(trail.data(), n);
                P.ribbon(batch.add, pts, eye, 0.06f, 2.0f, 0.001f * hphase, {0.22f, 0.26f, 1.95f, 0.85f * g});
                P.ribbon(batch.add, pts, eye, 0.02f, 2.0f, 0.001f * hphase + 3.0f, {0.85f, 0.88f, 2.3f, 0.95f * g});
            }
            const float z = 0.2f + 0.05f * std::abs(std::sin(31.0f * time + 1.7f * static_cast<float>(i)));
            for (int a = 0; a < 4; ++a)
                proj_star_streak(P, batch.add, H, axes[size_t(a)], 0.016f, a < 2 ? z : 0.62f * z,
                                 static_cast<float>(a) + 0.01f * hphase, {0.95f, 0.92f, 2.3f, 0.96f});
            P.spark_streak(batch.add, H, up, 0.085f, 0.085f, 0.02f * hphase, {0.5f, 0.5f, 1.55f, 0.55f});
        }
        const float e = steps - static_cast<float>(bolt.k + 29u);
        if (e >= 0.0f && e < 10.0f) {
            const float e1 = e / 10.0f;
            const float v = (1.0f - e1) * (1.0f - e1);
            const glm::vec3 I = proj_position(path, path.flight);
            for (int a = 0; a < 6; ++a)
                proj_star_streak(P, batch.add, I, axes[size_t(a)], 0.075f * (1.0f - 0.4f * e1), 0.3f + 0.55f * e1,
                                 2.3f * static_cast<float>(a) + 0.03f * hphase, {2.35f, 1.3f, 0.42f, 0.95f * v});
            const float core = 0.2f * (1.0f - 0.3f * e1);
            P.spark_streak(batch.add, I, up, core, core, 0.05f * hphase, {2.45f, 1.9f, 1.05f, 0.98f * v});
        }
    }
    return live;
}

void vfx_ghost_wraith_trail(VfxBatch& batch, const glm::vec3* points, size_t count, const glm::vec3& eye, float width,
                            float phase_input, const glm::vec3& tint, float veil_alpha, float add_alpha) {
    if (points == nullptr || count < 2 || !(veil_alpha > 0.005f)) return;
    const SkillPrimitives& P = skill_primitives();
    const float phase = std::abs(phase_input) + 0.5f;
    const std::span<const glm::vec3> pts(points, count);
    P.comet_trail(batch.veil, pts, eye, width, 30.0f, phase, glm::vec4(tint, veil_alpha));
    if (add_alpha > 0.005f) P.comet_trail(batch.add, pts, eye, 0.88f * width, 30.0f, phase, glm::vec4(1.06f * tint, add_alpha));
}

}  // namespace zo
