// The engine's block of pipeline state: the 14 bind group layouts and the 65 render pipelines of
// the four sets, built once at boot (progress 35 to 525) and rebuilt in place when the MSAA sample
// count (the multisampled members) or the surface colour format (all 65) changes. The layouts stay,
// so every bind group made against them survives a rebuild.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/pipelines/atmosphere_pipelines.h"
#include "render_engine/pipelines/hud_look_pipelines.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/post_variants.h"
#include "render_engine/pipelines/shadowless_variants.h"
#include "render_engine/pipelines/skill_pipelines.h"
#include "render_engine/pipelines/terrain_variants.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "render_engine/pipelines/world_pipelines.h"

namespace zo {

struct BootProgress;
struct EngineState;
struct WorldPipelineBuild;  // engine_pipelines.cpp

inline constexpr std::string_view kInitializingPipelineLayoutsText = "Initializing GPU pipeline layouts...";
inline constexpr std::string_view kLoadingCachedPipelinesTemplate = "Loading cached GPU pipelines ({}/{})...";
inline constexpr std::string_view kBuildingPipelineCacheTemplate =
    "Building GPU pipeline cache ({}/{}) \xE2\x80\x94 first launch only...";
// A device that keeps no pipelines across starts builds them every time: no "first launch" promise.
inline constexpr std::string_view kBuildingPipelinesTemplate = "Building GPU pipelines ({}/{})...";
// The progress total: two fewer than the 65 pipelines that report, so the last reports repeat 63/63.
inline constexpr uint64_t kPipelineProgressTotal = 63;
inline constexpr size_t kEnginePipelineCount = 65;

// What the frame can draw beyond what any world frame may: the planar reflection's own members
// (from water quality 2: refl_terrain, refl_fire_particles and the six reflected skill pipelines;
// the wardrobe draws the reflected model and particle members at any level), the sun shadow map's
// three, grass, the post chain's AO/GI, bloom and motion-blur passes (three each), the map's
// weather volumes (ground fog stays: skills raise it on every map) and its river's kind (frozen or
// not: the map draws one of the two). The default, all of it, is
// what tools and tests build; the client's settings and map narrow it (refresh_drawable_pipelines).
struct PipelineNeeds {
    bool reflection = true;
    bool shadows = true;
    bool grass = true;
    bool ao = true;
    bool bloom = true;
    bool motion_blur = true;
    bool sandstorm = true;
    bool blizzard = true;
    bool clouds = true;
    bool river = true;
    bool frozen_river = true;
    bool operator==(const PipelineNeeds&) const = default;
};
// The members of each set `needs` leaves out, one bit a slot (atmosphere in member order).
struct PipelinesLeftOut {
    uint32_t world = 0;
    uint32_t vfx_ui = 0;
    uint32_t skill = 0;
    uint32_t atmosphere = 0;
};
PipelinesLeftOut pipelines_left_out(const PipelineNeeds& needs);

struct EnginePipelines {
    gpu::Device device;  // the device that owns everything below; empty until built
    std::optional<std::filesystem::path> cache_folder;  // of the pipeline cache, for the rebuilds too
    BindGroupLayouts bind_group_layouts;
    WorldPipelines world;
    VfxUiPipelines vfx_ui;
    SkillPipelines skill;
    AtmospherePipelines atmosphere;
    PostVariantPipelines post_variants;  // besides the 65; none until the first refresh
    TerrainVariantPipelines terrain_variants;  // besides the 65; none until a map is loaded
    TerrainVariantPipelines terrain_quiet_variants;  // a CPU adapter's: the map's without lights and blood
    TerrainVariantPipelines terrain_lit_variants;    // a CPU adapter's: the map's without blood
    ShadowlessVariantPipelines shadowless_variants;  // a CPU adapter's: models and grass without sun shadows
    HudLookPipelines hud_looks;                // besides the 65; none until the first refresh
    // What the world, vfx/UI, skill and atmosphere sets hold (or a build of them makes).
    PipelineNeeds needs;
    // The vfx/UI members besides the UI pipeline, and the world, skill and atmosphere sets, still
    // being built on a thread of their own (the client's boot); until joined those are empty. None
    // once joined, and in every other build.
    std::shared_ptr<WorldPipelineBuild> world_build;
    // A settings change's pipelines, built on a thread of their own while the frames draw with the
    // settings in force (the same kind of build: it makes only what the change lacks); none once
    // taken or dropped.
    std::shared_ptr<WorldPipelineBuild> settings_build;
    // The sample count a taken settings build made the multisampled members for: the change's own
    // rebuild then has none of them to make.
    uint32_t members_prebuilt_for_samples = 0;
};

// Tests: runs on the background build's thread before its first set, and may hold it there; it
// should return once the flag (the build's cancel request) is set.
using WorldPipelineGate = std::function<void(const PipelineStopFlag& cancel)>;

// The 65 pipelines in set order (world, vfx/UI in record order, skill, atmosphere).
std::array<gpu::RenderPipeline*, kEnginePipelineCount> engine_pipeline_members(EnginePipelines& block);

struct PipelineProgress {
    std::atomic<uint64_t> completed{0};
    // Workers finish out of order: the boot's text takes a count only if no later one was shown.
    std::mutex report_lock;
    uint64_t shown = 0;
    BootProgress* boot = nullptr;  // none in the headless tool modes
    uint64_t total = kPipelineProgressTotal;
    bool warm = false;
    bool keeps_nothing = false;  // the device's cache holds no pipelines from one start to the next
};
// One finished pipeline: counts, and with a BootProgress moves the bar 145..525.
void report_pipeline_progress(PipelineProgress& progress);

// Builds the block on the boot thread, the sets in the order the screens need them: the vfx/UI set
// (the account screens' UI and post chain) first, then world, skill and atmosphere. When the
// BootProgress's stop flag is set (the window closed) the build ends between pipelines and returns
// an empty block: no device, every object released.
EnginePipelines build_boot_pipelines(const gpu::Device& device, gpu::TextureFormat surface_format,
                                     uint32_t sample_count, BootProgress* progress);
// The same with the pipeline-cache folder given (none: no disk cache), as tools and tests need.
EnginePipelines build_boot_pipelines_in(const gpu::Device& device, gpu::TextureFormat surface_format,
                                        uint32_t sample_count, BootProgress* progress,
                                        const std::optional<std::filesystem::path>& cache_folder);
// Pipelines of the caller's that need only the block's device and bind group layouts (the UI looks),
// made beside the account screens' set on a thread of their own. It may write its own members of
// the block only; a fault it raises comes back from the build.
using AlongsideFirstSet = std::function<void(EnginePipelines& block)>;
// The client's boot: builds what the account screens draw (the UI pipeline of the vfx/UI set), then
// starts the rest of that set and the world, skill and atmosphere sets on a thread of their own,
// at the drawing thread's priority and yielding to its frames (one compile at a time, started
// between frames, until a frame or a stop waits for them), and returns; the block's `world_build` holds them until
// joined. The pipeline-cache line is logged when that build ends. A thread that cannot start
// builds them here instead. The loading screen's count is of the UI pipeline alone ("(1/1)").
// `hold_until_sign_in`: the thread waits before its first set until start_world_pipelines (the
// player signs in), a frame hurries it, or a join or a stop: the login form keeps none of it.
EnginePipelines build_account_pipelines(const gpu::Device& device, gpu::TextureFormat surface_format,
                                        uint32_t sample_count, BootProgress* progress, WorldPipelineGate gate = {},
                                        const AlongsideFirstSet& alongside = {}, bool hold_until_sign_in = false);
EnginePipelines build_account_pipelines_in(const gpu::Device& device, gpu::TextureFormat surface_format,
                                           uint32_t sample_count, BootProgress* progress,
                                           const std::optional<std::filesystem::path>& cache_folder,
                                           WorldPipelineGate gate = {}, const AlongsideFirstSet& alongside = {},
                                           bool hold_until_sign_in = false);
// Lets a held background build begin; nothing to do without one or once begun.
void start_world_pipelines(EnginePipelines& block);
// Whether a background build still waits to begin.
bool world_pipelines_held(const EnginePipelines& block);
// The account screens are back at the login form: what only the world draws (the vfx/UI members
// besides the UI pipeline, the world, skill and atmosphere sets and the variants) is released once
// the device is idle, a build still running is stopped, and a new held build waits for the next
// sign-in. Nothing to do while a held build waits, or before the boot's build exists.
void release_world_sets(EngineState& engine);
// The post-chain and ground variants a world frame draws with, for the configuration in force.
struct VariantBuildRequest {
    RenderConfig config;
    gpu::TextureFormat surface_format{};
    uint32_t terrain_effects = 0;
    uint32_t sample_count = 1;
    bool quiet = false;  // a CPU adapter's quiet and lit ground sets and shadowless models and grass too
    // Which sets to make (a settings change makes only those its configuration has not got).
    bool post = true;
    bool terrain = true;
    bool shadowless = true;
};
// Hands the variants to a background build still running: it makes them after its three sets (no
// new pipeline once cancelled) and the join puts them in the block where the block has none of its
// own by then (a settings change built some meanwhile). False when there is no such build, or it
// has passed the point where it takes them: the caller builds them itself.
bool queue_variants_on_world_build(EnginePipelines& block, const VariantBuildRequest& request);
// Whether a background build is still to be joined, and whether it has ended (a join then does not wait).
bool world_pipelines_pending(const EnginePipelines& block);
bool world_pipelines_built(const EnginePipelines& block);
// The world, skill and atmosphere sets (and the rest of the vfx/UI set) of a background build, in
// the block: true without a build, or once taken. The build may still be making the variants.
bool world_sets_ready(const EnginePipelines& block);
// Takes the sets once the build has made them, leaving it to make the variants behind; without
// `wait` it returns at once when they are not made yet, with `wait` it waits for them, the build
// no longer yielding. A build that has ended is joined whole, its fault returned as the join's.
Status take_world_sets(EnginePipelines& block, bool wait);
// A frame now waits for the build without blocking (the world entry's loading frames): it yields
// to the frames no more.
void hurry_world_pipelines(EnginePipelines& block);
// The sets' pipelines a background build has made, of how many; none without a build.
struct WorldBuildCount {
    uint64_t made = 0;
    uint64_t total = 0;
};
WorldBuildCount world_pipelines_made(const EnginePipelines& block);
// The drawing thread's frames, which a background build's compiles give way to (nothing without one).
void world_pipelines_frame_begins(EnginePipelines& block);
void world_pipelines_frame_ends(EnginePipelines& block);
// Waits for the background build and puts what it made in the block, logging once how long the
// build ran and how long this call waited; nothing to do without one. A fault of that build (a
// pipeline the device refused) comes back here as its message, with nothing of it left.
Status join_world_pipelines(EnginePipelines& block);
// Ends a background build at teardown: no further pipeline starts, the one in flight finishes, and
// what it made is released (the disk cache keeps what it compiled). A fault it ended with is
// logged, not lost. The release below does this first.
void stop_world_pipelines(EnginePipelines& block);
// The same, waiting at most `wait` for the build to end: a compile in flight cannot be cut short,
// and a loaded core can hold one for seconds. True when it ended (or there was none); false when
// the build still runs: the block keeps it, and the device must outlive it. The disk cache is
// written either way, with what the build finished.
bool stop_world_pipelines_within(EnginePipelines& block, std::chrono::milliseconds wait);

// The pipelines the block holds, by set, for the memory line: the four sets, the variant sets, the
// UI looks, and what a background build has made so far and not yet handed over.
struct PipelineSetCount {
    std::string_view name;
    size_t count = 0;
};
inline constexpr size_t kPipelineSetKinds = 10;
struct PipelineSetCounts {
    std::array<PipelineSetCount, kPipelineSetKinds> sets{};
    WorldBuildCount building;  // the background build's, while it runs
};
PipelineSetCounts pipeline_set_counts(EnginePipelines& block);
// "pipelines by set: vfx/UI 20, world 22, ...; 60 in all", and what a build still running has made.
std::string describe_pipeline_sets(const PipelineSetCounts& counts);

// Replaces the pipelines that draw into multisampled targets (27): the world and skill MSAA members,
// five vfx members and the four atmosphere pipelines.
void rebuild_pipelines_for_msaa(EnginePipelines& block, const gpu::Device& device, uint32_t sample_count);
// Replaces all 65 pipelines for a new surface colour format.
void rebuild_pipelines_for_format(EnginePipelines& block, const gpu::Device& device, gpu::TextureFormat surface_format,
                                  uint32_t sample_count);
void release_engine_pipelines(EnginePipelines& block);

// The engine-state forms the settings and surface handlers call (through GpuRebuildOps); they do
// nothing until the boot build has filled the block.
void rebuild_pipelines_for_msaa(EngineState& engine, uint32_t sample_count);
void rebuild_pipelines_for_format(EngineState& engine, gpu::TextureFormat surface_format, uint32_t sample_count);

// Builds the post-chain variants for the configuration and surface format in force when the
// built ones differ (a settings change, a new surface format); does nothing when they match or
// before the pipelines exist. A failure is logged and leaves no variants: the frame then draws
// with the full pipelines.
void refresh_post_variants(EnginePipelines& block, const RenderConfig& config, gpu::TextureFormat surface_format);
void refresh_post_variants(EngineState& engine);

// Builds the ground variants for these effects and sample count when the built ones differ (a
// map loaded, the multisampling changed); does nothing when they match or before the pipelines
// exist. A refusal is logged once and leaves no variants: the frame then draws with the full
// pipelines. A CPU adapter (`quiet`) also gets the quiet and lit variants of those effects, and the
// model and grass pipelines without sun shadows for the sample count (once: they do not follow the
// map); other adapters keep none of them. The engine's form takes the loaded map's effects, the
// sample count in force and the adapter.
// `reflected`: the planar reflection is drawn, so the sets hold the reflection's member; `grass`:
// grass is drawn, so the shadowless set holds its grass member; `crowd`: the tier's crowd look is
// on, so it holds the crowd members.
void refresh_terrain_variants(EnginePipelines& block, uint32_t effects, uint32_t sample_count, bool quiet,
                              bool reflected = true, bool grass = true, bool crowd = false);
void refresh_terrain_variants(EngineState& engine);
// The boot's last pipelines: the post, ground, model and grass variants only world frames draw
// with. Behind a background build still running they are made on its thread after its sets; else here.
// The sets' needs follow the settings and map first (refresh_drawable_pipelines).
void build_world_variants(EngineState& engine);

// The needs of the settings in force and the loaded map. A background build whose sets are not
// yet taken makes its later sets for them, and the take builds what it had passed; otherwise the
// members now drawable and missing are built here, on the drawing thread (a settings change, a map
// loaded: never during a frame). Members no longer drawable stay until the sets are released.
PipelineNeeds drawable_pipeline_needs(const EngineState& engine);
// The same for a configuration not yet in force, on the loaded map.
PipelineNeeds drawable_pipeline_needs(const EngineState& engine, const RenderConfig& config);
void refresh_drawable_pipelines(EngineState& engine);
// A settings change in force: the members its levels leave out (`block.needs`: the reflection's,
// the sun shadow's, grass, the post chain's effects) are released, the device idle first when
// there are any; a boot at these levels builds none. What follows the map stays.
void release_undrawable_members(EnginePipelines& block);

// A settings change in the world: the pipelines `config` draws with that the block lacks (members
// now drawable, the multisampled members at a new sample count, the variants of the new levels)
// are built on a thread of their own, yielding to the frames, while the frames go on with the
// settings in force. False when there is nothing to build, no world's sets in the block (the
// account screens, a background build not yet joined) or no thread: the caller applies the change
// as before. A build already running is stopped and dropped first: the newest change wins.
bool start_settings_pipelines(EngineState& engine, const RenderConfig& config);
// Whether a settings build is in the block, and whether it has ended (taking it then does not wait).
bool settings_pipelines_pending(const EnginePipelines& block);
bool settings_pipelines_built(const EnginePipelines& block);
// Stops a settings build: no pipeline starts after this; it still ends and is taken (or dropped).
void cancel_settings_pipelines(EnginePipelines& block);
// Waits for the settings build and, with `install`, puts what it made in the block once the
// device is idle, releasing what each replaces; without, or after a stop or a fault, releases it
// all. A fault comes back as its message. Nothing to do without one.
Status take_settings_pipelines(EnginePipelines& block, bool install);
// Drops a settings build (a surface rebuild, the login form, teardown): stopped, joined, released.
void drop_settings_pipelines(EnginePipelines& block);
// The members `block.needs` wants that the block's sets lack, built here; nothing before the
// world's sets are in the block.
void build_missing_pipelines(EnginePipelines& block, uint32_t sample_count, gpu::TextureFormat surface_format);

// The world set's main-pass opaque model and grass members (one bit a slot) that a CPU adapter's
// shadowless variants draw in place of, at this sample count: with shadows off, once the variants
// draw, no frame binds them. Grass only where it is drawn. None with shadows on or no variants.
uint32_t world_members_stood_in(const EnginePipelines& block, uint32_t sample_count);
// Releases those members; a settings change that turns shadows on builds them again (as the sun
// shadow's own members) through build_missing_pipelines.
void release_stood_in_world_members(EnginePipelines& block, uint32_t sample_count);

// Builds the UI quad pipelines of one look each for the surface format when the built ones are of
// another (the boot, a new surface format) or of the other glass (`unblurred_glass`: the looks
// that read the blurred backdrop built without that read, cpu_tier_glass_without_blur); does
// nothing when they match or before the pipelines exist. A refusal is logged once and leaves none:
// the frame then draws every quad with the full UI pipeline.
void refresh_hud_looks(EnginePipelines& block, gpu::TextureFormat surface_format, bool unblurred_glass);
void refresh_hud_looks(EngineState& engine);

}  // namespace zo
