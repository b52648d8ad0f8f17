#include "shader_ui/panels/inline_icons.h"

#include <cmath>
#include <numbers>
#include <span>

#include <fmt/format.h>

#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/guild/guild_crest_atlas.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/ui_state.h"
#include "shader_ui/world_nameplates.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kSvgOpen48 =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 48 48" width="48" height="48">)~";
constexpr std::string_view kSvgOpen64 =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64" width="64" height="64">)~";

struct Stop {
    std::string_view offset;
    std::string_view colour;
};

std::string gradient(std::string_view id, std::string_view dir, std::initializer_list<Stop> stops) {
    std::string out = fmt::format(R"~(<linearGradient id="{}" {}>)~", id, dir);
    for (const Stop& s : stops) out += fmt::format(R"~(<stop offset="{}" stop-color="{}"/>)~", s.offset, s.colour);
    return out + "</linearGradient>";
}
constexpr std::string_view kVertical = R"~(x1="0" y1="0" x2="0" y2="1")~";
constexpr std::string_view kDiagonal = R"~(x1="0" y1="0" x2="1" y2="1")~";

std::string stone_svg() {
    constexpr std::string_view o = R"~(stroke="#0A0A0C" stroke-width="2.4" stroke-linejoin="round")~";
    return fmt::format(
        "{}<defs>{}{}{}</defs>"
        R"~(<path d="M8 18 L22 10 L40 14 L26 23 Z" fill="url(#top)" {o}/>)~"
        R"~(<path d="M8 18 L26 23 L26 40 L8 34 Z" fill="#464E5A" {o}/>)~"
        R"~(<path d="M26 23 L40 14 L40 31 L26 40 Z" fill="url(#side)" {o}/>)~"
        R"~(<path d="M14 24 L18 16 L21 25 L17 31 Z" fill="url(#gem)" stroke="#0A0A0C" stroke-width="1.4" stroke-linejoin="round"/>)~"
        R"~(<path d="M30 26 L34 19 L37 27 L33 33 Z" fill="url(#gem)" stroke="#0A0A0C" stroke-width="1.4" stroke-linejoin="round"/>)~"
        "</svg>",
        kSvgOpen48, gradient("top", kVertical, {{"0%", "#D2D7DF"}, {"100%", "#7F8896"}}),
        gradient("side", kVertical, {{"0%", "#6B7380"}, {"100%", "#353B45"}}),
        gradient("gem", kVertical, {{"0%", "#B8F0FF"}, {"100%", "#3E92D6"}}), fmt::arg("o", o));
}

std::string timber_svg() {
    constexpr std::string_view o = R"~(stroke="#0A0806" stroke-width="2.2" stroke-linejoin="round")~";
    return fmt::format(
        "{}<defs>{}{}</defs>"
        R"~(<g transform="rotate(-28 24 24)"><rect x="6" y="18" width="36" height="11" rx="5" fill="url(#body)" {o}/>)~"
        R"~(<ellipse cx="40" cy="23.5" rx="3.6" ry="5.4" fill="url(#end)" {o}/></g>)~"
        R"~(<g transform="rotate(28 24 24)"><rect x="6" y="19" width="36" height="11" rx="5" fill="url(#body)" {o}/>)~"
        R"~(<path d="M12 24.5 H30" stroke="#D9B15F" stroke-width="1.2" stroke-linecap="round"/>)~"
        R"~(<ellipse cx="40" cy="24.5" rx="3.6" ry="5.4" fill="url(#end)" {o}/></g>)~"
        "</svg>",
        kSvgOpen48, gradient("body", kVertical, {{"0%", "#C98A4B"}, {"55%", "#8B5326"}, {"100%", "#4D2A11"}}),
        gradient("end", kDiagonal, {{"0%", "#F5D3A1"}, {"100%", "#B0743A"}}), fmt::arg("o", o));
}

std::string iron_svg() {
    constexpr std::string_view o = R"~(stroke="#090A0D" stroke-width="2.4" stroke-linejoin="round")~";
    return fmt::format(
        "{}<defs>{}{}</defs>"
        R"~(<path d="M12 18 L34 18 L42 26 L20 26 Z" fill="url(#top)" {o}/>)~"
        R"~(<path d="M6 36 L12 18 L20 26 L14 40 Z" fill="url(#dark)" {o}/>)~"
        R"~(<path d="M20 26 L42 26 L38 40 L14 40 Z" fill="#4C5666" {o}/>)~"
        R"~(<path d="M15 20.5 L32 20.5" stroke="#FFFFFF" stroke-opacity="0.8" stroke-width="1.6" stroke-linecap="round"/>)~"
        "</svg>",
        kSvgOpen48, gradient("top", kVertical, {{"0%", "#F4F7FC"}, {"50%", "#AEBACB"}, {"100%", "#626D7D"}}),
        gradient("dark", kVertical, {{"0%", "#768294"}, {"100%", "#2E3540"}}), fmt::arg("o", o));
}

std::string herbs_svg() {
    constexpr std::string_view o = R"~(stroke="#08120E" stroke-width="2" stroke-linejoin="round")~";
    return fmt::format(
        "{}<defs>{}{}</defs>"
        R"~(<path d="M24 44 C24 34 24 26 25 16" fill="none" stroke="#184C35" stroke-width="3.2" stroke-linecap="round"/>)~"
        R"~(<path d="M24 32 C14 34 7 28 6 20 C15 19 22 24 24 32 Z" fill="url(#leaf)" {o}/>)~"
        R"~(<path d="M24 28 C32 30 40 25 42 16 C33 15 26 20 24 28 Z" fill="url(#leaf)" {o}/>)~"
        R"~(<ellipse cx="25" cy="12" rx="5.5" ry="7" fill="url(#bud)" {o}/>)~"
        R"~(<circle cx="23.5" cy="10" r="1.5" fill="#FFF8DD"/>)~"
        "</svg>",
        kSvgOpen48, gradient("leaf", kDiagonal, {{"0%", "#8CFFD0"}, {"55%", "#29B37D"}, {"100%", "#0E5A3E"}}),
        gradient("bud", kVertical, {{"0%", "#FFE4A3"}, {"100%", "#E65D4C"}}), fmt::arg("o", o));
}

std::string vault_svg() {
    constexpr std::string_view o = R"~(stroke="#0A0806" stroke-width="2.2" stroke-linejoin="round")~";
    return fmt::format(
        "{}<defs>{}{}</defs>"
        R"~(<path d="M7 20 C7 11 41 11 41 20 Z" fill="url(#wood)" {o}/>)~"
        R"~(<rect x="7" y="20" width="34" height="20" rx="2" fill="url(#wood)" {o}/>)~"
        R"~(<rect x="13" y="13" width="5" height="27" fill="url(#gold)" {o}/>)~"
        R"~(<rect x="30" y="13" width="5" height="27" fill="url(#gold)" {o}/>)~"
        R"~(<rect x="19.5" y="18" width="9" height="11" rx="1.5" fill="url(#gold)" {o}/>)~"
        R"~(<path d="M24 21 a1.8 1.8 0 1 1 0.01 0 Z M23.2 22.5 h1.6 l0.6 4 h-2.8 Z" fill="#1C1208"/>)~"
        "</svg>",
        kSvgOpen48, gradient("gold", kVertical, {{"0%", "#FFF0B8"}, {"50%", "#DFAD46"}, {"100%", "#8A5A16"}}),
        gradient("wood", kVertical, {{"0%", "#6B4226"}, {"100%", "#2E1A0E"}}), fmt::arg("o", o));
}

struct GoblinPalette {
    std::array<std::string_view, 6> c;
    std::string_view extra;
};
constexpr GoblinPalette kGoblinPalettes[5] = {
    {{"#E8ECF2", "#9AA4B2", "#4B5360", "#1F2329", "#0D0F12", "#FFE08A"}, ""},
    {{"#D4FFE5", "#3AC77B", "#15663C", "#0E2A1B", "#06130C", "#8CFFB8"}, ""},
    {{"#D6F0FF", "#4FA6EB", "#1C5187", "#102438", "#07101A", "#8EE0FF"},
     R"~(<circle cx="32" cy="11" r="4.2" fill="url(#gRim)" stroke="#080809" stroke-width="1.4"/>)~"},
    {{"#F0D6FF", "#A85CE8", "#4E1C80", "#251138", "#0E0717", "#E09CFF"},
     R"~(<path d="M32 5 L36 11 L32 16 L28 11 Z" fill="#E39EFF" stroke="#080809" stroke-width="1.4" stroke-linejoin="round"/>)~"},
    {{"#FFF5C4", "#E6B242", "#8A5610", "#3A270B", "#150D04", "#FFF099"},
     R"~(<path d="M22 16 L23 6 L27.5 11 L32 4 L36.5 11 L41 6 L42 16 Z" fill="url(#gRim)" stroke="#080809" stroke-width="1.4" stroke-linejoin="round"/>)~"},
};

// A regular polygon's points.
std::string polygon_points(int sides, float cx, float cy, float r, float phase) {
    std::string out;
    for (int i = 0; i < sides; ++i) {
        const double a = phase + 2.0 * std::numbers::pi * i / sides;
        out += fmt::format("{:.2f},{:.2f} ", cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return out;
}

// A star of `points` points between two radii.
std::string star_points(int points, float cx, float cy, float outer, float inner) {
    std::string out;
    for (int i = 0; i < 2 * points; ++i) {
        const double a = std::numbers::pi * i / points;
        const float r = (i % 2 == 0) ? outer : inner;
        out += fmt::format("{:.2f},{:.2f} ", cx + r * std::sin(a), cy - r * std::cos(a));
    }
    return out;
}

struct CrestTier {
    std::array<std::string_view, 7> c;  // metal 1-3, highlight, dark 5 and 6, numeral light
};
constexpr CrestTier kCrestTiers[3] = {
    {{"#FFF6D1", "#E5B44D", "#8B5A16", "#FFFDF0", "#2D2112", "#110C07", "#FFF6CF"}},
    {{"#FFFFFF", "#C4D4EA", "#5D6E8A", "#F7FBFF", "#1C2432", "#0B0F16", "#F6FAFF"}},
    {{"#FFE4C4", "#CA8246", "#693814", "#FFF2E2", "#29180D", "#100905", "#FFE8CD"}},
};

struct CrestKind {
    std::string_view core_top;  // empty: the tier's colours 5 and 6
    std::string_view core_bottom;
    float numeral_offset;
};
constexpr CrestKind kCrestKinds[6] = {
    {"", "", 2.2f}, {"#8A2A48", "#2B0C18", -1.0f}, {"", "", 0.0f},
    {"#467CB4", "#172E4E", -2.5f}, {"#A8242C", "#3A0B10", 1.0f}, {"", "", -1.2f},
};

constexpr std::string_view kNumerals[3] = {
    "M29 23 L34 21 L34 41 L37 41 L37 44 L27 44 L27 41 L30 41 L30 27 L28 28 Z",
    "M26 28 C26 23 30 21 32.5 21 C36 21 38.5 23.5 38.5 27 C38.5 30.5 35 33 31 37 L31 40.5 L38.5 40.5 L38.5 44 "
    "L25.5 44 L25.5 40 C30 35 34.5 31 34.5 27.5 C34.5 25.5 33.5 24.5 32 24.5 C30.5 24.5 29.8 25.8 29.8 28 Z",
    "M26 25 C27.5 22 30 21 32.5 21 C36 21 38.5 23 38.5 26.5 C38.5 29 37 30.8 35 31.5 C37.5 32.2 39 34.5 39 37 "
    "C39 41 36 44 32 44 C29 44 26.5 42.5 25.5 40 L29 38.5 C29.6 40 30.8 40.8 32.2 40.8 C34 40.8 35.2 39.4 35.2 37.3 "
    "C35.2 35 33.6 33.5 30.8 33.5 L30.8 30.3 C33.3 30.3 34.7 29 34.7 27 C34.7 25.4 33.7 24.3 32.3 24.3 "
    "C31 24.3 30 25 29.5 26.5 Z",
};

// Body shape of a crest kind: metal parts, then the core (outline in the highlight colour).
std::string crest_body(size_t kind, const CrestTier& t) {
    const std::string metal = R"~(fill="url(#metalGrad)" stroke="#090807" stroke-width="1.6" stroke-linejoin="round")~";
    const std::string core = fmt::format(R"~(fill="url(#coreGrad)" stroke="{}" stroke-opacity="0.66" stroke-width="1.2")~", t.c[3]);
    switch (kind) {
        case 0:  // sovereign: winged shield under a crown
            return fmt::format(
                R"~(<path d="M20 22 L6 18 L9 30 L4 32 L12 40 L20 38 Z" {m}/><path d="M44 22 L58 18 L55 30 L60 32 L52 40 L44 38 Z" {m}/>)~"
                R"~(<path d="M22 17 L24 7 L28 12 L32 4 L36 12 L40 7 L42 17 Z" {m}/>)~"
                R"~(<circle cx="32" cy="9" r="2.2" fill="{hl}"/>)~"
                R"~(<path d="M18 18 L46 18 L46 36 C46 47 32 58 32 58 C32 58 18 47 18 36 Z" {m}/>)~"
                R"~(<path d="M22 22 L42 22 L42 36 C42 44 32 52 32 52 C32 52 22 44 22 36 Z" {c}/>)~",
                fmt::arg("m", metal), fmt::arg("c", core), fmt::arg("hl", t.c[3]));
        case 1:  // royale: diamond with side wings and a top gem
            return fmt::format(
                R"~(<path d="M12 32 L2 22 L5 36 Z" {m}/><path d="M52 32 L62 22 L59 36 Z" {m}/>)~"
                R"~(<path d="M32 6 L54 32 L32 58 L10 32 Z" {m}/>)~"
                R"~(<path d="M32 14 L46 32 L32 50 L18 32 Z" {c}/>)~"
                R"~(<circle cx="32" cy="7" r="3.2" fill="{hl}" fill-opacity="0.85" stroke="#090807" stroke-width="1"/>)~",
                fmt::arg("m", metal), fmt::arg("c", core), fmt::arg("hl", t.c[3]));
        case 2:  // arena: crossed blades behind a hexagonal shield
            return fmt::format(
                R"~(<g transform="rotate(45 32 32)"><rect x="29.5" y="2" width="5" height="60" rx="1.5" {m}/></g>)~"
                R"~(<g transform="rotate(-45 32 32)"><rect x="29.5" y="2" width="5" height="60" rx="1.5" {m}/></g>)~"
                R"~(<polygon points="{hex}" {m}/><polygon points="{inner}" {c}/>)~",
                fmt::arg("m", metal), fmt::arg("c", core), fmt::arg("hex", polygon_points(6, 32, 32, 21, 0)),
                fmt::arg("inner", polygon_points(6, 32, 32, 16, 0)));
        case 3:  // vigil: sixteen-point star with a round core
            return fmt::format(R"~(<polygon points="{star}" {m}/><circle cx="32" cy="32" r="14.5" {c}/>)~",
                               fmt::arg("m", metal), fmt::arg("c", core),
                               fmt::arg("star", star_points(16, 32, 32, 29, 20)));
        case 4:  // outlaw: horned, spiked shield
            return fmt::format(
                R"~(<path d="M18 16 C10 14 6 8 6 2 C12 6 17 8 22 10 Z" {m}/><path d="M46 16 C54 14 58 8 58 2 C52 6 47 8 42 10 Z" {m}/>)~"
                R"~(<path d="M16 12 L24 16 L32 8 L40 16 L48 12 L48 36 L54 40 L46 44 C42 52 32 60 32 60 C32 60 22 52 18 44 L10 40 L16 36 Z" {m}/>)~"
                R"~(<path d="M22 20 L32 14 L42 20 L42 36 C42 44 32 52 32 52 C32 52 22 44 22 36 Z" {c}/>)~",
                fmt::arg("m", metal), fmt::arg("c", core));
        default:  // conquest: octagon between laurel branches with a small crown
            return fmt::format(
                R"~(<path d="M14 50 C6 42 5 28 12 16" fill="none" stroke="#090807" stroke-width="2.6" stroke-linecap="round"/>)~"
                R"~(<path d="M50 50 C58 42 59 28 52 16" fill="none" stroke="#090807" stroke-width="2.6" stroke-linecap="round"/>)~"
                R"~(<ellipse cx="9" cy="26" rx="2.6" ry="5" transform="rotate(-20 9 26)" {m}/><ellipse cx="9" cy="38" rx="2.6" ry="5" transform="rotate(-45 9 38)" {m}/>)~"
                R"~(<ellipse cx="55" cy="26" rx="2.6" ry="5" transform="rotate(20 55 26)" {m}/><ellipse cx="55" cy="38" rx="2.6" ry="5" transform="rotate(45 55 38)" {m}/>)~"
                R"~(<path d="M26 12 L27 5 L30 8.5 L32 4 L34 8.5 L37 5 L38 12 Z" {m}/>)~"
                R"~(<polygon points="{oct}" {m}/><polygon points="{inner}" {c}/>)~",
                fmt::arg("m", metal), fmt::arg("c", core),
                fmt::arg("oct", polygon_points(8, 32, 33, 20, std::numbers::pi_v<float> / 8)),
                fmt::arg("inner", polygon_points(8, 32, 33, 15, std::numbers::pi_v<float> / 8)));
    }
}

void insert_svg(TextAtlas& atlas, std::string_view key, const std::string& svg, uint32_t size) {
    // A document that does not render leaves its key absent: every draw of it then draws nothing.
    (void)ui_atlas_insert_svg(atlas, key, std::span(reinterpret_cast<const uint8_t*>(svg.data()), svg.size()), size,
                              size);
}

constexpr std::array<std::string_view, 5> kResourceKeys = {"ui:sh_res_stone", "ui:sh_res_timber", "ui:sh_res_iron",
                                                           "ui:sh_res_herbs", "ui:sh_res_vault"};

bool over_item_cell(const UiState& ui, glm::vec2 p) {
    for (auto it = ui.click_regions.rbegin(); it != ui.click_regions.rend(); ++it) {
        const uint16_t kind = static_cast<uint16_t>(it->action.kind);
        if (kind != 23 && kind != 24 && kind != 50 && kind != 51 && kind != 57) continue;
        // Inclusive on every edge: the pointer on a cell's right or bottom edge is still over it.
        if (p.x >= it->x && p.x <= it->x + it->w && p.y >= it->y && p.y <= it->y + it->h) return true;
    }
    return false;
}

std::string_view hovered_entity_cursor(const WorldState& world) {
    if (!world.entities.hover_entity) return kUiCursorDefault;
    for (const WorldEntity& e : world.entities.entities) {
        if (e.id != *world.entities.hover_entity) continue;
        return e.is_monster ? kUiCursorAttack : kUiCursorTalk;
    }
    return kUiCursorDefault;  // the entity has left the view
}

}  // namespace

std::string resource_icon_svg(size_t index) {
    switch (index) {
        case 0: return stone_svg();
        case 1: return timber_svg();
        case 2: return iron_svg();
        case 3: return herbs_svg();
        default: return vault_svg();
    }
}

std::string goblin_badge_svg(uint8_t rank) {
    const GoblinPalette& p = kGoblinPalettes[std::min<uint8_t>(rank, 4)];
    return fmt::format(
        "{open}<defs>{rim}{bg}{skin}</defs>"
        R"~(<polygon points="{outer}" fill="url(#gRim)" stroke="#080809" stroke-width="2.8" stroke-linejoin="round"/>)~"
        R"~(<polygon points="{inner}" fill="url(#gBg)"/>)~"
        R"~(<path d="M19 30 L8 24 L14 36 Z" fill="url(#gSkin)" stroke="#080809" stroke-width="1.6" stroke-linejoin="round"/>)~"
        R"~(<path d="M45 30 L56 24 L50 36 Z" fill="url(#gSkin)" stroke="#080809" stroke-width="1.6" stroke-linejoin="round"/>)~"
        R"~(<ellipse cx="32" cy="35" rx="14" ry="15" fill="url(#gSkin)" stroke="#080809" stroke-width="1.8"/>)~"
        R"~(<path d="M17 26 C18 15 46 15 47 26 Z" fill="url(#gRim)" stroke="#080809" stroke-width="1.8" stroke-linejoin="round"/>)~"
        R"~(<path d="M23 31 L30 33 L24 35 Z" fill="{eye}"/><path d="M41 31 L34 33 L40 35 Z" fill="{eye}"/>)~"
        R"~(<path d="M25 42 C29 45 35 45 39 42" fill="none" stroke="#182412" stroke-width="1.8" stroke-linecap="round"/>)~"
        "{extra}</svg>",
        fmt::arg("open", kSvgOpen64),
        fmt::arg("rim", gradient("gRim", kVertical, {{"0%", p.c[0]}, {"50%", p.c[1]}, {"100%", p.c[2]}})),
        fmt::arg("bg", gradient("gBg", kVertical, {{"0%", p.c[3]}, {"100%", p.c[4]}})),
        fmt::arg("skin", gradient("gSkin", kVertical, {{"0%", "#8AC265"}, {"100%", "#3E6E2B"}})),
        fmt::arg("outer", polygon_points(7, 32, 33, 29, 0)), fmt::arg("inner", polygon_points(7, 32, 33, 24, 0)),
        fmt::arg("eye", p.c[5]), fmt::arg("extra", p.extra));
}

std::string rank_crest_svg(size_t kind, uint8_t tier) {
    const CrestTier& t = kCrestTiers[std::clamp<uint8_t>(tier, 1, 3) - 1];
    const CrestKind& k = kCrestKinds[std::min<size_t>(kind, 5)];
    const std::string_view core_top = k.core_top.empty() ? t.c[4] : k.core_top;
    const std::string_view core_bottom = k.core_bottom.empty() ? t.c[5] : k.core_bottom;
    return fmt::format(
        "{open}<defs>{metal}{core}{num}</defs>{body}"
        R"~(<g transform="translate(0 {offset:.1f})"><path d="{glyph}" fill="url(#numGrad)" stroke="#090706" stroke-width="1.4" stroke-linejoin="round"/></g>)~"
        "</svg>",
        fmt::arg("open", kSvgOpen64),
        fmt::arg("metal", gradient("metalGrad", R"~(x1="0.2" y1="0" x2="0.8" y2="1")~",
                                   {{"0%", t.c[0]}, {"48%", t.c[1]}, {"100%", t.c[2]}})),
        fmt::arg("core", gradient("coreGrad", kVertical, {{"0%", core_top}, {"100%", core_bottom}})),
        fmt::arg("num", gradient("numGrad", kVertical, {{"0%", t.c[3]}, {"100%", t.c[6]}})),
        fmt::arg("body", crest_body(std::min<size_t>(kind, 5), t)), fmt::arg("offset", k.numeral_offset),
        fmt::arg("glyph", kNumerals[std::clamp<uint8_t>(tier, 1, 3) - 1]));
}

std::vector<InlineIconKey> inline_icon_keys() {
    std::vector<InlineIconKey> out;
    for (const std::string_view k : kResourceKeys) out.push_back({std::string(k), kResourceIconSize});
    for (int r = 0; r < 5; ++r) out.push_back({fmt::format("ui:sh_goblin_{}", r), kGoblinBadgeSize});
    for (const std::string_view kind : kRankCrestKinds)
        for (int tier = 1; tier <= 3; ++tier) out.push_back({fmt::format("ui:rank_crest_{}_{}", kind, tier), kRankCrestSize});
    return out;
}

void catalog_register_resource_icons(TextAtlas& atlas) {
    for (size_t i = 0; i < kResourceKeys.size(); ++i) insert_svg(atlas, kResourceKeys[i], resource_icon_svg(i), kResourceIconSize);
    for (uint8_t r = 0; r < 5; ++r) insert_svg(atlas, fmt::format("ui:sh_goblin_{}", r), goblin_badge_svg(r), kGoblinBadgeSize);
}

void catalog_register_palette_icons(TextAtlas& atlas) {
    for (size_t kind = 0; kind < kRankCrestKinds.size(); ++kind)
        for (uint8_t tier = 1; tier <= 3; ++tier)
            insert_svg(atlas, fmt::format("ui:rank_crest_{}_{}", kRankCrestKinds[kind], tier), rank_crest_svg(kind, tier),
                       kRankCrestSize);
}

void ui_setup_insert_atlas_image(UiState& ui, std::string_view key, const RgbaImage& image) {
    // The region is not needed here; an atlas without room leaves the key absent (drawn as nothing).
    (void)ui_atlas_insert_image(ui.text_atlas, key, image);
}

std::string_view ui_cursor_icon_key(const UiState& ui, const WorldState& world) {
    const glm::vec2 p = ui.cursor_pos;
    const bool account = ui.auth.on_account_screens;
    const bool over_item = over_item_cell(ui, p);
    if (ui.repair_mode && !account) return kUiCursorPush;
    if (ui.held_item) return kUiCursorLoot;
    if (account) return over_item ? kUiCursorGetItem : hovered_entity_cursor(world);
    if (world.hover_target) return kUiCursorLoot;
    if (over_item) return kUiCursorGetItem;
    return hovered_entity_cursor(world);
}

void ui_pick_cursor_icon(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world) {
    const std::optional<AtlasRegion> region = ui_atlas_region(ui.text_atlas, ui_cursor_icon_key(ui, world));
    if (!region) return;
    UiQuad q;
    q.rect = {ui.cursor_pos.x - 2.0f, ui.cursor_pos.y - 2.0f, kUiCursorSize, kUiCursorSize};
    q.uv_rect = {region->u0, region->v0, region->u1, region->v1};
    q.color = {1.0f, 1.0f, 1.0f, 1.0f};
    q.shader_params = {1.0f, 0.0f, 0.0f, 0.0f};
    quads.push_back(q);
}

void ui_append_world_overlay_quads(UiState& ui, std::vector<UiQuad>& quads, const WorldState& world, float screen_w,
                                   float screen_h, bool with_cursor) {
    guild_logo_animate(ui, world.world_clock);
    ui_draw_world_nameplates(ui, quads, world, std::max(screen_w, 1.0f), std::max(screen_h, 1.0f));
    if (with_cursor) ui_pick_cursor_icon(ui, quads, world);
}

std::vector<UiQuad> ui_build_world_overlay_quads(UiState& ui, const WorldState& world, float screen_w, float screen_h,
                                                 bool with_cursor) {
    std::vector<UiQuad> quads;
    quads.reserve(kWorldOverlayQuadCapacity);
    ui_append_world_overlay_quads(ui, quads, world, screen_w, screen_h, with_cursor);
    return quads;
}

}  // namespace zo
