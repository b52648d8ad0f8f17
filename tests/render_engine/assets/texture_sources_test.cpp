#include "render_engine/assets/texture_sources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "ox_formats/bc_codecs.h"
#include "platform/file_io.h"
#include "platform/file_system.h"
#include "texture_fixture.h"

namespace zo {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using test::TempDir;
using test::null_device;
using test::pattern_image;
using test::png_of;
using test::png_source;
using test::source;
using test::write_archive;

std::vector<std::string> lines_with(const gpu::Device& device, std::string_view what) {
    std::vector<std::string> out;
    for (const auto& line : gpu::null_backend_log(device))
        if (line.find(what) != std::string::npos) out.push_back(line);
    return out;
}

// The texels themselves are sampled on lavapipe (texture_draw_test).
TEST(TextureSources, FallbackTexturesHaveTheirLabelsAndFormats) {
    auto [device, queue] = null_device(false);
    struct Case {
        std::string_view label;
        uint32_t rgba;
        bool srgb;
    };
    const Case cases[] = {
        {kFallbackWhiteLabel, kFallbackWhiteRgba, true},
        {kFallbackNormalLabel, kFallbackNormalRgba, false},
        {kFallbackMaskLabel, kFallbackMaskRgba, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto view = create_solid_texture(device, queue, c.rgba, c.srgb, c.label);
        ASSERT_TRUE(view) << error_text(view.error());
        auto desc = gpu::texture_descriptor(device, (*view)->texture);
        EXPECT_EQ(desc.label, c.label);
        EXPECT_EQ(desc.format, c.srgb ? gpu::TextureFormat::Rgba8UnormSrgb : gpu::TextureFormat::Rgba8Unorm);
        EXPECT_EQ(desc.usage, gpu::TextureUsageCopyDst | gpu::TextureUsageTextureBinding);
        EXPECT_EQ(desc.size.width, 1u);
        EXPECT_EQ(desc.mip_level_count, 1u);
        EXPECT_THAT(gpu::null_backend_log(device),
                    Contains(fmt::format("write_texture {} mip 0 1x1x1 bytes_per_row 4 rows_per_image 1", c.label)));
    }
}

TEST(TextureSources, MipChainWritesEveryLevelTightlyPacked) {
    auto [device, queue] = null_device(false);
    RgbaMipChain chain = build_rgba_mip_chain(pattern_image(300, 200), false);
    auto view = create_rgba_mip_texture(device, queue, "maps/wall.png", false, chain);
    ASSERT_TRUE(view) << error_text(view.error());
    auto writes = lines_with(device, "write_texture maps/wall.png");
    ASSERT_EQ(writes.size(), chain.levels.size());
    EXPECT_EQ(writes[0], "write_texture maps/wall.png mip 0 300x200x1 bytes_per_row 1200 rows_per_image 200");
    EXPECT_EQ(writes[1], "write_texture maps/wall.png mip 1 150x100x1 bytes_per_row 600 rows_per_image 100");
    EXPECT_EQ(writes.back(), fmt::format("write_texture maps/wall.png mip {} 1x1x1 bytes_per_row 4 rows_per_image 1",
                                         chain.levels.size() - 1));
    EXPECT_EQ(gpu::texture_descriptor(device, (*view)->texture).mip_level_count, chain.levels.size());
}

TEST(TextureSources, BcTexturesTakeTheirFormatAndBlockRows) {
    auto [device, queue] = null_device(true);
    RgbaMipChain chain = build_rgba_mip_chain(pattern_image(12, 8), false);
    struct Case {
        OxBcTexture texture;
        gpu::TextureFormat format;
    };
    const Case cases[] = {
        {encode_bc7(chain, true), gpu::TextureFormat::Bc7RgbaUnormSrgb},
        {encode_bc7(chain, false), gpu::TextureFormat::Bc7RgbaUnorm},
        {encode_bc5(chain), gpu::TextureFormat::Bc5RgUnorm},
    };
    int n = 0;
    for (const auto& c : cases) {
        const std::string label = fmt::format("bc_{}", n++);
        SCOPED_TRACE(label);
        auto made = create_bc_texture(device, queue, label, c.texture);
        ASSERT_TRUE(made) << error_text(made.error());
        EXPECT_EQ(made->texture, made->view->texture);
        auto desc = gpu::texture_descriptor(device, made->texture);
        EXPECT_EQ(desc.format, c.format);
        EXPECT_EQ(desc.mip_level_count, c.texture.mips.size());
        auto writes = lines_with(device, "write_texture " + label + " ");
        ASSERT_EQ(writes.size(), c.texture.mips.size());
        // 12 x 8 is 3 x 2 blocks of 16 bytes; 6 x 4 rounds up to 8 x 4; 3 x 2 and smaller are one block.
        EXPECT_EQ(writes[0], fmt::format("write_texture {} mip 0 12x8x1 bytes_per_row 48 rows_per_image 2", label));
        EXPECT_EQ(writes[1], fmt::format("write_texture {} mip 1 8x4x1 bytes_per_row 32 rows_per_image 1", label));
        EXPECT_EQ(writes[2], fmt::format("write_texture {} mip 2 4x4x1 bytes_per_row 16 rows_per_image 1", label));
    }
}

TEST(TextureSources, ViewsLiveUntilTheLastHolderLetsGo) {
    auto [device, queue] = null_device(false);
    const size_t before = gpu::live_object_count(device);
    auto view = create_solid_texture(device, queue, kFallbackWhiteRgba, true, kFallbackWhiteLabel);
    ASSERT_TRUE(view);
    SharedTextureView copy = *view;
    EXPECT_EQ(gpu::live_object_count(device), before + 2);  // texture and view
    view->reset();
    EXPECT_EQ(gpu::live_object_count(device), before + 2);
    copy.reset();
    EXPECT_EQ(gpu::live_object_count(device), before);
}

TEST(TextureSources, ImagesComeFromThePacksElseTheFallbackBytes) {
    TempDir temp;
    std::vector<uint8_t> corrupt = png_of(4, 4);
    corrupt.resize(corrupt.size() / 2);
    write_archive(temp / "01_test.zpak", {png_source("ui/logo.png", 3, 2), source("ui/broken.png", corrupt)});
    auto packs = open_pack_set(temp.path);
    ASSERT_TRUE(packs) << error_text(packs.error());
    const std::vector<uint8_t> fallback = png_of(5, 7);
    struct Case {
        const char* name;
        const PackSet* packs;
        std::string path;
        std::vector<uint8_t> fallback;
        uint32_t w, h;
    };
    const Case cases[] = {
        {"pack wins over valid fallback bytes", &*packs, "ui/logo.png", fallback, 3, 2},
        {"missing asset takes the fallback", &*packs, "ui/missing.png", fallback, 5, 7},
        {"no packs takes the fallback", nullptr, "ui/logo.png", fallback, 5, 7},
        {"corrupt pack image is not replaced by the fallback", &*packs, "ui/broken.png", fallback, 1, 1},
        {"no packs and no fallback", nullptr, "ui/logo.png", {}, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RgbaImage img = load_image_rgba8_or_fallback(c.packs, c.path, c.fallback);
        EXPECT_EQ(img.width, c.w);
        EXPECT_EQ(img.height, c.h);
        ASSERT_EQ(img.pixels.size(), size_t{c.w} * c.h * 4);
        if (c.w == 1) {
            EXPECT_EQ(img.pixels, (std::vector<uint8_t>{0, 0, 0, 0}));
        }
    }
}

OxBcTexture small_bc7() { return encode_bc7(build_rgba_mip_chain(pattern_image(8, 8), false), true); }

TEST(CacheWriter, WritesOnceAndNeverTouchesAnExistingFile) {
    TempDir temp;
    const auto target = temp / "m_0011223344556677_40.oxbc";
    write_ox_bc_cache_file(target, small_bc7());
    auto bytes = read_file_bytes(target);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(*bytes, write_ox_bc(small_bc7()));

    // A second writer leaves the file exactly as it was, time included.
    auto before = file_status_nofollow(target);
    ASSERT_TRUE(before);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    write_ox_bc_cache_file(target, encode_bc5(build_rgba_mip_chain(pattern_image(4, 4), false)));
    auto after = file_status_nofollow(target);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->mtime_unix_ns, before->mtime_unix_ns);
    EXPECT_EQ(*read_file_bytes(target), *bytes);

    // A folder standing at the name is left alone too.
    std::filesystem::create_directories(temp / "dir.oxbc");
    write_ox_bc_cache_file(temp / "dir.oxbc", small_bc7());
    EXPECT_TRUE(std::filesystem::is_directory(temp / "dir.oxbc"));

    // A file found damaged is replaced when the caller says so.
    ASSERT_TRUE(write_file_atomic(target, std::string_view("junk")));
    write_ox_bc_cache_file(target, small_bc7(), true);
    EXPECT_EQ(*read_file_bytes(target), write_ox_bc(small_bc7()));
}

TEST(CacheWriter, ParallelWritersLeaveOneWholeFileAndNoTemporaries) {
    TempDir temp;
    const auto target = temp / "3f2e1d0c0b0a0908_100.oxbc";
    const OxBcTexture texture = encode_bc7(build_rgba_mip_chain(pattern_image(64, 64), false), true);
    std::vector<std::thread> writers;
    for (int i = 0; i < 8; ++i) writers.emplace_back([&] { write_ox_bc_cache_file(target, texture); });
    for (auto& w : writers) w.join();
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(temp.path)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{target.filename().string()});
    auto parsed = read_ox_bc(*read_file_bytes(target));
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->mips.size(), texture.mips.size());
}

TEST(CacheWriter, FailedWritesAreSilentAndLeaveNothing) {
    TempDir temp;
    ASSERT_TRUE(write_file_atomic(temp / "not_a_folder", std::string_view("x")));
    write_ox_bc_cache_file(temp / "not_a_folder" / "a.oxbc", small_bc7());
    write_ox_bc_cache_file(temp / "missing" / "a.oxbc", small_bc7());
    EXPECT_FALSE(std::filesystem::exists(temp / "missing"));
}

TEST(CacheWriter, SweepRemovesOnlyStaleTemporaries) {
    TempDir temp;
    const char* stale[] = {"m_00aa_10.oxbc.1.tmp", "00bb_20.oxbc.417.tmp"};
    const char* kept[] = {"m_00aa_10.oxbc", "notes.tmp", "a.oxbc.x.tmp", ".oxbc.3.tmp", "a.oxbc.tmp", "vk_pso_v1.bin.tmp"};
    for (const char* n : stale) ASSERT_TRUE(write_file_atomic(temp / n, std::string_view("partial")));
    for (const char* n : kept) ASSERT_TRUE(write_file_atomic(temp / n, std::string_view("keep")));
    std::filesystem::create_directories(temp / "d.oxbc.7.tmp");
    std::filesystem::create_symlink(temp / "m_00aa_10.oxbc", temp / "l.oxbc.8.tmp");
    EXPECT_EQ(sweep_stale_cache_temp_files(temp.path), 2u);
    for (const char* n : stale) EXPECT_FALSE(std::filesystem::exists(temp / n)) << n;
    for (const char* n : kept) EXPECT_TRUE(std::filesystem::exists(temp / n)) << n;
    EXPECT_TRUE(std::filesystem::is_directory(temp / "d.oxbc.7.tmp"));
    EXPECT_TRUE(std::filesystem::is_symlink(temp / "l.oxbc.8.tmp"));
    EXPECT_EQ(sweep_stale_cache_temp_files(temp / "missing"), 0u);
}

}  // namespace
}  // namespace zo
