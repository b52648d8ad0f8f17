// .oxrig files: a skeleton and its animation clips as LZ4-compressed JSON, with the clip index,
// head bone and head height derived after reading.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "ox_formats/ox_json_reader.h"
#include "platform/result.h"

namespace zo {

inline constexpr char kOxRigMagic[8] = {'O', 'X', 'R', 'I', 'G', '_', '0', '1'};
inline constexpr std::string_view kOxRigInvalidHeader = "Invalid .oxrig file header";
inline constexpr std::string_view kOxRigCorruptedPayloadSize = "Corrupted payload size in .oxrig";
inline constexpr std::string_view kOxRigDecompressFailed = "Failed to decompress .oxrig payload";

struct OxBone {
    std::string name;
    int32_t parent = -1;          // negative: a root
    glm::vec3 rest_pos{0.0f};
    glm::vec4 rest_rot{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    glm::vec3 rest_scale{1.0f};
};

struct OxPosKey {
    float time = 0.0f;
    glm::vec3 pos{0.0f};
};

struct OxRotKey {
    float time = 0.0f;
    glm::vec4 rot{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
};

struct OxBoneTrack {
    uint16_t bone_index = 0;
    std::vector<OxPosKey> pos_keys;
    std::vector<OxRotKey> rot_keys;
};

struct OxAnimClip {
    std::string name;
    float duration = 0.0f;
    float sample_rate = 0.0f;
    bool looping = false;
    std::vector<OxBoneTrack> tracks;
};

struct OxRig {
    std::string name;
    std::vector<OxBone> bones;
    std::vector<OxAnimClip> clips;
    // Derived by read_ox_rig.
    std::unordered_map<std::string, size_t> clip_index;  // ASCII-lower-cased name -> position in clips
    std::optional<size_t> head_bone;
    float head_height = 0.0f;
};

Result<OxRig> read_ox_rig(std::span<const uint8_t> bytes);
const OxAnimClip* ox_rig_find_clip(const OxRig& rig, std::string_view name);

// Fills clip_index, head_bone and head_height from the bones and clips (read_ox_rig's last step).
void ox_rig_derive_fields(OxRig& rig);

bool ox_json_read(OxJsonReader& r, OxBone& out);
bool ox_json_read(OxJsonReader& r, OxPosKey& out);
bool ox_json_read(OxJsonReader& r, OxRotKey& out);
bool ox_json_read(OxJsonReader& r, OxBoneTrack& out);
bool ox_json_read(OxJsonReader& r, OxAnimClip& out);
bool ox_json_read(OxJsonReader& r, OxRig& out);
void ox_json_write(OxJsonWriter& w, const OxBone& v);
void ox_json_write(OxJsonWriter& w, const OxPosKey& v);
void ox_json_write(OxJsonWriter& w, const OxRotKey& v);
void ox_json_write(OxJsonWriter& w, const OxBoneTrack& v);
void ox_json_write(OxJsonWriter& w, const OxAnimClip& v);
void ox_json_write(OxJsonWriter& w, const OxRig& v);

// ---- Writer side (tools, tests, fuzz seeds) ----
std::vector<uint8_t> ox_rig_file(std::span<const uint8_t> payload);
Result<std::vector<uint8_t>> ox_rig_file_from_json(std::string_view json);
Result<std::vector<uint8_t>> write_ox_rig(const OxRig& rig);

}  // namespace zo
