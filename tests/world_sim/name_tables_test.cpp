#include "world_sim/name_tables.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(EquipmentAssetPath, MapsAuthoringFoldersAndExtension) {
    struct Case {
        const char* in;
        std::optional<std::string> out;
    };
    const Case cases[] = {
        {"  Assets\\Art\\Equipment\\Wings\\W1\\w1.prefab \n", "items/wings/W1/w1.oxmesh"},
        {"Assets/Art/Equipment/Weapons/Bows/B/b.prefab", "items/weapons/bows/B/b.oxmesh"},
        {"Assets/Art/Equipment/Shields/S/s.prefab", "items/shields/S/s.oxmesh"},
        {"Other\\Place\\thing.prefab", "Other/Place/thing.oxmesh"},
        {"items/x.oxmesh", "items/x.oxmesh"},
        {"   ", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(ws_equipment_asset_path(c.in), c.out);
    }
}

}  // namespace
}  // namespace zo
