// One line of text per render-pipeline descriptor, naming layouts and shader modules by label, so
// the pipeline sets can be compared with a reviewed table.
#pragma once

#include <functional>
#include <string>

#include "platform/gpu/gpu.h"

namespace zo::test {

struct DescriptorNames {
    std::function<std::string(gpu::PipelineLayout)> layout;
    std::function<std::string(gpu::ShaderModule)> module;
};

std::string describe_pipeline(const gpu::RenderPipelineDescriptor& desc, const DescriptorNames& names);

}  // namespace zo::test
