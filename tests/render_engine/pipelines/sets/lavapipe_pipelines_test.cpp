// The whole pipeline block on lavapipe with the validation layer and its synchronisation checks on:
// every module, layout and pipeline must be accepted without a single message.
#include <gtest/gtest.h>

#include "pipeline_test_support.h"
#include "platform/file_io.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/boot_progress.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "render_engine/pipelines/pso_cache.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

struct LavapipePipelines : gpu::test::VulkanFixture {
    test::TempDir tmp;
};

TEST_F(LavapipePipelines, AllSixtyFiveBuildWithoutAValidationMessage) {
    BootProgress boot;
    EnginePipelines block =
        build_boot_pipelines_in(device, gpu::TextureFormat::Bgra8UnormSrgb, 4, &boot, tmp.path);
    for (auto* p : engine_pipeline_members(block)) EXPECT_TRUE(*p);
    EXPECT_EQ(boot.progress_permille.load(), 525u);

    // The saved blob loads back and is handed to the next build's cache object.
    auto blob = read_file_bytes(tmp / "vk_pso_v1.bin");
    ASSERT_TRUE(blob);
    EXPECT_GE(blob->size(), kVkBlobMinBytes);
    auto state = load_pipeline_cache_in(device, tmp.path);
    EXPECT_EQ(state.blob, *blob);
    EXPECT_TRUE(state.cache);
    save_vk_pipeline_cache(device, state);
    release_engine_pipelines(block);
}

TEST_F(LavapipePipelines, ABlobOfAnotherDeviceOrRandomBytesIsRefusedByTheHeaderCheck) {
    std::vector<uint8_t> random(4096);
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<uint8_t>(i * 131 + 7);
    ASSERT_TRUE(write_file_in_place(tmp / "vk_pso_v1.bin", random));
    auto state = load_pipeline_cache_in(device, tmp.path);
    ASSERT_TRUE(state.cache) << "fallback: an empty cache instead of an error";
    EXPECT_TRUE(state.warm) << "warmth is the file's size, as the build only changes its text";
    auto data = gpu::pipeline_cache_data(device, state.cache);
    EXPECT_NE(data, random);
    save_vk_pipeline_cache(device, state);
    // The driver's fresh header replaces bytes that were never a cache of this device.
    auto saved = read_file_bytes(tmp / "vk_pso_v1.bin");
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, data);
}

}  // namespace
}  // namespace zo
