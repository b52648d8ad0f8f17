// Gear decorations: the level glow, the aura shells by style and mesh class, the mist wisps in both
// modes, the gear-shader particles and the DreamwingsPet pets.
#include "render_engine/engine/scene/gear_decorations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "actors/scene_harness.h"
#include "support/allocation_counter.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {
namespace {

constexpr std::string_view kGearTestHelm = "characters/DarkKnight/BladeMaster_Helm.oxmesh";
constexpr std::string_view kGearTestSword = "items/weapons/sword/sword.oxmesh";
constexpr std::string_view kGearTestWings = "items/wings/Wing01/Wing01.oxmesh";
constexpr std::string_view kGearTestBook = "items/books/Tome/Tome.oxmesh";
const float kGearTestPi = std::numbers::pi_v<float>;

struct GearShell {
    int style;
    glm::vec3 base, highlight;
    float slot_kind, offset, intensity;
};

struct GearDecorations : ::testing::Test {
    test::SceneHarness h;

    void SetUp() override {
        for (std::string_view p : {kGearTestHelm, kGearTestSword, kGearTestWings, kGearTestBook}) h.add_mesh(p, false);
    }
    std::vector<GearShell> shells() const {
        std::vector<GearShell> out;
        for (const MeshDrawRecord& r : h.e->frame_setup.scene.records) {
            if (!r.is_shell) continue;
            const ModelDrawSlot& s = h.e->frame_lists.model_draw_slots.at(r.draw_slot);
            out.push_back({static_cast<int>(s.cosmetic_fx.x), glm::vec3(s.glow_upgrade), glm::vec3(s.part_color2),
                           s.extra_flags.y, s.extra_flags.w, s.motion_params.w});
        }
        return out;
    }
    std::vector<VfxInstance>& add() { return h.e->frame_lists.additive_particles; }
    std::vector<VfxInstance>& alpha() { return h.e->frame_lists.alpha_particles; }
    size_t count_kind(int kind) {
        size_t n = 0;
        for (const VfxInstance& v : add()) n += static_cast<int>(v.params.x) == kind;
        return n;
    }
    // A mesh of `count` retained vertices at x = 10 × index.
    void add_retained(std::string_view path, size_t count, bool skinned = false) {
        h.add_mesh(path, skinned);
        auto* mesh = const_cast<GpuMesh*>(find_gpu_mesh(h.e->assets, normalize_asset_path(path)));
        mesh->skin_samples.resize(count);
        for (size_t i = 0; i < count; ++i) mesh->skin_samples[i].position = {10.0f * static_cast<float>(i), 0, 0};
    }
};

void gear_expect_vec(glm::vec3 got, glm::vec3 want, float tol = 1e-5f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST_F(GearDecorations, LevelGlowShellsThresholdBookAndStage) {
    draw_item_level_sparkles(*h.e, kGearTestSword, glm::mat4(1.0f), false, 0, false, 0.01f, 1.0f, 0.0f);
    EXPECT_TRUE(shells().empty());

    struct Case { std::string_view path; bool wide; float glow, off1, off2, k1, k2; };
    const Case cases[] = {{kGearTestSword, false, 0.0101f, 0.044f, 0.074f, 0.98f, 0.66f},
                          {kGearTestSword, true, 0.0101f, 0.048f, 0.078f, 0.98f, 0.66f},
                          {kGearTestBook, true, 0.5f, 0.009f, 0.016f, 0.68f, 0.44f}};
    for (const Case& c : cases) {
        h.begin_frame();
        draw_item_level_sparkles(*h.e, c.path, glm::mat4(1.0f), false, 0, c.wide, c.glow, 1.0f, 0.0f);
        const std::vector<GearShell> s = shells();
        ASSERT_EQ(s.size(), 2u) << c.path;
        gear_expect_vec(s[0].base, {1.92f, 0.14f, 0.018f});
        gear_expect_vec(s[1].base, {1.62f, 0.065f, 0.01f});
        for (const GearShell& x : s) {
            EXPECT_EQ(x.style, 0);
            EXPECT_EQ(x.slot_kind, 1.0f);
            gear_expect_vec(x.highlight, {2.35f, 0.72f, 0.08f});
        }
        EXPECT_FLOAT_EQ(s[0].offset, c.off1);
        EXPECT_FLOAT_EQ(s[1].offset, c.off2);
        EXPECT_FLOAT_EQ(s[0].intensity, c.k1 * c.glow);
        EXPECT_FLOAT_EQ(s[1].intensity, c.k2 * c.glow);
    }

    h.begin_frame();
    h.character_screens(true);
    draw_item_level_sparkles(*h.e, kGearTestSword, glm::mat4(1.0f), false, 0, false, 1.0f, 1.0f, 0.0f);
    EXPECT_TRUE(shells().empty());
}

TEST_F(GearDecorations, SparkPointsOnlyForUnskinnedMeshesAndAtMost24) {
    auto* sword = const_cast<GpuMesh*>(find_gpu_mesh(h.e->assets, normalize_asset_path(kGearTestSword)));
    for (int i = 0; i < 30; ++i) sword->spark_points.push_back({static_cast<float>(i), 0, 0});
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), {0, 5, 0});
    std::array<glm::vec3, kMaxLevelGlowSparkPoints> out;
    ASSERT_EQ(level_glow_spark_points(*h.e, kGearTestSword, m, false, out), 24u);
    gear_expect_vec(out[23], {23, 5, 0});
    EXPECT_EQ(level_glow_spark_points(*h.e, kGearTestSword, m, true, out), 0u);  // a skinned draw
    sword->skinned = true;
    EXPECT_EQ(level_glow_spark_points(*h.e, kGearTestSword, m, false, out), 0u);  // a skinned mesh
    EXPECT_EQ(level_glow_spark_points(*h.e, "items/none.oxmesh", m, false, out), 0u);
}

TEST_F(GearDecorations, ShellStylesLayersAndMeshClasses) {
    for (int style : {0, 19, 255}) draw_aura_shells(*h.e, kGearTestSword, glm::mat4(1.0f), false, 0, uint8_t(style), false, true);
    EXPECT_TRUE(shells().empty());

    const glm::vec3 base4{0.58f, 1.18f, 1.52f}, high4{1.45f, 0.42f, 1.32f};
    draw_aura_shells(*h.e, kGearTestHelm, glm::mat4(1.0f), false, 0, 4, false, false);
    std::vector<GearShell> s = shells();
    ASSERT_EQ(s.size(), 1u);  // style 4 has no second layer on armour
    EXPECT_EQ(s[0].style, 4);
    EXPECT_EQ(s[0].slot_kind, 0.0f);
    gear_expect_vec(s[0].base, base4);
    gear_expect_vec(s[0].highlight, high4);
    EXPECT_FLOAT_EQ(s[0].offset, 0.009f);
    EXPECT_FLOAT_EQ(s[0].intensity, 0.34f);

    h.begin_frame();
    draw_aura_shells(*h.e, kGearTestSword, glm::mat4(1.0f), false, 0, 4, false, true);
    s = shells();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[1].slot_kind, 1.0f);
    gear_expect_vec(s[1].base, high4);
    gear_expect_vec(s[1].highlight, base4);
    EXPECT_FLOAT_EQ(s[0].offset, 0.012f);
    EXPECT_FLOAT_EQ(s[1].offset, 0.026f);
    EXPECT_FLOAT_EQ(s[1].intensity, 0.18f);

    h.begin_frame();
    draw_aura_shells(*h.e, kGearTestWings, glm::mat4(1.0f), false, 0, 17, true, false);
    s = shells();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].slot_kind, 2.0f);
    EXPECT_FLOAT_EQ(s[0].offset, 0.044f);
    EXPECT_FLOAT_EQ(s[1].offset, 0.074f);
    EXPECT_FLOAT_EQ(s[0].intensity, 0.48f * 0.92f);
    EXPECT_FLOAT_EQ(s[1].intensity, 0.24f * 0.92f);

    // Berserker on wings is scaled 0.76; a book held as a weapon keeps its own small offsets.
    h.begin_frame();
    draw_aura_shells(*h.e, kGearTestWings, glm::mat4(1.0f), false, 0, 18, true, false);
    draw_aura_shells(*h.e, kGearTestBook, glm::mat4(1.0f), false, 0, 5, false, true);
    s = shells();
    ASSERT_EQ(s.size(), 4u);
    EXPECT_FLOAT_EQ(s[0].intensity, 0.22f * 0.76f);
    EXPECT_EQ(s[2].slot_kind, 1.0f);
    EXPECT_FLOAT_EQ(s[2].offset, 0.004f);
    EXPECT_FLOAT_EQ(s[3].offset, 0.008f);
    EXPECT_FLOAT_EQ(s[2].intensity, 0.32f * 0.72f);
}

TEST_F(GearDecorations, MistWispsSampleTheMiddlesOfEqualRunsAsParticles) {
    const std::string helm = "characters/Mage/Sage_Helm.oxmesh";
    add_retained(helm, 1000);
    draw_aura_shells(*h.e, helm, glm::mat4(1.0f), false, 0, 14, false, false);
    ASSERT_EQ(alpha().size(), 3u);
    ASSERT_EQ(add().size(), 3u);
    // Vertices 166, 500 and 833 at x = 10 × index, pulled 0.16 toward their centroid.
    const float c = 10.0f * (166 + 500 + 833) / 3.0f;
    const float want[3] = {1660.0f, 5000.0f, 8330.0f};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(alpha()[i].pos_size.x, want[i] * 0.84f + c * 0.16f, 1.0f) << i;
        const float kind = alpha()[i].params.x;
        EXPECT_TRUE(kind >= 55.06f - 1e-4f && kind <= 55.94f + 1e-4f) << kind;
        EXPECT_NEAR(add()[i].params.x, kind + 1.0f, 1e-4f);
        EXPECT_NEAR(add()[i].pos_size.w, 0.94f * alpha()[i].pos_size.w, 1e-5f);
        EXPECT_FLOAT_EQ(alpha()[i].color.w, 0.58f);
    }
    // The mist leans up when the actor stands still.
    EXPECT_GT(alpha()[0].params.z, 0.0f);
}

TEST_F(GearDecorations, MistWispsWithAMotionChainAreNinePointRibbons) {
    const std::array<glm::vec3, 3> points{glm::vec3(0, 1, 0), glm::vec3(1, 1, 0), glm::vec3(2, 1, 0)};
    for (size_t i = 0; i < 12; ++i) h.e->actor_motion_chain[i] = {0.2f * static_cast<float>(i) + 1.0f, 0, 0};
    draw_mist_wisps(*h.e, points, 1.0f, 0.5f, 1.0f, 1.0f, false);
    EXPECT_TRUE(alpha().empty());
    EXPECT_TRUE(add().empty());
    // Each point gives one trail of nine points.
    VfxBatch one;
    std::array<glm::vec3, 9> nine{};
    for (size_t j = 0; j < 9; ++j) nine[j] = {0, 0.1f * static_cast<float>(j), 0};
    push_wisp_trail(one, nine, {0, 0, 10}, 0.4f, 0.0f, {1, 1, 1}, 0.58f, 0.13f);
    ASSERT_GT(one.veil.vertices.size(), 0u);
    EXPECT_EQ(h.e->vfx_batch.veil.vertices.size(), 3 * one.veil.vertices.size());
    EXPECT_EQ(h.e->vfx_batch.add.vertices.size(), 3 * one.add.vertices.size());
}

TEST_F(GearDecorations, MistWispsStopAtTheListLimits) {
    const std::array<glm::vec3, 3> points{};
    alpha().resize(kWispAlphaLimit + 1);
    draw_mist_wisps(*h.e, points, 1.0f, 0.0f, 1.0f, 1.0f, true);
    EXPECT_EQ(alpha().size(), kWispAlphaLimit + 1);
    EXPECT_TRUE(add().empty());

    alpha().resize(kWispAlphaLimit);  // room for one point, then the call stops
    draw_mist_wisps(*h.e, points, 1.0f, 0.0f, 1.0f, 1.0f, true);
    EXPECT_EQ(alpha().size(), kWispAlphaLimit + 1);
    ASSERT_EQ(add().size(), 1u);
    gear_expect_vec(glm::vec3(add()[0].color), {1.92f, 0.14f, 0.84f});
    EXPECT_FLOAT_EQ(add()[0].color.w, 0.15f);

    h.begin_frame();
    add().resize(kGearMoteAdditiveLimit);  // the additive copies thin out, the alpha ones stay
    draw_mist_wisps(*h.e, points, 1.0f, 0.0f, 1.0f, 1.0f, false);
    EXPECT_EQ(alpha().size(), 3u);
    EXPECT_EQ(add().size(), kGearMoteAdditiveLimit);
    draw_mist_wisps(*h.e, {}, 1.0f, 0.0f, 1.0f, 1.0f, false);
    EXPECT_EQ(alpha().size(), 3u);
}

TEST_F(GearDecorations, WispSamplesSkinClampedJointsAndFallBackOnBadWeights) {
    const std::string armour = "characters/Mage/Sage_Armor.oxmesh";
    add_retained(armour, 1, true);
    auto* mesh = const_cast<GpuMesh*>(find_gpu_mesh(h.e->assets, normalize_asset_path(armour)));
    SkinSample& v = mesh->skin_samples[0];
    v.position = {1, 0, 0};
    v.joints = {500, 0, 0, 0};  // clamped to joint 191
    v.weights = {2, 0, 0, 0};
    std::vector<glm::mat4>& palette = h.e->frame_lists.bone_matrices;
    palette.resize(2 * 192, glm::mat4(1.0f));
    palette[192 + 191] = glm::translate(glm::mat4(1.0f), {0, 100, 0});

    struct Case { glm::vec4 weights; uint32_t pose; float want_y; };
    const float nan = std::nanf("");
    const Case cases[] = {{{2, 0, 0, 0}, 1, 100.0f},  // normalised, clamped joint
                          {{nan, 1, 0, 0}, 1, 0.0f},  // NaN weights: the bind position
                          {{2, 0, 0, 0}, 7, 0.0f}};   // pose slot outside the palette
    for (const Case& c : cases) {
        h.begin_frame();
        palette.resize(2 * 192, glm::mat4(1.0f));
        palette[192 + 191] = glm::translate(glm::mat4(1.0f), {0, 100, 0});
        v.weights = c.weights;
        draw_aura_shells(*h.e, armour, glm::mat4(1.0f), true, c.pose, 18, false, false);
        ASSERT_EQ(alpha().size(), 1u);
        // The particle sits just above its sample point.
        EXPECT_NEAR(alpha()[0].pos_size.y, c.want_y, 1.0f) << c.weights.x;
        EXPECT_NEAR(alpha()[0].pos_size.x, 1.0f, 0.5f);
    }
}

TEST_F(GearDecorations, GearParticleCountsPerShader) {
    const glm::vec3 at{10, 0, 10};
    using Ids = std::array<uint8_t, 8>;
    draw_gear_particles(add(), Ids{0, 17, 255, 99, 0, 0, 0, 0}, 0xFF, at, 1.0f, 0.3f);
    draw_gear_particles(add(), Ids{3, 3, 0, 0, 0, 0, 0, 0}, 0x00, at, 1.0f, 0.3f);
    draw_gear_particles(add(), Ids{11, 0, 0, 0, 0, 0, 0, 0}, 0xFF, at, 1.0f, 0.3f);
    EXPECT_TRUE(add().empty());

    draw_gear_particles(add(), Ids{3, 0, 3, 0, 0, 0, 0, 0}, 0x05, at, 1.0f, 0.3f);
    ASSERT_EQ(add().size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(add()[i].params.x, 38.0f);
        EXPECT_EQ(add()[i].params.y, static_cast<float>(i));
        EXPECT_GE(add()[i].pos_size.w, 0.115f * 0.84f - 1e-6f);
        EXPECT_LE(add()[i].pos_size.w, 0.16f * 0.84f + 1e-6f);
        EXPECT_FLOAT_EQ(add()[i].params.w, 1.42f);
    }

    h.begin_frame();
    draw_gear_particles(add(), Ids{0, 2, 0, 0, 0, 0, 0, 0}, 0x02, at, 1.0f, 0.3f);
    EXPECT_EQ(count_kind(37), 4u);
    EXPECT_EQ(count_kind(46), 3u);
    EXPECT_EQ(count_kind(53), 3u);
    EXPECT_EQ(add().size(), 10u);
    for (const VfxInstance& v : add()) {
        if (v.params.x == 46.0f) {
            EXPECT_NEAR(glm::length(glm::vec3(v.params.y, v.params.z, v.params.w)), 1.0f, 1e-5f);
        }
    }
}

TEST_F(GearDecorations, BoltsFlashOnlyInTheLitPartOfTheirCycle) {
    const std::array<uint8_t, 8> ids{0, 0, 0, 15, 0, 0, 0, 0};
    const float seed = 0.9f;
    size_t frames_with_bolts = 0;
    for (int f = 0; f < 240; ++f) {
        const float t = 0.013f * static_cast<float>(f);
        h.begin_frame();
        draw_gear_particles(add(), ids, 0xFF, {0, 0, 0}, t, seed);
        size_t lit = 0;
        for (int k = 0; k < 4; ++k) {
            const float T = 3.7f * k + (5.2f + 1.15f * static_cast<float>(k % 4)) * t + 7.1f * seed;
            lit += T - std::trunc(T) <= 0.78f;
        }
        EXPECT_EQ(count_kind(51), add().size());
        EXPECT_LE(add().size(), lit) << t;
        for (const VfxInstance& v : add()) {
            EXPECT_GE(v.pos_size.w, 0.07f - 1e-6f);
            EXPECT_LE(v.pos_size.w, 1.125f + 1e-6f);
        }
        frames_with_bolts += !add().empty();
    }
    EXPECT_GT(frames_with_bolts, 0u);
    // A clock that is not a number picks no pair.
    h.begin_frame();
    draw_gear_particles(add(), ids, 0xFF, {0, 0, 0}, std::nanf(""), seed);
    EXPECT_EQ(count_kind(51), 0u);
}

TEST_F(GearDecorations, MotesStopAt8190AdditiveEntries) {
    const std::array<uint8_t, 8> ids{3, 3, 0, 0, 0, 0, 0, 0};
    add().resize(kGearMoteAdditiveLimit - 2);
    draw_gear_particles(add(), ids, 0xFF, {0, 0, 0}, 1.0f, 0.0f);
    EXPECT_EQ(add().size(), kGearMoteAdditiveLimit);
    draw_gear_particles(add(), {2, 15, 2, 15, 0, 0, 0, 0}, 0xFF, {0, 0, 0}, 1.0f, 0.0f);
    EXPECT_EQ(add().size(), kGearMoteAdditiveLimit);
}

// Computed outside the code in float32 with hash constants 43758.55 and 24634.63; the neighbouring
// constants 43758.547 and 24634.635 move these points by more than the tolerance.
TEST_F(GearDecorations, GoldenMotePositions) {
    draw_gear_particles(add(), {3, 3, 0, 0, 0, 0, 0, 0}, 0x03, {1, 2, 3}, 0.3f, 0.7f);
    ASSERT_EQ(add().size(), 6u);
    gear_expect_vec(glm::vec3(add()[0].pos_size), {1.3624350f, 2.9303415f, 3.1187701f}, 2e-4f);
    gear_expect_vec(glm::vec3(add()[1].pos_size), {0.5802466f, 3.3660860f, 3.3146975f}, 2e-4f);
}

struct DreamwingsPet : GearDecorations {
    void SetUp() override {
        GearDecorations::SetUp();
        for (std::string_view p : {"items/pets/Dreamwings/DreamwingKitty.oxmesh",
                                   "items/pets/Dreamwings/DreamwingBunny.oxmesh",
                                   "items/pets/Dreamwings/DreamwingBear.oxmesh",
                                   "items/pets/Dreamwings/DreamwingHamster.oxmesh",
                                   "items/pets/Dreamwings/DreamwingWingL.oxmesh",
                                   "items/pets/Dreamwings/DreamwingWingR.oxmesh"})
            h.add_mesh(p, false);
    }
    std::vector<const ModelDrawSlot*> bodies() const {
        std::vector<const ModelDrawSlot*> out;
        const std::vector<const ModelDrawSlot*> all = h.plain();
        for (size_t i = 0; i < all.size(); i += 3) out.push_back(all[i]);
        return out;
    }
};

TEST_F(DreamwingsPet, CountsOrderAndRestoredContext) {
    EXPECT_EQ(dreamwings_count(0), 0u);
    struct Case { std::array<uint8_t, 8> ids; uint8_t mask; size_t creatures; };
    const Case cases[] = {
        {{12, 0, 0, 0, 0, 0, 0, 0}, 0xFF, 1},       {{12, 12, 0, 0, 0, 0, 0, 0}, 0xFF, 1},
        {{12, 12, 12, 0, 0, 0, 0, 0}, 0xFF, 2},     {{12, 12, 12, 12, 12, 12, 12, 12}, 0xFF, 4},
        {{12, 12, 12, 12, 12, 12, 0, 0}, 0xFF, 3},  {{12, 12, 12, 12, 12, 12, 12, 0}, 0xFF, 4},
        {{12, 12, 0, 0, 0, 0, 0, 12}, 0x7F, 1},     {{0, 0, 0, 0, 0, 0, 0, 0}, 0xFF, 0},
    };
    const std::string_view order[] = {"DreamwingKitty", "DreamwingWingL", "DreamwingWingR", "DreamwingBunny"};
    for (const Case& c : cases) {
        h.begin_frame();
        h.e->actor_gear_shader = 7.0f;
        h.e->actor_gear_slot_kind = 1.0f;
        draw_dreamwings_pet(*h.e, c.ids, c.mask, {5, 0, 5}, 2.0f, 0.0f, false);
        EXPECT_EQ(h.e->actor_gear_shader, 7.0f);
        EXPECT_EQ(h.e->actor_gear_slot_kind, 1.0f);
        const std::vector<uint32_t> ids = h.plain_mesh_ids();
        ASSERT_EQ(ids.size(), 3 * c.creatures);
        for (size_t i = 0; i < std::min<size_t>(ids.size(), 4); ++i)
            EXPECT_EQ(ids[i], h.mesh_id(std::string("items/pets/Dreamwings/") + std::string(order[i]) + ".oxmesh"));
        for (const ModelDrawSlot* s : h.plain()) EXPECT_EQ(s->cosmetic_fx.x, 0.0f);
        if (c.creatures == 1) {
            const std::vector<const ModelDrawSlot*> all = h.plain();
            gear_expect_vec(glm::vec3(all[0]->glow_upgrade), {0.62f, 0.36f, 1.25f});
            gear_expect_vec(glm::vec3(all[1]->glow_upgrade), {1.18f, 1.15f, 1.35f});
            EXPECT_FLOAT_EQ(all[0]->extra_flags.w, 0.35f);
            EXPECT_FLOAT_EQ(all[2]->extra_flags.w, 0.42f);
        }
    }
}

TEST_F(DreamwingsPet, OrbitHeightsAndFacing) {
    // At this time the three bobbing terms are equal, so only the pair heights differ.
    const float t = (kGearTestPi - 3.3f) / 6.2f;
    const glm::vec3 at{5, 1, 5};
    draw_dreamwings_pet(*h.e, {12, 12, 12, 12, 12, 0, 0, 0}, 0xFF, at, t, 0.4f, false);
    std::vector<const ModelDrawSlot*> b = bodies();
    ASSERT_EQ(b.size(), 3u);
    float angle[3];
    for (size_t i = 0; i < 3; ++i) {
        const glm::vec3 p = glm::vec3(b[i]->model_mat[3]) - at;
        angle[i] = std::atan2(p.z, p.x);
    }
    for (int i = 0; i < 2; ++i) {
        float d = angle[i + 1] - angle[i];
        while (d < 0) d += 2 * kGearTestPi;
        EXPECT_NEAR(d, 2 * kGearTestPi / 3, 1e-4f) << i;
    }
    EXPECT_NEAR(b[2]->model_mat[3].y - b[0]->model_mat[3].y, 0.22f, 1e-4f);

    // World: the creature at θ = 0 faces yaw 0; preview: near π wherever it sits.
    auto yaw_of = [](const ModelDrawSlot* s) {
        const glm::vec3 fwd = glm::vec3(s->model_mat * glm::vec4(0, 0, 1, 0));
        return std::atan2(fwd.x, fwd.z);
    };
    h.begin_frame();
    draw_dreamwings_pet(*h.e, {12, 0, 0, 0, 0, 0, 0, 0}, 0xFF, at, 0.0f, 0.0f, false);
    ASSERT_EQ(bodies().size(), 1u);
    EXPECT_NEAR(yaw_of(bodies()[0]), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(glm::vec3(bodies()[0]->model_mat[0])), 0.62f, 1e-5f);
    for (float time : {0.0f, 0.7f, 3.1f}) {
        h.begin_frame();
        draw_dreamwings_pet(*h.e, {12, 12, 12, 12, 12, 12, 12, 12}, 0xFF, at, time, 0.0f, true);
        ASSERT_EQ(bodies().size(), 4u);
        for (const ModelDrawSlot* s : bodies()) {
            const float y = yaw_of(s);
            EXPECT_GT(std::fabs(y), kGearTestPi - 0.43f) << time;
            EXPECT_NEAR(glm::length(glm::vec3(s->model_mat[0])), 0.65f, 1e-5f);
        }
    }
}

// Every decoration of a fully geared character, wisps in both modes included, on a frame whose
// lists already hold their capacity.
TEST_F(DreamwingsPet, ASteadyFrameAllocatesNothing) {
    // Paths in normal form: the mesh pushes normalise any other into a temporary.
    const std::string helm = "characters/mage/sage_helm.oxmesh";
    const std::string wings = "items/wings/wing02/wing02.oxmesh";
    add_retained(helm, 64);
    add_retained(wings, 64);
    auto* sword = const_cast<GpuMesh*>(find_gpu_mesh(h.e->assets, normalize_asset_path(kGearTestSword)));
    sword->spark_points.assign(30, glm::vec3(0.1f));
    const std::array<uint8_t, 8> ids{2, 15, 12, 12, 3, 14, 9, 16};
    auto frame = [&](float t) {
        h.begin_frame();
        vfx_batch_reset(h.e->vfx_batch);
        draw_item_level_sparkles(*h.e, kGearTestSword, glm::mat4(1.0f), false, 0, false, 0.9f, t, 0.3f);
        draw_aura_shells(*h.e, helm, glm::mat4(1.0f), false, 0, 14, false, false);
        draw_aura_shells(*h.e, wings, glm::mat4(1.0f), false, 0, 18, true, false);
        h.e->actor_motion_chain[0] = {1, 0, 0};
        draw_aura_shells(*h.e, helm, glm::mat4(1.0f), false, 0, 18, false, false);
        h.e->actor_motion_chain[0] = {0, 0, 0};
        draw_gear_particles(add(), ids, 0xFF, {0, 0, 0}, t, 0.4f);
        draw_dreamwings_pet(*h.e, ids, 0xFF, {0, 0, 0}, t, 1.3f, false);
    };
    frame(0.5f);
    frame(0.6f);
    test::g_allocations = 0;
    test::g_count_allocations = true;
    frame(0.7f);
    test::g_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);
    EXPECT_FALSE(h.e->frame_lists.alpha_particles.empty());
    EXPECT_FALSE(h.e->frame_lists.additive_particles.empty());
    EXPECT_FALSE(h.e->vfx_batch.veil.vertices.empty());
}

}  // namespace
}  // namespace zo
