// The pipeline-cache file rules as functions of the bytes: what a load keeps of a Vulkan blob or a
// Direct3D 12 ".pso"/".dxbc" file, and whether newly produced data may replace a loaded blob. The
// first byte splits the rest into the loaded blob and the new data. Checks the rules' promises:
// nothing under a header is ever used or written, a blob of the same device is never replaced by
// shorter data, unchanged data is never written.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "render_engine/pipelines/dx12_pso_disk_cache.h"
#include "render_engine/pipelines/pso_cache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const auto rest = std::span(data + 1, size - 1);
    const size_t cut = std::min<size_t>(rest.size(), size_t{data[0]} * 8);
    const auto first = rest.first(cut);
    const auto second = rest.subspan(cut);

    // Loading: a Vulkan blob is used from 32 bytes on and warm from 1,024; a Direct3D 12 file
    // from 16 bytes on.
    for (auto bytes : {first, second, rest}) {
        const bool usable = zo::vk_blob_usable(bytes);
        if (usable != (bytes.size() >= 32)) std::abort();
        if (zo::vk_blob_warm(bytes) && !usable) std::abort();
        const bool dx12_used = zo::dx12_blob_verdict(bytes) == zo::Dx12BlobVerdict::Use;
        if (dx12_used != (bytes.size() >= 16)) std::abort();
        (void)zo::root_sig_hash(bytes);
    }

    // Saving.
    std::optional<std::vector<uint8_t>> loaded;
    if (zo::vk_blob_usable(first)) loaded.emplace(first.begin(), first.end());
    const bool write = zo::should_write_vk_blob(second, loaded);
    if (write && second.size() < 32) std::abort();
    if (write && loaded && std::ranges::equal(second, *loaded)) std::abort();
    const bool same_header = loaded && second.size() >= 32 && std::equal(second.begin(), second.begin() + 32, loaded->begin());
    if (write && same_header && second.size() < loaded->size()) std::abort();
    if (!loaded && second.size() >= 32 && !write) std::abort();
    return 0;
}
