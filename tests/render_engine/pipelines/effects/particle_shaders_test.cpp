// The particle shader drawn offscreen on lavapipe through the vfx pipelines: placement, motion,
// the reflection clip, ribbons, weights, and one golden per particle family.
#include <gtest/gtest.h>

#include "render_engine/effect_pass_fixture.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "zo_vfx/vfx_records.h"

namespace zo {
namespace {

using test::EffectPassFixture;

constexpr size_t kSlotAlpha = 0, kSlotAdditive = 1, kSlotReflAlpha = 3;
constexpr glm::vec3 kCentre(128.0f, 0.0f, 128.0f);  // the map's middle: no rim fade

struct ParticleShaders : EffectPassFixture {
    gpu::BindGroup group;
    void SetUp() override {
        EffectPassFixture::SetUp();
        if (HasFatalFailure()) return;
        group = vfx_group();
        look_from(kCentre + glm::vec3(0.0f, 1.0f, 6.0f), kCentre + glm::vec3(0.0f, 1.0f, 0.0f));
    }
    gpu::RenderPipeline vfx_pipeline(size_t slot, bool raw = true) {
        VfxUiModules m;
        m.particles = &module(kShVfxParticles);
        m.fire = &module(kShFireParticles);
        m.move_target = &module(kShMoveTarget);
        auto d = vfx_ui_pipeline_descriptor(context(), m, slot);
        return pipeline(raw ? raw_outputs(d) : d);
    }
    gpu::test::RgbaF32Image draw(size_t slot, const std::vector<VfxInstance>& v, bool raw = true, bool keep = false) {
        render({vfx_pipeline(slot, raw), group, {vertex_buffer(v)}, 6, static_cast<uint32_t>(v.size())},
               slot == kSlotReflAlpha ? 1 : 3, keep);
        return read(hdr);
    }
};

VfxInstance particle(glm::vec3 c, float size, glm::vec4 color, glm::vec4 params) {
    return {glm::vec4(kCentre + c, size), color, params};
}

TEST_F(ParticleShaders, AFlatBloodPoolSitsAboveTheGroundAndShadesAsBlood) {
    // Seen from straight above, the decal is raised 0.014 along the normal and 0.030 toward the
    // camera: 0.044 in all. The reflection clip (water - 0.02) finds that height.
    look_from(kCentre + glm::vec3(0.0f, 5.0f, 0.001f), kCentre);
    auto pool = particle({0, 0, 0}, 1.0f, {1.0f, 0.0f, 0.8f, 1.0f}, {4.0f, 0.0f, 0.7f, 0.0f});
    frame.sun_color_clip_sign.w = 1.0f;
    struct Case {
        float water;
        bool visible;
    };
    for (Case c : {Case{0.062f, true}, Case{0.066f, false}}) {
        SCOPED_TRACE(c.water);
        frame.sun_dir_water_y.w = c.water;
        EXPECT_EQ(covered(draw(kSlotReflAlpha, {pool})) > 0, c.visible);
    }
    frame.sun_color_clip_sign.w = 0.0f;
    auto h = draw(kSlotAlpha, {pool});
    auto v = read(vel_mat);
    size_t n = 0;
    glm::vec3 sum(0.0f);
    for (size_t i = 0; i < h.texels.size(); i += 4) {
        if (h.texels[i + 3] <= 0.0f) continue;
        ++n;
        sum += glm::vec3(h.texels[i], h.texels[i + 1], h.texels[i + 2]);
        ASSERT_EQ(v.texels[i + 3], 0.0f);  // ground decals are soft: weight 0
    }
    EXPECT_GT(n, 500u);
    EXPECT_GT(sum.r, 4.0f * std::max(sum.g, sum.b)) << "blood is red, highlights aside";
    // Kind 14 (a flat ring's placement) shades as a pool too.
    auto other = draw(kSlotAlpha, {particle({0, 0, 0}, 1.0f, {1.0f, 0.0f, 0.8f, 1.0f}, {14.0f, 0.0f, 0.7f, 0.0f})});
    EXPECT_GT(covered(other), 300u);
    glm::vec3 other_sum(0.0f);
    for (size_t i = 0; i < other.texels.size(); i += 4)
        other_sum += glm::vec3(other.texels[i], other.texels[i + 1], other.texels[i + 2]);
    EXPECT_GT(other_sum.r, 4.0f * std::max(other_sum.g, other_sum.b));
}

TEST_F(ParticleShaders, AParticleBelowTheWaterShowsOnlyInTheMainPass) {
    auto glow = particle({0, 0.85f, 0}, 0.3f, {1, 1, 1, 1}, {1.0f, 0, 0, 1.0f});  // upright, 0.3 high
    frame.sun_dir_water_y.w = 1.2f;  // the particle lies 0.1 and more below it
    frame.sun_color_clip_sign.w = 1.0f;
    EXPECT_EQ(covered(draw(kSlotReflAlpha, {glow})), 0u);
    frame.sun_color_clip_sign.w = 0.0f;
    EXPECT_GT(covered(draw(kSlotAlpha, {glow})), 50u);
}

TEST_F(ParticleShaders, RibbonSegmentsFadeToZeroAtTheirEnds) {
    // A vertical kind-13 segment 2 long: alpha follows 0.5 + 0.5 cos(pi |p.y|) times the instance's.
    auto ribbon = particle({0, 1, 0}, 1.0f, {0.4f, 0.6f, 1.0f, 0.6f}, {13.0f, 0.0f, 1.0f, 0.0f});
    auto h = draw(kSlotAdditive, {ribbon});
    // Column through the middle: the top and bottom rows covered carry nearly no alpha.
    float mid = 0.0f, end_max = 0.0f;
    int first = -1, last = -1;
    for (uint32_t y = 0; y < kSize; ++y)
        if (h.at(kSize / 2, y)[3] > 0.0f || h.at(kSize / 2, y)[0] > 0.0f) {
            if (first < 0) first = static_cast<int>(y);
            last = static_cast<int>(y);
        }
    ASSERT_GT(last - first, 20);
    mid = h.at(kSize / 2, static_cast<uint32_t>((first + last) / 2))[3];
    end_max = std::max(h.at(kSize / 2, static_cast<uint32_t>(first))[3], h.at(kSize / 2, static_cast<uint32_t>(last))[3]);
    EXPECT_NEAR(mid, 0.6f, 0.02f);
    EXPECT_LT(end_max, 0.02f);
}

TEST_F(ParticleShaders, MotionFollowsTheKindsVelocity) {
    // A rocket flying up at 7.5: the gap is clamped to 0.05 s, so 0.2 s moves it 0.375.
    auto rocket = particle({0, 1, 0}, 0.15f, {1, 0.8f, 0.5f, 1}, {22.0f, 0.0f, 1.0f, 0.0f});
    glm::vec3 at = kCentre + glm::vec3(0, 1, 0);
    glm::vec4 cur = frame.unjittered_vp * glm::vec4(at, 1.0f);
    glm::vec4 prev = frame.unjittered_vp * glm::vec4(at - glm::vec3(0.0f, 0.375f, 0.0f), 1.0f);
    float expected = (cur.y / cur.w - prev.y / prev.w) * 0.5f;
    for (float gap : {0.2f, 0.05f}) {
        SCOPED_TRACE(gap);
        frame.render_params.z = frame.camera_pos_time.w - gap;
        draw(kSlotAdditive, {rocket});
        auto v = read(vel_mat);
        EXPECT_NEAR(v.at(kSize / 2, kSize / 2)[1], expected, 0.03f * expected);
    }
    // A wing aura (19) never replaces the velocity behind it; a jewel (18) neither.
    frame.render_params.z = frame.camera_pos_time.w - 0.05f;
    for (float k : {19.0f, 18.0f}) {
        auto h = draw(kSlotAlpha, {particle({0, 1, 0}, 1.0f, {0.6f, 0.4f, 1.5f, 1.0f}, {k, 0.0f, 0.0f, 1.0f})});
        EXPECT_GT(covered(h), 100u) << k;
        EXPECT_EQ(max_channel(read(vel_mat), 3), 0.0f) << k;
    }
}

TEST_F(ParticleShaders, GarbageKindsAndNaNStayFinite) {
    std::vector<VfxInstance> v = {particle({0, 1, 0}, 1.0f, {NAN, 1, 1, 1}, {NAN, NAN, NAN, NAN}),
                                  particle({0.5f, 1, 0}, 1.0f, {1, 1, 1, 1}, {-7.0f, 1e9f, -1e9f, 3.0f}),
                                  particle({-0.5f, 1, 0}, 1.0f, {1, 1, 1, 1}, {1e7f, 0, 0, 0})};
    auto h = draw(kSlotAlpha, v);
    EXPECT_TRUE(all_finite(h));
    EXPECT_TRUE(all_finite(read(vel_mat)));
}

TEST_F(ParticleShaders, Goldens) {
    look_from(kCentre + glm::vec3(0.0f, 2.2f, 6.0f), kCentre + glm::vec3(0.0f, 1.0f, 0.0f));
    // Columns x -2..2, rows y 0.4..2.0.
    auto grid = [](std::initializer_list<std::pair<float, glm::vec4>> kinds, glm::vec4 color) {
        std::vector<VfxInstance> v;
        int i = 0;
        for (auto [size, params] : kinds) {
            float x = -2.0f + 1.0f * (i % 5), y = 2.0f - 0.8f * (i / 5);
            v.push_back(particle({x, y, 0.0f}, size, color, params));
            ++i;
        }
        return v;
    };
    struct Family {
        const char* golden;
        size_t slot;
        std::vector<VfxInstance> v;
    };
    const Family families[] = {
        {"render_engine/pipelines/effects/goldens/particles_combat.png", kSlotAdditive,
         grid({{0.4f, {0, 0.3f, 0, 1.2f}}, {0.4f, {1, 0, 0, 1}}, {0.4f, {2, 0.2f, 0, 1}}, {0.4f, {3, 0.4f, 0, 1}},
               {0.4f, {7, 0, 0, 1}}, {0.4f, {8, 0.3f, 0, 1}}, {0.4f, {11, 0, 1, 0}}, {0.4f, {12, 0, 0, 1}},
               {0.4f, {13, 0, 1, 0}}, {0.4f, {15, 0, 0, 1}}, {0.4f, {16, 0.4f, 0, 1}}, {0.4f, {17, 0, 0, 1}},
               {0.4f, {18, 0, 0, 1}}, {0.4f, {21, 0.5f, 0, 0.3f}}, {0.3f, {27.37f, 0, 1, 0}}},
              {0.9f, 0.6f, 1.3f, 1.0f})},
        {"render_engine/pipelines/effects/goldens/particles_world.png", kSlotAlpha,
         grid({{0.4f, {6, 0, 0, 1}}, {0.4f, {9, 0, 0, 1.5f}}, {0.4f, {19, 0, 0, 1}}, {0.4f, {20, 0, 0, 1}},
               {0.4f, {22, 0, 1, 0}}, {0.4f, {23, 0, 0, 1}}, {0.4f, {24, 0, 0, 1}}, {0.4f, {25, 0, 0, 1}},
               {0.4f, {26, 5, 0, 1}}, {0.4f, {28, 0, 1, 0}}, {0.4f, {29, 0, 0, 6}}, {0.4f, {31, 0, 1, 0}},
               {0.4f, {33, 0, 1, 0}}, {0.4f, {60, 0, 0.4f, 0}}, {0.4f, {4, 0, 0.3f, 0}}},
              {0.8f, 0.5f, 0.6f, 1.0f})},
        {"render_engine/pipelines/effects/goldens/particles_cosmetic.png", kSlotAdditive,
         grid({{0.35f, {36, 1, 0, 1}}, {0.35f, {37, 0, 0, 1}}, {0.35f, {38, 0, 0, 1}}, {0.35f, {39, 0, 0, 1}},
               {0.35f, {40, 0, 0, 1}}, {0.35f, {41, 0, 0, 1}}, {0.35f, {42, 0, 0, 1}}, {0.35f, {43, 0, 0, 1}},
               {0.35f, {44, 0, 0, 1}}, {0.35f, {45, 0, 0, 1}}, {0.35f, {49, 1, 0, 1}}, {0.35f, {50, 0, 0, 1}},
               {0.35f, {53, 0, 0, 1}}, {0.35f, {57, 0, 0.05f, 0}}, {0.35f, {58, 0, 0, 1}}},
              {1.2f, 0.8f, 1.0f, 1.0f})},
        // The rest of the gear particles: a notched sakura petal, a constellation beam with its
        // pulse, a glossy blood teardrop, pastel stardust, a glass bubble with its rim and window
        // glint, a shadow plume, two mist veils and a book halo.
        {"render_engine/pipelines/effects/goldens/particles_cosmetic_more.png", kSlotAdditive,
         grid({{0.35f, {36, 0, 0, 1}}, {0.35f, {46.3f, 0, 1, 0}}, {0.35f, {47, 0, 0, 1}}, {0.35f, {48, 0, 0.7f, 1}},
               {0.35f, {52, 0, 0, 1}}, {0.35f, {54, 0, 0, 1}}, {0.35f, {55.2f, 0, 0.3f, 0}}, {0.35f, {56.4f, 0, 0.3f, 0}},
               {0.35f, {59, 0, 0, 1}}},
              {1.0f, 0.7f, 0.85f, 1.0f})},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(f.golden);
        auto h = draw(f.slot, f.v, false);
        EXPECT_TRUE(all_finite(h));
        EXPECT_TRUE(test::matches_golden(display(h), f.golden, test::kHashedSparksTolerance));
    }
}

}  // namespace
}  // namespace zo
