// The river and frozen-river shaders drawn offscreen over a fake scene copy (colour with the scene
// height in alpha): the depth source, the refraction guard, lava and frozen maps, the map rim,
// history, bad uniforms and the caps, and golden pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "platform/embedded.h"
#include "render_engine/main_pass_fixture.h"


namespace zo {
namespace {

using test::MainPassFixture;
using test::SharedMainPassFixture;
using test::MainPassImages;
using test::WaterVertexIn;
using test::all_finite;
using test::bytes_of;
using test::daylight_frame;
using test::kHdrClear;
using test::kVelClear;
using test::matches_golden;
using test::set_camera;
using test::tonemapped;
using test::world_slot;

struct SwimWakeInst {
    glm::vec4 pos_size{0.0f};
    glm::vec4 color{0.0f};
    glm::vec4 params{0.0f};
};
static_assert(sizeof(SwimWakeInst) == 48);

struct WaterShader : SharedMainPassFixture<WaterShader> {
    gpu::TextureView reflection, caustics, foam, normals, no_foam;

    void SetUp() override {
        SharedMainPassFixture::SetUp();
        if (HasFatalFailure()) return;
        reflection = solid_view("reflection", {120, 140, 170, 255});
        caustics = solid_view("caustics", {160, 160, 160, 255});
        foam = solid_view("foam", {230, 230, 230, 255});
        normals = solid_view("water_normal", {150, 110, 255, 255});
        no_foam = solid_view("no_foam", {0, 0, 0, 255});
        clear_shadow_map(1.0f);
    }

    // A scene copy of one colour and height everywhere.
    gpu::TextureView scene(glm::vec3 colour, float height) {
        return half_view("refraction", size, size, std::vector<glm::vec4>(size_t{size} * size, glm::vec4(colour, height)));
    }
    gpu::BindGroup water_group(gpu::TextureView refraction, gpu::TextureView normal_view = {}, gpu::TextureView foam_view = {}) {
        return group("water_bg", bgls.water_bgl,
                     {gpu::bind_view(0, reflection), gpu::bind_view(1, refraction), gpu::bind_view(2, caustics),
                      gpu::bind_view(3, foam_view ? foam_view : foam), gpu::bind_view(4, normal_view ? normal_view : normals),
                      gpu::bind_sampler(5, clamp_sampler)});
    }
    // A flat water surface at height 0 over [x0, x1] × [z0, z1], bed height `bed`, shore distance 1.
    gpu::Buffer surface(float bed, float x0 = 98.0f, float x1 = 158.0f, float z0 = 98.0f, float z1 = 158.0f) {
        auto v = [&](float x, float z) {
            WaterVertexIn w;
            w.pos = {x, 0.0f, z};
            w.uv1 = {bed, 1.0f};
            return w;
        };
        std::vector<WaterVertexIn> q = {v(x0, z0), v(x1, z1), v(x0, z1), v(x0, z0), v(x1, z0), v(x1, z1)};
        return buffer("water_vb", bytes_of(q), gpu::BufferUsageVertex);
    }
    MainPassImages draw(std::string_view label, const GlobalFrameUniforms& f, gpu::BindGroup g1, gpu::Buffer vb,
                        gpu::Color vel_clear = kVelClear) {
        return draw_with(pipeline(label), f, g1, vb, 6, vel_clear);
    }
    MainPassImages draw_with(gpu::RenderPipeline p, const GlobalFrameUniforms& f, gpu::BindGroup g1, gpu::Buffer vb,
                             uint32_t vertices, gpu::Color vel_clear = kVelClear) {
        auto g0 = global_group(f);
        return main_pass(
            [&](gpu::RenderPass& pass) {
                gpu::set_pipeline(pass, p);
                gpu::set_bind_group(pass, 0, g0);
                gpu::set_bind_group(pass, 1, g1);
                gpu::set_vertex_buffer(pass, 0, vb);
                gpu::draw(pass, vertices);
            },
            false, kHdrClear, vel_clear);
    }
};

GlobalFrameUniforms water_frame(uint32_t size, uint32_t map, float time = 10.0f) {
    auto f = daylight_frame(size);
    f.camera_pos_time.w = time;
    f.render_params.z = time - 0.016f;
    f.sun_dir_water_y.w = 0.0f;
    f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 2, map, false));
    return f;
}

bool drawn(const MainPassImages& img, uint32_t x, uint32_t y) { return img.hdr_at(x, y).a != 500.0f; }

// A river bed with one round obstacle at (128, 128), ray-cast through the camera of `f` as the
// scene copy holds it: the colour seen at each pixel and that point's height in alpha. The
// obstacle is an upright cylinder from `y0` to `y1` (a post standing in the water, a rock below
// the surface, or a disc floating high above it). `seen` gets 1 where a pixel sees the obstacle,
// 0 where it sees the bed.
struct Obstacle {
    float radius = 0.35f, y0 = -1.2f, y1 = 0.9f;
};
std::vector<glm::vec4> obstacle_scene(const GlobalFrameUniforms& f, uint32_t size, float bed, Obstacle ob,
                                      std::vector<uint8_t>& seen) {
    const glm::mat4 inv = glm::inverse(f.view_proj);
    const glm::vec2 c(128.0f, 128.0f);
    std::vector<glm::vec4> out;
    seen.assign(size_t{size} * size, 0);
    for (uint32_t py = 0; py < size; ++py)
        for (uint32_t px = 0; px < size; ++px) {
            const glm::vec2 ndc((px + 0.5f) / size * 2.0f - 1.0f, 1.0f - (py + 0.5f) / size * 2.0f);
            glm::vec4 n = inv * glm::vec4(ndc, 0.0f, 1.0f), r = inv * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 o = glm::vec3(n) / n.w, d = glm::normalize(glm::vec3(r) / r.w - o);
            float hit = (bed - o.y) / d.y;
            bool on_obstacle = false;
            // The side: |o.xz + s d.xz - c| = radius.
            const glm::vec2 oc = glm::vec2(o.x, o.z) - c, dd(d.x, d.z);
            const float a = glm::dot(dd, dd), b = glm::dot(oc, dd), k = glm::dot(oc, oc) - ob.radius * ob.radius;
            if (a > 1e-9f && b * b - a * k >= 0.0f) {
                const float s = (-b - std::sqrt(b * b - a * k)) / a;
                const float y = o.y + s * d.y;
                if (s > 0.0f && s < hit && y >= ob.y0 && y <= ob.y1) hit = s, on_obstacle = true;
            }
            const float s_top = (ob.y1 - o.y) / d.y;
            const glm::vec3 top = o + s_top * d;
            if (s_top > 0.0f && s_top < hit && glm::length(glm::vec2(top.x, top.z) - c) <= ob.radius) hit = s_top, on_obstacle = true;
            const glm::vec3 p = o + hit * d;
            glm::vec3 colour = on_obstacle ? glm::vec3(0.36f, 0.34f, 0.31f) * (0.8f + 0.2f * std::sin(7.0f * p.y))
                                           : glm::vec3(0.24f, 0.21f, 0.14f) + 0.06f * float((int(p.x * 4.0f) + int(p.z * 4.0f)) & 1);
            out.push_back({colour, p.y});
            seen[size_t{py} * size + px] = on_obstacle ? 1 : 0;
        }
    return out;
}

// For each pixel, its distance in pixels to the nearest pixel that sees the obstacle.
std::vector<float> pixels_to_obstacle(const std::vector<uint8_t>& seen, uint32_t size) {
    std::vector<glm::vec2> at;
    for (uint32_t i = 0; i < seen.size(); ++i)
        if (seen[i]) at.push_back({float(i % size), float(i / size)});
    std::vector<float> out(seen.size(), 1e9f);
    for (uint32_t i = 0; i < seen.size(); ++i)
        for (glm::vec2 q : at) out[i] = std::min(out[i], glm::length(glm::vec2(float(i % size), float(i / size)) - q));
    return out;
}

// Looking down at about 67 degrees at (128, 128), the sun behind the camera so that its glitter
// stays out of the picture.
GlobalFrameUniforms obstacle_frame(uint32_t size) {
    auto f = water_frame(size, 0);
    set_camera(f, {128.0f, 6.0f, 125.5f}, {128.0f, 0.0f, 128.0f});
    f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, -0.6f)), 0.0f);
    return f;
}

float brightness(glm::vec4 c) { return (c.r + c.g + c.b) / 3.0f; }

TEST_F(WaterShader, SceneHeightsOf500OrMoreLeaveTheBedDepthToTheMesh) {
    auto f = water_frame(size, 0);
    // A bed 0.0005 below the surface: nothing to draw unless a scene height took over the depth.
    auto shallow = surface(-0.0005f);
    for (float h : {500.0f, 700.0f}) {
        SCOPED_TRACE(h);
        auto img = draw("water_river", f, water_group(scene({0.2f, 0.3f, 0.2f}, h)), shallow);
        EXPECT_FALSE(drawn(img, size / 2, size / 2));
    }
    // A deep bed: the same picture for every "no scene" height, another one over a real scene point.
    auto deep = surface(-1.0f);
    auto a = draw("water_river", f, water_group(scene({0.2f, 0.3f, 0.2f}, 500.0f)), deep);
    auto b = draw("water_river", f, water_group(scene({0.2f, 0.3f, 0.2f}, 9000.0f)), deep);
    auto c = draw("water_river", f, water_group(scene({0.2f, 0.3f, 0.2f}, -0.05f)), deep);
    EXPECT_TRUE(drawn(a, size / 2, size / 2));
    EXPECT_EQ(a.hdr.texels, b.hdr.texels);
    EXPECT_NE(a.hdr.texels, c.hdr.texels) << "0.05 of water over the scene point";
}

TEST_F(WaterShader, RefractedTexelsAboveTheSurfaceAreReplaced) {
    // Columns alternate between a red object above the water (height 5) and a blue bed below it.
    std::vector<glm::vec4> stripes;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            stripes.push_back(x % 2 == 0 ? glm::vec4(4.0f, 0.0f, 0.0f, 5.0f) : glm::vec4(0.0f, 0.0f, 0.3f, -1.0f));
    auto tilted = solid_view("tilted_normal", {255, 255, 255, 255});
    auto f = water_frame(size, 0);
    auto vb = surface(-0.1f);  // shallow: the bed shows through the water
    auto striped = draw("water_river", f, water_group(half_view("stripes", size, size, stripes), tilted), vb);
    auto blue = draw("water_river", f, water_group(scene({0.0f, 0.0f, 0.3f}, -1.0f), tilted), vb);
    size_t checked = 0;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            if (x % 2 == 0) {
                EXPECT_FALSE(drawn(striped, x, y)) << "water over an object above it is cut";
                continue;
            }
            if (!drawn(blue, x, y)) continue;
            ++checked;
            EXPECT_NEAR(striped.hdr_at(x, y).r, blue.hdr_at(x, y).r, 2e-3) << x << "," << y;
        }
    EXPECT_GT(checked, size_t{size} * size / 4);
}

TEST_F(WaterShader, LavaMapsDrawMagmaAndFrozenMapsStayStill) {
    auto vb = surface(-1.0f);
    auto g1 = water_group(scene({0.2f, 0.3f, 0.2f}, 500.0f));
    auto lava = draw("water_river", water_frame(size, 4), g1, vb);
    glm::vec4 c = lava.hdr_center();
    EXPECT_GT(c.r, c.g);
    EXPECT_GT(c.g, c.b);
    EXPECT_GT(lava.gbuf_center().w, 500.0f) << "no surface: reads as sky";
    auto foamless = draw("water_river", water_frame(size, 4), water_group(scene({0.2f, 0.3f, 0.2f}, 500.0f), {}, no_foam), vb);
    EXPECT_EQ(lava.hdr.texels, foamless.hdr.texels) << "no foam on lava";

    for (uint32_t map : {2u, 0u}) {
        SCOPED_TRACE(map);
        auto early = water_frame(size, map, 10.0f);
        auto late = water_frame(size, map, 13.5f);
        late.trample_spheres[0] = {128.0f, 6000.0f, 128.0f, 10.3f};  // a footstep wave
        late.fish_count_daylight.x = static_cast<float>(pack_frame_word(1, 2, map, false));
        late.fish_wakes[0] = {128.0f, 128.6f, 0.0f, 2.0f};
        auto a = draw("water_river", early, g1, vb);
        auto b = draw("water_river", late, g1, vb);
        EXPECT_EQ(a.hdr.texels == b.hdr.texels, map == 2u);
    }
}

TEST_F(WaterShader, TheMapRimIsOpaqueBlack) {
    for (auto label : {"water_river", "water_frozen_river"}) {
        SCOPED_TRACE(label);
        auto f = water_frame(size, 0);
        set_camera(f, {-1.0f, 4.0f, 124.0f}, {-1.0f, 0.0f, 128.0f});
        auto img = draw(label, f, water_group(scene({0.5f, 0.5f, 0.5f}, 500.0f)), surface(-1.0f, -4.0f, 1.0f, 120.0f, 136.0f));
        size_t seen = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                if (!drawn(img, x, y)) continue;
                ++seen;
                EXPECT_EQ(img.hdr_at(x, y), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f)) << x << "," << y;
            }
        EXPECT_GT(seen, 0u);
    }
}

TEST_F(WaterShader, WithoutHistoryWaterWritesZeroMotion) {
    for (auto label : {"water_river", "water_frozen_river"}) {
        SCOPED_TRACE(label);
        auto f = water_frame(size, 0);
        f.prev_unjittered_vp = glm::mat4(0.0f);
        // The stored motion is (1, 1); water blends its own motion in by its coverage weight.
        auto img = draw(label, f, water_group(scene({0.2f, 0.3f, 0.2f}, 500.0f)), surface(-1.0f), {1.0, 1.0, 0.0, 0.0});
        glm::vec4 v = img.vel_center();
        EXPECT_EQ(v.x, v.y);
        EXPECT_LT(v.x, 0.5f) << "moved towards (0, 0)";
        EXPECT_GT(img.gbuf_center().w, 500.0f) << "water never writes depth: no surface, read as sky";
    }
}

TEST_F(WaterShader, NanUniformsAndOverfullListsGiveFiniteOutputs) {
    const float nan = std::nanf(""), inf = INFINITY;
    for (auto label : {"water_river", "water_frozen_river"}) {
        for (uint32_t map : {0u, 2u, 4u, 7u}) {
            SCOPED_TRACE(::testing::Message() << label << " map " << map);
            auto f = water_frame(size, map);
            f.camera_pos_time.w = nan;
            f.sun_dir_water_y = {nan, inf, nan, nan};
            f.sun_color_clip_sign = {inf, nan, 1.0f, 0.0f};
            f.sky_ambient_point_count = {nan, 1.0f, inf, 1e9f};
            f.ground_ambient_torch.w = inf;
            f.render_params = {nan, 2.0f, inf, 0.0f};
            f.fish_count_daylight = {static_cast<float>(pack_frame_word(63, 3, map, false)), nan, 0.0f, nan};
            for (auto& w : f.fish_wakes) w = {128.0f, 128.3f, nan, inf};
            for (auto& l : f.point_lights) l = {{128.0f, 0.3f, 128.0f, 3.0f}, {inf, 1.0f, nan, 1e30f}};
            for (size_t i = 0; i < 32; ++i)
                f.trample_spheres[i] = i % 2 ? glm::vec4(128.0f, 6000.0f, 128.0f, nan) : glm::vec4(128.0f, 0.0f, 128.0f, inf);
            auto img = draw(label, f, water_group(scene({nan, inf, 0.2f}, nan)), surface(-1.0f));
            EXPECT_TRUE(all_finite(img.hdr));
            EXPECT_TRUE(all_finite(img.vel));
            for (float v : img.hdr.texels) EXPECT_LE(v, 1.0e4f);
        }
    }
}

TEST_F(WaterShader, ShallowFoamShowsTwoBubbleWebs) {
    // Close over a shallow, even foam band (the foam texture one flat grey, so that only the webs
    // draw a pattern): the picture shows the dim green foam band cut by a web of large cells with
    // bright edges and, turned against it, a finer and fainter web of small cells between them.
    make_targets(128);
    auto f = water_frame(size, 0);
    set_camera(f, {128.0f, 0.7f, 127.0f}, {128.0f, 0.0f, 128.0f});
    auto grey_foam = solid_view("grey_foam", {140, 140, 140, 255});
    auto img = draw("water_river", f, water_group(scene({0.3f, 0.28f, 0.2f}, -0.04f), {}, grey_foam), surface(-0.04f));
    EXPECT_TRUE(matches_golden(tonemapped(img.hdr), "render_engine/world_shaders/goldens/water_bubble_webs.png", 3));
}

TEST_F(WaterShader, SwimWakeCrestsAreAquaWithFoamStreamlinesAlongTheArms) {
    // A swimmer's wake from above over dark water: the picture (dim; its detail shows with the
    // levels raised) shows the kick ring's arcs at the stroke front and the two Kelvin arms opening
    // behind it as aqua bands, with thin broken foam streamlines running along the arms.
    make_targets(128);
    auto f = water_frame(size, 0);
    set_camera(f, {128.0f, 3.5f, 126.9f}, {128.0f, 0.0f, 127.5f});
    SwimWakeInst wake;
    wake.pos_size = {128.0f, 0.0f, 128.0f, 0.8f};
    wake.color = {1.0f, 1.0f, 0.0f, 1.0f};
    wake.params = {0.3f, 0.25f, 0.0f, 1.0f};
    auto ib = buffer("swim_wake_ibuf", bytes_of(wake), gpu::BufferUsageVertex);
    auto g0 = global_group(f);
    auto g1 = water_group(scene({0.08f, 0.2f, 0.28f}, -1.0f));
    auto p = pipeline("water_swim_wake");
    auto img = main_pass([&](gpu::RenderPass& pass) {
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, g0);
        gpu::set_bind_group(pass, 1, g1);
        gpu::set_vertex_buffer(pass, 0, ib);
        gpu::draw(pass, 6, 1);
    });
    EXPECT_TRUE(matches_golden(tonemapped(img.hdr), "render_engine/world_shaders/goldens/water_swim_wake_crests.png", test::kCoarseGrainTolerance));
}

TEST_F(WaterShader, ObstaclesStandingOutOfOpenWaterWearAFoamCollar) {
    // Deep water (the bed 1.2 below) seen from above, with one round obstacle. Open-water pixels
    // (those that see the bed) 1.5-3.5 pixels from the obstacle's image are compared with open
    // water over 24 pixels away, beyond any collar's reach: only something standing out of the
    // water, and not too high above it, foams there. The floating disc is seen from nearly
    // overhead, so that the water beside its image lies under it.
    make_targets(128);
    struct Case {
        const char* name;
        Obstacle obstacle;
        glm::vec3 eye;
        bool collar;
    };
    const glm::vec3 oblique(128.0f, 6.0f, 125.5f), steep(128.0f, 7.0f, 127.6f);
    const Case cases[] = {
        {"a post standing out of the water", {0.35f, -1.2f, 0.9f}, oblique, true},
        {"a post just breaking the surface", {0.35f, -1.2f, 0.03f}, oblique, true},
        {"a post seen from nearly overhead", {0.35f, -1.2f, 0.9f}, steep, true},
        {"a rock 0.15 below the surface", {0.35f, -1.2f, -0.15f}, oblique, false},
        {"a disc floating 2.1 above the water", {0.35f, 2.1f, 2.3f}, steep, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto f = obstacle_frame(size);
        set_camera(f, c.eye, {128.0f, 0.0f, 128.0f});
        std::vector<uint8_t> seen;
        auto scene_texels = obstacle_scene(f, size, -1.2f, c.obstacle, seen);
        auto img = draw("water_river", f, water_group(half_view("refraction", size, size, scene_texels)), surface(-1.2f));
        const auto away = pixels_to_obstacle(seen, size);
        double ring = 0.0, open = 0.0;
        size_t rings = 0, opens = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                const size_t i = size_t{y} * size + x;
                if (seen[i] || !drawn(img, x, y)) continue;
                if (away[i] >= 1.5f && away[i] <= 3.5f) ring += brightness(img.hdr_at(x, y)), ++rings;
                if (away[i] > 24.0f) open += brightness(img.hdr_at(x, y)), ++opens;
            }
        ASSERT_GT(rings, 40u);
        ASSERT_GT(opens, 1000u);
        ring /= static_cast<double>(rings);
        open /= static_cast<double>(opens);
        if (c.collar)
            EXPECT_GT(ring, 1.5 * open) << "ring " << ring << ", open water " << open;
        else
            EXPECT_LT(ring, 1.2 * open) << "ring " << ring << ", open water " << open;
    }
}

TEST_F(WaterShader, AnObstacleInOpenWaterWearsACollarPiledUpstream) {
    // The post of the collar test in its scene (the scene copy shown where the water is cut): a
    // bright foam ring hugs the post at the waterline with a faint second line of the bow wave
    // outside it, both wider on the upstream side (the lower right: the current runs towards +x, the
    // picture's left), and broken streaks trail off downstream (left).
    make_targets(128);
    auto f = obstacle_frame(size);
    std::vector<uint8_t> seen;
    auto scene_texels = obstacle_scene(f, size, -1.2f, {}, seen);
    auto img = draw("water_river", f, water_group(half_view("refraction", size, size, scene_texels)), surface(-1.2f));
    for (uint32_t y = 52; y < 76; y += 3) {
        for (uint32_t x = 40; x < 88; ++x) {
            auto v = img.hdr_at(x, y);
            if (seen[size_t{y} * size + x]) std::printf("  ####  ");
            else std::printf("%.2f/%.2f ", v.r, v.g);
        }
        std::printf("\n");
    }
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            if (!drawn(img, x, y)) {
                const glm::vec4 s = scene_texels[size_t{y} * size + x];
                std::copy_n(&s.r, 4, img.hdr.texels.begin() + (size_t{y} * size + x) * 4);
            }
    EXPECT_TRUE(matches_golden(tonemapped(img.hdr), "render_engine/world_shaders/goldens/water_obstacle_collar.png", test::kCoarseGrainTolerance));
}

TEST_F(WaterShader, EachMapTintsItsWaterBody) {
    // Deep water over a black scene, with no caustics, reflection or foam and the sun behind the
    // camera (no glitter): what is left is the sky's reflection (and on frozen maps the ice) plus the
    // body's colour, which alone scales with the shadow. So the difference between a sunlit and a
    // shadowed frame is the body's colour times one factor, and its ratio between two maps of the
    // same water group is their ratio of tints. Map 3's light is tinted too: (0.88, 1.06, 1.14)
    // against (0.94, 1.05, 0.96), times its body tint (0.90, 1.12, 1.00). A strong sun lifts the dark
    // body well above the half-float steps of the picture.
    caustics = solid_view("no_caustics", {0, 0, 0, 255});
    auto g1 = water_group(scene({0.0f, 0.0f, 0.0f}, 500.0f), {}, no_foam);
    auto vb = surface(-1.0f);
    auto body = [&](uint32_t map) {
        auto f = water_frame(size, map);
        f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, map, false));
        f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, -0.6f)), 0.0f);
        f.sun_color_clip_sign = {40.0f, 40.0f, 40.0f, 0.0f};
        f.render_params.y = 1.0f;  // one shadow tap
        clear_shadow_map(1.0f);
        glm::vec4 lit = draw("water_river", f, g1, vb).hdr_center();
        clear_shadow_map(0.0f);
        glm::vec4 dark = draw("water_river", f, g1, vb).hdr_center();
        return glm::vec3(lit - dark);
    };
    struct Case {
        uint32_t map, twin;
        glm::vec3 ratio;  // computed by hand from the tints
    };
    const Case cases[] = {
        {0, 5, {1.0f, 1.0f, 1.0f}},                   // the default body is untinted
        {2, 57, {0.86f, 0.96f, 1.12f}},               // the snow map's, against another frozen map
        {3, 10, {0.842553f, 1.130667f, 1.1875f}},     // the fairy forest's, against another aqua map
        {192, 10, {1.0f, 1.0f, 1.0f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "map " << c.map << " against " << c.twin);
        const glm::vec3 a = body(c.map), b = body(c.twin);
        for (int k = 0; k < 3; ++k) {
            ASSERT_GT(b[k], 1e-4f) << "channel " << k;
            EXPECT_NEAR(a[k] / b[k], c.ratio[k], 0.015f) << "channel " << k;
        }
    }
}

TEST_F(WaterShader, TheWaterBodysCastOfTheDefaultSnowAndFairyForestMaps) {
    // Three 64-pixel panels side by side, one water scene (a pebbled bed rising to a bank on the
    // right, the sun behind the camera) on the default map (dark green water), the snow map 2 (the
    // river shader's frozen look, its body colder and bluer under the ice) and the fairy forest map 3
    // (aqua water turned towards teal).
    make_targets(64);
    std::vector<glm::vec4> bed;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x)
            bed.push_back({0.25f + 0.1f * ((x / 8 + y / 8) % 2), 0.22f, 0.15f, -0.9f + 0.95f * static_cast<float>(x) / size});
    auto g1 = water_group(half_view("refraction", size, size, bed));
    auto vb = surface(-1.0f);
    test::Rgba8Image panels{3 * size, size, std::vector<uint8_t>(size_t{3} * size * size * 4)};
    const uint32_t maps[] = {0, 2, 3};
    for (uint32_t m = 0; m < 3; ++m) {
        auto f = water_frame(size, maps[m]);
        f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, -0.6f)), 0.0f);
        auto picture = tonemapped(draw("water_river", f, g1, vb).hdr);
        for (uint32_t y = 0; y < size; ++y)
            std::copy_n(&picture.pixels[size_t{y} * size * 4], size * 4, &panels.pixels[(size_t{y} * 3 * size + m * size) * 4]);
    }
    EXPECT_TRUE(matches_golden(panels, "render_engine/world_shaders/goldens/water_map_casts.png", 3));
}

TEST_F(WaterShader, GoldenPicturesOfTheMainPass) {
    make_targets(128);
    std::vector<glm::vec4> bed;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            float h = -0.6f + 0.7f * static_cast<float>(x) / static_cast<float>(size);  // rises to a bank
            bed.push_back({0.25f + 0.1f * ((x / 8 + y / 8) % 2), 0.22f, 0.15f, h});
        }
    auto refraction = half_view("refraction", size, size, bed);
    std::vector<uint8_t> ripples;
    for (uint32_t y = 0; y < 32; ++y)
        for (uint32_t x = 0; x < 32; ++x)
            ripples.insert(ripples.end(), {static_cast<uint8_t>(128 + 60 * std::sin(x * 0.4f)),
                                           static_cast<uint8_t>(128 + 60 * std::cos(y * 0.3f)), 255, 255});
    auto ripple_normals = view_of(rgba8_texture("ripples", 32, 32, ripples));
    auto f = water_frame(size, 0);
    f.render_params.y = 1.0f;
    f.trample_spheres[0] = {127.0f, 6000.0f, 129.0f, 10.3f};
    f.fish_count_daylight.x = static_cast<float>(pack_frame_word(1, 2, 0, false));
    f.fish_wakes[0] = {129.0f, 129.5f, 0.5f, 2.0f};
    auto river = draw("water_river", f, water_group(refraction, ripple_normals), surface(-1.0f));
    EXPECT_TRUE(matches_golden(tonemapped(river.hdr), "render_engine/world_shaders/goldens/water_river_main.png", 3));

    auto frozen_frame = water_frame(size, 2);
    auto frozen = draw("water_frozen_river", frozen_frame, water_group(refraction, ripple_normals), surface(-1.0f));
    EXPECT_TRUE(matches_golden(tonemapped(frozen.hdr), "render_engine/world_shaders/goldens/water_frozen_main.png", 3));

    SwimWakeInst wake;
    wake.pos_size = {128.0f, 0.0f, 128.0f, 0.8f};
    wake.color = {1.0f, 1.0f, 0.0f, 1.0f};
    wake.params = {0.3f, 0.25f, 0.0f, 1.0f};
    auto ib = buffer("swim_wake_ibuf", bytes_of(wake), gpu::BufferUsageVertex);
    auto g0 = global_group(f);
    auto g1 = water_group(refraction, ripple_normals);
    auto p = pipeline("water_swim_wake");
    auto img = main_pass([&](gpu::RenderPass& pass) {
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, g0);
        gpu::set_bind_group(pass, 1, g1);
        gpu::set_vertex_buffer(pass, 0, ib);
        gpu::draw(pass, 6, 1);
    });
    EXPECT_TRUE(matches_golden(tonemapped(img.hdr), "render_engine/world_shaders/goldens/water_swim_wake_main.png", test::kGrainTolerance));
}

// Snow and lava maps' water stands still: no waves, no current, so a still camera sees no motion;
// every other map's water moves with the current. Every map id, against the map groups' lists.
TEST_F(WaterShader, OnlySnowAndLavaMapsKeepTheirWaterStill) {
    const std::set<uint32_t> still = {1, 2, 4, 31, 41, 42, 57, 58, 63, 194, 195, 196, 200};
    auto g1 = water_group(scene({0.2f, 0.3f, 0.2f}, 500.0f));
    auto vb = surface(-1.0f);
    for (uint32_t map = 0; map < 256; ++map) {
        auto img = draw("water_river", water_frame(size, map), g1, vb);
        const glm::vec4 v = img.vel_center();
        ASSERT_TRUE(drawn(img, size / 2, size / 2)) << "map " << map;
        EXPECT_EQ(v.x == 0.0f && v.y == 0.0f, still.count(map) == 1) << "map " << map << " motion " << v.x << ", " << v.y;
    }
}

}  // namespace
}  // namespace zo
