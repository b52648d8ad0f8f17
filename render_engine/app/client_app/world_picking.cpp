#include "render_engine/app/client_app/world_picking.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <utility>

#include "net_protocol/request_builders.h"
#include "platform/numeric.h"
#include "render_engine/app/client_app/input_common.h"
#include "render_engine/app/client_app/input_gating.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/ui_input.h"
#include "world_sim/map_change.h"

namespace zo {
namespace {

constexpr float kLootPickRadiusSq = 240.25f;  // 15.5 tiles
constexpr float kLootLabelLift = 0.16f;
constexpr float kLootCursorRadiusSq = 900.0f;  // 30 pixels
constexpr float kDropMaxDistance = 12.5f;
constexpr float kDropRingRadiusSq = 182.25f;  // 13.5 tiles
constexpr int kDropRings = 3;
constexpr float kDropRayMaxT = 240.0f;
constexpr float kPropRadiusSq = 0.1764f;  // 0.42 tiles
constexpr float kBastionRadiusSq = 6.5025f;  // 2.55 tiles
constexpr int kCellMin = 1;
constexpr int kCellMax = 254;

void clear_hover(WorldState& world) {
    world.ground_pick = GroundPick{};
    world.hover_target.reset();
    world.entities.hover_entity.reset();
    world.hovered_player = HoverId32{};
    world.hovered_prop.kind = kPropKindNone;
    world.content.hovered_tower_slot.reset();
    world.content.hovered_building.reset();
}

float distance_sq(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = a - b;
    return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Squared distances from the ray's origin by id; an id missing from its list is infinitely far.
float entity_distance_sq(std::span<const WorldEntity> entities, int32_t id, glm::vec3 origin) {
    for (const WorldEntity& e : entities) {
        if (e.id == id) return distance_sq(e.position, origin);
    }
    return std::numeric_limits<float>::infinity();
}

float player_distance_sq(std::span<const RemotePlayer> players, uint32_t id, glm::vec3 origin) {
    for (const RemotePlayer& p : players) {
        if (static_cast<uint32_t>(p.record.player_id) == id) return distance_sq(p.position, origin);
    }
    return std::numeric_limits<float>::infinity();
}

std::optional<uint64_t> pick_loot(const EngineState& engine, const PickServices& services, glm::vec2 cursor,
                                  glm::vec2 screen) {
    const WorldState& world = engine.world;
    const UiState& ui = engine.ui;
    for (auto it = ui.nameplate_targets.rbegin(); it != ui.nameplate_targets.rend(); ++it) {
        if (rect_contains(it->rect, cursor.x, cursor.y)) return it->loot_id;
    }
    std::optional<uint64_t> best;
    float best_d2 = kLootCursorRadiusSq;
    if (!ui.loot_label_mode) return best;
    for (const GroundLoot& loot : world.ground_loot) {
        const float gx = static_cast<float>(loot.tile_x) + 0.5f + loot.offset_x;
        const float gy = static_cast<float>(loot.tile_y) + 0.5f + loot.offset_y;
        const float hx = gx - world.hero.position.x;
        const float hy = gy - world.hero.position.z;
        if (!(hx * hx + hy * hy <= kLootPickRadiusSq)) continue;
        const float height = services.height_at(world.map, gx, gy) + kLootLabelLift;
        const ScreenProjection p = services.project(world.camera, glm::vec3(gx, height, gy), screen);
        if (!p.visible) continue;
        const float dx = p.point.x - cursor.x;
        const float dy = p.point.y - cursor.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 < best_d2) {
            best_d2 = d2;
            best = loot.loot_id;
        }
    }
    return best;
}

bool cell_free(const OxMap& map, int column, int row) {
    const size_t index = static_cast<size_t>(row) * kOxMapSide + static_cast<size_t>(column);
    return index < map.attributes.size() && (map.attributes[index] & kOxMapBlockedMask) == 0;
}

int clamp_cell(int v) { return std::clamp(v, kCellMin, kCellMax); }

int floor_cell(float v) { return clamp_cell(saturating_cast<int>(std::floor(v))); }

struct Cell {
    int column = 0;
    int row = 0;
};

// Rings 1..3 around the target, row by row; the free cell nearest to P within reach of the hero.
std::optional<Cell> ring_search(const OxMap& map, Cell target, glm::vec2 p, glm::vec2 hero) {
    for (int r = 1; r <= kDropRings; ++r) {
        std::optional<Cell> best;
        float best_d2 = std::numeric_limits<float>::infinity();
        const auto consider = [&](int dx, int dy) {
            const Cell c{clamp_cell(target.column + dx), clamp_cell(target.row + dy)};
            const float cx = static_cast<float>(c.column) + 0.5f;
            const float cy = static_cast<float>(c.row) + 0.5f;
            const float hx = cx - hero.x;
            const float hy = cy - hero.y;
            if (!(hx * hx + hy * hy <= kDropRingRadiusSq) || !cell_free(map, c.column, c.row)) return;
            const float px = cx - p.x;
            const float py = cy - p.y;
            const float d2 = px * px + py * py;
            if (!best || d2 < best_d2) {
                best = c;
                best_d2 = d2;
            }
        };
        for (int dy = -r; dy <= r; ++dy) {
            if (dy == -r || dy == r) {
                for (int dx = -r; dx <= r; ++dx) consider(dx, dy);
            } else {
                consider(-r, dy);
                consider(r, dy);
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

// Trades the places of the bodies of `list` with those of `places` by id; trading twice puts both
// back. The lists mostly hold the same ids in the same order.
template <typename Body, typename IdOf>
void trade_places(std::vector<Body>& list, std::vector<std::pair<int32_t, glm::vec3>>& places, IdOf id_of) {
    for (size_t i = 0; i < list.size(); ++i) {
        const int32_t id = id_of(list[i]);
        auto it = i < places.size() && places[i].first == id
                      ? places.begin() + static_cast<std::ptrdiff_t>(i)
                      : std::find_if(places.begin(), places.end(), [&](const auto& p) { return p.first == id; });
        if (it != places.end()) std::swap(list[i].position, it->second);
    }
}

void trade_places(WorldState& world, PickScene& scene) {
    std::swap(world.camera, scene.camera);
    std::swap(world.hero.position, scene.hero);
    trade_places(world.entities.entities, scene.entities, [](const WorldEntity& e) { return e.id; });
    trade_places(world.remote_players, scene.players, [](const RemotePlayer& p) { return p.record.player_id; });
}

bool is_event_box(const ItemRecord& item) {
    constexpr int32_t kEventBoxGroup = 27;
    return (item.type_id >= 2701 && item.type_id <= 2710) || item.kind == kEventBoxGroup;
}

}  // namespace

const PickServices& default_pick_services() {
    static const PickServices services = [] {
        PickServices s;
        s.pick_ground = ws_camera_pick_ground;
        s.screen_ray = ws_camera_screen_ray;
        s.project = ws_camera_project;
        s.height_at = ox_map_height_at;
        s.pick_entity = ws_pick_entity_on_ray;
        s.pick_player = ws_pick_remote_player;
        s.pick_prop = ws_pick_prop_on_ray;
        s.estate_hotspot = ws_estate_hotspot_at;
        s.send_item_drop_ground = net_send_item_drop_ground;
        return s;
    }();
    return services;
}

bool cursor_keeps_clicks_off_world(const EngineState& engine) {
    return cursor_blocks_world(engine.ui, engine.world, engine.minimap.tab_open,
                               static_cast<float>(engine.render_targets.output_width));
}

void pick_hover_target(EngineState& engine, const PickServices& services) {
    WorldState& world = engine.world;
    const UiState& ui = engine.ui;
    const glm::vec2 screen(static_cast<float>(engine.render_targets.output_width),
                           static_cast<float>(engine.render_targets.output_height));
    const glm::vec2 cursor(ui.cursor_pos);
    if (ui.auth.on_account_screens || ui.auth.enforcement || rift_offer_holds_world(world) || world.content.run_report ||
        ui_captures_point(ui, cursor.x, cursor.y, screen.x) || engine.minimap.tab_open ||
        in_minimap_box(cursor.x, cursor.y, screen.x)) {
        clear_hover(world);
        return;
    }

    world.ground_pick = services.pick_ground(world.camera, cursor, screen, world.map);
    // Out of the label mode only the labels of drops drawn without a model are there to point at.
    world.hover_target = ui.loot_label_mode || !ui.modelless_loot.empty() ? pick_loot(engine, services, cursor, screen)
                                                                          : std::nullopt;

    const Ray ray = services.screen_ray(world.camera, cursor, screen);
    const glm::vec2 hero(world.hero.position.x, world.hero.position.z);
    EntityRayHit entity = services.pick_entity(world.entities.entities, hero, ray);
    HoverId32 player = services.pick_player(world, ray);
    if (entity.found && player.found) {
        const float de = entity_distance_sq(world.entities.entities, entity.id, ray.origin);
        const float dp = player_distance_sq(world.remote_players, player.id, ray.origin);
        if (de > dp) {
            entity = EntityRayHit{};
        } else {
            player = HoverId32{};  // a tie keeps the monster or NPC
        }
    }
    world.entities.hover_entity = entity.found ? std::optional<int32_t>(entity.id) : std::nullopt;
    world.hovered_player = player;

    if (!world.hover_target && !entity.found && !player.found) {
        world.hovered_prop = services.pick_prop(world.props, ray);
    } else {
        world.hovered_prop.kind = kPropKindNone;
    }

    ContentState& content = world.content;
    const int32_t map_id = ws_current_map_id(world);
    if ((map_id == kEstateMapId || content.bastion.active) && world.ground_pick.hit) {
        const glm::vec2 ground(world.ground_pick.point.x, world.ground_pick.point.z);
        content.hovered_tower_slot =
            content.bastion.active ? nearest_bastion_spot(content.bastion, ground) : std::nullopt;
        content.hovered_building = services.estate_hotspot(map_id, ground);
    } else {
        content.hovered_tower_slot.reset();
        content.hovered_building.reset();
    }
}

void record_pick_scene(PickScene& scene, const WorldState& world) {
    scene.valid = true;
    scene.camera = world.camera;
    scene.hero = world.hero.position;
    scene.entities.clear();
    for (const WorldEntity& e : world.entities.entities) scene.entities.emplace_back(e.id, e.position);
    scene.players.clear();
    for (const RemotePlayer& p : world.remote_players) scene.players.emplace_back(p.record.player_id, p.position);
}

void pick_hover_target_in(EngineState& engine, PickScene& scene, const PickServices& services) {
    if (!scene.valid) {
        pick_hover_target(engine, services);
        return;
    }
    trade_places(engine.world, scene);
    pick_hover_target(engine, services);
    trade_places(engine.world, scene);
}

void drop_dragged_item_on_ground(EngineState& engine, float x, float y, const PickServices& services) {
    WorldState& world = engine.world;
    std::optional<HeldItem> held = std::exchange(engine.ui.held_item, std::nullopt);
    if (!held) return;
    if (held->source != HeldItemSource::InventoryBag) {
        world.center_banner = CenterBanner{std::string(kDropNeedsInventoryNotice), 0, kDropNeedsInventoryBannerSeconds};
        return;
    }

    const glm::vec2 hero(world.hero.position.x, world.hero.position.z);
    const Cell hero_cell{floor_cell(hero.x), floor_cell(hero.y)};
    const glm::vec2 screen(static_cast<float>(engine.render_targets.output_width),
                           static_cast<float>(engine.render_targets.output_height));
    const glm::vec2 cursor(x, y);

    std::optional<glm::vec2> target_point;
    const GroundPick pick = services.pick_ground(world.camera, cursor, screen, world.map);
    if (pick.hit) {
        target_point = glm::vec2(pick.point.x, pick.point.z);
    } else {
        // Off the terrain: meet the plane at the hero's height instead.
        const Ray ray = services.screen_ray(world.camera, cursor, screen);
        const float dv = ray.direction.y;
        if (std::fabs(dv) > 0.0001f) {
            const float t = (world.hero.position.y - ray.origin.y) / dv;
            if (t > 0.0f && t < kDropRayMaxT) {
                target_point = glm::vec2(ray.origin.x + t * ray.direction.x, ray.origin.z + t * ray.direction.z);
            }
        }
    }

    Cell drop = hero_cell;
    if (target_point) {
        glm::vec2 p = *target_point;
        const glm::vec2 d = p - hero;
        const float distance = std::sqrt(d.x * d.x + d.y * d.y);
        if (distance > kDropMaxDistance) p = hero + d * (kDropMaxDistance / distance);
        const Cell target{floor_cell(p.x), floor_cell(p.y)};
        if (cell_free(world.map, target.column, target.row)) {
            drop = target;
        } else if (auto found = ring_search(world.map, target, p, hero)) {
            drop = *found;
        }
    }

    if (is_event_box(held->item)) {
        const float cx = static_cast<float>(drop.column) + 0.5f;
        const float cy = static_cast<float>(drop.row) + 0.5f;
        world.event_box_spot = glm::vec3(cx, services.height_at(world.map, cx, cy), cy);
    }
    services.send_item_drop_ground(world.net, held->item.uid, drop.column, drop.row);
}

InteractiveProp nearest_ground_record(std::span<const InteractiveProp> props, glm::vec2 point) {
    InteractiveProp best;
    best.kind = kPropKindNone;
    bool found = false;
    float best_d2 = 0.0f;
    for (const InteractiveProp& prop : props) {
        const float dx = prop.position.x - point.x;
        const float dy = prop.position.z - point.y;
        const float d2 = dx * dx + dy * dy;
        if (!(d2 <= kPropRadiusSq)) continue;
        if (!found || d2 < best_d2) {
            best = prop;
            best_d2 = d2;
            found = true;
        }
    }
    return best;
}

std::optional<uint8_t> nearest_bastion_spot(const BastionState& bastion, glm::vec2 point) {
    if (!bastion.active) return std::nullopt;
    std::optional<uint8_t> best;
    float best_d2 = 0.0f;
    for (const TowerPoint& spot : bastion.tower_points) {
        const float dx = spot.x - point.x;
        const float dy = spot.y - point.y;
        const float d2 = dx * dx + dy * dy;
        if (!(d2 <= kBastionRadiusSq)) continue;
        if (!best || d2 < best_d2) {
            best = spot.slot;
            best_d2 = d2;
        }
    }
    return best;
}

bool point_on_action_region(std::span<const ClickRegion> regions, float x, float y) {
    for (const ClickRegion& r : regions) {
        if (x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h && r.action.kind != UiActionKind::NoAction) return true;
    }
    return false;
}

std::optional<uint8_t> hotkey_action_for_label(const HotkeysConfig& hotkeys, std::string_view label) {
    const auto index = hotkeys_find_binding(hotkeys, label);
    if (!index) return std::nullopt;
    return static_cast<uint8_t>(*index);
}

}  // namespace zo
