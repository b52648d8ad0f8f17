// The placed objects of the loaded map drawn each frame: a walk over the catalogue's blocks near the
// camera target, culling against the main, water-reflection and sun views, roof cut-away and canopy
// fade, animated and idle-posed objects, mesh instances and the objects' effects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "platform/clock.h"
#include "render_engine/engine/scene/scene_build.h"

namespace zo {

struct EngineState;

inline constexpr uint64_t kPropInstanceKeyBit = 0x10000000;
inline constexpr size_t kPropMeshCacheSize = 192;

// One resolved mesh of the pass's per-call cache.
struct PropMeshSlot {
    uint64_t mesh_hash = 0;
    uint32_t mesh_id = 0;
    glm::vec3 centre{0.0f};  // of the mesh's bounding box
    float radius = 0.0f;     // half the box's diagonal
    uint8_t loaded = 0;
};

// 36, 42 or 48 units for world detail 0, 1, 2.
float prop_draw_range(uint8_t world_lod_quality);
// The sun direction the shadow view uses: fixed for phases 0 to 3, else the local wall clock's.
glm::vec3 prop_sun_direction(uint8_t phase, const Clock& clock);

struct PropBlockSpan {
    size_t lo = 0;
    size_t hi = 0;  // inclusive
};
// The blocks along one axis that can hold objects within the range of `target`.
PropBlockSpan prop_block_span(float target, float range);

// Whether the roof is cut away for the hero indoors.
bool prop_roof_cut(uint32_t map_id, const OxPlacedObject& object, glm::vec3 hero, bool hero_indoors);
// Whether a canopy is faded for the hero under it.
bool prop_canopy_faded(uint32_t map_id, std::string_view name, glm::vec3 prop, glm::vec3 hero, bool hero_indoors);

// The sky map's near-hero term of a prop's light at horizontal distance `dist` from the hero: a
// brighter weapon lights the props around the hero more; nothing from 4.2 units on.
float prop_sky_hero_light(float dist, uint32_t hero_weapon_level);

// Draws the loaded map's placed objects into the frame lists; their lights join the frame's
// extra lights.
void scene_draw_map_objects(EngineState& engine);

}  // namespace zo
