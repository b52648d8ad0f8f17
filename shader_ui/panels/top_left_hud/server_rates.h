// The server rates popup: while the cursor rests on the rates badge under the minimap, the
// effective experience multiplier and the server's rate lines, above every other panel.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

struct UiState;
struct WorldState;

struct RateRow {
    std::string label;
    std::string value;

    bool operator==(const RateRow&) const = default;
};

// A rate in tenths as the popup writes it: "2.5x", "3x"; 0 counts as 1 ("0.1x").
std::string server_rate_text(uint32_t rate_tenths);

// "label|value" split at the first bar, both sides trimmed; none for a line without a bar.
std::optional<RateRow> server_rate_line_split(std::string_view line);

// The popup's rows: the rate lines (or the stage-rate row when the server sent none), then the
// party row unless a line already names the party synergy. At most `max_rows` rows are kept.
std::vector<RateRow> server_rate_rows(const WorldState& world, uint32_t rate_tenths, size_t max_rows);

// Called once a frame by the UI root with the screen size; draws into the UI's top layer and
// registers no click regions (the three frame lists are not used).
void ui_panel_server_rates(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                           glm::vec2 cursor);

}  // namespace zo
