#include <gtest/gtest.h>

#include <map>

#include "render_engine/app/client_app/cursors.h"
#include "support/temp_dir.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_fixture.h"

namespace zo {
namespace {

// A 24-bit BMP of one colour, with the pixel at (0, 0) marked so that crops can be told apart.
std::vector<uint8_t> bmp(uint32_t w, uint32_t h, uint8_t r, uint8_t g, uint8_t b) {
    const uint32_t row = (w * 3 + 3) & ~3u;
    const uint32_t data = row * h;
    std::vector<uint8_t> out(54 + data, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, 54 + data);
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    out[26] = 1;
    out[28] = 24;
    put32(34, data);
    for (uint32_t y = 0; y < h; ++y) {
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &out[54 + (h - 1 - y) * row + x * 3];
            // Each quadrant of the image gets its own blue level.
            const uint8_t quadrant = static_cast<uint8_t>((x >= w / 2 ? 1 : 0) + (y >= h / 2 ? 2 : 0));
            p[0] = static_cast<uint8_t>(b + quadrant * 40);
            p[1] = g;
            p[2] = r;
        }
    }
    return out;
}

// A PNG signature and header that declare a huge image, and no pixel data.
std::vector<uint8_t> png_header(uint32_t w, uint32_t h) {
    std::vector<uint8_t> out{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (uint32_t v : {w, h}) {
        for (int i = 3; i >= 0; --i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    for (uint8_t b : {8, 6, 0, 0, 0, 0, 0, 0, 0}) out.push_back(b);
    return out;
}

std::vector<uint8_t> truncated(std::vector<uint8_t> bytes, size_t n) {
    bytes.resize(std::min(bytes.size(), n));
    return bytes;
}

struct CursorPacks {
    test::TempDir dir;
    PackSet packs;

    explicit CursorPacks(const std::map<std::string, std::vector<uint8_t>>& files) {
        std::vector<PackSource> sources;
        sources.push_back(test::source("ui/other.txt", test::bytes_of("x")));
        for (const auto& [path, bytes] : files) sources.push_back(test::source(normalize_asset_path(path), bytes));
        test::write_archive(dir.path / "01_shaders_ui.zpak", sources);
        auto set = open_pack_set(dir.path);
        EXPECT_TRUE(set) << (set ? "" : error_text(set.error()));
        if (set) packs = std::move(*set);
    }
};

const FakeCursorInfo& info(const Cursor& c) {
    static const FakeCursorInfo none;
    const FakeCursorInfo* i = fake_cursor_info(c);
    return i ? *i : none;
}

TEST(CursorSet, OnlyTheDefaultGivesDefaultsEverywhere) {
    CursorPacks fx({{std::string(kCursorDefaultPath), bmp(32, 32, 200, 10, 10)}});
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    auto set = load_cursor_set(loop, fx.packs);
    ASSERT_TRUE(set);
    for (const Cursor* c : {&set->attack, &set->get_item, &set->loot, &set->push, &set->dont_move, &set->sit_down,
                            &set->lean_against}) {
        EXPECT_EQ(*c, set->default_cursor);
    }
    ASSERT_EQ(set->talk_frames.size(), 1u);
    EXPECT_EQ(set->talk_frames[0], set->default_cursor);
    EXPECT_EQ(info(set->default_cursor).hot_spot, (PixelPoint{2, 2}));
    EXPECT_EQ(info(set->default_cursor).pixels[0], 200);
    EXPECT_EQ(cursor_for_kind(*set, talk_cursor_kind(3)), set->default_cursor);
}

TEST(CursorSet, NoDefaultNoSet) {
    struct Case {
        const char* name;
        std::map<std::string, std::vector<uint8_t>> files;
    };
    const Case cases[] = {
        {"missing", {{std::string(kCursorAttackPath), bmp(32, 32, 1, 2, 3)}}},
        {"not an image", {{std::string(kCursorDefaultPath), test::bytes_of("not an image at all")}}},
        {"truncated", {{std::string(kCursorDefaultPath), truncated({builtin_cursor_png().begin(), builtin_cursor_png().end()}, 100)}}},
        {"zero-sized", {{std::string(kCursorDefaultPath), bmp(0, 0, 1, 2, 3)}}},
        {"huge declared size", {{std::string(kCursorDefaultPath), png_header(100000, 100000)}}},
        // The window library refuses it (the fake takes at most 256 pixels a side).
        {"refused by the window library", {{std::string(kCursorDefaultPath), bmp(300, 300, 1, 2, 3)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorPacks fx(c.files);
        EventLoop loop = create_fake_event_loop(FakeDisplay{});
        EXPECT_FALSE(load_cursor_set(loop, fx.packs));
    }
}

TEST(CursorSet, FallbacksAndHotSpots) {
    CursorPacks fx({
        {std::string(kCursorDefaultPath), bmp(32, 32, 10, 0, 0)},
        {std::string(kCursorGetItemPath), bmp(32, 32, 20, 0, 0)},
        {std::string(kCursorSitDownPath), bmp(32, 32, 30, 0, 0)},
        {std::string(kCursorLeanAgainstPath), bmp(8, 8, 40, 0, 0)},
        {std::string(kCursorAttackPath), test::bytes_of("broken")},
    });
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    auto set = load_cursor_set(loop, fx.packs);
    ASSERT_TRUE(set);
    EXPECT_EQ(set->attack, set->default_cursor);
    EXPECT_NE(set->get_item, set->default_cursor);
    // The loot cursor falls back to the get-item cursor, not to the default.
    EXPECT_EQ(set->loot, set->get_item);
    EXPECT_EQ(info(set->sit_down).hot_spot, (PixelPoint{15, 15}));
    EXPECT_EQ(info(set->lean_against).hot_spot, (PixelPoint{7, 7}));
    EXPECT_EQ(cursor_for_kind(*set, CursorKind::SitDown), set->sit_down);
    EXPECT_EQ(cursor_for_kind(*set, CursorKind::Loot), set->loot);
}

TEST(CursorSet, LootHotSpot) {
    struct Case {
        uint32_t side;
        PixelPoint hot;
    };
    for (const Case c : {Case{4, {3, 3}}, Case{32, {6, 5}}}) {
        SCOPED_TRACE(c.side);
        CursorPacks fx({{std::string(kCursorDefaultPath), bmp(32, 32, 10, 0, 0)},
                        {std::string(kCursorLootPath), bmp(c.side, c.side, 50, 0, 0)}});
        EventLoop loop = create_fake_event_loop(FakeDisplay{});
        auto set = load_cursor_set(loop, fx.packs);
        ASSERT_TRUE(set);
        EXPECT_EQ(info(set->loot).hot_spot, c.hot);
        EXPECT_EQ(info(set->loot).width, c.side);
    }
}

TEST(CursorSet, TalkSheet) {
    struct Case {
        const char* name;
        uint32_t w, h;
        size_t frames;
        PixelSize frame;
    };
    const Case cases[] = {
        {"128 x 128 sheet", 128, 128, 4, {64, 64}},
        {"odd sheet truncates", 129, 65, 4, {64, 32}},
        {"48 x 48 is one frame", 48, 48, 1, {48, 48}},
        {"64 x 63 is one frame", 64, 63, 1, {64, 63}},
        {"1 x 1", 1, 1, 1, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CursorPacks fx({{std::string(kCursorDefaultPath), bmp(32, 32, 10, 0, 0)},
                        {std::string(kCursorTalkNpcPath), bmp(c.w, c.h, 90, 0, 0)}});
        EventLoop loop = create_fake_event_loop(FakeDisplay{});
        auto set = load_cursor_set(loop, fx.packs);
        ASSERT_TRUE(set);
        ASSERT_EQ(set->talk_frames.size(), c.frames);
        for (size_t i = 0; i < c.frames; ++i) {
            const FakeCursorInfo& f = info(set->talk_frames[i]);
            EXPECT_EQ(f.width, c.frame.width);
            EXPECT_EQ(f.height, c.frame.height);
            EXPECT_EQ(f.hot_spot, cursor_hot_spot(c.frame.width, c.frame.height, {2, 2}));
            // Quadrant i of the sheet: top-left, top-right, bottom-left, bottom-right.
            if (c.frames == 4) {
                EXPECT_EQ(f.pixels[2], 40 * i) << "frame " << i;
            }
            EXPECT_NE(set->talk_frames[i], set->default_cursor);
        }
    }
}

TEST(CursorSet, RefusedTalkFramesAreSkipped) {
    CursorPacks fx({{std::string(kCursorDefaultPath), bmp(32, 32, 10, 0, 0)},
                    {std::string(kCursorTalkNpcPath), bmp(600, 600, 90, 0, 0)}});
    FakeDisplay d;
    d.max_cursor_side = 256;  // each 300 x 300 frame is refused
    EventLoop loop = create_fake_event_loop(d);
    auto set = load_cursor_set(loop, fx.packs);
    ASSERT_TRUE(set);
    ASSERT_EQ(set->talk_frames.size(), 1u);
    EXPECT_EQ(set->talk_frames[0], set->default_cursor);
}

TEST(CursorSet, PackImagesAreCappedBeforeDecoding) {
    EXPECT_FALSE(decode_rgba_capped(png_header(kMaxPackImageSide + 1, 4), kMaxPackImageSide));
    EXPECT_FALSE(decode_rgba_capped(png_header(0, 4), kMaxPackImageSide));
    EXPECT_FALSE(decode_rgba_capped({}, kMaxPackImageSide));
    auto ok = decode_rgba_capped(bmp(5, 3, 1, 2, 3), kMaxPackImageSide);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->pixels.size(), 5u * 3 * 4);
    EXPECT_EQ(ok->pixels[3], 255);  // alpha filled
}

TEST(CursorSet, BuiltinCursorAndIcon) {
    EventLoop loop = create_fake_event_loop(FakeDisplay{});
    auto cursor = make_builtin_cursor(loop);
    ASSERT_TRUE(cursor);
    EXPECT_EQ(info(*cursor).width, 32u);
    EXPECT_EQ(info(*cursor).height, 32u);
    EXPECT_EQ(info(*cursor).hot_spot, (PixelPoint{2, 2}));
    // The tip pixel is opaque.
    EXPECT_EQ(info(*cursor).pixels[(2 * 32 + 2) * 4 + 3], 255);
    auto icon = decode_rgba_capped(window_icon_png(), kMaxPackImageSide);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 256u);
    EXPECT_EQ(icon->height, 256u);
}

}  // namespace
}  // namespace zo
