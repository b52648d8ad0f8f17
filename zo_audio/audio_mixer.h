// The mixer thread "zo2-audio-mixer": owns the output stream, the audio source and the sinks that
// play (one looping music track, one ambient loop, one phase-locked dance clip and up to 24
// one-shots), and turns the driver's commands into playback. All volumes come from two gains,
// music and effects, derived from the settings.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/audio_output.h"
#include "platform/channel.h"
#include "platform/clock.h"
#include "zo_audio/audio_catalog.h"
#include "zo_audio/audio_command.h"
#include "zo_audio/audio_stream.h"
#include "zo_audio/dance_clip.h"

namespace zo {

inline constexpr size_t kMaxOneShots = 24;
inline constexpr uint64_t kMixerWaitNs = 250'000'000;
inline constexpr uint64_t kSourceRetryNs = 900'000'000;
// Ambient loops play at this share of the effects gain.
inline constexpr float kAmbientShare = 0.22f;

struct AudioGains {
    float music = 0.0f;
    float effects = 0.0f;
};

// Percents are clamped to 100; muted in the background and unfocused gives silence.
AudioGains audio_gains(uint8_t mute_in_background, uint8_t focused, uint8_t master, uint8_t music, uint8_t effects);
float audio_loudness(const AudioGains& gains);
// The music's factor under a dance of `dance_gain` (1 when the dance does not duck it).
float dance_duck(float loudness, float dance_gain);
// Left and right target gains of a dance clip; the pan is kept within ±0.85.
std::pair<float, float> dance_pan_gains(float loudness, float gain, float pan);

// What the mixer thread needs from outside, replaceable in tests.
struct MixerServices {
    std::function<Result<AudioOutput>(AudioPull)> open_output;
    std::function<std::optional<AudioSource>()> open_source;
    const Clock* clock = nullptr;  // monotonic time for the retries, wall time for the dance phase
};
MixerServices default_mixer_services();

struct OneShot {
    AudioSink sink;
    float gain = 0.0f;
};

struct DanceSink {
    AudioSink sink;
    std::shared_ptr<DanceGains> gains;
    uint8_t clip = 0;
};

// The loop's state, owned by the mixer thread.
struct MixerState {
    MixerServices services;
    std::unique_ptr<AudioStream> stream;  // declared before the sinks and the output: freed last
    AudioOutput output;
    std::optional<AudioSource> source;
    uint64_t last_probe_ns = 0;
    std::optional<AudioSink> music_sink;
    MusicTrack music_track = kNoMusic;
    std::optional<AudioSink> ambient_sink;
    std::optional<std::string_view> ambient_path;
    std::optional<DanceSink> dance_sink;
    bool dance_on = false;
    uint8_t dance_clip = 0;
    double dance_seconds = 0.0;
    float dance_gain = 0.0f;
    float dance_pan = 0.0f;
    std::vector<OneShot> one_shots;
    float music_gain = 0.0f;
    float effects_gain = 0.0f;
    std::unordered_set<std::string> reported;  // files whose decoding failure was logged

    MixerState() = default;
    MixerState(MixerState&&) = delete;
    ~MixerState();
};

// Opens the output (an error when there is none), then the audio source; computes the gains.
Result<std::unique_ptr<MixerState>> mixer_start(MixerServices services, uint8_t mute_in_background, uint8_t master,
                                                uint8_t music, uint8_t effects, uint8_t focused);
// The music's volume now: ducked under a loud enough dance.
float mixer_music_volume(const MixerState& state);
// Steps 3 and 4 of a turn: forget finished one-shots; every 0.9 s retry a missing source and
// start the selected loops that are not playing.
void mixer_housekeeping(MixerState& state);
void mixer_handle_command(MixerState& state, const AudioCommand& command);
// Stops every sink, drops the source and closes the output.
void mixer_shutdown(MixerState& state);

std::optional<AudioSink> start_music_sink(MixerState& state, const AudioSource& source, MusicTrack track, float volume);
std::optional<AudioSink> start_ambient_sink(MixerState& state, AudioSource& source, std::string_view path, float gain);

// The thread body: runs until `Shutdown` or until every sender is gone. Without an output device
// it only drains the commands.
void audio_mixer_loop(Receiver<AudioCommand> commands, uint8_t mute_in_background, uint8_t master, uint8_t music,
                      uint8_t effects, uint8_t focused);
void audio_mixer_loop_with(Receiver<AudioCommand> commands, MixerServices services, uint8_t mute_in_background,
                           uint8_t master, uint8_t music, uint8_t effects, uint8_t focused);

}  // namespace zo
