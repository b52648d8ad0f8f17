#include "render_engine/assets/stand_in_marker.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include <glm/geometric.hpp>

#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/mesh_registry.h"

namespace zo {
namespace {

constexpr int kSides = 6;
constexpr float kWaistRadius = 0.5f;
constexpr float kWaistHalfHeight = 0.35f;
// A pale violet no terrain or creature of the packs is painted in: it reads as "not the real model".
constexpr glm::vec4 kMarkerColour{0.72f, 0.62f, 1.0f, 1.0f};

void add_flat_triangle(OxMesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c) {
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a));
    const glm::vec3 t = glm::normalize(b - a);
    for (const glm::vec3& p : {a, b, c}) {
        OxMeshVertex v;
        v.pos = p;
        v.normal = n;
        v.tangent = glm::vec4(t, 1.0f);
        v.uv = {0.5f + 0.5f * p.x, 0.5f - 0.5f * p.y};
        v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
        m.indices.push_back(static_cast<uint32_t>(m.vertices.size()));
        m.vertices.push_back(v);
    }
}

}  // namespace

OxMesh stand_in_marker_mesh() {
    OxMesh m;
    m.name = "StandInMarker";
    const glm::vec3 top{0.0f, 1.0f, 0.0f}, bottom{0.0f, -1.0f, 0.0f};
    std::array<glm::vec3, kSides> upper{}, lower{};
    for (int i = 0; i < kSides; ++i) {
        const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kSides;
        const float x = kWaistRadius * std::cos(a), z = kWaistRadius * std::sin(a);
        upper[i] = {x, kWaistHalfHeight, z};
        lower[i] = {x, -kWaistHalfHeight, z};
    }
    // Counter-clockwise seen from outside: the culled opaque pipeline keeps the outer faces.
    for (int i = 0; i < kSides; ++i) {
        const int j = (i + 1) % kSides;
        add_flat_triangle(m, top, upper[j], upper[i]);
        add_flat_triangle(m, upper[i], upper[j], lower[j]);
        add_flat_triangle(m, upper[i], lower[j], lower[i]);
        add_flat_triangle(m, bottom, lower[i], lower[j]);
    }
    OxSubMesh sub;
    sub.first_index = 0;
    sub.index_count = static_cast<uint32_t>(m.indices.size());
    sub.material = ox_default_material();
    sub.material.material_name = "StandInMarker";
    sub.material.base_color = kMarkerColour;
    sub.material.smoothness = 0.7f;
    m.submeshes.push_back(std::move(sub));
    m.aabb_min = {-kWaistRadius, -1.0f, -kWaistRadius};
    m.aabb_max = {kWaistRadius, 1.0f, kWaistRadius};
    return m;
}

const GpuMesh* ensure_stand_in_marker(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                                      const EnginePipelines& pipelines) {
    if (const GpuMesh* mesh = find_gpu_mesh(assets, kStandInMarkerPath)) return mesh;
    const OxMesh mesh = stand_in_marker_mesh();
    const auto build = [&]() -> GpuMesh {
        if (device) {
            // Its one material names no texture: nothing is read from the packs, any set of them will do.
            static const PackSet no_packs;
            return upload_gpu_mesh(device, queue, pipelines, assets.packs ? *assets.packs : no_packs,
                                   assets.texture_cache, kStandInMarkerPath, mesh, false, assets.fallback_white,
                                   assets.fallback_normal, assets.fallback_mask);
        }
        GpuMesh record;
        record.name = mesh.name;
        record.aabb_min = record.body_min = mesh.aabb_min;
        record.aabb_max = record.body_max = mesh.aabb_max;
        return record;
    };
    register_gpu_mesh(assets.mesh_registry, assets.meshes_by_id, std::string(kStandInMarkerPath), build());
    return find_gpu_mesh(assets, kStandInMarkerPath);
}

}  // namespace zo
