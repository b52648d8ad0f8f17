// Programmer-art models for the sample content: skeletons built from bone tables, rigidly skinned
// box meshes, and clips of procedural motion (sine swings and one-shot arcs).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "ox_formats/ox_mesh.h"
#include "ox_formats/ox_rig.h"
#include "tools/sample_content/sample_content.h"

namespace zo::sample {

struct BoneSpec {
    const char* name;
    int32_t parent;
    glm::vec3 local;  // offset from the parent at rest
};

OxRig rig_from_bones(std::string name, const std::vector<BoneSpec>& bones);
// Model-space rest position of every bone (rest rotations are identity).
std::vector<glm::vec3> rest_positions(const OxRig& rig);

// One rotating joint of a clip: angle(t) = offset + amplitude * shape, about `axis`.
enum class Shape : uint8_t { Sine, Arc, Rise };  // Sine: full cycles; Arc: up and back; Rise: eases to 1
struct Swing {
    uint16_t bone = 0;
    glm::vec3 axis{1.0f, 0.0f, 0.0f};
    float amplitude = 0.0f;  // radians
    Shape shape = Shape::Sine;
    float cycles = 1.0f;     // Sine only
    float phase = 0.0f;      // radians, Sine only
    float offset = 0.0f;     // radians
};
// A bone that moves: pos(t) = rest + delta * shape.
struct Shift {
    uint16_t bone = 0;
    glm::vec3 delta{0.0f};
    Shape shape = Shape::Sine;
    float cycles = 1.0f;
    float phase = 0.0f;
};

OxAnimClip make_clip(const OxRig& rig, std::string name, float duration, bool looping, const std::vector<Swing>& swings,
                     const std::vector<Shift>& shifts = {});

// Boxes fixed to bones, gathered into one mesh with one material.
struct MeshBuilder {
    OxMesh mesh;
    // Above 0: box and tapered build rounded solids (a superellipsoid through the box's face
    // centres, this many steps along each face side) with smooth normals. Worn gear is built so:
    // the model shader's upgrade glow samples its chrome by the surface normal, and one flat face
    // gives one sample, so a plain box glows a whole face in one colour.
    int round_steps = 0;
    void box(glm::vec3 centre, glm::vec3 half, uint16_t bone, const glm::mat3& turn = glm::mat3(1.0f));
    // A tapered box: the top face is scaled by `top` (x, z) around the centre line.
    void tapered(glm::vec3 centre, glm::vec3 half, glm::vec2 top, uint16_t bone, const glm::mat3& turn = glm::mat3(1.0f));
    // A thin box for one wing, its texture laid flat over both faces from the root to the tip.
    void wing_panel(glm::vec3 centre, glm::vec3 half, uint16_t bone, bool root_at_minus_x,
                    const glm::mat3& turn = glm::mat3(1.0f));
};

OxMaterialDesc flat_material(std::string name, std::string albedo, glm::vec4 base_color = glm::vec4(1.0f));
// Closes the mesh: one sub-mesh, bounds, and the bind poses of `rig` when it is skinned.
OxMesh finish_mesh(MeshBuilder&& b, std::string name, const OxMaterialDesc& material, const OxRig* rig);

// Writers into a pack's file list; the error names the file.
Status add_mesh(std::vector<PackFile>& out, std::string path, const OxMesh& mesh);
Status add_rig(std::vector<PackFile>& out, std::string path, const OxRig& rig);
// A 32 x 32 texture of one colour (0 to 1 a channel).
std::vector<uint8_t> colour_png(uint64_t seed, glm::vec3 c);
// The three 64 x 64 textures of armour plates in one colour, as real gear art gives the model shader:
// albedo with dark seams and gold-tinted trims and rivets; the mask (r metallic, g ambient
// occlusion, b height, a smoothness) that holds the lighting and the upgrade glow to the trims and
// edges; and the tangent-space normals of the same relief.
struct GearTextures {
    std::vector<uint8_t> albedo, mask, normal;
};
GearTextures gear_textures(uint64_t seed, glm::vec3 c);
std::vector<uint8_t> plate_png(uint64_t seed, glm::vec3 c);  // the albedo alone
// A plated material over <stem>.png, <stem>_M.png (mask) and <stem>_N.png (normals), and the
// writer of those three files.
OxMaterialDesc plated_material(std::string name, const std::string& stem);
void add_gear_textures(std::vector<PackFile>& out, const std::string& stem, uint64_t seed, glm::vec3 c);
// A 64 x 64 cut-out texture of one wing (root at u = 0, leading edge at the top): coverts and
// flight feathers in colour `c`, transparent outside the wing's outline.
std::vector<uint8_t> feather_png(uint64_t seed, glm::vec3 c);
// The material of a wing drawn with feather_png: cut out and seen from both sides.
OxMaterialDesc wing_material(std::string name, std::string albedo);

// The shared humanoid skeleton: bone 6 the head, 33 the right hand, 42 the left hand, 47 the back.
inline constexpr uint16_t kHead = 6, kRightHand = 33, kLeftHand = 42, kBack = 47;
OxRig humanoid_rig();

}  // namespace zo::sample
