// The three skill shader files drawn offscreen on lavapipe through the skill pipelines: the shared
// rules (layer gating, G-buffer, motion, reflection clip), sub-mode edge cases, and one golden per
// file.
#include <gtest/gtest.h>

#include "render_engine/effect_pass_fixture.h"
#include "zo_vfx/vfx_batch_split.h"
#include "render_engine/pipelines/skill_pipelines.h"
#include "zo_vfx/vfx_records.h"

namespace zo {
namespace {

using test::EffectPassFixture;

enum Layer { kVeil, kAdditive };

struct SkillQuad {
    glm::vec3 centre{0.0f, 1.0f, 0.0f};
    glm::vec3 du{1.0f, 0.0f, 0.0f};  // half extent along u
    glm::vec3 dv{0.0f, 1.0f, 0.0f};  // half extent along v
    uint32_t sub_mode = 0;
    float style = 0.0f;
    float phase = 0.0f;
    float z = 0.0f;  // uv_params.z
    glm::vec3 normal{0.0f, 0.0f, 1.0f};
    glm::vec4 color{0.4f, 0.8f, 1.4f, 1.0f};
    glm::vec3 velocity{0.0f};
    std::optional<glm::vec2> fixed_uv;  // the same coordinate at every vertex
};

void append(const SkillQuad& q, std::vector<VfxVertex>& v, std::vector<glm::vec3>& vel) {
    const glm::vec2 corners[6] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
    for (auto c : corners) {
        VfxVertex x;
        x.pos_ws = q.centre + q.du * (c.x * 2 - 1) + q.dv * (c.y * 2 - 1);
        x.sub_mode = q.sub_mode;
        x.normal_phase = glm::vec4(q.normal, q.phase);
        glm::vec2 uv = q.fixed_uv ? *q.fixed_uv : c;
        x.uv_params = {uv.x, uv.y, q.z, q.style};
        x.color_primary = q.color;
        v.push_back(x);
        vel.push_back(q.velocity);
    }
}

struct SkillShaders : EffectPassFixture {
    gpu::BindGroup group;
    void SetUp() override {
        EffectPassFixture::SetUp();
        if (HasFatalFailure()) return;
        group = skill_group();
    }
    // Slot of the pipeline drawing `file` in `layer`, main pass or reflection.
    gpu::RenderPipeline skill_pipeline(uint32_t file, Layer layer, bool reflection = false, bool raw = true) {
        SkillModules m = {&module(kShSkillSealsAndRibbons), &module(kShSkillBladesAndRelics),
                          &module(kShSkillCataclysmsAndVolumes)};
        size_t slot = (reflection ? 6 : 0) + (layer == kAdditive ? 3 : 0) + file;
        auto d = skill_pipeline_descriptor(context(), m, slot);
        return pipeline(raw ? raw_outputs(d) : d);
    }
    // Draws the quads as the effect batch does: split by sub-mode into three index ranges, each
    // drawn with its file's pipeline.
    gpu::test::RgbaF32Image draw(const std::vector<SkillQuad>& quads, Layer layer, bool reflection = false,
                                 bool raw = true, bool keep = false) {
        std::vector<VfxVertex> v;
        std::vector<glm::vec3> vel;
        for (auto& q : quads) append(q, v, vel);
        std::vector<uint32_t> indices(v.size());
        for (uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
        SkillBatchSplit split;
        split_skill_triangles(v, indices, split);
        Draw d{{}, group, {vertex_buffer(v), vertex_buffer(vel)}, 0, 1, {}, {}};
        d.index_buffer = *gpu::create_buffer_init(device, "test_ib", test::bytes_of(split.indices), gpu::BufferUsageIndex);
        for (uint32_t f = 0; f < kSkillShaderFileCount; ++f)
            if (split.ranges[f].count)
                d.ranges.push_back({skill_pipeline(f, layer, reflection, raw), split.ranges[f].first, split.ranges[f].count});
        render(d, reflection ? 1 : 3, keep);
        return read(hdr);
    }
    size_t drawn(const std::vector<SkillQuad>& quads, Layer layer, bool reflection = false) {
        hdr_clear = {-1, -1, -1, -1};
        return covered(draw(quads, layer, reflection), -1.0f);
    }
};

TEST_F(SkillShaders, ASubModeOnlyDrawsInTheLayerWhosePassImplementsIt) {
    struct Case {
        uint32_t sub_mode;
        Layer home;
    };
    // One veil-only and one additive-only sub-mode of each file, plus 31, which no file shades.
    const Case cases[] = {{9, kVeil}, {1, kAdditive}, {10, kVeil}, {3, kAdditive}, {26, kVeil}, {16, kVeil}};
    for (auto c : cases) {
        SCOPED_TRACE(c.sub_mode);
        SkillQuad q;
        q.sub_mode = c.sub_mode;
        q.style = c.sub_mode == 16 ? 1.0f : 0.0f;
        EXPECT_GT(drawn({q}, c.home), 200u);
        EXPECT_EQ(drawn({q}, c.home == kVeil ? kAdditive : kVeil), 0u);
    }
    SkillQuad none;
    none.sub_mode = 31;
    EXPECT_EQ(drawn({none}, kVeil), 0u);
    EXPECT_EQ(drawn({none}, kAdditive), 0u);
}

TEST_F(SkillShaders, EveryFileWritesNoSurfaceAndMotionFromTheVelocityStream) {
    struct Case {
        SkillQuad q;
        Layer layer;
    };
    SkillQuad ribbon, gem, sphere;
    ribbon.sub_mode = 0;
    gem.sub_mode = 3;  // a star sprite, additive
    sphere.sub_mode = 25;
    for (auto* q : {&ribbon, &gem, &sphere}) q->velocity = {6.0f, 0.0f, 0.0f};
    for (const Case& c : {Case{ribbon, kVeil}, Case{gem, kAdditive}, Case{sphere, kVeil}}) {
        SCOPED_TRACE(c.q.sub_mode);
        hdr_clear = {-1, -1, -1, -1};
        // The previous frame's time equals the current one: no motion whatever the velocity.
        frame.render_params.z = frame.camera_pos_time.w;
        auto h = draw({c.q}, c.layer);
        auto g = read(gbuf);
        auto v = read(vel_mat);
        size_t n = 0;
        for (size_t i = 0; i < h.texels.size(); i += 4) {
            if (h.texels[i + 3] == -1.0f) continue;
            ++n;
            ASSERT_EQ(g.texels[i], 0.0f);
            ASSERT_EQ(g.texels[i + 1], 0.0f);
            ASSERT_EQ(g.texels[i + 2], 0.0f);
            ASSERT_TRUE(reads_as_no_surface(g.texels[i + 3]));
            ASSERT_EQ(v.texels[i], 0.0f);
            ASSERT_EQ(v.texels[i + 1], 0.0f);
        }
        EXPECT_GT(n, 100u);
        // A frame gap of 1/60 s moves the vertices 0.1 to the right: the stored motion points left.
        frame.render_params.z = frame.camera_pos_time.w - 1.0f / 60.0f;
        draw({c.q}, c.layer);
        EXPECT_LT(min_channel(read(vel_mat), 0), -0.001f);
    }
}

TEST_F(SkillShaders, TheReflectionPassCutsBelowTheWaterLine) {
    frame.sun_dir_water_y.w = 1.0f;
    frame.sun_color_clip_sign.w = 1.0f;
    struct Case {
        float height;
        bool flag;
        bool visible;
    };
    // A horizontal disc seen from above at heights around water - 0.02 = 0.98.
    look_from({0.0f, 4.0f, 3.0f}, {0.0f, 1.0f, 0.0f});
    for (Case c : {Case{0.99f, true, true}, Case{0.97f, true, false}, Case{0.97f, false, true}}) {
        SCOPED_TRACE(c.height);
        frame.sun_color_clip_sign.w = c.flag ? 1.0f : 0.0f;
        SkillQuad q;
        q.sub_mode = 9;
        q.centre = {0.0f, c.height, 0.0f};
        q.dv = {0.0f, 0.0f, 1.0f};
        q.normal = {0, 1, 0};
        EXPECT_EQ(drawn({q}, kVeil, true) > 0, c.visible);
    }
}

TEST_F(SkillShaders, RibbonsRingsDomesAndStreams) {
    // At the head (u = 0) an open ribbon has tapered to nothing; a closed ring (negative phase) has not.
    SkillQuad ribbon;
    ribbon.fixed_uv = glm::vec2(0.0f, 0.5f);
    ribbon.phase = 3.0f;
    EXPECT_EQ(drawn({ribbon}, kVeil), 0u);
    ribbon.phase = -3.0f;
    EXPECT_GT(drawn({ribbon}, kVeil), 200u);

    // Sub-mode 4: fragments below the ground height (uv_params.z) are gone.
    look_from({0.0f, 4.0f, 3.0f}, {0.0f, 0.5f, 0.0f});
    SkillQuad dome;
    dome.sub_mode = 4;
    dome.centre = {0.0f, 0.5f, 0.0f};
    dome.dv = {0.0f, 0.0f, 1.0f};
    dome.normal = {0.3f, 0.5f, 0.8f};
    dome.style = 1.2f;  // impact heat
    dome.z = 0.6f;
    EXPECT_EQ(drawn({dome}, kVeil), 0u);
    dome.z = 0.1f;
    EXPECT_GT(drawn({dome}, kVeil), 200u);

    // Sub-mode 30: a light volume over a seal shows from above, not from below.
    SkillQuad streams;
    streams.sub_mode = 30;
    streams.centre = {0.0f, 1.5f, 0.0f};  // the top of the volume: seal at y 0, height 1.5
    streams.dv = {0.0f, 0.0f, 1.0f};
    streams.normal = {0.0f, 0.0f, 0.0f};  // xyz is the seal centre
    streams.phase = 0.3f;
    streams.fixed_uv = glm::vec2(1.0f, 1.5f);  // radius 1, height 1.5
    streams.style = 5.0f;
    streams.color = {1.2f, 1.0f, 0.4f, 1.4f};
    look_from({0.0f, 5.0f, 1.5f}, {0.0f, 0.0f, 0.0f});
    EXPECT_GT(drawn({streams}, kAdditive), 100u);
    look_from({0.0f, -3.0f, 1.5f}, {0.0f, 1.5f, 0.0f});
    EXPECT_EQ(drawn({streams}, kAdditive), 0u);
}

TEST_F(SkillShaders, BackFacesAlphaCapsAndBoostClamp) {
    // Normal pointing away from the camera.
    SkillQuad gem;
    gem.sub_mode = 10;
    gem.normal = {0, 0, -1};
    gem.fixed_uv = glm::vec2(0.3f, 0.3f);
    hdr_clear = {-1, -1, -1, -1};
    auto h = draw({gem}, kVeil);
    EXPECT_GT(covered(h, -1.0f), 200u);
    EXPECT_EQ(max_channel(h, 3), 0.0f);   // zero coverage
    EXPECT_GT(max_channel(h, 2), 0.05f);  // but it brightens
    SkillQuad relic = gem;
    relic.sub_mode = 15;
    EXPECT_EQ(drawn({relic}, kVeil), 0u);
    relic.normal = {0, 0, 1};
    EXPECT_GT(drawn({relic}, kVeil), 200u);

    struct Cap {
        uint32_t sub_mode;
        float cap;
    };
    for (Cap c : {Cap{19, 0.28f}, Cap{27, 0.22f}}) {
        SCOPED_TRACE(c.sub_mode);
        SkillQuad q;
        q.sub_mode = c.sub_mode;
        q.color = {1.0f, 1.0f, 1.0f, 9.0f};  // clamped to 1.6 in the additive pass
        hdr_clear = {-1, -1, -1, -1};
        auto img = draw({q}, kAdditive);
        EXPECT_GT(covered(img, -1.0f), 0u);
        EXPECT_LE(max_channel(img, 3), c.cap + 1e-3f);
    }

    SkillQuad curtain;
    curtain.sub_mode = 29;
    std::vector<gpu::test::RgbaF32Image> shots;
    for (float boost : {0.1f, 0.4f, 1.0f}) {
        curtain.z = boost;
        shots.push_back(draw({curtain}, kAdditive));
    }
    EXPECT_EQ(shots[0].texels, shots[1].texels);
    EXPECT_NE(shots[1].texels, shots[2].texels);
}

TEST_F(SkillShaders, DarkWakesAndDomesKeepTheirCoverageCaps) {
    // Veil coverage at full opacity: ribbon wakes 23 (0.86), 26 as ink and as a vein, 27 (0.72),
    // 28 (0.62 of an opacity of at most 0.78), each reaching a good part of its cap; the astrolabe
    // and rose-window domes (0.30 of at most 0.36), mostly clear, so only their cap binds.
    struct Cap {
        uint32_t sub_mode;
        float style;
        glm::vec3 primary;
        float cap, reaches;
    };
    const glm::vec3 ink{0.05f, 0.05f, 0.08f}, bright{0.4f, 0.8f, 1.4f};
    const Cap caps[] = {{0, 23, bright, 0.86f, 0.215f},
                        {0, 26, ink, 0.72f, 0.18f},
                        {0, 26, bright, 0.72f, 0.18f},
                        {0, 27, bright, 0.72f, 0.18f},
                        {0, 28, bright, 0.62f * 0.78f, 0.12f},
                        {22, 5, bright, 0.30f * 0.36f, 0.0018f},  // the clear floor 0.006 x 0.30
                        {22, 6, bright, 0.30f * 0.36f, 0.0018f}};
    for (const Cap& c : caps) {
        SCOPED_TRACE(testing::Message() << "sub-mode " << c.sub_mode << " style " << c.style);
        SkillQuad q;
        q.sub_mode = c.sub_mode;
        q.style = c.style;
        q.color = glm::vec4(c.primary, 9.0f);
        q.phase = 0.4f;
        hdr_clear = {-1, -1, -1, -1};
        auto img = draw({q}, kVeil);
        EXPECT_GT(covered(img, -1.0f), 50u);
        EXPECT_LE(max_channel(img, 3), c.cap + 1e-3f);
        EXPECT_GE(max_channel(img, 3), c.reaches);
    }
}

TEST_F(SkillShaders, BadInputStaysFiniteAndLayersClamp) {
    SkillQuad circle;
    circle.sub_mode = 1;
    circle.style = 400.0f;  // layer clamped to 27
    auto far = draw({circle}, kAdditive);
    circle.style = 27.0f;
    auto last = draw({circle}, kAdditive);
    EXPECT_EQ(far.texels, last.texels);
    for (uint32_t m : {0u, 10u, 22u}) {
        SkillQuad q;
        q.sub_mode = m;
        q.color = {NAN, 1.0f, NAN, 1.0f};
        q.phase = NAN;
        q.style = NAN;
        auto img = draw({q}, kVeil);
        EXPECT_TRUE(all_finite(img)) << m;
        EXPECT_TRUE(all_finite(read(vel_mat))) << m;
    }
}

// One picture per file: a row of its sub-modes through the blended pipelines, veil then additive.
TEST_F(SkillShaders, Goldens) {
    look_from({0.0f, 2.2f, 5.5f}, {0.0f, 1.0f, 0.0f});
    struct File {
        const char* golden;
        std::vector<SkillQuad> veil, additive;
    };
    auto quad = [](uint32_t m, float style, glm::vec3 c, glm::vec4 color = {0.4f, 0.8f, 1.4f, 1.0f}, float phase = 0.4f,
                   float z = 0.0f) {
        SkillQuad q;
        q.sub_mode = m;
        q.style = style;
        q.centre = c;
        q.du = {0.6f, 0.0f, 0.0f};
        q.dv = {0.0f, 0.6f, 0.0f};
        q.normal = {0.2f, 0.3f, 1.0f};
        q.color = color;
        q.phase = phase;
        q.z = z;
        return q;
    };
    const File files[] = {
        {"render_engine/pipelines/effects/goldens/skill_seals_and_ribbons.png",
         {quad(0, 0, {-1.3f, 2.1f, 0}), quad(0, 1, {0.0f, 2.1f, 0}, {2.0f, 0.2f, 0.1f, 1.0f}), quad(18, 1, {1.3f, 2.1f, 0}),
          quad(6, 0, {-1.3f, 0.8f, 0}, {0.3f, 1.0f, 0.3f, 1.0f}, 0.7f), quad(8, 0, {0.0f, 0.8f, 0}), quad(11, 0, {1.3f, 0.8f, 0})},
         {quad(1, 0, {-1.3f, 0.8f, 0.1f}), quad(17, 1, {1.3f, 2.1f, 0.1f}), quad(0, 2, {0.0f, 1.45f, 0.1f})}},
        {"render_engine/pipelines/effects/goldens/skill_blades_and_relics.png",
         {quad(10, 0, {-1.3f, 2.1f, 0}), quad(15, 8, {0.0f, 2.1f, 0}), quad(20, 0, {1.3f, 2.1f, 0}),
          quad(23, 0, {-1.3f, 0.8f, 0}), quad(12, 7, {0.0f, 0.8f, 0}), quad(29, 0, {1.3f, 0.8f, 0}, {1, 1, 1, 1}, 0, 1.0f)},
         {quad(3, 11, {-1.3f, 0.8f, 0.1f}), quad(3, 8, {0.0f, 1.45f, 0.1f}), quad(3, 15, {1.3f, 1.45f, 0.1f}),
          quad(20, 1, {1.3f, 2.1f, 0.1f})}},
        {"render_engine/pipelines/effects/goldens/skill_cataclysms_and_volumes.png",
         {quad(16, 1, {-1.3f, 2.1f, 0}), quad(19, 0, {0.0f, 2.1f, 0}), quad(21, 2, {1.3f, 2.1f, 0}),
          quad(22, 0, {-1.3f, 0.8f, 0}), quad(25, 1, {0.0f, 0.8f, 0}), quad(26, 0, {1.3f, 0.8f, 0})},
         {quad(25, 2, {0.0f, 0.8f, 0.1f}), quad(27, 0, {-0.6f, 1.45f, 0.1f}), quad(21, 0, {1.3f, 2.1f, 0.1f})}},
        // Ribbon dark wakes (veil), top row: 23 toxic miasma with green filaments, 26 shadow shroud
        // of ink (three tendrils parting towards the tail, holes, specks), 26 with a bright primary
        // (a thin glowing vein); bottom row: 27 storm wind streaks, 28 hoarfrost mist with glints,
        // 29 body cloak widest behind the head; centre: 30 the curved void veil with its contour.
        {"render_engine/pipelines/effects/goldens/skill_dark_wakes.png",
         {quad(0, 23, {-1.3f, 2.1f, 0}), quad(0, 26, {0.0f, 2.1f, 0}, {0.05f, 0.05f, 0.08f, 1.0f}), quad(0, 26, {1.3f, 2.1f, 0}),
          quad(0, 27, {-1.3f, 0.8f, 0}), quad(0, 28, {0.0f, 0.8f, 0}), quad(0, 29, {1.3f, 0.8f, 0}),
          quad(0, 30, {0.0f, 1.45f, 0.1f}, {1.2f, 0.3f, 1.6f, 1.0f})},
         {}},
        // Magma, stone and sculpted pieces (veil), top row: 21 style 0 basalt plates with magma in
        // their seams, style 4 obsidian with sapphire seams, style 10 the crimson beast with solar
        // tips; bottom row: 11 blood-obsidian thorns, 12 iron links with a fire rim, 14 a basalt
        // monolith's facets; centre: 15 golden fissures.
        {"render_engine/pipelines/effects/goldens/skill_magma_and_sculpts.png",
         {quad(21, 0, {-1.3f, 2.1f, 0}), quad(21, 4, {0.0f, 2.1f, 0}), quad(21, 10, {1.3f, 2.1f, 0}, {1, 1, 1, 1}, 0.4f, 1.2f),
          quad(21, 11, {-1.3f, 0.8f, 0}, {1, 1, 1, 1}, 0.4f, 1.2f), quad(21, 12, {0.0f, 0.8f, 0}), quad(21, 14, {1.3f, 0.8f, 0}),
          quad(21, 15, {0.0f, 1.45f, 0.1f})},
         {}},
        // Shields and the tornado (veil then additive), top row: 22 style 7 the heater pavise with
        // its sunburst boss, parry ripples and chevrons; 22 style 5 the astrolabe; 22 style 6 the
        // rose window; bottom row: 22 style 3 a shockwave dome in the primary colours; 26 style 0
        // the inner storm shell with sheet lightning; 26 style 4 the twilight middle shell.
        {"render_engine/pipelines/effects/goldens/skill_shields_and_tornado.png",
         {quad(22, 7, {-1.3f, 2.1f, 0}), quad(22, 5, {0.0f, 2.1f, 0}), quad(22, 6, {1.3f, 2.1f, 0}),
          quad(22, 3, {-1.3f, 0.8f, 0}), quad(26, 0, {0.0f, 0.8f, 0}), quad(26, 4, {1.3f, 0.8f, 0})},
         {quad(22, 7, {-1.3f, 2.1f, 0.1f}), quad(22, 5, {0.0f, 2.1f, 0.1f})}},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.golden);
        draw(f.veil, kVeil, false, false);
        auto h = draw(f.additive, kAdditive, false, false, true);
        EXPECT_TRUE(all_finite(h));
        EXPECT_TRUE(test::matches_golden(display(h), f.golden, test::kHashedSparksTolerance));
    }
}

}  // namespace
}  // namespace zo
