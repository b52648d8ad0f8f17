#include "zo_audio/dance_clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "zo_audio/wave_bytes.h"

namespace zo {
namespace {

constexpr size_t kMinWaveBytes = 44;
constexpr size_t kFirstChunkOffset = 12;
constexpr size_t kChunkHeaderBytes = 8;
// A loop boundary snaps back into phase only beyond this drift (in frames), or 10 ms of audio.
constexpr uint64_t kMinResyncFrames = 64;
constexpr uint64_t kFramesPerGroup = 8;

int16_t load_i16(const uint8_t* p) { return static_cast<int16_t>(load_u16(p)); }

float emit(float gain, int16_t sample) { return gain * static_cast<float>(sample) / 32768.0f; }

// Moves to the next frame; at the end of the clip, back to its start or, when it has drifted too
// far from the wall clock, to where the clock says it should be.
void advance_frame(PhaseLockedDanceSource& s) {
    if (++s.position < s.frames) return;
    s.position = 0;
    const uint64_t target = dance_phase_frame(*s.clock, s.clip_seconds, s.frames);
    const uint64_t drift = std::min(target, s.frames - target);
    if (drift > std::max<uint64_t>(kMinResyncFrames, s.sample_rate / 100)) s.position = target;
}

void step_gains(PhaseLockedDanceSource& s, float target_left, float target_right) {
    s.smooth_left += (target_left - s.smooth_left) * kDanceGainSmoothing;
    s.smooth_right += (target_right - s.smooth_right) * kDanceGainSmoothing;
}

}  // namespace

bool walk_wave_chunks(std::span<const uint8_t> bytes, const std::function<bool(const WaveChunk&)>& visit) {
    if (bytes.size() < kMinWaveBytes) return false;
    if (std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) return false;
    // 64-bit offsets: a declared size near 4 GiB cannot wrap them.
    uint64_t offset = kFirstChunkOffset;
    while (offset <= bytes.size() && bytes.size() - offset >= kChunkHeaderBytes) {
        WaveChunk chunk;
        std::memcpy(chunk.id.data(), bytes.data() + offset, 4);
        chunk.declared_size = load_u32(bytes.data() + offset + 4);
        const uint64_t body = offset + kChunkHeaderBytes;
        const uint64_t usable = std::min<uint64_t>(chunk.declared_size, bytes.size() - body);
        chunk.body = bytes.subspan(static_cast<size_t>(body), static_cast<size_t>(usable));
        if (!visit(chunk)) return true;
        offset = body + usable + (chunk.declared_size & 1u);
    }
    return true;
}

std::string dance_clip_path(uint8_t clip) { return fmt::format("emotes/Dance{:02}.wav", clip + 1); }

std::optional<LoadedDanceClip> parse_dance_wav(std::span<const uint8_t> bytes) {
    uint16_t channels = 0;
    uint32_t sample_rate = 0;
    uint16_t bits = 0;
    bool failed = false;
    std::optional<LoadedDanceClip> clip;
    walk_wave_chunks(bytes, [&](const WaveChunk& c) {
        if (chunk_is(c, "fmt ")) {
            if (c.body.size() < 16) return true;
            if (load_u16(c.body.data()) != kFormatPcm) {
                failed = true;
                return false;
            }
            channels = load_u16(c.body.data() + 2);
            sample_rate = load_u32(c.body.data() + 4);
            bits = load_u16(c.body.data() + 14);
            return true;
        }
        if (!chunk_is(c, "data")) return true;
        // The first "data" chunk decides: it loads or the file is refused.
        const size_t min_bytes = channels == 2 ? 8 : 4;
        if (sample_rate == 0 || bits != 16 || (channels != 1 && channels != 2) || c.body.size() < min_bytes) {
            failed = true;
            return false;
        }
        std::vector<int16_t> samples;
        if (channels == 2) {
            const size_t count = (c.body.size() / 2) & ~size_t{1};
            samples.resize(count);
            for (size_t i = 0; i < count; ++i) samples[i] = load_i16(c.body.data() + 2 * i);
        } else {
            const size_t mono = c.body.size() / 2;
            samples.resize(mono * 2);
            for (size_t i = 0; i < mono; ++i) samples[2 * i] = samples[2 * i + 1] = load_i16(c.body.data() + 2 * i);
        }
        const uint64_t count = samples.size();
        clip = LoadedDanceClip{sample_rate, std::make_shared<const std::vector<int16_t>>(std::move(samples)), count};
        return false;
    });
    if (failed) return std::nullopt;
    return clip;
}

std::optional<LoadedDanceClip> read_dance_wav(AudioSource& source, uint8_t clip) {
    if (const auto it = source.clips.find(clip); it != source.clips.end()) return it->second;
    const auto bytes = read_audio_asset(source, dance_clip_path(clip));
    if (!bytes) return std::nullopt;
    auto loaded = parse_dance_wav(*bytes);
    if (!loaded) return std::nullopt;
    source.clips.emplace(clip, *loaded);
    return loaded;
}

uint64_t dance_phase_frame_at(double unix_seconds, double clip_seconds, uint64_t frames) {
    if (frames == 0) return 0;
    const double period = std::max(kMinDanceClipSeconds, clip_seconds);
    const double t = unix_seconds > 0.0 ? unix_seconds + kDancePhaseLead : kDancePhaseLead;
    // Negative or not-a-number counts as 0, beyond the range as the largest value.
    const uint64_t frame = round_saturating<uint64_t>(std::fmod(t, period) / period * static_cast<double>(frames));
    return frame % frames;
}

uint64_t dance_phase_frame(const Clock& clock, double clip_seconds, uint64_t frames) {
    const int64_t ms = clock.unix_ms();
    // Before the epoch counts as the epoch itself.
    const double seconds = ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
    return dance_phase_frame_at(seconds, clip_seconds, frames);
}

PhaseLockedDanceSource make_phase_locked_dance_source(const LoadedDanceClip& clip, std::shared_ptr<DanceGains> gains,
                                                      double clip_seconds, uint64_t start_frame, const Clock& clock) {
    PhaseLockedDanceSource s;
    s.samples = clip.samples;
    s.count = clip.samples ? std::min<uint64_t>(clip.count, clip.samples->size()) : 0;
    s.gains = std::move(gains);
    s.frames = std::max<uint64_t>(1, s.count / 2);
    // max() also turns a NaN length into the minimum.
    s.clip_seconds = std::max(kMinDanceClipSeconds, clip_seconds);
    s.position = start_frame % s.frames;
    s.sample_rate = clip.sample_rate;
    s.clock = &clock;
    return s;
}

std::optional<float> phase_locked_next(PhaseLockedDanceSource& s) {
    if (s.gains->stop.load(std::memory_order_relaxed) != 0) return std::nullopt;
    // A clip of fewer than two samples has nothing to play but silence.
    if (s.count < 2) return 0.0f;
    const int16_t* samples = s.samples->data();
    if (!s.right_next) {
        step_gains(s, s.gains->left.load(std::memory_order_relaxed), s.gains->right.load(std::memory_order_relaxed));
        s.right_next = true;
        return emit(s.smooth_left, samples[2 * s.position]);
    }
    const float out = emit(s.smooth_right, samples[2 * s.position + 1]);
    s.right_next = false;
    advance_frame(s);
    return out;
}

size_t phase_locked_fill(PhaseLockedDanceSource& s, std::span<float> out) {
    if (s.gains->stop.load(std::memory_order_relaxed) != 0) return 0;
    if (s.count < 2) {
        std::fill(out.begin(), out.end(), 0.0f);
        return out.size();
    }
    const int16_t* samples = s.samples->data();
    const float target_left = s.gains->left.load(std::memory_order_relaxed);
    const float target_right = s.gains->right.load(std::memory_order_relaxed);
    size_t i = 0;
    const size_t n = out.size();
    if (s.right_next && i < n) {
        out[i++] = emit(s.smooth_right, samples[2 * s.position + 1]);
        s.right_next = false;
        advance_frame(s);
    }
    while (n - i >= 2) {
        const float next_left = s.smooth_left + (target_left - s.smooth_left) * kDanceGainSmoothing;
        const float next_right = s.smooth_right + (target_right - s.smooth_right) * kDanceGainSmoothing;
        if (next_left == s.smooth_left && next_right == s.smooth_right) {
            // The gains have settled: the smoothing step changes nothing, so whole runs of frames
            // up to the loop's end take the plain path.
            const float gl = s.smooth_left;
            const float gr = s.smooth_right;
            const uint64_t run = std::min<uint64_t>((n - i) / 2, s.frames - s.position);
            const int16_t* src = samples + 2 * s.position;
            float* dst = out.data() + i;
            uint64_t f = 0;
            // Fixed-size groups of frames, so that the compiler turns them into vector code.
            for (; f + kFramesPerGroup <= run; f += kFramesPerGroup) {
                for (uint64_t k = f; k < f + kFramesPerGroup; ++k) {
                    dst[2 * k] = emit(gl, src[2 * k]);
                    dst[2 * k + 1] = emit(gr, src[2 * k + 1]);
                }
            }
            for (; f < run; ++f) {
                dst[2 * f] = emit(gl, src[2 * f]);
                dst[2 * f + 1] = emit(gr, src[2 * f + 1]);
            }
            i += static_cast<size_t>(run) * 2;
            s.position += run - 1;
            advance_frame(s);
            continue;
        }
        s.smooth_left = next_left;
        s.smooth_right = next_right;
        out[i] = emit(s.smooth_left, samples[2 * s.position]);
        out[i + 1] = emit(s.smooth_right, samples[2 * s.position + 1]);
        i += 2;
        advance_frame(s);
    }
    if (i < n) {
        step_gains(s, target_left, target_right);
        out[i++] = emit(s.smooth_left, samples[2 * s.position]);
        s.right_next = true;
    }
    return n;
}

}  // namespace zo
