// The equipment of monsters and NPCs: armour sets in place of a body, hand items (slung on the back
// while an unarmed or crossbow NPC idles) and wings with their aura particles and light.
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/assets/gpu_mesh.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/mesh_streaming.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/entities_and_npcs.h"
#include "render_engine/engine/scene/held_items.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "zo_vfx/equipment/wing_auras.h"

namespace zo {
namespace {

constexpr glm::vec3 kNpcPart1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kNpcPart2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kNpcAncient{0.2f, 0.75f, 1.0f};
constexpr glm::vec3 kSinkingWingGlow{0.95f, 0.72f, 0.98f};
constexpr float kNpcSinkLimit = 0.01f;
constexpr uint64_t kBackSlingBone = 47;
constexpr std::string_view kSetParts[] = {"Helm", "Armor", "Pants", "Gloves", "Boots"};
constexpr std::string_view kKeepHeadSets[] = {"Iris", "Guardian", "Divine", "RedSpirit", "SylphidRay"};
constexpr std::string_view kDarkLordHead = "characters/DarkLord/DarkLordMaster_Helm.oxmesh";
constexpr std::string_view kFairyElfHead = "characters/FairyElf/FairyElf_Helm.oxmesh";
constexpr std::string_view kWingClip = "Idle";

// The pose matrix of a bone index from the server; identity outside the pose (compared as u64).
glm::mat4 npc_bone(std::span<const glm::mat4> pose, uint64_t bone) {
    return bone < pose.size() ? pose[bone] : glm::mat4(1.0f);
}

struct NpcSkin {
    bool skinned = false;
    uint32_t slot = 0;
};

// Skinning of a part on the entity's rig: skinned when the rig and the mesh exist.
NpcSkin npc_skin_on_rig(EngineState& e, const NpcDrawContext& c, std::string_view path) {
    const GpuMesh* mesh = find_gpu_mesh(e.assets, path);
    if (!c.rig || !mesh) return {};
    return {true, monster_append_skin(e, c.pose, *mesh)};
}

const OxArmorSetDef* npc_find_set(const EngineState& e, std::string_view set) {
    for (const OxArmorSetDef& d : e.assets.character_catalog.armor_sets)
        if (ascii_iequals(d.code, set)) return &d;
    return nullptr;
}

void npc_push_hand_item(EngineState& e, const NpcDrawContext& c, std::string_view prefab, const glm::mat4& attach,
                        float level) {
    const glm::mat4 world = c.model * attach;
    const std::optional<uint32_t> slot = weapon_pose_palette(e, prefab, c.time, c.entity.state == kEntityAttacking);
    push_mesh_instance(e, prefab, world, slot.has_value(), slot.value_or(0), c.look.glow, level, 0.0f, false, 0.2f,
                       true, kNpcPart1, kNpcPart2, kNpcAncient, false);
}

}  // namespace

glm::mat4 npc_back_sling_transform() {
    return transform_from_euler_deg({-20.0f, 5.0f, 40.0f}, {70.0f, 0.0f, 90.0f});
}

glm::mat4 npc_wing_rotation(glm::vec3 a) {
    const glm::vec3 r = glm::radians(a);
    const glm::mat4 I(1.0f);
    return glm::rotate(I, r.y, {0.0f, 1.0f, 0.0f}) * glm::rotate(I, r.x, {1.0f, 0.0f, 0.0f}) *
           glm::rotate(I, r.z, {0.0f, 0.0f, 1.0f});
}

void npc_draw_armor_set(EngineState& e, const NpcDrawContext& c) {
    const WorldEntity& en = c.entity;
    if (!en.armor_set || !npc_asset_path_ok(*en.armor_set)) return;
    const std::string& set = *en.armor_set;
    const OxArmorSetDef* def = npc_find_set(e, set);
    const glm::vec3 glow = def ? def->glow_rgb : c.look.glow;
    const glm::vec3 p1 = def ? def->part_color1 : c.look.part1;
    const glm::vec3 p2 = def ? def->part_color2 : c.look.part2;
    const glm::vec3 ancient = def ? def->ancient_color : kNpcAncient;
    const bool suppress = def && def->suppress_level_fx;
    const bool kind67 = en.type_id == 67;

    bool base_head = !def || def->keep_base_head_visible || en.type_id == 9 || en.type_id == 31 || kind67;
    if (def)
        for (std::string_view k : kKeepHeadSets) base_head = base_head || def->code == k;
    if (base_head) {
        const std::string_view head = kind67 ? kDarkLordHead : kFairyElfHead;
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, head);
        const NpcSkin sk = npc_skin_on_rig(e, c, head);
        push_mesh_instance(e, head, c.model, sk.skinned, sk.slot, glm::vec3(1.0f), 0.0f, 0.0f, false, 0.38f, true,
                           glm::vec3(1.0f), glm::vec3(1.0f), glm::vec3(1.0f), true);
    }
    std::string path;
    for (std::string_view part : kSetParts) {
        if (kind67 && part == "Helm") continue;
        path.assign("items/armor_sets/").append(set).append("/").append(set).append(part).append(".oxmesh");
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
        const NpcSkin sk = npc_skin_on_rig(e, c, path);
        push_mesh_instance(e, path, c.model, sk.skinned, sk.slot, glow, c.look.glow_level, 0.0f, false, 0.38f, true,
                           p1, p2, ancient, suppress);
    }
}

void npc_draw_hand_items(EngineState& e, const NpcDrawContext& c) {
    const WorldEntity& en = c.entity;
    if (en.weapon_mesh && npc_asset_path_ok(*en.weapon_mesh)) {
        const std::string& prefab = *en.weapon_mesh;
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, prefab);
        const bool slung = !en.is_monster && (en.type_id == 11 || en.type_id == 32) && en.state == kEntityIdle;
        const glm::mat4 attach = slung ? npc_bone(c.pose, kBackSlingBone) * npc_back_sling_transform()
                                       : npc_bone(c.pose, static_cast<uint64_t>(en.weapon_bone));
        npc_push_hand_item(e, c, prefab, attach, c.look.glow_level);
    }
    if (en.offhand_mesh && npc_asset_path_ok(*en.offhand_mesh)) {
        const std::string& prefab = *en.offhand_mesh;
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, prefab);
        const float level = (en.is_monster && en.type_id == 16) ? 5.0f : c.look.glow_level;
        npc_push_hand_item(e, c, prefab, npc_bone(c.pose, static_cast<uint64_t>(en.offhand_bone)), level);
    }
}

void npc_draw_wings(EngineState& e, const NpcDrawContext& c) {
    const WorldEntity& en = c.entity;
    if (!en.wings_mesh || !npc_asset_path_ok(*en.wings_mesh)) return;
    const std::string& prefab = *en.wings_mesh;
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, prefab);

    uint64_t link = 47;
    glm::vec3 offset{0.0f, 0.15f, 0.0f};
    glm::vec3 angles{0.0f};
    std::string_view aura_kind;
    std::string_view aura_code = asset_stem(prefab);
    for (const OxWingDef& d : e.assets.character_catalog.wings) {
        if (d.mesh_path && *d.mesh_path == prefab) {
            link = d.link_bone;
            offset = d.local_offset;
            angles = d.local_euler_deg;
            aura_kind = d.effect_kind;
            aura_code = d.code;
            break;
        }
    }
    const glm::mat4 wing = c.model * npc_bone(c.pose, link) * glm::translate(glm::mat4(1.0f), offset) *
                           npc_wing_rotation(angles);

    const OxRig* rig = rig_of_mesh(e.assets, prefab);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, prefab);
    // Kept from wing to wing: a steady frame evaluates the wings without allocating.
    thread_local OxPoseBuffers npc_wing_pose;
    std::vector<glm::mat4>& pose = npc_wing_pose.pose;
    NpcSkin skin;
    const float id = static_cast<float>(en.id);
    if (rig && mesh) {
        ox_rig_evaluate_pose_into(*rig, kWingClip, 0.37f * id + 1.1f * c.time, TimeMode::Loop, npc_wing_pose.scratch,
                                  pose);
        if (mesh->skinned) skin = {true, monster_append_skin(e, pose, *mesh)};
    } else {
        pose.assign(8, glm::mat4(1.0f));
    }

    glm::vec3 glow = kSinkingWingGlow;
    if (en.sink <= kNpcSinkLimit) {
        e.monster_wing_ids.push_back(en.id);
        const glm::vec3 anchor{en.position.x, en.position.y + c.bob - en.sink, en.position.z};
        VfxParticlePool& pool = vfx_keyed_particle_pool(e.keyed_particle_pools, static_cast<uint32_t>(en.id), true);
        const WingAuraResult r =
            vfx_wing_aura(pool, aura_kind, aura_code, wing, pose, anchor, en.facing - std::numbers::pi_v<float>,
                          e.frame_dt, 0.19f * id + c.time, e.frame_lists.alpha_particles,
                          e.frame_lists.additive_particles);
        glow = r.tint;
        const float dx = en.position.x - c.camera_target_x, dz = en.position.z - c.camera_target_z;
        std::vector<PointLightGpu>& lights = e.frame_lists.extra_lights;
        // The list feeds a fixed-size light buffer: a light past its end would be lost anyway.
        if (r.has_light && dx * dx + dz * dz <= kWingLightRangeSq && lights.size() < kActorLightLimit)
            lights.push_back(PointLightGpu{glm::vec4(r.light_pos, -std::abs(r.light_radius)),
                                           glm::vec4(r.light_color, r.light_intensity * 0.85f)});
    }
    e.actor_hover = 0.0f;
    e.actor_coat = 0.0f;
    push_mesh_instance(e, prefab, wing, skin.skinned, skin.slot, glow, 0.0f, 0.0f, false, 0.5f, true, kNpcPart1,
                       kNpcPart2, kNpcAncient, false);
}

}  // namespace zo
