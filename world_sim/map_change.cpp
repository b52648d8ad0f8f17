#include "world_sim/map_change.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "world_sim/hero/pathfinding.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

struct MapName {
    std::string_view name;  // lower case
    int32_t id;
};

// Names that differ only in a blank, an underscore or nothing between words are all listed.
constexpr MapName kMapNames[] = {
    {"varneth", 0},
    {"dungeon", 1},
    {"ithmar", 2},
    {"selvak", 3},
    {"losttower", 4},
    {"lost tower", 4},
    {"lost_tower", 4},
    {"arena", 6},
    {"stadium", 6},
    {"quorral", 7},
    {"sabrun", 8},
    {"devilsquare", 9},
    {"vadir erariv", 9},
    {"devil_square", 9},
    {"aurvek", 10},
    {"rerovizerir", 11},
    {"rerov izerir", 11},
    {"blood_castle", 11},
    {"chaoscastle", 18},
    {"chaos castle", 18},
    {"chaos_castle", 18},
    {"pethrine", 24},
    {"valleyofwendal", 30},
    {"valley of wendal", 30},
    {"valley_of_wendal", 30},
    {"landoftrials", 31},
    {"land of trials", 31},
    {"land_of_trials", 31},
    {"okhar", 33},
    {"hollin", 34},
    {"bresmor", 37},
    {"bresmorruins", 37},
    {"bresmorrelics", 38},
    {"bresmor relics", 38},
    {"bresmor_relics", 38},
    {"bresmorboss", 39},
    {"bresmor boss", 39},
    {"bresmor_boss", 39},
    {"barracks", 41},
    {"refuge", 42},
    {"tiraval", 51},
    {"swampofcalmness", 56},
    {"swamp of calmness", 56},
    {"swamp_of_calmness", 56},
    {"yssfal", 57},
    {"yssfalhatchery", 58},
    {"yssfal hatchery", 58},
    {"yssfal_hatchery", 58},
    {"gorvath", 63},
    {"dunmere", 80},
    {"dunmere1", 80},
    {"dunmere2", 81},
    {"stronghold", 90},
    {"goblinestate", 90},
    {"bastiondefense", 91},
    {"vavevuz irazeza", 91},
    {"eclipsecaldera", 95},
    {"eclipse caldera", 95},
    {"eclipse_caldera", 95},
    {"bastionselvak", 192},
    {"bastiontiraval", 193},
    {"bastionithmar", 194},
    {"bastiondungeon", 195},
    {"bastionlosttower", 196},
    {"bastionquorral", 197},
    {"bastionsabrun", 198},
    {"bastionbresmor", 199},
    {"bastionyssfal", 200},
};

constexpr float kFloatingNpcLift = 1.38f;
constexpr int32_t kFloatingNpcType = 16;
constexpr std::string_view kFloatingNpcName = "fairyelfquela";
constexpr int32_t kHeroCellMin = 2;
constexpr int32_t kHeroCellMax = 253;
constexpr float kWideModeLeaveDistance = 15.8f;

// Offline creatures live only on map 0; online, only those of the player's map and instance stay.
void filter_entities(WorldState& world) {
    auto& list = world.entities.entities;
    const PlayerRecord& me = world.local_player;
    if (world.net.cached_online == 0) {
        if (ws_current_map_id(world) != 0) list.clear();
        return;
    }
    if (me.level <= 0) return;
    std::erase_if(list, [&](const WorldEntity& e) {
        return e.map_id != me.map_id || static_cast<uint32_t>(e.event_instance) != me.map_instance;
    });
}

float entity_height(const WorldEntity& e, const OxMap& map, glm::vec3 point) {
    if (e.is_monster) return footprint_height(map, point.x, point.z, e.scale);
    const bool floats = e.type_id == kFloatingNpcType || ascii_iequals(e.code_name, kFloatingNpcName);
    return ox_map_height_at(map, point.x, point.z) + (floats ? kFloatingNpcLift : 0.0f);
}

void reheight_entities(WorldState& world) {
    for (WorldEntity& e : world.entities.entities) {
        e.position.y = entity_height(e, world.map, e.position);
        e.move_from.y = entity_height(e, world.map, e.move_from);
        e.move_to.y = entity_height(e, world.map, e.move_to);
    }
}

void place_hero(WorldState& world) {
    HeroState& hero = world.hero;
    hero.hero_particles.clear();
    hero.trail_particles.clear();
    hero.path.clear();
    for (CompanionSlot& slot : hero.companions) ws_companion_unplace(slot);
    const float x = static_cast<float>(std::clamp(world.local_player.cell_x, kHeroCellMin, kHeroCellMax)) + 0.5f;
    const float y = static_cast<float>(std::clamp(world.local_player.cell_y, kHeroCellMin, kHeroCellMax)) + 0.5f;
    hero.position = {x, ox_map_height_at(world.map, x, y), y};
    hero.velocity = {};
    hero.move_target = {};
    hero.pending_attack = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    hero.pending_cast = {};
    hero.walking_to_tile = 0;
    hero.action_state = kHeroActionIdle;
    world.pending_loot_pickup.reset();
    world.local_player.helper_running = false;
    world.local_player.helper_paused = false;
    world.local_warp_request.reset();
    world.content.on_estate_map = 0;
}

void snap_camera(WorldState& world) {
    CameraState& camera = world.camera;
    if (camera.mode == kCameraModeWide) {
        camera.mode = kCameraModeNormal;
        camera.distance = kWideModeLeaveDistance;
    }
    const glm::vec3 focus = world.hero.position + glm::vec3(0.0f, kCameraFocusLift, 0.0f);
    camera.desired_target = focus;
    camera.target = focus;
    camera.target_distance = camera.distance;
    camera.target_pitch = camera.pitch;
    camera.target_yaw = camera.yaw;
    camera.shake_amplitude = 0.0f;
    camera.zoom_velocity = 0.0f;
    camera.wide_blend = 0.0f;
}

}  // namespace

std::optional<int32_t> ws_map_id_for_name(std::string_view map_name) {
    for (const MapName& entry : kMapNames) {
        if (ascii_iequals(entry.name, map_name)) return entry.id;
    }
    return std::nullopt;
}

int32_t ws_current_map_id(const WorldState& world) {
    return ws_map_id_for_name(world.map.map_name).value_or(world.local_player.map_id);
}

float ws_world_set_map(WorldState& world, OxMap map) {
    world.fauna = ws_fauna_spawn(map);
    world.props = ws_build_interactive_props(map);
    world.map = std::move(map);

    filter_entities(world);
    reheight_entities(world);

    world.footprints.clear();
    world.footprint_walkers.clear();
    world.ground_ripples.clear();

    place_hero(world);
    snap_camera(world);
    world.map_departure.reset();
    return world.hero.position.y;
}

void ws_world_stay_on_loaded_map(WorldState& world, int32_t loaded_map_id) {
    PlayerRecord& me = world.local_player;
    HeroState& hero = world.hero;
    glm::vec3 at = hero.position;
    if (world.map_departure && world.map_departure->map_id == loaded_map_id) {
        MapDeparture& d = *world.map_departure;
        me.map_instance = d.map_instance;
        at = d.position;
        world.map_title = std::move(d.title);
    } else {
        at = ws_nearest_walkable_tile(world.map, {at.x, at.z}).value_or(at);
    }
    world.map_departure.reset();
    me.map_id = loaded_map_id;
    const auto cell = [](float v) { return std::clamp(saturating_cast<int32_t>(std::floor(v)), 0, 255); };
    me.cell_x = cell(at.x);
    me.cell_y = cell(at.z);
    hero.position = {at.x, ox_map_height_at(world.map, at.x, at.z), at.z};
    hero.velocity = {};
    hero.move_target = {};
    hero.path.clear();
    hero.walking_to_tile = 0;
    hero.pending_attack = {};
    hero.pending_cast = {};
    hero.pending_talk = {};
    hero.pending_prop = {};
    if (hero.action_state == kHeroActionMoving) hero.action_state = kHeroActionIdle;
    snap_camera(world);
}

}  // namespace zo
