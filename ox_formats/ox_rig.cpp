// .oxrig reading and writing, derived fields and clip lookup.
#include "ox_formats/ox_rig.h"

#include <cstring>

#include "ox_formats/lz4_asset_block.h"
#include "vfs_pack/lz4_block.h"
#include "ox_formats/pose.h"

namespace zo {

namespace {

constexpr JsonField<OxBone> kBoneFields[] = {
    json_field<&OxBone::name>("name"),
    json_field<&OxBone::parent>("parent"),
    json_field<&OxBone::rest_pos>("rest_pos"),
    json_field<&OxBone::rest_rot>("rest_rot"),
    json_field<&OxBone::rest_scale>("rest_scale"),
};
constexpr JsonRecordDesc<OxBone> kBoneDesc{"OxBone", kBoneFields};

constexpr JsonField<OxPosKey> kPosKeyFields[] = {
    json_field<&OxPosKey::time>("time"),
    json_field<&OxPosKey::pos>("pos"),
};
constexpr JsonRecordDesc<OxPosKey> kPosKeyDesc{"OxPosKey", kPosKeyFields};

constexpr JsonField<OxRotKey> kRotKeyFields[] = {
    json_field<&OxRotKey::time>("time"),
    json_field<&OxRotKey::rot>("rot"),
};
constexpr JsonRecordDesc<OxRotKey> kRotKeyDesc{"OxRotKey", kRotKeyFields};

constexpr JsonField<OxBoneTrack> kTrackFields[] = {
    json_field<&OxBoneTrack::bone_index>("bone_index"),
    json_field<&OxBoneTrack::pos_keys>("pos_keys"),
    json_field<&OxBoneTrack::rot_keys>("rot_keys"),
};
constexpr JsonRecordDesc<OxBoneTrack> kTrackDesc{"OxBoneTrack", kTrackFields};

constexpr JsonField<OxAnimClip> kClipFields[] = {
    json_field<&OxAnimClip::name>("name"),
    json_field<&OxAnimClip::duration>("duration"),
    json_field<&OxAnimClip::sample_rate>("sample_rate"),
    json_field<&OxAnimClip::looping>("looping"),
    json_field<&OxAnimClip::tracks>("tracks"),
};
constexpr JsonRecordDesc<OxAnimClip> kClipDesc{"OxAnimClip", kClipFields};

constexpr JsonField<OxRig> kRigFields[] = {
    json_field<&OxRig::name>("name"),
    json_field<&OxRig::bones>("bones"),
    json_field<&OxRig::clips>("clips"),
};
constexpr JsonRecordDesc<OxRig> kRigDesc{"OxRig", kRigFields};

std::string ascii_lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

const OxAnimClip* clip_at(const OxRig& rig, const std::string& key) {
    const auto it = rig.clip_index.find(key);
    if (it == rig.clip_index.end() || it->second >= rig.clips.size()) return nullptr;
    return &rig.clips[it->second];
}

}  // namespace

bool json_read(JsonReader& r, OxBone& out) { return json_read_record(r, kBoneDesc, out); }
bool json_read(JsonReader& r, OxPosKey& out) { return json_read_record(r, kPosKeyDesc, out); }
bool json_read(JsonReader& r, OxRotKey& out) { return json_read_record(r, kRotKeyDesc, out); }
bool json_read(JsonReader& r, OxBoneTrack& out) { return json_read_record(r, kTrackDesc, out); }
bool json_read(JsonReader& r, OxAnimClip& out) { return json_read_record(r, kClipDesc, out); }
bool json_read(JsonReader& r, OxRig& out) { return json_read_record(r, kRigDesc, out); }
void json_write(JsonWriter& w, const OxBone& v) { json_write_record(w, kBoneDesc, v); }
void json_write(JsonWriter& w, const OxPosKey& v) { json_write_record(w, kPosKeyDesc, v); }
void json_write(JsonWriter& w, const OxRotKey& v) { json_write_record(w, kRotKeyDesc, v); }
void json_write(JsonWriter& w, const OxBoneTrack& v) { json_write_record(w, kTrackDesc, v); }
void json_write(JsonWriter& w, const OxAnimClip& v) { json_write_record(w, kClipDesc, v); }
void json_write(JsonWriter& w, const OxRig& v) { json_write_record(w, kRigDesc, v); }

void ox_rig_derive_fields(OxRig& rig) {
    rig.clip_index.clear();
    for (size_t i = 0; i < rig.clips.size(); ++i) rig.clip_index.insert_or_assign(ascii_lower(rig.clips[i].name), i);

    rig.head_bone.reset();
    rig.head_height = 0.0f;
    for (size_t i = 0; i < rig.bones.size() && !rig.head_bone; ++i) {
        const std::string n = ascii_lower(rig.bones[i].name);
        if (n.find("head") != std::string::npos && n.find("nub") == std::string::npos) rig.head_bone = i;
    }
    for (size_t i = 0; i < rig.bones.size() && !rig.head_bone; ++i) {
        if (ascii_lower(rig.bones[i].name).find("head") != std::string::npos) rig.head_bone = i;
    }
    if (rig.head_bone) {
        const auto rest = ox_rig_evaluate_pose_weighted(rig, std::nullopt, 0.0f, TimeMode::ClipDefault, 0.0f);
        if (*rig.head_bone < rest.size()) rig.head_height = rest[*rig.head_bone][3].y;
    }
}

Result<OxRig> read_ox_rig(std::span<const uint8_t> bytes) {
    if (bytes.size() < 12 || std::memcmp(bytes.data(), kOxRigMagic, 8) != 0)
        return make_error(std::string(kOxRigInvalidHeader));
    const uint64_t payload_len = ox_read_u32_le(bytes.data() + 8);
    if (12 + payload_len > bytes.size()) return make_error(std::string(kOxRigCorruptedPayloadSize));
    auto text = lz4_decompress_asset_block(bytes.subspan(12, payload_len));
    if (!text) return std::unexpected(error_with_context(std::string(kOxRigDecompressFailed), std::move(text.error())));
    auto rig = json_read_document<OxRig>(*text);
    if (!rig) return rig;
    ox_rig_derive_fields(*rig);
    return rig;
}

const OxAnimClip* ox_rig_find_clip(const OxRig& rig, std::string_view name) {
    const std::string q = ascii_lower(name);
    if (const auto* c = clip_at(rig, q)) return c;
    if (q.find('_') != std::string::npos) {
        std::string q2;
        for (char ch : q) {
            if (ch != '_') q2 += ch;
        }
        if (const auto* c = clip_at(rig, q2)) return c;
    }
    std::string q3 = q;
    while (!q3.empty() && q3.back() >= '0' && q3.back() <= '9') q3.pop_back();
    if (!q3.empty()) {
        if (const auto* c = clip_at(rig, q3)) return c;
    }
    return rig.clips.empty() ? nullptr : &rig.clips.front();
}

std::vector<uint8_t> ox_rig_file(std::span<const uint8_t> payload) {
    std::vector<uint8_t> out(kOxRigMagic, kOxRigMagic + 8);
    ox_append_u32_le(out, static_cast<uint32_t>(payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

Result<std::vector<uint8_t>> ox_rig_file_from_json(std::string_view json) {
    auto payload = lz4_compress_size_prepended(std::span(reinterpret_cast<const uint8_t*>(json.data()), json.size()));
    if (!payload) return forward_error(std::move(payload.error()));
    return ox_rig_file(*payload);
}

Result<std::vector<uint8_t>> write_ox_rig(const OxRig& rig) { return ox_rig_file_from_json(json_write_document(rig)); }

}  // namespace zo
