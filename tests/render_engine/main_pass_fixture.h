// An offscreen main pass for shader tests: the engine's own bind group layouts, pipeline layouts and
// world pipelines (built one at a time from their set rows), the three Rgba16Float targets (`hdr`,
// `gbuf`, `vel_mat`) with a depth buffer, a sun shadow map and the frame-wide group 0 of the scene
// shaders. Each test fills a GlobalFrameUniforms block, draws a few triangles and reads the targets
// back as floats.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/packing.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <string_view>
#include <vector>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/world_pipelines.h"

namespace zo::test {

// The world set's slot of a pipeline label ("main_terrain_opaque").
inline size_t world_slot(std::string_view label) {
    for (size_t i = 0; i < kWorldPipelineLabels.size(); ++i)
        if (kWorldPipelineLabels[i] == label) return i;
    ADD_FAILURE() << "no world pipeline " << label;
    return 0;
}

template <typename T>
std::span<const uint8_t> bytes_of(const T& value) {
    return {reinterpret_cast<const uint8_t*>(&value), sizeof(T)};
}
template <typename T>
std::span<const uint8_t> bytes_of(const std::vector<T>& values) {
    return {reinterpret_cast<const uint8_t*>(values.data()), values.size() * sizeof(T)};
}

struct TerrainVertexIn {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 tangent{1.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 color{1.0f};
    glm::vec2 uv{0.0f};
};
static_assert(sizeof(TerrainVertexIn) == 64);

struct WaterVertexIn {
    glm::vec3 pos{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{0.0f};
    glm::vec2 uv0{0.0f};
    glm::vec2 uv1{0.0f};  // x bed height, y shore distance
};
static_assert(sizeof(WaterVertexIn) == 56);

// A camera looking at `target` from `eye` (right-handed, depth 0 near, 1 far), as frame setup writes
// it: the same matrix jittered and unjittered, the previous one equal (a still camera).
inline void set_camera(GlobalFrameUniforms& f, glm::vec3 eye, glm::vec3 target, float fov_deg = 50.0f) {
    glm::mat4 view = glm::lookAtRH(eye, target, glm::vec3(0.0f, 1.0f, 0.0f));
    glm::mat4 proj = glm::perspectiveRH_ZO(glm::radians(fov_deg), 1.0f, 0.1f, 400.0f);
    f.view_proj = proj * view;
    f.unjittered_vp = f.view_proj;
    f.prev_unjittered_vp = f.view_proj;
    f.camera_pos_time = glm::vec4(eye, f.camera_pos_time.w);
    glm::vec3 fwd = glm::normalize(target - eye);
    f.viewport_h_pad = glm::vec4(f.viewport_h_pad.x, fwd);
}

// A plain daytime frame: sun high in the south-west, white light, grey ambient, no shadows, map 0.
inline GlobalFrameUniforms daylight_frame(uint32_t size) {
    GlobalFrameUniforms f;
    f.camera_pos_time.w = 10.0f;
    f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, 0.4f)), -100.0f);
    f.sun_color_clip_sign = glm::vec4(1.0f, 0.98f, 0.94f, 0.0f);
    f.sky_ambient_point_count = glm::vec4(0.35f, 0.40f, 0.45f, 0.0f);
    f.ground_ambient_torch = glm::vec4(0.20f, 0.18f, 0.16f, 1.0f);
    f.fog_color_viewport_w = glm::vec4(0.5f, 0.55f, 0.6f, static_cast<float>(size));
    f.viewport_h_pad.x = static_cast<float>(size);
    f.fish_count_daylight = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
    f.render_params = glm::vec4(1.0f, 0.0f, 9.9f, 0.0f);
    f.light_view_proj = glm::orthoRH_ZO(-20.0f, 20.0f, -20.0f, 20.0f, -100.0f, 100.0f) *
                        glm::lookAtRH(glm::vec3(128.0f, 30.0f, 128.0f),
                                      glm::vec3(128.0f, 30.0f, 128.0f) - glm::vec3(f.sun_dir_water_y),
                                      glm::vec3(0.0f, 0.0f, 1.0f));
    set_camera(f, {128.0f, 6.0f, 120.0f}, {128.0f, 0.0f, 128.0f});
    return f;
}

// The three main-pass targets read back.
struct MainPassImages {
    gpu::test::RgbaF32Image hdr, gbuf, vel;
    glm::vec4 hdr_at(uint32_t x, uint32_t y) const { return glm::make_vec4(hdr.at(x, y)); }
    glm::vec4 gbuf_at(uint32_t x, uint32_t y) const { return glm::make_vec4(gbuf.at(x, y)); }
    glm::vec4 vel_at(uint32_t x, uint32_t y) const { return glm::make_vec4(vel.at(x, y)); }
    glm::vec4 hdr_center() const { return hdr_at(hdr.width / 2, hdr.height / 2); }
    glm::vec4 gbuf_center() const { return gbuf_at(gbuf.width / 2, gbuf.height / 2); }
    glm::vec4 vel_center() const { return vel_at(vel.width / 2, vel.height / 2); }
};

// World shots on another driver. The surfaces' grain and dither are hashed per pixel and land on
// other pixels: such shots are compared by the means of squares (`kGrainTolerance`, 4 x 4 texels;
// `kCoarseGrainTolerance`, 8 x 8, for larger noise cells). A few hashed glints or blades may
// differ a little more in a square. Shots whose whole look is hashed noise (lava, the open
// water's foam) have a golden per driver (see matches_golden).
inline constexpr test::GoldenTolerance kGrainTolerance{3, 0.0, 255, 4};
inline constexpr test::GoldenTolerance kCoarseGrainTolerance{3, 0.02, 12, 8};

// What the default clears hold: a "no surface" G-buffer and an hdr alpha of 500 (no scene height).
inline constexpr gpu::Color kHdrClear{0.0, 0.0, 0.0, 500.0};
inline constexpr gpu::Color kGbufClear{0.0, 0.0, 0.0, 9999.0};
inline constexpr gpu::Color kVelClear{0.0, 0.0, 0.0, 0.0};

struct MainPassFixture : gpu::test::VulkanFixture {
    uint32_t size = 32;
    BindGroupLayouts bgls{};
    PipelineLayouts pls{};
    std::vector<EngineShaderModule> modules;
    WorldModules world{};
    std::vector<gpu::RenderPipeline> pipelines;
    std::vector<std::pair<std::string, gpu::RenderPipeline>> pipeline_cache;
    gpu::Texture hdr, gbuf, vel, depth, shadow_map;
    gpu::TextureView hdr_view, gbuf_view, vel_view, depth_view, shadow_view;
    gpu::Buffer frame_ub;
    gpu::Sampler aniso, clamp_sampler, shadow_sampler;
    gpu::Texture white_tex;
    gpu::TextureView white_view;
    std::vector<gpu::Buffer> buffers;
    std::vector<gpu::Texture> textures;
    std::vector<gpu::TextureView> views;
    std::vector<gpu::BindGroup> groups;

    // What the cases of a suite that keeps one device share besides it: the layouts, the shader
    // modules and the pipelines built so far (a CPU device compiles a world pipeline for seconds, and
    // each case would build its suite's few pipelines again). Each case's own resources still go.
    struct SharedPass {
        gpu::test::SharedDevice device;
        BindGroupLayouts bgls{};
        PipelineLayouts pls{};
        std::vector<EngineShaderModule> modules;
        std::vector<std::pair<std::string, gpu::RenderPipeline>> pipeline_cache;
    };
    SharedPass* shared_pass = nullptr;  // set by such a suite's fixture before SetUp

    void SetUp() override {
        const bool reuse = shared_pass && shared_pass->device.device;
        if (shared_pass) shared = &shared_pass->device;
        VulkanFixture::SetUp();
        if (HasFatalFailure()) return;
        if (reuse) {
            bgls = shared_pass->bgls;
            pls = shared_pass->pls;
            modules = shared_pass->modules;
            pipeline_cache = shared_pass->pipeline_cache;
        } else {
            auto b = create_bind_group_layouts(device);
            ASSERT_TRUE(b) << error_text(b.error());
            bgls = *b;
            auto p = create_pipeline_layouts(device, bgls);
            ASSERT_TRUE(p) << error_text(p.error());
            pls = *p;
            for (size_t slot : {kShTerrainPbr, kShModelPbrExcellent, kShGrass3d, kShWaterRiver, kShWaterFrozenRiver}) {
                auto m = create_engine_shader_module(device, slot);
                ASSERT_TRUE(m) << error_text(m.error());
                modules.push_back(std::move(*m));
            }
            if (shared_pass) {
                shared_pass->bgls = bgls;
                shared_pass->pls = pls;
                shared_pass->modules = modules;
            }
        }
        world = {&modules[0], &modules[1], &modules[2], &modules[3], &modules[4]};
        gpu::SamplerDescriptor s;
        s.label = "aniso_sampler";
        s.address_mode_u = s.address_mode_v = s.address_mode_w = gpu::AddressMode::Repeat;
        s.mag_filter = s.min_filter = s.mipmap_filter = gpu::FilterMode::Linear;
        aniso = *gpu::create_sampler(device, s);
        s.label = "clamp_sampler";
        s.address_mode_u = s.address_mode_v = s.address_mode_w = gpu::AddressMode::ClampToEdge;
        clamp_sampler = *gpu::create_sampler(device, s);
        s.label = "shadow_sampler";
        s.compare = gpu::CompareFunction::LessEqual;
        s.mipmap_filter = gpu::FilterMode::Nearest;
        shadow_sampler = *gpu::create_sampler(device, s);
        white_tex = solid_texture("white", {255, 255, 255, 255});
        white_view = *gpu::create_texture_view(device, white_tex);
        shadow_map = *gpu::create_texture(
            device, gpu::test::texture_2d("shadow_map", 64, 64, gpu::TextureFormat::Depth32Float,
                                          gpu::TextureUsageRenderAttachment | gpu::TextureUsageTextureBinding));
        shadow_view = *gpu::create_texture_view(device, shadow_map);
        frame_ub = *gpu::create_buffer(device, {"main_global_ub", kGlobalFrameUniformsSize,
                                                gpu::BufferUsageUniform | gpu::BufferUsageCopyDst});
        make_targets(size);
    }

    void TearDown() override {
        if (device) {
            gpu::device_wait_idle(device);
            for (auto g : groups) gpu::release(device, g);
            for (auto v : views) gpu::release(device, v);
            for (auto t : textures) gpu::release(device, t);
            for (auto bf : buffers) gpu::release(device, bf);
            // A shared device keeps the cached pipelines for the suite's next cases.
            if (shared_pass) shared_pass->pipeline_cache = pipeline_cache;
            for (auto pl : pipelines) {
                const bool kept = shared_pass && std::any_of(pipeline_cache.begin(), pipeline_cache.end(),
                                                             [&](const auto& c) { return c.second == pl; });
                if (!kept) gpu::release(device, pl);
            }
            release_targets();
            for (auto smp : {aniso, clamp_sampler, shadow_sampler})
                if (smp) gpu::release(device, smp);
            if (white_view) gpu::release(device, white_view);
            if (white_tex) gpu::release(device, white_tex);
            if (shadow_view) gpu::release(device, shadow_view);
            if (shadow_map) gpu::release(device, shadow_map);
            if (frame_ub) gpu::release(device, frame_ub);
            if (!shared_pass) {
                for (auto& m : modules) release_engine_shader_module(device, m);
                if (pls.terrain_pl) release_pipeline_layouts(device, pls);
                if (bgls.global_bgl) release_bind_group_layouts(device, bgls);
            }
        }
        VulkanFixture::TearDown();
    }

    void release_targets() {
        for (auto v : {hdr_view, gbuf_view, vel_view, depth_view})
            if (v) gpu::release(device, v);
        for (auto t : {hdr, gbuf, vel, depth})
            if (t) gpu::release(device, t);
        hdr_view = gbuf_view = vel_view = depth_view = {};
        hdr = gbuf = vel = depth = {};
    }

    void make_targets(uint32_t s) {
        release_targets();
        size = s;
        auto colour = [&](const char* label) {
            return *gpu::create_texture(
                device, gpu::test::texture_2d(label, s, s, gpu::TextureFormat::Rgba16Float,
                                              gpu::TextureUsageRenderAttachment | gpu::TextureUsageCopySrc |
                                                  gpu::TextureUsageTextureBinding));
        };
        hdr = colour("hdr"), gbuf = colour("gbuf"), vel = colour("vel_mat");
        depth = *gpu::create_texture(device, gpu::test::texture_2d("depth", s, s, gpu::TextureFormat::Depth32Float,
                                                                    gpu::TextureUsageRenderAttachment));
        hdr_view = *gpu::create_texture_view(device, hdr);
        gbuf_view = *gpu::create_texture_view(device, gbuf);
        vel_view = *gpu::create_texture_view(device, vel);
        depth_view = *gpu::create_texture_view(device, depth);
    }

    // ---- resources ----

    gpu::Buffer buffer(std::string label, std::span<const uint8_t> data, gpu::BufferUsages usage) {
        auto bf = gpu::create_buffer_init(device, std::move(label), data, usage);
        EXPECT_TRUE(bf) << (bf ? "" : error_text(bf.error()));
        if (bf) buffers.push_back(*bf);
        return bf ? *bf : gpu::Buffer{};
    }

    // A texture from RGBA8 texels (row-major, `w` × `h`), sampled as linear colour.
    gpu::Texture rgba8_texture(std::string label, uint32_t w, uint32_t h, const std::vector<uint8_t>& texels) {
        auto t = gpu::create_texture(device, gpu::test::texture_2d(label, w, h, gpu::TextureFormat::Rgba8Unorm,
                                                                    gpu::TextureUsageTextureBinding |
                                                                        gpu::TextureUsageCopyDst));
        EXPECT_TRUE(t);
        gpu::queue_write_texture(queue, {*t}, texels, {0, w * 4, h}, {w, h, 1});
        return *t;
    }
    gpu::Texture solid_texture(std::string label, std::array<uint8_t, 4> rgba) {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i) texels.insert(texels.end(), rgba.begin(), rgba.end());
        return rgba8_texture(std::move(label), 4, 4, texels);
    }
    gpu::TextureView view_of(gpu::Texture t) {
        textures.push_back(t);
        auto v = *gpu::create_texture_view(device, t);
        views.push_back(v);
        return v;
    }
    gpu::TextureView solid_view(std::string label, std::array<uint8_t, 4> rgba) {
        return view_of(solid_texture(std::move(label), rgba));
    }
    // An Rgba16Float texture from float texels, row-major (the water's copy of the scene, whose
    // alpha is the scene height).
    gpu::TextureView half_view(std::string label, uint32_t w, uint32_t h, const std::vector<glm::vec4>& texels) {
        auto t = *gpu::create_texture(device, gpu::test::texture_2d(label, w, h, gpu::TextureFormat::Rgba16Float,
                                                                     gpu::TextureUsageTextureBinding |
                                                                         gpu::TextureUsageCopyDst));
        std::vector<uint16_t> halves;
        for (const auto& v : texels)
            for (int c = 0; c < 4; ++c) halves.push_back(glm::packHalf1x16(v[c]));
        gpu::queue_write_texture(queue, {t}, bytes_of(halves), {0, w * 8, h}, {w, h, 1});
        return view_of(t);
    }

    // A skinning palette holding `bones` in its one row (at most 1,024), four RGBA32F texels a bone.
    gpu::TextureView palette_view(std::string label, const std::vector<glm::mat4>& bones) {
        const auto w = static_cast<uint32_t>(std::max<size_t>(bones.size(), 1) * 4);
        auto t = *gpu::create_texture(device, gpu::test::texture_2d(label, w, 1, gpu::TextureFormat::Rgba32Float,
                                                                     gpu::TextureUsageTextureBinding |
                                                                         gpu::TextureUsageCopyDst));
        if (!bones.empty()) gpu::queue_write_texture(queue, {t}, bytes_of(bones), {0, w * 16, 1}, {w, 1, 1});
        return view_of(t);
    }

    // Draw slots in one row (at most 256), 16 RGBA32F texels a slot.
    gpu::TextureView slot_view(std::string label, std::span<const ModelDrawSlot> slots) {
        const auto w = static_cast<uint32_t>(std::max<size_t>(slots.size(), 1) * 16);
        auto t = *gpu::create_texture(device, gpu::test::texture_2d(label, w, 1, gpu::TextureFormat::Rgba32Float,
                                                                     gpu::TextureUsageTextureBinding |
                                                                         gpu::TextureUsageCopyDst));
        if (!slots.empty())
            gpu::queue_write_texture(queue, {t},
                                     {reinterpret_cast<const uint8_t*>(slots.data()), slots.size_bytes()},
                                     {0, w * 16, 1}, {w, 1, 1});
        return view_of(t);
    }

    gpu::BindGroup group(std::string label, gpu::BindGroupLayout layout, std::vector<gpu::BindGroupEntry> entries) {
        auto g = gpu::create_bind_group(device, {std::move(label), layout, std::move(entries)});
        EXPECT_TRUE(g) << (g ? "" : error_text(g.error()));
        if (g) groups.push_back(*g);
        return g ? *g : gpu::BindGroup{};
    }

    // Group 0: the frame block (written now), the shadow map and the chrome textures (`chrome` sets
    // gold, cyan, shiny and nebula to one texture; white by default).
    gpu::BindGroup global_group(const GlobalFrameUniforms& f, gpu::TextureView chrome = {}) {
        gpu::queue_write_buffer(queue, frame_ub, 0, bytes_of(f));
        gpu::TextureView c = chrome ? chrome : white_view;
        return group("main_global_bg", bgls.global_bgl,
                     {gpu::bind_buffer(0, frame_ub), gpu::bind_view(1, shadow_view), gpu::bind_sampler(2, shadow_sampler),
                      gpu::bind_view(3, c), gpu::bind_view(4, c), gpu::bind_sampler(5, aniso), gpu::bind_view(6, c),
                      gpu::bind_view(7, c)});
    }

    // The world pipeline of `label`, built once per test (the driver compiles at creation).
    gpu::RenderPipeline pipeline(std::string_view label) {
        for (auto& [name, p] : pipeline_cache)
            if (name == label) return p;
        PipelineLayouts& l = pls;
        PipelineBuildContext ctx{device, &l, {}, {}, 1, {}};
        auto desc = world_pipeline_descriptor(ctx, world, world_slot(label));
        auto p = gpu::create_render_pipeline(device, desc);
        EXPECT_TRUE(p) << (p ? "" : error_text(p.error()));
        if (p) {
            pipelines.push_back(*p);
            pipeline_cache.emplace_back(std::string(label), *p);
        }
        return p ? *p : gpu::RenderPipeline{};
    }

    // Fills the shadow map with one depth everywhere (1: nothing casts a shadow).
    void clear_shadow_map(float value) {
        auto enc = gpu::create_command_encoder(device, "shadow_clear");
        gpu::RenderPassDepthStencilAttachment d{shadow_view, gpu::LoadOp::Clear, gpu::StoreOp::Store, value, false};
        auto pass = gpu::begin_render_pass(enc, {"shadow_clear", {}, d});
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        ASSERT_TRUE(cb) << error_text(cb.error());
        ASSERT_TRUE(gpu::queue_submit(queue, {*cb}));
    }

    // One main pass: the targets cleared (or kept when `load`), `record` draws, the targets read back.
    MainPassImages main_pass(const std::function<void(gpu::RenderPass&)>& record, bool load = false,
                             gpu::Color hdr_clear = kHdrClear, gpu::Color vel_clear = kVelClear) {
        auto enc = gpu::create_command_encoder(device, "main_pass");
        auto op = load ? gpu::LoadOp::Load : gpu::LoadOp::Clear;
        gpu::RenderPassDescriptor rp;
        rp.label = "main_pass";
        rp.color_attachments = {{hdr_view, {}, op, gpu::StoreOp::Store, hdr_clear},
                                {gbuf_view, {}, op, gpu::StoreOp::Store, kGbufClear},
                                {vel_view, {}, op, gpu::StoreOp::Store, vel_clear}};
        rp.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{depth_view, op, gpu::StoreOp::Store, 1.0f, false};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_viewport(pass, 0, 0, static_cast<float>(size), static_cast<float>(size), 0, 1);
        record(pass);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        }
        return {gpu::test::read_rgba_f32(device, queue, hdr), gpu::test::read_rgba_f32(device, queue, gbuf),
                gpu::test::read_rgba_f32(device, queue, vel)};
    }

    // The sun-shadow pass of one pipeline into a 128 × 128 depth target read back as grey, the
    // light looking straight down on the map centre. `record` binds groups 1.. and draws.
    Rgba8Image shadow_depth_picture(std::string_view pipeline_label, const std::function<void(gpu::RenderPass&)>& record) {
        GlobalFrameUniforms f = daylight_frame(128);
        // In the shadow pass's block view_proj is the light's matrix.
        f.view_proj = glm::orthoRH_ZO(-12.0f, 12.0f, -12.0f, 12.0f, 0.1f, 60.0f) *
                      glm::lookAtRH(glm::vec3(128.0f, 30.0f, 128.0f), glm::vec3(128.0f, 0.0f, 128.0f),
                                    glm::vec3(0.0f, 0.0f, 1.0f));
        f.light_view_proj = f.view_proj;
        auto g0 = global_group(f);
        auto p = pipeline(pipeline_label);
        auto target = *gpu::create_texture(device, gpu::test::texture_2d("shadow_target", 128, 128,
                                                                          gpu::TextureFormat::Depth32Float,
                                                                          gpu::TextureUsageRenderAttachment |
                                                                              gpu::TextureUsageCopySrc));
        auto target_view = view_of(target);
        auto enc = gpu::create_command_encoder(device, "shadow_pass");
        gpu::RenderPassDescriptor rp;
        rp.label = "shadow_pass";
        rp.depth_stencil_attachment =
            gpu::RenderPassDepthStencilAttachment{target_view, gpu::LoadOp::Clear, gpu::StoreOp::Store, 1.0f, false};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, g0);
        record(pass);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        }
        return gpu::test::read_rgba8(device, queue, target);
    }

    // A single-target pass (the reflection pass) into hdr only.
    gpu::test::RgbaF32Image reflection_pass(const std::function<void(gpu::RenderPass&)>& record) {
        auto enc = gpu::create_command_encoder(device, "refl_pass");
        gpu::RenderPassDescriptor rp;
        rp.label = "refl_pass";
        rp.color_attachments = {{hdr_view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}};
        rp.depth_stencil_attachment =
            gpu::RenderPassDepthStencilAttachment{depth_view, gpu::LoadOp::Clear, gpu::StoreOp::Store, 1.0f, false};
        auto pass = gpu::begin_render_pass(enc, rp);
        record(pass);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(queue, {*cb}));
        }
        return gpu::test::read_rgba_f32(device, queue, hdr);
    }
};

// A main-pass suite whose cases share one device and the pipelines built on it.
template <typename Suite>
struct SharedMainPassFixture : MainPassFixture {
    static inline SharedPass suite_pass;
    static void TearDownTestSuite() { suite_pass = {}; }
    void SetUp() override {
        shared_pass = &suite_pass;
        MainPassFixture::SetUp();
    }
};

// A float picture as an 8-bit one for golden comparison: colour through x / (1 + x) so HDR values
// keep their differences, alpha set opaque.
inline Rgba8Image tonemapped(const gpu::test::RgbaF32Image& img) {
    Rgba8Image out{img.width, img.height, std::vector<uint8_t>(size_t{img.width} * img.height * 4)};
    for (size_t i = 0; i < size_t{img.width} * img.height; ++i) {
        for (int c = 0; c < 3; ++c) {
            float v = img.texels[i * 4 + c];
            v = std::isfinite(v) ? std::max(v, 0.0f) : 0.0f;
            out.pixels[i * 4 + c] = static_cast<uint8_t>(std::lround(v / (1.0f + v) * 255.0f));
        }
        out.pixels[i * 4 + 3] = 255;
    }
    return out;
}

inline bool all_finite(const gpu::test::RgbaF32Image& img) {
    for (float v : img.texels)
        if (!std::isfinite(v)) return false;
    return true;
}

}  // namespace zo::test
