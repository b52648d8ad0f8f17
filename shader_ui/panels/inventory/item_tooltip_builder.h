// The line lists the tooltip builder fills: the main list and the tail appended after the
// requirement lines. Shared by the common flow and the type-specific lines.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "net_protocol/wire/item_record.h"
#include "shader_ui/panels/inventory/item_tooltip_storage.h"
#include "shader_ui/panels/inventory/tooltip_line_rules.h"

namespace zo {

struct WorldState;

// A line list filled in place: the lines left from the last build keep their text storage, so
// building the same tooltip again writes into strings that are already big enough.
struct TooltipLineList {
    std::vector<TooltipLine>* lines = nullptr;
    size_t count = 0;

    TooltipLine& next() {
        if (count == lines->size()) lines->emplace_back();
        return (*lines)[count++];
    }
    // Drops the lines beyond the ones written.
    void finish() { lines->resize(count); }
};

struct TooltipBuild {
    TooltipLineList main;
    TooltipLineList tail;
};

inline void tooltip_set(TooltipLine& line, std::string_view text, glm::vec4 colour, uint8_t bold, float size) {
    line.text.assign(text);
    line.color = colour;
    line.semibold = bold;
    line.size = size;
}
inline void tooltip_push(TooltipLineList& lines, std::string_view text, glm::vec4 colour, uint8_t bold, float size) {
    tooltip_set(lines.next(), text, colour, bold, size);
}
inline void tooltip_push(TooltipLineList& lines, const std::string& text, glm::vec4 colour, uint8_t bold, float size) {
    tooltip_push(lines, std::string_view(text), colour, bold, size);
}
inline void tooltip_push(TooltipLineList& lines, const char* text, glm::vec4 colour, uint8_t bold, float size) {
    tooltip_push(lines, std::string_view(text), colour, bold, size);
}

// A line's text still to be formatted: checked where it is written, formatted on the stack and
// copied into the line's own storage.
template <typename... T>
struct TooltipFormat {
    fmt::string_view format;
    std::tuple<T&...> args;
};
template <typename... T>
TooltipFormat<std::remove_reference_t<T>...> tip_fmt(fmt::format_string<T...> format, T&&... args) {
    return {fmt::string_view(format), std::tuple<std::remove_reference_t<T>&...>(args...)};
}
template <typename... T>
void tooltip_push(TooltipLineList& lines, const TooltipFormat<T...>& f, glm::vec4 colour, uint8_t bold, float size) {
    fmt::memory_buffer buf;
    std::apply([&](auto&... a) { fmt::vformat_to(std::back_inserter(buf), f.format, fmt::make_format_args(a...)); },
               f.args);
    tooltip_push(lines, std::string_view(buf.data(), buf.size()), colour, bold, size);
}

inline constexpr std::string_view kTipChatLinkHint = "Alt + Left-Click: Link Item in Chat";

// item_tooltip_lines_into, with or without the last line, the chat-link hint, into the first lines
// of `out.lines`; returns how many were written. The lines after them are left for the caller to
// write into or drop.
size_t item_tooltip_lines_build(ItemTooltipStorage& out, const ItemRecord& item, uint8_t context,
                              const ItemRecord* compare, const WorldState& world, bool repair_mode,
                              bool chat_link_hint);

// The summon orb's block after the category line.
void tooltip_summon_orb_lines(TooltipBuild& b, const ItemRecord& item, uint8_t context, const WorldState& world,
                              uint8_t hero_class);
// The gloves and boots speed lines (kinds 15 and 16).
void tooltip_glove_boot_lines(TooltipBuild& b, const ItemRecord& item);
// Mounts and companions, rings and pendants, wings, jewels, bundles, spheres, scrolls, elixirs,
// relics and entry passes.
void tooltip_type_lines(TooltipBuild& b, const ItemRecord& item, const WorldState& world);

}  // namespace zo
