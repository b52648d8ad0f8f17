#include "zo_vfx/skills/support_cast.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/world_sim/support/synthetic_map.h"
#include "tests/zo_vfx/skills/skill_layer_room.h"
#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

using test::RecLayer;

void expect_rgb(const glm::vec3& got, const glm::vec3& want, float tol = 1e-5f) {
    EXPECT_NEAR(got.r, want.r, tol);
    EXPECT_NEAR(got.g, want.g, tol);
    EXPECT_NEAR(got.b, want.b, tol);
}

struct SupportRun {
    VfxBatch batch;
    std::vector<WorldFireIn> fire;
    test::SkillRecorder rec;
    glm::vec3 light{0.0f};
};

void cast(SupportRun& run, std::string_view name, float progress, float fade = 1.0f, glm::vec3 tint = {1, 1, 1},
          float radius = 0.0f, const OxMap& map = test::flat_map()) {
    run.rec = {&run.batch, {}};
    test::ScopedSkillRecorder scope(run.rec);
    run.light = vfx_skill_support_cast(run.batch, run.fire, map, {40, 0, 50}, {40, 9, 40}, 2.5f, progress, fade, name,
                                       tint, radius);
}

TEST(SupportCast, LightAndLook) {
    SupportRun run;
    cast(run, "Heal", 0.5f, 0.005f);
    expect_rgb(run.light, {0.08f, 1.44f, 0.18f});
    EXPECT_TRUE(run.rec.calls.empty());

    // n = (0.25, 0.5, 1); light 1.46 n; accent min(1.96 n + 0.18, 2.25).
    const SupportCastLook odd = support_cast_look("Whatever", {0.2f, 0.4f, 0.8f});
    expect_rgb(odd.light, {0.365f, 0.73f, 1.46f});
    expect_rgb(odd.accent, {0.67f, 1.16f, 2.14f});
    expect_rgb(odd.main, {0.41f, 0.82f, 1.64f});
    EXPECT_FLOAT_EQ(odd.size, 1.96f);
    EXPECT_EQ(odd.decoration, SupportDecoration::Glints);
    // A black tint: every channel 0.01 / 0.1 = 0.1.
    expect_rgb(support_cast_look("Whatever", {0, 0, 0}).light, {0.146f, 0.146f, 0.146f});
    // Lower case is another name: the tint look.
    expect_rgb(support_cast_look("heal", {0.2f, 0.4f, 0.8f}).light, {0.365f, 0.73f, 1.46f});
    cast(run, "Bless", 0.5f, 0.0f);
    expect_rgb(run.light, {1.74f, 1.44f, 0.54f});
    // Rows that borrow another row's colours.
    expect_rgb(support_cast_look("IncreaseBlock", {}).main, {0.06f, 1.44f, 0.58f});
    expect_rgb(support_cast_look("CriticalDamage", {}).accent, {2.06f, 1.64f, 0.64f});
}

TEST(SupportCast, Compositions) {
    SupportRun run;
    cast(run, "IronDefense", 0.5f);
    auto seals = run.rec.all("terrain_sacred_seal");
    ASSERT_EQ(seals.size(), 1u);
    EXPECT_EQ(seals[0]->layer, RecLayer::Add);
    EXPECT_FLOAT_EQ(seals[0]->nums[2], 4.0f);
    EXPECT_EQ(run.rec.count("seal_light_streams"), 1u);
    EXPECT_EQ(run.rec.count("aura_curtain") + run.rec.count("fire_crown"), 0u);
    EXPECT_EQ(run.rec.count("leaf") + run.rec.count("faceted_rock"), 0u);

    cast(run, "GreaterFortitude", 0.5f);
    EXPECT_FLOAT_EQ(run.rec.all("terrain_sacred_seal").at(0)->nums[2], 18.0f);
    EXPECT_EQ(run.rec.count("fire_crown"), 1u);
    auto ring = run.rec.all("fire_ground_ring");
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_FLOAT_EQ(ring[0]->nums[3], 30.0f);
    EXPECT_NEAR(ring[0]->nums[2], 1.0f - 0.22f * 0.5f, 1e-6f);
    EXPECT_EQ(run.rec.count("faceted_rock"), 10u);
    EXPECT_EQ(run.rec.count("aura_curtain"), 0u);

    cast(run, "GreaterDamage", 0.5f);
    EXPECT_FLOAT_EQ(run.rec.all("fire_ground_ring").at(0)->nums[3], 22.0f);

    cast(run, "IncreaseBlock", 0.5f);
    size_t last_leaf = 0, first_cross = SIZE_MAX, leaves = 0, crosses = 0;
    for (size_t i = 0; i < run.rec.calls.size(); ++i) {
        if (run.rec.calls[i].prim == "leaf") ++leaves, last_leaf = i;
        if (run.rec.calls[i].prim == "heal_cross") ++crosses, first_cross = std::min(first_cross, i);
    }
    EXPECT_EQ(leaves, 10u);
    EXPECT_EQ(crosses, 6u);
    EXPECT_LT(last_leaf, first_cross);

    cast(run, "InfinityArrow", 0.5f);
    EXPECT_EQ(run.rec.count("feather"), 8u);
    cast(run, "GreaterDefense", 0.5f);
    EXPECT_EQ(run.rec.count("terrain_ribbon_ring"), 3u);  // the inner ring and the twin rings

    // Summon names draw no decoration, except SummonParty's glints.
    cast(run, "SummonFoo", 0.5f);
    const size_t plain = run.rec.count("quad");
    cast(run, "SummonParty", 0.5f);
    EXPECT_EQ(run.rec.count("quad"), plain + 8);
    cast(run, "Summon", 0.5f);
    EXPECT_EQ(run.rec.count("quad"), plain);
    cast(run, "Summo", 0.5f);  // too short for the rule: glints
    EXPECT_EQ(run.rec.count("quad"), plain + 8);
}

TEST(SupportCast, EveryLookButBlessSharesItsFrame) {
    const char* names[] = {"Heal", "PartyHealing", "SummonGoblin", "Cure", "GreaterFortitude", "GreaterDamage",
                           "DamageReflection", "SummonStoneGolem", "IncreaseHealth", "SummonDarkKnight", "SummonVoro",
                           "IncreaseBlock", "ShadowPhantomBlessing", "SoulBarrier", "SummonParty", "CriticalDamage",
                           "IronDefense", "ExpansionOfWizardry", "Berserker", "SwellMana", "Teleport", "TeleportAlly",
                           "IgnoreDefense", "InfinityArrow", "SummonSoldier", "SummonVoduriz", "SummonEliteYeti",
                           "GreaterDefense", "ShieldRecovery", "SummonAssassin", "Unlisted"};
    SupportRun run;
    for (const char* name : names) {
        SCOPED_TRACE(name);
        cast(run, name, 0.6f);
        ASSERT_FALSE(run.rec.calls.empty());
        EXPECT_EQ(run.rec.calls.front().prim, "contrast_bed");
        size_t strands_veil = 0, strands_add = 0;
        for (const auto* r : run.rec.all("ribbon")) {
            if (r->points != 25) continue;
            (r->layer == RecLayer::Veil ? strands_veil : strands_add)++;
        }
        EXPECT_EQ(strands_veil, 5u);
        EXPECT_EQ(strands_add, 5u);
        EXPECT_EQ(run.rec.count("spark_streak"), 38u);
        EXPECT_EQ(run.rec.count("wind_tornado"), 1u);
        // The last fourteen calls are the glints.
        ASSERT_GE(run.rec.calls.size(), 14u);
        for (size_t i = run.rec.calls.size() - 14; i < run.rec.calls.size(); ++i) {
            EXPECT_EQ(run.rec.calls[i].prim, "quad");
            EXPECT_EQ(run.rec.calls[i].layer, RecLayer::Add);
        }
    }
}

TEST(SupportCast, SealRadius) {
    SupportRun run;
    // Progress 0: r = 0.34, the bed 1.14 r, the first ring ribbon at distance r.
    cast(run, "Heal", 0.0f);
    EXPECT_NEAR(run.rec.all("contrast_bed").at(0)->nums[0], 1.14f * 0.34f, 1e-6f);
    const test::PrimCall* ring1 = nullptr;
    for (const auto* r : run.rec.all("ribbon"))
        if (r->points == 49 && !ring1) ring1 = r;
    ASSERT_NE(ring1, nullptr);
    EXPECT_NEAR(std::hypot(ring1->p0.x - 40.0f, ring1->p0.z - 50.0f), 0.34f, 1e-5f);
    EXPECT_NEAR(ring1->p0.y, 0.056f, 1e-6f);  // lift over the ground at height 0
    // At progress 1 the seal reaches R', raised to 2.58 from a radius of 4.
    struct Case { float radius; float r; };
    const Case cases[] = {{0.0f, 2.12f}, {3.99f, 2.12f}, {4.0f, 2.58f}, {-5.0f, 2.12f}, {std::nanf(""), 2.58f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radius);
        cast(run, "Heal", 1.0f, 1.0f, {1, 1, 1}, c.radius);
        EXPECT_NEAR(run.rec.all("contrast_bed").at(0)->nums[0], 1.14f * c.r, 1e-5f);
    }
    cast(run, "PartyHealing", 1.0f, 1.0f, {1, 1, 1}, 9.0f);  // already above 2.58
    EXPECT_NEAR(run.rec.all("contrast_bed").at(0)->nums[0], 1.14f * 2.62f, 1e-5f);
}

TEST(SupportCast, BlessHasItsOwnComposition) {
    SupportRun run;
    cast(run, "Bless", 0.5f);
    EXPECT_EQ(run.rec.calls.front().prim, "contrast_bed");
    EXPECT_EQ(run.rec.count("terrain_ribbon_ring"), 3u);
    EXPECT_EQ(run.rec.count("god_ray_shaft"), 1u);
    EXPECT_EQ(run.rec.count("ribbon"), 12u + 6u);
    EXPECT_EQ(run.rec.count("quad"), 12u + 16u);
    EXPECT_EQ(run.rec.count("spark_streak"), 34u);
    EXPECT_EQ(run.rec.count("wind_tornado"), 0u);
}

// The cast skips the work of shapes a full layer would drop; a layer with room for one more quad
// still gets it, and a full one is left as it was, with the other layer still drawn.
TEST(SupportCast, ALayerNearItsCapTakesWhatStillFits) {
    const OxMap map = test::flat_map();
    const struct {
        const char* label;
        size_t vertices_left, indices_left;
        size_t vertices_added, indices_added;
    } cases[] = {
        {"room for one quad", 4, 6, 4, 6},
        {"three vertices short of a quad", 3, 600, 0, 0},
        {"full", 0, 0, 0, 0},
    };
    for (std::string_view name : {"Heal", "Unlisted", "Bless", "SoulBarrier"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(name) + ": " + c.label);
            VfxBatch batch;
            batch.add = test::vfx_prefilled_layer(kVfxLayerMaxVertices - c.vertices_left,
                                                  kVfxLayerMaxIndices - c.indices_left);
            std::vector<WorldFireIn> fire;
            vfx_skill_support_cast(batch, fire, map, {40, 0, 50}, {40, 9, 40}, 2.5f, 0.5f, 1.0f, name, {1, 1, 1}, 0.0f);
            EXPECT_EQ(batch.add.vertices.size(), kVfxLayerMaxVertices - c.vertices_left + c.vertices_added);
            EXPECT_EQ(batch.add.indices.size(), kVfxLayerMaxIndices - c.indices_left + c.indices_added);
            EXPECT_GT(batch.veil.vertices.size(), 1000u);
        }
    }
}

// Shapes left out for want of room are exactly those the primitives would have dropped, on uneven
// ground too, for every kind of decoration.
TEST(SupportCast, SkippedShapesChangeNothing) {
    const OxMap map = test::shaped_map([](int x, int y) { return 0.1f * float((3 * x + 5 * y) % 7); });
    for (std::string_view name : {"Heal", "IncreaseBlock", "InfinityArrow", "GreaterFortitude", "SoulBarrier",
                                  "GreaterDefense", "ShieldRecovery", "IronDefense", "Bless", "Unlisted"}) {
        SCOPED_TRACE(std::string(name));
        test::expect_skipped_shapes_change_nothing([&](VfxBatch& batch, std::vector<WorldFireIn>& fire) {
            vfx_skill_support_cast(batch, fire, map, {40.3f, 0, 50.6f}, {40, 9, 40}, 2.5f, 0.5f, 1.0f, name,
                                   {0.4f, 1.0f, 0.2f}, 0.0f);
        });
    }
}

}  // namespace
}  // namespace zo
