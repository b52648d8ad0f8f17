// Where the world's monster attack events go once a frame: the sky map's monster effects or the
// timed world-effect list of the other maps, the homing projectiles, and their lights.
#pragma once

#include <vector>

#include <glm/vec3.hpp>

#include "render_engine/engine/frame_lists.h"
#include "render_engine/pipelines/shader_interface.h"
#include "zo_vfx/maps/world_fx.h"
#include "zo_vfx/skills/global/scene_projectiles.h"

namespace zo {

struct AurvekFxState;
struct VfxBatch;
struct WorldState;

// Lights of the timed world effects stop at this many lights in the list.
inline constexpr size_t kWorldFxLightLimit = 56;
// A flying projectile is lit while the list holds at most this many lights.
inline constexpr size_t kProjectileLightRoom = 55;

// A projectile whose spawn time lies more than this many seconds after the clock is dropped.
inline constexpr float kProjectileMaxLead = 3.0f;

// What the projectile keep test reads and writes.
struct ProjectileRetainContext {
    VfxBatch& batch;
    std::vector<PointLightGpu>& lights;
    glm::vec3 hero{0.0f};
    glm::vec3 eye{0.0f};
    float time = 0.0f;
};

// Flies the projectile; true while it must stay in the list, and then its light is appended while
// the list has room. A spawn time that is not finite, or more than kProjectileMaxLead ahead of the
// clock, drops the entry undrawn.
bool retain_live_projectile(ProjectileRetainContext& context, const SceneProjectile& projectile);

// What the routing fills and keeps from frame to frame: the sky map's monster effects, the timed
// world effects, the homing projectiles, the frame's lists and the batch the projectiles fly in.
struct WorldFxRouting {
    AurvekFxState& aurvek_fx;
    std::vector<WorldFxEntry>& world_fx;
    std::vector<SceneProjectile>& projectiles;
    FrameLists& lists;
    VfxBatch& batch;
};

// Empties the world's attack queue into the sky-map list (map 10) or the timed world-effect list,
// starts the projectiles of "virudezi" attacks, draws and lights the timed effects (not on map
// 10) and keeps the live projectiles.
void scene_route_world_fx(WorldFxRouting out, WorldState& world, uint32_t loaded_map_id, float time);

}  // namespace zo
