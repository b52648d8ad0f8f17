// Progression effects the scene build draws after the skill effects: the golden level-up column
// around a player who just gained a level, and the world's progression markers (spinning crystals
// with an optional guide path of streaming chevrons).
#pragma once

#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "world_sim/progression_markers.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

// `progress` u and `strength` s come from the player's level-up timer; s <= 0.004 draws nothing.
void vfx_level_up(VfxBatch& batch, const OxMap& map, const glm::vec3& position, const glm::vec3& eye, float time,
                  float progress, float strength);

// u = clamp(1 - T / 3.2, 0, 1) and s = max(0, 1 - u^1.65) min(1, u / 0.07) for a level-up timer T.
struct LevelUpPhase {
    float progress = 0.0f;
    float strength = 0.0f;
};
LevelUpPhase level_up_phase(float timer);

// Markers in list order. `scratch` holds each guide path reversed; the caller keeps it between
// frames so a steady frame allocates nothing.
void vfx_progression_markers(VfxBatch& batch, std::span<const ProgressionMarker> markers, const glm::vec3& eye,
                             float time, std::vector<glm::vec3>& scratch);

}  // namespace zo
