// Key sampling, quaternion blending, composition through the parent chain and the four
// evaluation entry points.
#include "ox_formats/pose.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace zo {

namespace {

constexpr int kMaxParentDepth = 96;
constexpr float kMinDuration = 0.0001f;
constexpr float kMinKeySpan = 0.00001f;
constexpr float kFullWeight = 0.9999f;
constexpr float kNoWeight = 0.0001f;

// Resizing keeps the vectors' capacity, so a reused scratch stops allocating once it has
// held the largest rig.
void rest_state(const OxRig& rig, OxPoseScratch& s) {
    const size_t n = rig.bones.size();
    s.positions.resize(n);
    s.rotations.resize(n);
    s.scales.resize(n);
    for (size_t i = 0; i < n; ++i) {
        s.positions[i] = rig.bones[i].rest_pos;
        s.rotations[i] = ox_quat_from_xyzw(rig.bones[i].rest_rot);
        s.scales[i] = rig.bones[i].rest_scale;
    }
}

void compose_into(const OxRig& rig, std::span<const glm::vec3> positions, std::span<const glm::quat> rotations,
                  std::span<const glm::vec3> scales, std::vector<uint8_t>& done, std::vector<glm::mat4>& out);

void compose(const OxRig& rig, OxPoseScratch& s, std::vector<glm::mat4>& out) {
    compose_into(rig, s.positions, s.rotations, s.scales, s.done, out);
}

// Index of key a of the bracketing pair (a, a + 1), or -1 / -2 for the first / last key alone.
// Keys out of order still give indices inside the list.
template <typename Key>
ptrdiff_t bracket(std::span<const Key> keys, float time, float& f) {
    const size_t n = keys.size();
    if (n == 1 || time <= keys.front().time) return -1;
    if (time >= keys.back().time) return -2;
    const auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
    const size_t p = std::clamp<size_t>(static_cast<size_t>(it - keys.begin()), 1, n - 1);
    const Key& a = keys[p - 1];
    const Key& b = keys[p];
    f = (time - a.time) / std::max(b.time - a.time, kMinKeySpan);
    if (!(f >= 0.0f)) f = 0.0f;
    if (f > 1.0f) f = 1.0f;
    return static_cast<ptrdiff_t>(p - 1);
}

glm::mat4 local_matrix(const glm::vec3& t, const glm::quat& q, const glm::vec3& s) {
    glm::mat4 m = glm::mat4_cast(q);  // T * R * S
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t, 1.0f);
    return m;
}

struct Composer {
    const OxRig& rig;
    std::span<const glm::vec3> positions;
    std::span<const glm::quat> rotations;
    std::span<const glm::vec3> scales;
    std::span<glm::mat4> cache;
    std::span<uint8_t> done;

    glm::mat4 bone(size_t i, int depth) {
        if (done[i]) return cache[i];
        if (depth > kMaxParentDepth) return glm::mat4(1.0f);  // not cached: only this chain is cut here
        const glm::mat4 local = local_matrix(positions[i], rotations[i], scales[i]);
        const int32_t p = rig.bones[i].parent;
        const size_t n = cache.size();
        glm::mat4 m = (p >= 0 && static_cast<size_t>(p) < n && static_cast<size_t>(p) != i)
                          ? bone(static_cast<size_t>(p), depth + 1) * local
                          : local;
        cache[i] = m;
        done[i] = 1;
        return m;
    }
};

void compose_into(const OxRig& rig, std::span<const glm::vec3> positions, std::span<const glm::quat> rotations,
                  std::span<const glm::vec3> scales, std::vector<uint8_t>& done, std::vector<glm::mat4>& out) {
    const size_t n = std::min({rig.bones.size(), positions.size(), rotations.size(), scales.size()});
    out.resize(n);
    done.assign(n, 0);
    Composer c{rig, positions, rotations, scales, out, done};
    for (size_t i = 0; i < n; ++i) c.bone(i, 0);
}

bool starts_with_ci(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ascii_lower(s[i]) != prefix[i]) return false;
    }
    return true;
}

bool contains_fly(std::string_view s) {
    for (size_t i = 0; i + 3 <= s.size(); ++i) {
        if (starts_with_ci(s.substr(i), "fly")) return true;
    }
    return false;
}

float wrap(float value, float period) {
    float t = std::fmod(value, period);
    if (t < 0.0f) t += period;
    return t;
}

float raised_duration(float d) { return d >= kMinDuration ? d : kMinDuration; }

const OxAnimClip* clip_for(const OxRig& rig, std::optional<std::string_view> name) {
    const OxAnimClip* clip = name ? ox_rig_find_clip(rig, *name) : nullptr;
    if (!clip && !rig.clips.empty()) clip = &rig.clips.front();
    return clip;
}

// Overwrites sampled positions and rotations of every track at time t, at full weight.
void apply_full(const OxAnimClip& clip, float t, OxPoseScratch& s) {
    const size_t n = s.positions.size();
    for (const auto& track : clip.tracks) {
        const size_t b = track.bone_index;
        if (b >= n) continue;
        if (!track.pos_keys.empty()) s.positions[b] = ox_rig_sample_position(track.pos_keys, t);
        if (!track.rot_keys.empty()) s.rotations[b] = ox_rig_sample_rotation(track.rot_keys, t);
    }
}

}  // namespace

glm::quat ox_quat_normalize(glm::quat q) {
    const float len2 = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (!(len2 > 0.0f) || len2 == std::numeric_limits<float>::infinity()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const float len = std::sqrt(len2);
    return glm::quat(q.w / len, q.x / len, q.y / len, q.z / len);
}

glm::quat ox_quat_from_xyzw(const glm::vec4& v) { return ox_quat_normalize(glm::quat(v.w, v.x, v.y, v.z)); }

glm::quat ox_quat_slerp(glm::quat a, glm::quat b, float s) {
    float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    if (c < 0.0f) {
        b = -b;
        c = -c;
    }
    if (c > 0.99999988f) {  // 1 - 2^-23
        return ox_quat_normalize(glm::quat(a.w * (1 - s) + b.w * s, a.x * (1 - s) + b.x * s, a.y * (1 - s) + b.y * s,
                                           a.z * (1 - s) + b.z * s));
    }
    const float theta = std::acos(c);
    const float sin_theta = std::sin(theta);
    const float wa = std::sin((1.0f - s) * theta) / sin_theta;
    const float wb = std::sin(s * theta) / sin_theta;
    return glm::quat(a.w * wa + b.w * wb, a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb);
}

glm::vec3 ox_rig_sample_position(std::span<const OxPosKey> keys, float time) {
    if (keys.empty()) return glm::vec3(0.0f);
    float f = 0.0f;
    const ptrdiff_t a = bracket(keys, time, f);
    if (a == -1) return keys.front().pos;
    if (a == -2) return keys.back().pos;
    return keys[size_t(a)].pos * (1.0f - f) + keys[size_t(a) + 1].pos * f;
}

glm::quat ox_rig_sample_rotation(std::span<const OxRotKey> keys, float time) {
    if (keys.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    float f = 0.0f;
    const ptrdiff_t a = bracket(keys, time, f);
    if (a == -1) return ox_quat_from_xyzw(keys.front().rot);
    if (a == -2) return ox_quat_from_xyzw(keys.back().rot);
    const glm::quat qa = ox_quat_from_xyzw(keys[size_t(a)].rot);
    const glm::quat qb = ox_quat_from_xyzw(keys[size_t(a) + 1].rot);
    return ox_quat_normalize(ox_quat_slerp(qa, qb, f));
}

float ox_rig_clip_time(const OxAnimClip& clip, float time, TimeMode mode) {
    const float d = raised_duration(clip.duration);
    const auto m = static_cast<uint8_t>(mode);
    const bool loop = m == static_cast<uint8_t>(TimeMode::ClipDefault) ? clip.looping : (m & 1) != 0;
    if (loop) return wrap(time, d);
    return std::clamp(time, 0.0f, d);
}

std::vector<glm::mat4> ox_rig_compose_global_pose(const OxRig& rig, std::span<const glm::vec3> positions,
                                                  std::span<const glm::quat> rotations,
                                                  std::span<const glm::vec3> scales) {
    std::vector<uint8_t> done;
    std::vector<glm::mat4> out;
    compose_into(rig, positions, rotations, scales, done, out);
    return out;
}

void ox_rig_evaluate_pose_weighted_into(const OxRig& rig, std::optional<std::string_view> clip_name, float time,
                                        TimeMode mode, float weight, OxPoseScratch& s, std::vector<glm::mat4>& out) {
    if (rig.bones.empty()) {
        out.assign(1, glm::mat4(1.0f));
        return;
    }
    rest_state(rig, s);
    const size_t n = rig.bones.size();
    const float w = std::clamp(weight, 0.0f, 1.0f);
    const OxAnimClip* clip = clip_for(rig, clip_name);
    if (w > kNoWeight && clip) {
        const float t = ox_rig_clip_time(*clip, time, mode);
        // Walk and run cycles keep the root where it starts horizontally.
        const bool pins = starts_with_ci(clip->name, "walk") || starts_with_ci(clip->name, "run");
        for (const auto& track : clip->tracks) {
            const size_t b = track.bone_index;
            if (b >= n) continue;
            if (!track.pos_keys.empty()) {
                glm::vec3 p = ox_rig_sample_position(track.pos_keys, t);
                if (pins && rig.bones[b].parent < 0) {
                    p.x = track.pos_keys.front().pos.x;
                    p.z = track.pos_keys.front().pos.z;
                }
                s.positions[b] = w >= kFullWeight ? p : s.positions[b] * (1.0f - w) + p * w;
            }
            if (!track.rot_keys.empty()) {
                const glm::quat r = ox_rig_sample_rotation(track.rot_keys, t);
                s.rotations[b] = w >= kFullWeight ? r : ox_quat_normalize(ox_quat_slerp(s.rotations[b], r, w));
            }
        }
    }
    compose(rig, s, out);
}

void ox_rig_evaluate_pose_into(const OxRig& rig, std::optional<std::string_view> clip_name, float time, TimeMode mode,
                               OxPoseScratch& scratch, std::vector<glm::mat4>& out) {
    ox_rig_evaluate_pose_weighted_into(rig, clip_name, time, mode, 1.0f, scratch, out);
}

void ox_rig_evaluate_actor_pose_into(const OxRig& rig, std::optional<std::string_view> clip_name, float time,
                                     TimeMode mode, OxPoseScratch& s, std::vector<glm::mat4>& out) {
    const size_t n = rig.bones.size();
    if (!clip_name || clip_name->empty() || !contains_fly(*clip_name) || n < 50) {
        ox_rig_evaluate_pose_weighted_into(rig, clip_name, time, mode, 1.0f, s, out);
        return;
    }
    rest_state(rig, s);
    if (const OxAnimClip* clip = clip_for(rig, clip_name)) apply_full(*clip, ox_rig_clip_time(*clip, time, mode), s);
    for (const auto& row : fly_sway_table) {
        const size_t k = row.bone;
        if (k >= n) continue;
        const glm::quat rest = ox_quat_from_xyzw(rig.bones[k].rest_rot);
        const glm::quat q = ox_quat_normalize(ox_quat_slerp(s.rotations[k], rest, row.factor_toward_rest));
        const float a = row.amplitude * std::sin(row.phase + 2.6f * time);
        const float sn = std::sin(a * 0.5f);
        const float cs = std::cos(a * 0.5f);
        // q times a rotation about the bone's own x axis.
        s.rotations[k] = ox_quat_normalize(glm::quat(q.w * cs - q.x * sn, q.w * sn + q.x * cs, q.y * cs + q.z * sn,
                                                     q.z * cs - q.y * sn));
    }
    compose(rig, s, out);
}

void ox_rig_evaluate_mount_pose_into(const OxRig& rig, float time, float phase, OxPoseScratch& s,
                                     std::vector<glm::mat4>& out) {
    const OxAnimClip* walk = ox_rig_find_clip(rig, "Walk");
    if (!walk) {
        ox_rig_evaluate_pose_weighted_into(rig, std::nullopt, time, TimeMode::Loop, 1.0f, s, out);
        return;
    }
    rest_state(rig, s);
    const size_t n = rig.bones.size();

    // The walk layer always loops, at its own pace, offset by the phase.
    const float tw = wrap(0.68f * time + 0.37f * phase, raised_duration(walk->duration));
    apply_full(*walk, tw, s);

    // The action plays once at the start of every 7.2 s cycle, fading in and out.
    const OxAnimClip* action = ox_rig_find_clip(rig, "Action");
    const float da = raised_duration(action->duration);
    const float c = wrap(time + 2.17f * phase, 7.2f);
    if (c < da) {
        const float x = std::clamp(c / da, 0.0f, 1.0f);
        const float w = 0.88f * std::pow(std::sin(std::numbers::pi_v<float> * x), 1.25f);
        if (w > 0.005f) {
            for (const auto& track : action->tracks) {
                const size_t b = track.bone_index;
                if (b >= n || (b >= 64 && b <= 73)) continue;  // these ten bones never take the action
                if (!track.pos_keys.empty())
                    s.positions[b] = s.positions[b] * (1.0f - w) + ox_rig_sample_position(track.pos_keys, c) * w;
                if (!track.rot_keys.empty())
                    s.rotations[b] =
                        ox_quat_normalize(ox_quat_slerp(s.rotations[b], ox_rig_sample_rotation(track.rot_keys, c), w));
            }
        }
    }
    compose(rig, s, out);
}

void ox_rig_skin_matrices_into(std::span<const glm::mat4> pose, std::span<const glm::mat4> bind_poses,
                               size_t palette_size, std::vector<glm::mat4>& out) {
    out.assign(palette_size, glm::mat4(1.0f));
    const size_t n = std::min(palette_size, pose.size());
    for (size_t i = 0; i < n; ++i) out[i] = i < bind_poses.size() ? pose[i] * bind_poses[i] : pose[i];
}

// The value forms: each call owns its scratch, for loaders and tools rather than the frame.
std::vector<glm::mat4> ox_rig_evaluate_pose_weighted(const OxRig& rig, std::optional<std::string_view> clip_name,
                                                     float time, TimeMode mode, float weight) {
    OxPoseScratch s;
    std::vector<glm::mat4> out;
    ox_rig_evaluate_pose_weighted_into(rig, clip_name, time, mode, weight, s, out);
    return out;
}

std::vector<glm::mat4> ox_rig_evaluate_pose(const OxRig& rig, std::optional<std::string_view> clip_name, float time,
                                            TimeMode mode) {
    return ox_rig_evaluate_pose_weighted(rig, clip_name, time, mode, 1.0f);
}

std::vector<glm::mat4> ox_rig_evaluate_actor_pose(const OxRig& rig, std::optional<std::string_view> clip_name,
                                                  float time, TimeMode mode) {
    OxPoseScratch s;
    std::vector<glm::mat4> out;
    ox_rig_evaluate_actor_pose_into(rig, clip_name, time, mode, s, out);
    return out;
}

std::vector<glm::mat4> ox_rig_evaluate_mount_pose(const OxRig& rig, float time, float phase) {
    OxPoseScratch s;
    std::vector<glm::mat4> out;
    ox_rig_evaluate_mount_pose_into(rig, time, phase, s, out);
    return out;
}

std::vector<glm::mat4> ox_rig_skin_matrices(std::span<const glm::mat4> pose, std::span<const glm::mat4> bind_poses,
                                            size_t palette_size) {
    std::vector<glm::mat4> out;
    ox_rig_skin_matrices_into(pose, bind_poses, palette_size, out);
    return out;
}

}  // namespace zo
