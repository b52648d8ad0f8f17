// The audio driver: the main thread's only handle on sound. It feeds the mixer thread
// "zo2-audio-mixer" through an unbounded command channel, never waits for it, and remembers what
// it last sent so that callers running every frame send only changes. It also carries the state
// the per-frame audio controller and the world sound events keep between frames.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/channel.h"
#include "platform/thread.h"
#include "render_engine/app/settings/settings_record.h"
#include "zo_audio/audio_catalog.h"
#include "zo_audio/audio_command.h"

namespace zo {

inline constexpr std::string_view kAudioMixerThreadName = "zo2-audio-mixer";
inline constexpr size_t kAudioMixerStackBytes = 2 * 1024 * 1024;

// The `SetDance` last sent, with gain and pan quantised so that only audible changes are sent.
struct LastDance {
    uint8_t present = 0;
    uint8_t clip = 0;
    uint16_t gain_step = 0;
    int16_t pan_step = 0;
};

// The `SetVolumes` values last sent; the mixer starts with the same.
struct LastVolumes {
    uint8_t mute_in_background = 0;
    uint8_t master = 0;
    uint8_t music = 0;
    uint8_t effects = 0;
    uint8_t focused = 1;
    bool operator==(const LastVolumes&) const = default;
};

// The hero position seen last frame; the first and last coordinates are map x and y.
struct HeroSample {
    uint32_t valid = 0;
    std::array<float, 3> position{};
};

using AudioInstant = std::chrono::steady_clock::time_point;

struct AudioDriver {
    Sender<AudioCommand> sender;
    std::optional<std::string_view> last_ambient;
    LastDance last_dance;
    LastVolumes last_volumes;
    MusicTrack last_music = kNoMusic;  // none sent yet
    ClientSettingsConfig settings;
    HeroSample hero_sample;
    AudioInstant last_monster_sound_at{};
    std::unordered_map<SoundId, AudioInstant> sound_cooldowns;
    std::unordered_map<std::string_view, AudioInstant> name_cooldowns;  // keys are constant text
    float step_distance = 0.0f;
    float bird_timer = 6.5f;
    float anvil_timer = 3.4f;
    float harp_timer = 5.2f;
    uint32_t rng_state = 0x9E3779B9;
    std::array<uint8_t, 2> last_window_slots{255, 255};  // the second slot first
    uint8_t focused = 1;                                 // written by the window event handler
    uint8_t threshold_flag = 0;
    // The mixer thread is joined when the driver goes (it waits at most 250 ms per command), so
    // that no thread outlives the engine library.
    ThreadHandle mixer;
    bool mixer_running = false;

    AudioDriver() = default;
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;
    AudioDriver(AudioDriver&& other) noexcept;
    AudioDriver& operator=(AudioDriver&& other) noexcept;
    // Sends `Shutdown`, releases the sender and waits for the mixer thread.
    ~AudioDriver();
};

// What starting the mixer gives the driver.
struct SpawnedMixer {
    Sender<AudioCommand> sender;
    ThreadHandle thread;
    bool running = false;
    LastVolumes last_volumes;
    MusicTrack last_music = kNoMusic;
};

// Creates the channel and the mixer thread (2 MiB stack). A thread that cannot start leaves the
// game silent: its commands are then discarded.
SpawnedMixer spawn_audio_mixer(uint8_t master, uint8_t music, uint8_t effects, uint8_t mute_in_background,
                               uint8_t focused);

// Keeps a copy of the settings and starts the mixer with its volumes. Never fails.
AudioDriver audio_driver_new(ClientSettingsConfig settings);
// The same around a channel of the caller's, with no mixer thread (the caller reads the commands).
AudioDriver audio_driver_on_channel(ClientSettingsConfig settings, Sender<AudioCommand> sender);

const ClientSettingsConfig& audio_driver_settings(const AudioDriver& driver);
bool audio_driver_running(const AudioDriver& driver);

// Sends `Start`: the mixer opens the audio source again and starts the selected loops.
void audio_start(AudioDriver& driver);
// Sends `PlaySound` unless the gain is 0.01 or less (or not a number); the gain is capped at 1.35.
void audio_play_sound(AudioDriver& driver, SoundId sound, float gain);
// The loading screen's synchronisation: volumes when they changed, no ambient loop, the login theme.
void audio_sync_settings(AudioDriver& driver);
// Sends `Shutdown` and releases the sender; runs when the driver is dropped.
void audio_shutdown(AudioDriver& driver);

}  // namespace zo
