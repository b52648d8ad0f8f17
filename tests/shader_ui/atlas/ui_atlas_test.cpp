#include "shader_ui/atlas/ui_atlas.h"

#include <fmt/format.h>
#include <sys/mman.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace zo {
namespace {

using ::testing::HasSubstr;

std::array<uint8_t, 4> atlas_texel(const TextAtlas& atlas, uint32_t x, uint32_t y) {
    const uint8_t* p = atlas.pixels.data() + size_t{y} * kAtlasRowBytes + size_t{x} * 4;
    return {p[0], p[1], p[2], p[3]};
}

RgbaImage solid(uint32_t w, uint32_t h, std::array<uint8_t, 4> rgba) {
    RgbaImage img{w, h, std::vector<uint8_t>(size_t{w} * h * 4)};
    for (size_t i = 0; i < img.pixels.size(); i += 4) std::memcpy(&img.pixels[i], rgba.data(), 4);
    return img;
}

void set_texel(RgbaImage& img, uint32_t x, uint32_t y, std::array<uint8_t, 4> rgba) {
    std::memcpy(&img.pixels[(size_t{y} * img.width + x) * 4], rgba.data(), 4);
}

std::array<uint8_t, 4> image_texel_in_atlas(const TextAtlas& atlas, const AtlasRegion& r, uint32_t i, uint32_t j) {
    return atlas_texel(atlas, static_cast<uint32_t>(std::lround(r.u0 * kAtlasWidth)) + i,
                 static_cast<uint32_t>(std::lround(r.v0 * kAtlasHeight)) + j);
}

TEST(UiAtlas, FreshAtlasHasWhiteBlockSkylineAndOnlyThatBlockDirty) {
    const TextAtlas atlas = ui_atlas_blank();
    EXPECT_EQ(atlas.skyline[0], 8u);
    EXPECT_EQ(atlas.skyline[1], 8u);
    EXPECT_TRUE(std::all_of(atlas.skyline.begin() + 2, atlas.skyline.end(), [](uint32_t h) { return h == 4; }));

    const auto white = ui_atlas_region(atlas, "white");
    ASSERT_TRUE(white);
    EXPECT_EQ(white->u0, 0.5f / 4096);
    EXPECT_EQ(white->v0, 0.5f / 8192);
    EXPECT_EQ(white->u1, 2.5f / 4096);
    EXPECT_EQ(white->v1, 2.5f / 8192);
    EXPECT_EQ(white->width, 2.0f);
    EXPECT_EQ(white->height, 2.0f);
    EXPECT_EQ(ui_atlas_white(atlas), glm::vec4(0.5f / 4096, 0.5f / 8192, 2.5f / 4096, 2.5f / 8192));
    EXPECT_EQ(atlas.regions.size(), 1u);

    // The texture starts zeroed, so the white block is all there is to write.
    EXPECT_TRUE(atlas.dirty_rows.dirty);
    EXPECT_EQ(atlas.dirty_rows.first, 0u);
    EXPECT_EQ(atlas.dirty_rows.end, 4u);
    ASSERT_EQ(atlas.dirty_rects.size(), 1u);
    EXPECT_EQ(atlas.dirty_rects[0].width, 4u);
    EXPECT_EQ(atlas.dirty_rects[0].height, 4u);

    const std::array<uint8_t, 4> opaque_white{255, 255, 255, 255};
    const std::array<uint8_t, 4> clear{0, 0, 0, 0};
    EXPECT_EQ(atlas_texel(atlas, 0, 0), opaque_white);
    EXPECT_EQ(atlas_texel(atlas, 3, 3), opaque_white);
    EXPECT_EQ(atlas_texel(atlas, 4, 0), clear);
    EXPECT_EQ(atlas_texel(atlas, 0, 4), clear);
    EXPECT_EQ(atlas_texel(atlas, 4095, 8191), clear);
}

TEST(UiAtlas, SkylinePlacesBlocksWithAGutter) {
    struct Case {
        const char* name;
        uint32_t w, h;
        std::optional<uint32_t> x, y;  // none: refused
    };
    const Case cases[] = {
        // Columns 0 and 1 start at 8, the rest at 4: the scan picks column 2.
        {"4 x 4 on the fresh skyline", 4, 4, 10, 6},
        {"a 1 x 1 still takes a whole column", 1, 1, 10, 6},
        {"4092 wide spans all 1024 columns", 4092, 4, 2, 10},
        {"4093 wide needs 1025 columns", 4093, 4, std::nullopt, std::nullopt},
        {"8184 tall fits where the top is 4", 4, 8184, 10, 6},
        {"8188 tall would need a top of 0", 4, 8188, std::nullopt, std::nullopt},
        {"height past the atlas", 4, 0xFFFFFFFFu, std::nullopt, std::nullopt},
        {"width past any column count", 0xFFFFFFFFu, 4, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextAtlas atlas = ui_atlas_blank();
        const auto before = atlas.skyline;
        const auto pos = ui_atlas_skyline_alloc(atlas.skyline, c.w, c.h);
        ASSERT_EQ(pos.has_value(), c.x.has_value());
        if (!pos) {
            EXPECT_EQ(atlas.skyline, before) << "a refused block changes nothing";
            continue;
        }
        EXPECT_EQ(pos->x, *c.x);
        EXPECT_EQ(pos->y, *c.y);
        // The reserved columns rise by the block plus the 4-texel gutter; no other column moves.
        const uint32_t first = (pos->x - 2) / 4;
        const uint32_t columns = (c.w + 4) / 4 + (c.w % 4 != 0);
        for (uint32_t i = 0; i < kSkylineColumns; ++i) {
            const bool reserved = i >= first && i < first + columns;
            EXPECT_EQ(atlas.skyline[i], reserved ? pos->y - 2 + c.h + 4 : before[i]) << "column " << i;
        }
    }
}

TEST(UiAtlas, EqualTopsGoToTheLeftmostStartAndLowerTopsWin) {
    std::array<uint32_t, kSkylineColumns> skyline{};
    skyline.fill(100);
    auto pos = ui_atlas_skyline_alloc(skyline, 8, 8);
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->x, 2u) << "all tops equal: column 0";

    skyline.fill(100);
    skyline[700] = skyline[701] = skyline[702] = 40;  // a valley three columns wide
    skyline[900] = skyline[901] = skyline[902] = 40;  // and an equal one further right
    pos = ui_atlas_skyline_alloc(skyline, 8, 8);
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->x, 4u * 700 + 2);
    EXPECT_EQ(pos->y, 42u);

    pos = ui_atlas_skyline_alloc(skyline, 8, 8);  // the left valley is now full
    ASSERT_TRUE(pos);
    EXPECT_EQ(pos->x, 4u * 900 + 2);
}

// The packer's rule as a plain column-by-column scan: the lowest top of the c columns a block
// covers, leftmost among equals; the start column and that top.
std::optional<std::pair<uint32_t, uint32_t>> plain_scan(const std::array<uint32_t, kSkylineColumns>& sky, uint32_t w, uint32_t h) {
    const uint32_t c = (w + 4) / 4 + (w % 4 != 0 ? 1 : 0);
    std::optional<std::pair<uint32_t, uint32_t>> best;
    for (uint32_t g = 0; g + c <= kSkylineColumns; ++g) {
        uint32_t top = 0;
        for (uint32_t k = g; k < g + c; ++k) top = std::max(top, sky[k]);
        if (uint64_t{top} + h + 4 <= kAtlasHeight && (!best || top < best->second)) best = std::pair{g, top};
    }
    return best;
}

// The packer against the plain scan on random ragged skylines, for every width from one column to
// past the narrow-block path, near the atlas's top edge where some runs no longer fit, and with
// columns past 16 bits and past 2^31 (which must rule out every run over them, never look low).
TEST(UiAtlas, SkylineMatchesAPlainScanOnRaggedSkylines) {
    std::mt19937 rng(31);
    std::mt19937 tall_rng(7);
    constexpr uint32_t kTall[] = {32767, 32768, 40000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
    for (int round = 0; round < 40; ++round) {
        std::array<uint32_t, kSkylineColumns> sky{};
        const uint32_t base = round % 4 == 3 ? 8100 : 0;  // near the top: tall columns rule runs out
        for (uint32_t& column : sky) column = base + rng() % (round % 2 == 0 ? 8 : 90);
        if (round % 5 == 4)
            for (uint32_t& column : sky)
                if (tall_rng() % 16 == 0) column = kTall[tall_rng() % std::size(kTall)];
        for (uint32_t w = 1; w <= 4 * 36; w += 1 + rng() % 3) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " width " << w);
            const uint32_t h = 1 + rng() % 40;
            std::array<uint32_t, kSkylineColumns> packed = sky;
            const auto pos = ui_atlas_skyline_alloc(packed, w, h);
            const auto want = plain_scan(sky, w, h);
            ASSERT_EQ(pos.has_value(), want.has_value());
            if (!pos) continue;
            EXPECT_EQ(pos->x, 4 * want->first + 2);
            EXPECT_EQ(pos->y, want->second + 2);
        }
    }
}

// Long runs of allocations on two skylines in turn, each also changed by its owner now and then
// (a column raised or lowered, a range reset, a refused block), against the plain scan with the
// rule's own update: the packer must follow every skyline it is handed, not only its last one.
TEST(UiAtlas, SkylineFollowsAllocationsAndOutsideChangesOnTwoSkylines) {
    std::mt19937 rng(144);
    std::array<std::array<uint32_t, kSkylineColumns>, 2> skylines{};
    skylines[0].fill(4);
    for (uint32_t& column : skylines[1]) column = rng() % 300;
    std::array<std::array<uint32_t, kSkylineColumns>, 2> plain = skylines;
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(::testing::Message() << "step " << step);
        const size_t which = rng() % 5 < 3 ? 0 : 1;
        std::array<uint32_t, kSkylineColumns>& sky = skylines[which];
        std::array<uint32_t, kSkylineColumns>& model = plain[which];
        switch (rng() % 16) {
            case 0: model[rng() % kSkylineColumns] = rng() % 8000; break;
            case 1: std::fill_n(model.begin() + rng() % 900, 1 + rng() % 100, rng() % 40); break;
            case 2: model[rng() % kSkylineColumns] = 40000 + rng() % 2; break;
            default: break;
        }
        sky = model;
        const uint32_t w = rng() % 8 == 0 ? 1 + rng() % 160 : 1 + rng() % 24;
        const uint32_t h = rng() % 64 == 0 ? 8000 : 1 + rng() % 30;
        const auto pos = ui_atlas_skyline_alloc(sky, w, h);
        const auto want = plain_scan(model, w, h);
        ASSERT_EQ(pos.has_value(), want.has_value());
        if (want) {
            EXPECT_EQ(pos->x, 4 * want->first + 2);
            EXPECT_EQ(pos->y, want->second + 2);
            const uint32_t c = (w + 4) / 4 + (w % 4 != 0 ? 1 : 0);
            std::fill_n(model.begin() + want->first, c, want->second + h + 4);
        }
        ASSERT_EQ(sky, model);
        if (std::ranges::any_of(model, [](uint32_t column) { return column > 7000; })) model.fill(4 + step % 7);
    }
}

TEST(UiAtlas, FullAtlasRefusesAndKeepsSkylineAndDirtyRows) {
    TextAtlas atlas = ui_atlas_blank();
    atlas.skyline.fill(8190);
    atlas.dirty_rows = DirtyRows{};
    const auto skyline = atlas.skyline;
    EXPECT_FALSE(ui_atlas_insert_image(atlas, "ui:late", solid(4, 4, {1, 2, 3, 255})));
    EXPECT_EQ(atlas.skyline, skyline);
    EXPECT_FALSE(atlas.dirty_rows.dirty);
    EXPECT_FALSE(ui_atlas_region(atlas, "ui:late"));
}

TEST(UiAtlas, KeysIgnoreAsciiCaseAndAnExistingKeyKeepsItsPixels) {
    TextAtlas atlas = ui_atlas_blank();
    const auto first = ui_atlas_insert_image(atlas, "UI:Crest", solid(6, 5, {10, 20, 30, 255}));
    ASSERT_TRUE(first);
    const auto skyline = atlas.skyline;
    const auto again = ui_atlas_insert_image(atlas, "ui:CREST", solid(6, 5, {200, 0, 0, 255}));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->u0, first->u0);
    EXPECT_EQ(again->v0, first->v0);
    EXPECT_EQ(atlas.skyline, skyline);
    EXPECT_EQ(image_texel_in_atlas(atlas, *first, 0, 0), (std::array<uint8_t, 4>{10, 20, 30, 255}));
    EXPECT_TRUE(atlas.regions.contains("ui:crest"));
    EXPECT_TRUE(ui_atlas_region(atlas, "Ui:CrEsT"));
    // Only ASCII letters fold: a non-ASCII byte names another key.
    EXPECT_FALSE(ui_atlas_region(atlas, "ui:cr\xC3\x89st"));
}

TEST(UiAtlas, TransparentTexelsTakeTheirNeighboursColour) {
    struct Case {
        const char* name;
        RgbaImage image;
        uint32_t x, y;
        std::array<uint8_t, 4> stored;
    };
    RgbaImage ringed = solid(3, 3, {255, 0, 0, 255});
    set_texel(ringed, 1, 1, {0, 0, 0, 0});
    // Neighbours weigh by alpha: red at 255 and blue at 85 give 255*255/340 = 191 and 255*85/340 = 63.
    RgbaImage mixed = solid(3, 1, {0, 0, 0, 0});
    set_texel(mixed, 0, 0, {255, 0, 0, 255});
    set_texel(mixed, 2, 0, {0, 0, 255, 85});
    RgbaImage clear = solid(2, 2, {7, 8, 9, 0});
    RgbaImage edge = solid(2, 1, {10, 20, 30, 0});
    set_texel(edge, 1, 0, {200, 100, 50, 128});
    const Case cases[] = {
        {"transparent texel ringed by red", ringed, 1, 1, {255, 0, 0, 0}},
        {"opaque texels are copied", ringed, 0, 0, {255, 0, 0, 255}},
        {"alpha-weighted mix", mixed, 1, 0, {191, 0, 63, 0}},
        {"no opaque neighbour keeps its colour", clear, 1, 1, {7, 8, 9, 0}},
        {"a half-transparent texel is copied as it is", edge, 1, 0, {200, 100, 50, 128}},
        {"bleed from a half-transparent neighbour", edge, 0, 0, {200, 100, 50, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextAtlas atlas = ui_atlas_blank();
        const auto r = ui_atlas_insert_image(atlas, "ui:img", c.image);
        ASSERT_TRUE(r);
        EXPECT_EQ(image_texel_in_atlas(atlas, *r, c.x, c.y), c.stored);
    }
}

TEST(UiAtlas, InsertStoresRegionAndWidensDirtyRows) {
    TextAtlas atlas = ui_atlas_blank();
    atlas.dirty_rows = DirtyRows{};
    const auto r = ui_atlas_insert_image(atlas, "ui:icon", solid(4, 4, {1, 2, 3, 255}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->u0, 10.0f / 4096);
    EXPECT_EQ(r->v0, 6.0f / 8192);
    EXPECT_EQ(r->u1, 14.0f / 4096);
    EXPECT_EQ(r->v1, 10.0f / 8192);
    EXPECT_EQ(r->width, 4.0f);
    EXPECT_EQ(r->height, 4.0f);
    EXPECT_EQ(atlas.skyline[2], 12u);
    EXPECT_EQ(atlas.skyline[3], 12u);
    EXPECT_TRUE(atlas.dirty_rows.dirty);
    EXPECT_EQ(atlas.dirty_rows.first, 6u);
    EXPECT_EQ(atlas.dirty_rows.end, 10u);

    ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:tall", solid(4, 30, {1, 2, 3, 255})));
    EXPECT_EQ(atlas.dirty_rows.first, 6u) << "the range only grows";
    EXPECT_EQ(atlas.dirty_rows.end, 36u);
}

// The texture holds the rows the packer has reached, in powers of two from 1024, and its
// sampling scales v by what the texture lacks of the atlas's 8192 rows.
TEST(UiAtlas, TheTextureRowsFollowTheRowsInUse) {
    struct Case {
        uint32_t skyline_top;
        uint32_t rows;
    };
    for (const Case c : {Case{8, 1024}, Case{1024, 1024}, Case{1025, 2048}, Case{3000, 4096}, Case{8192, 8192}}) {
        TextAtlas atlas = ui_atlas_blank();
        atlas.skyline[700] = c.skyline_top;
        EXPECT_EQ(ui_atlas_texture_rows(atlas), c.rows) << c.skyline_top;
        EXPECT_EQ(ui_atlas_texture_descriptor(c.rows).size.height, c.rows);
        EXPECT_EQ(ui_atlas_row_scale(c.rows) * static_cast<float>(c.rows), 8192.0f);
    }
    TextAtlas atlas = ui_atlas_blank();
    ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:tall", solid(4, 1100, {1, 2, 3, 255})));
    EXPECT_EQ(ui_atlas_texture_rows(atlas), 2048u) << "an insert past the first rows asks for more";
    EXPECT_EQ(ui_atlas_row_scale(0), 1.0f) << "no rows known: the whole atlas";
    EXPECT_EQ(ui_atlas_texture_descriptor().size.height, 8192u);
}

TEST(UiAtlas, ShortOrEmptyBuffersAreRefused) {
    TextAtlas atlas = ui_atlas_blank();
    RgbaImage short_image = solid(8, 8, {1, 1, 1, 255});
    short_image.pixels.resize(8 * 8 * 4 - 1);
    const auto skyline = atlas.skyline;
    EXPECT_FALSE(ui_atlas_insert_image(atlas, "ui:short", short_image));
    EXPECT_FALSE(ui_atlas_replace_image(atlas, "ui:short", short_image));
    RgbaImage huge{0x10000, 0x10000, std::vector<uint8_t>(16)};  // a size whose byte count overflows 32 bits
    EXPECT_FALSE(ui_atlas_insert_image(atlas, "ui:huge", huge));
    EXPECT_FALSE(ui_atlas_replace_image(atlas, "ui:empty", RgbaImage{0, 4, {}}));
    EXPECT_FALSE(ui_atlas_replace_image(atlas, "ui:empty", RgbaImage{4, 0, {}}));
    EXPECT_EQ(atlas.skyline, skyline);
    EXPECT_EQ(atlas.regions.size(), 1u);
}

TEST(UiAtlas, ReplaceAtTheSameSizeRewritesInPlaceAndAtAnotherSizeMoves) {
    TextAtlas atlas = ui_atlas_blank();
    const auto first = ui_atlas_insert_image(atlas, "ui:guild_custom_logo", solid(64, 64, {10, 10, 10, 255}));
    ASSERT_TRUE(first);
    atlas.dirty_rows = DirtyRows{};
    const auto skyline = atlas.skyline;

    const auto same = ui_atlas_replace_image(atlas, "UI:GUILD_CUSTOM_LOGO", solid(64, 64, {90, 80, 70, 255}));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->u0, first->u0);
    EXPECT_EQ(same->v0, first->v0);
    EXPECT_EQ(atlas.skyline, skyline) << "no new space";
    EXPECT_EQ(image_texel_in_atlas(atlas, *first, 63, 63), (std::array<uint8_t, 4>{90, 80, 70, 255}));
    EXPECT_EQ(atlas.dirty_rows.first, static_cast<uint32_t>(std::lround(first->v0 * 8192)));
    EXPECT_EQ(atlas.dirty_rows.end, atlas.dirty_rows.first + 64);

    const auto moved = ui_atlas_replace_image(atlas, "ui:guild_custom_logo", solid(32, 32, {5, 6, 7, 255}));
    ASSERT_TRUE(moved);
    EXPECT_FALSE(moved->u0 == first->u0 && moved->v0 == first->v0);
    EXPECT_EQ(moved->width, 32.0f);
    EXPECT_EQ(ui_atlas_region(atlas, "ui:guild_custom_logo")->u0, moved->u0);
    EXPECT_EQ(image_texel_in_atlas(atlas, *first, 0, 0), (std::array<uint8_t, 4>{90, 80, 70, 255}))
        << "the old texels stay where they were";

    // Replacing a key never seen inserts it.
    EXPECT_TRUE(ui_atlas_replace_image(atlas, "ui:new", solid(2, 2, {1, 1, 1, 255})));
}

TEST(UiAtlas, OtherPlayersGuildLogosShareOneSizeAndACappedNumberOfKeys) {
    TextAtlas atlas = ui_atlas_blank();
    // A changed logo at another size lands on the same texels: the atlas does not grow.
    const auto first = ui_atlas_replace_image(atlas, "ui:glogo:wolves", solid(48, 48, {200, 0, 0, 255}));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width, float(kGuildLogoSize));
    EXPECT_EQ(first->height, float(kGuildLogoSize));
    const auto skyline = atlas.skyline;
    const auto changed = ui_atlas_replace_image(atlas, "ui:glogo:wolves", solid(100, 30, {0, 0, 200, 255}));
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->u0, first->u0);
    EXPECT_EQ(changed->v0, first->v0);
    EXPECT_EQ(atlas.skyline, skyline);
    EXPECT_EQ(image_texel_in_atlas(atlas, *first, 10, 10), (std::array<uint8_t, 4>{0, 0, 200, 255}));

    for (uint32_t i = 1; i < kMaxGuildLogoKeys; ++i) {
        ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:glogo:guild" + std::to_string(i), solid(36, 36, {1, 2, 3, 255})))
            << i;
    }
    EXPECT_EQ(atlas.guild_logo_keys, kMaxGuildLogoKeys);
    EXPECT_FALSE(ui_atlas_insert_image(atlas, "ui:glogo:one_too_many", solid(64, 64, {1, 2, 3, 255})));
    EXPECT_FALSE(ui_atlas_replace_image(atlas, "ui:glogo:one_too_many", solid(64, 64, {1, 2, 3, 255})));
    EXPECT_TRUE(ui_atlas_replace_image(atlas, "ui:glogo:wolves", solid(64, 64, {9, 9, 9, 255})))
        << "known logos still change";
    EXPECT_TRUE(ui_atlas_insert_image(atlas, "ui:other", solid(64, 64, {1, 2, 3, 255}))) << "other keys are not capped";
}

TEST(UiAtlas, ItemSlotNebulaIsOneTileRepeatedTwiceEachWay) {
    TextAtlas atlas = ui_atlas_blank();
    EXPECT_EQ(ui_item_slot_nebula_uv(atlas), ui_atlas_white(atlas)) << "white until it exists";
    ui_atlas_make_item_slot_nebula(atlas);
    const auto r = ui_atlas_region(atlas, "ui:item_slot_nebula");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 256.0f);
    EXPECT_EQ(r->height, 256.0f);
    EXPECT_EQ(ui_item_slot_nebula_uv(atlas), glm::vec4(r->u0, r->v0, r->u1, r->v1));
    bool varied = false;
    for (uint32_t y = 0; y < 128; y += 7) {
        for (uint32_t x = 0; x < 128; x += 5) {
            const auto t = image_texel_in_atlas(atlas, *r, x, y);
            ASSERT_EQ(t[3], 255);
            ASSERT_EQ(image_texel_in_atlas(atlas, *r, x + 128, y), t);
            ASSERT_EQ(image_texel_in_atlas(atlas, *r, x, y + 128), t);
            ASSERT_EQ(image_texel_in_atlas(atlas, *r, x + 128, y + 128), t);
            varied = varied || t != image_texel_in_atlas(atlas, *r, 0, 0);
        }
    }
    EXPECT_TRUE(varied);
}

std::span<const uint8_t> bytes_of(std::string_view s) { return {reinterpret_cast<const uint8_t*>(s.data()), s.size()}; }

TEST(UiAtlasSvg, RendersStretchedToTheTargetInStraightAlpha) {
    TextAtlas atlas = ui_atlas_blank();
    // Left half red, right half blue, and a half-transparent green band at the bottom.
    constexpr std::string_view kDoc =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">)"
        R"(<rect x="0" y="0" width="5" height="8" fill="#ff0000"/>)"
        R"(<rect x="5" y="0" width="5" height="8" fill="#0000ff"/>)"
        R"(<rect x="0" y="8" width="10" height="2" fill="#00ff00" fill-opacity="0.5"/></svg>)";
    const auto r = ui_atlas_insert_svg(atlas, "ui:Flag", bytes_of(kDoc), 40, 10);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 40.0f);
    EXPECT_EQ(r->height, 10.0f);
    EXPECT_EQ(image_texel_in_atlas(atlas, *r, 5, 3), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(image_texel_in_atlas(atlas, *r, 19, 3), (std::array<uint8_t, 4>{255, 0, 0, 255})) << "x stretched by 4";
    EXPECT_EQ(image_texel_in_atlas(atlas, *r, 20, 3), (std::array<uint8_t, 4>{0, 0, 255, 255}));
    const auto band = image_texel_in_atlas(atlas, *r, 30, 9);
    EXPECT_EQ(band[1], 255) << "colour divided by alpha";
    EXPECT_NEAR(band[3], 128, 1);
    EXPECT_TRUE(ui_atlas_region(atlas, "ui:flag"));
}

TEST(UiAtlasSvg, ZeroSizeTakesOneColumnOfFourRows) {
    TextAtlas atlas = ui_atlas_blank();
    const auto before = atlas.skyline;
    const auto r = ui_atlas_insert_svg(
        atlas, "ui:dot", bytes_of(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 4 4"><circle r="2"/></svg>)"), 0,
        0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->width, 0.0f);
    EXPECT_EQ(r->height, 0.0f);
    int raised = 0;
    for (uint32_t i = 0; i < kSkylineColumns; ++i) {
        if (atlas.skyline[i] != before[i]) {
            ++raised;
            EXPECT_EQ(atlas.skyline[i], before[i] + 4);
        }
    }
    EXPECT_EQ(raised, 1);
}

TEST(UiAtlasSvg, BadDocumentsAndHugeSizesStoreNothing) {
    struct Case {
        const char* name;
        std::string_view doc;
        uint32_t w, h;
    };
    constexpr std::string_view kGood = R"(<svg xmlns="http://www.w3.org/2000/svg" width="4" height="4"/>)";
    const Case cases[] = {
        {"empty", "", 16, 16},
        {"not XML", "\x89PNG\r\n\x1a\n", 16, 16},
        {"unclosed", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect)", 16, 16},
        {"wider than the atlas", kGood, 4093, 16},
        {"taller than the atlas", kGood, 16, 8189},
        {"far too large to rasterise", kGood, 0xFFFFFFFFu, 0xFFFFFFFFu},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TextAtlas atlas = ui_atlas_blank();
        atlas.dirty_rows = DirtyRows{};
        const auto skyline = atlas.skyline;
        EXPECT_FALSE(ui_atlas_insert_svg(atlas, "ui:bad", bytes_of(c.doc), c.w, c.h));
        EXPECT_EQ(atlas.skyline, skyline);
        EXPECT_FALSE(atlas.dirty_rows.dirty);
        EXPECT_FALSE(ui_atlas_region(atlas, "ui:bad"));
    }
}

// The null back end records each texture write as "write_texture <label> mip 0 <w>x<h>x1 ...".
struct NullGpu : ::testing::Test {
    gpu::Device device;
    gpu::Queue queue;
    gpu::Texture texture;
    void SetUp() override {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        desc.null_adapters = {fake};
        auto instance = gpu::create_instance(desc);
        ASSERT_TRUE(instance);
        auto adapters = gpu::enumerate_adapters(*instance, gpu::backend_bit(gpu::Backend::Null));
        ASSERT_EQ(adapters.size(), 1u);
        auto d = gpu::request_device(adapters[0], {"null_device", 0, gpu::Limits{}, gpu::MemoryHints::Performance});
        ASSERT_TRUE(d) << error_text(d.error());
        device = d->first;
        queue = d->second;
        auto t = gpu::create_texture(device, ui_atlas_texture_descriptor());
        ASSERT_TRUE(t) << error_text(t.error());
        texture = *t;
    }
    std::vector<std::string> atlas_writes() const {
        std::vector<std::string> out;
        for (const auto& line : gpu::null_backend_log(device)) {
            if (line.find("write_texture") != std::string::npos && line.find(kAtlasTextureLabel) != std::string::npos) {
                out.push_back(line);
            }
        }
        return out;
    }
};

TEST_F(NullGpu, UploadsTheWhiteBlockOnceThenEachBlockWritten) {
    // The texture starts zeroed: a blank atlas writes only its white block.
    TextAtlas atlas = ui_atlas_blank();
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    auto writes = atlas_writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_THAT(writes[0], HasSubstr("4x4x1 bytes_per_row 16 "));
    EXPECT_FALSE(atlas.dirty_rows.dirty);

    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    EXPECT_EQ(atlas_writes().size(), 1u) << "an idle frame writes nothing";

    ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:icon", solid(4, 4, {1, 2, 3, 255})));
    ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:tall", solid(4, 20, {1, 2, 3, 255})));
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    writes = atlas_writes();
    ASSERT_EQ(writes.size(), 3u) << "one write a block, its rows packed";
    EXPECT_THAT(writes[1], HasSubstr("4x4x1 bytes_per_row 16 "));
    EXPECT_THAT(writes[2], HasSubstr("4x20x1 bytes_per_row 16 "));
    EXPECT_TRUE(atlas.dirty_rects.empty());

    // A range that covers no block is dropped without a write.
    atlas.dirty_rows = DirtyRows{300, 300, true};
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    EXPECT_EQ(atlas_writes().size(), 3u);
    EXPECT_FALSE(atlas.dirty_rows.dirty);
}

// The first upload of many blocks (the boot's) is one write of their rows, while the store still
// holds them all; once its pages have been given back, each block goes on its own.
TEST_F(NullGpu, AFirstUploadOfManyBlocksIsOneWriteOfTheirRowsThenEachBlockAlone) {
    TextAtlas atlas = ui_atlas_blank();
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(ui_atlas_insert_image(atlas, fmt::format("ui:first{}", i), solid(8, 8, {1, 2, 3, 255})));
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    auto writes = atlas_writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_THAT(writes[0], HasSubstr(fmt::format("bytes_per_row {} ", kAtlasWidth * 4)));
    EXPECT_TRUE(atlas.dirty_rects.empty());
    EXPECT_TRUE(atlas.pages_given_back);

    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(ui_atlas_insert_image(atlas, fmt::format("ui:later{}", i), solid(8, 8, {1, 2, 3, 255})));
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    writes = atlas_writes();
    ASSERT_EQ(writes.size(), 41u) << "rows written again now would carry the given-back zeros";
    EXPECT_THAT(writes.back(), HasSubstr("8x8x1 bytes_per_row 32 "));
}

TEST_F(NullGpu, ANewGlyphUploadsOnlyItsBlock) {
    TextAtlas atlas = ui_atlas_blank();
    ASSERT_TRUE(ui_text_atlas_load_fonts(atlas, ui_builtin_font_regular(), ui_builtin_font_semibold()));
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    const size_t before = atlas_writes().size();
    const GlyphEntry g = ui_glyph(atlas, 0, 21.0f, 'k');
    ASSERT_TRUE(g.has_bitmap);
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    const auto writes = atlas_writes();
    ASSERT_EQ(writes.size(), before + 1);
    const long w = std::lround((g.uv[2] - g.uv[0]) * kAtlasWidth), h = std::lround((g.uv[3] - g.uv[1]) * kAtlasHeight);
    EXPECT_THAT(writes.back(), HasSubstr(fmt::format("{}x{}x1 bytes_per_row {} ", w, h, 4 * w)));
}

TEST_F(NullGpu, AFailedUploadKeepsTheBlocksForTheNextFrame) {
    TextAtlas atlas = ui_atlas_blank();
    ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:icon", solid(6, 5, {1, 2, 3, 255})));
    const auto failed = upload_ui_atlas_dirty_rows(atlas, queue, gpu::Texture{});
    ASSERT_FALSE(failed);
    EXPECT_THAT(error_text(failed.error()), HasSubstr("Failed to upload UI atlas rows"));
    EXPECT_TRUE(atlas.dirty_rows.dirty);
    EXPECT_EQ(atlas.dirty_rects.size(), 2u);
    const auto region = ui_atlas_region(atlas, "ui:icon");
    ASSERT_TRUE(region);
    EXPECT_EQ(image_texel_in_atlas(atlas, *region, 5, 4), (std::array<uint8_t, 4>{1, 2, 3, 255})) << "nothing given back";
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    EXPECT_EQ(atlas_writes().size(), 2u);
}

// Resident bytes of the whole pages inside [data, data + bytes).
size_t resident_bytes(const uint8_t* data, size_t bytes) {
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t first = (reinterpret_cast<uintptr_t>(data) + page - 1) / page * page;
    const uintptr_t last = (reinterpret_cast<uintptr_t>(data) + bytes) / page * page;
    if (last <= first) return 0;
    std::vector<unsigned char> in((last - first) / page);
    if (::mincore(reinterpret_cast<void*>(first), last - first, in.data()) != 0) return SIZE_MAX;
    return static_cast<size_t>(std::count_if(in.begin(), in.end(), [](unsigned char c) { return c & 1; })) * page;
}

TEST_F(NullGpu, TheCpuStoreGivesItsPagesBackOnceTheTexelsAreUploaded) {
    TextAtlas atlas = ui_atlas_blank();
    // Rows 8 to 519 hold the image; its texels are 2 MiB of the store's 8 MiB under those rows.
    const auto region = ui_atlas_insert_image(atlas, "ui:banner", solid(1024, 512, {9, 8, 7, 255}));
    ASSERT_TRUE(region);
    const uint8_t* rows = atlas.pixels.data() + size_t{atlas.dirty_rows.first} * kAtlasRowBytes;
    const size_t span = size_t{atlas.dirty_rows.end - atlas.dirty_rows.first} * kAtlasRowBytes;
    EXPECT_GE(resident_bytes(rows, span), size_t{2} << 20);
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    EXPECT_EQ(resident_bytes(rows, span), 0u) << "the uploaded texels are still held on the CPU";
    EXPECT_EQ(image_texel_in_atlas(atlas, *region, 0, 0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    // The store takes new blocks as before, and only they go up.
    const auto next = ui_atlas_insert_image(atlas, "ui:next", solid(3, 2, {4, 5, 6, 255}));
    ASSERT_TRUE(next);
    EXPECT_EQ(image_texel_in_atlas(atlas, *next, 2, 1), (std::array<uint8_t, 4>{4, 5, 6, 255}));
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, texture));
    EXPECT_THAT(atlas_writes().back(), HasSubstr("3x2x1 bytes_per_row 12 "));
}

}  // namespace
}  // namespace zo
