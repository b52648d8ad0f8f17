// LEAST FORM (see the header).
#include "render_engine/engine/scene/cape_mesh.h"

#include <algorithm>

#include <fmt/format.h>

#include "vfs_pack/asset_path.h"
#include "zo_vfx/equipment/cape_solver.h"

namespace zo {

std::string cape_mesh_path(std::string_view wing_code, std::string_view strip_label) {
    return cape_cloth_mesh_path(wing_code, strip_label);  // the solver's cloth writes to this mesh
}

OxMesh cape_grid_mesh(std::string_view wing_code, const OxCapeStripDef& strip) {
    OxMesh m;
    m.name = fmt::format("cape_{}_{}", wing_code, strip.label);
    const uint32_t cols = std::max<uint32_t>(strip.cols, 1), rows = std::max<uint32_t>(strip.rows, 1);
    const float w = strip.width_m, h = strip.height_m;
    for (uint32_t r = 0; r <= rows; ++r)
        for (uint32_t c = 0; c <= cols; ++c) {
            OxMeshVertex v;
            const float u = static_cast<float>(c) / cols, t = static_cast<float>(r) / rows;
            v.pos = strip.anchor_offset + glm::vec3((u - 0.5f) * w, -t * h, 0.0f);
            v.normal = {0.0f, 0.0f, -1.0f};
            v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            v.uv = {u, t};
            v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            m.vertices.push_back(v);
        }
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
            const uint32_t i = r * (cols + 1) + c, below = i + cols + 1;
            m.indices.insert(m.indices.end(), {i, below, i + 1, i + 1, below, below + 1});
        }
    OxSubMesh s;
    s.index_count = static_cast<uint32_t>(m.indices.size());
    s.material = ox_default_material();
    s.material.material_name = m.name;
    s.material.albedo_path = strip.albedo_path;
    s.material.normal_path = strip.normal_path;
    s.material.mask_path = strip.mask_path;
    s.material.render_mode = strip.alpha_cutout ? OxRenderMode::AlphaCutout : OxRenderMode::Opaque;
    s.material.double_sided = true;
    m.submeshes.push_back(std::move(s));
    m.aabb_min = strip.anchor_offset + glm::vec3(-0.5f * w, -h, 0.0f);
    m.aabb_max = strip.anchor_offset + glm::vec3(0.5f * w, 0.0f, 0.0f);
    return m;
}

GpuMesh build_cape_mesh(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                        const PackSet& packs, TextureCache& texture_cache, const OxWingDef& wing,
                        const OxCapeStripDef& strip, const SharedTextureView& fallback_white,
                        const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask) {
    const OxMesh mesh = cape_grid_mesh(wing.code, strip);
    return upload_gpu_mesh(device, queue, pipelines, packs, texture_cache, cape_mesh_path(wing.code, strip.label), mesh,
                           true, fallback_white, fallback_normal, fallback_mask);
}

}  // namespace zo
