#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/allocation_counter.h"
#include "zo_vfx/equipment/floating_book.h"

namespace zo {
namespace {

struct BookTestOwner {
    std::vector<VfxInstance> list;
    BookTestOwner() { list.reserve(8192); }
    FloatingBookFrame step(FloatingBook& b, float dt, float clock, bool engaged = false, bool preview = false,
                           std::string_view item = "Book of Tarrow", glm::vec3 pos = glm::vec3(10.0f, 0.0f, 10.0f)) {
        list.clear();
        return floating_book_update(b, item, "items/books/tarrow/book.oxmesh", glm::vec3(1.0f), pos, 0.3f, 1.0f, 1.1f,
                                    dt, clock, engaged, preview, list, 8192);
    }
};

TEST(FloatingBook, ConstructionSeedsFromTheOwnerKey) {
    // Known answers by hand in python: the halves XOR to 0xCEA35D6B, whose product XOR gives 0.
    for (uint64_t key : {0x12345678DC970B13ull, 0xCEA35D6Bull}) {
        const FloatingBook b = floating_book_new(key);
        EXPECT_EQ(b.rng, 0xB5297A4Du);
        EXPECT_NEAR(b.phase, 3.0017586f, 1e-5f);
        EXPECT_FALSE(b.active);
        EXPECT_EQ(b.facing, glm::vec3(0.0f, 0.0f, 1.0f));
        EXPECT_EQ(b.behaviour_timer, 0.85f);
        EXPECT_GE(b.path_points.capacity(), 34u);
        EXPECT_GE(b.motes.capacity(), 104u);
    }
    EXPECT_EQ(floating_book_new(1).rng, 0x1BDCB3D2u);
}

TEST(FloatingBook, LookFromNamesOrTint) {
    struct Case { const char* a; const char* b; FloatingBookKind want; };
    const Case cases[] = {
        {"Book of Tarrow and Vesk", "", FloatingBookKind::Tarrow}, {"x", "items/VESK/book.oxmesh", FloatingBookKind::Vesk},
        {"VESK", "ORRINDEL", FloatingBookKind::Orrindel},          {"Plain book", "book.oxmesh", FloatingBookKind::Tinted},
    };
    for (const Case& c : cases) EXPECT_EQ(floating_book_kind(c.a, c.b), c.want) << c.a << " / " << c.b;
    EXPECT_EQ(floating_book_style("tarrow", "", glm::vec3(0.0f)).ribbon_new, glm::vec3(0.14f, 1.68f, 0.72f));

    const FloatingBookStyle black = floating_book_style("x", "y", glm::vec3(0.0f));
    for (glm::vec3 v : {black.ribbon_new, black.ribbon_old, black.mote_1, black.mote_2, black.mote_3, black.halo, black.glow})
        EXPECT_EQ(v, glm::vec3(0.0f));
    // (1, 0.5, 0): v = 1.55 x (1, 0.5^1.45, 0) = (1.55, 0.567333, 0), by hand in python.
    const FloatingBookStyle t = floating_book_style("x", "y", glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_NEAR(t.mote_1.g, 0.5673332f, 1e-5f);
    EXPECT_NEAR(t.ribbon_new.r, 1.12f * 1.55f, 1e-5f);
    EXPECT_NEAR(t.mote_2.r, 0.82f * 1.55f, 1e-5f);
}

TEST(FloatingBook, LongFramesAdvanceAFiftiethOfASecond) {
    FloatingBook b = floating_book_new(7);
    BookTestOwner o;
    o.step(b, 0.01f, 0.0f);
    const float timer = b.behaviour_timer;
    const float oldest = b.path_points.front().age;
    ASSERT_GT(timer, 0.2f);
    o.step(b, 0.2f, 0.2f);
    EXPECT_NEAR(b.behaviour_timer, timer - 0.05f, 1e-6f);
    EXPECT_NEAR(b.path_points.front().age, oldest + 0.05f, 1e-6f);
}

TEST(FloatingBook, PreviewNeverSweepsAndCastsNoLight) {
    struct Case { bool preview; };
    for (const Case c : {Case{true}, Case{false}}) {
        FloatingBook b = floating_book_new(0x2000FFFF);
        BookTestOwner o;
        bool seen[3] = {};
        for (int f = 0; f < 3000; ++f) {
            const FloatingBookFrame fr = o.step(b, 0.05f, 0.05f * float(f), false, c.preview);
            seen[b.mode] = true;
            ASSERT_LE(b.path_points.size(), 32u);
            ASSERT_LE(b.motes.size(), 104u);
            if (c.preview) ASSERT_TRUE(fr.glow_light_on == 0 && b.trail_light_on == 0);
            else ASSERT_EQ(fr.glow_light_on, 1u);
        }
        EXPECT_EQ(seen[2], !c.preview);
        EXPECT_TRUE(seen[1]);
    }
}

TEST(FloatingBook, NewItemSnapsBackAndClearsTheTrail) {
    FloatingBook b = floating_book_new(3);
    BookTestOwner o;
    for (int f = 0; f < 60; ++f) o.step(b, 0.05f, 0.05f * float(f));
    ASSERT_GT(b.motes.size(), 7u);
    ASSERT_GT(b.path_points.size(), 4u);
    o.step(b, 0.05f, 3.0f, false, false, "Book of Vesk");
    EXPECT_EQ(b.bound_item, "Book of Vesk");
    for (const BookPathPoint& p : b.path_points) EXPECT_LE(p.age, 0.05f);
    EXPECT_LE(b.path_points.size(), 2u);
    for (const BookMote& m : b.motes) EXPECT_LE(m.age, 0.05f);
    // Snapped beside the owner, about 1.5 up.
    EXPECT_NEAR(b.position.y, 1.52f, 0.2f);
}

TEST(FloatingBook, PoseAlongThePath) {
    FloatingBook idle = floating_book_new(1);
    for (const glm::vec3& p : floating_book_pose(idle).points) EXPECT_EQ(p, glm::vec3(0.0f));

    FloatingBook b = floating_book_new(1);
    b.active = true;
    b.position = {1.0f, 2.0f, 3.0f};
    b.path_points = {{{1.0f, 2.0f, 3.0f}, 0.0f}};
    for (const glm::vec3& p : floating_book_pose(b).points) EXPECT_EQ(p, b.position);

    // Two points: point 11 reaches back to the oldest.
    b.path_points = {{{0.0f, 2.0f, 3.0f}, 0.1f}, {{1.0f, 2.0f, 3.0f}, 0.0f}};
    const FloatingBookPose pose = floating_book_pose(b);
    EXPECT_EQ(pose.points[11], glm::vec3(0.0f, 2.0f, 3.0f));
}

TEST(FloatingBook, SteadyFramesAllocateNothingAndHostileInputsStayFinite) {
    FloatingBook b = floating_book_new(9);
    BookTestOwner o;
    for (int f = 0; f < 100; ++f) o.step(b, 0.016f, 0.016f * float(f), f % 50 < 25);
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int f = 100; f < 300; ++f) o.step(b, 0.016f, 0.016f * float(f), f % 50 < 25);
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations.load(), 0u);

    const float nan = std::nanf(""), inf = std::numeric_limits<float>::infinity();
    for (int f = 0; f < 200; ++f) {
        o.list.clear();
        const glm::vec3 pos = f % 9 == 0 ? glm::vec3(nan) : glm::vec3(float(f) * 3.0f, 0.0f, 0.0f);
        const FloatingBookFrame fr = floating_book_update(b, "Book", "", glm::vec3(nan, -1.0f, inf), pos,
                                                          f % 4 == 0 ? nan : 1.0f, f % 6 == 0 ? inf : 1.0f,
                                                          f % 5 == 0 ? nan : 1.2f, f % 3 == 0 ? nan : inf,
                                                          f % 7 == 0 ? nan : float(f), false, false, o.list, 8192);
        ASSERT_TRUE(std::isfinite(fr.position.x) && std::isfinite(fr.model[3][1]));
        for (const VfxInstance& i : o.list)
            ASSERT_TRUE(std::isfinite(i.pos_size.x) && std::isfinite(i.color.r) && std::isfinite(i.params.y));
    }
    // A nearly full list takes no halo, ribbon or mote beyond its limit.
    o.list.assign(8190, VfxInstance{});
    floating_book_update(b, "Book", "", glm::vec3(1.0f), glm::vec3(0.0f), 0.0f, 1.0f, 1.0f, 0.05f, 1.0f, false, false,
                         o.list, 8192);
    EXPECT_LE(o.list.size(), 8191u);
}

}  // namespace
}  // namespace zo
