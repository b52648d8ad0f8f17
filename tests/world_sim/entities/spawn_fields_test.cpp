#include "world_sim/entities/spawn_fields.h"

#include <vector>

#include <gtest/gtest.h>

namespace zo {
namespace {

// Collects the address of every field in wire order, so each accessor is checked against the
// position the wire record's own field list gives it.
struct FieldAddresses {
    std::vector<const void*> at;
    template <typename T>
    void operator()(T& field) {
        at.push_back(&field);
    }
};

template <typename Record>
std::vector<const void*> wire_positions(Record& r) {
    FieldAddresses v;
    visit_fields(r, v);
    return v.at;
}

struct Case {
    const char* name;
    const void* field;
    size_t position;
};

void expect_positions(const std::vector<const void*>& wire, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.position, wire.size());
        EXPECT_EQ(c.field, wire[c.position]);
    }
}

TEST(SpawnFields, NamesReachTheirWirePositions) {
    EntitySpawn s;
    const std::vector<const void*> wire = wire_positions(s);
    ASSERT_EQ(wire.size(), 44u);
    namespace sf = spawn_fields;
    expect_positions(wire, {
        {"spawn_param_1", &sf::spawn_param_1(s), 8}, {"spawn_param_2", &sf::spawn_param_2(s), 9},
        {"hp", &sf::hp(s), 11}, {"max_hp", &sf::max_hp(s), 12},
        {"spawn_param_3", &sf::spawn_param_3(s), 13}, {"spawn_param_4", &sf::spawn_param_4(s), 14},
        {"spawn_param_5", &sf::spawn_param_5(s), 15},
        {"home_x", &sf::home_x(s), 18}, {"home_y", &sf::home_y(s), 19},
        {"area_x0", &sf::area_x0(s), 20}, {"area_y0", &sf::area_y0(s), 21},
        {"area_x1", &sf::area_x1(s), 22}, {"area_y1", &sf::area_y1(s), 23},
        {"wander_range_2", &sf::wander_range_2(s), 25},
        {"spawn_param_6", &sf::spawn_param_6(s), 26}, {"spawn_param_7", &sf::spawn_param_7(s), 27},
        {"spawn_param_8", &sf::spawn_param_8(s), 28}, {"move_ms", &sf::move_ms(s), 30},
        {"spawn_param_9", &sf::spawn_param_9(s), 31}, {"spawn_param_10", &sf::spawn_param_10(s), 32},
        {"spawn_param_11", &sf::spawn_param_11(s), 34},
        {"aux_text", &sf::aux_text(s), 36}, {"armor_set_path", &sf::armor_set_path(s), 37},
        {"right_hand_prefab", &sf::right_hand_prefab(s), 38},
        {"right_hand_bone", &sf::right_hand_bone(s), 39},
        {"left_hand_prefab", &sf::left_hand_prefab(s), 40},
        {"left_hand_bone", &sf::left_hand_bone(s), 41},
        {"wing_prefab", &sf::wing_prefab(s), 42}, {"aux_codes", &sf::aux_codes(s), 43},
    });
}

TEST(SpawnFields, ActionNamesReachTheirWirePositions) {
    EntityAction a;
    const std::vector<const void*> wire = wire_positions(a);
    ASSERT_EQ(wire.size(), 16u);
    namespace af = action_fields;
    expect_positions(wire, {
        {"actor_id", &af::actor_id(a), 0}, {"action", &af::action(a), 1},
        {"status_text", &af::status_text(a), 2}, {"actor_cell_x", &af::actor_cell_x(a), 3},
        {"actor_cell_z", &af::actor_cell_z(a), 4}, {"target_cell_x", &af::target_cell_x(a), 5},
        {"target_cell_z", &af::target_cell_z(a), 6}, {"target_id", &af::target_id(a), 7},
        {"direction", &af::direction(a), 8}, {"amount", &af::amount(a), 9},
        {"value_a", &af::value_a(a), 10}, {"value_b", &af::value_b(a), 11},
        {"text", &af::text(a), 12}, {"skill_id", &af::skill_id(a), 13},
        {"hit_kind", &af::hit_kind(a), 14}, {"buff_ids", &af::buff_ids(a), 15},
    });
}

TEST(SpawnFields, MoveNamesReachTheirWirePositions) {
    EntityMove m;
    const std::vector<const void*> wire = wire_positions(m);
    ASSERT_EQ(wire.size(), 8u);
    namespace mf = move_fields;
    expect_positions(wire, {{"cell_x", &mf::cell_x(m), 3}, {"cell_z", &mf::cell_z(m), 4},
                            {"step_ms", &mf::step_ms(m), 7}});
}

TEST(SpawnFields, ReadConstAndWriteThroughTheSameName) {
    EntitySpawn s;
    spawn_fields::right_hand_bone(s) = 5;
    spawn_fields::hp(s) = 70;
    const EntitySpawn& view = s;
    EXPECT_EQ(view.left_hand_bone, 5);  // position 39
    EXPECT_EQ(spawn_fields::hp(view), 70);
    static_assert(std::is_const_v<std::remove_reference_t<decltype(spawn_fields::hp(view))>>);
}

}  // namespace
}  // namespace zo
