// The rig and skeleton loaders of the boot asset load: worker bodies that take paths from one
// shared list by an atomic index, each returning its own results for the caller to join.
#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ox_formats/ox_rig.h"
#include "platform/result.h"
#include "render_engine/assets/boot_progress.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kFailedToParseRig = "Failed to parse rig '{}'";
inline constexpr std::string_view kLoadingSkeletonsText = "Loading character & creature skeletons ({}/{})";

// One batch's shared state; every worker of the batch holds it by reference.
struct RigBatch {
    std::span<const std::string> paths;
    const PackSet* packs = nullptr;
    std::atomic<size_t> next{0};
    std::atomic<size_t> done{0};
    BootProgress* progress = nullptr;  // none in the tool modes
    BatchReport report;
};

using LoadedRig = std::pair<std::string, OxRig>;

// Rigs that read and parse; the others are skipped (optional rigs). No progress.
std::vector<LoadedRig> rig_load_worker(RigBatch& batch);
// Skeletons every character needs: the first read or parse failure ends this worker with its
// error; the others keep taking jobs. Reports stage 1 from 525 to 570 about every second skeleton.
Result<std::vector<LoadedRig>> skeleton_load_worker(RigBatch& batch);

}  // namespace zo
