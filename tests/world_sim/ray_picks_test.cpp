#include "world_sim/ray_picks.h"

#include <cmath>

#include <gtest/gtest.h>

namespace zo {
namespace {

WorldEntity target(int32_t id, float x, float z, float scale = 1.0f) {
    WorldEntity e;
    e.id = id;
    e.is_monster = 1;
    e.hp = 10;
    e.max_hp = 10;
    e.scale = scale;
    e.pick_radius = 0.46f;
    e.position = {x, 0.0f, z};
    return e;
}

// A ray along +x at body height through z = 10.5.
Ray ray_from(float x) { return Ray{{x, 0.95f, 10.5f}, {1.0f, 0.0f, 0.0f}}; }

TEST(PickEntityOnRay, NearestHitInFrontWithinViewRange) {
    const glm::vec2 hero(10.5f, 10.5f);
    std::vector<WorldEntity> list = {target(1, 16.5f, 10.5f), target(2, 13.5f, 10.5f), target(3, 13.5f, 10.5f)};
    EntityRayHit hit = ws_pick_entity_on_ray(list, hero, ray_from(10.0f));
    EXPECT_TRUE(hit.found);
    EXPECT_EQ(hit.id, 2);  // nearer than 1, and first of the tie with 3

    list[1].state = kEntityDying;
    list[2].hp = 0;
    EXPECT_EQ(ws_pick_entity_on_ray(list, hero, ray_from(10.0f)).id, 1);

    // Behind the origin or within 0.2 tiles of it: ignored.
    EXPECT_FALSE(ws_pick_entity_on_ray(list, hero, ray_from(17.5f)).found);
    EXPECT_FALSE(ws_pick_entity_on_ray(list, hero, ray_from(16.5f - 0.67f - 0.1f)).found);

    // Beyond 15.5 tiles of the hero even when the ray hits it.
    EXPECT_FALSE(ws_pick_entity_on_ray(list, glm::vec2(-0.5f, 10.5f), ray_from(10.0f)).found);
    // A NaN position is never a hit.
    list[0].position.x = std::nanf("");
    EXPECT_FALSE(ws_pick_entity_on_ray(list, hero, ray_from(10.0f)).found);
}

}  // namespace
}  // namespace zo

namespace zo {
namespace {

RemotePlayer player_at(int32_t id, glm::vec3 position) {
    RemotePlayer p;
    p.record.player_id = id;
    p.position = position;
    return p;
}

TEST(PickRemotePlayer, BodyReachTiesRangeAndBadRays) {
    const glm::vec3 hero(10.0f, 0.0f, 10.0f);
    const std::vector<RemotePlayer> pair = {player_at(3, {15.0f, 0.0f, 10.0f}), player_at(4, {15.0f, 0.0f, 10.0f})};
    struct Case {
        const char* name;
        float height;
        bool hit;
    };
    const Case cases[] = {{"2.6 above the feet", 2.6f, true}, {"2.8 above", 2.8f, false}, {"at the feet", 0.0f, true},
                          {"0.7 below", -0.7f, true},          {"0.8 below", -0.8f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HoverId32 hit = ws_pick_on_ray(pair, hero, {10.0f, c.height, 10.0f}, {2.0f, 0.0f, 0.0f});
        EXPECT_EQ(hit.found, c.hit);
        if (c.hit) {
            EXPECT_EQ(hit.id, 3u);  // the earlier of the two at the same distance
        }
    }
    // The nearer along the ray wins whatever the list order.
    const std::vector<RemotePlayer> row = {player_at(5, {18.0f, 0.0f, 10.0f}), player_at(6, {14.0f, 0.0f, 10.0f})};
    EXPECT_EQ(ws_pick_on_ray(row, hero, {10.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 0.0f}).id, 6u);
    // Beyond 15.5 tiles of the hero, ids of 0 or below, and rays without a direction pick nothing.
    EXPECT_FALSE(ws_pick_on_ray(row, {40.0f, 0.0f, 10.0f}, {10.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 0.0f}).found);
    const std::vector<RemotePlayer> nobody = {player_at(0, {14.0f, 0.0f, 10.0f}), player_at(-2, {14.0f, 0.0f, 10.0f})};
    EXPECT_FALSE(ws_pick_on_ray(nobody, hero, {10.0f, 1.0f, 10.0f}, {1.0f, 0.0f, 0.0f}).found);
    EXPECT_FALSE(ws_pick_on_ray(row, hero, {10.0f, 1.0f, 10.0f}, {0.0f, 0.0f, 0.0f}).found);
    EXPECT_FALSE(ws_pick_on_ray(row, hero, {10.0f, 1.0f, 10.0f}, {NAN, 0.0f, 0.0f}).found);
}

}  // namespace
}  // namespace zo
