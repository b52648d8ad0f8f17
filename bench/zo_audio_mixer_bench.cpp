// The mixer's device-side cost: one second of 48 kHz stereo from music, ambient, a dance clip and
// 24 one-shots, half of them at a speed other than 1 (or at another rate), against the baseline of
// a plain loop summing as many ready float buffers at their gains. A variant decodes the music
// from MP3 as it plays.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "platform/file_io.h"
#include "zo_audio/audio_stream.h"
#include "zo_audio/dance_clip.h"
#include "zo_audio/wav_writer.h"

using namespace zo;

namespace {

constexpr uint32_t kRate = 48000;
constexpr size_t kBlock = 1024;  // frames per device callback
constexpr size_t kSources = 27;

AudioBytes wav(uint32_t rate, uint16_t channels, double hz, double seconds) {
    return std::make_shared<const std::vector<uint8_t>>(
        encode_wav_pcm16(rate, channels, sine_tone_pcm16(rate, channels, hz, 0.3, seconds)));
}

struct MixScene {
    std::unique_ptr<AudioStream> stream = make_audio_stream(kRate);
    std::vector<AudioSink> sinks;
    std::shared_ptr<DanceGains> gains = std::make_shared<DanceGains>();

    void add(SoundSource sound, float speed, float volume) {
        set_sound_repeat(sound);  // everything plays for the whole second
        if (speed != 1.0f) set_sound_speed(sound, speed);
        auto sink = sink_create(*stream);
        if (!sink) std::abort();
        sink_set_volume(*sink, volume);
        sink_append(*sink, std::move(sound));
        sinks.push_back(std::move(*sink));
    }

    explicit MixScene(bool mp3_music) {
        if (mp3_music) {
            auto bytes = read_file_bytes(std::filesystem::path(ZO_SOURCE_DIR) / "tests/zo_audio/data/tone440_22050_mono.mp3");
            if (!bytes) std::abort();
            add(*decode_sound(std::make_shared<const std::vector<uint8_t>>(std::move(*bytes))), 1.0f, 0.58f);
        } else {
            add(*decode_sound(wav(kRate, 2, 220.0, 2.0)), 1.0f, 0.58f);
        }
        add(*decode_sound(wav(22050, 1, 110.0, 1.5)), 1.0f, 0.2f);  // ambient at another rate
        gains->left = 0.9f;
        gains->right = 0.7f;
        auto clip = std::make_shared<const std::vector<int16_t>>(sine_tone_pcm16(kRate, 2, 300.0, 0.5, 4.0));
        add(dance_sound_source(make_phase_locked_dance_source(LoadedDanceClip{kRate, clip, clip->size()}, gains, 4.0,
                                                              0, system_clock_source())),
            1.0f, 1.0f);
        for (int i = 0; i < 24; ++i) {
            // Half the one-shots at a pitch of their own (with the ambient: 14 of 27 resampled).
            const float speed = i % 2 ? 0.9f + 0.01f * i : 1.0f;
            add(*decode_sound(wav(kRate, 1, 400.0 + 20 * i, 0.7)), speed, 0.5f);
        }
        std::vector<float> warm(2 * kRate);
        audio_stream_render(*stream, warm.data(), kRate);
    }
};

void render_second(AudioStream& stream, std::vector<float>& out) {
    for (size_t done = 0; done < kRate; done += kBlock) {
        const size_t n = std::min(kBlock, kRate - done);
        audio_stream_render(stream, out.data(), n);
        benchmark::DoNotOptimize(out.data());
    }
}

// Vectorised the same way as the mixer's own accumulation, so the baseline is a fair one.
void sum_into(float* __restrict out, const float* __restrict src, size_t count, float gain) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8)
        for (size_t k = i; k < i + 8; ++k) out[k] += src[k] * gain;
    for (; i < count; ++i) out[i] += src[i] * gain;
}

void BM_Baseline_SumReadyBuffers(benchmark::State& state) {
    std::vector<std::vector<float>> buffers(kSources, std::vector<float>(2 * kRate));
    for (size_t s = 0; s < kSources; ++s)
        for (size_t i = 0; i < buffers[s].size(); ++i) buffers[s][i] = static_cast<float>((i * (s + 3)) % 97) / 97.0f;
    std::vector<float> gains(kSources, 0.5f);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) {
        for (size_t done = 0; done < kRate; done += kBlock) {
            const size_t n = std::min(kBlock, kRate - done);
            std::fill(out.begin(), out.begin() + 2 * n, 0.0f);
            for (size_t s = 0; s < kSources; ++s) sum_into(out.data(), buffers[s].data() + 2 * done, 2 * n, gains[s]);
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_Baseline_SumReadyBuffers)->Unit(benchmark::kMillisecond);

void BM_MixOneSecond(benchmark::State& state) {
    MixScene scene(false);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) render_second(*scene.stream, out);
}
BENCHMARK(BM_MixOneSecond)->Unit(benchmark::kMillisecond);

void BM_MixOneSecondWithMp3Music(benchmark::State& state) {
    MixScene scene(true);
    std::vector<float> out(2 * kBlock);
    for (auto _ : state) render_second(*scene.stream, out);
}
BENCHMARK(BM_MixOneSecondWithMp3Music)->Unit(benchmark::kMillisecond);

}  // namespace
