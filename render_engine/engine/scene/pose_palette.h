// The frame's skinning palette (FrameLists::bone_matrices): blocks of 192 matrices, one per pose
// slot, slot 0 the identity pose; and the per-frame pose cache that lets equal poses share a slot.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/mat4x4.hpp>

namespace zo {

struct EngineState;
struct LoadedAssets;
struct OxRig;

inline constexpr size_t kSkinBonesPerPose = 192;
inline constexpr size_t kMaxSkinMatrices = 147'456;  // 768 pose slots, the size of each GPU palette
inline constexpr size_t kPoseCacheCapacity = 256;
inline constexpr std::string_view kHumanoidRigPath = "characters/HumanoidMaster.oxrig";
inline constexpr std::string_view kWeaponClip = "Idle";

struct PosePaletteEntry {
    uint64_t key = 0;  // FNV-1a 64 of the clip name, offset basis XOR the playback mode
    uint32_t mesh_id = 0;
    uint32_t frame = 0;
    uint32_t pose_slot = 0;
};

// The clip's cache key and the quantised time (`motion_blur` > 0.001 keys by the exact time).
uint64_t pose_clip_key(std::string_view clip, uint8_t mode);
uint32_t pose_frame_of(float time, float motion_blur_strength);

// A pose the caller evaluated on the shared humanoid skeleton.
std::optional<uint32_t> humanoid_pose_palette(EngineState& engine, std::string_view mesh_path,
                                              std::span<const glm::mat4> pose);
// The mesh's own rig evaluated at the clip and time, shared with equal poses of this frame.
// The rig beside a mesh (its ".oxmesh" ending swapped for ".oxrig"). The usual ending is swapped in
// a stack buffer, so the draws that look it up every frame allocate no path.
const OxRig* rig_of_mesh(const LoadedAssets& assets, std::string_view mesh_path);

std::optional<uint32_t> pose_palette_for(EngineState& engine, std::string_view mesh_path, std::string_view clip,
                                         float time, uint8_t mode);
// A weapon's "Idle": bows and crossbows rest unless drawn (then 1.35 times as fast, held at the
// end); every other weapon loops.
std::optional<uint32_t> weapon_pose_palette(EngineState& engine, std::string_view mesh_path, float time,
                                            bool drawing);

}  // namespace zo
