// The null device's own share of a frame: the time it has spent so far running submissions and
// queue writes (its copies and clears). Benchmarks of whole frames take it out to see the engine's.
#pragma once

#include <chrono>

#include "platform/gpu/gpu.h"

namespace zo::gpu {

std::chrono::nanoseconds null_backend_work_time(const Device& device);

}  // namespace zo::gpu
