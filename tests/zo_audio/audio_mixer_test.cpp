#include "zo_audio/audio_mixer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <thread>

#include <stdlib.h>

#include "audio_fixture.h"
#include "platform/log.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using Kind = AudioCommand::Kind;
using ::testing::HasSubstr;

constexpr uint32_t kRate = 48000;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

double rms(std::span<const float> v) {
    double sum = 0;
    for (float x : v) sum += double(x) * x;
    return v.empty() ? 0.0 : std::sqrt(sum / v.size());
}

TEST(MixerGains, FromTheSettingsBytes) {
    const struct {
        uint8_t mute, focused, master, music, effects;
        float music_gain, effects_gain;
    } cases[] = {
        {0, 1, 100, 100, 100, 0.58f, 0.9f},
        {1, 1, 80, 60, 85, 0.2328f, 0.5876f},  // the settings' defaults
        {0, 1, 150, 200, 255, 0.58f, 0.9f},    // percents above 100 count as 100
        {1, 0, 100, 100, 100, 0.0f, 0.0f},     // muted in the background and unfocused
        {0, 0, 100, 100, 100, 0.58f, 0.9f},    // unfocused alone changes nothing
        {2, 0, 100, 100, 100, 0.58f, 0.9f},    // only the lowest bit is the flag
        {1, 3, 100, 100, 100, 0.58f, 0.9f},
        {0, 1, 0, 100, 100, 0.0f, 0.0f},
        {0, 1, 100, 50, 50, 0.22753f, 0.37841f},  // 0.5^1.35 * 0.58, 0.5^1.25 * 0.9
    };
    for (const auto& c : cases) {
        const AudioGains g = audio_gains(c.mute, c.focused, c.master, c.music, c.effects);
        EXPECT_NEAR(g.music, c.music_gain, 1e-4) << int(c.master) << "/" << int(c.music) << "/" << int(c.effects);
        EXPECT_NEAR(g.effects, c.effects_gain, 1e-4) << int(c.master) << "/" << int(c.music) << "/" << int(c.effects);
    }
    // Full volume gives exactly the f32 products.
    EXPECT_EQ(audio_gains(0, 1, 100, 100, 100).music, 0.58f);
    EXPECT_EQ(audio_gains(0, 1, 100, 100, 100).effects, 0.9f);
}

TEST(MixerGains, DanceDuckingAndPanLaw) {
    EXPECT_FLOAT_EQ(dance_duck(1.0f, 0.5f), 0.575f);
    EXPECT_FLOAT_EQ(dance_duck(1.0f, 1.0f), 0.15f);
    EXPECT_FLOAT_EQ(dance_duck(1.0f, 3.0f), 0.15f);
    EXPECT_FLOAT_EQ(dance_duck(1.0f, 0.02f), 1.0f);    // too quiet a dancer to duck
    EXPECT_FLOAT_EQ(dance_duck(0.001f, 0.5f), 1.0f);   // too quiet a game
    EXPECT_FLOAT_EQ(dance_duck(0.0011f, 0.5f), 0.575f);

    const auto [l, r] = dance_pan_gains(1.0f, 1.0f, 0.0f);
    EXPECT_NEAR(l, 1.0f, 1e-4);
    EXPECT_NEAR(r, 1.0f, 1e-4);
    EXPECT_EQ(dance_pan_gains(1.0f, 1.0f, -1.0f), dance_pan_gains(1.0f, 1.0f, -0.85f));
    EXPECT_EQ(dance_pan_gains(1.0f, 1.0f, 5.0f), dance_pan_gains(1.0f, 1.0f, 0.85f));
    EXPECT_EQ(dance_pan_gains(1.0f, 1.0f, kNaN), dance_pan_gains(1.0f, 1.0f, 0.0f));
    const auto [left, right] = dance_pan_gains(1.0f, 1.0f, -0.85f);
    EXPECT_GT(left, 5 * right);
    // The loudness times the gain is capped at 1.25.
    EXPECT_EQ(dance_pan_gains(1.0f, 9.0f, 0.0f), dance_pan_gains(2.5f, 0.5f, 0.0f));
    EXPECT_NEAR(dance_pan_gains(1.0f, 9.0f, 0.0f).first, 1.25f, 1e-4);
    EXPECT_EQ(audio_loudness({0.58f, 0.9f}), std::max(0.9f * 0.86f, 0.58f * 1.18f));
}

// A mixer on a null output over a loose folder of generated sounds, driven turn by turn.
struct MixerFixture {
    test::TempDir dir;
    ManualClock manual;
    Clock clock = manual_clock(manual);
    int source_opens = 0;
    bool source_available = true;
    std::unique_ptr<MixerState> state;

    static constexpr std::string_view kAmbient = "ambient/VarnethWind.wav";
    static constexpr std::string_view kBroken = "canonical/broken.wav";
    static constexpr std::string_view kGoblin = "canonical/mGoblin1.wav";

    explicit MixerFixture(uint8_t master = 100, uint8_t music = 100, uint8_t effects = 100, uint8_t mute = 0,
                          uint8_t focused = 1, bool available = true)
        : source_available(available) {
        manual.now_ns = 1'000'000'000'000;
        manual.unix_ms_now = 1'700'000'000'000;
        // Music tracks are WAV data under their .mp3 names (the mixer tries WAV first); track 2 is a
        // real MP3.
        test::write_loose_folder(dir / "audio",
                                 {{"items/JewelDropDing.wav", test::tone_wav(kRate, 1, 1.0, 440.0)},
                                  {"ui/ButtonClick.wav", test::tone_wav(22050, 1, 2.0, 880.0)},
                                  {"music/LoginTheme.mp3", test::tone_wav(kRate, 2, 1.0, 330.0)},
                                  {"music/VarnethTheme.mp3", test::tone_wav(kRate, 2, 1.0, 220.0)},
                                  {"music/VarnethPub.mp3", test::mp3_fixture("tone440_22050_mono.mp3")},
                                  {"music/DungeonTheme.mp3", {'n', 'o', 'p', 'e'}},
                                  {std::string(kAmbient), test::tone_wav(22050, 1, 1.0, 110.0)},
                                  {std::string(kGoblin), test::tone_wav(22050, 1, 1.0, 660.0)},
                                  {std::string(kBroken), std::vector<uint8_t>(300, 0x11)},
                                  {"emotes/Dance01.wav", encode_wav_pcm16(22050, 2, sine_tone_pcm16(22050, 2, 500.0, 0.5, 4.0))},
                                  {"emotes/Dance02.wav", encode_wav_pcm16(22050, 1, sine_tone_pcm16(22050, 1, 600.0, 0.5, 3.0))}});
        MixerServices services;
        services.open_output = [](AudioPull pull) {
            return Result<AudioOutput>(open_null_audio_output(pull, {kRate, 2, 1024}));
        };
        services.open_source = [this]() -> std::optional<AudioSource> {
            ++source_opens;
            if (!source_available) return std::nullopt;
            return open_audio_source(AudioSourceSearch{std::nullopt, dir.path, true});
        };
        services.clock = &clock;
        auto started = mixer_start(std::move(services), mute, master, music, effects, focused);
        EXPECT_TRUE(started);
        if (started) state = std::move(*started);
    }
    ~MixerFixture() { state.reset(); }

    void send(const AudioCommand& c) { mixer_handle_command(*state, c); }
    void turn(uint64_t ms) {
        manual.now_ns += ms * 1'000'000;
        mixer_housekeeping(*state);
    }
    std::vector<float> render(size_t frames) {
        std::vector<float> out(2 * frames);
        EXPECT_TRUE(render_null_audio_output(state->output, out));
        return out;
    }
    uint64_t music_id() const { return state->music_sink ? sink_id(*state->music_sink) : 0; }
    float music_volume() const { return state->music_sink ? sink_volume(*state->music_sink) : -1.0f; }
};

TEST(Mixer, StartsWithTheGainsOfTheStartBytes) {
    MixerFixture f(80, 60, 85, 1, 1);
    EXPECT_NEAR(f.state->music_gain, 0.2328f, 1e-4);
    EXPECT_NEAR(f.state->effects_gain, 0.5876f, 1e-4);
    EXPECT_TRUE(f.state->source);
    EXPECT_EQ(f.state->music_track, kNoMusic);
    EXPECT_FALSE(f.state->music_sink || f.state->ambient_sink || f.state->dance_sink);
    EXPECT_EQ(f.state->stream->sample_rate, kRate);
}

TEST(Mixer, MusicTrackSelection) {
    MixerFixture f;
    f.send(set_music_command(1));
    ASSERT_TRUE(f.state->music_sink);
    EXPECT_EQ(f.music_volume(), 0.58f);
    const auto first = f.render(2000);
    EXPECT_GT(rms(first), 0.1);

    // The same track again restarts it from its beginning.
    const uint64_t id = f.music_id();
    f.send(set_music_command(1));
    EXPECT_NE(f.music_id(), id);
    EXPECT_EQ(f.render(2000), first);

    // 255 stops the music, and nothing starts it again.
    f.send(set_music_command(kNoMusic));
    EXPECT_FALSE(f.state->music_sink);
    for (int i = 0; i < 4; ++i) f.turn(1000);
    EXPECT_FALSE(f.state->music_sink);
    EXPECT_EQ(rms(f.render(1000)), 0.0);

    // A real MP3 plays, looping; an undecodable track leaves no sink and one log line.
    f.send(set_music_command(2));
    ASSERT_TRUE(f.state->music_sink);
    f.render(3 * 11025 * 48000 / 22050);
    EXPECT_FALSE(sink_empty(*f.state->music_sink));
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
    f.send(set_music_command(3));
    f.turn(1000);  // the retry reads and fails again, quietly
    set_log_sink({});
    EXPECT_FALSE(f.state->music_sink);
    EXPECT_EQ(f.state->music_track, 3);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("[Audio] Cannot play music/DungeonTheme.mp3: Not a playable WAV or MP3 file"));
}

TEST(Mixer, TheTwentyFifthOneShotCutsTheFirst) {
    MixerFixture f;
    std::vector<uint64_t> ids;
    for (int i = 0; i < 24; ++i) {
        f.send(play_sound_command(SoundId::ButtonClick, 0.5f, 1.0f));
        ASSERT_EQ(f.state->one_shots.size(), size_t(i + 1));
        ids.push_back(sink_id(f.state->one_shots.back().sink));
    }
    f.send(play_file_command(MixerFixture::kGoblin, 0.5f, 1.2f));
    ASSERT_EQ(f.state->one_shots.size(), kMaxOneShots);
    EXPECT_EQ(sink_id(f.state->one_shots.front().sink), ids[1]);
    // The cap applies before the new sound is looked up: a file that fails still cuts the oldest.
    f.send(play_file_command("canonical/missing.wav", 0.5f, 1.0f));
    EXPECT_EQ(f.state->one_shots.size(), kMaxOneShots - 1);
    EXPECT_EQ(sink_id(f.state->one_shots.front().sink), ids[2]);
    // Finished one-shots leave at the next turn.
    f.render(3 * kRate);
    f.turn(10);
    EXPECT_TRUE(f.state->one_shots.empty());
}

TEST(Mixer, OneShotsPlayAtGainTimesEffects) {
    MixerFixture f(100, 100, 100);
    f.send(play_sound_command(SoundId::JewelDropDing, 1.0f, 1.0f));
    ASSERT_EQ(f.state->one_shots.size(), 1u);
    EXPECT_EQ(sink_volume(f.state->one_shots[0].sink), 0.9f);
    const auto out = f.render(kRate / 2);
    EXPECT_NEAR(rms(out), 0.5 / std::sqrt(2.0) * 0.9, 0.01);

    // Not-a-number gains count as 0; sounds beyond the catalogue do not exist.
    f.send(play_sound_command(SoundId::JewelDropDing, kNaN, 1.0f));
    EXPECT_EQ(sink_volume(f.state->one_shots.back().sink), 0.0f);
    f.send(play_sound_command(static_cast<SoundId>(200), 1.0f, 1.0f));
    EXPECT_EQ(f.state->one_shots.size(), 2u);
    // A sound missing from the source is silent.
    f.send(play_sound_command(SoundId::TavernHarp, 1.0f, 1.0f));
    EXPECT_EQ(f.state->one_shots.size(), 2u);
}

TEST(Mixer, QuietEffectsPlayTheAmbientButNoOneShots) {
    // 0.11^1.25 * 0.01 * 0.9 = 0.00057: in (0.0005, 0.001].
    MixerFixture f(1, 0, 11);
    ASSERT_GT(f.state->effects_gain, 0.0005f);
    ASSERT_LE(f.state->effects_gain, 0.001f);
    f.send(set_ambient_command(MixerFixture::kAmbient));
    ASSERT_TRUE(f.state->ambient_sink);
    EXPECT_NEAR(sink_volume(*f.state->ambient_sink), f.state->effects_gain * kAmbientShare, 1e-9);
    f.send(play_sound_command(SoundId::ButtonClick, 1.0f, 1.0f));
    f.send(play_file_command(MixerFixture::kGoblin, 1.0f, 1.0f));
    EXPECT_TRUE(f.state->one_shots.empty());
    f.send(set_ambient_command(std::nullopt));
    EXPECT_FALSE(f.state->ambient_sink);
}

TEST(Mixer, DanceDucksTheMusicAndPans) {
    MixerFixture f;
    f.send(set_music_command(1));
    const DanceClip half{0, 4.0, 0.5f, 0.0f};
    f.send(set_dance_command(half));
    ASSERT_TRUE(f.state->dance_sink);
    EXPECT_FLOAT_EQ(f.music_volume(), 0.575f * 0.58f);
    const uint64_t dance_id = sink_id(f.state->dance_sink->sink);
    const float loud = audio_loudness({f.state->music_gain, f.state->effects_gain});
    EXPECT_EQ(f.state->dance_sink->gains->left.load(), dance_pan_gains(loud, 0.5f, 0.0f).first);

    f.send(set_dance_command(DanceClip{0, 4.0, 1.0f, -1.0f}));
    EXPECT_EQ(sink_id(f.state->dance_sink->sink), dance_id);  // the same clip only moves
    EXPECT_FLOAT_EQ(f.music_volume(), 0.15f * 0.58f);
    EXPECT_EQ(f.state->dance_sink->gains->left.load(), dance_pan_gains(loud, 1.0f, -0.85f).first);
    EXPECT_EQ(f.state->dance_sink->gains->right.load(), dance_pan_gains(loud, 1.0f, -0.85f).second);

    // It fades in: the first milliseconds are quieter than later ones.
    const auto early = f.render(480);
    f.render(kRate / 2);
    const auto later = f.render(480);
    EXPECT_LT(rms(early), rms(later));

    f.send(set_dance_command(DanceClip{1, 0.3, 1.0f, 0.0f}));
    ASSERT_TRUE(f.state->dance_sink);
    EXPECT_NE(sink_id(f.state->dance_sink->sink), dance_id);
    EXPECT_EQ(f.state->dance_sink->clip, 1);

    // A whisper of a dancer stops the clip; not-a-number counts as 0.
    f.send(set_dance_command(DanceClip{1, 3.2, kNaN, 0.0f}));
    EXPECT_FALSE(f.state->dance_sink);
    EXPECT_TRUE(f.state->dance_on);
    EXPECT_EQ(f.music_volume(), 0.58f);

    f.send(set_dance_command(DanceClip{1, 3.2, 0.8f, 0.2f}));
    EXPECT_TRUE(f.state->dance_sink);
    f.send(set_dance_command(std::nullopt));
    EXPECT_FALSE(f.state->dance_sink);
    EXPECT_FALSE(f.state->dance_on);
    EXPECT_EQ(f.music_volume(), 0.58f);

    // A clip that is not there plays nothing.
    f.send(set_dance_command(DanceClip{40, 4.0, 1.0f, 0.0f}));
    EXPECT_FALSE(f.state->dance_sink);
}

TEST(Mixer, MutingStopsAndUnmutingRestartsAtOnce) {
    MixerFixture f(100, 100, 100, 1, 1);
    f.send(set_music_command(1));
    f.send(set_ambient_command(MixerFixture::kAmbient));
    f.send(play_sound_command(SoundId::ButtonClick, 1.0f, 1.0f));
    ASSERT_TRUE(f.state->music_sink && f.state->ambient_sink);
    ASSERT_EQ(f.state->one_shots.size(), 1u);

    f.send(set_volumes_command(1, 0, 100, 100, 100));  // muted in the background, focus lost
    EXPECT_EQ(f.state->music_gain, 0.0f);
    EXPECT_FALSE(f.state->music_sink || f.state->ambient_sink);
    EXPECT_TRUE(f.state->one_shots.empty());
    f.send(play_sound_command(SoundId::ButtonClick, 1.0f, 1.0f));
    EXPECT_TRUE(f.state->one_shots.empty());
    f.turn(1000);
    EXPECT_FALSE(f.state->music_sink || f.state->ambient_sink);
    EXPECT_EQ(rms(f.render(1000)), 0.0);

    f.send(set_volumes_command(1, 1, 100, 100, 100));  // focus back: on the command itself
    EXPECT_TRUE(f.state->music_sink);
    EXPECT_TRUE(f.state->ambient_sink);
    EXPECT_EQ(f.music_volume(), 0.58f);
    EXPECT_FLOAT_EQ(sink_volume(*f.state->ambient_sink), 0.9f * kAmbientShare);

    // New volumes reach the playing sinks.
    f.send(play_sound_command(SoundId::ButtonClick, 0.5f, 1.0f));
    f.send(set_volumes_command(0, 1, 100, 100, 50));
    EXPECT_FLOAT_EQ(sink_volume(f.state->one_shots[0].sink), 0.5f * f.state->effects_gain);
    EXPECT_FLOAT_EQ(sink_volume(*f.state->ambient_sink), f.state->effects_gain * kAmbientShare);
}

TEST(Mixer, ADanceCutBySilenceWaitsForTheNextClip) {
    MixerFixture f;
    f.send(set_dance_command(DanceClip{0, 4.0, 0.7f, 0.3f}));
    ASSERT_TRUE(f.state->dance_sink);
    f.send(set_volumes_command(1, 0, 100, 100, 100));
    EXPECT_FALSE(f.state->dance_sink);
    EXPECT_TRUE(f.state->dance_on);
    f.send(set_volumes_command(1, 1, 100, 100, 100));
    f.turn(1000);
    EXPECT_FALSE(f.state->dance_sink);
    f.send(set_dance_command(DanceClip{0, 4.0, 0.7f, 0.3f}));
    EXPECT_TRUE(f.state->dance_sink);
}

TEST(Mixer, MissingSourceIsRetriedEveryPointNineSeconds) {
    MixerFixture f(100, 100, 100, 0, 1, false);
    EXPECT_FALSE(f.state->source);
    EXPECT_EQ(f.source_opens, 1);
    f.send(set_music_command(1));
    f.send(set_ambient_command(MixerFixture::kAmbient));
    EXPECT_FALSE(f.state->music_sink);
    EXPECT_EQ(f.source_opens, 1);  // selecting a loop does not look for the source
    f.send(play_sound_command(SoundId::ButtonClick, 1.0f, 1.0f));
    EXPECT_EQ(f.source_opens, 2);  // a one-shot does
    f.turn(500);
    EXPECT_EQ(f.source_opens, 2);
    f.source_available = true;
    f.turn(399);
    EXPECT_EQ(f.source_opens, 2);
    f.turn(1);  // 0.9 s since the last probe: found, and the loops start in the same turn
    EXPECT_EQ(f.source_opens, 3);
    EXPECT_TRUE(f.state->source);
    EXPECT_TRUE(f.state->music_sink);
    EXPECT_TRUE(f.state->ambient_sink);
    f.turn(1000);
    EXPECT_EQ(f.source_opens, 3);  // a present source is not probed again
}

TEST(Mixer, StartReopensTheSourceAndKeepsTheOldOneOnFailure) {
    MixerFixture f;
    f.send(play_file_command(MixerFixture::kGoblin, 1.0f, 1.0f));
    ASSERT_EQ(f.state->source->files.size(), 1u);
    f.send(audio_start_command());
    EXPECT_EQ(f.source_opens, 2);
    EXPECT_TRUE(f.state->source->files.empty());  // a new source with new caches
    f.send(play_file_command(MixerFixture::kGoblin, 1.0f, 1.0f));
    f.source_available = false;
    f.send(audio_start_command());
    ASSERT_TRUE(f.state->source);
    EXPECT_EQ(f.state->source->files.size(), 1u);

    // With music selected but not playing, a successful Start starts it.
    MixerFixture g(100, 100, 100, 0, 1, false);
    g.send(set_music_command(0));
    g.source_available = true;
    g.send(audio_start_command());
    EXPECT_TRUE(g.state->music_sink);
}

TEST(Mixer, UndecodableFilesAreSkippedWithOneLogLine) {
    MixerFixture f;
    std::vector<std::string> lines;
    set_log_sink([&](std::string_view l) { lines.emplace_back(l); });
    f.send(play_file_command(MixerFixture::kBroken, 1.0f, 1.0f));
    f.send(play_file_command(MixerFixture::kBroken, 1.0f, 1.0f));
    f.send(play_file_command(MixerFixture::kGoblin, 1.0f, 1.0f));
    set_log_sink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("[Audio] Cannot play canonical/broken.wav"));
    EXPECT_EQ(f.state->one_shots.size(), 1u);
}

struct LoopThread {
    Sender<AudioCommand> tx;
    std::thread thread;
    std::atomic<int> source_opens{0};

    LoopThread(MixerServices services, uint8_t focused = 1) {
        auto [sender, receiver] = make_channel<AudioCommand>();
        tx = std::move(sender);
        auto opens = &source_opens;
        auto inner = services.open_source;
        services.open_source = [opens, inner] {
            opens->fetch_add(1);
            return inner ? inner() : std::nullopt;
        };
        thread = std::thread([rx = std::move(receiver), services, focused]() mutable {
            audio_mixer_loop_with(std::move(rx), services, 1, 100, 100, 100, focused);
        });
    }
    ~LoopThread() {
        if (thread.joinable()) {
            tx.send(audio_shutdown_command());
            thread.join();
        }
    }
};

TEST(MixerThread, WithoutADeviceOnlyDrainsUntilShutdown) {
    MixerServices services;
    services.open_output = [](AudioPull) -> Result<AudioOutput> { return make_error("no device"); };
    services.open_source = [] { return std::optional<AudioSource>(); };
    LoopThread loop(services);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(loop.tx.send(play_sound_command(SoundId::ButtonClick, 1.0f, 1.0f)));
        ASSERT_TRUE(loop.tx.send(set_dance_command(DanceClip{0, 4.0, 1.0f, 0.0f})));
        ASSERT_TRUE(loop.tx.send(audio_start_command()));
    }
    ASSERT_TRUE(loop.tx.send(audio_shutdown_command()));
    loop.thread.join();
    EXPECT_EQ(loop.source_opens.load(), 0);
    // The receiving end went with the thread: later sends are dropped.
    EXPECT_FALSE(loop.tx.send(set_music_command(1)));
}

TEST(MixerThread, EndsWhenTheChannelCloses) {
    for (bool device : {false, true}) {
        MixerServices services;
        services.open_output = [device](AudioPull pull) -> Result<AudioOutput> {
            if (!device) return make_error("no device");
            return open_null_audio_output(pull);
        };
        LoopThread loop(services);
        loop.tx.send(set_music_command(0));
        loop.tx.reset();
        loop.thread.join();
        EXPECT_EQ(loop.source_opens.load(), device ? 1 : 0);
    }
}

// Reads the raw float output that SDL's disk driver wrote.
std::vector<float> read_floats(const std::filesystem::path& path) {
    auto bytes = read_file_bytes(path);
    if (!bytes) return {};
    std::vector<float> out(bytes->size() / 4);
    std::memcpy(out.data(), bytes->data(), out.size() * 4);
    return out;
}

// Sets an environment variable for the scope, restoring the old value after.
struct ScopedEnv {
    std::string name;
    std::optional<std::string> old;
    ScopedEnv(const char* n, const std::string& value) : name(n) {
        if (const char* v = std::getenv(n)) old = v;
        ::setenv(n, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old)
            ::setenv(name.c_str(), old->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
};

TEST(MixerOnDevice, DiskDriverCarriesTheToneAtItsGain) {
    for (bool muted : {false, true}) {
        SCOPED_TRACE(muted ? "muted and unfocused" : "focused");
        test::TempDir dir;
        const double tone_seconds = 0.3;
        test::write_loose_folder(dir / "audio", {{"items/JewelDropDing.wav", test::tone_wav(44100, 1, tone_seconds, 440.0)}});
        const auto raw = dir / "out.raw";
        {
            ScopedEnv driver("SDL_AUDIODRIVER", "disk");
            ScopedEnv file("SDL_DISKAUDIOFILE", raw.string());
            MixerServices services = default_mixer_services();
            services.open_source = [&dir] { return open_audio_source(AudioSourceSearch{std::nullopt, dir.path, true}); };
            LoopThread loop(services, muted ? 0 : 1);
            loop.tx.send(play_sound_command(SoundId::JewelDropDing, 1.0f, 1.0f));
            // The disk driver writes in real time: wait for 0.8 s of output, at most 10 s.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            auto written = [&] {
                std::error_code ec;
                const auto size = std::filesystem::file_size(raw, ec);
                return ec ? 0 : size;
            };
            while (std::chrono::steady_clock::now() < deadline && written() < 48000 * 8 * 8 / 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        const auto out = read_floats(raw);
        ASSERT_GE(out.size(), 48000u * 2 / 2) << "the disk driver wrote too little";
        const auto first = std::ranges::find_if(out, [](float x) { return std::fabs(x) > 1e-3f; });
        if (muted) {
            EXPECT_EQ(first, out.end());
            continue;
        }
        ASSERT_NE(first, out.end());
        // The middle of the tone, its edges left out.
        const size_t start = static_cast<size_t>(first - out.begin()) + 2 * 4800;
        const size_t length = 2 * static_cast<size_t>(48000 * (tone_seconds - 0.2));
        ASSERT_LE(start + length, out.size());
        const double expected = 0.5 / std::sqrt(2.0) * 0.9;  // amplitude 0.5, effects gain 0.9
        EXPECT_NEAR(rms(std::span<const float>(out.data() + start, length)), expected, expected * 0.1);
    }
}

}  // namespace
}  // namespace zo
