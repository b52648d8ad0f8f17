#include "render_engine/engine/scene/world/atmosphere.h"

#include <algorithm>

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/world/scene_fauna.h"
#include "zo_audio/world_sound_events.h"
#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"

namespace zo {
namespace {

// The arch's glow point in the object's own space.
constexpr glm::vec4 kSkyArchGlowPoint{-1.3985f, 5.0061f, 0.0f, 1.0f};

void collect_sky_arch_points(EngineState& e, std::vector<glm::vec3>& out) {
    out.clear();
    const PreparedTerrain& terrain = e.assets.terrain;
    if (terrain.prop_entries.size() != terrain.placed_objects.size()) return;
    for (size_t i = 0; i < terrain.placed_objects.size(); ++i)
        if (terrain.placed_objects[i].object_code == kSkyArchObject)
            out.push_back(glm::vec3(terrain.prop_entries[i].model * kSkyArchGlowPoint));
}

}  // namespace

void scene_route_world_fx(EngineState& e) {
    std::vector<WorldFxEvent>& events = e.world.entities.world_fx;
    if (e.loaded_map_id == kSkyMapId) {
        const float t = e.world.world_clock;
        for (const WorldFxEvent& ev : events)
            vfx_aurvek_monster_fx_spawn(e.aurvek_fx, ev.name, ev.from, ev.to, ev.second_name, t);
    }
    events.clear();
}

void scene_draw_atmosphere_and_fauna(EngineState& e) {
    if (e.loaded_map_id == kSkyMapId) {
        std::vector<glm::vec3>& arches = e.frame_setup.scene.sky_arch_points;
        collect_sky_arch_points(e, arches);
        const float t = e.world.world_clock;
        const uint8_t quality = std::min<uint8_t>(e.render_config.atmosphere_quality, 3);
        vfx_map_aurvek(e.aurvek_fx, e.frame_lists.additive_particles, e.frame_lists.atmos_clouds,
                       e.world.hero.position, t, arches, quality);
        vfx_aurvek_monster_fx_tick(e.aurvek_fx, e.frame_lists.additive_particles, t);
        // Every flash becomes one thunder event. The world keeps only its newest 48 events, so a
        // count beyond that (a saturated counter) pushes no more than it can hold.
        const size_t thunder = std::min<size_t>(e.aurvek_fx.thunder_pending, kUiEventLimit);
        e.aurvek_fx.thunder_pending = 0;
        for (size_t n = 0; n < thunder; ++n) ws_push_ui_event(e.world, UiEvent{kSoundEventThunder, 0, 0, {}, std::nullopt});
        // The fire mesh of the fire rings joins here with the atmosphere pass's meshes.
    }
    draw_fauna(e);
}

}  // namespace zo
