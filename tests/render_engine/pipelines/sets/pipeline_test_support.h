// Shared pieces of the pipeline tests: a null GPU device that records (with pipeline caches and
// the layer's shader-against-layout checks on), and the handles of a built pipeline block.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/gpu/gpu.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo::test {

struct NullGpu {
    gpu::Instance instance;
    gpu::Device device;

    explicit NullGpu(gpu::Features features = gpu::FeaturePipelineCache) {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        desc.flags = gpu::InstanceFlagValidation;  // the layer checks every pipeline against its shaders
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        fake.features = features;
        desc.null_adapters = {fake};
        auto instance_result = gpu::create_instance(desc);
        EXPECT_TRUE(instance_result);
        if (!instance_result) return;
        instance = *instance_result;
        auto adapter = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null)).front();
        auto d = gpu::request_device(adapter, {"null_device", features, gpu::adapter_limits(adapter),
                                               gpu::MemoryHints::Performance});
        EXPECT_TRUE(d) << (d ? "" : error_text(d.error()));
        if (d) device = d->first;
    }
};

inline std::vector<uint32_t> pipeline_ids(EnginePipelines& block) {
    std::vector<uint32_t> ids;
    for (auto* p : engine_pipeline_members(block)) ids.push_back(p->id);
    return ids;
}

inline std::vector<uint32_t> layout_ids(const BindGroupLayouts& bgls) {
    std::vector<uint32_t> ids;
    for (auto& [name, l] : named_bind_group_layouts(bgls)) ids.push_back(l.id);
    return ids;
}

}  // namespace zo::test
