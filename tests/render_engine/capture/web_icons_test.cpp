// The item icon bake: its two list files (both row forms, the wrapper array, what makes a file
// invalid and which file fails first), the footprint sizes, the preview record's bytes, the
// console lines, and a bake on lavapipe of real meshes from the packs.
#include "render_engine/capture/web_icons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stb_image.h>

#include "ox_formats/ox_mesh.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/capture/headless_bootstrap.h"
#include "render_engine/capture/headless_test_support.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/scene/item_preview3d.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

void icon_write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<uint8_t> icon_bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(WebIconLists, AcceptsObjectAndArrayRowsInEitherWrapper) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<uint32_t> ids;
    };
    const Case cases[] = {
        {"object wrapper, object rows", R"({"paths":[{"itemId":7,"codeName":"A","oxmeshPath":"a.oxmesh"}]})", {7}},
        {"array wrapper, array rows", R"([[[8,"B","b.oxmesh"]]])", {8}},
        {"mixed rows and extra keys",
         R"({"note":{"deep":[1,2,{"x":null}]},"paths":[[1,"A","a"],{"oxmeshPath":"b","extra":true,"codeName":"B","itemId":4294967295}]})",
         {1, 4294967295u}},
        {"an empty list", R"({"paths":[]})", {}},
        {"whitespace around the document", " \n[ [ ] ]\t", {}},
    };
    for (const Case& c : cases) {
        auto got = ox_json_read_document<ItemPathsFile>(icon_bytes(c.json));
        ASSERT_TRUE(got) << c.name << ": " << error_text(got.error());
        std::vector<uint32_t> ids;
        for (const ItemPathRow& r : got->paths) ids.push_back(r.itemId);
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    auto mixed = ox_json_read_document<ItemPathsFile>(icon_bytes(cases[2].json));
    ASSERT_TRUE(mixed);
    EXPECT_EQ(mixed->paths[1].codeName, "B");
    EXPECT_EQ(mixed->paths[1].oxmeshPath, "b");
    auto stats = ox_json_read_document<ItemStatsFile>(icon_bytes(R"({"stats":[[5,1,2],{"itemId":6,"width":255,"height":0}]})"));
    ASSERT_TRUE(stats) << error_text(stats.error());
    ASSERT_EQ(stats->stats.size(), 2u);
    EXPECT_EQ(stats->stats[1].width, 255);
}

TEST(WebIconLists, AnInvalidFileFailsWithTheReadersErrorBeforeTheStatsAreRead) {
    struct Case {
        const char* name;
        const char* paths;
        const char* stats;
        const char* failing;  // the file whose reader error comes back
    };
    const char* good_paths = R"({"paths":[[1,"A","a.oxmesh"]]})";
    const Case cases[] = {
        {"a key given twice", R"({"paths":[{"itemId":1,"itemId":2,"codeName":"A","oxmeshPath":"a"}]})", "not json", "paths"},
        {"a second paths", R"({"paths":[],"paths":[]})", "not json", "paths"},
        {"no paths", R"({"path":[]})", "not json", "paths"},
        {"a missing row key", R"({"paths":[{"itemId":1,"codeName":"A"}]})", "not json", "paths"},
        {"an id past 32 bits", R"({"paths":[[4294967296,"A","a"]]})", "not json", "paths"},
        {"a negative id", R"({"paths":[[-1,"A","a"]]})", "not json", "paths"},
        {"a fractional id", R"({"paths":[[1.5,"A","a"]]})", "not json", "paths"},
        {"trailing text", R"({"paths":[]} x)", "not json", "paths"},
        {"a short array row", R"([[[1,"A"]]])", "not json", "paths"},
        {"nesting past the reader's depth", nullptr, "not json", "paths"},
        {"a width of 256", good_paths, R"({"stats":[[1,256,1]]})", "stats"},
        {"a stats key given twice", good_paths, R"({"stats":[{"itemId":1,"width":1,"width":2,"height":1}]})", "stats"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        const std::string paths = c.paths ? c.paths : ("{\"x\":" + std::string(500, '[') + std::string(500, ']') + "}");
        icon_write_text(dir / "data" / "paths.json", paths);
        icon_write_text(dir / "data" / "stats.json", c.stats);
        const std::string failing = std::string(c.failing) == "paths" ? paths : c.stats;
        const std::string expected = c.failing == std::string("paths")
                                         ? error_text(ox_json_read_document<ItemPathsFile>(icon_bytes(failing)).error())
                                         : error_text(ox_json_read_document<ItemStatsFile>(icon_bytes(failing)).error());
        EngineState engine;
        std::string out_text;
        WebIconBakeHooks hooks;
        hooks.data_dir = dir / "data";
        hooks.write_stdout = [&](std::string_view s) { out_text += s; };
        hooks.write_stderr = [&](std::string_view s) { out_text += s; };
        const Status st = bake_web_icons_with(engine, (dir / "icons").string(), hooks);
        ASSERT_FALSE(st) << c.name;
        EXPECT_EQ(error_text(st.error()), expected) << c.name;
        EXPECT_TRUE(st.error().causes.empty()) << c.name << ": the reader's error carries no context";
        EXPECT_TRUE(out_text.empty()) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(dir / "icons")) << c.name;
        EXPECT_EQ(engine.world_ready, false);
    }
}

TEST(WebIconLists, AMissingFileIsNamedWithTheSystemErrorBeneath) {
    test::TempDir dir;
    EngineState engine;
    WebIconBakeHooks hooks;
    hooks.data_dir = dir / "data";
    Status st = bake_web_icons_with(engine, (dir / "icons").string(), hooks);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().message, "Read " + (dir / "data" / "paths.json").generic_string());
    EXPECT_FALSE(st.error().causes.empty());

    // The stats file is read only after the paths parse.
    icon_write_text(dir / "data" / "paths.json", R"({"paths":[]})");
    st = bake_web_icons_with(engine, (dir / "icons").string(), hooks);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().message, "Read " + (dir / "data" / "stats.json").generic_string());

    // By default the folder is SERVER/data/items under the current folder, named as such.
    if (!std::filesystem::exists("SERVER")) {
        st = bake_web_icons_with(engine, (dir / "icons").string(), {});
        ASSERT_FALSE(st);
        EXPECT_EQ(st.error().message, "Read SERVER/data/items/paths.json");
    }

    // An output folder that cannot be made fails first.
    icon_write_text(dir / "a_file", "x");
    st = bake_web_icons_with(engine, (dir / "a_file" / "icons").string(), hooks);
    ASSERT_FALSE(st);
    EXPECT_EQ(st.error().message.find("Read "), std::string::npos) << error_text(st.error());
}

TEST(WebIconSizes, SixtyFourPixelsACellUpToThreeCellsThenTwoHundredFiftySix) {
    const std::pair<uint8_t, uint32_t> sides[] = {{0, 64}, {1, 64}, {2, 128}, {3, 192}, {4, 256}, {5, 256}, {255, 256}};
    for (const auto& [cells, px] : sides) EXPECT_EQ(web_icon_side(cells), px) << int(cells);

    const std::vector<ItemStatRow> rows = {{10, 1, 2}, {11, 2, 4}, {12, 3, 3}, {12, 0, 9}};
    const WebIconFootprints table = web_icon_footprints(rows);
    EXPECT_EQ(web_icon_size(table, 10), (WebIconSize{64, 128}));
    EXPECT_EQ(web_icon_size(table, 11), (WebIconSize{128, 256}));
    EXPECT_EQ(web_icon_size(table, 12), (WebIconSize{64, 256})) << "the later row wins";
    EXPECT_EQ(web_icon_size(table, 99), (WebIconSize{64, 64})) << "no stats row";
}

TEST(WebIconRecord, TransformsThenSixteenZeroBytesThenTheLookThenZeroes) {
    ItemPreviewMatrices m;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            m.mvp[c][r] = static_cast<float>(1 + c * 4 + r);
            m.model_rot[c][r] = static_cast<float>(101 + c * 4 + r);
        }
    ItemPartColors colors;
    colors.part_color1 = {0.5f, 0.25f, 0.125f, 1.0f};
    colors.part_color2 = {2.0f, 3.0f, 4.0f, 0.0f};
    const UiItem3dSlot slot = web_icon_draw_record(m, colors);
    ASSERT_EQ(sizeof slot, 256u);
    uint8_t bytes[256];
    std::memcpy(bytes, &slot, sizeof bytes);
    float f[64];
    std::memcpy(f, bytes, sizeof f);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(f[i], static_cast<float>(1 + i)) << i;
        EXPECT_EQ(f[16 + i], static_cast<float>(101 + i)) << i;
    }
    for (int i = 128; i < 144; ++i) EXPECT_EQ(bytes[i], 0) << i;
    const float look[8] = {0.5f, 0.25f, 0.125f, 1.0f, 2.0f, 3.0f, 4.0f, 0.0f};
    EXPECT_EQ(std::memcmp(bytes + 144, look, sizeof look), 0);
    for (int i = 176; i < 256; ++i) EXPECT_EQ(bytes[i], 0) << i;
}

TEST(WebIconEscape, ControlCharactersBecomeHexAndTheRestStaysAsWritten) {
    EXPECT_EQ(web_icon_escape("Items\\Foo\\FOO.OXMESH"), "Items\\Foo\\FOO.OXMESH");
    EXPECT_EQ(web_icon_escape("a\nb\rc\x1b[31m\x7f"), "a\\x0Ab\\x0Dc\\x1B[31m\\x7F");
    EXPECT_EQ(web_icon_escape("../../etc/passwd"), "../../etc/passwd");
    EXPECT_EQ(web_icon_escape(std::string_view("n\0l", 3)), "n\\x00l");
}

// ---- a bake on lavapipe ----

// A box of the given half extents about the origin, one opaque submesh.
std::vector<uint8_t> icon_box_mesh(glm::vec3 half) {
    OxMesh mesh;
    mesh.name = "box";
    for (int i = 0; i < 8; ++i) {
        OxMeshVertex v;
        v.pos = {(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
        v.normal = glm::normalize(v.pos);
        v.weights = {1, 0, 0, 0};
        mesh.vertices.push_back(v);
    }
    const uint32_t faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1}, {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
    for (const auto& q : faces)
        for (uint32_t i : {q[0], q[1], q[2], q[0], q[2], q[3]}) mesh.indices.push_back(i);
    OxSubMesh sub;
    sub.index_count = static_cast<uint32_t>(mesh.indices.size());
    sub.material = ox_default_material();
    mesh.submeshes.push_back(sub);
    mesh.aabb_min = -half;
    mesh.aabb_max = half;
    auto bytes = write_ox_mesh(mesh);
    EXPECT_TRUE(bytes);
    return bytes ? *bytes : std::vector<uint8_t>{};
}

struct IconImage {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    uint8_t alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * w + x) * 4 + 3]; }
};

IconImage icon_load(const std::filesystem::path& path) {
    IconImage img;
    int channels = 0;
    uint8_t* data = stbi_load(path.c_str(), &img.w, &img.h, &channels, 4);
    if (!data) return img;
    img.rgba.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return img;
}

struct WebIconLavapipe : gpu::test::VulkanFixture {
    test::ProgramDir dir{false};
    WebIconLavapipe() {
        std::vector<test::PackFile> files = test::boot_files();
        files.push_back({"items/sword/sword01.oxmesh", icon_box_mesh({0.2f, 1.0f, 0.1f})});
        files.push_back({"items/shield/shield01.oxmesh", icon_box_mesh({0.6f, 0.6f, 0.1f})});
        test::write_pack(dir.temp / "bin" / "packs" / "01_shaders_ui.zpak", files);
    }
};

TEST_F(WebIconLavapipe, BakesEachListedMeshAtItsFootprintOnATransparentBackground) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 512, 512, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);

    const std::filesystem::path data = dir.temp / "data";
    // The big shield first: the small sword after it must not show any of it.
    icon_write_text(data / "paths.json", R"({"paths":[
        {"itemId":20,"codeName":"Shield","oxmeshPath":"Items\\Shield\\SHIELD01.oxmesh"},
        [77,"Foo\u001b]0;x","Items\\Foo\\FOO.OXMESH"],
        [10,"Sword","/items/sword/sword01.oxmesh"],
        [10,"Sword","items/sword/sword01.oxmesh"],
        [78,"Up","../../outside.oxmesh"]]})");
    icon_write_text(data / "stats.json", R"({"stats":[[20,4,4],[10,2,2],[10,1,2]]})");
    std::string out_text, err_text;
    WebIconBakeHooks hooks;
    hooks.data_dir = data;
    hooks.write_stdout = [&](std::string_view s) { out_text += s; };
    hooks.write_stderr = [&](std::string_view s) { err_text += s; };
    const std::filesystem::path out = dir.temp / "icons";
    const Status st = bake_web_icons_with(*engine, out.string(), hooks);
    ASSERT_TRUE(st) << error_text(st.error());

    EXPECT_EQ(err_text,
              "[WebIconBake] Missing mesh for item 77 (Foo\\x1B]0;x): Items\\Foo\\FOO.OXMESH\n"
              "[WebIconBake] Missing mesh for item 78 (Up): ../../outside.oxmesh\n");
    EXPECT_EQ(out_text, "[WebIconBake] Complete: baked 3 item icons (2 skipped) -> " + out.string() + "\n");
    EXPECT_FALSE(std::filesystem::exists(out / "item_77.png"));
    EXPECT_FALSE(std::filesystem::exists(out / "item_78.png"));
    EXPECT_FALSE(engine->world_ready);

    const IconImage shield = icon_load(out / "item_20.png");
    ASSERT_EQ(shield.w, 256);
    ASSERT_EQ(shield.h, 256);
    const IconImage sword = icon_load(out / "item_10.png");
    ASSERT_EQ(sword.w, 64) << "the later stats row wins";
    ASSERT_EQ(sword.h, 128);
    // The mesh is drawn in the middle, and nothing outside it: the corners are fully transparent.
    for (const IconImage* img : {&shield, &sword}) {
        EXPECT_GT(img->alpha(img->w / 2, img->h / 2), 0);
        for (const auto& [x, y] : {std::pair{0, 0}, {img->w - 1, 0}, {0, img->h - 1}, {img->w - 1, img->h - 1}})
            EXPECT_EQ(img->alpha(x, y), 0) << x << "," << y;
    }
    // Where the shield covered the target beside the thin sword, the sword's icon is empty.
    EXPECT_GT(shield.alpha(60, 100), 0);
    EXPECT_EQ(sword.alpha(4, 100), 0);
    EXPECT_EQ(sword.alpha(60, 100), 0);
    release_engine_state_gpu(*engine);
    engine.reset();
}

TEST_F(WebIconLavapipe, AnEmptyListStillRendersTheWarmUpAndReportsNothingBaked) {
    auto booted = bootstrap_headless_engine(instance, test::request_for(dir.temp.path, 640, 360, true));
    ASSERT_TRUE(booted) << error_text(booted.error());
    std::unique_ptr<EngineState> engine = std::move(*booted);
    const std::filesystem::path data = dir.temp / "data";
    icon_write_text(data / "paths.json", "[[]]");
    icon_write_text(data / "stats.json", R"({"stats":[]})");
    std::string out_text;
    WebIconBakeHooks hooks;
    hooks.data_dir = data;
    hooks.write_stdout = [&](std::string_view s) { out_text += s; };
    const std::filesystem::path out = dir.temp / "icons";
    const Status st = bake_web_icons_with(*engine, out.string(), hooks);
    ASSERT_TRUE(st) << error_text(st.error());
    EXPECT_EQ(out_text, "[WebIconBake] Complete: baked 0 item icons (0 skipped) -> " + out.string() + "\n");
    // A surface of another size is replaced by a square one for the bake.
    EXPECT_EQ(engine->render_targets.output_width, 512u);
    EXPECT_EQ(engine->render_targets.output_height, 512u);
    EXPECT_EQ(engine->world.camera.aspect, 1.0f);
    EXPECT_FALSE(engine->reset_temporal_history) << "the warm-up frame took the reset";
    release_engine_state_gpu(*engine);
    engine.reset();
}

}  // namespace
}  // namespace zo
