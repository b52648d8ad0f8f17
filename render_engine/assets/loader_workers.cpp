#include "render_engine/assets/loader_workers.h"

#include <fmt/format.h>

#include <algorithm>

namespace zo {

std::vector<LoadedRig> rig_load_worker(RigBatch& batch) {
    std::vector<LoadedRig> out;
    for (size_t i = batch.next.fetch_add(1); i < batch.paths.size(); i = batch.next.fetch_add(1)) {
        const std::string& path = batch.paths[i];
        auto bytes = read_asset(*batch.packs, path);
        if (!bytes) continue;  // rigs of this list are optional: a missing one only loses its animation
        auto rig = read_ox_rig(*bytes);
        if (!rig) continue;
        out.emplace_back(path, std::move(*rig));
    }
    return out;
}

Result<std::vector<LoadedRig>> skeleton_load_worker(RigBatch& batch) {
    std::vector<LoadedRig> out;
    const size_t total = batch.paths.size();
    for (size_t i = batch.next.fetch_add(1); i < total; i = batch.next.fetch_add(1)) {
        const std::string& path = batch.paths[i];
        auto bytes = read_asset(*batch.packs, path);
        if (!bytes) return forward_error(std::move(bytes.error()));
        auto rig = read_ox_rig(*bytes);
        if (!rig)
            return forward_error(error_with_context(fmt::format(fmt::runtime(kFailedToParseRig), path),
                                                    std::move(rig.error())));
        out.emplace_back(path, std::move(*rig));
        const size_t previous = batch.done.fetch_add(1);
        const size_t done = previous + 1;
        // About every second skeleton, and always the last one.
        if (batch.progress && (done == total || previous % 2 == 1)) {
            const uint32_t permille = std::min<uint32_t>(
                525 + static_cast<uint32_t>(std::min(done, total) * 45 / total), 570);
            set_batch_progress(batch.report, *batch.progress, done, 1, permille,
                               fmt::format(fmt::runtime(kLoadingSkeletonsText), done, total));
        }
    }
    return out;
}

}  // namespace zo
