// The world simulation's names for the fields of the spawn, move and action wire records. The wire
// names its positions generically (life, stat_a, asset_text_b, subject, value ...); the simulation
// and the offline population read and write them under the names below, and only here is a name
// tied to a position. Each accessor returns a reference, so it serves both reading and filling.
//
// Positions 39 and 41 of a spawn are swapped by name: the wire calls 39 "left_hand_bone", but it
// carries the right hand's bone (its default 33, after the right-hand prefab), and 41 the left
// hand's. The position decides.
#pragma once

#include <concepts>
#include <type_traits>

#include "net_protocol/wire/server_record.h"

namespace zo {

template <typename T, typename Record>
concept RecordRef = std::same_as<std::remove_const_t<T>, Record>;

namespace spawn_fields {

template <RecordRef<EntitySpawn> S> constexpr auto& hp(S& s) { return s.life; }                 // 11
template <RecordRef<EntitySpawn> S> constexpr auto& max_hp(S& s) { return s.max_life; }         // 12
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_1(S& s) { return s.map_id; }    // 8: map id
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_2(S& s) { return s.map_instance; }  // 9: event instance
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_3(S& s) { return s.stat_a; }    // 13
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_4(S& s) { return s.stat_b; }    // 14
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_5(S& s) { return s.stat_c; }    // 15
template <RecordRef<EntitySpawn> S> constexpr auto& home_x(S& s) { return s.origin_x; }         // 18
template <RecordRef<EntitySpawn> S> constexpr auto& home_y(S& s) { return s.origin_y; }         // 19
template <RecordRef<EntitySpawn> S> constexpr auto& area_x0(S& s) { return s.area_begin_x; }    // 20
template <RecordRef<EntitySpawn> S> constexpr auto& area_y0(S& s) { return s.area_begin_y; }    // 21
template <RecordRef<EntitySpawn> S> constexpr auto& area_x1(S& s) { return s.area_end_x; }      // 22
template <RecordRef<EntitySpawn> S> constexpr auto& area_y1(S& s) { return s.area_end_y; }      // 23
template <RecordRef<EntitySpawn> S> constexpr auto& wander_range_2(S& s) { return s.wander_range_b; }  // 25
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_6(S& s) { return s.stat_d; }    // 26
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_7(S& s) { return s.stat_e; }    // 27
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_8(S& s) { return s.stat_f; }    // 28
template <RecordRef<EntitySpawn> S> constexpr auto& move_ms(S& s) { return s.move_speed_ms; }   // 30
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_9(S& s) { return s.stat_g; }    // 31
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_10(S& s) { return s.stat_h; }   // 32
template <RecordRef<EntitySpawn> S> constexpr auto& spawn_param_11(S& s) { return s.stat_i; }   // 34
template <RecordRef<EntitySpawn> S> constexpr auto& aux_text(S& s) { return s.asset_text_a; }   // 36
template <RecordRef<EntitySpawn> S> constexpr auto& armor_set_path(S& s) { return s.asset_text_b; }     // 37
template <RecordRef<EntitySpawn> S> constexpr auto& right_hand_prefab(S& s) { return s.asset_text_c; }  // 38
template <RecordRef<EntitySpawn> S> constexpr auto& right_hand_bone(S& s) { return s.left_hand_bone; }  // 39
template <RecordRef<EntitySpawn> S> constexpr auto& left_hand_prefab(S& s) { return s.asset_text_d; }   // 40
template <RecordRef<EntitySpawn> S> constexpr auto& left_hand_bone(S& s) { return s.right_hand_bone; }  // 41
template <RecordRef<EntitySpawn> S> constexpr auto& wing_prefab(S& s) { return s.asset_text_e; }  // 42
template <RecordRef<EntitySpawn> S> constexpr auto& aux_codes(S& s) { return s.effect_ids; }      // 43

}  // namespace spawn_fields

// An action's fields, matched in order within each value kind. The wire calls position 7 a number
// of targets; every reader here takes it as the target's id.
namespace action_fields {

template <RecordRef<EntityAction> A> constexpr auto& action(A& a) { return a.kind; }             // 1
template <RecordRef<EntityAction> A> constexpr auto& status_text(A& a) { return a.label; }       // 2
template <RecordRef<EntityAction> A> constexpr auto& text(A& a) { return a.effect_code; }        // 12
template <RecordRef<EntityAction> A> constexpr auto& actor_id(A& a) { return a.subject; }        // 0
template <RecordRef<EntityAction> A> constexpr auto& actor_cell_x(A& a) { return a.cell_x; }     // 3
template <RecordRef<EntityAction> A> constexpr auto& actor_cell_z(A& a) { return a.cell_y; }     // 4
template <RecordRef<EntityAction> A> constexpr auto& target_cell_x(A& a) { return a.target_x; }  // 5
template <RecordRef<EntityAction> A> constexpr auto& target_cell_z(A& a) { return a.target_y; }  // 6
template <RecordRef<EntityAction> A> constexpr auto& target_id(A& a) { return a.target_count; }  // 7
template <RecordRef<EntityAction> A> constexpr auto& direction(A& a) { return a.direction; }     // 8
template <RecordRef<EntityAction> A> constexpr auto& amount(A& a) { return a.damage; }           // 9
template <RecordRef<EntityAction> A> constexpr auto& value_a(A& a) { return a.value; }           // 10
template <RecordRef<EntityAction> A> constexpr auto& value_b(A& a) { return a.value2; }          // 11
template <RecordRef<EntityAction> A> constexpr auto& skill_id(A& a) { return a.skill_id; }       // 13
template <RecordRef<EntityAction> A> constexpr auto& hit_kind(A& a) { return a.hit_kind; }       // 14
template <RecordRef<EntityAction> A> constexpr auto& buff_ids(A& a) { return a.buff_ids; }       // 15

}  // namespace action_fields

// A move's target cell is the cell the entity stands on now (positions 3 and 4); positions 1 and 2
// are the destination of a helper walk, read only by the hero's own moves.
namespace move_fields {

template <RecordRef<EntityMove> M> constexpr auto& cell_x(M& m) { return m.x; }                  // 3
template <RecordRef<EntityMove> M> constexpr auto& cell_z(M& m) { return m.y; }                  // 4
template <RecordRef<EntityMove> M> constexpr auto& step_ms(M& m) { return m.duration_ms; }       // 7

}  // namespace move_fields

}  // namespace zo
