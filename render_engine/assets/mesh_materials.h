// Model materials: the name rules that adjust an asset's material description (warm additive lamp
// glow, grass that sways, bridges exempt from the chasm fade, the shading class of props, items,
// creatures and wings), the 128-byte uniform block and the bind group of one submesh.
#pragma once

#include <array>
#include <string_view>

#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/shader_interface.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kMaterialUniformLabelPrefix = "mat_ub_";
inline constexpr std::string_view kMaterialBindGroupLabelPrefix = "mat_bg_";

// What the rules decide for one submesh, before any GPU object exists.
struct MaterialDecision {
    OxRenderMode render_mode = OxRenderMode::Opaque;  // effective
    bool alpha_material = false;  // effective mode AlphaCutout, BlackKeyCutout or AlphaBlend
    bool no_cull = false;
    bool load_albedo = false;  // false: the white fallback, nothing asked for
    bool load_normal = false;  // false: the flat-normal fallback
    bool load_mask = false;    // false: the default-mask fallback
    ModelMaterialUniforms uniforms;
};

// `mesh_name` as in the mesh header (case kept), `lower_path` the asset path in ASCII lower case.
MaterialDecision decide_material(std::string_view mesh_name, std::string_view lower_path, bool wings,
                                 const OxMaterialDesc& material);

// The GPU side of one submesh's material. Our GPU handles are not reference counted, so the
// record keeps what the bind group reads: the uniform buffer and the three views.
struct SubmeshMaterial {
    OxRenderMode render_mode = OxRenderMode::Opaque;
    bool no_cull = false;
    gpu::BindGroup bind_group;  // empty only when the device refused the buffer or the group
    gpu::Buffer uniform_buffer;
    std::array<SharedTextureView, 3> views;  // albedo, normal, mask
};

// Decides the material, fetches its textures (cached, else loaded, else the fallback) and builds
// "mat_ub_<name>" and "mat_bg_<name>" against the pipelines' material layout. A GPU object the
// device refuses is logged once and leaves the bind group empty; the draw then skips the submesh.
SubmeshMaterial build_submesh_material(const gpu::Device& device, const gpu::Queue& queue,
                                       const EnginePipelines& pipelines, const PackSet& packs, TextureCache& cache,
                                       std::string_view mesh_name, std::string_view lower_path, bool wings,
                                       const OxMaterialDesc& material, const SharedTextureView& fallback_white,
                                       const SharedTextureView& fallback_normal,
                                       const SharedTextureView& fallback_mask);

}  // namespace zo
