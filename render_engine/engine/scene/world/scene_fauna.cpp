#include "render_engine/engine/scene/world/scene_fauna.h"

#include <cstdint>
#include <optional>

#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "ox_formats/pose.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_setup.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"
#include "world_sim/camera.h"

namespace zo {
namespace {

constexpr uint64_t kBirdKey = 0x40000000;
constexpr uint64_t kTroutKey = 0x50000000;
constexpr float kBirdReach2 = 1444.0f;  // 38 tiles
constexpr float kTroutReach2 = 1024.0f;  // 32 tiles
constexpr float kBirdSlack = 2.9f;
constexpr float kTroutSlack = 2.3f;
constexpr glm::vec3 kPartColor1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kPartColor2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kAncientColor{0.2f, 0.75f, 1.0f};

bool bird_map(uint32_t id) { return id == 0 || id == 11 || id == 95; }
bool trout_map(uint32_t id) { return id == 0 || id == 7 || id == 95 || id == 197; }

bool in_view(const FrustumPlanes& planes, glm::vec3 p, float slack) {
    for (const glm::vec4& pl : planes)
        if (pl.x * p.x + pl.y * p.y + pl.z * p.z + pl.w < -slack) return false;
    return true;
}

glm::quat quat_of(glm::vec4 xyzw) { return ox_quat_from_xyzw(xyzw); }

// One creature's pose appended to the palette: its slot, or none (draw it unskinned).
std::optional<uint32_t> creature_pose(EngineState& e, std::string_view mesh_path, std::string_view rig_path,
                                      float time) {
    const OxRig* rig = find_rig(e.assets, rig_path);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, mesh_path);
    if (!rig || !mesh) return std::nullopt;
    std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
    if (palette.size() >= kMaxSkinMatrices) return std::nullopt;
    const std::vector<glm::mat4> pose = ox_rig_evaluate_pose(*rig, "Idle", time, TimeMode::ClipDefault);
    const std::vector<glm::mat4> skin = ox_rig_skin_matrices(pose, mesh->bind_poses, kSkinBonesPerPose);
    const auto slot = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
    palette.insert(palette.end(), skin.begin(), skin.end());
    return slot;
}

template <typename Creature>
void draw_creatures(EngineState& e, const std::vector<Creature>& list, const FrustumPlanes& planes, float reach2,
                    float slack, std::string_view mesh, std::string_view rig, uint64_t key_base, float rim,
                    bool shadow, float time_of(const Creature&)) {
    const glm::vec3 target = e.world.camera.target;
    for (size_t i = 0; i < list.size(); ++i) {
        const Creature& c = list[i];
        const float dx = c.position.x - target.x;
        const float dz = c.position.z - target.z;
        if (!(dx * dx + dz * dz <= reach2) || !in_view(planes, c.position, slack)) continue;
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(quat_of(c.orientation)) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(c.scene_factor));
        const std::optional<uint32_t> slot = creature_pose(e, mesh, rig, time_of(c));
        e.actor_key = key_base + i;
        e.actor_instance_seq = 0;
        push_mesh_instance(e, mesh, model, slot.has_value(), slot.value_or(0), glm::vec3(0.0f), 0.0f, 0.0f, false,
                           rim, shadow, kPartColor1, kPartColor2, kAncientColor, false);
        if (key_base == kBirdKey && e.loaded_map_id == 11) {
            const glm::vec3 forward = quat_of(c.orientation) * glm::vec3(0.0f, 0.0f, -1.0f);
            VfxInstance eye;
            eye.pos_size = {c.position + 0.22f * forward + glm::vec3(0.0f, 0.08f, 0.0f), 0.14f};
            eye.color = {1.0f, 0.08f, 0.05f, 1.0f};
            eye.params = {26.0f, 10.0f, 0.0f, 1.0f};
            e.frame_lists.additive_particles.push_back(eye);
        }
    }
}

}  // namespace

void draw_fauna(EngineState& e) {
    const uint32_t map = e.loaded_map_id;
    if (bird_map(map) || trout_map(map)) {
        const CameraState& camera = e.world.camera;
        const FrustumPlanes planes = frustum_planes_of(ws_camera_projection(camera) * ws_camera_view_matrix(camera));
        if (bird_map(map))
            draw_creatures<Bird>(e, e.world.fauna.birds, planes, kBirdReach2, kBirdSlack, kRavenBirdMesh, kRavenBirdRig,
                                 kBirdKey, 0.12f, true, [](const Bird& b) { return b.wing_phase; });
        if (trout_map(map))
            draw_creatures<Fish>(e, e.world.fauna.fish, planes, kTroutReach2, kTroutSlack, kRiverTroutMesh,
                                 kRiverTroutRig, kTroutKey, 0.15f, false, [](const Fish& f) { return f.tail_phase; });
    }
    e.actor_key = 0;
    e.actor_instance_seq = 0;
}

}  // namespace zo
