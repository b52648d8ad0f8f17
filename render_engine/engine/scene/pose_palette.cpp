#include "render_engine/engine/scene/pose_palette.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <string>

#include "ox_formats/pose.h"
#include "platform/ascii.h"
#include "render_engine/assets/mesh_registry.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

constexpr uint64_t kPoseFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kPoseFnvPrime = 0x100000001b3ull;
constexpr int64_t kPoseCycleFrames = 7200;  // 120 s at 60 steps a second
constexpr float kMotionBlurExactTime = 0.001f;
constexpr float kDrawnBowSpeed = 1.35f;

const GpuMesh* skinned_mesh(EngineState& e, std::string_view path) {
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, path);
    const GpuMesh* mesh = find_gpu_mesh(e.assets, path);
    return mesh && mesh->skinned ? mesh : nullptr;
}

// Appends one block of 192 matrices, or answers slot 0 when the palette is full.
uint32_t append_pose(EngineState& e, std::span<const glm::mat4> pose, const GpuMesh& mesh) {
    std::vector<glm::mat4>& palette = e.frame_lists.bone_matrices;
    if (palette.size() >= kMaxSkinMatrices) return 0;
    const auto slot = static_cast<uint32_t>(palette.size() / kSkinBonesPerPose);
    const size_t n = std::min(pose.size(), kSkinBonesPerPose);
    for (size_t i = 0; i < kSkinBonesPerPose; ++i)
        palette.push_back(i < n ? (i < mesh.bind_poses.size() ? pose[i] * mesh.bind_poses[i] : pose[i])
                                : glm::mat4(1.0f));
    return slot;
}

}  // namespace

const OxRig* rig_of_mesh(const LoadedAssets& assets, std::string_view mesh_path) {
    constexpr std::string_view kMesh = ".oxmesh";
    constexpr std::string_view kRig = ".oxrig";
    std::array<char, 512> buf;
    if (mesh_path.ends_with(kMesh) && mesh_path.size() - kMesh.size() + kRig.size() <= buf.size()) {
        const size_t stem = mesh_path.size() - kMesh.size();
        std::copy_n(mesh_path.data(), stem, buf.data());
        std::copy_n(kRig.data(), kRig.size(), buf.data() + stem);
        return find_rig(assets, std::string_view(buf.data(), stem + kRig.size()));
    }
    return find_rig(assets, rig_path_for_mesh(mesh_path));
}

uint64_t pose_clip_key(std::string_view clip, uint8_t mode) {
    uint64_t h = kPoseFnvOffset ^ mode;
    for (const char c : clip) {
        h ^= static_cast<uint8_t>(c);
        h *= kPoseFnvPrime;
    }
    return h;
}

uint32_t pose_frame_of(float time, float motion_blur_strength) {
    if (std::abs(time) < 0.0001f) return 0;
    if (motion_blur_strength > kMotionBlurExactTime) return std::bit_cast<uint32_t>(time) | 1u;
    // NaN and huge times land on a finite step before the cycle is taken.
    const double steps = std::round(static_cast<double>(time) * 60.0);
    const double clamped = std::isfinite(steps) ? std::clamp(steps, -9.0e15, 9.0e15) : 0.0;
    int64_t f = static_cast<int64_t>(clamped) % kPoseCycleFrames;
    if (f < 0) f += kPoseCycleFrames;
    return static_cast<uint32_t>(f) + 1;
}

std::optional<uint32_t> humanoid_pose_palette(EngineState& e, std::string_view mesh_path,
                                              std::span<const glm::mat4> pose) {
    ensure_gpu_mesh(e.assets, e.device, e.queue, e.pipelines, mesh_path);
    if (!find_rig(e.assets, kHumanoidRigPath)) return std::nullopt;
    const GpuMesh* mesh = find_gpu_mesh(e.assets, mesh_path);
    if (!mesh || !mesh->skinned) return std::nullopt;
    return append_pose(e, pose, *mesh);
}

std::optional<uint32_t> pose_palette_for(EngineState& e, std::string_view mesh_path, std::string_view clip,
                                         float time, uint8_t mode) {
    const GpuMesh* mesh = skinned_mesh(e, mesh_path);
    if (!mesh) return std::nullopt;
    const uint64_t key = pose_clip_key(clip, mode);
    const uint32_t frame = pose_frame_of(time, e.render_config.motion_blur_strength);
    std::vector<PosePaletteEntry>& cache = e.frame_lists.pose_cache;
    for (const PosePaletteEntry& p : cache)
        if (p.mesh_id == mesh->id && p.key == key && p.frame == frame) return p.pose_slot;

    const OxRig* rig = rig_of_mesh(e.assets, mesh_path);
    if (!rig) return std::nullopt;
    OxPoseBuffers& b = e.pose_buffers;
    ox_rig_evaluate_pose_into(*rig, clip, time, static_cast<TimeMode>(mode), b.scratch, b.pose);
    const uint32_t slot = append_pose(e, b.pose, *mesh);
    if (cache.size() < kPoseCacheCapacity) cache.push_back({key, mesh->id, frame, slot});
    return slot;
}

std::optional<uint32_t> weapon_pose_palette(EngineState& e, std::string_view mesh_path, float time, bool drawing) {
    // Lower-cased in place of a copy: only two fixed words are looked for.
    const auto contains = [&](std::string_view word) {
        if (mesh_path.size() < word.size()) return false;
        for (size_t i = 0; i + word.size() <= mesh_path.size(); ++i)
            if (ascii_iequals(mesh_path.substr(i, word.size()), word)) return true;
        return false;
    };
    if (contains("/bows/") || contains("/crossbows/"))
        return pose_palette_for(e, mesh_path, kWeaponClip, drawing ? time * kDrawnBowSpeed : 0.0f, 0);
    return pose_palette_for(e, mesh_path, kWeaponClip, time, 1);
}

}  // namespace zo
