#include "render_engine/pipelines/pipeline_variants.h"

#include <algorithm>
#include <optional>
#include <utility>

#include <fmt/format.h>

#include "platform/log.h"

namespace zo {

void release_variant_view(const gpu::Device& device, const VariantSetView& set) {
    for (size_t i = 0; i < set.count; ++i) {
        if (*set.members[i]) gpu::release(device, *set.members[i]);
        *set.members[i] = {};
    }
    *set.header = {};
}

void adopt_variant_set(const gpu::Device& device, const VariantSetView& own, const VariantSetView& made) {
    if (own.header->sample_count == 0) {
        for (size_t i = 0; i < own.count; ++i) *own.members[i] = std::exchange(*made.members[i], {});
        *own.header = std::exchange(*made.header, {});
    }
    release_variant_view(device, made);
}

std::optional<std::vector<Result<gpu::RenderPipeline>>> create_pipelines_side_by_side(
    const gpu::Device& device, const std::vector<gpu::RenderPipelineDescriptor>& descs, const PipelineStopFlag* stop) {
    std::vector<std::optional<Result<gpu::RenderPipeline>>> made(descs.size());
    std::vector<PipelineJob> jobs;
    jobs.reserve(descs.size());
    for (size_t i = 0; i < descs.size(); ++i)
        jobs.emplace_back([&device, &descs, &made, i] { made[i].emplace(gpu::create_render_pipeline(device, descs[i])); });
    run_pipeline_jobs(pipeline_worker_cap(), std::move(jobs), stop);
    if (std::ranges::any_of(made, [](const auto& m) { return !m.has_value(); })) {
        for (auto& m : made)
            if (m && *m) gpu::release(device, **m);
        return std::nullopt;
    }
    std::vector<Result<gpu::RenderPipeline>> out;
    out.reserve(made.size());
    for (auto& m : made) out.push_back(std::move(*m));
    return out;
}

bool build_variant_sets(const gpu::Device& device, std::vector<VariantSetBuild>& sets, const PipelineStopFlag* stop) {
    std::vector<gpu::RenderPipelineDescriptor> descs;
    for (VariantSetBuild& s : sets) {
        release_variant_view(device, s.set);
        for (const VariantMemberBuild& m : s.members) descs.push_back(m.desc);
    }
    const auto built = create_pipelines_side_by_side(device, descs, stop);
    if (!built) return false;
    const std::vector<Result<gpu::RenderPipeline>>& made = *built;
    size_t first = 0;
    for (VariantSetBuild& s : sets) {
        const size_t count = s.members.size();
        *s.set.header = s.built_for;
        s.set.header->refused = false;
        const auto bad = std::ranges::find_if(made.begin() + first, made.begin() + first + count,
                                              [](const auto& m) { return !m.has_value(); });
        if (bad != made.begin() + first + count) {
            const size_t at = static_cast<size_t>(bad - made.begin());
            log_line("Render", fmt::format("{} {}: {}; the full pipelines draw instead", s.set.name, descs[at].label,
                                           error_text(made[at].error())));
            for (size_t i = first; i < first + count; ++i)
                if (made[i]) gpu::release(device, *made[i]);
            // Not tried again for what it was built for: the failure is logged once.
            s.set.header->refused = true;
        } else {
            for (size_t i = 0; i < count; ++i) *s.members[i].member = *made[first + i];
        }
        first += count;
    }
    return true;
}

}  // namespace zo
