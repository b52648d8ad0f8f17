// The other-players pass through the scene harness: cull, anchors, cape slots, hover, the dancer,
// companions and their write-back, the status code that must not leak, the GM mark and pruning.
#include "render_engine/engine/scene/actors/other_players.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "render_engine/engine/scene/actors/pets_and_mounts.h"
#include "scene_harness.h"
#include "tests/support/allocation_counter.h"
#include "vfs_pack/asset_path.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kOthersBladeParts{
    "characters/DarkKnight/BladeMaster_Helm.oxmesh", "characters/DarkKnight/BladeMaster_Armor.oxmesh",
    "characters/DarkKnight/BladeMaster_Pants.oxmesh", "characters/DarkKnight/BladeMaster_Gloves.oxmesh",
    "characters/DarkKnight/BladeMaster_Boots.oxmesh"};
constexpr glm::vec3 kOthersHero{100.0f, 0.0f, 100.0f};
constexpr float kOthersTol = 1e-4f;

// Planes that keep everything, except the one facing +z through the hero when `behind_culls`.
std::array<glm::vec4, 6> open_planes(bool behind_culls) {
    std::array<glm::vec4, 6> p;
    p.fill(glm::vec4(0.0f, 1.0f, 0.0f, 1000.0f));
    if (behind_culls) p[4] = glm::vec4(0.0f, 0.0f, 1.0f, -kOthersHero.z);
    return p;
}

struct OtherPlayers : ::testing::Test {
    test::SceneHarness h;
    std::vector<uint32_t> drawn;

    void SetUp() override {
        h.set_map();
        for (std::string_view p : kOthersBladeParts) h.add_mesh(p);
        h.e->world.hero.position = kOthersHero;
    }
    RemotePlayer& add_player(int32_t id, glm::vec3 at) {
        RemotePlayer p;
        p.record.player_id = id;
        p.record.class_name = "Wanderer";  // no catalog entry: the default parts at scale 1.06
        p.position = at;
        h.e->world.remote_players.push_back(std::move(p));
        return h.e->world.remote_players.back();
    }
    void pass(bool no_cull = false, bool behind_culls = false) {
        h.begin_frame();
        drawn.clear();
        scene_draw_other_players(*h.e, 10.0f, no_cull, open_planes(behind_culls), drawn);
    }
    bool drew(int32_t id) const {
        return h.keyed(other_player_key_base(id), 0, kOthersBladeParts[0]);
    }
};

TEST_F(OtherPlayers, CullByPlanesThenRange) {
    struct Case {
        const char* name;
        glm::vec3 at;
        bool no_cull;
        bool drawn;
    };
    const Case cases[] = {
        {"in front, near", kOthersHero + glm::vec3(0, 0, 5), false, true},
        {"behind within 15.5", kOthersHero + glm::vec3(0, 0, -8), false, false},
        {"behind within 15.5, no cull", kOthersHero + glm::vec3(0, 0, -8), true, true},
        {"inside the 4.9 slack", kOthersHero + glm::vec3(0, 0, -4.8f), false, true},
        {"16 away in front", kOthersHero + glm::vec3(16, 0, 0.5f), false, false},
        {"16 away, no cull", kOthersHero + glm::vec3(0, 0, 16), true, false},
        {"not a number", glm::vec3(std::nanf(""), 0, 100), true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.e->world.remote_players.clear();
        RemotePlayer& p = add_player(7, c.at);
        p.overhead_anchor = glm::vec3(1.0f);
        p.head_anchor = glm::vec3(1.0f);
        p.bone_points_a = std::array<glm::vec3, 4>{};
        pass(c.no_cull, true);
        EXPECT_EQ(drew(7), c.drawn);
        const RemotePlayer& q = h.e->world.remote_players[0];
        EXPECT_EQ(q.overhead_anchor.has_value(), c.drawn);
        EXPECT_EQ(q.head_anchor.has_value(), c.drawn);
        if (!c.drawn) {
            EXPECT_TRUE(q.bone_points_a.has_value());  // a culled player keeps its bone points
        }
    }
}

TEST_F(OtherPlayers, AnchorsWithoutTheRig) {
    h.e->assets.rig_registry.clear();
    RemotePlayer& p = add_player(7, kOthersHero + glm::vec3(0.0f, 0.5f, 3.0f));
    p.state = kRemotePlayerSeated;
    pass();
    const RemotePlayer& q = h.e->world.remote_players[0];
    const glm::vec3 model = kOthersHero + glm::vec3(0.0f, 0.5f, 3.0f);
    // Sixty identity bones: bone 20 sits at the origin, so the head anchor is M (0, 0.205, 0).
    ASSERT_TRUE(q.head_anchor);
    EXPECT_NEAR(glm::distance(*q.head_anchor, model + glm::vec3(0.0f, 0.205f * 1.06f, 0.0f)), 0.0f, kOthersTol);
    ASSERT_TRUE(q.bone_points_a && q.bone_points_b);
    for (glm::vec3 b : *q.bone_points_a) EXPECT_NEAR(glm::distance(b, model), 0.0f, kOthersTol);
    for (glm::vec3 b : *q.bone_points_b) EXPECT_NEAR(glm::distance(b, model), 0.0f, kOthersTol);
    // Over-head: (clamp(1.88 - 1.614, 0.23, 0.34) + 1.614) * 1.06 = 1.9928, less 0.36 * 1.06 seated.
    ASSERT_TRUE(q.overhead_anchor);
    EXPECT_NEAR(q.overhead_anchor->y, 0.5f + 1.9928f - 0.3816f, kOthersTol);
}

TEST_F(OtherPlayers, CapeSlots) {
    auto caped = [&](int32_t id, float dx) -> RemotePlayer& {
        RemotePlayer& p = add_player(id, kOthersHero + glm::vec3(dx, 0.0f, 2.0f));
        p.record.wings_code = "Cape";
        return p;
    };
    caped(0, 1.0f);
    caped(INT_MIN, 1.0f);
    pass();
    EXPECT_EQ(h.e->other_player_cape_ids, (std::array<int32_t, 16>{}));  // ids 0 and below get none
    EXPECT_TRUE(drawn.empty());

    h.e->world.remote_players.clear();
    caped(3, 1.0f);
    caped(19, 2.0f);  // equal mod 16: both get a slot while slots are free
    pass();
    EXPECT_EQ(h.e->other_player_cape_ids[0], 3);
    EXPECT_EQ(h.e->other_player_cape_ids[1], 19);
    EXPECT_EQ(drawn, (std::vector<uint32_t>{static_cast<uint32_t>(-3), static_cast<uint32_t>(-19)}));

    // All sixteen held: a newcomer takes slot id & 15.
    h.e->world.remote_players.clear();
    pass();  // nobody drawn: every slot goes free
    EXPECT_EQ(h.e->other_player_cape_ids, (std::array<int32_t, 16>{}));
    for (int32_t id = 1; id <= 16; ++id) caped(id * 2, 0.1f * static_cast<float>(id));
    pass();
    for (int32_t n = 0; n < 16; ++n) EXPECT_NE(h.e->other_player_cape_ids[n], 0);
    // Id 32 (slot 15) leaves as 37 arrives: its slot is still held this frame, so 37 takes slot
    // 37 & 15 = 5 from id 12, and slot 15 is freed at the end.
    h.e->world.remote_players.pop_back();
    caped(37, 3.0f);
    pass();
    EXPECT_EQ(h.e->other_player_cape_ids[5], 37);
    EXPECT_EQ(h.e->other_player_cape_ids[15], 0);

    // Undrawn players lose their slots at the end of the frame.
    h.e->world.remote_players.resize(1);
    const int32_t kept = h.e->world.remote_players[0].record.player_id;
    pass();
    int held = 0;
    for (int32_t id : h.e->other_player_cape_ids)
        if (id != 0) {
            ++held;
            EXPECT_EQ(id, kept);
        }
    EXPECT_EQ(held, 1);
}

TEST_F(OtherPlayers, ANewcomerTakingAHeldCapeSlotStartsItsClothOver) {
    OxWingDef cloak;
    cloak.code = "Cloak";
    cloak.is_cape = true;
    OxCapeStripDef strip;
    strip.label = "Back";
    strip.cols = 4;
    strip.rows = 5;
    strip.width_m = 0.6f;
    strip.height_m = 1.0f;
    strip.wind_scale = 1.0f;
    cloak.cape_strips = {strip};
    h.e->assets.character_catalog.wings.push_back(cloak);
    for (int32_t id = 1; id <= 16; ++id)
        add_player(id * 2, kOthersHero + glm::vec3(0.1f * static_cast<float>(id), 0.0f, 2.0f)).record.wings_code = "Cloak";
    pass();
    pass();
    const CharacterCapeState& five = h.e->cape_slots[5 + kOtherPlayerCapeFirstState];
    ASSERT_EQ(h.e->other_player_cape_ids[5], 12);
    ASSERT_EQ(five.key, "Cloak");

    // 37 takes slot 5 after 12 drew into it this frame, 0.3 tiles from 37. Kept, the cloth would
    // follow 12's body by that step; started over, it is built where 37 stands, with no step.
    h.e->world.remote_players.pop_back();
    add_player(37, kOthersHero + glm::vec3(0.9f, 0.0f, 2.0f)).record.wings_code = "Cloak";
    pass();
    EXPECT_EQ(h.e->other_player_cape_ids[5], 37);
    EXPECT_EQ(five.key, "Cloak");
    EXPECT_EQ(five.last_body_delta, glm::vec3(0.0f));
    EXPECT_NEAR(five.last_body_position.x, kOthersHero.x + 0.9f, 1e-4f);
}

TEST_F(OtherPlayers, HoverValue) {
    add_player(7, kOthersHero + glm::vec3(1.0f, 0.0f, 2.0f));
    add_player(8, kOthersHero + glm::vec3(-1.0f, 0.0f, 2.0f));
    WorldState& w = h.e->world;
    struct Case {
        const char* name;
        bool hovered;
        bool duel;
        int32_t opponent;
        float seven, eight;
    };
    const Case cases[] = {
        {"nobody hovered", false, false, 0, 0.0f, 0.0f},
        {"hovered", true, false, 0, 2.0f, 0.0f},
        {"hovered duel opponent", true, true, 7, 1.0f, 0.0f},
        {"hovered, the duel is with another", true, true, 8, 2.0f, 0.0f},
        {"duel over", true, false, 7, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.hovered_player = {c.hovered, 7};
        w.duel.duel_active = c.duel;
        w.duel.opponent_id = c.opponent;
        EXPECT_FLOAT_EQ(other_player_hover_value(w, 7), c.seven);
        pass();
        const auto& recs = h.e->frame_setup.scene.records;
        ASSERT_FALSE(recs.empty());
        EXPECT_FLOAT_EQ(h.e->frame_lists.model_draw_slots.at(recs.front().draw_slot).ancient_color.w, c.seven);
        EXPECT_FLOAT_EQ(h.e->frame_lists.model_draw_slots.at(recs.back().draw_slot).ancient_color.w, c.eight);
        EXPECT_FLOAT_EQ(h.e->actor_hover, 0.0f);
    }
}

TEST(OtherPlayerCompanions, Slots) {
    struct Case {
        const char* name;
        int32_t item1, item2, item3;
        const char* offhand;
        bool dancing, dead;
        bool companion, horse, raven;
    };
    const Case cases[] = {
        {"nothing", 0, 0, 0, "", false, false, false, false, false},
        {"pet", 1801, 0, 0, "", false, false, true, false, false},
        {"horse", 0, 1805, 0, "", false, false, false, true, false},
        {"horse is the companion already", 1805, 1805, 0, "", false, false, true, false, false},
        {"horse slot with another item", 0, 1803, 0, "", false, false, false, false, false},
        {"raven slot", 1803, 0, 1806, "", false, false, true, false, true},
        {"raven in the off hand", 0, 0, 0, " DarkRAVEN ", false, false, false, false, true},
        {"raven is the companion", 1806, 0, 1806, "darkraven", false, false, true, false, false},
        {"dancing", 1801, 1805, 1806, "", true, false, false, false, false},
        {"dead", 1801, 1805, 1806, "", false, true, false, false, false},
        {"negative item", -5, 0, 0, "", false, false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerRecord r;
        r.companion_item_1 = c.item1;
        r.companion_item_2 = c.item2;
        r.companion_item_3 = c.item3;
        r.offhand_code = c.offhand;
        const OtherPlayerCompanions got = other_player_companions(r, c.dancing, c.dead);
        EXPECT_EQ(got.companion, c.companion);
        EXPECT_EQ(got.horse, c.horse);
        EXPECT_EQ(got.raven, c.raven);
    }
}

TEST_F(OtherPlayers, CompanionKeysAndPerchWriteBack) {
    const std::string raven = "items/pets/mounts/DarkSpirit/darkspirit.oxmesh";
    const std::string horse = "items/pets/mounts/DarkHorseMount/darkhorsemount.oxmesh";
    const std::string angel = "items/pets/GuardianAngel/guardianangel.oxmesh";
    h.add_mesh(raven);
    h.add_mesh(horse);
    h.add_mesh(angel);
    RemotePlayer& p = add_player(9, kOthersHero + glm::vec3(0.0f, 0.0f, 3.0f));
    p.record.companion_item_1 = 1801;
    p.record.companion_item_2 = 1805;
    p.record.companion_item_3 = 1806;
    pass();
    const uint64_t base = other_player_key_base(9);
    EXPECT_TRUE(h.keyed((base + 8) ^ (1801 | 0x180000), 0, angel));
    EXPECT_TRUE(h.keyed((base + 11) ^ (1805 | 0x180000), 0, horse));
    EXPECT_TRUE(h.keyed((base + 10) ^ (1806 | 0x180000), 0, raven));
    // The raven without a world state of its own gives its point back.
    const RemotePlayer& q = h.e->world.remote_players[0];
    ASSERT_TRUE(q.companion_anchor && q.second_anchor);

    // A raven the world flies itself keeps its own point.
    RemotePlayer& r = h.e->world.remote_players[0];
    r.companion_anchor.reset();
    r.companions[2].item = 1806;
    r.companions[2].placed = true;
    r.companions[2].perched = false;
    pass();
    EXPECT_FALSE(h.e->world.remote_players[0].companion_anchor);

    // A dancer gets neither companions nor weapons.
    OxWeaponDef sword;
    sword.code = "Sword";
    sword.right_hand_mesh = "items/weapons/swords/sword.oxmesh";
    h.add_mesh(*sword.right_hand_mesh, false);
    h.e->assets.character_catalog.weapons.push_back(sword);
    h.e->world.remote_players[0].record.weapon_code = "Sword";
    pass();
    EXPECT_TRUE(h.keyed(base + 1, 0, *sword.right_hand_mesh));
    h.e->world.remote_players[0].state = kRemotePlayerEmote;
    h.e->world.remote_players[0].emote_name = "danceRunningMan";
    pass();
    EXPECT_FALSE(h.keyed(base + 1, 0, *sword.right_hand_mesh));
    EXPECT_FALSE(h.keyed((base + 8) ^ (1801 | 0x180000), 0, angel));
    EXPECT_TRUE(drew(9));
}

TEST_F(OtherPlayers, StatusCodeStaysWithTheCharacter) {
    h.add_mesh(kGmMarkMeshPath, false);
    h.add_mesh("items/pets/Imp/imp.oxmesh");
    RemotePlayer& p = add_player(11, kOthersHero + glm::vec3(0.0f, 0.0f, 3.0f));
    p.buff_ids = {kBuffInvisibility};
    p.record.gm = true;
    p.record.companion_item_1 = 1802;
    p.state = kRemotePlayerDead;  // a dead game master keeps its mark, loses its pet
    pass();
    EXPECT_FLOAT_EQ(h.slot_of(kOthersBladeParts[0])->part_color2.w, 8.9f);
    ASSERT_NE(h.slot_of(kGmMarkMeshPath), nullptr);
    EXPECT_FLOAT_EQ(h.slot_of(kGmMarkMeshPath)->part_color2.w, 0.0f);
    EXPECT_EQ(h.slot_of("items/pets/Imp/imp.oxmesh"), nullptr);
    EXPECT_FLOAT_EQ(h.e->actor_coat, 0.0f);

    h.e->world.remote_players[0].state = kRemotePlayerIdle;
    pass();
    ASSERT_NE(h.slot_of("items/pets/Imp/imp.oxmesh"), nullptr);
    EXPECT_FLOAT_EQ(h.slot_of("items/pets/Imp/imp.oxmesh")->part_color2.w, 0.0f);
    EXPECT_FLOAT_EQ(h.e->actor_coat, 0.0f);
}

TEST_F(OtherPlayers, PoolsArePrunedOnlyPastTheSlack) {
    auto stale_pools = [&](uint32_t n) {
        h.e->keyed_particle_pools.clear();
        for (uint32_t k = 0; k < n; ++k) vfx_keyed_particle_pool(h.e->keyed_particle_pools, 5000 + k, false);
    };
    RemotePlayer& p = add_player(4, kOthersHero + glm::vec3(0.0f, 0.0f, 2.0f));
    p.record.wings_code = "Cape";
    stale_pools(8);  // with the drawn player's own pool: 9 = 1 drawn key + 8
    pass();
    EXPECT_EQ(h.e->keyed_particle_pools.size(), 9u);
    stale_pools(9);
    pass();
    ASSERT_EQ(h.e->keyed_particle_pools.size(), 1u);
    EXPECT_TRUE(h.e->keyed_particle_pools.contains(static_cast<uint32_t>(-4)));
}

// A crowd with and without wings, drawn again and again: the mixed-case part paths, the poses and
// the aura pools are all kept, and only the winged player holds a pool.
TEST_F(OtherPlayers, ASteadyCrowdAllocatesNothingAndOnlyWingsKeepAPool) {
    for (int32_t id = 1; id <= 12; ++id) add_player(id, kOthersHero + glm::vec3(0.3f * static_cast<float>(id), 0.0f, 2.0f));
    h.e->world.remote_players[2].record.wings_code = "Cape";
    for (int i = 0; i < 3; ++i) pass();
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 5; ++i) pass();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
    ASSERT_EQ(h.e->keyed_particle_pools.size(), 1u);
    EXPECT_TRUE(h.e->keyed_particle_pools.contains(static_cast<uint32_t>(-3)));
}

// A dancer (whose record is drawn without its weapons) and a rider galloping on a Diru Vodev
// (whose hoof points take the horse's own pose and stamp prints) with posed skeletons: once
// steady, neither allocates.
TEST_F(OtherPlayers, ASteadyDancerAndGallopingRiderAllocateNothing) {
    constexpr std::string_view kHorse = "items/pets/mounts/DarkHorseMount/darkhorsemount.oxmesh";
    h.add_mesh(kHorse);
    h.e->assets.rig_registry.insert_or_assign(normalize_asset_path("characters/HumanoidMaster.oxrig"),
                                              test::posed_rig(60, "danceRunningMan"));
    h.e->assets.rig_registry.insert_or_assign(normalize_asset_path("items/pets/mounts/DarkHorseMount/darkhorsemount.oxrig"),
                                              test::posed_rig(56, "Action"));
    RemotePlayer& dancer = add_player(5, kOthersHero + glm::vec3(1.0f, 0.0f, 2.0f));
    dancer.state = kRemotePlayerEmote;
    dancer.emote_name = "danceRunningMan";
    dancer.record.weapon_code = "a weapon code too long for any short-string buffer";
    dancer.record.offhand_code = "an off-hand code too long for any short-string buffer";
    RemotePlayer& rider = add_player(6, kOthersHero + glm::vec3(-1.0f, 0.0f, 2.0f));
    rider.record.companion_item_2 = 1805;
    rider.state = kRemotePlayerMoving;
    float clock = 0.0f;
    const auto frame = [&] {
        h.begin_frame();
        drawn.clear();
        scene_draw_other_players(*h.e, clock, false, open_planes(false), drawn);
        clock += 1.0f / 60.0f;
        for (RemotePlayer& p : h.e->world.remote_players) p.anim_clock += 1.0f / 60.0f;
    };
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_TRUE(drew(5));
    ASSERT_TRUE(drew(6));
    ASSERT_TRUE(h.keyed((other_player_key_base(6) + 11) ^ (1805 | 0x180000), 0, kHorse)) << "the horse is drawn";
    test::g_allocations = 0;
    test::t_count_allocations = true;
    for (int i = 0; i < 5; ++i) frame();
    test::t_count_allocations = false;
    EXPECT_EQ(test::g_allocations, 0u);
    EXPECT_EQ(h.e->world.remote_players[0].record.weapon_code.size(), 50u) << "the dancer's own record keeps its weapon";
}

TEST_F(OtherPlayers, HostilePlayers) {
    for (int32_t id : {INT_MIN, -1, 0, INT_MAX}) {
        RemotePlayer& p = add_player(id, kOthersHero + glm::vec3(0.5f, 0.0f, 2.0f));
        p.yaw = std::numeric_limits<float>::quiet_NaN();
        p.emote_name = std::string(300, 'x');
        p.state = kRemotePlayerEmote;
        p.record.wings_code = std::string(70, '\x80');
        p.record.offhand_code = "\xff\xfe";
        p.buff_ids.assign(100000, kBuffInvisibility);
        p.record.gm = true;
    }
    h.add_mesh(kGmMarkMeshPath, false);
    pass();
    for (const RemotePlayer& p : h.e->world.remote_players) {
        ASSERT_TRUE(p.head_anchor);
        EXPECT_TRUE(std::isfinite(p.head_anchor->x) && std::isfinite(p.overhead_anchor->y));
    }
    EXPECT_TRUE(drew(0));  // ids 0 and below share the base key
    EXPECT_TRUE(drew(INT_MAX));
}

}  // namespace
}  // namespace zo
