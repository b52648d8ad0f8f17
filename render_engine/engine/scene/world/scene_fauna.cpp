#include "render_engine/engine/scene/world/scene_fauna.h"

#include <cstdint>
#include <numbers>
#include <optional>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ox_formats/pose.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/actors/actors_pass.h"
#include "render_engine/engine/scene/mesh_instances.h"
#include "render_engine/engine/scene/pose_palette.h"

namespace zo {
namespace {

constexpr float kBirdReach2 = 1444.0f;  // 38 tiles
constexpr float kTroutReach2 = 1024.0f;  // 32 tiles
constexpr float kBirdSlack = 2.9f;
constexpr float kTroutSlack = 2.3f;
constexpr uint32_t kRedDragonMapId = 10;
constexpr glm::vec3 kPartColor1{1.0f, 0.72f, 0.28f};
constexpr glm::vec3 kPartColor2{0.85f, 0.92f, 1.0f};
constexpr glm::vec3 kAncientColor{0.2f, 0.75f, 1.0f};
constexpr glm::vec3 kDragonColour{0.08f, 0.14f, 0.28f};

// The registry keys of the creature assets: already in normal form, so lookups copy nothing.
constexpr std::string_view kBirdMeshKey = "maps/varneth/fauna/ravenbird/ravenbird.oxmesh";
constexpr std::string_view kBirdRigKey = "maps/varneth/fauna/ravenbird/ravenbird.oxrig";
constexpr std::string_view kTroutMeshKey = "maps/varneth/fauna/rivertrout/rivertrout.oxmesh";
constexpr std::string_view kTroutRigKey = "maps/varneth/fauna/rivertrout/rivertrout.oxrig";
constexpr std::string_view kDragonMeshKey = "monsters/varneth/reddragon/reddragon.oxmesh";
constexpr std::string_view kDragonRigKey = "monsters/varneth/reddragon/reddragon.oxrig";

bool bird_map(uint32_t id) { return id == 0 || id == 11 || id == 95; }
bool trout_map(uint32_t id) { return id == 0 || id == 7 || id == 95 || id == 197; }

// One creature's pose appended to the palette: its slot, or none (draw it unskinned).
std::optional<uint32_t> creature_pose(EngineState& e, std::string_view mesh_path, std::string_view rig_path,
                                      std::string_view clip, float time, size_t& evaluated) {
    const OxRig* rig = find_rig(e.assets, rig_path);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, mesh_path);
    if (!rig || !mesh) return std::nullopt;
    std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
    if (palette.size() >= kMaxSkinMatrices) return std::nullopt;
    ++evaluated;
    OxPoseBuffers& b = e.pose_buffers;
    ox_rig_evaluate_pose_into(*rig, clip, time, TimeMode::ClipDefault, b.scratch, b.pose);
    ox_rig_skin_matrices_into(b.pose, mesh->bind_poses, kSkinBonesPerPose, b.skin);
    const auto slot = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
    palette.insert(palette.end(), b.skin.begin(), b.skin.end());
    return slot;
}

struct CreatureLook {
    std::string_view mesh;
    std::string_view rig;
    uint64_t key_base = 0;
    float reach2 = 0.0f;
    float slack = 0.0f;
    float rim = 0.0f;
    bool shadow = false;
};

template <typename Creature, typename TimeOf>
void draw_creatures(EngineState& e, const std::vector<Creature>& list, const FrustumPlanes& planes,
                    const CreatureLook& look, TimeOf time_of, size_t& evaluated) {
    const glm::vec3 target = e.world.camera.target;
    for (size_t i = 0; i < list.size(); ++i) {
        const Creature& c = list[i];
        const float dx = c.position.x - target.x;
        const float dz = c.position.z - target.z;
        if (!(dx * dx + dz * dz <= look.reach2) || !frustum_point_inside(planes, c.position, look.slack)) continue;
        const glm::quat q = ox_quat_from_xyzw(c.orientation);
        const glm::mat4 model = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(q) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(c.scene_factor));
        const std::optional<uint32_t> slot = creature_pose(e, look.mesh, look.rig, "Idle", time_of(c), evaluated);
        e.actor_key = look.key_base + i;
        e.actor_instance_seq = 0;
        push_mesh_instance(e, look.mesh, model, slot.has_value(), slot.value_or(0), glm::vec3(0.0f), 0.0f, 0.0f, false,
                           look.rim, look.shadow, kPartColor1, kPartColor2, kAncientColor, false);
        if (look.key_base == kBirdKeyBase && e.loaded_map_id == 11) {
            const glm::vec3 forward = q * glm::vec3(0.0f, 0.0f, -1.0f);
            VfxInstance eye;
            eye.pos_size = {c.position + 0.22f * forward + glm::vec3(0.0f, 0.08f, 0.0f), 0.14f};
            eye.color = {1.0f, 0.08f, 0.05f, 1.0f};
            eye.params = {26.0f, 10.0f, 0.0f, 1.0f};
            e.frame_lists.additive_particles.push_back(eye);
        }
    }
}

// The sky map's fly-over dragons: no distance or view test, no shadow.
void draw_red_dragons(EngineState& e, size_t& evaluated) {
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, kDragonMeshKey);
    for (size_t i = 0; i < e.aurvek_fx.dragons.size(); ++i) {
        const SkyDragon& d = e.aurvek_fx.dragons[i];
        if (!d.active) continue;
        const glm::mat4 model =
            glm::scale(glm::rotate(glm::translate(glm::mat4(1.0f), d.pos), d.heading + std::numbers::pi_v<float>,
                                   glm::vec3(0.0f, 1.0f, 0.0f)),
                       glm::vec3(d.scale));
        const std::optional<uint32_t> slot = creature_pose(e, kDragonMeshKey, kDragonRigKey, "Walk", d.anim_time, evaluated);
        e.actor_key = kRedDragonKeyBase + i;
        e.actor_instance_seq = 0;
        push_mesh_instance(e, kDragonMeshKey, model, slot.has_value(), slot.value_or(0), {0.02f, 0.05f, 0.15f}, 0.0f, 0.0f,
                           false, 0.35f, false, kDragonColour, kDragonColour, kDragonColour, true);
    }
}

}  // namespace

size_t draw_fauna(EngineState& e) {
    size_t evaluated = 0;
    const uint32_t map = e.loaded_map_id;
    if (bird_map(map) || trout_map(map)) {
        const FrustumPlanes planes = actors_frustum_planes(e.world.camera);
        if (bird_map(map))
            draw_creatures(e, e.world.fauna.birds, planes,
                           {kBirdMeshKey, kBirdRigKey, kBirdKeyBase, kBirdReach2, kBirdSlack, 0.12f, true},
                           [](const Bird& b) { return b.wing_phase; }, evaluated);
        if (trout_map(map))
            draw_creatures(e, e.world.fauna.fish, planes,
                           {kTroutMeshKey, kTroutRigKey, kTroutKeyBase, kTroutReach2, kTroutSlack, 0.15f, false},
                           [](const Fish& f) { return f.tail_phase; }, evaluated);
    }
    if (map == kRedDragonMapId) draw_red_dragons(e, evaluated);
    e.actor_key = 0;
    e.actor_instance_seq = 0;
    return evaluated;
}

}  // namespace zo
