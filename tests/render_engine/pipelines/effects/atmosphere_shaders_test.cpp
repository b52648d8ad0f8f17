// The four atmosphere shaders drawn offscreen on lavapipe through their pipelines: the soft depth
// test, motion, the fast/low step counts, the cloud and fog kinds, and one golden per file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "render_engine/effect_pass_fixture.h"
#include "render_engine/pipelines/atmosphere_pipelines.h"
#include "zo_vfx/vfx_records.h"

namespace zo {
namespace {

using test::EffectPassFixture;

enum Member { kSandstorm = 0, kBlizzard = 1, kClouds = 2, kGroundFog = 3 };

struct AtmosphereShaders : EffectPassFixture {
    gpu::RenderPipeline atmos_pipeline(Member m, bool raw = true) {
        AtmosphereModules mods = {&module(kShAtmosSandstorm3d), &module(kShAtmosBlizzardSnow3d), &module(kShAtmosClouds3d),
                                  &module(kShAtmosGroundFog3d)};
        auto d = atmosphere_pipeline_descriptor(context(), mods, m);
        return pipeline(raw ? raw_outputs(d) : d);
    }
    // Draws the instances over a scene whose G-buffer alpha is `scene_alpha` (sky by default).
    gpu::test::RgbaF32Image draw(Member m, const std::vector<VfxInstance>& inst, float scene_alpha = 9999.0f,
                                 bool raw = true) {
        render({atmos_pipeline(m, raw), atmos_group(scene_alpha), {vertex_buffer(inst)}, 6,
                static_cast<uint32_t>(inst.size())},
               2);
        return read(hdr);
    }
};

AtmosInstance inst(glm::vec3 c, float size, glm::vec4 color, glm::vec4 params) { return {glm::vec4(c, size), color, params}; }

TEST_F(AtmosphereShaders, SceneDepthCutsAndTheSkyCountsAs240) {
    // A sand mote 100 units in front of the camera.
    look_from({0.0f, 1.0f, 100.0f}, {0.0f, 1.0f, 0.0f});
    auto mote = inst({0.0f, 1.0f, 0.0f}, 6.0f, {0.9f, 0.7f, 0.5f, 1.0f}, {1.0f, 0.0f, 0.3f, 0.0f});
    struct Case {
        float scene_alpha;
        bool visible;
    };
    for (Case c : {Case{9999.0f, true}, Case{501.0f, true}, Case{90.0f, false}, Case{130.0f, true}}) {
        SCOPED_TRACE(c.scene_alpha);
        EXPECT_EQ(covered(draw(kSandstorm, {mote}, c.scene_alpha)) > 0, c.visible);
    }
    // Past 240 the sky's stand-in depth hides it, though no surface is there.
    look_from({0.0f, 1.0f, 245.0f}, {0.0f, 1.0f, 0.0f});
    mote.pos_size.w = 14.0f;
    EXPECT_EQ(covered(draw(kSandstorm, {mote})), 0u);
}

TEST_F(AtmosphereShaders, NoHistoryGivesZeroMotion) {
    look_from({0.0f, 1.0f, 10.0f}, {0.0f, 1.0f, 0.0f});
    auto flake = inst({0.0f, 1.0f, 0.0f}, 2.0f, {1, 1, 1, 1}, {1.0f, 0.3f, 0.2f, 1.0f});
    frame.render_params.z = frame.camera_pos_time.w - 0.05f;
    draw(kBlizzard, {flake});
    auto v = read(vel_mat);
    EXPECT_LT(min_channel(v, 1), -0.001f);  // falling: the previous position was higher
    EXPECT_GT(max_channel(v, 3), 0.0f);
    // The blizzard's weight cap, 0.3 as the half-float target holds it: 0.29980 or 0.30005 by the
    // driver's rounding.
    EXPECT_LE(max_channel(v, 3), 0.30005f);
    frame.prev_unjittered_vp = glm::mat4(0.0f);
    draw(kBlizzard, {flake});
    v = read(vel_mat);
    EXPECT_EQ(max_channel(v, 0), 0.0f);
    EXPECT_EQ(max_channel(v, 1), 0.0f);
    EXPECT_EQ(min_channel(v, 0), 0.0f);
    EXPECT_EQ(min_channel(v, 1), 0.0f);
}

TEST_F(AtmosphereShaders, CloudSlabsAndPuffsAndTheFastLowSteps) {
    // A cloud sea below the camera: a negative params.x draws a horizontal slab.
    look_from({0.0f, 14.0f, 18.0f}, {0.0f, 5.0f, 0.0f});
    auto slab = inst({0.0f, 6.0f, 0.0f}, 40.0f, {1, 1, 1, 1}, {-4.0f, 4.0f, 0.0f, 0.2f});
    auto full = draw(kClouds, {slab});
    EXPECT_GT(covered(full), 2000u);
    EXPECT_LE(max_channel(full, 3), 0.58f + 1e-3f);
    // The fast/low flag marches fewer steps: a different picture of the same slab.
    frame.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, 0, true));
    auto fast = draw(kClouds, {slab});
    EXPECT_GT(covered(fast), 2000u);
    EXPECT_NE(full.texels, fast.texels);
    frame.fish_count_daylight.x = 0.0f;

    // From below the slab no ray points down: nothing. A puff (params.x >= 0) shows from anywhere.
    look_from({0.0f, 1.0f, 18.0f}, {0.0f, 5.0f, 0.0f});
    EXPECT_EQ(covered(draw(kClouds, {slab})), 0u);
    auto puff = inst({0.0f, 5.0f, 0.0f}, 4.0f, {1, 1, 1, 1}, {1.5f, 0.0f, 0.3f, 0.0f});
    EXPECT_GT(covered(draw(kClouds, {puff})), 100u);
}

TEST_F(AtmosphereShaders, FogTagsPickTheKind) {
    // Seen edge-on at the slab's height, an ink slab (a horizontal quad) covers nothing; the
    // camera-facing kinds do. Ambient fog is capped at alpha 0.28, smoke puffs reach higher.
    look_from({0.0f, 1.0f, 9.0f}, {0.0f, 1.0f, 0.0f});
    struct Case {
        float tag;
        bool camera_facing;
        float max_alpha;
    };
    for (Case c : {Case{1.5f, true, 0.28f}, Case{2.0f, true, 0.46f}, Case{3.4f, true, 0.46f}, Case{3.5f, false, 0.0f},
                   Case{7.2f, false, 0.0f}}) {
        SCOPED_TRACE(c.tag);
        auto fog = inst({0.0f, 1.0f, 0.0f}, 3.0f, {0.8f, 0.8f, 0.9f, 1.0f}, {0.0f, 2.0f, 0.4f, c.tag});
        auto img = draw(kGroundFog, {fog});
        if (!c.camera_facing) {
            EXPECT_EQ(covered(img), 0u);
            continue;
        }
        EXPECT_GT(covered(img), 100u);
        EXPECT_LE(max_channel(img, 3), c.max_alpha + 1e-3f);
        if (c.tag > 1.5f) {
            EXPECT_GT(max_channel(img, 3), 0.28f + 1e-3f);
        }
    }
    // Seen from above, the ink slab draws; the fast/low flag changes its step count.
    look_from({0.0f, 9.0f, 6.0f}, {0.0f, 0.0f, 0.0f});
    auto ink = inst({0.0f, 1.0f, 0.0f}, 6.0f, {0.5f, 0.3f, 1.0f, 1.0f}, {0.0f, 2.0f, 0.37f, 5.2f});
    auto slow = draw(kGroundFog, {ink});
    EXPECT_GT(covered(slow), 500u);
    frame.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, 0, true));
    EXPECT_NE(draw(kGroundFog, {ink}).texels, slow.texels);
}

TEST_F(AtmosphereShaders, AnInkSlabHashesTheSameSeedAtEveryPixel) {
    // A vortex slab (no per-caster centre shift) seen at a slant, drawn on two quads of different
    // sizes: inside both footprints the smoke depends on the seed alone, so the pictures agree
    // there. A seed blurred by interpolation hashes differently on each quad and row.
    look_from({0.0f, 9.0f, 7.0f}, {0.0f, 0.0f, 0.0f});
    for (float seed : {37.41f, 4172.31f}) {
        SCOPED_TRACE(seed);
        auto slab = [&](float half) {
            return draw(kGroundFog, {inst({0.0f, 1.6f, 0.0f}, half, {0.5f, 0.3f, 1.0f, 1.0f}, {0.0f, 3.2f, seed, 7.2f})});
        };
        auto small = slab(9.0f), large = slab(13.0f);
        float worst = 0.0f;
        size_t drawn = 0;
        for (uint32_t y = 40; y < 88; ++y)
            for (uint32_t x = 40; x < 88; ++x) {
                const float* a = small.at(x, y);
                const float* b = large.at(x, y);
                if (a[3] > 0.0f) ++drawn;
                for (int c = 0; c < 4; ++c) worst = std::max(worst, std::abs(a[c] - b[c]));
            }
        EXPECT_GT(drawn, 1000u);
        // The two quads' smoke a little apart where the large seed's sine keeps fewer bits (a
        // driver whose sine is 2^-11 off); a blurred seed hashes into other smoke altogether.
        EXPECT_LT(worst, 0.03f);
    }
}

TEST_F(AtmosphereShaders, GarbageAndNaNInputsStayFinite) {
    look_from({0.0f, 1.0f, 9.0f}, {0.0f, 1.0f, 0.0f});
    for (Member m : {kSandstorm, kBlizzard, kClouds, kGroundFog}) {
        SCOPED_TRACE(m);
        std::vector<VfxInstance> v = {inst({0.0f, 1.0f, 0.0f}, 3.0f, {NAN, 1, 1, 1}, {NAN, NAN, NAN, NAN}),
                                      inst({0.0f, 1.0f, 0.0f}, 3.0f, {1, 1, 1, 1}, {77.0f, -5.0f, 1e9f, -3.0f})};
        auto img = draw(m, v);
        EXPECT_TRUE(all_finite(img));
        EXPECT_TRUE(all_finite(read(vel_mat)));
    }
}

TEST_F(AtmosphereShaders, Goldens) {
    struct File {
        Member member;
        const char* golden;
        glm::vec3 eye, at;
        std::vector<VfxInstance> inst;
    };
    const File files[] = {
        {kSandstorm, "render_engine/pipelines/effects/goldens/atmos_sandstorm.png", {0, 2, 14}, {0, 2, 0},
         {inst({-2, 2, 0}, 4.0f, {0.9f, 0.75f, 0.55f, 1}, {0, 0.4f, 0.2f, 0.3f}),
          inst({2.5f, 1.5f, 2}, 3.0f, {0.9f, 0.75f, 0.55f, 1}, {0, 1.2f, 0.7f, 0.8f}),
          inst({0.5f, 2.5f, 6}, 0.4f, {1, 0.85f, 0.6f, 1}, {1, 0.4f, 0.1f, 0}),
          inst({-1, 1.2f, 7}, 0.3f, {1, 0.85f, 0.6f, 1}, {1, 0.4f, 0.5f, 0})}},
        {kBlizzard, "render_engine/pipelines/effects/goldens/atmos_blizzard.png", {0, 2, 14}, {0, 2, 0},
         {inst({-1.5f, 2, 0}, 4.0f, {0.9f, 0.95f, 1, 1}, {0, 0.4f, 0.2f, 0.5f}),
          inst({1.5f, 3, 6}, 0.6f, {1, 1, 1, 1}, {1, 0.3f, 0.3f, 0}),
          inst({-0.8f, 1.4f, 7}, 0.4f, {1, 1, 1, 1}, {2, 0.2f, 0.6f, 2.0f})}},
        {kClouds, "render_engine/pipelines/effects/goldens/atmos_clouds.png", {0, 14, 20}, {0, 5, 0},
         {inst({0, 6, 0}, 40.0f, {1, 1, 1, 1}, {-4.0f, 4.0f, 0.5f, 0.2f}),
          inst({-3, 10, 4}, 4.0f, {1, 1, 1, 1}, {1.6f, 0.3f, 0.4f, 1.6f})}},
        {kGroundFog, "render_engine/pipelines/effects/goldens/atmos_ground_fog.png", {0, 6, 12}, {0, 1, 0},
         {inst({0, 1, 0}, 7.0f, {0.5f, 0.3f, 1.0f, 1.0f}, {0.0f, 2.0f, 0.37f, 4.3f}),
          inst({-3, 2, 3}, 3.0f, {0.8f, 0.85f, 0.9f, 1}, {0.3f, 1.0f, 0.2f, 1.0f}),
          inst({3, 2, 3}, 1.5f, {0.5f, 0.5f, 0.6f, 1}, {0.0f, 0.0f, 0.6f, 2.0f})}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.golden);
        look_from(f.eye, f.at);
        auto h = draw(f.member, f.inst, 9999.0f, false);
        EXPECT_TRUE(all_finite(h));
        EXPECT_TRUE(test::matches_golden(display(h), f.golden, test::kSoftEdgesTolerance));
    }
}

}  // namespace
}  // namespace zo
