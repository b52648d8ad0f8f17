// Frame lights: the gear-shader table, creature rules, the map lights' pick, budget and frustum
// tests with their fires, the ground-fire queue and the 64-light cap.
#include "render_engine/engine/scene/world/frame_lights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "zo_vfx/vfx_world_fire.h"

namespace zo {
namespace {

constexpr float kLightsNaN = std::numeric_limits<float>::quiet_NaN();

// Planes that keep everything (distance = w = 1e6).
LightPlanes lights_open_planes() {
    LightPlanes p;
    p.fill(glm::vec4(0.0f, 0.0f, 0.0f, 1e6f));
    return p;
}

// Everything with z >= 0 is inside.
LightPlanes lights_front_half() {
    LightPlanes p = lights_open_planes();
    p[0] = glm::vec4(0.0f, 0.0f, 1.0f, 0.0f);
    return p;
}

void expect_frame_light(const PointLightGpu& l, glm::vec3 pos, float radius, glm::vec3 colour, float intensity,
                  float tol = 1e-4f) {
    EXPECT_NEAR(l.pos_range.x, pos.x, 1e-5f);
    EXPECT_NEAR(l.pos_range.y, pos.y, 1e-5f);
    EXPECT_NEAR(l.pos_range.z, pos.z, 1e-5f);
    EXPECT_NEAR(l.pos_range.w, radius, 1e-5f);
    EXPECT_NEAR(l.color_intensity.r, colour.r, 1e-4f);
    EXPECT_NEAR(l.color_intensity.g, colour.g, 1e-4f);
    EXPECT_NEAR(l.color_intensity.b, colour.b, 1e-4f);
    EXPECT_NEAR(l.color_intensity.w, intensity, tol);
}

TEST(GearShaderLight, TableRows) {
    using Ids = std::array<uint8_t, 8>;
    struct Case {
        const char* name;
        Ids ids;
        float time;
        float radius;
        float height;
        glm::vec3 colour;
        float intensity;
        float tol;
    };
    // Intensities are strength x flicker worked by hand from the table (e.g. id 3 at x = 0:
    // 1.2 x (0.86 + 0.08) x 1.48 = 1.66944). The crackle's hash values come from an independent
    // single-precision evaluation (h(2) = 0.94 snaps; h(5) = 0.5195).
    const Case cases[] = {
        {"eight of id 3", {3, 3, 3, 3, 3, 3, 3, 3}, 0.0f, -6.8f, 0.95f, {1.18f, 0.36f, 0.05f}, 1.66944f, 1e-4f},
        {"tie goes to the higher id", {2, 2, 2, 2, 5, 5, 5, 5}, 0.0f, -6.4f, 1.08f, {1.14f, 0.82f, 0.22f}, 1.50144f, 1e-4f},
        {"out-of-range ids count as none", {0, 17, 255, 3, 0, 0, 0, 0}, 0.0f, -6.8f, 0.95f, {1.18f, 0.36f, 0.05f},
         0.6575f * 0.94f * 1.48f, 1e-4f},
        {"id 12, third phase", {12, 12, 12, 12, 12, 12, 12, 12}, 0.625f / 0.35f, -6.8f, 1.18f, {1.14f, 0.67f, 0.61f},
         1.2f * 1.44f, 1e-4f},
        {"id 12, first phase", {12, 12, 12, 12, 12, 12, 12, 12}, 0.0f, -6.8f, 1.18f, {0.68f, 0.42f, 1.18f}, 1.728f, 1e-4f},
        {"id 15 snaps", {15, 15, 15, 15, 15, 15, 15, 15}, 0.12f, -7.2f, 1.15f, {0.36f, 0.78f, 1.28f}, 1.2f * 2.1016f, 1e-4f},
        {"id 15 glows", {15, 15, 15, 15, 15, 15, 15, 15}, 5.1f / 19.0f, -7.2f, 1.15f, {0.36f, 0.78f, 1.28f},
         1.2f * (0.86f + 0.24f * 0.5195f) * 1.42f, 3e-3f},
        {"id 16, one slot", {0, 0, 0, 0, 0, 0, 0, 16}, 0.0f, -6.2f, 1.02f, {0.14f, 0.88f, 1.06f}, 0.6575f * 0.9f * 1.34f, 1e-4f},
    };
    const glm::vec3 at{10.0f, 2.0f, 30.0f};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = gear_shader_light(c.ids, at, c.time, 0.0f);
        ASSERT_TRUE(l);
        expect_frame_light(*l, at + glm::vec3(0.0f, c.height, 0.0f), c.radius, c.colour, c.intensity, c.tol);
    }
    EXPECT_FALSE(gear_shader_light(Ids{0, 17, 200, 255, 0, 0, 0, 0}, at, 0.0f, 0.0f));
}

TEST(GameMarkLight, SitsOverTheAnchorAndFlickersByItsId) {
    const glm::vec3 anchor{10.0f, 3.0f, 20.0f};
    expect_frame_light(gm_mark_light(anchor, 0.0f, 2.0f), anchor + glm::vec3(0, 0.38f, 0), -4.6f, {1.05f, 0.78f, 0.22f},
                       1.48f * (0.92f + 0.08f * std::sin(6.2f)));
    expect_frame_light(gm_mark_light(anchor, 7.0f, 2.0f), anchor + glm::vec3(0, 0.38f, 0), -4.6f, {1.05f, 0.78f, 0.22f},
                       1.48f * (0.92f + 0.08f * std::sin(6.2f + 0.71f * 7.0f)));
}

TEST(HeroGlowLights, BaseColourOfAGlow) {
    struct Case {
        glm::vec3 glow;
        glm::vec3 base;
    };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.55f}, {0.88f, 0.92f, 1.0f}},                   // grey
        {{2.0f, 1.0f, 0.0f}, {1.0f, std::pow(0.5f, 1.55f), 0.0f}},      // normalised, sharpened
        {{0.05f, -0.05f, 0.0f}, {1.0f, 0.56f, 0.08f}},                 // dark but not grey
        {{kLightsNaN, 0.0f, 0.0f}, {0.88f, 0.92f, 1.0f}},
    };
    for (const Case& c : cases) {
        const glm::vec3 b = glow_base_colour(c.glow);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(b[i], c.base[i], 1e-5f) << c.glow.x << " " << c.glow.y;
    }
}

// The hero's armour light and its hands' lights for a few kinds of gear.
TEST(HeroGlowLights, ArmourAndWeaponHands) {
    const glm::vec3 at{100.0f, 2.0f, 50.0f};
    const std::array<glm::vec3, 2> right{glm::vec3(101, 3, 50), glm::vec3(101, 4, 50)};
    const std::array<glm::vec3, 2> left{glm::vec3(99, 3, 50), glm::vec3(99, 5, 50)};
    const glm::vec3 chest = at + glm::vec3(0.0f, 0.74f, 0.0f);
    const glm::vec3 right_at = 0.35f * right[0] + 0.65f * right[1];
    const glm::vec3 left_at = 0.35f * left[0] + 0.65f * left[1];
    const glm::vec3 red{1.08f, 0.16f, 0.14f};
    const float t = 1.3f;
    const auto make_hero = [&] {
        auto h = std::make_unique<HeroState>();
        h->position = at;
        OxArmorSetDef plain;
        plain.glow_rgb = {0.0f, 0.0f, 1.0f};
        OxArmorSetDef quiet;
        quiet.glow_rgb = {1.0f, 0.0f, 0.0f};
        quiet.suppress_level_fx = true;
        OxArmorSetDef green;
        green.glow_rgb = {0.0f, 1.0f, 0.0f};
        h->armor_sets = {plain, quiet, green};
        OxWeaponDef sword;
        sword.glow_rgb = {1.0f, 1.0f, 1.0f};
        h->weapons = {sword};
        h->particle_sources.segments = {right};
        return h;
    };
    struct Light {
        glm::vec3 pos;
        float radius;
        glm::vec3 colour;
        float intensity;
    };
    struct Case {
        const char* name;
        void (*setup)(HeroState&);
        std::vector<Light> lights;
    };
    const float armour4 = 1.0f / 12.0f * 1.48f + 0.94f;
    const float armour9 = 6.0f / 12.0f * 1.48f + 0.94f;
    const float hand4 = 1.0f / 12.0f * 1.12f + 0.72f;
    const float u = 0.5f + 0.5f * std::sin(2.35f * t);
    const glm::vec3 armour_pulse(0.08f * (1 - u) + 0.06f * u, 0.5f * (1 - u) + 0.94f * u, (1 - u) + 0.88f * u);
    const glm::vec3 murder{0.96f, 0.03f, 0.05f};
    const Case cases[] = {
        {"plain gear", [](HeroState& h) { h.has_weapon = 1; }, {}},
        {"full set and sword at +4",
         [](HeroState& h) {
             h.armor_set_chosen = 1;
             h.gear_level = 4;
             h.has_weapon = 1;
         },
         {{chest, -(6.2f + 1.15f * armour4), red, armour4}, {right_at, -(5.6f + 0.9f * hand4), red, 0.82f}}},
        {"parts: the last brightest unsuppressed part colours it",
         [](HeroState& h) {
             h.armor_from_parts = 1;
             h.armor_parts[0] = {1, 0};
             h.part_levels[0] = 9;
             h.armor_parts[1] = {1, 1};  // suppressed, though higher
             h.part_levels[1] = 12;
             h.armor_parts[2] = {1, 2};
             h.part_levels[2] = 9;
         },
         {{chest, -(6.2f + 1.15f * armour9), {0.0f, 1.0f, 0.0f}, armour9}}},
        {"a suppressed full set is plain",
         [](HeroState& h) {
             h.armor_set_chosen = 1;
             h.armor_set_index = 1;
             h.gear_level = 10;
         },
         {}},
        {"a plain ancient set pulses",
         [](HeroState& h) {
             h.armor_set_chosen = 1;
             h.gear_tier = 2;
         },
         {{chest, -7.0f, armour_pulse, 1.58f}}},
        {"a murderer's plain weapons, both hands",
         [](HeroState& h) {
             h.murderer = true;
             h.has_weapon = 1;
             h.particle_sources.segments.push_back({glm::vec3(99, 3, 50), glm::vec3(99, 5, 50)});
         },
         {{right_at, -5.6f, murder, 0.82f}, {left_at, -5.6f, murder, 0.82f}}},
        {"no weapon definition: the armour only",
         [](HeroState& h) {
             h.armor_set_chosen = 1;
             h.gear_level = 4;
             h.murderer = true;
         },
         {{chest, -(6.2f + 1.15f * armour4), red, armour4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto hero = make_hero();
        c.setup(*hero);
        SceneFrameLights lights;
        append_hero_glow_lights(lights, *hero, t);
        ASSERT_EQ(lights.count, c.lights.size());
        for (size_t i = 0; i < c.lights.size(); ++i) {
            SCOPED_TRACE(i);
            const Light& l = c.lights[i];
            expect_frame_light(lights.lights[i], l.pos, l.radius, l.colour, l.intensity);
        }
    }
    // A full list takes nothing.
    auto hero = make_hero();
    hero->murderer = true;
    hero->has_weapon = 1;
    SceneFrameLights full;
    full.count = kMaxPointLights;
    append_hero_glow_lights(full, *hero, t);
    EXPECT_EQ(full.count, kMaxPointLights);
}

TEST(FrameLights, NeverMoreThanSixtyFour) {
    SceneFrameLights lights;
    for (int i = 0; i < 70; ++i) EXPECT_EQ(append_frame_light(lights, point_light({}, 1.0f, {1, 1, 1}, 1.0f)), i < 64);
    EXPECT_EQ(lights.count, 64u);
}

// A kept state whose lights are told apart by their intensity; 0 leaves a light out.
EquipmentState equipment_state_lit(float first, float second) {
    EquipmentState s;
    const float lit[2] = {first, second};
    for (size_t i = 0; i < 2; ++i)
        if (lit[i] != 0.0f) s.lights[i] = {1, point_light({lit[i], 0.0f, 0.0f}, -3.0f, {1.0f, 1.0f, 1.0f}, lit[i])};
    return s;
}

std::vector<float> frame_light_intensities(const SceneFrameLights& l, uint32_t from) {
    std::vector<float> out;
    for (uint32_t i = from; i < l.count; ++i) out.push_back(l.lights[i].color_intensity.w);
    return out;
}

TEST(EquipmentLights, TheHerosComeFirstAndOthersOnlyBelowFiftyTwo) {
    struct Case {
        const char* name;
        uint32_t used;  // lights already in the frame
        std::vector<std::pair<uint64_t, EquipmentState>> states;
        std::vector<float> added;  // intensities, in order
        bool any_order = false;    // other characters come in the map's order
    };
    const Case cases[] = {
        {"the hero's two, then another character's two", 0,
         {{0x29000031, equipment_state_lit(3, 4)}, {kHeroInstanceKey, equipment_state_lit(1, 2)}}, {1, 2, 3, 4}},
        {"only the lights present", 0,
         {{kHeroInstanceKey, equipment_state_lit(0, 2)}, {0x29000031, equipment_state_lit(3, 0)}}, {2, 3}},
        {"the shop preview and the character screens' stage are not in the world", 0,
         {{kHeroPreviewInstanceKey, equipment_state_lit(5, 5)},
          {kHeroPreviewBookKey, equipment_state_lit(6, 6)},
          {0x28000000, equipment_state_lit(7, 7)},
          {0x28000010, equipment_state_lit(8, 8)},
          {0x28000099, equipment_state_lit(9, 9)},
          {0x28FFFFFF, equipment_state_lit(10, 10)}},
         {}},
        {"keys beside the stage's range are characters", 0,
         {{0x27FFFFFF, equipment_state_lit(11, 0)}, {0x29000000, equipment_state_lit(0, 12)}}, {11, 12}, true},
        {"at 51 another character still adds both", 51, {{0x29000031, equipment_state_lit(3, 4)}}, {3, 4}},
        {"at 52 others add nothing, the hero still does", 52,
         {{0x29000031, equipment_state_lit(3, 4)}, {kHeroInstanceKey, equipment_state_lit(1, 2)}}, {1, 2}},
        {"the hero's stop at 64", 63, {{kHeroInstanceKey, equipment_state_lit(1, 2)}}, {1}},
        {"no states", 0, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneFrameLights l;
        for (uint32_t i = 0; i < c.used; ++i) append_frame_light(l, point_light({0, 0, 0}, 1.0f, {1, 1, 1}, 100.0f));
        EquipmentStates states(c.states.begin(), c.states.end());
        append_equipment_lights(l, states);
        std::vector<float> added = frame_light_intensities(l, c.used);
        if (c.any_order) std::sort(added.begin(), added.end());
        EXPECT_EQ(added, c.added);
    }

    // The test is made once per character: at 51 the first character met adds both of its lights
    // and takes the frame to 53, so the second adds none.
    SceneFrameLights l;
    for (uint32_t i = 0; i < 51; ++i) append_frame_light(l, point_light({0, 0, 0}, 1.0f, {1, 1, 1}, 100.0f));
    const EquipmentStates two{{0x29000031, equipment_state_lit(3, 4)}, {0x29000041, equipment_state_lit(5, 6)}};
    append_equipment_lights(l, two);
    const std::vector<float> added = frame_light_intensities(l, 51);
    EXPECT_TRUE(added == (std::vector<float>{3, 4}) || added == (std::vector<float>{5, 6})) << added.size();
}

TEST(EntityLight, ExactMonsterNamesAndContainedNpcNames) {
    struct Case {
        const char* name;
        bool monster;
        int32_t kind;
        float radius;  // 0: no light
        glm::vec3 colour;
    };
    const Case cases[] = {
        {"Gorgon", true, 0, -6.6f, {1.22f, 0.42f, 0.12f}},
        {"Gorgonx", true, 0, 0.0f, {}},
        {"GoldenBudge", true, 0, -6.2f, {1.18f, 0.84f, 0.22f}},
        {"Spider", true, 32, -6.4f, {0.34f, 0.82f, 1.22f}},
        {"IceQueen", true, 0, -6.4f, {0.34f, 0.82f, 1.22f}},
        {"Spider", true, 0, 0.0f, {}},
        {"OldRuvoduSmith", false, 0, -4.8f, {1.05f, 0.74f, 0.28f}},
        {"GoldenArcher2", false, 0, -5.8f, {1.15f, 0.84f, 0.28f}},
        {"Guard", false, 9, -5.2f, {1.05f, 0.42f, 0.78f}},
        {"Gorgon", false, 0, 0.0f, {}},
        {"", false, 0, 0.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto l = entity_light(c.monster, c.kind, c.name, {1, 2, 3}, 7.0f, 0.0f);
        if (c.radius == 0.0f) {
            EXPECT_FALSE(l);
            continue;
        }
        ASSERT_TRUE(l);
        EXPECT_FLOAT_EQ(l->pos_range.w, c.radius);
        EXPECT_NEAR(l->color_intensity.r, c.colour.r, 1e-6f);
        EXPECT_NEAR(l->color_intensity.g, c.colour.g, 1e-6f);
        EXPECT_FLOAT_EQ(l->pos_range.y, 2.0f + (c.monster ? 0.85f : 0.92f));
    }
}

OxWorldLight light_source(glm::vec3 pos, float range, bool fire, float flame = 1.0f) {
    OxWorldLight s;
    s.pos = pos;
    s.color = {1.0f, 0.5f, 0.25f};
    s.intensity = 1.0f;
    s.range = range;
    s.is_fire_vfx = fire;
    s.flame_scale = fire ? flame : 0.0f;
    return s;
}

TEST(MapLights, RadiusAndBudget) {
    EXPECT_FLOAT_EQ(map_light_radius(light_source({}, 2.0f, false)), 4.0f);
    EXPECT_FLOAT_EQ(map_light_radius(light_source({}, 20.0f, true)), 15.8f);
    EXPECT_FLOAT_EQ(map_light_radius(light_source({}, 10.0f, false)), 11.2f);
    EXPECT_FLOAT_EQ(map_light_radius(light_source({}, kLightsNaN, false)), 0.0f);
    const std::pair<uint8_t, uint32_t> budgets[] = {{0, 14}, {1, 22}, {2, 32}, {9, 32}};
    for (auto [q, b] : budgets) EXPECT_EQ(map_light_budget(q), b) << int(q);
}

TEST(MapLights, PickIsNearestFirstAndDropsNonFinite) {
    const std::vector<OxWorldLight> s = {
        light_source({10, 0, 0}, 1, false),   light_source({kLightsNaN, 0, 0}, 1, false), light_source({3, 0, 4}, 1, false),
        light_source({35, 0, 0}, 1, false),   light_source({35.1f, 0, 0}, 1, false), light_source({0, 0, kLightsNaN}, 1, false),
        light_source({-4, 9, -3}, 1, false),  light_source({std::numeric_limits<float>::infinity(), 0, 0}, 1, false),
    };
    std::vector<MapLightPick> picks(3);
    pick_map_lights(s, {0, 100, 0}, picks);
    std::vector<uint32_t> order;
    for (const MapLightPick& p : picks) order.push_back(p.index);
    EXPECT_EQ(order, (std::vector<uint32_t>{2, 6, 0, 3}));  // equal distances keep the index order
}

TEST(MapLights, BudgetTakesNearestVisibleWhileEveryVisibleFireBurns) {
    std::vector<OxWorldLight> s;
    for (int i = 0; i < 30; ++i) s.push_back(light_source({0.0f, 0.0f, 1.0f + static_cast<float>(29 - i)}, 5.0f, true));
    // One fire behind the plane, out of sight: neither light nor fire.
    s.push_back(light_source({0.0f, 0.0f, -30.0f}, 5.0f, true));
    std::vector<MapLightPick> picks;
    pick_map_lights(s, {0, 0, 0}, picks);
    ASSERT_EQ(picks.size(), 31u);

    const auto run = [&](uint32_t budget, std::vector<VfxInstance>& fires) {
        SceneFrameLights lights;
        append_map_lights(lights, fires, s, picks, budget, {lights_front_half(), std::nullopt}, 0.0f);
        return lights;
    };
    std::vector<VfxInstance> fires14, fires32, one;
    const SceneFrameLights l14 = run(14, fires14);
    const SceneFrameLights l32 = run(32, fires32);
    ASSERT_EQ(l14.count, 14u);
    EXPECT_EQ(l32.count, 30u);
    for (uint32_t k = 0; k < 14; ++k) EXPECT_FLOAT_EQ(l14.lights[k].pos_range.z, 1.0f + static_cast<float>(k));
    EXPECT_GT(l14.lights[0].pos_range.w, 0.0f) << "map lights are torches";
    // The fires do not depend on the budget: the same records either way, 30 fires' worth.
    ASSERT_FALSE(fires14.empty());
    EXPECT_EQ(fires14.size(), fires32.size());
    EXPECT_EQ(std::memcmp(fires14.data(), fires32.data(), fires14.size() * sizeof(VfxInstance)), 0);
    size_t expected = 0;
    for (size_t k = 0; k < 30; ++k) {
        one.clear();
        const OxWorldLight& f = s[picks[k].index];
        push_world_fire(one, f.pos + glm::vec3(0.0f, 0.02f, 0.0f), 1.0f, f.pos.y, 0.0f, picks[k].index);
        expected += one.size();
    }
    EXPECT_EQ(fires14.size(), expected);
}

TEST(MapLights, FireBehindTheCameraBurnsWhenItsReflectionIsInView) {
    const std::vector<OxWorldLight> s = {light_source({0.0f, 0.0f, -20.0f}, 5.0f, true)};
    std::vector<MapLightPick> picks;
    pick_map_lights(s, {0, 0, 0}, picks);
    for (const bool reflections : {false, true}) {
        SCOPED_TRACE(reflections);
        SceneFrameLights lights;
        std::vector<VfxInstance> fires;
        MapLightView view{lights_front_half(), reflections ? std::optional(lights_open_planes()) : std::nullopt};
        append_map_lights(lights, fires, s, picks, 32, view, 0.0f);
        EXPECT_EQ(lights.count, 0u) << "the light follows the main view only";
        EXPECT_EQ(fires.empty(), !reflections);
    }
}

TEST(GroundFires, NamesPickTheFireAndTheQueueIsEmptied) {
    const glm::vec3 a{10.0f, 1.0f, 10.0f}, b{20.0f, 3.0f, 40.0f};
    struct Case {
        const char* name;
        bool large;
    };
    const Case cases[] = {{"BigMeteorStorm", true}, {"HellFire", true}, {"Frost", false}, {"fire", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<GroundFireRequest> queue = {{"Other", a, b}, {c.name, a, b}};
        SceneFrameLights lights;
        std::vector<VfxInstance> fires, expected;
        drain_ground_fires(queue, lights, fires, 2.0f);
        EXPECT_TRUE(queue.empty());
        push_world_fire(expected, 0.35f * a + 0.65f * b + glm::vec3(0.0f, 0.45f, 0.0f), 0.62f, b.y, 2.0f, 2100);
        if (c.large) push_world_fire(expected, b + glm::vec3(0.0f, 0.12f, 0.0f), 1.32f, b.y, 2.0f, 1901);
        else push_world_fire(expected, 0.35f * a + 0.65f * b + glm::vec3(0.0f, 0.45f, 0.0f), 0.62f, b.y, 2.0f, 2101);
        ASSERT_EQ(fires.size(), expected.size());
        EXPECT_EQ(std::memcmp(fires.data(), expected.data(), fires.size() * sizeof(VfxInstance)), 0);
        ASSERT_EQ(lights.count, c.large ? 1u : 0u);
        if (c.large) expect_frame_light(lights.lights[0], b + glm::vec3(0.0f, 0.9f, 0.0f), 7.2f, {1.0f, 0.46f, 0.12f}, 2.65f);
    }
    // A request with a NaN point is dropped; the queue still empties.
    std::vector<GroundFireRequest> queue = {{"Fire", {kLightsNaN, 0, 0}, b}, {"Fire", a, {0, kLightsNaN, 0}}};
    SceneFrameLights lights;
    std::vector<VfxInstance> fires;
    drain_ground_fires(queue, lights, fires, 0.0f);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(fires.empty());
    EXPECT_EQ(lights.count, 0u);
}

}  // namespace
}  // namespace zo
