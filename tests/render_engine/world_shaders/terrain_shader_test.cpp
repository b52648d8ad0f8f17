// The terrain shader drawn offscreen: layer discards, the reflection clip, sun shadows, history and
// bad uniforms, and one golden picture per pass kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render_engine/main_pass_fixture.h"

namespace zo {
namespace {

using test::MainPassFixture;
using test::SharedMainPassFixture;
using test::MainPassImages;
using test::TerrainVertexIn;
using test::all_finite;
using test::bytes_of;
using test::daylight_frame;
using test::matches_golden;
using test::tonemapped;

struct TerrainShader : SharedMainPassFixture<TerrainShader> {
    gpu::TextureView albedo, blend_albedo, normal_flat, mask;

    void SetUp() override {
        SharedMainPassFixture::SetUp();
        if (HasFatalFailure()) return;
        albedo = solid_view("albedo", {150, 130, 100, 255});
        blend_albedo = solid_view("blend_albedo", {90, 60, 160, 255});
        normal_flat = solid_view("normal", {128, 128, 255, 255});
        mask = solid_view("mask", {0, 255, 128, 128});
        clear_shadow_map(1.0f);
        const uint32_t every_light[4] = {~0u, ~0u, 0u, 0u};
        auto ub = buffer("terrain_lights_ub", bytes_of(every_light), gpu::BufferUsageUniform);
        lights = group("terrain_lights_bg", bgls.terrain_lights_bgl, {gpu::bind_buffer(0, ub, 0, 16)});
    }

    gpu::BindGroup lights;  // every light, as the client binds where no chunk's lights are known

    void bind_every_light(gpu::RenderPass& pass) {
        const uint32_t offset[] = {0};
        gpu::set_bind_group(pass, 2, lights, offset);
    }

    gpu::BindGroup layer_group(const TerrainLayerUniforms& u, gpu::TextureView albedo_view = {}) {
        auto ub = buffer("terrain_layer_ub", bytes_of(u), gpu::BufferUsageUniform);
        return group("terrain_layer_bg", bgls.terrain_layer_bgl,
                     {gpu::bind_view(0, albedo_view ? albedo_view : albedo), gpu::bind_view(1, normal_flat),
                      gpu::bind_view(2, mask), gpu::bind_buffer(3, ub)});
    }

    // A flat square of ground at height y around the map's centre; `splat` in the colour's alpha.
    // Counter-clockwise seen from above for the reflection pipelines (mirrored views).
    gpu::Buffer ground(float y, float splat, glm::vec3 normal = {0.0f, 1.0f, 0.0f}, float half = 30.0f,
                       bool ccw = false) {
        auto v = [&](float x, float z) {
            TerrainVertexIn t;
            t.pos = {x, y, z};
            t.normal = normal;
            t.color = {1.0f, 1.0f, 1.0f, splat};
            t.uv = {x * 0.25f, z * 0.25f};
            return t;
        };
        float a = 128.0f - half, b = 128.0f + half;
        std::vector<TerrainVertexIn> q = {v(a, a), v(b, b), v(a, b), v(a, a), v(b, a), v(b, b)};
        if (ccw) std::swap(q[1], q[2]), std::swap(q[4], q[5]);
        return buffer("terrain_vb", bytes_of(q), gpu::BufferUsageVertex);
    }

    MainPassImages draw_layers(const GlobalFrameUniforms& f, std::vector<std::pair<TerrainLayerUniforms, float>> layers) {
        auto g0 = global_group(f);
        auto base = pipeline("main_terrain_opaque");
        auto blend = pipeline("main_terrain_blend");
        std::vector<std::pair<gpu::BindGroup, gpu::Buffer>> draws;
        for (auto& [u, splat] : layers)
            draws.emplace_back(layer_group(u, u.layer_flags.x > 0.5f ? blend_albedo : albedo), ground(0.0f, splat));
        return main_pass([&](gpu::RenderPass& pass) {
            gpu::set_bind_group(pass, 0, g0);
            for (size_t i = 0; i < draws.size(); ++i) {
                gpu::set_pipeline(pass, layers[i].first.layer_flags.x > 0.5f ? blend : base);
                gpu::set_bind_group(pass, 1, draws[i].first);
                bind_every_light(pass);
                gpu::set_vertex_buffer(pass, 0, draws[i].second);
                gpu::draw(pass, 6);
            }
        });
    }
};

TerrainLayerUniforms base_layer() { return {{0.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}}; }
TerrainLayerUniforms blend_layer() { return {{0.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 0.0f}}; }

TEST_F(TerrainShader, BaseLayerWritesColourHeightDepthAndStaticMotion) {
    auto f = daylight_frame(size);
    auto img = draw_layers(f, {{base_layer(), 1.0f}});
    glm::vec4 hdr = img.hdr_center(), gbuf = img.gbuf_center(), vel = img.vel_center();
    EXPECT_GT(hdr.r, 0.05f);
    EXPECT_NEAR(hdr.a, 0.0f, 1e-3) << "base layers carry the world height";
    EXPECT_NEAR(gbuf.y, 1.0f, 0.02f) << "flat normal map on flat ground";
    EXPECT_LT(gbuf.w, 9999.0f);
    EXPECT_NEAR(gbuf.w, glm::distance(glm::vec3(f.camera_pos_time), glm::vec3(128, 0, 128)) *
                            glm::dot(glm::normalize(glm::vec3(0, -6, 8)), glm::normalize(glm::vec3(0, -6, 8))), 1.0f);
    EXPECT_NEAR(vel.x, 0.0f, 1e-4);
    EXPECT_NEAR(vel.y, 0.0f, 1e-4);
    EXPECT_GE(vel.w, 0.024f);
}

bool same_image(const gpu::test::RgbaF32Image& a, const gpu::test::RgbaF32Image& b) { return a.texels == b.texels; }

TEST_F(TerrainShader, BlendLayersThatMustNotDrawLeaveEveryTargetUnchanged) {
    struct Case {
        const char* name;
        uint32_t map;
        float splat;
        bool draws;
    };
    const Case cases[] = {
        {"splat below 0.008", 0, 0.005f, false},
        {"studio floor: base layer only", 254, 1.0f, false},
        {"a visible blend layer (control)", 0, 0.8f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = daylight_frame(size);
        f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, c.map, false));
        auto base_only = draw_layers(f, {{base_layer(), 1.0f}});
        auto blended_layer = blend_layer();
        auto both = draw_layers(f, {{base_layer(), 1.0f}, {blended_layer, c.splat}});
        EXPECT_EQ(same_image(base_only.hdr, both.hdr), !c.draws);
        if (!c.draws) {
            EXPECT_TRUE(same_image(base_only.gbuf, both.gbuf));
            EXPECT_TRUE(same_image(base_only.vel, both.vel));
        }
        if (c.map == 254) {
            glm::vec4 hdr = base_only.hdr_center();
            EXPECT_NEAR(hdr.r, hdr.g, 1e-3) << "flat grey";
            EXPECT_LT(hdr.r, 0.1f) << "dark";
        }
    }
}

TEST_F(TerrainShader, ReflectionPassDiscardsGroundBelowTheWaterClip) {
    auto refl = pipeline("refl_terrain");
    auto layer = layer_group(base_layer());
    auto vb = ground(0.0f, 1.0f, {0, 1, 0}, 30.0f, true);
    for (float water_y : {0.05f, 0.03f}) {
        SCOPED_TRACE(water_y);
        auto f = daylight_frame(size);
        f.sun_color_clip_sign.w = 1.0f;
        f.sun_dir_water_y.w = water_y;
        auto g0 = global_group(f);
        auto img = reflection_pass([&](gpu::RenderPass& pass) {
            gpu::set_pipeline(pass, refl);
            gpu::set_bind_group(pass, 0, g0);
            gpu::set_bind_group(pass, 1, layer);
            bind_every_light(pass);
            gpu::set_vertex_buffer(pass, 0, vb);
            gpu::draw(pass, 6);
        });
        glm::vec4 c = glm::make_vec4(img.at(size / 2, size / 2));
        if (water_y > 0.045f) {
            EXPECT_EQ(c, glm::vec4(0.0f)) << "0.05 below the water: discarded";
        } else {
            EXPECT_GT(c.r, 0.0f);
            EXPECT_EQ(c.a, 1.0f) << "reflection alpha is 1";
        }
    }
}

TEST_F(TerrainShader, SunShadowQualityAndSurfacesFacingAway) {
    // The shadow map says "everything in shadow" (depth 0) or "nothing" (1). At quality 0 both look
    // the same; at quality 2 a sunlit surface darkens, and one facing away from the sun is shadowed
    // the same (0.28) either way.
    struct Case {
        const char* name;
        float quality;
        glm::vec3 sun;
        bool map_matters;
    };
    const Case cases[] = {
        {"quality 0", 0.0f, {0.3f, 0.8f, 0.4f}, false},
        {"quality 1, sunlit", 1.0f, {0.3f, 0.8f, 0.4f}, true},
        {"quality 2, sunlit", 2.0f, {0.3f, 0.8f, 0.4f}, true},
        {"quality 2, facing away", 2.0f, {0.3f, -0.3f, 0.4f}, false},
        {"quality 1, facing away", 1.0f, {0.3f, -0.3f, 0.4f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = daylight_frame(size);
        f.render_params.y = c.quality;
        f.sun_dir_water_y = glm::vec4(glm::normalize(c.sun), -100.0f);
        clear_shadow_map(1.0f);
        auto lit = draw_layers(f, {{base_layer(), 1.0f}});
        clear_shadow_map(0.0f);
        auto dark = draw_layers(f, {{base_layer(), 1.0f}});
        EXPECT_EQ(!same_image(lit.hdr, dark.hdr), c.map_matters);
        if (c.map_matters) {
            EXPECT_LT(dark.hdr_center().r, lit.hdr_center().r);
        }
    }
}

TEST_F(TerrainShader, SnowPrintsPressAndAFadedPrintLeavesTheSnowFlat) {
    auto f = daylight_frame(size);
    f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, 2, false));  // a snow map
    auto snow = base_layer();
    snow.layer_flags.w = 1.0f;
    auto flat = draw_layers(f, {{snow, 1.0f}});
    // A boot print (kind 0, half-length 0.30 × 0.60, yaw 0) under the centre pixel, then the same
    // print with its fade strength at 0 (height −200).
    f.trample_spheres[0] = {128.0f, 0.0f, 128.0f, 1030.5f};
    auto pressed = draw_layers(f, {{snow, 1.0f}});
    EXPECT_FALSE(same_image(flat.hdr, pressed.hdr));
    f.trample_spheres[0].y = -200.0f;
    EXPECT_TRUE(same_image(flat.hdr, draw_layers(f, {{snow, 1.0f}}).hdr));
}

TEST_F(TerrainShader, BloodPoolsPoolWithinTheirReach) {
    auto f = daylight_frame(size);
    auto dry = draw_layers(f, {{base_layer(), 1.0f}});
    f.blood_meta = {1.0f, 128.0f, 128.0f, 3.0f};
    f.blood_splats[0] = {128.0f, 128.0f, 2.0f, 7.9f};  // seed 7, strength 0.9
    auto wet = draw_layers(f, {{base_layer(), 1.0f}});
    EXPECT_NEAR(wet.vel_center().z, 0.82f, 0.01f) << "the pool's coverage raises the reflection smoothness";
    EXPECT_LT(wet.hdr_center().g, dry.hdr_center().g * 0.8f);
    f.blood_meta.w = 0.0f;  // the same splat, outside the group's reach
    f.blood_meta.y = 100.0f;
    EXPECT_TRUE(same_image(draw_layers(f, {{base_layer(), 1.0f}}).hdr, dry.hdr));
}

TEST_F(TerrainShader, BloodPoolsGlintUnderNearbyLights) {
    // A pool around the square's middle with the sun behind the camera, so that only a point light
    // can glint: the light hangs 0.75 m up, 1 m beyond the middle, where the camera sees its mirror
    // image on the flat liquid. The picture shows the dark pool on grey ground with the light's
    // small, sharp warm glint at its middle.
    make_targets(128);
    auto f = daylight_frame(size);
    f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.0f, 0.6f, -0.8f)), -100.0f);
    f.blood_meta = {1.0f, 128.0f, 128.0f, 3.0f};
    f.blood_splats[0] = {128.0f, 128.0f, 2.5f, 7.9f};
    auto dark = draw_layers(f, {{base_layer(), 1.0f}});
    f.point_lights[0] = {{128.0f, 0.75f, 129.0f, -3.0f}, {1.0f, 0.6f, 0.3f, 2.0f}};
    f.sky_ambient_point_count.w = 1.0f;
    auto lit = draw_layers(f, {{base_layer(), 1.0f}});
    EXPECT_TRUE(matches_golden(tonemapped(lit.hdr), "render_engine/world_shaders/goldens/terrain_pool_glint.png", test::kCoarseGrainTolerance));
    // The glint outshines the light's diffuse share on the ground many times over: the brightest
    // gain lies near the middle and is far above the typical gain.
    std::vector<float> gains;
    float peak = 0.0f;
    uint32_t px = 0, py = 0;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            float g = lit.hdr_at(x, y).r - dark.hdr_at(x, y).r;
            gains.push_back(g);
            if (g > peak) peak = g, px = x, py = y;
        }
    std::nth_element(gains.begin(), gains.begin() + gains.size() / 2, gains.end());
    EXPECT_NEAR(static_cast<float>(px), size / 2.0f, 12.0f);
    EXPECT_NEAR(static_cast<float>(py), size / 2.0f, 12.0f);
    EXPECT_GT(peak, 10.0f * std::max(gains[gains.size() / 2], 0.01f));
}

TEST_F(TerrainShader, IceLayerShowsItsVeinsBelowTheSurface) {
    // An ice layer over a dark texture cut by bright cracks. The picture shows slate-blue ice with
    // the pale cracks on its surface and fainter pale veins beside them: the cracks seen below the
    // surface, shifted along the view ray (the second set turned a quarter and scaled).
    make_targets(128);
    auto f = daylight_frame(size);
    std::vector<uint8_t> texels;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            float a = std::abs(std::fmod(0.7f * x + 0.3f * y, 16.0f) - 8.0f), b = std::abs(std::fmod(64.0f - 0.4f * x + y, 21.0f) - 10.5f);
            uint8_t v = (a < 0.8f || b < 0.7f) ? 235 : 70;
            texels.insert(texels.end(), {v, v, static_cast<uint8_t>(std::min(255, v + 15)), 255});
        }
    auto ice = base_layer();
    ice.layer_flags.w = 2.0f;
    auto veined = view_of(rgba8_texture("ice_albedo", 64, 64, texels));
    auto g0 = global_group(f);
    auto base = pipeline("main_terrain_opaque");
    auto layer = layer_group(ice, veined);
    auto vb = ground(0.0f, 1.0f);
    auto img = main_pass([&](gpu::RenderPass& pass) {
        gpu::set_bind_group(pass, 0, g0);
        gpu::set_pipeline(pass, base);
        gpu::set_bind_group(pass, 1, layer);
        bind_every_light(pass);
        gpu::set_vertex_buffer(pass, 0, vb);
        gpu::draw(pass, 6);
    });
    EXPECT_TRUE(matches_golden(tonemapped(img.hdr), "render_engine/world_shaders/goldens/terrain_ice.png", test::kCoarseGrainTolerance));
}

TEST_F(TerrainShader, NoHistoryWritesTwoTwoMotion) {
    auto f = daylight_frame(size);
    f.prev_unjittered_vp = glm::mat4(0.0f);  // previous clip w 0: unknown
    auto img = draw_layers(f, {{base_layer(), 1.0f}});
    EXPECT_EQ(img.vel_center().x, 2.0f);
    EXPECT_EQ(img.vel_center().y, 2.0f);
}

TEST_F(TerrainShader, NanAndInfiniteUniformsGiveFiniteClampedOutputs) {
    auto f = daylight_frame(size);
    const float nan = std::nanf(""), inf = INFINITY;
    f.camera_pos_time.w = nan;
    f.sun_dir_water_y = {nan, inf, nan, nan};
    f.sun_color_clip_sign = {inf, inf, nan, 0.0f};
    f.sky_ambient_point_count = {nan, inf, 1.0f, 1e9f};  // point count far beyond 64
    f.ground_ambient_torch = {inf, nan, 0.0f, nan};
    f.fog_color_viewport_w.r = nan;
    f.fish_count_daylight = {static_cast<float>(pack_frame_word(0, 0, 2, false)), nan, nan, nan};  // a snow map
    f.render_params = {nan, 2.0f, inf, nan};
    for (auto& l : f.point_lights) l = {{128.0f, nan, 128.0f, inf}, {inf, nan, 1.0f, inf}};
    for (auto& t : f.trample_spheres) t = {128.0f, nan, 128.0f, 1114.25f};  // 32 prints, beyond the cap too
    f.blood_meta = {1e9f, 128.0f, 128.0f, 10.0f};
    for (auto& b : f.blood_splats) b = {128.0f, 128.0f, inf, nan};
    f.royale_zone = {128.0f, 128.0f, nan, inf};
    auto snow = base_layer();
    snow.layer_flags.w = 1.0f;
    snow.pbr_params.x = nan;
    auto img = draw_layers(f, {{snow, 1.0f}});
    EXPECT_TRUE(all_finite(img.hdr));
    EXPECT_TRUE(all_finite(img.gbuf));
    EXPECT_TRUE(all_finite(img.vel));
    EXPECT_LE(img.hdr_center().r, 32.0f);
}

TEST_F(TerrainShader, GoldenPicturesOfEachPass) {
    make_targets(128);
    auto f = daylight_frame(size);
    f.render_params.y = 2.0f;
    f.point_lights[0] = {{126.0f, 0.6f, 128.0f, 3.0f}, {1.0f, 0.5f, 0.2f, 2.0f}};
    f.sky_ambient_point_count.w = 1.0f;
    f.trample_spheres[0] = {128.0f, 0.0f, 127.5f, 1030.25f};  // a boot print
    f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, 2, false));
    auto snow = base_layer();
    snow.layer_flags.w = 1.0f;
    snow.pbr_params.x = 0.3f;
    auto lava = blend_layer();
    lava.layer_flags.w = 3.0f;
    auto main = draw_layers(f, {{snow, 1.0f}, {lava, 0.5f}});
    EXPECT_TRUE(matches_golden(tonemapped(main.hdr), "render_engine/world_shaders/goldens/terrain_main.png", 3));

    f.sun_color_clip_sign.w = 1.0f;
    f.sun_dir_water_y.w = -0.5f;
    auto refl = pipeline("refl_terrain");
    auto g0 = global_group(f);
    auto layer = layer_group(snow);
    auto vb = ground(0.0f, 1.0f, {0, 1, 0}, 30.0f, true);
    auto img = reflection_pass([&](gpu::RenderPass& pass) {
        gpu::set_pipeline(pass, refl);
        gpu::set_bind_group(pass, 0, g0);
        gpu::set_bind_group(pass, 1, layer);
        bind_every_light(pass);
        gpu::set_vertex_buffer(pass, 0, vb);
        gpu::draw(pass, 6);
    });
    EXPECT_TRUE(matches_golden(tonemapped(img), "render_engine/world_shaders/goldens/terrain_reflection.png", 3));

    EXPECT_TRUE(matches_golden(shadow_depth_picture("shadow_terrain", [&](gpu::RenderPass& pass) {
                    gpu::set_bind_group(pass, 1, layer);
                    bind_every_light(pass);
                    gpu::set_vertex_buffer(pass, 0, ground(0.0f, 1.0f, {0, 1, 0}, 10.0f));
                    gpu::draw(pass, 6);
                }),
                               "render_engine/world_shaders/goldens/terrain_shadow.png", 2));
}

}  // namespace
}  // namespace zo
