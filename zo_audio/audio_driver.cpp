#include "zo_audio/audio_driver.h"

#include <memory>
#include <utility>

#include "zo_audio/audio_common.h"
#include "zo_audio/audio_mixer.h"

namespace zo {
namespace {

constexpr float kMinSoundGain = 0.01f;
constexpr float kMaxSoundGain = 1.35f;
constexpr int kCooldownRoomSounds = 56;
constexpr int kCooldownRoomFiles = 112;

// Fire and forget: a command sent after the mixer has ended (or that never started) is dropped.
void fill_start_values(AudioDriver& driver, ClientSettingsConfig settings) {
    driver.settings = std::move(settings);
    driver.last_monster_sound_at = std::chrono::steady_clock::now() - std::chrono::seconds(2);
    driver.sound_cooldowns.reserve(kCooldownRoomSounds);
    driver.name_cooldowns.reserve(kCooldownRoomFiles);
}

LastVolumes volumes_of(const ClientSettingsConfig& s, uint8_t focused) {
    return LastVolumes{static_cast<uint8_t>(s.mute_in_bg ? 1 : 0), s.master_vol, s.music_vol, s.sfx_vol, focused};
}

// Moves every field; `from` is left without a sender or a thread.
void take_driver(AudioDriver& to, AudioDriver& from) {
    to.sender = std::move(from.sender);
    to.last_ambient = from.last_ambient;
    to.last_dance = from.last_dance;
    to.last_volumes = from.last_volumes;
    to.last_music = from.last_music;
    to.settings = std::move(from.settings);
    to.hero_sample = from.hero_sample;
    to.last_monster_sound_at = from.last_monster_sound_at;
    to.sound_cooldowns = std::move(from.sound_cooldowns);
    to.name_cooldowns = std::move(from.name_cooldowns);
    to.step_distance = from.step_distance;
    to.bird_timer = from.bird_timer;
    to.anvil_timer = from.anvil_timer;
    to.harp_timer = from.harp_timer;
    to.rng_state = from.rng_state;
    to.last_window_slots = from.last_window_slots;
    to.focused = from.focused;
    to.threshold_flag = from.threshold_flag;
    to.mixer = std::move(from.mixer);
    to.mixer_running = std::exchange(from.mixer_running, false);
}

}  // namespace

AudioDriver::AudioDriver(AudioDriver&& other) noexcept { take_driver(*this, other); }

AudioDriver& AudioDriver::operator=(AudioDriver&& other) noexcept {
    if (this != &other) {
        audio_shutdown(*this);
        if (mixer_running) join_thread(mixer);
        take_driver(*this, other);
    }
    return *this;
}

AudioDriver::~AudioDriver() {
    audio_shutdown(*this);
    if (mixer_running) join_thread(mixer);
}

SpawnedMixer spawn_audio_mixer(uint8_t master, uint8_t music, uint8_t effects, uint8_t mute_in_background,
                               uint8_t focused) {
    SpawnedMixer out;
    out.last_volumes = LastVolumes{mute_in_background, master, music, effects, focused};
    auto [tx, rx] = make_channel<AudioCommand>();
    // The thread body must be copyable; the receiving end is not.
    auto commands = std::make_shared<Receiver<AudioCommand>>(std::move(rx));
    auto thread = spawn_named_thread(std::string(kAudioMixerThreadName), kAudioMixerStackBytes,
                                     [commands, master, music, effects, mute_in_background, focused] {
                                         audio_mixer_loop(std::move(*commands), mute_in_background, master, music,
                                                          effects, focused);
                                     });
    if (!thread) {
        // Without its thread the game runs silent; the error is of no use to the player. Releasing
        // the receiving end makes every later send fail quietly.
        commands.reset();
        out.sender = std::move(tx);
        return out;
    }
    out.sender = std::move(tx);
    out.thread = std::move(*thread);
    out.running = true;
    return out;
}

AudioDriver audio_driver_new(ClientSettingsConfig settings) {
    const LastVolumes v = volumes_of(settings, 1);
    SpawnedMixer spawned = spawn_audio_mixer(v.master, v.music, v.effects, v.mute_in_background, v.focused);
    AudioDriver driver;
    fill_start_values(driver, std::move(settings));
    driver.sender = std::move(spawned.sender);
    driver.mixer = std::move(spawned.thread);
    driver.mixer_running = spawned.running;
    driver.last_volumes = spawned.last_volumes;
    driver.last_music = spawned.last_music;
    return driver;
}

AudioDriver audio_driver_on_channel(ClientSettingsConfig settings, Sender<AudioCommand> sender) {
    AudioDriver driver;
    driver.last_volumes = volumes_of(settings, 1);
    fill_start_values(driver, std::move(settings));
    driver.sender = std::move(sender);
    return driver;
}

const ClientSettingsConfig& audio_driver_settings(const AudioDriver& driver) { return driver.settings; }

bool audio_driver_running(const AudioDriver& driver) { return driver.mixer_running; }

void audio_start(AudioDriver& driver) { send(driver, audio_start_command()); }

void audio_play_sound(AudioDriver& driver, SoundId sound, float gain) {
    // Written so that a NaN gain sends nothing.
    if (!(gain > kMinSoundGain)) return;
    send(driver, play_sound_command(sound, std::min(gain, kMaxSoundGain), 1.0f));
}

void audio_sync_settings(AudioDriver& driver) {
    const LastVolumes now = volumes_of(driver.settings, driver.focused);
    if (now != driver.last_volumes) {
        driver.last_volumes = now;
        send(driver, set_volumes_command(now.mute_in_background, now.focused, now.master, now.music, now.effects));
    }
    if (driver.last_ambient) {
        driver.last_ambient.reset();
        send(driver, set_ambient_command(std::nullopt));
    }
    if (driver.last_music != 0) {
        driver.last_music = 0;
        send(driver, set_music_command(0));
    }
}

void audio_shutdown(AudioDriver& driver) {
    send(driver, audio_shutdown_command());
    driver.sender.reset();
}

}  // namespace zo
