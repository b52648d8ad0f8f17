// The one mechanism behind the engine's pipeline variants: families of pipelines in which a
// specialisation constant folds effects out. A software rasteriser runs both sides of every
// branch, so a full pipeline pays for every effect on every pixel; a variant holds only the effect
// bits it was built for and draws the same pixels wherever the frame needs no more than those.
// A family (the post chain, the ground, the shadowless models and grass) describes its members
// once, in a table; everything else is shared: a set is built off the frame, all its members side
// by side, when what it was built for changes; a refusal is logged once and not retried for the
// same effects; a frame draws with a set only when it is built for the frame's sample count and its
// effects cover what the frame needs; a rebuild releases the set it replaces.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/pipeline_jobs.h"

namespace zo {

inline constexpr uint32_t kAllVariantEffects = 0xFFFFFFFFu;

// What a set of variants was built for. Each family's set derives from it and names its members.
struct VariantSetHeader {
    uint32_t effects = kAllVariantEffects;  // of the set's pipelines; all bits: the full pipelines
    uint32_t sample_count = 0;              // none until built (or refused)
    gpu::TextureFormat surface_format{};    // the colour format drawn into, for the families that follow it
    bool refused = false;  // the device refused them: the full pipelines draw, and no build is retried
};

// Specialised by each family: `kMembers`, the set's pipelines as member pointers, of which the first
// `kRequired` are in every built set (the others only where the set's effects allow them), and
// `kName` for the log.
template <class Set>
struct VariantFamily;

template <class Set>
bool variant_set_built(const Set& set) {
    for (size_t i = 0; i < VariantFamily<Set>::kRequired; ++i)
        if (!(set.*VariantFamily<Set>::kMembers[i])) return false;
    return true;
}

// Whether the set was built (or refused) for these effects, sample count and format: a refresh
// then has nothing to do.
template <class Set>
bool variant_set_matches(const Set& set, uint32_t effects, uint32_t sample_count,
                         gpu::TextureFormat surface_format = {}) {
    return (variant_set_built(set) || set.refused) && set.effects == effects && set.sample_count == sample_count &&
           set.surface_format == surface_format;
}

// Whether a frame at this sample count needing `frame_effects` may draw with the set: built, not
// refused, for that count, and holding every effect the frame needs.
template <class Set>
bool variant_set_draws(const Set& set, uint32_t frame_effects, uint32_t sample_count) {
    return !set.refused && variant_set_built(set) && set.sample_count == sample_count &&
           (frame_effects & ~set.effects) == 0;
}

// A set seen through its header and its members, for the code that handles every family alike.
inline constexpr size_t kMaxVariantMembers = 12;
struct VariantSetView {
    VariantSetHeader* header = nullptr;
    std::array<gpu::RenderPipeline*, kMaxVariantMembers> members{};
    size_t count = 0;
    std::string_view name;
};

template <class Set>
VariantSetView variant_set_view(Set& set) {
    using Family = VariantFamily<Set>;
    static_assert(Family::kMembers.size() <= kMaxVariantMembers);
    VariantSetView v{&set, {}, Family::kMembers.size(), Family::kName};
    for (size_t i = 0; i < Family::kMembers.size(); ++i) v.members[i] = &(set.*Family::kMembers[i]);
    return v;
}

// Releases every member and forgets what the set was built for.
void release_variant_view(const gpu::Device& device, const VariantSetView& set);
template <class Set>
void release_variant_set(const gpu::Device& device, Set& set) {
    release_variant_view(device, variant_set_view(set));
}

// Moves `made` into `own` when `own` was never built (a newer build made it meanwhile otherwise),
// then releases what is left of `made`.
void adopt_variant_set(const gpu::Device& device, const VariantSetView& own, const VariantSetView& made);

// One set to build: what it is for, and its members' descriptors, each with the member it fills.
struct VariantMemberBuild {
    gpu::RenderPipelineDescriptor desc;
    gpu::RenderPipeline* member = nullptr;
};
struct VariantSetBuild {
    VariantSetView set;
    VariantSetHeader built_for;  // `refused` unused
    std::vector<VariantMemberBuild> members;
};

// Builds the sets' pipelines in one batch on the pipeline workers (on a CPU device each takes a
// second or more), releasing each set first. A set with a refused member is logged once and left
// refused, none of its pipelines kept; the others are filled. On a stop request nothing is kept,
// the sets are left empty and the result is false.
bool build_variant_sets(const gpu::Device& device, std::vector<VariantSetBuild>& sets, const PipelineStopFlag* stop);

// Pipelines made side by side in the descriptors' order; none come back on a stop request (what
// was made is then released). The variant builds' and the UI looks' batches.
std::optional<std::vector<Result<gpu::RenderPipeline>>> create_pipelines_side_by_side(
    const gpu::Device& device, const std::vector<gpu::RenderPipelineDescriptor>& descs,
    const PipelineStopFlag* stop = nullptr);

}  // namespace zo
