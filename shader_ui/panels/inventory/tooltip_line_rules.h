// Text rules of the item UI: class names in any written form, and how the item tooltip's line list
// splits into header, stats, options and footer, into "label: value" pairs and wrapped lines.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <glm/vec4.hpp>

namespace zo {

struct TextAtlas;

// One line of an item tooltip.
struct TooltipLine {
    std::string text;
    glm::vec4 color{1.0f};
    uint8_t semibold = 0;
    float size = 0.0f;
};

struct TooltipSections {
    bool has_stats = false;
    size_t option_start = 0;
    size_t body_start = 0;  // header length: 2 or 3
    bool has_footer = false;
    size_t footer_start = 0;  // the line count when there is no footer
};

// Class index in wire order (0 wizard, 1 knight, 2 elf, 3 magic gladiator, 4 dark lord,
// 5 summoner, 6 rage fighter) and evolution tier (0 base .. 3 fourth class).
struct ClassTier {
    uint8_t class_index = 0;
    uint8_t tier = 0;
    bool operator==(const ClassTier&) const = default;
};
// ASCII letters folded to lower case and digits kept, everything else dropped, then looked up
// whole: "Dark Knight", "DARK-KNIGHT" and "dark_knight" all name (1, 0).
std::optional<ClassTier> parse_class_tier_name(std::string_view text);

TooltipSections tooltip_line_sections(const std::vector<TooltipLine>& lines);
// ("Defense", "+64") for "Defense: +64"; none for prices, option headings and the like.
std::optional<std::pair<std::string_view, std::string_view>> tooltip_split_label_value(std::string_view text);
bool tooltip_is_key_stat(std::string_view label);
// Lines wider than max_width are replaced by their wrapped pieces, each keeping the line's look.
std::vector<TooltipLine> tooltip_wrap_lines(std::vector<TooltipLine> lines, TextAtlas& atlas, float max_width);

}  // namespace zo
