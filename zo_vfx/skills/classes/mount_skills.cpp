#include "zo_vfx/skills/classes/mount_skills.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kMountPi = 3.14159265358979f;
// The quake writes its fire records itself and stops once the list holds this many.
constexpr size_t kQuakeFireLimit = 8192;

float mount_ground(const OxMap& map, float x, float z) { return ox_map_height_at(map, x, z); }

// x^2 (3 - 2x) on x clamped to [0, 1]; a NaN counts as 0.
float quake_s(float x) {
    const float t = skill_clamp(x, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

float quake_cube_out(float x) {
    const float r = 1.0f - x;
    return 1.0f - r * r * r;
}

struct QuakeFire {
    glm::vec3 position{0.0f};
    float size = 0.0f;
    float heat = 0.0f;
    float life = 0.0f;
    float kind_seed = 0.0f;  // kind + seed term
    float age = 0.0f;
    float rotation = 0.0f;
    float aspect = 0.0f;
};

void quake_fire(std::vector<WorldFireIn>& fire, const QuakeFire& f) {
    if (!(f.life >= 0.012f) || fire.size() >= kQuakeFireLimit) return;
    WorldFireIn r;
    r.pos_size = glm::vec4(f.position, f.size);
    r.color = glm::vec4(f.heat, 1.0f, 1.0f, std::fmin(0.99f, f.life));
    r.params = glm::vec4(f.kind_seed, f.age, f.rotation, f.aspect);
    fire.push_back(r);
}

struct QuakeFrame {
    float qx = 0.0f, qz = 0.0f;  // quake centre
    float yaw = 0.0f, R = 0.0f, t = 0.0f;
    glm::vec3 eye{0.0f};
};

// Ground point at distance `along` on d and `across` on n from the quake centre.
glm::vec3 quake_at(const QuakeFrame& q, const glm::vec3& d, const glm::vec3& n, float along, float across) {
    return glm::vec3(q.qx + along * d.x + across * n.x, 0.0f, q.qz + along * d.z + across * n.z);
}

void quake_cracking(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const QuakeFrame& q, float p) {
    const SkillPrimitives& P = skill_primitives();
    const float envA = quake_s(p / 0.06f) * (1.0f - quake_s((p - 0.43f) / 0.07f));
    if (!(envA > kSkillFxMinEnvelope)) return;
    const float g = skill_clamp(p / 0.46f, 0.0f, 1.0f);
    const float grow = quake_cube_out(g);
    const float t = q.t;
    for (int i = 0; i < 5; ++i) {
        const float fi = float(i);
        const float a = index_hash(4.71f * fi + 0.8f), b = index_hash(7.33f * fi + 1.9f);
        const float phi = fi * 2.0f * kMountPi / 5.0f + q.yaw + 0.68f * (a - 0.5f);
        const glm::vec3 d(std::sin(phi), 0.0f, std::cos(phi)), n(-std::cos(phi), 0.0f, std::sin(phi));
        const float L = (0.72f + 0.95f * b) * grow;
        std::array<glm::vec3, 6> pts;
        for (int j = 0; j < 6; ++j) {
            const float fj = float(j), tj = fj / 5.0f;
            const float o = tj * (0.12f * (index_hash(3.1f * fi + 2.3f * fj) - 0.5f) + 0.14f * std::sin(2.1f * fi + 1.9f * fj));
            glm::vec3 pt = quake_at(q, d, n, 0.14f + tj * L, o);
            pt.y = mount_ground(map, pt.x, pt.z) + 0.042f;
            pts[size_t(j)] = pt;
        }
        P.ribbon(batch.veil, pts, q.eye, 0.18f + 0.08f * a, 7.0f, 1.7f * fi, {0.022f, 0.007f, 0.004f, 0.84f * envA});
        P.ribbon(batch.add, pts, q.eye, 0.036f + 0.02f * b, 9.0f, fi + 2.4f * t,
                 {1.78f, 0.22f, 0.015f, (0.48f + 0.34f * g) * envA});
    }
    for (int j = 0; j < 9; ++j) {
        const float fj = float(j);
        const float c1 = index_hash(3.17f * fj + 1.1f), c2 = index_hash(5.41f * fj + 2.7f), c3 = index_hash(8.93f * fj + 0.4f);
        const float psi = fj * 2.0f * kMountPi / 9.0f + q.yaw + 0.64f * (c1 - 0.5f);
        const glm::vec3 d(std::sin(psi), 0.0f, std::cos(psi)), n(-std::cos(psi), 0.0f, std::sin(psi));
        const float Lr = (0.44f + 0.62f * c2) * q.R;
        const float len = 0.75f + 0.72f * c2;
        const float u = skill_clamp(0.18f * c1 + (0.85f + 0.65f * c3) * g, 0.0f, 1.0f);
        // The fissure opens from the rim inward.
        const float r_in = Lr * (1.0f - 0.9f * u);
        const float r_out = std::fmin(r_in + len * (1.0f - 0.3f * u), Lr);
        std::array<glm::vec3, 6> pts;
        for (int s = 0; s < 6; ++s) {
            const float fs = float(s);
            const float rho = r_out + (fs / 5.0f) * (r_in - r_out);
            const float w = 0.22f * (1.0f - 0.09f * fs) * std::sin(3.0f * t + 1.9f * fj + 0.32f * kMountPi * fs);
            glm::vec3 pt = quake_at(q, d, n, rho, w);
            pt.y = mount_ground(map, pt.x, pt.z) + 0.045f + 0.01f * fs;
            pts[size_t(s)] = pt;
        }
        P.ribbon(batch.add, pts, q.eye, 0.038f + 0.028f * c2, 9.0f, 3.8f * t + fj,
                 {1.88f, 0.26f, 0.02f, std::fmax(0.2f, std::sin(kMountPi * u)) * 0.56f * envA});
        for (int m = 0; m < 2; ++m) {
            const float age = skill_fract(0.29f * fj + (2.4f + 0.9f * c1) * t + (m == 0 ? 0.0f : 0.53f));
            const float eps = index_hash(7.3f * fj + (m == 0 ? 0.5f : 3.6f));
            QuakeFire f;
            f.position = quake_at(q, d, n, r_in + (0.08f + 0.84f * eps) * (r_out - r_in), 0.36f * (c3 - 0.5f));
            f.position.y = mount_ground(map, f.position.x, f.position.z) + 0.03f + 0.18f * age;
            f.size = (1.0f - 0.25f * age) * (0.12f + 0.24f * eps);
            f.heat = skill_clamp(0.38f + 0.4f * g - 0.18f * age, 0.24f, 0.78f);
            f.life = (1.0f - 0.42f * age) * 0.84f * envA;
            f.kind_seed = 0.49f * index_hash(4.1f * fj + (m == 0 ? 0.0f : 2.3f));
            f.age = std::fmin(1.0f, 0.62f * age);
            f.rotation = 0.62f * (c1 - 0.5f);
            f.aspect = 1.65f + 1.35f * c2;
            quake_fire(fire, f);
        }
    }
    const float G = 1.45f * g;
    for (int k = 0; k < 22; ++k) {
        const float fk = float(k);
        const float th = 2.39996f * fk + q.yaw + 0.55f * index_hash(2.1f * fk);
        const float s = skill_fract(0.55f * index_hash(3.7f * fk) + G);
        const float r = (1.04f - 0.92f * s) * q.R;  // sparks run inward
        const float x = q.qx + r * std::sin(th), z = q.qz + r * std::cos(th);
        const float arc = std::sin(kMountPi * s);
        const glm::vec3 at(x, mount_ground(map, x, z) + 0.08f + 0.34f * arc * (0.65f + 0.65f * index_hash(5.9f * fk)), z);
        P.spark_streak(batch.add, at, normalize_or_zero(glm::vec3(-std::sin(th), 0.22f, -std::cos(th))), 0.016f,
                       0.18f + 0.18f * s, t + fk, {2.75f, 0.44f, 0.05f, 0.88f * arc * envA});
        if (k % 2 != 0) continue;
        QuakeFire f;
        f.position = at;
        f.size = 0.058f + 0.03f * index_hash(8.1f * fk);
        f.heat = 0.74f - 0.18f * s;
        f.life = 0.88f * arc * envA;
        f.kind_seed = 2.0f + 0.49f * index_hash(5.3f * fk);
        f.age = s;
        f.rotation = 0.0f;
        f.aspect = 3.0f;
        quake_fire(fire, f);
    }
}

constexpr float kQuakeCrackAngle[7] = {0.06f, 0.78f, 1.62f, 2.38f, 3.28f, 4.18f, 5.24f};
constexpr float kQuakeCrackReach[7] = {1.02f, 0.84f, 0.96f, 0.76f, 1.06f, 0.88f, 0.92f};

void quake_lava_crack(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const QuakeFrame& q, int m,
                      float b2, float envB, float Z) {
    const SkillPrimitives& P = skill_primitives();
    const float fm = float(m), t = q.t;
    const float km = 11.37f * fm + 1.93f;
    const float mu1 = index_hash(km), mu2 = index_hash(1.83f * km + 0.41f), mu3 = index_hash(3.19f * km + 1.27f);
    const float delay = 0.02f + 0.055f * mu1;
    const float c = skill_clamp((b2 - delay) / (1.0f - delay), 0.0f, 1.0f);
    if (c <= 0.005f) return;
    const float th = kQuakeCrackAngle[m] + q.yaw;
    const float Rm = kQuakeCrackReach[m] * q.R * quake_cube_out(std::fmin(1.0f, c / 0.24f));
    const glm::vec3 d(std::sin(th), 0.0f, std::cos(th)), n(-std::cos(th), 0.0f, std::sin(th));
    const float fade = (1.0f - quake_s((c - 0.84f) / 0.16f)) * envB;
    std::array<glm::vec3, 11> pts;
    for (int i = 0; i < 11; ++i) {
        const float ti = float(i) / 10.0f;
        const float o = ti * (1.2f - 0.3f * ti) *
                        (0.34f * std::sin(10.5f * ti + km) + 0.17f * std::cos(23.0f * ti - 1.9f * fm) +
                         0.22f * (index_hash(2.7f * float(i) + km) - 0.5f));
        glm::vec3 pt = quake_at(q, d, n, 0.34f + Rm * ti, o);
        pt.y = mount_ground(map, pt.x, pt.z) + 0.044f;
        pts[size_t(i)] = pt;
    }
    P.ribbon(batch.veil, pts, q.eye, 0.28f + 0.1f * mu2, 7.0f, km, {0.025f, 0.008f, 0.005f, 0.9f * fade});
    P.ribbon(batch.add, pts, q.eye, 0.056f + 0.032f * mu3, 9.0f, 2.0f * t + km, {1.82f, 0.22f, 0.015f, 0.72f * fade});
    for (int qi = 0; qi < 5; ++qi) {
        const float fq = float(qi);
        const float fa = index_hash(4.17f * fq + 2.3f * km), fb = index_hash(2.91f * fq + 5.7f * km),
                    fc = index_hash(6.31f * fq + 7.1f * km);
        const float station = 10.0f * (0.14f + 0.8f * fa);
        const int i0 = std::min(int(std::floor(station)), 9);
        const float frac = station - float(i0);
        const glm::vec3 lerp = pts[size_t(i0)] + frac * (pts[size_t(i0) + 1] - pts[size_t(i0)]);
        const glm::vec3 base = glm::vec3(lerp.x, 0.0f, lerp.z) + 0.24f * (fc - 0.5f) * d + 0.42f * (fb - 0.5f) * n;
        const float tau = skill_fract((1.85f + 1.35f * fb) * t + 0.29f * km + 0.31f * fq);
        const float w = quake_s(tau / 0.1f) * (1.0f - quake_s((tau - 0.55f) / 0.45f));
        if (!(w > 0.02f)) continue;
        const float sq = (qi == 0 || qi == 3) ? 1.48f : 0.72f + 0.52f * fc;
        QuakeFire f;
        f.position = glm::vec3(base.x, mount_ground(map, base.x, base.z) + 0.03f + tau * (0.18f + 0.52f * fc), base.z);
        f.size = (0.14f + 0.22f * fb) * sq * (1.0f - 0.28f * tau) * std::fmax(0.25f, Z);
        f.heat = skill_clamp(0.78f - 0.44f * tau - 0.18f * fa, 0.22f, 0.84f);
        f.life = w * 0.9f * fade;
        f.kind_seed = 0.49f * index_hash(3.7f * fq + km);
        f.age = std::fmin(1.0f, 0.66f * tau);
        f.rotation = 0.65f * (fb - 0.5f) + 0.18f * std::sin(0.7f * fm);
        f.aspect = 1.45f + 1.95f * fc;
        quake_fire(fire, f);
    }
    if (Z > 0.03f) {
        const int count = m % 2 == 0 ? 2 : 1;
        const glm::vec3 lean_axis(std::cos(th), 0.0f, -std::sin(th));  // turns +y toward d
        for (int mn = 0; mn < count; ++mn) {
            const float kk = 5.13f * float(mn) + km + 0.7f;
            const float w1 = index_hash(kk), w2 = index_hash(2.17f * kk + 0.9f), w3 = index_hash(3.71f * kk + 1.5f);
            const int i = mn == 0 ? 3 + int(std::floor(3.0f * w1)) : 6 + int(std::floor(2.0f * w2));
            glm::vec3 foot = pts[size_t(std::min(i, 10))] + 0.36f * (w3 - 0.5f) * n;
            foot.y = mount_ground(map, foot.x, foot.z) - 0.1f * (1.0f - Z);
            const bool tall = mn == 0 && m % 3 != 1;
            const float height = tall ? Z * (1.55f + 0.78f * w2) : Z * (0.88f + 0.56f * w1);
            const float width = tall ? 0.34f + 0.16f * w1 : 0.22f + 0.12f * w3;
            const glm::quat spin = glm::angleAxis(2.0f * kMountPi * w2, glm::vec3(0.0f, 1.0f, 0.0f));
            const glm::quat lean = glm::angleAxis(0.18f + 0.34f * w1, lean_axis);
            const glm::quat roll = glm::angleAxis(0.32f * (w3 - 0.5f), d);
            P.basalt_monolith(batch.veil, foot, quat_xyzw(roll * lean * spin), width, height, kk,
                              0.72f + 0.4f * (1.0f - 0.45f * c), {1.0f, 0.88f, 0.82f, 0.99f * fade});
        }
    }
    for (int rk = 0; rk < 2; ++rk) {
        const float r = rk == 0 ? km : km + 3.31f;
        const float fl = std::fmin(1.0f, (1.25f + 0.35f * index_hash(r)) * c);
        const float arc = 4.0f * fl * (1.0f - fl);
        const float D = 0.65f + (0.65f + 0.55f * index_hash(3.7f * r)) * 0.88f * q.R * fl;
        const float hA = index_hash(2.1f * r), hB = index_hash(4.3f * r);
        const glm::vec3 under = quake_at(q, d, n, D, 0.0f);
        glm::vec3 centre = quake_at(q, d, n, D, 0.85f * (hB - 0.5f));
        centre.y = mount_ground(map, under.x, under.z) + 0.12f + arc * (0.95f + 1.15f * hA);
        const float he = 0.065f + 0.055f * index_hash(5.1f * r);
        P.faceted_rock(batch.veil, centre, quat_xyzw(rot_yxz(6.0f * fl + r, 7.5f * fl, rk == 0 ? 0.0f : 2.0f)),
                       glm::vec3(he), r, 1.0f, 1.0f, {1.85f, 0.18f, 0.02f, (1.0f - 0.45f * fl) * 0.96f * fade});
    }
    for (int qi = 0; qi < 3; ++qi) {
        const float fq = float(qi);
        const float tau = skill_fract(0.33f * fq + (2.6f + 0.8f * index_hash(km + fq)) * t + 0.37f * km);
        QuakeFire f;
        f.position = quake_at(q, d, n, 0.55f + (0.25f + 0.72f * index_hash(3.3f * fq + 2.1f * km)) * Rm,
                              0.6f * (index_hash(5.7f * fq + km) - 0.5f));
        f.position.y = mount_ground(map, f.position.x, f.position.z) + 0.14f + tau * (0.85f + 0.95f * mu2);
        f.heat = skill_clamp(0.76f - 0.28f * tau, 0.32f, 0.78f);
        f.life = (1.0f - tau) * 0.9f * fade;
        f.age = tau;
        f.rotation = 2.0f * (mu1 - 0.5f);
        if (qi < 2) {
            f.kind_seed = 2.0f + 0.49f * index_hash(6.1f * fq + km);
            f.size = 0.058f + 0.028f * mu3;
            f.aspect = 3.1f;
        } else {
            f.kind_seed = 3.0f + 0.49f * index_hash(12.2f + km);
            f.size = 0.062f;
            f.aspect = 1.35f;
        }
        quake_fire(fire, f);
    }
}

void quake_eruption(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const QuakeFrame& q, float p,
                    float fall) {
    const float b1 = skill_clamp((p - 0.46f) / 0.03f, 0.0f, 1.0f);
    const float b2 = skill_clamp((p - 0.46f) / 0.54f, 0.0f, 1.0f);
    const float envB = quake_s(b1) * fall;
    if (!(envB > kSkillFxMinEnvelope)) return;
    const float c = skill_clamp(1.65f * b2, 0.0f, 1.0f);
    if (c > 0.005f && c < 0.98f) {
        for (int k = 0; k <= 10; k += 2) {
            const float fk = float(k);
            const float u1 = index_hash(4.37f * fk + 0.9f), u2 = index_hash(7.19f * fk + 1.7f);
            const float ang = fk * kMountPi / 6.0f + q.yaw + 0.44f * (u1 - 0.5f);
            const float dist = (0.72f + 0.38f * u2) * q.R * quake_cube_out(c) + 0.55f;
            const float x = q.qx + dist * std::sin(ang), z = q.qz + dist * std::cos(ang);
            QuakeFire f;
            f.position = glm::vec3(x, mount_ground(map, x, z) + 0.2f + 0.58f * c, z);
            f.size = 0.058f + 0.032f * u1;
            f.heat = skill_clamp(0.82f - 0.36f * c, 0.02f, 1.0f);
            f.life = 0.86f * envB * std::pow(1.0f - c, 1.35f);
            f.kind_seed = 3.0f + 0.49f * index_hash(8.3f * fk + 0.5f);
            f.age = c;
            f.rotation = 2.8f * (u2 - 0.5f);
            f.aspect = 1.45f;
            quake_fire(fire, f);
        }
    }
    const float qc = skill_clamp(2.4f * b2, 0.0f, 1.0f);
    skill_primitives().scorched_crater(batch.veil, batch.add, map, q.qx, q.qz, (0.4f + 0.34f * quake_cube_out(qc)) * q.R,
                                       15.0f, 0.4f * q.yaw + 1.4f * b2, {2.15f, 0.16f, 0.02f, 0.88f * envB},
                                       {2.95f, 0.52f, 0.06f, 0.86f * envB});
    // Pillars rise over the first fifth of the phase and sink over its last quarter.
    const float Z = quake_cube_out(std::fmin(1.0f, b2 / 0.2f)) * (1.0f - quake_s((b2 - 0.74f) / 0.26f));
    for (int m = 0; m < 7; ++m) quake_lava_crack(batch, fire, map, q, m, b2, envB, Z);
}

}  // namespace

void vfx_skill_earth_quake(VfxBatch& batch, std::vector<WorldFireIn>& fire, const OxMap& map, const glm::vec3& centre,
                           float yaw, float radius, const glm::vec3& eye, float time, float progress) {
    const float p = progress;
    const float fall = 1.0f - quake_s((p - 0.84f) / 0.16f);
    const float e = quake_s(p / 0.04f) * fall;
    if (!(e > kSkillFxMinEnvelope)) return;
    QuakeFrame q;
    q.R = skill_clamp(radius, 3.6f, 4.5f);
    q.qx = centre.x + 0.42f * std::sin(yaw);
    q.qz = centre.z + 0.42f * std::cos(yaw);
    q.yaw = yaw;
    q.t = time;
    q.eye = eye;
    if (p < 0.5f) quake_cracking(batch, fire, map, q, p);
    if (p >= 0.46f) quake_eruption(batch, fire, map, q, p, fall);
}

void vfx_skill_fire_breath(VfxBatch& batch, std::vector<VfxInstance>& alpha, std::vector<WorldFireIn>& fire,
                           const OxMap& map, const glm::vec3& origin_ground, const glm::vec3& target_ground, float yaw,
                           const glm::vec3& eye, float time, float progress) {
    const float p = progress, t = time;
    const float e = skill_clamp(7.5f * p, 0.0f, 1.0f) * skill_clamp(2.6f * (1.0f - p), 0.0f, 1.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const glm::vec3& o = origin_ground;
    const float dx = target_ground.x - o.x, dz = target_ground.z - o.z;
    const float dist = std::sqrt(dx * dx + dz * dz);
    // A target at the mouth breathes along the yaw.
    const glm::vec3 dir = dist > 0.2f ? glm::vec3(dx / dist, 0.0f, dz / dist)
                                      : normalize_or_zero(glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)));
    const glm::vec3 side = normalize_or(glm::vec3(dir.z, 0.0f, -dir.x), glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::vec3 M(o.x + 0.98f * dir.x, o.y + 1.06f, o.z + 0.98f * dir.z);
    const float reach = skill_clamp(2.4f * p, 0.25f, 1.0f) * skill_clamp(dist, 2.4f, 4.8f);
    const float fx = o.x + reach * dir.x, fz = o.z + reach * dir.z;
    const float hF = mount_ground(map, fx, fz);
    const glm::vec3 Fp(fx, hF + 0.68f, fz);
    const glm::vec3 D = normalize_or(Fp - M, dir);
    std::array<glm::vec3, 10> core;
    for (int i = 0; i < 10; ++i) core[size_t(i)] = M + (float(i) / 9.0f) * (Fp - M);
    P.ribbon(batch.add, core, eye, 0.065f, 1.0f, 3.4f * t, {2.38f, 0.68f, 0.06f, 0.88f * e});
    for (int s = 0; s < 3; ++s) {
        std::array<glm::vec3, 28> strand;
        for (int i = 0; i < 28; ++i) {
            const float u = float(i) / 27.0f;
            const float a = 8.5f * u - 16.0f * t + float(s) * 2.0f * kMountPi / 3.0f;
            const float r = 0.05f + 0.48f * u;
            strand[size_t(i)] = M + u * (Fp - M) + r * std::cos(a) * side +
                                glm::vec3(0.0f, 0.72f * r * std::sin(a) + 0.14f * u * u, 0.0f);
        }
        if (s == 0)
            P.ribbon(batch.add, strand, eye, 0.026f, 2.0f, 0.0f, {2.42f, 1.38f, 0.28f, 0.86f * e});
        else
            P.ribbon(batch.add, strand, eye, 0.026f, 1.0f, 1.7f * float(s), {2.16f, 0.34f, 0.03f, 0.8f * e});
    }
    P.fire_breath(fire, M, Fp, hF, eye, t, e, 0.19f, 1.28f);
    if (p > 0.12f)
        P.scorched_crater(batch.veil, batch.add, map, fx, fz, 1.85f * skill_clamp((p - 0.12f) / 0.88f, 0.35f, 1.0f),
                          0.0f, 0.9f * t, {1.68f, 0.07f, 0.006f, 0.86f * e}, {2.08f, 0.18f, 0.012f, 0.78f * e});
    for (int i = 0; i < 64; ++i) {
        const float fi = float(i);
        const float c = skill_fract(fi / 64.0f + 2.4f * t);
        const float spread = 0.06f + 0.84f * c;
        const float w = 2.39996f * fi + 4.8f * t;
        const glm::vec3 at = M + c * (Fp - M) + spread * std::cos(w) * side +
                             glm::vec3(0.0f, 0.2f * c * c + 0.55f * spread * std::sin(w), 0.0f);
        const glm::vec3 sd = normalize_or_zero(D + 0.16f * std::cos(w) * side + glm::vec3(0.0f, 0.14f, 0.0f));
        const glm::vec4 colour = i % 3 == 0 ? glm::vec4(2.38f, 1.48f, 0.38f, 0.96f * e)
                                            : glm::vec4(2.18f, 0.34f, 0.026f, 0.92f * e);
        P.spark_streak(batch.add, at, sd, i % 4 == 0 ? 0.02f : 0.015f, 0.2f, fi, colour);
    }
    for (int k = 0; k < 3; ++k) {
        const float f = float(k + 1) / 3.0f;
        skill_append_mist_puff(alpha, M + f * (Fp - M) + glm::vec3(0.0f, 0.32f + 0.38f * f, 0.0f), 0.56f + 0.3f * f,
                               {0.24f, 0.1f, 0.05f, 0.32f * e}, 0.38f, 2.0f * t + float(k), 1.9f * float(k));
    }
}

void vfx_skill_plasma_storm(VfxBatch& batch, const OxMap& map, const glm::vec3& origin_ground, float radius,
                            const glm::vec3& eye, float time, float progress) {
    const float p = progress, t = time;
    const float e = skill_clamp(8.5f * p, 0.0f, 1.0f) * skill_clamp(2.4f * (1.0f - p), 0.0f, 1.0f);
    if (!(e > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& P = skill_primitives();
    const float cx = origin_ground.x, cz = origin_ground.z;
    const float R = skill_clamp(radius, 5.2f, 7.2f);
    const float G = (0.42f + 0.6f * std::pow(p, 0.45f)) * R;
    const float hC = mount_ground(map, cx, cz);
    P.scorched_crater(batch.veil, batch.add, map, cx, cz, 0.85f * G, 4.0f, 3.0f * p, {0.04f, 0.56f, 2.25f, 0.94f * e},
                      {0.38f, 1.48f, 2.6f, 0.88f * e});
    P.magma_extrusion(batch.add, map, cx, cz, 0.85f * G, 1.05f * (1.0f - 0.45f * p), 5.0f, 3.0f * p,
                      {0.22f, 1.25f, 2.55f, 0.85f * e});
    P.dome(batch.veil, batch.add, glm::vec3(cx, hC + 0.05f, cz), G, 0.62f * G, 3.0f, 4.0f * t,
           {0.03f, 0.52f, 2.28f, 0.82f * e}, {0.28f, 1.28f, 2.58f, 0.78f * e});
    for (int k = 0; k < 12; ++k) {
        const float fk = float(k);
        const float a = fk * kMountPi / 6.0f + 1.4f * t;
        const float d = (0.28f + 0.68f * skill_fract(0.618f * fk)) * G;
        const float px = cx + d * std::cos(a), pz = cz + d * std::sin(a);
        const float hk = mount_ground(map, px, pz);
        // Even strikes fall from the sky, odd ones run from the storm's heart above the caster.
        const glm::vec3 src = k % 2 == 0
                                  ? glm::vec3(px + 0.6f * std::sin(1.7f * fk), hk + 4.8f, pz + 0.6f * std::cos(2.3f * fk))
                                  : glm::vec3(cx, hC + 1.05f, cz);
        P.lightning_tendrils(batch.add, eye, src, glm::vec3(px, hk + 0.12f, pz), 16, 0.26f, 0.075f, 0.0f, t, 3.1f * fk,
                             {0.35f, 1.48f, 2.62f, 0.92f * e});
        P.faceted_crystal(batch.veil, glm::vec3(px, hk + 0.12f + 0.18f + 0.65f * p, pz),
                          rot_yxz(fk * kMountPi / 6.0f + 5.4f * t, fk, 0.35f), 0.11f, 0.3f, 4.0f, fk,
                          {0.18f, 1.15f, 2.45f, 0.9f * e});
    }
}

}  // namespace zo
