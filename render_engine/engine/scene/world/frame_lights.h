// The frame's point lights and the map's fires: gear-shader and murderer lights, creature lights,
// the map's own light sources with their budget and frustum tests, and the queued ground fires.
// Every append checks the 64-light cap; a negative radius marks a magic light.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/ox_map.h"
#include "render_engine/engine/scene/actors/equipment_draw.h"
#include "render_engine/engine/scene/scene_build.h"
#include "world_sim/world_state.h"
#include "zo_vfx/vfx_records.h"

namespace zo {

using LightPlanes = std::array<glm::vec4, 6>;

// Appends when fewer than 64 lights are used; false when the light was dropped.
bool append_frame_light(SceneFrameLights& lights, const PointLightGpu& light);
PointLightGpu point_light(glm::vec3 pos, float radius, glm::vec3 colour, float intensity);

inline constexpr size_t kGearShaderSlots = 8;
inline constexpr uint8_t kGearShaderIdCount = 16;

// The light of a character's gear shaders (ids 1..16 per slot; others count as none), or none.
std::optional<PointLightGpu> gear_shader_light(std::span<const uint8_t, kGearShaderSlots> ids, glm::vec3 pos,
                                               float time, float seed);
PointLightGpu murderer_light(glm::vec3 hero, float time);
// The light over a game master's mark placed at `anchor`; `id` is 0 for the hero, else the
// player's id.
PointLightGpu gm_mark_light(glm::vec3 anchor, float id, float time);

// The base of a glow colour: grey colours take a pale blue, others are normalised to their
// brightest component and sharpened, near-black ones a warm orange.
glm::vec3 glow_base_colour(glm::vec3 glow);
// The hero's armour light at its chest, then the lights of its weapon hands at the blade segments
// the equipment draw left this frame (the off hand only with both segments), each while there is
// room. Nothing for plain gear on a hero who is no murderer.
void append_hero_glow_lights(SceneFrameLights& lights, const HeroState& hero, float time);

// The lights the equipment draw kept, the hero's first (each while there is room), then every other
// character's in the map's order, each character only while fewer than 52 lights are used. The
// shop preview's and the character screens' states are left out: their lights stand about the
// origin of their own stage, not in the world.
inline constexpr uint32_t kEquipmentOtherLightsBelow = 52;
void append_equipment_lights(SceneFrameLights& lights, const EquipmentStates& states);

// The light of a monster or NPC by class kind and code name, or none.
std::optional<PointLightGpu> entity_light(bool is_monster, int32_t class_kind, std::string_view name,
                                          glm::vec3 pos, float id, float time);
inline constexpr float kEntityLightRangeSq = 1936.0f;  // 44 tiles

inline constexpr float kMapLightPickRangeSq = 1225.0f;  // 35 tiles
// Map light sources near the camera target, nearest first. Refills `out` (capacity kept); sources with a non-finite distance are left out before the sort.
void pick_map_lights(std::span<const OxWorldLight> sources, glm::vec3 target, std::vector<MapLightPick>& out);
float map_light_radius(const OxWorldLight& source);
uint32_t map_light_budget(uint8_t world_lod_quality);  // 14, 22, 32

// The signed-distance test of the frame's frustum planes: outside when below `slack` for any plane.
bool point_in_planes(const LightPlanes& planes, glm::vec3 p, float slack);

struct MapLightView {
    LightPlanes main{};
    std::optional<LightPlanes> reflection;  // only while planar reflections are on
};
// The picked sources' torch lights (at most `budget`, visible ones only) and every visible fire.
void append_map_lights(SceneFrameLights& lights, std::vector<VfxInstance>& fires, std::span<const OxWorldLight> sources,
                       std::span<const MapLightPick> picks, uint32_t budget, const MapLightView& view, float time);

// Takes every queued ground-fire request (the queue is left empty) and turns it into a fire, and
// for a "Meteor" or "Fire" effect a light as well. Requests with non-finite points are dropped.
void drain_ground_fires(std::vector<GroundFireRequest>& queue, SceneFrameLights& lights,
                        std::vector<VfxInstance>& fires, float time);

}  // namespace zo
