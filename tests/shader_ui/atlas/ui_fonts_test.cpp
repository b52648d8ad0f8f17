#include "shader_ui/atlas/ui_fonts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/log.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "support/temp_dir.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_fixture.h"

namespace zo {
namespace {

using ::testing::HasSubstr;

struct PackFonts : ::testing::Test {
    test::TempDir dir;
    std::vector<std::string> log;
    void SetUp() override {
        set_log_sink([this](std::string_view line) { log.emplace_back(line); });
    }
    void TearDown() override { set_log_sink({}); }

    PackSet packs_with(std::vector<PackSource> sources) {
        test::write_archive(dir.path / "01_shaders_ui.zpak", sources);
        auto set = open_pack_set(dir.path);
        EXPECT_TRUE(set) << error_text(set.error());
        return set ? std::move(*set) : PackSet{};
    }
    static std::vector<uint8_t> copy(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }
    // The width of a kerned pair tells the faces apart: Regular and Bold advance differently.
    static float width(TextAtlas& atlas, uint8_t style) { return ui_measure_text(atlas, style, 24.0f, "AVmW"); }
};

TEST_F(PackFonts, PackFontsAreUsedAndMissingOnesComeFromTheBuiltInPair) {
    auto reference = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    ASSERT_TRUE(reference);
    const float regular = width(*reference, 0);
    const float semibold = width(*reference, 1);
    ASSERT_NE(regular, semibold);

    // The packs' "Regular" file here is the bold face, and they carry no SemiBold file.
    const PackSet packs = packs_with({test::source(normalize_asset_path(kUiFontRegularPath), copy(ui_builtin_font_semibold()))});
    auto atlas = ui_text_atlas_from_packs(&packs);
    ASSERT_TRUE(atlas) << error_text(atlas.error());
    EXPECT_EQ(width(*atlas, 0), semibold) << "style 0 took the pack's file";
    EXPECT_EQ(width(*atlas, 1), semibold) << "style 1 fell back to the built-in SemiBold";
    EXPECT_TRUE(log.empty());

    auto no_packs = ui_text_atlas_from_packs(nullptr);
    ASSERT_TRUE(no_packs);
    EXPECT_EQ(width(*no_packs, 0), regular);
}

TEST_F(PackFonts, ACorruptPackFontIsReportedAndTheBuiltInPairTakesOver) {
    const PackSet packs = packs_with({test::source(normalize_asset_path(kUiFontRegularPath), test::sample_bytes(5000)),
                                      test::source(normalize_asset_path(kUiFontSemiBoldPath), copy(ui_builtin_font_semibold()))});
    auto atlas = ui_text_atlas_from_packs(&packs);
    ASSERT_TRUE(atlas) << error_text(atlas.error());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_THAT(log[0], HasSubstr("Failed to load NotoSansCondensed-Regular: "));
    EXPECT_THAT(log[0], HasSubstr("using the built-in fonts"));
    auto reference = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    ASSERT_TRUE(reference);
    EXPECT_EQ(width(*atlas, 0), width(*reference, 0));
}

}  // namespace
}  // namespace zo
