#include "shader_ui/panels/emotes_ui/emote_configurator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "shader_ui/panels/emotes_ui/emote_catalog.h"
#include "shader_ui/panels/emotes_ui/emote_text.h"
#include "shader_ui/panels/emotes_ui/emote_wheel.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

using namespace emote_text;

constexpr glm::vec4 kCfgGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kCfgWarm{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kCfgMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kCfgDim{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kCfgBright{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kCfgEdge{0.863f, 0.694f, 0.361f, 1.0f};
constexpr uint8_t kConfiguratorScroll = 45;
constexpr float kTileH = 66.0f;
constexpr float kTilePitch = 74.0f;

float cfg_nearest(float v) { return std::round(v); }

UiAction cfg_act(UiActionKind kind, UiActionArgs args = {}) { return make_ui_action(kind, std::move(args)); }

UiQuad cfg_card(const UiState& ui, UiRect r, bool lit) { return widget_quad(ui, r, glm::vec4(lit ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)); }

std::optional<uint8_t> cfg_first_slot_of(const std::array<uint8_t, 8>& slots, uint8_t id) {
    for (uint8_t k = 0; k < 8; ++k)
        if (slots[k] == id) return k;
    return std::nullopt;
}

struct CfgGrid {
    float gy = 0.0f, gb = 0.0f, gw = 0.0f, tw = 0.0f;
    uint64_t vis = 1, rows = 0, scroll = 0;
};

// The tile under the cursor, if any: its list position and whether the cursor is on its play button.
struct CfgTileHover {
    std::optional<size_t> entry;
    bool on_play = false;
};

UiRect cfg_tile_rect(const EmoteConfiguratorLayout& l, const CfgGrid& g, uint64_t v, uint64_t column) {
    return {l.right_x + static_cast<float>(column) * (g.tw + 8.0f), g.gy + kTilePitch * static_cast<float>(v), g.tw, kTileH};
}
UiRect cfg_play_rect(UiRect t) { return {t.x + t.w - 34.0f, t.y + 32.0f, 26.0f, 26.0f}; }

void cfg_draw_wheel_column(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                       const EmoteConfiguratorLayout& l, uint8_t s, uint64_t owned, glm::vec2 cursor) {
    const auto& slots = ui.settings_block.settings.emote_wheel_slots;
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    const float x0 = l.x0, y0 = l.y0, lw = l.left_w;
    std::array<char, 96> buf;
    left(ui, quads, "EMOTE WHEEL", x0, y0 + 8.0f, kSemiBold, 10.8f, kCfgGold);
    right(ui, quads, format_on_stack(buf, "HOLD [{}] IN-GAME", keys.emote_wheel), x0 + lw, y0 + 8.0f, kSemiBold, 9.6f,
          kCfgWarm);

    const float big_r = std::min(lw / 2.0f - 18.0f, 128.0f);
    const float small_r = std::max(0.328125f * big_r, 36.0f);
    const float cx = cfg_nearest(x0 + lw / 2.0f);
    const float cy = cfg_nearest(y0 + 24.0f + big_r + 8.0f);
    const float dx = cursor.x - cx, dy = cursor.y - cy;
    const float d = std::hypot(dx, dy);

    EmoteWheelDraw w;
    w.cx = cx;
    w.cy = cy;
    w.outer_r = big_r;
    w.inner_r = small_r;
    w.slots = slots;
    w.owned_dances = owned;
    w.has_selection = true;
    w.selected = s;
    w.alpha = 1.0f;
    w.mode = EmoteWheelMode::Configurator;
    const uint8_t id = slots[s];
    const bool available = emote_available(id, owned);
    if (d >= small_r && d <= big_r + 6.0f) {
        w.has_hover = true;
        w.hovered = ui_emote_wheel_sector(dx, dy);
        w.pointer = emote_wheel_angle(dx, dy);
        ui_draw_emote_wheel(ui, quads, w);
        add_region(regions, cfg_act(UiActionKind::EmoteWheelSelectSlot, UiArgU8{w.hovered}),
                   {cx - big_r - 6.0f, cy - big_r - 6.0f, 2.0f * (big_r + 6.0f), 2.0f * (big_r + 6.0f)});
    } else {
        w.pointer = static_cast<float>(s) * std::numbers::pi_v<float> / 4.0f;
        ui_draw_emote_wheel(ui, quads, w);
        if (d < small_r && available) {
            add_region(regions, cfg_act(UiActionKind::EmotePlay, UiArgU8{id}),
                       {cx - small_r, cy - small_r, 2.0f * small_r, 2.0f * small_r});
        }
    }

    // The card of the selected slot.
    const float card_y = cfg_nearest(cy + big_r + 16.0f);
    const float ch = std::clamp(l.footer_y - 34.0f - card_y, 96.0f, 114.0f);
    ui_push_solid_quad_params(ui, quads, {x0, card_y, lw, ch}, glm::vec4(0.106f, 0.1f, 0.094f, 1.0f), kCfgEdge, 1.0f);
    left(ui, quads, format_on_stack(buf, "SELECTED SLOT #{}", s + 1), x0 + 11.0f, card_y + 15.0f, kSemiBold, 9.6f,
         kCfgGold);
    const auto label = emote_label(id);
    if (label) {
        right(ui, quads, label->kind, x0 + lw - 11.0f, card_y + 15.0f, kSemiBold, 9.2f, rgba(emote_colour(id), 1.0f));
        ui_draw_text_fit(ui, quads, label->name, x0 + 11.0f, card_y + 37.0f, lw - 22.0f, kSemiBold, 13.4f, kCfgBright,
                         true);
    } else {
        right(ui, quads, "UNASSIGNED", x0 + lw - 11.0f, card_y + 15.0f, kSemiBold, 9.0f, kCfgDim);
        ui_draw_text_fit(ui, quads, "Empty Slot", x0 + 11.0f, card_y + 37.0f, lw - 22.0f, kSemiBold, 13.4f, kCfgDim,
                         true);
    }
    ui_draw_text_fit(ui, quads, "Pick an emote on the right to place it in this slot", x0 + 11.0f, card_y + 56.0f,
                     lw - 22.0f, kRegular, 9.5f, kCfgMuted, true);
    const float by = card_y + ch - 34.0f;
    const float bw = std::floor((lw - 34.0f) / 3.0f);
    ui_framed_button(ui, quads, regions, {x0 + 11.0f, by, bw, 26.0f}, "PLAY", 9.8f, 6, available,
                     available ? cfg_act(UiActionKind::EmotePlay, UiArgU8{id}) : cfg_act(UiActionKind::NoAction), cursor);
    ui_framed_button(ui, quads, regions, {x0 + 11.0f + bw + 6.0f, by, bw, 26.0f}, "CLEAR", 9.6f, 2, label.has_value(),
                     cfg_act(UiActionKind::EmoteWheelClearSlot, UiArgU8{s}), cursor);
    const float rx = x0 + 11.0f + 2.0f * (bw + 6.0f);
    ui_framed_button(ui, quads, regions, {rx, by, lw - 22.0f - 2.0f * (bw + 6.0f), 26.0f}, "RESET", 9.6f, 2, true,
                     cfg_act(UiActionKind::EmoteWheelReset), cursor);

    ui_draw_text_fit_centered(ui, quads,
                              format_on_stack(buf, "Click a wedge to choose its slot · Hold [{}] in-game", keys.emote_wheel),
                              x0 + lw / 2.0f, l.footer_y - 18.0f, lw, kRegular, 9.4f, kCfgMuted, true);
    ui_push_solid_quad_params(ui, quads, {x0 + lw + 12.0f, y0, 1.0f, std::max(l.footer_y - 12.0f - y0, 100.0f)},
                              glm::vec4(0.235f, 0.22f, 0.204f, 1.0f), kNoBorder, 0.0f);
}

std::string_view cfg_bar_status(std::array<char, 160>& buf, const MyEmotes& list, const CfgTileHover& hover,
                            const std::array<uint8_t, 8>& slots, uint8_t s) {
    if (!hover.entry) return "Click an emote to place it here · Play button tries it now";
    const uint8_t e = list.ids[*hover.entry];
    const std::string_view name = emote_label(e)->name;
    if (hover.on_play) return format_on_stack(buf, "Play {} now (closes this window)", name);
    if (slots[s] == e) return format_on_stack(buf, "{} is already on Slot #{}", name, s + 1);
    if (const auto k = cfg_first_slot_of(slots, e)) {
        return format_on_stack(buf, "Click to move {} to Slot #{} (swaps with Slot #{})", name, s + 1, *k + 1);
    }
    return format_on_stack(buf, "Click to place {} on Slot #{}", name, s + 1);
}

void cfg_draw_tile(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, UiRect t, uint8_t e,
               const std::array<uint8_t, 8>& slots, uint8_t s, glm::vec2 cursor) {
    const EmoteLabel label = *emote_label(e);
    const glm::vec4 c = rgba(emote_colour(e), 1.0f);
    const auto on_wheel = cfg_first_slot_of(slots, e);
    const bool hovered = ui_point_in(t, cursor);
    const UiRect play = cfg_play_rect(t);
    const bool on_play = ui_point_in(play, cursor);
    const bool lit = hovered && !on_play;
    quads.push_back(cfg_card(ui, t, lit));
    if (lit) ui_push_solid_quad_params(ui, quads, t, glm::vec4(0.0f), kCfgGold, 1.0f);
    else if (slots[s] == e) ui_push_solid_quad_params(ui, quads, t, glm::vec4(0.0f), kCfgEdge, 1.0f);
    ui_push_solid_quad_params(ui, quads, {t.x + 10.5f, t.y + 11.5f, 7.0f, 7.0f}, c, kNoBorder, 0.0f);
    left(ui, quads, label.kind, t.x + 23.0f, t.y + 15.0f, kSemiBold, 10.6f, kCfgDim);
    std::array<char, 48> buf;
    if (on_wheel) {
        const std::string_view badge = format_on_stack(buf, "ON WHEEL #{}", *on_wheel + 1);
        const float bw = std::ceil(width(ui, kSemiBold, 10.6f, badge) + 16.0f);
        const UiRect b{t.x + t.w - 7.0f - bw, t.y + 6.0f, bw, 18.0f};
        quads.push_back(widget_quad(ui, b, glm::vec4(0.0f, 3.0f, 0.0f, 0.0f)));
        centred(ui, quads, badge, b.x + bw / 2.0f, b.y + 9.0f, kSemiBold, 10.6f, kCfgBright);
    }
    const float fit_w = std::max(t.w - 52.0f, 40.0f);
    ui_draw_text_fit(ui, quads, label.name, t.x + 10.0f, t.y + 35.0f, fit_w, kSemiBold, 12.8f, lit ? kCfgGold : kCfgBright,
                     true);
    std::string_view status;
    glm::vec4 status_colour = kCfgWarm;
    if (on_play) status = "Play it now";
    else if (hovered && slots[s] == e) status = format_on_stack(buf, "Already on Slot #{}", s + 1);
    else if (hovered) status = format_on_stack(buf, "Click to place on Slot #{}", s + 1);
    else if (on_wheel) status = "On your wheel", status_colour = kCfgMuted;
    else status = "Not on wheel", status_colour = kCfgDim;
    ui_draw_text_fit(ui, quads, status, t.x + 10.0f, t.y + 51.0f, fit_w, kRegular, 10.6f, status_colour, true);
    add_region(regions, cfg_act(UiActionKind::EmoteWheelBind, UiArgU16{static_cast<uint16_t>(e << 8 | s)}), t);

    quads.push_back(widget_quad(ui, play, glm::vec4(on_play ? 1.0f : 0.0f, 18.0f, 0.0f, 0.0f)));
    const glm::vec4 tri = on_play ? kCfgGold : kCfgWarm;
    // A right-pointing triangle of nine one-pixel columns.
    for (int i = 0; i < 9; ++i) {
        const float h = static_cast<float>(1 + 2 * ((8 - i) * 6 / 8));
        ui_push_solid_quad_params(ui, quads, {play.x + 9.0f + static_cast<float>(i), play.y + 13.0f - h / 2.0f, 1.0f, h},
                                  tri, kNoBorder, 0.0f);
    }
    add_region(regions, cfg_act(UiActionKind::EmotePlay, UiArgU8{e}), play);
}

void cfg_draw_emotes_column(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        const EmoteConfiguratorLayout& l, uint8_t s, uint64_t owned, glm::vec2 cursor) {
    const auto& slots = ui.settings_block.settings.emote_wheel_slots;
    const float rx = l.right_x, rw = l.right_w, y0 = l.y0;
    const MyEmotes list = emote_configurator_list(owned);
    const uint8_t owned_count = static_cast<uint8_t>(list.count - kFreeEmoteCount);
    std::array<char, 160> buf;
    left(ui, quads, "MY EMOTES", rx, y0 + 8.0f, kSemiBold, 10.8f, kCfgGold);
    right(ui, quads, format_on_stack(buf, "{} FREE  ·  {} / {} DANCES OWNED", kFreeEmoteCount, owned_count, kDanceDefCount),
          rx + rw, y0 + 8.0f, kSemiBold, 10.6f, kCfgWarm);

    // The grid's geometry and the tile under the cursor come first: the placement bar reports it.
    CfgGrid g;
    g.gy = y0 + 62.0f;
    g.gb = l.footer_y - 14.0f;
    g.vis = std::max<uint64_t>(static_cast<uint64_t>(std::floor((std::max(g.gb - g.gy, kTileH) + 8.0f) / kTilePitch)), 1);
    g.rows = (list.count + 2u) / 3u;
    const uint64_t scroll_max = g.rows > g.vis ? g.rows - g.vis : 0;
    ui.scroll.maximum[kConfiguratorScroll] = scroll_max;
    uint64_t& scroll = ui.scroll.offset[kConfiguratorScroll];
    scroll = std::min(scroll, scroll_max);
    g.scroll = scroll;
    g.gw = g.rows > g.vis ? rw - 16.0f : rw;
    g.tw = std::floor((g.gw - 16.0f) / 3.0f);
    CfgTileHover hover;
    for (uint64_t v = 0; v < g.vis; ++v)
        for (uint64_t column = 0; column < 3; ++column) {
            const uint64_t entry = (g.scroll + v) * 3 + column;
            if (entry >= list.count) continue;
            const UiRect t = cfg_tile_rect(l, g, v, column);
            if (ui_point_in(t, cursor)) hover = {entry, ui_point_in(cfg_play_rect(t), cursor)};
        }

    quads.push_back(cfg_card(ui, {rx, y0 + 22.0f, rw, 30.0f}, false));
    ui_push_solid_quad_params(ui, quads, {rx + 11.5f, y0 + 33.5f, 7.0f, 7.0f}, kCfgGold, kNoBorder, 0.0f);
    left(ui, quads, "PLACING ON", rx + 25.0f, y0 + 37.0f, kSemiBold, 10.6f, kCfgDim);
    float bx = rx + 25.0f + width(ui, kSemiBold, 10.6f, "PLACING ON") + 7.0f;
    std::array<char, 16> slot_buf;
    const std::string_view slot_text = format_on_stack(slot_buf, "SLOT #{}", s + 1);
    left(ui, quads, slot_text, bx, y0 + 37.0f, kSemiBold, 12.0f, kCfgGold);
    bx += width(ui, kSemiBold, 12.0f, slot_text) + 14.0f;
    ui_draw_text_fit(ui, quads, cfg_bar_status(buf, list, hover, slots, s), bx, y0 + 37.0f, std::max(rx + rw - 12.0f - bx, 60.0f),
                     kRegular, 11.0f, hover.entry ? kCfgBright : kCfgMuted, true);

    for (uint64_t v = 0; v < g.vis; ++v)
        for (uint64_t column = 0; column < 3; ++column) {
            const uint64_t entry = (g.scroll + v) * 3 + column;
            if (entry >= list.count) continue;
            cfg_draw_tile(ui, quads, regions, cfg_tile_rect(l, g, v, column), list.ids[entry], slots, s, cursor);
        }
    if (g.rows > g.vis) {
        ui_vscrollbar(ui, quads, regions, rx + rw - 11.0f, g.gy,
                      static_cast<float>(g.vis) * kTileH + static_cast<float>(g.vis - 1) * 8.0f, g.scroll, g.vis, g.rows,
                      kConfiguratorScroll, cursor);
    }
    if (owned_count == 0) {
        const float top = g.gy + kTilePitch * static_cast<float>(std::min(g.vis, g.rows - g.scroll));
        const float space = std::min(g.gb - top, 92.0f);
        if (space >= 56.0f) {
            quads.push_back(cfg_card(ui, {rx, top, g.gw, space}, false));
            ui_draw_text_fit_centered(ui, quads, "No dances unlocked yet", rx + g.gw / 2.0f, top + space / 2.0f - 10.0f,
                                      g.gw - 32.0f, kSemiBold, 12.8f, kCfgBright, true);
            ui_draw_text_fit_centered(ui, quads,
                                      "Unlock viral & hype dances with GET MORE EMOTES - they appear here instantly.",
                                      rx + g.gw / 2.0f, top + space / 2.0f, g.gw - 32.0f, kRegular, 10.8f, kCfgMuted, true);
        }
    }
}

void cfg_draw_footer(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                 const EmoteConfiguratorLayout& l, int64_t balance, glm::vec2 cursor) {
    const float x0 = l.x0, cw = l.content_w, fy = l.footer_y;
    ui_push_solid_quad_params(ui, quads, {x0, cfg_nearest(fy - 8.0f), cw, 1.0f}, glm::vec4(0.245f, 0.225f, 0.2f, 0.88f),
                              kNoBorder, 0.0f);
    std::array<char, 32> digits;
    std::array<char, 48> vc;
    left(ui, quads, format_on_stack(vc, "{} VC", ui_format_thousands_into(digits, static_cast<uint64_t>(std::max<int64_t>(balance, 0)))),
         x0 + 2.0f, fy + 16.0f, kSemiBold, 11.6f, kCfgGold);
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    std::array<char, 192> hint;
    ui_draw_text_fit_centered(
        ui, quads,
        format_on_stack(hint, "Hold [{}] Radial Wheel  •  [{}] Configurator  •  Weapons & mounts hide while dancing",
                        keys.emote_wheel, keys.emotes),
        x0 + cw / 2.0f - 20.0f, fy + 16.0f, std::max(cw - 496.0f, 200.0f), kRegular, 10.6f, kCfgMuted, true);
    ui_framed_button(ui, quads, regions, {x0 + cw - 204.0f, fy, 204.0f, 32.0f}, "GET MORE EMOTES", 11.4f, 0, true,
                     cfg_act(UiActionKind::PremiumShopOpenTab, UiArgU32{5}), cursor);
}

}  // namespace

MyEmotes emote_configurator_list(uint64_t owned_dances) {
    MyEmotes list;
    for (uint8_t id = 0; id < kFreeEmoteCount; ++id) list.ids[list.count++] = id;
    for (uint8_t d : dance_display_order())
        if (dance_owned(d, owned_dances)) list.ids[list.count++] = static_cast<uint8_t>(d + kFirstDanceEmote);
    return list;
}

EmoteConfiguratorLayout emote_configurator_layout(float screen_w, float screen_h) {
    EmoteConfiguratorLayout l;
    const float w = std::clamp(screen_w - 24.0f, 740.0f, 980.0f);
    const float h = std::clamp(screen_h - 24.0f, 480.0f, 564.0f);
    l.window = {std::max(cfg_nearest((screen_w - w) / 2.0f), 12.0f), std::max(cfg_nearest((screen_h - h) / 2.0f), 12.0f), w, h};
    l.x0 = l.window.x + 20.0f;
    l.y0 = l.window.y + 50.0f;
    l.content_w = w - 40.0f;
    l.footer_y = l.window.y + h - 42.0f;
    l.left_w = std::clamp(0.34f * l.content_w, 274.0f, 312.0f);
    l.right_x = l.x0 + l.left_w + 25.0f;
    l.right_w = std::max(l.x0 + l.content_w - l.right_x, 380.0f);
    return l;
}

void ui_panel_emote_configurator(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                 glm::vec2 cursor) {
    if (!ui.emote_configurator_open || ui.auth.on_account_screens) return;
    const EmoteConfiguratorLayout l = emote_configurator_layout(screen_w, screen_h);
    ui_draw_window_chrome(ui, quads, regions, blockers, l.window, kEmoteConfiguratorTitle,
                          cfg_act(UiActionKind::EmoteConfiguratorClose), cursor);
    const uint8_t s = std::min<uint8_t>(ui.actions.emote_slot, 7);
    const uint64_t owned = ui.actions.dance_unlock_mask;
    cfg_draw_wheel_column(ui, quads, regions, l, s, owned, cursor);
    cfg_draw_emotes_column(ui, quads, regions, l, s, owned, cursor);
    cfg_draw_footer(ui, quads, regions, l, world.local_player.vcoin, cursor);
}

}  // namespace zo
