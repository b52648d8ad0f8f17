// The mixing stream over one audio output: sinks that each play one source (a WAV or MP3 file, or
// a dance clip) at their own volume, resampled to the device's rate. The mixer thread creates,
// adjusts, stops and drops sinks; the device's thread mixes them. The two meet only in atomics:
// the device thread never waits, allocates or frees.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio_output.h"
#include "platform/result.h"
#include "zo_audio/audio_catalog.h"
#include "zo_audio/dance_clip.h"

namespace zo {

// 24 one-shots, the music, the ambient loop and the dance, with room to spare.
inline constexpr size_t kMaxSinks = 32;
// Frames mixed per step of the device callback.
inline constexpr size_t kMixChunkFrames = 256;
// Sample rates outside this range are refused: they cannot be real sound, and a huge one would
// make the resampler read without bound.
inline constexpr uint32_t kMinSourceRate = 1000;
inline constexpr uint32_t kMaxSourceRate = 384000;

enum class SoundSourceKind : uint8_t { Wav, Mp3, Dance };
enum class WavSampleFormat : uint8_t { U8, S16, S24, S32, F32 };

// Where the samples of a WAV file lie in its bytes.
struct WavLayout {
    WavSampleFormat format = WavSampleFormat::S16;
    uint16_t channels = 0;     // 1 or 2
    uint16_t block_align = 0;  // bytes per frame
    size_t offset = 0;         // of the first frame
    uint64_t frames = 0;
};

// Linear interpolation from the source's rate (times its speed) to the device's.
struct Resampler {
    uint64_t step = uint64_t{1} << 32;  // source frames per output frame, 32.32 fixed point
    uint64_t frac = 0;                  // position between frames `pos` and `pos + 1`
    bool primed = false;                // in use (a source that starts at the device's rate is read as it is)
    bool tail = false;                  // the source has ended; a silent frame follows its last one
    size_t pos = 0;
    size_t input_len = 0;  // frames in `input`; the current one is carried over on a refill
    std::array<float, 2 * (kMixChunkFrames + 1)> input{};
};

struct Mp3Stream;
struct Mp3StreamDeleter {
    void operator()(Mp3Stream* stream) const;
};

// One playable sound: plain data the device thread reads and advances.
struct SoundSource {
    SoundSourceKind kind = SoundSourceKind::Wav;
    uint32_t sample_rate = 0;
    bool repeat = false;
    float speed = 1.0f;
    AudioBytes bytes;  // the file, kept alive while it plays
    WavLayout wav;
    uint64_t wav_position = 0;
    std::unique_ptr<Mp3Stream, Mp3StreamDeleter> mp3;
    PhaseLockedDanceSource dance;
    uint32_t device_rate = 0;
    Resampler resampler;
    bool ended = false;
};

// The layout of a WAV file: integer PCM of 8, 16, 24 or 32 bits or 32-bit float, mono or stereo
// (also in the extensible format). An error says why not.
Result<WavLayout> parse_wav_layout(std::span<const uint8_t> bytes, uint32_t* sample_rate);

// Decodes in-memory file bytes: as WAV first, then as MP3.
Result<SoundSource> decode_sound(AudioBytes bytes);
SoundSource dance_sound_source(PhaseLockedDanceSource dance);
// Restarts the sound without a gap after its last sample.
void set_sound_repeat(SoundSource& source);
// Multiplies the playback rate (and the pitch with it); kept within 1/16 to 16, 1 when not a number.
void set_sound_speed(SoundSource& source, float speed);

// Renders up to `frames` stereo frames at `device_rate`; fewer means the source has ended.
size_t render_sound(SoundSource& source, float* out, size_t frames, uint32_t device_rate);

// A sink's state, shared by the mixer thread (its owner) and the device thread.
struct SinkState {
    std::atomic<float> volume{1.0f};
    std::atomic<bool> stop{false};   // set by the mixer: the device skips the sink from now on
    std::atomic<bool> ended{false};  // set by the device: the source has played out
    SoundSource source;              // the device's alone once the sink is published
    bool has_source = false;
    uint64_t id = 0;
    int slot = -1;
};

struct AudioStream {
    // Published sinks: written by the mixer thread, read by the device thread.
    std::array<std::atomic<SinkState*>, kMaxSinks> slots{};
    // Odd while the device thread is inside a callback: a dropped sink is freed only once the
    // callback that might still see it has returned.
    std::atomic<uint64_t> epoch{0};
    uint32_t sample_rate = 48000;  // the device's, fixed before the output starts
    // Mixer thread only.
    std::array<bool, kMaxSinks> slot_taken{};
    std::vector<std::pair<std::unique_ptr<SinkState>, uint64_t>> retired;
    uint64_t next_sink_id = 1;
    // Device thread only.
    std::array<float, 2 * kMixChunkFrames> scratch{};
};

std::unique_ptr<AudioStream> make_audio_stream(uint32_t sample_rate);

// The output's pull: mixes every published sink into `out` (stereo).
void audio_stream_render(AudioStream& stream, float* out, size_t frames);
AudioPull audio_stream_pull(AudioStream& stream);

// Frees the dropped sinks the device thread can no longer see. `device_stopped`: the output is
// closed, so all of them.
void audio_stream_collect(AudioStream& stream, bool device_stopped = false);

// The mixer thread's handle on one sink. Dropping it stops the sink.
struct AudioSink {
    AudioStream* stream = nullptr;
    std::unique_ptr<SinkState> state;

    AudioSink() = default;
    AudioSink(AudioSink&&) noexcept = default;
    AudioSink& operator=(AudioSink&& other) noexcept;
    ~AudioSink();
};

// Fails when every slot is taken.
Result<AudioSink> sink_create(AudioStream& stream);
// Not-a-number and infinite volumes count as 0.
void sink_set_volume(AudioSink& sink, float volume);
float sink_volume(const AudioSink& sink);
// Playback starts at once. A sink plays one source; a second is refused.
bool sink_append(AudioSink& sink, SoundSource source);
void sink_stop(AudioSink& sink);
// True once its source has ended or it was stopped (or it never had one).
bool sink_empty(const AudioSink& sink);
uint64_t sink_id(const AudioSink& sink);
void sink_drop(AudioSink& sink);

}  // namespace zo
