#include "zo_audio/audio_driver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/thread.h"

namespace zo {
namespace {

using Kind = AudioCommand::Kind;

// A driver on a channel the test reads.
struct DriverFixture {
    Receiver<AudioCommand> rx;
    AudioDriver driver;

    explicit DriverFixture(ClientSettingsConfig settings = {}) {
        auto [tx, receiver] = make_channel<AudioCommand>();
        rx = std::move(receiver);
        driver = audio_driver_on_channel(std::move(settings), std::move(tx));
    }
    std::vector<AudioCommand> sent() {
        std::vector<AudioCommand> out;
        while (auto c = rx.try_recv()) out.push_back(*c);
        return out;
    }
};

TEST(AudioDriver, StartValues) {
    ClientSettingsConfig settings;
    settings.master_vol = 70;
    settings.music_vol = 20;
    settings.sfx_vol = 90;
    settings.mute_in_bg = false;
    const auto before = std::chrono::steady_clock::now();
    AudioDriver d = audio_driver_new(settings);
    const auto after = std::chrono::steady_clock::now();
    EXPECT_TRUE(audio_driver_running(d));
    EXPECT_EQ(d.last_volumes, (LastVolumes{0, 70, 20, 90, 1}));
    EXPECT_EQ(d.last_music, kNoMusic);
    EXPECT_FALSE(d.last_ambient);
    EXPECT_EQ(d.last_dance.present, 0);
    EXPECT_EQ(d.hero_sample.valid, 0u);
    EXPECT_GE(d.last_monster_sound_at, before - std::chrono::seconds(2));  // two seconds before creation
    EXPECT_LE(d.last_monster_sound_at, after - std::chrono::seconds(2));
    EXPECT_TRUE(d.sound_cooldowns.empty());
    EXPECT_GE(d.sound_cooldowns.bucket_count(), 56u);
    EXPECT_GE(d.name_cooldowns.bucket_count(), 112u);
    EXPECT_EQ(d.step_distance, 0.0f);
    EXPECT_EQ(d.bird_timer, 6.5f);
    EXPECT_EQ(d.anvil_timer, 3.4f);
    EXPECT_EQ(d.harp_timer, 5.2f);
    EXPECT_EQ(d.rng_state, 2'654'435'769u);
    EXPECT_EQ(d.last_window_slots, (std::array<uint8_t, 2>{255, 255}));
    EXPECT_EQ(d.focused, 1);
    EXPECT_EQ(d.threshold_flag, 0);
    EXPECT_EQ(audio_driver_settings(d).master_vol, 70);
}

TEST(AudioDriver, KeepsItsSettingsAndStopsItsMixerOnDestruction) {
    ClientSettingsConfig settings;
    settings.vsync_mode = 2;
    AudioDriver driver = audio_driver_new(settings);
    EXPECT_TRUE(audio_driver_running(driver));
    EXPECT_EQ(audio_driver_settings(driver).vsync_mode, 2);
    audio_start(driver);
    audio_play_sound(driver, SoundId::ButtonClick, 1.0f);
    AudioDriver moved = std::move(driver);
    EXPECT_FALSE(audio_driver_running(driver));
    EXPECT_TRUE(audio_driver_running(moved));
    audio_sync_settings(driver);  // a moved-from driver sends into nothing
    moved = audio_driver_new(ClientSettingsConfig{});  // the first mixer is shut down and joined here
    EXPECT_EQ(audio_driver_settings(moved).vsync_mode, ClientSettingsConfig{}.vsync_mode);
}

TEST(AudioDriver, PlaySoundGainRule) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float gain;
        std::optional<float> sent;
    } cases[] = {
        {0.01f, std::nullopt}, {nan, std::nullopt}, {-1.0f, std::nullopt}, {0.0f, std::nullopt},
        {0.011f, 0.011f},      {1.0f, 1.0f},        {1.35f, 1.35f},        {2.0f, 1.35f},
        {std::numeric_limits<float>::infinity(), 1.35f},
    };
    for (const auto& c : cases) {
        DriverFixture f;
        audio_play_sound(f.driver, SoundId::LevelUp, c.gain);
        const auto sent = f.sent();
        ASSERT_EQ(sent.size(), c.sent ? 1u : 0u) << c.gain;
        if (!c.sent) continue;
        EXPECT_EQ(sent[0].kind, Kind::PlaySound);
        EXPECT_EQ(sent[0].sound, SoundId::LevelUp);
        EXPECT_EQ(sent[0].gain, *c.sent);
        EXPECT_EQ(sent[0].speed, 1.0f);
    }
}

TEST(AudioDriver, LoadingScreenSyncSendsOnlyChanges) {
    DriverFixture f;
    audio_sync_settings(f.driver);
    auto sent = f.sent();
    ASSERT_EQ(sent.size(), 1u);  // volumes as the mixer started, no ambient sent before
    EXPECT_EQ(sent[0].kind, Kind::SetMusic);
    EXPECT_EQ(sent[0].track, 0);
    audio_sync_settings(f.driver);
    EXPECT_TRUE(f.sent().empty());

    // Focus lost: volumes with focused 0, whatever mute_in_bg holds; regained: focused 1.
    f.driver.focused = 0;
    audio_sync_settings(f.driver);
    sent = f.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::SetVolumes);
    EXPECT_EQ(sent[0].focused, 0);
    EXPECT_EQ(sent[0].mute_in_background, 1);
    EXPECT_EQ(sent[0].master, 80);
    EXPECT_EQ(sent[0].music, 60);
    EXPECT_EQ(sent[0].effects, 85);
    f.driver.focused = 1;
    f.driver.settings.sfx_vol = 150;  // sent as held; the mixer clamps
    audio_sync_settings(f.driver);
    sent = f.sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].focused, 1);
    EXPECT_EQ(sent[0].effects, 150);

    // An ambient loop sent earlier is stopped once; music left elsewhere returns to the login theme.
    static constexpr std::string_view kWind = "ambient/VarnethWind.wav";
    f.driver.last_ambient = kWind;
    f.driver.last_music = 7;
    audio_sync_settings(f.driver);
    sent = f.sent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, Kind::SetAmbient);
    EXPECT_FALSE(sent[0].path);
    EXPECT_EQ(sent[1].kind, Kind::SetMusic);
    EXPECT_EQ(sent[1].track, 0);
    audio_sync_settings(f.driver);
    EXPECT_TRUE(f.sent().empty());
}

TEST(AudioDriver, DroppingSendsShutdownAndReleasesTheChannel) {
    DriverFixture f;
    audio_start(f.driver);
    f.driver = AudioDriver{};
    AudioCommand c;
    ASSERT_EQ(f.rx.try_recv(c), RecvStatus::Value);
    EXPECT_EQ(c.kind, Kind::Start);
    ASSERT_EQ(f.rx.try_recv(c), RecvStatus::Value);
    EXPECT_EQ(c.kind, Kind::Shutdown);
    EXPECT_EQ(f.rx.try_recv(c), RecvStatus::Closed);
}

TEST(AudioDriver, MixerThreadIsNamedAndSendsAfterItsEndAreDropped) {
    SpawnedMixer m = spawn_audio_mixer(100, 100, 100, 0, 1);
    ASSERT_TRUE(m.running);
    EXPECT_EQ(m.last_volumes, (LastVolumes{0, 100, 100, 100, 1}));
    EXPECT_EQ(m.last_music, kNoMusic);
    EXPECT_TRUE(m.sender.send(audio_shutdown_command()));
    join_thread(m.thread);
    EXPECT_FALSE(m.sender.send(play_sound_command(SoundId::ButtonClick, 1.0f, 1.0f)));
    EXPECT_EQ(os_thread_name(kAudioMixerThreadName), "zo2-audio-mixer");
}

}  // namespace
}  // namespace zo
