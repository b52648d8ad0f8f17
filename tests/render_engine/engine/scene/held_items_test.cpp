// Held items: the item-axes Euler transform, the hand-mount table and the weapon definitions found
// by item code.
#include "render_engine/engine/scene/held_items.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <numbers>

namespace zo {
namespace {

void expect_columns(const glm::mat4& m, std::array<glm::vec3, 3> cols, glm::vec3 t = glm::vec3(0.0f)) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[c][r], cols[c][r], 1e-4f) << "column " << c << " row " << r;
    for (int r = 0; r < 3; ++r) EXPECT_NEAR(m[3][r], t[r], 1e-6f) << "translation " << r;
    EXPECT_EQ(m[0][3], 0.0f);
    EXPECT_EQ(m[3][3], 1.0f);
}

TEST(HeldItems, EulerTransformsSwapTheUpAxis) {
    expect_columns(transform_from_euler_deg({0, 0, 0}, {90, 0, 0}), {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}});
    expect_columns(transform_from_euler_deg({0, 0, 0}, {30, 0, 90}),
                   {{{0, 0, 1}, {0.5f, 0.8660254f, 0}, {-0.8660254f, 0.5f, 0}}});
    expect_columns(transform_from_euler_deg({100, 200, 300}, {0, 0, 0}), {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}, {1, 3, 2});
    // Written in engine axes the rotation is Ry(-az) Rz(-ay) Rx(-ax): a turn about the item's up
    // axis is a turn about the engine's y.
    expect_columns(transform_from_euler_deg({0, 0, 0}, {0, 0, 90}), {{{0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}});
    // A NaN angle about the first axis spoils the two columns it turns; they become zero.
    const glm::mat4 nan = transform_from_euler_deg({0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0});
    EXPECT_EQ(glm::vec3(nan[0]), glm::vec3(1, 0, 0));
    EXPECT_EQ(glm::vec3(nan[1]), glm::vec3(0.0f));
    EXPECT_EQ(glm::vec3(nan[2]), glm::vec3(0.0f));
}

TEST(HeldItems, HandMountsByPath) {
    const auto euler = transform_from_euler_deg;
    glm::mat4 half(1.0f);
    half[0][0] = -1.0f;
    half[1][1] = -1.0f;
    struct Case {
        const char* path;
        glm::mat4 right;
        glm::mat4 left;
    };
    const glm::mat4 cross_shield = euler({-20, 9, -20}, {30, 0, 90});
    const glm::mat4 crossbow = euler({-4, 13.5f, 28}, {0, 0, 22});
    const glm::mat4 bow = euler({-6, 12, 8}, {66, 0, 90});
    const Case cases[] = {
        {"items/shields/crossshield/crossshield.oxmesh", cross_shield, cross_shield},
        {"Items/Shields/CrossShield/CrossShield.oxmesh", cross_shield, cross_shield},
        {"items/shields/grandsoulshield/a.oxmesh", euler({-26, 9.5f, -22}, {50, 0, 90}), euler({-26, 9.5f, -22}, {50, 0, 90})},
        {"items/shields/elementalshield/a.oxmesh", euler({-15, 9, -22}, {30, 0, 90}), euler({-15, 9, -22}, {30, 0, 90})},
        {"items/shields/kite/kite.oxmesh", euler({-10, 9.5f, -4}, {70, 0, 90}), euler({-10, 9.5f, -4}, {70, 0, 90})},
        {"items/crossbows/arbalest/arbalest.oxmesh", crossbow, crossbow},
        {"items/bows/long/long.oxmesh", bow, bow},
        {"items/swords/blade/blade.oxmesh", euler({-21, 9.5f, 38}, {66, 0, 90}),
         euler({21, 13.5f, 38}, {114, 0, 90}) * half},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(hand_mount_transform(c.path, false), c.right);
        EXPECT_EQ(hand_mount_transform(c.path, true), c.left);
    }
    EXPECT_NE(crossbow, bow);
}

TEST(HeldItems, WeaponDefinitionsMatchTheTrimmedCodeInAnyCase) {
    std::vector<OxWeaponDef> defs(4);
    defs[0].code = "Katana";
    defs[1].code = "LongBow";
    defs[2].code = "longbow";
    defs[3].code = "LongBowX";
    WeaponDefCursor c = weapon_def_cursor(defs, "  LONGBOW\t");
    EXPECT_EQ(find_weapon_def_main_hand(c), &defs[1]);
    EXPECT_EQ(find_weapon_def_main_hand(c), &defs[2]) << "a second step continues after the first match";
    EXPECT_EQ(find_weapon_def_main_hand(c), nullptr);
    WeaponDefCursor hero = weapon_def_cursor(defs, "katana");
    EXPECT_EQ(find_weapon_def_hero(hero), &defs[0]);
    WeaponDefCursor off = weapon_def_cursor(defs, "");
    EXPECT_EQ(find_weapon_def_off_hand(off), nullptr);
}

TEST(HeldItems, CloneOrResolve) {
    OxWeaponDef with;
    with.code = "Twin";
    with.left_hand_mesh = "items/twin/left.oxmesh";
    OxWeaponDef without;
    without.code = "Solo";
    const auto got = clone_or_resolve_weapon_def(std::nullopt, with);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->first, "items/twin/left.oxmesh");
    EXPECT_EQ(got->second, with);
    EXPECT_FALSE(clone_or_resolve_weapon_def(std::nullopt, without));
    const auto kept = clone_or_resolve_weapon_def(ResolvedWeaponDef{"earlier", without}, with);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->first, "earlier");
    EXPECT_EQ(kept->second.code, "Solo");
}

}  // namespace
}  // namespace zo
