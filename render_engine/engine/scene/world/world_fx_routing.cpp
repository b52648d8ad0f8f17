#include "render_engine/engine/scene/world/world_fx_routing.h"

#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"

namespace zo {

void scene_route_world_fx(EngineState& e) {
    std::vector<WorldFxEvent>& events = e.world.entities.world_fx;
    if (e.loaded_map_id == kSkyMapId) {
        const float t = e.world.world_clock;
        for (const WorldFxEvent& ev : events)
            vfx_aurvek_monster_fx_spawn(e.aurvek_fx, ev.name, ev.from, ev.to, ev.second_name, t);
    }
    events.clear();
}

}  // namespace zo
