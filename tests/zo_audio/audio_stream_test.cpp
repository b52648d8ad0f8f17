#include "zo_audio/audio_stream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

#include "audio_fixture.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using test::chunk;
using test::fmt_body;
using test::pcm16_bytes;
using test::riff;
using test::shared_bytes;
using ::testing::HasSubstr;

// The tone fixture: ffmpeg's lavfi sine source (440 Hz, amplitude 1/8, 0.5 s at 22,050 Hz, mono)
// encoded by libmp3lame at 32 kbit/s:
//   ffmpeg -f lavfi -i "sine=frequency=440:duration=0.5:sample_rate=22050" -ac 1 -c:a libmp3lame
//          -b:a 32k -id3v2_version 0 -fflags +bitexact -flags +bitexact tone440_22050_mono.mp3
constexpr const char* kToneMp3 = "tone440_22050_mono.mp3";

std::vector<float> render_all(SoundSource& s, uint32_t rate, size_t limit = 1 << 20) {
    std::vector<float> out;
    std::vector<float> block(2 * 1000);
    while (out.size() < 2 * limit) {
        const size_t want = std::min<size_t>(1000, limit - out.size() / 2);
        const size_t n = render_sound(s, block.data(), want, rate);
        out.insert(out.end(), block.begin(), block.begin() + 2 * n);
        if (n < want) break;
    }
    return out;
}

SoundSource decode_ok(std::vector<uint8_t> bytes) {
    auto s = decode_sound(shared_bytes(std::move(bytes)));
    EXPECT_TRUE(s) << (s ? "" : error_text(s.error()));
    return s ? std::move(*s) : SoundSource{};
}

double stream_rms(std::span<const float> v) {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return v.empty() ? 0.0 : std::sqrt(sum / v.size());
}

std::vector<uint8_t> le_bytes(std::initializer_list<uint32_t> values, int width) {
    std::vector<uint8_t> out;
    for (uint32_t v : values) test::put_le(out, v, width);
    return out;
}

std::vector<uint8_t> extensible_fmt(uint16_t channels, uint32_t rate, uint16_t bits, uint16_t sub_format) {
    auto body = fmt_body(0xFFFE, channels, rate, bits);
    test::put_le(body, 22, 2);    // extension size
    test::put_le(body, bits, 2);  // valid bits
    test::put_le(body, 0, 4);     // channel mask
    test::put_le(body, sub_format, 2);
    body.insert(body.end(), 14, 0);  // the rest of the sub-format GUID
    return body;
}

TEST(WavDecoding, SampleFormats) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<uint8_t> floats;
    for (float f : {0.25f, -0.75f, nan, 1.0f}) {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        test::put_le(floats, bits, 4);
    }
    struct Case {
        const char* name;
        std::vector<uint8_t> file;
        std::vector<float> frames;  // stereo, as rendered at the file's own rate
    };
    const Case cases[] = {
        {"unsigned 8-bit mono", riff({chunk("fmt ", fmt_body(1, 1, 8000, 8)), chunk("data", {0, 128, 255, 64})}),
         {-1.0f, -1.0f, 0.0f, 0.0f, 127 / 128.0f, 127 / 128.0f, -0.5f, -0.5f}},
        {"16-bit stereo", riff({chunk("fmt ", fmt_body(1, 2, 8000, 16)), chunk("data", pcm16_bytes({-32768, 16384}))}),
         {-1.0f, 0.5f}},
        {"24-bit mono", riff({chunk("fmt ", fmt_body(1, 1, 8000, 24)), chunk("data", {0, 0, 0x80, 0, 0, 0x40})}),
         {-1.0f, -1.0f, 0.5f, 0.5f}},
        {"32-bit stereo", riff({chunk("fmt ", fmt_body(1, 2, 8000, 32)), chunk("data", le_bytes({0x80000000u, 0x40000000u}, 4))}),
         {-1.0f, 0.5f}},
        {"float stereo, not-a-number silenced", riff({chunk("fmt ", fmt_body(3, 2, 8000, 32)), chunk("data", floats)}),
         {0.25f, -0.75f, 0.0f, 1.0f}},
        {"extensible 16-bit", riff({chunk("fmt ", extensible_fmt(1, 8000, 16, 1)), chunk("data", pcm16_bytes({8192}))}),
         {0.25f, 0.25f}},
        {"trailing partial frame dropped", riff({chunk("fmt ", fmt_body(1, 2, 8000, 16)), chunk("data", {0, 0x40, 0, 0xC0, 1})}),
         {0.5f, -0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = decode_ok(c.file);
        EXPECT_EQ(s.kind, SoundSourceKind::Wav);
        EXPECT_EQ(s.sample_rate, 8000u);
        EXPECT_EQ(render_all(s, 8000), c.frames);
    }
}

TEST(WavDecoding, RefusalsNameTheirReason) {
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"rate 0", riff({chunk("fmt ", fmt_body(1, 1, 0, 16)), chunk("data", pcm16_bytes({1}))}), "sample rate 0"},
        {"huge rate", riff({chunk("fmt ", fmt_body(1, 1, 4'000'000'000u, 16)), chunk("data", pcm16_bytes({1}))}),
         "sample rate 4000000000"},
        {"three channels", riff({chunk("fmt ", fmt_body(1, 3, 8000, 16)), chunk("data", pcm16_bytes({1, 2, 3}))}),
         "channel count 3"},
        {"no channel", riff({chunk("fmt ", fmt_body(1, 0, 8000, 16)), chunk("data", pcm16_bytes({1, 2, 3}))}),
         "channel count 0"},
        {"12-bit", riff({chunk("fmt ", fmt_body(1, 1, 8000, 12)), chunk("data", pcm16_bytes({1}))}), "12-bit"},
        {"64-bit float", riff({chunk("fmt ", fmt_body(3, 1, 8000, 64)), chunk("data", std::vector<uint8_t>(8))}),
         "64-bit"},
        {"data first", riff({chunk("data", pcm16_bytes({1, 2})), chunk("fmt ", fmt_body(1, 1, 8000, 16))}),
         "before its format"},
        {"empty data", riff({chunk("fmt ", fmt_body(1, 2, 8000, 16)), chunk("data", {1, 2, 3})}), "no sample"},
        {"no data", riff({chunk("fmt ", fmt_body(1, 2, 8000, 16)), chunk("LIST", {1, 2, 3, 4})}), "without a data"},
        {"junk", std::vector<uint8_t>(100, 0x5A), "Not a RIFF/WAVE file"},
        {"empty", {}, "Not a RIFF/WAVE file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = decode_sound(shared_bytes(c.file));
        ASSERT_FALSE(s);
        const std::string text = error_text(s.error());
        EXPECT_THAT(text, HasSubstr("Not a playable WAV or MP3 file"));
        EXPECT_THAT(text, HasSubstr(c.reason));
    }
    EXPECT_FALSE(decode_sound(nullptr));
}

TEST(Mp3Decoding, DecodesTheFixtureGaplessly) {
    auto s = decode_ok(test::mp3_fixture(kToneMp3));
    ASSERT_EQ(s.kind, SoundSourceKind::Mp3);
    EXPECT_EQ(s.sample_rate, 22050u);
    const auto out = render_all(s, 22050);
    // The encoder's delay and padding are trimmed: exactly the 0.5 s that were encoded.
    EXPECT_EQ(out.size() / 2, 11025u);
    size_t crossings = 0;
    for (size_t f = 0; f + 1 < out.size() / 2; ++f) {
        ASSERT_EQ(out[2 * f], out[2 * f + 1]) << "mono decodes to equal channels, frame " << f;
        if ((out[2 * f] < 0) != (out[2 * f + 2] < 0)) ++crossings;
    }
    EXPECT_NEAR(crossings, 440, 10);  // 440 Hz for half a second
    const std::span<const float> middle(out.data() + 2000, out.size() - 4000);
    EXPECT_NEAR(stream_rms(middle), 0.125 / std::sqrt(2.0), 0.01);
}

TEST(Mp3Decoding, RepeatsWithoutAGapAndSurvivesDamage) {
    auto once = decode_ok(test::mp3_fixture(kToneMp3));
    const auto first = render_all(once, 22050);
    auto looping = decode_ok(test::mp3_fixture(kToneMp3));
    set_sound_repeat(looping);
    const auto three = render_all(looping, 22050, 3 * 11025);
    ASSERT_EQ(three.size(), 2u * 3 * 11025);
    for (size_t pass = 0; pass < 3; ++pass)
        for (size_t i = 0; i < first.size(); i += 97)
            ASSERT_EQ(three[pass * first.size() + i], first[i]) << "pass " << pass << " sample " << i;

    // Cut short: what decodes plays, then the source ends; repeating it still ends nowhere bad.
    auto bytes = test::mp3_fixture(kToneMp3);
    bytes.resize(bytes.size() / 2);
    if (auto cut = decode_sound(shared_bytes(bytes))) {
        set_sound_repeat(*cut);
        EXPECT_GT(render_all(*cut, 22050, 50'000).size(), 0u);
    }
    // Noise after a valid header is no MP3 the mixer would play for long.
    bytes.resize(1000);
    for (size_t i = 200; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 131);
    if (auto junk = decode_sound(shared_bytes(bytes))) render_all(*junk, 48000, 100'000);
}

TEST(SoundSources, RepeatAndResampling) {
    std::vector<int16_t> ramp(100);
    for (int i = 0; i < 100; ++i) ramp[i] = static_cast<int16_t>(i * 300);
    const auto wav = encode_wav_pcm16(24000, 1, ramp);

    auto looping = decode_ok(wav);
    set_sound_repeat(looping);
    const auto out = render_all(looping, 24000, 250);
    ASSERT_EQ(out.size(), 500u);
    for (size_t f = 0; f < 250; ++f) ASSERT_EQ(out[2 * f], ramp[f % 100] / 32768.0f) << f;

    // Twice the device rate: every other frame lies halfway between two source frames.
    auto up = decode_ok(wav);
    const auto doubled = render_all(up, 48000);
    EXPECT_EQ(doubled.size() / 2, 200u);  // the same duration: after the last frame it fades to silence
    for (size_t f = 0; f + 1 < 99; ++f) {
        ASSERT_NEAR(doubled[4 * f], ramp[f] / 32768.0f, 1e-6) << f;
        ASSERT_NEAR(doubled[4 * f + 2], (ramp[f] + ramp[f + 1]) / 2 / 32768.0f, 1e-6) << f;
    }

    // Speed 2 at the device's own rate skips every other frame; speed 0.5 doubles the length.
    auto fast = decode_ok(wav);
    set_sound_speed(fast, 2.0f);
    const auto halved = render_all(fast, 24000);
    EXPECT_EQ(halved.size() / 2, 50u);
    EXPECT_EQ(halved[2], ramp[2] / 32768.0f);
    auto slow = decode_ok(wav);
    set_sound_speed(slow, 0.5f);
    EXPECT_EQ(render_all(slow, 24000).size() / 2, 200u);
    auto odd = decode_ok(wav);
    set_sound_speed(odd, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(odd.speed, 1.0f);
    set_sound_speed(odd, 1e9f);
    EXPECT_EQ(odd.speed, 16.0f);
    set_sound_speed(odd, -3.0f);
    EXPECT_EQ(odd.speed, 1.0f / 16.0f);
}

struct StreamFixture {
    std::unique_ptr<AudioStream> stream = make_audio_stream(8000);

    AudioSink sink_with(std::vector<int16_t> mono, float volume, bool repeat = false) {
        auto sink = sink_create(*stream);
        EXPECT_TRUE(sink);
        auto sound = decode_ok(encode_wav_pcm16(8000, 1, mono));
        if (repeat) set_sound_repeat(sound);
        sink_set_volume(*sink, volume);
        EXPECT_TRUE(sink_append(*sink, std::move(sound)));
        return std::move(*sink);
    }
    std::vector<float> render(size_t frames) {
        std::vector<float> out(2 * frames, 7.0f);
        audio_stream_render(*stream, out.data(), frames);
        return out;
    }
};

TEST(AudioStream, SinksMixAtTheirVolumes) {
    StreamFixture f;
    auto a = f.sink_with({16384, 16384, 16384}, 0.5f);
    auto b = f.sink_with({-8192, -8192}, 2.0f);
    const auto out = f.render(4);
    EXPECT_EQ(out, (std::vector<float>{-0.25f, -0.25f, -0.25f, -0.25f, 0.25f, 0.25f, 0.0f, 0.0f}));
    EXPECT_TRUE(sink_empty(a));
    EXPECT_TRUE(sink_empty(b));

    auto c = f.sink_with({16384}, 1.0f, true);
    sink_set_volume(c, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(sink_volume(c), 0.0f);
    sink_set_volume(c, std::numeric_limits<float>::infinity());
    EXPECT_EQ(sink_volume(c), 0.0f);
    sink_set_volume(c, 0.25f);
    EXPECT_EQ(f.render(2), (std::vector<float>{0.125f, 0.125f, 0.125f, 0.125f}));
    EXPECT_FALSE(sink_empty(c));
    EXPECT_FALSE(sink_append(c, decode_ok(encode_wav_pcm16(8000, 1, std::vector<int16_t>{1}))));
    sink_stop(c);
    EXPECT_TRUE(sink_empty(c));
    EXPECT_EQ(f.render(2), std::vector<float>(4, 0.0f));

    auto d = f.sink_with({16384}, 1.0f, true);
    sink_drop(d);
    EXPECT_TRUE(sink_empty(d));
    EXPECT_EQ(f.render(2), std::vector<float>(4, 0.0f));
}

TEST(AudioStream, RefusesASinkBeyondItsSlots) {
    StreamFixture f;
    std::vector<AudioSink> sinks;
    for (size_t i = 0; i < kMaxSinks; ++i) {
        auto s = sink_create(*f.stream);
        ASSERT_TRUE(s) << i;
        sinks.push_back(std::move(*s));
    }
    EXPECT_FALSE(sink_create(*f.stream));
    sinks.erase(sinks.begin() + 3);
    auto again = sink_create(*f.stream);
    ASSERT_TRUE(again);
    EXPECT_GT(sink_id(*again), sink_id(sinks.back()));
}

TEST(AudioStream, SinksComeAndGoWhileTheDeviceThreadMixes) {
    // The device thread renders without pause while this thread creates, adjusts and drops sinks:
    // the sanitizers see any sink freed while still in use.
    StreamFixture f;
    std::atomic<bool> done{false};
    std::atomic<uint64_t> callbacks{0};
    std::thread device([&] {
        std::vector<float> out(2 * 300);
        while (!done.load()) {
            audio_stream_render(*f.stream, out.data(), 300);
            callbacks.fetch_add(1);
        }
    });
    const auto mp3 = shared_bytes(test::mp3_fixture(kToneMp3));
    std::vector<AudioSink> live;
    for (int i = 0; i < 400; ++i) {
        if (live.size() >= 20) live.erase(live.begin() + (i % live.size()));
        auto s = sink_create(*f.stream);
        ASSERT_TRUE(s);
        auto sound = i % 3 == 0 ? decode_sound(mp3) : decode_sound(shared_bytes(test::tone_wav(11025, 1, 0.01)));
        ASSERT_TRUE(sound);
        if (i % 2) set_sound_speed(*sound, 1.3f);
        sink_set_volume(*s, 0.5f);
        sink_append(*s, std::move(*sound));
        live.push_back(std::move(*s));
        if (i % 7 == 0) sink_stop(live.front());
        std::erase_if(live, [](const AudioSink& s) { return sink_empty(s); });
        audio_stream_collect(*f.stream);
    }
    live.clear();
    const uint64_t seen = callbacks.load();
    while (callbacks.load() < seen + 2) std::this_thread::yield();
    done = true;
    device.join();
    audio_stream_collect(*f.stream, true);
    EXPECT_TRUE(f.stream->retired.empty());
}

TEST(AudioStream, RenderingAllocatesNothing) {
    StreamFixture f;
    f.stream->sample_rate = 48000;
    std::vector<AudioSink> sinks;
    auto add = [&](Result<SoundSource> sound, float speed) {
        ASSERT_TRUE(sound);
        set_sound_repeat(*sound);
        if (speed != 1.0f) set_sound_speed(*sound, speed);
        auto s = sink_create(*f.stream);
        ASSERT_TRUE(s);
        sink_append(*s, std::move(*sound));
        sinks.push_back(std::move(*s));
    };
    add(decode_sound(shared_bytes(test::mp3_fixture(kToneMp3))), 1.0f);
    add(decode_sound(shared_bytes(test::tone_wav(48000, 2, 0.2))), 1.0f);
    add(decode_sound(shared_bytes(test::tone_wav(22050, 1, 0.2))), 1.1f);
    auto clip = std::make_shared<const std::vector<int16_t>>(sine_tone_pcm16(44100, 2, 300.0, 0.5, 0.6));
    auto gains = std::make_shared<DanceGains>();
    gains->left = 1.0f;
    gains->right = 0.5f;
    add(dance_sound_source(make_phase_locked_dance_source(LoadedDanceClip{44100, clip, clip->size()}, gains, 0.5, 0,
                                                          system_clock_source())),
        1.0f);
    std::vector<float> out(2 * 1024);
    audio_stream_render(*f.stream, out.data(), 1024);  // first use primes the resamplers
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 200; ++i) audio_stream_render(*f.stream, out.data(), 1024);  // 4 s: loops wrap
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_GT(stream_rms(out), 0.05);
}

}  // namespace
}  // namespace zo
