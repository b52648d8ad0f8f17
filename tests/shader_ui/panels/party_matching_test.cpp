#include "shader_ui/panels/party_matching.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "world_sim/world_state.h"

namespace zo {
namespace {

PartyMember party_member(const char* name, uint8_t class_id, int32_t map_id, int32_t x, int32_t y, int32_t hp = 100) {
    PartyMember m;
    m.name = name;
    m.class_id = class_id;
    m.map_id = map_id;
    m.pos_x = x;
    m.pos_y = y;
    m.hp = hp;
    return m;
}

// The hero "Hero" on map 3 at tile (100, 100), in a party.
struct PartySummary : ::testing::Test {
    std::unique_ptr<WorldState> world = std::make_unique<WorldState>();
    void SetUp() override {
        world->local_player.name = "Hero";
        world->hero.map_id = 3;
        world->hero.position = {100.7f, 0.0f, 100.2f};
        world->party.in_party = true;
    }
    PartyExpSummary summary() const { return party_exp_bonus_summary(*world); }
};

TEST_F(PartySummary, NotInAPartyIsAllZero) {
    EXPECT_EQ(summary(), PartyExpSummary{});  // in the party, but nobody listed
    world->party.members = {party_member("hero", 1, 3, 100, 100)};
    world->party.in_party = false;
    EXPECT_EQ(summary(), PartyExpSummary{});
}

TEST_F(PartySummary, AloneTakesTheWholeShare) {
    world->party.members = {party_member("HERO", 1, 9, 0, 0, 0)};  // the own row counts wherever it is
    const PartyExpSummary s = summary();
    EXPECT_EQ(s.member_count, 1u);
    EXPECT_EQ(s.in_range, 1u);
    EXPECT_EQ(s.bonus_percent, 0);
    EXPECT_EQ(s.share_percent, 100);
    EXPECT_EQ(s.range, 10);
    EXPECT_FALSE(s.gold_party);
}

TEST_F(PartySummary, DefaultTableAndItsGoldBonus) {
    struct Case { uint8_t second_class; int32_t bonus; int32_t share; bool gold; };
    const Case cases[] = {{2, 80, 90, true}, {1, 50, 75, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int{c.second_class});
        world->party.members = {party_member("Hero", 1, 3, 100, 100), party_member("Near", c.second_class, 3, 104, 103),
                                party_member("Away", 4, 8, 100, 100)};
        const PartyExpSummary s = summary();
        EXPECT_EQ(s.member_count, 3u);
        EXPECT_EQ(s.in_range, 2u);
        EXPECT_EQ(s.bonus_percent, c.bonus);
        EXPECT_EQ(s.share_percent, c.share);
        EXPECT_EQ(s.gold_party, c.gold);
    }
}

TEST_F(PartySummary, EveryoneSharingTakesTheFullPartyFigure) {
    // No server table: the full-party bonus, 0 when the server sent none, although the same party
    // with one member away would get the default 50 (+30 gold).
    world->party.members = {party_member("Hero", 1, 3, 100, 100), party_member("Near", 2, 3, 101, 101)};
    EXPECT_EQ(summary().bonus_percent, 0);
    EXPECT_EQ(summary().share_percent, 50);
    world->party.aux_bonus = 120;
    EXPECT_EQ(summary().bonus_percent, 120);
    EXPECT_EQ(summary().share_percent, 110);
    world->party.aux_bonus = -40;
    EXPECT_EQ(summary().bonus_percent, 0);
}

TEST_F(PartySummary, ServerTableAndGoldBonus) {
    world->party.members = {party_member("Hero", 1, 3, 100, 100), party_member("Near", 2, 3, 101, 101)};
    world->party.distinct_override = true;
    world->party.size_bonus = {0, 40, 0, 0, 0, 0, 0};
    world->party.set_bonus = 25;
    PartyExpSummary s = summary();
    EXPECT_EQ(s.bonus_percent, 65);
    EXPECT_EQ(s.share_percent, 83);  // (165 + 1) / 2
    EXPECT_TRUE(s.server_gold_party);

    // A gold bonus alone counts as a table; negative values count as 0.
    world->party.size_bonus = {0, -10, 0, 0, 0, 0, 0};
    EXPECT_EQ(summary().bonus_percent, 25);
    world->party.set_bonus = -5;
    world->party.size_bonus[3] = 9;  // a table, but not for two members
    EXPECT_EQ(summary().bonus_percent, 0);

    // Huge server values do not overflow.
    world->party.size_bonus[1] = std::numeric_limits<int32_t>::max();
    world->party.set_bonus = std::numeric_limits<int32_t>::max();
    s = summary();
    EXPECT_EQ(s.bonus_percent, std::numeric_limits<int32_t>::max());
    EXPECT_GT(s.share_percent, 0);
}

TEST_F(PartySummary, WhoShares) {
    // Hero's cell is (100, 100); range 10 (server 0).
    world->party.members = {
        party_member("Hero", 0, 3, 0, 0, 0),        // the hero: always, even at 0 HP
        party_member("AtRange", 1, 3, 110, 100),    // exactly 10: out
        party_member("Inside", 2, 3, 107, 107),     // 9.9 -> 9: in
        party_member("Dead", 3, 3, 100, 100, 0),    // 0 HP: out
        party_member("OtherMap", 4, 4, 100, 100),   // out
        party_member("Fifth", 5, 3, 100, 101),      // in
        party_member("Sixth", 6, 3, 100, 101),      // in
        party_member("Eighth", 7, 3, 100, 100),     // not looked at
    };
    PartyExpSummary s = summary();
    EXPECT_EQ(s.member_count, 8u);
    EXPECT_EQ(s.in_range, 4u);
    EXPECT_TRUE(s.gold_party);
    EXPECT_EQ(s.bonus_percent, 30 + 160);

    world->party.share_range = 11;  // AtRange now shares
    EXPECT_EQ(summary().in_range, 5u);
    world->party.share_range = -3;
    EXPECT_EQ(summary().range, 10);

    // A NaN position is the cell (0, 0): only the hero's own row is near it.
    world->hero.position.x = std::nanf("");
    world->hero.position.z = std::nanf("");
    world->party.members[1].pos_x = 0;
    world->party.members[1].pos_y = 0;
    s = summary();
    EXPECT_EQ(s.in_range, 2u);
}

TEST_F(PartySummary, ClassesAboveThirtyAreOneClass) {
    world->party.members = {party_member("Hero", 31, 3, 100, 100), party_member("Near", 200, 3, 100, 100)};
    EXPECT_FALSE(summary().gold_party);
    world->party.members[1].class_id = 30;
    EXPECT_TRUE(summary().gold_party);
}

}  // namespace
}  // namespace zo
