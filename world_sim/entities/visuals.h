// Presentation rules of the monsters and NPCs: which clip each state plays and how fast, the
// per-name death parameters, the health-bar fraction, and the distance from a ray to an upright
// body. All pure.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

#include "world_sim/entities/simulation.h"
#include "world_sim/hero/animation.h"

namespace zo {

struct EntityVisualParams {
    float die_end = 1.2f;    // seconds into "Die" where the corpse's pose holds
    float die_speed = 1.0f;  // playback speed of "Die"
    float sink_depth = 0.95f;
    float drop_keys[5] = {0.03f, 0.06f, 0.1f, 0.12f, 0.14f};  // at die progress 0, 0.25 .. 1
};

struct RaySegmentDistance {
    float distance_sq = 0.0f;
    float t = 0.0f;
};

// Humanoid: drawn on the shared humanoid skeleton (its clip names); else the creature's own rig.
// The clip names are static.
AnimClipChoice ws_entity_anim_clip(const WorldEntity& entity, bool humanoid);
EntityVisualParams ws_entity_visual_params(std::string_view code_name);
float ws_entity_anim_speed(std::string_view code_name);
float ws_entity_hp_fraction(const WorldEntity& entity);
// The squared distance from a ray to the upright segment base + (0, low..high, 0), and where on the
// ray it is nearest. The direction is of unit length; low ≤ high.
RaySegmentDistance ws_ray_upright_segment_distance(glm::vec3 origin, glm::vec3 direction, glm::vec3 base, float low,
                                                   float high);

// Walk-clip speed of a creature's current move.
float entity_walk_speed(const WorldEntity& entity);

}  // namespace zo
