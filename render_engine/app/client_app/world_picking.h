// What lies under the cursor in the 3D world, dropping the held item on the ground, and the small
// lookups that route clicks and keys.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "net_protocol/net_client.h"
#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/ui_state.h"
#include "world_sim/camera.h"
#include "world_sim/ray_picks.h"
#include "world_sim/world_state.h"

namespace zo {

struct EngineState;  // engine_state.h

inline constexpr std::string_view kDropNeedsInventoryNotice =
    "Move the item into your Inventory first before dropping it on the ground.";
inline constexpr float kDropNeedsInventoryBannerSeconds = 3.2f;

// The camera, map, hit-test and request operations the picking calls; tests put fakes in.
struct PickServices {
    std::function<GroundPick(const CameraState&, glm::vec2 cursor, glm::vec2 screen, const OxMap&)> pick_ground;
    std::function<Ray(const CameraState&, glm::vec2 cursor, glm::vec2 screen)> screen_ray;
    std::function<ScreenProjection(const CameraState&, glm::vec3 point, glm::vec2 screen)> project;
    std::function<float(const OxMap&, float x, float y)> height_at;
    std::function<EntityRayHit(std::span<const WorldEntity>, glm::vec2 hero, const Ray&)> pick_entity;
    std::function<HoverId32(const WorldState&, const Ray&)> pick_player;
    std::function<InteractiveProp(std::span<const InteractiveProp>, const Ray&)> pick_prop;
    std::function<std::optional<uint8_t>(int32_t map_id, glm::vec2 point)> estate_hotspot;
    std::function<void(NetClient&, std::string_view uid, int32_t column, int32_t row)> send_item_drop_ground;
};
const PickServices& default_pick_services();

// Refreshes every hover result of the world for the UI state's cursor.
void pick_hover_target(EngineState& engine, const PickServices& services = default_pick_services());
// Whether the cursor keeps a click or a held button from the world: cursor_blocks_world over the
// engine's UI, world, enlarged minimap and screen width.
bool cursor_keeps_clicks_off_world(const EngineState& engine);

// Where the world stood when a frame was recorded: the camera, the hero and the bodies a press can
// pick. The world steps on before each frame is drawn, and a software adapter draws for most of a
// frame's time: a press mostly lands while the screen still shows the frame before.
struct PickScene {
    bool valid = false;
    CameraState camera;
    glm::vec3 hero{};
    std::vector<std::pair<int32_t, glm::vec3>> entities;  // id, position
    std::vector<std::pair<int32_t, glm::vec3>> players;   // id, position
};
// Keeps the world's places in `scene`, in the storage it already has.
void record_pick_scene(PickScene& scene, const WorldState& world);
// pick_hover_target against the world as `scene` holds it (as it is, when `scene` holds none): a
// press acts on what the screen shows. Bodies the scene does not hold are taken where they are.
void pick_hover_target_in(EngineState& engine, PickScene& scene, const PickServices& services = default_pick_services());

// Takes the held item off the cursor and drops it on a free cell near the cursor (x, y in window
// pixels), at most 12.5 tiles from the hero.
void drop_dragged_item_on_ground(EngineState& engine, float x, float y,
                                 const PickServices& services = default_pick_services());

// The prop within 0.42 tiles nearest to the ground point; kind 255 when none.
InteractiveProp nearest_ground_record(std::span<const InteractiveProp> props, glm::vec2 point);
// The slot of the bastion tower point within 2.55 tiles nearest to the ground point.
std::optional<uint8_t> nearest_bastion_spot(const BastionState& bastion, glm::vec2 point);
// Whether the point lies on a click region that carries an action (variant 0 only swallows).
bool point_on_action_region(std::span<const ClickRegion> regions, float x, float y);

// The first binding index 0..38 whose binding matches the label.
std::optional<uint8_t> hotkey_action_for_label(const HotkeysConfig& hotkeys, std::string_view label);

}  // namespace zo
