// .oxrig reading and writing, derived fields and clip lookup.
#include "ox_formats/ox_rig.h"
#include "platform/ascii.h"

#include <cstring>

#include "ox_formats/lz4_asset_block.h"
#include "vfs_pack/lz4_block.h"
#include "ox_formats/pose.h"

namespace zo {

namespace {

constexpr OxJsonField<OxBone> kBoneFields[] = {
    ox_json_field<&OxBone::name>("name"),
    ox_json_field<&OxBone::parent>("parent"),
    ox_json_field<&OxBone::rest_pos>("rest_pos"),
    ox_json_field<&OxBone::rest_rot>("rest_rot"),
    ox_json_field<&OxBone::rest_scale>("rest_scale"),
};
constexpr OxJsonRecordDesc<OxBone> kBoneDesc{"OxBone", kBoneFields};

constexpr OxJsonField<OxPosKey> kPosKeyFields[] = {
    ox_json_field<&OxPosKey::time>("time"),
    ox_json_field<&OxPosKey::pos>("pos"),
};
constexpr OxJsonRecordDesc<OxPosKey> kPosKeyDesc{"OxPosKey", kPosKeyFields};

constexpr OxJsonField<OxRotKey> kRotKeyFields[] = {
    ox_json_field<&OxRotKey::time>("time"),
    ox_json_field<&OxRotKey::rot>("rot"),
};
constexpr OxJsonRecordDesc<OxRotKey> kRotKeyDesc{"OxRotKey", kRotKeyFields};

constexpr OxJsonField<OxBoneTrack> kTrackFields[] = {
    ox_json_field<&OxBoneTrack::bone_index>("bone_index"),
    ox_json_field<&OxBoneTrack::pos_keys>("pos_keys"),
    ox_json_field<&OxBoneTrack::rot_keys>("rot_keys"),
};
constexpr OxJsonRecordDesc<OxBoneTrack> kTrackDesc{"OxBoneTrack", kTrackFields};

constexpr OxJsonField<OxAnimClip> kClipFields[] = {
    ox_json_field<&OxAnimClip::name>("name"),
    ox_json_field<&OxAnimClip::duration>("duration"),
    ox_json_field<&OxAnimClip::sample_rate>("sample_rate"),
    ox_json_field<&OxAnimClip::looping>("looping"),
    ox_json_field<&OxAnimClip::tracks>("tracks"),
};
constexpr OxJsonRecordDesc<OxAnimClip> kClipDesc{"OxAnimClip", kClipFields};

constexpr OxJsonField<OxRig> kRigFields[] = {
    ox_json_field<&OxRig::name>("name"),
    ox_json_field<&OxRig::bones>("bones"),
    ox_json_field<&OxRig::clips>("clips"),
};
constexpr OxJsonRecordDesc<OxRig> kRigDesc{"OxRig", kRigFields};

const OxAnimClip* clip_at(const OxRig& rig, const std::string& key) {
    const auto it = rig.clip_index.find(key);
    if (it == rig.clip_index.end() || it->second >= rig.clips.size()) return nullptr;
    return &rig.clips[it->second];
}

}  // namespace

bool ox_json_read(OxJsonReader& r, OxBone& out) { return ox_json_read_record(r, kBoneDesc, out); }
bool ox_json_read(OxJsonReader& r, OxPosKey& out) { return ox_json_read_record(r, kPosKeyDesc, out); }
bool ox_json_read(OxJsonReader& r, OxRotKey& out) { return ox_json_read_record(r, kRotKeyDesc, out); }
bool ox_json_read(OxJsonReader& r, OxBoneTrack& out) { return ox_json_read_record(r, kTrackDesc, out); }
bool ox_json_read(OxJsonReader& r, OxAnimClip& out) { return ox_json_read_record(r, kClipDesc, out); }
bool ox_json_read(OxJsonReader& r, OxRig& out) { return ox_json_read_record(r, kRigDesc, out); }
void ox_json_write(OxJsonWriter& w, const OxBone& v) { ox_json_write_record(w, kBoneDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxPosKey& v) { ox_json_write_record(w, kPosKeyDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxRotKey& v) { ox_json_write_record(w, kRotKeyDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxBoneTrack& v) { ox_json_write_record(w, kTrackDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxAnimClip& v) { ox_json_write_record(w, kClipDesc, v); }
void ox_json_write(OxJsonWriter& w, const OxRig& v) { ox_json_write_record(w, kRigDesc, v); }

void ox_rig_derive_fields(OxRig& rig) {
    rig.clip_index.clear();
    for (size_t i = 0; i < rig.clips.size(); ++i) rig.clip_index.insert_or_assign(to_ascii_lower(rig.clips[i].name), i);

    rig.head_bone.reset();
    rig.head_height = 0.0f;
    for (size_t i = 0; i < rig.bones.size() && !rig.head_bone; ++i) {
        const std::string n = to_ascii_lower(rig.bones[i].name);
        if (n.find("head") != std::string::npos && n.find("nub") == std::string::npos) rig.head_bone = i;
    }
    for (size_t i = 0; i < rig.bones.size() && !rig.head_bone; ++i) {
        if (to_ascii_lower(rig.bones[i].name).find("head") != std::string::npos) rig.head_bone = i;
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
    auto rig = ox_json_read_document<OxRig>(*text);
    if (!rig) return rig;
    ox_rig_derive_fields(*rig);
    return rig;
}

const OxAnimClip* ox_rig_find_clip(const OxRig& rig, std::string_view name) {
    // The keys are built in buffers kept per thread: the scene looks clips up for every posed
    // character every frame, and long clip names would otherwise allocate each time.
    thread_local std::string q, q2, q3;
    q.assign(name);
    for (char& ch : q) ch = ascii_lower(ch);
    if (const auto* c = clip_at(rig, q)) return c;
    if (q.find('_') != std::string::npos) {
        q2.clear();
        for (char ch : q) {
            if (ch != '_') q2 += ch;
        }
        if (const auto* c = clip_at(rig, q2)) return c;
    }
    q3 = q;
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

Result<std::vector<uint8_t>> write_ox_rig(const OxRig& rig) { return ox_rig_file_from_json(ox_json_write_document(rig)); }

}  // namespace zo
