#include "ox_formats/ox_mesh.h"

#include <cstring>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "vfs_pack/lz4_block.h"

namespace zo {
namespace {

using ::testing::ElementsAre;
using ::testing::StartsWith;

OxMesh sample_mesh(const char* name, size_t vertices, size_t indices) {
    OxMesh m;
    m.name = name;
    m.is_skinned = true;
    m.aabb_min = {-1, 0, -1};
    m.aabb_max = {1, 2, 1};
    for (size_t i = 0; i < vertices; ++i) {
        OxMeshVertex v;
        v.pos = {float(i), float(i) * 0.5f, -float(i)};
        v.normal = {0, 1, 0};
        v.tangent = {1, 0, 0, -1};
        v.uv = {0.25f, float(i) / 8};
        v.joints = {uint16_t(i), 1, 2, 3};
        v.weights = {0.7f, 0.2f, 0.1f, 0};
        m.vertices.push_back(v);
    }
    for (size_t i = 0; i < indices; ++i) m.indices.push_back(uint32_t(i % (vertices ? vertices : 1)));
    OxSubMesh sub;
    sub.first_index = 0;
    sub.index_count = uint32_t(indices);
    sub.material = ox_default_material();
    sub.material.material_name = "Body";
    sub.material.albedo_path = "characters/body.png";
    m.submeshes.push_back(sub);
    glm::mat4 bind(1.0f);
    bind[3] = glm::vec4(0.5f, 1.5f, -2.0f, 1.0f);
    m.bind_poses = {glm::mat4(1.0f), bind};
    return m;
}

void set_u32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + size_t(i)] = uint8_t(v >> (8 * i));
}

TEST(OxMesh, RoundTripsThroughTheWriter) {
    const OxMesh m = sample_mesh("Hero", 40, 60);
    auto back = read_ox_mesh(write_ox_mesh(m).value());
    ASSERT_TRUE(back) << error_text(back.error());
    EXPECT_EQ(back->name, "Hero");
    ASSERT_EQ(back->vertices.size(), 40u);
    EXPECT_EQ(std::memcmp(back->vertices.data(), m.vertices.data(), 40 * sizeof(OxMeshVertex)), 0);
    EXPECT_EQ(back->indices, m.indices);
    EXPECT_EQ(back->submeshes, m.submeshes);
    ASSERT_EQ(back->bind_poses.size(), 2u);
    EXPECT_EQ(back->bind_poses[1], m.bind_poses[1]);
    EXPECT_EQ(back->aabb_max, m.aabb_max);
    EXPECT_TRUE(back->is_skinned);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(back->bind_poses.data()) % 16, 0u);
}

TEST(OxMesh, RejectsBadHeadersAndSizes) {
    const auto good = write_ox_mesh(sample_mesh("Box", 15, 0)).value();
    auto bad_magic = good;
    bad_magic[5] = '-';
    auto lower_magic = good;
    lower_magic[0] = 'o';
    auto short_by_one = good;
    short_by_one.pop_back();
    struct Case { const char* name; std::vector<uint8_t> bytes; const char* message; };
    const Case cases[] = {
        {"empty", {}, "Invalid .oxmesh file header"},
        {"15 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 15), "Invalid .oxmesh file header"},
        {"bad magic", bad_magic, "Invalid .oxmesh file header"},
        {"magic case", lower_magic, "Invalid .oxmesh file header"},
        {"one byte short", short_by_one, "Corrupted section size in .oxmesh"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = read_ox_mesh(c.bytes);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, c.message);
        EXPECT_TRUE(r.error().causes.empty());
    }
    // Sizes that would wrap in 32 bits are still seen as too large.
    auto wrap = good;
    set_u32(wrap, 8, 0xFFFFFFFFu);
    EXPECT_EQ(read_ox_mesh(wrap).error().message, "Corrupted section size in .oxmesh");
    // Bytes after the geometry block are not looked at.
    auto longer = good;
    longer.insert(longer.end(), {1, 2, 3});
    EXPECT_TRUE(read_ox_mesh(longer));
}

TEST(OxMesh, MetadataErrorsKeepTheJsonCause) {
    const OxMesh m = sample_mesh("Box", 3, 3);
    const auto geometry = lz4_compress_size_prepended(ox_mesh_geometry_bytes(m)).value();
    const std::string meta = ox_mesh_meta_json(m);

    auto empty = read_ox_mesh(ox_mesh_file("", geometry));
    ASSERT_FALSE(empty);
    EXPECT_EQ(empty.error().message, "Failed to parse .oxmesh metadata");
    ASSERT_EQ(empty.error().causes.size(), 1u);
    EXPECT_THAT(empty.error().causes[0], StartsWith("EOF while parsing a value at line 1 column 0"));

    EXPECT_TRUE(read_ox_mesh(ox_mesh_file(meta + " \n\r\t", geometry)));
    auto trailing = read_ox_mesh(ox_mesh_file(meta + " x", geometry));
    ASSERT_FALSE(trailing);
    EXPECT_EQ(trailing.error().message, "Failed to parse .oxmesh metadata");
    EXPECT_THAT(trailing.error().causes.at(0), StartsWith("trailing characters"));

    // The array form of the header reads like the object form.
    std::string array_form = "[\"Box\",true,[-1,0,-1],[1,2,1],";
    OxJsonWriter w;
    ox_json_write(w, m.submeshes);
    array_form += w.out + ",[],3,3]";
    auto arr = read_ox_mesh(ox_mesh_file(array_form, geometry));
    ASSERT_TRUE(arr) << error_text(arr.error());
    EXPECT_EQ(arr->submeshes, m.submeshes);
    EXPECT_EQ(arr->indices.size(), 3u);
}

TEST(OxMesh, GeometryMustMatchTheCounts) {
    // 15 vertices and 4 stray bytes: 1084 produced, 1080 expected.
    OxMesh box = sample_mesh("Box", 15, 0);
    auto raw = ox_mesh_geometry_bytes(box);
    raw.insert(raw.end(), 4, 0);
    auto over = read_ox_mesh(ox_mesh_file(ox_mesh_meta_json(box), lz4_compress_size_prepended(raw).value()));
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().message, "Mismatched vertex/index buffer size in 'Box': 1084 != 1080");

    // A block that yields less than its announced size but exactly the expected length reads,
    // also when the announced size is near 4 GiB.
    for (uint32_t announced : {1200u, 0xFFFFFFF0u}) {
        auto geometry = lz4_compress_size_prepended(ox_mesh_geometry_bytes(box)).value();
        set_u32(geometry, 0, announced);
        auto r = read_ox_mesh(ox_mesh_file(ox_mesh_meta_json(box), geometry));
        ASSERT_TRUE(r) << error_text(r.error());
        EXPECT_EQ(r->vertices.size(), 15u);
    }

    // Counts 0/0 and a block that decompresses to nothing: empty lists.
    OxMesh empty = sample_mesh("Empty", 0, 0);
    auto e = read_ox_mesh(write_ox_mesh(empty).value());
    ASSERT_TRUE(e) << error_text(e.error());
    EXPECT_TRUE(e->vertices.empty());
    EXPECT_TRUE(e->indices.empty());
}

TEST(OxMesh, DecompressionFailuresCarryACause) {
    const OxMesh box = sample_mesh("Box", 15, 6);
    const std::string meta = ox_mesh_meta_json(box);
    auto good = lz4_compress_size_prepended(ox_mesh_geometry_bytes(box)).value();
    auto too_small = good;
    set_u32(too_small, 0, 100);  // the block writes beyond U
    auto truncated = good;
    truncated.resize(truncated.size() - 3);
    const std::vector<std::vector<uint8_t>> blocks = {{}, {0, 0, 0}, too_small, truncated, {8, 0, 0, 0, 0xF0}};
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        auto r = read_ox_mesh(ox_mesh_file(meta, blocks[i]));
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().message, "Failed to decompress .oxmesh geometry");
        EXPECT_EQ(r.error().causes.size(), 1u);
    }
}

TEST(OxMaterial, DefaultsMatchDefaultPbr) {
    const OxMaterialDesc d = ox_default_material();
    EXPECT_EQ(d.material_name, "DefaultPbr");
    EXPECT_EQ(d.albedo_path, "");
    EXPECT_EQ(d.alpha_cutoff, 0.42f);
    EXPECT_EQ(d.metallic, 0.15f);
    EXPECT_EQ(d.smoothness, 0.42f);
    EXPECT_EQ(d.ao_strength, 0.85f);
    EXPECT_EQ(d.base_color, glm::vec4(1.0f));

    // Keys 0, 1 and 4-13 only: none for 2 and 3, DefaultPbr's values for 14-20.
    const std::string text =
        R"({"material_name":"DefaultPbr","albedo_path":"","render_mode":"Opaque","alpha_cutoff":0.42,)"
        R"("base_color":[1,1,1,1],"metallic":0.15,"smoothness":0.42,"bump_scale":1.0,"ao_strength":0.85,)"
        R"("wind_sway":0,"uv_scroll":[0,0],"double_sided":false})";
    auto m = ox_json_read_document<OxMaterialDesc>(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    ASSERT_TRUE(m) << m.error().message;
    EXPECT_EQ(*m, d);

    std::string chrome = text;
    chrome.insert(chrome.size() - 1, ",\"special_chrome\":256");
    auto c = ox_json_read_document<OxMaterialDesc>(std::span(reinterpret_cast<const uint8_t*>(chrome.data()), chrome.size()));
    ASSERT_FALSE(c);
    EXPECT_THAT(c.error().message, StartsWith("invalid value: integer `256`, expected u8 at line 1 column"));
}

}  // namespace
}  // namespace zo
