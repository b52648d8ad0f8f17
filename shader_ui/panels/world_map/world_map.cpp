#include "shader_ui/panels/world_map/world_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/event_banner.h"
#include "shader_ui/panels/teleport_ui.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr float kImageAspect = 16.0f / 9.0f;
constexpr float kMinScreenW = 640.0f;
constexpr float kMinScreenH = 480.0f;
constexpr uint8_t kWorldMapKind = 7;
constexpr uint8_t kLostTowerRegion = 8;

constexpr std::string_view kHereFormat = "{} • HERE";
constexpr std::string_view kMarkerLevelFormat = "Lv.{}+";
constexpr std::string_view kMarkerVipLevelFormat = "VIP • Lv.{}";
constexpr std::string_view kPanelLevelFormat = "Lv. {}+";
constexpr std::string_view kPanelVipLevelFormat = "VIP • Lv. {}+";
constexpr std::string_view kSubtitleFormat = "{}  •  ";
constexpr std::string_view kZenFormat = "{} Zen";
constexpr std::string_view kFree = "FREE";
constexpr std::string_view kWarp = "WARP";
constexpr std::string_view kBuyVip = "BUY VIP";
constexpr std::string_view kLevelButtonFormat = "LV.{}";
constexpr std::string_view kLowZen = "LOW ZEN";
constexpr std::string_view kClose = "CLOSE";
constexpr std::string_view kVipPermanent = "VIP  •  PERMANENT";
constexpr std::string_view kVipActive = "VIP  •  ACTIVE";
constexpr std::string_view kVipDaysFormat = "VIP  •  {}d {:02}h";
constexpr std::string_view kVipHoursFormat = "VIP  •  {}h {:02}m";
constexpr std::string_view kVipMinutesFormat = "VIP  •  {:02}m {:02}s";
constexpr std::string_view kVipExclusive = "VIP EXCLUSIVE";
constexpr std::string_view kCountdownFormat = "{:02}:{:02}";

constexpr glm::vec4 kNone{0.0f};
constexpr glm::vec4 kGold{0.96f, 0.80f, 0.42f, 1.0f};
constexpr glm::vec4 kGoldDeep{0.42f, 0.30f, 0.10f, 0.96f};
constexpr glm::vec4 kInk{0.07f, 0.05f, 0.03f, 1.0f};
constexpr glm::vec4 kText{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kTextDim{0.62f, 0.60f, 0.58f, 1.0f};
constexpr glm::vec4 kWarm{1.0f, 0.62f, 0.46f, 1.0f};
constexpr glm::vec4 kGood{0.62f, 0.92f, 0.58f, 1.0f};
constexpr glm::vec4 kBad{0.96f, 0.42f, 0.40f, 1.0f};
constexpr glm::vec4 kRule{0.86f, 0.72f, 0.42f, 0.7f};
// Marker ring colours by state: locked, live event, the hero's region, hovered, plain.
constexpr glm::vec4 kRingLocked{0.46f, 0.44f, 0.42f, 0.75f};
constexpr glm::vec4 kRingLive{0.96f, 0.30f, 0.30f, 1.0f};
constexpr glm::vec4 kRingHere{0.48f, 0.88f, 0.96f, 1.0f};
constexpr glm::vec4 kRingHover{1.0f, 0.90f, 0.60f, 1.0f};
constexpr glm::vec4 kRingPlain{0.92f, 0.78f, 0.46f, 1.0f};

struct Screen {
    float w = kMinScreenW;
    float h = kMinScreenH;
};
Screen layout_screen(float w, float h) {
    return {std::max(std::isnan(w) ? 0.0f : w, kMinScreenW), std::max(std::isnan(h) ? 0.0f : h, kMinScreenH)};
}

glm::vec4 faded(glm::vec4 c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

void solid(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 fill, glm::vec4 border, float border_width,
           float radius) {
    ui_push_solid_quad_params(ui, quads, r, fill, border, border_width);
    quads.back().geom_params.x = radius;
}

float text_width(UiState& ui, uint8_t style, float size, std::string_view text) {
    return ui_measure_text(ui.text_atlas, style, size, text);
}

std::string upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

bool region_has_map(const WorldMapRegion& region, int32_t map) {
    for (const WorldMapRegionEntry& e : region.entries)
        if (teleport_destination_on_map(e.destination, map)) return true;
    return false;
}

bool region_selectable(const WorldMapRegion& region, const WorldState& world) {
    for (const WorldMapRegionEntry& e : region.entries)
        if (teleport_destination_unlocked(e.destination, world)) return true;
    return false;
}

std::optional<uint8_t> first_unlocked(const WorldMapRegion& region, const WorldState& world) {
    for (const WorldMapRegionEntry& e : region.entries)
        if (teleport_destination_unlocked(e.destination, world)) return e.destination;
    return std::nullopt;
}

bool multi_entry(const WorldMapRegion& region) { return region.entries.size() > 1; }

std::optional<uint8_t> selected_region(const UiState& ui) {
    if (!teleport_panel_open(ui) || !ui.warp_region || *ui.warp_region >= kWorldMapRegionCount) return std::nullopt;
    return *ui.warp_region;
}

// The panel's anchor: its region's marker point kept inside the screen.
glm::vec2 panel_anchor(const WorldMapRegion& region, Screen s) {
    const glm::vec2 p = world_map_point(region.anchor_x, region.anchor_y, s.w, s.h);
    const float h = multi_entry(region) ? 150.0f : 112.0f;
    return {std::clamp(p.x, 130.0f, std::max(s.w - 130.0f, 130.0f)), std::clamp(p.y, 32.0f, std::max(s.h - h - 18.0f, 32.0f))};
}

UiRect close_button_rect(Screen s) { return {s.w - 124.0f, s.h - 50.0f, 108.0f, 34.0f}; }

bool inside(glm::vec2 p, UiRect r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

std::optional<int64_t> wall_clock(const WorldState& world) {
    if (!world.clock.unix_ms) return std::nullopt;
    const int64_t ms = world.clock.unix_ms();
    if (ms < 0) return std::nullopt;
    return ms;
}

BloodMoonTimer frame_timer(const WorldState& world) {
    return blood_moon_timer(world.event_map_id, world.event_seconds_left, wall_clock(world));
}

void draw_marker_ring(UiState& ui, std::vector<UiQuad>& quads, glm::vec2 p, bool big, glm::vec4 colour, float alpha) {
    const float r = big ? 17.0f : 14.0f;
    const float dot = big ? 5.6f : 4.6f;
    solid(ui, quads, {p.x - r, p.y - r, 2.0f * r, 2.0f * r}, faded(glm::vec4(0.04f, 0.03f, 0.02f, 0.55f), alpha),
          faded(colour, alpha), 2.0f, r);
    solid(ui, quads, {p.x - dot, p.y - dot, 2.0f * dot, 2.0f * dot}, faded(colour, alpha), kNone, 0.0f, dot);
}

}  // namespace

BloodMoonTimer blood_moon_timer(uint32_t server_map, uint16_t server_seconds, std::optional<int64_t> unix_ms) {
    const auto slot_map = [](int64_t ms) {
        return kBloodMoonMaps[static_cast<size_t>((ms / kBloodMoonSlotMs) % static_cast<int64_t>(kBloodMoonMaps.size()))];
    };
    const bool clock_ok = unix_ms && *unix_ms >= 0;
    BloodMoonTimer t;
    if (server_map > 0 && server_seconds != 0) {
        t.live_map = static_cast<int32_t>(std::min<uint32_t>(server_map, INT32_MAX));
        t.seconds_left = server_seconds;
    } else if (clock_ok) {
        const int64_t ms = *unix_ms;
        t.live_map = slot_map(ms);
        const int64_t to_end = (ms / kBloodMoonSlotMs + 1) * kBloodMoonSlotMs - ms;
        t.seconds_left = static_cast<uint32_t>(std::clamp<int64_t>((to_end + 999) / 1000, 1, 1200));
    }  // else the defaults: map 63 with 600 s
    const auto successor = [&] {
        const auto at = std::find(kBloodMoonMaps.begin(), kBloodMoonMaps.end(), t.live_map);
        if (at == kBloodMoonMaps.end()) return kBloodMoonMaps[0];
        return kBloodMoonMaps[static_cast<size_t>(at - kBloodMoonMaps.begin() + 1) % kBloodMoonMaps.size()];
    };
    t.next_map = clock_ok ? slot_map(*unix_ms + int64_t{t.seconds_left} * 1000 + 1000) : successor();
    if (t.next_map == t.live_map) t.next_map = successor();
    t.countdown = fmt::format(fmt::runtime(kCountdownFormat), t.seconds_left / 60, t.seconds_left % 60);
    return t;
}

int32_t world_map_region_of_map(int32_t map) {
    const auto regions = world_map_regions();
    for (size_t r = 0; r < regions.size(); ++r)
        if (region_has_map(regions[r], map)) return static_cast<int32_t>(r);
    return -1;
}

glm::vec2 world_map_point(float fx, float fy, float screen_w, float screen_h) {
    const Screen s = layout_screen(screen_w, screen_h);
    const float r = s.w / s.h;
    if (r > kImageAspect) return {fx * s.w, ((fy - 0.5f) * r / kImageAspect + 0.5f) * s.h};
    return {((fx - 0.5f) * kImageAspect / r + 0.5f) * s.w, fy * s.h};
}

int32_t world_map_hovered_region(glm::vec2 cursor, float screen_w, float screen_h, const WorldState& world) {
    const Screen s = layout_screen(screen_w, screen_h);
    if (inside(cursor, close_button_rect(s))) return -1;
    const auto regions = world_map_regions();
    int32_t best = -1;
    float best_d = 0.0f;
    for (size_t r = 0; r < regions.size(); ++r) {
        const glm::vec2 p = world_map_point(regions[r].anchor_x, regions[r].anchor_y, s.w, s.h);
        const float dx = cursor.x - p.x;
        const float dy = cursor.y - p.y;
        const float ax = std::fabs(dx);
        const bool name_block = dy >= 14.0f && dy <= 52.0f;
        const bool hit = (ax <= 22.0f && (std::fabs(dy) <= 18.0f || name_block)) || (ax > 22.0f && ax <= 48.0f && name_block);
        if (!hit) continue;
        const float d = dx * dx + dy * dy;
        if (best < 0 || d < best_d) {
            best = static_cast<int32_t>(r);
            best_d = d;
        }
    }
    if (best < 0) {
        const auto under = teleport_region_at(cursor.x, cursor.y, s.w, s.h);
        if (!under) return -1;
        best = *under;
    }
    return region_selectable(regions[static_cast<size_t>(best)], world) ? best : -1;
}

void teleport_panel_select(UiState& ui, uint8_t destination) {
    const uint8_t d = std::min<uint8_t>(destination, kTeleportDestinationCount - 1);
    ui.warp_destination = d;
    ui.warp_destination_index = d;
    ui.warp_confirm_open = true;
    ui.warp_region_selected = true;
    ui.warp_region = teleport_destination_region(d);
}

void teleport_panel_close(UiState& ui) {
    ui.warp_confirm_open = false;
    ui.warp_region_selected = false;
    ui.warp_region.reset();
}

bool teleport_panel_open(const UiState& ui) { return ui.warp_confirm_open && ui.warp_region.has_value(); }

WorldMapPanelView world_map_panel_view(UiState& ui, const WorldState& world, uint8_t region_index) {
    WorldMapPanelView v;
    const auto regions = world_map_regions();
    const WorldMapRegion& region = regions[std::min<size_t>(region_index, regions.size() - 1)];
    v.region = std::min<int32_t>(region_index, kWorldMapRegionCount - 1);
    const WarpStanding s = teleport_warp_standing(world);

    // Keep a usable selection inside this region; else its first usable entry, else its first.
    const int64_t current = ui.warp_destination_index ? static_cast<int64_t>(*ui.warp_destination_index) : ui.warp_destination;
    std::optional<uint8_t> chosen;
    std::optional<uint8_t> first_usable;
    for (uint32_t e = 0; e < region.entries.size(); ++e) {
        const TeleportEntryStanding st = teleport_region_entry_unlocked(static_cast<uint32_t>(v.region), e, world);
        if (st.usable && !first_usable) first_usable = st.destination;
        if (st.usable && st.destination == current) chosen = st.destination;
    }
    const uint8_t d = chosen ? *chosen : first_usable ? *first_usable : region.entries.front().destination;
    ui.warp_destination = d;
    ui.warp_destination_index = d;
    v.destination = d;

    const TeleportDestination dest = catalog_teleport_destination(d);
    const bool here = region_has_map(region, world.local_player.map_id);
    v.title = here ? fmt::format(fmt::runtime(kHereFormat), upper_ascii(dest.display_name)) : upper_ascii(dest.display_name);
    v.subtitle_line = fmt::format(fmt::runtime(kSubtitleFormat), dest.subtitle);
    const uint32_t level = teleport_required_level(dest, s);
    v.level_text = fmt::format(fmt::runtime(dest.vip_only ? kPanelVipLevelFormat : kPanelLevelFormat), level);
    const bool vip_locked = dest.vip_only && !s.vip && !s.game_master;
    const bool level_met = s.game_master || s.level >= static_cast<int64_t>(level);
    v.level_met = level_met && !vip_locked;
    v.affordable = s.game_master || static_cast<uint64_t>(s.zen) >= dest.zen_cost;
    v.price = s.game_master ? std::string(kFree) : fmt::format(fmt::runtime(kZenFormat), ui_format_thousands(dest.zen_cost));
    if (vip_locked) {
        v.button = kBuyVip;
        v.button_action = make_ui_action(UiActionKind::PremiumShopToggle);
    } else if (level_met && v.affordable) {
        v.button = kWarp;
        v.button_action = make_ui_action(UiActionKind::TeleportWarp);
    } else if (!level_met) {
        v.button = fmt::format(fmt::runtime(kLevelButtonFormat), level);
    } else {
        v.button = kLowZen;
    }
    if (multi_entry(region)) {
        for (uint32_t e = 0; e < region.entries.size(); ++e) {
            const TeleportEntryStanding st = teleport_region_entry_unlocked(static_cast<uint32_t>(v.region), e, world);
            v.chips.push_back({std::string(region.entries[e].label), st.destination, st.usable, st.destination == d});
        }
    }
    return v;
}

std::string vip_badge_text(bool vip_or_gm, int64_t seconds_left, bool game_master) {
    if (!vip_or_gm) return {};
    if (seconds_left < 1) {
        if (seconds_left < 0 || game_master) return std::string(kVipPermanent);
        return std::string(kVipActive);
    }
    const int64_t days = seconds_left / 86400;
    const int64_t hours = seconds_left % 86400 / 3600;
    const int64_t minutes = seconds_left % 3600 / 60;
    const int64_t seconds = seconds_left % 60;
    if (days >= 1) return fmt::format(fmt::runtime(kVipDaysFormat), days, hours);
    if (hours >= 1) return fmt::format(fmt::runtime(kVipHoursFormat), hours, minutes);
    return fmt::format(fmt::runtime(kVipMinutesFormat), minutes, seconds);
}

MapFocus teleport_map_view(UiState& ui, float screen_w, float screen_h, const WorldState& world) {
    const Screen s = layout_screen(screen_w, screen_h);
    const BloodMoonTimer timer = frame_timer(world);
    ui.warp_live_event_region = world_map_region_of_map(timer.live_map);
    const auto regions = world_map_regions();
    if (const auto sel = selected_region(ui)) {
        const WorldMapRegion& region = regions[*sel];
        if (region_selectable(region, world)) {
            ui.warp_hovered_region = *sel;
            const bool multi = multi_entry(region);
            const bool live = ui.warp_live_event_region == *sel;
            const glm::vec2 a = panel_anchor(region, s);
            const float lowered = (multi ? 66.0f : 48.0f) - (live ? 12.0f : 0.0f);
            const float height = live ? (multi ? 262.0f : 232.0f) : (multi ? 238.0f : 208.0f);
            // Fractions of the real surface: the renderer draws on that, not on the layout's minimum.
            const float fw = std::max(std::isnan(screen_w) ? 0.0f : screen_w, 1.0f);
            const float fh = std::max(std::isnan(screen_h) ? 0.0f : screen_h, 1.0f);
            return {1, a.x / fw, (a.y + lowered) / fh, height / fh};
        }
        teleport_panel_close(ui);
    }
    ui.warp_hovered_region = world_map_hovered_region(ui.cursor_pos, s.w, s.h, world);
    return {};
}

void ui_draw_rule_diamond(UiState& ui, std::vector<UiQuad>& quads, float x, float y, float width, float diamond_size,
                          glm::vec4 line_color, glm::vec4 diamond_color, std::optional<glm::vec4> inner_color) {
    ui_push_solid_quad_params(ui, quads, {x - width / 2.0f, y - 0.65f, width, 1.3f}, line_color, kNone, 0.0f);
    ui_push_solid_quad_params(ui, quads, {x - diamond_size / 2.0f, y - diamond_size / 2.0f, diamond_size, diamond_size},
                              diamond_color, inner_color.value_or(kNone), inner_color ? 1.0f : 0.0f);
    // Drawn as a sprite of the atlas's white texel so the shader turns it.
    quads.back().shader_params = glm::vec4(1.0f, 0.0f, std::numbers::pi_v<float> / 4.0f, 0.0f);
}

void ui_draw_vip_badge(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                       bool vip_or_gm, int64_t seconds_left, bool game_master, bool exclusive, float alpha,
                       glm::vec2 cursor) {
    if (vip_or_gm) {
        const std::string text = vip_badge_text(true, seconds_left, game_master);
        const float w = std::clamp(text_width(ui, kTextStyleSemiBold, 11.0f, text) + 38.0f, 132.0f, 196.0f) + 4.0f;
        const UiRect pill{x - w / 2.0f, y - 48.5f, w, 29.0f};
        solid(ui, quads, pill, faded(kGold, alpha), faded(kGoldDeep, alpha), 1.5f, 14.5f);
        ui_draw_text_fit_centered(ui, quads, text, x, pill.y + pill.h / 2.0f, w - 16.0f, kTextStyleSemiBold, 11.0f,
                                  faded(kInk, alpha), true);
        return;
    }
    if (exclusive) {
        const UiRect pill{x - 76.0f, y - 48.5f, 152.0f, 29.0f};
        solid(ui, quads, pill, faded(kGold, alpha), faded(kGoldDeep, alpha), 1.5f, 14.5f);
        ui_draw_text_fit_centered(ui, quads, kVipExclusive, x, pill.y + pill.h / 2.0f, 136.0f, kTextStyleSemiBold,
                                  11.0f, faded(kInk, alpha), true);
        return;
    }
    const UiRect button{x - 57.0f, y - 46.5f, 114.0f, 25.0f};
    const bool lit = inside(cursor, button);
    solid(ui, quads, button, faded(lit ? kGold : glm::vec4(0.20f, 0.15f, 0.07f, 0.92f), alpha), faded(kGold, alpha),
          1.2f, 12.5f);
    ui_draw_text_fit_centered(ui, quads, kBuyVip, x, button.y + button.h / 2.0f, 100.0f, kTextStyleSemiBold, 11.0f,
                              faded(lit ? kInk : kGold, alpha), true);
    if (alpha > 0.5f)
        regions.push_back({make_ui_action(UiActionKind::PremiumShopToggle), button.x, button.y, button.w, button.h});
}

namespace {

WorldMapMarkerState marker_state(const WorldMapRegion& region, const WarpStanding& standing, const WorldState& world) {
    const TeleportNumbers dest = catalog_teleport_numbers(region.entries.front().destination);
    WorldMapMarkerState m;
    m.level = teleport_required_level(dest, standing);
    m.here = region_has_map(region, world.local_player.map_id);
    const bool short_of_level =
        standing.level < static_cast<int64_t>(m.level) && !standing.game_master && !dest.vip_only;
    // The hero can always be where it stands: its own region is never marked with a level it lacks.
    m.locked = short_of_level && !m.here;
    m.shows_level = !(short_of_level && m.here);
    return m;
}

struct MapFrame {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    const WorldState& world;
    glm::vec2 cursor;
    Screen s;
    WarpStanding standing;
    BloodMoonTimer timer;
    int32_t live_region = -1;
    int32_t next_region = -1;
    int32_t hovered = -1;
};

void draw_region_marker(MapFrame& f, size_t r, const WorldMapRegion& region, float alpha, bool panel_open) {
    const glm::vec2 p = world_map_point(region.anchor_x, region.anchor_y, f.s.w, f.s.h);
    const WorldMapRegionEntry& first = region.entries.front();
    const TeleportNumbers dest = catalog_teleport_numbers(first.destination);
    const WorldMapMarkerState m = marker_state(region, f.standing, f.world);
    const uint32_t level = m.level;
    const bool locked = m.locked;
    const bool live = f.live_region == static_cast<int32_t>(r);
    const bool here = m.here;
    const bool hovered = !locked && !panel_open && f.hovered == static_cast<int32_t>(r);
    const glm::vec4 colour = locked ? kRingLocked : live ? kRingLive : here ? kRingHere : hovered ? kRingHover : kRingPlain;
    draw_marker_ring(f.ui, f.quads, p, hovered, colour, alpha);
    // Both lines are formatted on the stack: the markers draw every frame the map is open.
    std::array<char, 128> name_buf;
    const std::string_view name =
        here ? format_on_stack(name_buf, fmt::runtime(kHereFormat), region.name) : std::string_view(region.name);
    ui_draw_text_fit_centered(f.ui, f.quads, name, p.x, p.y + 28.0f, 220.0f, kTextStyleSemiBold, 14.0f,
                              faded(locked ? kTextDim : kText, alpha), false);
    if (m.shows_level) {
        std::array<char, 128> level_buf;
        const std::string_view lv =
            format_on_stack(level_buf, fmt::runtime(dest.vip_only ? kMarkerVipLevelFormat : kMarkerLevelFormat), level);
        ui_draw_text_fit_centered(f.ui, f.quads, lv, p.x, p.y + 44.0f, 160.0f, 0, 9.8f,
                                  faded(locked ? kBad : kTextDim, alpha), false);
    }
    if (dest.vip_only) {
        ui_draw_vip_badge(f.ui, f.quads, f.regions, p.x, p.y, f.standing.vip || f.standing.game_master,
                          f.world.local_player.vip_time_left, f.standing.game_master, false, alpha, f.cursor);
    } else {
        ui_draw_event_banner(f.ui, f.quads, p.x, p.y, live, f.next_region == static_cast<int32_t>(r), f.timer.countdown,
                             alpha);
    }
    // A locked marker takes the click too: the selection refuses it with the level it asks for.
    f.regions.push_back({make_ui_action(UiActionKind::TeleportSelect, UiArgU64{first.destination}), p.x - 52.0f,
                         p.y - 18.0f, 104.0f, 70.0f});
}

UiRect panel_block_rect(glm::vec2 a, bool multi) {
    return {a.x - 168.0f, a.y - 40.0f, 336.0f, multi ? 214.0f : 178.0f};
}

bool overlaps(UiRect a, UiRect b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

}  // namespace

WorldMapMarkerState world_map_marker_state(const WorldState& world, uint8_t region) {
    const auto all = world_map_regions();
    return marker_state(all[std::min<size_t>(region, all.size() - 1)], teleport_warp_standing(world), world);
}

namespace {

void draw_region_panel(MapFrame& f, uint8_t region_index) {
    const WorldMapRegion& region = world_map_regions()[region_index];
    const WorldMapPanelView v = world_map_panel_view(f.ui, f.world, region_index);
    const TeleportDestination dest = catalog_teleport_destination(v.destination);
    const bool multi = multi_entry(region);
    const bool live = f.live_region == region_index;
    const bool here = region_has_map(region, f.world.local_player.map_id);
    const glm::vec2 a = panel_anchor(region, f.s);
    const float x = a.x;
    const float y = a.y;

    const float ph = (multi ? 340.0f : 295.0f) + (live ? 32.0f : 0.0f);
    const float pcy = y + (multi ? 66.0f : 48.0f) - (live ? 12.0f : 0.0f);
    ui_draw_round_panel(f.ui, f.quads, {x - 240.0f, pcy - ph / 2.0f, 480.0f, ph}, 26.0f, kGold);

    // The header: the region's marker, clickable again for the double-click warp.
    draw_marker_ring(f.ui, f.quads, a, true, live ? kRingLive : here ? kRingHere : kRingHover, 1.0f);
    f.regions.push_back({make_ui_action(UiActionKind::TeleportSelect, UiArgU64{v.destination}), x - 95.0f, y - 16.0f,
                         190.0f, 58.0f});
    if (dest.vip_only) {
        ui_draw_vip_badge(f.ui, f.quads, f.regions, x, y, f.standing.vip || f.standing.game_master,
                          f.world.local_player.vip_time_left, f.standing.game_master, true, 1.0f, f.cursor);
    } else {
        ui_draw_event_banner(f.ui, f.quads, x, y, live, f.next_region == region_index, f.timer.countdown, 1.0f);
    }
    ui_draw_rule_diamond(f.ui, f.quads, x, y + 16.0f, 252.0f, 11.0f, kRule, kGold,
                         here ? std::optional<glm::vec4>(kRingHere) : std::nullopt);
    if (here) solid(f.ui, f.quads, {x - 2.1f, y + 16.0f - 2.1f, 4.2f, 4.2f}, kRingHere, kNone, 0.0f, 2.1f);

    const bool live_map = catalog_teleport_map_number(dest.code) == f.timer.live_map;
    ui_draw_text_fit_centered(f.ui, f.quads, v.title, x, y + 30.0f, 260.0f, kTextStyleSemiBold, 17.5f,
                              live_map ? kWarm : kText, false);

    // Subtitle and level requirement, centred together.
    const float sub_w = text_width(f.ui, 0, 12.0f, v.subtitle_line);
    const float lv_w = text_width(f.ui, kTextStyleSemiBold, 12.0f, v.level_text);
    const float left = x - (sub_w + lv_w) / 2.0f;
    ui_draw_text_fit(f.ui, f.quads, v.subtitle_line, left, y + 49.0f, sub_w + 1.0f, 0, 12.0f, kTextDim, false);
    ui_draw_text_fit(f.ui, f.quads, v.level_text, left + sub_w, y + 49.0f, lv_w + 1.0f, kTextStyleSemiBold, 12.0f,
                     v.level_met ? kGood : kBad, false);

    if (multi) {
        const bool tight = region_index == kLostTowerRegion;
        const float size = tight ? 12.2f : 13.0f;
        const float gap = tight ? 17.5f : 24.0f;
        std::vector<float> widths;
        float total = 0.0f;
        for (const WorldMapChip& c : v.chips) {
            widths.push_back(std::max(text_width(f.ui, kTextStyleSemiBold, size, c.label) + 0.72f * gap, 26.0f));
            total += widths.back();
        }
        const float spacing = gap * 0.28f;
        total += spacing * static_cast<float>(v.chips.size() - 1);
        float cx = x - total / 2.0f;
        for (size_t i = 0; i < v.chips.size(); ++i) {
            const WorldMapChip& c = v.chips[i];
            const UiRect chip{cx, y + 76.0f - 14.0f, widths[i], 28.0f};
            const glm::vec4 fill = c.selected ? kGold : c.usable ? glm::vec4(0.16f, 0.12f, 0.07f, 0.92f)
                                                                : glm::vec4(0.10f, 0.10f, 0.10f, 0.55f);
            solid(f.ui, f.quads, chip, fill, c.usable ? kGold : kRingLocked, 1.0f, 8.0f);
            ui_draw_text_fit_centered(f.ui, f.quads, c.label, chip.x + chip.w / 2.0f, chip.y + 14.0f, chip.w - 4.0f,
                                      kTextStyleSemiBold, size, c.selected ? kInk : c.usable ? kText : kTextDim, true);
            if (c.usable)
                f.regions.push_back({make_ui_action(UiActionKind::TeleportSelect, UiArgU64{c.destination}), chip.x,
                                     chip.y, chip.w, chip.h});
            cx += widths[i] + spacing;
        }
    }

    // The price and the warp button, the pair centred under a rule.
    const float line_y = y + (multi ? 104.0f : 68.0f);
    ui_draw_rule_diamond(f.ui, f.quads, x, line_y, 172.0f, 6.5f, kRule, kGold, std::nullopt);
    const float row_y = line_y + 30.0f;
    const float price_w = text_width(f.ui, kTextStyleSemiBold, 15.0f, v.price);
    const float pair_w = price_w + 14.0f + 94.0f;
    const float px = x - pair_w / 2.0f;
    ui_draw_text_fit(f.ui, f.quads, v.price, px, row_y, price_w + 1.0f, kTextStyleSemiBold, 15.0f,
                     v.affordable ? kGold : kBad, false);
    const UiRect button{px + price_w + 14.0f, row_y - 15.0f, 94.0f, 30.0f};
    const bool enabled = v.button_action.has_value();
    ui_framed_button(f.ui, f.quads, f.regions, button, v.button, 12.0f, enabled ? 0 : 1, enabled,
                     v.button_action.value_or(UiAction{}), f.cursor);
}

}  // namespace

void ui_panel_world_map(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>&, float x, float y, WorldState& world, glm::vec2 cursor) {
    if (!(x > 0.0f) || !(y > 0.0f)) return;  // no screen to draw on
    MapFrame f{ui, quads, regions, world, cursor, layout_screen(x, y), teleport_warp_standing(world),
               frame_timer(world)};
    f.live_region = world_map_region_of_map(f.timer.live_map);
    f.next_region = world_map_region_of_map(f.timer.next_map);
    const auto all = world_map_regions();
    const std::optional<uint8_t> open = selected_region(ui);

    // 1. The background, under everything drawn later.
    f.hovered = open ? -1 : world_map_hovered_region(cursor, f.s.w, f.s.h, world);
    UiAction background{};
    if (open) {
        background = make_ui_action(UiActionKind::TeleportClose);
    } else if (f.hovered >= 0) {
        if (const auto d = first_unlocked(all[static_cast<size_t>(f.hovered)], world))
            background = make_ui_action(UiActionKind::TeleportSelect, UiArgU64{*d});
    }
    regions.push_back({background, 0.0f, 0.0f, f.s.w, f.s.h});

    // 2. The markers; with a panel open the rest fade and those under the panel step aside.
    std::optional<UiRect> panel_rect;
    if (open) panel_rect = panel_block_rect(panel_anchor(all[*open], f.s), multi_entry(all[*open]));
    for (size_t r = 0; r < all.size(); ++r) {
        if (open && r == *open) continue;
        if (panel_rect) {
            const glm::vec2 p = world_map_point(all[r].anchor_x, all[r].anchor_y, f.s.w, f.s.h);
            if (overlaps({p.x - 58.0f, p.y - 18.0f, 116.0f, 70.0f}, *panel_rect)) continue;
        }
        draw_region_marker(f, r, all[r], open ? 0.22f : 1.0f, open.has_value());
    }

    // 3. The region panel.
    if (open) draw_region_panel(f, *open);

    // 4. CLOSE.
    ui_framed_button(ui, quads, regions, close_button_rect(f.s), kClose, 13.0f, 0, true,
                     make_ui_action(UiActionKind::CloseWindow, UiArgU8{kWorldMapKind}), cursor);
}

}  // namespace zo
