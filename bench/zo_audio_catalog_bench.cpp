// Dance clip playback: 10 s of 48 kHz stereo through the phase-locked source, per sample and per
// block, against the baseline of a plain 16-bit to float copy of the same samples.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "zo_audio/audio_catalog.h"
#include "zo_audio/dance_clip.h"
#include "zo_audio/wav_writer.h"

using namespace zo;

namespace {

constexpr uint32_t kRate = 48000;
constexpr size_t kSamples = 10 * kRate * 2;  // 10 s, stereo
constexpr size_t kBlock = 1024;              // samples per pull, as a device asks for them

const LoadedDanceClip& clip() {
    static const LoadedDanceClip c = [] {
        // A 4 s loop, so that the 10 s cross two loop boundaries.
        auto samples = sine_tone_pcm16(kRate, 2, 441.0, 0.7, 4.0);
        const uint64_t count = samples.size();
        return LoadedDanceClip{kRate, std::make_shared<const std::vector<int16_t>>(std::move(samples)), count};
    }();
    return c;
}

PhaseLockedDanceSource settled_source() {
    auto gains = std::make_shared<DanceGains>();
    gains->left = 0.8f;
    gains->right = 0.6f;
    auto s = make_phase_locked_dance_source(clip(), gains, 4.0, 0, system_clock_source());
    // Past the fade-in, as a dance is for all but its first moments.
    std::vector<float> warm(kRate * 2);
    phase_locked_fill(s, warm);
    return s;
}

void BM_Baseline_CopyI16ToF32(benchmark::State& state) {
    const auto& samples = *clip().samples;
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        size_t pos = 0;
        for (size_t done = 0; done < kSamples; done += kBlock) {
            if (pos + kBlock > samples.size()) pos = 0;
            for (size_t i = 0; i < kBlock; ++i) out[i] = static_cast<float>(samples[pos + i]) / 32768.0f;
            pos += kBlock;
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_Baseline_CopyI16ToF32)->Unit(benchmark::kMicrosecond);

void BM_PhaseLockedFill(benchmark::State& state) {
    auto s = settled_source();
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        for (size_t done = 0; done < kSamples; done += kBlock) {
            phase_locked_fill(s, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_PhaseLockedFill)->Unit(benchmark::kMicrosecond);

void BM_PhaseLockedNext(benchmark::State& state) {
    auto s = settled_source();
    std::vector<float> out(kBlock);
    for (auto _ : state) {
        for (size_t done = 0; done < kSamples; done += kBlock) {
            for (size_t i = 0; i < kBlock; ++i) out[i] = *phase_locked_next(s);
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_PhaseLockedNext)->Unit(benchmark::kMicrosecond);

}  // namespace
