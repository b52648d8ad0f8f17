// The background video's frame routines and its source: reduced levels, copying decoded samples
// into frames, and opening and reading clips in memory (no decoder thread here).
#include "render_engine/assets/boot_video.h"
#include "render_engine/app/client_app/engine_run.h"
#include "render_engine/assets/packs_dir.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "render_engine/assets/asset_test_support.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using ::testing::HasSubstr;

VideoFrame frame_2x2(const std::array<std::array<uint8_t, 4>, 4>& texels) {
    VideoFrame f = alloc_video_frame(2, 2);
    for (size_t i = 0; i < 4; ++i) std::copy(texels[i].begin(), texels[i].end(), f.levels[0].begin() + i * 4);
    return f;
}

TEST(VideoFrames, LevelsAreTheRootMeanSquareOfEachBlock) {
    // Channel 0: (0, 0, 0, 200) -> sqrt(40000 / 4) = 100; channel 1: (1, 2, 3, 4) -> sqrt(7.5)
    // = 2.74, truncated to 2; channel 2: four 255s -> 255; the fourth channel is always 255.
    VideoFrame f = frame_2x2({{{0, 1, 255, 9}, {0, 2, 255, 9}, {0, 3, 255, 9}, {200, 4, 255, 9}}});
    build_video_mips(2, 2, f);
    EXPECT_EQ(f.levels[1], (std::vector<uint8_t>{100, 2, 255, 255}));
    // A 1 x 1 level reduces to itself.
    for (uint32_t l = 2; l < kVideoFrameLevels; ++l) EXPECT_EQ(f.levels[l], f.levels[1]) << l;
}

TEST(VideoFrames, OddSidesRepeatTheLastColumnAndRow) {
    // 3 x 1: level 1 is 1 x 1 from columns 0 and 1, rows 0 and 0 (clamped).
    VideoFrame f = alloc_video_frame(3, 1);
    const uint8_t level0[] = {10, 0, 0, 0, 30, 0, 0, 0, 250, 250, 250, 0};
    std::copy(std::begin(level0), std::end(level0), f.levels[0].begin());
    build_video_mips(3, 1, f);
    // sqrt((100 + 900 + 100 + 900) / 4) = 22.36.
    EXPECT_EQ(f.levels[1], (std::vector<uint8_t>{22, 0, 0, 255}));
}

TEST(VideoFrames, A1080pFrameHasLevelsDownTo120By67) {
    VideoFrame f = alloc_video_frame(1920, 1080);
    const std::pair<uint32_t, uint32_t> sizes[] = {{1920, 1080}, {960, 540}, {480, 270}, {240, 135}, {120, 67}};
    for (uint32_t l = 0; l < kVideoFrameLevels; ++l)
        EXPECT_EQ(f.levels[l].size(), size_t{sizes[l].first} * sizes[l].second * 4) << l;
    std::fill(f.levels[0].begin(), f.levels[0].end(), 77);
    build_video_mips(1920, 1080, f);
    EXPECT_EQ(std::vector<uint8_t>(f.levels[4].end() - 4, f.levels[4].end()), (std::vector<uint8_t>{77, 77, 77, 255}));
    // Sides of 0 count as 1.
    EXPECT_EQ(alloc_video_frame(0, 0).levels[4].size(), 4u);
}

// floor(sqrt(sum / 4)) of a block, in doubles.
uint8_t block_rms(uint32_t p, uint32_t q, uint32_t r, uint32_t t) {
    return static_cast<uint8_t>(std::min(255.0, std::floor(std::sqrt(double(p * p + q * q + r * r + t * t) / 4.0))));
}

// Four bytes (each at most 255) whose squares add up to `sum`, if there are any.
std::optional<std::array<uint8_t, 4>> four_squares(uint32_t sum) {
    for (int p = 255; p >= 0; --p)
        for (int q = p; q >= 0; --q)
            for (int r = q; r >= 0; --r) {
                const int used = p * p + q * q + r * r;
                if (used > int(sum)) continue;
                const auto t = static_cast<int>(std::lround(std::sqrt(double(int(sum) - used))));
                if (t <= r && used + t * t == int(sum))
                    return std::array<uint8_t, 4>{uint8_t(p), uint8_t(q), uint8_t(r), uint8_t(t)};
            }
    return std::nullopt;
}

TEST(VideoFrames, EveryBlockJustBelowOrAtAnEvenRootRoundsDown) {
    // The sums 4k^2 - 1 and 4k^2 sit right at the steps of floor(sqrt(sum / 4)); one 2 x 2 block
    // for each, side by side, with every channel given its own sum (the rows hold the block's
    // first two and last two bytes).
    std::vector<std::array<uint8_t, 4>> blocks;
    for (uint32_t k = 1; k <= 255; ++k)
        for (uint32_t sum : {4 * k * k - 1, 4 * k * k})
            if (auto b = four_squares(sum)) blocks.push_back(*b);
    ASSERT_GT(blocks.size(), 400u);
    const auto w = static_cast<uint32_t>(blocks.size() * 2);
    VideoFrame f = alloc_video_frame(w, 2);
    for (size_t i = 0; i < blocks.size(); ++i)
        for (uint32_t c = 0; c < 4; ++c) {
            // Channel c of block i takes block i + c (so every channel lane meets every case).
            const auto& b = blocks[(i + c) % blocks.size()];
            f.levels[0][(2 * i) * 4 + c] = b[0];
            f.levels[0][(2 * i + 1) * 4 + c] = b[1];
            f.levels[0][(w + 2 * i) * 4 + c] = b[2];
            f.levels[0][(w + 2 * i + 1) * 4 + c] = b[3];
        }
    build_video_mips(w, 2, f);
    for (size_t i = 0; i < blocks.size(); ++i)
        for (uint32_t c = 0; c < 3; ++c) {
            const auto& b = blocks[(i + c) % blocks.size()];
            ASSERT_EQ(f.levels[1][i * 4 + c], block_rms(b[0], b[1], b[2], b[3])) << "block " << i << " channel " << c;
        }
}

TEST(VideoFrames, RandomPicturesOfAnySideReduceBlockByBlock) {
    // Sides that leave every remainder of four blocks, odd sides and a full frame.
    const std::pair<uint32_t, uint32_t> sides[] = {{1920, 1080}, {37, 23}, {9, 4}, {8, 2}, {16, 16}, {15, 1}, {1, 7}};
    uint32_t seed = 12345;
    for (const auto& [w, h] : sides) {
        SCOPED_TRACE(testing::Message() << w << " x " << h);
        VideoFrame f = alloc_video_frame(w, h);
        for (uint8_t& b : f.levels[0]) b = static_cast<uint8_t>((seed = seed * 1664525u + 1013904223u) >> 24);
        const VideoFrame before = f;
        build_video_mips(w, h, f);
        for (uint32_t l = 1; l < kVideoFrameLevels; ++l) {
            const uint32_t pw = video_level_side(w, l - 1), ph = video_level_side(h, l - 1);
            const uint32_t cw = video_level_side(w, l), ch = video_level_side(h, l);
            const std::vector<uint8_t>& src = l == 1 ? before.levels[0] : f.levels[l - 1];
            for (uint32_t y = 0; y < ch; ++y)
                for (uint32_t x = 0; x < cw; ++x) {
                    const auto at = [&](uint32_t sx, uint32_t sy, uint32_t c) {
                        return src[(size_t{std::min(sy, ph - 1)} * pw + std::min(sx, pw - 1)) * 4 + c];
                    };
                    const uint8_t* got = &f.levels[l][(size_t{y} * cw + x) * 4];
                    for (uint32_t c = 0; c < 3; ++c)
                        ASSERT_EQ(got[c], block_rms(at(2 * x, 2 * y, c), at(2 * x + 1, 2 * y, c), at(2 * x, 2 * y + 1, c),
                                                    at(2 * x + 1, 2 * y + 1, c)))
                            << "level " << l << " texel " << x << ", " << y << " channel " << c;
                    ASSERT_EQ(got[3], 255);
                }
        }
    }
}

// A source picture whose texel (x, y) holds x and y in its bytes, rows `stride` apart.
std::vector<uint8_t> coded_picture(uint32_t w, uint32_t h, uint32_t stride) {
    std::vector<uint8_t> px(size_t{stride} * h, 0xEE);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            uint8_t* p = &px[size_t{y} * stride + x * 4];
            p[0] = x & 0xFF, p[1] = x >> 8, p[2] = y & 0xFF, p[3] = y >> 8;
        }
    return px;
}

std::pair<uint32_t, uint32_t> decode_texel(const std::vector<uint8_t>& px, uint32_t w, uint32_t x, uint32_t y) {
    const uint8_t* p = &px[(size_t{y} * w + x) * 4];
    return {p[0] | p[1] << 8, p[2] | p[3] << 8};
}

TEST(VideoFrames, SamplesAreCopiedRowByRowOrByNearestTexel) {
    // Equal sizes: rows copied, the stride's padding left behind.
    const auto small = coded_picture(5, 3, 24);
    std::vector<uint8_t> out(5 * 3 * 4);
    ASSERT_TRUE(copy_video_sample(small, 5, 3, 24, out, 5, 3));
    for (uint32_t y = 0; y < 3; ++y)
        for (uint32_t x = 0; x < 5; ++x) EXPECT_EQ(decode_texel(out, 5, x, y), std::make_pair(x, y));

    // A 1280 x 720 sample into a 1920 x 1080 frame: the nearest source texel.
    const auto hd = coded_picture(1280, 720, 1280 * 4);
    std::vector<uint8_t> full(size_t{1920} * 1080 * 4);
    ASSERT_TRUE(copy_video_sample(hd, 1280, 720, 1280 * 4, full, 1920, 1080));
    for (auto [x, y] : {std::pair{0u, 0u}, {1u, 1u}, {2u, 2u}, {3u, 5u}, {1000u, 700u}, {1919u, 1079u}})
        EXPECT_EQ(decode_texel(full, 1920, x, y), std::make_pair(x * 1280 / 1920, y * 720 / 1080)) << x << "," << y;

    // A negative stride: the buffer holds the bottom row first, and the frame comes out upright.
    std::vector<uint8_t> bottom_up;
    for (int y = 2; y >= 0; --y) {
        const auto row = coded_picture(5, 3, 20);
        bottom_up.insert(bottom_up.end(), row.begin() + y * 20, row.begin() + (y + 1) * 20);
    }
    ASSERT_TRUE(copy_video_sample(bottom_up, 5, 3, -20, out, 5, 3));
    for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(decode_texel(out, 5, 2, y), std::make_pair(2u, y));
    // ... also when it is scaled.
    std::vector<uint8_t> twice(10 * 6 * 4);
    ASSERT_TRUE(copy_video_sample(bottom_up, 5, 3, -20, twice, 10, 6));
    EXPECT_EQ(decode_texel(twice, 10, 9, 5), std::make_pair(4u, 2u));
    EXPECT_EQ(decode_texel(twice, 10, 0, 0), std::make_pair(0u, 0u));
}

TEST(VideoFrames, InconsistentSamplesAreRefusedAndNothingIsWritten) {
    const auto src = coded_picture(4, 4, 16);
    struct Case {
        const char* name;
        size_t buffer;
        uint32_t sw, sh;
        int32_t stride;
        size_t dst;
        uint32_t dw, dh;
    };
    const Case cases[] = {
        {"zero stride", 64, 4, 4, 0, 64, 4, 4},
        {"stride below 4 x width", 64, 4, 4, 15, 64, 4, 4},
        {"negative stride below 4 x width", 64, 4, 4, -12, 64, 4, 4},
        {"buffer short of the last row", 63, 4, 4, 16, 64, 4, 4},
        {"destination too short", 64, 4, 4, 16, 60, 4, 4},
        {"destination too long", 64, 4, 4, 16, 68, 4, 4},
        {"zero source width", 64, 0, 4, 16, 64, 4, 4},
        {"zero source height", 64, 4, 0, 16, 64, 4, 4},
        {"zero destination", 64, 4, 4, 16, 0, 0, 0},
        // Sizes whose products overflow 32 and 64 bits.
        {"absurd destination", 64, 4, 4, 16, 64, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"absurd source", 64, 0x40000000u, 0xFFFFFFFFu, INT32_MIN, 64, 4, 4},
        {"stride of the lowest int", 64, 4, 4, INT32_MIN, 64, 4, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> dst(c.dst, 0xAB);
        EXPECT_FALSE(copy_video_sample(std::span(src).first(std::min(c.buffer, src.size())), c.sw, c.sh, c.stride, dst,
                                       c.dw, c.dh));
        EXPECT_THAT(dst, ::testing::Each(0xAB));
    }
}

TEST(VideoSource, ReadsEveryFrameOfAClipInOrderAndSeeksBack) {
    auto source = open_video_source(test::test_clip(), 64, 64);
    ASSERT_TRUE(source) << error_text(source.error());
    std::vector<int64_t> times;
    std::vector<uint8_t> frame(64 * 64 * 4), previous;
    for (int guard = 0; guard < 100; ++guard) {
        int64_t ts = 0;
        const VideoRead r = read_video_sample(**source, ts);
        if (r == VideoRead::EndOfStream) break;
        ASSERT_NE(r, VideoRead::Failed);
        if (r != VideoRead::Sample) continue;
        times.push_back(ts);
        const auto sample = convert_video_sample(**source);
        ASSERT_TRUE(sample);
        EXPECT_EQ(sample->width, 64u);
        EXPECT_EQ(sample->height, 64u);
        EXPECT_GE(sample->stride, 256);
        EXPECT_TRUE(copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, frame, 64, 64));
        EXPECT_NE(frame, previous) << "frame " << times.size() << " repeats the one before";
        previous = frame;
    }
    ASSERT_EQ(times.size(), test::kTestClipFrames);
    for (size_t i = 0; i < times.size(); ++i) EXPECT_EQ(times[i], int64_t(i) * test::kTestClipFrame100ns) << i;
    // The end of the stream leaves the last sample convertible (a one-shot clip ends on it).
    {
        int64_t ts = 0;
        EXPECT_EQ(read_video_sample(**source, ts), VideoRead::EndOfStream);
        const auto sample = convert_video_sample(**source);
        ASSERT_TRUE(sample);
        ASSERT_TRUE(copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, frame, 64, 64));
        EXPECT_EQ(frame, previous);
    }
    ASSERT_TRUE(seek_video_start(**source));
    int64_t ts = -1;
    VideoRead r = VideoRead::Nothing;
    while ((r = read_video_sample(**source, ts)) == VideoRead::Nothing) {
    }
    ASSERT_EQ(r, VideoRead::Sample);
    EXPECT_EQ(ts, 0);
}

TEST(VideoSource, ScalesToTheFrameSizeAskedFor) {
    auto source = open_video_source(test::test_clip(), 128, 96);
    ASSERT_TRUE(source);
    int64_t ts = 0;
    VideoRead r = VideoRead::Nothing;
    while ((r = read_video_sample(**source, ts)) == VideoRead::Nothing) {
    }
    ASSERT_EQ(r, VideoRead::Sample);
    const auto sample = convert_video_sample(**source);
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->width, 128u);
    EXPECT_EQ(sample->height, 96u);
    // The clip's first picture is not black.
    std::vector<uint8_t> frame(128 * 96 * 4);
    ASSERT_TRUE(copy_video_sample(sample->bytes, 128, 96, sample->stride, frame, 128, 96));
    EXPECT_GT(*std::max_element(frame.begin(), frame.end()), 100);
}

// Converting straight into the frame gives the bytes the conversion and the copy give, for every
// frame of the clip: scaled up (as the loading screen's 1080p frames are), scaled down, and at the
// clip's own size. A frame whose rows would not be spaced as the converter's own, or a destination
// of the wrong length, is refused.
TEST(VideoSource, ConvertingIntoTheFrameGivesTheCopysBytes) {
    struct Case {
        const char* name;
        uint32_t w, h;
        bool direct;
    };
    const Case cases[] = {
        {"1920 x 1080", 1920, 1080, true},
        {"48 x 32", 48, 32, true},
        {"the clip's size", 64, 64, true},
        {"rows not a multiple of 64 bytes", 100, 60, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = open_video_source(test::test_clip(), c.w, c.h);
        ASSERT_TRUE(source);
        std::vector<uint8_t> direct(size_t{c.w} * c.h * 4), copied(direct.size());
        std::vector<uint8_t> wrong(direct.size() - 4);
        EXPECT_FALSE(convert_video_sample_into(**source, direct));  // no sample yet
        size_t frames = 0;
        for (int guard = 0; guard < 100; ++guard) {
            int64_t ts = 0;
            const VideoRead r = read_video_sample(**source, ts);
            if (r == VideoRead::EndOfStream) break;
            ASSERT_NE(r, VideoRead::Failed);
            if (r != VideoRead::Sample) continue;
            ++frames;
            EXPECT_FALSE(convert_video_sample_into(**source, wrong));
            ASSERT_EQ(convert_video_sample_into(**source, direct), c.direct);
            if (!c.direct) continue;
            const auto sample = convert_video_sample(**source);
            ASSERT_TRUE(sample);
            ASSERT_TRUE(copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, copied, c.w, c.h));
            ASSERT_EQ(direct, copied) << "frame " << frames;
        }
        EXPECT_EQ(frames, test::kTestClipFrames);
    }
}

TEST(VideoSource, DamagedOrForeignClipsDoNotOpen) {
    const std::vector<uint8_t> clip = test::test_clip();
    const std::string playlist = "#EXTM3U\n#EXT-X-TARGETDURATION:10\n#EXTINF:10,\nfile:///etc/passwd\n#EXT-X-ENDLIST\n";
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* message;
    };
    // The clip with its sample entry claiming 20000 x 20000: the 16-bit width and height sit 28
    // and 30 bytes after the 'avc1' type inside the stsd box (ISO/IEC 14496-12 VisualSampleEntry;
    // the file type box names 'avc1' too, as a brand, before it).
    std::vector<uint8_t> huge = clip;
    const std::string_view stsd = "stsd", avc1 = "avc1";
    const auto box = std::search(huge.begin(), huge.end(), stsd.begin(), stsd.end());
    const auto at = std::search(box, huge.end(), avc1.begin(), avc1.end());
    ASSERT_NE(at, huge.end());
    const size_t entry = static_cast<size_t>(at - huge.begin());
    for (size_t field : {entry + 28, entry + 30}) huge[field] = 0x4E, huge[field + 1] = 0x20;
    const Case cases[] = {
        {"empty", {}, "a clip of 0 bytes cannot be played"},
        {"random bytes", std::vector<uint8_t>(4096, 0x42), "the clip is not a readable MP4 file"},
        // ffmpeg writes the index after the media data: half a clip has none.
        {"truncated", std::vector<uint8_t>(clip.begin(), clip.begin() + clip.size() / 2), "the clip is not a readable MP4 file"},
        {"a playlist naming a file", std::vector<uint8_t>(playlist.begin(), playlist.end()), "the clip is not a readable MP4 file"},
        {"frames of 20000 a side", huge, "larger than 16384 a side"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto source = open_video_source(c.bytes, 64, 64);
        ASSERT_FALSE(source);
        EXPECT_THAT(error_text(source.error()), HasSubstr(c.message));
    }
    EXPECT_FALSE(open_video_source(clip, 0, 64));
}

TEST(VideoSource, ClipsBeyondFourGibibytesAreRefusedBeforeAnyDecoder) {
    EXPECT_TRUE(video_size_playable(1));
    EXPECT_TRUE(video_size_playable(0xFFFFFFFFull));
    EXPECT_FALSE(video_size_playable(0x100000000ull));
    EXPECT_FALSE(video_size_playable(0));
}

TEST(BackgroundVideos, ToolRunsShowStillPictures) {
    struct Case {
        std::vector<std::string> args;
        bool allowed;
    };
    const Case cases[] = {
        {{}, true},
        {{"--server", "127.0.0.1:55901"}, true},
        {{"--capture-login", "out.png"}, false},
        {{"--server", "x", "--capture-"}, false},
        {{"--run-auto-updater-only"}, false},
        {{"--run-auto-updater-only=1"}, true},  // the whole argument must match
        {{"--bake-web-icons", "icons"}, true},  // not a rule of the videos
        {{"-capture-login"}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(background_videos_allowed(c.args), c.allowed) << ::testing::PrintToString(c.args);
}

// Runs the test body in `dir` as the working directory, where the packs folder is looked for.
struct InFolder {
    std::filesystem::path previous = std::filesystem::current_path();
    explicit InFolder(const std::filesystem::path& dir) { std::filesystem::current_path(dir); }
    ~InFolder() { std::filesystem::current_path(previous); }
};

TEST(BackgroundVideos, ClipsComeFromThePacksTheVideoArchivesOrLooseFilesBesideTheProgram) {
    const std::vector<uint8_t> clip = test::test_clip();
    ASSERT_GT(clip.size(), kMinPackedVideoBytes);
    const std::vector<uint8_t> stub(kMinPackedVideoBytes, 7);  // a placeholder, not a video
    std::vector<uint8_t> other = clip;
    other.push_back(1);  // a second clip, to tell the sources apart
    struct Case {
        const char* name;
        std::vector<test::PackFile> packs;  // the engine's pack set
        std::vector<test::PackFile> boot_archive;
        std::vector<test::PackFile> scene_archive;
        const char* loose;  // a file of <program>/../assets_src/ui/loading
        std::optional<std::vector<uint8_t>> qel, plain;  // what the loading screen finds, both ways
    };
    const Case cases[] = {
        {"nothing anywhere", {}, {}, {}, nullptr, std::nullopt, std::nullopt},
        {"the boot archive", {}, {{"ui/loading/LoadingBackdropQel.mp4", clip}}, {}, nullptr, clip, std::nullopt},
        {"the scenes archive", {}, {}, {{"ui/loading/LoadingBackdrop.mp4", clip}}, nullptr, clip, clip},
        {"the pack set first", {{"ui/loading/LoadingBackdrop.mp4", clip}}, {{"ui/loading/LoadingBackdrop.mp4", stub}}, {},
         nullptr, clip, clip},
        {"the boot archive before the scenes archive", {}, {{"ui/loading/LoadingBackdrop.mp4", clip}},
         {{"ui/loading/LoadingBackdrop.mp4", other}}, nullptr, clip, clip},
        {"placeholders are passed over", {{"ui/loading/LoadingBackdropQel.mp4", stub}},
         {{"ui/loading/LoadingBackdropQel.mp4", stub}}, {{"ui/loading/LoadingBackdrop.mp4", clip}}, nullptr, clip, clip},
        {"a loose file", {}, {}, {}, "LoadingBackdropQel.mp4", clip, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        std::optional<PackSet> packs;
        if (!c.packs.empty()) packs = test::pack_set_of(dir / "engine_packs", c.packs);
        if (!c.boot_archive.empty()) test::write_pack(dir / "bin" / "packs" / "37_video_boot.zpak", c.boot_archive);
        if (!c.scene_archive.empty()) test::write_pack(dir / "bin" / "packs" / "38_video_scenes.zpak", c.scene_archive);
        if (c.loose) {
            std::filesystem::create_directories(dir / "assets_src" / "ui" / "loading");
            ASSERT_TRUE(write_file_atomic(dir / "assets_src" / "ui" / "loading" / c.loose, clip));
        }
        std::filesystem::create_directories(dir / "bin");
        set_program_dir_override(dir / "bin");
        const PackSet* set = packs ? &*packs : nullptr;
        EXPECT_EQ(load_boot_video(set, false), c.qel);
        EXPECT_EQ(load_boot_video(set, true), c.plain);
        set_program_dir_override(std::nullopt);
    }
}

TEST(BackgroundVideos, BackdropSearchOrder) {
    const std::vector<uint8_t> clip = test::test_clip();
    std::vector<uint8_t> other = clip;
    other.push_back(1);
    const std::vector<uint8_t> stub(kMinPackedVideoBytes, 7);
    struct Case {
        const char* name;
        std::vector<test::PackFile> packs;
        std::vector<test::PackFile> boot_archive;
        std::vector<test::PackFile> scene_archive;
        const char* loose_dir;  // below the program folder, holding ClassVideo_FairyElf.mp4
        std::optional<std::vector<uint8_t>> found;
    };
    const Case cases[] = {
        {"scenes archive before boot archive", {}, {{"ui/loading/ClassVideo_FairyElf.mp4", other}},
         {{"ui/loading/ClassVideo_FairyElf.mp4", clip}}, nullptr, clip},
        {"the class folder", {}, {}, {{"ui/classes/ClassVideo_FairyElf.mp4", clip}}, nullptr, clip},
        {"the loading folder before the class folder", {{"ui/classes/ClassVideo_FairyElf.mp4", other}},
         {{"ui/loading/ClassVideo_FairyElf.mp4", clip}}, {}, nullptr, clip},
        {"a 1024-byte pack entry moves the search on", {{"ui/loading/ClassVideo_FairyElf.mp4", stub}},
         {}, {{"ui/loading/ClassVideo_FairyElf.mp4", clip}}, nullptr, clip},
        {"loose, two levels up", {}, {}, {}, "../../assets_src/ui/classes", clip},
        {"loose, the video folder", {}, {}, {}, "video", clip},
        {"loose, one level up in the loading folder", {}, {}, {}, "../assets_src/ui/loading", clip},
        {"nothing", {}, {}, {}, nullptr, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const auto program = dir / "a" / "bin";
        std::filesystem::create_directories(program);
        std::optional<PackSet> packs;
        if (!c.packs.empty()) packs = test::pack_set_of(dir / "engine_packs", c.packs);
        if (!c.boot_archive.empty()) test::write_pack(program / "packs" / "37_video_boot.zpak", c.boot_archive);
        if (!c.scene_archive.empty()) test::write_pack(program / "packs" / "38_video_scenes.zpak", c.scene_archive);
        if (c.loose_dir) {
            std::filesystem::create_directories(program / c.loose_dir);
            ASSERT_TRUE(write_file_atomic(program / c.loose_dir / "ClassVideo_FairyElf.mp4", clip));
        }
        set_program_dir_override(program);
        EXPECT_EQ(load_backdrop_video(packs ? &*packs : nullptr, "ClassVideo_FairyElf.mp4"), c.found);
        set_program_dir_override(std::nullopt);
    }
}

TEST(BackgroundVideos, VideoArchivesOfTheWorkingDirectoryOnlyInDevelopmentBuilds) {
    const std::vector<uint8_t> clip = test::test_clip();
    test::TempDir dir;
    test::write_pack(dir / "dist" / "packs" / "37_video_boot.zpak", {{"ui/loading/LoadingBackdrop.mp4", clip}});
    std::filesystem::create_directories(dir / "a" / "b" / "bin");
    set_program_dir_override(dir / "a" / "b" / "bin");  // nothing beside it, one or two levels up
    InFolder here(dir.path);
    const auto found = read_from_video_pack("37_video_boot.zpak", "UI/Loading/LoadingBackdrop.mp4");
    set_program_dir_override(std::nullopt);
    if (kDevelopmentBuild)
        EXPECT_EQ(found, clip);
    else
        EXPECT_EQ(found, std::nullopt);
}

}  // namespace
}  // namespace zo
