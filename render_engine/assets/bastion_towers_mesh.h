// The bastion mode's towers: four procedural materials (albedo, normal and mask images entered
// into the texture cache under fixed names) and 81 meshes built from simple solids, registered
// under "__bastion/" paths like any packed mesh. Generated once per boot; nothing is read.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/ox_bc_texture.h"
#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "vfs_pack/pack_set.h"

namespace zo {

struct EnginePipelines;

inline constexpr uint32_t kBastionTextureSide = 256;
inline constexpr uint32_t kBastionMeshCount = 81;
inline constexpr std::string_view kBastionPathPrefix = "__bastion/";

// A value noise in 0..1 that tiles with period 1 in u and v; c lattice cells across, three octaves.
float bastion_tile_noise(float u, float v, int32_t c, uint32_t seed);

// One material's generated images: albedo and mask RGBA8, height one float a texel (0..1).
struct BastionMaterialImages {
    RgbaImage albedo;
    RgbaImage mask;
    std::vector<float> height;
};
// Slot 0 obsidian masonry, 1 forged iron, 2 runic bronze, 3 arcane crystal.
BastionMaterialImages bastion_generate_material(uint32_t slot);
inline constexpr std::array<float, 4> kBastionNormalStrength = {2.2f, 2.0f, 1.8f, 2.4f};

// The tangent-space normal image of a tiling height field (wrapping neighbours).
RgbaImage bastion_normal_image(const std::vector<float>& height, float strength);

// Level 0 is the image; each next level halves it with a plain 2 x 2 box filter, down to 1 x 1.
RgbaMipChain bastion_build_mip_chain(RgbaImage image);

// Uploads albedo (sRGB), normal and mask and enters them into the cache as (name, Color),
// (name, Normal) and (name, Mask), replacing earlier entries of those keys.
void bastion_make_material_textures(const gpu::Device& device, const gpu::Queue& queue, TextureCache& cache,
                                    std::string_view albedo_name, std::string_view normal_name,
                                    std::string_view mask_name, RgbaImage albedo, const std::vector<float>& height,
                                    RgbaImage mask, float normal_strength);

struct BastionMesh {
    std::string path;  // normalised
    OxMesh mesh;
};
// The pedestal, then per rank the five bases and the fifteen tops, in registration order.
std::vector<BastionMesh> bastion_build_meshes();

void build_bastion_assets(const gpu::Device& device, const gpu::Queue& queue, const EnginePipelines& pipelines,
                          const PackSet& packs, TextureCache& texture_cache, MeshRegistry& mesh_registry,
                          MeshIdList& meshes_by_id, const SharedTextureView& fallback_white,
                          const SharedTextureView& fallback_normal, const SharedTextureView& fallback_mask);

}  // namespace zo
