#include <gtest/gtest.h>

#include <fmt/format.h>

#include "render_engine/engine/gpu_memory_report.h"
#include "render_engine/pipelines/engine_pipelines.h"

namespace zo {
namespace {

constexpr uint64_t kMiB = 1024 * 1024;

TEST(GpuMemoryReport, NamesEveryKindInMibWithTheHeapTheResidentSizeAndTheLargestItems) {
    gpu::MemoryUsage u;
    u.bytes = {12 * kMiB, 128 * kMiB + kMiB / 2, 3 * kMiB, 20 * kMiB, 16 * kMiB};
    u.objects = {30, 59, 245, 284, 4};
    u.pipelines = 86;
    u.pipeline_cache_bytes = kMiB / 2;
    u.device_blocks = 256 * kMiB;
    const ProcessMemory process{600 * kMiB, 300 * kMiB};
    const std::vector<gpu::MemoryItem> largest = {
        {"skill_array", gpu::MemoryKind::Texture, 149 * kMiB, {1024, 1024, 28}, gpu::TextureFormat::Rgba8UnormSrgb},
        {"sun_shadow_map", gpu::MemoryKind::RenderTarget, 16 * kMiB, {2048, 2048, 1}, gpu::TextureFormat::Depth32Float},
        {"skin_palette", gpu::MemoryKind::UniformStorage, 9 * kMiB, {0, 0, 0}, gpu::TextureFormat::Undefined},
    };
    EXPECT_EQ(describe_gpu_memory("at the account screens", u, process, largest),
              "memory at the account screens: targets 12.0 MiB (30), textures 128.5 MiB (59), vertex/index 3.0 MiB "
              "(245), uniform/storage 20.0 MiB (284), staging 16.0 MiB (4), pipelines size not reported (86), "
              "pipeline cache 0.5 MiB; device memory 256.0 MiB; heap 300.0 MiB; resident 600.0 MiB; largest: "
              "skill_array 1024x1024x28 Rgba8UnormSrgb 149.0 MiB, sun_shadow_map 2048x2048 Depth32Float 16.0 MiB, "
              "skin_palette 9.0 MiB");
    u.pipeline_bytes = 40 * kMiB;
    const std::string reported = describe_gpu_memory("now", u, process, {});
    EXPECT_NE(reported.find("pipelines 40.0 MiB (86)"), std::string::npos) << reported;
    EXPECT_EQ(reported.find("largest"), std::string::npos) << reported;
}

// The line names the pipelines alive by set: each member that holds a pipeline counts once, in its
// own set, empty members not at all.
TEST(GpuMemoryReport, NamesThePipelinesAliveBySetWithTheirCount) {
    EnginePipelines block;
    uint32_t id = 0;
    const auto fill = [&id](auto members, size_t n) {
        for (size_t i = 0; i < n && i < members.size(); ++i) members[i]->id = ++id;
    };
    fill(vfx_ui_pipeline_members(block.vfx_ui), 3);
    fill(world_pipeline_members(block.world), kWorldSlotCount);
    fill(atmosphere_pipeline_members(block.atmosphere), 1);
    block.post_variants.tsr_resolve.id = ++id;
    block.post_variants.final_mastering.id = ++id;
    block.post_variants.final_mastering_internal_map_blur.id = ++id;
    block.terrain_lit_variants.*VariantFamily<TerrainVariantPipelines>::kMembers[0] = gpu::RenderPipeline{++id};
    block.hud_looks.owned = {gpu::RenderPipeline{++id}, gpu::RenderPipeline{++id}};
    const std::string sets = describe_pipeline_sets(pipeline_set_counts(block));
    EXPECT_EQ(sets, fmt::format("pipelines by set: vfx/UI 3, world {}, skill 0, atmosphere 1, post variants 3, terrain "
                                "variants 0, quiet terrain variants 0, lit terrain variants 1, shadowless variants 0, "
                                "UI looks 2; {} in all",
                                kWorldSlotCount, id));
    const std::string line = describe_gpu_memory("at the world's first frame", gpu::MemoryUsage{}, ProcessMemory{}, {}, sets);
    EXPECT_TRUE(line.starts_with("memory at the world's first frame: ")) << line;
    EXPECT_TRUE(line.ends_with("; " + sets)) << line;
}

}  // namespace
}  // namespace zo
