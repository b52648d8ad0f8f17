#include "zo_vfx/skills/classes/dark_lord/lightning_spirits.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include "zo_vfx/skills/skill_fx_contract.h"

namespace zo {
namespace {

constexpr float kLsPi = 3.14159265358979f;
constexpr float kLsOrbitLength = 3.25f;

float ls_smooth(float x) { return smoothstep(0.0f, 1.0f, skill_clamp(x, 0.0f, 1.0f)); }
float ls_hash(float k) { return index_hash(k); }

glm::vec3 ls_point(const SpiritPath& p, float along, float offset, float lift) {
    const float x = p.start_x + along * p.dir.x + offset * p.right.x;
    const float z = p.start_z + along * p.dir.z + offset * p.right.z;
    const float g = p.map ? ox_map_height_at(*p.map, x, z) : 0.0f;
    return {x, g + lift, z};
}

}  // namespace

float vfx_lightning_spirit_travel(uint32_t i, float progress) {
    const float fi = static_cast<float>(i);
    return skill_clamp((progress - 0.022f * fi) / (0.84f - 0.012f * fi), 0.0f, 1.0f);
}

void vfx_lightning_spirit_path_build(SpiritPath& path, const OxMap& map, const glm::vec3& O, const glm::vec3& T,
                                     std::span<const SkillHopTarget> targets, float yaw) {
    path = SpiritPath{};
    path.map = &map;
    glm::vec3 D = normalize_or_zero({T.x - O.x, 0.0f, T.z - O.z});
    if (D == glm::vec3(0.0f)) D = {std::sin(yaw), 0.0f, std::cos(yaw)};
    path.dir = D;
    path.right = normalize_or({D.z, 0.0f, -D.x}, {1.0f, 0.0f, 0.0f});
    path.start_x = O.x + 0.42f * D.x;
    path.start_z = O.z + 0.42f * D.z;
    const auto frame = [&](const glm::vec3& P, float& s, float& l) {
        const float dx = P.x - path.start_x, dz = P.z - path.start_z;
        s = path.dir.x * dx + path.dir.z * dz;
        l = path.right.x * dx + path.right.z * dz;
    };
    const size_t n = std::min(targets.size(), kSpiritMaxStations);
    for (size_t k = 0; k < n; ++k) {
        SpiritStation st;
        frame(targets[k].position, st.s, st.l);
        st.s = skill_clamp(st.s, 0.8f, 9.15f);
        st.l = skill_clamp(st.l, -3.2f, 3.2f);
        st.radius = skill_clamp(targets[k].radius, 0.48f, 1.18f);
        st.height = skill_clamp(targets[k].height, 1.0f, 2.6f);
        bool close = false;
        for (size_t j = 0; j < path.station_count && !close; ++j) {
            const float ds = st.s - path.stations[j].s, dl = st.l - path.stations[j].l;
            close = std::sqrt(ds * ds + dl * dl) < 0.65f;
        }
        if (!close) path.stations[path.station_count++] = st;
    }
    // At most six: an insertion sort, stable.
    for (size_t a = 1; a < path.station_count; ++a)
        for (size_t b = a; b > 0 && path.stations[b].s < path.stations[b - 1].s; --b)
            std::swap(path.stations[b], path.stations[b - 1]);
    if (path.station_count == 0) {
        SpiritStation st;
        frame(T, st.s, st.l);
        st.s = skill_clamp(st.s, 2.9f, 5.2f);
        st.l = skill_clamp(st.l, -2.5f, 2.5f);
        st.radius = 0.56f;
        st.height = 1.45f;
        path.stations[0] = st;
        path.station_count = 1;
    }
    for (size_t k = 0; k < path.station_count; ++k) {
        if (path.group_count == 0 ||
            !(std::abs(path.stations[k].s - path.stations[path.group_start[path.group_count - 1]].s) < 1.3f))
            path.group_start[path.group_count++] = k;
    }
    path.group_start[path.group_count] = path.station_count;
    path.length = 9.8f + 3.25f * static_cast<float>(path.group_count);
    path.end = 9.8f;
}

void vfx_lightning_spirit_path(glm::vec3& out, const SpiritPath& path, float distance, uint32_t i) {
    const float fi = static_cast<float>(i);
    const float ai = ls_hash(1.37f * fi + 0.41f), bi = ls_hash(2.93f * fi + 0.17f);
    float d = skill_clamp(distance, 0.0f, path.length);
    const float lam = 0.075f * std::sin(1.8f * fi + 1.45f * d) + 0.22f * (ai - 0.5f);
    const float eta = 0.07f * std::cos(1.3f * fi + 1.95f * d) + 0.3f * (bi - 0.5f) + 0.88f;
    float c = 0.0f, l_prev = 0.0f;
    for (size_t g = 0; g < path.group_count; ++g) {
        const size_t first = path.group_start[g], size = path.group_start[g + 1] - first;
        const SpiritStation& st = path.stations[first + i % size];
        const float rr = st.radius + 0.36f + 0.14f * ai;
        const float A = std::max(st.s - rr, c + 0.05f);
        const float la = std::max(A - c, 0.05f);
        if (d <= la) {
            const float v = d / la;
            const float off = lam + st.l * ls_smooth((v - 0.62f) / 0.38f) + l_prev * (1.0f - ls_smooth(v / 0.38f));
            out = ls_point(path, c + (A - c) * v, off, eta);
            return;
        }
        d -= la;
        const float B = std::min(st.s + rr, path.end - 0.25f);
        if (d <= kLsOrbitLength) {
            const float w = skill_clamp(d / kLsOrbitLength, 0.0f, 1.0f);
            const float beta = std::pow(std::max(std::sin(kLsPi * w), 0.0f), 0.78f);
            const float sense = i % 2 == 1 ? -1.0f : 1.0f;
            const float psi = kLsPi + w * (2.0f * kLsPi + kLsPi * (0.35f + 0.65f * bi)) * sense + 0.35f * (ai - 0.5f) * beta;
            const float line_along = A + (B - A) * w, line_off = st.l + lam * (1.0f - beta);
            const float orbit_along = st.s + rr * std::cos(psi), orbit_off = st.l + rr * std::sin(psi);
            const float along = (1.0f - beta) * line_along + beta * orbit_along;
            const float off = (1.0f - beta) * line_off + beta * orbit_off;
            const float rise = skill_clamp((0.16f * std::sin(3.0f * kLsPi * w + fi) + 0.42f * bi + 0.36f) * st.height, 0.45f, 1.85f);
            out = ls_point(path, along, off, eta * (1.0f - beta) + beta * rise);
            return;
        }
        d -= kLsOrbitLength;
        c = B;
        l_prev = st.l;
    }
    const float le = std::max(path.end - c, 0.1f);
    const float v = skill_clamp(d / le, 0.0f, 1.0f);
    out = ls_point(path, c + le * v, lam + l_prev * (1.0f - ls_smooth(v / 0.35f)), eta);
}

void vfx_skill_chaotic_diseier(VfxBatch& batch, const OxMap& map, const glm::vec3& O, const glm::vec3& T,
                               std::span<const SkillHopTarget> targets, float yaw, const glm::vec3& eye, float time,
                               float p) {
    const float t = time;
    const float E = ls_smooth(p / 0.04f) * (1.0f - ls_smooth((p - 0.84f) / 0.16f));
    if (!(E > kSkillFxMinEnvelope)) return;
    const SkillPrimitives& X = skill_primitives();
    SpiritPath path;
    vfx_lightning_spirit_path_build(path, map, O, T, targets, yaw);
    const glm::vec3 D = path.dir, W = path.right;
    const glm::vec3 V = normalize_or(eye - O, {0.0f, 0.0f, 1.0f});
    const glm::vec3 A = normalize_or({V.z, 0.0f, -V.x}, {1.0f, 0.0f, 0.0f});
    const glm::vec3 B = normalize_or(glm::cross(V, A), {0.0f, 1.0f, 0.0f});
    const float ho = ox_map_height_at(map, O.x, O.z);
    const float L = path.length;

    const float open = (1.0f - ls_smooth((p - 0.24f) / 0.22f)) * E;
    if (open > kSkillFxMinEnvelope) {
        for (int k = 0; k < 8; ++k) {
            const float fk = static_cast<float>(k);
            const float a = ls_hash(1.7f * fk + 0.2f), b = ls_hash(3.1f * fk + 0.9f);
            const float phi = kLsPi * fk / 4.0f + 4.2f * t;
            const float r = 0.28f + 0.24f * b;
            const glm::vec3 c = glm::vec3(O.x, ho + 0.45f + 1.15f * a, O.z) + r * (std::sin(phi) * D + std::cos(phi) * W);
            X.plume_puffs(batch.veil, c, A, B, 0.18f + 0.1f * b, 1.4f * t + fk, 7.0f, fk,
                          {0.012f, 0.008f, 0.024f, 0.72f * open});
        }
    }

    for (uint32_t i = 0; i < 9; ++i) {
        const float fi = static_cast<float>(i);
        const float x = p - 0.022f * fi;
        const float e0 = ls_smooth(x / 0.045f);
        const float u = vfx_lightning_spirit_travel(i, p);
        const float ei = e0 * E * (1.0f - ls_smooth((u - 0.92f) / 0.08f));
        if (!(ei > kSkillFxMinEnvelope)) continue;
        const float dh = u * L, dt = std::max(0.0f, dh - 3.1f);
        if (!(dh - dt > 0.14f)) continue;
        std::array<glm::vec3, 18> pts;
        for (int k = 0; k < 18; ++k)
            vfx_lightning_spirit_path(pts[size_t(k)], path, dt + (dh - dt) * static_cast<float>(k) / 17.0f, i);
        const glm::vec3 H = normalize_or(pts[17] - pts[16], D);
        X.arrow_sheath(batch.veil, pts, 18u, eye, 0.16f + 0.06f * ls_hash(3.7f * fi), {0.01f, 0.006f, 0.02f, 0.78f * ei});
        if (i % 2 == 0)
            X.streaming_plume(batch.veil, pts[17] - 0.12f * H, H, 0.16f, 0.44f, skill_clamp(dh - dt, 0.45f, 2.45f), 0.06f,
                              0.02f, t, 7.0f, 1.9f * fi + 7.5f * t, {0.015f, 0.01f, 0.028f, 0.88f * ei});
        constexpr int kPuffAt[3] = {4, 9, 13};
        constexpr float kPuffSize[3] = {0.52f, 0.42f, 0.34f};
        constexpr float kPuffAngle[3] = {1.2f, 2.7f, 3.9f};
        for (int k = 0; k < 3; ++k)
            X.plume_puffs(batch.veil, pts[size_t(kPuffAt[k])], A, B, kPuffSize[k], 0.9f * t + fi + kPuffAngle[k], 7.0f,
                          fi + static_cast<float>(kPuffAt[k]), {0.012f, 0.008f, 0.022f, 0.54f * ei});
        X.sculpted_raven(batch.veil, pts[17], H, 0.44f + 0.06f * ls_hash(5.1f * fi + 0.3f), 1.85f * fi + 15.5f * t,
                         1.7f * fi, ei);
    }

    const size_t G = path.group_count;
    if (!targets.empty() && G > 0) {
        for (size_t g = 0; g < G; ++g) {
            const float tg = 0.65f * (static_cast<float>(g) + 0.25f) / static_cast<float>(G + 1);
            const float sg = std::sin(kLsPi * skill_clamp((p - tg) / 0.34f, 0.0f, 1.0f)) * E;
            if (!(sg > 0.02f)) continue;
            float n = 3.0f * static_cast<float>(g);
            for (size_t k = path.group_start[g]; k < path.group_start[g + 1]; ++k, n += 1.0f) {
                const SpiritStation& st = path.stations[k];
                const float gx = path.start_x + st.s * D.x + st.l * W.x, gz = path.start_z + st.s * D.z + st.l * W.z;
                const glm::vec3 C(gx, ox_map_height_at(map, gx, gz) + 0.56f * st.height, gz);
                for (int arc = 0; arc < 2; ++arc) {
                    const float al = 1.3f * n + (arc == 0 ? -4.5f : 4.5f) * t;
                    const float ph = n + 4.2f * t + (arc == 0 ? -1.0f : 1.0f);
                    const glm::vec3 sweep = normalize_or_zero(std::cos(al) * D + std::sin(al) * W);
                    const glm::vec3 normal =
                        normalize_or_zero(0.81f * (std::sin(al) * D + std::cos(al) * W) + glm::vec3(0.0f, 0.58f, 0.0f));
                    X.blade_arc(batch.veil, batch.add, C, sweep, normal, 0.72f * st.radius, st.radius + 0.42f, 2.890265f,
                                0.0f, 0.048f, 1.0f, ph, {0.014f, 0.008f, 0.024f, 0.88f * sg}, {0.54f, 0.08f, 0.62f, 0.52f * sg});
                }
            }
        }
    }

    for (int k = 0; k < 46; ++k) {
        const float fk = static_cast<float>(k);
        const float dk = skill_clamp(0.35f + (fk + 0.5f) / 46.0f * (L - 0.75f), 0.25f, L - 0.2f);
        const float tk = 0.03f + 0.84f * dk / L;
        if (!(p > tk)) continue;
        const float a = skill_clamp((p - tk) / std::max(1.0f - tk, 0.16f), 0.0f, 1.0f);
        const float alpha = ls_smooth(a / 0.08f) * (1.0f - ls_smooth((p - 0.76f) / 0.24f));
        if (!(alpha > 0.008f)) continue;
        const float h1 = ls_hash(1.73f * fk + 0.29f), h2 = ls_hash(3.19f * fk + 0.61f), h3 = ls_hash(5.47f * fk + 0.13f);
        glm::vec3 Q;
        vfx_lightning_spirit_path(Q, path, dk, static_cast<uint32_t>(k % 9));
        const float g = std::min(1.0f, 1.45f * a);
        const float f = 1.0f - ls_smooth((g - 0.72f) / 0.28f);
        const float x = Q.x + 0.26f * (h1 - 0.5f) + 0.24f * f * std::sin(1.9f * fk + 4.2f * t);
        const float z = Q.z + 0.26f * (h2 - 0.5f) + 0.24f * f * std::cos(2.3f * fk + 3.6f * t);
        const float yg = ox_map_height_at(map, x, z) + 0.032f;
        const float fall = 1.0f - (1.0f - g) * (1.0f - g) * (1.0f - g);
        const float y = std::max(yg, Q.y + (yg - Q.y) * fall);
        const float th = 2.0f * kLsPi * h3 + 0.85f * f * std::sin(2.6f * t + fk);
        const glm::vec3 spine = normalize_or_zero({std::sin(th), -0.22f * f, std::cos(th)});
        const glm::vec3 flat = normalize_or({spine.z, 0.0f, -spine.x}, W);
        const float turn = (0.25f + 0.55f * std::cos(1.4f * fk + 5.2f * t)) * f;
        const glm::vec3 width = std::cos(turn) * flat + std::sin(turn) * glm::cross(spine, flat);
        const glm::vec3 normal = normalize_or(glm::cross(spine, width), {0.0f, 1.0f, 0.0f});
        X.feather(batch.veil, {x, y, z}, spine, width, normal, 0.135f + 0.045f * h1, 0.042f + 0.014f * h2, 0.06f + 0.28f * f,
                  t + fk, 9.0f, 0.7f * fk, {0.018f, 0.014f, 0.032f, 0.96f * alpha});
    }
}

}  // namespace zo
