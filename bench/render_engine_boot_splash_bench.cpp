// The loading screen's per-frame and per-video costs against their baselines:
// - decoding a 1080p clip, converting it to BGRA and building its reduced levels on the calling
//   thread alone, against the clip's own duration: the counter realtime_ratio (decode time over
//   clip time) must stay below 1 for the video to keep real time on one core;
// - build_video_mips on a 1080p frame (5 ms or less) against a memcpy of the same level-0 bytes
//   (counter ratio_to_memcpy);
// - one attempt to start a missing boot video, as the loading screen retries it every 0.6 s of
//   drawing: it looks for the packs folder and reopens the video archives each time (counter
//   share_of_cadence: the attempt's time over 0.6 s);
// - the decoder thread of a playing 1080p clip while the consumer uploads three frames a second,
//   as the loading screen does on a software GPU: its CPU over a fixed wall time (counter
//   video_core_share), against decoding alone at the clip's rate on the calling thread (counter
//   ratio_to_decode_only; converting only the frames that are shown keeps it near 1).
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/gpu_bench.h"
#include "platform/embedded.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/assets/boot_video.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"

ZO_DECLARE_EMBEDDED(zo_loading_logo_png)

namespace zo {
namespace {

namespace fs = std::filesystem;
using SteadyClock = std::chrono::steady_clock;

template <typename T>
T must(Result<T> r) {
    if (!r) {
        std::fprintf(stderr, "%s\n", error_text(r.error()).c_str());
        std::abort();
    }
    return std::move(*r);
}

// 3 s of ffmpeg's testsrc2 at 1920 x 1080 and 30 frames a second, H.264 (made at build time).
constexpr double kClipSeconds = 3.0;
std::vector<uint8_t> hd_clip() { return must(read_file_bytes(fs::path(ZO_BENCH_CLIP_DIR) / "clip1080.mp4")); }

// Decodes every frame of the clip into a 1080p frame with its levels; returns the frame count.
int decode_whole_clip(std::vector<uint8_t> bytes, VideoFrame& frame) {
    auto source = must(open_video_source(std::move(bytes), 1920, 1080));
    int frames = 0;
    for (;;) {
        int64_t ts = 0;
        const VideoRead r = read_video_sample(*source, ts);
        if (r == VideoRead::EndOfStream || r == VideoRead::Failed) break;
        if (r != VideoRead::Sample) continue;
        const auto sample = convert_video_sample(*source);
        if (!sample || !copy_video_sample(sample->bytes, sample->width, sample->height, sample->stride, frame.levels[0],
                                          1920, 1080))
            std::abort();
        build_video_mips(1920, 1080, frame);
        ++frames;
    }
    return frames;
}

void BM_Decode1080pClipOnOneThread(benchmark::State& state) {
    const std::vector<uint8_t> clip = hd_clip();
    VideoFrame frame = alloc_video_frame(1920, 1080);
    double seconds = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        frames = decode_whole_clip(clip, frame);
        seconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
        benchmark::DoNotOptimize(frame.levels[4].data());
    }
    state.counters["frames"] = frames;
    state.counters["realtime_ratio"] = seconds / (static_cast<double>(state.iterations()) * kClipSeconds);
}
BENCHMARK(BM_Decode1080pClipOnOneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);

VideoFrame noisy_1080p_frame() {
    VideoFrame frame = alloc_video_frame(1920, 1080);
    uint32_t x = 12345;
    for (auto& b : frame.levels[0]) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<uint8_t>(x >> 24);
    }
    return frame;
}

void BM_BuildVideoMips1080p(benchmark::State& state) {
    VideoFrame frame = noisy_1080p_frame();
    for (auto _ : state) {
        build_video_mips(1920, 1080, frame);
        benchmark::DoNotOptimize(frame.levels[1].data());
    }
    // The baseline, timed alongside: copying the same level-0 bytes.
    std::vector<uint8_t> copy(frame.levels[0].size());
    constexpr int kCopies = 50;
    const auto start = SteadyClock::now();
    for (int i = 0; i < kCopies; ++i) {
        std::memcpy(copy.data(), frame.levels[0].data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    const double copy_seconds = std::chrono::duration<double>(SteadyClock::now() - start).count() / kCopies;
    const auto mips_start = SteadyClock::now();
    for (int i = 0; i < 10; ++i) build_video_mips(1920, 1080, frame);
    const double mips_seconds = std::chrono::duration<double>(SteadyClock::now() - mips_start).count() / 10;
    state.counters["memcpy_ms"] = copy_seconds * 1e3;
    state.counters["ratio_to_memcpy"] = mips_seconds / copy_seconds;
}
BENCHMARK(BM_BuildVideoMips1080p)->Unit(benchmark::kMillisecond);

void BM_Memcpy1080pFrame(benchmark::State& state) {
    VideoFrame frame = noisy_1080p_frame();
    std::vector<uint8_t> copy(frame.levels[0].size());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame.levels[0].data(), copy.size());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memcpy1080pFrame)->Unit(benchmark::kMillisecond);

// The built-in logo's seven premultiplied levels, computed once when the loading screen is made
// (before the window's first frame).
void BM_LogoLevels(benchmark::State& state) {
    const auto bytes = embedded_bytes(zo_loading_logo_png, zo_loading_logo_png_size);
    const RgbaImage logo = decode_image_or_solid(bytes, kLogoFallbackPixel);
    for (auto _ : state) {
        auto levels = premultiplied_logo_levels(logo, kLogoMaxLevels);
        benchmark::DoNotOptimize(levels.data());
    }
}
BENCHMARK(BM_LogoLevels)->Unit(benchmark::kMillisecond);

// A packs folder in a scratch working directory ("dist/packs", where the engine looks), removed at
// exit: a boot-video archive without the loading-screen clip and a scenes archive of class clips.
struct RetryFolder {
    fs::path root = fs::temp_directory_path() / ("zo_boot_splash_bench_" + std::to_string(::getpid()));
    fs::path previous = fs::current_path();
    RetryFolder() {
        const fs::path packs = root / "dist" / "packs";
        fs::create_directories(packs);
        const auto& active = active_pack_key();
        if (!active) std::abort();
        const PackKey& key = *active;
        auto write = [&](const char* name, const std::vector<std::pair<std::string, size_t>>& files) {
            std::vector<PackSource> sources;
            for (const auto& [path, size] : files) {
                PackSource s;
                s.path = normalize_asset_path(path);
                s.data.assign(size, 0x5A);
                sources.push_back(std::move(s));
            }
            if (!write_pack_file(packs / name, must(build_pack(key, sources)))) std::abort();
        };
        write("37_video_boot.zpak", {{"ui/loading/LoadingIntro.mp4", 2 << 20}});
        std::vector<std::pair<std::string, size_t>> classes;
        for (const char* c : {"DarkKnight", "DarkWizard", "FairyElf", "MagicGladiator", "DarkLord", "Summoner", "RageFighter"})
            classes.push_back({std::string("ui/loading/ClassVideo_") + c + ".mp4", 4 << 20});
        write("38_video_scenes.zpak", classes);
        fs::current_path(root);
    }
    ~RetryFolder() {
        std::error_code ec;
        fs::current_path(previous, ec);
        fs::remove_all(root, ec);
    }
};

void BM_BootVideoRetry(benchmark::State& state) {
    RetryFolder folder;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto start = SteadyClock::now();
        auto video = start_boot_video(nullptr, 1920, 1080, false);
        seconds += std::chrono::duration<double>(SteadyClock::now() - start).count();
        if (video) std::abort();  // nothing to find: each retry does the whole search
    }
    state.counters["share_of_cadence"] = seconds / static_cast<double>(state.iterations()) / kVideoRetrySeconds;
}
BENCHMARK(BM_BootVideoRetry)->Unit(benchmark::kMicrosecond);

double cpu_seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Decoding alone (no conversion) of the whole clip: CPU seconds per second of clip.
double decode_only_share(const std::vector<uint8_t>& clip) {
    auto source = must(open_video_source(clip, 1920, 1080));
    const double start = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
    for (;;) {
        int64_t ts = 0;
        const VideoRead r = read_video_sample(*source, ts);
        if (r == VideoRead::EndOfStream || r == VideoRead::Failed) break;
    }
    return (cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - start) / kClipSeconds;
}

void BM_VideoThreadWithThreeUploadsASecond(benchmark::State& state) {
    constexpr double kWallSeconds = 4.0;
    constexpr auto kPumpEvery = std::chrono::milliseconds(333);
    const std::vector<uint8_t> clip = hd_clip();
    bench::NullDevice gpu = bench::open_null_device();
    auto texture = must(gpu::create_texture(gpu.device, {"video", {1920, 1080, 1}, 5, 1, gpu::TextureDimension::D2,
                                                          gpu::TextureFormat::Bgra8UnormSrgb,
                                                          gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst,
                                                          {}}));
    double share = 0.0, decode_share = 0.0;
    uint64_t uploads = 0;
    for (auto _ : state) {
        decode_share = decode_only_share(clip);
        auto video = start_bg_video(clip, 1920, 1080, true, false);
        if (!video) std::abort();
        // Skips the clip's opening, then measures: the process's CPU less this (pumping) thread's
        // is the decoder thread's.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        pump_bg_video(*video, gpu.queue, texture, 1920, 1080, 5);
        const uint64_t first = video->last_shown;
        const double process0 = cpu_seconds(CLOCK_PROCESS_CPUTIME_ID), main0 = cpu_seconds(CLOCK_THREAD_CPUTIME_ID);
        const auto start = SteadyClock::now();
        uint64_t shown = first;
        while (SteadyClock::now() - start < std::chrono::duration<double>(kWallSeconds)) {
            std::this_thread::sleep_for(kPumpEvery);
            pump_bg_video(*video, gpu.queue, texture, 1920, 1080, 5);
            if (video->last_shown != shown) ++uploads;
            shown = video->last_shown;
        }
        const double wall = std::chrono::duration<double>(SteadyClock::now() - start).count();
        share = ((cpu_seconds(CLOCK_PROCESS_CPUTIME_ID) - process0) - (cpu_seconds(CLOCK_THREAD_CPUTIME_ID) - main0)) / wall;
    }
    gpu::release(gpu.device, texture);
    state.counters["video_core_share"] = share;
    state.counters["decode_only_share"] = decode_share;
    state.counters["ratio_to_decode_only"] = share / decode_share;
    state.counters["uploads"] = static_cast<double>(uploads) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_VideoThreadWithThreeUploadsASecond)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
}  // namespace zo
