// The "[GPU] memory" line: what the GPU layer holds for the device by kind, its pipelines (by set), the
// heap and the process's resident size, with the largest single resources. Logged when the
// account screens come up and when the world's first frame is drawn. Beside it, the give-back of
// spare memory after a release or a build, with the resident size before and after.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/gpu/gpu_memory_usage.h"
#include "platform/process_memory.h"

namespace zo {

inline constexpr size_t kGpuMemoryLargestItems = 6;
inline constexpr std::string_view kMemoryGivenBackHead = "memory given back ";

double bytes_to_mib(uint64_t bytes);

// `pipeline_sets` names the pipelines alive by set (describe_pipeline_sets); empty: left out.
std::string describe_gpu_memory(std::string_view when, const gpu::MemoryUsage& usage, const ProcessMemory& process,
                                std::span<const gpu::MemoryItem> largest, std::string_view pipeline_sets = {});
// Reads the device's usage and the process's memory and logs the line (no device: nothing).
void log_gpu_memory(const gpu::Device& device, std::string_view when, std::string_view pipeline_sets = {});
// Gives the device's spare memory and the heap's free pages back to the system and logs
// "memory given back <occasion>: resident A -> B MiB in N ms". `resident_before` is read ahead of
// a release the line should count too; by default, as the give-back starts.
void give_memory_back(const gpu::Device& device, std::string_view occasion,
                      uint64_t resident_before = process_memory().resident);

}  // namespace zo
