// Offscreen full-screen and quad passes for the post, UI and minimap shader tests: the engine's
// own bind group layouts, pipeline layouts and pipeline descriptors on lavapipe with validation
// on, small float input textures made from functions, and float read-back of the output.
#pragma once

#include <gtest/gtest.h>

#include <glm/gtc/packing.hpp>
#include <glm/vec4.hpp>

#include <cstring>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"

namespace zo::test {

template <typename T>
std::span<const uint8_t> raw_bytes(const T& v) {
    return {reinterpret_cast<const uint8_t*>(&v), sizeof(T)};
}

using TexelF = std::function<glm::vec4(uint32_t x, uint32_t y)>;

struct ShaderPassFixture : gpu::test::VulkanFixture {
    BindGroupLayouts bgls{};
    PipelineLayouts layouts{};
    gpu::Sampler linear_clamp;
    std::deque<EngineShaderModule> modules;

    // What the cases of a suite that keeps one device share besides it: the layouts its pipelines
    // and bind groups are made with (the GPU layer holds a bind group to its pipeline's layout).
    struct SharedPass {
        gpu::test::SharedDevice device;
        BindGroupLayouts bgls{};
        PipelineLayouts layouts{};
        gpu::Sampler linear_clamp;
    };
    SharedPass* shared_pass = nullptr;  // set by such a suite's fixture before SetUp

    void SetUp() override {
        const bool reuse = shared_pass && shared_pass->device.device;
        if (shared_pass) shared = &shared_pass->device;
        VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        if (reuse) {
            bgls = shared_pass->bgls;
            layouts = shared_pass->layouts;
            linear_clamp = shared_pass->linear_clamp;
            return;
        }
        auto b = create_bind_group_layouts(device);
        ASSERT_TRUE(b) << error_text(b.error());
        bgls = *b;
        auto l = create_pipeline_layouts(device, bgls);
        ASSERT_TRUE(l) << error_text(l.error());
        layouts = *l;
        gpu::SamplerDescriptor s;
        s.label = "linear_clamp";
        s.mag_filter = s.min_filter = gpu::FilterMode::Linear;
        linear_clamp = *gpu::create_sampler(device, s);
        if (shared_pass) {
            shared_pass->bgls = bgls;
            shared_pass->layouts = layouts;
            shared_pass->linear_clamp = linear_clamp;
        }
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

    // The engine's descriptor of a vfx/UI slot with its one target made `format` (Rgba16Float reads
    // the fragment output back at full precision); `raw` also drops the blend.
    gpu::RenderPipeline vfx_ui_pipeline(size_t slot, gpu::TextureFormat format, bool raw = true) {
        VfxUiModules m;
        m.post = &module(kShPostAcesCas);
        m.ui = &module(kShHudUi);
        auto d = vfx_ui_pipeline_descriptor(context(), m, slot);
        for (auto& t : d.fragment->targets) {
            t.format = format;
            if (raw) t.blend = std::nullopt;
        }
        auto p = gpu::create_render_pipeline(device, d);
        EXPECT_TRUE(p) << error_text(p.error());
        return p ? *p : gpu::RenderPipeline{};
    }

    // A sampled Rgba16Float texture filled from `fn`.
    gpu::TextureView float_texture(const char* label, uint32_t w, uint32_t h, const TexelF& fn) {
        auto t = *gpu::create_texture(device, gpu::test::texture_2d(label, w, h, gpu::TextureFormat::Rgba16Float,
                                                                    gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst));
        std::vector<uint16_t> texels(size_t{w} * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                glm::vec4 c = fn(x, y);
                for (int k = 0; k < 4; ++k) texels[(size_t{y} * w + x) * 4 + k] = glm::packHalf1x16(c[k]);
            }
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(texels.data()), texels.size() * 2);
        EXPECT_TRUE(gpu::queue_write_texture(queue, {t}, bytes, {0, w * 8, h}, {w, h, 1}));
        return *gpu::create_texture_view(device, t);
    }
    gpu::TextureView constant_texture(const char* label, uint32_t w, uint32_t h, glm::vec4 c) {
        return float_texture(label, w, h, [c](uint32_t, uint32_t) { return c; });
    }
    // An RGBA8 texture (sRGB or linear) filled from `fn` in 0..1.
    gpu::TextureView rgba8_texture(const char* label, uint32_t w, uint32_t h, bool srgb, const TexelF& fn) {
        auto f = srgb ? gpu::TextureFormat::Rgba8UnormSrgb : gpu::TextureFormat::Rgba8Unorm;
        auto t = *gpu::create_texture(device, gpu::test::texture_2d(label, w, h, f,
                                                                    gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst));
        std::vector<uint8_t> texels(size_t{w} * h * 4);
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                glm::vec4 c = glm::clamp(fn(x, y), 0.0f, 1.0f);
                for (int k = 0; k < 4; ++k) texels[(size_t{y} * w + x) * 4 + k] = static_cast<uint8_t>(std::lround(c[k] * 255.0f));
            }
        EXPECT_TRUE(gpu::queue_write_texture(queue, {t}, texels, {0, w * 4, h}, {w, h, 1}));
        return *gpu::create_texture_view(device, t);
    }

    gpu::Texture target(uint32_t w, uint32_t h, gpu::TextureFormat f = gpu::TextureFormat::Rgba16Float) {
        return *gpu::create_texture(device, gpu::test::texture_2d("test_target", w, h, f,
                                                                  gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopySrc));
    }

    // Clears `out` to `clear`, then draws `vertices` x `instances` with one bind group.
    void draw(gpu::Texture out, gpu::RenderPipeline pipeline, gpu::BindGroup group, uint32_t vertices = 3,
              uint32_t instances = 1, gpu::Buffer instance_buffer = {}, gpu::Color clear = {0, 0, 0, 0}) {
        auto view = *gpu::create_texture_view(device, out);
        auto enc = gpu::create_command_encoder(device, "shader_pass_test");
        gpu::RenderPassDescriptor rp;
        rp.label = "shader_pass_test";
        rp.color_attachments = {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, clear}};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_pipeline(pass, pipeline);
        gpu::set_bind_group(pass, 0, group);
        if (instance_buffer) gpu::set_vertex_buffer(pass, 0, instance_buffer);
        gpu::draw(pass, vertices, instances);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
    }

    gpu::test::RgbaF32Image read(gpu::Texture t) { return gpu::test::read_rgba_f32(device, queue, t); }
};

}  // namespace zo::test
