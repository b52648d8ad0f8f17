// The minimap's state: its marker lists, HUD GPU objects, route, clock and TAB map fields.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "platform/gpu/gpu.h"
#include "render_engine/assets/texture_sources.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

// The destination marker: a tile the hero walks to, or the last waypoint of its route.
struct MinimapMarker {
    uint32_t active = 0;
    int64_t x = 0;
    int64_t y = 0;
};

// The uniform record of the minimap shader (80 bytes, all f32, binding 0 "u_mini"). Several fields
// carry values their names do not suggest; the shader reads them by the meaning noted here.
struct MinimapUniforms {
    glm::vec2 viewport_size{0.0f};       // surface width, height (px)
    float time_sec = 0.0f;               // blood-moon pulse clock
    float tab_map_open = 0.0f;           // full-screen map fade 0..1
    glm::vec2 hero_tile{0.0f};           // hero tile (x, z): centre of both views
    float hero_yaw = 0.0f;               // not read
    float day_phase = 0.0f;              // not read
    glm::vec2 local_time_hm{0.0f};       // centre of the corner box (px)
    float auto_nav_active = 0.0f;        // not read
    float camera_yaw = 0.0f;             // radians: both views rotate with it
    glm::vec2 auto_nav_dest_tile{0.0f};  // x half height of the corner box, y blood-moon flag
    float minimap_zoom = 1.0f;
    float tab_map_zoom = 1.0f;
    glm::vec4 compass_center_rad{0.0f};  // xy hero's point (px), z half width of the box, w map tilt
};
static_assert(sizeof(MinimapUniforms) == 80 && offsetof(MinimapUniforms, local_time_hm) == 32 &&
              offsetof(MinimapUniforms, auto_nav_dest_tile) == 48 && offsetof(MinimapUniforms, compass_center_rad) == 64);

// One monster spot, or several merged group spots.
struct MonsterMarker {
    std::string name;
    glm::vec2 position{0.0f};  // tiles, same axes as the hero's tile position
    uint32_t spot_id = 0;      // of the first spot
    uint32_t monster_id = 0;
    uint32_t map_id = 0;
    uint32_t level = 0;
    uint32_t quantity = 0;  // summed when spots merge
    uint8_t single = 0;     // 1: a boss or lone notable monster, never merged
};

struct NpcMarker {
    std::string name;
    glm::vec2 position{0.0f};
    uint32_t spawn_id = 0;
    uint32_t map_id = 0;
    bool is_merchant = false;
};

struct PortalLabel {
    std::string label;
    glm::vec2 position{0.0f};  // centre of the portal's trigger rectangle, tiles
};

// The shader's parts constant (its constant id and bits). The TAB map's plain and coast cells
// together draw what kMinimapPartTabMap draws over the whole screen.
inline constexpr uint32_t kMinimapPartsConstant = 0, kMinimapPartTabMap = 1, kMinimapPartBox = 2;
inline constexpr uint32_t kMinimapPartPlainCells = 8, kMinimapPartCoastCells = 16;
// The TAB map's cells draw in this many bands of rows, each scissored to the span of the oval the
// map can draw in (minimap_tab_map_reach).
inline constexpr uint32_t kMinimapTabMapBands = 12;

// One blueprint's cells for the TAB map, as instances (MinimapCell) of one buffer: the plain ones
// first, then those near a coast. Open water has none.
struct MinimapCellBuffer {
    gpu::Buffer instances;
    uint32_t plain = 0, coast = 0;
};

// The HUD pass's GPU objects; released with the state (a surface-format change replaces it whole).
// Textures are shared: every map without images of its own holds the starting map's pair.
struct MinimapHud {
    gpu::Device device;
    SharedTextureView overlay_texture;  // 1 x 1 transparent
    gpu::RenderPipeline pipeline;                // the corner box
    gpu::RenderPipeline tab_map_pipeline;        // the TAB map's cells near a coast
    gpu::RenderPipeline tab_map_plain_pipeline;  // its other cells, which need no blueprint samples
    gpu::BindGroup default_bind_group;
    std::array<gpu::BindGroup, 13> map_bind_groups{};  // fixed slots, see minimap_fixed_map_slot
    std::unordered_map<uint32_t, gpu::BindGroup> extra_map_bind_groups;
    gpu::Buffer uniform_buffer;
    std::vector<MinimapCellBuffer> cell_buffers;                 // one per blueprint texture
    std::unordered_map<uint32_t, uint32_t> cells_of_bind_group;  // bind group id -> its blueprint's
    // Held for the objects above.
    gpu::Sampler sampler;
    gpu::BindGroupLayout bind_group_layout;
    gpu::PipelineLayout pipeline_layout;
    std::vector<gpu::ShaderModule> shader_modules;
    std::vector<SharedTextureView> textures;

    MinimapHud() = default;
    MinimapHud(MinimapHud&& other) noexcept;
    MinimapHud& operator=(MinimapHud&& other) noexcept;
    MinimapHud(const MinimapHud&) = delete;
    MinimapHud& operator=(const MinimapHud&) = delete;
    ~MinimapHud();
};
void minimap_release_hud(MinimapHud& hud);

struct MinimapState {
    std::vector<MonsterMarker> all_monsters;
    std::vector<NpcMarker> all_npcs;
    std::vector<MonsterMarker> monsters;  // copies of the current map's markers
    std::vector<NpcMarker> npcs;
    std::vector<PortalLabel> portal_labels;
    std::vector<glm::vec2> route;  // waypoints (x, y) in tiles; the frame setup hands the hero's path over
    std::string event_name;        // of the running world event
    MinimapHud hud;
    std::unordered_map<uint32_t, std::vector<PortalLabel>> portal_labels_by_map;
    MinimapMarker marker;  // the route's destination
    uint32_t map_id = 0;
    // The full-screen TAB map over the world: opened by its hotkey; the fade eases toward it and
    // dims and blurs the world frame behind it, so both start closed.
    float tab_fade = 0.0f;      // 0..1
    float minimap_zoom = 1.0f;  // the corner panel, 0.5 .. 2.6
    float tab_zoom = 1.0f;      // the TAB map, 0.35 .. 3.2
    float time_sec = 0.0f;
    uint32_t local_hour = 0, local_minute = 0, local_second = 0;
    float day_phase = 0.0f;  // 0 dawn, 1 day, 2 dusk, 3 night
    uint32_t event_map_id = 0;
    uint16_t event_seconds_left = 0;  // 0: no event runs
    bool tab_open = false;
    // The corner box's pixel bounds (x0, y0, x1, y1) where the last uniforms placed it.
    glm::vec4 radar_box{0.0f};
};

// Records the layer into an open pass on a target of the given size: the corner box's pipeline with
// the current map's bind group and one full-screen triangle scissored to the box, then, while the
// TAB map shows, its blueprint's cells scissored to the map's oval: the plain ones, which need no
// samples, then those near a coast. Open water has no cells. The labels slot is empty and no two
// of these draw on the same pixel, so this is the whole layer's picture. A software device runs a
// shader's every branch on every pixel it covers, so what it costs is what is covered: the whole
// screen cost ten flat triangles with the map closed and nine with it open.
void minimap_draw_hud(const MinimapState& minimap, gpu::RenderPass& pass, uint32_t target_width,
                      uint32_t target_height);
// How far from the screen's centre the TAB map can draw a pixel, as a fraction of its oval (0.375
// of each side either way): the shader keeps a pixel only while its fade x oval x box terms exceed
// 0.002, and the oval's term alone falls to that at about 0.9733 (fully faded in, far from the box).
float minimap_tab_map_reach();
// Whether minimap_draw_hud would record a draw (a state without GPU objects draws nothing): a pass
// with nothing in it is not begun, as loading and storing the whole surface for nothing costs a
// software device a frame's worth of time.
bool minimap_hud_has_draws(const MinimapState& minimap);
// The bind group minimap_draw_hud uses for the state's map.
gpu::BindGroup minimap_map_bind_group(const MinimapHud& hud, uint32_t map_id);

// What the frame setup hands the uniforms each frame.
struct MinimapFrameInputs {
    float dt = 0.0f;  // seconds, at least 1/240
    float screen_width = 0.0f, screen_height = 0.0f;
    glm::vec2 hero_tile{0.0f};  // (x, z)
    float hero_yaw = 0.0f;
    float camera_yaw = 0.0f;    // radians
    float camera_pitch = 0.0f;  // radians
    float day_phase = 0.0f;     // 0..3
    uint32_t local_hour = 0, local_minute = 0, local_second = 0;
};
// The record for the state as it stands (no easing, no clock).
MinimapUniforms minimap_uniforms(const MinimapState& minimap, const MinimapFrameInputs& in);
// Eases tab_fade, advances time_sec, takes the clock and day phase, and writes the record to the
// uniform buffer (when the state has one).
Status minimap_update_uniforms(MinimapState& minimap, const gpu::Queue& queue, const MinimapFrameInputs& in);

}  // namespace zo
