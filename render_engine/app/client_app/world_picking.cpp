#include "render_engine/app/client_app/world_picking.h"
#include "platform/ascii.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "net_protocol/request_builders.h"
#include "platform/numeric.h"
#include "render_engine/app/client_app/input_gating.h"
#include "shader_ui/ui_input.h"
#include "world_sim/ray_picks.h"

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
    world.hovered_loot = HoverLoot{};
    world.hovered_entity = HoverId32{};
    world.hovered_player = HoverId32{};
    world.hovered_prop.kind = kPropKindNone;
    world.hovered_bastion_spot.reset();
    world.hovered_estate_facility.reset();
}

bool rect_contains(const UiRect& r, float x, float y) {
    return x >= r.x && x <= r.x + r.w && y >= r.y && y <= r.y + r.h;
}

// Squared distance from the ray's origin to an id's position; an id missing from its list is
// infinitely far.
template <typename List>
float distance_sq_by_id(const List& list, uint32_t id, glm::vec3 origin) {
    for (const auto& item : list) {
        if (item.id == id) {
            const glm::vec3 d = item.pos - origin;
            return d.x * d.x + d.y * d.y + d.z * d.z;
        }
    }
    return std::numeric_limits<float>::infinity();
}

HoverLoot pick_loot(const EngineState& engine, const PickServices& services, glm::vec2 cursor, glm::vec2 screen) {
    const WorldState& world = engine.world;
    const UiState& ui = engine.ui;
    for (auto it = ui.nameplate_targets.rbegin(); it != ui.nameplate_targets.rend(); ++it) {
        if (rect_contains(it->rect, cursor.x, cursor.y)) return HoverLoot{true, it->loot_id};
    }
    HoverLoot best;
    float best_d2 = kLootCursorRadiusSq;
    for (const GroundLoot& loot : world.ground_loot) {
        const float gx = static_cast<float>(loot.tile_x) + 0.5f + loot.offset_x;
        const float gy = static_cast<float>(loot.tile_y) + 0.5f + loot.offset_y;
        const float hx = gx - world.hero.x;
        const float hy = gy - world.hero.y;
        if (!(hx * hx + hy * hy <= kLootPickRadiusSq)) continue;
        const float height = services.height_at(world.map, gx, gy) + kLootLabelLift;
        const ScreenProjection p = services.project(world.camera, glm::vec3(gx, height, gy), screen);
        if (!p.visible) continue;
        const float dx = p.point.x - cursor.x;
        const float dy = p.point.y - cursor.y;
        const float d2 = dx * dx + dy * dy;
        if (d2 < best_d2) {
            best_d2 = d2;
            best = HoverLoot{true, loot.loot_id};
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

void pick_hover_target(EngineState& engine, const PickServices& services) {
    WorldState& world = engine.world;
    const UiState& ui = engine.ui;
    const glm::vec2 screen(static_cast<float>(engine.render_targets.output_width),
                           static_cast<float>(engine.render_targets.output_height));
    const glm::vec2 cursor(ui.cursor_pos);
    if (ui.auth.account_screen_shown || ui.auth.account_notice || rift_offer_holds_world(world) || world.pending_results_report ||
        ui_captures_point(ui, cursor.x, cursor.y, screen.x) || engine.minimap.enlarged ||
        in_minimap_box(cursor.x, cursor.y, screen.x)) {
        clear_hover(world);
        return;
    }

    world.ground_pick = services.pick_ground(world.camera, cursor, screen, world.map);
    world.hovered_loot = ui.loot_label_mode ? pick_loot(engine, services, cursor, screen) : HoverLoot{};

    const Ray ray = services.screen_ray(world.camera, cursor, screen);
    HoverId32 entity = services.pick_entity(world.entities, glm::vec2(world.hero.x, world.hero.y), ray);
    HoverId32 player = services.pick_player(world, ray);
    if (entity.found && player.found) {
        const float de = distance_sq_by_id(world.entities, entity.id, ray.origin);
        const float dp = distance_sq_by_id(world.players, player.id, ray.origin);
        if (de > dp) {
            entity = HoverId32{};
        } else {
            player = HoverId32{};  // a tie keeps the monster or NPC
        }
    }
    world.hovered_entity = entity;
    world.hovered_player = player;

    if (!world.hovered_loot.found && !entity.found && !player.found) {
        world.hovered_prop = services.pick_prop(world.props, ray);
    } else {
        world.hovered_prop.kind = kPropKindNone;
    }

    if ((world.map_id == kEstateMapId || world.bastion.active) && world.ground_pick.hit) {
        const glm::vec2 ground(world.ground_pick.point.x, world.ground_pick.point.z);
        world.hovered_bastion_spot =
            world.bastion.active ? nearest_bastion_spot(world.bastion, ground) : std::nullopt;
        world.hovered_estate_facility = services.estate_hotspot(world, world.map_id, ground);
    } else {
        world.hovered_bastion_spot.reset();
        world.hovered_estate_facility.reset();
    }
}

void drop_dragged_item_on_ground(EngineState& engine, float x, float y, const PickServices& services) {
    WorldState& world = engine.world;
    std::optional<HeldItem> held = std::exchange(engine.ui.held_item, std::nullopt);
    if (!held) return;
    if (held->source != HeldItemSource::InventoryBag) {
        world.banner = CenterBanner{std::string(kDropNeedsInventoryNotice), false, kDropNeedsInventoryBannerSeconds};
        return;
    }

    const glm::vec2 hero(world.hero.x, world.hero.y);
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
            const float t = (world.hero.height - ray.origin.y) / dv;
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
        world.pending_event_box_pos = glm::vec3(cx, services.height_at(world.map, cx, cy), cy);
    }
    services.send_item_drop_ground(world.net, held->item.uid, drop.column, drop.row);
}

PropSpot nearest_ground_record(std::span<const PropSpot> props, glm::vec2 point) {
    PropSpot best;
    best.kind = kPropKindNone;
    bool found = false;
    float best_d2 = 0.0f;
    for (const PropSpot& prop : props) {
        const float dx = prop.x - point.x;
        const float dy = prop.y - point.y;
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

std::optional<uint8_t> nearest_bastion_spot(const BastionMapState& bastion, glm::vec2 point) {
    if (!bastion.active) return std::nullopt;
    std::optional<uint8_t> best;
    float best_d2 = 0.0f;
    for (const BastionSpot& spot : bastion.spots) {
        const float dx = spot.x - point.x;
        const float dy = spot.y - point.y;
        const float d2 = dx * dx + dy * dy;
        if (!(d2 <= kBastionRadiusSq)) continue;
        if (!best || d2 < best_d2) {
            best = spot.id;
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
