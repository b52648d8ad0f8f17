// The line lists the tooltip builder fills: the main list and the tail appended after the
// requirement lines. Shared by the common flow and the type-specific lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"

namespace zo {

struct WorldState;

struct TooltipBuild {
    std::vector<TooltipLine> main;
    std::vector<TooltipLine> tail;
};

inline void tooltip_push(std::vector<TooltipLine>& lines, std::string text, glm::vec4 colour, uint8_t bold,
                         float size) {
    lines.push_back(TooltipLine{std::move(text), colour, bold, size});
}
inline void tooltip_push(std::vector<TooltipLine>& lines, std::string_view text, glm::vec4 colour, uint8_t bold,
                         float size) {
    lines.push_back(TooltipLine{std::string(text), colour, bold, size});
}
inline void tooltip_push(std::vector<TooltipLine>& lines, const char* text, glm::vec4 colour, uint8_t bold,
                         float size) {
    tooltip_push(lines, std::string_view(text), colour, bold, size);
}

// The summon orb's block after the category line.
void tooltip_summon_orb_lines(TooltipBuild& b, const ItemRecord& item, uint8_t context, const WorldState& world,
                              uint8_t hero_class);
// The gloves and boots speed lines (kinds 15 and 16).
void tooltip_glove_boot_lines(TooltipBuild& b, const ItemRecord& item);
// Mounts and companions, rings and pendants, wings, jewels, bundles, spheres, scrolls, elixirs,
// relics and entry passes.
void tooltip_type_lines(TooltipBuild& b, const ItemRecord& item, const WorldState& world);

}  // namespace zo
