// The bastion towers' mesh builder: simple solids (frusta, bands, tapered boxes, rings, sloped
// rings, quads) collected per material slot and finished into one mesh with a sub-mesh per slot.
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
// Slot 0 obsidian stone, 1 forged iron, 2 runic bronze, 3 arcane crystal.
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

struct BastionMeshPart {
    std::vector<OxMeshVertex> vertices;
    std::vector<uint32_t> indices;
};
struct BastionMeshBuilder {
    std::array<BastionMeshPart, kBastionMaterialSlots> parts;
};

// Two triangles (p0 p1 p2, p0 p2 p3), counter-clockwise seen from the front.
void bastion_mesh_add_quad(BastionMeshBuilder& b, uint32_t slot, const std::array<glm::vec3, 4>& corners,
                           const std::array<glm::vec2, 4>& uvs);
// The side wall of a regular n-sided frustum about the vertical axis, with the top disc when capped.
void bastion_mesh_add_frustum(BastionMeshBuilder& b, uint32_t slot, float cx, float cz, float bottom_y, float top_y,
                              float bottom_radius, float top_radius, uint32_t sides, float start_angle, bool capped);
// A thick vertical band between two radii: outer and inner walls, top and bottom rims.
void bastion_mesh_add_cylinder(BastionMeshBuilder& b, uint32_t slot, float cx, float cz, float bottom_y, float height,
                               float inner_radius, float outer_radius, uint32_t sides, float start_angle);
// A tapered box standing on the frame's origin along its y axis.
void bastion_mesh_add_box(BastionMeshBuilder& b, uint32_t slot, const glm::mat4& frame, float bottom_half_width,
                          float bottom_half_depth, float top_half_width, float top_half_depth, float height);
// A flat ring in the frame's xz plane, `thickness` high (at least 0.05).
void bastion_mesh_add_ring(BastionMeshBuilder& b, uint32_t slot, const glm::mat4& frame, float inner_radius,
                           float outer_radius, float thickness, uint32_t segments, bool top_face, bool bottom_face);
// Six boxes from `bottom_y`, each narrower, the top one 0.35 of the base width narrower.
void bastion_mesh_add_box_stack(BastionMeshBuilder& b, uint32_t slot, float base_width, float bottom_y, float height);
// A band from radius `size` inward to 0.76 `size`, its normals tilted up and out; dropped by 0.16
// `size` at the inner edge when `drop` is set.
void bastion_mesh_add_sloped_ring(BastionMeshBuilder& b, uint32_t slot, const glm::mat4& frame, float size,
                                  uint32_t segments, bool drop);
// The builder's geometry as one mesh, one sub-mesh per slot that holds faces, in slot order.
OxMesh bastion_mesh_finish(BastionMeshBuilder& b, std::string_view name);

}  // namespace zo
