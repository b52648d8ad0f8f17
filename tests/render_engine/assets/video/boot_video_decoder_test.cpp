// The background video's decoder thread in real time, on a 10-frame clip at 25 frames a second:
// looping, playing once and rewinding, the pause when nobody pumps and the wake-up, the stop on
// release, damaged clips, and frames reaching a texture.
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

// A pump that only says the consumer is there: the texture never has the frame's size.
void keep_alive(BgVideo& video) { pump_bg_video(video, gpu::Queue{}, gpu::Texture{}, 0, 0, 0); }

uint64_t counter(const BgVideo& v) { return v.shared->frame_counter.load(); }

// Pumps every 20 ms until `done` holds or the time is up.
template <typename F>
bool pump_until(BgVideo& video, F done, std::chrono::milliseconds limit) {
    const auto end = Clock::now() + limit;
    while (Clock::now() < end) {
        keep_alive(video);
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
    EXPECT_EQ(counter(*video), test::kTestClipFrames);
    // Pumped on, it stays on its last frame.
    pump_until(*video, [] { return false; }, 300ms);
    EXPECT_EQ(counter(*video), test::kTestClipFrames);

    rewind_bg_video(*video);
    // The count starts again from 0; the woken decoder may already have shown the first frame.
    EXPECT_LT(counter(*video), test::kTestClipFrames);
    EXPECT_EQ(video->last_shown, 0u);
    EXPECT_FALSE(video->shared->ended);
    ASSERT_TRUE(pump_until(*video, [&] { return video->shared->ended.load(); }, 10s));
    EXPECT_EQ(counter(*video), test::kTestClipFrames);
}

TEST(BackgroundVideoDecoder, PausesWithoutPumpsAndWakesOnTheNextOne) {
    auto video = start_bg_video(test::test_clip(), 64, 64, true, false);
    ASSERT_TRUE(video);
    // Playing (a loaded machine may take longer than the watchdog to open the clip).
    ASSERT_TRUE(pump_until(*video, [&] { return counter(*video) > 0; }, 5s));
    // Then nobody pumps: it plays for about 300 ms plus one sample, then waits.
    std::this_thread::sleep_for(900ms);
    const uint64_t paused_at = counter(*video);
    std::this_thread::sleep_for(600ms);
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

TEST(BackgroundVideoDecoder, FramesAreAtLeast64ASide) {
    auto video = start_bg_video(test::test_clip(), 1, 1, true, true);
    ASSERT_TRUE(video);
    EXPECT_EQ(video->shared->width, 64u);
    EXPECT_EQ(video->shared->height, 64u);
    std::lock_guard lock(video->shared->frame_mutex);
    EXPECT_EQ(video->shared->published.levels[0].size(), 64u * 64 * 4);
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
    EXPECT_EQ(video->last_shown, test::kTestClipFrames);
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
