#include "shader_ui/panels/class_map_names.h"

#include <gtest/gtest.h>

#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(ClassMapNames, TheTwoClassNumberingsCountStagesDifferently) {
    struct Case {
        std::string_view code;
        uint8_t stage;
        std::string_view title;
    };
    for (const Case c : {Case{"DarkKnight", 0, "Dark Knight"}, Case{"DarkKnight", 1, "Dark Knight"},
                         Case{"DarkKnight", 2, "Blade Knight"}, Case{"DarkKnight", 9, "Blade Master"},
                         Case{"DarkWizard", 0, "Zozi Rozuzo"}, Case{"RageFighter", 3, "Fist Master"},
                         Case{"darkknight", 0, "Adventurer"}, Case{"", 2, "Adventurer"}})
        EXPECT_EQ(catalog_class_title_for_code(c.code, c.stage), c.title) << c.code << int{c.stage};
    struct IndexCase {
        uint8_t index;
        uint8_t stage;
        std::string_view title;
    };
    for (const IndexCase c : {IndexCase{1, 1, "Blade Knight"}, IndexCase{1, 3, "Dragon Knight"},
                              IndexCase{0, 0, "Zozi Rozuzo"}, IndexCase{6, 200, "Fist Blazer"},
                              IndexCase{7, 0, "Dark Knight"}, IndexCase{255, 2, "Blade Master"}})
        EXPECT_EQ(catalog_class_title_for_index(c.index, c.stage), c.title) << int{c.index};
}

TEST(ClassMapNames, PortraitsAndMapNames) {
    EXPECT_EQ(catalog_class_portrait("FairyElf").atlas_key, "ui:class_portrait_elf");
    EXPECT_EQ(catalog_class_portrait("Summoner").tag, "SU");
    EXPECT_EQ(catalog_class_portrait("fairyelf").tag, "ZO");
    EXPECT_EQ(catalog_class_portrait("fairyelf").atlas_key, "ui:class_portrait_dk");
    for (const auto& [map, name] : {std::pair<uint32_t, std::string_view>{2, "Ithmar"}, {5, "Varneth"}, {0, "Varneth"},
                                    {80, "Dunmere"}, {81, "Varneth"}, {4294967295u, "Varneth"}})
        EXPECT_EQ(catalog_map_name(map), name) << map;
}

TEST(ClassMapNames, MapNumberFromTheLoadedKey) {
    struct Case {
        std::string_view key;
        int32_t number;
    };
    for (const Case c : {Case{"Lost_Tower", 4}, Case{"LOST TOWER 2", -7}, Case{"", -7}, Case{"varneth", 0},
                         Case{"BastionYssfal", 200}, Case{"Dunmere1", 80}, Case{"stadium", 6}})
        EXPECT_EQ(map_number_for_key(c.key, -7), c.number) << c.key;
    WorldState world;
    world.local_player.map_id = 0;
    EXPECT_EQ(world_current_map_number(world), 0);
    world.local_player.map_id = 33;
    world.map.map_name = "";
    EXPECT_EQ(world_current_map_number(world), 33);  // an empty key gives the server's number
    world.map.map_name = "Ithmar";
    EXPECT_EQ(world_current_map_number(world), 2);
}

}  // namespace
}  // namespace zo
