// The storage an item tooltip's lines are built into, kept between frames: building the same
// tooltip again writes into lines and strings that are already big enough, so a steady frame
// allocates nothing.
#pragma once

#include <vector>

#include "shader_ui/panels/inventory/tooltip_line_rules.h"

namespace zo {

struct ItemTooltipStorage {
    std::vector<TooltipLine> lines;    // the finished lines
    std::vector<TooltipLine> tail;     // the lines that follow the requirements, while building
    std::vector<TooltipLine> wrapped;  // the wrapped lines, while wrapping
};

// The UI state keeps one storage per tooltip a frame can show.
inline constexpr size_t kTooltipStorageGeneral = 0;  // the windows' general tooltip
inline constexpr size_t kTooltipStorageHovered = 1;  // the docked windows' hovered item
inline constexpr size_t kTooltipStorageWorn = 2;     // the worn item shown beside it
inline constexpr size_t kTooltipStorageCount = 3;

}  // namespace zo
