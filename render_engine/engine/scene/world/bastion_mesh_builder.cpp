#include "render_engine/engine/scene/world/bastion_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

namespace zo {

namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

glm::vec3 at(const glm::mat4& frame, glm::vec3 p) { return glm::vec3(frame * glm::vec4(p, 1.0f)); }

glm::vec3 ring_point(float cx, float cz, float y, float radius, float angle) {
    return {cx + radius * std::cos(angle), y, cz + radius * std::sin(angle)};
}

}  // namespace

void bastion_mesh_add_quad(BastionMeshBuilder& b, uint32_t slot, const std::array<glm::vec3, 4>& corners,
                           const std::array<glm::vec2, 4>& uvs) {
    BastionMeshPart& part = b.parts[std::min(slot, kBastionMaterialSlots - 1)];
    // Newell's normal: also right for quads with one collapsed edge (disc fans, cones).
    glm::vec3 n(0.0f);
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3& c = corners[i];
        const glm::vec3& d = corners[(i + 1) % 4];
        n += glm::vec3((c.y - d.y) * (c.z + d.z), (c.z - d.z) * (c.x + d.x), (c.x - d.x) * (c.y + d.y));
    }
    const float len = glm::length(n);
    n = len > 1e-12f ? n / len : glm::vec3(0.0f, 1.0f, 0.0f);
    // Tangent along increasing u.
    const glm::vec3 e1 = corners[1] - corners[0], e2 = corners[2] - corners[0];
    const glm::vec2 d1 = uvs[1] - uvs[0], d2 = uvs[2] - uvs[0];
    const float det = d1.x * d2.y - d2.x * d1.y;
    glm::vec3 t = std::abs(det) > 1e-12f ? (e1 * d2.y - e2 * d1.y) / det : e1;
    t -= n * glm::dot(n, t);
    const float tl = glm::length(t);
    t = tl > 1e-12f ? t / tl : (std::abs(n.y) < 0.99f ? glm::normalize(glm::cross(glm::vec3(0, 1, 0), n)) : glm::vec3(1, 0, 0));
    const uint32_t base = static_cast<uint32_t>(part.vertices.size());
    for (size_t i = 0; i < 4; ++i) {
        OxMeshVertex v;
        v.pos = corners[i];
        v.normal = n;
        v.tangent = glm::vec4(t, 1.0f);
        v.uv = uvs[i];
        v.weights = glm::vec4(1.0f, 0.0f, 0.0f, 0.0f);
        part.vertices.push_back(v);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) part.indices.push_back(base + i);
}

void bastion_mesh_add_frustum(BastionMeshBuilder& b, uint32_t slot, float cx, float cz, float bottom_y, float top_y,
                              float bottom_radius, float top_radius, uint32_t sides, float start_angle, bool capped) {
    sides = std::max(sides, 3u);
    top_y = std::max(top_y, bottom_y + 0.01f);
    const float step = kTau / static_cast<float>(sides);
    const float height = top_y - bottom_y;
    for (uint32_t i = 0; i < sides; ++i) {
        const float a0 = start_angle + step * static_cast<float>(i), a1 = a0 + step;
        const float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        // Outward: going round with the angle turns clockwise seen from above, so list top first.
        bastion_mesh_add_quad(b, slot,
                              {ring_point(cx, cz, bottom_y, bottom_radius, a0), ring_point(cx, cz, top_y, top_radius, a0),
                               ring_point(cx, cz, top_y, top_radius, a1), ring_point(cx, cz, bottom_y, bottom_radius, a1)},
                              {glm::vec2(u0, height), glm::vec2(u0, 0.0f), glm::vec2(u1, 0.0f), glm::vec2(u1, height)});
        if (capped) {
            const glm::vec3 c(cx, top_y, cz);
            const glm::vec3 p0 = ring_point(cx, cz, top_y, top_radius, a0), p1 = ring_point(cx, cz, top_y, top_radius, a1);
            bastion_mesh_add_quad(b, slot, {c, p1, p0, c},
                                  {glm::vec2(0.5f), glm::vec2(0.5f + 0.5f * std::cos(a1), 0.5f + 0.5f * std::sin(a1)),
                                   glm::vec2(0.5f + 0.5f * std::cos(a0), 0.5f + 0.5f * std::sin(a0)), glm::vec2(0.5f)});
        }
    }
}

void bastion_mesh_add_cylinder(BastionMeshBuilder& b, uint32_t slot, float cx, float cz, float bottom_y, float height,
                               float inner_radius, float outer_radius, uint32_t sides, float start_angle) {
    sides = std::max(sides, 3u);
    height = std::max(height, 0.01f);
    const float top_y = bottom_y + height;
    const float step = kTau / static_cast<float>(sides);
    for (uint32_t i = 0; i < sides; ++i) {
        const float a0 = start_angle + step * static_cast<float>(i), a1 = a0 + step;
        const float u0 = static_cast<float>(i) / static_cast<float>(sides), u1 = static_cast<float>(i + 1) / static_cast<float>(sides);
        const glm::vec3 ob0 = ring_point(cx, cz, bottom_y, outer_radius, a0), ob1 = ring_point(cx, cz, bottom_y, outer_radius, a1);
        const glm::vec3 ot0 = ring_point(cx, cz, top_y, outer_radius, a0), ot1 = ring_point(cx, cz, top_y, outer_radius, a1);
        const glm::vec3 ib0 = ring_point(cx, cz, bottom_y, inner_radius, a0), ib1 = ring_point(cx, cz, bottom_y, inner_radius, a1);
        const glm::vec3 it0 = ring_point(cx, cz, top_y, inner_radius, a0), it1 = ring_point(cx, cz, top_y, inner_radius, a1);
        const std::array<glm::vec2, 4> uv = {glm::vec2(u0, height), glm::vec2(u0, 0.0f), glm::vec2(u1, 0.0f),
                                             glm::vec2(u1, height)};
        bastion_mesh_add_quad(b, slot, {ob0, ot0, ot1, ob1}, uv);  // outer wall
        bastion_mesh_add_quad(b, slot, {ib1, it1, it0, ib0}, uv);  // inner wall
        bastion_mesh_add_quad(b, slot, {it0, it1, ot1, ot0}, uv);  // top rim
        bastion_mesh_add_quad(b, slot, {ib0, ob0, ob1, ib1}, uv);  // bottom rim
    }
}

void bastion_mesh_add_box(BastionMeshBuilder& b, uint32_t slot, const glm::mat4& frame, float bottom_half_width,
                          float bottom_half_depth, float top_half_width, float top_half_depth, float height) {
    const float bw = bottom_half_width, bd = bottom_half_depth, tw = top_half_width, td = top_half_depth;
    const glm::vec3 p[8] = {
        at(frame, {-bw, 0, -bd}),     at(frame, {bw, 0, -bd}),     at(frame, {bw, 0, bd}),     at(frame, {-bw, 0, bd}),
        at(frame, {-tw, height, -td}), at(frame, {tw, height, -td}), at(frame, {tw, height, td}), at(frame, {-tw, height, td}),
    };
    const std::array<glm::vec2, 4> uv = {glm::vec2(0, 1), glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1)};
    bastion_mesh_add_quad(b, slot, {p[2], p[6], p[7], p[3]}, uv);  // +z
    bastion_mesh_add_quad(b, slot, {p[0], p[4], p[5], p[1]}, uv);  // -z
    bastion_mesh_add_quad(b, slot, {p[1], p[5], p[6], p[2]}, uv);  // +x
    bastion_mesh_add_quad(b, slot, {p[3], p[7], p[4], p[0]}, uv);  // -x
    bastion_mesh_add_quad(b, slot, {p[7], p[6], p[5], p[4]}, uv);  // top
    bastion_mesh_add_quad(b, slot, {p[1], p[2], p[3], p[0]}, uv);  // bottom
}

void bastion_mesh_add_ring(BastionMeshBuilder& b, uint32_t slot, const glm::mat4& frame, float inner_radius,
                           float outer_radius, float thickness, uint32_t segments, bool top_face, bool bottom_face) {
    segments = std::max(segments, 3u);
    thickness = std::max(thickness, 0.05f);
    const float step = kTau / static_cast<float>(segments);
    for (uint32_t i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        const float u0 = static_cast<float>(i) / static_cast<float>(segments), u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        auto pt = [&](float r, float a, float y) { return at(frame, ring_point(0.0f, 0.0f, y, r, a)); };
        const std::array<glm::vec2, 4> uv = {glm::vec2(u0, 1), glm::vec2(u0, 0), glm::vec2(u1, 0), glm::vec2(u1, 1)};
        bastion_mesh_add_quad(b, slot, {pt(outer_radius, a0, 0), pt(outer_radius, a0, thickness), pt(outer_radius, a1, thickness),
                                        pt(outer_radius, a1, 0)}, uv);
        bastion_mesh_add_quad(b, slot, {pt(inner_radius, a1, 0), pt(inner_radius, a1, thickness), pt(inner_radius, a0, thickness),
                                        pt(inner_radius, a0, 0)}, uv);
        if (top_face)
            bastion_mesh_add_quad(b, slot, {pt(inner_radius, a0, thickness), pt(inner_radius, a1, thickness),
                                            pt(outer_radius, a1, thickness), pt(outer_radius, a0, thickness)}, uv);
        if (bottom_face)
            bastion_mesh_add_quad(b, slot, {pt(inner_radius, a0, 0), pt(outer_radius, a0, 0), pt(outer_radius, a1, 0),
                                            pt(inner_radius, a1, 0)}, uv);
    }
}

void bastion_mesh_add_box_stack(BastionMeshBuilder& b, uint32_t slot, float base_width, float bottom_y, float height) {
    constexpr int kBoxes = 6;
    const float box_h = height / kBoxes;
    for (int i = 0; i < kBoxes; ++i) {
        const float w0 = base_width * (1.0f - 0.35f * static_cast<float>(i) / (kBoxes - 1));
        const float w1 = base_width * (1.0f - 0.35f * static_cast<float>(std::min(i + 1, kBoxes - 1)) / (kBoxes - 1));
        glm::mat4 frame(1.0f);
        frame[3] = glm::vec4(0.0f, bottom_y + box_h * static_cast<float>(i), 0.0f, 1.0f);
        bastion_mesh_add_box(b, slot, frame, 0.5f * w0, 0.5f * w0, 0.5f * w1, 0.5f * w1, box_h);
    }
}

void bastion_mesh_add_sloped_ring(BastionMeshBuilder& b, uint32_t slot, const glm::mat4& frame, float size,
                                  uint32_t segments, bool drop) {
    segments = std::max(segments, 3u);
    const float inner = 0.76f * size;
    const float inner_y = drop ? -0.16f * size : 0.0f;
    const float step = kTau / static_cast<float>(segments);
    for (uint32_t i = 0; i < segments; ++i) {
        const float a0 = step * static_cast<float>(i), a1 = a0 + step;
        const float u0 = static_cast<float>(i) / static_cast<float>(segments), u1 = static_cast<float>(i + 1) / static_cast<float>(segments);
        auto pt = [&](float r, float a, float y) { return at(frame, ring_point(0.0f, 0.0f, y, r, a)); };
        // Seen from above the band slopes from the inner edge up to the rim; its face tilts outward.
        bastion_mesh_add_quad(b, slot, {pt(inner, a0, inner_y), pt(inner, a1, inner_y), pt(size, a1, 0.0f), pt(size, a0, 0.0f)},
                              {glm::vec2(u0, 1), glm::vec2(u1, 1), glm::vec2(u1, 0), glm::vec2(u0, 0)});
    }
}

OxMesh bastion_mesh_finish(BastionMeshBuilder& b, std::string_view name) {
    OxMesh mesh;
    mesh.name = std::string(name);
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (uint32_t slot = 0; slot < kBastionMaterialSlots; ++slot) {
        BastionMeshPart& part = b.parts[slot];
        if (part.indices.empty()) continue;
        const uint32_t base = static_cast<uint32_t>(mesh.vertices.size());
        OxSubMesh sub;
        sub.first_index = static_cast<uint32_t>(mesh.indices.size());
        sub.index_count = static_cast<uint32_t>(part.indices.size());
        const BastionMaterialNames& m = kBastionMaterials[slot];
        sub.material = ox_default_material();
        sub.material.material_name = std::string(m.material);
        sub.material.albedo_path = std::string(m.albedo);
        sub.material.normal_path = std::string(m.normal);
        sub.material.mask_path = std::string(m.mask);
        mesh.submeshes.push_back(std::move(sub));
        for (const OxMeshVertex& v : part.vertices) {
            lo = glm::min(lo, v.pos);
            hi = glm::max(hi, v.pos);
            mesh.vertices.push_back(v);
        }
        for (uint32_t i : part.indices) mesh.indices.push_back(base + i);
        part = {};
    }
    if (!mesh.vertices.empty()) {
        mesh.aabb_min = lo;
        mesh.aabb_max = hi;
    }
    return mesh;
}

}  // namespace zo
