// The atlas upload on a real Vulkan device (lavapipe), with validation on.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/gpu_test_support.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace zo {
namespace {

using AtlasOnVulkan = gpu::test::VulkanFixture;

size_t first_difference(const uint8_t* a, const uint8_t* b, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (a[i] != b[i]) return i;
    return n;
}

// What the CPU store holds of the blocks the next upload writes, copied into `written`.
void keep_dirty_blocks(const TextAtlas& atlas, std::vector<uint8_t>& written) {
    for (const AtlasRect& r : atlas.dirty_rects)
        for (uint32_t j = 0; j < r.height; ++j) {
            const size_t at = size_t{r.y + j} * kAtlasRowBytes + size_t{r.x} * 4;
            std::memcpy(written.data() + at, atlas.pixels.data() + at, size_t{r.width} * 4);
        }
}

TEST_F(AtlasOnVulkan, ReadBackEqualsEveryTexelWrittenAfterTheBootsAndAFramesUploads) {
    auto desc = ui_atlas_texture_descriptor();
    desc.usage |= gpu::TextureUsageCopySrc;
    auto texture = gpu::create_texture(device, desc);
    ASSERT_TRUE(texture) << error_text(texture.error());

    auto built = ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    ASSERT_TRUE(built) << error_text(built.error());
    TextAtlas atlas = std::move(*built);
    // The CPU store gives its pages back after each upload: the test keeps its own copy.
    std::vector<uint8_t> written(kAtlasBytes, 0);
    keep_dirty_blocks(atlas, written);
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, *texture));

    // A second frame adds glyphs and an image; only their blocks go up.
    ui_measure_text(atlas, 1, 33.0f, "Sphinx of black quartz");
    ui_glyph(atlas, 3, 40.0f, '9');
    RgbaImage img{9, 7, std::vector<uint8_t>(9 * 7 * 4)};
    for (size_t i = 0; i < img.pixels.size(); ++i) img.pixels[i] = static_cast<uint8_t>(i * 37);
    ASSERT_TRUE(ui_atlas_insert_image(atlas, "ui:pattern", img));
    ASSERT_TRUE(atlas.dirty_rows.dirty);
    ASSERT_LT(atlas.dirty_rows.end - atlas.dirty_rows.first, 8192u);
    keep_dirty_blocks(atlas, written);
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, *texture));

    const auto image = gpu::test::read_rgba8(device, queue, *texture);
    ASSERT_EQ(image.pixels.size(), kAtlasBytes);
    const size_t diff = first_difference(image.pixels.data(), written.data(), kAtlasBytes);
    EXPECT_EQ(diff, kAtlasBytes) << "first difference at texel (" << (diff % kAtlasRowBytes) / 4 << ", "
                                 << diff / kAtlasRowBytes << ")";
}

}  // namespace
}  // namespace zo
