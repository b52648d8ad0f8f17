// The GPU grid mesh of one cape strip: cols x rows vertices in the order the cloth solver keeps its
// particles, written over every frame by the cape driver, with the strip's solid-wing material.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/pipelines/shader_interface.h"
#include "vfs_pack/pack_set.h"

namespace zo {

// Columns or rows of a strip: below 2 count as 2, above 64 as 64 (the solver's cap).
uint32_t cape_grid_size(uint8_t catalog_count);

// The grid at rest: positions zero, v of the last row 0.99. Index order per cell: a, a+1, b+1, a, b+1, b.
std::vector<OxMeshVertex> cape_grid_vertices(uint32_t cols, uint32_t rows);
std::vector<uint32_t> cape_grid_indices(uint32_t cols, uint32_t rows);
ModelMaterialUniforms cape_material_uniforms(const OxCapeStripDef& strip);

// Buffers "vb_/ib_/mat_ub_/mat_bg_cape_{code}_{label}"; the caller registers it under a base or
// slot key.
GpuMesh build_cape_mesh(const gpu::Device& device, const gpu::Queue& queue, const gpu::BindGroupLayout& material_layout,
                        const PackSet& packs, TextureCache& texture_cache, std::string_view code,
                        const OxCapeStripDef& strip, const SharedTextureView& fallback_white,
                        const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask);

}  // namespace zo
