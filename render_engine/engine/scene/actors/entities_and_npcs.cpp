#include "render_engine/engine/scene/actors/entities_and_npcs.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ox_formats/pose.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/assets/stand_in_marker.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "render_engine/engine/scene/world/quorral_and_lava.h"
#include "render_engine/engine/scene/world/world_fx_routing.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/entities/visuals.h"
#include "world_sim/ray_picks.h"
#include "zo_vfx/maps/aurvek_monster_body.h"

namespace zo {

namespace {

constexpr uint64_t kMonsterFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kMonsterFnvPrime = 0x100000001b3ull;
constexpr int64_t kMonsterPoseFrames = 2400;
constexpr size_t kMonsterIdentityBones = 60;
constexpr size_t kMonsterBoneSetMinBones = 43;
constexpr float kMonsterSinkLimit = 0.01f;
constexpr size_t kMonsterAmbientRoom = 64;
constexpr size_t kMonsterAdditiveCap = 8192;
constexpr float kNoMeshHeight = 1.88f;
constexpr std::string_view kStatueTag = "BC_STATUE";
constexpr std::string_view kGateTag = "BC_GATE";
constexpr std::string_view kFlyWingsClip = "idleFlyWings";
constexpr size_t kMaxNpcAssetPath = 256;

constexpr glm::vec3 kGoldColour{1.0f, 0.78f, 0.24f};
constexpr glm::vec3 kGoldPart1{1.0f, 0.82f, 0.28f};
constexpr glm::vec3 kGoldPart2{1.0f, 0.94f, 0.62f};
constexpr glm::vec3 kMonsterAncient{0.2f, 0.75f, 1.0f};

bool mn_is_kind(int32_t kind, std::initializer_list<int32_t> kinds) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

bool mn_flier_npc(const WorldEntity& en) { return !en.is_monster && mn_is_kind(en.type_id, {9, 10, 31}); }

float mn_finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// Scales from the server: NaN counts as 1, and huge ones are held to what a body can show.
float mn_scale(const WorldEntity& en) { return std::clamp(mn_finite_or(en.scale, 1.0f), 0.0f, 100.0f); }

void mn_clear_anchors(WorldEntity& en) {
    en.in_crowd = 0;
    en.anchor_head.reset();
    en.anchor_hand.reset();
    en.anchor_transform_a.reset();
    en.anchor_transform_b.reset();
}

glm::vec3 mn_transform(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

template <size_t N>
std::array<float, N * 3> mn_bone_points(const glm::mat4& m, std::span<const glm::mat4> pose,
                                        const std::array<size_t, N>& bones) {
    std::array<float, N * 3> out{};
    for (size_t i = 0; i < N; ++i) {
        const glm::vec3 p = mn_transform(m, glm::vec3(pose[bones[i]][3]));
        out[i * 3] = p.x;
        out[i * 3 + 1] = p.y;
        out[i * 3 + 2] = p.z;
    }
    return out;
}

glm::mat4 mn_model_matrix(const WorldEntity& en, float scale, float height) {
    const glm::vec4 q = en.rotation;
    glm::quat rot = glm::quat(q.w, q.x, q.y, q.z);
    const float len = glm::length(rot);
    rot = (std::isfinite(len) && len > 1e-6f) ? rot / len : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    glm::mat4 m = glm::mat4_cast(rot);
    m[0] *= scale;
    m[1] *= scale;
    m[2] *= scale;
    m[3] = glm::vec4(en.position.x, height, en.position.z, 1.0f);
    return m;
}

struct MonsterBoneContext {
    std::span<const glm::mat4> pose;
    const glm::mat4* model;
};

std::optional<glm::vec3> mn_bone_world(const void* ctx, uint32_t bone) {
    const auto* c = static_cast<const MonsterBoneContext*>(ctx);
    if (bone >= c->pose.size()) return std::nullopt;
    return mn_transform(*c->model, glm::vec3(c->pose[bone][3]));
}

struct MonsterPoseResult {
    std::span<const glm::mat4> pose;  // empty when served from the cache; valid until the next entity
    bool skinned = false;
    uint32_t slot = 0;
    float height = 0.0f;
    glm::vec3 head_local{0.0f};
};

}  // namespace

std::vector<MonsterPoseCacheEntry> monster_pose_cache_reserved() {
    std::vector<MonsterPoseCacheEntry> v;
    v.reserve(kMonsterPoseCacheLimit);
    return v;
}

uint64_t monster_clip_key(std::string_view clip) {
    uint64_t h = kMonsterFnvOffset;
    for (const char c : clip) {
        h ^= static_cast<uint8_t>(c);
        h *= kMonsterFnvPrime;
    }
    return h;
}

uint32_t monster_pose_frame(float clip_time) {
    const double r = std::round(static_cast<double>(clip_time) * 24.0);
    if (!std::isfinite(r)) return 0;
    int64_t f = static_cast<int64_t>(std::clamp(r, -9.0e15, 9.0e15)) % kMonsterPoseFrames;
    if (f < 0) f += kMonsterPoseFrames;
    return static_cast<uint32_t>(f);
}

MonsterLook monster_look(const WorldEntity& en) {
    const auto row = [](float level, glm::vec3 glow, glm::vec3 p1, glm::vec3 p2) {
        return MonsterLook{level, glow, p1, p2};
    };
    const MonsterLook plain{};
    const MonsterLook gold9 = row(9.0f, kGoldColour, kGoldPart1, kGoldPart2);
    const int32_t k = en.type_id;
    if (!en.is_monster) {
        switch (k) {
            case 9: return row(11.0f, {0.95f, 0.24f, 0.46f}, {0.95f, 0.24f, 0.46f}, {0.96f, 0.72f, 0.34f});
            case 10: return row(9.0f, {0.52f, 0.68f, 0.98f}, {0.48f, 0.64f, 0.98f}, {0.86f, 0.88f, 0.98f});
            case 31: return row(11.0f, kGoldColour, kGoldPart1, kGoldPart2);
            case 26: return row(7.0f, {0.92f, 0.65f, 0.22f}, {0.95f, 0.7f, 0.28f}, {1.0f, 0.88f, 0.55f});
            case 67: return row(0.0f, {0.0f, 0.0f, 0.0f}, {0.95f, 0.76f, 0.34f}, {1.0f, 0.9f, 0.6f});
            default: return plain;
        }
    }
    if (mn_is_kind(k, {12, 13, 25, 33, 34, 53}) || (k >= 616 && k <= 628)) return gold9;
    if (k == 629) return row(11.0f, kGoldColour, kGoldPart1, kGoldPart2);
    if (en.display_name.find("Golden ") != std::string::npos) return gold9;
    if (k == 32) return row(7.0f, {0.36f, 0.78f, 1.0f}, {0.44f, 0.84f, 1.0f}, {0.86f, 0.96f, 1.0f});
    if (k == 10) return row(5.0f, {0.85f, 0.22f, 0.18f}, {0.95f, 0.35f, 0.28f}, {1.0f, 0.78f, 0.42f});
    if (en.code_name == "GreatDezozo") return row(9.0f, {1.0f, 0.64f, 0.2f}, {1.0f, 0.72f, 0.26f}, {1.0f, 0.9f, 0.56f});
    if (en.code_name == "AlphaCrust") return row(7.0f, {0.28f, 0.62f, 1.0f}, {0.36f, 0.72f, 1.0f}, {0.78f, 0.92f, 1.0f});
    return plain;
}

float monster_status_code(const WorldEntity& en) {
    if (!en.is_monster || !(en.sink <= kMonsterSinkLimit)) return 0.0f;
    float poison = 0.0f, cold = 0.0f, armour = 0.0f, sleep = 0.0f, blind = 0.0f, weak = 0.0f;
    for (const EntityEffect& fx : en.effects) {
        if (!(fx.remaining > 0.0f) || fx.code < 55 || fx.code > 86) continue;
        const float s = std::clamp(fx.remaining / 0.65f, 0.08f, 1.0f);
        switch (fx.code) {
            case 55: poison = std::max(poison, s); break;
            case 56: case 57: case 86: cold = std::max(cold, s); break;
            case 58: armour = std::max(armour, s); break;
            case 72: sleep = std::max(sleep, s); break;
            case 73: blind = std::max(blind, s); break;
            case 76: case 77: weak = std::max(weak, s); break;
            default: break;
        }
    }
    // Every present strength is at least 0.08, so zero means absent.
    if (poison > 0.0f && cold > 0.0f) return 3.0f + 0.9f * std::max(poison, cold);
    if (cold > 0.0f) return 2.0f + 0.9f * cold;
    if (sleep > 0.0f) return 5.0f + 0.9f * sleep;
    if (poison > 0.0f) return 1.0f + 0.9f * poison;
    if (blind > 0.0f) return 6.0f + 0.9f * blind;
    if (armour > 0.0f) return 4.0f + 0.9f * armour;
    if (weak > 0.0f) return 7.0f + 0.9f * weak;
    return 0.0f;
}

float monster_hover_value(const WorldEntity& en, std::optional<int32_t> hover) {
    if (!hover || *hover != en.id || !(en.sink <= kMonsterSinkLimit)) return 0.0f;
    return en.is_monster ? 1.0f : 2.0f;
}

EntityLift entity_lift_and_bob(const WorldEntity& en, float t) {
    const float id = static_cast<float>(en.id);
    if (mn_flier_npc(en)) return {0.12f, 0.04f * std::sin(0.7f * id + 2.8f * t) + 0.12f};
    if (en.is_monster && (en.code_name == "GoldenVarerDragon" || en.code_name == "VarerDragon")) {
        float bob = 0.04f * std::sin(0.7f * id + 4.2f * t) + 0.14f;
        if (en.state != kEntityDying) return {0.14f, bob};
        const float fade = 1.0f - std::clamp(mn_finite_or(en.dying_time, 0.0f) / 0.26f, 0.0f, 1.0f);
        return {0.0f, bob * fade * fade};
    }
    return {};
}

float entity_death_lift(const WorldEntity& en) {
    if (!en.is_monster || en.state != kEntityDying) return 0.0f;
    const EntityVisualParams vp = ws_entity_visual_params(en.code_name);
    const float a = std::max(0.0f, mn_finite_or(en.dying_time, 0.0f) / 0.14f);
    const float c = std::max(0.0f, mn_finite_or(en.anim_time, 0.0f) / std::max(vp.die_end, 0.05f));
    const float p = c > 1.0f ? 4.0f : 4.0f * c;
    const int i = std::min(static_cast<int>(std::floor(p)), 3);
    const float f = p - static_cast<float>(i);
    const float k = vp.drop_keys[i] + (vp.drop_keys[i + 1] - vp.drop_keys[i]) * f;
    return k * mn_scale(en) * (a > 1.0f ? 1.0f : a);
}

uint32_t monster_append_skin(EngineState& e, std::span<const glm::mat4> pose, const GpuMesh& mesh) {
    std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
    if (palette.size() > kMaxSkinMatrices - kSkinBonesPerPose) return 0;
    const auto slot = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
    thread_local std::vector<glm::mat4> monster_skin;  // kept from entity to entity
    ox_rig_skin_matrices_into(pose, mesh.bind_poses, kSkinBonesPerPose, monster_skin);
    const std::vector<glm::mat4>& skin = monster_skin;
    palette.insert(palette.end(), skin.begin(), skin.end());
    palette.resize(palette.size() + (kSkinBonesPerPose - std::min(skin.size(), kSkinBonesPerPose)), glm::mat4(1.0f));
    return slot;
}

bool npc_asset_path_ok(std::string_view path) {
    if (path.empty() || path.size() > kMaxNpcAssetPath || path.find('\0') != std::string_view::npos) return false;
    // A ".." segment under either separator, read in place: the check runs for every NPC each frame.
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find_first_of("/\\", start), path.size());
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

namespace {

// The pose, height and head point of one entity, through the cache where it may be used.
MonsterPoseResult mn_pose(EngineState& e, const WorldEntity& en, const OxRig* rig, bool humanoid,
                          const GpuMesh* mesh, float mesh_h, const AnimClipChoice& clip, bool use_cache,
                          const glm::mat4& model, float time) {
    MonsterPoseResult r;
    const uint64_t key = use_cache ? monster_clip_key(clip.clip) : 0;
    const uint32_t frame = use_cache ? monster_pose_frame(en.anim_time) : 0;
    if (use_cache) {
        for (const MonsterPoseCacheEntry& c : e.monster_pose_cache) {
            if (c.mesh_id == mesh->id && c.clip_key == key && c.frame == frame) {
                r.skinned = c.skinned != 0;
                r.slot = c.palette_slot;
                r.height = c.height;
                r.head_local = c.head_local;
                return r;
            }
        }
    }
    const float clip_time = mn_finite_or(en.anim_time, 0.0f);
    const TimeMode mode = clip.looping ? TimeMode::Loop : TimeMode::Clamp;
    // One entity's pose at a time: the buffers are kept, so a steady frame evaluates without allocating.
    thread_local OxPoseBuffers monster_pose;
    std::vector<glm::mat4>& pose = monster_pose.pose;
    if (!rig) pose.assign(kMonsterIdentityBones, glm::mat4(1.0f));
    else if (mn_flier_npc(en))
        ox_rig_evaluate_actor_pose_into(*rig, kFlyWingsClip, clip_time, TimeMode::Loop, monster_pose.scratch, pose);
    else if (humanoid) ox_rig_evaluate_actor_pose_into(*rig, clip.clip, clip_time, mode, monster_pose.scratch, pose);
    else ox_rig_evaluate_pose_into(*rig, clip.clip, clip_time, mode, monster_pose.scratch, pose);
    r.pose = pose;

    if (rig && rig->head_bone) {
        const float H = rig->head_height;
        const size_t hb = *rig->head_bone;
        const glm::vec3 bone = hb < r.pose.size() ? glm::vec3(r.pose[hb][3]) : glm::vec3(0.0f, H, 0.0f);
        const float g = (!en.is_monster && mn_is_kind(en.type_id, {9, 10})) ? 0.205f
                                                                             : std::clamp(mesh_h - H, 0.19f, 0.23f);
        r.head_local = bone + glm::vec3(0.0f, g, 0.0f);
        r.height = H + std::clamp(mesh_h - H, 0.27f, 0.38f);
    } else if (rig) {
        r.height = std::max(1.14f * mesh_h, 0.95f);
        r.head_local = {0.0f, r.height, 0.0f};
    } else {
        r.height = mesh_h;
        r.head_local = {0.0f, mesh_h, 0.0f};
    }

    // The standing effects come before the skinning, from the fresh pose.
    if (en.is_monster && en.state != kEntityDying) {
        std::vector<VfxInstance>& additive = e.frame_lists.additive_particles;
        if (e.loaded_map_id == kSkyMapId) {
            const MonsterBoneContext ctx{r.pose, &model};
            vfx_aurvek_monster_body(additive, en.code_name, static_cast<uint32_t>(en.id), time,
                                    BoneWorldPos{&ctx, &mn_bone_world});
        } else if (additive.size() + kMonsterAmbientRoom <= kMonsterAdditiveCap) {
            monster_ambient_effects(additive, en, time, r.pose, model);
        }
    }

    if (rig && mesh && mesh->skinned) {
        r.skinned = true;
        r.slot = monster_append_skin(e, r.pose, *mesh);
    }
    if (use_cache && e.monster_pose_cache.size() < kMonsterPoseCacheLimit)
        e.monster_pose_cache.push_back({r.skinned ? 1u : 0u, r.slot, key, mesh->id, frame, r.height, r.head_local});
    return r;
}

// A creature the packs have no model for is drawn as the stand-in crystal filling its pick sphere,
// so that the player sees what to click; it sinks with the body it stands for.
void mn_draw_stand_in(EngineState& e, const WorldEntity& en, float sink, const MonsterLook& look) {
    const EntityPickSphere pick = ws_entity_pick_sphere(en);
    const glm::vec3 at = pick.centre - glm::vec3(0.0f, sink, 0.0f);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z) || !std::isfinite(pick.radius)) return;
    if (!ensure_stand_in_marker(e.assets, e.device, e.queue, e.pipelines)) return;
    const glm::mat4 model = glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(pick.radius));
    push_mesh_instance(e, kStandInMarkerPath, model, false, 0, look.glow, look.glow_level, 0.0f, false, 0.25f, true,
                       look.part1, look.part2, kMonsterAncient, false);
}

void mn_draw_entity(EngineState& e, WorldEntity& en, float cam_x, float cam_z, float t, uint8_t no_cull,
                    const std::array<glm::vec4, 6>& planes, bool cache_allowed, float crowd_reach2) {
    const glm::vec3 pos = en.position;
    const glm::vec3 hero = e.world.hero.position;
    bool skip = !std::isfinite(pos.x) || !std::isfinite(pos.y) || !std::isfinite(pos.z);
    if (!skip && !no_cull) {
        const glm::vec3 probe{pos.x, pos.y + 1.1f, pos.z};
        for (const glm::vec4& pl : planes)
            if (pl.x * probe.x + pl.y * probe.y + pl.z * probe.z + pl.w < -kMonsterCullSlack) skip = true;
    }
    if (!skip && en.faded) skip = true;
    float hero_d2 = 0.0f;
    if (!skip) {
        const float dx = pos.x - hero.x, dz = pos.z - hero.z;
        hero_d2 = dx * dx + dz * dz;
        if (!(hero_d2 <= kMonsterDrawRangeSq)) skip = true;
    }
    if (skip) {
        mn_clear_anchors(en);
        return;
    }
    en.in_crowd = en.is_monster && hero_d2 > crowd_reach2 ? 1 : 0;
    if (en.role_text == kStatueTag || en.role_text == kGateTag) {
        mn_clear_anchors(en);
        en.anchor_head = glm::vec3(pos.x, pos.y + (en.role_text == kStatueTag ? 2.8f : 3.4f), pos.z);
        return;
    }

    const float s = mn_scale(en);
    const EntityLift lift = entity_lift_and_bob(en, t);
    const float sink = mn_finite_or(en.sink, 0.0f);
    const float death = entity_death_lift(en);
    const glm::mat4 model = mn_model_matrix(en, s, pos.y + death + lift.bob - sink);

    // The paths are built in kept buffers: every entity in range asks for them every frame.
    thread_local std::string entity_mesh_path, entity_rig_path, entity_helm_path;
    const std::string& stem = monster_model_path(e, en.is_monster != 0, en.code_name);
    std::string& mesh_path = entity_mesh_path;
    mesh_path.clear();
    if (!stem.empty()) mesh_path.append(stem).append(".oxmesh");
    const bool has_set = en.armor_set && npc_asset_path_ok(*en.armor_set);
    const bool humanoid_npc = !en.is_monster && has_set && mn_is_kind(en.type_id, {9, 10, 26, 31, 67});
    const OxRig* rig = nullptr;
    bool humanoid = humanoid_npc;
    if (humanoid_npc) {
        rig = find_rig(e.assets, kHumanoidRigPath);
    } else {
        if (!stem.empty()) rig = find_rig(e.assets, entity_rig_path.assign(stem).append(".oxrig"));
        if (!rig) {
            rig = find_rig(e.assets, kHumanoidRigPath);
            humanoid = true;
        }
    }
    const AnimClipChoice clip = ws_entity_anim_clip(en, humanoid);
    if (!humanoid_npc) ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, mesh_path);
    std::string& helm_path = entity_helm_path;
    helm_path.clear();
    if (has_set) {
        helm_path.append("items/armor_sets/").append(*en.armor_set).append("/").append(*en.armor_set).append("Helm.oxmesh");
        ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, helm_path);
    }
    const GpuMesh* mesh = (humanoid_npc || mesh_path.empty()) ? nullptr : find_gpu_mesh(e.assets, mesh_path);
    if (!mesh && !humanoid_npc)
        log_missing_model(e.model_path_cache, e.assets.missing_meshes, en.display_name, mesh_path);
    float h = kNoMeshHeight;
    if (mesh) h = mesh->aabb_max.y;
    else if (const GpuMesh* helm = has_set ? find_gpu_mesh(e.assets, helm_path) : nullptr) h = helm->aabb_max.y;

    const bool use_cache = cache_allowed && en.is_monster && !humanoid && mesh && !en.weapon_mesh &&
                           !en.offhand_mesh && !en.wings_mesh && clip.looping;
    const MonsterPoseResult pr = mn_pose(e, en, rig, humanoid, mesh, h, clip, use_cache, model, t);

    // Anchors for the nameplates and the effect passes.
    en.anchor_head = glm::vec3(pos.x, pos.y + s * pr.height + lift.lift - sink, pos.z);
    en.anchor_hand = mn_transform(model, pr.head_local);
    if ((humanoid || (!en.is_monster && mn_is_kind(en.type_id, {9, 10}))) &&
        pr.pose.size() >= kMonsterBoneSetMinBones) {
        en.anchor_transform_a = mn_bone_points<4>(model, pr.pose, {31, 33, 40, 42});
        en.anchor_transform_b = mn_bone_points<6>(model, pr.pose, {28, 31, 33, 37, 40, 42});
    } else {
        en.anchor_transform_a.reset();
        en.anchor_transform_b.reset();
    }

    const MonsterLook look = monster_look(en);
    e.actor_hover = monster_hover_value(en, e.world.entities.hover_entity);
    e.actor_coat = monster_status_code(en);
    e.actor_key = static_cast<uint64_t>(static_cast<int64_t>(en.id)) | kMonsterInstanceKeyBits;
    e.actor_instance_seq = 0;
    e.actor_in_crowd = en.in_crowd != 0;

    const NpcDrawContext ctx{en, rig, pr.pose, model, lift.bob, look, t, cam_x, cam_z};
    const size_t records_before = e.frame_setup.scene.records.size();
    if (mesh) {
        push_mesh_instance(e, mesh_path, model, pr.skinned, pr.slot, look.glow, look.glow_level, 0.0f, false, 0.25f,
                           true, look.part1, look.part2, kMonsterAncient, false);
    } else if (has_set) {
        npc_draw_armor_set(e, ctx);
    }
    if (!mesh && e.frame_setup.scene.records.size() == records_before) mn_draw_stand_in(e, en, sink, look);
    npc_draw_hand_items(e, ctx);
    npc_draw_wings(e, ctx);

    if (e.loaded_map_id == kSwimMapId && en.is_monster && en.state != kEntityDying && sink <= kMonsterSinkLimit &&
        !no_cull) {
        const glm::vec3 at{pos.x, pos.y + 0.68f * std::clamp(s, 0.45f, 2.0f), pos.z};
        quorral_track_swimmer(e, e.actor_key, at, s, t);
    }
    e.actor_hover = 0.0f;
    e.actor_coat = 0.0f;
    e.actor_in_crowd = false;
}

}  // namespace

float crowd_reach_sq(std::span<const WorldEntity> entities, glm::vec3 hero, std::vector<float>& scratch) {
    scratch.clear();
    for (const WorldEntity& en : entities) {
        if (!en.is_monster) continue;
        const float dx = en.position.x - hero.x, dz = en.position.z - hero.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 <= kMonsterDrawRangeSq) scratch.push_back(d2);  // false for a position that is not finite
    }
    if (scratch.size() <= kCrowdFullLookMonsters) return std::numeric_limits<float>::infinity();
    const auto kth = scratch.begin() + static_cast<ptrdiff_t>(kCrowdFullLookMonsters - 1);
    std::nth_element(scratch.begin(), kth, scratch.end());
    return *kth;
}

std::span<const int32_t> scene_draw_monsters_and_npcs(EngineState& e, float cam_x, float cam_z, float time,
                                                       uint8_t no_cull, const std::array<glm::vec4, 6>& planes) {
    const float t = mn_finite_or(time, 0.0f);
    e.monster_wing_ids.clear();
    scene_route_world_fx({e.aurvek_fx, e.world_fx_list, e.scene_projectiles, e.frame_lists, e.vfx_batch}, e.world,
                         e.loaded_map_id, t);
    std::vector<WorldEntity>& list = e.world.entities.entities;
    const bool cache_allowed = list.size() >= kMonsterPoseCacheMinEntities &&
                               e.render_config.motion_blur_strength <= 0.001f && e.loaded_map_id != kSkyMapId;
    const float crowd_reach2 = cpu_tier_crowd_look(e.render_config)
                                   ? crowd_reach_sq(list, e.world.hero.position, e.crowd_distances)
                                   : std::numeric_limits<float>::infinity();
    for (WorldEntity& en : list) mn_draw_entity(e, en, cam_x, cam_z, t, no_cull, planes, cache_allowed, crowd_reach2);
    e.actor_hover = 0.0f;
    e.actor_coat = 0.0f;
    e.actor_key = 0;
    e.actor_instance_seq = 0;
    return e.monster_wing_ids;
}

}  // namespace zo
