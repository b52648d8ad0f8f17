// The GPU grid mesh of one cape strip, registered at boot under the wing's cloth paths.
// LEAST FORM until the scene-build issue lands the cloth mesh: a flat (cols + 1) x (rows + 1)
// grid hanging from the strip's anchor with the strip's material, uploaded like any other mesh.
#pragma once

#include <string>
#include <string_view>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "vfs_pack/pack_set.h"

namespace zo {

// The strip's registry path: "items/wings/<code>/cloth_<label>.oxmesh".
std::string cape_mesh_path(std::string_view wing_code, std::string_view strip_label);

// The decoded form of the grid (at least one cell each way).
OxMesh cape_grid_mesh(std::string_view wing_code, const OxCapeStripDef& strip);

GpuMesh build_cape_mesh(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                        const PackSet& packs, TextureCache& texture_cache, const OxWingDef& wing,
                        const OxCapeStripDef& strip, const SharedTextureView& fallback_white,
                        const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask);

}  // namespace zo
