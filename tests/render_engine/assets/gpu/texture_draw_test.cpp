// Textures made by texture preparation, drawn on lavapipe (validation and synchronisation
// validation on) and compared with the CPU decode of the same blocks: a wrong block layout, row
// pitch or format shows as a picture that differs.
#include <gtest/gtest.h>

#include "ox_formats/bc_codecs.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/mesh_textures.h"
#include "render_engine/assets/texture_sources.h"
#include "render_engine/assets/texture_fixture.h"

ZO_DECLARE_EMBEDDED(zo_spv_fullscreen_vert)
ZO_DECLARE_EMBEDDED(zo_spv_texel_copy_frag)

namespace zo {
namespace {

using gpu::test::Rgba8Image;
using test::Rgba8Image;
using test::TempDir;
using test::encode_png;
using test::matches_image;
using test::pattern_image;
using test::source;
using test::write_archive;

struct TextureDraw : gpu::test::VulkanFixture {
    TempDir temp;
    PackSet packs;

    void SetUp() override {
        VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(gpu::device_features(device) & gpu::FeatureTextureCompressionBc) << "lavapipe offers BC";
        set_texture_disk_cache_dir(std::nullopt);
        write_archive(temp / "01_test.zpak",
                      {source("maps/rock.png", encode_png(pattern_image(20, 12))),
                       source("maps/rock_n.png", encode_png(pattern_image(16, 8)))});
        auto set = open_pack_set(temp.path);
        ASSERT_TRUE(set) << error_text(set.error());
        packs = std::move(*set);
    }

    // Level 0 of `view`, drawn texel for texel into a w x h target of `format`.
    Rgba8Image draw(const SharedTextureView& view, uint32_t w, uint32_t h, gpu::TextureFormat format) {
        using namespace gpu;
        auto bgl = *create_bind_group_layout(device, {"texel_copy_bgl",
                                                      {texture_entry(0, ShaderStageFragment, TextureSampleType::Float),
                                                       sampler_entry(1, ShaderStageFragment, SamplerBindingType::NonFiltering)}});
        auto sampler = *create_sampler(device, {});
        RenderPipelineDescriptor rp;
        rp.label = "texel_copy_pipeline";
        rp.layout = *create_pipeline_layout(device, {"texel_copy_pl", {bgl}});
        rp.vertex.module = *gpu::test::shader(device, "sh_fullscreen_vs", zo_spv_fullscreen_vert, zo_spv_fullscreen_vert_size);
        rp.fragment = FragmentState{*gpu::test::shader(device, "sh_texel_copy_fs", zo_spv_texel_copy_frag, zo_spv_texel_copy_frag_size),
                                    "main", {ColorTargetState{format, std::nullopt, ColorWriteAll}}};
        auto pipeline = create_render_pipeline(device, rp);
        EXPECT_TRUE(pipeline) << error_text(pipeline.error());
        auto target = *create_texture(device, gpu::test::texture_2d("texel_copy_target", w, h, format,
                                                               TextureUsageRenderAttachment | TextureUsageCopySrc));
        auto target_view = *create_texture_view(device, target);
        auto bg = *create_bind_group(device, {"texel_copy_bg", bgl, {bind_view(0, view->view), bind_sampler(1, sampler)}});
        auto enc = create_command_encoder(device, "texel_copy");
        auto pass = begin_render_pass(enc, {"Pass_TexelCopy", {{target_view, {}, LoadOp::Clear, StoreOp::Store, {0, 0, 0, 0}}}, {}});
        set_pipeline(pass, *pipeline);
        set_bind_group(pass, 0, bg);
        gpu::draw(pass, 3);
        end_render_pass(pass);
        auto cb = finish(std::move(enc));
        EXPECT_TRUE(cb) << error_text(cb.error());
        EXPECT_TRUE(queue_submit(queue, {*cb}));
        return gpu::test::read_rgba8(device, queue, target);
    }

    static Rgba8Image picture(const RgbaImage& level) { return {level.width, level.height, level.pixels}; }
};

TEST_F(TextureDraw, Bc7ColourMatchesItsCpuDecode) {
    std::optional<std::vector<uint8_t>> source;
    std::optional<RgbaMipChain> chain;
    PreparedTexture prepared = prepare_texture(packs, "maps/rock.png", false, TextureKind::Color, true, source, chain);
    ASSERT_TRUE(std::holds_alternative<OxBcTexture>(prepared));
    const OxBcTexture& bc = std::get<OxBcTexture>(prepared);
    ASSERT_EQ(bc.format, kOxBcBc7Srgb);
    auto view = create_prepared_texture(device, queue, "maps/rock.png", prepared);
    ASSERT_TRUE(view) << error_text(view.error());
    auto expected = ox_bc_decode_rgba8(bc);
    ASSERT_TRUE(expected);
    // sRGB texels sampled to linear and stored back to sRGB round-trip within one step.
    EXPECT_TRUE(matches_image(draw(*view, 20, 12, gpu::TextureFormat::Rgba8UnormSrgb), picture(expected->levels[0]),
                              "render_engine/assets/bc7_colour", 1));
}

TEST_F(TextureDraw, Bc5NormalMatchesItsCpuDecode) {
    std::optional<std::vector<uint8_t>> source;
    std::optional<RgbaMipChain> chain;
    PreparedTexture prepared = prepare_texture(packs, "maps/rock_n.png", false, TextureKind::Normal, true, source, chain);
    ASSERT_TRUE(std::holds_alternative<OxBcTexture>(prepared));
    const OxBcTexture& bc = std::get<OxBcTexture>(prepared);
    ASSERT_EQ(bc.format, kOxBcBc5);
    auto view = create_prepared_texture(device, queue, "maps/rock_n.png", prepared);
    ASSERT_TRUE(view) << error_text(view.error());
    auto expected = ox_bc_decode_rgba8(bc);
    ASSERT_TRUE(expected);
    // The GPU samples BC5 as (r, g, 0, 1); the CPU decode rebuilds blue, which is not compared.
    // Its palette is interpolated in float, the CPU's in integers: one step apart at most.
    Rgba8Image want = picture(expected->levels[0]);
    for (size_t i = 0; i < want.pixels.size(); i += 4) want.pixels[i + 2] = 0, want.pixels[i + 3] = 255;
    EXPECT_TRUE(matches_image(draw(*view, 16, 8, gpu::TextureFormat::Rgba8Unorm), want, "render_engine/assets/bc5_normal", 1));
}

TEST_F(TextureDraw, FallbackMaskSamplesAsItsBytes) {
    auto view = create_solid_texture(device, queue, kFallbackMaskRgba, false, kFallbackMaskLabel);
    ASSERT_TRUE(view) << error_text(view.error());
    // (0.149, 1.0, 0.0, 0.424) in the shader, stored as bytes again.
    EXPECT_EQ(draw(*view, 1, 1, gpu::TextureFormat::Rgba8Unorm).at(0, 0), (std::array<uint8_t, 4>{38, 255, 0, 108}));
}

}  // namespace
}  // namespace zo
