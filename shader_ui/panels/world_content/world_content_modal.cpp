#include "shader_ui/panels/world_content/world_content_modal.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/abyss_ui/rift_page.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/world_content/bastion_page.h"
#include "shader_ui/panels/world_content/content_tab_strip.h"
#include "shader_ui/panels/world_content/expeditions_page.h"
#include "shader_ui/panels/world_content/faction_page.h"
#include "shader_ui/panels/world_content/trials_page.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/chat_and_events.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kWcInfoAccent{0.92f, 0.78f, 0.42f, 1.0f};
constexpr glm::vec4 kWcErrorAccent{0.96f, 0.30f, 0.32f, 1.0f};
constexpr std::string_view kNoticeLabel = "NOTICE";
constexpr std::string_view kErrorLabel = "LIMIT / ERROR";

bool wc_iequals_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] + 32) : a[i];
        const char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] + 32) : b[i];
        if (x != y) return false;
    }
    return true;
}

bool wc_blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
}

uint64_t wc_non_negative(int64_t v) { return static_cast<uint64_t>(std::max<int64_t>(v, 0)); }

struct WcHeader {
    UiState& ui;
    std::vector<UiQuad>& quads;
    float width(std::string_view t, uint8_t style, float size) { return ui_measure_text(ui.text_atlas, style, size, t); }
    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, c, kGlyphPlain);
    }
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, spacing, c,
                            kGlyphPlain);
    }
};

// The centre notice card goes to the deferred top layer so every later panel stays below it.
void wc_draw_notice_card(UiState& ui, const WorldState& world, const WorldContentLayout& l, float screen_w) {
    if (!world.center_banner) return;
    const CenterBanner& b = *world.center_banner;
    const auto opacity = world_content_notice_opacity(b.text, b.seconds_left);
    if (!opacity) return;
    // A soft banner is the info kind; the others are limits and errors.
    const bool info = b.soft == 1;
    const std::string_view label = info ? kNoticeLabel : kErrorLabel;
    const float label_w = ui_measure_text(ui.text_atlas, 1, 10.6f, label);
    const float message_w = ui_measure_text(ui.text_atlas, 5, 13.4f, b.text);
    const float card_w = std::min({l.content_w, 920.0f, std::max(380.0f, label_w + 20.0f + message_w + 54.0f)});
    const float x = std::round((screen_w - card_w) / 2.0f);
    const float a = *opacity;
    glm::vec4 accent = info ? kWcInfoAccent : kWcErrorAccent;
    accent.a = a;
    std::vector<UiQuad>& top = ui.top_layer_quads;
    top.push_back(widget_quad(ui, {x, 74.0f, card_w, 44.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 1.0f),
                              glm::vec4(1.0f, 1.0f, 1.0f, a)));
    ui_push_solid_quad_params(ui, top, {x, 74.0f, 4.0f, 44.0f}, accent, kNoBorder, 0.0f);
    const float chip_w = std::ceil(label_w) + 20.0f;
    ui_push_solid_quad_params(ui, top, {x + 16.0f, 83.0f, chip_w, 26.0f}, glm::vec4(glm::vec3(accent) * 0.35f, a),
                              kNoBorder, 0.0f);
    ui_draw_text(ui, top, label, x + 26.0f, ui_text_baseline_for_centre(ui, 1, 10.6f, 96.0f), 1, 10.6f, accent,
                 kGlyphPlain);
    ui_draw_text_fit(ui, top, b.text, x + 28.0f + chip_w, 96.0f, card_w - chip_w - 44.0f, 5, 13.4f,
                     glm::vec4(0.955f, 0.958f, 0.968f, a), true);
}

struct WcMainTab {
    std::string_view label;
    bool selected;
    UiAction action;
};

void wc_draw_main_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float screen_w,
                    float margin, glm::vec2 cursor) {
    const GameActionUiState& a = ui.actions;
    const bool ov = a.content_overview;
    const std::array<WcMainTab, 4> tabs{{
        {"OVERVIEW", ov, make_ui_action(UiActionKind::WorldContentOverview, UiArgU8{1})},
        {"PVE REALMS", !ov && a.content_page == 0, make_ui_action(UiActionKind::WorldContentPage, UiArgU8{0})},
        {"PVP ARENAS", !ov && a.content_page == 1, make_ui_action(UiActionKind::WorldContentPage, UiArgU8{1})},
        {"SHADOW & VIGIL", !ov && a.content_page >= 3, make_ui_action(UiActionKind::WorldContentPage, UiArgU8{3})},
    }};
    const bool narrow = screen_w < 1520.0f;
    const float spacing = narrow ? 1.1f : 1.4f, inset = narrow ? 14.0f : 20.0f;
    std::array<float, 4> widths{};
    float total = 0.0f;
    for (size_t i = 0; i < tabs.size(); ++i) {
        widths[i] = std::ceil(ui_measure_text_spaced(ui, 1, 13.4f, tabs[i].label, spacing)) + 2.0f * inset;
        total += widths[i];
    }
    float tx = std::max(std::round((screen_w - total) / 2.0f), margin + 246.0f);
    const float baseline = ui_text_baseline_for_centre(ui, 1, 13.4f, 32.0f);
    for (size_t i = 0; i < tabs.size(); ++i) {
        const UiRect r{tx, 0.0f, widths[i], 64.0f};
        const bool hovered = cursor.y >= 0.0f && cursor.y <= 64.0f && cursor.x >= tx && cursor.x <= tx + widths[i];
        if (hovered || tabs[i].selected) {
            quads.push_back(widget_quad(ui, r,
                                        glm::vec4(hovered ? 1.0f : 0.0f, 27.0f, tabs[i].selected ? 1.0f : 0.0f, 0.0f),
                                        cool::kGold));
        }
        const glm::vec4 colour = tabs[i].selected ? cool::kWhite : hovered ? cool::kLight : cool::kGrey;
        ui_draw_text_spaced(ui, quads, tabs[i].label, tx + inset, baseline, 1, 13.4f, spacing, colour, kGlyphPlain);
        add_region(regions, tabs[i].action, r);
        tx += widths[i];
    }
}

void wc_draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const WorldState& world,
                 const WorldContentLayout& l, float screen_w, glm::vec2 cursor) {
    const GameActionUiState& a = ui.actions;
    WcHeader t{ui, quads};
    const bool ov = a.content_overview;
    std::string_view icon = "ui:qel_icon_content", title = "WORLD CONTENT";
    if (!ov && a.content_page == 2) {
        icon = "ui:qel_icon_stronghold";
        title = "STRONGHOLD";
    } else if (!ov && a.content_page >= 3) {
        icon = "ui:qel_icon_covenant";
        title = "SHADOW & VIGIL";
    }
    const UiRect back{l.margin, 8.0f, 240.0f, 48.0f};
    const bool over = ui_point_in(back, cursor);
    if (!ov) add_region(regions, make_ui_action(UiActionKind::WorldContentOverview, UiArgU8{1}), back);
    ui_draw_sprite_fit(ui, quads, icon, {l.margin, 19.0f, 26.0f, 26.0f}, 1.0f,
                       over ? glm::vec4(1.0f) : glm::vec4(0.98f, 0.94f, 0.84f, 0.9f));
    t.spaced(title, l.margin + 36.0f, 32.0f, 1, 16.5f, 1.6f, over && !ov ? cool::kGold : cool::kWhite);

    const UiRect close{l.margin + l.content_w - 36.0f, 14.0f, 36.0f, 36.0f};
    quads.push_back(widget_quad(ui, close, glm::vec4(ui_point_in(close, cursor) ? 1.0f : 0.0f, 11.0f, 2.0f, 0.0f)));
    add_region(regions, make_ui_action(UiActionKind::WorldContentClose), close);

    std::array<char, 32> n{};
    const std::string_view qesh = ui_format_thousands_into(n, ui_shown_qesh(ui, world));
    const float qesh_x = close.x - 16.0f - std::ceil(t.width(qesh, 1, 13.5f));
    t.text(qesh, qesh_x, 32.0f, 1, 13.5f, cool::kGold);
    t.text("QESH", qesh_x - 7.0f - t.width("QESH", 1, 11.4f), 32.0f, 1, 11.4f, cool::kGrey);
    if (screen_w >= 1340.0f) {
        std::array<char, 32> z{};
        const std::string_view zen = ui_format_thousands_into(z, wc_non_negative(world.local_player.zen));
        const float zen_x = qesh_x - 64.0f - std::ceil(t.width(zen, 1, 13.2f));
        t.text(zen, zen_x, 32.0f, 1, 13.2f, cool::kLight);
        t.text("ZEN", zen_x - 7.0f - t.width("ZEN", 1, 11.4f), 32.0f, 1, 11.4f, cool::kGrey);
    }
    wc_draw_main_tabs(ui, quads, regions, screen_w, l.margin, cursor);
}

void wc_draw_realm_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const WorldState& world,
                     float x, float y, float w, glm::vec2 cursor) {
    const uint8_t sel = std::min<uint8_t>(ui.actions.content_tab, 5);
    const bool counted = w >= 1320.0f;
    const bool vip = world.content.content_counters.vip || world.content.content_aux.vip ||
                     world.content.rift_codex.vip || world.battle_pass.vip_unlocked;
    std::array<std::array<char, 48>, 3> bufs{};
    const std::array<std::string_view, 3> plain{"TRIALS", "VAVEVUZ IRAZEZA", "ABYSSAL RIFT"};
    std::array<std::string_view, 3> counted_labels = plain;
    if (counted) {
        for (uint8_t i = 0; i < 3; ++i) {
            const auto act = static_cast<ContentActivity>(i);
            counted_labels[i] = realm_tab_label(bufs[i], plain[i],
                                                content_entry_limits(content_entry_counters(world, act), act, vip));
        }
    }
    const std::array<std::string_view, 6> labels{"INVASIONS",       "WORLD & MINI-BOSSES", counted_labels[0],
                                                 counted_labels[1], counted_labels[2],     "EXPEDITIONS"};
    std::array<ContentTab, 6> tabs{};
    for (uint8_t i = 0; i < 6; ++i) {
        tabs[i] = ContentTab{labels[i], static_cast<uint8_t>(sel == i ? 1 : 0),
                             make_ui_action(UiActionKind::WorldContentTab, UiArgU8{i})};
    }
    ui_draw_content_tab_strip(ui, quads, regions, x, y, w, 40.0f, tabs, kContentTabGold, cursor);
}

}  // namespace

WorldContentLayout world_content_layout(float screen_w, float screen_h) {
    WorldContentLayout l;
    l.margin = screen_w < 1600.0f ? 20.0f : screen_w < 2200.0f ? 24.0f : 32.0f;
    l.content_w = std::max(screen_w - 2.0f * l.margin, 900.0f);
    l.content_h = std::max(screen_h - 64.0f - 2.0f * l.margin, 520.0f);
    return l;
}

bool world_content_is_miniboss(std::string_view kind) { return wc_iequals_ascii(kind, "miniboss"); }

void world_content_split_rows(std::span<const EventTrackerEntry> rows, WorldContentSplit& out) {
    out.invasions.clear();
    out.minibosses.clear();
    out.live_invasions = 0;
    out.next_invasion.reset();
    out.minibosses_alive = 0;
    for (uint32_t i = 0; i < rows.size(); ++i) {
        const EventTrackerEntry& r = rows[i];
        if (world_content_is_miniboss(r.event_category)) {
            out.minibosses.push_back(i);
            const bool alive = std::any_of(r.spawn_lines.begin(), r.spawn_lines.end(),
                                           [](const EventTrackerLine& m) { return m.alive_count != 0; });
            if (alive) ++out.minibosses_alive;
            continue;
        }
        out.invasions.push_back(i);
        if (r.active) {
            ++out.live_invasions;
        } else if (!out.next_invasion || r.seconds_to_change < rows[*out.next_invasion].seconds_to_change) {
            out.next_invasion = i;
        }
    }
    if (!out.next_invasion && !out.invasions.empty()) out.next_invasion = out.invasions.front();
    // (level, row index) keys sort stably without std::stable_sort's per-call buffer.
    out.sort_keys.clear();
    for (uint32_t i : out.minibosses) {
        const uint64_t level = catalog_invasion_monster_level(rows[i].event_name, rows[i].level_text);
        out.sort_keys.push_back(level << 32 | i);
    }
    std::sort(out.sort_keys.begin(), out.sort_keys.end());
    for (size_t k = 0; k < out.sort_keys.size(); ++k) out.minibosses[k] = static_cast<uint32_t>(out.sort_keys[k]);
}

ContentEntryCounters content_entry_counters(const WorldState& world, ContentActivity activity) {
    const ContentState& c = world.content;
    switch (activity) {
    case ContentActivity::Trials: {
        const ContentCounters& t = c.content_counters;
        return {t.free_keys_left, t.free_keys_per_day, t.bonus_tickets_used, t.bonus_tickets_per_day, t.vip};
    }
    case ContentActivity::Bastion: {
        const ContentAux& b = c.content_aux;
        return {b.free_entries_left, b.free_entries_per_day, b.bonus_orders_used, b.bonus_orders_per_day, b.vip};
    }
    case ContentActivity::Rift:
    default: {
        const RiftCodex& r = c.rift_codex;
        return {r.free_entries_left, r.free_entries_per_day, r.bonus_sigils_used, r.bonus_sigils_per_day, r.vip};
    }
    }
}

ContentEntryLimits content_entry_limits(const ContentEntryCounters& c, ContentActivity activity, bool vip) {
    // Minimum limits (plain, VIP) of the free entries and the second allowance.
    struct Floors {
        uint32_t free, free_vip, second, second_vip;
    };
    static constexpr std::array<Floors, 3> kFloors{{{3, 5, 2, 5}, {2, 4, 2, 4}, {2, 4, 1, 2}}};
    const Floors& f = kFloors[static_cast<size_t>(activity)];
    ContentEntryLimits l;
    l.free_limit = std::max<uint32_t>(c.free_per_day, vip ? f.free_vip : f.free);
    l.second_limit = std::max<uint32_t>(c.second_per_day, vip ? f.second_vip : f.second);
    l.used = l.free_limit > c.free_left ? l.free_limit - c.free_left : 0;
    l.second_shown = std::min<uint32_t>(l.second_limit, c.second_used);
    return l;
}

std::string_view realm_tab_label(std::array<char, 48>& buf, std::string_view plain, const ContentEntryLimits& l) {
    return format_on_stack(buf, "{} ({}/{})", plain, l.used + l.second_shown, l.free_limit + l.second_limit);
}

std::optional<float> world_content_notice_opacity(std::string_view text, float seconds_left) {
    if (wc_blank(text) || !(seconds_left > 0.05f)) return std::nullopt;
    return std::min(seconds_left / 0.35f, 1.0f);
}

std::string_view content_hms(std::array<char, 32>& buf, uint64_t seconds) {
    return format_on_stack(buf, "{:02}:{:02}:{:02}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

void ui_panel_world_content(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                            std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                            glm::vec2 cursor) {
    if (ui.auth.on_account_screens || !ui.world_content_open) return;
    ws_event_tracker_rows(world, ui.world_content_rows);
    const std::span<const EventTrackerEntry> rows = ui.world_content_rows;
    WorldContentSplit& split = ui.world_content_split;
    world_content_split_rows(rows, split);

    const UiRect screen{0.0f, 0.0f, screen_w, screen_h};
    blockers.push_back(screen);
    add_region(regions, make_ui_action(UiActionKind::NoAction), screen);
    quads.push_back(widget_quad(ui, screen, glm::vec4(64.0f, 29.0f, 0.0f, 0.0f)));

    const WorldContentLayout l = world_content_layout(screen_w, screen_h);
    wc_draw_notice_card(ui, world, l, screen_w);
    wc_draw_header(ui, quads, regions, world, l, screen_w, cursor);

    const float x = l.margin, y = l.margin + 64.0f, w = l.content_w, h = l.content_h;
    const GameActionUiState& a = ui.actions;
    if (a.content_overview) {
        ui_draw_content_overview(ui, quads, regions, x, y, w, h, world, split, rows, cursor);
    } else if (a.content_page == 0) {
        wc_draw_realm_tabs(ui, quads, regions, world, x, y, w, cursor);
        const float py = y + 56.0f, ph = std::max(h - 56.0f, 460.0f);
        switch (std::min<uint8_t>(a.content_tab, 5)) {
        case 0:
        case 1:
            ui_draw_invasion_schedule(ui, quads, regions, x, py, w, ph, rows, split.invasions, split.minibosses,
                                      a.content_tab == 1, cursor);
            break;
        case 2: ui_draw_trials_page(ui, quads, regions, x, py, w, ph, world, cursor); break;
        case 3: ui_draw_bastion_page(ui, quads, regions, x, py, w, ph, world, cursor); break;
        case 4: ui_draw_rift_entry_page(ui, quads, regions, x, py, w, ph, world, cursor); break;
        case 5: ui_draw_expeditions_page(ui, quads, regions, x, py, w, ph, world, cursor); break;
        default: break;
        }
    } else if (a.content_page == 1) {
        ui_draw_pvp_arenas_page(ui, quads, regions, x, y, w, h, world, cursor);
    } else if (a.content_page == 2) {
        ui_draw_estate_tabs(ui, quads, regions, x, y, w, h, world, cursor);
    } else {
        ui_draw_faction_page(ui, quads, regions, x, y, w, h, world, cursor);
    }
}

}  // namespace zo
