#include "zo_vfx/skills/skill_fx_contract.h"

#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

namespace zo {
namespace {

// clamp to [0, 1] with NaN going to 0, so a hostile clock never reaches an envelope as NaN.
float contract_clamp01(float x) { return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f; }

constexpr SkillPrimitives kRealSkillPrimitives{};
const SkillPrimitives* g_skill_primitives = &kRealSkillPrimitives;

}  // namespace

float skill_fx_progress(float elapsed, float duration) {
    const float span = duration > 0.05f ? duration : 0.05f;  // NaN duration takes the floor too
    return contract_clamp01(elapsed / span);
}

float skill_fx_fade(float elapsed, float progress) {
    return contract_clamp01(elapsed / 0.08f) * contract_clamp01((1.0f - progress) / 0.24f);
}

glm::vec3 forward(float yaw) { return normalize_or_zero(glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw))); }

glm::vec3 side(float yaw) { return normalize_or_zero(glm::vec3(std::cos(yaw), 0.0f, -std::sin(yaw))); }

float smoothstep(float e0, float e1, float x) {
    const float t = contract_clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

float ramp_envelope(float x, float rise, float fall) {
    return contract_clamp01(x / rise) * contract_clamp01((1.0f - x) / fall);
}

float sin_hash(float x) {
    const float s = std::sin(x) * 43758.547f;
    const float r = s - std::trunc(s);
    return std::isfinite(r) ? r : 0.0f;
}

float sin_hash01(float x) { return std::fabs(sin_hash(x)); }

float sin_hash_floor(float x) {
    const float s = std::sin(x) * 43758.547f;
    const float r = s - std::floor(s);
    if (!std::isfinite(r)) return 0.0f;
    // A tiny negative s rounds s + 1 up to exactly 1; keep the result inside [0, 1).
    return r < 1.0f ? r : std::nextafter(1.0f, 0.0f);
}

float index_hash(float k) { return sin_hash01(12.9898f * k + 4.1414f); }

EyeAxes eye_facing_axes(const glm::vec3& eye, const glm::vec3& at, const glm::vec3& first_fallback) {
    glm::vec3 w = normalize_or_zero(eye - at);
    if (w == glm::vec3(0.0f)) w = glm::vec3(0.0f, 0.0f, 1.0f);
    EyeAxes axes;
    axes.a = normalize_or_zero(glm::vec3(w.z, 0.0f, -w.x));
    if (axes.a == glm::vec3(0.0f)) axes.a = first_fallback;
    axes.b = normalize_or_zero(glm::cross(w, axes.a));
    if (axes.b == glm::vec3(0.0f)) axes.b = glm::vec3(0.0f, 1.0f, 0.0f);
    return axes;
}

glm::quat rot_yxz(float a, float b, float c) {
    const glm::quat qy = glm::angleAxis(a, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::quat qx = glm::angleAxis(b, glm::vec3(1.0f, 0.0f, 0.0f));
    const glm::quat qz = glm::angleAxis(c, glm::vec3(0.0f, 0.0f, 1.0f));
    return qy * qx * qz;
}

glm::quat rot_arc(const glm::vec3& u, const glm::vec3& v) {
    const float w = 1.0f + glm::dot(u, v);
    if (!(w >= 1e-6f)) {
        // Opposite (or not finite): a half turn about any axis across u.
        glm::vec3 axis = normalize_or_zero(glm::cross(u, glm::vec3(1.0f, 0.0f, 0.0f)));
        if (axis == glm::vec3(0.0f)) axis = normalize_or_zero(glm::cross(u, glm::vec3(0.0f, 0.0f, 1.0f)));
        if (axis == glm::vec3(0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
        return glm::quat(0.0f, axis.x, axis.y, axis.z);
    }
    const glm::vec3 c = glm::cross(u, v);
    const glm::vec4 q(c, w);
    const float len = std::sqrt(glm::dot(q, q));
    return glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

bool vfx_layer_append(VfxLayer& layer, std::span<const VfxVertex> vertices, std::span<const uint32_t> indices) {
    if (indices.size() % 3 != 0 || !vfx_layer_has_room(layer, vertices.size(), indices.size())) return false;
    for (uint32_t i : indices)
        if (i >= vertices.size()) return false;
    const uint32_t base = static_cast<uint32_t>(layer.vertices.size());
    // Earlier primitives leave the velocity list short; zeros keep it parallel before ours go in.
    layer.velocities.resize(layer.vertices.size(), glm::vec3(0.0f));
    layer.vertices.insert(layer.vertices.end(), vertices.begin(), vertices.end());
    layer.velocities.resize(layer.vertices.size(), glm::vec3(0.0f));
    for (uint32_t i : indices) layer.indices.push_back(base + i);
    return true;
}

bool skill_append_mist_puff(std::vector<VfxInstance>& alpha, const glm::vec3& position, float size,
                            const glm::vec4& colour, float age, float rotation, float seed, size_t limit) {
    if (alpha.size() >= limit) return false;
    VfxInstance puff;
    puff.pos_size = glm::vec4(position, size);
    puff.color = colour;
    puff.params = glm::vec4(20.0f, age, rotation, seed);
    alpha.push_back(puff);
    return true;
}

const SkillPrimitives& skill_primitives() { return *g_skill_primitives; }

bool skill_layer_open(const VfxLayer& layer) { return skill_layer_fits(layer, 4, 6); }

bool skill_layer_fits(const VfxLayer& layer, uint64_t vertices, uint64_t indices) {
    return g_skill_primitives != &kRealSkillPrimitives || vfx_layer_has_room(layer, vertices, indices);
}

const SkillPrimitives* skill_primitives_install(const SkillPrimitives* table) {
    const SkillPrimitives* previous = g_skill_primitives;
    g_skill_primitives = table ? table : &kRealSkillPrimitives;
    return previous;
}

}  // namespace zo
