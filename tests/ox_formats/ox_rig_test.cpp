#include "ox_formats/ox_rig.h"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vfs_pack/lz4_block.h"
#include "ox_formats/pose.h"

namespace zo {
namespace {

using ::testing::StartsWith;

OxBone bone(std::string name, int32_t parent, glm::vec3 pos = {0, 0, 0}) {
    OxBone b;
    b.name = std::move(name);
    b.parent = parent;
    b.rest_pos = pos;
    return b;
}

OxAnimClip clip(std::string name) {
    OxAnimClip c;
    c.name = std::move(name);
    c.duration = 1.0f;
    c.sample_rate = 30.0f;
    return c;
}

Result<OxRig> read_json(std::string_view json) { return read_ox_rig(ox_rig_file_from_json(json).value()); }

TEST(OxRig, RejectsBadFiles) {
    const auto good = ox_rig_file_from_json(R"(["n",[],[]])").value();
    auto lower = good;
    std::memcpy(lower.data(), "oxrig_01", 8);
    auto zero = std::vector<uint8_t>(good.begin(), good.begin() + 12);
    zero[8] = zero[9] = zero[10] = zero[11] = 0;
    auto one_more = good;
    one_more[8] += 1;
    struct Case { const char* name; std::vector<uint8_t> bytes; const char* message; bool cause; };
    const Case cases[] = {
        {"11 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 11), "Invalid .oxrig file header", false},
        {"magic case", lower, "Invalid .oxrig file header", false},
        {"payload_len 0", zero, "Failed to decompress .oxrig payload", true},
        {"payload_len one too many", one_more, "Corrupted payload size in .oxrig", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_ox_rig(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_EQ(r.error().causes.size(), c.cause ? 1u : 0u);
    }
    auto longer = good;
    longer.insert(longer.end(), {9, 9, 9});
    EXPECT_TRUE(read_ox_rig(longer));
}

TEST(OxRig, RecordRules) {
    auto empty = read_json(" [\"n\", [], []] \n");
    ASSERT_TRUE(empty) << empty.error().message;
    EXPECT_EQ(ox_rig_find_clip(*empty, "Walk"), nullptr);
    EXPECT_EQ(empty->head_bone, std::nullopt);
    EXPECT_EQ(empty->head_height, 0.0f);

    const char* bone0 = R"({"name":"Root","parent":-1,"rest_pos":[0,0,0],"rest_rot":[0,0,0,1],"rest_scale":[1,1,1]})";
    auto track = [](const char* index) {
        return std::string(R"({"name":"n","bones":[],"version":3,"clips":[{"name":"c","duration":1,"sample_rate":30,)") +
               R"("looping":true,"tracks":[{"bone_index":)" + index + R"(,"pos_keys":[],"rot_keys":[[0,[0,0,0,1]]]}]}]})";
    };
    auto ok = read_json(track("65535"));
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ(ok->clips[0].tracks[0].bone_index, 65535);
    EXPECT_EQ(ok->clips[0].tracks[0].rot_keys[0].rot, glm::vec4(0, 0, 0, 1));

    struct Case { const char* name; std::string json; const char* message; };
    const Case cases[] = {
        {"bone_index 65536", track("65536"), "invalid value: integer `65536`, expected u16"},
        {"bone_index -1", track("-1"), "invalid value: integer `-1`, expected u16"},
        {"parent 2.5", R"({"name":"n","clips":[],"bones":[{"name":"b","parent":2.5}]})",
         "invalid type: floating point `2.5`, expected i32"},
        {"no clips", R"({"name":"n","bones":[]})", "missing field `clips`"},
        {"short array", R"(["n",[]])", "invalid length 2, expected struct OxRig with 3 elements"},
        {"bone as string", R"(["n",["b"],[]])", "invalid type: string \"b\", expected struct OxBone"},
        {"trailing", R"(["n",[],[]] x)", "trailing characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_json(c.json);
        ASSERT_FALSE(r);
        EXPECT_THAT(r.error().message, StartsWith(c.message));
    }
    auto root = read_json(std::string(R"({"name":"n","clips":[],"bones":[)") + bone0 + "]}");
    ASSERT_TRUE(root) << root.error().message;
    EXPECT_EQ(root->bones[0].parent, -1);
}

TEST(OxRig, ClipLookup) {
    OxRig rig;
    for (const char* n : {"Idle", "Walk", "walk", "RunFast", "attack"}) rig.clips.push_back(clip(n));
    ox_rig_derive_fields(rig);
    struct Case { const char* query; size_t expected; };
    const Case cases[] = {
        {"WALK", 2}, {"walk2", 2}, {"Run_Fast", 3}, {"runfast99", 3}, {"attack_01", 0},
        {"attack01", 4}, {"", 0}, {"nothing", 0}, {"idle", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const OxAnimClip* found = ox_rig_find_clip(rig, c.query);
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found - rig.clips.data(), ptrdiff_t(c.expected));
    }
}

TEST(OxRig, HeadBoneAndHeight) {
    struct Case { std::vector<std::string> names; std::optional<size_t> head; };
    const Case cases[] = {
        {{"Bip01", "Bip01 HeadNub", "Bip01 Head"}, 2},
        {{"Bip01", "Bip01 HeadNub"}, 1},
        {{"Forehead", "HEAD"}, 0},
        {{"Neck", "Spine"}, std::nullopt},
    };
    for (const auto& c : cases) {
        OxRig rig;
        for (size_t i = 0; i < c.names.size(); ++i) rig.bones.push_back(bone(c.names[i], int32_t(i) - 1, {0, 0.5f, 0}));
        ox_rig_derive_fields(rig);
        EXPECT_EQ(rig.head_bone, c.head) << c.names.back();
        EXPECT_FLOAT_EQ(rig.head_height, c.head ? 0.5f * float(*c.head + 1) : 0.0f);
    }
    // The height comes from the rest pose through the parents, whatever the clips do.
    OxRig rig;
    rig.bones = {bone("Pelvis", -1, {0, 1, 0}), bone("Head", 0, {0, 0, 2})};
    rig.bones[0].rest_rot = {std::sin(0.25f * 3.14159265f), 0, 0, std::cos(0.25f * 3.14159265f)};  // 90 degrees about x
    rig.clips.push_back(clip("Idle"));
    OxBoneTrack t;
    t.bone_index = 0;
    t.pos_keys = {{0.0f, {0, 50, 0}}};
    rig.clips[0].tracks.push_back(t);
    auto back = read_ox_rig(write_ox_rig(rig).value());
    ASSERT_TRUE(back) << back.error().message;
    EXPECT_EQ(back->head_bone, 1u);
    EXPECT_NEAR(back->head_height, 1.0f - 2.0f, 1e-5);  // the pelvis turns +z onto -y
}

}  // namespace
}  // namespace zo
