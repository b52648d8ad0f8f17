// The item previews' resting poses, fit and projection, and the part-colour memo.
#include "render_engine/engine/scene/item_preview3d.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <glm/ext/matrix_transform.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

constexpr float kPi2 = glm::half_pi<float>();
const glm::mat3 kI(1.0f);

// Rotations from GLM, not from the code under test.
glm::mat3 rx(float a) { return glm::mat3(glm::rotate(glm::mat4(1.0f), a, glm::vec3(1, 0, 0))); }
glm::mat3 ry(float a) { return glm::mat3(glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 1, 0))); }
glm::mat3 rz(float a) { return glm::mat3(glm::rotate(glm::mat4(1.0f), a, glm::vec3(0, 0, 1))); }

struct Pose {
    float scale;
    glm::mat3 rotation;
};
// model_rot is scale × rotation about the box centre.
Pose pose_of(const ItemPreviewMatrices& m) {
    const glm::mat3 s(m.model_rot);
    const float k = glm::length(s[0]);
    return {k, s / k};
}

void expect_near(const glm::mat3& a, const glm::mat3& b, float tol = 2e-6f) {
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) EXPECT_NEAR(a[c][r], b[c][r], tol) << "column " << c << " row " << r;
}
void expect_equal(const ItemPreviewMatrices& a, const ItemPreviewMatrices& b) {
    EXPECT_EQ(a.mvp, b.mvp);
    EXPECT_EQ(a.model_rot, b.model_rot);
}

ItemPreviewMatrices push(glm::vec3 size, std::string_view path, float aspect = 1.0f) {
    return ui_item3d_push_item(-size * 0.5f, size * 0.5f, path, aspect, false, 0.0f, 0.0f);
}

TEST(ItemPreview3d, RestingPoseByKindSizeAndAspect) {
    const glm::mat3 bolts{0.5816831f, 0.0f, 0.8134155f, 0.1775114f, 0.9758974f, -0.1269405f, -0.7938101f, 0.2182296f,
                          0.567663f};
    const glm::vec3 cube(1.0f), flat(0.3f, 0.02f, 0.3f);
    const struct {
        const char* name;
        const char* path;
        glm::vec3 size;
        float aspect;
        glm::mat3 q, p;
        float yaw, tilt;
    } cases[] = {
        {"sword along z stands up", "items/weapons/sword/sword.oxmesh", {0.1f, 0.1f, 2.0f}, 1.0f, rx(-kPi2), rz(-0.24f), 0.38f, -0.22f},
        {"z as long as x: the z rule wins", "items/weapons/axe/axe.oxmesh", {2.0f, 0.1f, 2.0f}, 1.0f, rx(-kPi2), rz(-0.24f), 0.38f, -0.22f},
        {"long in x turns about z", "items/weapons/axe/axe.oxmesh", {2.0f, 0.1f, 0.1f}, 1.0f, rz(kPi2), rz(-0.24f), 0.38f, -0.22f},
        {"upright weapon keeps its pose", "items/weapons/staff/staff.oxmesh", {0.1f, 2.0f, 0.1f}, 1.0f, kI, rz(-0.24f), 0.38f, -0.22f},
        {"tall viewport leans less", "items/weapons/sword/sword.oxmesh", {0.1f, 0.1f, 2.0f}, 0.71f, rx(-kPi2), rz(-0.14f), 0.38f, -0.22f},
        {"lean edge at 0.72", "items/weapons/sword/sword.oxmesh", {0.1f, 0.1f, 2.0f}, 0.72f, rx(-kPi2), rz(-0.24f), 0.38f, -0.22f},
        {"case of the path is ignored", "Items/WEAPONS/Sword/Sword.oxmesh", {0.1f, 0.1f, 2.0f}, 1.0f, rx(-kPi2), rz(-0.24f), 0.38f, -0.22f},
        {"thin shield faces sideways", "items/shields/round/round.oxmesh", {0.1f, 1.0f, 1.0f}, 1.0f, ry(kPi2), kI, 0.32f, -0.22f},
        {"lying shield stands up", "items/shields/round/round.oxmesh", {1.0f, 0.1f, 1.0f}, 1.0f, rx(kPi2), kI, 0.32f, -0.22f},
        {"standing shield", "items/shields/kite/kite.oxmesh", {1.0f, 1.0f, 0.1f}, 1.0f, kI, kI, 0.32f, -0.22f},
        {"heart", "items/misc/heartoflove/heartoflove.oxmesh", cube, 1.0f, ry(kPi2), kI, 0.14f, -0.1f},
        {"heart before ammunition", "items/ammo/heartoflove.oxmesh", cube, 1.0f, ry(kPi2), kI, 0.14f, -0.1f},
        {"crossbow bolts", "items/ammo/crossbowbolts/bolts.oxmesh", cube, 1.0f, bolts, rz(-0.22f), 0.24f, -0.1f},
        {"arrows", "items/ammo/arrows/arrows.oxmesh", cube, 1.0f, rx(-kPi2), rz(-0.68f), 0.24f, -0.1f},
        {"ammunition under wings", "items/wings/items/ammo/quiver.oxmesh", cube, 1.0f, rx(-kPi2), rz(-0.68f), 0.1f, -0.1f},
        {"wing", "items/wings/angel/angel.oxmesh", cube, 1.0f, kI, kI, 0.1f, -0.12f},
        {"luck box under wings", "items/wings/boxofluck/box.oxmesh", cube, 1.0f, kI, kI, 1.08f, -0.48f},
        {"boss box", "items/misc/boxofmorghast.oxmesh", cube, 1.0f, kI, kI, 0.78f, -0.48f},
        {"star medal", "items/misc/starofsacredbirth.oxmesh", cube, 1.0f, kI, kI, 0.16f, -0.1f},
        {"silver medal", "items/misc/silvermedal.oxmesh", cube, 1.0f, kI, kI, 0.16f, -0.1f},
        {"gold medal", "items/misc/goldmedal.oxmesh", cube, 1.0f, kI, kI, 0.16f, -0.1f},
        {"anything else", "items/misc/jar.oxmesh", cube, 1.0f, kI, kI, 0.32f, -0.22f},
        {"flat item tipped", "items/misc/rune.oxmesh", flat, 1.0f, kI, rx(-0.85f), 0.32f, -0.22f},
        {"flat wing not tipped", "items/wings/cloak/cloak.oxmesh", flat, 1.0f, kI, kI, 0.1f, -0.12f},
        {"flat luck box not tipped", "items/misc/boxofluck.oxmesh", flat, 1.0f, kI, kI, 1.08f, -0.48f},
        {"flat boss box not tipped", "items/misc/boxofmorghast.oxmesh", flat, 1.0f, kI, kI, 0.78f, -0.48f},
        {"flat but too thick", "items/misc/rune.oxmesh", {0.3f, 0.2f, 0.3f}, 1.0f, kI, kI, 0.32f, -0.22f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_near(pose_of(push(c.size, c.path, c.aspect)).rotation, rx(c.tilt) * c.p * ry(c.yaw) * c.q);
    }
}

TEST(ItemPreview3d, FitScaleKnownAnswers) {
    // Expected scales from a double-precision evaluation of the fit outside this code.
    const struct {
        const char* name;
        glm::vec3 size;
        const char* path;
        float scale;
    } cases[] = {
        {"sword", {0.1f, 0.1f, 2.0f}, "items/weapons/sword/sword.oxmesh", 0.67279457f},
        {"unit cube", {1.0f, 1.0f, 1.0f}, "items/misc/jar.oxmesh", 0.90944977f},
        {"empty box widened to 0.01, divisor at its floor", {0.0f, 0.0f, 0.0f}, "items/misc/jar.oxmesh", 64.30781f},
        {"inverted box widened too", {-1.0f, -1.0f, -1.0f}, "items/misc/jar.oxmesh", 64.30781f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(pose_of(push(c.size, c.path)).scale, c.scale, c.scale * 2e-6f);
    }
}

TEST(ItemPreview3d, FillByPath) {
    // At the narrowest aspect the spin radius sets the fit for items without a frame rotation: the fill
    // fraction times the half-height is then scale × radius / 0.22.
    const struct {
        const char* path;
        float fill;
    } cases[] = {
        {"items/armor_sets/dragon/dragon_armor.oxmesh", 0.74f},
        {"items/armor_sets/items/wings/x.oxmesh", 0.82f},
        {"items/wings/angel/angel.oxmesh", 0.82f},
        {"items/wings/boxofluck/box.oxmesh", 0.82f},
        {"items/misc/armor/plate.oxmesh", 0.74f},
        {"items/misc/armor/book.oxmesh", 0.74f},
        {"items/shields/kite/kite.oxmesh", 0.76f},
        {"items/misc/heartoflove.oxmesh", 0.78f},
        {"items/misc/goldmedal.oxmesh", 0.78f},
        {"items/misc/boxofluck.oxmesh", 0.78f},
        {"items/misc/boxofmorghast.oxmesh", 0.78f},
        {"items/orbs/fire.oxmesh", 0.58f},
        {"items/misc/magicorb.oxmesh", 0.58f},
        {"items/scrolls/town.oxmesh", 0.50f},
        {"items/misc/oldscroll.oxmesh", 0.50f},
        {"items/books/red.oxmesh", 0.44f},
        {"items/misc/spellbook.oxmesh", 0.44f},
        {"items/consumables/apple.oxmesh", 0.76f},
        {"items/jewels/bless.oxmesh", 0.76f},
        {"items/misc/jar.oxmesh", 0.75f},
    };
    const float radius = std::sqrt(0.5f);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const float scale = pose_of(push(glm::vec3(1.0f), c.path, 0.22f)).scale;
        EXPECT_NEAR(scale * radius / 0.22f, c.fill * kItemPreviewHalfHeight, 2e-6f);
    }
    // Weapons share the shield's 0.76 (the sword known answer above shows it with its lean).
}

TEST(ItemPreview3d, AspectIsClampedForTheFit) {
    const glm::vec3 size(0.4f, 1.0f, 0.7f);
    const char* path = "items/misc/jar.oxmesh";
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float aspect, as;
    } cases[] = {{10.0f, 4.5f}, {0.1f, 0.22f}, {nan, 0.22f}, {std::numeric_limits<float>::infinity(), 4.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.aspect);
        expect_equal(push(size, path, c.aspect), push(size, path, c.as));
    }
    // Inside the range the view is the half-height times the aspect wide.
    const ItemPreviewMatrices wide = push({0.2f, 1.0f, 0.2f}, path, 2.0f);
    EXPECT_NEAR(wide.mvp[0][0], wide.model_rot[0][0] / (kItemPreviewHalfHeight * 2.0f), 1e-6f);
}

TEST(ItemPreview3d, OrthographicViewAndCentre) {
    const glm::vec3 lo(1.0f, 2.0f, 3.0f), hi(1.5f, 3.0f, 3.2f);
    const float aspect = 1.6f;
    const ItemPreviewMatrices m = ui_item3d_push_item(lo, hi, "items/misc/jar.oxmesh", aspect, false, 0, 0);
    // The box centre lands on the view origin.
    const glm::vec4 centre = m.model_rot * glm::vec4((lo + hi) * 0.5f, 1.0f);
    EXPECT_NEAR(glm::length(glm::vec3(centre)), 0.0f, 1e-6f);
    // mvp = O · model_rot: recover O and check where view points land.
    const glm::mat4 o = m.mvp * glm::inverse(m.model_rot);
    const struct {
        glm::vec3 view;
        glm::vec3 clip;
    } cases[] = {
        {{0, 0, -4.9f}, {0, 0, 0}},
        {{0, 0, 15.0f}, {0, 0, 1}},
        {{0, 0.8574374f, 0}, {0, 1, 0.24623116f}},
        {{0.8574374f * aspect, 0, 0}, {1, 0, 0.24623116f}},
    };
    for (const auto& c : cases) {
        const glm::vec4 clip = o * glm::vec4(c.view, 1.0f);
        EXPECT_NEAR(clip.w, 1.0f, 1e-5f);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(clip[i], c.clip[i], 1e-5f) << c.view.z << " axis " << i;
    }
}

TEST(ItemPreview3d, HoverTurnsAtTheRestingFit) {
    const glm::vec3 lo(-0.3f, -0.5f, -0.2f), hi(0.3f, 0.5f, 0.2f);
    const char* path = "items/misc/jar.oxmesh";
    const auto at = [&](bool hovered, float phase, float t) {
        return ui_item3d_push_item(lo, hi, path, 1.0f, hovered, phase, t);
    };
    const ItemPreviewMatrices rest = at(false, 0, 0);
    expect_equal(at(true, 0, 0), rest);
    expect_equal(at(false, 1.3f, 7.0f), rest);  // phase and time only turn a hovered item
    const float nan = std::numeric_limits<float>::quiet_NaN();
    expect_equal(at(true, 0, nan), rest);
    const struct {
        float phase, t, turned;
    } cases[] = {{0.0f, 1.0f, 2.15f}, {0.5f, 0.2f, 0.93f}, {-0.32f, 0.0f, -0.32f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.turned);
        const Pose p = pose_of(at(true, c.phase, c.t));
        EXPECT_NEAR(p.scale, pose_of(rest).scale, 1e-6f);
        expect_near(p.rotation, rx(-0.22f) * ry(0.32f + c.turned));
    }
}

TEST(ItemPreview3d, HostileBoundsGiveFiniteMatrices) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const struct {
        const char* name;
        glm::vec3 lo, hi;
    } cases[] = {
        {"NaN min", {nan, 0, 0}, {1, 1, 1}},
        {"NaN max", {0, 0, 0}, {1, nan, 1}},
        {"infinite", {-inf, 0, 0}, {inf, 1, 1}},
        {"at the float limit", {big, big, big}, {big, big, big}},
        {"wider than a float", {-big, -1, -1}, {big, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const bool hovered : {false, true}) {
            const ItemPreviewMatrices m =
                ui_item3d_push_item(c.lo, c.hi, "items/weapons/sword/sword.oxmesh", 1.0f, hovered, 0.4f, 3.0f);
            for (int col = 0; col < 4; ++col)
                for (int row = 0; row < 4; ++row) {
                    EXPECT_TRUE(std::isfinite(m.mvp[col][row])) << col << "," << row;
                    EXPECT_TRUE(std::isfinite(m.model_rot[col][row])) << col << "," << row;
                }
        }
    }
    // A NaN axis fits like an empty one: the other axes set the scale.
    EXPECT_EQ(ui_item3d_push_item({nan, 0, 0}, {1, 1, 1}, "items/misc/jar.oxmesh", 1.0f, false, 0, 0).model_rot,
              ui_item3d_push_item({0, 0, 0}, {0, 1, 1}, "items/misc/jar.oxmesh", 1.0f, false, 0, 0).model_rot);
}

// --- part colours ---

const ItemPartColors kDefault{{1.0f, 0.52f, 0.06f, 0.0f}, {0.9f, 0.9f, 0.9f, 0.0f}};

OxCharacterCatalog colour_catalog() {
    OxCharacterCatalog c;
    OxArmorSetDef dragon;
    dragon.code = "DragonSet";
    dragon.part_color1 = {0.1f, 0.2f, 0.3f};
    dragon.part_color2 = {0.4f, 0.5f, 0.6f};
    dragon.suppress_level_fx = true;
    OxArmorSetDef other;
    other.code = "Other";
    other.gloves_mesh = "Items\\Armor_Sets\\Legacy\\Legacy_Gloves.oxmesh";
    other.part_color1 = {0.7f, 0.0f, 0.0f};
    OxArmorSetDef shadow;  // a later set with the same gloves: the first match wins
    shadow.code = "Shadow";
    shadow.gloves_mesh = "items/armor_sets/legacy/legacy_gloves.oxmesh";
    shadow.part_color1 = {0.0f, 0.7f, 0.0f};
    c.armor_sets = {dragon, other, shadow};
    OxWeaponDef blade;
    blade.right_hand_mesh = "/Items/Weapons/Blade/Blade.oxmesh";
    blade.part_color1 = {0.2f, 0.2f, 0.9f};
    OxWeaponDef twin;
    twin.left_hand_mesh = "items/weapons/twin/twin_l.oxmesh";
    twin.part_color2 = {0.3f, 0.3f, 0.3f};
    c.weapons = {blade, twin};
    OxOffhandDef kite;
    kite.mesh_path = "items/shields/Kite/Kite.oxmesh";
    kite.part_color1 = {0.8f, 0.8f, 0.1f};
    c.offhands = {kite};
    return c;
}

TEST(ItemPreviewColours, EntryFromTheFirstMatchingRecord) {
    const OxCharacterCatalog catalog = colour_catalog();
    const ItemPartColors dragon{{0.1f, 0.2f, 0.3f, 1.0f}, {0.4f, 0.5f, 0.6f, 0.0f}};
    const ItemPartColors legacy{{0.7f, 0.0f, 0.0f, 0.0f}, {0.9f, 0.9f, 0.9f, 0.0f}};
    const ItemPartColors blade{{0.2f, 0.2f, 0.9f, 0.0f}, {0.9f, 0.9f, 0.9f, 0.0f}};
    const ItemPartColors twin{{1.0f, 0.5f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f, 0.0f}};
    const ItemPartColors kite{{0.8f, 0.8f, 0.1f, 0.0f}, {0.9f, 0.9f, 0.9f, 0.0f}};
    const struct {
        const char* path;
        ItemPartColors entry;
    } cases[] = {
        {"items/armor_sets/dragonset/dragonset_armor.oxmesh", dragon},  // code, any case
        {"ITEMS/Armor_Sets/DRAGONSET/x.oxmesh", dragon},
        {"items/armor_sets/legacy/legacy_gloves.oxmesh", legacy},  // no code matches: the part mesh does
        {"items/armor_sets/legacy/legacy_boots.oxmesh", kDefault},
        {"items/weapons/blade/blade.oxmesh", blade},
        {"items/weapons/twin/twin_l.oxmesh", twin},
        {"Items/Shields/Kite/Kite.oxmesh", kite},
        {"items/shields/blade/blade.oxmesh", kDefault},
        {"items/misc/items/weapons/blade/blade.oxmesh", kDefault},  // the prefix must lead
        {"items/wings/angel/angel.oxmesh", kDefault},
        {"items/weapons", kDefault},  // 13 bytes
        {"", kDefault},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        ItemPreviewColorCache memo;
        EXPECT_EQ(ui_item3d_cached_entry(memo, catalog, c.path), c.entry);
        EXPECT_EQ(memo.size(), 1u);
    }
}

TEST(ItemPreviewColours, MemoKeysTheExactTextAndEmptiesWhenFull) {
    OxCharacterCatalog catalog = colour_catalog();
    ItemPreviewColorCache memo;
    const ItemPartColors blade = ui_item3d_cached_entry(memo, catalog, "items/weapons/blade/blade.oxmesh");
    EXPECT_EQ(ui_item3d_cached_entry(memo, catalog, "Items/Weapons/Blade/Blade.oxmesh"), blade);
    EXPECT_EQ(memo.size(), 2u);  // same item, another text: stored again

    // A hit is served from the memo, even after the catalog changed.
    catalog.weapons.clear();
    EXPECT_EQ(ui_item3d_cached_entry(memo, catalog, "items/weapons/blade/blade.oxmesh"), blade);
    test::g_allocations = 0;
    test::t_count_allocations = true;
    ui_item3d_cached_entry(memo, catalog, "items/weapons/blade/blade.oxmesh");
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);

    for (size_t i = memo.size(); i < kItemPreviewMemoCap; ++i)
        ui_item3d_cached_entry(memo, catalog, "items/misc/item_" + std::to_string(i) + ".oxmesh");
    EXPECT_EQ(memo.size(), kItemPreviewMemoCap);
    ui_item3d_cached_entry(memo, catalog, "items/misc/item_5.oxmesh");  // a hit keeps it
    EXPECT_EQ(memo.size(), kItemPreviewMemoCap);
    ui_item3d_cached_entry(memo, catalog, "items/misc/one_more.oxmesh");
    EXPECT_EQ(memo.size(), 1u);
    EXPECT_TRUE(memo.contains(std::string_view("items/misc/one_more.oxmesh")));
}

}  // namespace
}  // namespace zo
