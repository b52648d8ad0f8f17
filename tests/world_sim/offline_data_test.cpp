#include "world_sim/offline_data.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "net_protocol/request_builders_support.h"
#include "platform/file_io.h"
#include "platform/log.h"
#include "support/non_regular.h"
#include "support/temp_dir.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/support/synthetic_map.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

OfflineNpcDef npc_def(int32_t id, int32_t life = 500, bool merchant = false) {
    return {id, "npc" + std::to_string(id), "Npc " + std::to_string(id), merchant, 10, life};
}
OfflineNpcSpot npc_spot(int32_t spawn, int32_t npc, int32_t x, int32_t y, int32_t dir = 2) {
    return {spawn, npc, x, y, dir, 3, "role " + std::to_string(spawn)};
}
OfflineMonDef mon_def(int32_t id, int32_t life = 300, int32_t move_ms = 600) {
    return {id, "mon" + std::to_string(id), "Monster " + std::to_string(id), 7, life, move_ms};
}
OfflineMonSpot mon_spot(int32_t spot, int32_t monster, int32_t quantity, int32_t dir = 3) {
    return {spot, monster, 4, 120, 120, 130, 126, dir, quantity};
}

// Two NPC kinds (one dressed) and two monster kinds (one dressed) on a few spots.
OfflineServerData sample_data() {
    OfflineServerData d;
    d.npc_index.npcs = {npc_def(1, 80, true), npc_def(2)};
    d.npc_spots.spots = {npc_spot(11, 1, 130, 128), npc_spot(12, 2, 140, 120)};
    d.npc_paths.paths = {{2, 1.25f, "characters/Elf/Set", "items/Bow", std::nullopt}};
    d.mon_stats.stats = {mon_def(5), mon_def(6, 30, 250)};
    d.mon_spots.spots = {mon_spot(21, 5, 2), mon_spot(22, 6, 1)};
    d.mon_paths.paths = {{5, 0.8f, "items/Sword", 12, "items/Shield", 19}};
    return d;
}

Result<std::vector<EntitySpawn>> build(const OfflineServerData& d, OfflineJsonForm form = OfflineJsonForm::Object) {
    const std::vector<std::string> t = write_offline_texts(d, form);
    return build_offline_spawn_list(t[0], t[1], t[2], t[3], t[4], t[5]);
}

std::vector<EntitySpawn> built(const OfflineServerData& d) {
    auto list = build(d);
    EXPECT_TRUE(list) << (list ? "" : error_text(list.error()));
    return list ? *list : std::vector<EntitySpawn>{};
}

// ---- reader ----

TEST(OfflineDataReader, AcceptsAndRejectsPerFile) {
    struct Case {
        const char* name;
        std::function<bool(std::string_view)> parses;
        std::string text;
        bool ok;
    };
    const auto index = [](std::string_view t) { return parse_offline_npc_index(t).has_value(); };
    const auto npc_spots = [](std::string_view t) { return parse_offline_npc_spots(t).has_value(); };
    const auto mon_stats = [](std::string_view t) { return parse_offline_mon_stats(t).has_value(); };
    const auto mon_paths = [](std::string_view t) { return parse_offline_mon_paths(t).has_value(); };
    const std::string npc = R"({"npcId":1,"codeName":"a","displayName":"A","isMerchant":false,"level":2,"maxLife":9})";
    const std::string spot = R"({"spawnId":1,"npcId":1,"tileX":3,"tileY":4,"direction":0,"moveRange":1)";
    const auto stat = [](std::string level) {
        return R"({"stats":[{"id":1,"codeName":"a","displayName":"A","level":)" + level +
               R"(,"maxLife":9,"moveSpeedMs":400}]})";
    };
    const Case cases[] = {
        {"empty list", index, R"({"npcs":[]})", true},
        {"whitespace around", index, " \t\r\n{\"npcs\" : [ ] }\n ", true},
        {"empty object", index, "{}", false},
        {"only another key", index, R"({"npc":[]})", false},
        {"duplicate key", index, R"({"npcs":[],"npcs":[]})", false},
        {"unknown key of any shape", index, R"({"x":{"a":[1,{"b":null}],"c":"d"},"npcs":[],"y":-2.5e3})", true},
        {"trailing text", index, R"({"npcs":[]} x)", false},
        {"two documents", index, R"({"npcs":[]}{"npcs":[]})", false},
        {"byte-order mark", index, "\xEF\xBB\xBF{\"npcs\":[]}", false},
        {"invalid UTF-8 in a text", index, "{\"npcs\":[" + npc.substr(0, 31) + "\xFF" + npc.substr(31) + "]}", false},
        {"lone surrogate", index, R"({"npcs":[],"x":"\uD800"})", false},
        {"array form", index, "[[" + npc + "]]", true},
        {"record as array of values", index, R"({"npcs":[[1,"a","A",false,2,9]]})", true},
        {"record array one short", index, R"({"npcs":[[1,"a","A",false,2]]})", false},
        {"record array one long", index, R"({"npcs":[[1,"a","A",false,2,9,0]]})", false},
        {"merchant flag as number", index, R"({"npcs":[[1,"a","A",0,2,9]]})", false},
        {"null name", index, R"({"npcs":[[1,null,"A",false,2,9]]})", false},
        {"id as string", index, R"({"npcs":[["1","a","A",false,2,9]]})", false},
        {"role missing", npc_spots, R"({"spots":[)" + spot + "}]}", true},
        {"role null", npc_spots, R"({"spots":[)" + spot + R"(,"roleComment":null}]})", false},
        {"spot array of six", npc_spots, R"({"spots":[[1,1,3,4,0,1]]})", true},
        {"spot array of seven", npc_spots, R"({"spots":[[1,1,3,4,0,1,"r"]]})", true},
        {"spot array of eight", npc_spots, R"({"spots":[[1,1,3,4,0,1,"r",0]]})", false},
        {"level 2", mon_stats, stat("2"), true},
        {"level -2147483648", mon_stats, stat("-2147483648"), true},
        {"level 2.0", mon_stats, stat("2.0"), false},
        {"level 1e3", mon_stats, stat("1e3"), false},
        {"level 2147483648", mon_stats, stat("2147483648"), false},
        {"level -2147483649", mon_stats, stat("-2147483649"), false},
        {"level of 10,000 digits", mon_stats, stat(std::string(10000, '9')), false},
        {"level true", mon_stats, stat("true"), false},
        {"scale of 10,000 digits", mon_paths, R"({"paths":[{"id":1,"scale":)" + std::string(10000, '7') + "}]}", true},
        {"scale as text", mon_paths, R"({"paths":[{"id":1,"scale":"2"}]})", false},
        {"path missing scale", mon_paths, R"({"paths":[{"id":1}]})", false},
        {"trailing comma", mon_paths, R"({"paths":[{"id":1,"scale":2},]})", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.parses(c.text), c.ok);
    }
}

TEST(OfflineDataReader, DefaultsAndEquivalentForms) {
    const auto spot = parse_offline_npc_spots(R"({"spots":[{"spawnId":1,"npcId":2,"tileX":3,"tileY":4,"direction":5,"moveRange":6}]})");
    ASSERT_TRUE(spot);
    EXPECT_EQ(spot->spots.at(0).roleComment, "");
    const auto spot_array = parse_offline_npc_spots(R"([[[1,2,3,4,5,6]]])");
    ASSERT_TRUE(spot_array);
    EXPECT_EQ(*spot_array, *spot);

    const auto two = parse_offline_npc_paths(R"({"paths":[{"npcId":1,"scale":2}]})");
    const auto two_point_oh = parse_offline_npc_paths(R"({"paths":[{"npcId":1,"scale":2.0,"wingPrefab":null}]})");
    ASSERT_TRUE(two && two_point_oh);
    EXPECT_EQ(*two, *two_point_oh);
    EXPECT_EQ(two->paths.at(0).scale, 2.0f);
    EXPECT_FALSE(two->paths.at(0).armorSetPath);
    EXPECT_FALSE(two->paths.at(0).wingPrefab);

    const auto mon = parse_offline_mon_paths(R"({"paths":[{"id":4,"scale":1.5}]})");
    ASSERT_TRUE(mon);
    EXPECT_EQ(mon->paths.at(0), (OfflineMonPath{4, 1.5f, std::nullopt, 0, std::nullopt, 0}));

    const auto object = parse_offline_npc_index(
        R"({"npcs":[{"level":3,"maxLife":7,"isMerchant":true,"displayName":"B","codeName":"b","npcId":9}]})");
    const auto array = parse_offline_npc_index(R"({"npcs":[[9,"b","B",true,3,7]]})");
    ASSERT_TRUE(object && array);
    EXPECT_EQ(*object, *array);

    const auto with_map = parse_offline_mon_spots(
        R"({"spots":[{"spotId":1,"monsterId":2,"wanderRange":3,"beginPosX":4,"beginPosY":5,"endPosX":6,"endPosY":7,"direction":0,"quantity":1,"mapId":3}]})");
    const auto without = parse_offline_mon_spots(R"({"spots":[[1,2,3,4,5,6,7,0,1]]})");
    ASSERT_TRUE(with_map && without);
    EXPECT_EQ(*with_map, *without);
}

TEST(OfflineDataReader, NestingInASkippedValueStopsAtTheCap) {
    const auto nested = [](int depth) {
        return R"({"npcs":[],"x":)" + std::string(depth, '[') + std::string(depth, ']') + "}";
    };
    EXPECT_TRUE(parse_offline_npc_index(nested(100)));
    const auto deep = parse_offline_npc_index(nested(100000));
    ASSERT_FALSE(deep);
    EXPECT_THAT(deep.error().message, HasSubstr("recursion limit"));
}

TEST(OfflineDataReader, ErrorsNameLineAndColumn) {
    const auto r = parse_offline_npc_spots("{\"spots\":[\n  {\"spawnId\":1,\"npcId\":1,\"tileX\":\"x\"}]}");
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message, HasSubstr("line 2"));
    EXPECT_THAT(r.error().message, HasSubstr("column"));
}

// ---- population ----

TEST(OfflineSpawns, IdsFrom1000NpcsFirstSkippedSpotsUseNone) {
    OfflineServerData d = sample_data();
    d.npc_spots.spots = {npc_spot(1, 1, 100, 100), npc_spot(2, 2, 101, 100), npc_spot(3, 77, 102, 100),
                         npc_spot(4, 1, 103, 100)};
    d.mon_spots.spots = {mon_spot(9, 99, 3), mon_spot(10, 5, 2)};
    const std::vector<EntitySpawn> list = built(d);
    ASSERT_EQ(list.size(), 5u);
    for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(list[i].entity_id, 1000 + i);
    EXPECT_EQ(list[2].spawn_id, 4) << "the unknown npcId 77 made no entry";
    EXPECT_EQ(list[3].kind, "MONSTER");
    EXPECT_EQ(list[3].spawn_id, 10);
}

TEST(OfflineSpawns, QuantityIsClampedTo1To15) {
    struct Case {
        int32_t quantity;
        size_t count;
    };
    for (const Case c : {Case{0, 1}, Case{-5, 1}, Case{1, 1}, Case{15, 15}, Case{40, 15}}) {
        SCOPED_TRACE(c.quantity);
        OfflineServerData d = sample_data();
        d.npc_spots.spots.clear();
        d.mon_spots.spots = {mon_spot(1, 5, c.quantity)};
        EXPECT_EQ(built(d).size(), c.count);
    }
}

TEST(OfflineSpawns, Facing) {
    struct Case {
        int32_t direction;
        std::vector<int32_t> facings;
    };
    const Case cases[] = {
        {-1, {0, 3, 6, 1}},
        {-7, {0, 3, 6, 1, 4, 7, 2, 5, 0, 3}},
        {12, {7, 7, 7, 7}},
        {4, {4, 4, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        OfflineServerData d = sample_data();
        d.npc_spots.spots.clear();
        d.mon_spots.spots = {mon_spot(1, 5, static_cast<int32_t>(c.facings.size()), c.direction)};
        std::vector<int32_t> got;
        for (const EntitySpawn& s : built(d)) got.push_back(s.direction);
        EXPECT_EQ(got, c.facings);
    }
    OfflineServerData d = sample_data();
    d.npc_spots.spots = {npc_spot(1, 1, 50, 50, -3), npc_spot(2, 1, 51, 50, 9), npc_spot(3, 1, 52, 50, 5)};
    d.mon_spots.spots.clear();
    const auto npcs = built(d);
    ASSERT_EQ(npcs.size(), 3u);
    EXPECT_EQ(npcs[0].direction, 0);
    EXPECT_EQ(npcs[1].direction, 7);
    EXPECT_EQ(npcs[2].direction, 5);
}

std::vector<std::pair<int32_t, int32_t>> tiles(const std::vector<EntitySpawn>& list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const EntitySpawn& s : list) out.emplace_back(s.tile_x, s.tile_y);
    return out;
}

TEST(OfflineSpawns, PlacementFollowsTheSeededGenerator) {
    // Expected tiles computed with a separate Python model of the placement rules.
    OfflineServerData d = sample_data();
    d.npc_spots.spots.clear();
    d.mon_spots.spots = {{1, 5, 3, 100, 100, 104, 102, -1, 3}};
    using T = std::pair<int32_t, int32_t>;
    EXPECT_EQ(tiles(built(d)), (std::vector<T>{{101, 103}, {97, 103}, {100, 98}}));
    d.mon_spots.spots[0] = {1, 5, 3, 104, 102, 100, 100, -1, 3};  // corners in the other order
    EXPECT_EQ(tiles(built(d)), (std::vector<T>{{101, 103}, {97, 103}, {100, 98}}));

    // The home tile is the chosen tile; the area keeps the corners as written.
    const EntitySpawn first = built(d)[0];
    EXPECT_EQ(spawn_fields::home_x(first), 101);
    EXPECT_EQ(spawn_fields::home_y(first), 103);
    EXPECT_EQ(spawn_fields::area_x0(first), 104);
    EXPECT_EQ(spawn_fields::area_y1(first), 100);
}

TEST(OfflineSpawns, CrowdedSpotsFallBackToTheirFirstCornerAsWritten) {
    using T = std::pair<int32_t, int32_t>;
    OfflineServerData d = sample_data();
    d.npc_spots.spots.clear();
    // Every draw clamps to (6, 6): the first copy takes it, the rest stand on (0, 1) unclamped.
    d.mon_spots.spots = {{1, 5, 1, 0, 1, 1, 0, 0, 3}};
    EXPECT_EQ(tiles(built(d)), (std::vector<T>{{6, 6}, {0, 1}, {0, 1}}));
    // An NPC already on (6, 6) is never displaced, and two NPCs may share a tile.
    d.npc_spots.spots = {npc_spot(1, 1, 6, 6), npc_spot(2, 2, 6, 6)};
    d.mon_spots.spots[0].quantity = 1;
    EXPECT_EQ(tiles(built(d)), (std::vector<T>{{6, 6}, {6, 6}, {0, 1}}));
    // The far edge clamps to 249.
    d.npc_spots.spots.clear();
    d.mon_spots.spots = {{7, 5, 2, 300, 300, 310, 310, 0, 5}};
    for (auto [x, y] : tiles(built(d))) {
        EXPECT_TRUE(x == 249 || x == 300) << x;
        EXPECT_TRUE(y == 249 || y == 300) << y;
    }
}

TEST(OfflineSpawns, RectangleArithmeticWraps) {
    OfflineServerData d = sample_data();
    d.npc_spots.spots.clear();
    const int32_t lo = INT32_MIN, hi = INT32_MAX;
    d.mon_spots.spots = {{lo, 5, hi, lo, hi, hi, lo, -1, 15}, {hi, 5, lo, hi, lo, lo, hi, 3, 15}};
    const auto list = built(d);
    ASSERT_EQ(list.size(), 30u);
    for (const EntitySpawn& s : list) {
        const bool clamped = s.tile_x >= 6 && s.tile_x <= 249 && s.tile_y >= 6 && s.tile_y <= 249;
        EXPECT_TRUE(clamped || (s.tile_x == spawn_fields::area_x0(s) && s.tile_y == spawn_fields::area_y0(s)));
    }
    EXPECT_EQ(built(d), list) << "the same texts give the same list";
}

TEST(OfflineSpawns, EveryFieldOfAnNpcAndAMonster) {
    namespace f = spawn_fields;
    OfflineServerData d = sample_data();
    d.mon_spots.spots = {mon_spot(21, 5, 1), {22, 6, 0, 40, 40, 41, 41, 1, 1}};
    d.mon_stats.stats.push_back({6, "late", "Later Def", 0, 30, 250});  // a repeated id: the later one counts
    const auto list = built(d);
    ASSERT_EQ(list.size(), 4u);

    const EntitySpawn& elf = list[1];  // NPC 2 with a path
    EXPECT_EQ(elf.kind, "NPC");
    EXPECT_EQ(elf.code_name, "npc2");
    EXPECT_EQ(elf.display_name, "Npc 2");
    EXPECT_EQ(elf.role_text, "role 12");
    EXPECT_EQ(elf.anim_state, "Idle");
    EXPECT_EQ(f::aux_text(elf), "");
    EXPECT_EQ(f::armor_set_path(elf), "characters/Elf/Set");
    EXPECT_EQ(f::right_hand_prefab(elf), "items/Bow");
    EXPECT_EQ(f::left_hand_prefab(elf), "");
    EXPECT_EQ(f::wing_prefab(elf), "");
    EXPECT_TRUE(f::aux_codes(elf).empty());
    EXPECT_EQ(elf.entity_id, 1001);
    EXPECT_EQ(elf.type_id, 2);
    EXPECT_EQ(elf.spawn_id, 12);
    EXPECT_EQ(f::spawn_param_1(elf), 0);
    EXPECT_EQ(f::spawn_param_2(elf), 0u);
    EXPECT_EQ(elf.level, 10);
    EXPECT_EQ(f::hp(elf), 500);
    EXPECT_EQ(f::max_hp(elf), 500);
    EXPECT_EQ((std::array{f::spawn_param_3(elf), f::spawn_param_4(elf), f::spawn_param_5(elf)}), (std::array{0, 0, 50}));
    EXPECT_EQ((std::array{elf.tile_x, elf.tile_y, f::home_x(elf), f::home_y(elf)}), (std::array{140, 120, 140, 120}));
    EXPECT_EQ((std::array{f::area_x0(elf), f::area_y0(elf), f::area_x1(elf), f::area_y1(elf)}),
              (std::array{140, 120, 140, 120}));
    EXPECT_EQ(elf.wander_range, 3);
    EXPECT_EQ(f::wander_range_2(elf), 3);
    EXPECT_EQ((std::array{f::spawn_param_6(elf), f::spawn_param_7(elf), f::spawn_param_8(elf)}), (std::array{6, 2, 0}));
    EXPECT_EQ(elf.direction, 2);
    EXPECT_EQ(f::move_ms(elf), 450);
    EXPECT_EQ((std::array{f::spawn_param_9(elf), f::spawn_param_10(elf), f::spawn_param_11(elf)}),
              (std::array{1200, 0, -1}));
    EXPECT_EQ(elf.scale, 1.25f);
    EXPECT_EQ(elf.left_hand_bone, 33) << "wire position 39 holds the right hand's bone";
    EXPECT_EQ(elf.right_hand_bone, -1) << "wire position 41 holds the left hand's bone";
    EXPECT_FALSE(elf.is_merchant);

    const EntitySpawn& keeper = list[0];  // NPC 1: no path, a merchant, life raised to 100
    EXPECT_EQ(f::hp(keeper), 100);
    EXPECT_EQ(f::max_hp(keeper), 100);
    EXPECT_TRUE(keeper.is_merchant);
    EXPECT_EQ(keeper.scale, 1.0f);
    EXPECT_EQ(f::armor_set_path(keeper), "");
    EXPECT_EQ(f::right_hand_bone(keeper), 33);
    EXPECT_EQ(f::left_hand_bone(keeper), -1);

    const EntitySpawn& knight = list[2];  // monster 5 with a path
    EXPECT_EQ(knight.kind, "MONSTER");
    EXPECT_EQ(knight.role_text, "");
    EXPECT_EQ(f::armor_set_path(knight), "");
    EXPECT_EQ(f::right_hand_prefab(knight), "items/Sword");
    EXPECT_EQ(f::left_hand_prefab(knight), "items/Shield");
    EXPECT_EQ(f::wing_prefab(knight), "");
    EXPECT_EQ(knight.type_id, 5);
    EXPECT_EQ(knight.spawn_id, 21);
    EXPECT_EQ(f::hp(knight), 300);
    EXPECT_EQ((std::array{f::spawn_param_3(knight), f::spawn_param_4(knight), f::spawn_param_5(knight)}),
              (std::array{10, 25, 15}));
    EXPECT_EQ((std::array{f::area_x0(knight), f::area_y0(knight), f::area_x1(knight), f::area_y1(knight)}),
              (std::array{120, 120, 130, 126}));
    EXPECT_EQ(f::wander_range_2(knight), 4);
    EXPECT_EQ((std::array{f::spawn_param_9(knight), f::spawn_param_10(knight), f::spawn_param_11(knight)}),
              (std::array{1400, 10, -1}));
    EXPECT_EQ(f::move_ms(knight), 600);
    EXPECT_EQ(knight.scale, 0.8f);
    EXPECT_EQ(f::right_hand_bone(knight), 12);
    EXPECT_EQ(f::left_hand_bone(knight), 19);
    EXPECT_FALSE(knight.is_merchant);

    const EntitySpawn& late = list[3];  // monster 6: the later definition, no path
    EXPECT_EQ(late.code_name, "late");
    EXPECT_EQ(late.level, 0) << "level 0 stays 0";
    EXPECT_EQ(f::hp(late), 50);
    EXPECT_EQ(f::max_hp(late), 50);
    EXPECT_EQ(f::move_ms(late), 400);
    EXPECT_EQ(late.wander_range, 0) << "margin 1 for placement, 0 as written";
    EXPECT_EQ(late.left_hand_bone, 33) << "wire position 39";
    EXPECT_EQ(late.right_hand_bone, 42) << "wire position 41";
    EXPECT_EQ(late.scale, 1.0f);

    // A path without bone keys gives bones 0, not the no-path values.
    d.mon_paths.paths = {{6, 1.0f, std::nullopt, 0, std::nullopt, 0}};
    const auto bare = built(d);
    EXPECT_EQ(f::right_hand_bone(bare[3]), 0);
    EXPECT_EQ(f::left_hand_bone(bare[3]), 0);

    for (const EntitySpawn& s : list) EXPECT_EQ(f::spawn_param_1(s), 0) << "every entry on map 0";
}

TEST(OfflineSpawns, RejectedTextNamesItsFile) {
    const OfflineServerData d = sample_data();
    std::vector<std::string> t = write_offline_texts(d);
    for (size_t i = 0; i < 6; ++i) {
        SCOPED_TRACE(kOfflineDataFiles[i]);
        std::vector<std::string> bad = t;
        bad[i] = "{\n\"x\":}";
        const auto r = build_offline_spawn_list(bad[0], bad[1], bad[2], bad[3], bad[4], bad[5]);
        ASSERT_FALSE(r);
        const std::string text = error_text(r.error());
        EXPECT_THAT(text, ::testing::StartsWith(std::string(kOfflineDataFiles[i]) + ": "));
        EXPECT_THAT(text, HasSubstr("line 2 column"));
    }
}

TEST(OfflineSpawns, RoundTripInBothForms) {
    const OfflineServerData d = sample_data();
    for (OfflineJsonForm form : {OfflineJsonForm::Object, OfflineJsonForm::Array}) {
        SCOPED_TRACE(form == OfflineJsonForm::Object ? "object" : "array");
        test::TempDir dir;
        ASSERT_TRUE(write_offline_server_data(dir.path, d, form));
        OfflineServerData back;
        const auto read = [&](std::string_view file) {
            auto t = read_file_text(dir.path / file);
            EXPECT_TRUE(t);
            return t ? *t : std::string();
        };
        back.npc_index = parse_offline_npc_index(read(kOfflineNpcIndexFile)).value();
        back.npc_spots = parse_offline_npc_spots(read(kOfflineNpcSpotsFile)).value();
        back.npc_paths = parse_offline_npc_paths(read(kOfflineNpcPathsFile)).value();
        back.mon_stats = parse_offline_mon_stats(read(kOfflineMonStatsFile)).value();
        back.mon_spots = parse_offline_mon_spots(read(kOfflineMonSpotsFile)).value();
        back.mon_paths = parse_offline_mon_paths(read(kOfflineMonPathsFile)).value();
        EXPECT_EQ(back, d);
        EXPECT_EQ(build(d, form).value(), built(d));
    }
}

// ---- finding the folder ----

TEST(OfflineDataSearch, Candidates) {
    struct Case {
        std::optional<fs::path> exe;
        std::vector<fs::path> expected;
    };
    const Case cases[] = {
        {"/g/Client/bin/game", {"/g/SERVER/data", "/SERVER/data", "/cwd/../SERVER/data"}},
        {"/g/Client/./bin/game", {"/g/SERVER/data", "/SERVER/data", "/cwd/../SERVER/data"}},
        {"/Client/bin/game", {"/SERVER/data", "/cwd/../SERVER/data"}},
        {"/Client/game", {"/cwd/../SERVER/data"}},
        {"game", {"/cwd/../SERVER/data"}},
        {fs::path(), {"/cwd/../SERVER/data"}},
        {std::nullopt, {"/cwd/../SERVER/data"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exe ? c.exe->string() : "none");
        EXPECT_EQ(offline_data_candidates({c.exe, "/cwd"}), c.expected);
    }
    EXPECT_EQ(offline_data_candidates({std::nullopt, {}}).back(), fs::path("../SERVER/data"));
}

struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        set_log_sink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { set_log_sink({}); }
};

TEST(OfflineDataSearch, FirstUsableFolderWins) {
    test::TempDir root;
    // Layout: <root>/g/Client/bin/game, candidates <root>/g/SERVER/data, <root>/SERVER/data, then
    // <root>/g/Client/bin/../SERVER/data from the current folder.
    const fs::path exe = root / "g/Client/bin/game";
    const OfflineDataSources sources{exe, root / "g/Client/bin"};
    const fs::path first = root / "g/SERVER/data";
    const fs::path second = root / "SERVER/data";
    const fs::path third = root / "g/Client/SERVER/data";
    fs::create_directories(root / "g/Client/bin");
    OfflineServerData good = sample_data();
    OfflineServerData other = sample_data();
    other.npc_spots.spots.resize(1);

    LogCapture log;
    EXPECT_TRUE(load_offline_server_data(sources).empty()) << "no candidate folder";
    EXPECT_TRUE(log.lines.empty()) << "absent folders are not reported";

    ASSERT_TRUE(write_offline_server_data(third, other));
    EXPECT_EQ(load_offline_server_data(sources).size(), built(other).size()) << "through ../SERVER/data";

    ASSERT_TRUE(write_offline_server_data(second, good));
    EXPECT_EQ(load_offline_server_data(sources), built(good));

    // The first holds the index but misses a file: passed over as a whole, logged once.
    ASSERT_TRUE(write_offline_server_data(first, other));
    fs::remove(first / kOfflineMonPathsFile);
    log.lines.clear();
    EXPECT_EQ(load_offline_server_data(sources), built(good));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("[OfflineData]"));
    EXPECT_THAT(log.lines[0], HasSubstr("monsters/paths.json"));

    // A text where "tileX" needs an integer.
    ASSERT_TRUE(write_offline_server_data(first, other));
    ASSERT_TRUE(write_file_atomic(first / kOfflineNpcSpotsFile,
                                  R"({"spots":[{"spawnId":1,"npcId":1,"tileX":"7","tileY":1,"direction":0,"moveRange":0}]})"));
    log.lines.clear();
    EXPECT_EQ(load_offline_server_data(sources), built(good));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("npcs/spots.json: invalid type"));
    EXPECT_THAT(log.lines[0], HasSubstr("line 1 column"));

    // Invalid UTF-8 and a leading byte-order mark reject the folder too.
    for (std::string bad : {std::string("{\"stats\":[]}\xC3"), std::string("\xEF\xBB\xBF{\"stats\":[]}")}) {
        ASSERT_TRUE(write_file_atomic(first / kOfflineMonStatsFile, bad));
        EXPECT_EQ(load_offline_server_data(sources), built(good));
    }

    // Once valid, the first candidate wins.
    ASSERT_TRUE(write_offline_server_data(first, other));
    EXPECT_EQ(load_offline_server_data(sources), built(other));
}

TEST(OfflineDataSearch, OversizedFilesAreRefusedUnread) {
    test::TempDir root;
    const fs::path data = root / "SERVER/data";
    ASSERT_TRUE(write_offline_server_data(data, sample_data()));
    // A sparse file over the cap: refusing it must not read 64 MiB.
    fs::resize_file(data / kOfflineNpcPathsFile, kOfflineDataFileCap + 1);
    fs::create_directories(root / "run");
    LogCapture log;
    EXPECT_TRUE(load_offline_server_data({std::nullopt, root / "run"}).empty());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_THAT(log.lines[0], HasSubstr("npcs/paths.json: file is larger than"));
}

// A FIFO, a folder or a dangling link where a data file belongs: the folder is passed over at
// once (a FIFO with no writer must not hang the boot) and the next candidate is used.
TEST(OfflineDataSearch, NonRegularDataFilesAreSkipped) {
    test::TempDir root;
    fs::create_directories(root / "run");
    const OfflineDataSources sources{root / "a/b/c/game", root / "run"};  // candidates a/SERVER, ., run/..
    ASSERT_TRUE(write_offline_server_data(root / "SERVER/data", sample_data()));
    for (const auto& c : test::kNonRegularCases) {
        for (std::string_view file : {kOfflineNpcIndexFile, kOfflineMonStatsFile}) {
            SCOPED_TRACE(testing::Message() << c.name << " at " << file);
            fs::remove_all(root / "a");
            ASSERT_TRUE(write_offline_server_data(root / "a/SERVER/data", OfflineServerData{}));
            test::plant_non_regular(c.kind, root / "a/SERVER/data" / file);
            EXPECT_EQ(load_offline_server_data(sources), built(sample_data()));
        }
    }
}

TEST(OfflineDataSearch, StagedProgramFindsTheBuildsDataFolder) {
    // Two folders deep, so that the candidates above the program stay inside this test's folder
    // (the real build folder holding the temporary ones has generated data of its own).
    test::TempDir dir;
    const fs::path build = dir / "a/build";
    ASSERT_EQ(offline_server_data_folder(build), build / "SERVER/data");
    ASSERT_TRUE(write_offline_server_data(offline_server_data_folder(build), sample_data()));
    fs::create_directories(build / "run");
    const OfflineDataSources staged{build / "run/ZoClient", build / "run"};
    EXPECT_EQ(load_offline_server_data(staged), built(sample_data()));
}

// ---- the world ----

WorldState world_with(NetClient net, std::vector<EntitySpawn> offline) {
    return ws_world_state_new(test::flat_map(0.0f, "Varneth"), OxCharacterCatalog{}, OxSkillsCatalog{}, std::move(net),
                              std::move(offline));
}

std::vector<int32_t> ids(const WorldState& w) {
    std::vector<int32_t> out;
    for (const WorldEntity& e : w.entities.entities) out.push_back(e.id);
    return out;
}

TEST(OfflineWorld, FilledWithoutAConnectionThreadOnly) {
    const std::vector<EntitySpawn> offline = built(sample_data());
    ASSERT_EQ(offline.size(), 5u);
    const WorldState alone = world_with(test::make_offline_client(), offline);
    EXPECT_EQ(ids(alone), (std::vector<int32_t>{1000, 1001, 1002, 1003, 1004}));

    test::OnlineClient down = test::make_online_client(false);  // a thread, but the server is down
    const WorldState waiting = world_with(std::move(down.net), offline);
    EXPECT_TRUE(waiting.entities.entities.empty());
    EXPECT_EQ(waiting.offline_spawns.size(), 5u);
}

TEST(OfflineWorld, RefillOnTheStartMapKeepsTheIds) {
    WorldState w = world_with(test::make_offline_client(), built(sample_data()));
    const std::vector<int32_t> before = ids(w);
    w.entities.entities.clear();
    w.world_clock = 0.3f;
    ws_offline_respawn(w);
    EXPECT_TRUE(w.entities.entities.empty()) << "not before 0.35 s";
    w.world_clock = 0.36f;
    ws_offline_respawn(w);
    EXPECT_EQ(ids(w), before);

    struct Case {
        const char* name;
        std::function<void(WorldState&)> set;
    };
    const Case blocked[] = {
        {"a world snapshot was applied", [](WorldState& x) { x.snapshot_seen = 1; }},
        {"another map", [](WorldState& x) { x.map.map_name = "Lost Tower"; }},
        {"a connection thread", [](WorldState& x) { x.net.online = 1; }},
        {"the list is not empty", [](WorldState& x) { x.entities.entities.resize(1); }},
    };
    for (const Case& c : blocked) {
        SCOPED_TRACE(c.name);
        WorldState x = world_with(test::make_offline_client(), built(sample_data()));
        x.entities.entities.clear();
        x.world_clock = 1.0f;
        c.set(x);
        const size_t count = x.entities.entities.size();
        ws_offline_respawn(x);
        EXPECT_EQ(x.entities.entities.size(), count);
    }
}

}  // namespace
}  // namespace zo
