#include "render_engine/engine/scene/cape_mesh.h"

#include <algorithm>
#include <cstring>

#include <fmt/format.h>

#include "platform/log.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_materials.h"
#include "zo_vfx/equipment/cape_solver.h"

namespace zo {
namespace {

constexpr float kCapeBoundsHalf = 4.0f;  // the driver writes world space; the box only has to hold a cape

template <typename T>
std::span<const uint8_t> cape_bytes(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

gpu::Buffer cape_buffer(const gpu::Device& device, const std::string& label, std::span<const uint8_t> bytes,
                        gpu::BufferUsages usage) {
    auto b = gpu::create_buffer_init(device, label, bytes, usage);
    if (!b) {
        log_line("Assets", fmt::format("Cannot create {}: {}", label, error_text(b.error())));
        return {};
    }
    return *b;
}

}  // namespace

uint32_t cape_grid_size(uint8_t catalog_count) {
    return std::clamp<uint32_t>(catalog_count, 2, static_cast<uint32_t>(kCapeMaxGrid));
}

std::vector<OxMeshVertex> cape_grid_vertices(uint32_t cols, uint32_t rows) {
    std::vector<OxMeshVertex> out(static_cast<size_t>(cols) * rows);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < cols; ++c) {
            OxMeshVertex& v = out[static_cast<size_t>(r) * cols + c];
            v.normal = {0.0f, 1.0f, 0.0f};
            v.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            // The last row stops short of v = 1 so clamped samplers never read the texture's edge row.
            v.uv = {static_cast<float>(c) / static_cast<float>(cols - 1),
                    std::min(static_cast<float>(r) / static_cast<float>(rows - 1), 0.99f)};
        }
    return out;
}

std::vector<uint32_t> cape_grid_indices(uint32_t cols, uint32_t rows) {
    std::vector<uint32_t> out;
    out.reserve(static_cast<size_t>(rows - 1) * (cols - 1) * 6);
    for (uint32_t r = 0; r + 1 < rows; ++r)
        for (uint32_t c = 0; c + 1 < cols; ++c) {
            const uint32_t a = r * cols + c, b = a + cols;
            out.insert(out.end(), {a, a + 1, b + 1, a, b + 1, b});
        }
    return out;
}

ModelMaterialUniforms cape_material_uniforms(const OxCapeStripDef& strip) {
    ModelMaterialUniforms u;
    u.base_color = {1.0f, 1.0f, 1.0f, 1.0f};
    u.params0 = {0.24f, 0.14f, 0.42f, 1.55f};
    u.params1 = {0.92f, 0.0f, 0.0f, 0.0f};
    u.flags[0] = strip.alpha_cutout ? 1u : 0u;
    u.flags[1] = 1;  // wing kind: with surface class 4 the shader's solid-wing surface
    u.body_light_blend = {1.0f, 1.0f, 1.0f, 1.0f};
    u.uv_frames = {0.0f, 0.0f, 0.0f, 0.0f};
    u.special_chrome_col = {1.0f, 1.0f, 1.0f, 0.0f};
    u.extra_mat = {1.0f, 0.0f, 4.0f, 0.0f};
    return u;
}

GpuMesh build_cape_mesh(const gpu::Device& device, const gpu::Queue& queue, const gpu::BindGroupLayout& material_layout,
                        const PackSet& packs, TextureCache& texture_cache, std::string_view code,
                        const OxCapeStripDef& strip, const SharedTextureView& fallback_white,
                        const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask) {
    const uint32_t cols = cape_grid_size(strip.cols), rows = cape_grid_size(strip.rows);
    const std::vector<OxMeshVertex> vertices = cape_grid_vertices(cols, rows);
    const std::vector<uint32_t> indices = cape_grid_indices(cols, rows);
    const std::string name = fmt::format("cape_{}_{}", code, strip.label);

    GpuMesh out;
    out.device = device;
    out.name = name;
    out.vertex_buffer = cape_buffer(device, fmt::format("vb_{}", name), cape_bytes(vertices),
                                    gpu::BufferUsageVertex | gpu::BufferUsageCopyDst);
    out.index_buffer = cape_buffer(device, fmt::format("ib_{}", name), cape_bytes(indices), gpu::BufferUsageIndex);

    SubmeshDraw draw;
    draw.first_index = 0;
    draw.index_count = static_cast<uint32_t>(indices.size());
    draw.render_mode = static_cast<uint8_t>(strip.alpha_cutout ? OxRenderMode::AlphaCutout : OxRenderMode::Opaque);
    draw.no_cull = true;
    draw.material_views[0] = get_or_load_texture(device, queue, packs, texture_cache, strip.albedo_path,
                                                 TextureKind::Color, strip.alpha_cutout, fallback_white);
    draw.material_views[1] = strip.normal_path ? get_or_load_texture(device, queue, packs, texture_cache,
                                                                     *strip.normal_path, TextureKind::Normal, false,
                                                                     fallback_normal)
                                               : fallback_normal;
    draw.material_views[2] = strip.mask_path ? get_or_load_texture(device, queue, packs, texture_cache,
                                                                   *strip.mask_path, TextureKind::Mask, false,
                                                                   fallback_mask)
                                             : fallback_mask;
    const ModelMaterialUniforms uniforms = cape_material_uniforms(strip);
    std::array<uint8_t, sizeof(ModelMaterialUniforms)> ub{};
    std::memcpy(ub.data(), &uniforms, ub.size());
    draw.material_buffer = cape_buffer(device, fmt::format("{}{}", kMaterialUniformLabelPrefix, name), ub,
                                       gpu::BufferUsageUniform);
    if (draw.material_buffer) {
        const auto view_of = [](const SharedTextureView& v) { return v ? v->view : gpu::TextureView{}; };
        auto group = gpu::create_bind_group(
            device, {fmt::format("{}{}", kMaterialBindGroupLabelPrefix, name), material_layout,
                     {gpu::bind_view(0, view_of(draw.material_views[0])), gpu::bind_view(1, view_of(draw.material_views[1])),
                      gpu::bind_view(2, view_of(draw.material_views[2])), gpu::bind_buffer(3, draw.material_buffer)}});
        if (group) draw.bind_group = *group;
        else log_line("Assets", fmt::format("Cape '{}' has no bind group: {}", name, error_text(group.error())));
    }
    out.submeshes.push_back(std::move(draw));
    out.aabb_min = out.body_min = glm::vec3(-kCapeBoundsHalf);
    out.aabb_max = out.body_max = glm::vec3(kCapeBoundsHalf);
    out.skinned = false;
    out.pass_bits = kPassShadowCutout | kPassOpaqueNoCull;  // 0b1010: cut-out shadows, double-sided
    return out;
}

}  // namespace zo
