#include "render_engine/assets/map_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/file_io.h"
#include "render_engine/assets/packs_dir.h"
#include "tests/render_engine/assets/asset_test_support.h"
#include "tests/support/temp_dir.h"

namespace zo {
namespace {

void write_bytes(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Runs the body with the working directory at `dir`, restoring it afterwards.
template <typename F>
void in_directory(const std::filesystem::path& dir, F&& body) {
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    body();
    std::filesystem::current_path(previous);
}

TEST(PacksDir, SearchOrderAndBuildKind) {
    test::TempDir tmp;
    const auto program = tmp / "install/bin/x64";
    std::filesystem::create_directories(program);
    const auto work = tmp / "work";
    std::filesystem::create_directories(work / "dist/packs");

    in_directory(work, [&] {
        // Nothing beside the program: a release build refuses the working directory's packs, a
        // development build takes them.
        auto release = locate_packs_dir_from(program, false);
        ASSERT_FALSE(release);
        EXPECT_EQ(release.error().message, "Could not locate encrypted asset archive directory `packs/*.zpak`!");
        EXPECT_EQ(release.error().causes.size(), 1u);
        auto dev = locate_packs_dir_from(program, true);
        ASSERT_TRUE(dev);
        EXPECT_EQ(*dev, std::filesystem::path("dist/packs"));
        // Without a program folder only the development build has a candidate.
        EXPECT_FALSE(locate_packs_dir_from(std::nullopt, false));
        EXPECT_TRUE(locate_packs_dir_from(std::nullopt, true));

        // Two levels up, then beside the program: each wins over the later candidates.
        std::filesystem::create_directories(tmp / "install/dist/packs");
        auto up = locate_packs_dir_from(program, true);
        ASSERT_TRUE(up);
        EXPECT_TRUE(std::filesystem::equivalent(*up, tmp / "install/dist/packs"));
        write_bytes(program / "packs", "a file counts too");
        auto beside = locate_packs_dir_from(program, false);
        ASSERT_TRUE(beside);
        EXPECT_EQ(*beside, program / "packs");
    });
}

TEST(MapFiles, LooseUserMapWinsOverThePacks) {
    test::TempDir tmp;
    const PackSet packs = test::pack_set_of(tmp / "packs", {{"maps/Varneth/Varneth.oxmap", {'p', 'a', 'c', 'k'}},
                                                            {"maps/Selvak/Selvak.oxmap", {'s'}}});
    const auto program = tmp / "bin";
    write_bytes(program / "user_maps/maps/varneth/varneth.oxmap", "loose");
    // A folder in a map's place is no override.
    std::filesystem::create_directories(program / "user_maps/maps/selvak/selvak.oxmap");

    struct Case {
        const char* path;
        std::optional<std::filesystem::path> program;
        const char* bytes;
        bool from_override;
    };
    const Case cases[] = {
        {"maps/Varneth/Varneth.oxmap", program, "loose", true},
        {"\\MAPS\\varneth\\VARNETH.oxmap", program, "loose", true},
        {"maps/Varneth/Varneth.oxmap", std::nullopt, "pack", false},
        {"maps/Selvak/Selvak.oxmap", program, "s", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        auto got = read_map_file_with_override_in(packs, c.path, c.program);
        ASSERT_TRUE(got) << error_text(got.error());
        EXPECT_EQ(std::string(got->bytes.begin(), got->bytes.end()), c.bytes);
        EXPECT_EQ(got->from_override, c.from_override);
    }
    auto missing = read_map_file_with_override_in(packs, "maps/Ithmar/Ithmar.oxmap", program);
    ASSERT_FALSE(missing);
    EXPECT_NE(error_text(missing.error()).find("maps/ithmar/ithmar.oxmap"), std::string::npos);
}

TEST(MapFiles, WalkableSurfaceNames) {
    struct Case {
        const char* name;
        bool walkable;
    };
    const Case cases[] = {
        {"maps/Varneth/WoodenBridgeA/WoodenBridgeA.oxmesh", true},
        {"maps/varneth/woodenbridgea/woodenbridgea.oxmesh", true},
        {"WOODENBRIDGE", false},
        {"StoneStairs01", true},
        {"CastleGate", true},
        {"FloorSlab_03", true},
        {"Floorslab_03", false},
        {"glacierstep", true},
        {"Walkway", true},
        {"GateHouse", true},
        {"Tree01", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(is_walkable_surface_name(c.name), c.walkable);
    }
}

}  // namespace
}  // namespace zo
