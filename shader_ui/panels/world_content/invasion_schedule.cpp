// The invasion and mini-boss pages of the world content modal: list, details, forces, spoils and
// the warp button.
#include <algorithm>
#include <cmath>
#include <limits>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/world_content_modal.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr glm::vec3 kInvLiveRed{0.92f, 0.28f, 0.30f};
constexpr glm::vec3 kInvSoonGrey{0.46f, 0.50f, 0.58f};
constexpr glm::vec3 kInvNextSlate{0.54f, 0.58f, 0.68f};
constexpr glm::vec3 kInvChipGold{0.88f, 0.75f, 0.46f};
constexpr glm::vec3 kInvSlainSlate{0.5f, 0.54f, 0.62f};
// The dispatcher's invasion selection moves these too.
constexpr uint8_t kForcesScroll = static_cast<uint8_t>(ScrollRegion::WorldContentDefault);
constexpr uint8_t kMinibossScroll = static_cast<uint8_t>(ScrollRegion::WorldContentTabs);
constexpr std::string_view kInvJewelIcon = "ui:qel_icon_jewel";
constexpr std::string_view kInvMultiMap = "Multi-Map";

uint16_t inv_saturate16(uint32_t v) { return static_cast<uint16_t>(std::min<uint32_t>(v, 65535u)); }

bool inv_contains_lower(std::string_view hay, std::string_view needle) {
    if (needle.size() > hay.size()) return false;
    for (size_t i = 0; i + needle.size() <= hay.size(); ++i) {
        bool ok = true;
        for (size_t j = 0; j < needle.size() && ok; ++j) {
            char c = hay[i + j];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
            ok = c == needle[j];
        }
        if (ok) return true;
    }
    return false;
}

bool inv_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t'; });
}

std::string_view inv_row_continent(const EventTrackerEntry& row) {
    if (row.map_name.empty() || row.map_name == kInvMultiMap) return "Varneth";
    return catalog_map_continent_name(row.map_name);
}

struct InvPage {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    glm::vec2 cursor;

    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, c, kGlyphPlain);
    }
    void text_right(std::string_view t, float right, float cy, uint8_t style, float size, glm::vec4 c) {
        text(t, right - ui_measure_text(ui.text_atlas, style, size, t), cy, style, size, c);
    }
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, spacing, c,
                            kGlyphPlain);
    }
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void card(UiRect r, bool lit, bool marked, glm::vec4 tint = glm::vec4(1.0f)) {
        quads.push_back(widget_quad(ui, r, glm::vec4(lit ? 1.0f : 0.0f, 29.0f, 1.0f, marked ? 1.0f : 0.0f), tint));
    }
    void bar(UiRect r, float fill, glm::vec4 colour) {
        quads.push_back(widget_quad(ui, r, glm::vec4(fill, 29.0f, 4.0f, 0.0f), colour));
    }
    void two_lines(std::string_view t, float x, float y1, float y2, float w, float s1, float s2, glm::vec4 c) {
        const auto [first, rest] = ui_break_line(ui, 0, s1, w, t);
        fit(first, x, y1, w, 0, s1, c);
        if (rest) fit(*rest, x, y2, w, 0, s2, c);
    }
    bool hover(UiRect r) const { return ui_point_in(r, cursor); }
};

struct InvRewardTile {
    std::string_view name, sub;
    uint32_t item;
};

void inv_draw_spoils(InvPage& p, UiRect panel, std::string_view title, std::span<const InvRewardTile, 4> tiles,
                 std::string_view rewards) {
    p.card(panel, false, false);
    p.spaced(title, panel.x + 22.0f, panel.y + 26.0f, 1, 11.8f, 1.4f, cool::kGold);
    const float size = std::clamp(std::floor((panel.w - 44.0f - 36.0f) / 4.0f), 72.0f, 112.0f);
    float tx = std::round(panel.x + (panel.w - (4.0f * size + 36.0f)) / 2.0f);
    for (const InvRewardTile& t : tiles) {
        ui_draw_reward_item(p.ui, p.quads, {tx, panel.y + 48.0f, size, size}, t.name, t.sub, kInvJewelIcon, 1.0f,
                            glm::vec3(cool::kGold), 0, t.item, p.cursor);
        tx += size + 12.0f;
    }
    const float ty = panel.y + 48.0f + size + 22.0f;
    p.two_lines(rewards, panel.x + 22.0f, ty, ty + 20.0f, panel.w - 44.0f, 13.6f, 13.0f, cool::kLight);
}

void inv_draw_warp_strip(InvPage& p, UiRect strip, std::string_view caption, std::string_view note,
                     std::optional<InvasionZone> zone, float button_w) {
    p.card(strip, false, false);
    p.spaced(caption, strip.x + 22.0f, strip.y + 24.0f, 1, 10.6f, 1.4f, cool::kGrey);
    p.fit(note, strip.x + 22.0f, strip.y + 50.0f, strip.w - 300.0f, 0, 13.4f, cool::kWhite);
    if (!zone) return;
    std::array<char, 64> b{};
    const std::string_view label = format_on_stack(b, "WARP TO {}", zone->label);
    ui_button(p.ui, p.quads, p.regions, {strip.x + strip.w - button_w - 20.0f, strip.y + 15.0f, button_w, 44.0f},
              label, 12.4f, make_ui_action(UiActionKind::InvasionWarp, UiArgU8{zone->zone_id}), p.cursor);
}

void draw_invasions(InvPage& p, float x, float y, float w, float height, std::span<const EventTrackerEntry> rows,
                    std::span<const uint32_t> invasions) {
    GameActionUiState& a = p.ui.actions;
    if (rows.empty()) return;  // nothing to show, and no row 0 to fall back on
    if (std::find(invasions.begin(), invasions.end(), a.invasion_page) == invasions.end()) {
        a.invasion_page = invasions.empty() ? 0 : invasions.front();
    }
    const float col = std::clamp(std::round(0.3f * w), 348.0f, 460.0f);
    std::array<char, 32> t{};
    std::array<char, 64> u{};
    float ry = y;
    for (uint32_t idx : invasions) {
        const EventTrackerEntry& r = rows[idx];
        const UiRect rect{x, ry, col, 92.0f};
        const bool sel = idx == a.invasion_page;
        p.card(rect, p.hover(rect), sel, r.active ? glm::vec4(1.0f, 0.7f, 0.7f, 1.0f) : glm::vec4(1.0f));
        const std::string_view art = catalog_invasion_art_key(r.event_key, r.event_name);
        const glm::vec2 focal = ui_art_focal_point(art);
        ui_draw_art_cover(p.ui, p.quads, art, {x + 14.0f, ry + 14.0f, 94.0f, 64.0f}, focal.x, focal.y, 1.0f,
                          glm::vec4(1.0f), 1.0f, 0.0f);
        p.fit(r.event_name, x + 122.0f, ry + 25.0f, col - 216.0f, 1, 14.8f, sel ? cool::kGold : cool::kWhite);
        const std::string_view chip = r.active ? "LIVE" : "SOON";
        const float chip_w = std::max(std::ceil(ui_measure_text_spaced(p.ui, 1, 11.0f, chip, 1.1f)) + 20.0f, 58.0f);
        ui_chip(p.ui, p.quads, x + col - 14.0f - chip_w, ry + 14.0f, 22.0f, chip, r.active ? kInvLiveRed : kInvSoonGrey,
                cool::kWhite);
        const std::string_view hms = content_hms(t, r.seconds_to_change);
        p.text(format_on_stack(u, "{} {}", r.active ? "Ends in" : "Starts in", hms), x + 122.0f, ry + 48.0f, 0, 12.6f,
               cool::kLight);
        const RowCounts c = invasion_row_counts(r);
        p.text_right(format_on_stack(u, "{} / {}", c.alive, c.total), x + col - 14.0f, ry + 48.0f, 0, 12.2f,
                     cool::kLight);
        const float fill = r.active ? std::min(static_cast<float>(c.alive) / static_cast<float>(c.total), 1.0f) : 0.0f;
        p.bar({x + 122.0f, ry + 72.0f, col - 136.0f, 4.5f}, fill, glm::vec4(kInvLiveRed, 1.0f));
        add_region(p.regions, make_ui_action(UiActionKind::InvasionOpen, UiArgU64{idx}), rect);
        ry += 102.0f;
    }
    if (y + height - ry >= 84.0f) {
        const UiRect note{x, ry - 6.0f, col, y + height - ry + 6.0f};
        p.card(note, false, false);
        p.spaced("CONTINENTAL SCHEDULE", x + 18.0f, note.y + 24.0f, 1, 11.0f, 1.4f, cool::kGold);
        p.two_lines("All invasion timers run in synchronized UTC server cycles. Warp directly to active hunting zones.",
                    x + 18.0f, note.y + 48.0f, note.y + 68.0f, col - 36.0f, 12.8f, 12.6f, cool::kLight);
    }

    const EventTrackerEntry& r = rows[a.invasion_page < rows.size() ? a.invasion_page : 0];
    const InvasionFallbackTexts fb = invasion_fallback_texts(r.event_key);
    const std::string_view locations = r.location_text.empty() ? fb.locations : std::string_view(r.location_text);
    const std::string_view schedule = r.schedule_text.empty() ? fb.schedule : std::string_view(r.schedule_text);
    const std::string_view rewards = r.reward_text.empty() ? fb.rewards : std::string_view(r.reward_text);
    const float dx = x + col + 18.0f, dw = std::max(w - col - 18.0f, 500.0f);
    const float art_h = std::clamp(std::floor(0.42f * height), 196.0f, 290.0f);
    const std::string_view art = catalog_invasion_art_key(r.event_key, r.event_name);
    ui_draw_art_card(p.ui, p.quads, {dx, y, dw, art_h}, art, false, false, r.active, false);
    const std::string_view hms = content_hms(t, r.seconds_to_change);
    const std::string_view chip = r.active ? format_on_stack(u, "INVASION ACTIVE  \xC2\xB7  {} LEFT", hms)
                                           : format_on_stack(u, "NEXT ASSAULT IN {}", hms);
    ui_chip(p.ui, p.quads, dx + 26.0f, y + 22.0f, 26.0f, chip, r.active ? kInvLiveRed : kInvNextSlate, cool::kWhite);
    std::array<char, 96> up{};
    size_t n = std::min(r.event_name.size(), up.size());
    for (size_t i = 0; i < n; ++i) {
        const char c = r.event_name[i];
        up[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    p.fit({up.data(), n}, dx + 26.0f, y + art_h - 86.0f, dw - 52.0f, 1, 32.0f, cool::kWhite);
    std::array<char, 256> loc{};
    p.two_lines(format_on_stack(loc, "Active Regions: {}", locations), dx + 26.0f, y + art_h - 52.0f,
                y + art_h - 32.0f, dw - 52.0f, 13.0f, 12.6f, cool::kLight);

    // Forces.
    std::vector<InvasionGroup>& groups = p.ui.invasion_groups;
    invasion_force_groups(r, groups);
    const float py = y + art_h + 16.0f;
    const float pw = std::floor((dw - 16.0f) / 2.0f);
    const float ph = std::max(height - art_h - 108.0f, 168.0f);
    p.card({dx, py, pw, ph}, false, false);
    p.spaced("INVASION FORCES  (WEAKEST -> STRONGEST)", dx + 18.0f, py + 26.0f, 1, 11.2f, 1.3f, cool::kGold);
    p.text_right("ALIVE / TOTAL", dx + pw - 18.0f, py + 26.0f, 1, 11.0f, cool::kGrey);
    const float inner = std::max(ph - 52.0f, 40.0f);
    const uint64_t g = groups.size();
    const uint64_t visible = std::max<uint64_t>(static_cast<uint64_t>(std::floor(inner / 36.0f)), 1);
    const uint64_t smax = g > visible ? g - visible : 0;
    p.ui.scroll.maximum[kForcesScroll] = smax;
    const uint64_t first = std::min(ui_scroll_offset(p.ui, kForcesScroll), smax);
    p.ui.scroll.offset[kForcesScroll] = first;
    if (g > 0) a.invasion_continent = std::min<uint64_t>(a.invasion_continent, g - 1);
    const uint64_t shown = std::min(visible, g);
    const float pitch = std::clamp(std::floor(inner / static_cast<float>(std::max<uint64_t>(shown, 1))), 34.0f, 50.0f);
    const bool scrolls = g > visible;
    const float rw = pw - 36.0f - (scrolls ? 14.0f : 0.0f);
    std::array<char, 160> cont{};
    std::array<char, 256> line{};
    for (uint64_t i = 0; i < shown; ++i) {
        const uint64_t gi = first + i;
        const InvasionGroup& grp = groups[gi];
        const UiRect rr{dx + 18.0f, py + 60.0f + pitch * static_cast<float>(i) - pitch / 2.0f, rw, pitch};
        const bool sel = gi == a.invasion_continent;
        if (p.hover(rr) || (sel && g >= 2)) {
            ui_push_solid_quad_params(p.ui, p.quads, rr, glm::vec4(0.895f, 0.775f, 0.505f, 0.10f), kNoBorder, 0.0f);
        }
        const float cy = rr.y + pitch / 2.0f;
        const bool lit = sel || (r.active && grp.alive > 0);
        ui_push_solid_quad_params(p.ui, p.quads, {rr.x + 4.0f, cy - 4.0f, 8.0f, 8.0f},
                                  lit ? glm::vec4(kInvLiveRed, 1.0f) : cool::kGrey, kNoBorder, 4.0f);
        p.fit(format_on_stack(line, "Lv.{}  {}  \xC2\xB7  {}", grp.level, grp.name,
                              invasion_group_continents(cont, grp)),
              rr.x + 20.0f, cy, rw - 120.0f, 0, 13.2f, cool::kWhite);
        const std::string_view count = !r.active ? format_on_stack(u, "SLAIN (0/{})", grp.total)
                                       : grp.alive > 0 ? format_on_stack(u, "{} / {}", grp.alive, grp.total)
                                                       : format_on_stack(u, "0 / {}", grp.total);
        p.text_right(count, rr.x + rw - 6.0f, cy, 1, 13.0f, cool::kLight);
        if (i + 1 < shown) {
            ui_push_solid_quad_params(p.ui, p.quads, {rr.x, rr.y + pitch, rw, 1.0f}, cool::kRule, kNoBorder, 0.0f);
        }
        add_region(p.regions, make_ui_action(UiActionKind::InvasionOpen, UiArgU64{1000 + gi}), rr);
    }
    if (scrolls) {
        ui_vscrollbar(p.ui, p.quads, p.regions, dx + pw - 22.0f, py + 52.0f, ph - 64.0f, first, visible, g,
                      kForcesScroll, p.cursor);
    }

    static constexpr std::array<InvRewardTile, 4> kInvasionSpoils{
        {{"Bless", "Jewel", 2002}, {"Soul", "Jewel", 2003}, {"Chaos", "Jewel", 2001}, {"Luck", "Rare Drop", 2039}}};
    inv_draw_spoils(p, {dx + pw + 16.0f, py, dw - pw - 16.0f, ph}, "GUARANTEED BOSS SPOILS", kInvasionSpoils, rewards);

    const UiRect strip{dx, y + height - 76.0f, dw, 76.0f};
    inv_draw_warp_strip(p, strip, "EVENT SCHEDULE", schedule,
                    invasion_detail_zone(r, groups, a.invasion_continent < g ? a.invasion_continent : UINT64_MAX),
                    236.0f);
}

void draw_minibosses(InvPage& p, float x, float y, float w, float height, std::span<const EventTrackerEntry> rows,
                     std::span<const uint32_t> minis) {
    if (minis.empty()) return;
    GameActionUiState& a = p.ui.actions;
    const float col = std::clamp(std::round(0.3f * w), 348.0f, 460.0f);
    const uint64_t count = minis.size();
    const uint64_t visible = std::max<uint64_t>(static_cast<uint64_t>(std::floor((height + 6.0f) / 62.0f)), 5);
    const float row_h = std::max(std::floor((height - 6.0f * static_cast<float>(visible - 1)) /
                                            static_cast<float>(visible)),
                                 48.0f);
    const uint64_t smax = count > visible ? count - visible : 0;
    p.ui.scroll.maximum[kMinibossScroll] = smax;
    const uint64_t first = std::min(ui_scroll_offset(p.ui, kMinibossScroll), smax);
    p.ui.scroll.offset[kMinibossScroll] = first;
    a.invasion_row_scroll = first;
    a.invasion_row = std::min<uint64_t>(a.invasion_row, count - 1);
    const bool scrolls = count > visible;
    const float lw = scrolls ? col - 16.0f : col;
    std::array<char, 256> line{};
    std::array<char, 64> u{};
    std::array<char, 32> hms{};
    for (uint64_t i = 0; i < visible && first + i < count; ++i) {
        const uint64_t mi = first + i;
        const EventTrackerEntry& r = rows[minis[mi]];
        const float ry = y + (row_h + 6.0f) * static_cast<float>(i);
        const bool last = i + 1 == visible;
        const UiRect rect{x, ry, lw, last ? y + height - ry : row_h};
        p.card(rect, p.hover(rect), mi == a.invasion_row);
        const std::string_view map = r.spawn_lines.empty() ? kUnknownContinent
                                                           : std::string_view(r.spawn_lines.front().map_name);
        p.fit(format_on_stack(line, "Lv.{}  {}  \xC2\xB7  {}", catalog_invasion_monster_level(r.event_name, r.level_text),
                              r.event_name, catalog_map_continent_name(map)),
              x + 18.0f, ry + 0.36f * rect.h, col - 132.0f, 1, 13.0f, cool::kWhite);
        const RowCounts c = invasion_row_counts(r);
        std::string_view status;
        if (c.alive > 0) status = format_on_stack(u, "{}/{} ALIVE", c.alive, c.total);
        else if (r.seconds_to_change > 0) status = content_hms(hms, r.seconds_to_change);
        else status = format_on_stack(u, "0/{}", c.total);
        p.text_right(status, x + lw - 14.0f, ry + 0.36f * rect.h, 1, 11.8f, c.alive > 0 ? cool::kGold : cool::kGrey);
        p.bar({x + 18.0f, ry + rect.h - 18.5f, lw - 36.0f, 4.5f},
              std::min(static_cast<float>(c.alive) / static_cast<float>(c.total), 1.0f), cool::kGold);
        add_region(p.regions, make_ui_action(UiActionKind::InvasionOpen, UiArgU64{100 + mi}), rect);
    }
    if (scrolls) {
        ui_vscrollbar(p.ui, p.quads, p.regions, x + col - 12.0f, y, height, first, visible, count, kMinibossScroll,
                      p.cursor);
    }

    const EventTrackerEntry& r = rows[minis[a.invasion_row]];
    const float dx = x + col + 18.0f, dw = std::max(w - col - 18.0f, 500.0f);
    const float art_h = std::clamp(std::floor(0.42f * height), 196.0f, 290.0f);
    ui_draw_art_card(p.ui, p.quads, {dx, y, dw, art_h}, miniboss_art_key(r.event_name, a.invasion_row), false, false,
                     false, false);
    const RowCounts c = invasion_row_counts(r);
    const uint16_t level = catalog_invasion_monster_level(r.event_name, r.level_text);
    std::array<char, 32> t{};
    const std::string_view chip =
        c.alive > 0 ? format_on_stack(line, "LV. {}  \xC2\xB7  {} / {} ALIVE ON HUNTING GROUND", level, c.alive, c.total)
                    : format_on_stack(line, "LV. {}  \xC2\xB7  SLAIN  \xC2\xB7  RESPAWN IN {}", level,
                                      content_hms(t, r.seconds_to_change));
    ui_chip(p.ui, p.quads, dx + 26.0f, y + 22.0f, 26.0f, chip, c.alive > 0 ? kInvChipGold : kInvSlainSlate, cool::kWhite);
    std::array<char, 96> up{};
    const size_t n = std::min(r.event_name.size(), up.size());
    for (size_t i = 0; i < n; ++i) {
        const char ch = r.event_name[i];
        up[i] = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    }
    p.fit({up.data(), n}, dx + 26.0f, y + art_h - 84.0f, 0.64f * dw, 1, 32.0f, cool::kWhite);
    p.fit(format_on_stack(line, "Hunting Ground: {}", r.location_text), dx + 26.0f, y + art_h - 42.0f, dw - 52.0f, 0,
          13.6f, cool::kLight);

    const float py = y + art_h + 16.0f;
    const float pw = std::floor((dw - 16.0f) / 2.0f);
    const float ph = std::max(height - art_h - 108.0f, 168.0f);
    p.card({dx, py, pw, ph}, false, false);
    p.spaced("SPAWN TELEMETRY & RESPAWN", dx + 22.0f, py + 26.0f, 1, 11.8f, 1.4f, cool::kGold);
    p.two_lines(r.schedule_text, dx + 22.0f, py + 56.0f, py + 78.0f, pw - 44.0f, 15.2f, 14.0f, cool::kWhite);
    p.fit(format_on_stack(line, "Active Field Spawns: {} / {}  \xC2\xB7  Individual respawn timer per kill", c.alive,
                          c.total),
          dx + 22.0f, py + ph - 50.0f, pw - 44.0f, 0, 13.4f, cool::kLight);
    p.bar({dx + 22.0f, py + ph - 30.0f, pw - 44.0f, 8.0f},
          std::min(static_cast<float>(c.alive) / static_cast<float>(c.total), 1.0f),
          c.alive > 0 ? cool::kGold : glm::vec4(0.6f, 0.55f, 0.45f, 1.0f));
    static constexpr std::array<InvRewardTile, 4> kMinibossSpoils{
        {{"Luck", "50% +Luck", 2039}, {"Bless", "Jewel", 2002}, {"Soul", "Jewel", 2003}, {"Life", "Jewel", 2004}}};
    inv_draw_spoils(p, {dx + pw + 16.0f, py, dw - pw - 16.0f, ph}, "GUARANTEED MINI-BOSS SPOILS", kMinibossSpoils,
                r.reward_text);
    inv_draw_warp_strip(p, {dx, y + height - 76.0f, dw, 76.0f}, "DIRECT FIELD TELEPORT",
                    "Instant gate travel straight to this boss's hunting territory.", miniboss_detail_zone(r), 246.0f);
}

}  // namespace

RowCounts invasion_row_counts(const EventTrackerEntry& row) {
    uint32_t alive = 0, total = 0;
    for (const EventTrackerLine& m : row.spawn_lines) {
        alive = std::min<uint64_t>(uint64_t{alive} + m.alive_count, UINT32_MAX);
        total = std::min<uint64_t>(uint64_t{total} + m.spawn_count, UINT32_MAX);
    }
    return {inv_saturate16(alive), total == 0 ? uint16_t{1} : inv_saturate16(total)};
}

void invasion_force_groups(const EventTrackerEntry& row, std::vector<InvasionGroup>& out) {
    out.clear();
    for (const EventTrackerLine& m : row.spawn_lines) {
        auto it = std::find_if(out.begin(), out.end(), [&](const InvasionGroup& g) { return g.name == m.monster_name; });
        if (it == out.end()) {
            InvasionGroup g;
            g.name = m.monster_name;
            g.level = catalog_invasion_monster_level(m.monster_name, "");
            out.push_back(g);
            it = out.end() - 1;
        }
        it->alive = inv_saturate16(uint32_t{it->alive} + m.alive_count);
        it->total = inv_saturate16(uint32_t{it->total} + m.spawn_count);
        const std::string_view cont = inv_blank(m.map_name) ? inv_row_continent(row) : catalog_map_continent_name(m.map_name);
        const auto end = it->continents.begin() + it->continent_count;
        if (std::find(it->continents.begin(), end, cont) == end && it->continent_count < it->continents.size()) {
            it->continents[it->continent_count++] = cont;
        }
    }
    // Insertion sort: stable, and no buffer as std::stable_sort takes on every call.
    for (size_t i = 1; i < out.size(); ++i) {
        for (size_t j = i; j > 0 && out[j].level < out[j - 1].level; --j) std::swap(out[j], out[j - 1]);
    }
}

std::string_view invasion_group_continents(std::array<char, 160>& buf, const InvasionGroup& g) {
    size_t n = 0;
    for (uint8_t i = 0; i < g.continent_count; ++i) {
        const std::string_view sep = i == 0 ? "" : ", ";
        for (std::string_view part : {sep, g.continents[i]}) {
            const size_t k = std::min(part.size(), buf.size() - n);
            std::copy_n(part.begin(), k, buf.begin() + n);
            n += k;
        }
    }
    return {buf.data(), n};
}

InvasionZone invasion_detail_zone(const EventTrackerEntry& row, std::span<const InvasionGroup> groups,
                                  uint64_t selected_force) {
    if (selected_force < groups.size() && groups[selected_force].continent_count > 0) {
        if (auto z = invasion_zone_for_location(groups[selected_force].continents[0])) return *z;
    }
    for (const EventTrackerLine& m : row.spawn_lines) {
        if (m.alive_count == 0) continue;
        if (auto z = invasion_zone_for_location(m.map_name)) return *z;
    }
    if (!row.spawn_lines.empty()) {
        if (auto z = invasion_zone_for_location(row.spawn_lines.front().map_name)) return *z;
    }
    const std::string_view locations =
        row.location_text.empty() ? invasion_fallback_texts(row.event_key).locations : std::string_view(row.location_text);
    if (auto z = invasion_zone_for_location(locations)) return *z;
    return InvasionZone{10, "VARNETH 2"};
}

std::optional<InvasionZone> miniboss_detail_zone(const EventTrackerEntry& row) {
    for (std::string_view s : {std::string_view(row.event_text_b), std::string_view(row.location_text)}) {
        if (s.empty()) continue;
        if (auto z = invasion_zone_for_location(s)) return z;
    }
    if (!row.spawn_lines.empty()) return invasion_zone_for_location(row.spawn_lines.front().map_name);
    return std::nullopt;
}

std::string_view miniboss_art_key(std::string_view name, size_t index) {
    struct Rule {
        std::array<std::string_view, 3> words;
        std::string_view art;
    };
    static constexpr std::array<Rule, 4> kRules{{
        {{"dragon", "phoenix", "vorunde"}, "ui:art_red_dragon"},
        {{"wizard", "ice", "hydra"}, "ui:art_white_wizard"},
        {{"ivoril", "hollin", "threx"}, "ui:art_hollin_bastion"},
        {{"morghast", "tessrin", "nightmare"}, "ui:art_crimson_eclipse"},
    }};
    for (const Rule& r : kRules) {
        for (std::string_view w : r.words) {
            if (inv_contains_lower(name, w)) return r.art;
        }
    }
    static constexpr std::array<std::string_view, 3> kByIndex{"ui:art_skeleton_king", "ui:art_crimson_eclipse",
                                                               "ui:art_hollin_bastion"};
    return kByIndex[index % 3];
}

InvasionFallbackTexts invasion_fallback_texts(std::string_view key) {
    if (inv_contains_lower(key, "skeleton")) {
        return {"Varneth (132, 196)  \xE2\x80\xA2  Ithmar (196, 81)",
                "Every 4h at :05 UTC  \xE2\x80\xA2  00 / 04 / 08 / 12 / 16 / 20h",
                "100k Zen, Jewels (+Jewel of Luck), 35% Box of Morghast +1"};
    }
    if (inv_contains_lower(key, "red") || (inv_contains_lower(key, "dragon") && !inv_contains_lower(key, "gold"))) {
        return {"Varneth (188, 128)  \xE2\x80\xA2  Ithmar (196, 81)  \xE2\x80\xA2  Selvak (154, 153)",
                "Every 4h at :15 UTC  \xE2\x80\xA2  00 / 04 / 08 / 12 / 16 / 20h",
                "60k Zen + 2x Guaranteed Jewels (+Jewel of Luck)"};
    }
    if (inv_contains_lower(key, "gold")) {
        return {"All 15 Continents: Varneth, Selvak, Tiraval, Ithmar, Dungeon, Lost Tower, Quorral, Sabrun, Aurvek, "
                "Okhar, Bresmor, Dunmere, Yssfal & Swamp",
                "Every 4h at :25 UTC  \xE2\x80\xA2  00 / 04 / 08 / 12 / 16 / 20h",
                "Guaranteed Box of Morghast +1..+5 (by tier), Jewels, Zen + Jewel of Luck"};
    }
    return {"Varneth (156, 56)  \xE2\x80\xA2  Ithmar (196, 81)  \xE2\x80\xA2  Selvak (154, 153)",
            "Every 4h at :50 UTC  \xE2\x80\xA2  00 / 04 / 08 / 12 / 16 / 20h",
            "Ring of Wizardry, Jewel of Soul / Luck, 80k Zen"};
}

void ui_draw_invasion_schedule(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, float w, float h, std::span<const EventTrackerEntry> rows,
                               std::span<const uint32_t> invasions, std::span<const uint32_t> minibosses,
                               bool show_minibosses, glm::vec2 cursor) {
    InvPage p{ui, quads, regions, cursor};
    const float height = std::max(h, 460.0f);
    if (show_minibosses) {
        draw_minibosses(p, x, y, w, height, rows, minibosses);
    } else {
        draw_invasions(p, x, y, w, height, rows, invasions);
    }
}

}  // namespace zo
