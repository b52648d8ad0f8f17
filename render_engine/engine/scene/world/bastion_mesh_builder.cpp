#include "render_engine/engine/scene/world/bastion_mesh_builder.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>

namespace zo {
namespace {

constexpr float kBastionTau = 2.0f * std::numbers::pi_v<float>;
constexpr float kDropArea2 = 1e-10f;
constexpr float kCapRadius = 0.005f;
constexpr size_t kPartVertexRoom = 256;
constexpr size_t kPartIndexRoom = 512;

struct BastionKindTable {
    glm::vec4 base_color;
    float metallic, smoothness, bump_scale, ao_strength;
};
constexpr BastionKindTable kBastionKindTable[kBastionMaterialSlots] = {
    {{0.92f, 0.94f, 0.98f, 1.0f}, 0.06f, 0.34f, 1.45f, 0.92f},
    {{0.88f, 0.92f, 0.98f, 1.0f}, 0.84f, 0.62f, 1.35f, 0.9f},
    {{0.96f, 0.86f, 0.68f, 1.0f}, 0.88f, 0.72f, 1.25f, 0.88f},
    {{1.0f, 1.0f, 1.0f, 1.0f}, 0.16f, 0.88f, 1.5f, 0.8f},  // colour from the first crystal call
};

glm::vec3 bastion_unit(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 0.0f && std::isfinite(len) ? v / len : glm::vec3(0.0f);
}

glm::vec3 bastion_frame_point(const BastionFrame& f, float a, float b, float c) {
    return a * glm::vec3(f[0]) + b * glm::vec3(f[1]) + c * glm::vec3(f[2]) + glm::vec3(f[3]);
}

FaceHint bastion_hint(glm::vec3 d) { return {1, d}; }

// Two triangles (q0 q1 q2) and (q0 q2 q3) with uv extents u by v.
void bastion_quad_pair(BastionMeshBuilder& b, const BastionMaterial& m, glm::vec3 q0, glm::vec3 q1, glm::vec3 q2, glm::vec3 q3,
               float u, float v, FaceHint hint) {
    bastion_mesh_add_quad(b, m, q0, q1, q2, {0.0f, 0.0f}, {u, 0.0f}, {u, v}, hint);
    bastion_mesh_add_quad(b, m, q0, q2, q3, {0.0f, 0.0f}, {u, v}, {0.0f, v}, hint);
}

float bastion_segment_step(uint32_t n) { return kBastionTau / static_cast<float>(n); }

BastionMeshPart& bastion_part_for(BastionMeshBuilder& b, const BastionMaterial& m) {
    const int32_t kind = bastion_material_kind(m);
    for (BastionMeshPart& p : b.parts)
        if (p.kind == kind) return p;
    BastionMeshPart& p = b.parts.emplace_back();
    p.kind = kind;
    p.material = m;
    p.record = bastion_material_record(m);
    p.vertices.reserve(kPartVertexRoom);
    p.indices.reserve(kPartIndexRoom);
    return p;
}

}  // namespace

int32_t bastion_material_kind(const BastionMaterial& m) { return m.kind >= 1 && m.kind <= 3 ? m.kind : 0; }

OxMaterialDesc bastion_material_record(const BastionMaterial& m) {
    const int32_t kind = bastion_material_kind(m);
    const BastionKindTable& k = kBastionKindTable[kind];
    const BastionMaterialNames& names = kBastionMaterials[static_cast<size_t>(kind)];
    OxMaterialDesc d = ox_default_material();
    d.material_name = std::string(names.material);
    d.albedo_path = std::string(names.albedo);
    d.normal_path = std::string(names.normal);
    d.mask_path = std::string(names.mask);
    d.base_color = kind == 3 ? glm::vec4(m.color, 1.0f) : k.base_color;
    d.metallic = k.metallic;
    d.smoothness = k.smoothness;
    d.bump_scale = k.bump_scale;
    d.ao_strength = k.ao_strength;
    return d;
}

void bastion_mesh_add_quad(BastionMeshBuilder& b, const BastionMaterial& material, glm::vec3 p0, glm::vec3 p1,
                           glm::vec3 p2, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 uv2, FaceHint hint) {
    glm::vec3 f = glm::cross(p1 - p0, p2 - p0);
    const float area2 = glm::dot(f, f);
    // NaN corners fail this test too and are dropped.
    if (!(area2 >= kDropArea2)) return;
    f /= std::sqrt(area2);
    glm::vec3 c0 = p0, c1 = p1, c2 = p2;
    glm::vec2 t0 = uv0, t1 = uv1, t2 = uv2;
    glm::vec3 n = f;
    if (hint.present == 1 && glm::dot(hint.direction, f) < 0.0f) {
        std::swap(c1, c2);
        std::swap(t1, t2);
        n = -f;
    }
    const glm::vec3 e1 = c1 - c0, e2 = c2 - c0;
    const glm::vec2 d1 = t1 - t0, d2 = t2 - t0;
    const float r = d1.x * d2.y - d2.x * d1.y;
    glm::vec3 t = std::abs(r) > 1e-6f ? (e1 * d2.y - e2 * d1.y) / r : e1;
    t -= n * glm::dot(n, t);
    const float inv = 1.0f / glm::length(t);
    if (!(inv > 0.0f) || !std::isfinite(inv)) {
        const glm::vec3 a = std::abs(n.y) < 0.9f ? glm::vec3(0.0f, 1.0f, 0.0f) : glm::vec3(1.0f, 0.0f, 0.0f);
        t = glm::cross(a, n);
    }
    t = bastion_unit(t);

    BastionMeshPart& part = bastion_part_for(b, material);
    const auto base = static_cast<uint32_t>(part.vertices.size());
    const glm::vec3 corners[3] = {c0, c1, c2};
    const glm::vec2 uvs[3] = {t0, t1, t2};
    for (size_t i = 0; i < 3; ++i) {
        OxMeshVertex v;
        v.pos = corners[i];
        v.normal = n;
        v.tangent = glm::vec4(t, 1.0f);
        v.uv = uvs[i];
        v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        part.vertices.push_back(v);
    }
    part.indices.push_back(base);
    part.indices.push_back(base + 1);
    part.indices.push_back(base + 2);
}

void bastion_mesh_add_cylinder(BastionMeshBuilder& b, const BastionMaterial& m, float x, float z, float y0, float h,
                               float ri, float ro, uint32_t n, float phi) {
    const float step = bastion_segment_step(n);
    const float y1 = y0 + h;
    const float u = std::max(ro * step, 0.2f);
    const float w = ro - ri;
    auto outer = [&](float a, float y) { return glm::vec3(x + ro * std::cos(a), y, z + ro * std::sin(a)); };
    auto inner = [&](float a, float y) { return glm::vec3(x + ri * std::cos(a), y, z + ri * std::sin(a)); };
    for (uint32_t i = 0; i < n; ++i) {
        const float a0 = phi + static_cast<float>(i) * step, a1 = phi + static_cast<float>(i + 1) * step;
        const float mid = 0.5f * (a0 + a1);
        const glm::vec3 radial(std::cos(mid), 0.0f, std::sin(mid));
        bastion_quad_pair(b, m, outer(a0, y0), outer(a1, y0), outer(a1, y1), outer(a0, y1), u, h, bastion_hint(radial));
        bastion_quad_pair(b, m, inner(a1, y0), inner(a0, y0), inner(a0, y1), inner(a1, y1), u, h, bastion_hint(-radial));
        bastion_quad_pair(b, m, inner(a0, y1), outer(a0, y1), outer(a1, y1), inner(a1, y1), w, u, bastion_hint({0, 1, 0}));
        bastion_quad_pair(b, m, outer(a0, y0), inner(a0, y0), inner(a1, y0), outer(a1, y0), w, u, bastion_hint({0, -1, 0}));
    }
}

void bastion_mesh_add_ring(BastionMeshBuilder& b, const BastionMaterial& m, const BastionFrame& f, float y0, float y1,
                           float r0, float r1, uint32_t n, bool cap_y0, bool cap_y1) {
    const float step = bastion_segment_step(n);
    const float hs = std::max(std::abs(y1 - y0), 0.05f);
    const glm::vec3 X(f[0]), Y(f[1]), Z(f[2]);
    auto at = [&](float a, float rho, float y) { return bastion_frame_point(f, rho * std::cos(a), rho * std::sin(a), y); };
    auto angle = [&](uint32_t i) { return static_cast<float>(i) * step; };
    for (uint32_t i = 0; i < n; ++i) {
        const float a0 = angle(i), a1 = angle(i + 1), mid = 0.5f * (a0 + a1);
        bastion_quad_pair(b, m, at(a0, r0, y0), at(a1, r0, y0), at(a1, r1, y1), at(a0, r1, y1), hs, 0.35f,
                  bastion_hint(bastion_unit(std::cos(mid) * X + std::sin(mid) * Y)));
    }
    if (cap_y0 && r0 > kCapRadius)
        for (uint32_t i = 0; i < n; ++i)
            bastion_mesh_add_quad(b, m, bastion_frame_point(f, 0, 0, y0), at(angle(i), r0, y0), at(angle(i + 1), r0, y0),
                                  {0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}, bastion_hint(bastion_unit(-Z)));
    if (cap_y1 && r1 > kCapRadius)
        for (uint32_t i = 0; i < n; ++i)
            bastion_mesh_add_quad(b, m, bastion_frame_point(f, 0, 0, y1), at(angle(i + 1), r1, y1), at(angle(i), r1, y1),
                                  {0.5f, 0.5f}, {1.0f, 0.0f}, {0.0f, 1.0f}, bastion_hint(bastion_unit(Z)));
}

void bastion_mesh_add_frustum(BastionMeshBuilder& b, const BastionMaterial& m, float x, float z, float y0, float y1,
                              float rb, float rt, uint32_t n, float phi, bool bottom_cap) {
    const float step = bastion_segment_step(n);
    const float h = std::max(y1 - y0, 0.01f);
    const float k = (rb - rt) / h;
    const float u = std::max(std::max(rb, rt) * step, 0.15f);
    auto bottom = [&](float a) { return glm::vec3(x + rb * std::cos(a), y0, z + rb * std::sin(a)); };
    auto top = [&](float a) { return glm::vec3(x + rt * std::cos(a), y1, z + rt * std::sin(a)); };
    auto cuv = [](float a) { return glm::vec2(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)); };
    auto angle = [&](uint32_t i) { return phi + static_cast<float>(i) * step; };
    for (uint32_t i = 0; i < n; ++i) {
        const float a0 = angle(i), a1 = angle(i + 1), mid = 0.5f * (a0 + a1);
        bastion_quad_pair(b, m, bottom(a0), bottom(a1), top(a1), top(a0), u, h,
                  bastion_hint(bastion_unit({std::cos(mid), k, std::sin(mid)})));
    }
    if (rt > kCapRadius)
        for (uint32_t i = 0; i < n; ++i)
            bastion_mesh_add_quad(b, m, {x, y1, z}, top(angle(i + 1)), top(angle(i)), {0.5f, 0.5f}, cuv(angle(i + 1)),
                                  cuv(angle(i)), bastion_hint({0, 1, 0}));
    if (bottom_cap && rb > kCapRadius)
        for (uint32_t i = 0; i < n; ++i)
            bastion_mesh_add_quad(b, m, {x, y0, z}, bottom(angle(i)), bottom(angle(i + 1)), {0.5f, 0.5f},
                                  cuv(angle(i)), cuv(angle(i + 1)), bastion_hint({0, -1, 0}));
}

void bastion_mesh_add_box(BastionMeshBuilder& b, const BastionMaterial& m, const BastionFrame& f, float w0, float d0,
                          float w1, float d1, float h) {
    const glm::vec3 k[8] = {
        bastion_frame_point(f, -w0, 0, -d0), bastion_frame_point(f, w0, 0, -d0), bastion_frame_point(f, w0, 0, d0), bastion_frame_point(f, -w0, 0, d0),
        bastion_frame_point(f, -w1, h, -d1), bastion_frame_point(f, w1, h, -d1), bastion_frame_point(f, w1, h, d1), bastion_frame_point(f, -w1, h, d1),
    };
    const float lx = std::max(w0 + w1, 0.1f), lz = std::max(d0 + d1, 0.1f), lh = std::max(std::abs(h), 0.1f);
    const glm::vec3 X = bastion_unit(glm::vec3(f[0])), Y = bastion_unit(glm::vec3(f[1])),
                    Z = bastion_unit(glm::vec3(f[2]));
    bastion_quad_pair(b, m, k[0], k[1], k[5], k[4], lx, lh, bastion_hint(-Z));
    bastion_quad_pair(b, m, k[1], k[2], k[6], k[5], lz, lh, bastion_hint(X));
    bastion_quad_pair(b, m, k[2], k[3], k[7], k[6], lx, lh, bastion_hint(Z));
    bastion_quad_pair(b, m, k[3], k[0], k[4], k[7], lz, lh, bastion_hint(-X));
    bastion_quad_pair(b, m, k[4], k[5], k[6], k[7], lx, lz, bastion_hint(Y));
    bastion_quad_pair(b, m, k[3], k[2], k[1], k[0], lx, lz, bastion_hint(-Y));
}

void bastion_mesh_add_box_stack(BastionMeshBuilder& b, const BastionMaterial& m, float y, float z0, float reach,
                                float sag, float block) {
    constexpr int kBlocks = 6;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    for (const float side : {-1.0f, 1.0f}) {
        auto curve = [&](float t) { return glm::vec3(side * (reach * t + 0.08f), y, z0 - sag * t * t); };
        for (int j = 0; j < kBlocks; ++j) {
            const float t0 = static_cast<float>(j) / kBlocks, t1 = static_cast<float>(j + 1) / kBlocks;
            const glm::vec3 d_raw = curve(t1) - curve(t0);
            const float len = std::max(glm::length(d_raw), 0.02f);
            const glm::vec3 d = d_raw / len;
            // Shortest-arc turn of +Y onto d; d opposite to +Y turns about X.
            const float c = glm::dot(up, d);
            glm::quat q = c < -0.999999f ? glm::quat(0.0f, 1.0f, 0.0f, 0.0f)
                                         : glm::normalize(glm::quat(1.0f + c, glm::cross(up, d)));
            BastionFrame frame(glm::mat3_cast(q));
            frame[3] = glm::vec4(curve(t0), 1.0f);
            const float k = 1.0f - 0.35f * static_cast<float>(j) / kBlocks;
            bastion_mesh_add_box(b, m, frame, block * k, 1.15f * block * k, 0.78f * block * k, 0.9f * block * k, len);
        }
    }
}

void bastion_mesh_add_sloped_ring(BastionMeshBuilder& b, const BastionMaterial& m, const BastionFrame& f, float r,
                                  float h, uint32_t n, bool skirt) {
    const float step = bastion_segment_step(n);
    const glm::vec3 X(f[0]), Y(f[1]), Z(f[2]);
    const float yb = skirt ? -0.16f * h : 0.0f;
    auto ring = [&](float a, float rho, float v) { return bastion_frame_point(f, rho * std::cos(a), v, rho * std::sin(a)); };
    const glm::vec3 apex = bastion_frame_point(f, 0, h, 0), low_apex = bastion_frame_point(f, 0, -0.32f * h, 0);
    for (uint32_t i = 0; i < n; ++i) {
        const float a0 = static_cast<float>(i) * step, a1 = static_cast<float>(i + 1) * step, mid = 0.5f * (a0 + a1);
        const glm::vec3 radial = std::cos(mid) * X + std::sin(mid) * Z;
        bastion_quad_pair(b, m, ring(a0, r, yb), ring(a1, r, yb), ring(a1, 0.76f * r, 0.72f * h), ring(a0, 0.76f * r, 0.72f * h),
                  0.45f, 0.75f * h, bastion_hint(bastion_unit(0.25f * Y + radial)));
        bastion_mesh_add_quad(b, m, ring(a0, 0.76f * r, 0.72f * h), ring(a1, 0.76f * r, 0.72f * h), apex, {0, 0}, {1, 0},
                              {0.5f, 1.0f}, bastion_hint(bastion_unit(0.75f * Y + radial)));
        if (skirt)
            bastion_mesh_add_quad(b, m, ring(a1, r, yb), ring(a0, r, yb), low_apex, {0, 0}, {1, 0}, {0.5f, 1.0f},
                                  bastion_hint(bastion_unit(radial - 0.75f * Y)));
    }
}

OxMesh bastion_mesh_finish(BastionMeshBuilder&& b, std::string_view name) {
    OxMesh mesh;
    mesh.name = std::string(name);
    size_t vertex_total = 0, index_total = 0;
    for (const BastionMeshPart& p : b.parts) {
        if (p.indices.empty()) continue;
        vertex_total += p.vertices.size();
        index_total += p.indices.size();
    }
    mesh.vertices.reserve(vertex_total);
    mesh.indices.reserve(index_total);
    glm::vec3 lo(std::numeric_limits<float>::infinity()), hi(-std::numeric_limits<float>::infinity());
    for (BastionMeshPart& p : b.parts) {
        if (p.indices.empty()) continue;
        const auto base = static_cast<uint32_t>(mesh.vertices.size());
        OxSubMesh sub;
        sub.first_index = static_cast<uint32_t>(mesh.indices.size());
        sub.index_count = static_cast<uint32_t>(p.indices.size());
        sub.material = std::move(p.record);
        mesh.submeshes.push_back(std::move(sub));
        for (const OxMeshVertex& v : p.vertices) {
            lo = glm::min(lo, v.pos);
            hi = glm::max(hi, v.pos);
            mesh.vertices.push_back(v);
        }
        for (const uint32_t i : p.indices) mesh.indices.push_back(base + i);
    }
    if (std::isfinite(lo.x) && std::isfinite(lo.y) && std::isfinite(lo.z)) {
        mesh.aabb_min = lo;
        mesh.aabb_max = hi;
    } else {
        mesh.aabb_min = glm::vec3(-0.5f);
        mesh.aabb_max = glm::vec3(0.5f);
    }
    b.parts.clear();
    return mesh;
}

}  // namespace zo
