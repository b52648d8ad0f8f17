// The screens on the software device (lavapipe, no validation) at 1280 x 720, as a player on a
// machine without a GPU sees them. Run it pinned to two cores: taskset -c 0,1.
//  - one frame of the loading screen, of the login screen (as the client draws it: the loading
//    screen's backdrop with the login window over it), of the character screen after a login and
//    of the offline world (the sample starting map from the build's packs, booted as the client
//    boots it: its meshes, and its textures as a CPU adapter loads them, uncompressed, at its
//    spawn), each recorded, submitted and waited for: wall time per frame. The
//    world and account frames run with the CPU quality tier (tier:1), with the tier but without its
//    own looks (tier:2: the directional upscale, the bounce's scene read and the blurred glass, and
//    the login backdrop following every video frame) and at the defaults (tier:0).
//    Targets: ratios to the floor (below). After each, a table of GPU time per pass (timestamp queries at
//    each pass's beginning and end, the mean of kTimedFrames frames) on standard error: where a
//    frame's time goes. The login frames also run with the sample packs' boot video playing behind
//    them (video:1, decoded on its own thread at its own rate: the backdrop is drawn again for each
//    new video frame from its quarter-size blurred key art and copied back between them), and with
//    that backdrop evaluated at full size instead, as before the quarter-size key art (video:2).
//  - the boot to the account screens: instance and device, the boot sequence, and the first login
//    frame (the software device compiles each pipeline's machine code at its first draw), cold
//    (empty pipeline cache folder and an empty driver shader cache) and warm (both as the cold run
//    left them). The warm start is a guard only: no slower than the cold one (this driver's cache
//    keeps no pipelines, so there is little to gain); the table at the end says whether it held.
//  - the baseline: one cleared 1280 x 720 surface submitted and waited for, the least a frame on
//    this device costs; read each frame as a ratio to it.
//  - the floor: one full-screen pass into each kind of target the frame draws (the surface, the
//    output-size history, the internal colour, the main pass's three colour targets with depth,
//    depth alone, the half-size backdrop), in a constant colour, and the surface drawn from the
//    internal colour with 1 or 12 reads a pixel; `gpu_ms` is the pass between its timestamps.
// Frame targets on the software device are ratios to the floor's pass drawing the surface from the
// internal colour with one read a pixel (case 6), measured in the same run: each frame's wall time
// is its `floor_x` counter, and a table of them against their targets is printed when the program
// ends (run the floor's case 6 with the screens): the login screen with the boot video at most 3x,
// the login and character screens without it 2x, the loading screen 1.5x (all with the CPU tier,
// the client's configuration on such a device). The offline world has no rate to reach on this
// device: its ratio is a guard, the README's recorded figure, and a run more than 10% above it is
// a regression to fix or explain (kOfflineWorldGuard below holds the recorded ratio). With the TAB
// map open (tab:1) the world's frame is also drawn in pairs, the map closed then open, and the
// median pair's ratio is the counter x_tab_closed, guarded at kTabMapGuard for the CPU tier. The
// crowd (BM_OfflineWorldCrowdFrame) draws the same world of the CPU tier with 200 walking monsters
// in view and without them, in turn: its counter "ratio" is the one over the other (guarded at
// kCrowdGuard, the recorded figure; target 2.0), "full_look_ratio" the same with the CPU tier's
// crowd look off, and its pass tables show where a crowd's time goes.
// Every table goes to standard error, so that standard output holds only the library's results
// (--benchmark_format=json stays whole).
// The driver's shader cache follows MESA_SHADER_CACHE_DIR, which this program points at a folder
// of its own before the first device is made.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "ox_formats/character_catalog.h"
#include "ox_formats/ox_map.h"
#include "platform/embedded.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu.h"
#include "world_sim/camera.h"
#include "world_sim/entities/simulation.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/assets/boot_sequence.h"
#include "platform/environment.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/assets/boot_video.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/frame_fixture_map.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_passes/pass_timing.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/pipelines/gpu_device.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/pso_cache.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "render_engine/pipelines/world_pipelines.h"
#include "bench/support/ratio_guard.h"
#include "support/settings_host_in.h"
#include "vfs_pack/pack_writer.h"

ZO_DECLARE_EMBEDDED(zo_spv_floor_fullscreen_vert)
ZO_DECLARE_EMBEDDED(zo_spv_floor_fill_frag)
ZO_DECLARE_EMBEDDED(zo_spv_flat_mrt_frag)

namespace zo {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWidth = 1280;
constexpr uint32_t kHeight = 720;

[[noreturn]] void die(const std::string& why) {
    std::fprintf(stderr, "%s\n", why.c_str());
    std::exit(1);
}

// A folder of this process's own, removed at exit: runs side by side must not wipe each other's
// caches.
struct BenchDir {
    fs::path path = fs::temp_directory_path() / fmt::format("zo_screens_bench_{}", current_process_id());
    BenchDir() {
        fs::remove_all(path);
        fs::create_directories(path / "mesa");
        // Before any Vulkan instance exists: the driver reads it when it makes its screen.
        ::setenv("MESA_SHADER_CACHE_DIR", (path / "mesa").c_str(), 1);
    }
    ~BenchDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

fs::path bench_dir() {
    static const BenchDir dir;
    return dir.path;
}

// A device as the client makes it (the CPU tier in its configuration), and the configuration at
// the defaults for the runs without the tier.
struct Lavapipe {
    gpu::Instance instance;
    GpuContext ctx;

    Lavapipe() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Vulkan);
        auto i = gpu::create_instance(desc);
        if (!i) die(error_text(i.error()));
        instance = *i;
        auto c = create_gpu_device_with_settings(instance, nullptr, std::nullopt);
        if (!c) die(error_text(c.error()));
        ctx = std::move(*c);
        if (!ctx.render_config.cpu_adapter) die("the Vulkan device is not a CPU device");
    }
};

// `own_looks` off: the tier without the looks of its own (its settings keys off), as before them.
RenderConfig config_for(const RenderConfig& device_config, bool tier, bool own_looks) {
    RenderConfig c = device_config;
    if (!tier) {
        apply_settings_to_render_config(c, ClientSettingsConfig{});
        c.cpu_adapter = false;
    }
    if (!own_looks)
        c.cpu_bilinear_upscale = c.cpu_bounce_without_scene_read = c.cpu_glass_without_blur = false;
    return c;
}

// The least packs a boot needs: an empty hero catalog and the fixture starting map.
std::shared_ptr<const PackSet> boot_packs(const fs::path& dir) {
    const auto& key = active_pack_key();
    const std::string catalog = ox_json_write_document(OxCharacterCatalog{});
    auto map_bytes = write_ox_map(test::world_fixture_map(1));
    if (!key || !map_bytes) die("no pack key or map");
    std::vector<PackSource> sources(2);
    sources[0].path = "characters/catalog.json";
    sources[0].data.assign(catalog.begin(), catalog.end());
    sources[1].path = "maps/varneth/varneth.oxmap";
    sources[1].data = std::move(*map_bytes);
    auto archive = build_pack(*key, sources);
    fs::create_directories(dir / "packs");
    if (!archive || !write_pack_file(dir / "packs" / "01_shaders_ui.zpak", *archive)) die("cannot write the packs");
    auto set = open_pack_set(dir / "packs");
    if (!set) die(error_text(set.error()));
    return std::make_shared<const PackSet>(std::move(*set));
}

// `background`: the client's boot, which leaves the world's pipeline sets building past its return.
std::shared_ptr<const PackSet> sample_packs();

// `packs`: none boots on the least packs.
std::unique_ptr<EngineState> boot_engine(const Lavapipe& lp, const RenderConfig& config, const fs::path& dir,
                                         bool background = false, std::shared_ptr<const PackSet> packs = nullptr) {
    if (!packs) packs = boot_packs(dir);
    BootSequenceInputs in;
    in.device = lp.ctx.device;
    in.queue = lp.ctx.queue;
    in.adapter_name = lp.ctx.adapter_label;
    in.render_config = config;
    in.packs = packs;
    in.width = kWidth;
    in.height = kHeight;
    in.server_address = "not an address";
    in.settings_host = test::settings_host_in(dir);
    in.world_pipelines_in_background = background;
    auto e = run_boot_sequence(std::move(in));
    if (!e) die(error_text(e.error()));
    return std::move(*e);
}

struct Surface {
    gpu::Texture texture;
    gpu::TextureView view;
};

Surface make_surface(const gpu::Device& device, gpu::TextureFormat format) {
    gpu::TextureDescriptor t;
    t.label = "bench_surface";
    t.size = {kWidth, kHeight, 1};
    t.format = format;
    t.usage = gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopyDst;  // as the client's surfaces
    auto tex = gpu::create_texture(device, t);
    if (!tex) die(error_text(tex.error()));
    auto view = gpu::create_texture_view(device, *tex);
    if (!view) die(error_text(view.error()));
    return {*tex, *view};
}

// Where a frame's wall time goes on the CPU side: recording (our code), the submit call, and the
// wait until the device has drawn it; milliseconds summed over the frames counted.
struct FramePhases {
    double record_ms = 0.0, submit_ms = 0.0, wait_ms = 0.0;
    int64_t frames = 0;
};

double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Records with `body`, submits and waits until the device has drawn it.
template <typename Body>
void one_frame(const gpu::Device& device, const gpu::Queue& queue, Body&& body, FramePhases* phases = nullptr) {
    auto t = std::chrono::steady_clock::now();
    gpu::CommandEncoder enc = gpu::create_command_encoder(device, "bench_frame");
    body(enc);
    auto cb = gpu::finish(std::move(enc));
    if (!cb) die(error_text(cb.error()));
    const double record = ms_since(t);
    t = std::chrono::steady_clock::now();
    if (auto st = gpu::queue_submit(queue, {*cb}); !st) die(error_text(st.error()));
    const double submit = ms_since(t);
    t = std::chrono::steady_clock::now();
    gpu::device_wait_idle(device);
    if (phases) {
        phases->record_ms += record;
        phases->submit_ms += submit;
        phases->wait_ms += ms_since(t);
        ++phases->frames;
    }
}

void report_phases(benchmark::State& state, const FramePhases& p) {
    const double n = static_cast<double>(std::max<int64_t>(p.frames, 1));
    state.counters["record_ms"] = p.record_ms / n;
    state.counters["submit_ms"] = p.submit_ms / n;
    state.counters["wait_ms"] = p.wait_ms / n;
}

double wall_ms_per_frame(const FramePhases& p) {
    return (p.record_ms + p.submit_ms + p.wait_ms) / static_cast<double>(std::max<int64_t>(p.frames, 1));
}

// The frames' wall times in this run against the floor's (case 6) in the same run, printed as a
// table of ratios when the program ends. A measure sized several times keeps its last (longest) run.
struct FloorRatioRow {
    std::string measure;
    double wall_ms = 0.0;
    double target = 0.0;  // the largest ratio allowed; 0 for a measure without a target
};
struct RunMeasures {
    double floor_ms = 0.0;  // 0 until case 6 of the floor has run
    std::vector<FloorRatioRow> rows;
    // The boot to the account screens in the client's (background) build: cold and warm, ms.
    double cold_boot_ms = 0.0, warm_boot_ms = 0.0;
};

// The offline world's ratio to the floor as the README records it (the CPU tier's guard); a run
// more than 10% above it misses.
constexpr double kOfflineWorldGuard = 8.9;
constexpr double kGuardMargin = 1.10;
// The world frame with the TAB map open, at most this many times the frame with it closed: the
// median of kTabMapPairs pairs of frames drawn in turn, one closed and one open, so that a load
// that comes and goes on a shared machine weighs on both sides alike.
constexpr double kTabMapGuard = 1.5;
constexpr int kTabMapPairs = 15;

void print_floor_ratios();
constexpr std::string_view kGuardedWorldMeasure = "offline world, CPU tier";

RunMeasures& run_measures() {
    static RunMeasures measures;
    static const bool printed_at_exit = std::atexit(print_floor_ratios) == 0;
    (void)printed_at_exit;
    return measures;
}

void print_floor_ratios() {
    const RunMeasures& m = run_measures();
    if (m.cold_boot_ms > 0.0 && m.warm_boot_ms > 0.0)
        std::fprintf(stderr, "\nBoot to the account screens: cold %.0f ms, warm %.0f ms, warm/cold %.2f  guard <= 1.00  %s\n",
                    m.cold_boot_ms, m.warm_boot_ms, m.warm_boot_ms / m.cold_boot_ms,
                    m.warm_boot_ms <= m.cold_boot_ms ? "met" : "MISSED");
    if (m.rows.empty()) return;
    std::fprintf(stderr, "\nWall time per frame as a ratio to the floor (case 6, the surface from the internal colour, "
                "1 read a pixel)\n");
    if (m.floor_ms <= 0.0) {
        std::fprintf(stderr, "  (the floor's case 6 did not run: add it to the filter)\n");
        return;
    }
    std::fprintf(stderr, "  %-60s %10.3f ms\n", "floor", m.floor_ms);
    for (const FloorRatioRow& r : m.rows) {
        const double ratio = r.wall_ms / m.floor_ms;
        if (r.target > 0.0)
            std::fprintf(stderr, "  %-60s %10.3f ms %7.2fx  %s <= %.2fx  %s\n", r.measure.c_str(), r.wall_ms, ratio,
                        r.measure == kGuardedWorldMeasure ? "guard" : "target", r.target,
                        ratio <= r.target ? "met" : "MISSED");
        else
            std::fprintf(stderr, "  %-60s %10.3f ms %7.2fx\n", r.measure.c_str(), r.wall_ms, ratio);
    }
    std::fflush(stderr);
}

// Notes a frame's wall time for the table (a later run of the same measure replaces it) and, when
// the floor has run, its ratio as a counter.
void report_floor_ratio(benchmark::State& state, const std::string& measure, double wall_ms, double target) {
    RunMeasures& m = run_measures();
    const auto same = [&](const FloorRatioRow& r) { return r.measure == measure; };
    if (auto it = std::find_if(m.rows.begin(), m.rows.end(), same); it != m.rows.end()) it->wall_ms = wall_ms;
    else m.rows.push_back({measure, wall_ms, target});
    if (m.floor_ms > 0.0) state.counters["floor_x"] = wall_ms / m.floor_ms;
}

constexpr int kTimedFrames = 20;

// Times kTimedFrames more frames pass by pass and prints the mean GPU time of each pass, once per
// screen (the library runs a benchmark several times while it sizes the run).
template <typename Frame>
// `timings`: every pass timing the frame's passes record into (the loading screen's and the
// engine's draw one frame together on the login screen).
void print_pass_table(const std::string& screen, std::initializer_list<PassTiming*> timings, const gpu::Device& device,
                      const gpu::Queue& queue, Frame&& frame) {
    static std::set<std::string> printed;
    if (!printed.insert(screen).second) return;
    for (PassTiming* timing : timings)
        if (auto st = pass_timing_start(*timing, device, queue); !st) die(error_text(st.error()));
    std::vector<std::string> order;
    std::map<std::string, double> total_ms;
    FramePhases phases;
    for (int i = 0; i < kTimedFrames; ++i) {
        one_frame(
            device, queue,
            [&](gpu::CommandEncoder& enc) {
                frame(enc);
                for (PassTiming* timing : timings) pass_timing_end_frame(*timing, enc);
            },
            &phases);
        for (PassTiming* timing : timings) {
            if (auto st = pass_timing_read(*timing); !st) die(error_text(st.error()));
            for (const PassTime& p : timing->last_frame) {
                if (!total_ms.count(p.label)) order.push_back(p.label);
                total_ms[p.label] += p.gpu_ms;
            }
        }
    }
    uint32_t untimed = 0;
    for (PassTiming* timing : timings) {
        untimed += timing->last_frame_untimed;
        pass_timing_stop(*timing);
    }
    double sum = 0.0;
    std::fprintf(stderr, "\n%s: GPU time per pass, mean of %d frames\n", screen.c_str(), kTimedFrames);
    for (const std::string& label : order) {
        const double ms = total_ms[label] / kTimedFrames;
        sum += ms;
        std::fprintf(stderr, "  %-36s %8.3f ms\n", label.c_str(), ms);
    }
    std::fprintf(stderr, "  %-36s %8.3f ms\n", "(all passes)", sum);
    std::fprintf(stderr, "  %-36s %8.3f ms (recording %.3f, submit %.3f, wait %.3f)\n", "(frame, wall)",
                (phases.record_ms + phases.submit_ms + phases.wait_ms) / kTimedFrames, phases.record_ms / kTimedFrames,
                phases.submit_ms / kTimedFrames, phases.wait_ms / kTimedFrames);
    if (untimed) std::fprintf(stderr, "  (%u passes a frame past the timing's room, untimed)\n", untimed);
    std::fflush(stderr);
}

// The client's frames: on the login screen the loading screen's backdrop at its last stage with
// the login UI over it; in the world the engine's whole frame.
constexpr uint8_t kBackdropStage = 3;
void login_frame(EngineState& e, BootSplashRenderer& splash, gpu::CommandEncoder& enc, const gpu::Queue& queue,
                 const Surface& s) {
    draw_boot_splash(splash, enc, queue, s.view, s.texture, kWidth, kHeight, 1.0f, kBackdropStage, 1.0f, 1.0f, 1.0f / 30);
    draw_auth_gateway_overlay(e, enc, s.view, false, 1.0f, 60.0f);
}
void world_frame(EngineState& e, gpu::CommandEncoder& enc, const Surface& s) {
    render_frame(e, enc, s.view, 60.0f, false);
}

void put_on_account_screens(EngineState& e, bool account) {
    e.world_ready = true;
    e.ui.auth.on_account_screens = account;
    e.world.local_player.map_id = static_cast<int32_t>(e.loaded_map_id);
}

void report_fps(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ClearBaseline(benchmark::State& state) {
    static Lavapipe lp;
    const Surface s = make_surface(lp.ctx.device, gpu::TextureFormat::Bgra8UnormSrgb);
    for (auto _ : state)
        one_frame(lp.ctx.device, lp.ctx.queue, [&](gpu::CommandEncoder& enc) {
            gpu::RenderPassDescriptor desc;
            desc.label = "bench_clear";
            desc.color_attachments = {{s.view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}}};
            gpu::RenderPass pass = gpu::begin_render_pass(enc, desc);
            gpu::end_render_pass(pass);
        });
    report_fps(state);
}

// One full-screen pass of the floor: its targets and what each pixel does (0 a constant colour,
// else that many reads of the internal colour image).
struct FloorCase {
    const char* name;
    uint32_t width, height;
    std::vector<gpu::TextureFormat> colors;
    bool depth;
    uint32_t taps;
};

// The case the frames' targets are ratios to: the surface drawn from the internal colour, one read a pixel.
constexpr int64_t kFloorCaseOfRatios = 6;

const std::vector<FloorCase>& floor_cases() {
    using F = gpu::TextureFormat;
    constexpr uint32_t w = kWidth / 2, h = kHeight / 2;  // the CPU tier's render scale
    static const std::vector<FloorCase> cases = {
        {"surface_bgra8_srgb", kWidth, kHeight, {F::Bgra8UnormSrgb}, false, 0},
        {"history_rgba16f", kWidth, kHeight, {F::Rgba16Float}, false, 0},
        {"internal_rgba16f", w, h, {F::Rgba16Float}, false, 0},
        {"main_3x_rgba16f_depth32f", w, h, {F::Rgba16Float, F::Rgba16Float, F::Rgba16Float}, true, 0},
        {"depth32f_only", w, h, {}, true, 0},
        {"backdrop_half_rgba8_srgb", kWidth / 2, kHeight / 2, {F::Rgba8UnormSrgb}, false, 0},
        {"surface_from_internal_1_read", kWidth, kHeight, {F::Bgra8UnormSrgb}, false, 1},
        {"surface_from_internal_12_reads", kWidth, kHeight, {F::Bgra8UnormSrgb}, false, 12},
    };
    return cases;
}

void BM_FullScreenPassFloor(benchmark::State& state) {
    static Lavapipe lp;
    const gpu::Device& dev = lp.ctx.device;
    const FloorCase& c = floor_cases().at(static_cast<size_t>(state.range(0)));
    state.SetLabel(c.name);
    const auto must = [](auto r) {
        if (!r) die(error_text(r.error()));
        return std::move(*r);
    };
    std::vector<gpu::Texture> textures;
    const auto target = [&](uint32_t w, uint32_t h, gpu::TextureFormat f, gpu::TextureUsages usage) {
        gpu::TextureDescriptor t;
        t.label = "floor_target";
        t.size = {w, h, 1};
        t.format = f;
        t.usage = usage;
        textures.push_back(must(gpu::create_texture(dev, t)));
        return must(gpu::create_texture_view(dev, textures.back()));
    };
    std::vector<gpu::TextureView> colors;
    for (gpu::TextureFormat f : c.colors) colors.push_back(target(c.width, c.height, f, gpu::TextureUsageRenderAttachment));
    const gpu::TextureView depth =
        c.depth ? target(c.width, c.height, gpu::TextureFormat::Depth32Float, gpu::TextureUsageRenderAttachment)
                : gpu::TextureView{};
    const gpu::TextureView source = target(kWidth / 2, kHeight / 2, gpu::TextureFormat::Rgba16Float,
                                           gpu::TextureUsageRenderAttachment | gpu::TextureUsageTextureBinding);
    gpu::SamplerDescriptor sd;
    sd.label = "floor_sampler";
    sd.mag_filter = sd.min_filter = gpu::FilterMode::Linear;
    const gpu::Sampler sampler = must(gpu::create_sampler(dev, sd));
    const gpu::BindGroupLayout bgl = must(gpu::create_bind_group_layout(
        dev, {"floor_bgl",
              {gpu::texture_entry(0, gpu::ShaderStageFragment), gpu::sampler_entry(1, gpu::ShaderStageFragment)}}));
    const gpu::BindGroup group =
        must(gpu::create_bind_group(dev, {"floor_bg", bgl, {gpu::bind_view(0, source), gpu::bind_sampler(1, sampler)}}));
    gpu::RenderPipelineDescriptor d;
    d.label = "floor_pipeline";
    d.layout = must(gpu::create_pipeline_layout(dev, {"floor_layout", {bgl}}));
    d.vertex.module = must(gpu::create_shader_module(
        dev, {"floor_vs", embedded_bytes(zo_spv_floor_fullscreen_vert, zo_spv_floor_fullscreen_vert_size)}));
    if (c.depth) d.depth_stencil = gpu::DepthStencilState{gpu::TextureFormat::Depth32Float, true, gpu::CompareFunction::LessEqual};
    gpu::FragmentState fs;
    fs.module = must(gpu::create_shader_module(dev, {"floor_fs", embedded_bytes(zo_spv_floor_fill_frag, zo_spv_floor_fill_frag_size)}));
    for (gpu::TextureFormat f : c.colors) fs.targets.push_back({f, std::nullopt, gpu::ColorWriteAll});
    fs.constants = {{0, c.taps}};
    d.fragment = std::move(fs);
    const gpu::RenderPipeline pipeline = must(gpu::create_render_pipeline(dev, d));
    const gpu::ShaderModule vs = d.vertex.module, fsm = d.fragment->module;

    PassTiming timing;
    if (auto st = pass_timing_start(timing, dev, lp.ctx.queue); !st) die(error_text(st.error()));
    double gpu_ms = 0.0;
    FramePhases phases;
    for (auto _ : state) {
        one_frame(
            dev, lp.ctx.queue,
            [&](gpu::CommandEncoder& enc) {
            gpu::RenderPassDescriptor desc;
            desc.label = "floor_pass";
            for (const gpu::TextureView& v : colors)
                desc.color_attachments.push_back({v, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 1}});
            if (depth)
                desc.depth_stencil_attachment =
                    gpu::RenderPassDepthStencilAttachment{depth, gpu::LoadOp::Clear, gpu::StoreOp::Store, 1.0f, false};
            time_render_pass(timing, desc);
            gpu::RenderPass pass = gpu::begin_render_pass(enc, desc);
            gpu::set_pipeline(pass, pipeline);
            gpu::set_bind_group(pass, 0, group);
            gpu::draw(pass, 3, 1, 0, 0);
            gpu::end_render_pass(pass);
            pass_timing_end_frame(timing, enc);
            },
            &phases);
        if (auto st = pass_timing_read(timing); !st) die(error_text(st.error()));
        gpu_ms += pass_gpu_ms(timing, "floor_pass").value_or(0.0);
    }
    pass_timing_stop(timing);
    gpu::device_wait_idle(dev);
    gpu::release(dev, pipeline);
    gpu::release(dev, d.layout);
    gpu::release(dev, vs);
    gpu::release(dev, fsm);
    gpu::release(dev, group);
    gpu::release(dev, bgl);
    gpu::release(dev, sampler);
    for (const gpu::TextureView& v : colors) gpu::release(dev, v);
    if (depth) gpu::release(dev, depth);
    gpu::release(dev, source);
    for (const gpu::Texture& t : textures) gpu::release(dev, t);
    state.counters["gpu_ms"] = gpu_ms / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    report_fps(state);
    if (state.range(0) == kFloorCaseOfRatios) run_measures().floor_ms = wall_ms_per_frame(phases);
}

void BM_LoadingScreenFrame(benchmark::State& state) {
    bench_dir();
    static Lavapipe lp;
    auto splash = create_boot_splash(lp.ctx.device, lp.ctx.queue, gpu::TextureFormat::Bgra8UnormSrgb, nullptr);
    if (!splash) die(error_text(splash.error()));
    const Surface s = make_surface(lp.ctx.device, gpu::TextureFormat::Bgra8UnormSrgb);
    float progress = 0.1f;
    for (int i = 0; i < 3; ++i)  // first draws compile the pipelines' machine code
        one_frame(lp.ctx.device, lp.ctx.queue, [&](gpu::CommandEncoder& enc) {
            draw_boot_splash(*splash, enc, lp.ctx.queue, s.view, s.texture, kWidth, kHeight, progress, 0, 1.0f, 0.0f, 1.0f / 30);
        });
    FramePhases phases;
    for (auto _ : state) {
        progress = progress >= 0.9f ? 0.1f : progress + 0.001f;  // a moving bar, as during a boot
        one_frame(
            lp.ctx.device, lp.ctx.queue,
            [&](gpu::CommandEncoder& enc) {
                draw_boot_splash(*splash, enc, lp.ctx.queue, s.view, s.texture, kWidth, kHeight, progress, 0, 1.0f,
                                 0.0f, 1.0f / 30);
            },
            &phases);
    }
    report_fps(state);
    report_floor_ratio(state, "loading screen", wall_ms_per_frame(phases), 1.5);
    print_pass_table("loading screen", {&splash->pass_timing}, lp.ctx.device, lp.ctx.queue, [&](gpu::CommandEncoder& enc) {
        draw_boot_splash(*splash, enc, lp.ctx.queue, s.view, s.texture, kWidth, kHeight, progress, 0, 1.0f, 0.0f, 1.0f / 30);
    });
}

// The sample packs the build makes beside the programs (the boot video is in them).
std::shared_ptr<const PackSet> sample_packs() {
    const fs::path dir = executable_path().parent_path().parent_path() / "packs";
    if (!fs::exists(dir / kBootVideoArchive)) die("no sample packs at " + dir.string() + ": build the packs target");
    auto set = open_pack_set(dir);
    if (!set) die(error_text(set.error()));
    return std::make_shared<const PackSet>(std::move(*set));
}

enum class Screen : uint8_t { Login, Characters, World };

// The login screen as the client draws it once booted, the character screen after a login, and
// the offline world itself. With `video` the login screen's backdrop plays the sample packs' boot
// video, as the client's does, decoded on its own thread at its own rate (every other frame of it
// on a CPU adapter, as the client draws it there).
void screen_frames(benchmark::State& state, Screen screen) {
    bench_dir();
    static Lavapipe lp;
    const bool account = screen != Screen::World;
    // tier 2: the CPU tier without its own looks and with the login backdrop following every video
    // frame, as before them.
    const bool tier = state.range(0) != 0;
    const bool own_looks = state.range(0) == 1;
    // video 2: the backdrop of each new video frame evaluated at full size, as before the
    // quarter-size key art (its pipeline dropped, so the renderer falls back to it).
    const bool video = screen == Screen::Login && state.range(1) != 0;
    const bool full_size_video = screen == Screen::Login && state.range(1) == 2;
    // tab 1: the world with the TAB map open over it (faded in whole).
    const bool tab = screen == Screen::World && state.range(1) != 0;
    // The world is the build's sample map, booted from its packs as the client boots it.
    const std::shared_ptr<const PackSet> packs = video || !account ? sample_packs() : nullptr;
    const char* screen_name = screen == Screen::Login ? "login" : screen == Screen::Characters ? "characters" : "world";
    const fs::path dir = bench_dir() / fmt::format("{}_{}", screen_name, state.range(0));
    std::unique_ptr<EngineState> engine = boot_engine(lp, config_for(lp.ctx.render_config, tier, own_looks), dir,
                                                      false, account ? nullptr : packs);
    EngineState& e = *engine;
    if (account) test::add_fixture_meshes(e);
    put_on_account_screens(e, account);
    e.ui.auth.logged_in = screen == Screen::Characters;
    e.minimap.tab_open = tab;
    e.minimap.tab_fade = tab ? 1.0f : 0.0f;
    const Surface s = make_surface(lp.ctx.device, e.surface_format);
    auto splash = create_boot_splash(lp.ctx.device, lp.ctx.queue, e.surface_format, packs.get());
    if (!splash) die(error_text(splash.error()));
    splash->video_half_rate = own_looks;
    if (video && !splash->video) die("the boot video did not start");
    if (full_size_video) {
        gpu::release(lp.ctx.device, splash->gpu->keyart_pipeline);
        splash->gpu->keyart_pipeline = {};
    }
    const auto frame = [&](gpu::CommandEncoder& enc) {
        if (account) login_frame(e, *splash, enc, lp.ctx.queue, s);
        else world_frame(e, enc, s);
    };
    for (int i = 0; i < 3; ++i) one_frame(lp.ctx.device, lp.ctx.queue, frame);  // first draws compile the machine code
    for (int i = 0; video && !boot_video_showing(*splash); ++i) {  // until the first video frame shows
        if (i == 500) die("no boot video frame arrived");
        one_frame(lp.ctx.device, lp.ctx.queue, frame);
    }
    FramePhases phases;
    const uint64_t kept_before = splash->gpu->kept_backdrop_draws;
    for (auto _ : state) one_frame(lp.ctx.device, lp.ctx.queue, frame, &phases);
    report_fps(state);
    report_phases(state, phases);
    state.counters["render_scale"] = effective_render_scale(e.render_config);
    if (account)  // the share of frames that drew the backdrop again (a new video frame)
        state.counters["backdrop_redrawn"] =
            static_cast<double>(splash->gpu->kept_backdrop_draws - kept_before) /
            static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    const std::string measure =
        std::string(screen == Screen::Login ? "login screen" : screen == Screen::Characters ? "character screen" : "offline world") +
        (own_looks ? ", CPU tier" : tier ? ", CPU tier without its own looks" : ", defaults") +
        (full_size_video ? ", boot video, full-size blur" : video ? ", boot video" : "") + (tab ? ", TAB map open" : "");
    // The targets hold for the client's configuration on this device, the CPU tier.
    const double target = !own_looks || full_size_video ? 0.0
                          : screen == Screen::World       ? kOfflineWorldGuard * kGuardMargin
                          : video                         ? 3.0
                                                          : 2.0;
    report_floor_ratio(state, measure, wall_ms_per_frame(phases), target);
    if (tab) {
        // The open map's cost: pairs of frames, the map closed then open, each pair's ratio.
        const auto map_open = [&](bool open) {
            e.minimap.tab_open = open;
            e.minimap.tab_fade = open ? 1.0f : 0.0f;
        };
        std::vector<double> ratios;
        double closed_ms = 0.0, open_ms = 0.0;
        for (int i = 0; i < kTabMapPairs; ++i) {
            FramePhases closed, open;
            map_open(false);
            one_frame(lp.ctx.device, lp.ctx.queue, frame, &closed);
            map_open(true);
            one_frame(lp.ctx.device, lp.ctx.queue, frame, &open);
            closed_ms += wall_ms_per_frame(closed);
            open_ms += wall_ms_per_frame(open);
            ratios.push_back(wall_ms_per_frame(open) / std::max(wall_ms_per_frame(closed), 1e-3));
        }
        std::sort(ratios.begin(), ratios.end());
        const double ratio = ratios[ratios.size() / 2];
        if (own_looks) bench::report_ratio_guard(state, "x_tab_closed", ratio, kTabMapGuard);
        else state.counters["x_tab_closed"] = ratio;
        std::fprintf(stderr, "%s: %.1f ms a frame against %.1f ms with the map closed, frame by frame in turn (%d pairs): "
                    "median %.2fx, %.2f-%.2fx\n",
                    measure.c_str(), open_ms / kTabMapPairs, closed_ms / kTabMapPairs, kTabMapPairs, ratio,
                    ratios.front(), ratios.back());
    }
    print_pass_table(measure, {&e.pass_timing, &splash->pass_timing}, lp.ctx.device, lp.ctx.queue, frame);
}

// The offline world of the CPU tier with a crowd in view, as an invasion or an event map brings
// it: 200 monsters of five kinds within the draw range, each walking a small circle of its own and
// playing its walk clip from a phase of its own, with its name plate and life bar. Each iteration
// draws the frame with the crowd, then the same frame without it; the counter "ratio" is the
// crowd's wall time over the empty one's. Its guard is the README's recorded figure (a run more
// than 10% above it misses, as the world's own guard does); the target is printed beside it.
constexpr size_t kCrowdSize = 200;
constexpr double kCrowdGuard = 1.95;
constexpr double kCrowdTarget = 2.0;

struct Crowd {
    std::vector<WorldEntity> monsters;
    std::vector<glm::vec3> homes;
};

// Spots on rings around the hero, within the monsters' draw range and on screen, one a monster.
Crowd make_crowd(const EngineState& e) {
    static constexpr const char* kKinds[] = {"Spider", "Hound", "Skeleton", "BullFighter", "Lich"};
    Crowd c;
    const glm::vec3 hero = e.world.hero.position;
    const glm::vec2 screen(static_cast<float>(kWidth), static_cast<float>(kHeight));
    for (float r = 1.5f; r < 14.0f && c.monsters.size() < kCrowdSize; r += 0.9f) {
        const int around = static_cast<int>(2.0f * 3.14159f * r / 0.9f);
        for (int k = 0; k < around && c.monsters.size() < kCrowdSize; ++k) {
            const float a = 6.28318f * static_cast<float>(k) / static_cast<float>(around) + r;
            glm::vec3 p = hero + glm::vec3(r * std::cos(a), 0.0f, r * std::sin(a));
            p.y = ox_map_height_at(e.world.map, p.x, p.z);
            if (!ws_camera_project(e.world.camera, p + glm::vec3(0.0f, 1.0f, 0.0f), screen).visible) continue;
            const size_t i = c.monsters.size();
            WorldEntity m;
            m.id = 50000 + static_cast<int32_t>(i);
            m.is_monster = 1;
            m.code_name = m.display_name = kKinds[i % 5];
            m.level = 3 + static_cast<int32_t>(i % 7);
            m.max_hp = 120;
            m.hp = 60 + static_cast<int32_t>(i % 60);
            m.hp_shown = static_cast<float>(m.hp) / static_cast<float>(m.max_hp);
            m.position = p;
            m.state = kEntityWalking;
            m.anim_time = 0.173f * static_cast<float>(i);
            c.monsters.push_back(std::move(m));
            c.homes.push_back(p);
        }
    }
    if (c.monsters.size() < kCrowdSize) die("the crowd does not fit in view");
    return c;
}

// One frame of the crowd's walk: 0.6 around its home, a turn in 8 s, its clip a frame on.
void walk_crowd(std::vector<WorldEntity>& monsters, const std::vector<glm::vec3>& homes, const OxMap& map, float t,
                float dt) {
    for (size_t i = 0; i < monsters.size(); ++i) {
        WorldEntity& m = monsters[i];
        const float a = 0.785f * t + static_cast<float>(i);
        m.position = homes[i] + glm::vec3(0.6f * std::cos(a), 0.0f, 0.6f * std::sin(a));
        m.position.y = ox_map_height_at(map, m.position.x, m.position.z);
        entity_set_facing(m, a + 3.14159f);
        m.anim_time += dt;
    }
}

// The crowd's floor: the main pass's opaque model pipelines of the CPU tier (the shadowless
// variants and their plain forms) with a flat-colour fragment shader, the vertex stage and every
// other state kept. The crowd drawn with them costs what its geometry costs before any shading.
struct FlatModelPipelines {
    gpu::Device device;
    PipelineLayouts layouts;
    std::optional<EngineShaderModule> model;
    gpu::ShaderModule flat;
    gpu::RenderPipeline opaque, two_sided;

    FlatModelPipelines(const gpu::Device& d, const EngineState& e) : device(d) {
        auto l = create_pipeline_layouts(device, e.pipelines.bind_group_layouts);
        if (!l) die(error_text(l.error()));
        layouts = *l;
        auto m = create_engine_shader_module(device, kShModelPbrExcellent);
        if (!m) die(error_text(m.error()));
        model = std::move(*m);
        auto f = gpu::create_shader_module(device, {"flat_mrt", embedded_bytes(zo_spv_flat_mrt_frag, zo_spv_flat_mrt_frag_size)});
        if (!f) die(error_text(f.error()));
        flat = *f;
        const PipelineBuildContext ctx{device, &layouts, {}, {}, e.render_config.msaa_samples, {}, nullptr};
        const WorldModules world{nullptr, &*model, nullptr, nullptr, nullptr};
        const auto make = [&](size_t slot) {
            gpu::RenderPipelineDescriptor desc = shadowless_variant_descriptor(ctx, world, slot);
            desc.label += "_flat";
            desc.fragment->module = flat;
            desc.fragment->entry_point = "main";
            desc.fragment->constants.clear();  // the flat shader declares none
            auto p = gpu::create_render_pipeline(device, desc);
            if (!p) die(error_text(p.error()));
            return *p;
        };
        opaque = make(kShadowlessWorldSlots[0]);
        two_sided = make(kShadowlessWorldSlots[1]);
    }
    ~FlatModelPipelines() {
        gpu::device_wait_idle(device);
        gpu::release(device, opaque);
        gpu::release(device, two_sided);
        gpu::release(device, flat);
        std::vector<EngineShaderModule> modules;
        modules.push_back(std::move(*model));
        release_engine_shader_modules(device, modules);
        release_pipeline_layouts(device, layouts);
    }
    FlatModelPipelines(const FlatModelPipelines&) = delete;
    FlatModelPipelines& operator=(const FlatModelPipelines&) = delete;

    // Puts the flat pipelines in the variants' places; a second call puts the variants back.
    void swap_into(ShadowlessVariantPipelines& v) {
        std::swap(v.main_model_opaque, opaque);
        std::swap(v.main_model_double, two_sided);
        std::swap(v.main_model_opaque_plain, plain_opaque);
        std::swap(v.main_model_double_plain, plain_two_sided);
        std::swap(v.main_model_opaque_crowd, crowd_opaque);
        std::swap(v.main_model_double_crowd, crowd_two_sided);
    }
    // None: the batches draw with the flat ones.
    gpu::RenderPipeline plain_opaque, plain_two_sided, crowd_opaque, crowd_two_sided;
};

void BM_OfflineWorldCrowdFrame(benchmark::State& state) {
    bench_dir();
    static Lavapipe lp;
    const std::shared_ptr<const PackSet> packs = sample_packs();
    std::unique_ptr<EngineState> engine =
        boot_engine(lp, config_for(lp.ctx.render_config, true, true), bench_dir() / "world_crowd", false, packs);
    EngineState& e = *engine;
    put_on_account_screens(e, false);
    const Surface s = make_surface(lp.ctx.device, e.surface_format);
    const auto frame = [&](gpu::CommandEncoder& enc) { world_frame(e, enc, s); };
    for (int i = 0; i < 3; ++i) one_frame(lp.ctx.device, lp.ctx.queue, frame);  // the camera settles
    Crowd crowd = make_crowd(e);
    // The map's own population stays out of both frames: the empty frame holds no creature.
    std::vector<WorldEntity> own;
    std::swap(own, e.world.entities.entities);
    constexpr float dt = 1.0f / 60.0f;
    float t = 0.0f;
    // The crowd goes in and out by swapping lists, so neither frame pays for building it.
    const auto crowd_in = [&] { std::swap(e.world.entities.entities, crowd.monsters); };
    const auto crowd_out = crowd_in;
    const auto crowd_frame = [&](gpu::CommandEncoder& enc) {
        t += dt;
        crowd_in();
        walk_crowd(e.world.entities.entities, crowd.homes, e.world.map, t, dt);
        frame(enc);
        crowd_out();
    };
    for (int i = 0; i < 3; ++i) one_frame(lp.ctx.device, lp.ctx.queue, crowd_frame);  // the meshes load, the pipelines compile
    if (!shadowless_variants_draw(e.pipelines.shadowless_variants, true, grass_drawn(e.render_config),
                                  e.render_config.msaa_samples))
        die("the CPU tier's frame does not draw its models with the shadowless variants");
    if (!cpu_tier_crowd_look(e.render_config) || !e.pipelines.shadowless_variants.main_model_opaque_crowd)
        die("the CPU tier's frame does not draw its crowd in the crowd look");
    // The same crowd in the full look (the crowd look's key off), for the look's own gain.
    const auto full_look_frame = [&](gpu::CommandEncoder& enc) {
        e.render_config.cpu_crowd_look = false;
        crowd_frame(enc);
        e.render_config.cpu_crowd_look = true;
    };
    for (int i = 0; i < 2; ++i) one_frame(lp.ctx.device, lp.ctx.queue, full_look_frame);
    FlatModelPipelines flat(lp.ctx.device, e);
    const auto floor_frame = [&](gpu::CommandEncoder& enc) {
        flat.swap_into(e.pipelines.shadowless_variants);
        crowd_frame(enc);
        flat.swap_into(e.pipelines.shadowless_variants);
    };
    for (int i = 0; i < 2; ++i) one_frame(lp.ctx.device, lp.ctx.queue, floor_frame);
    FramePhases crowded, full_look, floored, bare;
    for (auto _ : state) {
        one_frame(lp.ctx.device, lp.ctx.queue, crowd_frame, &crowded);
        one_frame(lp.ctx.device, lp.ctx.queue, full_look_frame, &full_look);
        one_frame(lp.ctx.device, lp.ctx.queue, floor_frame, &floored);
        one_frame(lp.ctx.device, lp.ctx.queue, frame, &bare);
    }
    const double crowd_ms = wall_ms_per_frame(crowded), empty_ms = wall_ms_per_frame(bare);
    state.counters["crowd_ms"] = crowd_ms;
    state.counters["empty_ms"] = empty_ms;
    state.counters["full_look_ms"] = wall_ms_per_frame(full_look);
    // The crowd in the full look over the empty frame: what the crowd look saves, in the same run.
    state.counters["full_look_ratio"] = wall_ms_per_frame(full_look) / std::max(empty_ms, 1e-3);
    state.counters["floor_ms"] = wall_ms_per_frame(floored);
    // The crowd drawn with flat-colour models over the empty frame: what no shader work can remove.
    state.counters["floor_ratio"] = wall_ms_per_frame(floored) / std::max(empty_ms, 1e-3);
    crowd_in();
    state.counters["drawn"] = static_cast<double>(std::count_if(
        e.world.entities.entities.begin(), e.world.entities.entities.end(), [](const WorldEntity& m) { return m.anchor_head.has_value(); }));
    crowd_out();
    bench::report_ratio_guard(state, "ratio", crowd_ms / std::max(empty_ms, 1e-3), kCrowdGuard * kGuardMargin,
                              kCrowdTarget);
    print_pass_table("offline world, CPU tier, no crowd", {&e.pass_timing}, lp.ctx.device, lp.ctx.queue, frame);
    print_pass_table(fmt::format("offline world, CPU tier, {} monsters", kCrowdSize), {&e.pass_timing}, lp.ctx.device,
                     lp.ctx.queue, crowd_frame);
    print_pass_table(fmt::format("offline world, CPU tier, {} monsters in the full look", kCrowdSize), {&e.pass_timing},
                     lp.ctx.device, lp.ctx.queue, full_look_frame);
    print_pass_table(fmt::format("offline world, CPU tier, {} monsters drawn flat (the floor)", kCrowdSize),
                     {&e.pass_timing}, lp.ctx.device, lp.ctx.queue, floor_frame);
}

void BM_LoginScreenFrame(benchmark::State& state) { screen_frames(state, Screen::Login); }
void BM_CharacterScreenFrame(benchmark::State& state) { screen_frames(state, Screen::Characters); }
void BM_OfflineWorldFrame(benchmark::State& state) { screen_frames(state, Screen::World); }

// From nothing to the first login frame on screen; warm 0 clears both caches first, 1 keeps what
// the run before left. A new instance each time: the driver opens its shader cache per instance.
// background 1 is the client's boot (the world's sets finish after the login frame); 0 builds every
// set before the boot returns, as tools do, for comparison.
void BM_BootToAccountScreens(benchmark::State& state) {
    const fs::path root = bench_dir();
    const bool warm = state.range(0) != 0;
    const bool background = state.range(1) != 0;
    const fs::path dir = root / "boot";
    // Both caches: the engine's pipeline blob (in the folder the client picks, here beside the
    // benchmark program) and the driver's shader cache.
    const auto forget = [&] {
        fs::remove_all(dir);
        fs::remove_all(root / "mesa");
        fs::create_directories(root / "mesa");
        if (const auto& pso = pso_cache_dir()) fs::remove(*pso / kVkPsoBlobName);
    };
    // The world's sets finish in the background after the login frame; untimed, they are waited for
    // (so the caches hold them, as a client that ran on would leave them) and their end reported.
    double world_sets_ms = 0.0;
    double boot_ms = 0.0;  // the timed boots', up to the login frame
    const auto boot_once = [&](bool timed) {
        const auto start = std::chrono::steady_clock::now();
        Lavapipe lp;
        std::unique_ptr<EngineState> engine = boot_engine(lp, lp.ctx.render_config, dir, background);
        put_on_account_screens(*engine, true);
        const Surface s = make_surface(lp.ctx.device, engine->surface_format);
        // What the client draws on the login screen over the loading screen's backdrop: its UI.
        one_frame(lp.ctx.device, lp.ctx.queue, [&](gpu::CommandEncoder& enc) {
            draw_auth_gateway_overlay(*engine, enc, s.view, false, 1.0f, 60.0f);
        });
        gpu::device_wait_idle(lp.ctx.device);
        if (timed) boot_ms += ms_since(start);
        if (timed) state.PauseTiming();
        if (auto joined = join_world_pipelines(engine->pipelines); !joined) die(error_text(joined.error()));
        world_sets_ms += ms_since(start);
        engine.reset();
        if (timed) state.ResumeTiming();
    };
    // The driver's cache starts empty in this process: an untimed boot fills both caches, so every
    // timed warm boot is warm whether or not the cold runs came first.
    if (warm) boot_once(false);
    world_sets_ms = 0.0;
    for (auto _ : state) {
        if (!warm) {
            state.PauseTiming();
            forget();
            state.ResumeTiming();
        }
        boot_once(true);
    }
    state.counters["world_sets_ms"] = world_sets_ms / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
    // The client's boot into the table's guard: the warm start no slower than the cold one.
    if (background) {
        const double mean_ms = boot_ms / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        (warm ? run_measures().warm_boot_ms : run_measures().cold_boot_ms) = mean_ms;
    }
}

BENCHMARK(BM_ClearBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_FullScreenPassFloor)->DenseRange(0, 7)->ArgName("case")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_LoginScreenFrame)->ArgsProduct({{0, 1, 2}, {0, 1, 2}})->ArgNames({"tier", "video"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_CharacterScreenFrame)->DenseRange(0, 2)->ArgName("tier")->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OfflineWorldFrame)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"tier", "tab"})->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_OfflineWorldCrowdFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_BootToAccountScreens)->ArgsProduct({{0, 1}, {0, 1}})->ArgNames({"warm", "background"})->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
}  // namespace zo
