// Another player's gear glow: the armour and weapon lights by level, rarity and PK, body sparkles,
// blade dots and streaks by hand, the ancient ground aura and the light list's limit.
#include "render_engine/engine/scene/actors/player_gear_glow.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "scene_harness.h"

namespace zo {
namespace {

constexpr float kGlowTol = 1e-4f;
constexpr glm::vec3 kGlowAt{50.0f, 1.0f, 60.0f};

struct GearGlow : ::testing::Test {
    test::SceneHarness h;
    OxCharacterCatalog& cat = h.e->assets.character_catalog;

    void SetUp() override {
        h.set_map();
        OxArmorSetDef set;
        set.code = "Dragon";
        set.part_color1 = {0.2f, 0.9f, 0.3f};
        cat.armor_sets.push_back(set);
        set.code = "Plain";
        set.suppress_level_fx = true;
        cat.armor_sets.push_back(set);
        auto weapon = [&](std::string code, bool two_handed) {
            OxWeaponDef w;
            w.code = code;
            w.is_two_handed = two_handed;
            w.right_hand_mesh = "items/weapons/" + code + ".oxmesh";
            h.add_mesh(*w.right_hand_mesh, false, {-0.05f, -0.6f, -0.05f}, {0.05f, 0.6f, 0.05f});
            cat.weapons.push_back(w);
        };
        weapon("Sword", false);
        weapon("Claymore", true);
        OxOffhandDef shield;
        shield.code = "Aegis";
        shield.category = "Shield";
        shield.mesh_path = "items/shields/aegis.oxmesh";
        h.add_mesh(shield.mesh_path, false, {-0.3f, -0.4f, -0.05f}, {0.3f, 0.4f, 0.05f});
        cat.offhands.push_back(shield);
        OxOffhandDef book;
        book.code = "Tome";
        book.category = "SummonerBook";
        book.mesh_path = "items/books/tome/tome.oxmesh";
        cat.offhands.push_back(book);
    }
    static PlayerRecord armour(const char* set, uint8_t level, uint8_t rarity = 0) {
        PlayerRecord r;
        r.armor_codes[1] = set;
        r.armor_levels = {0, level, 0, 0, 0};
        r.armor_grades = {0, 0, 0, rarity, 0};
        return r;
    }
    void glow(const PlayerRecord& r, float t = 0.0f, uint8_t pk_status = 0) {
        GearGlowInput in;
        in.key_base = 0x29000000;
        in.pk_status = pk_status;
        in.model = glm::translate(glm::mat4(1.0f), kGlowAt);
        in.model_position = kGlowAt;
        in.bones = h.bones;
        in.time = t;
        player_gear_glow(*h.e, r, in);
    }
    size_t kinds(float kind) const {
        const auto& l = h.e->frame_lists.additive_particles;
        return static_cast<size_t>(std::count_if(l.begin(), l.end(), [&](const VfxInstance& v) { return v.params.x == kind; }));
    }
};

TEST_F(GearGlow, ArmourLight) {
    struct Case {
        const char* name;
        PlayerRecord r;
        uint8_t pk_status;
        bool lit;
        glm::vec3 colour;
        float intensity, range;
    };
    auto pk = [](PlayerRecord r, uint8_t level) {
        r.pk_level = level;
        return r;
    };
    const Case cases[] = {
        {"level 2, normal", armour("Dragon", 2), 0, false, {}, 0, 0},
        {"level 2, PK 4", pk(armour("Dragon", 2), 4), 0, false, {}, 0, 0},
        {"level 2, PK 5", pk(armour("Dragon", 2), 5), 0, true, {0.96f, 0.04f, 0.06f}, 1.25f, -5.8f},
        {"level 2, second PK byte 3", armour("Dragon", 2), 3, true, {0.96f, 0.04f, 0.06f}, 1.25f, -5.8f},
        {"level 3 red", armour("Dragon", 3), 0, true, {1.05f, 0.16f, 0.14f}, 0.78f, -6.619f},
        {"level 4 red", armour("Dragon", 4), 0, true, {1.05f, 0.16f, 0.14f}, 0.89f, -(5.8f + 1.05f * 0.89f)},
        {"level 5 blue", armour("Dragon", 5), 0, true, {0.16f, 0.58f, 1.08f}, 0.78f + 2.64f / 12.0f,
         -(5.8f + 1.05f * (0.78f + 2.64f / 12.0f))},
        {"level 6 blue", armour("Dragon", 6), 0, true, {0.16f, 0.58f, 1.08f}, 0.78f + 3.96f / 12.0f,
         -(5.8f + 1.05f * (0.78f + 3.96f / 12.0f))},
        // (c / max)^1.65 of (0.2, 0.9, 0.3), by hand in python.
        {"level 7 own colour", armour("Dragon", 7), 0, true, {0.0835987f, 1.0f, 0.1632112f}, 0.78f + 5.28f / 12.0f,
         -(5.8f + 1.05f * (0.78f + 5.28f / 12.0f))},
        {"suppressed set", armour("Plain", 9), 0, false, {}, 0, 0},
        {"unknown set keeps its level glow", armour("Nothing", 3), 0, true, {1.05f, 0.16f, 0.14f}, 0.78f, -6.619f},
        // Ancient at t = 0, phase 0: s = 0.5 gives (0.05, 0.69, 0.92).
        {"ancient, no level glow", armour("Dragon", 0, 2), 0, true, {0.05f, 0.69f, 0.92f}, 1.35f, -6.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.begin_frame();
        glow(c.r, 0.0f, c.pk_status);
        const auto& lights = h.e->frame_lists.extra_lights;
        ASSERT_EQ(lights.size(), c.lit ? 1u : 0u);
        if (!c.lit) continue;
        EXPECT_NEAR(glm::distance(glm::vec3(lights[0].color_intensity), c.colour), 0.0f, kGlowTol);
        EXPECT_NEAR(lights[0].color_intensity.w, c.intensity, kGlowTol);
        EXPECT_NEAR(lights[0].pos_range.w, c.range, kGlowTol);
        EXPECT_NEAR(glm::distance(glm::vec3(lights[0].pos_range), kGlowAt + glm::vec3(0.0f, 0.62f, 0.0f)), 0.0f, kGlowTol);
    }
}

TEST_F(GearGlow, LightsStartOnlyBelow48) {
    PlayerRecord r = armour("Dragon", 3);
    r.weapon_code = "Sword";
    r.weapon_level = 3;
    h.e->frame_lists.extra_lights.resize(48);
    glow(r);
    EXPECT_EQ(h.e->frame_lists.extra_lights.size(), 48u);
    h.e->frame_lists.extra_lights.resize(47);
    glow(r);  // both of this player's lights, started below the limit
    ASSERT_EQ(h.e->frame_lists.extra_lights.size(), 49u);
    const PointLightGpu& weapon = h.e->frame_lists.extra_lights[48];
    EXPECT_NEAR(weapon.color_intensity.w, 0.76f, kGlowTol);  // max(0.68, 0.76)
    EXPECT_NEAR(weapon.pos_range.w, -5.978f, kGlowTol);
}

TEST_F(GearGlow, BodySparkleCounts) {
    struct Case {
        uint8_t level;
        size_t most;
        size_t at_zero;  // pulses above 0.08 at t = 0 (player id 0), counted by hand in python
    };
    for (const Case c : {Case{8, 0, 0}, Case{9, 3, 2}, Case{15, 9, 6}}) {
        SCOPED_TRACE(static_cast<int>(c.level));
        h.begin_frame();
        glow(armour("Dragon", c.level), 0.0f);
        EXPECT_EQ(kinds(12.0f), c.at_zero);
        for (int step = 1; step < 200; ++step) {
            h.begin_frame();
            glow(armour("Dragon", c.level), 0.05f * static_cast<float>(step));
            EXPECT_LE(kinds(12.0f), c.most);
        }
    }
}

TEST_F(GearGlow, BladeDotsAndStreaks) {
    struct Case {
        const char* name;
        const char* main;
        uint8_t main_level;
        const char* off;
        uint8_t off_level;
        size_t dots, streaks;
    };
    const Case cases[] = {
        {"shield at 13: dots, no streak", "Sword", 0, "Aegis", 13, 3, 0},
        {"book at 13: dots along the floating book, no streak", "Sword", 0, "Tome", 13, 3, 0},
        {"second weapon at 13: dots and streak", "Sword", 0, "Sword", 13, 3, 1},
        {"main at 12: two dots", "Sword", 12, "", 0, 2, 0},
        {"two-handed hides the off hand", "Claymore", 13, "Aegis", 15, 3, 1},
        {"no weapon segments, no sparkles", "", 0, "", 15, 0, 0},
    };
    // The player's book floats beside it; a book's glow runs along its upright.
    h.e->floating_books[0x29000000].position = kGlowAt + glm::vec3(0.3f, 1.2f, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.begin_frame();
        PlayerRecord r;
        r.weapon_code = c.main;
        r.weapon_level = c.main_level;
        r.offhand_code = c.off;
        r.offhand_level = c.off_level;
        glow(r, 0.3f);
        EXPECT_EQ(kinds(12.0f), c.dots);
        EXPECT_EQ(kinds(11.0f), c.streaks);
    }
}

TEST_F(GearGlow, AncientGroundAura) {
    glow(armour("Dragon", 0, 2), 1.0f);
    EXPECT_EQ(kinds(15.0f), 2u);
    EXPECT_EQ(kinds(16.0f), 6u);
    EXPECT_EQ(kinds(12.0f), 0u);  // no level sparkles without the level
    // A full list leaves the aura out.
    h.begin_frame();
    h.e->frame_lists.additive_particles.resize(8096);
    glow(armour("Dragon", 0, 2), 1.0f);
    EXPECT_EQ(h.e->frame_lists.additive_particles.size(), 8096u);
}

}  // namespace
}  // namespace zo
