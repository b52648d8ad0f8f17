// The model shader drawn offscreen: skinning, black key and parallax cutouts, translucent depth, the
// item and status effects, history and bad uniforms, and one golden picture per pass kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

#include <glm/ext/matrix_transform.hpp>

#include "ox_formats/ox_mesh.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/engine/model_draw_textures.h"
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

struct ModelDraw {
    ModelMaterialUniforms mat;
    ModelDrawSlot slot;
    float y = 0.0f;       // height of the flat square
    float half = 30.0f;   // its half size
    glm::vec4 weights{0.0f};
    gpu::TextureView albedo, mask, normal;
    glm::uvec4 inst{0u};  // draw slot, first bone, first previous bone
    gpu::TextureView palette, prev_palette;  // none: the bones `draw` is given
    gpu::TextureView slots;                  // none: a texture of `slot` alone
};

struct ModelShader : SharedMainPassFixture<ModelShader> {
    gpu::TextureView white, flat_normal, default_mask, black;

    void SetUp() override {
        SharedMainPassFixture::SetUp();
        if (HasFatalFailure()) return;
        white = solid_view("albedo", {180, 160, 140, 255});
        flat_normal = solid_view("normal", {128, 128, 255, 255});
        default_mask = solid_view("mask", {0, 255, 128, 128});
        black = solid_view("black", {0, 0, 0, 255});
        clear_shadow_map(1.0f);
    }

    // A flat square facing up (clockwise from above, as the main pipelines cull; `ccw` for the
    // mirrored reflection pipelines), one metre of UV a metre.
    std::vector<OxMeshVertex> square(float y, float half, glm::vec4 weights, bool ccw) {
        auto v = [&](float x, float z) {
            OxMeshVertex o;
            o.pos = {x, y, z};
            o.normal = {0.0f, 1.0f, 0.0f};
            o.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            o.uv = {x, z};
            o.weights = weights;
            return o;
        };
        float a = 128.0f - half, b = 128.0f + half;
        std::vector<OxMeshVertex> q = {v(a, a), v(b, b), v(a, b), v(a, a), v(b, a), v(b, b)};
        if (ccw) std::swap(q[1], q[2]), std::swap(q[4], q[5]);
        return q;
    }

    struct Bound {
        gpu::BindGroup mat, draw;
        gpu::Buffer vb, inst;
    };
    Bound bind(const ModelDraw& d, bool ccw, const std::vector<glm::mat4>& bones) {
        Bound b;
        auto mub = buffer("model_mat_ub", bytes_of(d.mat), gpu::BufferUsageUniform);
        b.mat = group("model_mat_bg", bgls.model_mat_bgl,
                      {gpu::bind_view(0, d.albedo ? d.albedo : white), gpu::bind_view(1, d.normal ? d.normal : flat_normal),
                       gpu::bind_view(2, d.mask ? d.mask : default_mask), gpu::bind_buffer(3, mub)});
        b.draw = group("model_draw_bg", bgls.model_draw_bgl,
                       {gpu::bind_view(0, d.slots ? d.slots : slot_view("model_draw_slots", {&d.slot, 1})),
                        gpu::bind_view(1, d.palette ? d.palette : palette_view("skin_palette", bones)),
                        gpu::bind_view(2, d.prev_palette ? d.prev_palette : palette_view("prev_skin_palette", bones))});
        b.vb = buffer("model_vb", bytes_of(square(d.y, d.half, d.weights, ccw)), gpu::BufferUsageVertex);
        b.inst = buffer("model_ibuf", bytes_of(d.inst), gpu::BufferUsageVertex);
        return b;
    }
    void record(gpu::RenderPass& pass, gpu::RenderPipeline p, gpu::BindGroup g0, const Bound& b) {
        gpu::set_pipeline(pass, p);
        gpu::set_bind_group(pass, 0, g0);
        gpu::set_bind_group(pass, 1, b.mat);
        gpu::set_bind_group(pass, 2, b.draw);
        gpu::set_vertex_buffer(pass, 0, b.vb);
        gpu::set_vertex_buffer(pass, 1, b.inst);
        gpu::draw(pass, 6);
    }

    // Draws the list in order, each with its pipeline, into freshly cleared targets.
    MainPassImages draw(const GlobalFrameUniforms& f, const std::vector<std::pair<std::string_view, ModelDraw>>& draws,
                        gpu::TextureView chrome = {}, std::vector<glm::mat4> bones = {glm::mat4(1.0f)}) {
        auto g0 = global_group(f, chrome);
        std::vector<std::pair<gpu::RenderPipeline, Bound>> bound;
        for (auto& [label, d] : draws) bound.emplace_back(pipeline(label), bind(d, false, bones));
        return main_pass([&](gpu::RenderPass& pass) {
            for (auto& [p, b] : bound) record(pass, p, g0, b);
        });
    }
};

ModelDraw prop() {
    ModelDraw d;
    d.mat.params0 = {0.5f, 0.0f, 0.4f, 0.5f};
    d.mat.params1 = {1.0f, 0.0f, 0.0f, 0.0f};
    d.mat.extra_mat = {0.0f, 0.0f, 1.0f, 1.0f};  // architecture, static
    return d;
}
ModelDraw gear(int level, float rarity) {
    ModelDraw d = prop();
    d.mat.extra_mat = {0.0f, 0.0f, 2.0f, 0.0f};  // an item
    d.slot.glow_upgrade = {0.0f, 0.0f, 0.0f, static_cast<float>(level)};
    d.slot.extra_flags.y = rarity;
    d.slot.part_color1 = {1.0f, 0.5f, 0.1f, 0.0f};
    d.slot.part_color2 = {0.1f, 0.4f, 1.0f, 0.0f};
    return d;
}

bool same(const gpu::test::RgbaF32Image& a, const gpu::test::RgbaF32Image& b) { return a.texels == b.texels; }
bool same_channel(const gpu::test::RgbaF32Image& a, const gpu::test::RgbaF32Image& b, int c) {
    for (size_t i = c; i < a.texels.size(); i += 4)
        if (a.texels[i] != b.texels[i]) return false;
    return true;
}

TEST_F(ModelShader, OpaquePropWritesColourHeightDepthAndHistory) {
    auto f = daylight_frame(size);
    auto img = draw(f, {{"main_model_opaque", prop()}});
    EXPECT_GT(img.hdr_center().r, 0.05f);
    EXPECT_NEAR(img.hdr_center().a, 0.0f, 1e-3) << "world height";
    EXPECT_NEAR(glm::length(glm::vec3(img.gbuf_center())), 1.0f, 0.01f) << "static prop: unit normal";
    EXPECT_LT(img.gbuf_center().w, 100.0f);
    EXPECT_GE(img.vel_center().w, 0.03f);
    f.prev_unjittered_vp = glm::mat4(0.0f);
    auto no_history = draw(f, {{"main_model_opaque", prop()}});
    EXPECT_EQ(glm::vec2(no_history.vel_center()), glm::vec2(2.0f, 2.0f));
}

TEST_F(ModelShader, SkinnedVertexWithAllWeightsZeroKeepsItsBindPose) {
    auto f = daylight_frame(size);
    std::vector<glm::mat4> bones = {glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 2.0f, 0.0f))};
    ModelDraw unskinned = prop();
    unskinned.mat.extra_mat.w = 0.0f;
    auto bind_pose = draw(f, {{"main_model_opaque", unskinned}}, {}, bones);
    ModelDraw zero = unskinned;
    zero.slot.extra_flags.x = 1.0f;
    auto skinned_zero = draw(f, {{"main_model_opaque", zero}}, {}, bones);
    EXPECT_TRUE(same(bind_pose.hdr, skinned_zero.hdr));
    EXPECT_TRUE(same_channel(bind_pose.gbuf, skinned_zero.gbuf, 3));
    ModelDraw weighted = zero;
    weighted.weights = {1.0f, 0.0f, 0.0f, 0.0f};
    auto moved = draw(f, {{"main_model_opaque", weighted}}, {}, bones);
    EXPECT_NEAR(moved.hdr_center().a, 2.0f, 1e-3) << "a weighted vertex follows its bone";
}

bool same_bits(const gpu::test::RgbaF32Image& a, const gpu::test::RgbaF32Image& b) {
    return a.texels.size() == b.texels.size() &&
           std::equal(a.texels.begin(), a.texels.end(), b.texels.begin(),
                      [](float u, float v) { return std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v); });
}

// Every target of two draws, bit for bit.
template <typename Drawn>
void expect_same_bits(const Drawn& got, const Drawn& want) {
    EXPECT_TRUE(same_bits(got.hdr, want.hdr));
    EXPECT_TRUE(same_bits(got.gbuf, want.gbuf));
    EXPECT_TRUE(same_bits(got.vel, want.vel));
}

// The engine's palette rows: a bone in the first row, in a whole later row and in the part-written
// last row skins bit for bit as the same bone at the start of a one-row palette. Every other bone
// squashes the square to a point, so a bone read from the wrong texel leaves nothing drawn.
TEST_F(ModelShader, ABoneAnywhereInThePaletteSkinsAsTheSameBoneAtItsStart) {
    auto f = daylight_frame(size);
    // Lifted 2 and turned about the square's centre.
    const glm::mat4 bone =
        glm::translate(glm::rotate(glm::translate(glm::mat4(1.0f), glm::vec3(128.25f, 2.0f, 127.5f)), 0.3f,
                                   glm::vec3(0.0f, 1.0f, 0.0f)),
                       glm::vec3(-128.0f, 0.0f, -128.0f));
    ModelDraw d = prop();
    d.mat.extra_mat.w = 0.0f;
    d.slot.extra_flags.x = 1.0f;
    d.weights = {1.0f, 0.0f, 0.0f, 0.0f};
    const auto expected = draw(f, {{"main_model_opaque", d}}, {}, {bone});
    ASSERT_NEAR(expected.hdr_center().a, 2.0f, 0.1f) << "the square follows its bone";
    for (uint32_t first : {5u, kSkinPaletteBonesPerRow + 300u, 2u * kSkinPaletteBonesPerRow + 3u}) {
        SCOPED_TRACE(first);
        std::vector<glm::mat4> bones(2 * kSkinPaletteBonesPerRow + 7, glm::scale(glm::mat4(1.0f), glm::vec3(0.0f)));
        bones[first] = bone;
        auto palette = create_skin_palette_texture(device, "skin_palette");
        ASSERT_TRUE(palette) << error_text(palette.error());
        ASSERT_TRUE(write_skin_palette(queue, *palette, bones));
        ModelDraw at = d;
        at.palette = at.prev_palette = view_of(*palette);
        at.inst = {0u, first, first, 0u};
        const auto img = draw(f, {{"main_model_opaque", at}});
        expect_same_bits(img, expected);
    }
}

// The same for the engine's slot texture: a slot in its first row, a later row and the last slot
// draws as that slot alone. Every other slot squashes the square to a point.
TEST_F(ModelShader, ASlotAnywhereInTheSlotTextureDrawsAsThatSlotAlone) {
    auto f = daylight_frame(size);
    ModelDraw d = prop();
    d.slot.model_mat = glm::translate(glm::mat4(1.0f), glm::vec3(0.25f, 1.5f, 0.0f));
    d.slot.part_color1 = {1.0f, 0.5f, 0.1f, 0.0f};
    const auto expected = draw(f, {{"main_model_opaque", d}});
    ASSERT_NEAR(expected.hdr_center().a, 1.5f, 0.1f) << "the square stands where its slot puts it";
    ModelDrawSlot squashed;
    squashed.model_mat = glm::scale(glm::mat4(1.0f), glm::vec3(0.0f));
    for (uint32_t index : {7u, kDrawSlotsPerRow + 40u, uint32_t{kMaxModelDrawSlots} - 1u}) {
        SCOPED_TRACE(index);
        std::vector<ModelDrawSlot> slots(kMaxModelDrawSlots, squashed);
        slots[index] = d.slot;
        auto texture = create_draw_slot_texture(device, "model_draw_slots");
        ASSERT_TRUE(texture) << error_text(texture.error());
        ASSERT_TRUE(write_draw_slots(queue, *texture, slots));
        ModelDraw at = d;
        at.slots = view_of(*texture);
        at.inst = {index, 0u, 0u, 0u};
        const auto img = draw(f, {{"main_model_opaque", at}});
        expect_same_bits(img, expected);
    }
}

// The motion a skinned draw writes: the previous pose read from the previous palette, exactly as a
// previous model matrix of the same move gives it; with the slot's history flag off (a frame that
// reads no motion) it is the model's own motion.
TEST_F(ModelShader, ASkinnedDrawsMotionReadsThePreviousPaletteOnlyWithItsHistoryFlag) {
    auto f = daylight_frame(size);
    const glm::mat4 still(1.0f), moved = glm::translate(glm::mat4(1.0f), glm::vec3(0.5f, 0.0f, 0.25f));
    ModelDraw d = prop();
    d.mat.extra_mat.w = 0.0f;
    d.slot.extra_flags.x = 1.0f;
    d.slot.motion_params = {1.0f, 1.0f, 0.0f, 0.0f};
    d.weights = {1.0f, 0.0f, 0.0f, 0.0f};
    d.palette = palette_view("skin_palette", {still});
    ModelDraw by_pose = d;
    by_pose.prev_palette = palette_view("prev_skin_palette", {moved});
    ModelDraw by_matrix = d;
    by_matrix.prev_palette = palette_view("prev_skin_palette", {still});
    by_matrix.slot.prev_model_mat = moved;
    ModelDraw none = by_matrix;
    none.slot.prev_model_mat = still;
    ModelDraw flag_off = by_pose;
    flag_off.slot.motion_params.x = 0.0f;
    const auto pose = draw(f, {{"main_model_opaque", by_pose}});
    const auto matrix = draw(f, {{"main_model_opaque", by_matrix}});
    const auto without = draw(f, {{"main_model_opaque", none}});
    const auto off = draw(f, {{"main_model_opaque", flag_off}});
    EXPECT_GT(glm::length(glm::vec2(pose.vel_center() - without.vel_center())), 1e-4f) << "the move shows";
    EXPECT_TRUE(same_bits(pose.vel, matrix.vel));
    EXPECT_TRUE(same_bits(off.vel, without.vel));
    EXPECT_TRUE(same_bits(pose.hdr, off.hdr)) << "the colour does not depend on the history";
}

TEST_F(ModelShader, BlackKeyDiscardsByGammaPeak) {
    struct Case {
        float gamma_peak;
        bool drawn;
    };
    for (auto c : {Case{0.02f, false}, Case{0.04f, true}}) {
        SCOPED_TRACE(c.gamma_peak);
        ModelDraw d = prop();
        d.mat.flags[0] = 2;  // black-key cutout
        d.mat.params0.x = 0.0f;
        float linear = std::pow(c.gamma_peak, 2.2f);
        d.albedo = solid_view("key", {255, 255, 255, 255});
        d.mat.base_color = {linear, linear * 0.5f, linear * 0.25f, 1.0f};
        auto img = draw(daylight_frame(size), {{"main_model_opaque", d}});
        EXPECT_EQ(img.gbuf_center().w < 9000.0f, c.drawn);
    }
}

TEST_F(ModelShader, ParallaxFallsBackToThePlainUvInsteadOfCuttingACutoutTexel) {
    // Rows of opaque and clear texels along v: the relief shifts the UV along v (the camera looks
    // along +z), so it would push texels near each row's edge into the clear rows.
    std::vector<uint8_t> texels;
    for (uint32_t y = 0; y < 64; ++y)
        for (uint32_t x = 0; x < 64; ++x) {
            uint8_t a = ((y / 4) % 2 == 0) ? 255 : 0;
            texels.insert(texels.end(), {static_cast<uint8_t>(x * 4), static_cast<uint8_t>(y * 4), 90, a});
        }
    ModelDraw d = prop();
    d.mat.flags[0] = 1;  // alpha cutout
    d.mat.params0 = {0.5f, 0.0f, 0.4f, 0.5f};
    d.albedo = view_of(rgba8_texture("stripes", 64, 64, texels));
    d.mask = solid_view("deep_mask", {0, 255, 0, 128});  // height 0: the deepest relief
    make_targets(64);
    auto f = daylight_frame(size);
    set_camera(f, {128.0f, 1.5f, 126.0f}, {128.0f, 0.0f, 128.0f});
    auto relief = draw(f, {{"main_model_opaque", d}});
    f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 0, 0, true));  // fast-low: no relief
    auto flat = draw(f, {{"main_model_opaque", d}});
    size_t covered = 0, covered_flat = 0;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            covered += relief.gbuf_at(x, y).w < 9000.0f;
            covered_flat += flat.gbuf_at(x, y).w < 9000.0f;
        }
    EXPECT_GT(covered_flat, 0u);
    EXPECT_LT(covered_flat, size_t{size} * size) << "the stripes cut holes";
    EXPECT_EQ(covered, covered_flat);
    EXPECT_FALSE(same(relief.hdr, flat.hdr)) << "the relief did move the UV";
}

TEST_F(ModelShader, AdditiveAndPremultipliedLayersLeaveTheGbufferDepth) {
    auto f = daylight_frame(size);
    ModelDraw ground = prop();
    auto opaque_only = draw(f, {{"main_model_opaque", ground}});
    ModelDraw additive = prop();
    additive.y = 0.5f;
    additive.mat.flags[0] = 3;
    additive.mat.body_light_blend = {1.0f, 1.0f, 1.0f, 1.0f};
    ModelDraw premult = prop();
    premult.y = 0.8f;
    premult.mat.flags[0] = 5;
    premult.mat.body_light_blend = {1.0f, 1.0f, 1.0f, 1.0f};
    premult.albedo = solid_view("veil", {200, 200, 200, 153});  // alpha 0.6
    auto layered =
        draw(f, {{"main_model_opaque", ground}, {"main_model_additive", additive}, {"main_model_premult", premult}});
    EXPECT_TRUE(same_channel(opaque_only.gbuf, layered.gbuf, 3));
    EXPECT_FALSE(same(opaque_only.hdr, layered.hdr)) << "both layers drew";
}

TEST_F(ModelShader, ItemEffectsShowOnlyWhereTheyShould) {
    auto f = daylight_frame(size);
    auto gold = solid_view("gold", {255, 210, 90, 255});
    auto image_of = [&](const ModelDraw& d, gpu::TextureView chrome) {
        return draw(f, {{"main_model_opaque", d}}, chrome);
    };
    // A +0 normal item has no overlay: the chrome textures do not matter; a +1 item's do.
    EXPECT_TRUE(same(image_of(gear(0, 0), black).hdr, image_of(gear(0, 0), gold).hdr));
    EXPECT_FALSE(same(image_of(gear(1, 0), black).hdr, image_of(gear(1, 0), gold).hdr));

    // The effect switch: no tint, overlay or clear coat at any level or rarity.
    auto plain = image_of(gear(0, 0), gold);
    for (int level : {1, 4, 9, 15})
        for (float rarity : {0.0f, 1.0f, 2.0f}) {
            SCOPED_TRACE(::testing::Message() << "+" << level << " rarity " << rarity);
            ModelDraw d = gear(level, rarity);
            d.slot.part_color1.w = 1.0f;
            auto img = image_of(d, gold);
            EXPECT_TRUE(same(plain.hdr, img.hdr));
            EXPECT_TRUE(same(plain.gbuf, img.gbuf));
        }

    // Wings never take level tints, overlays or status coats.
    ModelDraw wing = gear(0, 0);
    wing.mat.flags[1] = 1;
    auto bare_wing = image_of(wing, gold);
    ModelDraw decorated = wing;
    decorated.slot.glow_upgrade.w = 15.0f;
    decorated.slot.extra_flags.y = 2.0f;
    decorated.slot.part_color2.w = 1.9f;  // poison coat, faded in
    EXPECT_TRUE(same(bare_wing.hdr, image_of(decorated, gold).hdr));

    // Coat 3 and every kind without its own row are the teal coat; coat 1 is not. The fraction is
    // the fade-in (0.5 / 0.9 here, exact in binary so every kind fades alike).
    auto coated = [&](float coat) {
        ModelDraw d = gear(0, 0);
        d.slot.part_color2.w = coat;
        return image_of(d, gold);
    };
    auto teal = coated(3.5f);
    EXPECT_TRUE(same(teal.hdr, coated(9.5f).hdr));
    EXPECT_TRUE(same(teal.hdr, coated(250.5f).hdr));
    EXPECT_FALSE(same(teal.hdr, coated(1.5f).hdr));
    EXPECT_FALSE(same(teal.hdr, plain.hdr));
    EXPECT_TRUE(same(coated(3.0f).hdr, plain.hdr)) << "a coat that has not begun to fade in";
}

TEST_F(ModelShader, WingsAreLitFlatWithTheirGeometricNormal) {
    auto f = daylight_frame(size);
    auto bumpy = solid_view("bumpy", {230, 60, 200, 255});
    ModelDraw p = prop();
    p.normal = bumpy;
    ModelDraw wing = p;
    wing.mat.flags[1] = 1;
    glm::vec3 prop_n = draw(f, {{"main_model_opaque", p}}).gbuf_center();
    glm::vec3 wing_n = draw(f, {{"main_model_opaque", wing}}).gbuf_center();
    EXPECT_LT(prop_n.y / glm::length(prop_n), 0.99f) << "the prop's normal map tilts it";
    EXPECT_NEAR(wing_n.x, 0.0f, 1e-3);
    EXPECT_NEAR(wing_n.z, 0.0f, 1e-3);
    EXPECT_NEAR(wing_n.y, 1.88f, 2e-3) << "the geometric normal, scaled as moving geometry";
}

TEST_F(ModelShader, StillAuraShellWritesZeroMotion) {
    auto f = daylight_frame(size);
    f.camera_pos_time.w = 3.7f;
    f.render_params.z = 3.68f;  // the shell pattern animates between the frames
    ModelDraw shell = gear(0, 0);
    shell.mat.flags[0] = 3;
    shell.mat.body_light_blend = {1.0f, 1.0f, 1.0f, 1.0f};
    shell.slot.motion_params = {1.0f, 1.0f, 2.0f, 1.5f};  // histories valid, aura shell
    shell.slot.extra_flags.w = 0.1f;
    shell.slot.glow_upgrade = {1.0f, 0.4f, 0.1f, 0.0f};
    for (float fx : {0.0f, 3.0f, 14.0f}) {
        SCOPED_TRACE(fx);
        shell.slot.cosmetic_fx.x = fx;
        auto img = draw(f, {{"main_model_additive", shell}});
        EXPECT_GT(glm::length(glm::vec3(img.hdr_at(size / 2, size / 4))) + glm::length(glm::vec3(img.hdr_center())), 0.0f);
        for (uint32_t y = 0; y < size; ++y)
            for (uint32_t x = 0; x < size; ++x) {
                EXPECT_EQ(img.vel_at(x, y).x, 0.0f);
                EXPECT_EQ(img.vel_at(x, y).y, 0.0f);
            }
    }
}

TEST_F(ModelShader, EachGearEffectMixesByItsOwnWeight) {
    // Two albedos of equal luma give the same effect colour, so after mix(colour, effect, w) their
    // difference is (1 - w) times the difference the plain glow shows: the weight reads back from
    // two draws. Weights: 0.88 to 0.98 per effect; heads take 0.48 of it, wings 0.88. Effect 11
    // turns non-wing glow crimson first, so it is read on a wing.
    auto f = daylight_frame(size);
    const glm::vec4 grey(0.5f, 0.5f, 0.5f, 1.0f);
    const glm::vec4 violet(1.0f, (0.5f - 0.2126f - 0.0722f) / 0.7152f, 1.0f, 1.0f);  // the grey's luma
    auto grey_view = half_view("albedo_grey", 1, 1, {grey});
    auto violet_view = half_view("albedo_violet", 1, 1, {violet});
    struct Case {
        int id;
        float slot_kind;
        bool wing;
        float weight;
    };
    const Case cases[] = {
        {1, 0, false, 0.92f},  {2, 0, false, 0.96f},  {3, 0, false, 0.95f},         {4, 0, false, 0.88f},
        {5, 0, false, 0.93f},  {6, 0, false, 0.90f},  {7, 0, false, 0.89f},         {8, 0, false, 0.97f},
        {9, 0, false, 0.96f},  {10, 0, false, 0.90f}, {11, 0, true, 0.98f * 0.88f}, {12, 0, false, 0.91f},
        {13, 0, false, 0.94f}, {14, 0, false, 0.98f}, {15, 0, false, 0.93f},        {16, 0, false, 0.88f},
        {5, 3, false, 0.93f * 0.48f},  // a head
        {3, 0, true, 0.95f * 0.88f},   // a wing
    };
    auto red_gap = [&](int id, float slot_kind, bool wing) {
        ModelDraw d = gear(0, 0.0f);
        d.mat.flags[0] = 3;  // additive glow: nothing after the effect but the rim fade
        d.mat.flags[1] = wing ? 1 : 0;
        d.mat.body_light_blend = {1.0f, 1.0f, 1.0f, 8.0f};  // a strong glow keeps the gap well above half-float steps
        d.slot.cosmetic_fx = {static_cast<float>(id), slot_kind, 0.0f, 0.0f};
        d.albedo = grey_view;
        float g = draw(f, {{"main_model_additive", d}}).hdr_center().r;
        d.albedo = violet_view;
        return draw(f, {{"main_model_additive", d}}).hdr_center().r - g;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "effect " << c.id << " slot kind " << c.slot_kind << " wing " << c.wing);
        float plain = red_gap(0, c.slot_kind, c.wing);
        ASSERT_GT(plain, 1.0f);
        EXPECT_NEAR(1.0f - red_gap(c.id, c.slot_kind, c.wing) / plain, c.weight, 4e-3f);
    }
}

TEST_F(ModelShader, BloodSoakedMembranesThickenWhereTheBloodLies) {
    // A white premultiplied veil of texel alpha 0.4: gamma peak 1, so its own density term is 1 and
    // its alpha stays 0.4 everywhere. Soaked (gear effect 11) the blood adds 0.85 times its opacity
    // (at most 0.988) to that term: 0.4 x (1 + 0.85 x 0.988) = 0.73592 where the blood lies whole,
    // 0.4 where there is none, nothing above.
    auto f = daylight_frame(size);
    ModelDraw veil = prop();
    veil.mat.flags[0] = 5;
    veil.albedo = solid_view("veil", {255, 255, 255, 102});
    auto alphas = [&](float gear) {
        veil.slot.cosmetic_fx.x = gear;
        auto g0 = global_group(f);
        auto p = pipeline("main_model_premult");
        auto b = bind(veil, false, {glm::mat4(1.0f)});
        auto img = main_pass([&](gpu::RenderPass& pass) { record(pass, p, g0, b); }, false, {0.0, 0.0, 0.0, 0.0});
        std::vector<float> a;
        for (size_t i = 3; i < img.hdr.texels.size(); i += 4) a.push_back(img.hdr.texels[i]);
        return a;
    };
    const auto clean = alphas(0.0f), soaked = alphas(11.0f);
    for (float a : clean) ASSERT_NEAR(a, 0.4f, 1e-3f);
    size_t bare = 0, whole = 0;
    for (float a : soaked) {
        EXPECT_GE(a, 0.4f - 1e-3f);
        EXPECT_LE(a, 0.73592f + 1e-3f);
        bare += a < 0.4f + 1e-3f;
        whole += a > 0.73592f - 1e-3f;
    }
    EXPECT_GT(bare, soaked.size() / 20);
    EXPECT_GT(whole, soaked.size() / 20);
}

TEST_F(ModelShader, CharacterRoomAddsAWarmRimAndAFaintFaceFillToActors) {
    // An actor's flat top seen from (0, 6, -8) away: N.V = 0.6. In the character-select room it
    // gains the warm rim (0.42, 0.34, 0.22) x 0.4^3 x N.(-0.38, 0.55, 0.74)/|..| and a faint fill
    // from the raised camera direction, albedo x (1, 0.96, 0.92) x 0.08 x N.norm(V + (0, 0.35, 0)),
    // the albedo being the texel after its soft knee. Values computed apart from the shader.
    auto f = daylight_frame(size);
    ModelDraw actor = prop();
    actor.mat.extra_mat = {0.0f, 0.0f, 3.0f, 0.0f};  // an actor, not a static prop
    const glm::vec4 outside = draw(f, {{"main_model_opaque", actor}}).hdr_center();
    f.sun_dir_water_y.w = -500.0f;  // the room
    const glm::vec4 room = draw(f, {{"main_model_opaque", actor}}).hdr_center();
    const glm::vec3 expected(0.048509f, 0.043124f, 0.036219f);
    // Within two steps of the half-float target near the lit surface's level, either read rounded
    // by its driver's rule.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(room[c] - outside[c], expected[c], 2.5e-3f) << c;
    // Static props get neither: they only fade towards the fog far from the room's middle.
    const glm::vec4 prop_room = draw(f, {{"main_model_opaque", prop()}}).hdr_center();
    f.sun_dir_water_y.w = -100.0f;
    EXPECT_EQ(prop_room, draw(f, {{"main_model_opaque", prop()}}).hdr_center());
}

TEST_F(ModelShader, NanAndInfiniteUniformsGiveFiniteClampedOutputs) {
    auto f = daylight_frame(size);
    const float nan = std::nanf(""), inf = INFINITY;
    f.camera_pos_time.w = nan;
    f.sun_dir_water_y = {nan, inf, nan, nan};
    f.sun_color_clip_sign = {inf, nan, inf, 0.0f};
    f.sky_ambient_point_count = {nan, inf, 1.0f, 1e9f};
    f.ground_ambient_torch = {inf, nan, 0.0f, inf};
    f.fog_color_viewport_w.g = inf;
    f.fish_count_daylight = {static_cast<float>(pack_frame_word(0, 0, 7, false)), nan, nan, nan};
    f.render_params = {inf, 2.0f, nan, 2.0f};
    for (auto& l : f.point_lights) l = {{128.0f, 1.0f, 128.0f, -inf}, {nan, inf, 1.0f, inf}};
    for (auto& t : f.trample_spheres) t = {128.0f, 0.0f, 128.0f, nan};
    for (int level : {0, 15}) {
        SCOPED_TRACE(level);
        ModelDraw d = gear(level, 2.0f);
        d.mat.params1.y = 1.5f;  // grass fronds: wind and trample
        d.mat.params0 = {nan, inf, nan, inf};
        d.slot.part_color1 = {nan, inf, 0.0f, 0.0f};
        d.slot.part_color2.w = nan;
        d.slot.cosmetic_fx.x = 7.0f;
        auto img = draw(f, {{"main_model_opaque", d}});
        EXPECT_TRUE(all_finite(img.hdr));
        EXPECT_TRUE(all_finite(img.gbuf));
        EXPECT_TRUE(all_finite(img.vel));
        for (float v : img.hdr.texels) EXPECT_LE(v, 1.0e4f);
    }
}

// The main pass's opaque pipelines fold the glow and membrane paths out: they draw opaque, cutout
// and black-key submeshes only, so every byte of the three targets must be the full entry's, for
// props, plants, actors, wings and gear with its effects, coats and hover, under a torch and a
// blood pool.
TEST_F(ModelShader, TheOpaquePipelinesWithoutTheGlowPathsDrawTheFullEntrysPixels) {
    make_targets(48);
    PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
    for (const char* label : {"main_model_opaque", "main_model_double"}) {
        SCOPED_TRACE(label);
        gpu::RenderPipelineDescriptor desc = world_pipeline_descriptor(ctx, world, test::world_slot(label));
        ASSERT_TRUE(desc.fragment);
        ASSERT_EQ(desc.fragment->constants.size(), 1u);
        EXPECT_EQ(desc.fragment->constants[0].value, 0u) << "the pipeline folds the paths";
        desc.fragment->constants[0].value = 1u;
        auto full = gpu::create_render_pipeline(device, desc);
        ASSERT_TRUE(full) << error_text(full.error());
        pipelines.push_back(*full);
        const gpu::RenderPipeline folded = pipeline(label);

        auto f = daylight_frame(size);
        set_camera(f, {128.0f, 1.4f, 124.0f}, {128.0f, 0.0f, 128.0f});
        f.camera_pos_time.w = 7.3f;
        f.render_params.z = 7.28f;
        f.point_lights[0] = {{127.5f, 0.8f, 127.0f, 4.0f}, {1.0f, 0.6f, 0.3f, 2.0f}};
        f.sky_ambient_point_count.w = 1.0f;
        f.blood_meta = {1.0f, 128.0f, 127.0f, 6.0f};
        f.blood_splats[0] = {128.0f, 127.0f, 1.2f, 3.8f};
        f.fish_count_daylight.z = 0.0f;  // pools on bridge props at the ground's height

        struct Case {
            const char* name;
            ModelDraw d;
        };
        std::vector<Case> cases;
        cases.push_back({"a static prop", prop()});
        ModelDraw cutout = prop();
        cutout.mat.flags[0] = 1;
        cutout.albedo = solid_view("leaf", {90, 160, 60, 170});
        cutout.mat.params1.y = 1.5f;  // a plant: wind and translucency
        cases.push_back({"a cutout plant", cutout});
        ModelDraw key = prop();
        key.mat.flags[0] = 2;
        key.mat.params0.x = 0.0f;
        cases.push_back({"a black-key cutout", key});
        ModelDraw actor = prop();
        actor.mat.extra_mat = {0.0f, 0.0f, 3.0f, 0.0f};
        actor.slot.ancient_color.w = 1.0f;  // a hovered monster
        cases.push_back({"a hovered actor", actor});
        ModelDraw wing = gear(0, 0.0f);
        wing.mat.flags[1] = 1;
        cases.push_back({"a wing", wing});
        for (int fx : {0, 7, 11}) {
            ModelDraw item = gear(15, 2.0f);
            item.slot.cosmetic_fx.x = static_cast<float>(fx);
            item.slot.part_color2.w = 1.9f;  // a status coat
            cases.push_back({fx == 11 ? "blood-soaked gear" : "gear +15 with an effect and a coat", item});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto with = [&](gpu::RenderPipeline p) {
                auto g0 = global_group(f);
                const Bound b = bind(c.d, false, {glm::mat4(1.0f)});
                return main_pass([&](gpu::RenderPass& pass) { record(pass, p, g0, b); });
            };
            const MainPassImages a = with(folded), b = with(*full);
            for (auto [x, y] : {std::pair{&a.hdr, &b.hdr}, {&a.gbuf, &b.gbuf}, {&a.vel, &b.vel}}) {
                ASSERT_EQ(x->texels.size(), y->texels.size());
                EXPECT_TRUE(std::equal(x->texels.begin(), x->texels.end(), y->texels.begin(), [](float u, float v) {
                    return std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v);
                }));
            }
            EXPECT_LT(a.gbuf_center().w, 9000.0f) << "the square drew";
        }
    }
}

// The main pass's opaque pipelines for frames with shadows off fold the sun-shadow taps out. Under
// every shadow quality the shader reads as off (none, just below the threshold, a preview, NaN),
// every byte of the three targets must be the general pipeline's, for props, plants, actors, wings
// and blood-soaked gear (whose blood reads the shadow too), with the shadow map all in shadow. With
// shadows on the variant draws what shadows off draw: the taps are gone, not just unseen.
TEST_F(ModelShader, TheShadowlessOpaquePipelinesDrawTheGeneralOnesPixelsWithShadowsOff) {
    make_targets(48);
    clear_shadow_map(0.0f);
    PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
    struct Case {
        const char* name;
        ModelDraw d;
    };
    std::vector<Case> cases;
    cases.push_back({"a static prop", prop()});
    ModelDraw cutout = prop();
    cutout.mat.flags[0] = 1;
    cutout.albedo = solid_view("leaf", {90, 160, 60, 170});
    cutout.mat.params1.y = 1.5f;  // a plant: wind and translucency
    cases.push_back({"a cutout plant", cutout});
    ModelDraw actor = prop();
    actor.mat.extra_mat = {0.0f, 0.0f, 3.0f, 0.0f};
    cases.push_back({"an actor", actor});
    ModelDraw wing = gear(0, 0.0f);
    wing.mat.flags[1] = 1;
    cases.push_back({"a wing", wing});
    ModelDraw soaked = gear(15, 2.0f);
    soaked.slot.cosmetic_fx.x = 11.0f;
    cases.push_back({"blood-soaked gear", soaked});
    const auto same_bytes = [](const MainPassImages& a, const MainPassImages& b) {
        for (auto [x, y] : {std::pair{&a.hdr, &b.hdr}, {&a.gbuf, &b.gbuf}, {&a.vel, &b.vel}})
            if (x->texels.size() != y->texels.size() ||
                !std::equal(x->texels.begin(), x->texels.end(), y->texels.begin(),
                            [](float u, float v) { return std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v); }))
                return false;
        return true;
    };
    for (const char* label : {"main_model_opaque", "main_model_double"}) {
        SCOPED_TRACE(label);
        auto made = gpu::create_render_pipeline(device, shadowless_variant_descriptor(ctx, world, test::world_slot(label)));
        ASSERT_TRUE(made) << error_text(made.error());
        pipelines.push_back(*made);
        const gpu::RenderPipeline folded = *made, general = pipeline(label);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const auto with = [&](gpu::RenderPipeline p, float shadow_quality) {
                auto f = daylight_frame(size);
                set_camera(f, {128.0f, 1.4f, 124.0f}, {128.0f, 0.0f, 128.0f});
                f.render_params.y = shadow_quality;
                auto g0 = global_group(f);
                const Bound b = bind(c.d, false, {glm::mat4(1.0f)});
                return main_pass([&](gpu::RenderPass& pass) { record(pass, p, g0, b); });
            };
            for (const float off : {0.0f, 0.49f, -1.0f, std::nanf("")}) {
                SCOPED_TRACE(off);
                const MainPassImages a = with(folded, off);
                EXPECT_TRUE(same_bytes(a, with(general, off)));
                EXPECT_LT(a.gbuf_center().w, 9000.0f) << "the square drew";
            }
            const MainPassImages unshadowed = with(general, 0.0f);
            for (const float on : {1.0f, 2.0f}) {
                SCOPED_TRACE(on);
                EXPECT_TRUE(same_bytes(with(folded, on), unshadowed));
                EXPECT_FALSE(same_bytes(with(general, on), unshadowed)) << "the map shadows the general pipeline";
            }
        }
    }
}

// The plain forms of the shadowless opaque pipelines fold out the draw slot's per-draw looks: for a
// slot without any (whatever its set colours) every byte of the three targets must be the
// shadowless pipeline's, for props, plants, actors, skinned actors, wings and gear with set colours
// and no upgrade; a slot with a look is one the frame never hands them, and the look is what they
// would lose.
TEST_F(ModelShader, ThePlainOpaquePipelinesDrawTheShadowlessOnesPixelsForSlotsWithoutLooks) {
    make_targets(48);
    clear_shadow_map(0.0f);
    PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
    struct Case {
        const char* name;
        ModelDraw d;
        bool plain;
    };
    std::vector<Case> cases;
    cases.push_back({"a static prop", prop(), true});
    ModelDraw cutout = prop();
    cutout.mat.flags[0] = 1;
    cutout.albedo = solid_view("leaf", {90, 160, 60, 170});
    cutout.mat.params1.y = 1.5f;
    cases.push_back({"a cutout plant", cutout, true});
    ModelDraw actor = prop();
    actor.mat.extra_mat = {0.0f, 0.0f, 3.0f, 0.0f};
    actor.slot.part_color1 = {1.0f, 0.72f, 0.28f, 0.0f};
    actor.slot.part_color2 = {0.85f, 0.92f, 1.0f, 0.0f};
    cases.push_back({"a creature with the default set colours", actor, true});
    ModelDraw skinned = actor;
    skinned.slot.extra_flags.x = 1.0f;
    skinned.slot.motion_params = {1.0f, 1.0f, 0.0f, 0.0f};
    cases.push_back({"a skinned creature with its history", skinned, true});
    ModelDraw wing = gear(0, 0.0f);
    wing.mat.flags[1] = 1;
    cases.push_back({"a wing", wing, true});
    cases.push_back({"gear with set colours and no upgrade", gear(0, 0.0f), true});
    ModelDraw hovered = actor;
    hovered.slot.ancient_color.w = 1.0f;
    cases.push_back({"a hovered creature", hovered, false});
    ModelDraw outlaw = actor;
    outlaw.slot.extra_flags.z = 1.0f;
    cases.push_back({"an outlaw's rim", outlaw, false});
    ModelDraw tinted = actor;
    tinted.slot.glow_upgrade = {0.0f, 0.0f, 0.0f, -2.0f};  // the tinted-silhouette look, rgb black
    cases.push_back({"a tinted silhouette", tinted, false});
    cases.push_back({"upgraded gear", gear(9, 0.0f), false});
    ModelDraw negative_zero = actor;
    negative_zero.slot.ancient_color.w = -0.0f;
    const auto same_bytes = [](const MainPassImages& a, const MainPassImages& b) {
        for (auto [x, y] : {std::pair{&a.hdr, &b.hdr}, {&a.gbuf, &b.gbuf}, {&a.vel, &b.vel}})
            if (x->texels.size() != y->texels.size() ||
                !std::equal(x->texels.begin(), x->texels.end(), y->texels.begin(),
                            [](float u, float v) { return std::bit_cast<uint32_t>(u) == std::bit_cast<uint32_t>(v); }))
                return false;
        return true;
    };
    EXPECT_FALSE(model_slot_without_looks(negative_zero.slot)) << "-0.0 is not the +0.0 they read";
    for (const char* label : {"main_model_opaque", "main_model_double"}) {
        SCOPED_TRACE(label);
        const size_t slot = test::world_slot(label);
        auto shadowless = gpu::create_render_pipeline(device, shadowless_variant_descriptor(ctx, world, slot));
        ASSERT_TRUE(shadowless) << error_text(shadowless.error());
        pipelines.push_back(*shadowless);
        auto plain = gpu::create_render_pipeline(device, shadowless_variant_descriptor(ctx, world, slot, ShadowlessForm::Plain));
        ASSERT_TRUE(plain) << error_text(plain.error());
        pipelines.push_back(*plain);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(model_slot_without_looks(c.d.slot), c.plain);
            const auto with = [&](gpu::RenderPipeline p) {
                auto f = daylight_frame(size);
                set_camera(f, {128.0f, 1.4f, 124.0f}, {128.0f, 0.0f, 128.0f});
                f.render_params.y = 0.0f;
                auto g0 = global_group(f);
                const Bound b = bind(c.d, false, {glm::mat4(1.0f)});
                return main_pass([&](gpu::RenderPass& pass) { record(pass, p, g0, b); });
            };
            const MainPassImages a = with(*plain);
            EXPECT_LT(a.gbuf_center().w, 9000.0f) << "the square drew";
            EXPECT_EQ(same_bytes(a, with(*shadowless)), c.plain);
        }
    }
}

// The crowd's forms are the plain forms without the surface relief, lit in the crowd's light: on
// the interpolated normal, without the normal map and the highlights. What a player reads of a
// monster among many stays: its silhouette, depth and motion to the byte, its colour and the light
// of the sun, the sky and the point lights on it. The scenes whose paths they leave out (the
// underwater map, the character-select room) change nothing of their picture, where they change
// the plain form's; the main pass keeps them out of those. A creature with a height map, which the
// plain form steps through, draws otherwise.
TEST_F(ModelShader, TheCrowdsPipelinesDrawThePlainOnesLessTheReliefTheNormalMapAndTheHighlights) {
    make_targets(48);
    clear_shadow_map(0.0f);
    PipelineBuildContext ctx{device, &pls, {}, {}, 1, {}};
    std::vector<uint8_t> bumps;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            bumps.insert(bumps.end(), {0, 255, static_cast<uint8_t>(((x / 2 + y / 2) % 2) ? 250 : 20), 128});
    const gpu::TextureView bumpy = view_of(rgba8_texture("bumps", 16, 16, bumps));
    std::vector<uint8_t> ridges;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x)
            ridges.insert(ridges.end(), {static_cast<uint8_t>((x / 2) % 2 ? 230 : 25), 128, 255, 255});
    const gpu::TextureView ridged = view_of(rgba8_texture("ridges", 16, 16, ridges));
    ModelDraw creature = prop();
    creature.mat.extra_mat = {0.0f, 0.0f, 3.0f, 0.0f};
    creature.mask = bumpy;
    ModelDraw flat = prop();
    flat.mat.extra_mat = {0.0f, 0.0f, 0.0f, 1.0f};  // no relief class
    flat.mask = bumpy;
    ModelDraw actor_skin = prop();  // an actor's surface without a height map: no relief either
    actor_skin.mat.extra_mat = {0.0f, 0.0f, 3.0f, 0.0f};
    ModelDraw ridged_skin = actor_skin;
    ridged_skin.normal = ridged;
    ModelDraw shiny_skin = actor_skin;
    shiny_skin.mat.params0 = {0.5f, 0.0f, 0.95f, 0.5f};
    const auto same_bytes = [](const MainPassImages& a, const MainPassImages& b) {
        return same(a.hdr, b.hdr) && same(a.gbuf, b.gbuf) && same(a.vel, b.vel);
    };
    // The mean colour and the brightest channel of what drew.
    const auto light_of = [](const MainPassImages& m) {
        glm::dvec3 sum(0.0);
        double peak = 0.0;
        size_t n = 0;
        for (size_t i = 0; i + 3 < m.hdr.texels.size(); i += 4) {
            if (m.gbuf.texels[i + 3] > 9000.0f) continue;
            for (int c = 0; c < 3; ++c) peak = std::max(peak, static_cast<double>(m.hdr.texels[i + c]));
            sum += glm::dvec3(m.hdr.texels[i], m.hdr.texels[i + 1], m.hdr.texels[i + 2]);
            ++n;
        }
        return std::pair{n ? sum / static_cast<double>(n) : sum, peak};
    };
    for (const char* label : {"main_model_opaque", "main_model_double"}) {
        SCOPED_TRACE(label);
        const size_t slot = test::world_slot(label);
        auto plain = gpu::create_render_pipeline(device, shadowless_variant_descriptor(ctx, world, slot, ShadowlessForm::Plain));
        ASSERT_TRUE(plain) << error_text(plain.error());
        pipelines.push_back(*plain);
        auto crowd = gpu::create_render_pipeline(device, shadowless_variant_descriptor(ctx, world, slot, ShadowlessForm::Crowd));
        ASSERT_TRUE(crowd) << error_text(crowd.error());
        pipelines.push_back(*crowd);
        enum class Scene { World, Underwater, StudioRoom, DimSun, PointLight };
        const auto with = [&](gpu::RenderPipeline p, const ModelDraw& d, Scene scene = Scene::World) {
            auto f = daylight_frame(size);
            set_camera(f, {128.0f, 1.4f, 124.0f}, {128.0f, 0.0f, 128.0f});
            f.render_params.y = 0.0f;
            if (scene == Scene::Underwater) f.fish_count_daylight.x = static_cast<float>(7u << 8);  // map 7
            if (scene == Scene::StudioRoom) f.sun_dir_water_y.w = -500.0f;
            if (scene == Scene::DimSun) f.sun_color_clip_sign *= glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
            if (scene == Scene::PointLight) {
                f.point_lights[0] = {{128.0f, 0.6f, 127.0f, -4.0f}, {0.3f, 0.6f, 1.0f, 2.0f}};
                f.sky_ambient_point_count.w = 1.0f;
            }
            auto g0 = global_group(f);
            const Bound b = bind(d, false, {glm::mat4(1.0f)});
            return main_pass([&](gpu::RenderPass& pass) { record(pass, p, g0, b); });
        };
        const MainPassImages flat_crowd = with(*crowd, flat);
        EXPECT_LT(flat_crowd.gbuf_center().w, 9000.0f) << "the square drew";
        EXPECT_FALSE(same_bytes(with(*crowd, creature), with(*plain, creature))) << "the creature's relief is left out";
        for (const ModelDraw* d : {&flat, &actor_skin}) {
            const MainPassImages c = with(*crowd, *d), p = with(*plain, *d);
            EXPECT_TRUE(same_channel(c.gbuf, p.gbuf, 3) && same_channel(c.hdr, p.hdr, 3)) << "the silhouette and depth";
            EXPECT_TRUE(same_channel(c.vel, p.vel, 0) && same_channel(c.vel, p.vel, 1)) << "the motion";
            const auto [crowd_mean, crowd_peak] = light_of(c);
            const auto [plain_mean, plain_peak] = light_of(p);
            for (int ch = 0; ch < 3; ++ch)
                EXPECT_NEAR(crowd_mean[ch], plain_mean[ch], 0.06 * plain_mean[ch]) << "the colour, channel " << ch;
        }
        {
            SCOPED_TRACE("the normal map and the highlights");
            EXPECT_FALSE(same_bytes(with(*plain, ridged_skin), with(*plain, actor_skin)));
            EXPECT_TRUE(same_bytes(with(*crowd, ridged_skin), with(*crowd, actor_skin))) << "no normal-map read";
            EXPECT_LT(light_of(with(*crowd, shiny_skin)).second, light_of(with(*plain, shiny_skin)).second)
                << "no highlight";
        }
        {
            SCOPED_TRACE("the sun and the point lights");
            const glm::dvec3 lit = light_of(with(*crowd, actor_skin)).first;
            const glm::dvec3 dim = light_of(with(*crowd, actor_skin, Scene::DimSun)).first;
            const glm::dvec3 blue = light_of(with(*crowd, actor_skin, Scene::PointLight)).first;
            EXPECT_LT(dim.r, 0.9 * lit.r) << "the sun lights the crowd";
            EXPECT_GT(blue.b, 1.05 * lit.b) << "a point light lights the crowd";
            const glm::dvec3 plain_blue = light_of(with(*plain, actor_skin, Scene::PointLight)).first;
            EXPECT_NEAR(blue.b - lit.b, plain_blue.b - light_of(with(*plain, actor_skin)).first.b, 0.25 * (blue.b - lit.b))
                << "its diffuse light as the plain form's";
        }
        const struct {
            const char* name;
            Scene scene;
            bool studio, underwater;
        } scenes[] = {{"underwater map", Scene::Underwater, false, true},
                      {"character-select room", Scene::StudioRoom, true, false}};
        EXPECT_TRUE(shadowless_crowd_forms_draw(false, false)) << "the world above water";
        for (const auto& sc : scenes) {
            SCOPED_TRACE(sc.name);
            EXPECT_FALSE(shadowless_crowd_forms_draw(sc.studio, sc.underwater));
            for (const ModelDraw* d : {&flat, &actor_skin}) {
                EXPECT_FALSE(same_bytes(with(*plain, *d, sc.scene), with(*plain, *d))) << "the plain form draws the scene";
                EXPECT_TRUE(same_bytes(with(*crowd, *d, sc.scene), with(*crowd, *d))) << "the crowd's leaves it out";
            }
        }
    }
}

TEST_F(ModelShader, GoldenPicturesOfEachPass) {
    make_targets(128);
    auto f = daylight_frame(size);
    f.render_params.y = 1.0f;
    f.point_lights[0] = {{127.0f, 0.8f, 128.0f, -3.0f}, {0.3f, 0.6f, 1.0f, 2.0f}};
    f.sky_ambient_point_count.w = 1.0f;
    auto gold = solid_view("gold", {255, 210, 90, 255});
    std::vector<uint8_t> checker;
    for (uint32_t y = 0; y < 16; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            uint8_t v = ((x / 4 + y / 4) % 2) ? 200 : 70;
            checker.insert(checker.end(), {v, static_cast<uint8_t>(v * 3 / 4), 60, 255});
        }
    ModelDraw item = gear(9, 1.0f);
    item.albedo = view_of(rgba8_texture("checker", 16, 16, checker));
    ModelDraw veil = prop();
    veil.y = 0.6f;
    veil.half = 2.0f;
    veil.mat.flags[0] = 5;
    veil.mat.body_light_blend = {1.0f, 0.6f, 0.3f, 1.5f};
    veil.albedo = solid_view("veil", {220, 180, 120, 150});
    auto main = draw(f, {{"main_model_opaque", item}, {"main_model_premult", veil}}, gold);
    EXPECT_TRUE(matches_golden(tonemapped(main.hdr), "render_engine/world_shaders/goldens/model_main.png", test::kGrainTolerance));

    f.sun_color_clip_sign.w = 1.0f;
    f.sun_dir_water_y.w = -0.5f;
    auto g0 = global_group(f, gold);
    auto p = pipeline("refl_model_opaque");
    auto b = bind(item, true, {glm::mat4(1.0f)});
    auto refl = reflection_pass([&](gpu::RenderPass& pass) { record(pass, p, g0, b); });
    EXPECT_TRUE(matches_golden(tonemapped(refl), "render_engine/world_shaders/goldens/model_reflection.png", test::kGrainTolerance));

    ModelDraw caster = prop();
    caster.half = 6.0f;
    auto cb = bind(caster, false, {glm::mat4(1.0f)});
    EXPECT_TRUE(matches_golden(shadow_depth_picture("shadow_model_opaque",
                                                    [&](gpu::RenderPass& pass) {
                                                        gpu::set_bind_group(pass, 1, cb.mat);
                                                        gpu::set_bind_group(pass, 2, cb.draw);
                                                        gpu::set_vertex_buffer(pass, 0, cb.vb);
                                                        gpu::set_vertex_buffer(pass, 1, cb.inst);
                                                        gpu::draw(pass, 6);
                                                    }),
                               "render_engine/world_shaders/goldens/model_shadow.png", 2));
}

TEST_F(ModelShader, GoldenMosaicsOfTheGearEffectsAndTheirShells) {
    // Effects 1-16 in reading order, one 32x32 tile each, seen at a grazing angle so that a tile
    // runs from a face-on near edge to a rim-lit far edge. The gear mosaic shows: 1 pink chrome
    // waves with star glints, 2 the nebula portal with its rim, 3 dark obsidian, 4 rainbow film,
    // 5 hammered gold, 6 sapphire, 7 turquoise flames, 8 carbon with neon hexagons, 9 eclipse
    // steel, 10 pearl, 11 blood on the opaque path, 12 crystal pearl with four-point glints, 13
    // magma and ice at the seam, 14 black smoke with a cobalt rim, 15 storm steel, 16 ocean water.
    // The shell mosaic: each shell's rim, brightest far away, with its own pattern between an
    // orange and a blue tint; 14 is violet or magenta smoke whatever the tints.
    make_targets(32);
    auto f = daylight_frame(size);
    set_camera(f, {128.0f, 1.2f, 118.0f}, {128.0f, 0.0f, 128.0f});
    f.camera_pos_time.w = 4.3f;
    test::Rgba8Image gear_mosaic{128, 128, std::vector<uint8_t>(128 * 128 * 4)};
    test::Rgba8Image shell_mosaic = gear_mosaic;
    auto place = [](test::Rgba8Image& mosaic, const test::Rgba8Image& tile, int index) {
        uint32_t ox = (index % 4) * 32, oy = (index / 4) * 32;
        for (uint32_t y = 0; y < 32; ++y)
            std::copy_n(&tile.pixels[y * 32 * 4], 32 * 4, &mosaic.pixels[((oy + y) * 128 + ox) * 4]);
    };
    for (int id = 1; id <= 16; ++id) {
        ModelDraw item = gear(0, 0.0f);
        item.slot.cosmetic_fx.x = static_cast<float>(id);
        place(gear_mosaic, tonemapped(draw(f, {{"main_model_opaque", item}}).hdr), id - 1);
        ModelDraw shell = gear(0, 0.0f);
        shell.mat.flags[0] = 3;
        shell.mat.body_light_blend = {1.0f, 1.0f, 1.0f, 1.0f};
        shell.slot.motion_params = {1.0f, 1.0f, 2.0f, 2.0f};  // aura shell at strength 2
        shell.slot.extra_flags.w = 0.1f;
        shell.slot.cosmetic_fx.x = static_cast<float>(id);
        shell.slot.glow_upgrade = {1.6f, 0.55f, 0.1f, 0.0f};
        shell.slot.part_color2 = {0.15f, 0.5f, 1.7f, 0.0f};
        place(shell_mosaic, tonemapped(draw(f, {{"main_model_additive", shell}}).hdr), id - 1);
    }
    EXPECT_TRUE(matches_golden(gear_mosaic, "render_engine/world_shaders/goldens/model_gear_effects.png", 3));
    EXPECT_TRUE(matches_golden(shell_mosaic, "render_engine/world_shaders/goldens/model_aura_shells.png", 3));
}

}  // namespace
}  // namespace zo
