// The hoofprint stamp: which stamps are taken, the print's size and start, and the bound on the list.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "zo_vfx/mount_trail.h"

namespace zo {
namespace {

constexpr glm::vec3 kDir{1.0f, 0.0f, 0.0f};

TEST(HoofprintStamp, SlowMountsAndNearStampsLeaveNoPrint) {
    const OxMap map;
    struct Case {
        float speed;
        glm::vec3 second;  // the second stamp's point, after one at the origin at speed 4
        size_t prints;
    };
    const Case cases[] = {
        {0.45f, {1.0f, 0.0f, 0.0f}, 1},   // at most 0.45: too slow
        {0.46f, {1.0f, 0.0f, 0.0f}, 2},
        {std::numeric_limits<float>::quiet_NaN(), {1.0f, 0.0f, 0.0f}, 1},
        {4.0f, {0.13f, 0.0f, 0.0f}, 1},   // within 0.13 of the last stamp
        {4.0f, {0.09f, 5.0f, 0.09f}, 1},  // the height does not count
        {4.0f, {0.0f, 0.0f, 0.14f}, 2},
    };
    for (const Case& c : cases) {
        MountTrailState trail;
        vfx_mount_hoofprint_stamp(trail, 7, {0.0f, 0.0f, 0.0f}, kDir, 4.0f, map);
        vfx_mount_hoofprint_stamp(trail, 7, c.second, kDir, c.speed, map);
        EXPECT_EQ(trail.prints.size(), c.prints) << c.speed << " " << c.second.x << "," << c.second.z;
    }
    // Another key's stamp is not near this key's.
    MountTrailState trail;
    vfx_mount_hoofprint_stamp(trail, 7, {}, kDir, 4.0f, map);
    vfx_mount_hoofprint_stamp(trail, 8, {}, kDir, 4.0f, map);
    EXPECT_EQ(trail.prints.size(), 2u);
}

TEST(HoofprintStamp, SizeFollowsSpeedWithinItsBoundsAndAPrintStartsFromANearPreviousEnd) {
    const OxMap map;
    MountTrailState trail;
    const float speeds[] = {0.5f, 1.5f, 9.0f};
    const float sizes[] = {0.8675f, 1.2175f, 1.5f};
    for (int i = 0; i < 3; ++i)
        vfx_mount_hoofprint_stamp(trail, 1, {static_cast<float>(i), 0.0f, 0.0f}, kDir, speeds[i], map);
    ASSERT_EQ(trail.prints.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(trail.prints[i].size, sizes[i], 1e-6f) << i;
    EXPECT_EQ(trail.prints[0].from, trail.prints[0].point) << "the first print starts where it lies";
    EXPECT_EQ(trail.prints[1].from, glm::vec3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(trail.prints[1].age, 0.0f);
    EXPECT_EQ(trail.prints[1].life, 2.1f);
    // Within 1.2 tiles it is joined; further on starts afresh.
    vfx_mount_hoofprint_stamp(trail, 1, {3.1f, 0.0f, 0.0f}, kDir, 4.0f, map);
    EXPECT_EQ(trail.prints.back().from, glm::vec3(2.0f, 0.0f, 0.0f));
    vfx_mount_hoofprint_stamp(trail, 1, {4.5f, 0.0f, 0.0f}, kDir, 4.0f, map);
    EXPECT_EQ(trail.prints.back().from, trail.prints.back().point);
}

TEST(HoofprintStamp, TheListKeepsTheNewest359AndClearEmptiesEverything) {
    const OxMap map;
    MountTrailState trail;
    vfx_mount_hoofprint_stamp(trail, 1, {0.0f, 0.0f, 0.0f}, kDir, 4.0f, map);
    const Hoofprint* room = trail.prints.data();
    for (int i = 1; i < 400; ++i) vfx_mount_hoofprint_stamp(trail, 1, {i * 0.5f, 0.0f, 0.0f}, kDir, 4.0f, map);
    ASSERT_EQ(trail.prints.size(), kHoofprintMost);
    EXPECT_EQ(trail.prints.data(), room) << "the list never grows after its first print";
    EXPECT_EQ(trail.prints.front().point.x, 41 * 0.5f);
    EXPECT_EQ(trail.prints.back().point.x, 399 * 0.5f);
    trail.marker = 1;
    trail.marker_time = 3.0f;
    vfx_mount_trail_clear(trail);
    EXPECT_TRUE(trail.prints.empty());
    EXPECT_TRUE(trail.last_stamp.empty());
    EXPECT_TRUE(trail.previous_end.empty());
    EXPECT_EQ(trail.marker, 0u);
    // After the clear the same point stamps again.
    vfx_mount_hoofprint_stamp(trail, 1, {399 * 0.5f, 0.0f, 0.0f}, kDir, 4.0f, map);
    EXPECT_EQ(trail.prints.size(), 1u);
}

}  // namespace
}  // namespace zo
