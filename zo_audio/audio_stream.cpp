#include "zo_audio/audio_stream.h"

#include "zo_audio/wave_bytes.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

#include <fmt/format.h>
#include <mpg123.h>
#include <sys/types.h>

namespace zo {

struct Mp3Stream {
    mpg123_handle* handle = nullptr;
    AudioBytes bytes;
    size_t position = 0;  // read position of the decoder in `bytes`
    uint64_t frames_this_pass = 0;
    std::array<int16_t, 2 * kMixChunkFrames> pcm{};
};

void Mp3StreamDeleter::operator()(Mp3Stream* stream) const {
    if (!stream) return;
    if (stream->handle) {
        mpg123_close(stream->handle);
        mpg123_delete(stream->handle);
    }
    delete stream;
}

namespace {

constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
constexpr uint64_t kUnitStep = uint64_t{1} << 32;
constexpr float kMinSpeed = 1.0f / 16.0f;
constexpr float kMaxSpeed = 16.0f;
// A read that makes no progress this many times in a row ends the source.
constexpr int kMaxIdleReads = 4;

// ---- WAV -----------------------------------------------------------------------------------

float sample_at(WavSampleFormat format, const uint8_t* p) {
    switch (format) {
        case WavSampleFormat::U8:
            return (static_cast<float>(p[0]) - 128.0f) / 128.0f;
        case WavSampleFormat::S16:
            return static_cast<float>(static_cast<int16_t>(load_u16(p))) / 32768.0f;
        case WavSampleFormat::S24: {
            const auto v = static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 8 | static_cast<uint32_t>(p[1]) << 16 |
                                                static_cast<uint32_t>(p[2]) << 24);
            return static_cast<float>(v >> 8) / 8388608.0f;
        }
        case WavSampleFormat::S32:
            return static_cast<float>(static_cast<int32_t>(load_u32(p))) / 2147483648.0f;
        case WavSampleFormat::F32: {
            float v;
            std::memcpy(&v, p, 4);
            // A damaged file must not put infinities or NaN into the mix.
            return std::isfinite(v) ? std::clamp(v, -8.0f, 8.0f) : 0.0f;
        }
    }
    return 0.0f;
}

size_t sample_bytes(WavSampleFormat format) {
    switch (format) {
        case WavSampleFormat::U8: return 1;
        case WavSampleFormat::S16: return 2;
        case WavSampleFormat::S24: return 3;
        case WavSampleFormat::S32:
        case WavSampleFormat::F32: return 4;
    }
    return 2;
}

// out[i] = in[i] * scale for whole groups of 8, then the rest: written so that the compiler
// vectorises it.
template <typename In>
void scale_copy(const In* in, float* out, size_t count, float scale) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t k = i; k < i + 8; ++k) out[k] = static_cast<float>(in[k]) * scale;
    for (; i < count; ++i) out[i] = static_cast<float>(in[i]) * scale;
}

void convert_wav(const WavLayout& w, const uint8_t* src, float* out, size_t frames) {
    const size_t width = sample_bytes(w.format);
    constexpr float kScale = 1.0f / 32768.0f;
    if (w.format == WavSampleFormat::S16 && w.channels == 2) {
        // Little-endian hosts take the samples as they are.
        std::array<int16_t, 2 * kMixChunkFrames> pcm;
        for (size_t done = 0; done < frames;) {
            const size_t n = std::min(kMixChunkFrames, frames - done);
            std::memcpy(pcm.data(), src + 4 * done, 4 * n);
            scale_copy(pcm.data(), out + 2 * done, 2 * n, kScale);
            done += n;
        }
        return;
    }
    if (w.format == WavSampleFormat::S16) {
        size_t f = 0;
        for (; f + 8 <= frames; f += 8) {
            int16_t pcm[8];
            std::memcpy(pcm, src + 2 * f, sizeof pcm);
            for (size_t k = 0; k < 8; ++k) {
                const float v = static_cast<float>(pcm[k]) * kScale;
                out[2 * (f + k)] = v;
                out[2 * (f + k) + 1] = v;
            }
        }
        for (; f < frames; ++f) out[2 * f] = out[2 * f + 1] = static_cast<float>(static_cast<int16_t>(load_u16(src + 2 * f))) * kScale;
        return;
    }
    for (size_t f = 0; f < frames; ++f) {
        const uint8_t* frame = src + f * w.block_align;
        const float left = sample_at(w.format, frame);
        out[2 * f] = left;
        out[2 * f + 1] = w.channels == 2 ? sample_at(w.format, frame + width) : left;
    }
}

size_t read_wav(SoundSource& s, float* out, size_t frames) {
    const uint8_t* base = s.bytes->data() + s.wav.offset;
    size_t done = 0;
    while (done < frames) {
        if (s.wav_position >= s.wav.frames) {
            if (!s.repeat || s.wav.frames == 0) break;
            s.wav_position = 0;
        }
        const size_t n = static_cast<size_t>(std::min<uint64_t>(frames - done, s.wav.frames - s.wav_position));
        convert_wav(s.wav, base + s.wav_position * s.wav.block_align, out + 2 * done, n);
        done += n;
        s.wav_position += n;
    }
    return done;
}

// ---- MP3 -----------------------------------------------------------------------------------

mpg123_ssize_t mp3_read(void* handle, void* buf, size_t n) {
    auto* m = static_cast<Mp3Stream*>(handle);
    const size_t left = m->bytes->size() - std::min(m->position, m->bytes->size());
    const size_t take = std::min(n, left);
    if (take == 0) return 0;
    std::memcpy(buf, m->bytes->data() + m->position, take);
    m->position += take;
    return static_cast<mpg123_ssize_t>(take);
}

off_t mp3_seek(void* handle, off_t offset, int whence) {
    auto* m = static_cast<Mp3Stream*>(handle);
    const auto size = static_cast<off_t>(m->bytes->size());
    off_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<off_t>(m->position);
    else if (whence == SEEK_END) base = size;
    else if (whence != SEEK_SET) return -1;
    if ((offset < 0 && -offset > base) || (offset > 0 && offset > size - base)) return -1;
    m->position = static_cast<size_t>(base + offset);
    return static_cast<off_t>(m->position);
}

Result<std::unique_ptr<Mp3Stream, Mp3StreamDeleter>> open_mp3(const AudioBytes& bytes, uint32_t* sample_rate) {
#if MPG123_API_VERSION < 46
    static std::once_flag init;
    std::call_once(init, [] { mpg123_init(); });
#endif
    std::unique_ptr<Mp3Stream, Mp3StreamDeleter> m(new Mp3Stream);
    m->bytes = bytes;
    int err = MPG123_OK;
    m->handle = mpg123_new(nullptr, &err);
    if (!m->handle) return make_error(fmt::format("MP3 decoder: {}", mpg123_plain_strerror(err)));
    // Quiet: a damaged file is reported by us, once, not by the library on standard error. Added
    // to the defaults, so gapless decoding stays on.
    mpg123_param(m->handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_FORCE_STEREO, 0.0);
    mpg123_format_none(m->handle);
    const long* rates = nullptr;
    size_t rate_count = 0;
    mpg123_rates(&rates, &rate_count);
    for (size_t i = 0; i < rate_count; ++i) mpg123_format(m->handle, rates[i], MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(m->handle, mp3_read, mp3_seek, nullptr) != MPG123_OK ||
        mpg123_open_handle(m->handle, m.get()) != MPG123_OK)
        return make_error(fmt::format("MP3 decoder: {}", mpg123_strerror(m->handle)));
    long rate = 0;
    int channels = 0, encoding = 0;
    if (mpg123_getformat(m->handle, &rate, &channels, &encoding) != MPG123_OK)
        return make_error(fmt::format("Not an MP3 stream: {}", mpg123_strerror(m->handle)));
    if (channels != 2 || encoding != MPG123_ENC_SIGNED_16) return make_error("MP3 decoder refused stereo 16-bit output");
    if (rate < kMinSourceRate || rate > kMaxSourceRate) return make_error(fmt::format("MP3 sample rate {} out of range", rate));
    *sample_rate = static_cast<uint32_t>(rate);
    return m;
}

uint64_t step_for(uint32_t source_rate, float speed, uint32_t device_rate) {
    if (device_rate == 0 || source_rate == 0) return kUnitStep;
    if (source_rate == device_rate && speed == 1.0f) return kUnitStep;
    const double step = static_cast<double>(source_rate) * speed / device_rate * static_cast<double>(kUnitStep);
    return std::max<uint64_t>(1, static_cast<uint64_t>(step));
}

size_t read_mp3(SoundSource& s, float* out, size_t frames) {
    Mp3Stream& m = *s.mp3;
    size_t done = 0;
    int idle = 0;
    while (done < frames && idle < kMaxIdleReads) {
        const size_t want = std::min(frames - done, kMixChunkFrames);
        size_t got_bytes = 0;
        const int r = mpg123_read(m.handle, m.pcm.data(), want * 4, &got_bytes);
        const size_t got = got_bytes / 4;
        scale_copy(m.pcm.data(), out + 2 * done, 2 * got, 1.0f / 32768.0f);
        done += got;
        m.frames_this_pass += got;
        idle = got == 0 ? idle + 1 : 0;
        if (r == MPG123_OK) continue;
        if (r == MPG123_NEW_FORMAT) {
            long rate = 0;
            int channels = 0, encoding = 0;
            if (mpg123_getformat(m.handle, &rate, &channels, &encoding) != MPG123_OK || rate < kMinSourceRate ||
                rate > kMaxSourceRate)
                break;
            s.sample_rate = static_cast<uint32_t>(rate);
            s.resampler.step = step_for(s.sample_rate, s.speed, s.device_rate);
            continue;
        }
        // The end, or a damaged stream: a repeating track starts over unless a whole pass gave nothing.
        if (r != MPG123_DONE || !s.repeat || m.frames_this_pass == 0) break;
        if (mpg123_seek(m.handle, 0, SEEK_SET) < 0) break;
        m.frames_this_pass = 0;
    }
    return done;
}

// ---- Rendering -----------------------------------------------------------------------------

size_t read_native(SoundSource& s, float* out, size_t frames) {
    switch (s.kind) {
        case SoundSourceKind::Wav: return read_wav(s, out, frames);
        case SoundSourceKind::Mp3: return s.mp3 ? read_mp3(s, out, frames) : 0;
        case SoundSourceKind::Dance: return phase_locked_fill(s.dance, std::span<float>(out, 2 * frames)) / 2;
    }
    return 0;
}

size_t render_resampled(SoundSource& s, float* out, size_t frames) {
    Resampler& r = s.resampler;
    r.primed = true;
    constexpr float kFracScale = 1.0f / static_cast<float>(kUnitStep);
    size_t i = 0;
    while (i < frames) {
        if (r.pos + 1 >= r.input_len) {
            if (r.tail) break;  // past the last frame
            // Carry the current frame to the front and read the next block behind it.
            const size_t keep = r.pos < r.input_len ? 1 : 0;
            if (keep) {
                r.input[0] = r.input[2 * r.pos];
                r.input[1] = r.input[2 * r.pos + 1];
            }
            const size_t n = read_native(s, r.input.data() + 2 * keep, kMixChunkFrames);
            r.pos = 0;
            r.input_len = keep + n;
            if (n == 0) {
                r.tail = true;
                if (!keep) break;
                // The last frame leads into silence.
                r.input[2] = r.input[3] = 0.0f;
                r.input_len = 2;
            }
        }
        // Locals, so that the position stays in registers while `out` is written.
        const float* in = r.input.data();
        const size_t last = r.input_len - 1;
        const uint64_t step = r.step;
        size_t pos = r.pos;
        uint64_t frac = r.frac;
        for (; i < frames && pos < last; ++i) {
            const float t = static_cast<float>(static_cast<uint32_t>(frac)) * kFracScale;
            const float* a = in + 2 * pos;
            out[2 * i] = a[0] + (a[2] - a[0]) * t;
            out[2 * i + 1] = a[1] + (a[3] - a[1]) * t;
            frac += step;
            pos += static_cast<size_t>(frac >> 32);
            frac &= kUnitStep - 1;
        }
        r.pos = pos;
        r.frac = frac;
    }
    return i;
}

// dst[i] += src[i] * volume, vectorisable like scale_copy (the two never overlap).
void mix_into(float* __restrict dst, const float* __restrict src, size_t count, float volume) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t k = i; k < i + 8; ++k) dst[k] += src[k] * volume;
    for (; i < count; ++i) dst[i] += src[i] * volume;
}

}  // namespace

Result<WavLayout> parse_wav_layout(std::span<const uint8_t> bytes, uint32_t* sample_rate) {
    uint16_t tag = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool have_format = false;
    std::optional<Result<WavLayout>> result;
    const bool riff = walk_wave_chunks(bytes, [&](const WaveChunk& c) {
        if (chunk_is(c, "fmt ")) {
            if (c.body.size() < 16) return true;
            tag = load_u16(c.body.data());
            channels = load_u16(c.body.data() + 2);
            rate = load_u32(c.body.data() + 4);
            bits = load_u16(c.body.data() + 14);
            // The extensible format names the real one in the first two bytes of its sub-format.
            if (tag == kFormatExtensible && c.body.size() >= 26) tag = load_u16(c.body.data() + 24);
            have_format = true;
            return true;
        }
        if (!chunk_is(c, "data")) return true;
        if (!have_format) {
            result = make_error("WAV data comes before its format");
            return false;
        }
        WavLayout w;
        if (tag == kFormatPcm && bits == 8) w.format = WavSampleFormat::U8;
        else if (tag == kFormatPcm && bits == 16) w.format = WavSampleFormat::S16;
        else if (tag == kFormatPcm && bits == 24) w.format = WavSampleFormat::S24;
        else if (tag == kFormatPcm && bits == 32) w.format = WavSampleFormat::S32;
        else if (tag == kFormatFloat && bits == 32) w.format = WavSampleFormat::F32;
        else {
            result = make_error(fmt::format("Unsupported WAV format {} with {}-bit samples", tag, bits));
            return false;
        }
        if (channels != 1 && channels != 2) {
            result = make_error(fmt::format("Unsupported WAV channel count {}", channels));
            return false;
        }
        if (rate < kMinSourceRate || rate > kMaxSourceRate) {
            result = make_error(fmt::format("WAV sample rate {} out of range", rate));
            return false;
        }
        w.channels = channels;
        w.block_align = static_cast<uint16_t>(channels * sample_bytes(w.format));
        w.offset = static_cast<size_t>(c.body.data() - bytes.data());
        w.frames = c.body.size() / w.block_align;
        if (w.frames == 0) {
            result = make_error("WAV data holds no sample");
            return false;
        }
        result = w;
        return false;
    });
    if (!riff) return make_error("Not a RIFF/WAVE file");
    if (!result) return make_error("WAV without a data chunk");
    if (*result) *sample_rate = rate;
    return *result;
}

Result<SoundSource> decode_sound(AudioBytes bytes) {
    if (!bytes) return make_error("No sound bytes");
    SoundSource s;
    uint32_t rate = 0;
    auto wav = parse_wav_layout(*bytes, &rate);
    if (wav) {
        s.kind = SoundSourceKind::Wav;
        s.sample_rate = rate;
        s.wav = *wav;
        s.bytes = std::move(bytes);
        return s;
    }
    auto mp3 = open_mp3(bytes, &rate);
    if (mp3) {
        s.kind = SoundSourceKind::Mp3;
        s.sample_rate = rate;
        s.mp3 = std::move(*mp3);
        s.bytes = std::move(bytes);
        return s;
    }
    Error e{"Not a playable WAV or MP3 file", {}, 0};
    e.causes = {error_text(wav.error()), error_text(mp3.error())};
    return std::unexpected(std::move(e));
}

SoundSource dance_sound_source(PhaseLockedDanceSource dance) {
    SoundSource s;
    s.kind = SoundSourceKind::Dance;
    s.sample_rate = std::clamp(dance.sample_rate, kMinSourceRate, kMaxSourceRate);
    s.dance = std::move(dance);
    return s;
}

void set_sound_repeat(SoundSource& source) { source.repeat = true; }

void set_sound_speed(SoundSource& source, float speed) {
    source.speed = std::isnan(speed) ? 1.0f : std::clamp(speed, kMinSpeed, kMaxSpeed);
    source.device_rate = 0;  // the step is worked out again on the next render
}

size_t render_sound(SoundSource& source, float* out, size_t frames, uint32_t device_rate) {
    if (source.ended) return 0;
    if (source.device_rate != device_rate) {
        source.device_rate = device_rate;
        source.resampler.step = step_for(source.sample_rate, source.speed, device_rate);
    }
    const size_t n = source.resampler.step == kUnitStep && !source.resampler.primed
                         ? read_native(source, out, frames)
                         : render_resampled(source, out, frames);
    if (n < frames) source.ended = true;
    return n;
}

// ---- Stream and sinks ------------------------------------------------------------------------

std::unique_ptr<AudioStream> make_audio_stream(uint32_t sample_rate) {
    auto stream = std::make_unique<AudioStream>();
    stream->sample_rate = sample_rate;
    stream->retired.reserve(kMaxSinks);
    return stream;
}

void audio_stream_render(AudioStream& stream, float* out, size_t frames) {
    stream.epoch.fetch_add(1);  // odd: sinks seen from here on stay alive until the next add
    std::fill(out, out + 2 * frames, 0.0f);
    for (size_t done = 0; done < frames;) {
        const size_t chunk = std::min(kMixChunkFrames, frames - done);
        float* dst = out + 2 * done;
        for (auto& slot : stream.slots) {
            SinkState* sink = slot.load();
            if (!sink || sink->stop.load(std::memory_order_relaxed) || sink->ended.load(std::memory_order_relaxed))
                continue;
            const size_t n = render_sound(sink->source, stream.scratch.data(), chunk, stream.sample_rate);
            mix_into(dst, stream.scratch.data(), 2 * n, sink->volume.load(std::memory_order_relaxed));
            if (n < chunk) sink->ended.store(true, std::memory_order_release);
        }
        done += chunk;
    }
    stream.epoch.fetch_add(1);
}

AudioPull audio_stream_pull(AudioStream& stream) {
    return AudioPull{[](void* user, float* out, size_t frames) {
                         audio_stream_render(*static_cast<AudioStream*>(user), out, frames);
                     },
                     &stream};
}

void audio_stream_collect(AudioStream& stream, bool device_stopped) {
    const uint64_t now = stream.epoch.load();
    std::erase_if(stream.retired, [&](const auto& r) { return device_stopped || r.second != now; });
}

AudioSink& AudioSink::operator=(AudioSink&& other) noexcept {
    if (this != &other) {
        sink_drop(*this);
        stream = other.stream;
        state = std::move(other.state);
    }
    return *this;
}

AudioSink::~AudioSink() { sink_drop(*this); }

Result<AudioSink> sink_create(AudioStream& stream) {
    const auto free = std::ranges::find(stream.slot_taken, false);
    if (free == stream.slot_taken.end()) return make_error(fmt::format("All {} audio sinks are in use", kMaxSinks));
    *free = true;
    AudioSink sink;
    sink.stream = &stream;
    sink.state = std::make_unique<SinkState>();
    sink.state->slot = static_cast<int>(free - stream.slot_taken.begin());
    sink.state->id = stream.next_sink_id++;
    return sink;
}

void sink_set_volume(AudioSink& sink, float volume) {
    if (!sink.state) return;
    sink.state->volume.store(std::isfinite(volume) ? volume : 0.0f, std::memory_order_relaxed);
}

float sink_volume(const AudioSink& sink) {
    return sink.state ? sink.state->volume.load(std::memory_order_relaxed) : 0.0f;
}

bool sink_append(AudioSink& sink, SoundSource source) {
    if (!sink.state || sink.state->has_source) return false;
    sink.state->source = std::move(source);
    sink.state->has_source = true;
    // Publishing the pointer hands the source to the device thread.
    sink.stream->slots[sink.state->slot].store(sink.state.get());
    return true;
}

void sink_stop(AudioSink& sink) {
    if (sink.state) sink.state->stop.store(true, std::memory_order_relaxed);
}

bool sink_empty(const AudioSink& sink) {
    if (!sink.state || !sink.state->has_source) return true;
    return sink.state->stop.load(std::memory_order_relaxed) || sink.state->ended.load(std::memory_order_acquire);
}

uint64_t sink_id(const AudioSink& sink) { return sink.state ? sink.state->id : 0; }

void sink_drop(AudioSink& sink) {
    if (!sink.state) return;
    AudioStream& stream = *sink.stream;
    const int slot = sink.state->slot;
    sink.state->stop.store(true, std::memory_order_relaxed);
    stream.slots[slot].store(nullptr);
    stream.slot_taken[slot] = false;
    const uint64_t epoch = stream.epoch.load();
    // Even: no callback is running, and the next one cannot see the sink any more.
    if (epoch % 2 == 0)
        sink.state.reset();
    else
        stream.retired.emplace_back(std::move(sink.state), epoch);
    audio_stream_collect(stream);
}

}  // namespace zo
