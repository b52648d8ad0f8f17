// The frame interface's conventions as the shaders compute them: the map rim fade and the packed
// word, rendered on lavapipe and read back.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"

ZO_DECLARE_EMBEDDED(zo_spv_frame_conventions_frag)

namespace zo {
namespace {

struct FrameConventions : gpu::test::VulkanFixture {};

TEST_F(FrameConventions, RimFadeAndPackedWordAsTheShadersReadThem) {
    using namespace gpu;
    constexpr uint32_t kW = 64, kH = 16;
    GlobalFrameUniforms frame;
    frame.camera_pos_time = {9.0f, 3.0f, 118.0f, 0.0f};  // close: the horizon term stays 1
    frame.fish_count_daylight.x = static_cast<float>(pack_frame_word(3, 2, 7, true));
    auto ubo = *create_buffer_init(device, "frame_ub",
                                   {reinterpret_cast<const uint8_t*>(&frame), sizeof(frame)}, BufferUsageUniform);
    auto e = uniform_entry(0, ShaderStageFragment);
    e.buffer.min_binding_size = kGlobalFrameUniformsSize - 16;  // declared without royale_zone
    auto bgl = *create_bind_group_layout(device, {"frame_bgl", {e}});
    auto bg = *create_bind_group(device, {"frame_bg", bgl, {bind_buffer(0, ubo)}});
    auto layout = *create_pipeline_layout(device, {"frame_pl", {bgl}});

    ShaderModule vs{};
    for (const auto& entry : embedded_shader_entries(kShPostAcesCas))
        if (entry.entry == "vs_fullscreen") vs = *create_shader_module(device, {"sh_post_aces_cas", entry.spirv});
    auto fs = *gpu::test::shader(device, "frame_conventions", zo_spv_frame_conventions_frag, zo_spv_frame_conventions_frag_size);
    RenderPipelineDescriptor pd;
    pd.label = "frame_conventions";
    pd.layout = layout;
    pd.vertex = {vs, "vs_fullscreen", {}};
    pd.fragment = FragmentState{fs, "main", {ColorTargetState{TextureFormat::Rgba8Unorm, std::nullopt, ColorWriteAll}}};
    auto pipeline = create_render_pipeline(device, pd);
    ASSERT_TRUE(pipeline) << error_text(pipeline.error());

    auto target = *create_texture(device, gpu::test::texture_2d("strip", kW, kH, TextureFormat::Rgba8Unorm,
                                                                 TextureUsageRenderAttachment | TextureUsageCopySrc));
    auto view = *create_texture_view(device, target);
    auto enc = create_command_encoder(device, "draw");
    auto pass = begin_render_pass(enc, {"strip", {{view, {}, LoadOp::Clear, StoreOp::Store, {1, 0, 1, 1}}}, std::nullopt});
    set_pipeline(pass, *pipeline);
    set_bind_group(pass, 0, bg);
    draw(pass, 3);
    end_render_pass(pass);
    auto cb = finish(std::move(enc));
    ASSERT_TRUE(cb) << error_text(cb.error());
    ASSERT_TRUE(queue_submit(queue, {*cb}));
    auto image = gpu::test::read_rgba8(device, queue, target);

    // 1.0 from the nearest edge is black; 9.0 from it (n <= 0 here) is fully visible.
    EXPECT_EQ(image.at(4, 0)[0], 0);
    EXPECT_EQ(image.at(36, 0)[0], 255);
    // 3 fish wakes, water quality 2, map 7, fast-low on.
    EXPECT_EQ(image.at(10, 12), (std::array<uint8_t, 4>{48, 170, 7, 255}));
    EXPECT_TRUE(gpu::test::matches_golden(image, "render_engine/pipelines/sets/goldens/frame_conventions.png", 2));
}

}  // namespace
}  // namespace zo
