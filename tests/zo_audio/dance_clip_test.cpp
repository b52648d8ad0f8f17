#include "zo_audio/dance_clip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>

#include "audio_fixture.h"
#include "support/temp_dir.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using test::chunk;
using test::fmt_body;
using test::pcm16_bytes;
using test::riff;

std::vector<uint8_t> from_hex(std::string_view hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

// Made with Python's own wave module: 22,050 Hz stereo 16-bit, frames (1000, -1000), (32767, -32768).
constexpr std::string_view kPythonWaveHex =
    "524946462c00000057415645666d742010000000010002002256000088580100040010006461746108000000e80318fcff7f0080";

std::vector<int16_t> ramp(size_t n) {
    std::vector<int16_t> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<int16_t>(i * 37 - 9000);
    return out;
}

TEST(DanceWav, KnownAnswerFromAnOutsideWriter) {
    const auto bytes = from_hex(kPythonWaveHex);
    const std::vector<int16_t> samples{1000, -1000, 32767, -32768};
    EXPECT_EQ(encode_wav_pcm16(22050, 2, samples), bytes);  // our writer agrees byte for byte
    const auto clip = parse_dance_wav(bytes);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->sample_rate, 22050u);
    EXPECT_EQ(clip->count, 4u);
    EXPECT_EQ(*clip->samples, samples);
}

TEST(DanceWav, MonoIsDoubledIntoEqualChannels) {
    const auto mono = ramp(1000);
    const auto clip = parse_dance_wav(encode_wav_pcm16(8000, 1, mono));
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->count, 2000u);
    for (size_t i = 0; i < 1000; ++i) {
        ASSERT_EQ((*clip->samples)[2 * i], mono[i]) << i;
        ASSERT_EQ((*clip->samples)[2 * i + 1], mono[i]) << i;
    }
}

TEST(DanceWav, ChunkLayouts) {
    const auto fmt_stereo = chunk("fmt ", fmt_body(1, 2, 44100, 16));
    const auto fmt_mono = chunk("fmt ", fmt_body(1, 1, 44100, 16));
    const auto five = pcm16_bytes({1, 2, 3, 4, 5});
    std::vector<uint8_t> ten_bytes = five;
    std::vector<uint8_t> eleven_bytes = five;
    eleven_bytes.push_back(0x7f);
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::optional<std::vector<int16_t>> samples;  // none: refused
    };
    auto cut = [](std::vector<uint8_t> v, size_t n) {
        v.resize(n);
        return v;
    };
    // A file whose "data" chunk claims far more than the file holds.
    auto long_data = riff({fmt_stereo, chunk("data", pcm16_bytes({7, 8, 9, 10, 11, 12}), 0x7fffffff)});
    const Case cases[] = {
        {"stereo data of 10 bytes keeps two frames", riff({fmt_stereo, chunk("data", ten_bytes)}),
         std::vector<int16_t>{1, 2, 3, 4}},
        {"stereo data of 11 bytes keeps two frames", riff({fmt_stereo, chunk("data", eleven_bytes)}),
         std::vector<int16_t>{1, 2, 3, 4}},
        {"stereo data of 6 bytes", riff({fmt_stereo, chunk("data", pcm16_bytes({1, 2, 3}))}), std::nullopt},
        {"mono data of 4 bytes", riff({fmt_mono, chunk("data", pcm16_bytes({5, 6}))}),
         std::vector<int16_t>{5, 5, 6, 6}},
        {"mono data of 3 bytes", riff({fmt_mono, chunk("data", {1, 2, 3}, -1, true), chunk("pad ", {0, 0, 0, 0})}),
         std::nullopt},
        {"odd LIST chunk skipped with its pad byte",
         riff({chunk("LIST", {'I', 'N', 'F', 'O', 'x'}), fmt_mono, chunk("data", pcm16_bytes({-3, 4}))}),
         std::vector<int16_t>{-3, -3, 4, 4}},
        {"odd chunk without its pad byte misreads what follows",
         riff({chunk("LIST", {'I', 'N', 'F', 'O', 'x'}, -1, false), fmt_mono, chunk("data", pcm16_bytes({-3, 4}))}),
         std::nullopt},
        {"chunks after data are ignored",
         riff({fmt_mono, chunk("data", pcm16_bytes({9, 8})), chunk("data", pcm16_bytes({1}))}),
         std::vector<int16_t>{9, 9, 8, 8}},
        {"data size past the end is cut", long_data, std::vector<int16_t>{7, 8, 9, 10, 11, 12}},
        {"file cut inside the data chunk still loads", cut(long_data, long_data.size() - 3),
         std::vector<int16_t>{7, 8, 9, 10}},
        {"short fmt chunk is skipped, so data has no format",
         riff({chunk("fmt ", cut(fmt_body(1, 1, 44100, 16), 14)), chunk("data", pcm16_bytes({1, 2}))}),
         std::nullopt},
        {"a later fmt chunk replaces the first",
         riff({chunk("fmt ", fmt_body(1, 2, 8000, 8)), fmt_mono, chunk("data", pcm16_bytes({1, 2}))}),
         std::vector<int16_t>{1, 1, 2, 2}},
        {"8-bit", riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), chunk("data", {1, 2, 3, 4})}), std::nullopt},
        {"24-bit", riff({chunk("fmt ", fmt_body(1, 1, 8000, 24)), chunk("data", {1, 2, 3, 4, 5, 6})}), std::nullopt},
        {"float format tag", riff({chunk("fmt ", fmt_body(3, 1, 8000, 16)), chunk("data", pcm16_bytes({1, 2}))}),
         std::nullopt},
        {"extensible format tag",
         riff({chunk("fmt ", fmt_body(0xFFFE, 1, 8000, 16)), chunk("data", pcm16_bytes({1, 2}))}), std::nullopt},
        {"rate 0", riff({chunk("fmt ", fmt_body(1, 1, 0, 16)), chunk("data", pcm16_bytes({1, 2}))}), std::nullopt},
        {"channels 0", riff({chunk("fmt ", fmt_body(1, 0, 8000, 16)), chunk("data", pcm16_bytes({1, 2, 3, 4}))}),
         std::nullopt},
        {"channels 3",
         riff({chunk("fmt ", fmt_body(1, 3, 8000, 16)), chunk("data", pcm16_bytes({1, 2, 3, 4, 5, 6}))}),
         std::nullopt},
        {"data before fmt", riff({chunk("data", pcm16_bytes({1, 2, 3, 4})), fmt_stereo}), std::nullopt},
        {"no data chunk", riff({fmt_stereo, chunk("junk", pcm16_bytes({1, 2, 3, 4}))}), std::nullopt},
        {"junk chunk claiming nearly 4 GiB", riff({fmt_stereo, chunk("junk", {1, 2}, 0xFFFFFFFF),
                                                   chunk("data", pcm16_bytes({1, 2, 3, 4}))}),
         std::nullopt},
        {"under 44 bytes", cut(riff({fmt_mono, chunk("data", pcm16_bytes({1, 2}))}), 43), std::nullopt},
        {"not RIFF", [&] {
             auto v = riff({fmt_mono, chunk("data", pcm16_bytes({1, 2, 3, 4}))});
             v[0] = 'X';
             return v;
         }(),
         std::nullopt},
        {"not WAVE", [&] {
             auto v = riff({fmt_mono, chunk("data", pcm16_bytes({1, 2, 3, 4}))});
             v[8] = 'X';
             return v;
         }(),
         std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto clip = parse_dance_wav(c.file);
        ASSERT_EQ(clip.has_value(), c.samples.has_value());
        if (!clip) continue;
        EXPECT_EQ(clip->count, c.samples->size());
        EXPECT_EQ(*clip->samples, *c.samples);
        EXPECT_EQ(clip->count % 2, 0u);
    }
}

TEST(DanceWav, ClipPaths) {
    EXPECT_EQ(dance_clip_path(0), "emotes/Dance01.wav");
    EXPECT_EQ(dance_clip_path(6), "emotes/Dance07.wav");
    EXPECT_EQ(dance_clip_path(41), "emotes/Dance42.wav");
    EXPECT_EQ(dance_clip_path(255), "emotes/Dance256.wav");
}

TEST(DanceWav, ReadThroughTheSourceIsCachedAndFailuresAreNot) {
    test::TempDir dir;
    const auto folder = dir / "audio";
    test::write_loose_folder(folder, {{"music/VarnethTheme.mp3", {1, 2, 3}},
                                      {"emotes/Dance07.wav", encode_wav_pcm16(8000, 2, ramp(400))}});
    auto source = open_audio_source(AudioSourceSearch{std::nullopt, dir.path, true});
    ASSERT_TRUE(source);
    const auto clip = read_dance_wav(*source, 6);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->count, 400u);
    std::filesystem::remove(folder / "emotes" / "Dance07.wav");
    const auto again = read_dance_wav(*source, 6);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->samples, clip->samples);

    test::write_file(folder / "emotes" / "Dance08.wav", {'b', 'a', 'd'});
    EXPECT_FALSE(read_dance_wav(*source, 7));
    test::write_file(folder / "emotes" / "Dance08.wav", encode_wav_pcm16(8000, 1, ramp(10)));
    EXPECT_TRUE(read_dance_wav(*source, 7));
}

TEST(DancePhase, MapsTheClockOntoTheLoop) {
    const struct {
        double unix_seconds;
        double clip_seconds;
        uint64_t frames;
        uint64_t frame;
    } cases[] = {
        {0.0, 1.0, 1000, 26},                // the lead alone
        {-5.0, 1.0, 1000, 26},               // before the epoch counts as the epoch
        {0.474, 1.0, 1000, 500},             // half the loop
        {2.974, 1.0, 1000, 0},               // a whole loop: frame n wraps to 0
        {0.3, 0.3, 1000, 652},               // a loop under 0.5 s counts as 0.5 s
        {1'700'000'000.0, 4.0, 176400, 1147},       // 1146.6 rounds up
        {1'700'000'000.123, 3.2, 141120, 6571},     // 6570.89
    };
    for (const auto& c : cases)
        EXPECT_EQ(dance_phase_frame_at(c.unix_seconds, c.clip_seconds, c.frames), c.frame)
            << c.unix_seconds << " " << c.clip_seconds;
    EXPECT_EQ(dance_phase_frame_at(std::nan(""), 1.0, 1000), 26u);
}

struct DanceFixture {
    ManualClock manual;
    Clock clock = manual_clock(manual);
    std::shared_ptr<DanceGains> gains = std::make_shared<DanceGains>();
    LoadedDanceClip clip;

    explicit DanceFixture(uint32_t rate = 8000, size_t frames = 4000) {
        std::vector<int16_t> samples(frames * 2);
        for (size_t i = 0; i < frames; ++i) {
            samples[2 * i] = static_cast<int16_t>(i % 30000 + 1);  // left: frame number + 1
            samples[2 * i + 1] = static_cast<int16_t>(-static_cast<int>(i % 30000) - 1);
        }
        clip = {rate, std::make_shared<const std::vector<int16_t>>(std::move(samples)), frames * 2};
        manual.unix_ms_now = 1'700'000'000'000;
    }
    void set_gains(float l, float r) {
        gains->left.store(l);
        gains->right.store(r);
    }
    PhaseLockedDanceSource make(double seconds, std::optional<uint64_t> start = std::nullopt) {
        const uint64_t frame = start ? *start : dance_phase_frame(clock, std::max(0.5, seconds), clip.count / 2);
        return make_phase_locked_dance_source(clip, gains, seconds, frame, clock);
    }
};

TEST(PhaseLockedDance, FadesInFromSilenceTowardTheTargets) {
    DanceFixture f;
    f.set_gains(1.0f, 0.5f);
    auto s = f.make(0.5, 0);
    float last_gain = 0.0f;
    for (int frame = 0; frame < 20000; ++frame) {
        const auto raw_left = static_cast<int16_t>(s.position + 1);  // the fixture's left samples
        const float left = *phase_locked_next(s);
        const float right = *phase_locked_next(s);
        const float gain = left * 32768.0f / raw_left;
        if (frame == 0) {
            EXPECT_NEAR(gain, 0.0015f, 1e-7);
            EXPECT_NEAR(right * 32768.0f / -raw_left, 0.5f * 0.0015f, 1e-7);
        }
        ASSERT_GE(gain, last_gain - 1e-6f) << frame;
        last_gain = gain;
    }
    EXPECT_NEAR(s.smooth_left, 1.0f, 1e-4);
    EXPECT_NEAR(s.smooth_right, 0.5f, 1e-4);
    // 63 % of the way after 667 frames.
    DanceFixture g;
    g.set_gains(1.0f, 1.0f);
    auto t = g.make(0.5, 0);
    for (int i = 0; i < 2 * 667; ++i) phase_locked_next(t);
    EXPECT_NEAR(t.smooth_left, 0.632f, 0.002f);
}

TEST(PhaseLockedDance, StopFlagEndsTheStreamAtTheNextSample) {
    DanceFixture f;
    f.set_gains(1.0f, 1.0f);
    auto s = f.make(0.5, 0);
    ASSERT_TRUE(phase_locked_next(s));  // left of frame 0; the right is next
    f.gains->stop.store(1);
    EXPECT_FALSE(phase_locked_next(s));
    std::vector<float> block(64, 9.0f);
    EXPECT_EQ(phase_locked_fill(s, block), 0u);
}

TEST(PhaseLockedDance, ShortLoopsCountAsHalfASecond) {
    DanceFixture f;
    auto s = f.make(0.3);
    EXPECT_EQ(s.clip_seconds, 0.5);
    EXPECT_EQ(dance_phase_frame(f.clock, 0.3, 4000), dance_phase_frame(f.clock, 0.5, 4000));
    EXPECT_NE(dance_phase_frame(f.clock, 0.3, 4000), dance_phase_frame(f.clock, 0.4, 4000) + 1'000'000);
    EXPECT_EQ(make_phase_locked_dance_source(f.clip, f.gains, std::nan(""), 0, f.clock).clip_seconds, 0.5);
}

TEST(PhaseLockedDance, SourcesStartedApartPlayTheSameFrame) {
    // 4,000 frames at 8 kHz make a 0.5 s loop: the clock and the playback both advance 8 frames a ms.
    DanceFixture f;
    f.manual.unix_ms_now = 1'700'000'000'123;
    auto first = f.make(0.5);
    int elapsed = 0;
    for (int later : {125, 500, 540, 1650}) {
        for (; elapsed < later; ++elapsed) {
            f.manual.unix_ms_now += 1;
            for (int i = 0; i < 8 * 2; ++i) ASSERT_TRUE(phase_locked_next(first));
        }
        auto second = f.make(0.5);
        EXPECT_EQ(second.position, first.position) << later << " ms";
        EXPECT_FALSE(second.right_next);
        EXPECT_FALSE(first.right_next);
    }
}

TEST(PhaseLockedDance, ResyncsAtTheLoopOnlyBeyondTheThreshold) {
    // At the loop's end the clock says the clip should be at `target`; it snaps there only when
    // that is more than max(64, rate / 100) frames from the start, either way round. A 1 s loop
    // of 1,000 frames: one frame a millisecond.
    const struct {
        uint32_t rate;
        uint64_t target;
        uint64_t expected;
    } cases[] = {
        {4000, 64, 0},   {4000, 65, 65},   {4000, 936, 0},  {4000, 935, 935},   // 64 frames
        {8000, 80, 0},   {8000, 81, 81},   {8000, 920, 0},  {8000, 919, 919},   // 80 frames
        {48000, 480, 0}, {48000, 481, 481}, {48000, 520, 0}, {48000, 519, 519},  // 480 frames
        {48000, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.rate << " Hz, target " << c.target);
        DanceFixture f(c.rate, 1000);
        auto s = f.make(1.0, 999);
        // A whole second, so that the loop's phase is the milliseconds beyond it plus the lead.
        f.manual.unix_ms_now = 1'700'000'000'000 + static_cast<int64_t>(c.target) - 26;
        ASSERT_EQ(dance_phase_frame(f.clock, 1.0, 1000), c.target);
        phase_locked_next(s);
        phase_locked_next(s);
        EXPECT_EQ(s.position, c.expected);
    }
}

TEST(PhaseLockedDance, BlockFillMatchesSampleBySample) {
    // Fade-in, a settled run, a loop boundary with a resync and a target change; blocks of odd sizes.
    DanceFixture a(8000, 1500), b(8000, 1500);
    a.set_gains(0.8f, 0.3f);
    b.set_gains(0.8f, 0.3f);
    auto one = a.make(0.5, 1000);
    auto blocks = b.make(0.5, 1000);
    const size_t sizes[] = {1, 2, 3, 511, 1024, 7, 4096, 4096, 333, 8000, 8000, 8000, 8001, 2};
    std::vector<float> out;
    int round = 0;
    for (size_t n : sizes) {
        if (++round == 8) {
            a.set_gains(0.1f, 1.2f);
            b.set_gains(0.1f, 1.2f);
            a.manual.unix_ms_now += 137;
            b.manual.unix_ms_now += 137;
        }
        out.assign(n, -5.0f);
        ASSERT_EQ(phase_locked_fill(blocks, out), n);
        for (size_t i = 0; i < n; ++i) {
            const auto expected = phase_locked_next(one);
            ASSERT_TRUE(expected);
            ASSERT_EQ(std::bit_cast<uint32_t>(out[i]), std::bit_cast<uint32_t>(*expected))
                << "block " << round << " sample " << i;
        }
        ASSERT_EQ(blocks.position, one.position);
        ASSERT_EQ(blocks.right_next, one.right_next);
    }
}

TEST(PhaseLockedDance, SampleStepsAllocateNothing) {
    DanceFixture f;
    f.set_gains(1.0f, 1.0f);
    auto s = f.make(0.5);
    std::vector<float> block(4096);
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 20000; ++i) phase_locked_next(s);
    for (int i = 0; i < 8; ++i) phase_locked_fill(s, block);
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

}  // namespace
}  // namespace zo
