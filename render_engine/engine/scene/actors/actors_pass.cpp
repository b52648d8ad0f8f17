#include "render_engine/engine/scene/actors/actors_pass.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ox_formats/pose.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "render_engine/engine/scene/actors/other_players.h"
#include "render_engine/engine/scene/actors/pets_and_mounts.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/monster_models.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/world/ground_loot.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "world_sim/camera.h"
#include "world_sim/hero/animation.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/remote_players.h"

namespace zo {
namespace {

constexpr float kActorsPi = std::numbers::pi_v<float>;
constexpr uint16_t kInvisibilityBuff = 18;
// The shared skeleton's registry key, already in normal form (the lookup copies nothing).
constexpr std::string_view kHumanoidRigKey = "characters/humanoidmaster.oxrig";
constexpr float kMissingHeadHeight = 1.614f;
constexpr float kMissingHelmTop = 1.88f;
constexpr float kMissingClassScale = 1.06f;
constexpr glm::vec3 kActorsPart1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kActorsPart2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kActorsAncient{0.2f, 0.75f, 1.0f};

bool actors_dancing(const HeroState& hero) {
    return hero.action_state == kHeroActionEmote && equipment_clip_is_dance(hero.emote_clip);
}

// The mount the hero would ride: the Diru Vodev of its horse slot, else a riding pet.
int32_t actors_mount_of(int32_t horse, int32_t pet) {
    if (horse == kDiruVodevItem) return kDiruVodevItem;
    if (pet >= 1803 && pet <= 1807 && pet != kVivoDozevItem) return pet;
    return 0;
}

int32_t actors_horse_id(const HeroState& hero, const PlayerRecord& record) {
    if (pr_pet_item_2(record) > 0) return pr_pet_item_2(record);
    return static_cast<int32_t>(hero.pet_item_2);
}

struct ActorsPet {
    int32_t id = 0;
    uint8_t flags = 0;
};
ActorsPet actors_pet_of(const HeroState& hero, const PlayerRecord& record) {
    if (pr_pet_item(record) > 0) return {pr_pet_item(record), pr_rediro_variant(record)};
    if (hero.pet_item_1 > 0) return {static_cast<int32_t>(hero.pet_item_1), 0};
    return {};
}

// Resting ravens own the perch point; a flying one keeps its own place.
bool actors_raven_resting(const CompanionSlot& s) {
    return s.item == kVivoDozevItem && s.perched && s.strike_state == 0 && s.strike_timer <= 0.0f;
}

glm::vec3 actors_bone(const glm::mat4& model, std::span<const glm::mat4> pose, size_t i) {
    return glm::vec3(model * glm::vec4(glm::vec3(pose[i][3]), 1.0f));
}

const OxClassDef* actors_class(const HeroState& hero) {
    if (hero.classes.empty()) return nullptr;
    return &hero.classes[hero.class_index % hero.classes.size()];
}

const OxBaseBodySlots* actors_base_set(const HeroState& hero, const OxClassDef* k) {
    if (!k) return nullptr;
    if (hero.evolution_tier == 1) return &k->tier1_base;
    if (hero.evolution_tier == 2) return &k->tier2_base;
    return &k->tier3_base;
}

// The top of the helm the hero wears: the chosen set's, else the base set's; 1.88 without a mesh.
float actors_helm_top(EngineState& e, const HeroState& hero, const OxBaseBodySlots* base) {
    const GpuMesh* mesh = nullptr;
    bool set_helm = false;
    if (hero.armor_set_chosen && hero.armor_set_index < hero.armor_sets.size()) {
        const auto& helm = hero.armor_sets[hero.armor_set_index].helm_mesh;
        if (helm && !helm->empty()) {
            set_helm = true;
            ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, *helm);
            mesh = find_gpu_mesh(e.assets, *helm);
        }
    }
    if (!mesh && base && !base->helm_mesh.empty()) {
        // Standing in for a set helm that is not registered: looked up only.
        if (!set_helm) ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, base->helm_mesh);
        mesh = find_gpu_mesh(e.assets, base->helm_mesh);
    }
    return mesh ? mesh->aabb_max.y : kMissingHelmTop;
}

void actors_draw_summon(EngineState& e, const SummonedCreature& s, bool roster, float clock) {
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, s.mesh_path);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, s.mesh_path);
    const float display = monster_display_scale(s.name);
    float scale = 1.0f;
    float foot = 0.0f;
    if (mesh) {
        scale = std::clamp(display / std::max(mesh->aabb_max.y - mesh->aabb_min.y, 0.25f), 0.1f, 4.0f);
        if (!std::isfinite(scale)) scale = 1.0f;
        foot = std::max(0.0f, -mesh->aabb_min.y * scale);
    }
    std::string_view clip = "Attack1";
    auto mode = static_cast<uint8_t>(TimeMode::Clamp);
    if (s.state == 0 || s.state == 1) {
        clip = s.state == 0 ? "Idle" : "Walk";
        mode = static_cast<uint8_t>(TimeMode::Loop);
    }
    const std::optional<uint32_t> slot = pose_palette_for(e, s.mesh_path, clip, s.anim_time, mode);
    const glm::mat4 model =
        glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(s.position.x, s.position.y + foot, s.position.z)),
                               s.facing + kActorsPi, glm::vec3(0.0f, 1.0f, 0.0f)),
                   glm::vec3(scale));
    const uint64_t key = static_cast<uint64_t>(s.skill_id) | kHeroSummonKeyBits;
    e.actor_key = key;
    e.actor_instance_seq = 0;
    push_mesh_instance(e, s.mesh_path, model, slot.has_value(), slot.value_or(0), s.tint * 0.24f, 0.0f, 0.0f, false, 0.26f,
                       true, kActorsPart1, kActorsPart2, kActorsAncient, false);
    if (e.loaded_map_id == kSwimMapId && !roster)
        quorral_track_swimmer(e, key, s.position + glm::vec3(0.0f, 0.65f, 0.0f), std::clamp(display / 1.65f, 0.55f, 1.45f),
                              clock);
}

// The last timed world effect and the one four places before it light the scene.
void actors_light_timed_fx(EngineState& e) {
    const std::vector<TimedWorldFx>& list = e.vfx_batch.timed_fx;
    std::vector<PointLightGpu>& lights = e.frame_lists.extra_lights;
    const size_t n = list.size();
    for (size_t back : {size_t{1}, size_t{5}}) {
        if (n < back) break;
        const TimedWorldFx& fx = list[n - back];
        const float life = std::clamp(1.0f - fx.age / fx.duration, 0.0f, 1.0f);
        if (!(life > 0.15f) || lights.size() > kTimedFxLightRoom) continue;
        const glm::vec3 at = 0.5f * (fx.point_a + fx.point_b) + glm::vec3(0.0f, 0.34f, 0.0f);
        lights.push_back(PointLightGpu{glm::vec4(at, -4.6f), glm::vec4(1.85f, 0.56f, 0.08f, life * 1.15f * fx.strength)});
    }
}

}  // namespace

FrustumPlanes actors_frustum_planes(const CameraState& camera) {
    CameraState cam = camera;
    cam.aspect = std::isnan(cam.aspect) ? 0.1f : std::max(cam.aspect, 0.1f);
    const glm::mat4 vp = ws_camera_projection(cam) * ws_camera_view_matrix(cam);
    const auto row = [&](int r) { return glm::vec4(vp[0][r], vp[1][r], vp[2][r], vp[3][r]); };
    const glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    FrustumPlanes planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r2, r3 - r2};
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-6f);
    return planes;
}

bool frustum_point_inside(const FrustumPlanes& planes, glm::vec3 p, float slack) {
    for (const glm::vec4& pl : planes)
        if (pl.x * p.x + pl.y * p.y + pl.z * p.z + pl.w < -slack) return false;
    return true;
}

HeroLifts hero_lifts(const HeroState& hero, const PlayerRecord& record, bool safe, std::string_view clip,
                     float model_scale, float clock) {
    HeroLifts l;
    if (hero.action_state == kHeroActionCasting && hero.emote_clip == "skillNovaBegin") {
        float charge = 2.6f;
        for (const ActiveSkillFx& fx : hero.skill_fx)
            if (fx.code_name == "Nova") {
                charge = std::min(1.0f, std::max(0.0f, fx.elapsed / 0.68f)) * 4.0f;
                break;
            }
        l.nova = 0.46f * std::min(1.0f, std::max(0.0f, charge)) + 0.03f * std::sin(6.5f * clock);
    }
    if (!safe && hero.action_state < kHeroActionSit && !actors_dancing(hero)) {
        l.mount = actors_mount_of(actors_horse_id(hero, record), actors_pet_of(hero, record).id);
        if (l.mount != 0) l.seat = mount_seat_height(l.mount, clip) * model_scale;
    }
    l.wings_shown = ws_hero_wings_shown(hero, safe);
    if (l.wings_shown) {
        // Capes hang low: their wearer hovers less.
        l.low_hover = hero.wing_index < hero.wings.size() && hero.wings[hero.wing_index].is_cape;
        l.wing = l.low_hover ? std::sin(2.8f * clock) * 0.04f + 0.11f : std::sin(3.2f * clock) * 0.05f + 0.14f;
    }
    return l;
}

std::optional<glm::vec3> hero_perch_point(const glm::mat4& model, std::span<const glm::mat4> pose, float scale, float yaw) {
    if (pose.size() >= 38)
        return 0.42f * actors_bone(model, pose, 36) + 0.58f * actors_bone(model, pose, 37) +
               glm::vec3(0.0f, 0.042f * scale, 0.0f);
    if (pose.size() >= 36) {
        const glm::vec3 forward{std::sin(yaw), 0.0f, std::cos(yaw)};
        const glm::vec3 side{std::cos(yaw), 0.0f, -std::sin(yaw)};
        return actors_bone(model, pose, 35) + glm::vec3(0.0f, 0.145f * scale, 0.0f) + 0.025f * scale * forward -
               0.048f * scale * side;
    }
    return std::nullopt;
}

std::optional<glm::vec3> bone_world_position(const BonePositionSource& s, size_t i) {
    if (i >= s.pose.size()) return std::nullopt;
    return actors_bone(s.model, s.pose, i);
}

void scene_draw_actors(EquipmentOutLight& hero_light, EngineState& e) {
    WorldState& w = e.world;
    HeroState& hero = w.hero;
    const PlayerRecord& record = w.local_player;
    const bool hidden = e.frame_setup.hidden_hero;
    const float clock = std::isfinite(w.world_clock) ? w.world_clock : 0.0f;

    // 1-3. Frustum, roster and safe-zone flags.
    const FrustumPlanes planes = actors_frustum_planes(w.camera);
    const AuthScreenState& auth = e.ui.auth;
    const bool roster = e.world_ready && auth.on_account_screens && auth.logged_in;
    const bool safe = map_point_is_safe(w.map, hero.position);

    // 4. Pose: the shared skeleton's, or identities without it; evaluated into kept buffers.
    const AnimClipChoice clip = ws_hero_anim_clip(hero, safe);
    const OxRig* rig = find_rig(e.assets, kHumanoidRigKey);
    std::vector<glm::mat4>& pose = e.hero_pose;
    if (rig)
        ox_rig_evaluate_actor_pose_into(*rig, clip.clip, hero.anim_time, clip.looping ? TimeMode::Loop : TimeMode::Clamp,
                                        e.pose_buffers.scratch, pose);
    else pose.assign(kHeroIdentityBones, glm::mat4(1.0f));

    // 5. Class scale, helm top and head height.
    const OxClassDef* k = actors_class(hero);
    const float scale = k && std::isfinite(k->model_scale) && k->model_scale > 0.0f ? k->model_scale
                        : k                                                       ? 1.0f
                                                                                  : kMissingClassScale;
    const float helm_top = actors_helm_top(e, hero, actors_base_set(hero, k));
    const float head_height = rig ? rig->head_height : kMissingHeadHeight;
    const float d = helm_top - head_height;

    // 6-7. Lifts and the model matrix.
    const HeroLifts lifts = hero_lifts(hero, record, safe, clip.clip, scale, clock);
    const glm::vec3 lifted{hero.position.x, hero.position.y + lifts.total(), hero.position.z};
    const glm::vec3 placed = hidden ? kHiddenHeroSpot : lifted;
    const glm::quat turn = ox_quat_from_xyzw(hero.rotation) * glm::angleAxis(kActorsPi, glm::vec3(0.0f, 1.0f, 0.0f));
    const glm::mat4 model = glm::translate(glm::mat4(1.0f), placed) * glm::mat4_cast(turn) *
                            glm::scale(glm::mat4(1.0f), glm::vec3(scale));

    // 8. Anchors.
    HeroAnchor& overhead = hero.hero_overhead_anchor;
    if (hidden) {
        overhead.set = 0;
    } else {
        const float hover = lifts.wings_shown ? (lifts.low_hover ? 0.11f : 0.14f) : 0.0f;
        float seat = 0.0f;
        if (lifts.mount == kDiruVodevItem) seat = 0.9f * scale;
        else if (lifts.mount >= 1803 && lifts.mount <= 1807)
            seat = std::array{0.34f, 0.28f, 0.9f, 0.0f, 0.52f}[static_cast<size_t>(lifts.mount - 1803)] * scale;
        const float sit = hero.action_state == kHeroActionSit ? -0.36f * scale : 0.0f;
        overhead.set = 1;
        overhead.point = {hero.position.x,
                          hero.position.y + (head_height + std::clamp(d, 0.23f, 0.34f)) * scale + hover + seat + sit,
                          hero.position.z};
        const glm::vec3 b = pose.size() >= 21 ? glm::vec3(pose[20][3]) : glm::vec3(0.0f, head_height, 0.0f);
        hero.hero_head_anchor.set = 1;
        hero.hero_head_anchor.point = glm::vec3(model * glm::vec4(b.x, b.y + std::clamp(d, 0.18f, 0.22f), b.z, 1.0f));
    }

    // 9-10. Coat, key and the body with its equipment.
    bool invisible = false;
    for (const ActiveBuff& b : hero.skills.active_buffs) invisible = invisible || (b.buff_id == kInvisibilityBuff && b.remaining > 0.01f);
    e.actor_coat = !auth.on_account_screens && invisible ? 8.9f : 0.0f;
    e.actor_key = kHeroInstanceKey;
    e.actor_instance_seq = 0;
    scene_draw_equipment(hero_light, e, clock, safe, lifted, model, pose, false);
    e.actor_coat = 0.0f;

    // 11. Monsters and NPCs, then the other players.
    const glm::vec3 target = w.camera.target;
    const std::span<const int32_t> winged = scene_draw_monsters_and_npcs(e, target.x, target.z, clock, roster, planes);
    e.actor_drawn_keys.clear();
    for (const int32_t id : winged) e.actor_drawn_keys.push_back(static_cast<uint32_t>(id));
    scene_draw_other_players(e, clock, roster, planes, e.actor_drawn_keys);

    if (!hidden) {
        const bool dancing = actors_dancing(hero);
        const bool dead = hero.action_state == kHeroActionDead;
        const float yaw = hero.yaw;

        // 12. Companions.
        const ActorsPet pet = actors_pet_of(hero, record);
        const std::optional<glm::vec3> perch = hero_perch_point(model, pose, scale, yaw);
        CompanionDrawInput ci;
        ci.owner_position = lifted;
        ci.overhead_anchor = overhead.set ? std::optional<glm::vec3>(overhead.point) : std::nullopt;
        ci.fixed_position = perch;
        ci.owner_yaw = yaw;
        ci.owner_scale = scale;
        ci.safe_zone = safe;
        ci.owner_state = hero.action_state;
        ci.owner_clip = clip.clip;
        ci.owner_clip_time = hero.anim_time;
        if (pet.id > 0 && !dancing && !dead) {
            ci.key = kHeroPetKey;
            ci.item = pet.id;
            ci.variant_flags = pet.flags;
            ci.pet_state = hero.companions[0];
            ci.time = clock;
            const std::optional<glm::vec3> at = scene_draw_pets_and_mounts(e, ci);
            if (at && pet.id == kVivoDozevItem && actors_raven_resting(hero.companions[0]))
                hero.perch_anchor = {1, *at};
        }
        if (pet.id != kDiruVodevItem && actors_horse_id(hero, record) == kDiruVodevItem && !dancing && !dead) {
            ci.key = kHeroHorseKey;
            ci.item = kDiruVodevItem;
            ci.variant_flags = 0;
            ci.pet_state = hero.companions[1];
            ci.time = clock + 0.19f;
            scene_draw_pets_and_mounts(e, ci);
        }
        const bool raven_wanted = pr_pet_item(record) == kVivoDozevItem || pr_pet_item_2(record) == kVivoDozevItem ||
                                  pr_pet_item_3(record) == kVivoDozevItem || has_dark_raven(record) ||
                                  hero.pet_item_1 == kVivoDozevItem || hero.pet_item_3 == kVivoDozevItem ||
                                  hero.offhand_item == kVivoDozevItem;
        if (raven_wanted && pet.id != kVivoDozevItem && !dancing && !dead) {
            ci.key = kHeroRavenKey;
            ci.item = kVivoDozevItem;
            ci.variant_flags = 0;
            ci.pet_state = hero.companions[2];
            ci.time = clock + 0.37f;
            const std::optional<glm::vec3> at = scene_draw_pets_and_mounts(e, ci);
            const CompanionSlot& s = hero.companions[2];
            const bool flying_own = s.item == kVivoDozevItem && s.placed && !actors_raven_resting(s);
            if (at && !flying_own) hero.perch_anchor = {1, *at};
        }

        // 13-14. The game-master mark and the bubbles under water.
        if (record.gm && overhead.set) scene_draw_gm_mark(e, kHeroGmMarkKey, overhead.point, clock, 0.0f);
        if (e.loaded_map_id == kSwimMapId && !roster && !dead)
            quorral_track_swimmer(e, kSwimHeroKey, lifted + glm::vec3(0.0f, 0.56f, 0.0f), 1.0f, clock);
    }

    // 15. Timed world effects and their two lights.
    if (!roster) {
        vfx_timed_fx_tick(e.vfx_batch.timed_fx, e.frame_dt);
        actors_light_timed_fx(e);
    }

    // 16. The hero's summoned creature.
    if (!hidden && hero.summon) actors_draw_summon(e, *hero.summon, roster, clock);

    // 17. Ground loot.
    scene_draw_ground_loot(e, hero.position, clock);

    // 18. Equipment states not drawn for 1.5 s.
    equipment_states_purge(e.equipment_states, clock);

    // 19. Reset.
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

}  // namespace zo
