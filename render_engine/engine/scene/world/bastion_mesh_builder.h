// The bastion towers' mesh builder: hinted triangles collected into one part per material kind,
// and the solids made of them (thick rings, frusta, tapered blocks, curved arms, spikes). Every
// triangle has its own three vertices and a flat normal, so the towers look faceted.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_mesh.h"

namespace zo {

inline constexpr uint32_t kBastionMaterialSlots = 4;

struct BastionMaterialNames {
    std::string_view material;
    std::string_view albedo;
    std::string_view normal;
    std::string_view mask;
};
// Kind 0 obsidian stone, 1 forged iron, 2 runic bronze, 3 arcane crystal.
inline constexpr std::array<BastionMaterialNames, kBastionMaterialSlots> kBastionMaterials = {{
    {"BastionObsidianStone", "__bastion/tex/obsidian_masonry_a.png", "__bastion/tex/obsidian_masonry_n.png",
     "__bastion/tex/obsidian_masonry_m.png"},
    {"BastionForgedIron", "__bastion/tex/forged_iron_a.png", "__bastion/tex/forged_iron_n.png",
     "__bastion/tex/forged_iron_m.png"},
    {"BastionRunicBronze", "__bastion/tex/runic_bronze_a.png", "__bastion/tex/runic_bronze_n.png",
     "__bastion/tex/runic_bronze_m.png"},
    {"BastionArcaneCrystal", "__bastion/tex/arcane_crystal_a.png", "__bastion/tex/arcane_crystal_n.png",
     "__bastion/tex/arcane_crystal_m.png"},
}};

// A shape's material: the kind (values other than 1..3 count as 0) and the colour kind 3 uses.
struct BastionMaterial {
    int32_t kind = 0;
    glm::vec3 color{0.0f};
};
static_assert(sizeof(BastionMaterial) == 16);

// The side a triangle faces: when present and against the winding, the corners are swapped.
struct FaceHint {
    int32_t present = 0;
    glm::vec3 direction{0.0f};
};
static_assert(sizeof(FaceHint) == 16);

// Columns X, Y, Z axes and the origin; a local point (a, b, c) is aX + bY + cZ + origin.
using BastionFrame = glm::mat4;

struct BastionMeshPart {
    int32_t kind = 0;
    BastionMaterial material;  // as first given for the kind
    OxMaterialDesc record;
    std::vector<OxMeshVertex> vertices;
    std::vector<uint32_t> indices;
};
struct BastionMeshBuilder {
    std::vector<BastionMeshPart> parts;  // in order of creation
};

// The kind a material counts as: 1..3, else 0.
int32_t bastion_material_kind(const BastionMaterial& material);
// The material record of a kind ("DefaultPbr" with the kind's name, values and textures).
OxMaterialDesc bastion_material_record(const BastionMaterial& material);

// One triangle; dropped (no part created) when its area is near zero.
void bastion_mesh_add_quad(BastionMeshBuilder& b, const BastionMaterial& material, glm::vec3 p0, glm::vec3 p1,
                           glm::vec3 p2, glm::vec2 uv0, glm::vec2 uv1, glm::vec2 uv2, FaceHint hint);
// A tube with a wall between the two radii around the vertical axis through (cx, cz).
void bastion_mesh_add_cylinder(BastionMeshBuilder& b, const BastionMaterial& material, float cx, float cz,
                               float bottom_y, float height, float inner_radius, float outer_radius, uint32_t segments,
                               float start_angle);
// A frustum along the frame's Z axis from y0 to y1, with optional end caps.
void bastion_mesh_add_ring(BastionMeshBuilder& b, const BastionMaterial& material, const BastionFrame& frame, float y0,
                           float y1, float r0, float r1, uint32_t segments, bool cap_y0, bool cap_y1);
// An upright frustum or cone: the top cap whenever the top radius is above 0.005, the bottom cap
// only when asked.
void bastion_mesh_add_frustum(BastionMeshBuilder& b, const BastionMaterial& material, float cx, float cz, float y0,
                              float y1, float bottom_radius, float top_radius, uint32_t segments, float start_angle,
                              bool bottom_cap);
// A tapered block standing on the frame's origin, its height along the frame's Y axis.
void bastion_mesh_add_box(BastionMeshBuilder& b, const BastionMaterial& material, const BastionFrame& frame, float w0,
                          float d0, float w1, float d1, float height);
// Two mirrored curved arms of six shrinking blocks each, at height y, bending back by the sag.
void bastion_mesh_add_box_stack(BastionMeshBuilder& b, const BastionMaterial& material, float y, float z0,
                                float reach, float sag, float block_size);
// A pointed spike along the frame's Y axis; the skirt adds a lower point under the base.
void bastion_mesh_add_sloped_ring(BastionMeshBuilder& b, const BastionMaterial& material, const BastionFrame& frame,
                                  float radius, float height, uint32_t segments, bool skirt);
// The parts in creation order as one mesh, one submesh per part holding triangles.
OxMesh bastion_mesh_finish(BastionMeshBuilder&& b, std::string_view name);

}  // namespace zo
