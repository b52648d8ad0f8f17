#include "world_sim/companions.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kDt = 0.05f;
const glm::vec3 kOwner{100.5f, 0.0f, 100.5f};

struct Owner {
    glm::vec3 position = kOwner;
    std::optional<glm::vec3> anchor;
    float yaw = 0.0f;
    float speed = 0.0f;
    bool safe = false;
    int32_t mount = 0;
    uint8_t action = 0;
};

void step(CompanionSlot& s, int32_t item, const Owner& o, const OxMap& map, int frames = 1, float dt = kDt) {
    for (int i = 0; i < frames; ++i) {
        ws_pet_tick(s, dt, item, o.position, o.anchor, o.yaw, o.speed, o.safe, o.mount, o.action, map);
    }
}

float ground_distance(glm::vec3 a, glm::vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

TEST(Companions, ADeadOwnerFreezesItsSlotsUntilItLivesAgain) {
    const OxMap map = test::flat_map();
    CompanionSlot mount = ws_companion_slot_new(1, 0.0f);
    CompanionSlot pet = ws_companion_slot_new(2, 0.0f);
    Owner o;
    o.safe = true;  // the mount walks beside the owner
    step(mount, kPelloxItem, o, map, 20);
    step(pet, kImpItem, o, map, 20);
    const glm::vec3 mount_at = mount.position;
    const glm::vec3 pet_at = pet.position;
    o.action = kOwnerDead;
    o.position += glm::vec3(3.0f, 0.0f, 0.0f);
    step(mount, kPelloxItem, o, map, 20);
    step(pet, kImpItem, o, map, 20);
    for (const CompanionSlot* s : {&mount, &pet}) {
        EXPECT_FALSE(s->placed);
        EXPECT_FALSE(s->moving);
        EXPECT_EQ(s->item, 0);
        EXPECT_EQ(s->speed, 0.0f);
    }
    EXPECT_EQ(mount.position, mount_at);
    EXPECT_EQ(pet.position, pet_at);
    o.action = 0;
    step(mount, kPelloxItem, o, map);
    EXPECT_TRUE(mount.placed);
    EXPECT_NEAR(ground_distance(mount.position, o.position), 1.36f, 1e-3f);  // placed anew at the side spot
}

TEST(Companions, MountsCarryTheOwnerOffSafeCellsAndWalkBesideOnThem) {
    const OxMap map = test::flat_map(1.0f);
    struct Case {
        const char* name;
        bool safe;
        uint8_t action;
        bool ridden;
    };
    const Case cases[] = {
        {"open ground", false, 0, true},  {"dancing still rides", false, 4, true},
        {"on a prop", false, 5, false},   {"on a safe cell", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CompanionSlot s = ws_companion_slot_new(7, 0.0f);
        Owner o;
        o.safe = c.safe;
        o.action = c.action;
        o.speed = 4.0f;
        o.yaw = 1.0f;
        step(s, kBrannochItem, o, map);
        EXPECT_EQ(s.ridden, c.ridden);
        if (c.ridden) {
            EXPECT_EQ(s.position, o.position);
            EXPECT_FLOAT_EQ(s.speed, 4.0f);
            EXPECT_FLOAT_EQ(s.yaw, 1.0f);
        } else {
            EXPECT_NEAR(ground_distance(s.position, o.position), 1.36f, 1e-3f);
            EXPECT_FLOAT_EQ(s.position.y, 1.0f);
        }
    }
}

TEST(Companions, WalkingCompanionsArePutBackFarAwayAndWalkWhenNear) {
    const OxMap map = test::flat_map();
    CompanionSlot s = ws_companion_slot_new(3, 0.0f);
    Owner o;
    o.safe = true;
    step(s, kRediroItem, o, map);
    // 10 tiles behind: put at the side spot at once.
    s.position = o.position + glm::vec3(0.0f, 0.0f, -10.0f);
    step(s, kRediroItem, o, map);
    EXPECT_NEAR(ground_distance(s.position, o.position), 1.36f, 1e-3f);
    EXPECT_FALSE(s.moving);
    // 2.4 tiles away: walks there.
    s.position = o.position + glm::vec3(2.4f, 0.0f, 0.0f);
    step(s, kRediroItem, o, map);
    EXPECT_TRUE(s.moving);
    EXPECT_LT(ground_distance(s.position, o.position), 2.4f);
    step(s, kRediroItem, o, map, 60);
    EXPECT_NEAR(ground_distance(s.position, o.position), 1.36f, 0.2f);
}

TEST(Companions, APelloxBobsOnlyWhileWalking) {
    const OxMap map = test::flat_map(2.0f);
    Owner o;
    o.safe = true;
    CompanionSlot s = ws_companion_slot_new(5, 0.0f);
    step(s, kPelloxItem, o, map);
    s.position = o.position + glm::vec3(6.0f, 0.0f, 0.0f);
    float low = 1e9f, high = -1e9f;
    for (int i = 0; i < 40; ++i) {
        step(s, kPelloxItem, o, map);
        if (!s.moving) break;
        low = std::min(low, s.position.y - 2.0f);
        high = std::max(high, s.position.y - 2.0f);
    }
    EXPECT_GE(low, 0.005f - 1e-5f);
    EXPECT_LE(high, 0.045f + 1e-5f);
    step(s, kPelloxItem, o, map, 40);
    ASSERT_FALSE(s.moving);
    EXPECT_FLOAT_EQ(s.position.y, 2.0f);
}

TEST(Companions, TheRavenPerchesOnSafeCellsAndCirclesElsewhere) {
    const OxMap map = test::flat_map();
    Owner o;
    o.safe = true;
    o.yaw = 1.0f;
    CompanionSlot s = ws_companion_slot_new(9, 0.0f);
    step(s, kVivoDozevItem, o, map, 100);
    EXPECT_TRUE(s.perched);
    EXPECT_NEAR(s.yaw, 1.0f - 0.14f, 1e-4f);
    const float c = std::cos(o.yaw), sn = std::sin(o.yaw);
    EXPECT_NEAR(s.position.x, o.position.x - 0.24f * c + 0.04f * sn, 1e-4f);
    EXPECT_NEAR(s.position.y, o.position.y + 1.52f - 0.08f, 1e-4f);
    EXPECT_EQ(ws_pet_anim_clip(s, 0).clip, "Walk");

    // Away from safe cells it circles the anchor 0.98 above it, 1.18 with a mount shown.
    for (int32_t mount : {0, kBrannochItem}) {
        SCOPED_TRACE(mount);
        Owner open;
        open.mount = mount;
        open.anchor = kOwner + glm::vec3(0.0f, 2.0f, 0.0f);
        CompanionSlot r = ws_companion_slot_new(9, 0.0f);
        step(r, kVivoDozevItem, open, map);  // placed at its goal
        const float h = mount ? 1.18f : 0.98f;
        const float k = r.clock;
        EXPECT_FALSE(r.perched);
        EXPECT_NEAR(r.position.y, 2.0f - 0.16f + h + 0.16f * std::sin(3.1f * k), 0.05f);
        EXPECT_NEAR(r.position.x, kOwner.x + 1.62f * std::cos(1.55f * k), 0.05f);
    }
}

TEST(Companions, ARavenStrikeGoesOutAndComesBack) {
    const OxMap map = test::flat_map();
    Owner o;
    CompanionSlot s = ws_companion_slot_new(9, 0.0f);
    step(s, kVivoDozevItem, o, map, 40);
    const glm::vec3 start = s.position;
    s.strike_state = 1;
    s.strike_start = start;
    s.strike_point = kOwner + glm::vec3(4.0f, 0.0f, 3.0f);
    s.strike_timer = 0.68f;
    s.strike_length = 0.68f;
    // 0.52 of 0.68 s = 0.3536 s out: the raven is 0.85 above the strike point.
    for (float dt : {0.1f, 0.1f, 0.1f, 0.0536f}) step(s, kVivoDozevItem, o, map, 1, dt);
    EXPECT_NEAR(s.position.x, kOwner.x + 4.0f, 1e-3f);
    EXPECT_NEAR(s.position.z, kOwner.z + 3.0f, 1e-3f);
    EXPECT_NEAR(s.position.y, 0.85f, 1e-3f);
    EXPECT_EQ(ws_pet_anim_clip(s, 0).clip, "Attack1");
    for (int i = 0; i < 4; ++i) step(s, kVivoDozevItem, o, map, 1, 0.0816f);
    EXPECT_EQ(s.strike_state, 0u);
    EXPECT_FLOAT_EQ(s.strike_timer, 0.0f);

    // A strike point beyond 13.5 tiles is pulled in to 11.
    CompanionSlot far = ws_companion_slot_new(9, 0.0f);
    step(far, kVivoDozevItem, o, map, 40);
    far.strike_state = 1;
    far.strike_point = kOwner + glm::vec3(20.0f, 0.0f, 0.0f);
    far.strike_timer = 0.68f;
    far.strike_length = 0.68f;
    for (float dt : {0.1f, 0.1f, 0.1f, 0.0536f}) step(far, kVivoDozevItem, o, map, 1, dt);
    EXPECT_NEAR(far.position.x, kOwner.x + 11.0f, 1e-3f);
}

TEST(Companions, PetsFollowTheirShoulderSpotAndAreDeterministic) {
    const OxMap map = test::flat_map();
    Owner o;
    o.speed = 3.0f;
    CompanionSlot a = ws_companion_slot_new(11, 1.0f);
    CompanionSlot b = ws_companion_slot_new(11, 1.0f);
    for (int i = 0; i < 200; ++i) {
        o.position.x += 3.0f * kDt;
        step(a, kDemonItem, o, map);
        step(b, kDemonItem, o, map);
    }
    EXPECT_EQ(a.position, b.position);
    EXPECT_EQ(a.yaw, b.yaw);
    // The spring's goal trails a walking owner by damping × speed / stiffness = 5.6 × 3 / 11.5 tiles;
    // the pet has then made this frame's step of 3 × dt toward it.
    EXPECT_NEAR(o.position.x - a.position.x, 5.6f * 3.0f / 11.5f - 3.0f * kDt - 0.38f, 0.03f);
    o.speed = 0.0f;
    step(a, kDemonItem, o, map, 100);
    EXPECT_LT(glm::length(a.position - (o.position + glm::vec3(0.38f, 1.52f + 0.12f, -0.08f))), 0.05f);

    // Walking companions with the same seed wander alike too.
    Owner still;
    still.safe = true;
    CompanionSlot m1 = ws_companion_slot_new(0x51A71805u, 0.3f);
    CompanionSlot m2 = m1;
    step(m1, kBrannochItem, still, map, 600);
    step(m2, kBrannochItem, still, map, 600);
    EXPECT_EQ(m1.position, m2.position);
    EXPECT_EQ(m1.rng, m2.rng);
}

TEST(Companions, CellTestAndClips) {
    std::vector<uint8_t> grid(kOxMapCells, 0);
    grid[10 * 256 + 10] = 0x04;
    grid[10 * 256 + 11] = 0x01;  // safe only: usable
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        glm::vec2 point;
        bool blocked;
    };
    const Case cases[] = {{{10.5f, 10.5f}, true}, {{11.5f, 10.5f}, false}, {{0.5f, 10.5f}, true},
                          {{254.0f, 10.5f}, true}, {{nan, 10.5f}, true},  {{1e20f, 10.5f}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point.x);
        EXPECT_EQ(ws_pet_cell_blocked(grid, c.point), c.blocked);
    }
    // Past the end of a short grid: usable.
    const std::vector<uint8_t> short_grid(100, 0x0C);
    EXPECT_FALSE(ws_pet_cell_blocked(short_grid, {50.5f, 50.5f}));

    CompanionSlot s;
    s.item = kRediroItem;
    s.moving = true;
    s.speed = 3.0f;
    EXPECT_EQ(ws_pet_anim_clip(s, 0).clip, "Action");
    s.speed = 4.0f;
    EXPECT_EQ(ws_pet_anim_clip(s, 0).clip, "Walk");
    EXPECT_FLOAT_EQ(ws_pet_anim_clip(s, 0).speed, 1.05263158f);
    s.ridden = true;
    const PetClip attack = ws_pet_anim_clip(s, kOwnerCasting);
    EXPECT_EQ(attack.clip, "Attack1");
    EXPECT_FALSE(attack.loops);
    s.moving = false;
    s.ridden = false;
    EXPECT_EQ(ws_pet_anim_clip(s, 0).clip, "Idle");
}

}  // namespace
}  // namespace zo
