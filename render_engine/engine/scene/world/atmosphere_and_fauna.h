// The per-map ambience drawn around the camera each frame: motes and embers, sparks and flares,
// rain, fog banks, snow and sand storms, lava and tar vents, falling petals, and on the sky map the
// hooks into its own effect state. Everything is rebuilt from the world clock and fixed seeds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include <glm/vec3.hpp>

namespace zo {

struct EngineState;

inline constexpr uint32_t kSkyMapId = 10;
inline constexpr size_t kAtmosListLimit = 2560;

// The count, density and opacity scales of atmosphere quality q and effect density v (each 0..3,
// larger values act as 3).
float atmos_count_scale(uint8_t q);
float atmos_density_scale(uint8_t v);
float atmos_opacity_scale(uint8_t q);
// round(base x g) items, at least one; none when g <= 0.
size_t atmos_item_count(float base, float g);
// `v` folded into [-window/2, window/2).
float atmos_wrap(float v, float window);
// The fade of an item (dx, dz) from the centre of its wrapped window: 1 at the centre, 0 at the edges.
float atmos_edge_fade(float dx, float dz, float window);
// A vent cell's strength by its distance from the camera target: 1 up to 10.5, 0 from 15.5.
float atmos_vent_edge_fade(float distance);

// Which volume lists the map's own ambience can fill at atmosphere quality q: sand storms, snow
// and petals (the blizzard volumes), the sky map's clouds. Ground fog is not the map's alone (skills
// raise it anywhere). The pipelines the frame can draw follow it.
struct AtmosphereVolumeKinds {
    bool sandstorm = false;
    bool blizzard = false;
    bool clouds = false;
};
AtmosphereVolumeKinds atmosphere_volume_kinds(uint32_t map_id, uint8_t atmosphere_quality);

// Fills the frame's particle, fire and atmosphere lists with the loaded map's ambience around the
// camera target at world time t.
void scene_draw_atmosphere_and_fauna(EngineState& engine, glm::vec3 target, float t);

// The sky map's hooks: arch anchors, the effect state's step and monster effects, thunder as UI
// events and the fire-ring bursts as meshes.
void scene_draw_aurvek_hooks(EngineState& engine, float t);

}  // namespace zo
