// GPU time per pass: the frame's passes write timestamps at their beginning and end, the frame
// resolves them, and the next frame (or a caller that waited) reads them back by pass label. Off
// until started, so a normal frame records no query and reads nothing back.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "platform/result.h"

namespace zo {

// Passes a frame can time; later passes run untimed and are counted.
inline constexpr uint32_t kMaxTimedPasses = 64;

struct PassTime {
    std::string label;
    double gpu_ms = 0.0;
};

struct PassTiming {
    gpu::Device device;
    gpu::QuerySet queries;  // two a pass: its beginning and its end
    gpu::Buffer resolved;   // QueryResolve | CopySrc
    gpu::Buffer readback;   // MapRead
    double ns_per_tick = 1.0;
    // The frame being recorded: its timed passes in order (capacity kept across frames).
    std::vector<std::string> labels;
    uint32_t passes = 0;
    uint32_t untimed = 0;
    // The frame resolved last, until it is read.
    std::vector<std::string> resolved_labels;
    uint32_t resolved_passes = 0;
    uint32_t resolved_untimed = 0;
    bool awaiting_read = false;
    // The newest frame read back.
    std::vector<PassTime> last_frame;
    uint32_t last_frame_untimed = 0;
};

// Makes the query set and buffers; fails when the device has no timestamp queries.
Status pass_timing_start(PassTiming& timing, const gpu::Device& device, const gpu::Queue& queue);
// Releases them; the frames after it time nothing.
void pass_timing_stop(PassTiming& timing);
bool pass_timing_on(const PassTiming& timing);

// Empties a kept descriptor for the next pass and names it. The frame's passes are described one
// at a time in one kept descriptor, whose label and attachment list keep their storage: a steady
// frame describes its passes without allocating.
gpu::RenderPassDescriptor& refill_pass_descriptor(gpu::RenderPassDescriptor& kept, std::string_view label);

// Gives the pass its timestamp writes and keeps its label, when timing is on and the frame has
// room left; leaves the descriptor alone otherwise.
void time_render_pass(PassTiming& timing, gpu::RenderPassDescriptor& desc);

// After the frame's passes, in its last encoder: resolves the frame's timestamps and copies them
// where they can be read. Nothing when no pass was timed.
void pass_timing_end_frame(PassTiming& timing, gpu::CommandEncoder& encoder);

// Reads the frame resolved last into `last_frame` once its work has finished (waits for it: the
// client calls this after the frame was shown). Nothing to read is no error.
Status pass_timing_read(PassTiming& timing);

// The last frame's GPU time of the passes with this label, summed; none when no such pass ran.
std::optional<double> pass_gpu_ms(const PassTiming& timing, std::string_view label);

}  // namespace zo
