#include "zo_vfx/equipment/cape_solver.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

struct CapeColliderRow {
    uint64_t bone;
    glm::vec3 offset;
    float radius;
};
constexpr CapeColliderRow kCapeWideColliders[] = {
    {17, {0, -13, 5}, 29},   {17, {-10, -11, -10}, 27}, {17, {10, -11, -10}, 27},
    {17, {-10, -11, 20}, 29}, {17, {10, -11, 20}, 29},  {2, {0, -16, -18}, 33},
};
constexpr CapeColliderRow kCapeNarrowColliders[] = {{2, {0, -15, -20}, 30}, {17, {0, 0, 0}, 35}};

bool cape_finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool cape_matrix_finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

float cape_len(glm::vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// Bone j's frame; a bone outside the rig (or the palette) counts as the body matrix alone.
glm::mat4 cape_bone_frame(const glm::mat4& body, std::span<const glm::mat4> palette, size_t bone_count, uint64_t j) {
    if (j < bone_count && j < palette.size()) return body * palette[j];
    return body;
}

glm::vec3 cape_to_cloth(glm::vec3 w) { return {100.0f * w.x, 100.0f * w.z, 100.0f * w.y}; }
glm::vec3 cape_to_world(glm::vec3 c) { return {0.01f * c.x, 0.01f * c.z, 0.01f * c.y}; }

// An offset in centimetres in a bone frame, as a cloth-space point.
glm::vec3 cape_frame_offset(const glm::mat4& f, glm::vec3 o) {
    const glm::vec3 world = glm::vec3(f[3]) + glm::vec3(f[0]) * (0.01f * o.z) + glm::vec3(f[1]) * (0.01f * o.x) -
                            glm::vec3(f[2]) * (0.01f * o.y);
    return cape_to_cloth(world);
}

float cape_shoulder_drop(size_t c, size_t cols) {
    const float u = static_cast<float>(c) / static_cast<float>(cols - 1);
    const float e = 2.0f * std::fabs(u - 0.5f);
    return 10.0f * e * e;
}

// Unit vector, or zero when the inverse length is not a finite positive normal number.
glm::vec3 cape_normalise(glm::vec3 v) {
    const float inv = 1.0f / cape_len(v);
    if (!std::isnormal(inv) || inv <= 0.0f) return glm::vec3(0.0f);
    return v * inv;
}

void cape_collapse_onto_top_row(CapeCloth& cloth) {
    for (size_t r = 1; r < cloth.rows; ++r)
        for (size_t c = 0; c < cloth.cols; ++c) {
            cloth.positions[r * cloth.cols + c] = cloth.positions[c];
            cloth.velocities[r * cloth.cols + c] = glm::vec3(0.0f);
        }
}

}  // namespace

std::string cape_cloth_mesh_path(std::string_view owner_code, std::string_view strip_label) {
    return normalize_asset_path(fmt::format("items/wings/{}/cloth_{}.oxmesh", owner_code, strip_label));
}

CapeCloth cape_cloth_new(std::string_view owner_code, const OxCapeStripDef& strip, const glm::mat4& body,
                         std::span<const glm::mat4> palette, size_t bone_count, float heading) {
    CapeCloth cloth;
    cloth.cols = std::clamp<size_t>(strip.cols, 2, kCapeMaxGrid);
    cloth.rows = std::clamp<size_t>(strip.rows, 2, kCapeMaxGrid);
    const size_t cols = cloth.cols, rows = cloth.rows, n = cols * rows;
    cloth.narrow = strip.cols < 4;
    cloth.degenerate = !(strip.height_m > 0.0f) || !std::isfinite(strip.height_m) || !std::isfinite(strip.width_m) ||
                       !cape_finite(strip.anchor_offset);
    const float h = std::isfinite(heading) ? heading : 0.0f;
    const float width_m = std::isfinite(strip.width_m) ? strip.width_m : 0.0f;
    const float height_m = cloth.degenerate ? 0.0f : strip.height_m;
    const glm::vec3 anchor_offset = cape_finite(strip.anchor_offset) ? strip.anchor_offset : glm::vec3(0.0f);

    const glm::vec3 P = cape_to_cloth(glm::vec3(cape_bone_frame(body, palette, bone_count, kCapeAnchorBone)[3]));
    const float depth = strip.cols >= 4 ? 20.0f : 0.0f;
    const float row_step = 100.0f * height_m / static_cast<float>(rows - 1);
    const float ch = std::cos(h), sh = std::sin(h);

    cloth.positions.resize(n);
    cloth.vertices.resize(n);
    for (size_t r = 0; r < rows; ++r) {
        const float fr = static_cast<float>(r) / static_cast<float>(rows - 1);
        float J = 100.0f * width_m;
        if (strip.short_shoulder) J *= 0.6f + 0.39999998f * fr;
        const float v = std::min(fr, 0.99f);
        const float z = P.z - row_step * static_cast<float>(r);
        for (size_t c = 0; c < cols; ++c) {
            const float u = static_cast<float>(c) / static_cast<float>(cols - 1);
            const float a = static_cast<float>(c) * J / static_cast<float>(cols - 1) - J / 2.0f + 100.0f * anchor_offset.x;
            float m = depth;
            if (strip.curved_shoulders) m -= cape_shoulder_drop(c, cols);
            const size_t i = r * cols + c;
            cloth.positions[i] = {P.x + a * ch - m * sh, P.y + a * sh + m * ch, z};
            OxMeshVertex& vx = cloth.vertices[i];
            vx.normal = {0.0f, 1.0f, 0.0f};
            vx.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            vx.uv = {u, v};
        }
    }

    size_t links = 0;
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c)
            links += (r + 1 < rows) + (c + 1 < cols ? 1 + (r + 1 < rows) + (r >= 2) : 0);
    cloth.constraints.reserve(links);
    auto link = [&](size_t a, size_t b, uint8_t kind) {
        const float rest = cape_len(cloth.positions[a] - cloth.positions[b]);
        cloth.constraints.push_back({a, b, 0.8f * rest, rest, kind});
    };
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            const size_t i = r * cols + c;
            if (r + 1 < rows) link(i, i + cols, kCapeLinkSpring | kCapeLinkClamp);
            if (c + 1 < cols) {
                link(i, i + 1, kCapeLinkDistance | kCapeLinkSpring);
                if (r + 1 < rows) link(i, i + cols + 1, kCapeLinkDistance);
                if (r >= 2) link(i, i - cols + 1, kCapeLinkDistance);
            }
        }

    const std::span<const CapeColliderRow> table =
        cloth.narrow ? std::span<const CapeColliderRow>(kCapeNarrowColliders) : std::span<const CapeColliderRow>(kCapeWideColliders);
    cloth.colliders.reserve(table.size());
    for (const CapeColliderRow& row : table) cloth.colliders.push_back({row.bone, row.offset, row.radius});

    cloth.cloth_mesh_path = cape_cloth_mesh_path(owner_code, strip.label);
    cloth.velocities.assign(n, glm::vec3(0.0f));
    cloth.forces.assign(n, glm::vec3(0.0f));
    cloth.corrections.assign(n, glm::vec3(0.0f));
    cloth.correction_counts.assign(n, 0);
    cloth.pinned.assign(n, 0);
    cloth.anchor_offset_cm = 100.0f * anchor_offset;
    cloth.width_cm = 100.0f * width_m;
    cloth.wind_scale = std::isfinite(strip.wind_scale) ? strip.wind_scale : 0.0f;
    cloth.curved_shoulders = strip.curved_shoulders;
    cloth.short_shoulder = strip.short_shoulder;
    cape_pin_top_row(cloth, body, palette, bone_count);
    if (cloth.degenerate) cape_collapse_onto_top_row(cloth);
    return cloth;
}

void cape_pin_top_row(CapeCloth& cloth, const glm::mat4& body, std::span<const glm::mat4> palette, size_t bone_count) {
    const glm::mat4 frame = cape_bone_frame(body, palette, bone_count, kCapeAnchorBone);
    if (!cape_matrix_finite(frame)) return;  // keep the last good pose
    const size_t cols = cloth.cols;
    const float w = cloth.short_shoulder ? cloth.width_cm * 0.6f : cloth.width_cm;
    for (size_t c = 0; c < cols; ++c) {
        const float a = static_cast<float>(c) * w / static_cast<float>(cols - 1) - w / 2.0f + cloth.anchor_offset_cm.x;
        float y = cloth.anchor_offset_cm.y;
        if (cloth.curved_shoulders) y -= cape_shoulder_drop(c, cols);
        cloth.positions[c] = cape_frame_offset(frame, {a, y, cloth.anchor_offset_cm.z});
        cloth.velocities[c] = glm::vec3(0.0f);
        cloth.pinned[c] = 1;
    }
}

void cape_apply_corrections(CapeCloth& cloth) {
    const size_t n = cloth.positions.size();
    for (size_t i = 0; i < n; ++i) {
        const uint32_t count = cloth.correction_counts[i];
        if (!cloth.pinned[i] && count > 0) cloth.positions[i] += cloth.corrections[i] / static_cast<float>(count);
        cloth.corrections[i] = glm::vec3(0.0f);
        cloth.correction_counts[i] = 0;
    }
}

bool cape_cloth_step(CapeCloth& cloth, float strength, uint32_t tick, const glm::mat4& body,
                     std::span<const glm::mat4> palette, size_t bone_count, float heading) {
    // A pose that is not finite holds the cloth where it is rather than poisoning it.
    if (!cape_matrix_finite(body) || !std::isfinite(heading) ||
        !cape_matrix_finite(cape_bone_frame(body, palette, bone_count, kCapeAnchorBone)))
        return true;
    if (cloth.degenerate) {
        cape_pin_top_row(cloth, body, palette, bone_count);
        cape_collapse_onto_top_row(cloth);
        return true;
    }
    const float s = std::isfinite(strength) ? strength : 0.0f;
    const size_t cols = cloth.cols, rows = cloth.rows, n = cols * rows;
    auto& pos = cloth.positions;
    auto& vel = cloth.velocities;
    auto& force = cloth.forces;

    // 1. Wind and the gust centre, which hops 101 particles every 10 ticks.
    const glm::vec2 wind = s * glm::vec2(-std::sin(heading), std::cos(heading));
    uint32_t g = (tick / 10u) * 101u;
    if (g >= n) g = static_cast<uint32_t>(g % n);
    const long gc = static_cast<long>(g % cols), gr = static_cast<long>(g / cols);

    // 2. Forces.
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            const size_t i = r * cols + c;
            if (cloth.pinned[i]) {
                force[i] = glm::vec3(0.0f);
                continue;
            }
            const long e = 5 - (std::labs(static_cast<long>(c) - gc) + std::labs(static_cast<long>(r) - gr));
            const float q = e <= 0 ? 0.0f : static_cast<float>(std::min(e, 4L) + 2);
            force[i] = {-0.014f * vel[i].x + q * wind.x, -0.014f * vel[i].y + q * wind.y,
                        -0.014f * vel[i].z - 2.45f + (cloth.narrow ? s * q : 0.0f)};
        }
    // 3. Springs resist stretch only.
    for (const CapeConstraint& k : cloth.constraints) {
        if (!(k.link_kind & kCapeLinkSpring)) continue;
        const glm::vec3 D = pos[k.link_a] - pos[k.link_b];
        const float L = std::max(cape_len(D), 0.001f);
        if (L > k.rest_len + 0.01f) {
            const glm::vec3 f = D * ((L - k.rest_len) / L);
            force[k.link_a] -= f;
            force[k.link_b] += f;
        }
    }
    // 4. Top row on the current pose; 5. integration.
    cape_pin_top_row(cloth, body, palette, bone_count);
    for (size_t i = 0; i < n; ++i) {
        if (cloth.pinned[i]) continue;
        vel[i] += 2.0f * force[i];
        pos[i] += 0.005f * vel[i];
    }
    // 6. Body spheres. A row whose heights all lie a radius or more from a sphere's centre has no
    // particle inside it (its squared height gap alone reaches the squared radius), so the row is
    // passed over whole.
    std::array<float, kCapeMaxGrid> row_low, row_high;
    for (size_t r = 0; r < rows; ++r) {
        float lo = pos[r * cols].z, hi = lo;
        for (size_t c = 1; c < cols; ++c) {
            lo = std::min(lo, pos[r * cols + c].z);
            hi = std::max(hi, pos[r * cols + c].z);
        }
        row_low[r] = lo;
        row_high[r] = hi;
    }
    for (const CapeCollider& col : cloth.colliders) {
        const glm::vec3 C = cape_frame_offset(cape_bone_frame(body, palette, bone_count, col.bone), col.offset_cm);
        if (!cape_finite(C)) continue;
        const float r2 = col.radius_cm * col.radius_cm;
        for (size_t r = 0; r < rows; ++r) {
            if (C.z - row_high[r] >= col.radius_cm || row_low[r] - C.z >= col.radius_cm) continue;
            for (size_t i = r * cols; i < (r + 1) * cols; ++i) {
                if (cloth.pinned[i]) continue;
                const glm::vec3 D = pos[i] - C;
                const float d2 = glm::dot(D, D);
                if (!(d2 < r2)) continue;  // outside the sphere: most particles, no root needed
                const float dist = std::sqrt(d2);
                const glm::vec3 dir = dist < 0.01f ? glm::vec3(0.01f, 0.0f, 0.0f) : D;
                const float L = std::max(dist, 0.01f);
                if (col.radius_cm > L) {
                    cloth.corrections[i] += dir * ((col.radius_cm - L) / L);
                    cloth.correction_counts[i] += 1;
                }
            }
        }
    }
    cape_apply_corrections(cloth);
    // 8. Distance constraints.
    for (const CapeConstraint& k : cloth.constraints) {
        if (!(k.link_kind & kCapeLinkDistance)) continue;
        const glm::vec3 D = pos[k.link_a] - pos[k.link_b];
        const float L = std::max(cape_len(D), 0.001f);
        const glm::vec3 e = D * ((L - k.rest_len) * 0.5f / L);
        cloth.corrections[k.link_a] -= e;
        cloth.corrections[k.link_b] += e;
        cloth.correction_counts[k.link_a] += 1;
        cloth.correction_counts[k.link_b] += 1;
    }
    cape_apply_corrections(cloth);
    // 10. Vertical clamps, top to bottom, moving only the lower particle.
    for (const CapeConstraint& k : cloth.constraints) {
        if (!(k.link_kind & kCapeLinkClamp)) continue;
        if (k.link_b < cols || cloth.pinned[k.link_b]) continue;
        const glm::vec3 D = pos[k.link_b] - pos[k.link_a];
        const float L = std::max(cape_len(D), 0.001f);
        if (L > kCapeFailStretch * k.rest_len) return false;
        float target;
        if (L > k.rest_len) target = k.rest_len;
        else if (L < k.min_len) target = k.min_len;
        else continue;
        pos[k.link_b] -= D * ((L - target) / L);
    }
    // Overflow from extreme inputs would otherwise stay in the cloth for good.
    for (const glm::vec3& p : pos)
        if (!cape_finite(p)) return false;
    return true;
}

void cape_cloth_vertices(CapeCloth& cloth) {
    const size_t cols = cloth.cols, rows = cloth.rows;
    auto& vx = cloth.vertices;
    // The vertex positions double as the world-space scratch list.
    for (size_t i = 0; i < vx.size(); ++i) vx[i].pos = cape_to_world(cloth.positions[i]);
    for (size_t r = 0; r < rows; ++r)
        for (size_t c = 0; c < cols; ++c) {
            const glm::vec3 U = cape_normalise(vx[r * cols + std::min(c + 1, cols - 1)].pos -
                                               vx[r * cols + (c > 0 ? c - 1 : 0)].pos);
            const glm::vec3 V = cape_normalise(vx[std::min(r + 1, rows - 1) * cols + c].pos -
                                               vx[(r > 0 ? r - 1 : 0) * cols + c].pos);
            const glm::vec3 N = cape_normalise(glm::cross(V, U));
            OxMeshVertex& v = vx[r * cols + c];
            v.normal = glm::dot(N, N) > 0.0001f ? N : glm::vec3(0.0f, 1.0f, 0.0f);
            v.tangent = glm::dot(U, U) > 0.0001f ? glm::vec4(U, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f);
        }
}

}  // namespace zo
