#include "render_engine/pipelines/engine_pipelines.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/thread.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/assets/boot_thread.h"  // the first text of this stage
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/geometry_passes.h"
#include "render_engine/engine/render_passes/post_and_ui.h"
#include "render_engine/engine/scene/world/atmosphere_and_fauna.h"
#include "render_engine/pipelines/pso_cache.h"

namespace zo {

std::array<gpu::RenderPipeline*, kEnginePipelineCount> engine_pipeline_members(EnginePipelines& block) {
    std::array<gpu::RenderPipeline*, kEnginePipelineCount> out{};
    size_t i = 0;
    for (auto* p : world_pipeline_members(block.world)) out[i++] = p;
    for (auto* p : vfx_ui_pipeline_members(block.vfx_ui)) out[i++] = p;
    for (auto* p : skill_pipeline_members(block.skill)) out[i++] = p;
    for (auto* p : atmosphere_pipeline_members(block.atmosphere)) out[i++] = p;
    return out;
}

PipelinesLeftOut pipelines_left_out(const PipelineNeeds& needs) {
    // Slots: world 0..2 the sun shadow's, 3 refl_terrain, 17 grass_3d, 18 water_river, 19
    // water_frozen_river; vfx/UI 5 refl_fire_particles,
    // 8..10 AO/GI, 11..13 bloom, 25..27 motion blur; skill 6..11 the reflected ones; atmosphere
    // members sandstorm 0, blizzard 1, clouds 2 (ground fog 3 always stays).
    PipelinesLeftOut out;
    if (!needs.reflection) {
        out.world |= 1u << 3;
        out.vfx_ui |= 1u << 5;
        out.skill |= 0x3Fu << 6;
    }
    if (!needs.shadows) out.world |= 0x7u;
    if (!needs.grass) out.world |= 1u << 17;
    if (!needs.river) out.world |= 1u << 18;
    if (!needs.frozen_river) out.world |= 1u << 19;
    if (!needs.ao) out.vfx_ui |= 0x7u << 8;
    if (!needs.bloom) out.vfx_ui |= 0x7u << 11;
    if (!needs.motion_blur) out.vfx_ui |= 0x7u << 25;
    out.atmosphere = (needs.sandstorm ? 0u : 1u) | (needs.blizzard ? 0u : 2u) | (needs.clouds ? 0u : 4u);
    return out;
}

void report_pipeline_progress(PipelineProgress& progress) {
    const uint64_t n = progress.completed.fetch_add(1) + 1;
    if (!progress.boot) return;
    std::lock_guard lock(progress.report_lock);
    if (n <= progress.shown) return;
    progress.shown = n;
    const uint64_t done = std::min(n, progress.total);
    const uint64_t value = std::min<uint64_t>(145 + done * 380 / progress.total, 525);
    const std::string_view text = progress.warm            ? kLoadingCachedPipelinesTemplate
                                  : progress.keeps_nothing ? kBuildingPipelinesTemplate
                                                           : kBuildingPipelineCacheTemplate;
    set_boot_progress(*progress.boot, 0, static_cast<uint32_t>(value),
                      fmt::format(fmt::runtime(text), done, progress.total));
}

namespace {

constexpr std::array<size_t, 15> kMsaaModuleSlots = {0, 1, 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16, 17};
constexpr std::array<size_t, kShaderModuleCount> kAllModuleSlots = {0, 1, 2,  3,  4,  5,  6,  7,  8,
                                                                    9, 10, 11, 12, 13, 14, 15, 16, 17};
// The members drawn into the multisampled targets, which a new sample count makes again: the
// world's from this slot on, the skills' below this one (and the five vfx members of
// kVfxUiMsaaSlots, and every atmosphere member).
constexpr size_t kWorldFirstMultisampledSlot = 9;
constexpr size_t kSkillMultisampledSlots = 6;

WorldModules world_modules(const std::vector<EngineShaderModule>& m) {
    return {&m[kShTerrainPbr], &m[kShModelPbrExcellent], &m[kShGrass3d], &m[kShWaterRiver], &m[kShWaterFrozenRiver]};
}
VfxUiModules vfx_ui_modules(const std::vector<EngineShaderModule>& m) {
    return {&m[kShVfxParticles], &m[kShFireParticles], &m[kShMoveTarget],
            &m[kShPostAcesCas],  &m[kShHudUi],         &m[kShUiItem3d]};
}
SkillModules skill_modules(const std::vector<EngineShaderModule>& m) {
    return {&m[kShSkillSealsAndRibbons], &m[kShSkillBladesAndRelics], &m[kShSkillCataclysmsAndVolumes]};
}
AtmosphereModules atmosphere_modules(const std::vector<EngineShaderModule>& m) {
    return {&m[kShAtmosSandstorm3d], &m[kShAtmosBlizzardSnow3d], &m[kShAtmosClouds3d], &m[kShAtmosGroundFog3d]};
}

PipelineLayouts make_pipeline_layouts(const gpu::Device& device, const BindGroupLayouts& bgls) {
    auto layouts = create_pipeline_layouts(device, bgls);
    if (!layouts) raise_internal_fault(fmt::format("pipeline layouts: {}", error_text(layouts.error())));
    return *layouts;
}

// Puts `fresh` in place of `old`, releasing the old pipeline.
void replace(const gpu::Device& device, gpu::RenderPipeline& old, gpu::RenderPipeline fresh) {
    if (old) gpu::release(device, old);
    old = fresh;
}

}  // namespace

// What the account screens' first frames do without: the vfx/UI members besides the UI pipeline
// (the client's boot only), then the world, skill and atmosphere sets. The build owns everything it
// uses, so it can run on a thread of its own past the boot.
struct WorldPipelineBuild {
    gpu::Device device;
    std::vector<EngineShaderModule> modules;
    PipelineLayouts layouts;
    PipelineCacheState cache;
    uint32_t sample_count = 1;
    gpu::TextureFormat surface_format{};
    bool vfx_ui_rest = false;  // the vfx/UI set's later slots are this build's too
    PipelineStopFlag cancel{0};
    WorldPipelineGate gate;
    VfxUiPipelines vfx_ui;  // the later slots only
    WorldPipelines world;
    SkillPipelines skill;
    AtmospherePipelines atmosphere;
    // The variants the boot handed over, made after the three sets. `variants_closed`: the thread
    // has passed the point where it takes a request (under the mutex, so none is lost).
    std::mutex variants_mutex;
    std::optional<VariantBuildRequest> variants_wanted;
    bool variants_closed = false;
    bool variants_built = false;
    PipelineNeeds needs;  // under variants_mutex: each later set reads them as it begins
    // A settings change's build: the members the block holds and keeps, which it does not make, and
    // whether it makes the multisampled ones again (a new sample count).
    PipelinesLeftOut kept;
    bool multisampled_made = false;
    PostVariantPipelines post_variants;
    TerrainVariantPipelines terrain_variants;
    TerrainVariantPipelines terrain_quiet_variants;
    TerrainVariantPipelines terrain_lit_variants;
    ShadowlessVariantPipelines shadowless_variants;
    std::optional<std::string> fault;  // the message of a fault that ended the build
    // The cache object is written by the build when its sets are done, or by a stop that could not
    // wait for it; whoever comes first under the lock.
    std::mutex cache_mutex;
    FrameYield yield;               // its compiles give way to the drawing thread's frames
    std::atomic<uint64_t> made{0};  // pipelines of the sets finished, for the world entry's progress
    std::atomic<bool> sets_done{false};  // the sets are made; the variants may still be building
    bool sets_taken = false;             // the drawing thread's: the block holds the sets
    std::atomic<bool> ended{false};
    // A held build waits before its first set until the player signs in (or a frame, a join or a
    // stop needs it): the login form draws none of it.
    bool held = false;  // under end_mutex
    std::mutex end_mutex;  // with `end_signal`: waits for `sets_done` or `ended`, a stop's with a time limit
    std::condition_variable end_signal;
    std::chrono::steady_clock::time_point started;
    std::chrono::steady_clock::time_point finished;
    ThreadHandle thread;
};

namespace {

// Every variant set the block holds (and the build, which makes the same ones).
template <class Holder>
std::array<VariantSetView, 5> variant_sets(Holder& h) {
    return {variant_set_view(h.post_variants), variant_set_view(h.terrain_variants),
            variant_set_view(h.terrain_quiet_variants), variant_set_view(h.terrain_lit_variants),
            variant_set_view(h.shadowless_variants)};
}

void release_build_variants(WorldPipelineBuild& b) {
    for (const VariantSetView& set : variant_sets(b)) release_variant_view(b.device, set);
    b.variants_built = false;
}

void release_later_sets(WorldPipelineBuild& b) {
    const auto drop = [&b](auto members) {
        for (auto* p : members) {
            if (*p) gpu::release(b.device, *p);
            *p = {};
        }
    };
    drop(vfx_ui_pipeline_members(b.vfx_ui));
    drop(world_pipeline_members(b.world));
    drop(skill_pipeline_members(b.skill));
    drop(atmosphere_pipeline_members(b.atmosphere));
}

// Builds the sets one after another (each builder's jobs all finish before the next starts): the
// rest of the vfx/UI set when it is this build's, then world, skill and atmosphere. A stop request
// ends the build between pipelines and releases what it made; of its work only the disk cache
// (which the caller saves) keeps anything. Returns whether it was stopped.
bool build_later_sets(WorldPipelineBuild& b, const PipelineProgressReporter& report, const PipelineStopFlag* stop) {
    // The needs may change while the build runs (a settings change, a map loaded): each set takes
    // them as it begins, and the take builds what a set passed.
    const auto left_out = [&b] {
        std::lock_guard lock(b.variants_mutex);
        PipelinesLeftOut out = pipelines_left_out(b.needs);
        out.world |= b.kept.world;
        out.vfx_ui |= b.kept.vfx_ui;
        out.skill |= b.kept.skill;
        out.atmosphere |= b.kept.atmosphere;
        return out;
    };
    bool stopped = pipeline_stop_requested(stop);
    if (!stopped && b.vfx_ui_rest) {
        const uint32_t out = left_out().vfx_ui;
        std::vector<size_t> slots;
        for (size_t slot : kVfxUiLaterSlots)
            if ((out >> slot & 1u) == 0) slots.push_back(slot);
        b.vfx_ui = build_vfx_ui_pipeline_slots(b.device, b.layouts, vfx_ui_modules(b.modules), b.surface_format,
                                               b.sample_count, b.cache.cache, report, slots, stop);
        stopped = pipeline_stop_requested(stop);
    }
    if (!stopped) {
        b.world = build_world_pipelines(b.device, b.layouts, world_modules(b.modules), b.sample_count, b.cache.cache,
                                        report, stop, left_out().world);
        stopped = pipeline_stop_requested(stop);
    }
    if (!stopped) {
        b.skill = build_skill_pipelines(b.device, b.layouts, skill_modules(b.modules), b.sample_count, b.cache.cache,
                                        report, stop, left_out().skill);
        stopped = pipeline_stop_requested(stop);
    }
    if (!stopped) {
        b.atmosphere = build_atmosphere_pipelines(b.device, b.layouts, atmosphere_modules(b.modules), b.sample_count,
                                                  b.cache.cache, report, stop, left_out().atmosphere);
        stopped = pipeline_stop_requested(stop);
    }
    if (stopped) release_later_sets(b);
    return stopped;
}

void save_build_cache(WorldPipelineBuild& b) {
    std::lock_guard lock(b.cache_mutex);
    // Logged on a device without a cache object too: the line says the build has ended.
    const PipelineCacheSave saved = save_vk_pipeline_cache(b.device, b.cache);
    log_line("PipelineCache", describe_pipeline_cache(b.cache, saved));
}

void signal_build(WorldPipelineBuild& b, std::atomic<bool>& flag) {
    {
        std::lock_guard lock(b.end_mutex);
        flag.store(true, std::memory_order_release);
    }
    b.end_signal.notify_all();
}

// The pipelines keep what they need of the layouts and modules.
void release_build_inputs(WorldPipelineBuild& b) {
    release_pipeline_layouts(b.device, b.layouts);
    b.layouts = {};
    release_engine_shader_modules(b.device, b.modules);
    b.modules.clear();
}

bool build_requested_variants(WorldPipelineBuild& b, const VariantBuildRequest& request);

// Takes the boot's variant request, if it came; after this the boot builds them itself.
std::optional<VariantBuildRequest> close_variant_requests(WorldPipelineBuild& b) {
    std::lock_guard lock(b.variants_mutex);
    b.variants_closed = true;
    return std::exchange(b.variants_wanted, std::nullopt);
}

void release_build_hold(WorldPipelineBuild& b) {
    {
        std::lock_guard lock(b.end_mutex);
        b.held = false;
    }
    b.end_signal.notify_all();
}

void run_world_pipeline_build(WorldPipelineBuild& b) {
    // The build's own thread (or the boot's, when none started) gives way to the frames.
    const FrameYield::Scope yielding(&b.yield);
    {
        std::unique_lock lock(b.end_mutex);
        b.end_signal.wait(lock, [&b] { return !b.held; });
    }
    b.started = std::chrono::steady_clock::now();
    try {
        // A build made again at the login form compiles its modules once it begins, not there.
        if (b.modules.empty() && !pipeline_stop_requested(&b.cancel))
            b.modules = compile_boot_shader_modules(b.device, nullptr);
        if (b.gate) b.gate(b.cancel);
        // The count the world entry shows while it waits for the sets.
        const bool stopped = build_later_sets(b, [&b] { b.made.fetch_add(1); }, &b.cancel);
        save_build_cache(b);
        if (!stopped) signal_build(b, b.sets_done);
        const std::optional<VariantBuildRequest> variants = close_variant_requests(b);
        if (!stopped && variants) b.variants_built = build_requested_variants(b, *variants);
    } catch (const std::exception& e) {
        b.fault = e.what();
        // The sets stay with the build until taken: taken ones are the block's.
        if (!b.sets_done.load(std::memory_order_acquire)) release_later_sets(b);
        release_build_variants(b);
        // Nothing is saved from a build that faulted.
        std::lock_guard lock(b.cache_mutex);
        if (b.cache.cache) gpu::release(b.device, b.cache.cache);
        b.cache.cache = {};
    }
    // A fault before the sets leaves the request untaken: nothing more is accepted either way.
    (void)close_variant_requests(b);
    release_build_inputs(b);
    b.finished = std::chrono::steady_clock::now();
    signal_build(b, b.ended);
}

void move_later_sets(EnginePipelines& block, WorldPipelineBuild& b) {
    if (std::exchange(b.sets_taken, true)) return;
    if (b.vfx_ui_rest)
        for (size_t slot : kVfxUiLaterSlots)
            vfx_ui_member_of_slot(block.vfx_ui, slot) = std::exchange(vfx_ui_member_of_slot(b.vfx_ui, slot), {});
    block.world = std::exchange(b.world, {});
    block.skill = std::exchange(b.skill, {});
    block.atmosphere = std::exchange(b.atmosphere, {});
    // What the needs came to want after the build had passed its set.
    build_missing_pipelines(block, b.sample_count, b.surface_format);
}

}  // namespace

namespace {

void request_world_stop(WorldPipelineBuild& b) {
    b.cancel.store(1);
    release_build_hold(b);  // a held build ends without building
    // No compile starts after the request (a build waiting for its turn hears it at once); the one
    // in flight is waited for, the device outliving it.
    b.yield.stop_yielding();
}

}  // namespace

void stop_world_pipelines(EnginePipelines& block) {
    if (!block.world_build) return;
    const std::shared_ptr<WorldPipelineBuild> b = std::move(block.world_build);
    request_world_stop(*b);
    join_thread(b->thread);
    if (b->fault) log_line("Render", fmt::format("World pipeline build failed: {}", *b->fault));
    release_later_sets(*b);
    release_build_variants(*b);
}

bool stop_world_pipelines_within(EnginePipelines& block, std::chrono::milliseconds wait) {
    if (!block.world_build) return true;
    WorldPipelineBuild& b = *block.world_build;
    request_world_stop(b);
    {
        std::unique_lock lock(b.end_mutex);
        if (!b.end_signal.wait_for(lock, wait, [&b] { return b.ended.load(std::memory_order_acquire); })) {
            lock.unlock();
            // The process may end before the compile in flight does: what the build finished is
            // written now, the object left to the compile that still uses it.
            std::lock_guard cache_lock(b.cache_mutex);
            if (b.cache.cache) {
                const PipelineCacheSave written = write_vk_pipeline_cache(b.device, b.cache);
                log_line("PipelineCache", describe_pipeline_cache(b.cache, written) + ", the build still compiling");
            }
            return false;
        }
    }
    stop_world_pipelines(block);  // the thread is past its work: the join is at once
    return true;
}

namespace {

// Joins a background build where a caller that must have the whole block cannot report an error:
// its fault unwinds from here as it would have from the build.
void join_or_raise(EnginePipelines& block) {
    if (auto joined = join_world_pipelines(block); !joined) raise_internal_fault(error_text(joined.error()));
}

// What both boot builds do before the world's sets: modules, layouts, the cache and the vfx/UI set.
// Returns the block (no later sets yet) and the build that makes the rest, or an empty block and
// none when a stop request came.
std::pair<EnginePipelines, std::shared_ptr<WorldPipelineBuild>> build_first_set(
    const gpu::Device& device, gpu::TextureFormat surface_format, uint32_t sample_count, BootProgress* progress,
    const std::optional<std::filesystem::path>& cache_folder, PipelineProgress& counter,
    std::span<const size_t> first_slots, const AlongsideFirstSet& alongside = {}) {
    if (progress) set_boot_progress_str(*progress, 0, 35, kLoadingShaderModulesText);
    auto b = std::make_shared<WorldPipelineBuild>();
    b->device = device;
    b->sample_count = sample_count;
    b->surface_format = surface_format;
    b->vfx_ui_rest = first_slots.size() < kVfxUiSlotCount;
    b->modules = compile_boot_shader_modules(device, progress);

    EnginePipelines block;
    block.device = device;
    block.cache_folder = cache_folder;
    auto bgls = create_bind_group_layouts(device);
    if (!bgls) raise_internal_fault(fmt::format("bind group layouts: {}", error_text(bgls.error())));
    block.bind_group_layouts = *bgls;
    b->layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    if (progress) set_boot_progress_str(*progress, 0, 145, kInitializingPipelineLayoutsText);

    b->cache = load_pipeline_cache_in(device, cache_folder);
    counter.boot = progress;
    counter.warm = b->cache.warm;
    counter.keeps_nothing = b->cache.keeps_nothing;
    const PipelineProgressReporter report = [&counter] { report_pipeline_progress(counter); };
    const PipelineStopFlag* stop = progress ? &progress->shutdown_requested : nullptr;

    // The caller's own pipelines beside this set, on a thread of their own: the account screens'
    // one member leaves the other cores idle otherwise. Joined before the block leaves, whatever
    // happens here.
    struct Alongside {
        ThreadHandle thread;
        bool running = false;
        std::optional<std::string> fault;
        void join() {
            if (running) join_thread(thread);
            running = false;
        }
        ~Alongside() { join(); }
    } side;
    if (alongside && !pipeline_stop_requested(stop)) {
        auto thread = spawn_named_thread("zo-boot-pso", 0, [&side, &alongside, &block] {
            try {
                alongside(block);
            } catch (const std::exception& e) {
                side.fault = e.what();
            }
        });
        if (thread) {
            side.thread = std::move(*thread);
            side.running = true;
        } else {
            log_line("Render", "boot pipeline thread not started; its pipelines follow the set: " +
                                   error_text(thread.error()));
        }
    }
    // The account screens draw with the UI member of the vfx/UI set, the world with the rest: this
    // set (or that member) comes first.
    if (!pipeline_stop_requested(stop))
        block.vfx_ui = build_vfx_ui_pipeline_slots(device, b->layouts, vfx_ui_modules(b->modules), surface_format,
                                                   sample_count, b->cache.cache, report, first_slots, stop);
    const bool alongside_ran = side.running;
    side.join();
    if (side.fault) {
        // The boot ends on it: nothing of this build is left on the device.
        if (b->cache.cache) gpu::release(device, b->cache.cache);
        b->cache.cache = {};
        release_engine_pipelines(block);
        release_build_inputs(*b);
        raise_internal_fault(*std::move(side.fault));
    }
    if (alongside && !alongside_ran && !pipeline_stop_requested(stop)) alongside(block);
    if (pipeline_stop_requested(stop)) {
        const PipelineCacheSave saved = save_vk_pipeline_cache(device, b->cache);
        log_line("PipelineCache", describe_pipeline_cache(b->cache, saved));
        release_engine_pipelines(block);
        release_build_inputs(*b);
        return {std::move(block), nullptr};
    }
    return {std::move(block), std::move(b)};
}

}  // namespace

EnginePipelines build_boot_pipelines(const gpu::Device& device, gpu::TextureFormat surface_format,
                                     uint32_t sample_count, BootProgress* progress) {
    return build_boot_pipelines_in(device, surface_format, sample_count, progress, pso_cache_dir());
}

EnginePipelines build_boot_pipelines_in(const gpu::Device& device, gpu::TextureFormat surface_format,
                                        uint32_t sample_count, BootProgress* progress,
                                        const std::optional<std::filesystem::path>& cache_folder) {
    PipelineProgress counter;
    auto [block, b] =
        build_first_set(device, surface_format, sample_count, progress, cache_folder, counter, kVfxUiBuildOrder);
    if (!b) return std::move(block);
    const PipelineProgressReporter report = [&counter] { report_pipeline_progress(counter); };
    const PipelineStopFlag* stop = progress ? &progress->shutdown_requested : nullptr;
    const bool stopped = build_later_sets(*b, report, stop);
    save_build_cache(*b);
    release_build_inputs(*b);
    if (stopped) {
        release_engine_pipelines(block);
    } else {
        move_later_sets(block, *b);
        if (progress) set_boot_stage(*progress, 0, 525);
    }
    return std::move(block);
}

EnginePipelines build_account_pipelines(const gpu::Device& device, gpu::TextureFormat surface_format,
                                        uint32_t sample_count, BootProgress* progress, WorldPipelineGate gate,
                                        const AlongsideFirstSet& alongside, bool hold_until_sign_in) {
    return build_account_pipelines_in(device, surface_format, sample_count, progress, pso_cache_dir(),
                                      std::move(gate), alongside, hold_until_sign_in);
}

EnginePipelines build_account_pipelines_in(const gpu::Device& device, gpu::TextureFormat surface_format,
                                           uint32_t sample_count, BootProgress* progress,
                                           const std::optional<std::filesystem::path>& cache_folder,
                                           WorldPipelineGate gate, const AlongsideFirstSet& alongside,
                                           bool hold_until_sign_in) {
    // The bar and its text count what the boot waits for: the account screens' member.
    PipelineProgress counter;
    counter.total = kVfxUiAccountSlots.size();
    const auto asked = std::chrono::steady_clock::now();
    auto [block, b] = build_first_set(device, surface_format, sample_count, progress, cache_folder, counter,
                                      kVfxUiAccountSlots, alongside);
    if (!b) return std::move(block);
    b->gate = std::move(gate);
    b->started = std::chrono::steady_clock::now();
    b->held = hold_until_sign_in;
    log_line("Render", fmt::format("Account screens' pipelines ready in {} ms ({}); the other {} build {}",
                                   std::chrono::duration_cast<std::chrono::milliseconds>(b->started - asked).count(),
                                   describe_pipeline_cache_warmth(b->cache),
                                   kEnginePipelineCount - kVfxUiAccountSlots.size(),
                                   hold_until_sign_in ? "once the player signs in" : "behind them"));
    // The thread shares the build with the block: a block dropped without a join still finds it.
    auto thread = spawn_named_thread("zo-world-pso", 0, [b] {
        // At the drawing thread's priority: what keeps the screens' frames is that the build yields
        // to them (one compile at a time, started between frames). A lowered thread is never raised
        // again for an ordinary user, and beside a busy process it left the character stage and the
        // world's entry waiting for a minute once a frame came to need the build.
        run_world_pipeline_build(*b);
    });
    if (!thread) {
        log_line("Render", "world pipeline thread not started; building here: " + error_text(thread.error()));
        b->yield.stop_yielding();  // the boot itself waits for it
        b->held = false;
        run_world_pipeline_build(*b);
        block.world_build = b;
        if (b->fault) raise_internal_fault(*std::move(b->fault));
        move_later_sets(block, *b);
        block.world_build.reset();
    } else {
        b->thread = std::move(*thread);
        block.world_build = std::move(b);
    }
    if (progress) set_boot_stage(*progress, 0, 525);
    return std::move(block);
}

bool world_pipelines_pending(const EnginePipelines& block) { return block.world_build != nullptr; }

bool world_pipelines_built(const EnginePipelines& block) {
    return block.world_build && block.world_build->ended.load(std::memory_order_acquire);
}

Status join_world_pipelines(EnginePipelines& block) {
    if (!block.world_build) return {};
    const std::shared_ptr<WorldPipelineBuild> b = std::move(block.world_build);
    const auto asked = std::chrono::steady_clock::now();
    b->yield.stop_yielding();
    release_build_hold(*b);
    join_thread(b->thread);
    const auto joined = std::chrono::steady_clock::now();
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    log_line("Render", fmt::format("World pipelines built in the background in {} ms; the frame waited {} ms",
                                   ms(b->finished - b->started), ms(joined - asked)));
    if (b->fault) {
        release_later_sets(*b);  // made before a fault among the variants, and never taken
        return make_error(*b->fault);
    }
    move_later_sets(block, *b);
    if (b->variants_built) {
        // Variants the drawing thread built meanwhile are for a newer configuration: they stay.
        const auto own = variant_sets(block);
        const auto made = variant_sets(*b);
        for (size_t i = 0; i < own.size(); ++i) adopt_variant_set(b->device, own[i], made[i]);
        release_build_variants(*b);
    }
    // Before the frame's give-back of the build's memory, so the driver's share of these goes too.
    release_stood_in_world_members(block, b->sample_count);
    return {};
}

bool world_sets_ready(const EnginePipelines& block) { return !block.world_build || block.world_build->sets_taken; }

Status take_world_sets(EnginePipelines& block, bool wait) {
    if (world_sets_ready(block)) return {};
    WorldPipelineBuild& b = *block.world_build;
    const auto done = [&b] {
        return b.sets_done.load(std::memory_order_acquire) || b.ended.load(std::memory_order_acquire);
    };
    if (wait) {
        b.yield.stop_yielding();
        release_build_hold(b);
        std::unique_lock lock(b.end_mutex);
        b.end_signal.wait(lock, done);
    } else if (!done()) {
        return {};
    }
    // A build that ended (or faulted) is joined whole; one still making its variants keeps them.
    if (b.ended.load(std::memory_order_acquire)) return join_world_pipelines(block);
    move_later_sets(block, b);
    return {};
}

void hurry_world_pipelines(EnginePipelines& block) {
    if (!block.world_build) return;
    release_build_hold(*block.world_build);
    block.world_build->yield.stop_yielding();
}

void start_world_pipelines(EnginePipelines& block) {
    if (!world_pipelines_held(block)) return;
    release_build_hold(*block.world_build);
    // With the line of its end, the log tells how long the build ran behind the screens.
    log_line("Render", "World pipelines building in the background from now");
}

bool world_pipelines_held(const EnginePipelines& block) {
    if (!block.world_build) return false;
    std::lock_guard lock(block.world_build->end_mutex);
    return block.world_build->held;
}

WorldBuildCount world_pipelines_made(const EnginePipelines& block) {
    if (!block.world_build) return {};
    WorldPipelineBuild& b = *block.world_build;
    PipelinesLeftOut out;
    {
        std::lock_guard lock(b.variants_mutex);
        out = pipelines_left_out(b.needs);
    }
    const auto bits = [](uint32_t v) { return static_cast<uint64_t>(std::popcount(v)); };
    const uint64_t total = (b.vfx_ui_rest ? kVfxUiLaterSlots.size() - bits(out.vfx_ui) : 0) + kWorldSlotCount +
                           kSkillSlotCount + kAtmospherePipelineCount - bits(out.world) - bits(out.skill) -
                           bits(out.atmosphere);
    return {std::min<uint64_t>(b.made.load(), total), total};
}

namespace {

template <class Members>
size_t live_count(const Members& members) {
    return static_cast<size_t>(std::count_if(members.begin(), members.end(), [](const gpu::RenderPipeline* p) { return static_cast<bool>(*p); }));
}

size_t live_variants(const VariantSetView& set) {
    return live_count(std::span(set.members).first(set.count));
}

}  // namespace

PipelineSetCounts pipeline_set_counts(EnginePipelines& block) {
    PipelineSetCounts out;
    const std::array<VariantSetView, 5> variants = variant_sets(block);
    out.sets = {{
        {"vfx/UI", live_count(vfx_ui_pipeline_members(block.vfx_ui))},
        {"world", live_count(world_pipeline_members(block.world))},
        {"skill", live_count(skill_pipeline_members(block.skill))},
        {"atmosphere", live_count(atmosphere_pipeline_members(block.atmosphere))},
        {"post variants", live_variants(variants[0])},
        {"terrain variants", live_variants(variants[1])},
        {"quiet terrain variants", live_variants(variants[2])},
        {"lit terrain variants", live_variants(variants[3])},
        {"shadowless variants", live_variants(variants[4])},
        {"UI looks", block.hud_looks.owned.size()},
    }};
    if (block.world_build && !block.world_build->sets_taken) out.building = world_pipelines_made(block);
    return out;
}

std::string describe_pipeline_sets(const PipelineSetCounts& counts) {
    std::string line = "pipelines by set:";
    size_t all = 0;
    for (size_t i = 0; i < counts.sets.size(); ++i) {
        line += fmt::format("{} {} {}", i ? "," : "", counts.sets[i].name, counts.sets[i].count);
        all += counts.sets[i].count;
    }
    line += fmt::format("; {} in all", all);
    if (counts.building.total)
        line += fmt::format(", the background build {} of {} made", counts.building.made, counts.building.total);
    return line;
}

void world_pipelines_frame_begins(EnginePipelines& block) {
    if (block.world_build) block.world_build->yield.frame_begins();
    if (block.settings_build) block.settings_build->yield.frame_begins();
}

void world_pipelines_frame_ends(EnginePipelines& block) {
    if (block.world_build) block.world_build->yield.frame_ends();
    if (block.settings_build) block.settings_build->yield.frame_ends();
}

bool queue_variants_on_world_build(EnginePipelines& block, const VariantBuildRequest& request) {
    if (!block.world_build) return false;
    WorldPipelineBuild& b = *block.world_build;
    std::lock_guard lock(b.variants_mutex);
    if (b.variants_closed) return false;
    b.variants_wanted = request;
    return true;
}

void rebuild_pipelines_for_msaa(EnginePipelines& block, const gpu::Device& device, uint32_t sample_count) {
    join_or_raise(block);  // the members replaced below must all be there
    // Post-processing, UI and item previews do not depend on the sample count.
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(device, kMsaaModuleSlots);
    const PipelineLayouts layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    PipelineCacheState cache = load_pipeline_cache_in(device, block.cache_folder);
    const PipelineProgressReporter none;

    const PipelinesLeftOut left_out = pipelines_left_out(block.needs);
    WorldPipelines world = build_world_pipelines(device, layouts, world_modules(modules), sample_count, cache.cache,
                                                 none, nullptr, left_out.world);

    // The five multisampled vfx members, from the same descriptors as the vfx/UI set's.
    PipelineBuildContext ctx{device, &layouts, cache.cache, none, sample_count, {}};
    const VfxUiModules vfx{&modules[kShVfxParticles], &modules[kShFireParticles], &modules[kShMoveTarget],
                           nullptr, nullptr, nullptr};
    PipelineSet<kVfxUiMsaaSlots.size()> set;
    std::vector<PipelineJob> jobs;
    for (size_t i = 0; i < kVfxUiMsaaSlots.size(); ++i)
        jobs.emplace_back([&ctx, &vfx, &set, i] {
            run_pipeline_job(ctx, set[i], vfx_ui_pipeline_descriptor(ctx, vfx, kVfxUiMsaaSlots[i]), false);
        });
    run_pipeline_jobs(pipeline_worker_cap(), std::move(jobs));
    std::array<gpu::RenderPipeline, kVfxUiMsaaSlots.size()> vfx_members{};
    for (size_t i = 0; i < kVfxUiMsaaSlots.size(); ++i)
        vfx_members[i] = take_pipeline(set, i, kVfxUiPipelineLabels[kVfxUiMsaaSlots[i]]);

    SkillPipelines skill = build_skill_pipelines(device, layouts, skill_modules(modules), sample_count, cache.cache,
                                                 none, nullptr, left_out.skill);
    AtmospherePipelines atmosphere = build_atmosphere_pipelines(device, layouts, atmosphere_modules(modules),
                                                                sample_count, cache.cache, none, nullptr,
                                                                left_out.atmosphere);
    save_vk_pipeline_cache(device, cache);

    // Install the multisampled members; the single-sampled ones just built are dropped, and those in
    // the block stay as they are.
    auto old_world = world_pipeline_members(block.world);
    auto new_world = world_pipeline_members(world);
    for (size_t slot = 0; slot < kWorldSlotCount; ++slot) {
        if (slot >= kWorldFirstMultisampledSlot)
            replace(device, *old_world[slot], *new_world[slot]);
        else if (*new_world[slot])
            gpu::release(device, *new_world[slot]);
    }
    for (size_t i = 0; i < kVfxUiMsaaSlots.size(); ++i)
        replace(device, vfx_ui_member_of_slot(block.vfx_ui, kVfxUiMsaaSlots[i]), vfx_members[i]);
    auto old_atmos = atmosphere_pipeline_members(block.atmosphere);
    auto new_atmos = atmosphere_pipeline_members(atmosphere);
    for (size_t i = 0; i < kAtmospherePipelineCount; ++i) replace(device, *old_atmos[i], *new_atmos[i]);
    auto old_skill = skill_pipeline_members(block.skill);
    auto new_skill = skill_pipeline_members(skill);
    for (size_t slot = 0; slot < kSkillSlotCount; ++slot) {
        if (slot < kSkillMultisampledSlots)
            replace(device, *old_skill[slot], *new_skill[slot]);
        else if (*new_skill[slot])
            gpu::release(device, *new_skill[slot]);
    }

    release_pipeline_layouts(device, layouts);
    release_engine_shader_modules(device, modules);
}

void rebuild_pipelines_for_format(EnginePipelines& block, const gpu::Device& device, gpu::TextureFormat surface_format,
                                  uint32_t sample_count) {
    join_or_raise(block);  // all 65 are replaced
    drop_settings_pipelines(block);  // of the old format
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(device, kAllModuleSlots);
    const PipelineLayouts layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    PipelineCacheState cache = load_pipeline_cache_in(device, block.cache_folder);
    const PipelineProgressReporter none;
    EnginePipelines fresh;
    const PipelinesLeftOut left_out = pipelines_left_out(block.needs);
    fresh.world = build_world_pipelines(device, layouts, world_modules(modules), sample_count, cache.cache, none,
                                        nullptr, left_out.world);
    std::vector<size_t> vfx_slots;
    for (size_t slot : kVfxUiBuildOrder)
        if ((left_out.vfx_ui >> slot & 1u) == 0) vfx_slots.push_back(slot);
    fresh.vfx_ui = build_vfx_ui_pipeline_slots(device, layouts, vfx_ui_modules(modules), surface_format, sample_count,
                                               cache.cache, none, vfx_slots);
    fresh.skill = build_skill_pipelines(device, layouts, skill_modules(modules), sample_count, cache.cache, none,
                                        nullptr, left_out.skill);
    fresh.atmosphere = build_atmosphere_pipelines(device, layouts, atmosphere_modules(modules), sample_count,
                                                  cache.cache, none, nullptr, left_out.atmosphere);
    save_vk_pipeline_cache(device, cache);

    auto old_members = engine_pipeline_members(block);
    auto new_members = engine_pipeline_members(fresh);
    for (size_t i = 0; i < kEnginePipelineCount; ++i) replace(device, *old_members[i], *new_members[i]);

    release_pipeline_layouts(device, layouts);
    release_engine_shader_modules(device, modules);
}

namespace {

// The first refusal among `made[first, first + count)`, or none.
std::optional<size_t> first_refused(const std::vector<Result<gpu::RenderPipeline>>& made, size_t first, size_t count) {
    for (size_t i = first; i < first + count; ++i)
        if (!made[i]) return i;
    return std::nullopt;
}

void release_made(const gpu::Device& device, const std::vector<Result<gpu::RenderPipeline>>& made, size_t first,
                  size_t count) {
    for (size_t i = first; i < first + count; ++i)
        if (made[i]) gpu::release(device, *made[i]);
}

// The tier's half-scale resolve and mastering come from a module of their own, made only for a
// configuration whose mastering upscales; without it the other variants draw those sizes too.
std::optional<EngineShaderModule> half_scale_post_module(const gpu::Device& device, const RenderConfig& config) {
    if (!post_mastering_can_upscale(config)) return std::nullopt;
    auto module = create_embedded_shader_module(device, "sh_post_half_scale", "post_half_scale");
    if (module) return std::move(*module);
    log_line("Render",
             fmt::format("Half-scale post module: {}; the other variants draw instead", error_text(module.error())));
    return std::nullopt;
}

// The variant sets are built after the boot's sets (on the world build's thread while that runs)
// and again on a map switch or a settings change, on the drawing thread, each batch side by side on
// the pipeline workers. A few pipelines a set, once per settings or map: the disk cache is not worth
// loading and saving for them.
struct VariantBatch {
    const gpu::Device& device;
    const PipelineLayouts& layouts;
    std::vector<VariantSetBuild> sets;
    std::optional<EngineShaderModule> half_scale;  // kept until the batch is made

    void add_post(const EngineShaderModule& post_module, const RenderConfig& config, gpu::TextureFormat surface_format,
                  PostVariantPipelines& set) {
        const PipelineBuildContext ctx{device, &layouts, {}, {}, 1, surface_format, nullptr};
        half_scale = half_scale_post_module(device, config);
        sets.push_back(post_variant_build(ctx, post_module, half_scale ? &*half_scale : nullptr, config, set));
    }
    void add_terrain(const EngineShaderModule& terrain_module, uint32_t effects, uint32_t sample_count,
                     TerrainVariantPipelines& set, bool reflected) {
        const PipelineBuildContext ctx{device, &layouts, {}, {}, sample_count, {}, nullptr};
        sets.push_back(terrain_variant_build(ctx, terrain_module, effects, set, reflected));
    }
    void add_shadowless(const EngineShaderModule& model_module, const EngineShaderModule& grass_module,
                        uint32_t sample_count, ShadowlessVariantPipelines& set, bool grass, bool crowd) {
        const PipelineBuildContext ctx{device, &layouts, {}, {}, sample_count, {}, nullptr};
        sets.push_back(shadowless_variant_build(ctx, {nullptr, &model_module, &grass_module, nullptr, nullptr}, set,
                                                grass, crowd));
    }
    // False on a stop request: nothing is kept.
    bool make(const PipelineStopFlag* stop) {
        const bool made = build_variant_sets(device, sets, stop);
        if (half_scale) release_engine_shader_module(device, *half_scale);
        half_scale.reset();
        return made;
    }
};

}  // namespace

void refresh_post_variants(EnginePipelines& block, const RenderConfig& config, gpu::TextureFormat surface_format) {
    const gpu::Device device = block.device;
    if (!device || post_variants_current(block.post_variants, config, surface_format)) return;
    constexpr std::array<size_t, 1> kPostModule = {kShPostAcesCas};
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(device, kPostModule);
    const PipelineLayouts layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    VariantBatch batch{device, layouts, {}, {}};
    batch.add_post(modules[kShPostAcesCas], config, surface_format, block.post_variants);
    (void)batch.make(nullptr);  // no stop flag: it runs to its end
    release_pipeline_layouts(device, layouts);
    release_engine_shader_modules(device, modules);
}

void refresh_post_variants(EngineState& engine) {
    refresh_post_variants(engine.pipelines, engine.render_config, engine.surface_format);
}

void refresh_hud_looks(EnginePipelines& block, gpu::TextureFormat surface_format, bool unblurred_glass) {
    const gpu::Device device = block.device;
    if (!device || (hud_looks_match(block.hud_looks, surface_format) && block.hud_looks.unblurred_glass == unblurred_glass))
        return;
    release_hud_looks(device, block.hud_looks);
    constexpr std::array<size_t, 1> kUiModule = {kShHudUi};
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(device, kUiModule);
    const PipelineLayouts layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    const PipelineBuildContext ctx{device, &layouts, {}, {}, 1, surface_format, nullptr};
    const VfxUiModules ui{nullptr, nullptr, nullptr, nullptr, &modules[kShHudUi], nullptr};
    // The fragment stage with each look id frozen and the other looks stripped; without it (or
    // without a look's entry) the whole stage with the id as a specialisation constant, which
    // draws the same.
    auto frozen = create_embedded_shader_module(device, "sh_hud_ui_looks", "hud_ui_looks");
    if (!frozen)
        log_line("Render", fmt::format("UI look modules: {}; the looks are specialised from the whole shader",
                                       error_text(frozen.error())));
    const auto frozen_entry = [&frozen](std::string_view entry) -> std::optional<gpu::ShaderModule> {
        if (!frozen) return std::nullopt;
        for (const auto& [name, handle] : frozen->entries)
            if (name == entry) return handle;
        return std::nullopt;
    };
    std::vector<gpu::RenderPipelineDescriptor> descs;
    const auto add = [&](uint32_t look, std::optional<uint32_t> kind, std::string_view name) {
        gpu::RenderPipelineDescriptor desc = vfx_ui_pipeline_descriptor(ctx, ui, 20);
        desc.label += fmt::format("_{}", name);
        // The looks that read the backdrop have a frozen stage without that read of their own.
        std::string entry = fmt::format("fs_{}", name);
        if (unblurred_glass && frozen_entry(entry + "_unblurred")) entry += "_unblurred";
        if (const auto own = frozen_entry(entry)) {
            desc.fragment->module = *own;
            desc.fragment->entry_point = entry;
        } else {
            desc.fragment->constants = {{kHudLookConstantId, look}, {kHudDefocusConstantId, 0}};
            if (kind) desc.fragment->constants.push_back({kHudKindConstantId, *kind});
            if (unblurred_glass) desc.fragment->constants.push_back({kHudBackdropConstantId, 0});
        }
        descs.push_back(std::move(desc));
    };
    // One pipeline a shader constant, in the order the looks first name them, then the widget
    // families' and plain text's.
    std::array<std::optional<size_t>, kHudLookCount> desc_of_constant{};
    for (uint32_t look = 0; look < kHudLookCount; ++look) {
        const uint32_t constant = hud_look_constant(look);
        if (desc_of_constant[constant]) continue;
        desc_of_constant[constant] = descs.size();
        add(constant, std::nullopt, fmt::format("look{}", constant));
    }
    const size_t first_family = descs.size();
    for (uint32_t family = 0; family < kHudWidgetFamilyCount; ++family)
        add(kHudWidgetLook, family, fmt::format("look{}_w{}", kHudWidgetLook, family));
    const size_t plain_text = descs.size();
    add(kHudTextLook, kHudPlainTextKind, fmt::format("look{}_plain", kHudTextLook));
    const size_t frosted_window = descs.size();
    add(kHudWidgetLook, kHudFrostedWindowKind, fmt::format("look{}_window", kHudWidgetLook));
    add(kHudWidgetLook, kHudFrostedInteriorKind, fmt::format("look{}_window_interior", kHudWidgetLook));
    const size_t plain_button = descs.size();
    add(kHudWidgetLook, kHudPlainButtonKind, fmt::format("look{}_plain_button", kHudWidgetLook));
    add(kHudWidgetLook, kHudSmokedGlassKind, fmt::format("look{}_smoked_glass", kHudWidgetLook));
    const size_t first_sprite_kind = descs.size();
    for (const auto& [kind, name] : {std::pair{kHudPlainSpriteKind, "sprite"}, std::pair{kHudSolidBoxKind, "box"},
                                     std::pair{kHudRadialGlowKind, "glow"}})
        add(kHudSpriteLook, kind, fmt::format("look{}_{}", kHudSpriteLook, name));
    const std::vector<Result<gpu::RenderPipeline>> made = *create_pipelines_side_by_side(device, descs);
    HudLookPipelines fresh;
    fresh.surface_format = surface_format;
    fresh.unblurred_glass = unblurred_glass;
    if (const auto bad = first_refused(made, 0, made.size())) {
        log_line("Render", fmt::format("UI look pipeline {}: {}; the full pipeline draws instead", descs[*bad].label,
                                       error_text(made[*bad].error())));
        release_made(device, made, 0, made.size());
        fresh.refused = true;
    } else {
        fresh.owned.reserve(made.size());
        for (const auto& pipeline : made) fresh.owned.push_back(*pipeline);
        for (uint32_t look = 0; look < kHudLookCount; ++look)
            fresh.by_look[look] = fresh.owned[*desc_of_constant[hud_look_constant(look)]];
        for (uint32_t family = 0; family < kHudWidgetFamilyCount; ++family)
            fresh.widget_by_family[family] = fresh.owned[first_family + family];
        fresh.plain_text = fresh.owned[plain_text];
        fresh.frosted_window = fresh.owned[frosted_window];
        fresh.frosted_interior = fresh.owned[frosted_window + 1];
        fresh.plain_button = fresh.owned[plain_button];
        fresh.smoked_glass = fresh.owned[plain_button + 1];
        for (uint32_t k = 0; k < kHudSpriteKindCount; ++k) fresh.sprite_by_kind[k] = fresh.owned[first_sprite_kind + k];
    }
    block.hud_looks = std::move(fresh);
    if (frozen) release_engine_shader_module(device, *frozen);
    release_pipeline_layouts(device, layouts);
    release_engine_shader_modules(device, modules);
}

void refresh_hud_looks(EngineState& engine) {
    refresh_hud_looks(engine.pipelines, engine.surface_format, cpu_tier_glass_without_blur(engine.render_config));
}

namespace {

struct WantedTerrainSet {
    TerrainVariantPipelines* set;
    uint32_t effects;
};

// The planar reflection is drawn from water quality 2 (the frame's draw lists): below it no set
// holds the reflection's member.
bool reflection_drawn(const RenderConfig& config) { return config.water_quality >= 2; }
struct WantedTerrainSets {
    std::array<WantedTerrainSet, 3> sets{};
    size_t count = 0;
};

// The sets to (re)build, the full-effects set and, on a CPU adapter, the quiet and lit ones;
// elsewhere those two are released.
WantedTerrainSets wanted_terrain_sets(const gpu::Device& device, TerrainVariantPipelines& full,
                                      TerrainVariantPipelines& quiet_set, TerrainVariantPipelines& lit_set,
                                      uint32_t effects, uint32_t sample_count, bool quiet, bool reflected) {
    WantedTerrainSets wanted;
    if (!terrain_variants_match(full, effects, sample_count, reflected)) wanted.sets[wanted.count++] = {&full, effects};
    for (auto [set, set_effects] : {std::pair{&quiet_set, terrain_quiet_effects(effects)},
                                    std::pair{&lit_set, terrain_lit_effects(effects)}}) {
        if (!quiet) release_terrain_variants(device, *set);
        else if (!terrain_variants_match(*set, set_effects, sample_count, reflected))
            wanted.sets[wanted.count++] = {set, set_effects};
    }
    return wanted;
}

// Whether a CPU adapter's model and grass pipelines without sun shadows are to be (re)built for
// this sample count, foliage and crowd look (they do not follow the map); elsewhere they are released.
bool shadowless_variants_wanted(const gpu::Device& device, ShadowlessVariantPipelines& v, uint32_t sample_count,
                                bool cpu, bool grass, bool crowd) {
    if (!cpu) release_shadowless_variants(device, v);
    return cpu && !shadowless_variants_match(v, sample_count, grass, crowd);
}

// The background build's share, in one batch: its own modules and layouts serve, and the stop
// flag is its cancel.
bool build_requested_variants(WorldPipelineBuild& b, const VariantBuildRequest& request) {
    VariantBatch batch{b.device, b.layouts, {}, {}};
    if (request.post)
        batch.add_post(b.modules[kShPostAcesCas], request.config, request.surface_format, b.post_variants);
    WantedTerrainSets wanted;
    if (request.terrain)
        wanted = wanted_terrain_sets(b.device, b.terrain_variants, b.terrain_quiet_variants, b.terrain_lit_variants,
                                     request.terrain_effects, request.sample_count, request.quiet,
                                     reflection_drawn(request.config));
    for (size_t w = 0; w < wanted.count; ++w)
        batch.add_terrain(b.modules[kShTerrainPbr], wanted.sets[w].effects, request.sample_count, *wanted.sets[w].set,
                          reflection_drawn(request.config));
    const bool grass = grass_drawn(request.config);
    const bool crowd = cpu_tier_crowd_look(request.config);
    if (request.shadowless &&
        shadowless_variants_wanted(b.device, b.shadowless_variants, request.sample_count, request.quiet, grass, crowd))
        batch.add_shadowless(b.modules[kShModelPbrExcellent], b.modules[kShGrass3d], request.sample_count,
                             b.shadowless_variants, grass, crowd);
    if (!batch.make(&b.cancel)) {
        release_build_variants(b);
        return false;
    }
    return true;
}

}  // namespace

void refresh_terrain_variants(EnginePipelines& block, uint32_t effects, uint32_t sample_count, bool quiet,
                              bool reflected, bool grass, bool crowd) {
    const gpu::Device device = block.device;
    if (!device) return;
    const WantedTerrainSets wanted =
        wanted_terrain_sets(device, block.terrain_variants, block.terrain_quiet_variants, block.terrain_lit_variants,
                            effects, sample_count, quiet, reflected);
    const bool shadowless =
        shadowless_variants_wanted(device, block.shadowless_variants, sample_count, quiet, grass, crowd);
    if (wanted.count == 0 && !shadowless) return;
    std::vector<size_t> slots;
    if (wanted.count > 0) slots.push_back(kShTerrainPbr);
    if (shadowless) slots.insert(slots.end(), {kShModelPbrExcellent, kShGrass3d});
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(device, slots);
    const PipelineLayouts layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    VariantBatch batch{device, layouts, {}, {}};
    for (size_t w = 0; w < wanted.count; ++w)
        batch.add_terrain(modules[kShTerrainPbr], wanted.sets[w].effects, sample_count, *wanted.sets[w].set, reflected);
    if (shadowless)
        batch.add_shadowless(modules[kShModelPbrExcellent], modules[kShGrass3d], sample_count, block.shadowless_variants,
                             grass, crowd);
    (void)batch.make(nullptr);  // no stop flag: it runs to its end
    release_pipeline_layouts(device, layouts);
    release_engine_shader_modules(device, modules);
}

namespace {

uint32_t loaded_terrain_effects(const EngineState& engine) {
    return terrain_variant_effects(std::min(engine.loaded_map_id, 255u), engine.frame_setup.map_tables.surface_kinds,
                                   low_detail_levels(engine.render_config));
}

}  // namespace

void refresh_terrain_variants(EngineState& engine) {
    refresh_terrain_variants(engine.pipelines, loaded_terrain_effects(engine), engine.render_config.msaa_samples,
                             engine.render_config.cpu_adapter, reflection_drawn(engine.render_config),
                             grass_drawn(engine.render_config), cpu_tier_crowd_look(engine.render_config));
}

namespace {

// The slots of `members` that are wanted (not in `left_out`) and empty.
template <class Members>
uint32_t missing_members(const Members& members, uint32_t left_out) {
    uint32_t missing = 0;
    for (size_t i = 0; i < members.size(); ++i)
        if ((left_out >> i & 1u) == 0 && !*members[i]) missing |= 1u << i;
    return missing;
}

// Moves the members `fresh` made into the empty ones of `into`.
template <class Members>
void adopt_members(Members into, Members fresh) {
    for (size_t i = 0; i < into.size(); ++i)
        if (*fresh[i]) *into[i] = std::exchange(*fresh[i], {});
}

}  // namespace

void build_missing_pipelines(EnginePipelines& block, uint32_t sample_count, gpu::TextureFormat surface_format) {
    const gpu::Device device = block.device;
    // The world's sets come and go together: without the world's set none of them is in the block.
    if (!device || live_count(world_pipeline_members(block.world)) == 0) return;
    PipelinesLeftOut out = pipelines_left_out(block.needs);
    out.world |= world_members_stood_in(block, sample_count);
    const uint32_t world = missing_members(world_pipeline_members(block.world), out.world);
    // The vfx/UI set's account member is built at boot, the rest with the world's sets.
    uint32_t vfx_ui = 0;
    for (size_t slot : kVfxUiLaterSlots)
        if ((out.vfx_ui >> slot & 1u) == 0 && !vfx_ui_member_of_slot(block.vfx_ui, slot)) vfx_ui |= 1u << slot;
    const uint32_t skill = missing_members(skill_pipeline_members(block.skill), out.skill);
    const uint32_t atmosphere = missing_members(atmosphere_pipeline_members(block.atmosphere), out.atmosphere);
    if (world == 0 && vfx_ui == 0 && skill == 0 && atmosphere == 0) return;
    const auto started = std::chrono::steady_clock::now();
    std::vector<size_t> module_slots;
    if (world) module_slots.insert(module_slots.end(), {kShTerrainPbr, kShModelPbrExcellent, kShGrass3d, kShWaterRiver,
                                                        kShWaterFrozenRiver});
    if (vfx_ui) module_slots.insert(module_slots.end(), {kShVfxParticles, kShFireParticles, kShMoveTarget,
                                                         kShPostAcesCas, kShHudUi, kShUiItem3d});
    if (skill) module_slots.insert(module_slots.end(), {kShSkillSealsAndRibbons, kShSkillBladesAndRelics,
                                                        kShSkillCataclysmsAndVolumes});
    if (atmosphere) module_slots.insert(module_slots.end(), {kShAtmosSandstorm3d, kShAtmosBlizzardSnow3d,
                                                             kShAtmosClouds3d, kShAtmosGroundFog3d});
    std::vector<EngineShaderModule> modules = compile_shader_modules_in_order(device, module_slots);
    const PipelineLayouts layouts = make_pipeline_layouts(device, block.bind_group_layouts);
    PipelineCacheState cache = load_pipeline_cache_in(device, block.cache_folder);
    const PipelineProgressReporter none;
    size_t made = 0;
    if (world) {
        WorldPipelines fresh = build_world_pipelines(device, layouts, world_modules(modules), sample_count, cache.cache,
                                                     none, nullptr, ~world);
        adopt_members(world_pipeline_members(block.world), world_pipeline_members(fresh));
        made += static_cast<size_t>(std::popcount(world));
    }
    if (vfx_ui) {
        std::vector<size_t> slots;
        for (size_t slot : kVfxUiLaterSlots)
            if (vfx_ui >> slot & 1u) slots.push_back(slot);
        VfxUiPipelines fresh = build_vfx_ui_pipeline_slots(device, layouts, vfx_ui_modules(modules), surface_format,
                                                           sample_count, cache.cache, none, slots);
        for (size_t slot : slots)
            vfx_ui_member_of_slot(block.vfx_ui, slot) = std::exchange(vfx_ui_member_of_slot(fresh, slot), {});
        made += slots.size();
    }
    if (skill) {
        SkillPipelines fresh = build_skill_pipelines(device, layouts, skill_modules(modules), sample_count, cache.cache,
                                                     none, nullptr, ~skill);
        adopt_members(skill_pipeline_members(block.skill), skill_pipeline_members(fresh));
        made += static_cast<size_t>(std::popcount(skill));
    }
    if (atmosphere) {
        AtmospherePipelines fresh = build_atmosphere_pipelines(device, layouts, atmosphere_modules(modules),
                                                               sample_count, cache.cache, none, nullptr, ~atmosphere);
        adopt_members(atmosphere_pipeline_members(block.atmosphere), atmosphere_pipeline_members(fresh));
        made += static_cast<size_t>(std::popcount(atmosphere));
    }
    save_vk_pipeline_cache(device, cache);
    release_pipeline_layouts(device, layouts);
    release_engine_shader_modules(device, modules);
    log_line("Render", fmt::format("{} pipelines now drawable built in {} ms", made,
                                   std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::steady_clock::now() - started)
                                       .count()));
}

uint32_t world_members_stood_in(const EnginePipelines& block, uint32_t sample_count) {
    if (block.needs.shadows || !shadowless_variants_draw(block.shadowless_variants, true, block.needs.grass, sample_count))
        return 0;
    uint32_t out = 0;
    for (size_t slot : kShadowlessWorldSlots)
        if (slot != kShadowlessWorldSlots[2] || block.needs.grass) out |= 1u << slot;
    return out;
}

void release_stood_in_world_members(EnginePipelines& block, uint32_t sample_count) {
    if (!block.device) return;
    const uint32_t stood_in = world_members_stood_in(block, sample_count);
    const auto members = world_pipeline_members(block.world);
    for (size_t i = 0; i < members.size(); ++i)
        if ((stood_in >> i & 1u) != 0 && *members[i]) {
            gpu::release(block.device, *members[i]);
            *members[i] = {};
        }
}

PipelineNeeds drawable_pipeline_needs(const EngineState& engine) {
    return drawable_pipeline_needs(engine, engine.render_config);
}

PipelineNeeds drawable_pipeline_needs(const EngineState& engine, const RenderConfig& config) {
    const AtmosphereVolumeKinds weather = atmosphere_volume_kinds(engine.loaded_map_id, config.atmosphere_quality);
    PipelineNeeds needs;
    needs.reflection = reflection_drawn(config);
    needs.shadows = sun_shadows_drawn(config);
    needs.grass = grass_drawn(config);
    needs.frozen_river = river_frozen(engine.world.map.map_name);
    needs.river = !needs.frozen_river;
    needs.ao = post_ao_drawn(config);
    needs.bloom = post_bloom_drawn(config);
    needs.motion_blur = post_motion_blur_drawn(config);
    needs.sandstorm = weather.sandstorm;
    needs.blizzard = weather.blizzard;
    needs.clouds = weather.clouds;
    return needs;
}

void release_undrawable_members(EnginePipelines& block) {
    if (!block.device) return;
    // What follows the map (the river's kind, the weather volumes) stays for the next map: a map
    // switch does not come through here.
    PipelineNeeds settings_needs = block.needs;
    settings_needs.river = settings_needs.frozen_river = true;
    settings_needs.sandstorm = settings_needs.blizzard = settings_needs.clouds = true;
    const PipelinesLeftOut out = pipelines_left_out(settings_needs);
    std::vector<gpu::RenderPipeline*> gone;
    const auto collect = [&gone](auto members, uint32_t left_out) {
        for (size_t i = 0; i < members.size(); ++i)
            if ((left_out >> i & 1u) != 0 && *members[i]) gone.push_back(members[i]);
    };
    collect(world_pipeline_members(block.world), out.world);
    collect(skill_pipeline_members(block.skill), out.skill);
    collect(atmosphere_pipeline_members(block.atmosphere), out.atmosphere);
    for (size_t slot : kVfxUiLaterSlots)
        if ((out.vfx_ui >> slot & 1u) != 0 && vfx_ui_member_of_slot(block.vfx_ui, slot))
            gone.push_back(&vfx_ui_member_of_slot(block.vfx_ui, slot));
    if (gone.empty()) return;
    gpu::device_wait_idle(block.device);
    for (gpu::RenderPipeline* p : gone) {
        gpu::release(block.device, *p);
        *p = {};
    }
}

void refresh_drawable_pipelines(EngineState& engine) {
    EnginePipelines& block = engine.pipelines;
    block.needs = drawable_pipeline_needs(engine);
    if (block.world_build && !block.world_build->sets_taken) {
        std::lock_guard lock(block.world_build->variants_mutex);
        block.world_build->needs = block.needs;
        return;
    }
    build_missing_pipelines(block, engine.render_config.msaa_samples, engine.surface_format);
    release_stood_in_world_members(block, engine.render_config.msaa_samples);
}

void build_world_variants(EngineState& engine) {
    refresh_drawable_pipelines(engine);
    const RenderConfig& config = engine.render_config;
    const VariantBuildRequest request{config, engine.surface_format, loaded_terrain_effects(engine),
                                      config.msaa_samples, config.cpu_adapter};
    if (queue_variants_on_world_build(engine.pipelines, request)) return;
    refresh_post_variants(engine);
    refresh_terrain_variants(engine);
    release_stood_in_world_members(engine.pipelines, config.msaa_samples);
}

void release_engine_pipelines(EnginePipelines& block) {
    stop_world_pipelines(block);
    drop_settings_pipelines(block);
    if (!block.device) return;
    for (const VariantSetView& set : variant_sets(block)) release_variant_view(block.device, set);
    release_hud_looks(block.device, block.hud_looks);
    for (auto* p : engine_pipeline_members(block)) {
        if (*p) gpu::release(block.device, *p);
        *p = {};
    }
    release_bind_group_layouts(block.device, block.bind_group_layouts);
    block.bind_group_layouts = {};
    block.device = {};
}

void rebuild_pipelines_for_msaa(EngineState& engine, uint32_t sample_count) {
    if (!engine.pipelines.device) return;  // nothing built yet (tool modes before boot, tests)
    const gpu::Device device = engine.pipelines.device;
    // A settings change's build may have made them behind the frames already.
    if (std::exchange(engine.pipelines.members_prebuilt_for_samples, 0u) != sample_count)
        rebuild_pipelines_for_msaa(engine.pipelines, device, sample_count);
    const MapDrawTables& tables = engine.frame_setup.map_tables;
    refresh_terrain_variants(engine.pipelines,
                             terrain_variant_effects(std::min(engine.loaded_map_id, 255u), tables.surface_kinds,
                                                     low_detail_levels(engine.render_config)),
                             sample_count, engine.render_config.cpu_adapter, reflection_drawn(engine.render_config),
                             grass_drawn(engine.render_config), cpu_tier_crowd_look(engine.render_config));
    release_stood_in_world_members(engine.pipelines, sample_count);
}

void rebuild_pipelines_for_format(EngineState& engine, gpu::TextureFormat surface_format, uint32_t sample_count) {
    if (!engine.pipelines.device) return;
    const gpu::Device device = engine.pipelines.device;
    rebuild_pipelines_for_format(engine.pipelines, device, surface_format, sample_count);
    refresh_post_variants(engine.pipelines, engine.render_config, surface_format);
    refresh_hud_looks(engine.pipelines, surface_format, cpu_tier_glass_without_blur(engine.render_config));
    release_stood_in_world_members(engine.pipelines, sample_count);
}

}  // namespace zo

namespace zo {

void release_world_sets(EngineState& engine) {
    EnginePipelines& block = engine.pipelines;
    if (!block.device || world_pipelines_held(block)) return;
    const auto built = [&block] {
        for (const VariantSetView& set : variant_sets(block))
            if (live_variants(set) > 0) return true;
        return live_count(world_pipeline_members(block.world)) + live_count(skill_pipeline_members(block.skill)) +
                   live_count(atmosphere_pipeline_members(block.atmosphere)) >
               0;
    };
    if (!block.world_build && !built()) return;  // a boot that built no world sets (tools, tests)
    // The next sign-in's build, held; without its thread the sets stay, as they are.
    auto b = std::make_shared<WorldPipelineBuild>();
    b->device = block.device;
    b->sample_count = engine.render_config.msaa_samples;
    b->surface_format = engine.surface_format;
    b->vfx_ui_rest = true;
    b->needs = block.needs;
    b->held = true;
    b->started = std::chrono::steady_clock::now();
    auto thread = spawn_named_thread("zo-world-pso", 0, [b] { run_world_pipeline_build(*b); });
    if (!thread) {
        log_line("Render", "world pipeline thread not started; the world's pipelines stay: " +
                               error_text(thread.error()));
        return;
    }
    b->thread = std::move(*thread);
    // The frames still on the device may draw with them.
    gpu::device_wait_idle(block.device);
    stop_world_pipelines(block);
    drop_settings_pipelines(block);
    for (const VariantSetView& set : variant_sets(block)) release_variant_view(block.device, set);
    for (size_t slot : kVfxUiLaterSlots) {
        gpu::RenderPipeline& p = vfx_ui_member_of_slot(block.vfx_ui, slot);
        if (p) gpu::release(block.device, p);
        p = {};
    }
    const auto drop = [&block](auto members) {
        for (auto* p : members) {
            if (*p) gpu::release(block.device, *p);
            *p = {};
        }
    };
    drop(world_pipeline_members(block.world));
    drop(skill_pipeline_members(block.skill));
    drop(atmosphere_pipeline_members(block.atmosphere));
    // Made on the drawing thread while the build is held (it reads nothing of them until it begins).
    b->layouts = make_pipeline_layouts(block.device, block.bind_group_layouts);
    b->cache = load_pipeline_cache_in(block.device, block.cache_folder);
    block.world_build = std::move(b);
    build_world_variants(engine);
    log_line("Render", "World pipelines released at the login form; " +
                           describe_pipeline_sets(pipeline_set_counts(block)));
}

}  // namespace zo

namespace zo {

namespace {

// The bits of the live members among `members`.
template <class Members>
uint32_t held_members(const Members& members) {
    uint32_t held = 0;
    for (size_t i = 0; i < members.size(); ++i)
        if (*members[i]) held |= 1u << i;
    return held;
}

constexpr uint32_t low_bits(size_t n) { return n >= 32 ? ~0u : (1u << n) - 1u; }

// The members a block holds that a change to `config` keeps as they are: all but, at a new sample
// count, those drawn into the multisampled targets; with shadows off a CPU adapter's shadowless
// variants draw the world's main-pass models and grass, so those are not made either.
PipelinesLeftOut members_kept(EnginePipelines& block, const PipelineNeeds& needs, const RenderConfig& config,
                              bool new_sample_count) {
    PipelinesLeftOut kept;
    kept.world = held_members(world_pipeline_members(block.world));
    kept.skill = held_members(skill_pipeline_members(block.skill));
    kept.atmosphere = held_members(atmosphere_pipeline_members(block.atmosphere));
    for (size_t slot : kVfxUiLaterSlots)
        if (vfx_ui_member_of_slot(block.vfx_ui, slot)) kept.vfx_ui |= 1u << slot;
    if (new_sample_count) {
        kept.world &= low_bits(kWorldFirstMultisampledSlot);
        kept.skill &= ~low_bits(kSkillMultisampledSlots);
        kept.atmosphere = 0;
        for (size_t slot : kVfxUiMsaaSlots) kept.vfx_ui &= ~(1u << slot);
    }
    if (!needs.shadows && config.cpu_adapter)
        for (size_t slot : kShadowlessWorldSlots) kept.world |= 1u << slot;
    return kept;
}

// Whether a build with these needs and kept members makes any member.
bool makes_members(const PipelineNeeds& needs, const PipelinesLeftOut& kept) {
    const PipelinesLeftOut out = pipelines_left_out(needs);
    uint32_t vfx_later = 0;
    for (size_t slot : kVfxUiLaterSlots) vfx_later |= 1u << slot;
    return (~(out.world | kept.world) & low_bits(kWorldSlotCount)) != 0 ||
           (~(out.vfx_ui | kept.vfx_ui) & vfx_later) != 0 ||
           (~(out.skill | kept.skill) & low_bits(kSkillSlotCount)) != 0 ||
           (~(out.atmosphere | kept.atmosphere) & low_bits(kAtmospherePipelineCount)) != 0;
}

// The variant sets `config` draws with that the block has not got.
VariantBuildRequest stale_variants(const EngineState& engine, const RenderConfig& config) {
    const EnginePipelines& block = engine.pipelines;
    const uint32_t effects = terrain_variant_effects(std::min(engine.loaded_map_id, 255u),
                                                     engine.frame_setup.map_tables.surface_kinds,
                                                     low_detail_levels(config));
    const uint32_t samples = config.msaa_samples;
    const bool reflected = reflection_drawn(config);
    const bool cpu = config.cpu_adapter;
    VariantBuildRequest request{config, engine.surface_format, effects, samples, cpu};
    request.post = !post_variants_current(block.post_variants, config, engine.surface_format);
    request.terrain =
        !terrain_variants_match(block.terrain_variants, effects, samples, reflected) ||
        (cpu && (!terrain_variants_match(block.terrain_quiet_variants, terrain_quiet_effects(effects), samples, reflected) ||
                 !terrain_variants_match(block.terrain_lit_variants, terrain_lit_effects(effects), samples, reflected)));
    request.shadowless =
        cpu && !shadowless_variants_match(block.shadowless_variants, samples, grass_drawn(config), cpu_tier_crowd_look(config));
    return request;
}

// Moves each member `fresh` made into `own`, releasing the one it replaces.
template <class Members>
void replace_made_members(const gpu::Device& device, Members own, Members fresh) {
    for (size_t i = 0; i < own.size(); ++i)
        if (*fresh[i]) replace(device, *own[i], std::exchange(*fresh[i], {}));
}

void release_settings_build(WorldPipelineBuild& b) {
    release_later_sets(b);
    release_build_variants(b);
}

}  // namespace

bool start_settings_pipelines(EngineState& engine, const RenderConfig& config) {
    EnginePipelines& block = engine.pipelines;
    drop_settings_pipelines(block);
    if (!block.device || block.world_build || live_count(world_pipeline_members(block.world)) == 0) return false;
    const bool new_sample_count = config.msaa_samples != engine.render_config.msaa_samples;
    const PipelineNeeds needs = drawable_pipeline_needs(engine, config);
    const PipelinesLeftOut kept = members_kept(block, needs, config, new_sample_count);
    const VariantBuildRequest variants = stale_variants(engine, config);
    if (!makes_members(needs, kept) && !variants.post && !variants.terrain && !variants.shadowless) return false;

    auto b = std::make_shared<WorldPipelineBuild>();
    b->device = block.device;
    b->sample_count = config.msaa_samples;
    b->surface_format = engine.surface_format;
    b->vfx_ui_rest = true;
    b->needs = needs;
    b->kept = kept;
    b->multisampled_made = new_sample_count;
    b->variants_wanted = variants;
    b->started = std::chrono::steady_clock::now();
    b->layouts = make_pipeline_layouts(block.device, block.bind_group_layouts);
    auto thread = spawn_named_thread("zo-settings-pso", 0, [b, folder = block.cache_folder] {
        b->cache = load_pipeline_cache_in(b->device, folder);
        run_world_pipeline_build(*b);
    });
    if (!thread) {
        log_line("Render", "settings pipeline thread not started; the change builds its pipelines at once: " +
                               error_text(thread.error()));
        release_pipeline_layouts(b->device, b->layouts);
        return false;
    }
    b->thread = std::move(*thread);
    block.settings_build = std::move(b);
    log_line("Render", "Settings change: its pipelines build behind the frames, the settings in force until they are ready");
    return true;
}

bool settings_pipelines_pending(const EnginePipelines& block) { return block.settings_build != nullptr; }

bool settings_pipelines_built(const EnginePipelines& block) {
    return block.settings_build && block.settings_build->ended.load(std::memory_order_acquire);
}

void cancel_settings_pipelines(EnginePipelines& block) {
    if (block.settings_build) request_world_stop(*block.settings_build);
}

Status take_settings_pipelines(EnginePipelines& block, bool install) {
    if (!block.settings_build) return {};
    const std::shared_ptr<WorldPipelineBuild> b = std::move(block.settings_build);
    const auto asked = std::chrono::steady_clock::now();
    b->yield.stop_yielding();
    join_thread(b->thread);
    const auto ms = [](auto d) { return std::chrono::duration_cast<std::chrono::milliseconds>(d).count(); };
    if (b->fault) {
        release_settings_build(*b);
        return make_error(*b->fault);
    }
    if (!install || pipeline_stop_requested(&b->cancel)) {
        release_settings_build(*b);
        return {};
    }
    // The frames still on the device may draw with what is replaced.
    gpu::device_wait_idle(block.device);
    const gpu::Device device = block.device;
    replace_made_members(device, world_pipeline_members(block.world), world_pipeline_members(b->world));
    replace_made_members(device, skill_pipeline_members(block.skill), skill_pipeline_members(b->skill));
    replace_made_members(device, atmosphere_pipeline_members(block.atmosphere),
                         atmosphere_pipeline_members(b->atmosphere));
    for (size_t slot : kVfxUiLaterSlots)
        if (gpu::RenderPipeline& fresh = vfx_ui_member_of_slot(b->vfx_ui, slot); fresh)
            replace(device, vfx_ui_member_of_slot(block.vfx_ui, slot), std::exchange(fresh, {}));
    if (b->variants_built) {
        const auto own = variant_sets(block);
        const auto made = variant_sets(*b);
        for (size_t i = 0; i < own.size(); ++i) {
            if (made[i].header->sample_count == 0) continue;  // not made: the block's is current
            release_variant_view(device, own[i]);
            adopt_variant_set(device, own[i], made[i]);
        }
    }
    release_settings_build(*b);
    block.needs = b->needs;
    if (b->multisampled_made) block.members_prebuilt_for_samples = b->sample_count;
    log_line("Render", fmt::format("Settings change's pipelines built behind the frames in {} ms; the switch waited {} ms",
                                   ms(b->finished - b->started), ms(std::chrono::steady_clock::now() - asked)));
    return {};
}

void drop_settings_pipelines(EnginePipelines& block) {
    if (!block.settings_build) return;
    cancel_settings_pipelines(block);
    if (auto st = take_settings_pipelines(block, false); !st)
        log_line("Render", "Settings pipeline build failed: " + error_text(st.error()));
}

}  // namespace zo
