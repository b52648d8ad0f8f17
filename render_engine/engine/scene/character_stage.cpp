#include "render_engine/engine/scene/character_stage.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/euler_angles.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/hero_sanctum.h"
#include "render_engine/engine/scene/cape_cloth.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/world/frame_lights.h"
#include "shader_ui/panels/auth_realm/class_info.h"
#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/camera.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/player_record_fields.h"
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

template <typename T>
const T* stage_find_code(const std::vector<T>& defs, std::string_view code) {
    if (code.empty()) return nullptr;
    for (const T& d : defs)
        if (ascii_iequals(d.code, code)) return &d;
    return nullptr;
}

// Appends the path unless it is empty, loaded or listed already.
void stage_list_mesh(StageMeshList& list, const LoadedAssets& assets, std::string_view path) {
    if (path.empty()) return;
    normalize_asset_path_into(path, list.scratch);
    if (list.scratch.empty() || assets.mesh_registry.contains(std::string_view(list.scratch))) return;
    for (size_t i = 0; i < list.count; ++i)
        if (list.paths[i] == list.scratch) return;
    if (list.count < list.paths.size()) {
        list.paths[list.count].assign(list.scratch);
    } else {
        list.paths.push_back(list.scratch);
    }
    ++list.count;
}

void stage_list_optional_mesh(StageMeshList& list, const LoadedAssets& assets, const std::optional<std::string>& path) {
    if (path) stage_list_mesh(list, assets, std::string_view(*path));
}

void stage_rotate_about(std::span<glm::mat4> pose, size_t first, size_t last, const glm::mat4& rotation,
                        glm::vec3 pivot) {
    const glm::mat4 about = glm::translate(glm::mat4(1.0f), pivot) * rotation * glm::translate(glm::mat4(1.0f), -pivot);
    for (size_t b = first; b <= last; ++b) pose[b] = about * pose[b];
}

// A slot the stage does not show starts over when shown again: its cloth and its wing aura.
void stage_empty_slot(EngineState& e, uint32_t slot) {
    cape_state_empty(e.cape_slots[slot]);
    vfx_particle_pool_reset(e.particle_pools[1 + slot]);  // pool 0 is the hero's equipment
}

// The shared skeleton's pose for the clip, or 60 identities without the skeleton.
std::span<const glm::mat4> stage_pose(EngineState& e, std::string_view clip, float time) {
    OxPoseBuffers& pb = e.stage_scratch.pose;
    if (const OxRig* rig = find_rig(e.assets, kStageRigPath)) {
        ox_rig_evaluate_actor_pose_into(*rig, clip, time, TimeMode::Loop, pb.scratch, pb.pose);
    } else {
        pb.pose.assign(60, glm::mat4(1.0f));
    }
    return pb.pose;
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

void collect_class_base_meshes(StageMeshList& list, const LoadedAssets& assets, std::span<const OxClassDef> classes,
                               std::string_view code, uint32_t tier) {
    const OxClassDef* def = nullptr;
    for (const OxClassDef& c : classes)
        if (ascii_iequals(c.code, code)) {
            def = &c;
            break;
        }
    if (!def) return;
    const OxBaseBodySlots& b = tier == 1 ? def->tier1_base : tier == 2 ? def->tier2_base : def->tier3_base;
    for (const std::string* path : {&b.helm_mesh, &b.armor_mesh, &b.pants_mesh, &b.gloves_mesh, &b.boots_mesh})
        stage_list_mesh(list, assets, std::string_view(*path));
}

void collect_armor_set_meshes(StageMeshList& list, std::span<const OxArmorSetDef> sets, const LoadedAssets& assets,
                              std::string_view set_code, bool one_part, uint32_t part) {
    const std::optional<uint64_t> found = ws_find_armor_set(sets, set_code);
    if (!found) return;
    const OxArmorSetDef& set = sets[*found];
    const std::array<const std::optional<std::string>*, 5> meshes{&set.helm_mesh, &set.armor_mesh, &set.pants_mesh,
                                                                  &set.gloves_mesh, &set.boots_mesh};
    for (uint32_t i = 0; i < meshes.size(); ++i)
        if (!one_part || i == part) stage_list_optional_mesh(list, assets, *meshes[i]);
}

void collect_stage_meshes(StageMeshList& list, const LoadedAssets& assets, std::string_view creation_class,
                          const std::vector<PlayerRecord>& roster) {
    list.count = 0;
    const OxCharacterCatalog& cat = assets.character_catalog;
    collect_class_base_meshes(list, assets, cat.classes, creation_class, 1);
    for (const PlayerRecord& r : roster) {
        const uint8_t evolution = pr_evolution(r);
        collect_class_base_meshes(list, assets, cat.classes, pr_class_code(r), evolution == 0 ? 1 : evolution == 1 ? 2 : 3);
        const std::array<std::string, 5>& parts = pr_part_names(r);
        for (uint32_t i = 0; i < parts.size(); ++i) collect_armor_set_meshes(list, cat.armor_sets, assets, parts[i], true, i);
        collect_armor_set_meshes(list, cat.armor_sets, assets, pr_armor_set_name(r), false, 0);
        if (const OxWeaponDef* w = stage_find_code(cat.weapons, ascii_trim(r.weapon_code))) {
            stage_list_optional_mesh(list, assets, w->right_hand_mesh);
            stage_list_optional_mesh(list, assets, w->left_hand_mesh);
        }
        const std::string_view offhand = ascii_trim(pr_offhand_code(r));
        if (const OxOffhandDef* o = stage_find_code(cat.offhands, offhand)) {
            stage_list_mesh(list, assets, std::string_view(o->mesh_path));
        } else if (const OxWeaponDef* w = stage_find_code(cat.weapons, offhand)) {
            stage_list_optional_mesh(list, assets, w->right_hand_mesh);
            stage_list_optional_mesh(list, assets, w->left_hand_mesh);
        }
        if (const OxWingDef* w = stage_find_code(cat.wings, ascii_trim(pr_wing_code(r))))
            stage_list_optional_mesh(list, assets, w->mesh_path);
    }
}

void stage_apply_greeting(std::span<glm::mat4> pose, float h, float t) {
    if (pose.size() < 43) return;
    const float e = stage_greeting_weight(h);
    stage_rotate_about(pose, 18, 42, glm::rotate(glm::mat4(1.0f), 0.105f * e, glm::vec3(1.0f, 0.0f, 0.0f)),
                       glm::vec3(pose[18][3]));
    const float yaw = -0.14f * e * std::cos(3.1f * h) + 0.025f * std::sin(0.95f * t);
    const float pitch = 0.345f * e - 0.1f * std::exp(-7.5f * h) + 0.032f + 0.015f * std::sin(1.65f * t);
    const float roll = 0.068f * e;
    const glm::mat4 turn = glm::eulerAngleYXZ(yaw, pitch, roll);
    const glm::vec3 pivot(pose[19][3]);
    for (const size_t b : {19u, 20u, 22u, 23u}) stage_rotate_about(pose, b, b, turn, pivot);
}

std::optional<float> dance_loop_length(std::string_view clip) {
    const std::optional<double> period = ws_dance_period(clip);
    if (!period) return std::nullopt;
    return static_cast<float>(*period);
}

std::string_view hero_preview_clip(const EngineState& e) {
    const HeroState& hero = e.world.hero;
    const OxClassDef* k = hero.classes.empty() ? nullptr : &hero.classes[hero.class_index % hero.classes.size()];
    const UiState& ui = e.ui;
    // A dance the shop plays, else the one its emotes tab shows while no equipped look blocks it.
    const bool dance = ui.shop_emote_preview || (ui.premium_shop_tab == 5 && !ui.shop_preview_equipped);
    if (const DanceDef* d = dance ? dance_def(ui.shop_dance) : nullptr) return d->clip;
    return k ? idle_clip_for_class(k->code) : std::string_view("idleMale");
}

float hero_preview_time(std::string_view clip, double unix_seconds, float world_clock) {
    if (const std::optional<float> phase = ws_dance_phase(clip, unix_seconds)) return *phase;
    return world_clock;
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

    const std::string_view creation_class = catalog_class_info(auth).code;
    StageMeshList& missing = e.stage_scratch.missing;
    collect_stage_meshes(missing, e.assets, creation_class, auth.characters);
    for (size_t i = 0; i < missing.count; ++i)
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, missing.paths[i]);
    missing.count = 0;

    stage_push_motes(e.frame_lists.additive_particles, t);
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const float turn = std::isfinite(e.ui.character_preview_yaw) ? e.ui.character_preview_yaw : 0.0f;
    const float yaw = turn + std::atan2(eye.x - kStagePoint.x, eye.z - kStagePoint.z) - 0.12f;
    // The draw turns a character by its yaw plus a half turn; the stage's yaw already faces the camera.
    const float draw_yaw = yaw - std::numbers::pi_v<float>;
    glm::vec3 anchor{0.0f};

    if (auth.create_form_open) {
        for (uint32_t s = 0; s < kStageRosterSlots; ++s) stage_empty_slot(e, s);
        const std::span<const glm::mat4> pose = stage_pose(e, idle_clip_for_class(creation_class), 0.9f * t);
        const float h = std::isfinite(auth.create_anim) ? auth.create_anim : 0.0f;
        stage_apply_greeting(e.stage_scratch.pose.pose, h, t);
        PlayerRecord& preview = e.stage_scratch.preview;
        preview.class_name.assign(creation_class);
        scene_draw_character(anchor, e, false, 0, kStageCreationActorKey, preview, kStagePoint, draw_yaw, pose,
                             0.9f * t, true);
    } else {
        // A record whose slot byte is above 4 is shown but owns no roster state: the states past
        // slot 4 belong to other players in the world.
        const PlayerRecord* shown = stage_shown_character(auth.characters, auth.selected_slot);
        const uint32_t shown_slot = shown && shown->slot < kStageRosterSlots ? shown->slot : kStageRosterSlots;
        for (uint32_t s = 0; s < kStageRosterSlots; ++s)
            if (s != shown_slot) stage_empty_slot(e, s);
        if (shown) {
            const OxWeaponDef* weapon = stage_find_weapon(e.assets.character_catalog, ascii_trim(shown->weapon_code));
            const std::string_view clip = weapon ? idle_clip_for_weapon(weapon->stance, shown->class_name)
                                                 : idle_clip_for_class(shown->class_name);
            const std::span<const glm::mat4> pose = stage_pose(e, clip, t);
            const bool owns_slot = shown_slot < kStageRosterSlots;
            scene_draw_character(anchor, e, owns_slot, shown_slot,
                                 kStageRosterActorKey + 16 * static_cast<uint64_t>(shown->slot), *shown, kStagePoint,
                                 draw_yaw, pose, t, false);
        }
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
