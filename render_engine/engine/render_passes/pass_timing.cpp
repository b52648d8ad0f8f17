#include "render_engine/engine/render_passes/pass_timing.h"

#include <cstring>
#include <utility>

namespace zo {
namespace {

constexpr uint32_t kQueries = kMaxTimedPasses * 2;
constexpr uint64_t kResolvedBytes = uint64_t{kQueries} * 8;

}  // namespace

Status pass_timing_start(PassTiming& timing, const gpu::Device& device, const gpu::Queue& queue) {
    if (pass_timing_on(timing)) return {};
    const auto context = [](Error e) { return error_with_context("GPU pass timing cannot start", std::move(e)); };
    auto queries = gpu::create_query_set(device, {"pass_timestamps", gpu::QueryType::Timestamp, kQueries});
    if (!queries) return forward_error(context(queries.error()));
    auto resolved = gpu::create_buffer(device, {"pass_timestamps_resolved", kResolvedBytes,
                                                gpu::BufferUsageQueryResolve | gpu::BufferUsageCopySrc});
    auto readback =
        gpu::create_buffer(device, {"pass_timestamps_readback", kResolvedBytes, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst});
    if (!resolved || !readback) {
        gpu::release(device, *queries);
        if (resolved) gpu::release(device, *resolved);
        if (readback) gpu::release(device, *readback);
        return forward_error(context(!resolved ? resolved.error() : readback.error()));
    }
    timing = PassTiming{};
    timing.device = device;
    timing.queries = *queries;
    timing.resolved = *resolved;
    timing.readback = *readback;
    timing.ns_per_tick = gpu::queue_timestamp_period(queue);
    timing.labels.resize(kMaxTimedPasses);
    timing.resolved_labels.resize(kMaxTimedPasses);
    timing.last_frame.reserve(kMaxTimedPasses);
    return {};
}

void pass_timing_stop(PassTiming& timing) {
    if (!pass_timing_on(timing)) return;
    gpu::release(timing.device, timing.queries);
    gpu::release(timing.device, timing.resolved);
    gpu::release(timing.device, timing.readback);
    timing = PassTiming{};
}

bool pass_timing_on(const PassTiming& timing) { return static_cast<bool>(timing.queries); }

gpu::RenderPassDescriptor& refill_pass_descriptor(gpu::RenderPassDescriptor& kept, std::string_view label) {
    kept.label.assign(label);
    kept.color_attachments.clear();
    kept.depth_stencil_attachment.reset();
    kept.timestamp_writes.reset();
    return kept;
}

void time_render_pass(PassTiming& timing, gpu::RenderPassDescriptor& desc) {
    if (!pass_timing_on(timing)) return;
    if (timing.passes == kMaxTimedPasses) {
        ++timing.untimed;
        return;
    }
    const uint32_t first = timing.passes * 2;
    desc.timestamp_writes = gpu::PassTimestampWrites{timing.queries, first, first + 1};
    timing.labels[timing.passes].assign(desc.label);
    ++timing.passes;
}

void pass_timing_end_frame(PassTiming& timing, gpu::CommandEncoder& encoder) {
    if (!pass_timing_on(timing) || timing.passes == 0) return;
    gpu::resolve_query_set(encoder, timing.queries, 0, timing.passes * 2, timing.resolved, 0);
    gpu::copy_buffer_to_buffer(encoder, timing.resolved, 0, timing.readback, 0, uint64_t{timing.passes} * 16);
    // A frame resolved but not read yet is overtaken: the copy above lands after its own.
    std::swap(timing.labels, timing.resolved_labels);
    timing.resolved_passes = timing.passes;
    timing.resolved_untimed = timing.untimed;
    timing.awaiting_read = true;
    timing.passes = 0;
    timing.untimed = 0;
}

Status pass_timing_read(PassTiming& timing) {
    if (!pass_timing_on(timing) || !timing.awaiting_read) return {};
    timing.awaiting_read = false;
    auto bytes = gpu::read_mapped_buffer(timing.device, timing.readback, 0, uint64_t{timing.resolved_passes} * 16);
    if (!bytes) return forward_error(error_with_context("Reading the GPU pass times failed", std::move(bytes.error())));
    timing.last_frame.resize(timing.resolved_passes);
    for (uint32_t i = 0; i < timing.resolved_passes; ++i) {
        uint64_t ticks[2];
        std::memcpy(ticks, bytes->data() + size_t{i} * 16, 16);
        // A pass whose end reads before its beginning (a wrapped counter) counts as 0.
        const uint64_t span = ticks[1] >= ticks[0] ? ticks[1] - ticks[0] : 0;
        timing.last_frame[i].label.assign(timing.resolved_labels[i]);
        timing.last_frame[i].gpu_ms = static_cast<double>(span) * timing.ns_per_tick / 1e6;
    }
    timing.last_frame_untimed = timing.resolved_untimed;
    return {};
}

std::optional<double> pass_gpu_ms(const PassTiming& timing, std::string_view label) {
    std::optional<double> sum;
    for (const PassTime& p : timing.last_frame)
        if (p.label == label) sum = sum.value_or(0.0) + p.gpu_ms;
    return sum;
}

}  // namespace zo
