#include "world_sim/hostility.h"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "world_sim/remote_players.h"
#include "world_sim/support/synthetic_map.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

RemotePlayer player(int32_t id, uint64_t key = 77, const char* name = "Rival") {
    RemotePlayer p;
    p.record.player_id = id;
    p.record.character_key = key;
    p.record.name = name;
    p.record.hp = 100;
    p.record.max_hp = 100;
    p.position = {60.5f, 0.0f, 60.5f};
    return p;
}

TEST(Hostility, AttackRulesFirstMatchDecides) {
    const OxMap open = test::flat_map();
    OxMap safe_here = test::flat_map();
    test::set_cell_attribute(safe_here, 60, 60, kOxMapSafeZoneBit);
    using Tweak = std::function<void(HostilityContext&, RemotePlayer&)>;
    auto member = [](HostilityContext& c, RemotePlayer&) { c.party.push_back({77, 0}); };
    struct Case {
        const char* name;
        Tweak tweak;
        bool on_safe_cell;
        bool attackable;
    };
    const Case cases[] = {
        {"ordinary map, pk 0", [](auto&, auto&) {}, false, false},
        {"pk level 5", [](auto&, RemotePlayer& p) { p.record.pk_level = 5; }, false, true},
        {"pk level 4", [](auto&, RemotePlayer& p) { p.record.pk_level = 4; }, false, false},
        {"dead", [](auto&, RemotePlayer& p) { p.record.pk_level = 9, p.record.hp = 0; }, false, false},
        {"party member in the royale", [&](auto& c, auto& p) { member(c, p), c.effective_map_id = 95; }, true, true},
        {"royale flag", [&](auto& c, auto& p) { member(c, p), c.royale = true; }, false, true},
        {"party member, instance kind 0", [&](auto& c, auto& p) { member(c, p), c.instance_active = true; }, true, true},
        {"party member, instance kind 3", [&](auto& c, auto& p) { member(c, p), c.instance_active = true, c.instance_kind = 3; }, false, true},
        {"party member, instance kind 1", [&](auto& c, auto& p) { member(c, p), c.instance_active = true, c.instance_kind = 1; }, false, false},
        {"party member by id, kind 2", [](auto& c, auto&) { c.party.push_back({0, 5}), c.instance_active = true, c.instance_kind = 2; }, false, false},
        {"stranger, kind 2", [](auto& c, auto&) { c.instance_active = true, c.instance_kind = 2; }, true, true},
        {"kind 4, hero without a team", [](auto& c, auto&) { c.instance_active = true, c.instance_kind = 4; }, false, true},
        {"kind 4, other team", [](auto& c, auto&) { c.instance_active = true, c.instance_kind = 4, c.team_text = "red"; }, false, true},
        {"kind 5 falls through", [](auto& c, auto&) { c.instance_active = true, c.instance_kind = 5; }, false, false},
        {"safe cell", [](auto&, RemotePlayer& p) { p.record.pk_level = 9; }, true, false},
        {"no character key", [](auto&, RemotePlayer& p) { p.record.character_key = 0; }, false, true},
        {"no character key, safe cell", [](auto&, RemotePlayer& p) { p.record.character_key = 0; }, true, false},
        {"party member as duel opponent", [&](auto& c, auto& p) { member(c, p), c.duel_active = true, c.duel_opponent_id = 5; }, false, true},
        {"duel opponent by name", [](auto& c, auto&) { c.duel_active = true, c.duel_opponent_name = "  rIVAL "; }, false, true},
        {"party member", [&](auto& c, auto& p) { member(c, p), p.record.pk_level = 9; }, false, false},
        {"assassin and a contract", [](auto& c, auto&) { c.garb_on = true, c.faction = 2, c.contract_targets = {"RIVAL"}; }, false, true},
        {"assassin on a non-PvP zone", [](auto& c, auto&) { c.garb_on = true, c.faction = 2, c.contract_targets = {"rival"}, c.non_pvp_zone = true; }, false, false},
        {"hunter and an outlaw", [](auto& c, RemotePlayer& p) { c.garb_on = true, c.faction = 1, p.record.pk_level = 4; }, false, true},
        {"guild war", [](auto& c, RemotePlayer& p) { c.guild_war_active = true, c.enemy_guild = " Wolves ", p.record.guild_name = "wolves"; }, false, true},
        {"same guild, PvP zone", [](auto& c, RemotePlayer& p) { c.hero_guild = "Owls", p.record.guild_name = " owls", c.pvp_zone = true; }, false, false},
        {"PvP zone", [](auto& c, auto&) { c.pvp_zone = true; }, false, true},
        {"non-PvP zone, pk 9", [](auto& c, RemotePlayer& p) { c.non_pvp_zone = true, p.record.pk_level = 9; }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HostilityContext context;
        context.hero_position = {40.5f, 0.0f, 40.5f};
        std::vector<RemotePlayer> players = {player(5)};
        c.tweak(context, players[0]);
        EXPECT_EQ(can_attack_player(context, c.on_safe_cell ? safe_here : open, players, 5), c.attackable);
    }
    HostilityContext context;
    const std::vector<RemotePlayer> players = {player(5, 0)};
    EXPECT_FALSE(can_attack_player(context, open, players, 6));   // not listed
    EXPECT_FALSE(can_attack_player(context, open, players, 0));
    EXPECT_FALSE(can_attack_player(context, open, players, -5));
}

TEST(Hostility, TheHostileListFlagsEveryListedPlayer) {
    const OxMap map = test::flat_map();
    HostilityContext c;
    c.party.push_back({11, 0});
    c.hover_present = true;
    c.hover_player_id = 3;
    RemotePlayer friend_ = player(2, 11, "Friend");
    RemotePlayer outlaw = player(3, 12, "Outlaw");
    outlaw.record.pk_level = 6;
    RemotePlayer corpse = player(4, 13, "Corpse");
    corpse.record.hp = 0;
    const std::vector<RemotePlayer> players = {player(0), friend_, outlaw, player(-9), corpse};
    std::vector<HostileTarget> list = build_hostile_targets(c, map, players);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].entity_id, -2);
    EXPECT_EQ(list[0].protected_member, 1);
    EXPECT_EQ(list[0].attackable, 0);
    EXPECT_EQ(list[1].entity_id, -3);
    EXPECT_EQ(list[1].attackable, 1);
    EXPECT_EQ(list[1].hovered, 1);
    EXPECT_EQ(list[2].alive, 0);
    EXPECT_EQ(list[2].attackable, 0);

    // In an all-hostile mode, and for the duel opponent, nobody is protected.
    c.royale = true;
    list = build_hostile_targets(c, map, players);
    EXPECT_EQ(list[0].protected_member, 0);
    EXPECT_EQ(list[0].attackable, 1);
    c.royale = false;
    c.duel_active = true;
    c.duel_opponent_name = "friend";
    list = build_hostile_targets(c, map, players);
    EXPECT_EQ(list[0].protected_member, 0);
    EXPECT_EQ(list[0].attackable, 1);
}

TEST(Hostility, TheWorldFeedsTheRulesAndTheHerosList) {
    WorldState w;
    w.map = test::flat_map();
    w.hero.position = {60.5f, 0.0f, 62.5f};
    RemotePlayer p = player(5);
    w.remote_players.push_back(p);
    EXPECT_FALSE(ws_can_attack_player(w, 5));
    w.duel.duel_active = true;
    w.duel.opponent_id = 5;
    EXPECT_TRUE(ws_can_attack_player(w, 5));
    EXPECT_TRUE(ws_can_attack_player(w, w.remote_players[0]));
    w.hovered_player = HoverId32{true, 5};
    ws_refresh_hostile_targets(w);
    ASSERT_EQ(w.hero.hostile_targets.size(), 1u);
    EXPECT_EQ(w.hero.hostile_targets[0].hovered, 1);
    EXPECT_EQ(w.hero.hostile_targets[0].attackable, 1);
}

}  // namespace
}  // namespace zo
