// The move-target marker and the fire particles drawn offscreen on lavapipe through their engine
// pipelines: numeric probes read the raw fragment outputs, goldens the blended picture.
#include <gtest/gtest.h>

#include <glm/gtc/type_ptr.hpp>

#include "render_engine/effect_pass_fixture.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "zo_vfx/vfx_records.h"

namespace zo {
namespace {

using test::EffectPassFixture;

constexpr size_t kSlotFire = 2, kSlotReflFire = 5, kSlotMarkerAdditive = 6, kSlotMarkerCrystal = 7;

struct MarkerAndFire : EffectPassFixture {
    VfxUiModules vfx_modules() {
        VfxUiModules m;
        m.particles = &module(kShVfxParticles);
        m.fire = &module(kShFireParticles);
        m.move_target = &module(kShMoveTarget);
        return m;
    }
    gpu::RenderPipelineDescriptor descriptor(size_t slot) { return vfx_ui_pipeline_descriptor(context(), vfx_modules(), slot); }
};

// Two triangles of marker vertices over the square `half` around `center` on the plane y.
std::vector<VfxVertex> marker_quad(glm::vec3 center, float half, uint32_t tex_id, glm::vec4 tint, float pull = 0.0f,
                                   std::optional<glm::vec2> fixed_uv = std::nullopt) {
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    std::vector<VfxVertex> v;
    for (auto c : corners) {
        VfxVertex x;
        x.pos_ws = center + glm::vec3((c.x * 2 - 1) * half, 0.0f, (c.y * 2 - 1) * half);
        x.sub_mode = tex_id;
        x.normal_phase = {0.0f, 1.0f, 0.0f, 0.0f};
        glm::vec2 uv = fixed_uv ? *fixed_uv : c;
        x.uv_params = {uv.x, uv.y, pull, 1.0f};
        x.color_primary = tint;
        v.push_back(x);
    }
    return v;
}

// An upright quad facing +z, for the crystal (normal toward the camera, height fade 1).
std::vector<VfxVertex> crystal_quad(glm::vec3 center, float half, glm::vec4 tint, float pull = 0.0f) {
    const glm::vec2 corners[6] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
    std::vector<VfxVertex> v;
    for (auto c : corners) {
        VfxVertex x;
        x.pos_ws = center + glm::vec3(c.x * half, c.y * half, 0.0f);
        x.normal_phase = {0.3f * c.x, 0.2f * c.y, 1.0f, c.y * 0.3f};
        x.uv_params = {1.0f, 0.5f, pull, 1.0f};
        x.color_primary = tint;
        v.push_back(x);
    }
    return v;
}

TEST_F(MarkerAndFire, MarkerDepthPullMovesOnlyTheDepth) {
    auto desc = descriptor(kSlotMarkerCrystal);
    auto p = pipeline(raw_outputs(desc));
    auto group = move_target_group();
    look_from({0.0f, 1.0f, 6.0f}, {0.0f, 1.0f, 0.0f});  // square on: one depth over the quad
    glm::vec3 center(0.0f, 1.0f, 0.0f);
    // The depth at the centre pixel as the vertex stage computes it without a pull.
    glm::vec4 clip = frame.view_proj * glm::vec4(center, 1.0f);
    float plain_depth = clip.z / clip.w;
    struct Case {
        float pull;
        bool same;
    };
    for (Case c : {Case{0.0f, true}, Case{0.00005f, true}, Case{0.5f, false}}) {
        SCOPED_TRACE(c.pull);
        auto vb = vertex_buffer(crystal_quad(center, 0.5f, {1, 1, 1, 1}, c.pull));
        render({p, group, {vb}, 6});
        auto data = gpu::read_texture(device, queue, depth);
        ASSERT_TRUE(data) << error_text(data.error());
        float d;
        std::memcpy(&d, data->bytes.data() + (size_t{kSize / 2} * kSize + kSize / 2) * 4, 4);
        if (c.same) {
            EXPECT_NEAR(d, plain_depth, 1e-6f);
        } else {
            EXPECT_LT(d, plain_depth - 1e-5f);  // pulled toward the camera
        }
        // The screen position is unchanged: the same pixels are covered.
        EXPECT_GT(covered(read(hdr)), 300u);
    }
}

TEST_F(MarkerAndFire, MarkerLayersOutsideTheUnitSquareWriteBlackWithZeroWeight) {
    auto p = pipeline(raw_outputs(descriptor(kSlotMarkerAdditive)));
    auto group = move_target_group();
    struct Case {
        glm::vec2 uv;
        bool drawn;
    };
    // (1.0, 0.5) of the compass ring picture is transparent black; the gradient layer (3) is bright
    // there, faded by sin(v pi)^2 = 1 at v = 0.5.
    hdr_clear = {-1, -1, -1, -1};
    for (Case c : {Case{{1.0f, 0.5f}, true}, Case{{1.0001f, 0.5f}, false}, Case{{0.5f, -0.0001f}, false}}) {
        SCOPED_TRACE(c.uv.x);
        auto vb = vertex_buffer(marker_quad({0, 0.5f, 0}, 1.5f, 3, {0.5f, 0.5f, 0.5f, 1.0f}, 0.0f, c.uv));
        render({p, group, {vb}, 6});
        auto h = read(hdr);
        auto v = read(vel_mat);
        auto g = read(gbuf);
        size_t n = 0;
        for (uint32_t y = 0; y < kSize; ++y)
            for (uint32_t x = 0; x < kSize; ++x) {
                const float* px = h.at(x, y);
                if (px[3] == -1.0f) continue;
                ++n;
                if (c.drawn) {
                    ASSERT_NEAR(px[0], 0.5f, 0.01f);  // gradient r 1 x tint 0.5 x alpha 1
                    ASSERT_EQ(px[3], 1.0f);
                    ASSERT_GT(v.at(x, y)[3], 0.99f);  // weight smoothstep(0.05, 0.30, 0.5)
                } else {
                    ASSERT_EQ(px[0], 0.0f);
                    ASSERT_EQ(px[3], 0.0f);
                    ASSERT_EQ(v.at(x, y)[3], 0.0f);
                }
                ASSERT_TRUE(reads_as_no_surface(g.at(x, y)[3]));
            }
        EXPECT_GT(n, 300u);
    }
}

TEST_F(MarkerAndFire, CrystalIgnoresTheTintColourAndWeighsByAlpha) {
    auto p = pipeline(raw_outputs(descriptor(kSlotMarkerCrystal)));
    auto group = move_target_group();
    std::vector<gpu::test::RgbaF32Image> shots;
    for (glm::vec4 tint : {glm::vec4(1, 0, 0, 0.8f), glm::vec4(0, 0.2f, 1, 0.8f)}) {
        auto vb = vertex_buffer(crystal_quad({0, 1, 0}, 0.6f, tint));
        render({p, group, {vb}, 6});
        shots.push_back(read(hdr));
        auto v = read(vel_mat);
        EXPECT_NEAR(v.at(kSize / 2, kSize / 2)[3], 1.0f, 1e-3f);  // alpha 0.8: weight 1
    }
    EXPECT_EQ(shots[0].texels, shots[1].texels);
    EXPECT_NEAR(shots[0].at(kSize / 2, kSize / 2)[3], 0.8f, 1e-3f);
    EXPECT_GT(covered(shots[0]), 300u);
}

TEST_F(MarkerAndFire, MarkerGolden) {
    auto add = pipeline(descriptor(kSlotMarkerAdditive));
    auto crystal = pipeline(descriptor(kSlotMarkerCrystal));
    auto group = move_target_group();
    look_from({0.0f, 2.2f, 2.6f}, {0.0f, 0.3f, 0.0f});
    std::vector<VfxVertex> ground;
    for (uint32_t id = 0; id < 5; ++id) {
        auto q = marker_quad({-2.0f + id * 1.0f, 0.0f, 0.0f}, 0.45f, id, {0.9f, 0.8f, 0.6f, 1.0f}, 0.05f);
        ground.insert(ground.end(), q.begin(), q.end());
    }
    auto vb = vertex_buffer(ground);
    render({add, group, {vb}, static_cast<uint32_t>(ground.size())});
    auto cvb = vertex_buffer(crystal_quad({0, 0.9f, 0.5f}, 0.35f, {1, 1, 1, 1}));
    render({crystal, group, {cvb}, 6}, 3, true);
    auto h = read(hdr);
    EXPECT_TRUE(all_finite(h));
    EXPECT_TRUE(test::matches_golden(display(h), "render_engine/pipelines/effects/goldens/move_marker.png",
                                     test::kSoftEdgesTolerance));
}

// ---- fire ----

struct FireCase {
    glm::vec4 pos_size, color, params;
};

WorldFireIn fire(const FireCase& c) { return {c.pos_size, c.color, c.params}; }

constexpr glm::vec3 kMapCentre(128.0f, 0.0f, 128.0f);

struct Fire : MarkerAndFire {
    void SetUp() override {
        MarkerAndFire::SetUp();
        if (HasFatalFailure()) return;
        look_from(kMapCentre + glm::vec3(0.0f, 1.0f, 4.0f), kMapCentre + glm::vec3(0.0f, 0.8f, 0.0f));
    }
    gpu::test::RgbaF32Image draw_one(const gpu::RenderPipeline& p, const VfxInstance& inst, uint32_t targets = 3) {
        auto vb = vertex_buffer(std::vector<VfxInstance>{inst});
        render({p, group, {vb}, 6}, targets);
        return read(hdr);
    }
    gpu::BindGroup group;
};

TEST_F(Fire, KindDecodingSparksAddLightAndTheMainPassKeepsTheOpaqueDepth) {
    group = vfx_group();
    auto p = pipeline(raw_outputs(descriptor(kSlotFire)));
    glm::vec4 at(kMapCentre + glm::vec3(0, 0.8f, 0), 1.0f);
    // 2.98 is kind 2 (a spark: alpha 0, colour only); 3.0 is kind 3 (ash: occludes).
    auto spark = draw_one(p, fire({at, {1.0f, 1.0f, 0.5f, 1.0f}, {2.98f, 0.0f, 0.0f, 1.0f}}));
    EXPECT_GT(max_channel(spark, 0), 0.05f);
    EXPECT_EQ(max_channel(spark, 3), 0.0f);
    auto g = read(gbuf);
    for (size_t i = 0; i < g.texels.size(); i += 4)
        if (spark.texels[i] != 0.0f) {
            ASSERT_TRUE(reads_as_no_surface(g.texels[i + 3]));
        }

    auto ash = draw_one(p, fire({at, {0.8f, 1.0f, 0.5f, 1.0f}, {3.0f, 0.0f, 0.0f, 1.0f}}));
    EXPECT_GT(max_channel(ash, 3), 0.2f);
    EXPECT_LE(max_channel(ash, 3), 0.90f);
    // Seed = fract(x) x 2: 3.0 has seed 0, 3.25 seed 0.5, whose shard differs.
    auto ash_seeded = draw_one(p, fire({at, {0.8f, 1.0f, 0.5f, 1.0f}, {3.25f, 0.0f, 0.0f, 1.0f}}));
    EXPECT_NE(ash.texels, ash_seeded.texels);
}

TEST_F(Fire, DistanceMapRimAndReflectionCutTheFire) {
    group = vfx_group();
    auto p = pipeline(raw_outputs(descriptor(kSlotFire)));
    VfxInstance flame = fire({{kMapCentre, 6.0f}, {1.0f, 1.0f, 0.5f, 1.0f}, {0.0f, 0.3f, 0.0f, 1.0f}});
    struct Case {
        const char* name;
        glm::vec3 eye;
        glm::vec3 centre;
        float size;
        bool visible;
    };
    const Case cases[] = {
        {"100 units away", kMapCentre + glm::vec3(0, 4, 100), kMapCentre, 6.0f, true},
        {"135 units away", kMapCentre + glm::vec3(0, 4, 135), kMapCentre, 6.0f, false},
        {"within 0.9 of the map border", glm::vec3(0.45f, 0.5f, 131.0f), glm::vec3(0.45f, 0.0f, 128.0f), 0.2f, false},
        {"2 units inside the border", glm::vec3(2.0f, 0.5f, 131.0f), glm::vec3(2.0f, 0.0f, 128.0f), 0.2f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        look_from(c.eye, c.centre + glm::vec3(0, c.size * 0.5f, 0));
        flame.pos_size = glm::vec4(c.centre, c.size);
        auto h = draw_one(p, flame);
        EXPECT_EQ(covered(h) > 0, c.visible);
    }

    // The reflection pass cuts fragments more than 0.02 below the water plane.
    auto refl = pipeline(raw_outputs(descriptor(kSlotReflFire)));
    look_from(kMapCentre + glm::vec3(0.0f, 1.0f, 4.0f), kMapCentre + glm::vec3(0.0f, 0.8f, 0.0f));
    flame.pos_size = glm::vec4(kMapCentre + glm::vec3(0, 0.2f, 0), 0.8f);
    frame.sun_dir_water_y.w = -100.0f;
    frame.sun_color_clip_sign.w = 1.0f;
    size_t whole = covered(draw_one(refl, flame, 1));
    frame.sun_dir_water_y.w = 0.8f;
    size_t cut = covered(draw_one(refl, flame, 1));
    EXPECT_GT(whole, 0u);
    EXPECT_LT(cut, whole);
    frame.sun_color_clip_sign.w = 0.0f;  // the main view ignores the water
    EXPECT_EQ(covered(draw_one(refl, flame, 1)), whole);
}

TEST_F(Fire, ZeroHistoryGivesZeroMotionAndNaNInputsStayFinite) {
    group = vfx_group();
    auto p = pipeline(raw_outputs(descriptor(kSlotFire)));
    VfxInstance smoke = fire({{kMapCentre + glm::vec3(0, 0.8f, 0), 1.0f}, {1, 1, 1, 1}, {1.0f, 0.3f, 0.0f, 1.0f}});
    // A projection whose w is 0 for every point: no history.
    frame.prev_unjittered_vp = glm::mat4(0.0f);
    draw_one(p, smoke);
    auto v = read(vel_mat);
    EXPECT_EQ(max_channel(v, 0), 0.0f);
    EXPECT_EQ(max_channel(v, 1), 0.0f);
    EXPECT_GT(max_channel(v, 3), 0.0f);
    frame.prev_unjittered_vp = frame.unjittered_vp;

    VfxInstance bad = fire({{kMapCentre + glm::vec3(0, 0.8f, 0), 1.0f}, {NAN, 1, NAN, 1}, {0.0f, NAN, 0.0f, 1.0f}});
    auto h = draw_one(p, bad);
    EXPECT_TRUE(all_finite(h));
    EXPECT_TRUE(all_finite(read(vel_mat)));
}

TEST_F(Fire, FireGolden) {
    group = vfx_group();
    auto p = pipeline(descriptor(kSlotFire));
    look_from(kMapCentre + glm::vec3(0.0f, 1.2f, 5.0f), kMapCentre + glm::vec3(0.0f, 0.9f, 0.0f));
    std::vector<VfxInstance> v = {
        fire({{kMapCentre + glm::vec3(0.0f, 0.1f, 0.0f), 1.6f}, {1.2f, 1.0f, 0.6f, 1.0f}, {4.3f, 0.0f, 0.0f, 1.0f}}),
        fire({{kMapCentre + glm::vec3(-1.6f, 1.5f, 0.0f), 0.7f}, {1, 1, 1, 0.9f}, {1.2f, 0.3f, 0.0f, 1.2f}}),
        fire({{kMapCentre + glm::vec3(0.0f, 0.3f, 0.0f), 0.7f}, {1.0f, 1.0f, 1.0f, 1.0f}, {0.1f, 0.4f, 0.0f, 1.3f}}),
        fire({{kMapCentre + glm::vec3(1.4f, 0.9f, 0.0f), 0.6f}, {0.8f, 1.1f, 1.0f, 1.0f}, {5.2f, 0.5f, 0.0f, 1.4f}}),
        fire({{kMapCentre + glm::vec3(0.6f, 1.9f, 0.3f), 0.12f}, {0.9f, 1, 1, 1}, {2.4f, 0.0f, 0.0f, 1.0f}}),
        fire({{kMapCentre + glm::vec3(-0.7f, 2.2f, 0.3f), 0.2f}, {0.7f, 1, 1, 1}, {3.1f, 0.0f, 0.4f, 1.0f}}),
    };
    auto vb = vertex_buffer(v);
    render({p, group, {vb}, 6, static_cast<uint32_t>(v.size())});
    auto h = read(hdr);
    EXPECT_TRUE(all_finite(h));
    EXPECT_TRUE(test::matches_golden(display(h), "render_engine/pipelines/effects/goldens/fire.png", test::kSoftEdgesTolerance));
}

}  // namespace
}  // namespace zo
