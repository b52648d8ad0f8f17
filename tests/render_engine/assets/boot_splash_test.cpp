// The loading screen: its pictures, font and version text and their fallbacks, the bar and label
// rules, the pass it records, and what it draws (compared with reviewed pictures).
#include "render_engine/assets/boot_splash.h"

#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <span>
#include <tuple>

#include "platform/gpu/gpu_test_support.h"
#include "platform/log.h"
#include "render_engine/assets/asset_test_support.h"
#include "support/allocation_counter.h"
#include "support/temp_dir.h"

ZO_DECLARE_EMBEDDED(zo_loading_wallpaper_jpg)

namespace zo {
namespace {

using test::PackFile;
using ::testing::HasSubstr;

const std::filesystem::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// ---- the bar and the labels ---------------------------------------------------------------------

TEST(BootSplashBar, SmoothsTowardTheTargetAtTheSpecifiedRates) {
    struct Case {
        const char* name;
        float displayed, target;
        uint8_t stage, previous_stage;
        float dt, expected;
    };
    const Case cases[] = {
        // 11 a second, a step of 0 counted as 0.0001 s: 0.5 + 0.3 * 0.0011.
        {"no time passed", 0.5f, 0.8f, 1, 1, 0.0f, 0.50033f},
        // A 1 s hitch counts as 0.08 s: 88 % of the way.
        {"a long frame", 0.5f, 0.8f, 1, 1, 1.0f, 0.764f},
        // Near the end the rate is 18: 1.44 of the way, held at all of it.
        {"a long frame near the end", 0.5f, 0.99f, 1, 1, 1.0f, 0.99f},
        {"a negative step", 0.5f, 0.8f, 1, 1, -3.0f, 0.50033f},
        {"nan step", 0.5f, 0.8f, 1, 1, NAN, 0.50033f},
        // Leaving the updater's stages jumps instead of sliding backwards.
        {"stage 5 to 1 jumps", 0.9f, 0.3f, 1, 5, 1.0f / 60, 0.3f},
        {"stage 7 to 0 jumps", 0.9f, 0.1f, 0, 7, 1.0f / 60, 0.1f},
        {"stage 1 to 2 slides", 0.3f, 0.6f, 2, 1, 1.0f / 60, 0.3f + 0.3f * 11.0f / 60.0f},
        {"stage 4 to 5 slides", 0.3f, 0.6f, 5, 4, 1.0f / 60, 0.3f + 0.3f * 11.0f / 60.0f},
        {"the first frame (no stage before) slides", 0.01f, 0.3f, 1, 255, 1.0f / 60, 0.01f + 0.29f * 11.0f / 60.0f},
        {"a target of 0 is held at 0.005", 0.005f, 0.0f, 0, 0, 1.0f, 0.005f},
        {"a target above 1 is held at 1", 1.0f, 7.0f, 0, 0, 1.0f, 1.0f},
        {"a nan target", 0.005f, NAN, 0, 0, 1.0f, 0.005f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(smooth_boot_progress(c.displayed, c.target, c.stage, c.previous_stage, c.dt), c.expected, 1e-5f);
    }
}

TEST(BootSplashBar, ThePercentStaysWithinOneAndAHundredAndAFullTargetArrivesQuickly) {
    EXPECT_EQ(boot_percent(0.005f), 1);
    EXPECT_EQ(boot_percent(0.0f), 1);
    EXPECT_EQ(boot_percent(0.424f), 42);
    EXPECT_EQ(boot_percent(1.0f), 100);
    float displayed = 0.5f;
    int frames = 0;
    while (boot_percent(displayed) < 100 && frames < 100) {
        displayed = smooth_boot_progress(displayed, 1.0f, 3, 3, 1.0f / 60);
        ++frames;
    }
    EXPECT_LE(frames, 15);
}

TEST(BootSplashLabels, StatusLineTakesTheStatusTextElseTheStageText) {
    EXPECT_EQ(boot_status_line("", 7, 100), "Applying client binary update, restarting...  [100%]");
    EXPECT_EQ(boot_status_line("", 0, 1), "Initializing 3D graphics engine, please wait.  [1%]");
    EXPECT_EQ(boot_status_line("", 4, 37), "Checking game file integrity & updates, please wait.  [37%]");
    // A status text replaces the stage's at every stage, 7 included.
    EXPECT_EQ(boot_status_line("Mounting game archives...", 7, 3), "Mounting game archives...  [3%]");
}

TEST(BootSplashLabels, VersionLabelShowsANewerOrUnreadableTarget) {
    struct Case {
        const char* installed;
        const char* detail;
        const char* expected;
    };
    const Case cases[] = {
        {"1.9.4", "1.9.5", "CLIENT v1.9.4  ->  v1.9.5"},
        {"1.9.4", "1.9.3", "CLIENT v1.9.4"},
        {"1.9.4", "", "CLIENT v1.9.4"},
        {"1.9.4", "1.9.4", "CLIENT v1.9.4"},
        {"1.9.4", "v1.9.4", "CLIENT v1.9.4"},  // the same version in another spelling
        {"1.9.9", "1.10.0", "CLIENT v1.9.9  ->  v1.10.0"},  // numbers, not text
        {"1.10.0", "1.9.9", "CLIENT v1.10.0"},
        {"1.9.4", "Fetching the manifest", "CLIENT v1.9.4  ->  vFetching the manifest"},
        {"dev", "1.0.0", "CLIENT vdev  ->  v1.0.0"},
    };
    for (const auto& c : cases) EXPECT_EQ(boot_version_label(c.installed, c.detail), c.expected) << c.detail;
}

TEST(BootSplashLabels, ParsesVersionTriples) {
    using Triple = std::array<uint32_t, 3>;
    struct Case {
        const char* text;
        std::optional<Triple> expected;
    };
    const Case cases[] = {
        {"v1.2.3", Triple{1, 2, 3}},
        {"VvV1.2.3", Triple{1, 2, 3}},
        {"1.2.3.4", Triple{1, 2, 3}},
        {"1.2.3.x", Triple{1, 2, 3}},  // further parts are not looked at
        {"+1.+2.+3", Triple{1, 2, 3}},
        {"4294967295.0.0", Triple{4294967295u, 0, 0}},
        {"1.2", std::nullopt},
        {"1.-2.3", std::nullopt},
        {"1..3", std::nullopt},
        {"1.2.", std::nullopt},
        {"1.2.3x", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1.2.4294967296", std::nullopt},
        {"1.++2.3", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(parse_version_triplet(c.text), c.expected) << c.text;
}

TEST(BootSplashLabels, TheShadowFollowsTheGlyphCoverage) {
    std::vector<uint8_t> px(size_t{32} * 32 * 4, 0);
    px[(10 * 32 + 10) * 4] = 255;  // one fully covered texel at (10, 10)
    add_label_shadow(px, 32, 32);
    auto at = [&](int x, int y) { return std::array{px[(y * 32 + x) * 4], px[(y * 32 + x) * 4 + 1], px[(y * 32 + x) * 4 + 3]}; };
    // The offset shadow: 0.9 * 0.6 = 0.54 -> 138; the halo: 0.64 -> 163.
    EXPECT_EQ(at(12, 12), (std::array<uint8_t, 3>{0, 138, 255}));
    EXPECT_EQ(at(11, 11), (std::array<uint8_t, 3>{0, 163, 255}));
    EXPECT_EQ(at(10, 10), (std::array<uint8_t, 3>{255, 163, 255}));  // within its own halo
    EXPECT_EQ(at(20, 20), (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_EQ(at(14, 14), (std::array<uint8_t, 3>{0, 0, 0}));
}

TEST(BootSplashLabels, TheStatusLabelIsCentredAndTheBracketSitsAfterTheText) {
    BootFontPtr font = load_boot_font(nullptr);
    ASSERT_TRUE(font);
    std::vector<uint8_t> px(size_t{kStatusLabelWidth} * kStatusLabelHeight * 4, 0);
    const std::string text = "Loading world map resources, please wait.";
    const std::u32string line = U"Loading world map resources, please wait.  [42%]";
    const float bracket = compose_status_label(*font, line, text.size(), px);
    // Touched columns and rows: everything between the label's margins, the baseline at row 43.
    int first = kStatusLabelWidth, last = -1, top = kStatusLabelHeight, bottom = -1;
    for (int y = 0; y < int(kStatusLabelHeight); ++y)
        for (int x = 0; x < int(kStatusLabelWidth); ++x)
            if (px[(size_t(y) * kStatusLabelWidth + x) * 4] > 0) {
                first = std::min(first, x), last = std::max(last, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
                EXPECT_EQ(px[(size_t(y) * kStatusLabelWidth + x) * 4 + 3], 255);
            }
    ASSERT_GE(last, 0);
    EXPECT_GT(first, 16);
    EXPECT_LT(last, int(kStatusLabelWidth) - 16);
    EXPECT_LE(bottom, 43 + 9);  // descenders below the baseline
    EXPECT_GE(top, 43 - 31);
    // The line with its percent allowance is centred: equal margins within a glyph's width.
    const float local_first = first - kStatusLabelWidth / 2.0f;
    EXPECT_GT(bracket, local_first);
    EXPECT_LT(bracket, last - kStatusLabelWidth / 2.0f);
    EXPECT_NEAR(-local_first, bracket + 97.11f, 40.0f);
}

// ---- inputs and their fallbacks -----------------------------------------------------------------

TEST(BootSplashInputs, InstalledVersionComesFromVersionJsonOrIs194) {
    struct Case {
        const char* name;
        std::optional<std::string> file;  // none: no file
        const char* expected;
    };
    const std::string huge = "{\"version\":\"2.0.1\",\"pad\":\"" + std::string(70 * 1024, 'x') + "\"}";
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF{\"version\":\"2.0.1\"}", "2.0.1"},
        {"two byte-order marks", "\xEF\xBB\xBF\xEF\xBB\xBF{\"version\":\"2.0.1\"}", "2.0.1"},
        {"plain", "{\"version\": \"1.9.5\", \"channel\": \"live\"}", "1.9.5"},
        {"empty version", "{\"version\":\"\"}", "1.9.4"},
        {"numeric version", "{\"version\":201}", "1.9.4"},
        {"no version key", "{\"name\":\"client\"}", "1.9.4"},
        {"not an object", "[\"2.0.1\"]", "1.9.4"},
        {"not json", "version=2.0.1", "1.9.4"},
        {"empty file", "", "1.9.4"},
        {"invalid utf-8", "{\"version\":\"2.0\xff\"}", "1.9.4"},
        {"larger than the cap", huge, "1.9.4"},
        {"no file", std::nullopt, "1.9.4"},
    };
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        if (c.file) std::ofstream(dir / "version.json", std::ios::binary) << *c.file;
        lines.clear();
        EXPECT_EQ(read_installed_version(dir.path), c.expected);
        // A file that is there but unusable says so once; a missing one is a developer build.
        EXPECT_EQ(lines.size(), c.file && c.expected == std::string_view("1.9.4") ? 1u : 0u)
            << ::testing::PrintToString(lines);
    }
    set_log_sink({});
    EXPECT_EQ(read_installed_version({}), "1.9.4");  // no program path at all
}

TEST(BootSplashInputs, FontFromThePacksFallsToTheBuiltInOneNotToRegular) {
    const std::vector<uint8_t> good = test::file_bytes(kDejaVuSans);
    const std::vector<uint8_t> broken(4096, 0x5A);
    struct Case {
        const char* name;
        std::vector<PackFile> files;
        BootFontSource expected;
    };
    const Case cases[] = {
        {"broken SemiBold, good Regular", {{std::string(kBootFontSemiBoldPath), broken}, {std::string(kBootFontRegularPath), good}},
         BootFontSource::Embedded},
        {"good SemiBold", {{std::string(kBootFontSemiBoldPath), good}, {std::string(kBootFontRegularPath), broken}},
         BootFontSource::PackSemiBold},
        {"only Regular", {{std::string(kBootFontRegularPath), good}}, BootFontSource::PackRegular},
        {"broken Regular only", {{std::string(kBootFontRegularPath), broken}}, BootFontSource::Embedded},
        {"no font", {{"ui/loading/readme.txt", {1, 2, 3}}}, BootFontSource::Embedded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const PackSet packs = test::pack_set_of(dir.path, c.files);
        BootFontPtr font = load_boot_font(&packs);
        ASSERT_TRUE(font);
        EXPECT_EQ(boot_font_source(*font), c.expected);
    }
    BootFontPtr builtin = load_boot_font(nullptr);
    ASSERT_TRUE(builtin);
    EXPECT_EQ(boot_font_source(*builtin), BootFontSource::Embedded);
}

TEST(BootSplashInputs, PicturesThatDoNotDecodeBecomeOneTexelOfTheFallback) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        uint32_t max_side;
    };
    // A PNG header that declares 20000 x 20000 (its IHDR CRC made with Python's zlib.crc32).
    const std::vector<uint8_t> huge_png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                           0, 0, 0x4E, 0x20, 0, 0, 0x4E, 0x20, 8, 6, 0, 0, 0, 0xE3, 0x70, 0x46, 0x39};
    const auto builtin = embedded_bytes(zo_loading_wallpaper_jpg, zo_loading_wallpaper_jpg_size);
    const std::vector<uint8_t> wallpaper(builtin.begin(), builtin.end());
    const Case cases[] = {
        {"empty", {}, kOxBcMaxSide},
        {"garbage", std::vector<uint8_t>(512, 0x33), kOxBcMaxSide},
        {"truncated JPEG", std::vector<uint8_t>(wallpaper.begin(), wallpaper.begin() + 200), kOxBcMaxSide},
        {"declares 20000 a side", huge_png, kOxBcMaxSide},
        {"wider than the device allows", wallpaper, 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RgbaImage image = decode_image_or_solid(c.bytes, kWallpaperFallbackPixel, c.max_side);
        EXPECT_EQ(image.width, 1u);
        EXPECT_EQ(image.height, 1u);
        EXPECT_EQ(image.pixels, (std::vector<uint8_t>{8, 7, 12, 255}));
    }
    // As the wallpaper frame: blue first, opaque.
    const VideoFrame frame = wallpaper_frame(decode_image_or_solid({}, kWallpaperFallbackPixel));
    EXPECT_EQ(frame.levels[0], (std::vector<uint8_t>{12, 7, 8, 255}));
    EXPECT_EQ(capped_mip_levels(1, 1, kWallpaperMaxLevels), 1u);
    EXPECT_EQ(capped_mip_levels(1920, 1080, kWallpaperMaxLevels), 5u);
    EXPECT_EQ(capped_mip_levels(1390, 892, kLogoMaxLevels), 7u);
    EXPECT_EQ(capped_mip_levels(64, 32, kLogoMaxLevels), 7u);
    EXPECT_EQ(capped_mip_levels(63, 32, kLogoMaxLevels), 6u);
}

TEST(BootSplashInputs, TheLogoIsPremultipliedInLinearLight) {
    RgbaImage logo;
    logo.width = 4;
    logo.height = 2;
    // Half-covered mid grey, a fully transparent red, an opaque white, an opaque black; twice.
    const uint8_t row[16] = {128, 128, 128, 128, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255};
    logo.pixels.resize(32);
    std::copy(row, row + 16, logo.pixels.begin());
    std::copy(row, row + 16, logo.pixels.begin() + 16);
    const auto levels = premultiplied_logo_levels(logo, 3);
    ASSERT_EQ(levels.size(), 3u);
    EXPECT_EQ(levels[1].width, 2u);
    EXPECT_EQ(levels[2].width, 1u);
    // sRGB 128 is linear 0.21586; times a = 128/255 it is 0.10835, which encodes as 92.547 -> 93
    // (worked with Python's floats). The transparent red keeps no colour.
    EXPECT_EQ(std::vector<uint8_t>(levels[0].pixels.begin(), levels[0].pixels.begin() + 16),
              (std::vector<uint8_t>{93, 93, 93, 128, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 255}));
    // The reductions filter premultiplied colour: no red leaks out of the transparent texels.
    for (const auto& level : levels)
        for (size_t i = 0; i < level.pixels.size(); i += 4) {
            EXPECT_LE(std::abs(int(level.pixels[i]) - int(level.pixels[i + 1])), 1) << i;
            if (level.pixels[i + 3] == 0) {
                EXPECT_EQ(level.pixels[i], 0);
            }
        }
}

// ---- the renderer on a recording device ---------------------------------------------------------

struct BootSplashRecorded : ::testing::Test {
    test::NullGpu g = test::make_null_gpu();
    test::TempDir dir;
    ManualClock clock_state;

    BootSplashRenderer make() {
        BootSplashSources sources;
        sources.program_dir = dir.path;
        sources.clock = manual_clock(clock_state);
        auto splash = create_boot_splash(g.device, g.queue, gpu::TextureFormat::Bgra8UnormSrgb, nullptr, sources);
        EXPECT_TRUE(splash) << (splash ? "" : error_text(splash.error()));
        return splash ? std::move(*splash) : BootSplashRenderer{};
    }
    // Targets without CopyDst take the kept backdrop by a full-screen pass, with it by a copy.
    gpu::TextureUsages target_usage = gpu::TextureUsageRenderAttachment;
    gpu::Texture last_target;
    gpu::TextureView target(uint32_t w = 64, uint32_t h = 36) {
        auto t = gpu::create_texture(g.device, {"target", {w, h, 1}, 1, 1, gpu::TextureDimension::D2,
                                                gpu::TextureFormat::Bgra8UnormSrgb, target_usage, {}});
        EXPECT_TRUE(t);
        last_target = *t;
        return *gpu::create_texture_view(g.device, *t);
    }
    std::vector<gpu::RecordedCommand> frame(BootSplashRenderer& s, float alpha, float transition, uint32_t w = 64,
                                            uint32_t h = 36, float progress = 0.5f, uint8_t stage = 1) {
        gpu::clear_null_backend_record(g.device);
        auto encoder = gpu::create_command_encoder(g.device, "frame");
        // A frame of no size still draws into a target of some size.
        const gpu::TextureView view = w && h ? target(w, h) : target();
        draw_boot_splash(s, encoder, g.queue, view, last_target, w, h, progress, stage, alpha, transition, 1.0f / 60);
        auto commands = gpu::finish(std::move(encoder));
        EXPECT_TRUE(commands) << (commands ? "" : error_text(commands.error()));
        EXPECT_TRUE(gpu::queue_submit(g.queue, {*commands}));
        return gpu::null_backend_commands(g.device);
    }
};

template <typename T>
std::vector<const T*> commands_of(const std::vector<gpu::RecordedCommand>& rec) {
    std::vector<const T*> out;
    for (const auto& c : rec)
        if (auto* p = std::get_if<T>(&c)) out.push_back(p);
    return out;
}

TEST_F(BootSplashRecorded, BuiltWithoutPacksFromTheEmbeddedData) {
    BootSplashRenderer s = make();
    ASSERT_TRUE(s.gpu);
    EXPECT_EQ(s.wallpaper_width, 1920u);
    EXPECT_EQ(s.wallpaper_height, 1080u);
    EXPECT_EQ(s.gpu->keyart_levels, 5u);
    EXPECT_EQ(gpu::texture_descriptor(g.device, s.gpu->keyart).mip_level_count, 5u);
    const auto logo = gpu::texture_descriptor(g.device, s.gpu->logo);
    EXPECT_EQ(logo.size.width, 1390u);
    EXPECT_EQ(logo.size.height, 892u);
    EXPECT_EQ(logo.mip_level_count, 7u);
    EXPECT_FLOAT_EQ(s.art_aspect, 1920.0f / 1080.0f);
    EXPECT_FLOAT_EQ(s.logo_aspect, 1390.0f / 892.0f);
    ASSERT_TRUE(s.font);
    EXPECT_EQ(boot_font_source(*s.font), BootFontSource::Embedded);
    EXPECT_EQ(s.installed_version, "1.9.4");
    EXPECT_FALSE(s.video);  // no clip anywhere near the tests
    EXPECT_EQ(s.displayed_progress, 0.01f);
    EXPECT_EQ(s.bracket_x, 9999.0f);
}

TEST_F(BootSplashRecorded, APackWallpaperThatDoesNotDecodeIsOneDarkTexel) {
    const PackSet packs = test::pack_set_of(dir.path, {{std::string(kLoadingWallpaperPath), std::vector<uint8_t>(900, 7)}});
    BootSplashSources sources;
    sources.program_dir = dir.path;
    auto s = create_boot_splash(g.device, g.queue, gpu::TextureFormat::Bgra8UnormSrgb, &packs, sources);
    ASSERT_TRUE(s) << error_text(s.error());
    EXPECT_EQ(s->wallpaper_width, 1u);
    EXPECT_EQ(s->wallpaper_height, 1u);
    EXPECT_EQ(s->gpu->keyart_levels, 1u);
    EXPECT_EQ(s->art_aspect, 1.0f);
    // The logo still comes from the program.
    EXPECT_EQ(gpu::texture_descriptor(g.device, s->gpu->logo).size.width, 1390u);
}

TEST_F(BootSplashRecorded, OnePassWhoseLoadAndLayersFollowTheBlendInputs) {
    BootSplashRenderer s = make();
    s.keep_backdrop = false;  // the backdrop as drawn every frame; the kept one is tested below
    struct Case {
        const char* name;
        float alpha, transition;
        gpu::LoadOp load;
        size_t draws;
        size_t first_pipeline;
        bool sharp;  // the backdrop without the blur: the transition has not begun blurring
    };
    const Case cases[] = {
        // The sharp backdrop by region at 64 x 36: the edges whole (top, left, right, bottom), the
        // inside with the motes, then with the motes and the bottom band; the chrome in one.
        {"boot", 1.0f, 0.0f, gpu::LoadOp::Clear, 7, 0, true},
        {"half faded", 0.5f, 0.0f, gpu::LoadOp::Load, 2, 1, true},
        {"account screens", 1.0f, 0.6f, gpu::LoadOp::Clear, 2, 0, false},
        {"transition done", 1.0f, 1.0f, gpu::LoadOp::Clear, 1, 0, false},
        {"nearly done", 1.0f, 0.995f, gpu::LoadOp::Clear, 1, 0, false},
        {"first world frames", 0.3f, 1.0f, gpu::LoadOp::Load, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto rec = frame(s, c.alpha, c.transition);
        const auto passes = commands_of<gpu::CmdBeginRenderPass>(rec);
        ASSERT_EQ(passes.size(), 1u);
        EXPECT_EQ(passes[0]->desc.label, "BootSplash_Pass");
        ASSERT_EQ(passes[0]->desc.color_attachments.size(), 1u);
        const auto& colour = passes[0]->desc.color_attachments[0];
        EXPECT_EQ(colour.load_op, c.load);
        EXPECT_EQ(colour.store_op, gpu::StoreOp::Store);
        if (c.load == gpu::LoadOp::Clear) {
            EXPECT_DOUBLE_EQ(colour.clear_value.r, 0.002);
            EXPECT_DOUBLE_EQ(colour.clear_value.b, 0.004);
        }
        EXPECT_FALSE(passes[0]->desc.depth_stencil_attachment);
        const auto draws = commands_of<gpu::CmdDraw>(rec);
        ASSERT_EQ(draws.size(), c.draws);
        for (auto* d : draws) EXPECT_EQ(d->vertex_count, 3u);
        const auto pipelines = commands_of<gpu::CmdSetRenderPipeline>(rec);
        ASSERT_EQ(pipelines.size(), c.draws);
        ASSERT_TRUE(s.gpu->sharp_backdrops[c.first_pipeline]);
        EXPECT_EQ(pipelines[0]->pipeline,
                  c.sharp ? s.gpu->sharp_backdrops[c.first_pipeline] : s.gpu->pipelines[c.first_pipeline]);
        if (c.draws == 2) {
            EXPECT_EQ(pipelines[1]->pipeline, s.gpu->pipelines[2]);
        }
        if (c.draws == 7) {
            const gpu::RenderPipeline whole = s.gpu->sharp_backdrops[0];
            const auto& inner = s.gpu->sharp_inner_backdrops;
            const std::vector<gpu::RenderPipeline> expected{whole, whole, inner[1], inner[2], whole, whole, s.gpu->pipelines[2]};
            for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pipelines[i]->pipeline, expected[i]) << i;
        }
        // One uniform write of the whole block a frame.
        const auto writes = commands_of<gpu::CmdWriteBuffer>(rec);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0]->size, sizeof(BootUniforms));
    }
}

TEST_F(BootSplashRecorded, UniformsCarryTheFrameState) {
    BootSplashRenderer s = make();
    clock_state.now_ns = 2'500'000'000;
    frame(s, 1.7f, -2.0f, 0, 0, 0.5f, 1);
    const BootUniforms& u = s.last_uniforms;
    EXPECT_EQ(u.viewport_time_prog[0], 1.0f);  // a size of 0 is sent as 1
    EXPECT_EQ(u.viewport_time_prog[1], 1.0f);
    EXPECT_FLOAT_EQ(u.viewport_time_prog[2], 2.5f);
    EXPECT_EQ(u.viewport_time_prog[3], s.displayed_progress);
    EXPECT_EQ(u.state_params[0], 1.0f);  // master alpha held to 0..1
    EXPECT_FLOAT_EQ(u.state_params[1], 1920.0f / 1080.0f);
    EXPECT_EQ(u.state_params[2], s.bracket_x);
    EXPECT_LT(s.bracket_x, 768.0f);
    EXPECT_FLOAT_EQ(u.state_params[3], 1390.0f / 892.0f);
    EXPECT_EQ(u.auth_params, (std::array<float, 4>{0.0f, 0.0f, 0.0f, 0.0f}));
}

TEST_F(BootSplashRecorded, LabelsAreComposedOnlyWhenTheirTextChanges) {
    BootSplashRenderer s = make();
    BootProgress progress;
    auto glyphs = [&] { return boot_font_glyphs_rasterised(*s.font); };
    auto texture_writes = [](const std::vector<gpu::RecordedCommand>& rec) { return commands_of<gpu::CmdWriteTexture>(rec).size(); };
    // The first frame composes both labels.
    sync_boot_texts(s, progress);
    auto rec = frame(s, 1.0f, 0.0f, 64, 36, 0.01f, 0);
    EXPECT_EQ(texture_writes(rec), 2u);
    EXPECT_EQ(s.status_label, "Initializing 3D graphics engine, please wait.  [1%]");
    EXPECT_EQ(s.version_label, "CLIENT v1.9.4");
    const uint64_t after_first = glyphs();
    EXPECT_GT(after_first, 0u);
    // Progress and texts unchanged: nothing is rasterised or uploaded.
    for (int i = 0; i < 20; ++i) {
        sync_boot_texts(s, progress);
        rec = frame(s, 1.0f, 0.0f, 64, 36, 0.01f, 0);
        EXPECT_EQ(texture_writes(rec), 0u);
    }
    EXPECT_EQ(glyphs(), after_first);
    // A new status text recomposes the status label alone.
    set_boot_progress_str(progress, 0, 10, "Mounting game archives...");
    sync_boot_texts(s, progress);
    rec = frame(s, 1.0f, 0.0f, 64, 36, 0.01f, 0);
    EXPECT_EQ(texture_writes(rec), 1u);
    EXPECT_EQ(s.status_label, "Mounting game archives...  [1%]");
    EXPECT_GT(glyphs(), after_first);
    // The updater's target version recomposes the version label.
    set_boot_detail_text(progress, "1.9.5");
    sync_boot_texts(s, progress);
    frame(s, 1.0f, 0.0f, 64, 36, 0.01f, 0);
    EXPECT_EQ(s.version_label, "CLIENT v1.9.4  ->  v1.9.5");
    // A stage-7 frame with an empty status and a full bar.
    set_boot_stage(progress, 7, 1000);
    sync_boot_texts(s, progress);
    s.displayed_progress = 1.0f;
    frame(s, 1.0f, 0.0f, 64, 36, 1.0f, 7);
    EXPECT_EQ(s.status_label, "Applying client binary update, restarting...  [100%]");
}

TEST_F(BootSplashRecorded, WithoutAVideoTheStartIsRetriedEverySixTenthsOfDrawing) {
    BootSplashRenderer s = make();
    ASSERT_FALSE(s.video);
    // Frames of 1/60 s count towards the 0.6 s between attempts.
    for (int i = 0; i < 2; ++i) frame(s, 1.0f, 0.0f);
    EXPECT_NEAR(s.video_retry_timer, 2.0f / 60, 1e-6f);
    s.video_retry_timer = 0.55f;
    frame(s, 1.0f, 0.0f);  // + 1/60
    EXPECT_NEAR(s.video_retry_timer, 0.55f + 1.0f / 60, 1e-6f);
    for (int i = 0; i < 4; ++i) frame(s, 1.0f, 0.0f);
    EXPECT_LT(s.video_retry_timer, 0.1f);  // an attempt was made and found nothing
    EXPECT_FALSE(s.video);
}

// A decoded video frame, waiting to be uploaded over the wallpaper: `texel`(x, y) gives its BGRA.
template <typename Texel>
void publish_video_frame_of(BootSplashRenderer& s, Texel&& texel) {
    if (!s.video) s.video.emplace(std::make_shared<BgVideoShared>());
    BgVideoShared& shared = *s.video->shared;
    shared.width = s.wallpaper_width;
    shared.height = s.wallpaper_height;
    shared.published = alloc_video_frame(shared.width, shared.height);
    std::vector<uint8_t>& level0 = shared.published.levels[0];
    for (uint32_t y = 0; y < shared.height; ++y)
        for (uint32_t x = 0; x < shared.width; ++x) {
            const std::array<uint8_t, 4> bgra = texel(x, y);
            std::copy(bgra.begin(), bgra.end(), level0.begin() + (size_t{y} * shared.width + x) * 4);
        }
    build_video_mips(shared.width, shared.height, shared.published);
    ++shared.frame_counter;
}
// One of one colour.
void publish_video_frame(BootSplashRenderer& s, std::array<uint8_t, 4> bgra) {
    publish_video_frame_of(s, [&](uint32_t, uint32_t) { return bgra; });
}

// Hashed noise: neighbouring texels unlike, so every filter weight shows.
std::array<uint8_t, 4> video_noise(uint32_t x, uint32_t y) {
    uint32_t h = (x * 73856093u) ^ (y * 19349663u);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return std::array<uint8_t, 4>{uint8_t(h), uint8_t(h >> 8), uint8_t(h >> 16), 255};
}

// Hard-edged blocks `side` texels wide and 40 high: every texel and filter weight shows at their edges.
std::array<uint8_t, 4> video_blocks(uint32_t x, uint32_t y, uint32_t side) {
    const bool lit = ((x / side) + (y / 40)) % 2 == 0;
    return lit ? std::array<uint8_t, 4>{230, 200, 255, 255} : std::array<uint8_t, 4>{10, 20, 5, 255};
}

// A window size to draw a playing video at; `new_frame` shows the blocks from that case on.
struct VideoCase {
    const char* name;
    uint32_t w, h;
    bool new_frame;
};

// Opaque at the end of the account-screen transition the backdrop is drawn into a texture of the
// target's size once and put back from it, until the size or the key art changes; any other frame
// draws as it always has and leaves the kept backdrop alone.
TEST_F(BootSplashRecorded, AtTheEndOfTheTransitionTheBackdropIsDrawnOnceAndPutBack) {
    BootSplashRenderer s = make();
    struct Step {
        const char* name;
        float alpha, transition;
        uint32_t w, h;
        bool video_frame;  // a new key art first
        bool drawn_again;  // the backdrop drawn into the kept texture in this frame
        bool put_back;     // the target filled from the kept texture
    };
    const Step steps[] = {
        {"first steady frame", 1.0f, 1.0f, 64, 36, false, true, true},
        {"second", 1.0f, 1.0f, 64, 36, false, false, true},
        {"third", 1.0f, 1.0f, 64, 36, false, false, true},
        {"resized", 1.0f, 1.0f, 80, 45, false, true, true},
        {"resized, next frame", 1.0f, 1.0f, 80, 45, false, false, true},
        {"in the transition", 1.0f, 0.5f, 80, 45, false, false, false},
        {"fading out over the world", 0.5f, 1.0f, 80, 45, false, false, false},
        {"steady again", 1.0f, 1.0f, 80, 45, false, false, true},
        {"a video frame", 1.0f, 1.0f, 80, 45, true, true, true},
        {"after it", 1.0f, 1.0f, 80, 45, false, false, true},
        {"a video frame while fading", 0.5f, 1.0f, 80, 45, true, false, false},
        {"steady after it", 1.0f, 1.0f, 80, 45, false, true, true},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        if (st.video_frame) publish_video_frame(s, {40, 80, 120, 255});
        const auto rec = frame(s, st.alpha, st.transition, st.w, st.h);
        // Once a video shows, the kept backdrop is drawn from its quarter-size key art, drawn first
        // from the key art's levels 3 and 4 fetched into their float copy: three passes.
        const size_t quarter = st.drawn_again && boot_video_showing(s) ? 3 : 0;
        const auto passes = commands_of<gpu::CmdBeginRenderPass>(rec);
        ASSERT_EQ(passes.size(), st.drawn_again ? 2u + quarter : 1u);
        EXPECT_EQ(passes.back()->desc.label, "BootSplash_Pass");
        const auto pipelines = commands_of<gpu::CmdSetRenderPipeline>(rec);
        ASSERT_FALSE(pipelines.empty());
        if (st.drawn_again) {
            // Into the kept texture, at the frame's size, with the opaque backdrop.
            ASSERT_TRUE(s.gpu->cached_backdrop);
            const auto kept = gpu::texture_descriptor(g.device, s.gpu->cached_backdrop);
            EXPECT_EQ(kept.size.width, st.w);
            EXPECT_EQ(kept.size.height, st.h);
            EXPECT_EQ(kept.format, gpu::TextureFormat::Bgra8UnormSrgb);
            EXPECT_EQ(passes[quarter]->desc.color_attachments[0].view, s.gpu->cached_backdrop_view);
            EXPECT_EQ(pipelines[quarter]->pipeline, quarter ? s.gpu->preblurred_pipeline : s.gpu->pipelines[0]);
        }
        const bool backdrop_drawn =
            std::any_of(pipelines.begin(), pipelines.end(), [&](const gpu::CmdSetRenderPipeline* p) {
                return p->pipeline == s.gpu->pipelines[0] || p->pipeline == s.gpu->pipelines[1] ||
                       p->pipeline == s.gpu->preblurred_pipeline;
            });
        EXPECT_EQ(backdrop_drawn, st.drawn_again || !st.put_back);
        EXPECT_EQ(pipelines.back()->pipeline == s.gpu->copy_pipeline, st.put_back);
        // The frame put back draws nothing else: no motes, no chrome over it. Each pass draws once,
        // but the kept backdrop from the quarter, drawn by its seven regions at 80 x 45.
        if (st.put_back) {
            std::vector<size_t> draws_per_pass;
            for (const auto& c : rec) {
                if (std::get_if<gpu::CmdBeginRenderPass>(&c)) draws_per_pass.push_back(0);
                if (std::get_if<gpu::CmdDraw>(&c)) ++draws_per_pass.back();
            }
            std::vector<size_t> expected;
            if (quarter) expected = {1, 1, 1, 7};
            else if (st.drawn_again) expected = {1};
            expected.push_back(1);
            EXPECT_EQ(draws_per_pass, expected);
        }
    }
}

// Into a target that takes a copy (a copy destination of the kept texture's format) the kept
// backdrop is copied, not drawn; while a video plays, a frame whose video has not advanced draws
// no backdrop at all, and a new video frame evaluates the blurred key art once, at a quarter of
// the size (rounded up), before the full-size backdrop is drawn from it. Any other target, or a
// frame of another size, is still served.
TEST_F(BootSplashRecorded, APlayingVideosBackdropIsDrawnOncePerFrameFromAQuarterAndCopied) {
    BootSplashRenderer s = make();
    target_usage = gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopyDst;
    struct Step {
        const char* name;
        uint32_t w, h;
        bool video_frame;       // a new video frame first
        bool copy_target;       // the target takes a copy
        bool drawn_again;       // the kept backdrop drawn in this frame
        bool quarter;           // from the quarter-size key art
        uint32_t qw, qh;        // its size
    };
    const Step steps[] = {
        {"the wallpaper, first steady frame", 64, 36, false, true, true, false, 0, 0},
        {"the wallpaper, steady", 64, 36, false, true, false, false, 0, 0},
        {"the first video frame", 64, 36, true, true, true, true, 16, 9},
        {"the video has not advanced", 64, 36, false, true, false, false, 0, 0},
        {"nor now", 64, 36, false, true, false, false, 0, 0},
        {"a new video frame", 64, 36, true, true, true, true, 16, 9},
        {"resized to sides that do not divide by four", 81, 46, false, true, true, true, 21, 12},
        {"steady at that size", 81, 46, false, true, false, false, 0, 0},
        {"one pixel", 1, 1, true, true, true, true, 1, 1},
        {"a target without CopyDst", 1, 1, false, false, false, false, 0, 0},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        target_usage = gpu::TextureUsageRenderAttachment | (st.copy_target ? gpu::TextureUsages{gpu::TextureUsageCopyDst} : gpu::TextureUsages{0});
        if (st.video_frame) publish_video_frame(s, {40, 80, 120, 255});
        const uint64_t draws = s.gpu->kept_backdrop_draws, quarters = s.gpu->quarter_keyart_draws;
        const auto rec = frame(s, 1.0f, 1.0f, st.w, st.h);
        EXPECT_EQ(s.gpu->kept_backdrop_draws - draws, st.drawn_again ? 1u : 0u);
        EXPECT_EQ(s.gpu->quarter_keyart_draws - quarters, st.quarter ? 1u : 0u);
        const auto passes = commands_of<gpu::CmdBeginRenderPass>(rec);
        const auto pipelines = commands_of<gpu::CmdSetRenderPipeline>(rec);
        const auto draws_recorded = commands_of<gpu::CmdDraw>(rec);
        // The quarter-size key art after the key art's levels 3 and 4 are fetched into its copy.
        const size_t backdrop_passes = (st.drawn_again ? 1u : 0u) + (st.quarter ? 3u : 0u);
        ASSERT_EQ(passes.size(), backdrop_passes + (st.copy_target ? 0u : 1u));
        // One draw a pass, but the kept backdrop from the quarter: by region where the window has
        // an inside (at these sizes: the edges whole, top, left, right, bottom; the inside above
        // the bottom band, then with it; each without the edge shading and the motes).
        const bool by_region = st.quarter && st.w > 1;
        EXPECT_EQ(draws_recorded.size(), passes.size() + (by_region ? 5u : 0u));
        if (by_region) {
            const auto& inner = s.gpu->preblurred_inner;
            const gpu::RenderPipeline whole = s.gpu->preblurred_pipeline;
            const std::vector<gpu::RenderPipeline> expected{whole, whole, inner[0], inner[1], whole, whole};
            ASSERT_GE(pipelines.size(), 3 + expected.size());
            for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(pipelines[3 + i]->pipeline, expected[i]) << i;
        }
        if (st.quarter) {
            ASSERT_TRUE(s.gpu->keyart_quarter);
            const auto q = gpu::texture_descriptor(g.device, s.gpu->keyart_quarter);
            EXPECT_EQ(q.size.width, st.qw);
            EXPECT_EQ(q.size.height, st.qh);
            EXPECT_EQ(q.format, kQuarterKeyartFormat);
            ASSERT_GE(passes.size(), 3u);
            ASSERT_GE(pipelines.size(), 4u);
            for (size_t i = 0; i < 2; ++i) {
                EXPECT_EQ(passes[i]->desc.color_attachments[0].view, s.gpu->keyart_levels_copy_targets[i]);
                EXPECT_EQ(pipelines[i]->pipeline, s.gpu->keyart_level_fetches[i]);
            }
            const auto copy = gpu::texture_descriptor(g.device, s.gpu->keyart_levels_copy);
            EXPECT_EQ(copy.size.width, video_level_side(s.wallpaper_width, 3));
            EXPECT_EQ(copy.size.height, video_level_side(s.wallpaper_height, 3));
            EXPECT_EQ(copy.mip_level_count, 2u);
            EXPECT_EQ(copy.format, gpu::TextureFormat::Rgba32Float);
            EXPECT_EQ(passes[2]->desc.color_attachments[0].view, s.gpu->keyart_quarter_view);
            EXPECT_EQ(pipelines[2]->pipeline, s.gpu->copied_keyart_pipeline);
            EXPECT_EQ(pipelines[3]->pipeline, s.gpu->preblurred_pipeline);
        }
        const auto copies = commands_of<gpu::CmdCopyTextureToTexture>(rec);
        if (st.copy_target) {
            ASSERT_EQ(copies.size(), 1u);
            EXPECT_EQ(copies[0]->src.texture, s.gpu->cached_backdrop);
            EXPECT_EQ(copies[0]->dst.texture, last_target);
            EXPECT_EQ(copies[0]->size.width, st.w);
            EXPECT_EQ(copies[0]->size.height, st.h);
        } else {
            EXPECT_TRUE(copies.empty());
            EXPECT_EQ(passes.back()->desc.label, "BootSplash_Pass");
            EXPECT_EQ(pipelines.back()->pipeline, s.gpu->copy_pipeline);
        }
    }
    // Released with the kept backdrop.
    release_cached_backdrop(*s.gpu);
    EXPECT_FALSE(s.gpu->keyart_quarter);
    EXPECT_FALSE(s.gpu->quarter_bind_group);
}

// On a CPU adapter the login screen's kept backdrop takes every other new video frame: the frame
// after one shown is passed over (marked taken, so the decoder publishes the next, but not
// uploaded) and the kept backdrop is not drawn again for it. Before the transition's end, and
// without the switch, every new frame is shown.
TEST_F(BootSplashRecorded, OnACpuAdapterTheLoginBackdropIsDrawnAtHalfTheVideosRate) {
    struct Step {
        const char* name;
        float transition;
        bool shown;    // uploaded into the key art
        bool redrawn;  // the kept backdrop drawn again (at the transition's end)
    };
    const Step halved[] = {
        {"the first video frame", 1.0f, true, true},
        {"the next is passed over", 1.0f, false, false},
        {"the one after is shown", 1.0f, true, true},
        {"passed over again", 1.0f, false, false},
        {"during the transition", 0.5f, true, false},
        {"still during it", 0.5f, true, false},
        // The key art changed while the transition drew it: the kept backdrop is stale.
        {"at the end again, after one shown", 1.0f, false, true},
        {"then shown", 1.0f, true, true},
    };
    for (const bool half_rate : {true, false}) {
        SCOPED_TRACE(half_rate ? "half rate" : "full rate");
        BootSplashRenderer s = make();
        s.video_half_rate = half_rate;
        target_usage = gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopyDst;
        for (const Step& st : halved) {
            SCOPED_TRACE(st.name);
            publish_video_frame(s, {40, 80, 120, 255});
            const uint64_t serial = s.gpu->keyart_serial, draws = s.gpu->kept_backdrop_draws;
            frame(s, 1.0f, st.transition);
            const bool shown = st.shown || !half_rate;
            EXPECT_EQ(s.gpu->keyart_serial - serial, shown ? 1u : 0u);
            // Either way the decoder may publish the next frame.
            EXPECT_EQ(s.video->shared->frame_taken.load(), s.video->shared->frame_counter.load());
            const bool redrawn = st.transition == 1.0f && (st.redrawn || !half_rate);
            EXPECT_EQ(s.gpu->kept_backdrop_draws - draws, redrawn ? 1u : 0u);
            // A frame in which the video has not advanced shows nothing new.
            const uint64_t after = s.gpu->keyart_serial;
            frame(s, 1.0f, st.transition);
            EXPECT_EQ(s.gpu->keyart_serial, after);
        }
    }
}

// Fully blurred, at the transition's end, the backdrop reads the key art's levels 3 and 4 alone:
// a video frame uploads only those. When an earlier stage of the transition reads the key art
// again, the levels left out are written from the frame shown; a newer frame is uploaded whole.
TEST_F(BootSplashRecorded, AtTheTransitionsEndAVideoFrameUploadsOnlyTheLevelsTheBlurReads) {
    BootSplashRenderer s = make();
    ASSERT_EQ(s.gpu->keyart_levels, 5u);
    struct Step {
        const char* name;
        float alpha, transition;
        bool video_frame;
        std::vector<uint32_t> levels;  // the key art's levels written, in order
    };
    const Step steps[] = {
        {"a video frame in the transition", 1.0f, 0.5f, true, {0, 1, 2, 3, 4}},
        {"at its end", 1.0f, 1.0f, true, {3, 4}},
        {"the video has not advanced", 1.0f, 1.0f, false, {}},
        {"the transition restarts", 1.0f, 0.5f, false, {0, 1, 2}},
        {"nothing is owed any more", 1.0f, 0.0f, false, {}},
        {"at its end again", 1.0f, 1.0f, true, {3, 4}},
        {"fading out over the world", 0.5f, 1.0f, true, {3, 4}},
        {"a new frame as the transition restarts", 1.0f, 0.0f, true, {0, 1, 2, 3, 4}},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        if (st.video_frame) publish_video_frame(s, {40, 80, 120, 255});
        const uint64_t serial = s.gpu->keyart_serial;
        const auto rec = frame(s, st.alpha, st.transition);
        std::vector<uint32_t> levels;
        for (const auto* w : commands_of<gpu::CmdWriteTexture>(rec))
            if (w->dst.texture == s.gpu->keyart) levels.push_back(w->dst.mip_level);
        EXPECT_EQ(levels, st.levels);
        // Every write into the key art makes what was drawn from it stale.
        EXPECT_EQ(s.gpu->keyart_serial - serial, st.levels.empty() ? 0u : 1u);
        EXPECT_EQ(s.video->last_shown, s.video->shared->frame_counter.load());
    }
}

// On the software device, while the still wallpaper shows before the transition blurs it, the
// backdrop without the motes is kept: drawn by region (each without the motes) when the size, the
// key art or the kind of kept backdrop changes, put back by a copy or a draw, and the whole sharp
// backdrop drawn over the motes' boxes alone, then the chrome. A fading frame, the transition's
// blur and a playing video draw as before.
TEST_F(BootSplashRecorded, TheLoadingScreensBackdropIsKeptWithoutTheMotes) {
    BootSplashRenderer s = make();
    s.gpu->mote_boxes = true;  // as on the software device
    ASSERT_TRUE(s.gpu->still_backdrop);
    struct Step {
        const char* name;
        float alpha, transition;
        uint32_t w, h;
        bool copy_target;
        bool video_frame;
        bool drawn_again;  // the kept backdrop drawn in this frame
        bool kept;         // the frame drawn over the kept backdrop
    };
    const Step steps[] = {
        {"first loading frame", 1.0f, 0.0f, 64, 36, false, false, true, true},
        {"second", 1.0f, 0.0f, 64, 36, false, false, false, true},
        {"into a target that takes a copy", 1.0f, 0.0f, 64, 36, true, false, false, true},
        {"resized", 1.0f, 0.0f, 80, 45, true, false, true, true},
        {"the transition begun", 1.0f, 0.05f, 80, 45, true, false, false, true},
        {"the transition blurring", 1.0f, 0.3f, 80, 45, true, false, false, false},
        {"fading", 0.5f, 0.0f, 80, 45, true, false, false, false},
        {"the transition's end kept instead", 1.0f, 1.0f, 80, 45, true, false, true, false},
        {"back at the loading screen", 1.0f, 0.0f, 80, 45, true, false, true, true},
        {"a video frame", 1.0f, 0.0f, 80, 45, true, true, false, false},
        {"the video showing", 1.0f, 0.0f, 80, 45, true, false, false, false},
    };
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        target_usage = gpu::TextureUsageRenderAttachment | (st.copy_target ? gpu::TextureUsages{gpu::TextureUsageCopyDst} : 0);
        if (st.video_frame) publish_video_frame(s, {40, 80, 120, 255});
        clock_state.now_ns += 1'234'567'890;
        const uint64_t draws = s.gpu->kept_backdrop_draws;
        const auto rec = frame(s, st.alpha, st.transition, st.w, st.h);
        EXPECT_EQ(s.gpu->kept_backdrop_draws - draws, st.drawn_again ? 1u : 0u);
        // Each render pass's draws: the pipeline and the scissor each was drawn with.
        struct Draw {
            gpu::RenderPipeline pipeline;
            std::optional<gpu::CmdSetScissor> scissor;
        };
        struct Pass {
            const gpu::CmdBeginRenderPass* begin = nullptr;
            std::vector<Draw> draws;
        };
        std::vector<Pass> passes;
        Draw state;
        for (const auto& c : rec) {
            if (auto* b = std::get_if<gpu::CmdBeginRenderPass>(&c)) {
                passes.push_back({b, {}});
                state = {};
            }
            if (auto* p = std::get_if<gpu::CmdSetRenderPipeline>(&c)) state.pipeline = p->pipeline;
            if (auto* sc = std::get_if<gpu::CmdSetScissor>(&c)) state.scissor = *sc;
            if (std::get_if<gpu::CmdDraw>(&c)) passes.back().draws.push_back(state);
        }
        ASSERT_FALSE(passes.empty());
        const bool any_still = std::any_of(passes.begin(), passes.end(), [&](const Pass& p) {
            return std::any_of(p.draws.begin(), p.draws.end(), [&](const Draw& d) { return d.pipeline == s.gpu->still_backdrop; });
        });
        EXPECT_EQ(any_still, st.drawn_again && st.kept);
        if (!st.kept) continue;
        ASSERT_EQ(passes.size(), st.drawn_again ? 2u : 1u);
        EXPECT_EQ(passes.back().begin->desc.label, "BootSplash_Pass");
        if (st.drawn_again) {
            // Into the kept texture by region, every region's pipeline one without the motes.
            EXPECT_EQ(passes[0].begin->desc.color_attachments[0].view, s.gpu->cached_backdrop_view);
            EXPECT_FALSE(passes[0].draws.empty());
            for (const Draw& d : passes[0].draws)
                EXPECT_TRUE(d.pipeline == s.gpu->still_backdrop || d.pipeline == s.gpu->sharp_inner_backdrops[0] ||
                            d.pipeline == s.gpu->sharp_inner_backdrops[3]);
        }
        // The put-back: a copy before the pass, which then loads it, or the pass's first draw.
        const Pass& last = passes.back();
        const auto copies = commands_of<gpu::CmdCopyTextureToTexture>(rec);
        ASSERT_EQ(copies.size(), st.copy_target ? 1u : 0u);
        if (st.copy_target) {
            EXPECT_EQ(copies[0]->src.texture, s.gpu->cached_backdrop);
        } else {
            EXPECT_EQ(last.draws[0].pipeline, s.gpu->copy_pipeline);
        }
        EXPECT_EQ(last.begin->desc.color_attachments[0].load_op, st.copy_target ? gpu::LoadOp::Load : gpu::LoadOp::Clear);
        const size_t put_back = st.copy_target ? 0 : 1;
        // The motes' boxes: the whole sharp backdrop under each box's scissor, then the chrome.
        size_t boxes = 0;
        const auto expected = boot_mote_boxes(st.w, st.h, s.last_uniforms.motes, boxes);
        ASSERT_GE(boxes, 8u);
        ASSERT_GT(last.draws.size(), put_back + boxes);
        for (size_t i = 0; i < boxes; ++i) {
            const Draw& d = last.draws[put_back + i];
            EXPECT_EQ(d.pipeline, s.gpu->sharp_backdrops[0]) << i;
            ASSERT_TRUE(d.scissor) << i;
            EXPECT_EQ(std::tie(d.scissor->x, d.scissor->y, d.scissor->width, d.scissor->height),
                      std::tie(expected[i].x, expected[i].y, expected[i].w, expected[i].h))
                << i;
        }
        for (size_t i = put_back + boxes; i < last.draws.size(); ++i)
            EXPECT_TRUE(last.draws[i].pipeline == s.gpu->pipelines[2] || last.draws[i].pipeline == s.gpu->chrome_halves[0] ||
                        last.draws[i].pipeline == s.gpu->chrome_halves[1])
                << i;
    }
}

// Recording a steady loading frame (the kept backdrop put back by a copy or by a draw, the motes'
// boxes with the clock running on, the chrome) allocates no more than recording the same commands
// again does: the renderer's own work allocates nothing, the GPU layer's command list aside.
TEST_F(BootSplashRecorded, ASteadyLoadingFrameAllocatesNoMoreThanItsCommands) {
    BootSplashRenderer s = make();
    s.gpu->mote_boxes = true;
    s.displayed_progress = 0.5f;  // the bar at rest: no label to compose
    const std::vector<uint8_t> bytes(sizeof(BootUniforms));
    // The recorded commands issued again into a new encoder; the allocations that takes.
    const auto replay = [&](const std::vector<gpu::RecordedCommand>& rec) {
        auto encoder = gpu::create_command_encoder(g.device, "replay");
        std::optional<gpu::RenderPass> rp;
        const size_t before = test::g_allocations;
        test::t_count_allocations = true;
        for (const gpu::RecordedCommand& c : rec) {
            if (auto* w = std::get_if<gpu::CmdWriteBuffer>(&c)) {
                (void)gpu::queue_write_buffer(g.queue, w->buffer, w->offset, std::span(bytes.data(), w->size));
            } else if (auto* copy = std::get_if<gpu::CmdCopyTextureToTexture>(&c)) {
                gpu::copy_texture_to_texture(encoder, copy->src, copy->dst, copy->size);
            } else if (auto* b = std::get_if<gpu::CmdBeginRenderPass>(&c)) {
                rp = gpu::begin_render_pass(encoder, b->desc);
            } else if (auto* p = std::get_if<gpu::CmdSetRenderPipeline>(&c)) {
                gpu::set_pipeline(*rp, p->pipeline);
            } else if (auto* bg = std::get_if<gpu::CmdSetBindGroup>(&c)) {
                gpu::set_bind_group(*rp, bg->index, bg->group);
            } else if (auto* sc = std::get_if<gpu::CmdSetScissor>(&c)) {
                gpu::set_scissor_rect(*rp, sc->x, sc->y, sc->width, sc->height);
            } else if (auto* d = std::get_if<gpu::CmdDraw>(&c)) {
                gpu::draw(*rp, d->vertex_count, d->instance_count);
            } else if (std::get_if<gpu::CmdEndRenderPass>(&c)) {
                gpu::end_render_pass(*rp);
            } else if (!std::get_if<gpu::CmdSubmit>(&c)) {
                ADD_FAILURE() << "a command the replay does not issue, index " << c.index();
            }
        }
        test::t_count_allocations = false;
        const size_t counted = test::g_allocations - before;
        auto commands = gpu::finish(std::move(encoder));
        EXPECT_TRUE(commands) << (commands ? "" : error_text(commands.error()));
        return counted;
    };
    // The second round shows an update's version beside the installed one: a label longer than a
    // string holds without the heap.
    const std::pair<bool, const char*> rounds[] = {{true, ""}, {false, ""}, {true, "99.0.0"}};
    for (const auto& [copy_target, detail] : rounds) {
        SCOPED_TRACE(copy_target ? "put back by a copy" : "put back by a draw");
        SCOPED_TRACE(detail);
        s.detail_text = detail;
        target_usage = gpu::TextureUsageRenderAttachment | (copy_target ? gpu::TextureUsages{gpu::TextureUsageCopyDst} : 0);
        const gpu::TextureView view = target(1280, 720);
        for (int i = 0; i < 6; ++i) {
            clock_state.now_ns += 16'666'667;
            gpu::clear_null_backend_record(g.device);
            auto encoder = gpu::create_command_encoder(g.device, "frame");
            const size_t before = test::g_allocations;
            test::t_count_allocations = true;
            draw_boot_splash(s, encoder, g.queue, view, last_target, 1280, 720, 0.5f, 2, 1.0f, 0.0f, 1.0f / 60);
            test::t_count_allocations = false;
            const size_t counted = test::g_allocations - before;
            auto commands = gpu::finish(std::move(encoder));
            ASSERT_TRUE(commands) << error_text(commands.error());
            ASSERT_TRUE(gpu::queue_submit(g.queue, {*commands}));
            const auto rec = gpu::null_backend_commands(g.device);
            ASSERT_EQ(commands_of<gpu::CmdCopyTextureToTexture>(rec).size(), copy_target ? 1u : 0u);
            if (i < 2) continue;  // the first frames make the kept backdrop and the labels
            EXPECT_LE(counted, replay(rec)) << "frame " << i;
        }
    }
    EXPECT_EQ(s.gpu->kept_backdrop_draws, 1u);
}


// ---- what it draws ------------------------------------------------------------------------------

struct BootSplashRender : gpu::test::VulkanFixture {
    test::TempDir dir;
    ManualClock clock_state;

    BootSplashRenderer make() {
        BootSplashSources sources;
        sources.program_dir = dir.path;
        sources.clock = manual_clock(clock_state);
        auto splash = create_boot_splash(device, queue, gpu::TextureFormat::Bgra8UnormSrgb, nullptr, sources);
        EXPECT_TRUE(splash) << (splash ? "" : error_text(splash.error()));
        return splash ? std::move(*splash) : BootSplashRenderer{};
    }
    gpu::Texture target(uint32_t w, uint32_t h, gpu::TextureUsages extra = 0) {
        auto t = gpu::create_texture(device, gpu::test::texture_2d("target", w, h, gpu::TextureFormat::Bgra8UnormSrgb,
                                                                   gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopySrc | extra));
        EXPECT_TRUE(t);
        return *t;
    }
    void submit(gpu::CommandEncoder encoder) {
        auto commands = gpu::finish(std::move(encoder));
        ASSERT_TRUE(commands) << error_text(commands.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*commands}));
    }
    // `copy_target`: the target takes the kept backdrop by a copy.
    test::Rgba8Image draw(BootSplashRenderer& s, uint32_t w, uint32_t h, float progress, uint8_t stage,
                          float transition, float opacity = 1.0f, bool copy_target = false) {
        const gpu::Texture t = target(w, h, copy_target ? gpu::TextureUsages{gpu::TextureUsageCopyDst} : 0);
        auto view = gpu::create_texture_view(device, t);
        auto encoder = gpu::create_command_encoder(device, "frame");
        draw_boot_splash(s, encoder, queue, *view, t, w, h, progress, stage, opacity, transition, 1.0f / 60);
        submit(std::move(encoder));
        auto image = gpu::test::read_rgba8(device, queue, t);
        gpu::release(device, *view);
        gpu::release(device, t);
        return image;
    }

    // Two renderers shown `first`, then from each case marked `new_frame` on the blocks `side`
    // texels wide, draw the same bytes at the transition's end in every case, or bytes at most
    // `level` apart; `check` runs after each case's draws.
    template <typename First>
    void expect_same_video_pictures(BootSplashRenderer& a, BootSplashRenderer& b, std::span<const VideoCase> cases,
                                    First first, uint32_t side,
                                    const std::function<void(const VideoCase&)>& check = {}, int level = 0) {
        publish_video_frame_of(a, first);
        publish_video_frame_of(b, first);
        for (const VideoCase& c : cases) {
            SCOPED_TRACE(c.name);
            if (c.new_frame) {
                const auto blocks = [side](uint32_t x, uint32_t y) { return video_blocks(x, y, side); };
                publish_video_frame_of(a, blocks);
                publish_video_frame_of(b, blocks);
            }
            const auto pa = draw(a, c.w, c.h, 1.0f, 3, 1.0f, 1.0f, true);
            const auto pb = draw(b, c.w, c.h, 1.0f, 3, 1.0f, 1.0f, true);
            ASSERT_TRUE(boot_video_showing(a));
            if (check) check(c);
            ASSERT_EQ(pa.pixels.size(), pb.pixels.size());
            size_t differing = 0;
            for (size_t i = 0; i < pa.pixels.size(); ++i) differing += std::abs(int(pa.pixels[i]) - int(pb.pixels[i])) > level;
            EXPECT_EQ(differing, 0u);
        }
    }
};

// The loading screen's grain is hashed per pixel: drivers whose sines differ in their last bits
// draw it on other pixels. Compared by the means of 4 x 4 squares, where it averages out.
constexpr test::GoldenTolerance kLoadingScreenTolerance{3, 0.0, 255, 4};

TEST_F(BootSplashRender, TheLoadingScreenWithTheBuiltInPictures) {
    BootSplashRenderer s = make();
    s.displayed_progress = 0.42f;
    const auto boot = draw(s, 320, 180, 0.42f, 1, 0.0f);
    EXPECT_TRUE(gpu::test::matches_golden(boot, "render_engine/assets/goldens/loading_screen_320x180.png", kLoadingScreenTolerance));
    // The rail: filled left of 42 %, dark right of it, along the bottom rows.
    const auto filled = boot.at(60, 178), empty = boot.at(260, 178);
    EXPECT_GT(filled[0] + filled[1], 2 * (empty[0] + empty[1]) + 60);
}

TEST_F(BootSplashRender, AfterTheAccountScreenTransitionTheChromeAddsNothing) {
    BootSplashRenderer s = make();
    s.displayed_progress = 1.0f;
    clock_state.now_ns = 3'000'000'000;
    const auto blurred = draw(s, 320, 180, 1.0f, 3, 0.6f);
    EXPECT_TRUE(gpu::test::matches_golden(blurred, "render_engine/assets/goldens/loading_screen_blurred_320x180.png",
                                          kLoadingScreenTolerance));
    // The same frame with the backdrop layer alone.
    const gpu::Texture t = target(320, 180);
    auto view = gpu::create_texture_view(device, t);
    auto encoder = gpu::create_command_encoder(device, "backdrop only");
    gpu::RenderPassDescriptor pass;
    pass.label = "backdrop only";
    pass.color_attachments.push_back({*view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, kBootSplashClear});
    gpu::RenderPass rp = gpu::begin_render_pass(encoder, pass);
    gpu::set_pipeline(rp, s.gpu->pipelines[0]);
    gpu::set_bind_group(rp, 0, s.gpu->bind_group);
    gpu::draw(rp, 3);
    gpu::end_render_pass(rp);
    submit(std::move(encoder));
    const auto backdrop = gpu::test::read_rgba8(device, queue, t);
    EXPECT_EQ(backdrop.pixels, blurred.pixels);
}

// The chrome is drawn only inside the rectangles where it has anything to show, and the backdrop
// without its blur until the transition blurs the art; the frame must be the one the full backdrop
// and a chrome over the whole target give, byte for byte: at the usual sizes, where the logo meets
// the bottom band, where it is wider than the window, with the bar empty and full, and through the
// account-screen transition.
TEST_F(BootSplashRender, TheChromeInItsRectanglesDrawsWhatTheWholeTargetWould) {
    struct Case {
        const char* name;
        uint32_t w, h;
        float progress, transition;
    };
    const Case cases[] = {
        {"320 x 180, bar at 42 %", 320, 180, 0.42f, 0.0f},  {"1280 x 720, bar near full", 1280, 720, 0.97f, 0.0f},
        {"a small window: the logo meets the band", 96, 54, 0.5f, 0.0f},
        {"narrower than the logo", 180, 400, 0.3f, 0.0f},  {"an empty bar", 320, 180, 0.0f, 0.0f},
        {"the transition begun, the art still sharp", 320, 180, 1.0f, 0.05f},
        {"in the transition", 320, 180, 1.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BootSplashRenderer s = make();
        s.displayed_progress = c.progress;
        clock_state.now_ns = 1'700'000'000;
        const auto drawn = draw(s, c.w, c.h, c.progress, 2, c.transition);
        // The same uniforms (written by the draw above), both layers over the whole target.
        const gpu::Texture t = target(c.w, c.h);
        auto view = gpu::create_texture_view(device, t);
        auto encoder = gpu::create_command_encoder(device, "whole target");
        gpu::RenderPassDescriptor pass;
        pass.label = "whole target";
        pass.color_attachments.push_back({*view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, kBootSplashClear});
        gpu::RenderPass rp = gpu::begin_render_pass(encoder, pass);
        for (const size_t p : {size_t{0}, size_t{2}}) {
            gpu::set_pipeline(rp, s.gpu->pipelines[p]);
            gpu::set_bind_group(rp, 0, s.gpu->bind_group);
            gpu::draw(rp, 3);
        }
        gpu::end_render_pass(rp);
        submit(std::move(encoder));
        const auto whole = gpu::test::read_rgba8(device, queue, t);
        ASSERT_EQ(whole.pixels.size(), drawn.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < whole.pixels.size(); ++i) differing += whole.pixels[i] != drawn.pixels[i];
        EXPECT_EQ(differing, 0u);
    }
}

// The kept backdrop put back is, byte for byte, the frame the backdrop itself draws: on the
// steady frames (the motes' clock running on), after a resize and a new key art, with the
// frames in the transition or fading out drawn as before between them, and with the loading
// screen's kept backdrop (without the motes) taking turns with the transition's end.
TEST_F(BootSplashRender, TheKeptBackdropIsTheFrameTheBackdropDraws) {
    BootSplashRenderer kept = make();
    BootSplashRenderer copied = make();  // put back by a texture copy
    BootSplashRenderer drawn = make();
    drawn.keep_backdrop = false;
    struct Step {
        const char* name;
        uint32_t w, h;
        float transition, opacity;
        std::optional<std::array<uint8_t, 4>> video_frame;
    };
    const Step steps[] = {
        {"the loading screen", 320, 180, 0.0f, 1.0f, {}},
        {"the loading screen, next frame", 320, 180, 0.0f, 1.0f, {}},
        {"first steady frame", 320, 180, 1.0f, 1.0f, {}},
        {"second", 320, 180, 1.0f, 1.0f, {}},
        {"third", 320, 180, 1.0f, 1.0f, {}},
        {"resized", 256, 144, 1.0f, 1.0f, {}},
        {"resized, next frame", 256, 144, 1.0f, 1.0f, {}},
        {"in the transition", 256, 144, 0.5f, 1.0f, {}},
        {"fading out", 256, 144, 1.0f, 0.5f, {}},
        {"steady again", 256, 144, 1.0f, 1.0f, {}},
        {"back at the loading screen", 256, 144, 0.0f, 1.0f, {}},
        {"and at the transition's end again", 256, 144, 1.0f, 1.0f, {}},
        {"a video frame", 256, 144, 1.0f, 1.0f, std::array<uint8_t, 4>{30, 140, 220, 255}},
        {"after it", 256, 144, 1.0f, 1.0f, {}},
    };
    std::vector<uint8_t> previous;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        clock_state.now_ns += 370'000'000;
        if (st.video_frame) {
            publish_video_frame(kept, *st.video_frame);
            publish_video_frame(copied, *st.video_frame);
            publish_video_frame(drawn, *st.video_frame);
        }
        const auto a = draw(kept, st.w, st.h, 1.0f, 3, st.transition, st.opacity);
        const auto c = draw(copied, st.w, st.h, 1.0f, 3, st.transition, st.opacity, true);
        const auto b = draw(drawn, st.w, st.h, 1.0f, 3, st.transition, st.opacity);
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        ASSERT_EQ(c.pixels.size(), b.pixels.size());
        // Once a video shows, the kept backdrop comes from the quarter-size key art: within the
        // tolerance measured for it (a frame of one colour), else byte for byte.
        const int tolerance = boot_video_showing(kept) && st.transition == 1.0f && st.opacity == 1.0f ? 1 : 0;
        size_t differing = 0;
        int largest = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) {
            differing += a.pixels[i] != b.pixels[i];
            largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        }
        if (tolerance == 0) {
            EXPECT_EQ(differing, 0u);
        }
        EXPECT_LE(largest, tolerance);
        EXPECT_EQ(c.pixels, a.pixels);  // the copy puts back what the pass does
        // A new key art shows: the kept backdrop was drawn again, not the old one put back.
        if (st.video_frame) {
            EXPECT_NE(a.pixels, previous);
        }
        previous = a.pixels;
    }
    EXPECT_TRUE(kept.gpu->cached_backdrop_valid);
    EXPECT_TRUE(copied.gpu->cached_backdrop_valid);
    EXPECT_FALSE(drawn.gpu->cached_backdrop);
}

// While a video plays, the kept backdrop is drawn from the blurred key art evaluated at a quarter
// of the size. Against the backdrop evaluated at full size, over video-like frames at the common
// window sizes, the largest channel difference stays within what was measured for each: a level
// on noise and gradients; more where a hard high-contrast edge runs through the dark grading
// (bilinear taps 4 px apart over the blur's ~5 px ramps, then brightened by the sRGB curve).
TEST_F(BootSplashRender, APlayingVideosBackdropFromAQuarterStaysNearTheFullOne) {
    struct Frame {
        const char* name;
        std::array<uint8_t, 4> (*texel)(uint32_t x, uint32_t y);
        int at_720, at_1080;  // the largest channel difference allowed
    };
    const Frame frames[] = {
        {"noise", video_noise, 1, 1},
        {"a gradient",
         [](uint32_t x, uint32_t y) {
             return std::array<uint8_t, 4>{uint8_t(x * 255 / 1919), uint8_t(y * 255 / 1079), uint8_t(128), 255};
         },
         1, 1},
        {"a sharp diagonal edge, near black to near white",
         [](uint32_t x, uint32_t y) {
             const bool lit = x * 9 > y * 16 + 7000;
             return lit ? std::array<uint8_t, 4>{250, 245, 255, 255} : std::array<uint8_t, 4>{4, 6, 8, 255};
         },
         6, 4},
        {"40-texel blocks of high contrast",
         [](uint32_t x, uint32_t y) {
             const bool lit = ((x / 40) + (y / 40)) % 2 == 0;
             return lit ? std::array<uint8_t, 4>{230, 200, 255, 255} : std::array<uint8_t, 4>{10, 20, 5, 255};
         },
         14, 8},
    };
    BootSplashRenderer quarter = make();
    BootSplashRenderer full = make();
    full.keep_backdrop = false;
    for (const Frame& f : frames) {
        publish_video_frame_of(quarter, f.texel);
        publish_video_frame_of(full, f.texel);
        for (const auto& [w, h, allowed] : {std::tuple{1280u, 720u, f.at_720}, std::tuple{1920u, 1080u, f.at_1080}}) {
            SCOPED_TRACE(testing::Message() << f.name << ", " << w << " x " << h);
            const auto a = draw(quarter, w, h, 1.0f, 3, 1.0f, 1.0f, true);
            const auto b = draw(full, w, h, 1.0f, 3, 1.0f);
            ASSERT_TRUE(boot_video_showing(quarter));
            ASSERT_EQ(a.pixels.size(), b.pixels.size());
            int largest = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i)
                largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
            EXPECT_LE(largest, allowed);
            EXPECT_EQ(quarter.gpu->quarter_keyart_draws, quarter.gpu->kept_backdrop_draws);
        }
    }
}

// A playing video's kept backdrop drawn by region, the edge shading and the motes left out where
// they are exactly neutral, is the one drawn whole from the same quarter-size key art, byte for
// byte: at the usual sizes, odd ones, a portrait one and one smaller than the edge shading, each
// the first frame after a resize, and after a new video frame.
TEST_F(BootSplashRender, APlayingVideosBackdropByRegionIsTheWholeOne) {
    BootSplashRenderer regions = make();
    BootSplashRenderer whole = make();
    ASSERT_TRUE(regions.gpu->preblurred_inner[0] && regions.gpu->preblurred_inner[1]);
    for (gpu::RenderPipeline& p : whole.gpu->preblurred_inner) gpu::release(device, std::exchange(p, gpu::RenderPipeline{}));
    const auto noisy_gradient = [](uint32_t x, uint32_t y) {
        uint32_t h = (x * 73856093u) ^ (y * 19349663u);
        h ^= h >> 13;
        h *= 0x5bd1e995u;
        return std::array<uint8_t, 4>{uint8_t(x * 255 / 1919), uint8_t(y * 255 / 1079), uint8_t(h >> 16), 255};
    };
    const VideoCase cases[] = {
        {"1280 x 720", 1280, 720, false},  {"1920 x 1080", 1920, 1080, false}, {"1001 x 563", 1001, 563, false},
        {"a small odd window", 97, 61, false}, {"portrait", 333, 595, false},
        {"smaller than the edge shading", 13, 9, false}, {"1280 x 720, a new video frame", 1280, 720, true},
        {"an odd size, a new video frame", 1001, 563, true},
    };
    uint64_t quarters = regions.gpu->quarter_keyart_draws;
    expect_same_video_pictures(regions, whole, cases, noisy_gradient, 40, [&](const VideoCase&) {
        EXPECT_EQ(regions.gpu->quarter_keyart_draws, ++quarters);
    });
}

// The blurred key art read from the float copy of the key art's levels 3 and 4 is the one read
// from the key art itself, byte for byte: over noise and hard-edged blocks (every texel and
// filter weight shows), at the usual sizes, odd ones and a portrait one, and after a new frame.
TEST_F(BootSplashRender, APlayingVideosBlurFromTheLevelsCopyIsTheOneFromTheKeyArt) {
    BootSplashRenderer copied = make();
    BootSplashRenderer direct = make();
    ASSERT_TRUE(copied.gpu->copied_keyart_pipeline);
    gpu::release(device, std::exchange(direct.gpu->copied_keyart_pipeline, gpu::RenderPipeline{}));
    const VideoCase cases[] = {
        {"1280 x 720", 1280, 720, false}, {"1001 x 563", 1001, 563, false}, {"a small odd window", 97, 61, false},
        {"portrait", 333, 595, false},     {"1920 x 1080, a new video frame", 1920, 1080, true},
        {"an odd size, a new video frame", 1001, 563, true},
    };
    // Two pipelines, one look: Vulkan does not promise them the same bits, and drivers differ by
    // a level here and there.
    expect_same_video_pictures(copied, direct, cases, video_noise, 24, {}, 1);
}

// A video frame shown first at the transition's end, its larger levels left out, then again as the
// transition restarts (blurred less, then sharp) draws the bytes a renderer shows that had the
// frame uploaded whole; and so does a newer frame.
TEST_F(BootSplashRender, AVideoFrameShownAgainAfterTheTransitionsEndHasAllItsLevels) {
    BootSplashRenderer skipped = make();
    BootSplashRenderer whole = make();
    const auto blocks = [](uint32_t x, uint32_t y) { return video_blocks(x, y, 24); };
    for (BootSplashRenderer* r : {&skipped, &whole}) r->displayed_progress = 1.0f;  // the same bar in both
    struct Case {
        const char* name;
        bool new_frame;           // a new frame for both first
        bool skipped_at_the_end;  // `skipped` draws it at the transition's end first
        float transition;
    };
    const Case cases[] = {
        {"blurred less", true, true, 0.5f},
        {"sharp, a newer frame", true, true, 0.0f},
        {"blurred less, the same frame", false, false, 0.3f},
    };
    size_t frames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.new_frame) {
            for (BootSplashRenderer* r : {&skipped, &whole}) {
                if (frames % 2 == 0) publish_video_frame_of(*r, video_noise);
                else publish_video_frame_of(*r, blocks);
            }
            ++frames;
        }
        if (c.skipped_at_the_end) (void)draw(skipped, 320, 180, 1.0f, 3, 1.0f);
        const auto a = draw(skipped, 320, 180, 1.0f, 3, c.transition);
        const auto b = draw(whole, 320, 180, 1.0f, 3, c.transition);
        ASSERT_TRUE(boot_video_showing(skipped) && boot_video_showing(whole));
        ASSERT_EQ(a.pixels.size(), b.pixels.size());
        size_t differing = 0;
        for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
        EXPECT_EQ(differing, 0u);
    }
}

// With the GPU timing on, the copy that puts the kept backdrop back is timed under the loading
// screen's pass label, between timestamps of its own.
TEST_F(BootSplashRender, TheCopiedBackdropIsTimedUnderThePassLabel) {
    BootSplashRenderer s = make();
    ASSERT_TRUE(pass_timing_start(s.pass_timing, device, queue));
    const gpu::Texture t = target(320, 180, gpu::TextureUsageCopyDst);
    auto view = gpu::create_texture_view(device, t);
    for (int i = 0; i < 2; ++i) {  // the first draws the kept backdrop, the second only copies
        auto encoder = gpu::create_command_encoder(device, "timed frame");
        draw_boot_splash(s, encoder, queue, *view, t, 320, 180, 1.0f, 3, 1.0f, 1.0f, 1.0f / 60);
        pass_timing_end_frame(s.pass_timing, encoder);
        submit(std::move(encoder));
        ASSERT_TRUE(pass_timing_read(s.pass_timing));
        ASSERT_EQ(s.pass_timing.last_frame.size(), i == 0 ? 2u : 1u);
        EXPECT_EQ(s.pass_timing.last_frame.back().label, "BootSplash_Pass");
        EXPECT_EQ(pass_gpu_ms(s.pass_timing, "BootSplash_KeptBackdrop").has_value(), i == 0);
    }
    EXPECT_GT(*pass_gpu_ms(s.pass_timing, "BootSplash_Pass"), 0.0);
    EXPECT_EQ(s.gpu->kept_backdrop_draws, 1u);
    pass_timing_stop(s.pass_timing);
}


// The motes' boxes hold every pixel the motes' glow changes: over many times, from the start to
// days in, the frame drawn over the kept backdrop is the one with the backdrop drawn whole, byte
// for byte, at a size and an odd one; some of the times put a mote across the left or right edge.
TEST_F(BootSplashRender, TheMotesBoxesHoldEveryPixelTheirGlowChanges) {
    BootSplashRenderer kept = make();
    BootSplashRenderer whole = make();
    whole.keep_backdrop = false;
    ASSERT_TRUE(kept.gpu->mote_boxes);
    std::vector<double> seconds{0.0};
    for (double t = 0.05; t < 2e6; t *= 1.7) seconds.push_back(t);
    // Times where a mote's box meets the left or the right edge (found as the renderer finds them).
    size_t at_left = 0, at_right = 0;
    for (double t = 3000.0; (at_left < 2 || at_right < 2) && t < 4000.0; t += 0.25) {
        size_t count = 0;
        const auto boxes = boot_mote_boxes(640, 360, boot_motes(static_cast<float>(t)), count);
        const bool left = std::any_of(boxes.begin(), boxes.begin() + count, [](const SplashRect& b) { return b.x == 0; });
        const bool right =
            std::any_of(boxes.begin(), boxes.begin() + count, [](const SplashRect& b) { return b.x + b.w == 640; });
        if ((left && at_left < 2) || (right && at_right < 2)) {
            seconds.push_back(t);
            at_left += left;
            at_right += right;
            t += 5.0;  // another crossing, not the same one a quarter second on
        }
    }
    ASSERT_GE(at_left, 2u);
    ASSERT_GE(at_right, 2u);
    for (const auto& [w, h] : {std::pair{640u, 360u}, std::pair{1001u, 563u}}) {
        for (const double t : seconds) {
            SCOPED_TRACE(testing::Message() << w << " x " << h << " at " << t << " s");
            clock_state.now_ns = static_cast<uint64_t>(t * 1e9);
            const auto a = draw(kept, w, h, 0.5f, 2, 0.0f, 1.0f, true);
            const auto b = draw(whole, w, h, 0.5f, 2, 0.0f);
            ASSERT_EQ(a.pixels.size(), b.pixels.size());
            size_t differing = 0;
            for (size_t i = 0; i < a.pixels.size(); ++i) differing += a.pixels[i] != b.pixels[i];
            ASSERT_EQ(differing, 0u);
        }
    }
    EXPECT_EQ(kept.gpu->kept_backdrop_draws, 2u);  // once a size
}
}  // namespace
}  // namespace zo
