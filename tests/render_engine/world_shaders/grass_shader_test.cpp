// The grass shader drawn offscreen: distance sinking and sway, the distance-raised alpha, which
// trample entries bend blades, history and bad uniforms, and its golden picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "ox_formats/ox_mesh.h"
#include "platform/embedded.h"
#include "render_engine/main_pass_fixture.h"
#include "render_engine/pipelines/shadowless_variants.h"


namespace zo {
namespace {

using test::MainPassFixture;
using test::SharedMainPassFixture;
using test::MainPassImages;
using test::all_finite;
using test::bytes_of;
using test::daylight_frame;
using test::matches_golden;
using test::set_camera;
using test::tonemapped;
using test::world_slot;

struct GrassInstance {
    glm::vec4 inst_pos_scale{128.0f, 0.0f, 128.0f, 1.0f};
    glm::vec4 inst_rot_tint{0.0f, 1.0f, 1.0f, 1.0f};
    glm::vec4 inst_extra{1.0f, 0.3f, 0.0f, 0.0f};
    glm::vec4 inst_slope{0.0f};
};
static_assert(sizeof(GrassInstance) == 64);

struct GrassShader : SharedMainPassFixture<GrassShader> {
    gpu::TextureView leaf, meadow, flower;
    float uv_scale = 1.0f;

    void SetUp() override {
        SharedMainPassFixture::SetUp();
        if (HasFatalFailure()) return;
        make_targets(64);
        leaf = solid_view("leaf", {90, 170, 60, 255});
        meadow = solid_view("meadow", {80, 120, 50, 255});
        flower = solid_view("flower", {200, 180, 60, 255});
    }

    // One blade: a 0.2 m wide, 1 m tall quad facing −z, its root at the template origin.
    std::vector<OxMeshVertex> blade() {
        auto v = [&](float x, float y) {
            OxMeshVertex o;
            o.pos = {x, y, 0.0f};
            o.normal = {0.0f, 0.0f, -1.0f};
            o.tangent = {y, y, 0.0f, 0.0f};  // height above the root, normalised height, root xz
            o.uv = glm::vec2(x + 0.1f, 1.0f - y) * uv_scale;
            return o;
        };
        return {v(-0.1f, 0.0f), v(0.1f, 0.0f), v(0.1f, 1.0f), v(-0.1f, 0.0f), v(0.1f, 1.0f), v(-0.1f, 1.0f)};
    }

    MainPassImages draw(const GlobalFrameUniforms& f, std::vector<GrassInstance> instances, gpu::TextureView leaf_view = {}) {
        return draw_with(pipeline("grass_3d"), f, std::move(instances), leaf_view);
    }
    MainPassImages draw_with(gpu::RenderPipeline p, const GlobalFrameUniforms& f, std::vector<GrassInstance> instances,
                             gpu::TextureView leaf_view = {}) {
        auto g0 = global_group(f);
        auto g1 = group("grass_mat_bg", bgls.grass_mat_bgl,
                        {gpu::bind_view(0, leaf_view ? leaf_view : leaf), gpu::bind_view(1, meadow), gpu::bind_view(2, flower)});
        auto vb = buffer("grass_vb", bytes_of(blade()), gpu::BufferUsageVertex);
        auto ib = buffer("grass_ibuf", bytes_of(instances), gpu::BufferUsageVertex);
        return main_pass([&](gpu::RenderPass& pass) {
            gpu::set_pipeline(pass, p);
            gpu::set_bind_group(pass, 0, g0);
            gpu::set_bind_group(pass, 1, g1);
            gpu::set_vertex_buffer(pass, 0, vb);
            gpu::set_vertex_buffer(pass, 1, ib);
            gpu::draw(pass, 6, static_cast<uint32_t>(instances.size()));
        });
    }
};

// A camera `distance` in front of the tuft at (128, 0, 128), looking level at height 1 with the
// view spanning heights −1..3 at the tuft.
GlobalFrameUniforms side_view(uint32_t size, float distance, float time) {
    auto f = daylight_frame(size);
    f.camera_pos_time.w = time;
    f.render_params.z = time - 0.016f;
    float fov = glm::degrees(2.0f * std::atan(2.0f / distance));
    set_camera(f, {128.0f, 1.0f, 128.0f - distance}, {128.0f, 1.0f, 128.0f}, fov);
    return f;
}

// The highest covered row of the middle column and the world height it shows.
float top_height(const MainPassImages& img) {
    for (uint32_t y = 0; y < img.gbuf.height; ++y)
        if (img.gbuf_at(img.gbuf.width / 2, y).w < 9000.0f)
            return 3.0f - 4.0f * (static_cast<float>(y) + 0.5f) / static_cast<float>(img.gbuf.height);
    return -100.0f;
}

// A patch of 6 x 9 tufts in front of the camera, of varied heights, turns and tints, a third of
// them trampled.
std::vector<GrassInstance> tuft_patch() {
    std::vector<GrassInstance> tufts;
    for (int z = 0; z < 6; ++z)
        for (int x = 0; x < 9; ++x) {
            GrassInstance g;
            g.inst_pos_scale = {126.0f + 0.5f * x, 0.0f, 127.0f + 0.5f * z, 0.6f + 0.05f * ((x * 7 + z) % 5)};
            g.inst_rot_tint = {0.7f * x + 1.3f * z, 1.0f, 0.95f, 0.9f};
            g.inst_extra = {1.0f, 0.13f * ((x + 2 * z) % 7), z % 3 == 0 ? 1.0f : 0.0f, 0.0f};
            tufts.push_back(g);
        }
    return tufts;
}

TEST_F(GrassShader, FarTuftsSinkAndStillNearOnesStandAndSway) {
    struct Case {
        float distance;
        float top;     // expected blade top (root 0.014 below the centre)
        bool sways;
    };
    for (auto c : {Case{20.0f, 0.986f, true}, Case{42.0f, 0.986f, true}, Case{52.0f, 0.436f, false},
                   Case{60.0f, 0.436f, false}}) {
        SCOPED_TRACE(c.distance);
        auto a = draw(side_view(size, c.distance, 10.0f), {GrassInstance{}});
        auto b = draw(side_view(size, c.distance, 11.3f), {GrassInstance{}});
        EXPECT_NEAR(top_height(a), c.top, 0.1f);
        bool moved = false;  // the depth channel: where the blade is, not how its normal leans
        for (size_t i = 3; i < a.gbuf.texels.size(); i += 4) moved |= a.gbuf.texels[i] != b.gbuf.texels[i];
        EXPECT_EQ(moved, c.sways);
    }
}

TEST_F(GrassShader, AlphaRisesWithTheMipEstimate) {
    // uv changes by 0.002 across the blade: up close the mip estimate is 0; the detail scale lifts it
    // past 4, where alpha 0.30 becomes 0.30 × 1.25 or more and passes the 0.36 cutoff.
    uv_scale = 0.01f;
    auto thin = solid_view("thin_leaf", {90, 170, 60, 77});  // alpha 0.30
    for (auto [scale, drawn] : {std::pair{1.0f, false}, std::pair{60.0f, true}}) {
        SCOPED_TRACE(scale);
        auto f = side_view(size, 4.0f, 10.0f);
        f.render_params.x = scale;
        auto img = draw(f, {GrassInstance{}}, thin);
        EXPECT_EQ(top_height(img) > -100.0f, drawn);
    }
}

TEST_F(GrassShader, WhichTrampleEntriesBendTheBlades) {
    auto f = side_view(size, 6.0f, 10.0f);
    auto still = draw(f, {GrassInstance{}});
    struct Case {
        const char* name;
        glm::vec4 entry;
        bool bends;
    };
    const Case cases[] = {
        {"water footstep above 5000", {128.3f, 6000.0f, 128.0f, 10.5f}, false},
        {"live contact", {128.3f, 0.0f, 128.0f, 1.0f}, true},
        {"recovery wake at height y − 4000", {128.3f, 4000.0f, 128.0f, 10.5f}, true},
        {"snow footprint", {128.3f, 0.0f, 128.0f, 1114.25f}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto g = f;
        g.trample_spheres[0] = c.entry;
        auto img = draw(g, {GrassInstance{}});
        EXPECT_EQ(!(img.gbuf.texels == still.gbuf.texels), c.bends);
    }
    // The list ends at the first empty entry; a full list of 32 is read to its end and no further.
    auto g = f;
    g.trample_spheres[1] = {128.3f, 0.0f, 128.0f, 1.0f};
    EXPECT_TRUE(draw(g, {GrassInstance{}}).gbuf.texels == still.gbuf.texels);
    for (auto& e : g.trample_spheres) e = {500.0f, 0.0f, 500.0f, 1.0f};
    EXPECT_TRUE(draw(g, {GrassInstance{}}).gbuf.texels == still.gbuf.texels);
}

TEST_F(GrassShader, OutputsAndNoHistory) {
    auto f = side_view(size, 6.0f, 10.0f);
    f.prev_unjittered_vp = glm::mat4(0.0f);
    auto img = draw(f, {GrassInstance{}});
    const uint32_t row = size * 5 / 8;  // height 0.5 on the blade
    glm::vec4 gbuf = img.gbuf_at(size / 2, row), vel = img.vel_at(size / 2, row);
    ASSERT_LT(gbuf.w, 9000.0f);
    EXPECT_NEAR(glm::length(glm::vec3(gbuf)), 1.62f, 0.01f);
    EXPECT_EQ(glm::vec2(vel), glm::vec2(2.0f, 2.0f));
    EXPECT_NEAR(vel.w, 0.04f, 1e-3);
    EXPECT_EQ(img.hdr_at(size / 2, row).a, 500.0f) << "the grass writes only rgb of hdr";
}

TEST_F(GrassShader, NanAndInfiniteUniformsGiveFiniteClampedOutputs) {
    auto f = side_view(size, 6.0f, 10.0f);
    const float nan = std::nanf(""), inf = INFINITY;
    f.camera_pos_time.w = nan;
    f.sun_dir_water_y = {inf, nan, 0.0f, nan};
    f.sun_color_clip_sign = {nan, inf, 1.0f, 0.0f};
    f.sky_ambient_point_count = {inf, 1.0f, nan, inf};
    f.render_params = {nan, 1.0f, inf, 0.0f};
    f.fish_count_daylight.y = nan;
    for (auto& l : f.point_lights) l = {{128.0f, 0.5f, 128.0f, 2.0f}, {inf, nan, 1.0f, 1e30f}};
    for (auto& t : f.trample_spheres) t = {128.2f, 4000.0f, 128.0f, nan};
    GrassInstance inst;
    inst.inst_rot_tint = {nan, inf, 1.0f, nan};
    auto img = draw(f, {inst});
    EXPECT_TRUE(all_finite(img.hdr));
    EXPECT_TRUE(all_finite(img.gbuf));
    EXPECT_TRUE(all_finite(img.vel));
}

TEST_F(GrassShader, GoldenPictureOfTheMainPass) {
    make_targets(128);
    auto f = daylight_frame(size);
    set_camera(f, {128.0f, 1.6f, 125.0f}, {128.0f, 0.3f, 128.0f});
    f.point_lights[0] = {{128.0f, 0.5f, 127.0f, 2.5f}, {1.0f, 0.6f, 0.2f, 2.0f}};
    f.sky_ambient_point_count.w = 1.0f;
    f.trample_spheres[0] = {128.4f, 0.0f, 128.0f, 0.8f};
    const std::vector<GrassInstance> tufts = tuft_patch();
    auto img = draw(f, tufts);
    EXPECT_TRUE(matches_golden(tonemapped(img.hdr), "render_engine/world_shaders/goldens/grass_main.png", 3));
}

// The grass pipeline for frames with shadows off folds the shadow tap out. Under every shadow
// quality the shader reads as off (none, just below the threshold, a preview, NaN), every byte of
// the three targets must be the general pipeline's, with the shadow map all in shadow. With
// shadows on the variant draws what shadows off draw: the tap is gone, not just unseen.
TEST_F(GrassShader, TheShadowlessPipelineDrawsTheGeneralOnesPixelsWithShadowsOff) {
    make_targets(64);
    clear_shadow_map(0.0f);
    PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
    auto made = gpu::create_render_pipeline(device, shadowless_variant_descriptor(ctx, world, world_slot("grass_3d")));
    ASSERT_TRUE(made) << error_text(made.error());
    pipelines.push_back(*made);
    const gpu::RenderPipeline folded = *made, general = pipeline("grass_3d");
    const std::vector<GrassInstance> tufts = tuft_patch();
    const auto same_bytes = [](const MainPassImages& a, const MainPassImages& b) {
        for (auto [x, y] : {std::pair{&a.hdr, &b.hdr}, {&a.gbuf, &b.gbuf}, {&a.vel, &b.vel}})
            if (x->texels.size() != y->texels.size() ||
                std::memcmp(x->texels.data(), y->texels.data(), x->texels.size() * sizeof(float)) != 0)
                return false;
        return true;
    };
    const auto with = [&](gpu::RenderPipeline p, float shadow_quality) {
        auto f = daylight_frame(size);
        set_camera(f, {128.0f, 1.6f, 125.0f}, {128.0f, 0.3f, 128.0f});
        f.render_params.y = shadow_quality;
        f.trample_spheres[0] = {128.4f, 0.0f, 128.0f, 0.8f};
        return draw_with(p, f, tufts);
    };
    for (const float off : {0.0f, 0.49f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(off);
        const MainPassImages a = with(folded, off);
        EXPECT_TRUE(same_bytes(a, with(general, off)));
        size_t covered = 0;
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) covered += a.gbuf_at(x, y).w < 9000.0f;
        EXPECT_GT(covered, size_t{size} * size / 4) << "the tufts drew";
    }
    const MainPassImages unshadowed = with(general, 0.0f);
    for (const float on : {1.0f, 2.0f}) {
        SCOPED_TRACE(on);
        EXPECT_TRUE(same_bytes(with(folded, on), unshadowed));
        EXPECT_FALSE(same_bytes(with(general, on), unshadowed)) << "the map shadows the general pipeline";
    }
}

}  // namespace
}  // namespace zo
