// Effect meshes placed by size: an aura, impact or summon model fitted so its largest box side has
// a given size, and the GhostPhantom wraith with its ribbon strands. Both write their model slot
// and draw record themselves, with motion-vector bookkeeping under the caller's instance key.
#pragma once

#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace zo {

struct EngineState;

inline constexpr std::string_view kGhostWraithMeshPath = "skills/summons/GhostWraith/GhostWraith.oxmesh";

// Draws `mesh_path` at `anchor` so its largest side is `size` (scale clamped to [0.12, 8]), standing
// on the anchor or centred on it. `rotation` is (x, y, z, w). Key 0: no motion vectors.
void fit_mesh_to_size(EngineState& engine, uint64_t key, std::string_view mesh_path, glm::vec3 anchor, float size,
                      bool stand_on_anchor, glm::vec4 rotation, float anim_time, glm::vec3 tint, float opacity);

// One wraith along its 10-point path (oldest first) and its `strands` (4 or 5) ribbon strands.
void draw_ghost_wraith_summon(EngineState& engine, uint64_t key, glm::vec3 position, glm::vec3 direction,
                              const glm::vec3 (&path)[10], float size, float roll, glm::vec3 glow_tint,
                              glm::vec3 part_color1, glm::vec3 part_color2, glm::vec3 even_strand_colour,
                              glm::vec3 odd_strand_colour, uint32_t strands, float path_follow, float width_factor,
                              float seed, float opacity);

// The wraith's pitch for a flight direction: 0.12 − 0.65 asin(d.y) with d.y clamped to ±0.78, the
// result to ±0.55; a zero direction flies level.
float ghost_wraith_pitch(glm::vec3 direction);
// The index of strand j's emission point among `usable` points for `strands` strands.
uint32_t ghost_wraith_emission_index(uint32_t usable, uint32_t j, uint32_t strands);

}  // namespace zo
