// The end of the frame setup: the post-process parameters, the frame's UI quads with their
// boundaries and backdrop flags, the 3D item previews, and the FramePlan that carries the frame's
// decisions to the passes.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "platform/result.h"
#include "render_engine/engine/render_passes/draw_routines.h"
#include "render_engine/engine/render_passes/instancing.h"
#include "render_engine/pipelines/hud_look_pipelines.h"
#include "render_engine/pipelines/shader_interface.h"
#include "shader_ui/panels/inventory/item_ui_records.h"
#include "shader_ui/ui_draw_list.h"
#include "world_sim/camera.h"

namespace zo {

struct EngineState;

inline constexpr size_t kMaxUiQuads = 16384;
inline constexpr size_t kAccountUiQuadReserve = 1024;
inline constexpr size_t kMaxItemPreviews = 512;

// One 3D item preview of the plan: what to draw and where.
struct UiItemPreview {
    std::string mesh_name;
    glm::vec4 rect{0.0f};  // x, y, width, height in pixels
    uint32_t draw_slot = 0;  // into "ui_item_draw_buf"
    uint8_t depth_layer = 0;
};

// One 256-byte slot of "ui_item_draw_buf" (the dynamic-offset step): the preview's constants, the
// rest zero.
struct UiItem3dSlot {
    UiItem3dUniforms u;
    glm::vec4 pad[5]{};
};
static_assert(sizeof(UiItem3dSlot) == 256);

// A rectangle of whole pixels, origin top left.
struct GlassRect {
    uint32_t x = 0, y = 0, w = 0, h = 0;
};
inline constexpr size_t kMaxGlassRegions = 8;
// Where glass reads the backdrop blur: the glass quads' rectangles grown by a margin, clipped to
// the screen, overlapping ones merged into their bounds (past the room, into the last one). No
// region at all means the whole screen. Fixed room: a steady frame allocates nothing.
struct GlassRegions {
    std::array<GlassRect, kMaxGlassRegions> rects{};
    uint32_t count = 0;
};

struct FramePlan {
    glm::mat4 unjittered_vp{1.0f};
    FrustumPlanes light_planes{};
    FrustumPlanes reflection_planes{};
    FrustumPlanes main_planes{};
    glm::vec4 wardrobe_rect{0.0f};  // zero when not shown
    uint32_t skin_palette_index = 0;
    uint32_t alpha_world_count = 0;
    uint32_t alpha_total_count = 0;
    uint32_t additive_world_count = 0;
    uint32_t additive_total_count = 0;
    uint64_t ui_a = 0;  // quads [0, A) world overlay, [A, B) panels, [B, C) cursor and top layer
    uint64_t ui_b = 0;
    uint64_t ui_c = 0;
    ModelDrawLists draw_lists;
    std::vector<UiItemPreview> panel_previews;
    std::vector<UiItemPreview> cursor_previews;
    float render_width = 0.0f;
    float render_height = 0.0f;
    glm::vec3 camera_target{0.0f};
    float water_height = 0.0f;
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f, 0.0f, 1.0f};
    glm::vec2 jitter{0.0f};  // pixels
    float bloom_strength = 0.0f;
    bool studio = false;
    bool water_visible = false;
    bool reflection_wanted = false;
    bool history_reset = false;
    bool post_steady = false;  // no per-frame state needs the full post pipelines
    bool post_map_blur = false;  // the world blurs under the TAB map: the variants' map-blur masterings
    uint32_t terrain_effects = 0xFFFFFFFFu;  // the ground effects this frame shows (kTerrainFx*)
    bool shadows_off = false;  // the main block's shadow quality reads as off: models and grass may skip the taps
    bool ui_backdrop_blur = false;
    bool tooltip_backdrop = false;
    GlassRegions glass_regions;  // where the backdrop blur is read, when it runs
    bool account_screens_over_world = false;
    // The first failed queue write of the frame; the frame still draws what was written.
    Status uploads;
};

// Motion-blur strength (x of extra_optics) for setting s, clock gap g and the smoothed frame time
// `sigma`, which it updates.
float motion_blur_strength(float s, float gap, bool reset, float frame_time, float& sigma);

struct PostFlagInputs {
    uint8_t reflection_quality = 0;
    bool contact_shadows = false;
    bool hdr_output = false;
    bool minimap_shown = false;  // the world is ready and the account screens are down
    float minimap_fade = 0.0f;
    bool map7_in_world = false;  // loaded map 7 and no account screens over a ready world
    bool studio = false;
    uint32_t loaded_map = 0;
};
uint32_t pack_post_flags(const PostFlagInputs& in);

// A glass quad (frosted-glass mode, or a widget kind drawn over a blurred backdrop).
bool ui_is_glass_quad(const UiQuad& quad);

// Whether a quad reads the blurred backdrop: a glass quad, and with UI looks built without that
// read (`unblurred`, a CPU adapter's glass without the blur) only one that the full UI pipeline
// draws instead of its look's.
bool ui_reads_backdrop(const UiQuad& quad, const HudLookPipelines* unblurred);

struct BackdropFlags {
    bool ui_blur = false;
    bool tooltip = false;
};
// The blurs the quads read; `unblurred` as for ui_reads_backdrop.
BackdropFlags ui_backdrop_flags(std::span<const UiQuad> quads, uint64_t tooltip_start, uint64_t a, uint64_t b,
                                float minimap_fade_milli, const HudLookPipelines* unblurred = nullptr);

GlassRegions ui_glass_regions(std::span<const UiQuad> quads, uint64_t end, uint32_t width, uint32_t height,
                              float margin, const HudLookPipelines* unblurred = nullptr);

// The rest of a width x height screen outside some regions, as rectangles that do not overlap: the
// bands between the regions' top and bottom edges, each cut where regions cross it. Empty when the
// regions cover the screen; the whole screen when there are none. Fixed room, as the regions'.
inline constexpr size_t kMaxOutsideRects = (2 * kMaxGlassRegions + 1) * (kMaxGlassRegions + 1);
struct OutsideRects {
    std::array<GlassRect, kMaxOutsideRects> rects{};
    uint32_t count = 0;
};
OutsideRects outside_regions(const GlassRegions& regions, uint32_t width, uint32_t height);

// The steps that produce the frame's UI quads; tests replace them.
struct FrameUiServices {
    std::function<void(EngineState&, std::vector<UiQuad>&, float, float)> draw_ui_frame;
    std::function<void(EngineState&, std::vector<UiQuad>&, float, float)> world_overlay;
    std::function<void(EngineState&, std::vector<UiQuad>&, float, float)> minimap_overlay;
    std::function<void(EngineState&, std::vector<UiQuad>&)> cursor;
};
FrameUiServices default_frame_ui_services();

struct UiQuadRanges {
    uint64_t a = 0;
    uint64_t b = 0;
    uint64_t c = 0;
};
// Builds the frame's quads into `quads` (account screens alone, or world overlay, minimap, panels)
// and the cursor; returns A <= B <= C <= 16,384.
UiQuadRanges build_frame_ui_quads(EngineState& engine, std::vector<UiQuad>& quads, float surface_width,
                                  float surface_height, bool account_ui, bool software_cursor);

// Turns the UI's preview requests and queued item icons into draw slots and the plan's two lists
// (at most 512 together; names without a loaded mesh and rectangles under 6 pixels are skipped;
// cursor-flagged entries go to the cursor layer drawn above the UI).
void build_item_previews(EngineState& engine, std::span<const UiItemPreviewRequest> requests,
                         std::span<const ItemIcon3d> icons, float world_clock, std::vector<UiItem3dSlot>& slots,
                         std::vector<UiItemPreview>& panel, std::vector<UiItemPreview>& cursor);

// What the frame's earlier steps hand to its late work.
struct FrameLateInputs {
    float surface_width = 1.0f;
    float surface_height = 1.0f;
    float render_width = 1.0f;
    float render_height = 1.0f;
    bool software_cursor = false;
    bool history_reset = false;
    bool studio = false;
    float render_scale = 1.0f;
    float focus_distance = 0.0f;
    float water_height = 0.0f;
    glm::vec3 eye{0.0f};
    glm::vec3 forward{0.0f};
    glm::vec2 jitter{0.0f};
    glm::vec3 sun_dir{0.0f, 1.0f, 0.0f};
    DayLighting light;
    glm::mat4 unjittered_vp{1.0f};
    glm::mat4 inv_unjittered_vp{1.0f};
    glm::mat4 prev_unjittered_vp{1.0f};
    glm::mat4 view{1.0f};
    glm::mat4 light_view_proj{1.0f};
};
// Minimap, post parameters, UI quads, backdrop flags and item previews, with their uploads.
void fill_frame_late_work(EngineState& engine, FramePlan& plan, const FrameLateInputs& in);

}  // namespace zo
