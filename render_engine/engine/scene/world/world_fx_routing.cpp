#include "render_engine/engine/scene/world/world_fx_routing.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "world_sim/camera.h"
#include "world_sim/world_state.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"
#include "zo_vfx/maps/world_fx.h"

namespace zo {
namespace {

constexpr std::string_view kProjectileMonster = "virudezi";

PointLightGpu routing_light(glm::vec3 pos, float range, glm::vec3 colour, float intensity) {
    return PointLightGpu{glm::vec4(pos, range), glm::vec4(colour, intensity)};
}

}  // namespace

bool retain_live_projectile(ProjectileRetainContext& c, const SceneProjectile& p) {
    // An entry stamped further ahead of the clock than this (the clock went back), or at no finite
    // time, would wait for ever, and a full list of them would refuse every new projectile.
    if (!(std::isfinite(p.spawn_time) && p.spawn_time - c.time <= kProjectileMaxLead)) return false;
    if (!vfx_projectile_flight(c.batch, p, c.hero, c.eye, c.time)) return false;
    if (c.lights.size() <= kProjectileLightRoom) {
        const float age = std::isfinite(c.time - p.spawn_time) ? c.time - p.spawn_time : 0.0f;
        const float a = std::clamp(age, 0.0f, 0.85f) / 0.85f;
        const glm::vec3 pos = (1.0f - a) * p.origin + a * c.hero + glm::vec3(0.0f, 0.9f, 0.0f);
        c.lights.push_back(routing_light(pos, -5.8f, {0.36f, 0.86f, 1.45f}, (1.0f - a) * 2.2f));
    }
    return true;
}

void scene_route_world_fx(WorldFxRouting out, WorldState& world, uint32_t loaded_map_id, float t) {
    std::vector<WorldFxEvent>& events = world.entities.world_fx;
    const bool sky = loaded_map_id == kSkyMapId;
    for (const WorldFxEvent& ev : events) {
        if (sky) vfx_aurvek_monster_fx_spawn(out.aurvek_fx, ev.name, ev.from, ev.to, ev.second_name, t);
        else vfx_world_fx_spawn(out.world_fx, ev.name, ev.from, ev.to, t);
        if (ev.name.size() == kProjectileMonster.size() && ascii_iequals(ev.name, kProjectileMonster) &&
            out.projectiles.size() < kSceneProjectileMax)
            out.projectiles.push_back({ev.from, t, scene_projectile_key(t, ev.from)});
    }
    // The queue keeps its storage for the next frame's events.
    events.clear();

    std::vector<PointLightGpu>& lights = out.lists.extra_lights;
    if (!sky) {
        vfx_world_fx_draw(out.world_fx, out.lists.additive_particles, t);
        for (const WorldFxEntry& en : out.world_fx) {
            if (lights.size() >= kWorldFxLightLimit) break;
            if (const auto l = vfx_world_fx_light(en, t))
                lights.push_back(routing_light(l->position, l->radius, l->colour, l->intensity));
        }
    }
    if (!out.projectiles.empty()) {
        ProjectileRetainContext ctx{out.batch, lights, world.hero.position, ws_camera_eye(world.camera), t};
        std::erase_if(out.projectiles, [&](const SceneProjectile& p) { return !retain_live_projectile(ctx, p); });
    }
}

}  // namespace zo
