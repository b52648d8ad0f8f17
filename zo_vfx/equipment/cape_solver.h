// Cape cloth: a particle grid per cape strip, hung from the anchor bone and moved by gravity,
// springs, a travelling gust, body spheres and length limits; written out as world-space vertices.
// The solver knows no time: the scene's cape driver builds cloths, steps them at a fixed rate and
// uploads `vertices`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_mesh.h"

namespace zo {

// Catalog grids are u8 each way; 255 x 255 particles a strip would cost the driver far more than a
// frame, so both counts are capped. The GPU grid mesh applies the same cap.
inline constexpr size_t kCapeMaxGrid = 64;
inline constexpr uint32_t kCapeAnchorBone = 19;
inline constexpr float kCapeFailStretch = 20.0f;  // a vertical link this many rest lengths long fails the step

enum : uint8_t {
    kCapeLinkDistance = 1,
    kCapeLinkSpring = 2,
    kCapeLinkClamp = 4,
};

struct CapeConstraint {
    uint64_t link_a = 0;  // the upper particle of a vertical link, the left one otherwise
    uint64_t link_b = 0;
    float min_len = 0.0f;
    float rest_len = 0.0f;  // cm, as first laid out
    uint8_t link_kind = 0;
};

struct CapeCollider {
    uint64_t bone = 0;
    glm::vec3 offset_cm{0.0f};
    float radius_cm = 0.0f;
};

// Cloth space is centimetres with z up: world (X, Y, Z) m is cloth (100 X, 100 Z, 100 Y).
struct CapeCloth {
    std::string cloth_mesh_path;
    std::vector<CapeCollider> colliders;
    std::vector<CapeConstraint> constraints;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> velocities;
    std::vector<glm::vec3> forces;
    std::vector<glm::vec3> corrections;
    std::vector<uint32_t> correction_counts;
    std::vector<uint8_t> pinned;
    std::vector<OxMeshVertex> vertices;  // world space, metres
    size_t cols = 2;
    size_t rows = 2;
    glm::vec3 anchor_offset_cm{0.0f};
    float width_cm = 0.0f;
    float wind_scale = 0.0f;
    bool curved_shoulders = false;
    bool short_shoulder = false;
    bool narrow = false;
    // A strip without height (or with non-finite sizes) has zero rest lengths and would fail every
    // step; it hangs collapsed onto its top row instead.
    bool degenerate = false;
};

// "items/wings/{code}/cloth_{label}.oxmesh", normalised.
std::string cape_cloth_mesh_path(std::string_view owner_code, std::string_view strip_label);

CapeCloth cape_cloth_new(std::string_view owner_code, const OxCapeStripDef& strip, const glm::mat4& body,
                         std::span<const glm::mat4> palette, size_t bone_count, float heading);

// One step; false when a vertical link stretched past 20 rest lengths (or the cloth left the
// finite range): the caller rebuilds the cloth.
bool cape_cloth_step(CapeCloth& cloth, float strength, uint32_t tick, const glm::mat4& body,
                     std::span<const glm::mat4> palette, size_t bone_count, float heading);

void cape_pin_top_row(CapeCloth& cloth, const glm::mat4& body, std::span<const glm::mat4> palette, size_t bone_count);

void cape_apply_corrections(CapeCloth& cloth);

// Rewrites `vertices` from `positions`; allocates nothing.
void cape_cloth_vertices(CapeCloth& cloth);

}  // namespace zo
