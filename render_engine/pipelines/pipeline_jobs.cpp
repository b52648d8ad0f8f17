#include "render_engine/pipelines/pipeline_jobs.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>

#include <fmt/format.h>

#include "platform/log.h"
#include "platform/result.h"
#include "platform/thread.h"

namespace zo {

namespace {

// 0: no override.
std::atomic<uint32_t> g_cap_override{0};
// A system that refuses a lower priority refuses it every time: said once.
std::atomic<bool> g_priority_refusal_logged{false};

// Workers compile below the drawing thread's priority, so the loading screen keeps its frames.
void lower_worker_priority() {
    auto lowered = lower_current_thread_priority();
    if (!lowered && !g_priority_refusal_logged.exchange(true))
        log_line("Pipelines", "compile workers keep normal priority: " + error_text(lowered.error()));
}

// Runs `body` under the slot or queue lock; a fault thrown while holding it marks the lock
// poisoned for everyone after.
template <typename Guarded, typename Body>
auto with_lock(Guarded& g, std::string_view poisoned_message, Body&& body) {
    std::lock_guard lock(g.mutex);
    if (g.poisoned) raise_internal_fault(std::string(poisoned_message));
    try {
        return body();
    } catch (...) {
        g.poisoned = true;
        throw;
    }
}

}  // namespace

void raise_internal_fault(std::string message) { throw InternalFault(std::move(message)); }

uint32_t pipeline_worker_cap_for(std::optional<uint32_t> hardware_threads) {
    if (!hardware_threads || *hardware_threads < 4) return 2;
    return std::min<uint32_t>(*hardware_threads / 2, 4);
}

uint32_t pipeline_worker_cap() {
    if (uint32_t cap = g_cap_override.load()) return cap;
    // The threads available to the process: a client pinned to two cores compiles on two workers,
    // so a stop finds two compiles in flight, not four.
    const std::optional<unsigned> n = available_hardware_threads();
    return pipeline_worker_cap_for(n ? std::optional<uint32_t>(*n) : std::nullopt);
}

void set_pipeline_worker_cap_override(std::optional<uint32_t> cap) { g_cap_override.store(cap.value_or(0)); }

bool pipeline_stop_requested(const PipelineStopFlag* stop) { return stop && stop->load() != 0; }

void pipeline_job_worker(PipelineJobQueue& queue) {
    for (;;) {
        PipelineJob job = with_lock(queue, "pipeline job queue", [&]() -> PipelineJob {
            if (queue.jobs.empty()) return {};
            if (pipeline_stop_requested(queue.stop)) {
                // Between pipelines: what is queued is released unrun, by whichever worker sees it.
                queue.jobs.clear();
                queue.stopped = true;
                return {};
            }
            PipelineJob front = std::move(queue.jobs.front());
            queue.jobs.pop_front();
            return front;
        });
        if (!job) return;
        job();  // outside the lock: a faulting job never poisons the queue
    }
}

namespace {
thread_local FrameYield* t_frame_yield = nullptr;
}  // namespace

FrameYield::Scope::Scope(FrameYield* yield) : outer_(t_frame_yield) { t_frame_yield = yield; }
FrameYield::Scope::~Scope() { t_frame_yield = outer_; }

void FrameYield::frame_begins() {
    std::lock_guard lock(mutex_);
    in_frame_ = true;
}

void FrameYield::frame_ends() {
    {
        std::lock_guard lock(mutex_);
        in_frame_ = false;
        ++frames_ended_;
    }
    turn_.notify_all();
}

void FrameYield::stop_yielding() {
    {
        std::lock_guard lock(mutex_);
        open_ = true;
    }
    turn_.notify_all();
}

bool FrameYield::yielding() const {
    std::lock_guard lock(mutex_);
    return !open_;
}

bool FrameYield::wait_for_turn(const PipelineStopFlag* stop) {
    std::unique_lock lock(mutex_);
    turn_.wait(lock, [&] {
        return pipeline_stop_requested(stop) || open_ || !in_frame_ || frames_ended_ > frames_ended_at_last_start_;
    });
    if (pipeline_stop_requested(stop)) return false;
    frames_ended_at_last_start_ = frames_ended_;
    return true;
}

bool pipeline_compile_may_start(const PipelineStopFlag* stop) {
    if (t_frame_yield) return t_frame_yield->wait_for_turn(stop);
    return !pipeline_stop_requested(stop);
}

PipelineJobsEnd run_pipeline_jobs(uint32_t cap, std::vector<PipelineJob> jobs, const PipelineStopFlag* stop) {
    if (jobs.empty()) return PipelineJobsEnd::Finished;
    if (FrameYield* const yield = t_frame_yield) {
        // One at a time on this thread while it yields; what is left once it stops takes the workers.
        size_t next = 0;
        for (; next < jobs.size() && yield->yielding(); ++next) {
            if (!yield->wait_for_turn(stop)) return PipelineJobsEnd::Stopped;
            PipelineJob run = std::move(jobs[next]);
            run();
        }
        jobs.erase(jobs.begin(), jobs.begin() + static_cast<std::ptrdiff_t>(next));
        if (jobs.empty()) return PipelineJobsEnd::Finished;
    }
    const size_t n = std::min<size_t>(cap, jobs.size());
    if (cap == 0 || n == 1) {
        for (auto& job : jobs) {
            if (pipeline_stop_requested(stop)) return PipelineJobsEnd::Stopped;  // the rest go with the list
            PipelineJob run = std::move(job);
            run();
        }
        return PipelineJobsEnd::Finished;
    }
    PipelineJobQueue queue;
    for (auto& job : jobs) queue.jobs.push_back(std::move(job));
    jobs.clear();
    queue.stop = stop;

    std::mutex fault_mutex;
    std::exception_ptr first_fault;
    // A build that yielded to the frames comes here once a frame or a stop waits for it: its
    // workers keep its priority, which could not be raised again once lowered.
    const bool lower = t_frame_yield == nullptr;
    std::vector<std::jthread> workers;
    workers.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        try {
            workers.emplace_back([&] {
                if (lower) lower_worker_priority();
                try {
                    pipeline_job_worker(queue);
                } catch (...) {
                    std::lock_guard lock(fault_mutex);
                    if (!first_fault) first_fault = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            break;  // the system gives no more threads: the ones started drain the queue
        }
    }
    if (workers.empty()) {
        pipeline_job_worker(queue);  // not even one thread: the caller does the work
        return queue.stopped ? PipelineJobsEnd::Stopped : PipelineJobsEnd::Finished;
    }
    for (auto& w : workers) w.join();
    // Jobs left when every worker faulted are released unrun with the queue.
    if (first_fault) {
        try {
            std::rethrow_exception(first_fault);
        } catch (const std::exception& e) {
            raise_internal_fault(fmt::format("a pipeline job worker faulted: {}", e.what()));
        } catch (...) {
            raise_internal_fault("a pipeline job worker faulted");
        }
    }
    return queue.stopped ? PipelineJobsEnd::Stopped : PipelineJobsEnd::Finished;
}

void store_pipeline(const gpu::Device& device, PipelineSlot& slot, gpu::RenderPipeline pipeline) {
    with_lock(slot, "pipeline result slot poisoned", [&] {
        if (slot.pipeline) gpu::release(device, *slot.pipeline);
        slot.pipeline = pipeline;
    });
}

void release_pipeline_slots(const gpu::Device& device, std::span<PipelineSlot> set) {
    for (PipelineSlot& slot : set)
        with_lock(slot, "pipeline result slot poisoned", [&] {
            if (slot.pipeline) gpu::release(device, *slot.pipeline);
            slot.pipeline.reset();
        });
}

gpu::RenderPipeline take_pipeline(std::span<PipelineSlot> set, size_t index, std::string_view take_name) {
    if (index >= set.size())
        raise_internal_fault(fmt::format("pipeline slot {} out of range ({} slots): {}", index, set.size(), take_name));
    PipelineSlot& slot = set[index];
    return with_lock(slot, "pipeline result slot poisoned", [&] {
        if (!slot.pipeline) raise_internal_fault(std::string(take_name));
        gpu::RenderPipeline p = *slot.pipeline;
        slot.pipeline.reset();
        return p;
    });
}

gpu::RenderPipeline take_skill_pipeline(PipelineSet<kSkillSlotCount>& set, size_t index, std::string_view take_name) {
    return take_pipeline(set, index, take_name);
}
gpu::RenderPipeline take_world_pipeline(PipelineSet<kWorldSlotCount>& set, size_t index, std::string_view take_name) {
    return take_pipeline(set, index, take_name);
}
gpu::RenderPipeline take_vfx_ui_pipeline(PipelineSet<kVfxUiSlotCount>& set, size_t index, std::string_view take_name) {
    return take_pipeline(set, index, take_name);
}

void run_pipeline_job(const PipelineBuildContext& ctx, PipelineSlot& slot, const gpu::RenderPipelineDescriptor& desc,
                      bool report) {
    auto pipeline = gpu::create_render_pipeline(ctx.device, desc);
    if (!pipeline) raise_internal_fault(fmt::format("{}: {}", desc.label, error_text(pipeline.error())));
    if (report && ctx.report) ctx.report();
    store_pipeline(ctx.device, slot, *pipeline);
}

// ---- shared descriptor pieces ----------------------------------------------------------------

namespace {

using gpu::VertexFormat;
using gpu::VertexStepMode;

gpu::VertexBufferLayout layout_of(uint64_t stride, VertexStepMode step, std::vector<gpu::VertexAttribute> attributes) {
    return {stride, step, std::move(attributes)};
}

// `count` float4 attributes at consecutive 16-byte offsets, from location `first` on.
std::vector<gpu::VertexAttribute> float4_run(uint32_t first, uint32_t count) {
    std::vector<gpu::VertexAttribute> out;
    for (uint32_t i = 0; i < count; ++i) out.push_back({VertexFormat::Float32x4, 16ull * i, first + i});
    return out;
}

}  // namespace

gpu::VertexBufferLayout skill_vertex_layout() {
    return layout_of(64, VertexStepMode::Vertex,
                     {{VertexFormat::Float32x3, 0, 0},
                      {VertexFormat::Uint32, 12, 1},
                      {VertexFormat::Float32x4, 16, 2},
                      {VertexFormat::Float32x4, 32, 3},
                      {VertexFormat::Float32x4, 48, 4}});
}
gpu::VertexBufferLayout skill_velocity_layout() {
    return layout_of(12, VertexStepMode::Vertex, {{VertexFormat::Float32x3, 0, 5}});
}
gpu::VertexBufferLayout terrain_vertex_layout() {
    return layout_of(64, VertexStepMode::Vertex,
                     {{VertexFormat::Float32x3, 0, 0},
                      {VertexFormat::Float32x3, 12, 1},
                      {VertexFormat::Float32x4, 24, 2},
                      {VertexFormat::Float32x4, 40, 3},
                      {VertexFormat::Float32x2, 56, 4}});
}
gpu::VertexBufferLayout mesh_vertex_layout() {
    return layout_of(72, VertexStepMode::Vertex,
                     {{VertexFormat::Float32x3, 0, 0},
                      {VertexFormat::Float32x3, 12, 1},
                      {VertexFormat::Float32x4, 24, 2},
                      {VertexFormat::Float32x2, 40, 3},
                      {VertexFormat::Uint16x4, 48, 4},
                      {VertexFormat::Float32x4, 56, 5}});
}
gpu::VertexBufferLayout model_instance_layout() {
    return layout_of(16, VertexStepMode::Instance, {{VertexFormat::Uint32x4, 0, 6}});
}
gpu::VertexBufferLayout grass_instance_layout() { return layout_of(64, VertexStepMode::Instance, float4_run(6, 4)); }
gpu::VertexBufferLayout water_vertex_layout() {
    return layout_of(56, VertexStepMode::Vertex,
                     {{VertexFormat::Float32x3, 0, 0},
                      {VertexFormat::Float32x3, 12, 1},
                      {VertexFormat::Float32x4, 24, 2},
                      {VertexFormat::Float32x2, 40, 3},
                      {VertexFormat::Float32x2, 48, 4}});
}
gpu::VertexBufferLayout particle_instance_layout() {
    return layout_of(48, VertexStepMode::Instance, float4_run(0, 3));
}
gpu::VertexBufferLayout ui_instance_layout() { return layout_of(96, VertexStepMode::Instance, float4_run(0, 6)); }

gpu::DepthStencilState depth_state(bool write, gpu::CompareFunction compare, DepthBias bias) {
    gpu::DepthStencilState d;
    d.format = gpu::TextureFormat{gpu::TextureFormatKind::Depth32Float};
    d.depth_write_enabled = write;
    d.depth_compare = compare;
    d.depth_bias = bias.constant;
    d.depth_bias_slope_scale = bias.slope_scale;
    return d;
}

gpu::ColorTargetState color_target(gpu::TextureFormat format, std::optional<gpu::BlendState> b, gpu::ColorWrites mask) {
    return {format, b, mask};
}

std::vector<gpu::ColorTargetState> main_pass_targets_blended(gpu::BlendState target0) {
    // gbuf keeps the nearest depth (min on alpha); vel_mat lets a translucent surface's motion
    // replace the stored one by its alpha.
    return {color_target(kHdrFormat, target0),
            color_target(kHdrFormat,
                         blend(BlendFactor::One, BlendFactor::Zero, BlendOperation::Add, BlendFactor::One,
                               BlendFactor::One, BlendOperation::Min),
                         gpu::ColorWriteAlpha),
            color_target(kHdrFormat,
                         blend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha, BlendOperation::Add,
                               BlendFactor::One, BlendFactor::Zero, BlendOperation::Add),
                         gpu::ColorWriteRed | gpu::ColorWriteGreen)};
}

std::vector<gpu::ColorTargetState> main_pass_targets_replace() {
    return {color_target(kHdrFormat, std::nullopt), color_target(kHdrFormat, std::nullopt),
            color_target(kHdrFormat, std::nullopt)};
}

gpu::RenderPipelineDescriptor pipeline_descriptor(PipelineRow row, gpu::PipelineCache cache) {
    gpu::RenderPipelineDescriptor d;
    d.label = std::move(row.label);
    d.layout = row.layout;
    d.vertex.module = row.vertex_module;
    d.vertex.entry_point = std::move(row.vertex_entry);
    d.vertex.buffers = std::move(row.buffers);
    d.primitive.topology = gpu::PrimitiveTopology::TriangleList;
    d.primitive.front_face = row.front;
    d.primitive.cull_mode = row.cull;
    d.depth_stencil = row.depth;
    d.multisample.count = row.samples;
    d.multisample.mask = 0xFFFFFFFFu;
    d.multisample.alpha_to_coverage_enabled = false;
    if (row.fragment_module) {
        gpu::FragmentState f;
        f.module = row.fragment_module;
        f.entry_point = std::move(row.fragment_entry);
        f.targets = std::move(row.targets);
        d.fragment = std::move(f);
    }
    d.cache = cache;
    return d;
}

}  // namespace zo
