#include "render_engine/engine/scene/skills/effect_mesh_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "vfs_pack/asset_path.h"
#include "world_sim/camera.h"
#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

constexpr float kFitMinScale = 0.12f;
constexpr float kFitMaxScale = 8.0f;
constexpr float kFitMinExtent = 0.05f;
constexpr float kFitMinOpacity = 0.005f;
constexpr float kFitStandClearance = 0.02f;
constexpr float kFitNeverCulled = 1'000'000.0f;
constexpr size_t kWraithSampleRoom = 64;

// clamp where a NaN takes the low end, so a hostile size still gives a finite scale.
float fit_clamp(float x, float lo, float hi) { return x > lo ? (x < hi ? x : hi) : lo; }

// The largest side of the box, passing over sides that are not numbers.
float fit_extent(const GpuMesh& mesh) {
    const glm::vec3 side = mesh.aabb_max - mesh.aabb_min;
    float extent = kFitMinExtent;
    for (int i = 0; i < 3; ++i)
        if (side[i] > extent) extent = side[i];
    return extent;
}

const GpuMesh* fit_resolve_mesh(EngineState& e, std::string_view path, std::string& normalised,
                                std::string_view& resolved) {
    resolved = path;
    if (!is_normal_asset_path(path)) {
        normalised = normalize_asset_path(path);
        resolved = normalised;
    }
    if (const GpuMesh* mesh = find_gpu_mesh(e.assets, resolved)) return mesh;
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, resolved);
    return find_gpu_mesh(e.assets, resolved);
}

float fit_column_scale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])), 0.01f});
}

// Hashes the key, sequence and mesh id, records this frame's transform and reads the last one.
struct FitMotion {
    glm::mat4 prev{1.0f};
    float has_prev_skin = 0.0f;
    float has_prev_model = 0.0f;
    uint32_t prev_pose = 0;
};

FitMotion fit_motion(EngineState& e, uint32_t mesh_id, const glm::mat4& model, bool skinned, uint32_t pose) {
    FitMotion r;
    r.prev = model;
    if (e.actor_key == 0) return r;
    const uint64_t hash = mesh_instance_key(e.actor_key, e.actor_instance_seq, mesh_id);
    ++e.actor_instance_seq;
    e.transforms_cur.insert(hash, {model, skinned ? 1u : 0u, pose});
    if (e.reset_temporal_history) return r;
    const PrevTransform* p = e.frame_setup.previous_transforms.find(hash);
    if (!p) return r;
    r.prev = p->model;
    r.has_prev_model = 1.0f;
    if (skinned && p->skinned != 0) {
        r.has_prev_skin = 1.0f;
        r.prev_pose = p->pose_slot;
    }
    return r;
}

void fit_append(EngineState& e, const ModelDrawSlot& slot, uint32_t mesh_id, uint32_t pose, uint32_t prev_pose,
                glm::vec4 sphere) {
    MeshDrawRecord r;
    r.mesh_index = mesh_id;
    r.draw_slot = static_cast<uint32_t>(e.frame_lists.model_draw_slots.size());
    r.pose_index = pose;
    r.prev_pose_index = prev_pose;
    r.sphere = sphere;
    e.frame_lists.model_draw_slots.push_back(slot);
    e.frame_setup.scene.records.push_back(r);
}

float wraith_fract(float x) { return x - std::trunc(x); }

}  // namespace

void fit_mesh_to_size(EngineState& e, uint64_t key, std::string_view mesh_path, glm::vec3 anchor, float size,
                      bool stand_on_anchor, glm::vec4 rotation, float anim_time, glm::vec3 tint, float opacity) {
    std::string normalised;
    std::string_view path;
    const GpuMesh* mesh = fit_resolve_mesh(e, mesh_path, normalised, path);
    float s = 1.0f;
    float offset = 0.0f;
    if (mesh) {
        s = fit_clamp(size / fit_extent(*mesh), kFitMinScale, kFitMaxScale);
        offset = stand_on_anchor ? std::max(-mesh->aabb_min.y * s, kFitStandClearance)
                                 : -(mesh->aabb_min.y + mesh->aabb_max.y) * 0.5f * s;
        if (!std::isfinite(offset)) offset = 0.0f;
    }
    const std::optional<uint32_t> pose = pose_palette_for(e, path, "Idle", anim_time, 1);
    e.actor_key = key;
    e.actor_instance_seq = 0;
    if (!(opacity > kFitMinOpacity) || e.frame_lists.model_draw_slots.size() >= kMaxModelDrawSlots) return;
    if (!mesh) return;

    const glm::quat q(rotation.w, rotation.x, rotation.y, rotation.z);
    const glm::mat3 rs = glm::mat3_cast(q) * s;
    glm::mat4 model(rs);
    model[3] = glm::vec4(anchor.x, anchor.y + offset, anchor.z, 1.0f);

    const bool skinned = pose.has_value();
    glm::vec4 sphere{0.0f, 0.0f, 0.0f, kFitNeverCulled};
    if (path.find("/cloth_") == std::string_view::npos) {
        const glm::vec3 centre = (mesh->aabb_min + mesh->aabb_max) * 0.5f;
        const float half_diagonal = glm::length(mesh->aabb_max - mesh->aabb_min) * 0.5f;
        const float radius = std::max(0.75f, half_diagonal * fit_column_scale(model)) + (skinned ? 2.2f : 0.35f);
        sphere = {glm::vec3(model * glm::vec4(centre, 1.0f)), radius};
    }
    const FitMotion motion = fit_motion(e, mesh->id, model, skinned, pose.value_or(0));

    ModelDrawSlot slot;
    slot.model_mat = model;
    slot.glow_upgrade = {tint, 0.0f};
    slot.extra_flags = {skinned ? 1.0f : 0.0f, 0.0f, 0.0f, 0.35f};
    slot.part_color1 = {1.0f, 1.0f, 1.0f, 1.0f};
    slot.part_color2 = {1.0f, 1.0f, 1.0f, 0.0f};
    slot.ancient_color = {1.0f, 1.0f, 1.0f, 0.0f};
    slot.prev_model_mat = motion.prev;
    slot.motion_params = {motion.has_prev_skin, motion.has_prev_model, 1.0f, opacity};
    slot.cosmetic_fx = glm::vec4(0.0f);
    slot._pad1 = glm::vec4(0.0f);
    fit_append(e, slot, mesh->id, pose.value_or(0), motion.prev_pose, sphere);
}

float ghost_wraith_pitch(glm::vec3 direction) {
    const float len = glm::length(direction);
    if (!(len > 0.0f) || !std::isfinite(len)) return 0.12f;
    const float dy = fit_clamp(direction.y / len, -0.78f, 0.78f);
    return fit_clamp(0.12f - 0.65f * std::asin(dy), -0.55f, 0.55f);
}

uint32_t ghost_wraith_emission_index(uint32_t usable, uint32_t j, uint32_t strands) {
    return static_cast<uint32_t>(uint64_t{usable} * (2 * j + 1) / (2 * uint64_t{std::max(strands, 1u)}));
}

void draw_ghost_wraith_summon(EngineState& e, uint64_t key, glm::vec3 position, glm::vec3 direction,
                              const glm::vec3 (&path)[10], float size, float roll, glm::vec3 glow_tint,
                              glm::vec3 part_color1, glm::vec3 part_color2, glm::vec3 even_strand_colour,
                              glm::vec3 odd_strand_colour, uint32_t strands, float path_follow, float width_factor,
                              float seed, float opacity) {
    if (!(opacity > 0.01f)) return;
    const float len = glm::length(direction);
    const bool has_dir = len > 0.0f && std::isfinite(len);
    const glm::vec3 d = has_dir ? direction / len : glm::vec3(0.0f);
    const float yaw = has_dir ? std::atan2(d.x, d.z) : 0.0f;
    const float pitch = ghost_wraith_pitch(direction);

    std::string normalised;
    std::string_view mesh_path;
    // Normalised once: every wraith of every frame looks the same path up.
    static const std::string kWraithPath = normalize_asset_path(kGhostWraithMeshPath);
    const GpuMesh* mesh = fit_resolve_mesh(e, kWraithPath, normalised, mesh_path);
    const float scale = mesh ? fit_clamp(size / fit_extent(*mesh), kFitMinScale, kFitMaxScale) : 1.0f;
    e.actor_key = key;
    e.actor_instance_seq = 0;

    const glm::quat q = glm::angleAxis(yaw, glm::vec3(0, 1, 0)) * glm::angleAxis(pitch, glm::vec3(1, 0, 0)) *
                        glm::angleAxis(roll, glm::vec3(0, 0, 1));
    glm::mat4 model(glm::mat3_cast(q) * scale);
    model[3] = glm::vec4(position, 1.0f);

    if (mesh && e.frame_lists.model_draw_slots.size() < kMaxModelDrawSlots) {
        const glm::vec3 centre = (mesh->aabb_min + mesh->aabb_max) * 0.5f;
        const float half_diagonal = glm::length(mesh->aabb_max - mesh->aabb_min) * 0.5f;
        const float radius = std::max(0.65f, half_diagonal * fit_column_scale(model)) + 0.45f;
        const FitMotion motion = fit_motion(e, mesh->id, model, false, 0);
        ModelDrawSlot slot;
        slot.model_mat = model;
        slot.glow_upgrade = {glow_tint, 0.0f};
        slot.extra_flags = {0.0f, 0.0f, 0.0f, 0.35f};
        slot.part_color1 = {part_color1, 1.0f};
        slot.part_color2 = {part_color2, 0.0f};
        slot.ancient_color = {1.0f, 1.0f, 1.0f, seed};
        slot.prev_model_mat = motion.prev;
        slot.motion_params = {0.0f, motion.has_prev_model, 3.0f, opacity};
        slot.cosmetic_fx = glm::vec4(0.0f);
        slot._pad1 = glm::vec4(0.0f);
        fit_append(e, slot, mesh->id, 0, 0, {glm::vec3(model * glm::vec4(centre, 1.0f)), radius});
    }

    if (!(opacity > 0.02f) || !mesh || mesh->spark_points.empty()) return;
    // The strands leave from the lower and rear part of the body when it has enough points.
    std::array<uint32_t, kWraithSampleRoom> picked{};
    uint32_t usable = 0;
    const std::vector<glm::vec3>& samples = mesh->spark_points;
    for (uint32_t i = 0; i < samples.size() && usable < kWraithSampleRoom; ++i)
        if (samples[i].y < -0.04f || samples[i].z < -0.04f) picked[usable++] = i;
    const bool whole = usable < 4;
    if (whole) usable = static_cast<uint32_t>(std::min<size_t>(samples.size(), UINT32_MAX));

    const float t = std::isfinite(e.world.world_clock) ? e.world.world_clock : 0.0f;
    const glm::vec3 eye = ws_camera_eye(e.world.camera);
    const SkillEmitters& fx = skill_emitters();
    const uint32_t n = std::clamp(strands, 1u, 5u);
    for (uint32_t j = 0; j < n; ++j) {
        const uint32_t at = ghost_wraith_emission_index(usable, j, n);
        const glm::vec3 local = samples[whole ? at : picked[at]];
        const glm::vec3 emission = glm::vec3(model * glm::vec4(local, 1.0f));
        const float fj = static_cast<float>(j);
        const float base = 12.9898f * fj + 78.233f * seed;
        const float h1 = std::abs(wraith_fract(std::sin(base) * 43758.55f));
        const float h2 = std::abs(wraith_fract(std::sin(base * 2.137f + 9.41f) * 24634.63f));
        const float follow = (0.76f + 0.36f * h1) * path_follow;
        const float wave_speed = (2.6f + 0.7f * h1) * t;
        std::array<glm::vec3, 9> points{};
        for (int i = 0; i <= 8; ++i) {
            const float u = static_cast<float>(i) / 8.0f;
            const float f = 9.0f * u;
            const int fl = static_cast<int>(std::floor(f));
            const int k = std::min(fl, 9);
            const int k1 = std::min(fl, 8) + 1;
            const float a = f - static_cast<float>(k);
            const glm::vec3 p = (1.0f - a) * path[k] + a * path[k1];
            const glm::vec3 tangent = fl < 9 ? path[k1] - path[k] : path[9] - path[8];
            glm::vec3 side(-tangent.z, 0.0f, tangent.x);
            const float side_len = glm::length(side);
            side = side_len > 0.0f && std::isfinite(side_len) ? side / side_len : glm::vec3(1.0f, 0.0f, 0.0f);
            const float wave = 0.11f * u * width_factor * std::sin(-3.8f * u + wave_speed + 2.17f * fj + seed);
            const float rise = u * (0.1f + 0.16f * h2) * path_follow;
            points[i] = emission + follow * (p - path[0]) + wave * side + glm::vec3(0.0f, rise, 0.0f);
        }
        const float add_alpha = j % 3 == 0 ? std::min(0.06f, 0.045f * opacity) : 0.0f;
        fx.ghost_wraith_trail(e.vfx_batch, points.data(), points.size(), eye, (0.125f + 0.065f * h2) * width_factor,
                              2.71f * fj + seed, j % 2 == 0 ? even_strand_colour : odd_strand_colour,
                              std::min(0.4f, 0.34f * opacity), add_alpha);
    }
}

}  // namespace zo
