// Audio output: the default device's stream, which pulls interleaved 32-bit float frames from a
// callback on the device's own thread. Two back ends: SDL2 audio, and a null output whose callback
// runs only when a test asks it to, on the test's thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/result.h"

namespace zo {

// Fills `frames` frames of interleaved samples (as many channels as the output's format says).
// Runs on the device thread: it must not block or allocate.
struct AudioPull {
    void (*fill)(void* user, float* out, size_t frames) = nullptr;
    void* user = nullptr;
};

struct AudioOutputFormat {
    uint32_t sample_rate = 48000;
    uint16_t channels = 2;
    uint32_t buffer_frames = 1024;
};

struct AudioOutputImpl;

struct AudioOutput {
    std::unique_ptr<AudioOutputImpl> impl;

    AudioOutput();
    AudioOutput(AudioOutput&&) noexcept;
    AudioOutput& operator=(AudioOutput&&) noexcept;
    ~AudioOutput();  // closes the output
};

// Opens the default output device for stereo float frames at its preferred rate, paused: the
// callback runs once `audio_output_start` is called.
Result<AudioOutput> open_default_audio_output(AudioPull pull);
AudioOutput open_null_audio_output(AudioPull pull, AudioOutputFormat format = {});

AudioOutputFormat audio_output_format(const AudioOutput& output);
void audio_output_start(AudioOutput& output);
// Stops and closes the stream: no callback runs once this returns. Closing twice is harmless.
void close_audio_output(AudioOutput& output);

// Null output only: runs the callback for `out` (whole frames) on the calling thread. False for a
// device output or a closed one.
bool render_null_audio_output(AudioOutput& output, std::span<float> out);

}  // namespace zo
