#include "shader_ui/panels/inventory/tooltip_line_rules.h"

#include <algorithm>
#include <array>

#include "platform/ascii.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"

namespace zo {
namespace {

struct ClassTierName {
    std::string_view name;
    ClassTier value;
};
constexpr ClassTierName kClassTierNames[] = {
    {"elf", {2, 0}},           {"fairyelf", {2, 0}},        {"museelf", {2, 1}},
    {"highelf", {2, 2}},       {"nobleelf", {2, 3}},        {"wizard", {0, 0}},
    {"darkwizard", {0, 0}},    {"soulmaster", {0, 1}},      {"grandmaster", {0, 2}},
    {"soulwizard", {0, 3}},    {"knight", {1, 0}},          {"darkknight", {1, 0}},
    {"bladeknight", {1, 1}},   {"blademaster", {1, 2}},     {"dragonknight", {1, 3}},
    {"magicgladiator", {3, 0}}, {"duelmaster", {3, 2}},     {"magicknight", {3, 3}},
    {"darklord", {4, 0}},      {"lordemperor", {4, 2}},     {"empirelord", {4, 3}},
    {"summoner", {5, 0}},      {"bloodysummoner", {5, 1}},  {"dimensionmaster", {5, 2}},
    {"dimensionsummoner", {5, 3}}, {"ragefighter", {6, 0}}, {"fistmaster", {6, 2}},
    {"fistblazer", {6, 3}},
};

// The longest name has 17 letters; a longer normalised text names nothing.
constexpr size_t kClassNameRoom = 24;

constexpr std::string_view kCategoryWords[] = {
    "Equipment", "Excellent", "Ancient", "Mastery",  "Socket",   "Wings",   "Cape",     "Jewel",    "Catalyst",
    "Elixir",    "Ring",      "Pendant", "Consumable", "Relic",  "Box",     "Scroll",   "Currency", "Talisman",
    "Pet",       "Mount",     "Companion", "Orb",    "Grimoire", "Warhorse", "Artifact", "Shield",  "Sword",
    "Axe",       "Mace",      "Scepter", "Spear",    "Bow",      "Staff",   "Stick",    "Claw",     "Weapon",
};
static_assert(std::size(kCategoryWords) == 36);

constexpr std::string_view kFooterPrefixes[] = {
    "Classes:", "Buy Price:", "Buyback Price:", "Sell Value:", "DROP ", "Cannot apply ", "Max for ", "LMB:",
    "RMB:", "Shift+Click:", "Alt + Left-Click:", "Click with Hammer", "Click or Right-Click",
    "Right-Click in Inventory", "Pick up higher-tier", "Prestige ",
};

constexpr std::string_view kOptionPrefixes[] = {
    "+", "Luck ", "Skill:", "Additional ", "Automatic ", "Excellent:", "Ancient ", "Set Item Option", "Harmony:",
    "PvP Option:", "Socket ", "Ignore ", "Enemy Attack", "5% Chance", "Increase ", "Increases ", "Absorbs ",
    "Damage Decrease", "Reflect ", "Defense Success", "Grants ", "Unlocks ", "Autonomously ", "Dedicated ",
    "Moonstone Pendant", "Sacred Token", "Bonus Damage:",
};

constexpr std::string_view kUnsplitLabelPrefixes[] = {
    "Buy ", "Sell ", "LMB", "RMB", "Shift+", "Skill", "Excellent", "Harmony", "Chaos Machine", "Socket System",
};

constexpr std::string_view kKeyStatPrefixes[] = {
    "Defense", "Wizardry Damage", "Pet & Command Power", "Damage Increase", "Damage Absorption", "Damage Bonus",
    "Companion Attack", "Companion Speed", "Earthshake", "Move Speed", "Restores",
};

template <size_t N>
bool starts_with_any(std::string_view text, const std::string_view (&prefixes)[N]) {
    return std::any_of(std::begin(prefixes), std::end(prefixes), [text](std::string_view p) { return text.starts_with(p); });
}

bool tooltip_is_option_line(std::string_view text) {
    return starts_with_any(text, kOptionPrefixes) || text.ends_with("Skill");
}

}  // namespace

std::optional<ClassTier> parse_class_tier_name(std::string_view text) {
    std::array<char, kClassNameRoom> buf{};
    size_t n = 0;
    for (const char c : text) {
        const char l = ascii_lower(c);
        if (!((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9'))) continue;
        if (n == buf.size()) return std::nullopt;
        buf[n++] = l;
    }
    const std::string_view normalised(buf.data(), n);
    for (const ClassTierName& e : kClassTierNames)
        if (e.name == normalised) return e.value;
    return std::nullopt;
}

TooltipSections tooltip_line_sections(const std::vector<TooltipLine>& lines) {
    const size_t n = lines.size();
    TooltipSections s;
    if (n <= 2) {
        s.body_start = n;
        s.option_start = n;
        s.footer_start = n;
        return s;
    }
    const std::string_view line2 = lines[2].text;
    const bool category = std::any_of(std::begin(kCategoryWords), std::end(kCategoryWords),
                                      [line2](std::string_view w) { return line2.find(w) != std::string_view::npos; });
    s.body_start = category ? 3 : 2;
    s.footer_start = n;
    for (size_t i = s.body_start; i < n; ++i) {
        if (starts_with_any(lines[i].text, kFooterPrefixes)) {
            s.has_footer = true;
            s.footer_start = i;
            break;
        }
    }
    s.option_start = s.footer_start;
    for (size_t i = s.body_start; i < s.footer_start; ++i) {
        if (tooltip_is_option_line(lines[i].text)) {
            s.option_start = i;
            s.has_stats = i > s.body_start;
            break;
        }
    }
    return s;
}

std::optional<std::pair<std::string_view, std::string_view>> tooltip_split_label_value(std::string_view text) {
    if (text.find('|') != std::string_view::npos || text.starts_with("Classes:") || text.starts_with("Alt +"))
        return std::nullopt;
    const size_t at = text.find(": ");
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view label = ascii_trim(text.substr(0, at));
    const std::string_view value = ascii_trim(text.substr(at + 2));
    if (label.empty() || value.empty() || label.size() > 28) return std::nullopt;
    if (starts_with_any(label, kUnsplitLabelPrefixes)) return std::nullopt;
    return std::pair{label, value};
}

bool tooltip_is_key_stat(std::string_view label) {
    return label.find("Attack Power") != std::string_view::npos || starts_with_any(label, kKeyStatPrefixes) ||
           label.ends_with("Resistance");
}

std::vector<TooltipLine> tooltip_wrap_lines(std::vector<TooltipLine> lines, TextAtlas& atlas, float max_width) {
    std::vector<TooltipLine> out;
    out.reserve(lines.size() + 4);
    for (TooltipLine& line : lines) {
        const uint8_t style = line.semibold ? kTextStyleSemiBold : kTextStyleRegular;
        if (ui_measure_text(atlas, style, line.size, line.text) <= max_width) {
            out.push_back(std::move(line));
            continue;
        }
        for (std::string& piece : ui_wrap_lines(atlas, style, line.size, line.text, max_width))
            out.push_back(TooltipLine{std::move(piece), line.color, line.semibold, line.size});
    }
    return out;
}

}  // namespace zo
