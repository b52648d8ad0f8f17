#include "render_engine/assets/map_names.h"

#include <gtest/gtest.h>

#include "world_sim/world_state.h"

namespace zo {
namespace {

TEST(MapNames, CanonicalNamesAndAliasesInAnyCase) {
    struct Case {
        const char* name;
        uint32_t id;
    };
    const Case cases[] = {
        {"VARNETH", 0},          {"Varneth", 0},          {"varneth", 0},       {" varneth", 42},
        {"Dunmere", 80},         {"dunmere1", 80},        {"dunmere2", 81},     {"Stadium", 6},
        {"Arena", 6},            {"Stronghold", 90},      {"GoblinEstate", 90}, {"bresmor ruins", 42},
        {"bresmorruins", 37},    {"Lost_Tower", 4},       {"bastion_defense", 42}, {"vavevuz irazeza", 91},
        {"bastion dungeon", 42}, {"BastionYssfal", 200},  {"", 42},
    };
    WorldState world;
    world.local_player.map_id = 42;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.map.map_name = c.name;
        EXPECT_EQ(map_id_from_name(world), c.id);
    }
}

}  // namespace
}  // namespace zo
