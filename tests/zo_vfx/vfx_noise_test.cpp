#include "zo_vfx/vfx_noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <thread>
#include <vector>

#include "render_engine/assets/asset_test_support.h"

namespace zo {
namespace {

std::array<int, 4> pixel(std::span<const uint8_t> image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image[(size_t{y} * kVfxNoiseSide + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(FireNoise, KnownPixels) {
    // Values given with the generator's definition, not taken from this code.
    const std::span<const uint8_t> image = fire_packed_noise_image();
    ASSERT_EQ(image.size(), 262144u);
    EXPECT_EQ(pixel(image, 0, 0), (std::array<int, 4>{170, 129, 114, 227}));
    EXPECT_EQ(pixel(image, 255, 255), (std::array<int, 4>{169, 131, 113, 224}));
    EXPECT_EQ(pixel(image, 128, 64), (std::array<int, 4>{140, 171, 172, 42}));
}

TEST(FireNoise, TheNoisesRepeatWithTheirPeriodsSoTheImageTiles) {
    struct Case {
        uint32_t px, py;
    };
    const Case cases[] = {{3, 2}, {6, 3}, {5, 4}, {8, 8}};
    for (const Case& c : cases) {
        for (float x : {0.1f, 0.73f, 2.4f})
            for (float y : {0.05f, 1.5f}) {
                SCOPED_TRACE(testing::Message() << c.px << "x" << c.py << " at " << x << "," << y);
                const float px = static_cast<float>(c.px), py = static_cast<float>(c.py);
                const float n = noise_gradient(x, y, c.px, c.py, 0x1234u);
                EXPECT_NEAR(noise_gradient(x + px, y, c.px, c.py, 0x1234u), n, 1e-5f);
                EXPECT_NEAR(noise_gradient(x - px, y + py, c.px, c.py, 0x1234u), n, 1e-5f);
                const float f = noise_cellular(x, y, c.px, c.py, 1, 2);
                EXPECT_NEAR(noise_cellular(x + px, y - py, c.px, c.py, 1, 2), f, 1e-5f);
            }
    }
    // Negative cells wrap into 0..p-1 like positive ones.
    EXPECT_EQ(noise_cell_hash(-1, -3, 3, 2, 7), noise_cell_hash(2, 1, 3, 2, 7));
    // Across the wrap (column 255 to 0, row 255 to 0) the image changes no more than between any
    // two neighbours inside it.
    const auto image = fire_packed_noise_image();
    int inside = 0, across = 0;
    for (uint32_t i = 0; i < kVfxNoiseSide; ++i)
        for (int ch = 0; ch < 4; ++ch) {
            inside = std::max({inside, std::abs(pixel(image, 1, i)[ch] - pixel(image, 0, i)[ch]),
                               std::abs(pixel(image, i, 1)[ch] - pixel(image, i, 0)[ch])});
            across = std::max({across, std::abs(pixel(image, 255, i)[ch] - pixel(image, 0, i)[ch]),
                               std::abs(pixel(image, i, 255)[ch] - pixel(image, i, 0)[ch])});
        }
    EXPECT_LE(across, inside + 2);
}

TEST(FireNoise, ConcurrentFirstCallersShareOneImageAndEachUploadMakesItsOwnTexture) {
    std::vector<const uint8_t*> seen(4);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = fire_packed_noise_image().data(); });
    for (auto& t : threads) t.join();
    for (const uint8_t* p : seen) EXPECT_EQ(p, seen[0]);

    test::NullGpu gpu = test::make_null_gpu();
    auto a = vfx_upload_noise_texture(gpu.device, gpu.queue, "vfx_fire_packed_256");
    auto b = vfx_upload_noise_texture(gpu.device, gpu.queue, "boot_splash_fire_packed_256");
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->texture, b->texture);
    const gpu::TextureDescriptor d = gpu::texture_descriptor(gpu.device, a->texture);
    EXPECT_EQ(d.label, "vfx_fire_packed_256");
    EXPECT_EQ(d.size.width, 256u);
    EXPECT_EQ(d.size.height, 256u);
    EXPECT_EQ(d.mip_level_count, 1u);
    EXPECT_EQ(d.format, gpu::TextureFormat::Rgba8Unorm);
    const auto log = gpu::null_backend_log(gpu.device);
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "write_texture vfx_fire_packed_256 mip 0 256x256x1 bytes_per_row 1024 rows_per_image 256"),
              log.end());
}

}  // namespace
}  // namespace zo
