// The background video's decoder thread in real time, on a 10-frame clip at 25 frames a second:
// looping, playing once and rewinding, the pause when nobody pumps and the wake-up, the stop on
// release, damaged clips, frames converted only when the consumer can show them, and frames
// reaching a texture.
#include <gmock/gmock.h>

#include <chrono>
#include <thread>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/boot_video.h"

namespace zo {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A pump that only says the consumer is there: the texture never has the frame's size, so no
// frame is taken.
void pump_only(BgVideo& video) { pump_bg_video(video, gpu::Queue{}, gpu::Texture{}, 0, 0, 0); }

// Marks the published frame as uploaded, as a pump into a texture of the frame's size does.
void take_frame(BgVideo& video) {
    std::lock_guard lock(video.shared->frame_mutex);
    video.shared->frame_taken = video.shared->frame_counter.load();
}

// A consumer that is there and takes every frame it is given.
void keep_alive(BgVideo& video) {
    pump_only(video);
    take_frame(video);
}

uint64_t counter(const BgVideo& v) { return v.shared->frame_counter.load(); }
uint64_t conversions(const BgVideo& v) { return v.shared->frames_converted.load(); }

// The clip's first and last frames with their levels, as the decoder builds them at 64 x 64.
std::pair<VideoFrame, VideoFrame> first_and_last_frames() {
    auto source = open_video_source(test::test_clip(), 64, 64);
    EXPECT_TRUE(source);
    std::pair<VideoFrame, VideoFrame> out{alloc_video_frame(64, 64), alloc_video_frame(64, 64)};
    if (!source) return out;
    bool first = true;
    for (int guard = 0; guard < 100; ++guard) {
        int64_t ts = 0;
        const VideoRead r = read_video_sample(**source, ts);
        if (r == VideoRead::EndOfStream) break;
        if (r != VideoRead::Sample) continue;
        const auto sample = convert_video_sample(**source);
        EXPECT_TRUE(sample);
        if (!sample) return out;
        VideoFrame& f = first ? out.first : out.second;
        EXPECT_TRUE(copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, f.levels[0], 64, 64));
        build_video_mips(64, 64, f);
        first = false;
    }
    return out;
}

// Pumps every 20 ms (taking every frame, unless told otherwise) until `done` holds or the time is up.
template <typename F>
bool pump_until(BgVideo& video, F done, std::chrono::milliseconds limit, void (*pump)(BgVideo&) = keep_alive) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        pump(video);
        if (done()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return done();
}

template <typename F>
bool wait_until(F done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

TEST(BackgroundVideoDecoder, ALoopingClipKeepsCounting) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    // Three passes of 0.4 s: the count goes on past the clip's 10 frames.
    EXPECT_TRUE(pump_until(*video, [&] { return counter(*video) >= 3 * test::kTestClipFrames; }, 10s))
        << counter(*video);
    EXPECT_FALSE(video->shared->ended);
}

TEST(BackgroundVideoDecoder, PacesFramesToTheirTimes) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    ASSERT_TRUE(pump_until(*video, [&] { return counter(*video) >= 1; }, 5s));
    const auto start = Clock::now();
    const uint64_t first = counter(*video);
    ASSERT_TRUE(pump_until(*video, [&] { return counter(*video) >= first + 10; }, 10s));
    // Ten frames at 25 a second take 0.4 s: never much less (a slow machine may take longer).
    EXPECT_GE(Clock::now() - start, 300ms);
}

TEST(BackgroundVideoDecoder, PlaysOnceStopsOnItsLastFrameAndRewinds) {
    auto video = start_bg_video(test::test_clip(), 64, 64, false, true);
    ASSERT_TRUE(video);
    // Started paused and not looping: it counts as ended until a rewind.
    EXPECT_TRUE(video->shared->ended);
    pump_until(*video, [] { return false; }, 300ms);
    EXPECT_EQ(counter(*video), 0u);

    rewind_bg_video(*video);
    ASSERT_TRUE(pump_until(*video, [&] { return video->shared->ended.load(); }, 10s));
    // One pass: at most the clip's frames (a late consumer skips some), each one converted once.
    const uint64_t pass = counter(*video);
    EXPECT_GE(pass, 2u);
    EXPECT_LE(pass, test::kTestClipFrames);
    EXPECT_EQ(conversions(*video), pass);
    // Pumped on, it stays on its last frame.
    pump_until(*video, [] { return false; }, 300ms);
    EXPECT_EQ(counter(*video), pass);
    EXPECT_EQ(conversions(*video), pass);

    rewind_bg_video(*video);
    // The count starts again from 0; the woken decoder may already have shown the first frame.
    EXPECT_LT(counter(*video), test::kTestClipFrames);
    EXPECT_EQ(video->last_shown, 0u);
    EXPECT_FALSE(video->shared->ended);
    ASSERT_TRUE(pump_until(*video, [&] { return video->shared->ended.load(); }, 10s));
    EXPECT_GE(counter(*video), 2u);
    EXPECT_LE(counter(*video), test::kTestClipFrames);
}

TEST(BackgroundVideoDecoder, PausesWithoutPumpsAndWakesOnTheNextOne) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    // Playing (a loaded machine may take longer than the watchdog to open the clip).
    ASSERT_TRUE(pump_until(*video, [&] { return counter(*video) > 0; }, 5s));
    // Then nobody pumps: it plays for about 300 ms plus one sample, then waits. Frames are still
    // taken (without a pump), so the counter would move if it played on.
    auto take_for = [&](std::chrono::milliseconds span) {
        const auto end = Clock::now() + span;
        while (Clock::now() < end) {
            take_frame(*video);
            std::this_thread::sleep_for(10ms);
        }
    };
    take_for(900ms);
    const uint64_t paused_at = counter(*video);
    take_for(600ms);
    EXPECT_EQ(counter(*video), paused_at);
    // The next pump, more than 220 ms after the last, wakes it.
    keep_alive(*video);
    EXPECT_TRUE(pump_until(*video, [&] { return counter(*video) > paused_at + 2; }, 5s));
}

TEST(BackgroundVideoDecoder, AVideoStartedPausedWaitsForItsFirstPump) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, true);
    ASSERT_TRUE(video);
    EXPECT_FALSE(video->shared->ended);
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(counter(*video), 0u);
    EXPECT_TRUE(pump_until(*video, [&] { return counter(*video) > 0; }, 5s));
}

TEST(BackgroundVideoDecoder, ReleasingTheHandleEndsThePausedThreadAtOnce) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    std::weak_ptr<BgVideoShared> record = video->shared;
    std::this_thread::sleep_for(800ms);  // paused by now
    const auto released = Clock::now();
    video.reset();
    // The thread drops its share of the record as it ends: within one 500 ms wait.
    EXPECT_TRUE(wait_until([&] { return record.expired(); }, 500ms));
    EXPECT_LT(Clock::now() - released, 500ms);
}

TEST(BackgroundVideoDecoder, ReleasingAPlayingHandleEndsTheThreadToo) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    std::weak_ptr<BgVideoShared> record = video->shared;
    ASSERT_TRUE(pump_until(*video, [&] { return counter(*video) > 2; }, 5s));
    video.reset();
    EXPECT_TRUE(wait_until([&] { return record.expired(); }, 1000ms));
}

TEST(BackgroundVideoDecoder, ADamagedClipGivesNoFrameAndTheHandleStaysUsable) {
    const std::vector<uint8_t> clip = test::test_clip();
    for (const auto& bytes : {std::vector<uint8_t>(5000, 0x42), std::vector<uint8_t>(clip.begin(), clip.end() - 900)}) {
        auto video = start_bg_video(bytes, 64, 64, true, false);
        ASSERT_TRUE(video);
        std::weak_ptr<BgVideoShared> record = video->shared;
        pump_until(*video, [] { return false; }, 300ms);
        EXPECT_EQ(counter(*video), 0u);
        EXPECT_FALSE(bg_video_has_frame(*video));
        rewind_bg_video(*video);  // harmless
        // The decoder gave up on its own: only the handle holds the record.
        EXPECT_TRUE(wait_until([&] { return record.use_count() == 1; }, 2000ms));
    }
}

// A paused clip holds no frame (a class's one-shot clip may never play); once it plays, its
// frames are at least 64 a side.
TEST(BackgroundVideoDecoder, FramesAreAtLeast64ASideAndMadeOnlyOnceTheClipPlays) {
    auto video = start_bg_video(test::test_clip(), 1, 1, true, true);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->shared->width, 64u);
    EXPECT_EQ(video->shared->height, 64u);
    std::this_thread::sleep_for(200ms);
    {
        std::lock_guard lock(video->shared->frame_mutex);
        EXPECT_TRUE(video->shared->published.levels[0].empty());
    }
    EXPECT_EQ(conversions(*video), 0u);
    rewind_bg_video(*video);
    ASSERT_TRUE(wait_until([&] {
        keep_alive(*video);
        return counter(*video) >= 2;
    }, 5000ms));
    std::lock_guard lock(video->shared->frame_mutex);
    for (uint32_t l = 0; l < kVideoFrameLevels; ++l)
        EXPECT_EQ(video->shared->published.levels[l].size(), size_t{video_level_side(64, l)} * video_level_side(64, l) * 4)
            << l;
}

TEST(BackgroundVideoDecoder, AConsumerThatTakesNoFrameCostsNoConversionBeyondTheFirst) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    ASSERT_TRUE(wait_until([&] {
        pump_only(*video);
        return counter(*video) == 1;
    }, 5s));
    // Three passes of the clip while the consumer is there but shows nothing: still one frame,
    // one conversion, and the clip plays on.
    pump_until(*video, [] { return false; }, 1200ms, pump_only);
    EXPECT_EQ(counter(*video), 1u);
    EXPECT_EQ(conversions(*video), 1u);
    EXPECT_FALSE(video->shared->ended);
    // Once the frame is taken, the next one is converted and published.
    EXPECT_TRUE(pump_until(*video, [&] { return counter(*video) >= 3; }, 5s));
}

TEST(BackgroundVideoDecoder, AOneShotClipEndsOnItsLastFrameWhateverTheConsumerTakes) {
    const auto [first, last] = first_and_last_frames();
    ASSERT_NE(first.levels[0], last.levels[0]);  // else the test could not tell them apart
    struct Case {
        const char* name;
        void (*pump)(BgVideo&);
    };
    for (const Case& c : {Case{"takes no frame", pump_only}, Case{"takes every frame", keep_alive}}) {
        SCOPED_TRACE(c.name);
        auto video = start_bg_video(test::test_clip(), 64, 64, false, true);
        ASSERT_TRUE(video);
        // Twice: a rewind publishes the first frame again, taken or not the last one was.
        for (int run = 0; run < 2; ++run) {
            const uint64_t converted_before = conversions(*video);  // the decoder waits for the rewind
            rewind_bg_video(*video);
            ASSERT_TRUE(pump_until(*video, [&] { return video->shared->ended.load(); }, 10s, c.pump));
            pump_until(*video, [] { return false; }, 100ms, c.pump);  // ended: nothing more comes
            const uint64_t n = counter(*video);
            if (c.pump == pump_only) {
                EXPECT_EQ(n, 2u) << "the first and the last frame";
            }
            EXPECT_GE(n, 2u);
            EXPECT_LE(n, test::kTestClipFrames);
            EXPECT_EQ(conversions(*video) - converted_before, n);
            std::lock_guard lock(video->shared->frame_mutex);
            for (uint32_t l = 0; l < kVideoFrameLevels; ++l) EXPECT_EQ(video->shared->published.levels[l], last.levels[l]) << l;
        }
    }
}

struct BackgroundVideoUpload : gpu::test::VulkanFixture {};

TEST_F(BackgroundVideoUpload, TheNewestFrameReachesEveryLevelOfTheTexture) {
    auto texture = gpu::create_texture(device, {"video", {64, 64, 1}, 5, 1, gpu::TextureDimension::D2,
                                                gpu::TextureFormat::Bgra8UnormSrgb,
                                                gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst |
                                                    gpu::TextureUsageCopySrc,
                                                {}});
    ASSERT_TRUE(texture);
    auto video = start_bg_video(test::test_clip(), 64, 64, false, true);
    ASSERT_TRUE(video);
    rewind_bg_video(*video);
    const auto end = Clock::now() + 10s;
    while (!video->shared->ended && Clock::now() < end) {
        pump_bg_video(*video, queue, *texture, 64, 64, 5);
        std::this_thread::sleep_for(15ms);
    }
    ASSERT_TRUE(video->shared->ended);
    pump_bg_video(*video, queue, *texture, 64, 64, 5);  // the last frame
    ASSERT_TRUE(bg_video_has_frame(*video));
    // The last frame published (a loaded machine may have skipped some before it), marked taken.
    EXPECT_EQ(video->last_shown, counter(*video));
    EXPECT_EQ(video->shared->frame_taken, counter(*video));
    for (uint32_t level : {0u, 4u}) {
        auto data = gpu::read_texture(device, queue, *texture, level);
        ASSERT_TRUE(data) << error_text(data.error());
        std::lock_guard lock(video->shared->frame_mutex);
        EXPECT_EQ(data->bytes, video->shared->published.levels[level]) << level;
    }
    // A texture of another size receives nothing.
    video->last_shown = 0;
    pump_bg_video(*video, queue, *texture, 32, 64, 5);
    EXPECT_EQ(video->last_shown, 0u);
}

}  // namespace
}  // namespace zo
