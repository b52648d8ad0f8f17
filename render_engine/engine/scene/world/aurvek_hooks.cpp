// The sky map's part of the atmosphere step.
#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include <glm/gtc/matrix_transform.hpp>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "world_sim/chat_and_events.h"
#include "zo_audio/world_sound_events.h"
#include "zo_vfx/maps/aurvek.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"

namespace zo {
namespace {

constexpr std::string_view kArchCode = "CloudSanctumArch";
constexpr glm::vec4 kArchTop{-1.3985f, 5.0061f, 0.0f, 1.0f};
constexpr std::string_view kBurstMesh = "skills/impacts/Inferno/Inferno.oxmesh";
constexpr uint64_t kBurstKeyFamily = 0x61000000;
constexpr float kBurstTicks = 15.0f;  // the fire phase runs over [0, 15)

void collect_arch_anchors(const PreparedTerrain& terrain, std::vector<glm::vec3>& out) {
    const size_t n = std::min(terrain.placed_objects.size(), terrain.prop_entries.size());
    for (size_t i = 0; i < n; ++i)
        if (terrain.placed_objects[i].object_code == kArchCode)
            out.push_back(glm::vec3(terrain.prop_entries[i].model * kArchTop));
}

}  // namespace

void scene_draw_aurvek_hooks(EngineState& e, float t) {
    // 1. Arch tops, searched again while the map shows none.
    if (e.aurvek_arch_anchors.empty()) collect_arch_anchors(e.assets.terrain, e.aurvek_arch_anchors);

    // 2. The sky and the monster effects; the anchors are lent for the call.
    std::vector<glm::vec3> anchors = std::move(e.aurvek_arch_anchors);
    FrameLists& lists = e.frame_lists;
    vfx_map_aurvek(e.aurvek_fx, lists.additive_particles, lists.atmos_clouds, e.world.hero.position, t,
                   std::span<const glm::vec3>(anchors), std::min<uint8_t>(e.render_config.atmosphere_quality, 3));
    e.aurvek_arch_anchors = std::move(anchors);
    vfx_aurvek_monster_fx_tick(e.aurvek_fx, lists.additive_particles, t);

    // 3. Thunder: one UI event per counted strike. The queue keeps only its newest 48, so more
    // pushes than that would change nothing.
    const uint32_t strikes = std::exchange(e.aurvek_fx.thunder_pending, 0u);
    for (uint32_t i = 0; i < std::min<uint32_t>(strikes, kUiEventLimit); ++i)
        ws_push_ui_event(e.world, ui_sound_event(kSoundEventThunder));

    // 4. Fire-ring bursts as meshes.
    bool requested = false;
    uint64_t k = 0;
    for (const AurvekMonsterFx& fx : e.aurvek_fx.monster_fx) {
        const float d = vfx_aurvek_monster_fire_phase(fx, t);
        if (d < 0.0f) continue;
        if (!requested) {
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, kBurstMesh);
            requested = true;
        }
        const glm::vec3 at = fx.to;
        const float g = std::clamp(1.0f - d / kBurstTicks, 0.0f, 1.0f);
        glm::mat4 model = glm::translate(glm::mat4(1.0f), {at.x, at.y + 0.06f, at.z});
        model = glm::rotate(model, glm::radians(45.0f * d), {0.0f, 1.0f, 0.0f});
        model = glm::scale(model, glm::vec3(1.05f));
        e.actor_key = k | kBurstKeyFamily;
        e.actor_instance_seq = 0;
        push_mesh_instance(e, kBurstMesh, model, false, 0, {g, 0.65f * g, 0.25f * g}, 0.0f, 0.0f, false, 0.5f, false,
                           {1.0f, 0.72f, 0.28f}, {0.85f, 0.92f, 1.0f}, {0.2f, 0.75f, 1.0f}, false);
        ++k;
    }
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

}  // namespace zo
