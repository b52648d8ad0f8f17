// Pose evaluation (rig + clip + time -> model-space bone matrices) and skinning palettes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "ox_formats/ox_rig.h"

namespace zo {

// Any other value: Loop when its lowest bit is set, else Clamp.
enum class TimeMode : uint8_t { Clamp = 0, Loop = 1, ClipDefault = 2 };

inline constexpr size_t kOxSkinPaletteSize = 192;

struct FlySwayRow {
    size_t bone = 0;
    float factor_toward_rest = 0.0f;
    float amplitude = 0.0f;  // radians
    float phase = 0.0f;      // radians
};
inline constexpr FlySwayRow fly_sway_table[] = {
    {44, 0.82f, 0.048f, 0.8f},
    {45, 0.78f, 0.065f, 0.2f},
    {48, 0.88f, 0.052f, 0.0f},
    {49, 0.84f, 0.072f, -0.6f},
};

glm::vec3 ox_rig_sample_position(std::span<const OxPosKey> keys, float time);
glm::quat ox_rig_sample_rotation(std::span<const OxRotKey> keys, float time);

// Shorter-arc spherical blend; nearly equal inputs blend linearly.
glm::quat ox_quat_slerp(glm::quat a, glm::quat b, float s);
// Divided by its length; a zero-length or non-finite quaternion becomes the identity.
glm::quat ox_quat_normalize(glm::quat q);
// Quaternion from the file order x, y, z, w, normalised.
glm::quat ox_quat_from_xyzw(const glm::vec4& v);

float ox_rig_clip_time(const OxAnimClip& clip, float time, TimeMode mode);

// Model-space matrix of every bone from final local transforms; parent chains are cut at depth 96.
std::vector<glm::mat4> ox_rig_compose_global_pose(const OxRig& rig, std::span<const glm::vec3> positions,
                                                  std::span<const glm::quat> rotations,
                                                  std::span<const glm::vec3> scales);

// Working buffers of an evaluation. A caller that keeps one (and its output vectors) from frame
// to frame evaluates without allocating once the buffers have grown to its largest rig.
struct OxPoseScratch {
    std::vector<glm::vec3> positions;
    std::vector<glm::quat> rotations;
    std::vector<glm::vec3> scales;
    std::vector<uint8_t> done;
};

// Reused buffers of pose evaluation for one user that finishes with `pose` and `skin` before it
// evaluates again.
struct OxPoseBuffers {
    OxPoseScratch scratch;
    std::vector<glm::mat4> pose;
    std::vector<glm::mat4> skin;
};

// The _into forms write into out (resized, capacity kept); the value forms allocate per call.
void ox_rig_evaluate_pose_into(const OxRig& rig, std::optional<std::string_view> clip_name, float time, TimeMode mode,
                               OxPoseScratch& scratch, std::vector<glm::mat4>& out);
void ox_rig_evaluate_pose_weighted_into(const OxRig& rig, std::optional<std::string_view> clip_name, float time,
                                        TimeMode mode, float weight, OxPoseScratch& scratch,
                                        std::vector<glm::mat4>& out);
void ox_rig_evaluate_actor_pose_into(const OxRig& rig, std::optional<std::string_view> clip_name, float time,
                                     TimeMode mode, OxPoseScratch& scratch, std::vector<glm::mat4>& out);
void ox_rig_evaluate_mount_pose_into(const OxRig& rig, float time, float phase, OxPoseScratch& scratch,
                                     std::vector<glm::mat4>& out);
void ox_rig_skin_matrices_into(std::span<const glm::mat4> pose, std::span<const glm::mat4> bind_poses,
                               size_t palette_size, std::vector<glm::mat4>& out);

std::vector<glm::mat4> ox_rig_evaluate_pose(const OxRig& rig, std::optional<std::string_view> clip_name, float time,
                                            TimeMode mode);
std::vector<glm::mat4> ox_rig_evaluate_pose_weighted(const OxRig& rig, std::optional<std::string_view> clip_name,
                                                     float time, TimeMode mode, float weight);
std::vector<glm::mat4> ox_rig_evaluate_actor_pose(const OxRig& rig, std::optional<std::string_view> clip_name,
                                                  float time, TimeMode mode);
std::vector<glm::mat4> ox_rig_evaluate_mount_pose(const OxRig& rig, float time, float phase);

std::vector<glm::mat4> ox_rig_skin_matrices(std::span<const glm::mat4> pose, std::span<const glm::mat4> bind_poses,
                                            size_t palette_size = kOxSkinPaletteSize);

}  // namespace zo
