// Two small text helpers of the HUD content layer: the atlas icon of a rift card's skill id and the
// word wrap every multi-line tooltip description goes through.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zo {

struct TextAtlas;

inline constexpr std::string_view kDefaultSkillIconKey = "skill:greaterdamage";

// "skill:<name>" for a rift skill id; ids without their own icon give kDefaultSkillIconKey.
std::string_view catalog_skill_icon_key(uint16_t skill_id);

// The text cut into lines no wider than max_width at the style and size the caller draws with. A
// text that fits whole comes back unchanged (trimmed); otherwise words are joined by one space
// and a word wider than the width stands alone. Empty for a text of white space only.
std::vector<std::string> ui_wrap_lines(TextAtlas& atlas, uint8_t style, float size, std::string_view text,
                                       float max_width);

}  // namespace zo
