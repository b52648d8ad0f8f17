// The minimap's UI layer over its map picture: route, markers and labels, the panel's chrome, the
// TAB map's markers and the auto-navigation banner, as UI quads appended once a frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "net_protocol/wire/party_records.h"
#include "render_engine/hud/minimap/minimap_state.h"
#include "shader_ui/ui_draw_list.h"
#include "world_sim/world_state.h"

namespace zo {

struct UiState;

struct LabelBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// The map view's box: labels and markers stay inside it.
struct MinimapViewBox {
    float left = 0.0f, top = 0.0f, right = 0.0f, bottom = 0.0f;
};

// What the frame setup hands the overlay each frame.
struct MinimapOverlayInputs {
    float screen_width = 0.0f, screen_height = 0.0f;
    glm::vec2 hero{0.0f};  // tile position (x, z)
    float hero_yaw = 0.0f;
    float camera_yaw = 0.0f;    // radians
    float camera_pitch = 0.0f;  // radians
    std::string_view hero_name;
    std::span<const PartyMember> party;  // empty outside a party
    const RoyaleRing* royale = nullptr;  // only on the royale map while its ring is active
    // The royale airdrop; the world state keeps none yet, so the client passes none.
    glm::vec2 airdrop{0.0f};
    bool airdrop_active = false;
    float frame_rate = 0.0f;  // as shown to the player
    bool center_banner_busy = false;     // a zone-entry notice or the level-up banner shows
};

struct MinimapDeferredLabel {
    std::string_view text;
    float x = 0.0f, y = 0.0f;
    glm::vec4 color{0.0f};
    size_t own_box = SIZE_MAX;  // the marker's own reserved box, which its label may touch
};

struct MinimapTabCluster {
    glm::vec2 point{0.0f};
    float alpha = 0.0f;
    uint32_t first_member = 0;  // into cluster_members
    uint32_t member_count = 0;
};

struct MinimapTabNpc {
    uint32_t marker = 0;
    glm::vec2 point{0.0f};
    float alpha = 0.0f;
    std::string_view icon;
    bool prominent = true;
};

// The overlay's working lists: emptied at each call, their storage kept so that a steady frame
// allocates nothing.
struct MinimapOverlayScratch {
    std::vector<LabelBox> boxes;
    std::vector<LabelBox> tab_boxes;
    std::vector<uint32_t> tab_box_owners;  // beside tab_boxes: the cluster (index + 1) that placed each, or 0
    std::vector<glm::vec2> polyline;
    std::vector<glm::vec2> smoothed;
    std::vector<float> segment_lengths;
    std::vector<glm::vec2> monster_points;
    std::vector<glm::vec2> guard_points;
    std::vector<MinimapDeferredLabel> npc_labels;
    // TAB map.
    std::vector<MinimapTabCluster> clusters;
    std::vector<uint32_t> cluster_members;  // monster indices, grouped by cluster after the pass
    std::vector<std::pair<uint32_t, uint32_t>> member_links;  // (cluster, monster) in marker order
    std::vector<MinimapTabNpc> tab_npcs;
    std::vector<std::pair<std::string_view, glm::vec2>> tab_npc_labels;
};
MinimapOverlayScratch minimap_overlay_scratch_new();

// Map titles: (display title, upper-case title); every unlisted id gives the starting town's.
struct MinimapMapTitle {
    std::string_view display;
    std::string_view upper;
};
MinimapMapTitle minimap_map_title(uint32_t map_id);

// The chrome's texts, written into `out` (at least 64 bytes); each returns the text written.
bool minimap_blood_moon_here(const MinimapState& minimap);
std::string_view minimap_clock_text(const MinimapState& minimap, std::span<char> out);
// The time-of-day label ("BLOOD" while the Blood Moon runs here).
std::string_view minimap_phase_label(const MinimapState& minimap);
std::string_view minimap_exp_text(uint32_t exp_rate_tenths, std::span<char> out);
std::string_view minimap_fps_text(float frame_rate, std::span<char> out);
std::string_view minimap_coords_text(uint32_t map_id, glm::vec2 hero, std::span<char> out);
// What a portal's label shows on the corner panel.
std::string_view minimap_portal_short_label(std::string_view label);
// Whether a party member is marked: named, not the hero, on the current map (or on an unnamed one).
bool minimap_party_member_shown(const PartyMember& member, std::string_view hero_name, uint32_t map_id);

// The corner panel's map view box for a screen width.
MinimapViewBox minimap_view_box(float screen_width);
// The whole corner panel, its header strip to its rates line, for a screen width.
UiRect minimap_corner_panel(float screen_width);
// Draws the label centred on x at baseline y unless it leaves the view box or overlaps a placed
// box; returns whether it was drawn. Boxes from index `skip` (one marker's own reserved box) are
// not tested; pass SIZE_MAX for none.
bool minimap_place_label(const MinimapViewBox& view, UiState& ui, std::vector<UiQuad>& quads,
                         std::vector<LabelBox>& boxes, std::string_view text, float x, float y, float size,
                         glm::vec4 color, size_t skip = SIZE_MAX);
// Draws the label, or once moved down by gap + 1.25 size when allowed; false when neither fits.
bool minimap_place_label_or_shift(UiState& ui, std::vector<UiQuad>& quads, std::vector<LabelBox>& boxes,
                                  std::string_view text, float x, float y, float size, glm::vec4 color,
                                  bool allow_shift, float gap);

// Edge fade of a point in the view (0 outside); the label fade of the inset box.
float minimap_edge_fade(const MinimapViewBox& view, float x, float y);
float minimap_label_fade(const MinimapViewBox& view, float x, float y);
// Fade of a point on the TAB map for the screen, the open factor E and the screen width.
float tab_map_fade(float x, float y, float screen_width, float screen_height, float open_factor);

// Appends the whole layer and writes the clock and EXP chip rectangles of the UI state.
void minimap_draw_overlay(const MinimapState& minimap, UiState& ui, const MinimapOverlayInputs& in,
                          MinimapOverlayScratch& scratch, std::vector<UiQuad>& quads);

}  // namespace zo
