#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include <glm/geometric.hpp>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;
constexpr float kNeverCulledRadius = 1'000'000.0f;
constexpr float kMinRadius = 0.75f;
constexpr float kSkinnedAllowance = 2.2f;  // room for the animation to leave the bind-pose box
constexpr float kStaticAllowance = 0.35f;
constexpr float kStaticShellAllowance = 0.45f;
constexpr float kMinShellIntensity = 0.005f;

uint64_t fnv_bytes(uint64_t h, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        h ^= (value >> (8 * i)) & 0xFF;
        h *= kFnvPrime;
    }
    return h;
}

// Keys with equal low bits must not share one probe run.
size_t home_of(uint64_t key, size_t mask) {
    return static_cast<size_t>((key ^ (key >> 31)) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

bool all_finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r])) return false;
    return true;
}

// The registered mesh under the path, loaded now when it is not registered yet. A path already in
// normal form is looked up in place; any other is normalised into `normalised`, whose storage the
// caller keeps from frame to frame.
const GpuMesh* resolve_mesh(EngineState& e, std::string_view path, std::string& normalised, std::string_view& resolved) {
    resolved = path;
    if (!is_normal_asset_path(path)) {
        normalize_asset_path_into(path, normalised);
        resolved = normalised;
    }
    if (const GpuMesh* mesh = find_gpu_mesh(e.assets, resolved)) return mesh;
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, resolved);
    return find_gpu_mesh(e.assets, resolved);
}

glm::vec4 bounding_sphere(const GpuMesh& mesh, const glm::mat4& m, float allowance) {
    // A matrix with a NaN or infinity would spread it into every bound: such a draw is never culled.
    if (!all_finite(m)) return {0.0f, 0.0f, 0.0f, kNeverCulledRadius};
    const glm::vec3 c = (mesh.aabb_min + mesh.aabb_max) * 0.5f;
    const glm::vec3 h = (mesh.aabb_max - mesh.aabb_min) * 0.5f;
    const float s = std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                              glm::length(glm::vec3(m[2])), 0.01f});
    const glm::vec3 centre = glm::vec3(m * glm::vec4(c, 1.0f));
    float radius = glm::length(h) * s;
    if (!std::isfinite(radius)) return {0.0f, 0.0f, 0.0f, kNeverCulledRadius};
    radius = std::max(radius, kMinRadius) + allowance;
    return {centre, radius};
}

struct MotionResult {
    glm::mat4 prev_model{1.0f};
    uint32_t prev_pose_slot = 0;
    float has_prev_skin = 0.0f;
    float has_prev_model = 0.0f;
};

MotionResult motion_history(EngineState& e, uint64_t hash_actor, const GpuMesh& mesh, const glm::mat4& m,
                            bool skinned, uint32_t pose_slot) {
    MotionResult r;
    r.prev_model = m;
    if (e.actor_key == 0) return r;
    const uint64_t key = mesh_instance_key(hash_actor, e.actor_instance_seq, mesh.id);
    ++e.actor_instance_seq;
    e.transforms_cur.insert(key, {m, skinned ? 1u : 0u, pose_slot});
    const PrevTransformMap& prev = e.frame_setup.previous_transforms;
    if (e.reset_temporal_history || prev.empty()) return r;
    const PrevTransform* p = prev.find(key);
    if (!p) return r;
    r.prev_model = p->model;
    r.has_prev_model = 1.0f;
    if (p->skinned != 0 && skinned) {
        r.prev_pose_slot = p->pose_slot;
        r.has_prev_skin = 1.0f;
    }
    return r;
}

}  // namespace

void PrevTransformMap::clear() {
    count = 0;
    if (++generation == 0) {
        // After 2^32 clears every stale entry could look live again: wipe them once.
        for (Entry& en : entries) en.generation = 0;
        generation = 1;
    }
}

void PrevTransformMap::reserve(size_t keys) {
    size_t want = 16;
    while (want < keys * 2) want *= 2;
    if (want <= entries.size()) return;
    std::vector<Entry> old = std::move(entries);
    entries.assign(want, Entry{});
    const uint32_t live = generation;
    generation = 1;
    count = 0;
    for (const Entry& en : old)
        if (en.generation == live) insert(en.key, en.value);
}

void PrevTransformMap::insert(uint64_t key, const PrevTransform& value) {
    if ((count + 1) * 2 > entries.size()) reserve(std::max<size_t>(count + 1, entries.size()));
    const size_t mask = entries.size() - 1;
    for (size_t i = home_of(key, mask);; i = (i + 1) & mask) {
        Entry& en = entries[i];
        if (en.generation != generation) {
            en = {key, generation, value};
            ++count;
            return;
        }
        if (en.key == key) {
            en.value = value;
            return;
        }
    }
}

const PrevTransform* PrevTransformMap::find(uint64_t key) const {
    if (count == 0) return nullptr;
    const size_t mask = entries.size() - 1;
    for (size_t i = home_of(key, mask);; i = (i + 1) & mask) {
        const Entry& en = entries[i];
        if (en.generation != generation) return nullptr;
        if (en.key == key) return &en.value;
    }
}

PrevTransformMap prev_transform_map_reserved() {
    PrevTransformMap m;
    m.reserve(kReservedMotionKeys);
    return m;
}

uint64_t mesh_instance_key(uint64_t actor_key, uint32_t seq, uint32_t mesh_id) {
    uint64_t h = fnv_bytes(kFnvOffset, actor_key, 8);
    h = fnv_bytes(h, seq, 4);
    return fnv_bytes(h, mesh_id, 4);
}

void push_mesh_instance(EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                        uint32_t pose_slot, glm::vec3 glow_tint, float upgrade_level, float rarity, bool pk_murderer,
                        float rim_boost, bool casts_shadow, glm::vec3 part_color1, glm::vec3 part_color2,
                        glm::vec3 ancient_color, bool suppress_level_fx) {
    std::vector<ModelDrawSlot>& slots = e.frame_lists.model_draw_slots;
    if (slots.size() >= kMaxModelDrawSlots) return;
    // Not reentrant: nothing below reaches a mesh push again while `path` is in use.
    thread_local std::string instance_mesh_path;
    std::string_view path;
    const GpuMesh* mesh = resolve_mesh(e, mesh_path, instance_mesh_path, path);
    if (!mesh) return;

    const glm::vec4 bounds = path.find("/cloth_") != std::string_view::npos
                                 ? glm::vec4(0.0f, 0.0f, 0.0f, kNeverCulledRadius)
                                 : bounding_sphere(*mesh, model, skinned ? kSkinnedAllowance : kStaticAllowance);
    const MotionResult motion = motion_history(e, e.actor_key, *mesh, model, skinned, pose_slot);
    float level_fx = 0.0f;
    if (suppress_level_fx) level_fx = 1.0f;
    else if (path.size() >= 5 && path.starts_with("npcs/") && upgrade_level >= 1.0f) level_fx = -1.0f;

    ModelDrawSlot s;
    s.model_mat = model;
    s.glow_upgrade = {glow_tint, upgrade_level};
    s.extra_flags = {skinned ? 1.0f : 0.0f, rarity, pk_murderer ? 1.0f : 0.0f, rim_boost};
    s.part_color1 = {part_color1, level_fx};
    s.part_color2 = {part_color2, e.actor_coat};
    s.ancient_color = {ancient_color, e.actor_hover};
    s.prev_model_mat = motion.prev_model;
    s.motion_params = {motion.has_prev_skin, motion.has_prev_model, 0.0f, 0.0f};
    s.cosmetic_fx = {e.actor_gear_shader, e.actor_gear_slot_kind, 1.0f, 0.0f};
    s._pad1 = glm::vec4(0.0f, 0.0f, 0.0f, e.actor_in_crowd ? kCrowdSlotMark : 0.0f);

    MeshDrawRecord r;
    r.mesh_index = mesh->id;
    r.draw_slot = static_cast<uint32_t>(slots.size());
    r.pose_index = skinned ? pose_slot : 0;
    r.prev_pose_index = motion.prev_pose_slot;
    r.sphere = bounds;
    r.casts_shadow = casts_shadow ? 1 : 0;
    slots.push_back(s);
    e.frame_setup.scene.records.push_back(r);
}

glm::vec3 shell_flow_vector(glm::vec3 velocity_fast, glm::vec3 velocity_slow, bool book) {
    const glm::vec3 v = 0.65f * velocity_fast + 0.35f * velocity_slow;
    glm::vec3 f{-1.25f * v.x, 1.32f - 0.85f * v.y, -1.25f * v.z};
    float len = glm::length(f);
    if (!std::isfinite(len)) {
        // A velocity that is not finite leaves the shell leaning as a standing actor's does.
        f = {0.0f, 1.32f, 0.0f};
        len = 1.32f;
    }
    const float l = std::max(len, 0.01f);
    const float k = book ? std::clamp(0.05f * l + 0.22f, 0.22f, 0.38f) : std::clamp(0.22f * l + 0.76f, 1.0f, 2.15f);
    return f / l * k;
}

void push_mesh_instance_with_glow(EngineState& e, std::string_view mesh_path, const glm::mat4& model, bool skinned,
                                  uint32_t pose_slot, glm::vec3 shell_base, glm::vec3 shell_highlight,
                                  uint8_t shell_style, float slot_kind, float shell_offset, float intensity) {
    std::vector<ModelDrawSlot>& slots = e.frame_lists.model_draw_slots;
    // Written so that a NaN intensity is dropped too.
    if (slots.size() >= kMaxModelDrawSlots || !(intensity > kMinShellIntensity)) return;
    // Not reentrant: nothing below reaches a mesh push again while `path` is in use.
    thread_local std::string instance_mesh_path;
    std::string_view path;
    const GpuMesh* mesh = resolve_mesh(e, mesh_path, instance_mesh_path, path);
    if (!mesh) return;

    const glm::vec4 bounds = bounding_sphere(*mesh, model, skinned ? kSkinnedAllowance : kStaticShellAllowance);
    const MotionResult motion = motion_history(e, e.actor_key ^ kShellActorKeyMask, *mesh, model, skinned, pose_slot);

    ModelDrawSlot s;
    s.model_mat = model;
    s.glow_upgrade = {shell_base, 0.0f};
    s.extra_flags = {skinned ? 1.0f : 0.0f, slot_kind, 0.0f, std::clamp(shell_offset, 0.003f, 0.145f)};
    s.part_color1 = {1.0f, 1.0f, 1.0f, 1.0f};
    s.part_color2 = {shell_highlight, 0.0f};
    s.ancient_color = {1.0f, 1.0f, 1.0f, 0.0f};
    s.prev_model_mat = motion.prev_model;
    s.motion_params = {motion.has_prev_skin, motion.has_prev_model, 2.0f, std::clamp(intensity, 0.0f, 2.5f)};
    s.cosmetic_fx = {static_cast<float>(shell_style), 0.0f, 0.0f, 0.0f};
    s._pad1 = glm::vec4(
        shell_flow_vector(e.actor_velocity_fast, e.actor_velocity_slow, path.find("books/") != std::string_view::npos),
        0.0f);

    MeshDrawRecord r;
    r.mesh_index = mesh->id;
    r.draw_slot = static_cast<uint32_t>(slots.size());
    r.pose_index = skinned ? pose_slot : 0;
    r.prev_pose_index = motion.prev_pose_slot;
    r.sphere = bounds;
    r.is_shell = 1;
    slots.push_back(s);
    e.frame_setup.scene.records.push_back(r);
}

void begin_scene_instances(EngineState& e) {
    e.frame_lists.model_draw_slots.clear();
    e.frame_setup.scene.records.clear();
    e.frame_lists.bone_matrices.clear();
    e.frame_lists.bone_matrices.resize(kSkinBonesPerPose, glm::mat4(1.0f));
    e.frame_lists.pose_cache.clear();
    e.monster_pose_cache.clear();
    e.frame_lists.prop_poses.clear();
    e.transforms_cur.clear();
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

void end_scene_instances(EngineState& e) {
    // Swapped, not copied: both tables keep their storage.
    std::swap(e.transforms_cur, e.frame_setup.previous_transforms);
    e.transforms_cur.clear();
    std::swap(e.frame_lists.prop_poses, e.frame_lists.prop_poses_prev);
    e.frame_lists.prop_poses.clear();
}

}  // namespace zo
