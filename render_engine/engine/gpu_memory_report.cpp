#include "render_engine/engine/gpu_memory_report.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/log.h"

namespace zo {

double bytes_to_mib(uint64_t bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

namespace {
std::string mib(uint64_t bytes) { return fmt::format("{:.1f} MiB", bytes_to_mib(bytes)); }
}  // namespace

std::string describe_gpu_memory(std::string_view when, const gpu::MemoryUsage& u, const ProcessMemory& process,
                                std::span<const gpu::MemoryItem> largest, std::string_view pipeline_sets) {
    std::string line = fmt::format("memory {}:", when);
    for (size_t k = 0; k < gpu::kMemoryKindCount; ++k) {
        const auto kind = static_cast<gpu::MemoryKind>(k);
        line += fmt::format("{} {} {} ({})", k ? "," : "", gpu::memory_kind_name(kind), mib(u.of(kind)), u.objects[k]);
    }
    line += fmt::format(", pipelines {} ({})", u.pipeline_bytes ? mib(*u.pipeline_bytes) : "size not reported", u.pipelines);
    line += fmt::format(", pipeline cache {}; device memory {}; heap {}; resident {}", mib(u.pipeline_cache_bytes),
                        mib(u.device_blocks), mib(process.heap_in_use), mib(process.resident));
    if (!pipeline_sets.empty()) line += fmt::format("; {}", pipeline_sets);
    for (size_t i = 0; i < largest.size(); ++i) {
        const gpu::MemoryItem& m = largest[i];
        line += i ? ", " : "; largest: ";
        if (m.format == gpu::TextureFormat::Undefined)
            line += fmt::format("{} {}", m.label, mib(m.bytes));
        else if (m.size.depth_or_array_layers > 1)
            line += fmt::format("{} {}x{}x{} {} {}", m.label, m.size.width, m.size.height, m.size.depth_or_array_layers,
                                gpu::format_name(m.format), mib(m.bytes));
        else
            line += fmt::format("{} {}x{} {} {}", m.label, m.size.width, m.size.height, gpu::format_name(m.format),
                                mib(m.bytes));
    }
    return line;
}

void log_gpu_memory(const gpu::Device& device, std::string_view when, std::string_view pipeline_sets) {
    if (!device) return;
    const auto largest = gpu::largest_memory_items(device, kGpuMemoryLargestItems);
    log_line("GPU", describe_gpu_memory(when, gpu::device_memory_usage(device), process_memory(), largest, pipeline_sets));
}

void give_memory_back(const gpu::Device& device, std::string_view occasion, uint64_t resident_before) {
    const auto started = std::chrono::steady_clock::now();
    if (device) gpu::trim_device_memory(device);
    return_free_heap_memory();
    const uint64_t after = process_memory().resident;
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
    log_line("ClientApp", fmt::format("{}{}: resident {:.1f} -> {:.1f} MiB in {} ms", kMemoryGivenBackHead, occasion,
                                      bytes_to_mib(resident_before), bytes_to_mib(after), ms));
}

}  // namespace zo
