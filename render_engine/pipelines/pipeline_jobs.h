// Pipeline jobs: the small pool of scoped workers that builds shader modules and render pipelines
// in parallel, the lock-guarded result slots the jobs fill, and the descriptor pieces every
// pipeline set shares (vertex layouts, depth-bias records, the main pass's colour targets).
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"

namespace zo {

struct PipelineLayouts;

// A broken invariant of the pipeline build (an empty result slot, an index out of range, a
// poisoned lock, a pipeline the device refused). It unwinds the thread it happens on: a pipeline
// worker ends and the pool reports it on the calling thread; elsewhere it reaches the crash hook.
struct InternalFault : std::runtime_error {
    using std::runtime_error::runtime_error;
};
[[noreturn]] void raise_internal_fault(std::string message);

// ---- the worker pool -------------------------------------------------------------------------

// Runs at most once; everything it touches lives in its builder's scope until the pool returns.
using PipelineJob = std::move_only_function<void()>;

// The boot's stop request (the window closed, the process was asked to stop): once set, workers
// take no further job; the pipelines in flight finish.
using PipelineStopFlag = std::atomic<uint8_t>;

struct PipelineJobQueue {
    std::mutex mutex;
    bool poisoned = false;  // a holder ended by a fault
    std::deque<PipelineJob> jobs;
    const PipelineStopFlag* stop = nullptr;  // none: every job runs
    bool stopped = false;                    // jobs were dropped unrun on a stop request
};

enum class PipelineJobsEnd : uint8_t { Finished, Stopped };

// 2 when the hardware-thread count is unknown or below 4, else half of it, at most 4.
uint32_t pipeline_worker_cap_for(std::optional<uint32_t> hardware_threads);
// The rule above for this machine (or the override below).
uint32_t pipeline_worker_cap();
// Benchmarks and tests pin the cap; none restores the machine's rule.
void set_pipeline_worker_cap_override(std::optional<uint32_t> cap);

// How a background build gives way to the drawing thread without a scheduling privilege (an
// ordinary user can lower a thread's priority but never raise it again, nor leave the idle class):
// on a thread that yields, the jobs run one at a time, and a compile starts only while no frame is
// being drawn, or once for each frame that ended since the last start when frames follow one
// another without a gap. Once someone waits for the build (a frame that draws with its pipelines,
// a stop) it yields no more and runs on the full worker cap, its workers at its own priority.
class FrameYield {
public:
    // The calling thread yields through `yield` for the scope of this object (none: it does not).
    class Scope {
    public:
        explicit Scope(FrameYield* yield);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        FrameYield* outer_;
    };

    void frame_begins();
    void frame_ends();
    // For good: the waiter wants the build done.
    void stop_yielding();
    bool yielding() const;
    // Waits for the turn of the next compile; false, at once, once `stop` is set (a stop request
    // wakes the wait through stop_yielding).
    bool wait_for_turn(const PipelineStopFlag* stop);

private:
    mutable std::mutex mutex_;
    std::condition_variable turn_;
    bool in_frame_ = false;
    bool open_ = false;
    uint64_t frames_ended_ = 0;
    uint64_t frames_ended_at_last_start_ = 0;
};

// Whether the next compile of a build may start: waits for its turn on a thread that yields to the
// frame; false on a stop request.
bool pipeline_compile_may_start(const PipelineStopFlag* stop);

// Runs every job and returns when all have run: on the calling thread in list order when the cap
// is 0 or 1 or there is one job (a fault then propagates at once), else on min(cap, jobs) workers
// draining one first-in-first-out queue; a fault on a worker ends that worker only, and once all
// have ended it is raised again here. On a thread that yields to the frame (above) they run on it
// one at a time, each on its turn, until it stops yielding. With `stop` set (before or while they
// run) the jobs not yet started are released unrun and the result is Stopped; a fault still wins
// over a stop.
PipelineJobsEnd run_pipeline_jobs(uint32_t cap, std::vector<PipelineJob> jobs, const PipelineStopFlag* stop = nullptr);
// One worker's body: pops and runs jobs until the queue is empty, or empties it on a stop request.
void pipeline_job_worker(PipelineJobQueue& queue);

// ---- result slots ----------------------------------------------------------------------------

struct PipelineSlot {
    std::mutex mutex;
    bool poisoned = false;
    std::optional<gpu::RenderPipeline> pipeline;
};
template <size_t N>
using PipelineSet = std::array<PipelineSlot, N>;

inline constexpr size_t kSkillSlotCount = 12;
inline constexpr size_t kWorldSlotCount = 21;
inline constexpr size_t kVfxUiSlotCount = 28;

// Stores a finished pipeline, releasing one already there.
void store_pipeline(const gpu::Device& device, PipelineSlot& slot, gpu::RenderPipeline pipeline);
// Releases every pipeline a set holds (a build cut short by a stop request); the slots end empty.
void release_pipeline_slots(const gpu::Device& device, std::span<PipelineSlot> set);
// Moves the pipeline out of slot `index`; an empty slot faults with exactly `take_name`.
gpu::RenderPipeline take_pipeline(std::span<PipelineSlot> set, size_t index, std::string_view take_name);
gpu::RenderPipeline take_skill_pipeline(PipelineSet<kSkillSlotCount>& set, size_t index, std::string_view take_name);
gpu::RenderPipeline take_world_pipeline(PipelineSet<kWorldSlotCount>& set, size_t index, std::string_view take_name);
gpu::RenderPipeline take_vfx_ui_pipeline(PipelineSet<kVfxUiSlotCount>& set, size_t index, std::string_view take_name);

// ---- what a set builder shares with its jobs -------------------------------------------------

// Called once per finished pipeline: the boot build's progress report, or nothing in rebuilds.
using PipelineProgressReporter = std::function<void()>;

struct PipelineBuildContext {
    gpu::Device device;
    const PipelineLayouts* layouts = nullptr;
    gpu::PipelineCache cache;  // none when the device has no pipeline caches
    PipelineProgressReporter report;
    uint32_t sample_count = 1;
    gpu::TextureFormat surface_format{gpu::TextureFormatKind::Bgra8UnormSrgb};  // the vfx/UI set's
    const PipelineStopFlag* stop = nullptr;  // the boot's stop request; none in rebuilds
};

// Whether a stop request has come (false without a flag).
bool pipeline_stop_requested(const PipelineStopFlag* stop);

// The job body: creates the pipeline (a refusal is an internal fault naming the label), reports it
// when `report` is set, and stores it in the slot.
void run_pipeline_job(const PipelineBuildContext& ctx, PipelineSlot& slot, const gpu::RenderPipelineDescriptor& desc,
                      bool report = true);

// ---- shared descriptor pieces ----------------------------------------------------------------

gpu::VertexBufferLayout skill_vertex_layout();    // 64 bytes a vertex, locations 0-4
gpu::VertexBufferLayout skill_velocity_layout();  // 12 bytes a vertex, location 5
gpu::VertexBufferLayout terrain_vertex_layout();  // 64 bytes
gpu::VertexBufferLayout mesh_vertex_layout();     // the mesh format's 72-byte vertex
gpu::VertexBufferLayout model_instance_layout();  // 16 bytes an instance, location 6
gpu::VertexBufferLayout grass_instance_layout();  // 64 bytes an instance, locations 6-9
gpu::VertexBufferLayout water_vertex_layout();    // 56 bytes
gpu::VertexBufferLayout particle_instance_layout();  // 48 bytes an instance
gpu::VertexBufferLayout ui_instance_layout();     // 96 bytes an instance

struct DepthBias {
    int32_t constant = 0;
    float slope_scale = 0.0f;
    float clamp = 0.0f;
};
inline constexpr DepthBias kShadowDepthBias{2, 2.0f, 0.0f};
inline constexpr DepthBias kPulledForwardDepthBias{-2, -1.0f, 0.0f};
inline constexpr DepthBias kNoDepthBias{};

gpu::DepthStencilState depth_state(bool write, gpu::CompareFunction compare, DepthBias bias);

using gpu::BlendFactor;
using gpu::BlendOperation;
constexpr gpu::BlendState blend(BlendFactor cs, BlendFactor cd, BlendOperation co, BlendFactor as, BlendFactor ad,
                                BlendOperation ao) {
    return {{cs, cd, co}, {as, ad, ao}};
}

// The main pass's colour format.
inline constexpr gpu::TextureFormat kHdrFormat = gpu::TextureFormat::Rgba16Float;

// The main pass's three Rgba16Float targets (`hdr`, `gbuf`, `vel_mat`): blended with the given
// target-0 blend, or all replaced.
std::vector<gpu::ColorTargetState> main_pass_targets_blended(gpu::BlendState target0);
std::vector<gpu::ColorTargetState> main_pass_targets_replace();
gpu::ColorTargetState color_target(gpu::TextureFormat format, std::optional<gpu::BlendState> blend,
                                   gpu::ColorWrites mask = gpu::ColorWriteAll);

// The conventions every pipeline shares: triangle list, fill, mask all ones, no alpha-to-coverage,
// the cache object; the rest is each set's row.
struct PipelineRow {
    std::string label;
    gpu::PipelineLayout layout;
    gpu::ShaderModule vertex_module;
    std::string vertex_entry;
    std::vector<gpu::VertexBufferLayout> buffers;
    gpu::ShaderModule fragment_module;  // none: no fragment stage
    std::string fragment_entry;
    std::vector<gpu::ColorTargetState> targets;
    std::optional<gpu::DepthStencilState> depth;
    uint32_t samples = 1;
    gpu::FrontFace front = gpu::FrontFace::Cw;
    gpu::CullMode cull = gpu::CullMode::None;
};
gpu::RenderPipelineDescriptor pipeline_descriptor(PipelineRow row, gpu::PipelineCache cache);

}  // namespace zo
