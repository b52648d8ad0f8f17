// The whole pipeline block on lavapipe with the validation layer and its synchronisation checks on:
// every module, layout and pipeline must be accepted without a single message.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "pipeline_test_support.h"
#include "platform/file_io.h"
#include "platform/log.h"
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

// A blob that is not this device's cache (another device, another driver version, another header
// version, cut short, or noise) is ignored with one log line naming it, makes the start cold, and
// the save puts the driver's own data in its place.
TEST_F(LavapipePipelines, AForeignOrBrokenBlobIsIgnoredWithOneLineAndRewritten) {
    // This device's own header, as the driver writes it.
    auto fresh = load_pipeline_cache_in(device, std::nullopt);
    ASSERT_TRUE(fresh.cache);
    const std::vector<uint8_t> own = gpu::pipeline_cache_data(device, fresh.cache);
    save_vk_pipeline_cache(device, fresh);
    ASSERT_GE(own.size(), kVkBlobMinBytes);
    auto patched = [&](size_t at, uint8_t delta) {
        auto b = own;
        b.resize(2048, 0x5A);  // enough to pass for a warm blob
        b[at] = static_cast<uint8_t>(b[at] + delta);
        return b;
    };
    std::vector<uint8_t> noise(4096);
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);
    struct Case { const char* name; std::vector<uint8_t> bytes; };
    const Case cases[] = {
        {"another header version", patched(4, 1)},
        {"another vendor", patched(8, 1)},
        {"another device", patched(12, 1)},
        {"another driver version", patched(16, 1)},
        {"cut inside the header", std::vector<uint8_t>(own.begin(), own.begin() + 20)},
        {"noise", noise},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = tmp / "vk_pso_v1.bin";
        ASSERT_TRUE(write_file_in_place(path, c.bytes));
        std::vector<std::string> lines;
        set_log_sink([&](std::string_view line) { lines.emplace_back(line); });
        auto state = load_pipeline_cache_in(device, tmp.path);
        set_log_sink({});
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_NE(lines[0].find(path.string()), std::string::npos) << lines[0];
        ASSERT_TRUE(state.cache) << "an empty cache instead of an error";
        EXPECT_FALSE(state.blob);
        EXPECT_FALSE(state.warm);
        EXPECT_FALSE(state.keeps_nothing);
        const auto saved = save_vk_pipeline_cache(device, state);
        EXPECT_TRUE(saved.written);
        auto on_disk = read_file_bytes(path);
        ASSERT_TRUE(on_disk);
        EXPECT_EQ(*on_disk, own) << "the driver's own data replaces it";
    }
}

// The software drivers keep nothing in their caches: lavapipe's blob is the bare header, and
// SwiftShader hands back its header with whatever it was given behind it. Start after start the
// file stays the driver's bare header, each start knows the device keeps no pipelines (so it
// promises no faster "next launch") and writes nothing; a file that grew a header a start under
// the old rule is never called warm and does not grow.
TEST_F(LavapipePipelines, ABareHeaderBlobMeansTheDeviceKeepsNothing) {
    const auto path = tmp / "vk_pso_v1.bin";
    // The driver's data from a fresh cache: the blob a boot saves here (the first test builds all
    // pipelines through the cache and checks it loads back).
    auto first = load_pipeline_cache_in(device, std::nullopt);
    ASSERT_TRUE(first.cache);
    const std::vector<uint8_t> header = gpu::pipeline_cache_data(device, first.cache);
    ASSERT_TRUE(write_file_in_place(path, header));
    save_vk_pipeline_cache(device, first);
    if (header.size() >= kVkBlobWarmBytes) GTEST_SKIP() << "this driver keeps pipelines in its cache";
    for (int start = 0; start < 40; ++start) {
        SCOPED_TRACE(start);
        auto state = load_pipeline_cache_in(device, tmp.path);
        ASSERT_TRUE(state.blob);
        EXPECT_TRUE(state.keeps_nothing);
        EXPECT_FALSE(state.warm);
        const auto saved = save_vk_pipeline_cache(device, state);
        EXPECT_FALSE(saved.written);
        EXPECT_EQ(saved.why_not, "unchanged");
        EXPECT_EQ(describe_pipeline_cache(state, saved),
                  fmt::format("pipeline cache {}: loaded {} bytes (no pipelines in it: this device keeps none), "
                              "not saved (unchanged, {} bytes)",
                              path.string(), header.size(), header.size()));
        ASSERT_EQ(read_file_bytes(path), header);
    }
    std::vector<uint8_t> grown = header;
    for (int i = 0; i < 40; ++i) grown.insert(grown.end(), header.begin(), header.end());
    ASSERT_TRUE(write_file_in_place(path, grown));
    auto state = load_pipeline_cache_in(device, tmp.path);
    EXPECT_FALSE(state.warm);
    save_vk_pipeline_cache(device, state);
    auto after = read_file_bytes(path);
    ASSERT_TRUE(after);
    EXPECT_LE(after->size(), grown.size());
    ASSERT_TRUE(write_file_in_place(path, header));

    BootProgress again;
    EnginePipelines block = build_boot_pipelines_in(device, gpu::TextureFormat::Bgra8UnormSrgb, 1, &again, tmp.path);
    EXPECT_EQ(boot_status_text(again).second, "Building GPU pipelines (63/63)...");
    release_engine_pipelines(block);
}

}  // namespace
}  // namespace zo
