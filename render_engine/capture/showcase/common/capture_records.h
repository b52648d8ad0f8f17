// Records the capture scripts build the same way: the default character record, a monster spawn
// entry and the target dummies the class showcases cast at.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "net_protocol/wire/party_records.h"
#include "net_protocol/wire/player_record.h"
#include "net_protocol/wire/server_record.h"
#include "world_sim/entities/simulation.h"

namespace zo {

struct WorldState;

// The dummies face the hero of the showcase spot (its facing 1.18 plus pi).
inline constexpr float kDummyFacingHero = 4.321593f;
inline constexpr float kDummyMarkerLift = 1.85f;

// The value every scripted PlayerRecord starts from: empty texts and lists, zero numbers and flags,
// and the helper's default settings.
PlayerRecord player_record_default();

// One monster spawn entry of the capture scenes: level 80, 25,000 life, wandering two tiles around
// its tile. An empty hand model path gets bone index -1 whatever index is given.
EntitySpawn make_capture_monster_spawn(int32_t entity_id, int32_t monster_id, std::string_view code_name,
                                       std::string_view display_name, int32_t tile_x, int32_t tile_y, float scale,
                                       std::string_view model_path, std::string_view right_hand_path,
                                       int32_t right_hand_bone, std::string_view left_hand_path,
                                       int32_t left_hand_bone);

// Appends an idle "BullFighter" dummy (4,000 life, bar shown) standing at (x, ground, z) and returns
// that ground point. The bull fighter dummy turns by `facing`; the other two face the hero.
glm::vec3 spawn_bull_fighter_dummy(WorldState& world, int32_t entity_id, float x, float z, float facing,
                                   std::vector<EntityEffect> debuffs);
glm::vec3 spawn_dark_lord_target_dummy(WorldState& world, int32_t entity_id, float x, float z);
glm::vec3 spawn_summoner_target_dummy(WorldState& world, int32_t entity_id, float x, float z,
                                      std::vector<EntityEffect> debuffs);

// One party frame row of the capture scenes, in the order the scripts' tables give it.
struct CapturePartyRow {
    std::string_view name, class_code, title;
    std::array<uint16_t, 4> buffs;  // 0 ends the list
    int32_t level, counter_a, counter_b, life, max_life, mana, max_mana, tile_x, tile_y;
    uint8_t flag_a, flag_b, class_index, tier;
};
// The member: both ids the row number, on map 0 of "Varneth".
PartyMember capture_party_member(const CapturePartyRow& row, uint32_t row_number);

// The party the interface series stage around their rows (row i is member i + 1): open to every
// class, levels 0-400, resets and grand resets 0-999, party 101 with its bonus table, in the party.
// The two wire fields it names by position: the bonus figure after the share range and the flag
// after the party-present flag (net_protocol/wire/party_records.h).
PartyState capture_party(std::span<const CapturePartyRow> rows);
int32_t& capture_party_bonus(PartyState& party);
bool& capture_party_second_flag(PartyState& party);

}  // namespace zo
