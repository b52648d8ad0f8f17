#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net_protocol/wire/wire_samples.h"
#include "world_sim/support/packet_feed.h"

namespace zo {
namespace {

using test::FedWorld;

ServerPacket moves(std::vector<EntityMove> list) {
    ServerPacket p = test::packet("ENTITY_MOVES");
    p.entity_moves = std::move(list);
    return p;
}

EntityMove own(int32_t x, int32_t y, std::string kind, int32_t ms = 250, int32_t dest_x = 0, int32_t dest_y = 0) {
    return EntityMove{0, dest_x, dest_y, x, y, 0, std::move(kind), ms};
}

// A hero standing at the centre of cell (x, y), known to the server there, with the helper on.
void stand(FedWorld& f, int32_t x, int32_t y) {
    f.world.hero.position = {x + 0.5f, 0.0f, y + 0.5f};
    f.world.local_player.cell_x = x;
    f.world.local_player.cell_y = y;
    f.world.local_player.helper_running = true;
}

TEST(EntityMoveSync, WarpTargetsTheClampedCellAndStoresTheCellAsSent) {
    FedWorld f;
    stand(f, 100, 100);
    f.world.hero.path = {{5.0f, 5.0f}};
    f.world.hero.action_time = 0.4f;
    f.world.hero.walking_to_tile = 1;
    f.receive(moves({own(0, 300, "Warp")}));
    const HeroState& hero = f.world.hero;
    EXPECT_EQ(hero.move_target.moving, 1u);
    EXPECT_EQ(hero.move_target.point, glm::vec3(1.5f, 0.0f, 254.5f));
    EXPECT_TRUE(hero.path.empty());
    EXPECT_EQ(hero.action_time, 0.0f);
    EXPECT_EQ(hero.walking_to_tile, 0);
    EXPECT_EQ(f.world.local_player.cell_x, 0);
    EXPECT_EQ(f.world.local_player.cell_y, 300);
}

TEST(EntityMoveSync, OnlyTheKnownKindsMoveALivingHero) {
    struct Case {
        const char* kind;
        bool helper_running;
        bool dead;
        bool moves;
    };
    const Case cases[] = {
        {"Warp", true, false, true},        {"Teleport", false, false, true}, {"Helper", true, false, true},
        {"HelperWalk", true, false, true},  {"Helper", false, false, false},  {"helperX", true, false, false},
        {"warp", true, false, false},       {"Warp ", true, false, false},    {"Help", true, false, false},
        {"Walk", true, false, false},       {"Warp", true, true, false},      {"Helper", true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + (c.dead ? " dead" : ""));
        FedWorld f;
        stand(f, 100, 100);
        f.world.local_player.helper_running = c.helper_running;
        if (c.dead) f.world.hero.action_state = kHeroActionDead;
        f.receive(moves({own(101, 100, c.kind)}));
        EXPECT_EQ(f.world.hero.move_target.moving, c.moves ? 1u : 0u);
        EXPECT_EQ(f.world.local_player.cell_x, c.moves ? 101 : 100);
    }
}

TEST(EntityMoveSync, HelperStepSpeedAndStepTime) {
    struct Case {
        int32_t x, y, ms;
        float old_speed, speed, step_time;
    };
    const Case cases[] = {
        {101, 100, 250, 0.0f, 4.0f, 0.8f},          // one tile in 0.25 s
        {101, 101, 250, 0.0f, 4.8f, 0.8f},          // a diagonal, 5.66 clamped
        {101, 100, 150, 3.0f, 3.0f, 0.75f},         // too quick to measure
        {101, 100, 500, 3.0f, 0.65f * 3.0f + 0.35f * 2.4f, 1.05f},  // 2.0 clamped to 2.4, blended
        {102, 100, 250, 3.0f, 3.0f, 0.8f},          // two tiles: no speed
        {100, 100, 250, 3.0f, 3.0f, 0.8f},          // no step
        {101, 100, 2000, 0.0f, 2.4f, 1.35f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " in " << c.ms);
        FedWorld f;
        stand(f, 100, 100);
        f.world.hero.helper_speed = c.old_speed;
        f.receive(moves({own(c.x, c.y, "Helper", c.ms)}));
        EXPECT_EQ(f.world.hero.helper_moving, 1);
        EXPECT_FLOAT_EQ(f.world.hero.helper_speed, c.speed);
        EXPECT_FLOAT_EQ(f.world.hero.helper_step_time, c.step_time);
    }
}

TEST(EntityMoveSync, HelperFarBehindSnapsToTheTile) {
    FedWorld f;
    stand(f, 100, 100);
    f.world.local_player.cell_x = 106;
    f.receive(moves({own(107, 100, "Helper", 250, 120, 100)}));
    const HeroState& hero = f.world.hero;
    EXPECT_EQ(hero.position, glm::vec3(107.5f, 0.0f, 100.5f));
    ASSERT_EQ(hero.path.size(), 1u);
    EXPECT_EQ(hero.path[0], glm::vec2(120.5f, 100.5f));
    EXPECT_EQ(hero.move_target.point, glm::vec3(120.5f, 0.0f, 100.5f));

    // Without a destination (or with the own tile as destination) the hero just stands there.
    FedWorld g;
    stand(g, 100, 100);
    g.world.hero.move_target = {1, {}};
    g.receive(moves({own(107, 100, "Helper", 250, 107, 100)}));
    EXPECT_TRUE(g.world.hero.path.empty());
    EXPECT_EQ(g.world.hero.move_target.moving, 0u);
}

TEST(EntityMoveSync, HelperStepsExtendThePathAndPassedPointsArePruned) {
    FedWorld f;
    stand(f, 10, 10);
    HeroState& hero = f.world.hero;
    f.receive(moves({own(11, 10, "Helper")}));
    EXPECT_EQ(hero.path, (std::vector<glm::vec2>{{11.5f, 10.5f}}));
    f.receive(moves({own(12, 10, "Helper")}));
    EXPECT_EQ(hero.path, (std::vector<glm::vec2>{{11.5f, 10.5f}, {12.5f, 10.5f}}));
    EXPECT_EQ(hero.move_target.point, glm::vec3(11.5f, 0.0f, 10.5f));

    hero.position = {11.4f, 0.0f, 10.5f};  // nearly at the first point
    f.receive(moves({own(13, 10, "Helper")}));
    EXPECT_EQ(hero.path, (std::vector<glm::vec2>{{12.5f, 10.5f}, {13.5f, 10.5f}}));
    EXPECT_EQ(hero.move_target.point, glm::vec3(12.5f, 0.0f, 10.5f));

    // A step back to a point already on the path cuts the path there.
    f.receive(moves({own(12, 10, "Helper")}));
    EXPECT_EQ(hero.path, (std::vector<glm::vec2>{{12.5f, 10.5f}}));
}

TEST(EntityMoveSync, BlockedStraightLineFallsBackToTheSegmentWhenNoPathIsFound) {
    FedWorld f;
    stand(f, 10, 10);
    test::set_cell_attribute(f.world.map, 13, 10, kOxMapBlockedMask);
    f.receive(moves({own(13, 10, "Helper")}));
    EXPECT_EQ(f.world.hero.path, (std::vector<glm::vec2>{{13.5f, 10.5f}}));
}

TEST(EntityMoveSync, OtherPlayersAndTheOwnIdUntilTheServerNamesIt) {
    FedWorld f;
    PlayerRecord other = test::sample_player(1);
    other.player_id = 42;
    f.world.remote_players.push_back(ws_remote_player_from_wire(other, f.world.map));
    stand(f, 100, 100);

    // A listed player's move goes to that player.
    f.receive(moves({EntityMove{-42, 0, 0, 30, 30, 1, "Walk", 300}}));
    EXPECT_EQ(f.world.remote_players[0].record.cell_x, 30);
    EXPECT_EQ(f.world.remote_players[0].record.cell_y, 30);
    EXPECT_EQ(f.world.local_player.player_id, 0);

    // The own id is 0: the first unknown player is taken for the own character and its warp moves
    // the hero; a later unknown player is ignored.
    f.receive(moves({EntityMove{-7, 0, 0, 50, 60, 0, "Warp", 0}, EntityMove{-8, 0, 0, 70, 80, 0, "Warp", 0}}));
    EXPECT_EQ(f.world.local_player.player_id, 7);
    EXPECT_EQ(f.world.local_player.cell_x, 50);
    EXPECT_EQ(f.world.hero.move_target.point, glm::vec3(50.5f, 0.0f, 60.5f));
    f.receive(moves({EntityMove{-7, 0, 0, 51, 60, 0, "Warp", 0}}));
    EXPECT_EQ(f.world.local_player.cell_x, 51);

    // INT32_MIN names nobody: it is neither adopted nor taken for the own hero.
    FedWorld g;
    stand(g, 100, 100);
    g.receive(moves({EntityMove{INT32_MIN, 0, 0, 50, 60, 0, "Warp", 0}}));
    EXPECT_EQ(g.world.local_player.player_id, 0);
    EXPECT_EQ(g.world.local_player.cell_x, 100);
}

}  // namespace
}  // namespace zo
