#include "render_engine/engine/scene/character_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/frame_lights.h"
#include "world_sim/camera.h"
#include "world_sim/hero/animation.h"
#include "world_sim/name_tables.h"

namespace zo {
namespace {

constexpr std::string_view kStageRigPath = "characters/HumanoidMaster.oxrig";

const OxWeaponDef* stage_find_weapon(const OxCharacterCatalog& catalog, std::string_view code) {
    if (code.empty()) return nullptr;
    for (const OxWeaponDef& w : catalog.weapons)
        if (ascii_iequals(w.code, code)) return &w;
    return nullptr;
}

void stage_push_motes(std::vector<VfxInstance>& additive, float t) {
    for (size_t i = 0; i < kStageMoteCount && additive.size() < kStageAdditiveCap; ++i) {
        const float g = 2.39996f * static_cast<float>(i);
        const float a37 = 0.37f * g;
        const float p0 = a37 - std::floor(a37) + 0.085f * t;
        const float p = p0 - std::floor(p0);
        const float d = 2.8f * std::fabs(std::sin(5.7f * g)) + 0.55f;
        const float a = g + 0.045f * t;
        VfxInstance m;
        m.pos_size = {128.0f + d * std::cos(a) + 0.18f * std::sin(g + 0.42f * t), 2.25f + 2.85f * p,
                      128.0f + 0.85f * d * std::sin(a) + 0.16f * std::cos(1.4f * g + 0.38f * t),
                      0.006f + 0.004f * std::fabs(std::cos(3.1f * g))};
        m.color = {1.15f, 0.96f, 0.62f, 0.32f * std::sin(std::numbers::pi_v<float> * p)};
        m.params = {5.0f, 40.0f + static_cast<float>(i), t + g, 1.0f};
        additive.push_back(m);
    }
}

}  // namespace

std::optional<float> dance_loop_length(std::string_view clip) {
    const std::optional<double> period = ws_dance_period(clip);
    if (!period) return std::nullopt;
    return static_cast<float>(*period);
}

float stage_greeting_weight(float h) {
    const float x = std::clamp(h / 0.34f, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x) * std::exp(-2.25f * std::max(h - 0.34f, 0.0f));
}

const PlayerRecord* stage_shown_character(const std::vector<PlayerRecord>& roster, uint8_t selected_slot) {
    for (const PlayerRecord& r : roster)
        if (r.slot == selected_slot) return &r;
    return roster.empty() ? nullptr : &roster.front();
}

SceneFrameLights build_character_stage(EngineState& e) {
    SceneDrawRecords& out = e.frame_setup.scene;
    out.world_mark = kCharacterScreenMark;
    out.alpha_world_len = kCharacterScreenMark;
    out.additive_world_len = kCharacterScreenMark;
    const float t = std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;
    const AuthScreenState& auth = e.ui.auth;

    stage_push_motes(e.frame_lists.additive_particles, t);
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const float yaw = std::atan2(eye.x - kStagePoint.x, eye.z - kStagePoint.z) - 0.12f;

    // Roster mode. A record whose slot byte is above 4 is shown but owns no roster state: the
    // states past slot 4 belong to other players in the world.
    const PlayerRecord* shown = auth.create_form_open ? nullptr : stage_shown_character(auth.characters, auth.selected_slot);
    const uint32_t shown_slot = shown && shown->slot < kStageRosterSlots ? shown->slot : kStageRosterSlots;
    for (uint32_t s = 0; s < kStageRosterSlots; ++s)
        if (s != shown_slot) cape_state_empty(e.cape_slots[s]);
    if (shown && shown_slot < kStageRosterSlots) {
        const OxWeaponDef* weapon = stage_find_weapon(e.assets.character_catalog, shown->weapon_code);
        const std::string_view clip =
            weapon ? idle_clip_for_weapon(weapon->stance, shown->class_name) : idle_clip_for_class(shown->class_name);
        const OxRig* rig = find_rig(e.assets, kStageRigPath);
        std::vector<glm::mat4> pose = rig ? ox_rig_evaluate_actor_pose(*rig, clip, t, TimeMode::Loop)
                                          : std::vector<glm::mat4>(60, glm::mat4(1.0f));
        // The draw turns a character by its yaw plus a half turn; the stage's yaw already faces
        // the camera.
        glm::vec3 anchor{0.0f};
        scene_draw_character(anchor, e, true, shown_slot, kStageRosterActorKey + 16 * static_cast<uint64_t>(shown_slot),
                             *shown, kStagePoint, yaw - std::numbers::pi_v<float>, pose, t, false);
    }

    e.actor_key = 0;
    e.actor_instance_seq = 0;
    SceneFrameLights lights;
    lights.lights[0] = point_light({125.6f, 5.2f, 125.2f}, -12.0f, {1.06f, 0.96f, 0.82f}, 0.52f);
    lights.lights[1] = point_light({131.0f, 4.6f, 126.2f}, -11.5f, {0.66f, 0.80f, 1.02f}, 0.42f);
    lights.lights[2] = point_light({127.6f, 4.4f, 131.5f}, -10.0f, {1.12f, 0.90f, 0.56f}, 0.62f);
    lights.count = 3;
    return lights;
}

}  // namespace zo
