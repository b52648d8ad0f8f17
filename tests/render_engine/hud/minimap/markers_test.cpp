// The minimap's gate and spot parsers, the built-in data, loading from a server-data folder, the
// per-map selection and the overlay's lookups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <fmt/format.h>

#include "render_engine/hud/minimap/markers.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

std::string gates_json(std::string_view gates) {
    return fmt::format(R"({{"schemaVersion":"1.1.0","description":"t","portalGates":[{}]}})", gates);
}
std::string spots_json(std::string_view spots) { return fmt::format(R"({{"schemaVersion":"2.0.0","spots":[{}]}})", spots); }
std::string index_json(std::string_view monsters) {
    return fmt::format(R"({{"schemaVersion":"2.0.0","monsters":[{}]}})", monsters);
}
std::string group_spot(int spot, int monster, int quantity, float x, float y) {
    return fmt::format(R"({{"spotId":{},"monsterId":{},"mapId":3,"quantity":{},"beginPosX":{},"beginPosY":{}}})", spot,
                       monster, quantity, x, y);
}

TEST(MinimapGates, LabelsFollowTheGateKind) {
    struct Case {
        const char* gate;
        const char* label;
        float x, y;
    };
    const Case cases[] = {
        {R"("name":"LostTower1ToLostTower2","sourceMapId":4,"targetMapId":4,"x1":10,"y1":20,"x2":12,"y2":21)",
         "Lost Tower 2", 11.0f, 20.5f},
        {R"("name":"Dungeon2ToDungeon3A","sourceMapId":1,"targetMapId":1,"x1":4,"y1":6)", "Dungeon 3", 4.0f, 6.0f},
        {R"("name":"x","sourceMapId":4,"targetMapId":57)", "Entrance to Yssfal", 0.0f, 0.0f},
        {R"("name":"x","sourceMapId":4,"targetMapId":99)", "Entrance to Next Region", 0.0f, 0.0f},
        {R"("name":"SwampNorthEastPortalIn","sourceMapId":56,"targetMapId":56)", "North-East Zone", 0.0f, 0.0f},
        {R"("name":"SwampWestOut","sourceMapId":56,"targetMapId":56)", "Safe Zone Portal", 0.0f, 0.0f},
        {R"("name":"ValleyOfWendalToValleyOfWendal","sourceMapId":30,"targetMapId":30)", "Courtyard Gate", 0.0f, 0.0f},
        {R"("name":"LostTowerToLostTowerX","sourceMapId":4,"targetMapId":4)", "LostTowerToLostTowerX", 0.0f, 0.0f},
        {R"("name":"Tiny","sourceMapId":4,"targetMapId":4)", "Tiny", 0.0f, 0.0f},
        {R"("sourceMapId":4,"targetMapId":4)", "Portal", 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gate);
        auto r = parse_portal_gates(gates_json(fmt::format("{{{}}}", c.gate)));
        ASSERT_TRUE(r) << error_text(r.error());
        ASSERT_EQ(r->size(), 1u);
        const auto& list = r->begin()->second;
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].label, c.label);
        EXPECT_FLOAT_EQ(list[0].position.x, c.x);
        EXPECT_FLOAT_EQ(list[0].position.y, c.y);
    }
}

TEST(MinimapGates, SkipsUnusableMapsAndNearDuplicates) {
    auto missing = parse_portal_gates(R"({"schemaVersion":"1.1.0"})");
    ASSERT_TRUE(missing);
    EXPECT_TRUE(missing->empty());
    EXPECT_FALSE(parse_portal_gates("{\"portalGates\":["));

    auto r = parse_portal_gates(gates_json(
        R"({"name":"a","sourceMapId":2.0,"targetMapId":3},
           {"name":"b","sourceMapId":-1,"targetMapId":3},
           {"name":"c","sourceMapId":2},
           {"name":"LostTower3ToLostTower4","sourceMapId":4,"targetMapId":4,"x1":50,"y1":50},
           {"name":"LostTower3ToLostTower4","sourceMapId":4,"targetMapId":4,"x1":53,"y1":53},
           {"name":"Other","sourceMapId":4,"targetMapId":5,"x1":50,"y1":50},
           {"name":"Far","sourceMapId":4,"targetMapId":4,"x1":55,"y1":50})"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->size(), 1u) << "only map 4 keeps gates";
    const auto& list = r->at(4);
    ASSERT_EQ(list.size(), 3u) << "the copy 4.24 tiles away is dropped; another target or 5 tiles stays";
    EXPECT_EQ(list[0].label, "Lost Tower 4");
    EXPECT_EQ(list[1].label, "Entrance to Next Region");
    EXPECT_EQ(list[2].label, "Far");
}

TEST(MinimapGates, HostileTextsFailWithoutCrashing) {
    EXPECT_FALSE(parse_portal_gates(std::string(100000, '[')));
    EXPECT_FALSE(parse_portal_gates(std::string(40, '[') + std::string(40, ']')));
    EXPECT_TRUE(parse_portal_gates(R"({"portalGates":[{"name":"[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[","sourceMapId":1,"targetMapId":2}]})"));
    // An id past 32 bits keeps its low bits: 2^32 + 7 is map 7.
    auto big = parse_portal_gates(gates_json(R"({"sourceMapId":4294967303,"targetMapId":3})"));
    ASSERT_TRUE(big);
    EXPECT_EQ(big->count(7), 1u);
    // Past 64 bits the number is no integer: skipped.
    auto huge = parse_portal_gates(gates_json(R"({"sourceMapId":1e30,"targetMapId":3})"));
    ASSERT_TRUE(huge);
    EXPECT_TRUE(huge->empty());
}

TEST(MinimapSpots, GroupSpotsMergeWithinElevenAndAHalfTiles) {
    const std::string index = index_json("");
    const std::string npcs = spots_json("");
    auto near = parse_spot_markers(spots_json(group_spot(5, 40, 8, 10, 10) + "," + group_spot(6, 40, 8, 20, 10)), index, npcs);
    ASSERT_TRUE(near);
    ASSERT_EQ(near->monsters.size(), 1u);
    EXPECT_EQ(near->monsters[0].quantity, 16u);
    EXPECT_FLOAT_EQ(near->monsters[0].position.x, 15.0f);
    EXPECT_FLOAT_EQ(near->monsters[0].position.y, 10.0f);
    EXPECT_EQ(near->monsters[0].spot_id, 5u);
    auto apart = parse_spot_markers(spots_json(group_spot(5, 40, 8, 10, 10) + "," + group_spot(6, 40, 8, 22, 10)), index, npcs);
    ASSERT_TRUE(apart);
    EXPECT_EQ(apart->monsters.size(), 2u);
    // Weighted by quantity: 6 at x 0 and 12 at x 9 meet at x 6.
    auto weighted = parse_spot_markers(spots_json(group_spot(1, 40, 6, 0, 0) + "," + group_spot(2, 40, 12, 9, 0)), index, npcs);
    ASSERT_TRUE(weighted);
    ASSERT_EQ(weighted->monsters.size(), 1u);
    EXPECT_FLOAT_EQ(weighted->monsters[0].position.x, 6.0f);
}

TEST(MinimapSpots, InclusionNamesAndLevels) {
    struct Case {
        const char* spot;
        bool kept;
        uint8_t single;
        const char* name;
        uint32_t level;
    };
    const Case cases[] = {
        {R"({"monsterId":25,"quantity":1})", true, 1, "Wolf", 7},
        {R"({"monsterId":25,"quantity":3})", false, 0, "", 0},
        {R"({"monsterId":26,"quantity":1})", false, 0, "", 0},
        {R"({"monsterId":601,"quantity":3})", true, 1, "Monster", 1},
        {R"({"monsterId":607,"quantity":3})", false, 0, "", 0},
        {R"({"monsterId":90,"quantity":6,"displayName":"LIch"})", true, 0, "Lich", 1},
        {R"({"monsterId":90,"quantity":6,"displayName":""})", true, 0, "", 1},
        {R"({"monsterId":90,"quantity":6})", true, 0, "Monster", 1},
        {R"({"monsterId":90})", false, 0, "", 0},  // quantity defaults to 1
    };
    const std::string index = index_json(R"({"id":25,"displayName":"Wolf","level":7},{"id":26,"displayName":"Bat"})");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spot);
        auto r = parse_spot_markers(spots_json(c.spot), index, spots_json(""));
        ASSERT_TRUE(r) << error_text(r.error());
        ASSERT_EQ(r->monsters.size(), c.kept ? 1u : 0u);
        if (!c.kept) continue;
        EXPECT_EQ(r->monsters[0].single, c.single);
        EXPECT_EQ(r->monsters[0].name, c.name);
        EXPECT_EQ(r->monsters[0].level, c.level);
    }
}

TEST(MinimapSpots, NpcEntriesAndInvalidTexts) {
    auto r = parse_spot_markers(spots_json(""), index_json(""),
                                spots_json(R"({"spawnId":4,"mapId":2,"tileX":5.5,"tileY":6,"isMerchant":1},
                                              {"displayName":"Veda","isMerchant":true})"));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->npcs.size(), 2u);
    EXPECT_EQ(r->npcs[0].name, "NPC");
    EXPECT_FALSE(r->npcs[0].is_merchant) << "1 is not the JSON value true";
    EXPECT_EQ(r->npcs[0].map_id, 2u);
    EXPECT_FLOAT_EQ(r->npcs[0].position.x, 5.5f);
    EXPECT_TRUE(r->npcs[1].is_merchant);
    EXPECT_FALSE(parse_spot_markers(spots_json(""), "{not json", spots_json("")));
    EXPECT_FALSE(parse_spot_markers("", index_json(""), spots_json("")));
}

TEST(MinimapMarkers, DefaultsParseAndFallbacksHoldTheirRows) {
    auto spots = parse_spot_markers(default_monster_spots_text(), default_monster_index_text(), default_npc_spots_text());
    ASSERT_TRUE(spots) << error_text(spots.error());
    EXPECT_FALSE(spots->monsters.empty());
    ASSERT_FALSE(spots->npcs.empty());
    EXPECT_EQ(spots->npcs[0].name, "Wandering Merchant Veda");
    auto gates = parse_portal_gates(default_gates_text());
    ASSERT_TRUE(gates) << error_text(gates.error());
    ASSERT_TRUE(gates->count(0));
    EXPECT_EQ(gates->at(0)[0].label, "Entrance to Ithmar");

    const auto monsters = fallback_monster_markers();
    ASSERT_EQ(monsters.size(), 26u);
    EXPECT_EQ(monsters[25].spot_id, 26u);
    EXPECT_EQ(monsters[25].name, "Lich");
    EXPECT_EQ(monsters[25].quantity, 8u);
    const auto npcs = fallback_npc_markers();
    ASSERT_EQ(npcs.size(), 23u);
    EXPECT_EQ(npcs[17].name, "Zovivu David (Qesh Shop)");
    EXPECT_EQ(default_portal_labels(1).size(), 7u);
    EXPECT_EQ(default_portal_labels(4)[6].label, "Lost Tower 7");
    EXPECT_TRUE(default_portal_labels(5).empty());
}

TEST(MinimapMarkers, SelectionPerMap) {
    MinimapState m;
    minimap_initial_markers(m);
    EXPECT_EQ(m.map_id, 0u);
    EXPECT_FALSE(m.monsters.empty());
    EXPECT_FALSE(m.portal_labels.empty());
    m.map_id = 5;
    minimap_select_map_markers(m);
    EXPECT_TRUE(m.monsters.empty());
    EXPECT_TRUE(m.npcs.empty());
    EXPECT_TRUE(m.portal_labels.empty());
    m.portal_labels_by_map = {{2, {PortalLabel{"x", {1, 1}}}}};
    m.map_id = 1;
    minimap_select_map_markers(m);
    ASSERT_EQ(m.portal_labels.size(), 7u);
    EXPECT_EQ(m.portal_labels[0].label, "Exit to Varneth");
}

void write_text(const std::filesystem::path& path, std::string_view text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

TEST(MinimapMarkers, LoadFromAServerDataFolder) {
    test::TempDir dir;
    MinimapState m;
    minimap_initial_markers(m);
    const auto monsters = m.all_monsters.size();
    // Only the gates: the spot lists stay, the gates come from the file.
    write_text(dir / "config/gates.json", gates_json(R"({"name":"Mine","sourceMapId":0,"targetMapId":0})"));
    ASSERT_TRUE(minimap_load_markers(m, dir.path));
    EXPECT_EQ(m.all_monsters.size(), monsters);
    ASSERT_EQ(m.portal_labels.size(), 1u);
    EXPECT_EQ(m.portal_labels[0].label, "Mine");

    // A gates file that parses empty keeps the old labels but still re-selects.
    write_text(dir / "config/gates.json", R"({"portalGates":[]})");
    m.portal_labels.clear();
    ASSERT_TRUE(minimap_load_markers(m, dir.path));
    ASSERT_EQ(m.portal_labels.size(), 1u);
    EXPECT_EQ(m.portal_labels[0].label, "Mine");

    // All three spot files: a broken one fails the call and changes nothing.
    write_text(dir / "monsters/spots.json", spots_json(group_spot(1, 40, 9, 100, 100)));
    write_text(dir / "monsters/index.json", "{broken");
    write_text(dir / "npcs/spots.json", spots_json(""));
    EXPECT_FALSE(minimap_load_markers(m, dir.path));
    EXPECT_EQ(m.all_monsters.size(), monsters);
    // Fixed, the monsters are replaced and the empty NPC list leaves the old one.
    const auto npcs = m.all_npcs.size();
    write_text(dir / "monsters/index.json", index_json(""));
    ASSERT_TRUE(minimap_load_markers(m, dir.path));
    ASSERT_EQ(m.all_monsters.size(), 1u);
    EXPECT_EQ(m.all_npcs.size(), npcs);
    // Too large a file is refused before parsing.
    write_text(dir / "npcs/spots.json", std::string(kMinimapDataMaxBytes + 1, ' '));
    EXPECT_FALSE(minimap_load_markers(m, dir.path));
}

TEST(MinimapLookups, ShortLabelsIconsAndSmoothing) {
    EXPECT_EQ(npc_short_label("Zovivu David"), "Zovivu David (Qesh Shop)");
    EXPECT_EQ(npc_short_label("Zovivu David (Qesh Shop)"), "Zovivu David (Qesh Shop)");
    EXPECT_EQ(npc_short_label("torbik the blacksmith"), "torbik the blacksmith");
    EXPECT_EQ(npc_short_label("Torbik the Blacksmith"), "Torbik");

    struct Case {
        const char* name;
        bool merchant;
        std::string_view icon;
        bool prominent;
    };
    const Case cases[] = {
        {"Royal Guard", true, "ui:marker_npc", true},
        {"Royal Guard", false, "ui:marker_guard", false},
        {"Stadium Guard", false, "ui:marker_potion", true},
        {"Safety Guardian", false, "ui:marker_guard", false},
        {"TORBIK", false, "ui:marker_blacksmith", true},
        {"Quenn the Mage", false, "ui:marker_npc", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const NpcMarkerIcon icon = npc_marker_icon(NpcMarker{c.name, {}, 0, 0, c.merchant});
        EXPECT_EQ(icon.icon, c.icon);
        EXPECT_EQ(icon.prominent, c.prominent);
    }

    std::vector<glm::vec2> out;
    const std::vector<glm::vec2> three{{0, 0}, {10, 0}, {10, 10}};
    smooth_route_polyline(three, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[0], glm::vec2(0, 0));
    EXPECT_FLOAT_EQ(out[1].x, 6.25f);
    EXPECT_FLOAT_EQ(out[1].y, 3.75f);
    EXPECT_EQ(out[2], glm::vec2(10, 10));
    // Four points, worked by hand: pass one gives (2.5, 0) and (7.5, 2.5) inside, pass two
    // (3.125, 0.625) and (6.875, 3.75); each pass reads only the previous pass's points.
    smooth_route_polyline(std::vector<glm::vec2>{{0, 0}, {0, 0}, {10, 0}, {10, 10}}, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_FLOAT_EQ(out[1].x, 3.125f);
    EXPECT_FLOAT_EQ(out[1].y, 0.625f);
    EXPECT_FLOAT_EQ(out[2].x, 6.875f);
    EXPECT_FLOAT_EQ(out[2].y, 3.75f);
    smooth_route_polyline(std::vector<glm::vec2>{{1, 2}, {3, 4}}, out);
    EXPECT_EQ(out, (std::vector<glm::vec2>{{1, 2}, {3, 4}}));
}

}  // namespace
}  // namespace zo
