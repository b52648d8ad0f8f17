// The post-processing shader on lavapipe: the numerically fixed outputs of the tone mapping, the
// G-buffer decoding, the bloom threshold, the motion-blur tiles and the full-screen map dimming,
// and one frame of every pass of the chain with zero validation messages.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "platform/embedded.h"
#include "render_engine/pipelines/post_variants.h"
#include "shader_pass_fixture.h"


namespace zo::test {
namespace {

// Slots of the vfx/UI pipeline set.
constexpr size_t kGtao = 8, kAoTemporal = 9, kDenoise = 10, kBloomKaris = 11, kBloomDown = 12, kBloomUp = 13,
                 kTsr = 14, kBackdropBlur = 15, kTooltipBlur = 16, kCompositeBlit = 17, kWardrobeBlit = 18,
                 kFinal = 19, kTileH = 25, kTileV = 26, kNeighborMax = 27;

uint32_t flag_word(uint32_t map_blur_thousandths, uint32_t extra = 0) { return (map_blur_thousandths & 0x7FFu) << 4 | extra; }

struct PostShaderTest : ShaderPassFixture {
    PostUniforms post;
    gpu::Buffer post_ubuf;
    gpu::TextureView shadow_view;

    void SetUp() override {
        ShaderPassFixture::SetUp();
        if (HasFatalFailure()) return;
        const glm::vec3 eye(0.0f, 2.0f, 6.0f), at(0.0f, 1.0f, 0.0f);
        glm::mat4 view = glm::lookAtRH(eye, at, glm::vec3(0.0f, 1.0f, 0.0f));
        const float focal = 1.7320508f, near = 0.1f, far = 400.0f;
        glm::mat4 proj(0.0f);
        proj[0][0] = proj[1][1] = focal;
        proj[2][2] = far / (near - far);
        proj[2][3] = -1.0f;
        proj[3][2] = -(far * near) / (far - near);
        post.unjittered_vp = post.prev_unjittered_vp = proj * view;
        post.inv_unjittered_vp = glm::inverse(post.unjittered_vp);
        post.view_mat = view;
        post.light_view_proj = post.unjittered_vp;
        post.cam_pos_and_reset = glm::vec4(eye, 0.0f);
        post.cam_fwd_and_focus = glm::vec4(glm::normalize(at - eye), 0.0f);
        post.proj_tan_and_flags = {1.0f / focal, 1.0f / focal, 0.0f, 0.0f};
        post.sun_dir_and_daylight = {0.3f, 0.9f, 0.2f, 0.8f};
        post.calibration_params = {0.0f, 1.0f, 2.2f, 0.0f};  // neutral brightness, contrast, gamma; no vignette
        post.extra_optics = {0.0f, 0.0f, 0.0f, 10.0f};
        post.blur_params = {5.0f, 0.0f, 3.0f, 1.0f};
        post_ubuf = *gpu::create_buffer(device, {"post_ubuf", sizeof(PostUniforms),
                                                 gpu::BufferUsageUniform | gpu::BufferUsageCopyDst});
        auto shadow = *gpu::create_texture(device, gpu::test::texture_2d("shadow_map", 4, 4, gpu::TextureFormat::Depth32Float,
                                                                         gpu::TextureUsageTextureBinding));
        shadow_view = *gpu::create_texture_view(device, shadow);
    }

    // A post bind group: inputs 0-6 (unset ones get a black 4x4 texture) and the current uniforms.
    gpu::BindGroup group(std::vector<std::pair<int, gpu::TextureView>> inputs) {
        EXPECT_TRUE(gpu::queue_write_buffer(queue, post_ubuf, 0, raw_bytes(post)));
        gpu::TextureView in[7];
        for (auto& [i, v] : inputs) in[i] = v;
        for (auto& v : in)
            if (!v) v = constant_texture("unused_input", 4, 4, glm::vec4(0.0f));
        return *gpu::create_bind_group(
            device, {"post_test_bg", bgls.post_bgl,
                     {gpu::bind_view(0, in[0]), gpu::bind_view(1, in[1]), gpu::bind_view(2, in[2]),
                      gpu::bind_view(3, in[3]), gpu::bind_view(4, in[4]), gpu::bind_sampler(5, linear_clamp),
                      gpu::bind_buffer(6, post_ubuf), gpu::bind_view(7, in[5]), gpu::bind_view(8, shadow_view),
                      gpu::bind_view(9, in[6])}});
    }

    gpu::test::RgbaF32Image run(size_t slot, uint32_t w, uint32_t h, std::vector<std::pair<int, gpu::TextureView>> inputs) {
        auto out = target(w, h);
        draw(out, vfx_ui_pipeline(slot, gpu::TextureFormat::Rgba16Float), group(std::move(inputs)));
        return read(out);
    }
};

TEST_F(PostShaderTest, ToneMapIsBlackAtOrBelowTheFloorInEveryMode) {
    // The UI backdrop blur outputs the tone map of its (uniform) input with nothing added.
    struct Case {
        float value;
        bool black;
    };
    const Case cases[] = {{0.0f, true}, {0.0001f, true}, {0.00015f, true}, {0.02f, false}, {0.18f, false}};
    for (float mode : {0.0f, 1.0f, 2.0f}) {
        post.blur_params.y = mode;
        float previous = -1.0f;
        for (const auto& c : cases) {
            auto img = run(kBackdropBlur, 8, 8, {{0, constant_texture("hdr", 16, 16, glm::vec4(c.value, c.value, c.value, 1.0f))}});
            const float* p = img.at(4, 4);
            SCOPED_TRACE(testing::Message() << "mode " << mode << " value " << c.value);
            if (c.black) {
                EXPECT_EQ(p[0], 0.0f);
                EXPECT_EQ(p[1], 0.0f);
                EXPECT_EQ(p[2], 0.0f);
            } else {
                EXPECT_GT(std::max({p[0], p[1], p[2]}), 0.0f);
            }
            EXPECT_GE(p[1], previous);  // brighter in, brighter out
            previous = p[1];
        }
    }
    // Mid grey lands mid-scale, and a bright input stays below white.
    post.blur_params.y = 1.0f;
    auto grey = run(kBackdropBlur, 8, 8, {{0, constant_texture("hdr", 16, 16, glm::vec4(0.18f, 0.18f, 0.18f, 1.0f))}});
    EXPECT_GT(grey.at(4, 4)[1], 0.05f);
    EXPECT_LT(grey.at(4, 4)[1], 0.5f);
    auto bright = run(kBackdropBlur, 8, 8, {{0, constant_texture("hdr", 16, 16, glm::vec4(40.0f, 40.0f, 40.0f, 1.0f))}});
    EXPECT_LE(bright.at(4, 4)[1], 1.0f);
    EXPECT_GT(bright.at(4, 4)[1], 0.9f);
}

TEST_F(PostShaderTest, GBufferAlphaAbove500IsSky) {
    // The ambient-occlusion pass returns (0, 0, 0, 1) for sky; the pixel just below the line is a
    // surface (at the clamped depth 240) and collects indirect light from the bright scene.
    post.lens_fx_params.w = 2.0f;        // AO quality 2
    post.proj_tan_and_flags.z = 1.0f;    // indirect light on
    auto hdr = constant_texture("hdr", 16, 16, glm::vec4(4.0f, 4.0f, 4.0f, 1.0f));
    for (float alpha : {499.5f, 500.5f, 9999.0f}) {  // exact in half floats
        // A surface facing up with a ridge of nearer pixels around it.
        auto gbuf = float_texture("gbuf", 16, 16, [alpha](uint32_t x, uint32_t) {
            return glm::vec4(0.0f, 1.0f, 0.0f, x % 4 == 0 ? alpha - 0.5f : alpha);
        });
        post.cam_fwd_and_focus.w = 0.0f;
        auto img = run(kGtao, 16, 16, {{0, hdr}, {1, gbuf}});
        const float* p = img.at(6, 6);
        SCOPED_TRACE(alpha);
        if (alpha > 500.0f) {
            EXPECT_EQ(p[0], 0.0f);
            EXPECT_EQ(p[3], 1.0f);
        } else {
            EXPECT_GT(p[0] + p[1] + p[2], 0.0f);
        }
    }
    // Denoise: a sky centre gives (0, 0, 0, 1) whatever the accumulated value.
    auto noisy = constant_texture("aogi", 8, 8, glm::vec4(0.3f, 0.2f, 0.1f, 0.6f));
    auto sky = constant_texture("gbuf", 8, 8, glm::vec4(0.0f, 1.0f, 0.0f, 600.0f));
    auto d = run(kDenoise, 8, 8, {{0, noisy}, {1, sky}});
    EXPECT_EQ(d.at(4, 4)[0], 0.0f);
    EXPECT_EQ(d.at(4, 4)[3], 1.0f);
}

TEST_F(PostShaderTest, BloomThresholdAndClamp) {
    struct Case {
        float value;
        float expect;  // < 0: positive; otherwise exactly this
    };
    // 1.06 - 0.56 = 0.5 is the knee's foot: nothing there or below.
    const Case cases[] = {{0.3f, 0.0f}, {0.5f, 0.0f}, {0.9f, -1.0f}, {1.5f, -1.0f}};
    for (const auto& c : cases) {
        auto img = run(kBloomKaris, 8, 8, {{0, constant_texture("hdr", 16, 16, glm::vec4(c.value, c.value, c.value, 1.0f))}});
        SCOPED_TRACE(c.value);
        if (c.expect >= 0.0f) EXPECT_EQ(img.at(4, 4)[0], c.expect);
        else EXPECT_GT(img.at(4, 4)[0], 0.0f);
        EXPECT_EQ(img.at(4, 4)[3], 1.0f);
    }
    // Brighter than 28 is clamped first: 28 and 1000 bloom alike.
    auto a = run(kBloomKaris, 8, 8, {{0, constant_texture("hdr", 16, 16, glm::vec4(28.0f, 28.0f, 28.0f, 1.0f))}});
    auto b = run(kBloomKaris, 8, 8, {{0, constant_texture("hdr", 16, 16, glm::vec4(1000.0f, 1000.0f, 1000.0f, 1.0f))}});
    EXPECT_NEAR(a.at(4, 4)[0], b.at(4, 4)[0], 1e-2f);
    EXPECT_LT(a.at(4, 4)[0], 28.0f);
}

TEST_F(PostShaderTest, MotionBlurTileEdgeFollowsTheVelocityHeight) {
    struct Case {
        uint32_t lines, edge;
    };
    const Case cases[] = {{1080, 48}, {2160, 96}, {480, 24}};
    post.extra_optics.x = 2.0f;  // half shutter 1
    for (const auto& c : cases) {
        const uint32_t width = 3 * c.edge;
        post.jitter_and_out_inv = {0.0f, 0.0f, 1.0f / width, 1.0f / c.lines};
        auto gbuf = constant_texture("gbuf", width, c.lines, glm::vec4(0.0f, 1.0f, 0.0f, 10.0f));
        for (uint32_t mover : {c.edge - 1, c.edge}) {
            auto vel = float_texture("vel", width, c.lines, [mover](uint32_t x, uint32_t) {
                return x == mover ? glm::vec4(0.05f, 0.0f, 0.0f, 0.0f) : glm::vec4(0.0f);
            });
            auto img = run(kTileH, 3, c.lines, {{0, gbuf}, {5, vel}});
            SCOPED_TRACE(testing::Message() << c.lines << " lines, mover at " << mover);
            uint32_t tile = mover / c.edge;
            EXPECT_GT(img.at(tile, 7)[0], 0.1f);
            EXPECT_EQ(img.at(1 - tile, 7)[0], 0.0f);
            EXPECT_EQ(img.at(2, 7)[0], 0.0f);
            EXPECT_EQ(img.at(tile, 7)[2], 0.0f);    // the still pixels' minimum speed
            EXPECT_NEAR(img.at(tile, 7)[3], 10.0f, 0.01f);  // the mover's depth
            EXPECT_EQ(img.at(2, 7)[3], 240.0f);     // nothing moved: the far limit
        }
    }
}

TEST_F(PostShaderTest, FullScreenMapBlurDimsTheWorldToAboutFivePercent) {
    // A grey world and its blurred copy; no vignette, neutral calibration, no sharpening.
    auto hdr = constant_texture("hdr", 16, 16, glm::vec4(0.3f, 0.3f, 0.3f, 1.0f));
    auto gbuf = constant_texture("gbuf", 16, 16, glm::vec4(0.0f, 1.0f, 0.0f, 10.0f));
    post.jitter_and_out_inv = {0.0f, 0.0f, 1.0f / 16, 1.0f / 16};
    post.fog_and_extra.w = static_cast<float>(flag_word(0));
    auto clear = run(kFinal, 16, 16, {{0, hdr}, {2, gbuf}});
    const float base = clear.at(8, 8)[1];
    ASSERT_GT(base, 0.1f);
    auto blurred = constant_texture("backdrop", 8, 8, glm::vec4(base, base, base, 1.0f));
    for (uint32_t thousandths : {1000u, 1500u}) {
        post.fog_and_extra.w = static_cast<float>(flag_word(thousandths));
        auto dim = run(kFinal, 16, 16, {{0, hdr}, {2, gbuf}, {3, blurred}});
        SCOPED_TRACE(thousandths);
        // colour x 0.055, greyed towards (1, 0.985, 0.965), plus a faint lift of 0.0115; the mean
        // over the picture cancels the dither.
        float red = 0.0f, blue = 0.0f;
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 16; ++x) red += dim.at(x, y)[0] / 256.0f, blue += dim.at(x, y)[2] / 256.0f;
        EXPECT_NEAR((red - 0.0115f) / base, 0.055f, 0.003f);
        EXPECT_NEAR((blue - 0.0104f) / base, 0.055f * (0.1f + 0.9f * 0.965f), 0.003f);
    }
}

TEST_F(PostShaderTest, StageBackdropPassesTheFinalPassUntouched) {
    auto hdr = float_texture("hdr", 16, 16, [](uint32_t x, uint32_t y) { return glm::vec4(x / 15.0f, y / 15.0f, 1.4f, 1.0f); });
    auto sky = constant_texture("gbuf", 16, 16, glm::vec4(0.0f, 1.0f, 0.0f, 9999.0f));
    post.jitter_and_out_inv = {0.0f, 0.0f, 1.0f / 16, 1.0f / 16};
    post.fog_and_extra.w = static_cast<float>(flag_word(0, 1u << 16));
    post.extra_optics = {5.0f, 1.0f, 0.1f, 10.0f};  // motion blur, depth of field, lens distortion on
    post.texel_and_sharpness.z = 1.0f;
    auto img = run(kFinal, 16, 16, {{0, hdr}, {2, sky}});
    for (uint32_t y : {0u, 7u, 15u})
        for (uint32_t x : {0u, 9u, 15u}) {
            EXPECT_NEAR(img.at(x, y)[0], x / 15.0f, 2e-3f);
            EXPECT_NEAR(img.at(x, y)[1], y / 15.0f, 2e-3f);
            EXPECT_EQ(img.at(x, y)[2], 1.0f);
        }
}

TEST_F(PostShaderTest, TemporalPassesHonourHistoryResetAndReprojectionLimits) {
    auto current = constant_texture("aogi_now", 8, 8, glm::vec4(0.8f, 0.0f, 0.0f, 0.9f));
    auto history = constant_texture("aogi_then", 8, 8, glm::vec4(0.0f, 0.0f, 0.0f, 0.1f));
    auto gbuf = constant_texture("gbuf", 8, 8, glm::vec4(0.0f, 1.0f, 0.0f, 10.0f));
    struct Case {
        float reset, velocity;
        bool raw;
    };
    // A velocity of 1.6 UV is never reprojected; a still pixel blends in its history.
    const Case cases[] = {{1.0f, 0.0f, true}, {0.0f, 1.6f, true}, {0.0f, 0.0f, false}};
    for (const auto& c : cases) {
        post.cam_pos_and_reset.w = c.reset;
        auto vel = constant_texture("vel", 8, 8, glm::vec4(c.velocity, 0.0f, 0.0f, 0.0f));
        auto img = run(kAoTemporal, 8, 8, {{0, current}, {1, gbuf}, {2, history}, {5, vel}});
        SCOPED_TRACE(testing::Message() << "reset " << c.reset << " velocity " << c.velocity);
        if (c.raw) EXPECT_NEAR(img.at(4, 4)[0], 0.8f, 1e-3f);
        else EXPECT_LT(img.at(4, 4)[0], 0.79f);  // the history (0), clipped to the box, pulls it down
    }
}

TEST_F(PostShaderTest, TemporalResolveWithoutHistoryPassesTheSceneAndMarksEffects) {
    // Native size, no screen-space effect: history reset (mode 0), the spatial mode (1) and the raw
    // mode (5) all give the scene back; where the full scene differs from the opaque one the
    // alpha carries the effect mask.
    const glm::vec4 colour(0.6f, 0.4f, 0.2f, 1.0f);
    auto hdr = constant_texture("hdr", 16, 16, colour);
    auto gbuf = constant_texture("gbuf", 16, 16, glm::vec4(0.0f, 1.0f, 0.0f, 12.0f));
    auto aogi = constant_texture("aogi", 8, 8, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    auto opaque_near = constant_texture("opaque", 16, 16, glm::vec4(0.5f, 0.35f, 0.15f, 1.0f));
    auto opaque_dim = constant_texture("opaque", 16, 16, glm::vec4(0.3f, 0.2f, 0.1f, 1.0f));
    post.texel_and_sharpness = {1.0f / 16, 1.0f / 16, 0.0f, 0.0f};
    post.jitter_and_out_inv = {0.0f, 0.0f, 1.0f / 16, 1.0f / 16};
    struct Case {
        float mode, reset;
    };
    for (const auto& c : {Case{0.0f, 1.0f}, Case{1.0f, 0.0f}, Case{5.0f, 0.0f}}) {
        post.blur_params.x = c.mode;
        post.cam_pos_and_reset.w = c.reset;
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        auto img = run(kTsr, 16, 16, {{0, hdr}, {1, gbuf}, {2, aogi}, {3, hdr}, {4, hdr}});
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(img.at(8, 8)[k], colour[k], 2e-3f) << k;
        EXPECT_EQ(img.at(8, 8)[3], 0.0f);
        // The largest channel difference over (0.18 + 0.65 luma(opaque)), at most 0.92.
        auto effect = run(kTsr, 16, 16, {{0, hdr}, {1, gbuf}, {2, aogi}, {3, hdr}, {4, opaque_near}});
        const float luma = 0.2126f * 0.5f + 0.7152f * 0.35f + 0.0722f * 0.15f;
        EXPECT_NEAR(effect.at(8, 8)[3], 0.1f / (0.18f + 0.65f * luma), 2e-3f);
        auto strong = run(kTsr, 16, 16, {{0, hdr}, {1, gbuf}, {2, aogi}, {3, hdr}, {4, opaque_dim}});
        EXPECT_NEAR(strong.at(8, 8)[3], 0.92f, 1e-3f);
    }
}

TEST_F(PostShaderTest, SpatialUpscaleNarrowsItsLobeAcrossEdges) {
    // Mode 1 upscales an 8x8 soft edge with a ripple to 16x16. Expected values come from an
    // independent evaluation of the directional two-lobe filter (lobe 1/2 on flat ground down to
    // 0.21 on a full edge, clip 1/lobe, stretch 1.48 across and 0.78 along the edge, edge = 3.8
    // |gradient| of the 2x2 centre, clamped to the centre's range). A lobe fixed at 1/4 gives the
    // value in the comment, so each row tells the two apart.
    static constexpr int kSixtyFourths[8][8] = {
        {10, 13, 12, 11, 13, 31, 44, 46}, {11, 10, 14, 13, 20, 36, 47, 47}, {12, 11, 10, 17, 30, 43, 44, 49},
        {13, 12, 12, 18, 40, 46, 46, 45}, {10, 14, 16, 28, 41, 48, 47, 46}, {11, 11, 22, 39, 45, 45, 49, 47},
        {13, 14, 27, 45, 47, 46, 45, 49}, {15, 21, 37, 44, 48, 47, 46, 45}};
    auto scene = float_texture("hdr", 8, 8, [](uint32_t x, uint32_t y) {
        float v = kSixtyFourths[y][x] / 64.0f;
        return glm::vec4(v, v, v, 1.0f);
    });
    auto gbuf = constant_texture("gbuf", 8, 8, glm::vec4(0.0f, 1.0f, 0.0f, 12.0f));
    auto aogi = constant_texture("aogi", 8, 8, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    post.blur_params.x = 1.0f;
    post.cam_pos_and_reset.w = 0.0f;
    post.texel_and_sharpness = {1.0f / 8, 1.0f / 8, 0.0f, 0.0f};
    post.jitter_and_out_inv = {0.0f, 0.0f, 1.0f / 16, 1.0f / 16};
    auto img = run(kTsr, 16, 16, {{0, scene}, {1, gbuf}, {2, aogi}, {3, scene}, {4, scene}});
    struct Case {
        uint32_t x, y;
        float value;
    };
    const Case cases[] = {
        {9, 5, 0.68501f},   // edge 1.00 (a fixed quarter lobe gives 0.61478)
        {6, 8, 0.22176f},   // edge 1.00 (0.28984)
        {8, 4, 0.32890f},   // edge 1.00 (0.36247)
        {7, 14, 0.69353f},  // edge 0.36 (0.74376)
        {13, 3, 0.72909f},  // edge 0.30 (0.76562)
        {2, 9, 0.20134f},   // edge 0.27 (0.16246)
        {0, 0, 0.15625f},   // flat corner: the texel itself
    };
    for (const auto& c : cases)
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(img.at(c.x, c.y)[k], c.value, 2e-3f) << c.x << "," << c.y << " channel " << k;
}

TEST_F(PostShaderTest, EveryPassRunsOnASmallFrame) {
    // One frame of each entry point over a small scene with every effect on: finite output, no
    // validation message.
    post.lens_fx_params = {2.0f, 1.0f, 1.0f, 2.0f};
    post.proj_tan_and_flags.z = 1.0f;
    post.fog_and_extra = {0.3f, 0.35f, 0.4f, static_cast<float>(flag_word(300, 2u | 4u | (1u << 15)))};
    post.extra_optics = {4.0f, 0.8f, 0.06f, 12.0f};
    post.calibration_params.w = 0.4f;
    post.texel_and_sharpness = {1.0f / 32, 1.0f / 32, 0.6f, 0.4f};
    post.jitter_and_out_inv = {0.001f, -0.002f, 1.0f / 32, 1.0f / 32};
    post.sun_color_and_water_y = {1.0f, 0.9f, 0.8f, -5.0f};
    auto hdr = float_texture("hdr", 32, 32, [](uint32_t x, uint32_t y) {
        return glm::vec4((x ^ y) % 5 == 0 ? 6.0f : 0.2f, 0.1f * (y % 7), 0.05f * (x % 9), 1.0f);
    });
    auto gbuf = float_texture("gbuf", 32, 32, [](uint32_t x, uint32_t y) {
        return y < 6 ? glm::vec4(0.0f, 1.0f, 0.0f, 9999.0f) : glm::vec4(0.1f * (x % 3), 1.0f, 0.0f, 2.0f + 0.3f * y);
    });
    auto vel = float_texture("vel", 32, 32, [](uint32_t x, uint32_t) { return glm::vec4(x > 16 ? 0.02f : 0.0f, 0.0f, 0.6f, 0.04f); });
    for (float aa : {0.0f, 1.0f, 2.0f, 3.0f, 5.0f}) {
        post.blur_params.x = aa;
        for (size_t slot : {kGtao, kAoTemporal, kDenoise, kBloomKaris, kBloomDown, kBloomUp, kTsr, kBackdropBlur,
                            kTooltipBlur, kCompositeBlit, kWardrobeBlit, kFinal, kTileH, kTileV, kNeighborMax}) {
            auto img = run(slot, 32, 32, {{0, hdr}, {1, gbuf}, {2, gbuf}, {3, hdr}, {4, hdr}, {5, vel}, {6, hdr}});
            SCOPED_TRACE(testing::Message() << "slot " << slot << " aa " << aa);
            ASSERT_EQ(img.texels.size(), 32u * 32u * 4u);
            size_t bad = 0;
            for (float v : img.texels) bad += std::isfinite(v) ? 0 : 1;
            EXPECT_EQ(bad, 0u);
        }
    }
}

}  // namespace
}  // namespace zo::test
