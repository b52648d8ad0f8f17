#include "world_sim/hero/player_record_fields.h"

#include <functional>
#include <type_traits>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

namespace zo {
namespace {

template <typename T>
struct is_std_array : std::false_type {};
template <typename T, size_t N>
struct is_std_array<std::array<T, N>> : std::true_type {};

// Puts a marker into every field at a wire position of `marked` and leaves the others at their
// defaults, so a reader can be checked against the position numbers of the wire table alone.
struct Marker {
    std::function<bool(size_t)> marked;
    size_t position = 0;

    template <typename T>
    static void mark(T& field, size_t position) {
        if constexpr (std::is_same_v<T, bool>) {
            field = true;
        } else if constexpr (std::is_integral_v<T>) {
            field = static_cast<T>(position + 1);
        } else if constexpr (std::is_floating_point_v<T>) {
            field = static_cast<T>(position) + 0.5f;
        } else if constexpr (std::is_same_v<T, std::string>) {
            field = fmt::format("p{}", position);
        } else if constexpr (is_std_array<T>::value) {
            for (auto& e : field) mark(e, position);
        } else if constexpr (std::is_same_v<T, std::vector<uint16_t>>) {
            field = {static_cast<uint16_t>(position + 1)};
        }
    }

    template <typename T>
    void operator()(T& field) {
        if (marked(position)) mark(field, position);
        ++position;
    }
};

PlayerRecord record_marking(std::function<bool(size_t)> marked) {
    PlayerRecord r;
    Marker m{std::move(marked)};
    visit_fields(r, m);
    return r;
}

TEST(PlayerRecordFields, TheWireTableHas179Positions) {
    PlayerRecord r;
    Marker m{[](size_t) { return false; }};
    visit_fields(r, m);
    EXPECT_EQ(m.position, 179u);
}

// Each meaning against the wire position that carries it (position numbers of the record's wire
// table). A reader must change with that position alone.
TEST(PlayerRecordFields, EachMeaningReadsItsWirePosition) {
    using Read = std::function<std::string(const PlayerRecord&)>;
    const auto text = [](auto f) { return Read([f](const PlayerRecord& r) { return fmt::format("{}", f(r)); }); };
    struct Case {
        const char* meaning;
        size_t position;
        Read read;
    };
    const Case cases[] = {
        {"class code", 4, text([](const PlayerRecord& r) { return pr_class_code(r); })},
        {"evolution", 5, text([](const PlayerRecord& r) { return pr_evolution(r); })},
        {"experience", 44, text([](const PlayerRecord& r) { return pr_experience(r); })},
        {"alive", 15, text([](const PlayerRecord& r) { return pr_alive(r); })},
        {"gear level", 42, text([](const PlayerRecord& r) { return pr_gear_level(r); })},
        {"gear tier", 43, text([](const PlayerRecord& r) { return pr_gear_tier(r); })},
        {"helper moving", 96, text([](const PlayerRecord& r) { return pr_helper_moving(r); })},
        {"loadout", 122, text([](const PlayerRecord& r) { return pr_loadout(r); })},
        {"loadout skills", 112, text([](const PlayerRecord& r) { return pr_loadout_skills(r); })},
        {"max hp bonus", 125, text([](const PlayerRecord& r) { return pr_max_hp_bonus_percent(r); })},
        {"ranged kind", 30, text([](const PlayerRecord& r) { return pr_ranged_kind(r); })},
        {"ammunition flag", 40, text([](const PlayerRecord& r) { return pr_ammo_flag_1(r); })},
        {"part names", 26, text([](const PlayerRecord& r) { return pr_part_names(r); })},
        {"part levels", 27, text([](const PlayerRecord& r) { return pr_part_levels(r); })},
        {"part tiers", 28, text([](const PlayerRecord& r) { return pr_part_tiers(r); })},
        {"cosmetic 1 kind", 31, text([](const PlayerRecord& r) { return pr_cosmetics(r)[0].kind; })},
        {"cosmetic 1 tier", 32, text([](const PlayerRecord& r) { return pr_cosmetics(r)[0].tier; })},
        {"cosmetic 2 kind", 34, text([](const PlayerRecord& r) { return pr_cosmetics(r)[1].kind; })},
        {"cosmetic 2 tier", 35, text([](const PlayerRecord& r) { return pr_cosmetics(r)[1].tier; })},
        {"cosmetic 3 kind", 37, text([](const PlayerRecord& r) { return pr_cosmetics(r)[2].kind; })},
        {"cosmetic 3 tier", 38, text([](const PlayerRecord& r) { return pr_cosmetics(r)[2].tier; })},
        {"off-hand code", 33, text([](const PlayerRecord& r) { return pr_offhand_code(r); })},
        {"wing code", 36, text([](const PlayerRecord& r) { return pr_wing_code(r); })},
        {"skill list", 100, text([](const PlayerRecord& r) { return pr_skill_list(r); })},
        {"cell z", 24, text([](const PlayerRecord& r) { return pr_cell_z(r); })},
        {"pet item", 106, text([](const PlayerRecord& r) { return pr_pet_item(r); })},
        {"pet item 2", 108, text([](const PlayerRecord& r) { return pr_pet_item_2(r); })},
        {"pet item 3", 109, text([](const PlayerRecord& r) { return pr_pet_item_3(r); })},
        {"pet level", 107, text([](const PlayerRecord& r) { return pr_pet_level(r); })},
        {"ammunition item", 39, text([](const PlayerRecord& r) { return pr_ammo_item(r); })},
        {"weapon glow", 146, text([](const PlayerRecord& r) { return pr_weapon_glow(r); })},
        {"off-hand glow", 147, text([](const PlayerRecord& r) { return pr_offhand_glow(r); })},
        {"pose kind", 155, text([](const PlayerRecord& r) { return pr_pose_kind(r); })},
        {"pose text", 156, text([](const PlayerRecord& r) { return pr_pose_text(r); })},
        {"pose x", 157, text([](const PlayerRecord& r) { return pr_pose_x(r); })},
        {"pose z", 158, text([](const PlayerRecord& r) { return pr_pose_z(r); })},
        {"pose yaw", 159, text([](const PlayerRecord& r) { return pr_pose_yaw(r); })},
        {"pose token", 160, text([](const PlayerRecord& r) { return pr_pose_token(r); })},
        {"summon cell z", 121, text([](const PlayerRecord& r) { return pr_summon_cell_z(r); })},
        {"stored quickbar flag", 151, text([](const PlayerRecord& r) { return pr_stored_quickbar(r).present; })},
        {"stored quickbar", 149, text([](const PlayerRecord& r) { return pr_stored_quickbar(r).skills; })},
        {"stored active skill", 150, text([](const PlayerRecord& r) { return pr_stored_quickbar(r).active_skill; })},
        {"match quickbar flag", 154, text([](const PlayerRecord& r) { return pr_match_quickbar(r).present; })},
        {"match quickbar", 152, text([](const PlayerRecord& r) { return pr_match_quickbar(r).skills; })},
        {"match active skill", 153, text([](const PlayerRecord& r) { return pr_match_quickbar(r).active_skill; })},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} at position {}", c.meaning, c.position));
        const std::string blank = c.read(PlayerRecord{});
        EXPECT_NE(c.read(record_marking([&](size_t p) { return p == c.position; })), blank);
        EXPECT_EQ(c.read(record_marking([&](size_t p) { return p != c.position; })), blank);
    }
}

// The meanings no wire position carries read as a record without them would.
TEST(PlayerRecordFields, MeaningsWithoutAWireFieldReadTheirEmptyValue) {
    const PlayerRecord full = record_marking([](size_t) { return true; });
    EXPECT_FALSE(pr_skill_book_flag(full));
    EXPECT_EQ(pr_armor_set_name(full), "");
    EXPECT_FALSE(pr_ammo_flag_2(full));
    EXPECT_TRUE(pr_buff_ids(full).empty());
    EXPECT_EQ(pr_pet_name(full), "");
    EXPECT_EQ(pr_team_text(full), "");
    EXPECT_EQ(pr_always_hostile(full), 0);
    EXPECT_EQ(pr_faction_garb(full), 0);
    EXPECT_EQ(pr_faction(full), 0);
}

TEST(PlayerRecordFields, SyncPayloadAndItemMeanings) {
    PlayerSyncPayload p;
    p.result_code = "MONSTER_KILL";
    p.message = "Jewel of Bless";
    p.exp_gained = 12;
    p.zen_gained = 34;
    p.levels_gained = 2;
    p.no_master_exp_b = true;
    EXPECT_EQ(ps_event(p), "MONSTER_KILL");
    EXPECT_EQ(ps_item_name(p), "Jewel of Bless");
    EXPECT_EQ((std::array{ps_exp_amount(p), ps_zen_amount(p)}), (std::array<int64_t, 2>{12, 34}));
    EXPECT_EQ(ps_level_ups(p), 2);
    EXPECT_EQ(ps_hit_count(p), 0);
    EXPECT_FALSE(ps_hit_flag_1(p));
    EXPECT_TRUE(ps_hit_flag_2(p));

    ItemRecord i;
    i.code_name = "SmallManaPotion";
    i.type_id = -1;
    i.effect_value = 20;
    i.durability = 7;
    i.has_skill = true;
    i.option_level = 3;
    i.level = 9;
    EXPECT_EQ(it_code(i), "SmallManaPotion");
    EXPECT_EQ(it_type(i), 0xFFFFFFFFu);
    EXPECT_EQ(it_restore_value(i), 20);
    EXPECT_EQ(it_second_count(i), 7);
    EXPECT_TRUE(it_option(i));
    EXPECT_FALSE(it_luck(i));
    EXPECT_EQ(it_life_option(i), 3);
    EXPECT_EQ(it_pet_level(i), 9);
}

}  // namespace
}  // namespace zo
