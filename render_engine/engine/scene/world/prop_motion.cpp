#include "render_engine/engine/scene/world/prop_motion.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "render_engine/assets/world_terrain/prop_catalog.h"
#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

constexpr float kPropTwoPi = 6.28318530718f;
constexpr float kPropPi = 3.14159265359f;

// Limits tested on the list length before each append.
constexpr size_t kPropBubbleAlphaMax = 2045;
constexpr size_t kDecalOneBelow = 4094;
constexpr size_t kDecalTwoMax = 4093;
constexpr size_t kSharedLightMax = 9;
constexpr size_t kFireSpotLightBelow = 12;

constexpr float kFireSpotFireReach2 = 1156.0f;
constexpr float kFireSpotLightReach2 = 576.0f;
constexpr float kClusterLightReach2 = 484.0f;
constexpr float kFireSpotNormalStep = 0.45f;

float prop_fract(float u) { return u - std::trunc(u); }
float prop_smooth(float u) { return u * u * (3.0f - 2.0f * u); }
float prop_clamp01(float u) { return std::clamp(u, 0.0f, 1.0f); }

glm::quat prop_axis_angle(glm::vec3 axis, float angle) {
    const float s = std::sin(angle * 0.5f);
    return {std::cos(angle * 0.5f), axis.x * s, axis.y * s, axis.z * s};
}

glm::quat prop_unit_quat(glm::vec4 q) {
    const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (!(len >= 1e-12f) || !std::isfinite(len)) return {1.0f, 0.0f, 0.0f, 0.0f};
    return {q.w / len, q.x / len, q.y / len, q.z / len};
}

void push_prop_light(std::vector<PointLightGpu>& lights, glm::vec3 pos, float range, glm::vec3 colour,
                     float intensity) {
    if (lights.size() >= kMaxExtraLights) return;
    lights.push_back({glm::vec4(pos, range), glm::vec4(colour, intensity)});
}

glm::vec3 fire_spot_normal(const OxMap& map, float px, float pz) {
    const glm::vec3 v{ox_map_height_at(map, px - kFireSpotNormalStep, pz) - ox_map_height_at(map, px + kFireSpotNormalStep, pz), 0.9f,
                      ox_map_height_at(map, px, pz - kFireSpotNormalStep) - ox_map_height_at(map, px, pz + kFireSpotNormalStep)};
    const float len = glm::length(v);
    if (!(len > 1e-6f) || !std::isfinite(len)) return {0.0f, 1.0f, 0.0f};
    return v / len;
}

bool name_holds(std::string_view s, std::string_view w) { return s.find(w) != std::string_view::npos; }

struct PropBubbleShape {
    glm::vec3 base;
    float rise_offset;
    float rise;
    float spread;
};

void push_prop_bubble(std::vector<VfxInstance>& alpha, const PropBubbleShape& b, float s, float a, float t) {
    const float e = prop_clamp01(a / 0.1f) * prop_clamp01((1.0f - a) / 0.2f);
    if (!(e > 0.01f)) return;
    const float phi = kPropTwoPi * s + 2.4f * a + 1.15f * t;
    const float rho = b.spread * (0.08f + 0.34f * std::abs(std::sin(13.7f * s))) + 0.016f * a;
    VfxInstance v;
    v.pos_size = {b.base.x + rho * std::cos(phi), b.base.y + b.rise_offset + b.rise * a,
                  b.base.z + rho * std::sin(1.12f * phi + 1.1f),
                  (0.008f + 0.009f * std::abs(std::cos(29.1f * s))) * (0.86f + 0.2f * a)};
    v.color = {1.24f, 1.48f, 1.62f, 0.96f * e};
    v.params = {23.0f, s, 0.0f, 1.0f};
    alpha.push_back(v);
}

}  // namespace

PropTransform prop_motion(std::string_view name, glm::vec3 pos, glm::vec4 rot_xyzw, glm::vec3 scale, bool has_rig,
                          float n, float t) {
    PropTransform p{pos, prop_unit_quat(rot_xyzw), scale, false};
    const glm::vec3 X{1, 0, 0}, Y{0, 1, 0}, Z{0, 0, 1};
    const auto local = [&](glm::vec3 axis, float angle) { p.rot = p.rot * prop_axis_angle(axis, angle); };
    const auto along = [&](glm::vec3 axis, float d) { p.pos += p.rot * (axis * d); };
    if (name == "MooredRiverBoat") {
        p.pos.y += 0.04f * std::sin(1.4f * t);
        local(Z, 0.025f * std::cos(1.1f * t));
        p.moved = true;
    } else if (name == "WoodenCabinDoorA" || name == "WoodenCabinDoorB" || name == "WoodenCabinDoorC") {
        if (n < 3.8f) {
            p.rot = prop_axis_angle(Y, 1.36f * prop_smooth(prop_clamp01((3.8f - n) / 1.5f))) * p.rot;
            p.moved = true;
        }
    } else if (name == "DungeonLanceTrap") {
        const float ph = prop_fract(0.23f * pos.z + 0.17f * pos.x + 0.45f * t);
        float s = 0.0f;
        if (ph < 0.14f) s = prop_smooth(ph / 0.14f);
        else if (ph < 0.34f) s = 1.0f;
        else if (ph < 0.62f) s = 1.0f - prop_smooth((ph - 0.34f) / 0.28f);
        if (s > 0.002f) {
            along(Z, 1.85f * s);
            p.moved = true;
        }
    } else if (name == "CastleSlidingIronGate") {
        if (n < 5.6f) {
            along(X, 2.45f * prop_smooth(prop_clamp01((5.6f - n) / 2.4f)));
            p.moved = true;
        }
    } else if (name == "ChaosMachineCoreSphere") {
        if (!has_rig) p.scale *= 1.0f + 0.08f * std::sin(3.5f * t);
        p.moved = true;
    } else if (name == "SwingingTavernSignboard") {
        local(Z, 0.08f * std::sin(1.2f * t));
        p.moved = true;
    } else if (name == "WroughtIronStreetLantern") {
        local(X, 0.035f * std::sin(0.2f * pos.x + 1.1f * t));
        p.moved = true;
    } else if (name == "ChaosMachineRotatingRings") {
        if (!has_rig) local(Y, std::fmod(1.5f * t, kPropTwoPi));
        p.moved = true;
    }
    return p;
}

glm::mat4 prop_transform_matrix(const PropTransform& p) {
    return prop_model_matrix(p.pos, {p.rot.x, p.rot.y, p.rot.z, p.rot.w}, p.scale);
}

void emit_trap_fire(std::vector<WorldFireIn>& fire, std::string_view name, glm::vec3 pos, uint32_t index, float t) {
    const auto i = static_cast<float>(index);
    if (name == "TowerSkullTrapPlate" || name == "DungeonFireGeyserTrap") {
        const float p = prop_fract(0.29f * i + 0.36f * t);
        if (p >= 0.46f) return;
        const float e = prop_clamp01(p / 0.1f) * prop_clamp01((0.46f - p) / 0.14f);
        push_world_fire(fire, {pos.x, pos.y + 0.06f, pos.z}, 0.95f * std::clamp(e, 0.15f, 1.0f), pos.y, t,
                        uint64_t{index} + 700);
    } else if (name == "TowerMeteorTrapPlate") {
        const float p = prop_fract(0.37f * i + 0.35f * t);
        if (p < 0.32f) {
            const float a = 1.0f - p / 0.32f;
            push_world_fire(fire, {pos.x + 1.35f * a, pos.y + 0.12f + 6.8f * a, pos.z - 0.95f * a}, 0.88f, pos.y,
                            1.4f * t, uint64_t{index} + 1300);
        } else if (p < 0.56f) {
            push_world_fire(fire, {pos.x, pos.y + 0.08f, pos.z}, 1.18f * std::clamp((0.56f - p) / 0.24f, 0.15f, 1.0f),
                            pos.y, t, uint64_t{index} + 1300);
        }
    }
}

float fire_spot_size(std::string_view name, glm::vec3 scale) {
    float k = 1.48f;
    if (name == "SabrunRuinedPropAF") k = 0.92f;
    else if (name == "SabrunRuinedPropAE") k = 1.18f;
    else if (name == "SabrunRuinedPropAG") k = 1.32f;
    // NaN scales fall to the smallest size.
    const float m = std::max(scale.x, scale.z);
    return (m >= 0.55f ? std::min(m, 2.15f) : 0.55f) * k;
}

void emit_fire_spot(FireSpotLists out, const OxMap& map, std::string_view name, glm::vec3 pos, glm::vec3 scale,
                    uint32_t index, float g2, float t) {
    const auto i = static_cast<float>(index);
    const float size = fire_spot_size(name, scale);
    const float w = 0.42f * size;
    const float h = ox_map_height_at(map, pos.x, pos.z);
    const glm::vec4 colour{1.95f, 0.44f, 0.05f, 0.98f};
    const float theta = 1.93f * i;
    if (out.alpha.size() < kDecalOneBelow) {
        const glm::vec3 n = fire_spot_normal(map, pos.x, pos.z);
        const float seed = std::clamp(0.06f + 0.88f * prop_fract(0.173f * i), 0.06f, 0.94f);
        out.alpha.push_back({{pos.x, h + 0.022f, pos.z, size}, colour, {60.0f + seed, n.x, theta, n.z}});
        if (out.alpha.size() <= kDecalTwoMax) {  // decal 1 went in at position 4092 or lower
            const float th2 = theta + 2.45f;
            const float cx = pos.x + w * std::cos(th2);
            const float cz = pos.z + w * std::sin(th2);
            const glm::vec3 n2 = fire_spot_normal(map, cx, cz);
            const float seed2 = std::clamp(0.06f + 0.88f * prop_fract(0.173f * i + 0.37f), 0.06f, 0.94f);
            out.alpha.push_back(
                {{cx, ox_map_height_at(map, cx, cz) + 0.022f, cz, 0.78f * size}, colour, {60.0f + seed2, n2.x, th2, n2.z}});
        }
    }
    if (g2 <= kFireSpotFireReach2)
        push_world_fire(out.fire, {pos.x, h + 0.05f, pos.z}, std::clamp(w, 0.38f, 0.72f), h, t, uint64_t{index} + 910);
    if (g2 <= kFireSpotLightReach2 && index % 2 == 0 && out.lights.size() < kFireSpotLightBelow)
        push_prop_light(out.lights, {pos.x, h + 0.65f, pos.z}, -5.2f, {1.38f, 0.42f, 0.06f},
                   1.35f * (0.86f + 0.14f * std::sin(1.7f * i + 4.3f * t)));
}

void emit_portal_light(std::vector<PointLightGpu>& lights, std::string_view name, glm::vec3 pos, uint32_t index,
                       float t) {
    if (lights.size() > kSharedLightMax) return;
    if (name_holds(name, "Crystal")) {
        push_prop_light(lights, {pos.x, pos.y + 1.15f, pos.z}, -5.4f, {0.32f, 0.86f, 1.35f}, 1.45f);
    } else if (name_holds(name, "Portal") || name_holds(name, "Warp")) {
        push_prop_light(lights, {pos.x, pos.y + 1.35f, pos.z}, -6.0f, {0.44f, 0.76f, 1.42f},
                   1.65f * (0.88f + 0.12f * std::sin(static_cast<float>(index) + 2.8f * t)));
    }
}

void emit_bubble_column(std::vector<VfxInstance>& alpha, glm::vec3 pos, uint32_t index, float t) {
    const PropBubbleShape shape{pos, 0.16f, 4.752f, 0.34f};
    for (int m = 0; m < 7; ++m) {
        if (alpha.size() > kPropBubbleAlphaMax) return;
        const auto mf = static_cast<float>(m);
        const float s = prop_fract(0.618034f * mf + 0.37f * static_cast<float>(index));
        const float a = prop_fract(0.73f * s + mf / 7.0f + (0.8f + 0.42f * s) * 0.3f * t);
        push_prop_bubble(alpha, shape, s, a, t);
    }
}

void emit_bubble_cluster(std::vector<VfxInstance>& alpha, std::vector<PointLightGpu>& lights, glm::vec3 pos,
                         uint32_t index, float g2, float t) {
    const PropBubbleShape shape{{pos.x, pos.y + 0.45f, pos.z}, 0.0f, 3.3f, 0.22f};
    float s = prop_fract(0.53f * static_cast<float>(index));
    const float steps[3] = {0.0f, 0.618034f, 1.236068f};
    for (int k = 0; k < 3; ++k) {
        s = prop_fract(s + steps[k]);
        if (alpha.size() > kPropBubbleAlphaMax) continue;
        const float a = prop_fract(0.73f * s + (0.8f + 0.42f * s) * 0.26f * t + static_cast<float>(k) / 3.0f);
        push_prop_bubble(alpha, shape, s, a, t);
    }
    if (g2 <= kClusterLightReach2 && index % 2 == 0 && lights.size() <= kSharedLightMax)
        push_prop_light(lights, {pos.x, pos.y + 0.85f, pos.z}, -4.6f, {0.18f, 0.88f, 1.18f}, 1.05f);
}

void emit_fountain_mist(std::vector<VfxInstance>& alpha, std::span<const glm::mat4> pose, const glm::mat4& model,
                        glm::vec3 pos, float t) {
    if (pose.size() < 2) return;
    const glm::vec3 spout = glm::vec3(model * pose[1] * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    glm::vec3 d{pos.x - spout.x, -0.18f, pos.z - spout.z};
    d = glm::normalize(d);  // never zero: its vertical part is fixed
    glm::vec3 side = glm::cross(d, glm::vec3(0.0f, 1.0f, 0.0f));
    const float side_len = glm::length(side);
    side = side_len > 1e-6f ? side / side_len : glm::vec3(1.0f, 0.0f, 0.0f);
    for (int k = 0; k < 12; ++k) {
        const auto kf = static_cast<float>(k);
        const float a = prop_fract(kf / 12.0f + 0.62f * t);
        glm::vec3 p = spout + (0.05f + 0.58f * a) * d + std::sin(1.57f * kf + 1.85f * t) * (0.04f + 0.14f * a) * side;
        p.y -= 0.03f + 0.52f * a * a;
        const float spin = k % 2 == 0 ? 1.13f * kf + 0.36f * t : 1.13f * kf - 0.36f * t;
        alpha.push_back({{p, 0.18f + 0.25f * a}, {0.92f, 0.96f, 1.0f, 0.24f * std::sin(kPropPi * a)}, {20.0f, a, spin, 0.41f * kf}});
    }
}

}  // namespace zo
