#include "render_engine/capture/showcase/common/capture_records.h"

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "render_engine/capture/showcase/common/scene_staging.h"
#include "world_sim/entities/spawn_fields.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr int32_t kCaptureSpawnThirdIdOffset = 950;
constexpr int32_t kCaptureSpawnWander = 2;

// Tile arithmetic on spawn numbers that stops at the int32 limits instead of wrapping.
int32_t capture_spawn_add(int32_t a, int32_t b) {
    const int64_t s = int64_t{a} + b;
    return static_cast<int32_t>(
        std::clamp<int64_t>(s, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

glm::vec3 capture_dummy_append(WorldState& world, int32_t entity_id, float x, float z, float facing,
                               std::vector<EntityEffect> debuffs) {
    x = capture_finite(x);
    z = capture_finite(z);
    facing = capture_finite(facing);
    const glm::vec3 ground{x, ox_map_height_at(world.map, x, z), z};
    WorldEntity e;
    e.anchor_head = ground + glm::vec3(0.0f, kDummyMarkerLift, 0.0f);
    e.anchor_hand = e.anchor_head;
    e.rotation = ws_yaw_rotation(facing);
    e.facing = facing;
    e.code_name = "BullFighter";
    e.display_name = "Bull Fighter";
    e.effects = std::move(debuffs);
    e.id = entity_id;
    e.type_id = 0;
    e.level = 25;
    e.hp = 4000;
    e.max_hp = 4000;
    e.hp_shown = 1.0f;
    e.hp_bar_timer = 5.0f;
    e.position = e.move_from = e.move_to = ground;
    e.move_t = 1.0f;
    e.move_duration = 0.0f;
    e.linger = 0.0f;
    e.scale = 1.0f;
    e.pick_radius = 0.55f;
    e.anim_time = 0.35f;
    e.age = 5.0f;
    e.idle_period = 10.0f;
    e.weapon_bone = 0;
    e.offhand_bone = 0;
    e.is_monster = 1;
    e.state = kEntityIdle;
    world.entities.entities.push_back(std::move(e));
    return ground;
}

}  // namespace

PlayerRecord player_record_default() { return PlayerRecord{}; }

EntitySpawn make_capture_monster_spawn(int32_t entity_id, int32_t monster_id, std::string_view code_name,
                                       std::string_view display_name, int32_t tile_x, int32_t tile_y, float scale,
                                       std::string_view model_path, std::string_view right_hand_path,
                                       int32_t right_hand_bone, std::string_view left_hand_path,
                                       int32_t left_hand_bone) {
    namespace f = spawn_fields;
    EntitySpawn s;
    s.kind = "Monster";
    s.code_name = std::string(code_name);
    s.display_name = std::string(display_name);
    s.anim_state = "Idle";
    f::aux_text(s) = std::string(model_path);  // the sixth text: the model path
    f::right_hand_prefab(s) = std::string(right_hand_path);
    f::left_hand_prefab(s) = std::string(left_hand_path);
    s.entity_id = entity_id;
    s.type_id = monster_id;
    s.spawn_id = capture_spawn_add(entity_id, kCaptureSpawnThirdIdOffset);
    f::spawn_param_1(s) = 0;
    f::spawn_param_2(s) = 0;
    s.level = 80;
    f::hp(s) = 25'000;
    f::max_hp(s) = 25'000;
    f::spawn_param_3(s) = 240;
    f::spawn_param_4(s) = 290;
    f::spawn_param_5(s) = 230;
    s.tile_x = f::home_x(s) = tile_x;
    s.tile_y = f::home_y(s) = tile_y;
    f::area_x0(s) = capture_spawn_add(tile_x, -kCaptureSpawnWander);
    f::area_y0(s) = capture_spawn_add(tile_y, -kCaptureSpawnWander);
    f::area_x1(s) = capture_spawn_add(tile_x, kCaptureSpawnWander);
    f::area_y1(s) = capture_spawn_add(tile_y, kCaptureSpawnWander);
    s.wander_range = 2;
    f::wander_range_2(s) = 2;
    f::spawn_param_6(s) = 7;
    f::spawn_param_7(s) = 2;
    f::spawn_param_8(s) = 0;
    s.direction = 1;  // facing angle 0
    f::move_ms(s) = 400;
    f::spawn_param_9(s) = 1600;
    f::spawn_param_10(s) = 3600;
    f::spawn_param_11(s) = 0;
    s.scale = scale;
    f::right_hand_bone(s) = right_hand_path.empty() ? -1 : right_hand_bone;
    f::left_hand_bone(s) = left_hand_path.empty() ? -1 : left_hand_bone;
    s.is_merchant = false;
    return s;
}

glm::vec3 spawn_bull_fighter_dummy(WorldState& world, int32_t entity_id, float x, float z, float facing,
                                   std::vector<EntityEffect> debuffs) {
    return capture_dummy_append(world, entity_id, x, z, facing, std::move(debuffs));
}

glm::vec3 spawn_dark_lord_target_dummy(WorldState& world, int32_t entity_id, float x, float z) {
    return capture_dummy_append(world, entity_id, x, z, kDummyFacingHero, {});
}

glm::vec3 spawn_summoner_target_dummy(WorldState& world, int32_t entity_id, float x, float z,
                                      std::vector<EntityEffect> debuffs) {
    return capture_dummy_append(world, entity_id, x, z, kDummyFacingHero, std::move(debuffs));
}

PartyMember capture_party_member(const CapturePartyRow& row, uint32_t row_number) {
    PartyMember m;
    m.member_id = static_cast<int32_t>(row_number);
    m.character_key = row_number;
    m.name = std::string(row.name);
    m.member_text = std::string(row.class_code);  // the class code
    m.class_title = std::string(row.title);
    m.map_name = "Varneth";
    for (uint16_t b : row.buffs)
        if (b != 0) m.effects.push_back(b);
    m.level = row.level;
    m.stat_8 = row.counter_a;  // the two counters after the level
    m.stat_9 = row.counter_b;
    m.hp = row.life;
    m.max_hp = row.max_life;
    m.stat_12 = row.mana;  // mana and maximum mana
    m.stat_13 = row.max_mana;
    m.map_id = 0;
    m.pos_x = row.tile_x;
    m.pos_y = row.tile_y;
    m.highlight_flag = row.flag_a != 0;
    m.flag_19 = row.flag_b != 0;
    m.class_id = row.class_index;
    m.evolution_stage = row.tier;
    return m;
}

int32_t& capture_party_bonus(PartyState& party) { return party.aux_bonus; }
bool& capture_party_second_flag(PartyState& party) { return party.distinct_override; }

PartyState capture_party(std::span<const CapturePartyRow> rows) {
    PartyState p;
    for (size_t i = 0; i < rows.size(); ++i) p.members.push_back(capture_party_member(rows[i], static_cast<uint32_t>(i + 1)));
    PartySettings& s = p.settings;
    s.class_flags.fill(true);
    s.level_min = 0;
    s.level_max = 400;
    s.reset_min = 0;
    s.reset_max = 999;
    s.grand_reset_min = 0;
    s.grand_reset_max = 999;
    p.party_id = 101;
    capture_party_bonus(p) = 355;
    p.size_bonus = {0, 50, 105, 160, 215, 270, 325};
    p.set_bonus = 30;
    p.share_range = 10;
    p.in_party = true;
    capture_party_second_flag(p) = true;
    return p;
}

}  // namespace zo
