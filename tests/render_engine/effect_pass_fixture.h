// Offscreen main-pass rendering for the effect shader tests: the engine's own bind group layouts,
// pipeline layouts and pipeline descriptors (single-sampled) drawing into 128x128 Rgba16Float
// targets hdr, gbuf and vel_mat plus a Depth32Float depth, on lavapipe with validation on.
#pragma once

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/mat4x4.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "zo_vfx/vfx_skill_textures.h"

namespace zo::test {

template <typename T>
std::span<const uint8_t> bytes_of(const T& v) {
    return {reinterpret_cast<const uint8_t*>(&v), sizeof(T)};
}
template <typename T>
std::span<const uint8_t> bytes_of(const std::vector<T>& v) {
    return {reinterpret_cast<const uint8_t*>(v.data()), v.size() * sizeof(T)};
}

// Effect shots on another driver: soft edges fall a few levels off on a few pixels (other sub-pixel
// precision, other last bits of exp and pow); sparks and particles placed by hashes of a sine land
// on other pixels altogether, a small share of the shot. A shot whose whole look is hashed noise
// has a golden per driver (see matches_golden).
inline constexpr GoldenTolerance kSoftEdgesTolerance{3, 0.005, 16};
inline constexpr GoldenTolerance kHashedSparksTolerance{3, 0.015, 255};

// Procedural RGBA8 texels for the test textures: (x, y, layer) -> rgba in 0..1.
using TexelFn = std::function<glm::vec4(uint32_t x, uint32_t y, uint32_t layer)>;

struct EffectPassFixture : gpu::test::VulkanFixture {
    static constexpr uint32_t kSize = 128;

    BindGroupLayouts bgls{};
    PipelineLayouts layouts{};
    GlobalFrameUniforms frame;
    gpu::Buffer frame_ub;
    gpu::BindGroup frame_bg;
    gpu::Sampler repeat_sampler, clamp_sampler;
    gpu::Texture hdr, gbuf, vel_mat, depth;
    gpu::TextureView hdr_view, gbuf_view, vel_mat_view, depth_view;
    std::deque<EngineShaderModule> modules;  // stable addresses: pipelines keep pointers to them
    gpu::Color hdr_clear{0, 0, 0, 0};  // a negative clear tells "written as zero" from "not drawn"

    void SetUp() override {
        VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        auto b = create_bind_group_layouts(device);
        ASSERT_TRUE(b) << error_text(b.error());
        bgls = *b;
        auto l = create_pipeline_layouts(device, bgls);
        ASSERT_TRUE(l) << error_text(l.error());
        layouts = *l;
        look_from({0.0f, 1.6f, 6.0f}, {0.0f, 1.0f, 0.0f});
        frame.camera_pos_time.w = 10.0f;
        frame.render_params.z = 10.0f - 1.0f / 60.0f;
        frame.sun_dir_water_y = {0.35f, 0.8f, 0.2f, -100.0f};
        frame.sun_color_clip_sign = {1.1f, 1.0f, 0.9f, 0.0f};
        frame.sky_ambient_point_count = {0.35f, 0.42f, 0.55f, 0.0f};
        frame.ground_ambient_torch = {0.25f, 0.22f, 0.18f, 1.0f};
        frame.fog_color_viewport_w = {0.5f, 0.55f, 0.6f, static_cast<float>(kSize)};
        frame.fish_count_daylight = {0.0f, 0.8f, 0.0f, 0.0f};
        frame_ub = *gpu::create_buffer_init(device, "main_global_ub", bytes_of(frame),
                                            gpu::BufferUsageUniform | gpu::BufferUsageCopyDst);

        gpu::SamplerDescriptor rs;
        rs.label = "repeat_sampler";
        rs.address_mode_u = rs.address_mode_v = rs.address_mode_w = gpu::AddressMode::Repeat;
        rs.mag_filter = rs.min_filter = gpu::FilterMode::Linear;
        repeat_sampler = *gpu::create_sampler(device, rs);
        gpu::SamplerDescriptor cs;
        cs.label = "clamp_sampler";
        cs.mag_filter = cs.min_filter = gpu::FilterMode::Linear;
        clamp_sampler = *gpu::create_sampler(device, cs);
        gpu::SamplerDescriptor shadow_s;
        shadow_s.label = "shadow_sampler";
        shadow_s.compare = gpu::CompareFunction::LessEqual;
        auto shadow_sampler = *gpu::create_sampler(device, shadow_s);
        auto shadow = *gpu::create_texture(device, gpu::test::texture_2d("shadow_map", 4, 4, gpu::TextureFormat::Depth32Float,
                                                                         gpu::TextureUsageTextureBinding));
        auto grey = [](uint32_t, uint32_t, uint32_t) { return glm::vec4(0.6f, 0.6f, 0.6f, 1.0f); };
        auto gold = texture("chrome_gold_tex", 8, 8, 1, [](uint32_t x, uint32_t, uint32_t) {
            return glm::vec4(0.9f, 0.7f - 0.04f * x, 0.3f, 1.0f);
        });
        auto cyan = texture("chrome_cyan_tex", 8, 8, 1, [](uint32_t x, uint32_t, uint32_t) {
            return glm::vec4(0.3f, 0.8f - 0.04f * x, 0.95f, 1.0f);
        });
        auto shiny = texture("shiny_tex", 8, 8, 1, grey);
        auto extra = texture("frame_extra_tex", 4, 4, 1, grey);
        frame_bg = *gpu::create_bind_group(
            device, {"main_global_bg", bgls.global_bgl,
                     {gpu::bind_buffer(0, frame_ub), gpu::bind_view(1, *gpu::create_texture_view(device, shadow)),
                      gpu::bind_sampler(2, shadow_sampler), gpu::bind_view(3, gold), gpu::bind_view(4, cyan),
                      gpu::bind_sampler(5, repeat_sampler), gpu::bind_view(6, shiny), gpu::bind_view(7, extra)}});

        auto target = [&](const char* label, gpu::TextureFormat f, gpu::Texture& t, gpu::TextureView& v) {
            t = *gpu::create_texture(device, gpu::test::texture_2d(label, kSize, kSize, f,
                                                                    gpu::TextureUsageRenderAttachment |
                                                                        gpu::TextureUsageCopySrc |
                                                                        gpu::TextureUsageTextureBinding));
            v = *gpu::create_texture_view(device, t);
        };
        target("hdr", gpu::TextureFormat::Rgba16Float, hdr, hdr_view);
        target("gbuf", gpu::TextureFormat::Rgba16Float, gbuf, gbuf_view);
        target("vel_mat", gpu::TextureFormat::Rgba16Float, vel_mat, vel_mat_view);
        depth = *gpu::create_texture(device, gpu::test::texture_2d("depth", kSize, kSize, gpu::TextureFormat::Depth32Float,
                                                                   gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopySrc));
        depth_view = *gpu::create_texture_view(device, depth);
    }

    void look_from(glm::vec3 eye, glm::vec3 at) {
        glm::mat4 view = glm::lookAtRH(eye, at, glm::vec3(0.0f, 1.0f, 0.0f));
        // A 60-degree right-handed projection, depth 0..1, written out: a library tangent may
        // round differently between builds and move procedural edges in the goldens.
        const float focal = 1.7320508f, near = 0.1f, far = 400.0f;
        glm::mat4 proj(0.0f);
        proj[0][0] = focal;
        proj[1][1] = focal;
        proj[2][2] = far / (near - far);
        proj[2][3] = -1.0f;
        proj[3][2] = -(far * near) / (far - near);
        frame.view_proj = frame.unjittered_vp = frame.prev_unjittered_vp = proj * view;
        frame.camera_pos_time = glm::vec4(eye, frame.camera_pos_time.w);
        glm::vec3 fwd = glm::normalize(at - eye);
        frame.viewport_h_pad = {static_cast<float>(kSize), fwd.x, fwd.y, fwd.z};
    }

    // A device-local RGBA8 texture (2D, or a 2D array when layers > 1) filled from `fn`.
    gpu::TextureView texture(const char* label, uint32_t w, uint32_t h, uint32_t layers, const TexelFn& fn,
                             bool array_view = false) {
        gpu::TextureDescriptor d = gpu::test::texture_2d(label, w, h, gpu::TextureFormat::Rgba8Unorm,
                                                         gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst);
        d.size.depth_or_array_layers = layers;
        auto t = *gpu::create_texture(device, d);
        std::vector<uint8_t> texels(size_t{w} * h * layers * 4);
        for (uint32_t z = 0; z < layers; ++z)
            for (uint32_t y = 0; y < h; ++y)
                for (uint32_t x = 0; x < w; ++x) {
                    glm::vec4 c = glm::clamp(fn(x, y, z), 0.0f, 1.0f);
                    uint8_t* p = &texels[((size_t{z} * h + y) * w + x) * 4];
                    for (int k = 0; k < 4; ++k) p[k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
                }
        EXPECT_TRUE(gpu::queue_write_texture(queue, {t}, texels, {0, w * 4, h}, {w, h, layers}));
        gpu::TextureViewDescriptor vd;
        vd.label = label;
        if (array_view || layers > 1) vd.dimension = gpu::TextureViewDimension::D2Array;
        return *gpu::create_texture_view(device, t, vd);
    }

    const EngineShaderModule& module(size_t slot) {
        for (auto& m : modules)
            if (m.label == kShaderModules[slot].label) return m;
        auto m = create_engine_shader_module(device, slot);
        EXPECT_TRUE(m) << error_text(m.error());
        modules.push_back(std::move(*m));
        return modules.back();
    }

    PipelineBuildContext context() { return {device, &layouts, {}, {}, 1, gpu::TextureFormat::Bgra8UnormSrgb}; }

    // The descriptor with every target unblended and fully written, so the test reads exactly what
    // the fragment stage returned.
    static gpu::RenderPipelineDescriptor raw_outputs(gpu::RenderPipelineDescriptor d) {
        for (auto& t : d.fragment->targets) {
            t.blend = std::nullopt;
            t.write_mask = gpu::ColorWriteAll;
        }
        return d;
    }

    gpu::RenderPipeline pipeline(const gpu::RenderPipelineDescriptor& d) {
        auto p = gpu::create_render_pipeline(device, d);
        EXPECT_TRUE(p) << error_text(p.error());
        return p ? *p : gpu::RenderPipeline{};
    }

    template <typename T>
    gpu::Buffer vertex_buffer(const std::vector<T>& v) {
        return *gpu::create_buffer_init(device, "test_vb", bytes_of(v), gpu::BufferUsageVertex);
    }

    struct Draw {
        gpu::RenderPipeline pipeline;
        gpu::BindGroup group1;
        std::vector<gpu::Buffer> vertex_buffers;
        uint32_t vertex_count = 0;
        uint32_t instance_count = 1;
        // Indexed draws instead: each range with its own pipeline (the skill files' three ranges).
        struct Range {
            gpu::RenderPipeline pipeline;
            uint32_t first = 0, count = 0;
        };
        gpu::Buffer index_buffer{};
        std::vector<Range> ranges{};
    };

    // Clears the targets (hdr black, gbuf w 9999, vel_mat 0, depth 1) unless `keep`, then draws.
    // `targets` is 3 for the main-pass pipelines, 2 for the atmosphere's (hdr, vel_mat), 1 for the
    // reflection's single colour.
    void render(const Draw& d, uint32_t targets = 3, bool keep = false) {
        ASSERT_TRUE(gpu::queue_write_buffer(queue, frame_ub, 0, bytes_of(frame)));
        auto load = keep ? gpu::LoadOp::Load : gpu::LoadOp::Clear;
        std::vector<gpu::RenderPassColorAttachment> colors = {{hdr_view, {}, load, gpu::StoreOp::Store, hdr_clear}};
        if (targets == 3) colors.push_back({gbuf_view, {}, load, gpu::StoreOp::Store, {0, 0, 0, 9999}});
        if (targets >= 2) colors.push_back({vel_mat_view, {}, load, gpu::StoreOp::Store, {0, 0, 0, 0}});
        auto enc = gpu::create_command_encoder(device, "effect_test");
        auto pass = gpu::begin_render_pass(
            enc, {"effect_test", colors, gpu::RenderPassDepthStencilAttachment{depth_view, load, gpu::StoreOp::Store, 1.0f}});
        gpu::set_bind_group(pass, 0, frame_bg);
        gpu::set_bind_group(pass, 1, d.group1);
        for (uint32_t i = 0; i < d.vertex_buffers.size(); ++i) gpu::set_vertex_buffer(pass, i, d.vertex_buffers[i]);
        if (d.index_buffer) {
            gpu::set_index_buffer(pass, d.index_buffer, gpu::IndexFormat::Uint32);
            for (const auto& r : d.ranges) {
                if (r.count == 0) continue;
                gpu::set_pipeline(pass, r.pipeline);
                gpu::draw_indexed(pass, r.count, 1, r.first);
            }
        } else {
            gpu::set_pipeline(pass, d.pipeline);
            gpu::draw(pass, d.vertex_count, d.instance_count);
        }
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
    }

    // ---- group 1 of each effect family, with procedural pictures in place of the packs' ----

    // A tileable 256x256 noise: R smooth, A cellular, GB a flow field stored as 0..1.
    gpu::TextureView noise_texture() {
        return texture("fire_packed_tex", 256, 256, 1, [](uint32_t x, uint32_t y, uint32_t) {
            const float k = 6.2831853f / 256.0f;
            float fx = x * k, fy = y * k;
            float r = 0.5f + 0.25f * std::sin(3 * fx + 1.3f) * std::cos(2 * fy) + 0.2f * std::sin(5 * fx + 7 * fy);
            float cx = std::fmod(x + 16.0f * std::sin(fy * 2), 32.0f) / 32.0f - 0.5f;
            float cy = std::fmod(y + 16.0f * std::cos(fx * 3) + 256.0f, 32.0f) / 32.0f - 0.5f;
            float a = std::clamp(std::sqrt(cx * cx + cy * cy) * 1.6f, 0.0f, 1.0f);
            float angle = 2 * fx + 3 * std::sin(fy);
            return glm::vec4(r, 0.5f + 0.5f * std::cos(angle), 0.5f + 0.5f * std::sin(angle), a);
        });
    }

    gpu::BindGroup vfx_group() {
        auto strip = texture("fire_strip_tex", 64, 16, 1, [](uint32_t x, uint32_t y, uint32_t) {
            float u = (x % 16) / 15.0f * 2 - 1, v = y / 15.0f;
            float m = std::clamp(1.0f - std::abs(u) / (0.2f + 0.8f * v), 0.0f, 1.0f);
            return glm::vec4(m, m * 0.7f, m * 0.3f, m);
        });
        auto puff = texture("smoke_puff_tex", 32, 32, 1, [](uint32_t x, uint32_t y, uint32_t) {
            float u = x / 15.5f - 1, v = y / 15.5f - 1;
            float m = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
            return glm::vec4(m, m, m, m);
        });
        auto ember = texture("ember_spark_tex", 4, 4, 1, [](uint32_t, uint32_t, uint32_t) { return glm::vec4(1.0f); });
        auto atlas = texture("aurvek_fx_tex", 256, 128, 1, [](uint32_t x, uint32_t y, uint32_t) {
            // 8 x 4 tiles of 32 pixels here: a soft blob per tile, its hue by tile.
            float u = (x % 32) / 15.5f - 1, v = (y % 32) / 15.5f - 1;
            float m = std::clamp(1.0f - std::sqrt(u * u + v * v), 0.0f, 1.0f);
            float tile = static_cast<float>((y / 32) * 8 + x / 32);
            return glm::vec4(m, m * (0.4f + 0.02f * tile), m * 0.6f, 1.0f);
        });
        return *gpu::create_bind_group(device, {"vfx_tex_bg", bgls.vfx_tex_bgl,
                                                {gpu::bind_view(0, strip), gpu::bind_view(1, puff),
                                                 gpu::bind_view(2, ember), gpu::bind_sampler(3, clamp_sampler),
                                                 gpu::bind_view(4, noise_texture()), gpu::bind_view(5, atlas)}});
    }

    gpu::BindGroup move_target_group() {
        auto ring = [](float r0, float r1, glm::vec3 c) {
            return [=](uint32_t x, uint32_t y, uint32_t) {
                float u = x / 31.5f - 1, v = y / 31.5f - 1, r = std::sqrt(u * u + v * v);
                float m = (r > r0 && r < r1) ? 1.0f : 0.0f;
                return glm::vec4(c * m, m);
            };
        };
        auto rune = texture("rune_circle_tex", 64, 64, 1, ring(0.7f, 0.9f, {1.0f, 0.8f, 0.3f}));
        auto compass = texture("compass_ring_tex", 64, 64, 1, ring(0.45f, 0.55f, {0.4f, 0.8f, 1.0f}));
        auto star = texture("star_cross_tex", 64, 64, 1, [](uint32_t x, uint32_t y, uint32_t) {
            float m = (x > 28 && x < 36) || (y > 28 && y < 36) ? 1.0f : 0.0f;
            return glm::vec4(m, m, m * 0.8f, m);
        });
        auto grad = texture("crystal_grad_tex", 64, 64, 1, [](uint32_t x, uint32_t, uint32_t) {
            return glm::vec4(1.0f, 0.5f + x / 128.0f, 0.1f, 1.0f);
        });
        auto sparkle = texture("sparkle_tex", 64, 64, 1, ring(0.0f, 0.3f, {1.0f, 1.0f, 1.0f}));
        return *gpu::create_bind_group(device, {"move_target_bg", bgls.move_target_bgl,
                                                {gpu::bind_view(0, rune), gpu::bind_view(1, compass),
                                                 gpu::bind_view(2, star), gpu::bind_view(3, grad),
                                                 gpu::bind_view(4, sparkle), gpu::bind_sampler(5, clamp_sampler)}});
    }

    // The 28-layer skill picture array: a ring of runes per layer (alpha), hue by layer.
    gpu::BindGroup skill_group() {
        auto array = texture("elf_tex_array", 64, 64, 28, [](uint32_t x, uint32_t y, uint32_t layer) {
            float u = x / 31.5f - 1, v = y / 31.5f - 1, r = std::sqrt(u * u + v * v);
            float spokes = 0.5f + 0.5f * std::cos(8.0f * std::atan2(v, u));
            float ring = std::clamp(1.0f - std::abs(r - 0.75f) * 8.0f, 0.0f, 1.0f);
            float core = std::clamp(1.0f - r * 2.2f, 0.0f, 1.0f) * spokes;
            float m = std::max(ring, core);
            float h = layer / 27.0f;
            return glm::vec4(0.4f + 0.6f * h, 0.9f - 0.5f * h, 0.5f + 0.4f * std::sin(layer * 1.7f), m);
        }, true);
        const gpu::Buffer slots = *create_skill_layer_slots(device, queue, every_skill_layer());
        return *gpu::create_bind_group(device, {"skill_tex_bg", bgls.skill_tex_bgl,
                                                {gpu::bind_view(0, array), gpu::bind_sampler(1, repeat_sampler),
                                                 gpu::bind_buffer(2, slots)}});
    }

    // The atmosphere's depth group: a scene G-buffer whose alpha is `scene_alpha` everywhere
    // (above 500: sky) and the depth uniforms for the current camera.
    gpu::BindGroup atmos_group(float scene_alpha, float focus = 0.0f) {
        gpu::TextureDescriptor d = gpu::test::texture_2d("t_scene_gbuf", kSize, kSize, gpu::TextureFormat::Rgba16Float,
                                                         gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst);
        auto t = *gpu::create_texture(device, d);
        std::vector<uint16_t> texels(size_t{kSize} * kSize * 4, 0);
        uint16_t a = static_cast<uint16_t>(glm::packHalf1x16(scene_alpha));
        for (size_t i = 3; i < texels.size(); i += 4) texels[i] = a;
        EXPECT_TRUE(gpu::queue_write_texture(queue, {t}, bytes_of(texels), {0, kSize * 8, kSize}, {kSize, kSize, 1}));
        AtmosDepthUniforms u;
        u.cam_pos_and_reset = glm::vec4(glm::vec3(frame.camera_pos_time), 0.0f);
        u.cam_fwd_and_focus = glm::vec4(frame.viewport_h_pad.y, frame.viewport_h_pad.z, frame.viewport_h_pad.w, focus);
        auto ub = *gpu::create_buffer_init(device, "atmos_depth_ub", bytes_of(u), gpu::BufferUsageUniform);
        return *gpu::create_bind_group(device, {"atmos_depth_bg", bgls.atmos_depth_bgl,
                                                {gpu::bind_view(0, *gpu::create_texture_view(device, t)),
                                                 gpu::bind_buffer(1, ub)}});
    }

    gpu::test::RgbaF32Image read(gpu::Texture t) { return gpu::test::read_rgba_f32(device, queue, t); }

    // The HDR colour over black as an opaque picture for the goldens: a soft shoulder (c / (1 + c))
    // keeps HDR detail.
    static Rgba8Image display(const gpu::test::RgbaF32Image& img) {
        Rgba8Image out{img.width, img.height, std::vector<uint8_t>(img.texels.size())};
        for (size_t i = 0; i < img.texels.size(); ++i) {
            float v = img.texels[i];
            if (!std::isfinite(v)) v = 1.0f;
            v = (i % 4 == 3) ? 1.0f : std::max(v, 0.0f) / (1.0f + std::max(v, 0.0f));
            out.pixels[i] = static_cast<uint8_t>(std::lround(v * 255.0f));
        }
        return out;
    }

    static bool all_finite(const gpu::test::RgbaF32Image& img) {
        return std::all_of(img.texels.begin(), img.texels.end(), [](float v) { return std::isfinite(v); });
    }

    // Largest of channel `c` over the picture.
    static float max_channel(const gpu::test::RgbaF32Image& img, int c) {
        float m = -INFINITY;
        for (size_t i = c; i < img.texels.size(); i += 4) m = std::max(m, img.texels[i]);
        return m;
    }

    static float min_channel(const gpu::test::RgbaF32Image& img, int c) {
        float m = INFINITY;
        for (size_t i = c; i < img.texels.size(); i += 4) m = std::min(m, img.texels[i]);
        return m;
    }

    // Pixels whose hdr differs from the clear value (`clear` in every channel).
    static size_t covered(const gpu::test::RgbaF32Image& img, float clear = 0.0f) {
        size_t n = 0;
        for (size_t i = 0; i < img.texels.size(); i += 4)
            n += (img.texels[i] != clear || img.texels[i + 1] != clear || img.texels[i + 2] != clear ||
                  img.texels[i + 3] != clear);
        return n;
    }
    // The G-buffer's "no surface" value (9999) as a half float holds it: 9992 or 10000 by the
    // driver's rounding. What the engine relies on is that it reads as sky (alpha above 500).
    static bool reads_as_no_surface(float w) { return w > 500.0f; }

    void TearDown() override {
        if (device) {
            gpu::device_wait_idle(device);
            for (auto& m : modules) release_engine_shader_module(device, m);
        }
        VulkanFixture::TearDown();
    }
};

}  // namespace zo::test
