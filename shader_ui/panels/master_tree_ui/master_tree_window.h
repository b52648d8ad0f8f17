// The master skill tree window: the header band with the hero's master progress, RESET TREE, three
// branches of nine tiers by four columns with their connectors and nodes, the selected skill's
// card with its INVEST button, and the tooltip of the node under the cursor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/panels/master_tree_catalog.h"
#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

// One node of the class skill list as this frame sees it.
struct MasterTreeNodeState {
    const CanonicalMasterSkillDef* skill = nullptr;
    MasterTreeCell cell;
    uint8_t invested = 0;
    MasterTreeLock lock;
    uint16_t cost = 1;
    bool can_invest = false;
    bool maxed = false;
    UiRect rect;
};

// The figures derived once per frame, with storage the next frame reuses.
struct MasterTreeFrame {
    uint8_t class_index = 0;  // 0..6
    bool awakened = false;
    int16_t master_level = 0;  // ML
    int32_t points = 0;        // P
    uint8_t required_rank = 10;
    float exp_percent = 0.0f;
    std::vector<const CanonicalMasterSkillDef*> list;
    std::vector<MasterTreeNodeState> nodes;   // in list order
    std::optional<size_t> selected;           // index into nodes
    std::array<std::array<bool, 10>, 3> tier_open{};  // [branch][tier 1..9]
};

// Fills the frame's figures and node states from the world and the catalog (no geometry).
void master_tree_frame_update(MasterTreeFrame& frame, const MasterSkillTreeCatalog& catalog, const WorldState& world,
                              uint16_t selected_id);

// The window drawn from an explicit catalog and frame storage (the panel passes the built-in
// catalog and its own storage).
void ui_draw_master_tree(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                         glm::vec2 cursor, const MasterSkillTreeCatalog& catalog, MasterTreeFrame& frame);

void ui_panel_master_tree_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                 glm::vec2 cursor);

// The card's status line (the lock reason first), its INVEST button label, and RESET TREE's label
// with max(world cost, catalog cost) in whole millions; into a caller's buffer.
std::string_view master_tree_status_text(std::array<char, 128>& out, const MasterTreeNodeState& node,
                                         uint8_t required_rank);
std::string_view master_tree_invest_label(std::array<char, 64>& out, const MasterTreeNodeState& node);
std::string_view master_tree_reset_label(std::array<char, 64>& out, int64_t world_cost, uint64_t catalog_cost);

// Where the tooltip of a node stands: its left x (box starts 24 px left of it) and top y.
glm::vec2 master_tree_tooltip_origin(UiRect panel, UiRect node, float height);

}  // namespace zo
