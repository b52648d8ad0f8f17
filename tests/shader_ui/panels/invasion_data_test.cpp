#include "shader_ui/panels/invasion_data.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace zo {
namespace {

InvasionMonsterRow invasion_row(std::string name, std::string map, uint16_t alive, uint16_t total) {
    return InvasionMonsterRow{std::move(name), alive, total, std::move(map)};
}

TEST(InvasionData, ContinentOfMapKey) {
    struct Case { std::string_view key; std::string_view continent; };
    const Case cases[] = {
        {" OKHAR2 ", "Okhar"},
        {"dunmere", "Dunmere 1"},
        {"dunmere 1", "Dunmere 1"},
        {"dunmere 2", "Dunmere 2"},
        {"DunMere2", "Dunmere 2"},
        {"Bresmor Relics", "Bresmor Remain"},
        {"bresmor core", "Bresmor Core"},
        {"LostTower7", "Lost Tower"},
        {"hatchery", "Yssfal Hatchery"},
        {"\u00A0varneth\u2003", "Varneth"},  // Unicode spaces around the key are trimmed
        {"", "Continent"},
        {"   ", "Continent"},
        {"atlantis", "Continent"},
        {"okhar 2", "Continent"},  // sub-map keys match exactly
        {"swamp of calmness and then some more words", "Continent"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(catalog_map_continent_name(c.key), c.continent);
    }
}

TEST(InvasionData, MonsterLevelFromLabelOrName) {
    struct Case { std::string_view name; std::string_view label; uint16_t level; };
    const Case cases[] = {
        {"Medusa", "Lv.95", 95},
        {"Medusa", "  Lv.95  ", 95},
        {"Medusa", "Lv.12ab", 12},
        {"Medusa", "Lv.65535", 65535},
        {"Medusa", "Lv. 95", 178},     // a space after the period
        {"Medusa", "Lv.0", 178},
        {"Medusa", "Lv.", 178},
        {"Medusa", "Lv.70000", 178},   // above 16 bits
        {"Medusa", "Lv.99999999999999999999", 178},
        {"Medusa", "lv.95", 178},      // a small l
        {"Medusa", "LV.95", 178},
        {"  DEATH KING ", "", 58},
        {"threx, hollin commander", "", 170},
        {"gigas golem", "", 60},
        {"GOLDEN DARK KNIGHT", "", 60},
        {"Unknown Beast", "", 60},
        {"", "", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + std::string(c.label));
        EXPECT_EQ(catalog_invasion_monster_level(c.name, c.label), c.level);
    }
}

TEST(InvasionData, ArtKeyRulesInOrder) {
    struct Case { std::string_view title; std::string_view name; std::string_view key; };
    const Case cases[] = {
        {"golden", "death king", "ui:art_skeleton_king"},  // undead before golden
        {"Golden Invasion", "Golden Titan", "ui:art_golden_sanctum"},
        {"", "the Wizard of ice", "ui:art_white_wizard"},
        {"Skeleton King", "Lich", "ui:art_skeleton_king"},
        {"white", "skeleton", "ui:art_white_wizard"},
        {"TANTALOS", "", "ui:art_golden_sanctum"},
        {"Red Dragon", "Red Dragon", "ui:art_red_dragon"},
        {"", "", "ui:art_red_dragon"},
        {"gold", "en", "ui:art_red_dragon"},  // the joining space breaks the word
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " / " + std::string(c.name));
        EXPECT_EQ(catalog_invasion_art_key(c.title, c.name), c.key);
    }
}

TEST(InvasionData, WarpZoneOfLocation) {
    struct Case { std::string_view location; std::optional<uint8_t> zone; std::string_view label; };
    const Case cases[] = {
        {"Bresmor Remain (40, 30)", 28, "BRESMOR REMAIN"},
        {"bresmorboss", 28, "BRESMOR REMAIN"},
        {"Bresmor (12, 80)", 24, "BRESMOR 3"},
        {"Dunmere 2 canyon", 27, "DUNMERE 2"},
        {"Dunmere 1", 26, "DUNMERE 1"},
        {"VARNETH (132, 196)", 10, "VARNETH 2"},
        {"Ithmar (196, 81)  \u2022  Varneth (132, 196)", 10, "VARNETH 2"},  // the earlier table row wins
        {"Yssfal Hatchery", 30, "YSSFAL HATCHERY"},
        {"Swamp of Calmness", 31, "SWAMP OF CALMNESS"},
        {"the lost tower", 15, "LOST TOWER 7"},
        {"Atlantis", std::nullopt, ""},
        {"", std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const auto zone = invasion_zone_for_location(c.location);
        ASSERT_EQ(zone.has_value(), c.zone.has_value());
        if (zone) {
            EXPECT_EQ(zone->zone_id, *c.zone);
            EXPECT_EQ(zone->label, c.label);
        }
    }
}

TEST(InvasionData, ForcesMergeByNameAndSortStablyByLevel) {
    const std::vector<InvasionMonsterRow> rows = {
        invasion_row("Skeleton King", "Varneth", 1, 1),  // 75
        invasion_row("Death Bone", "Varneth", 4, 10),    // 55
        invasion_row("Mystery", "Ithmar", 2, 2),         // 60, unknown
        invasion_row("Death Bone", "varneth", 3, 10),    // same continent, merged
        invasion_row("Gigas Golem", "Ithmar", 1, 1),     // 60: after Mystery, which came first
        invasion_row("death bone", "Ithmar", 1, 1),      // another name: exact bytes
        invasion_row("Skeleton King", "Ithmar", 0, 1),
    };
    const auto all = invasion_forces_by_continent(rows, "ignored", ContinentFilter::All);
    const std::vector<InvasionForce> expected = {
        {"Death Bone", 7, 55, 20}, {"death bone", 1, 55, 1}, {"Mystery", 2, 60, 2},
        {"Gigas Golem", 1, 60, 1}, {"Skeleton King", 1, 75, 2}};
    EXPECT_EQ(all, expected);

    const auto same = invasion_forces_by_continent(rows, "VARNETH", ContinentFilter::SameContinent);
    EXPECT_EQ(same, (std::vector<InvasionForce>{{"Death Bone", 7, 55, 20}, {"Skeleton King", 1, 75, 1}}));
    const auto other = invasion_forces_by_continent(rows, "Varneth", ContinentFilter::OtherContinents);
    ASSERT_EQ(other.size(), 4u);
    EXPECT_EQ(other.front().name, "death bone");
    EXPECT_EQ(other.back(), (InvasionForce{"Skeleton King", 0, 75, 1}));

    // Rows whose map is in no table belong to the continent "Continent", in any letter case.
    const std::vector<InvasionMonsterRow> unknown = {invasion_row("Hydra", "nowhere", 1, 1), invasion_row("Gorgon", "Okhar", 1, 1)};
    const auto lost = invasion_forces_by_continent(unknown, "CONTINENT", ContinentFilter::SameContinent);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_EQ(lost[0].name, "Hydra");

    EXPECT_TRUE(invasion_forces_by_continent({}, "Varneth", ContinentFilter::All).empty());
    EXPECT_TRUE(invasion_forces_by_continent(unknown, "Selvak", ContinentFilter::SameContinent).empty());
}

TEST(InvasionData, LargeListsMergeAndSaturate) {
    // Many rows of a few names (merged through the index) and sums past 32 bits.
    std::vector<InvasionMonsterRow> rows;
    for (int i = 0; i < 140'000; ++i) rows.push_back(invasion_row(i % 2 ? "Hydra" : "Gorgon", "Okhar", 65535, 65535));
    rows.push_back(invasion_row("Golden Goblin", "Selvak", 1, 1));
    const auto forces = invasion_forces_by_continent(rows, "", ContinentFilter::All);
    ASSERT_EQ(forces.size(), 3u);
    EXPECT_EQ(forces[0].name, "Golden Goblin");
    EXPECT_EQ(forces[1].name, "Gorgon");
    EXPECT_EQ(forces[1].alive, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(forces[2].total, std::numeric_limits<uint32_t>::max());
}

}  // namespace
}  // namespace zo
