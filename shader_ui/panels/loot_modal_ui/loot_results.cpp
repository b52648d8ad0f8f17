#include "shader_ui/panels/loot_modal_ui/loot_results.h"

#include <algorithm>
#include <cmath>

#include "platform/ascii.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/estate_ui/estate_window.h"
#include "shader_ui/panels/loot_modal_ui/rift_report.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kLootGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kLootRed{0.95f, 0.28f, 0.3f, 1.0f};
constexpr glm::vec4 kLootCream{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kLootParchment{0.84f, 0.8f, 0.74f, 1.0f};
constexpr glm::vec4 kLootTan{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kLootBronze{0.863f, 0.694f, 0.361f, 1.0f};
constexpr glm::vec4 kLootMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kLootDim{0.575f, 0.55f, 0.52f, 1.0f};

constexpr std::string_view kKindTrials = "TRIALS";
constexpr std::string_view kKindBastion = "BASTION";
constexpr std::string_view kKindAbyss = "ABYSS";
constexpr std::string_view kKindEstate = "ESTATE";

constexpr float kPanelW = 584.0f;
constexpr float kPanelH = 474.0f;
constexpr size_t kShownSpoils = 6;

// A title cut to the buffer on a UTF-8 boundary, ASCII letters upper-cased.
template <size_t N>
std::string_view upper_into(std::array<char, N>& buf, std::string_view text) {
    size_t n = std::min(text.size(), N);
    if (n < text.size())
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        buf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return {buf.data(), n};
}

uint64_t non_negative(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

struct LootText {
    UiState& ui;
    std::vector<UiQuad>& quads;
    float width(std::string_view t, uint8_t style, float size) { return ui_measure_text(ui.text_atlas, style, size, t); }
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void fit_centred(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit_centered(ui, quads, t, x, cy, w, style, size, c, true);
    }
    void right(std::string_view t, float right_x, float cy, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text(ui, quads, t, right_x - width(t, style, size), ui_text_baseline_for_centre(ui, style, size, cy),
                     style, size, c, kGlyphPlain);
    }
};

void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, bool glow) {
    quads.push_back(widget_quad(ui, r, glm::vec4(glow ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)));
}

void fill(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 colour, glm::vec4 border = kNoBorder) {
    ui_push_solid_quad_params(ui, quads, r, colour, border, border.a > 0.0f ? 1.0f : 0.0f);
}

bool inside(glm::vec2 p, UiRect r) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

bool overlaps(const ItemIcon3d& icon, UiRect r) {
    return icon.x < r.x + r.w && icon.x + icon.w > r.x && icon.y < r.y + r.h && icon.y + icon.h > r.y;
}

void draw_band(LootText& t, const RunReport& report, const LootResultView& v, const LootTexts& texts, float cx,
               float cw, float py) {
    UiState& ui = t.ui;
    const bool estate = loot_is_estate(report);
    const bool styled = v.success || estate;
    card(ui, t.quads, {cx, py + 58.0f, cw, 64.0f}, styled);
    fill(ui, t.quads, {cx, py + 58.0f, 3.0f, 64.0f}, styled ? kLootGold : kLootRed);
    const float head_w = t.width(texts.headline, 1, 10.6f);
    t.right(texts.headline, cx + cw - 14.0f, py + 78.0f, 1, 10.6f, v.stars >= 3 || styled ? kLootGold : kLootMuted);
    t.fit(texts.name_line, cx + 14.0f, py + 78.0f, std::max(cw - head_w - 40.0f, 180.0f), 1, 12.4f,
          styled ? kLootCream : kLootRed);
    if (v.stars != 0 && !estate) ui_draw_star_rating(ui, t.quads, cx + cw - head_w - 58.0f, py + 78.0f, v.stars, 21.0f);
    t.fit(texts.subtitle, cx + 14.0f, py + 103.0f, cw - 28.0f, 0, 10.6f, kLootParchment);
}

void draw_tiles(LootText& t, const RunReport& report, float cx, float cw, float py) {
    struct Tile {
        std::string_view label;
        uint64_t value;
        bool active;
    };
    const Tile tiles[4] = {
        {"EXPERIENCE", non_negative(report.total_0), report.total_0 > 0},
        {"ZEN EARNED", non_negative(report.total_1), report.total_1 > 0},
        {"QESH GAINED", non_negative(report.total_2), report.total_2 > 0},
        {"BATTLE PASS XP", report.total_u32, report.total_u32 != 0},
    };
    const float q = (cw - 24.0f) / 4.0f;
    const float top = py + 130.0f;
    for (size_t i = 0; i < 4; ++i) {
        const Tile& tile = tiles[i];
        const float x = cx + static_cast<float>(i) * (q + 8.0f);
        const float w = i == 3 ? cx + cw - x : q;
        fill(t.ui, t.quads, {x, top, w, 54.0f},
             tile.active ? glm::vec4(0.13f, 0.118f, 0.1f, 1.0f) : glm::vec4(0.095f, 0.091f, 0.087f, 1.0f),
             tile.active ? kLootBronze : glm::vec4(0.235f, 0.22f, 0.204f, 1.0f));
        std::array<char, 32> digits{};
        std::array<char, 40> value{};
        const std::string_view shown = format_on_stack(value, "+{}", ui_format_thousands_into(digits, tile.value));
        const float mid = x + w / 2.0f;
        t.fit_centred(tile.label, mid, top + 16.0f, w - 10.0f, 1, 10.6f, tile.active ? kLootTan : kLootDim);
        t.fit_centred(shown, mid, top + 37.5f, w - 10.0f, 1, 12.2f, tile.active ? kLootGold : kLootDim);
    }
}

void queue_icon(UiState& ui, const LootSpoilView& s, size_t index, UiRect well, bool hovered) {
    if (trim_unicode_white_space(s.mesh_path).empty()) return;
    ItemIcon3d& icon = ui.item_icon_queue.emplace_back();
    icon.mesh_path.assign(s.mesh_path);
    icon.x = well.x;
    icon.y = well.y;
    icon.w = well.w;
    icon.h = well.h;
    icon.spin_phase = static_cast<float>(index) * 1.37f;
    icon.spin = hovered ? 1 : 0;
    icon.wings = 0;
    icon.cursor = 0;
    icon.glow_level = s.level;
    icon.tier = s.level >= 7 ? 1 : 0;
}

// One spoil cell; `rift` selects the three-column layout's smaller metrics.
void draw_spoil(LootText& t, const LootSpoilView& s, size_t index, UiRect cell, bool rift, glm::vec2 cursor) {
    UiState& ui = t.ui;
    const bool hovered = inside(cursor, cell);
    card(ui, t.quads, cell, hovered);
    fill(ui, t.quads, {cell.x, cell.y, 3.0f, cell.h}, s.jewel_bank ? kLootBronze : kLootTan);
    const UiRect well = rift ? UiRect{cell.x + 8.0f, cell.y + (cell.h - 32.0f) / 2.0f, 32.0f, 32.0f}
                             : UiRect{cell.x + 10.0f, cell.y + 7.0f, 38.0f, 38.0f};
    if (hovered) {
        fill(ui, t.quads, well, glm::vec4(0.125f, 0.118f, 0.11f, 1.0f), glm::vec4(0.655f, 0.533f, 0.345f, 1.0f));
    } else {
        fill(ui, t.quads, well, glm::vec4(0.075f, 0.072f, 0.069f, 1.0f), glm::vec4(0.235f, 0.22f, 0.204f, 1.0f));
    }
    queue_icon(ui, s, index, well, hovered);

    LootSpoilTexts texts;
    loot_spoil_texts(texts, s);
    const std::string_view name = texts.name, count = texts.count;
    const float text_x = cell.x + (rift ? 46.0f : 56.0f);
    const float count_size = rift ? 10.8f : 11.2f;
    const float count_w = t.width(count, 1, count_size);
    const float name_y = cell.y + (rift ? 15.0f : 18.0f);
    t.fit(name, text_x, name_y, std::max(cell.w - (rift ? 58.0f : 72.0f) - count_w, rift ? 56.0f : 80.0f), 1,
          rift ? 10.6f : 11.0f, kLootCream);
    t.right(count, cell.x + cell.w - (rift ? 8.0f : 10.0f), name_y, 1, count_size, kLootGold);
    const std::string_view dest = rift ? (s.jewel_bank ? "Jewel Bank" : "Inventory")
                                       : (s.jewel_bank ? "Auto-Stored in Jewel Bank" : "Delivered to Inventory");
    t.fit(dest, text_x, cell.y + (rift ? 32.0f : 37.5f), cell.w - (rift ? 54.0f : 66.0f), 0, rift ? 10.0f : 10.6f,
          s.jewel_bank ? kLootTan : kLootMuted);
}

void draw_spoils(LootText& t, const RunReport& report, const LootResultView& v, std::string_view heading, float cx,
                 float cw, float py, glm::vec2 cursor) {
    const bool estate = loot_is_estate(report);
    const bool rift = report.extra.has_value();
    const size_t total = report.reward_rows.size();
    const size_t shown = std::min(total, kShownSpoils);
    const glm::vec4 heading_colour = v.jewel_bank ? kLootGold : kLootTan;
    if (!rift) {
        t.fit(heading, cx, py + 203.0f, cw, 1, 10.6f, heading_colour);
    } else if (shown > 0) {
        t.fit(heading, cx, py + 201.0f, cw, 1, 10.4f, heading_colour);
    }

    if (rift) {
        if (shown == 0) return;
        const float cell_w = (cw - 16.0f) / 3.0f;
        const float cell_h = shown < 4 ? 46.0f : 44.0f;
        for (size_t i = 0; i < shown; ++i) {
            const UiRect cell{cx + static_cast<float>(i % 3) * (cell_w + 8.0f),
                              py + 214.0f + static_cast<float>(i / 3) * (cell_h + 5.0f), cell_w, cell_h};
            draw_spoil(t, loot_spoil_view(report.reward_rows[i]), i, cell, true, cursor);
        }
        return;
    }
    if (shown == 0) {
        card(t.ui, t.quads, {cx, py + 218.0f, cw, 166.0f}, false);
        const std::string_view note =
            estate      ? "All Zen, Qesh & Stronghold materials have been credited to your Citadel."
            : v.success ? "All currency & progression rewards have been credited to your hero."
                        : "Retreat or timeout incurs zero key penalty \xE2\x80\x94 adjust gear and retry anytime!";
        t.fit_centred(note, cx + cw / 2.0f, py + 301.0f, cw - 28.0f, 0, 10.6f, kLootMuted);
        return;
    }
    const float cell_w = (cw - 10.0f) / 2.0f;
    for (size_t i = 0; i < shown; ++i) {
        const UiRect cell{cx + static_cast<float>(i % 2) * (cell_w + 10.0f),
                          py + 218.0f + static_cast<float>(i / 2) * 59.0f, cell_w, 52.0f};
        draw_spoil(t, loot_spoil_view(report.reward_rows[i]), i, cell, false, cursor);
    }
}

}  // namespace

void loot_texts(LootTexts& out, const RunReport& report, uint16_t merged) {
    const LootResultView v = loot_result_view(report);
    const bool estate = loot_is_estate(report);
    const bool expedition = loot_is_expedition(report);
    out.chrome_title = expedition ? "Expedition Spoils Returned"
                       : estate   ? "Stronghold Tribute Vault"
                       : v.success ? "Sanctuary Victory & Spoils"
                                   : "Challenge Ended";
    if (expedition) {
        out.headline = "EXPEDITION COMPLETE";
    } else if (estate) {
        out.headline = "TRIBUTE CLAIMED";
    } else if (merged > 1) {
        out.headline = format_on_stack(out.headline_buf, "INSTANT SWEEP (X{})", merged);
    } else if (v.stars == 1) {
        out.headline = "1-STAR CLEAR";
    } else if (v.stars == 2) {
        out.headline = "2-STAR CLEAR";
    } else if (v.stars == 3) {
        out.headline = "3-STAR MASTER";
    } else {
        out.headline = "NO KEY CONSUMED";
    }
    out.name_line = upper_into(out.upper_buf, report.report_text_1);
    if (merged > 1) out.name_line = format_on_stack(out.name_buf, "{}  (X{})", out.name_line, merged);
    out.subtitle = report.report_text_2;
    if (v.elapsed_seconds != 0)
        out.subtitle = format_on_stack(out.subtitle_buf, "{}  \xE2\x80\xA2  Time {:02}:{:02}", out.subtitle,
                                       v.elapsed_seconds / 60, v.elapsed_seconds % 60);
    out.spoils_heading = v.jewel_bank ? "VIP PORTABLE JEWEL BANK  \xE2\x80\xA2  ALL JEWELS AUTO-DEPOSITED"
                         : estate     ? "COLLECTED STRONGHOLD SPOILS"
                                      : "SPOILS OF VICTORY";
}

void loot_spoil_texts(LootSpoilTexts& out, const LootSpoilView& spoil) {
    out.name = spoil.level != 0 ? format_on_stack(out.name_buf, "{} +{}", spoil.name, spoil.level)
                                : format_on_stack(out.name_buf, "{}", spoil.name);
    out.count = format_on_stack(out.count_buf, "x{}", spoil.count);
}

LootResultView loot_result_view(const RunReport& report) {
    LootResultView v;
    v.success = report.merge_flag;
    v.stars = report.report_byte_a;
    v.elapsed_seconds = report.report_u32_a;
    v.jewel_bank = report.report_flag_1;
    v.next_tier_flag = report.report_flag_2;
    v.retry_flag = report.report_flag_3;
    v.action_argument = report.report_byte_b;
    v.next_tier = report.report_byte_c;
    return v;
}

LootSpoilView loot_spoil_view(const RewardRow& row) {
    return {row.name, row.row_text_1, row.count == 0 ? 1u : row.count, row.row_flag, row.row_byte};
}

bool loot_is_estate(const RunReport& report) { return ascii_iequals(report.kind, "estate"); }

bool loot_is_expedition(const RunReport& report) {
    return loot_is_estate(report) && report.report_text_1.find("Expedition") != std::string::npos;
}

LootVisibility loot_visibility(const UiState& ui, const RunReport* report) {
    if (!report || ui.auth.on_account_screens) return LootVisibility::Hidden;
    if (!loot_is_estate(*report) || loot_is_expedition(*report)) return LootVisibility::Modal;
    if (report->report_id != 0 && report->report_id == ui.actions.estate_last_result) return LootVisibility::Hidden;
    if (ui.actions.loot_reveal || ui.estate_open || ui.world_content_open) return LootVisibility::Toast;
    return LootVisibility::Modal;
}

std::string_view loot_footer_kind(std::string_view kind) {
    for (const std::string_view known : {kKindAbyss, kKindEstate, kKindBastion, kKindTrials})
        if (ascii_iequals(kind, known)) return known;
    return {};
}

uint8_t loot_retry_tier(bool next_tier_flag, uint8_t next_tier) {
    const uint8_t tier = next_tier_flag && next_tier > 0 ? static_cast<uint8_t>(next_tier - 1) : next_tier;
    return std::max<uint8_t>(tier, 1);
}

std::optional<LootSweep> loot_sweep_again(const UiState& ui, const WorldState& world, std::string_view footer_kind) {
    const GameActionUiState& a = ui.actions;
    const bool vip = world.local_player.vip;
    if (footer_kind == kKindTrials) {
        // The synced counters: vip is trials_vip, trials_byte the daily sweep used, bonus tickets the ticket entries.
        const ContentCounters& c = world.content.content_counters;
        const uint8_t d = std::min<uint8_t>(a.trials_selection, 2);
        const uint8_t tier = std::min<uint8_t>(a.trials_tier == 0 ? 1 : a.trials_tier, 10);
        const bool open = c.vip || vip || c.trials_byte == 0;
        const uint32_t bag[3] = {c.key_items_in_bag_0, c.key_items_in_bag_1, c.key_items_in_bag_2};
        const uint32_t vault[3] = {c.key_items_in_vault_0, c.key_items_in_vault_1, c.key_items_in_vault_2};
        const bool allowed = c.free_keys_left != 0
                                 ? open
                                 : uint64_t{bag[d]} + vault[d] > 0 && open && c.bonus_tickets_used < c.bonus_tickets_per_day;
        if (!allowed) return std::nullopt;
        return LootSweep{d, tier};
    }
    if (footer_kind == kKindBastion) {
        const ContentAux& b = world.content.content_aux;
        const uint8_t tier = std::min<uint8_t>(a.bastion_selection == 0 ? 1 : a.bastion_selection, 10);
        const bool allowed = b.free_entries_left != 0 ||
                             (uint64_t{b.order_items_in_bag} + b.order_items_in_vault > 0 &&
                              b.bonus_orders_used < b.bonus_orders_per_day);
        if (!allowed) return std::nullopt;
        return LootSweep{0, tier};
    }
    if (footer_kind == kKindAbyss) {
        // The rift codex: vip is rift_vip, daily_flag the raid used, bonus sigils the sigil allowance.
        const RiftCodex& r = world.content.rift_codex;
        const uint8_t tier = std::min<uint8_t>(a.rift_selection == 0 ? 1 : a.rift_selection, 15);
        const bool sigils = uint64_t{r.sigil_items_in_bag} + r.sigil_items_in_vault > 0 &&
                            r.bonus_sigils_used < r.bonus_sigils_per_day;
        bool allowed = false;
        if (r.vip || vip) {
            allowed = r.free_entries_left != 0 || sigils;
        } else if (r.daily_flag == 0) {
            allowed = r.free_entries_left != 0 || sigils;
        }
        if (!allowed) return std::nullopt;
        return LootSweep{0, tier};
    }
    return std::nullopt;
}

void loot_footer_layout(LootFooter& out, const UiState& ui, const WorldState& world, const RunReport& report,
                        float cx, float cw, float py, float ph) {
    out.count = 0;
    const LootResultView v = loot_result_view(report);
    const std::string_view kind = loot_footer_kind(report.kind);
    const float y = py + ph - 60.0f;
    float x = cx;
    const auto add = [&](float w, std::string_view label, LootButtonStyle style, float size, UiAction action) {
        out.buttons[out.count++] = LootButton{{x, y, w, 42.0f}, label, style, size, std::move(action)};
    };
    const bool sweep_road = !loot_is_estate(report) && v.elapsed_seconds == 0 && v.success &&
                            ui.world_content_open &&
                            (kind == kKindTrials || kind == kKindBastion || kind == kKindAbyss);
    if (sweep_road) {
        if (const auto sweep = loot_sweep_again(ui, world, kind)) {
            add(214.0f, "SWEEP AGAIN (+STACK SPOILS)", LootButtonStyle::AccentSelected, 10.6f,
                make_ui_action(UiActionKind::ContentAction, UiArgContent{kind, "SWEEP", 0, sweep->a, sweep->b, 0, 0}));
            x += 224.0f;
        }
    } else if (!kind.empty()) {
        // A kind the footer does not know gets no verb: sending it as another content would ask for
        // a run the player did not play.
        if (v.next_tier_flag) {
            add(200.0f, format_on_stack(out.next_label, "NEXT TIER ({})", v.next_tier), LootButtonStyle::Plain, 10.6f,
                make_ui_action(UiActionKind::ContentAction,
                               UiArgContent{kind, "NEXT_TIER", 0, v.action_argument, v.next_tier, 0, 0}));
            x += 208.0f;
        }
        if (v.retry_flag) {
            add(132.0f, "RETRY RUN", LootButtonStyle::Accent, 10.6f,
                make_ui_action(UiActionKind::ContentAction,
                               UiArgContent{kind, "RETRY", 0, v.action_argument,
                                            loot_retry_tier(v.next_tier_flag, v.next_tier), 0, 0}));
            x += 140.0f;
        }
    }
    const float w = std::max(cx + cw - x, 140.0f);
    x = cx + cw - w;
    add(w, "COLLECT & CLOSE", LootButtonStyle::Plain, 11.0f, make_ui_action(UiActionKind::LootResultsClose));
}

UiRect loot_panel_rect(float screen_w, float screen_h, const RunReport& report) {
    float w = kPanelW, h = kPanelH;
    if (report.extra) {
        const RiftReportGeometry g = rift_report_geometry(screen_w, screen_h, report.reward_rows.size(), *report.extra);
        w = g.panel_w;
        h = g.panel_h;
    }
    return {std::max(std::round((screen_w - w) / 2.0f), 12.0f), std::max(std::round((screen_h - h) / 2.0f), 12.0f), w,
            h};
}

void ui_panel_loot_results(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                           glm::vec2 cursor) {
    const auto& pending = world.content.run_report;
    const RunReport* report = pending ? &*pending : nullptr;
    switch (loot_visibility(ui, report)) {
    case LootVisibility::Hidden: return;
    case LootVisibility::Toast: estate_raise_tribute_toast(ui.actions, *report, world.clock.monotonic_ns()); return;
    case LootVisibility::Modal: break;
    }
    const LootResultView v = loot_result_view(*report);
    const UiRect panel = loot_panel_rect(screen_w, screen_h, *report);

    if (ui.estate_open || ui.world_content_open) {
        const UiRect screen{0.0f, 0.0f, screen_w, screen_h};
        fill(ui, quads, screen, glm::vec4(0.03f, 0.03f, 0.04f, 0.7f));
        add_region(regions, make_ui_action(UiActionKind::LootResultsClose), screen);
        std::erase_if(ui.item_icon_queue, [](const ItemIcon3d& i) { return i.cursor == 0; });
    } else {
        std::erase_if(ui.item_icon_queue, [&](const ItemIcon3d& i) { return i.cursor == 0 && overlaps(i, panel); });
    }

    LootTexts texts;
    loot_texts(texts, *report, world.content.report_merge_count);
    ui_draw_window_chrome(ui, quads, regions, blockers, panel, texts.chrome_title, make_ui_action(UiActionKind::LootResultsClose),
                          cursor);
    const float cx = panel.x + 20.0f, cw = panel.w - 40.0f, py = panel.y, ph = panel.h;
    LootText t{ui, quads};
    draw_band(t, *report, v, texts, cx, cw, py);
    draw_tiles(t, *report, cx, cw, py);
    draw_spoils(t, *report, v, texts.spoils_heading, cx, cw, py, cursor);
    if (report->extra) {
        const RiftReportGeometry g = rift_report_geometry(screen_w, screen_h, report->reward_rows.size(), *report->extra);
        ui_draw_rift_report(ui, quads, world, *report->extra, g, cx, cw, py, screen_w, screen_h, cursor);
    }

    fill(ui, quads, {cx, std::round(py + ph - 72.0f), cw, 1.0f}, glm::vec4(0.245f, 0.225f, 0.2f, 0.88f));
    LootFooter footer;
    loot_footer_layout(footer, ui, world, *report, cx, cw, py, ph);
    for (size_t i = 0; i < footer.count; ++i) {
        const LootButton& b = footer.buttons[i];
        if (b.style == LootButtonStyle::Plain) {
            ui_button(ui, quads, regions, b.rect, b.label, b.label_size, b.action, cursor);
        } else {
            ui_button_accent(ui, quads, regions, b.rect, b.label, b.style == LootButtonStyle::AccentSelected,
                             b.label_size, b.action, cursor);
        }
    }
}

}  // namespace zo
