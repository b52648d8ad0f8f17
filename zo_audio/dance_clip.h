// Dance clips: the program's own RIFF/WAVE reader for the 16-bit clips "emotes/DanceNN.wav", and
// `PhaseLockedDanceSource`, which plays a clip looped in step with the wall clock so that every
// client dancing the same dance hears the same beat at the same moment.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "zo_audio/audio_catalog.h"

namespace zo {

inline constexpr std::string_view kDanceSourceTypeName = "zo_audio::PhaseLockedDanceSource";
// A dance loop never lasts less than this, whatever the table says.
inline constexpr double kMinDanceClipSeconds = 0.5;
// Share of the way the applied gains move toward their targets per frame.
inline constexpr float kDanceGainSmoothing = 0.0015f;
// The clock is read this long ahead, roughly the output latency.
inline constexpr double kDancePhaseLead = 0.026;

// Written by the mixer thread, read by the playback thread without waiting; each value on its own
// (a sample may see one gain newer than the other).
struct DanceGains {
    std::atomic<float> left{0.0f};
    std::atomic<float> right{0.0f};
    std::atomic<uint8_t> stop{0};
};

// One chunk of a RIFF/WAVE file: its id, the size it declares and its body cut to the file's end.
struct WaveChunk {
    std::array<char, 4> id{};
    uint32_t declared_size = 0;
    std::span<const uint8_t> body;
};

// Walks the chunks after the "RIFF....WAVE" header (files under 44 bytes or without that header
// give false). `visit` returns false to stop the walk. Odd declared sizes skip their pad byte.
bool walk_wave_chunks(std::span<const uint8_t> bytes, const std::function<bool(const WaveChunk&)>& visit);

// "emotes/Dance" + (clip + 1) with at least two digits + ".wav".
std::string dance_clip_path(uint8_t clip);

// Reads a dance WAV: integer PCM, 16 bits, mono (each sample doubled) or stereo; none otherwise.
std::optional<LoadedDanceClip> parse_dance_wav(std::span<const uint8_t> bytes);

// The clip from the source's cache, else read, parsed and cached. A failure is not remembered.
std::optional<LoadedDanceClip> read_dance_wav(AudioSource& source, uint8_t clip);

// The frame (of `frames`) that a loop of `clip_seconds` plays at Unix time `unix_seconds`.
uint64_t dance_phase_frame_at(double unix_seconds, double clip_seconds, uint64_t frames);
// The same at the clock's current wall time (plus the lead).
uint64_t dance_phase_frame(const Clock& clock, double clip_seconds, uint64_t frames);

struct PhaseLockedDanceSource {
    std::shared_ptr<const std::vector<int16_t>> samples;  // interleaved stereo
    uint64_t count = 0;
    std::shared_ptr<DanceGains> gains;
    uint64_t frames = 1;
    double clip_seconds = kMinDanceClipSeconds;
    uint64_t position = 0;
    uint32_t sample_rate = 0;
    float smooth_left = 0.0f;
    float smooth_right = 0.0f;
    bool right_next = false;
    const Clock* clock = nullptr;  // outlives the source
};

// clip_seconds is raised to at least 0.5; the start frame is taken modulo the clip's frames.
PhaseLockedDanceSource make_phase_locked_dance_source(const LoadedDanceClip& clip, std::shared_ptr<DanceGains> gains,
                                                      double clip_seconds, uint64_t start_frame, const Clock& clock);

// The next sample (left, then right, of the current frame); none once the stop flag is set.
std::optional<float> phase_locked_next(PhaseLockedDanceSource& source);

// Fills `out` with what `phase_locked_next` would give if the targets held still for the block;
// returns the number of samples written (0 once the stop flag is set). Allocation- and lock-free.
size_t phase_locked_fill(PhaseLockedDanceSource& source, std::span<float> out);

}  // namespace zo
