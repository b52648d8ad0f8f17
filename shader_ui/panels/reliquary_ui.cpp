#include "shader_ui/panels/reliquary_ui.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::string_view kOddsLine = "80.0% Common · 16.0% Rare · 3.2% Mythic · 0.8% ★";
constexpr std::string_view kHeaderNoJackpot = "VARNETH TAVERN TABLE  ·  PROVABLY WEIGHTED HOUSE ODDS";
constexpr std::string_view kRandomClass = "Random Class";
constexpr float kReelCellWidth = 104.0f;
constexpr float kReelPitch = 112.0f;
constexpr float kReelHeight = 144.0f;
constexpr float kReelStart = 2.5f;
constexpr float kMaxLandingOffset = 0.38f;

constexpr glm::vec4 kTierColours[4] = {
    {0.62f, 0.66f, 0.72f, 1.0f},  // common
    {0.36f, 0.66f, 1.00f, 1.0f},  // rare
    {0.78f, 0.46f, 1.00f, 1.0f},  // mythic
    {1.00f, 0.80f, 0.30f, 1.0f},  // jackpot
};
constexpr glm::vec4 kCaseAccents[6] = {
    {0.86f, 0.70f, 0.38f, 1.0f}, {0.84f, 0.42f, 0.36f, 1.0f}, {0.40f, 0.78f, 0.62f, 1.0f},
    {0.42f, 0.70f, 0.98f, 1.0f}, {0.78f, 0.52f, 0.96f, 1.0f}, {1.00f, 0.82f, 0.34f, 1.0f},
};
constexpr glm::vec4 kPanelFill{0.07f, 0.065f, 0.06f, 0.92f};
constexpr glm::vec4 kMuted{0.70f, 0.66f, 0.60f, 1.0f};

glm::vec4 tier_colour(uint8_t tier) { return kTierColours[std::min<uint8_t>(tier, 3)]; }
glm::vec4 with_alpha(glm::vec4 c, float a) { return {c.r, c.g, c.b, a}; }

float finite_or_zero(float v) { return std::isfinite(v) ? v : 0.0f; }

bool inside(UiRect r, glm::vec2 p) { return p.x >= r.x && p.x < r.x + r.w && p.y >= r.y && p.y < r.y + r.h; }

int64_t shown_amount(int64_t v) { return v < 1 ? 0 : v; }

std::string_view rarity_pool(uint8_t tier) {
    switch (tier) {
        case 1: return "Rare Supply Pool (16.00%)";
        case 2: return "Mythic Relic Pool (3.20%)";
        case 3: return "★ Immortal Jackpot Pool (0.80%)";
        default: return "Common Tavern Pool (80.00%)";
    }
}

std::string_view class_badge(uint8_t tier) {
    if (tier >= 3) return "★★ 7-CLS";
    if (tier == 2) return "★ 7-CLS";
    return "7-CLS";
}

// The spin result of the selected case, or none (a result for another case leaves the reel idle).
const S6UnboxResult* result_for(const S6ReliquarySync& r, const S6ReliquaryCase& c) {
    if (!r.last_unbox || r.last_unbox->unbox_byte_a != c.case_index) return nullptr;
    return &*r.last_unbox;
}

void fill(UiState& ui, std::vector<UiQuad>& quads, UiRect r, glm::vec4 colour, glm::vec4 border = {}, float bw = 0.0f) {
    ui_push_solid_quad_params(ui, quads, r, colour, border, bw);
}

void draw_detail_card(UiState& ui, const ReliquaryDropView& drop, float screen_w, float screen_h, glm::vec2 cursor) {
    const auto rows = reliquary_detail_rows(drop);
    float tx = cursor.x + 18.0f;
    if (tx + 340.0f > screen_w) tx = cursor.x - 312.0f - 18.0f;
    tx = std::max(28.0f, std::min(tx, screen_w - 342.0f));
    const float h = 68.0f + 12.0f + 20.0f * static_cast<float>(rows.size());
    const float y = std::max(16.0f, std::min(cursor.y - h / 2.0f, screen_h - h - 16.0f));
    const UiRect frame{std::round(tx - 24.0f), std::round(y), 360.0f, h};
    const glm::vec4 accent = tier_colour(drop.tier);
    std::vector<UiQuad>& top = ui.top_layer_quads;
    fill(ui, top, frame, {0.05f, 0.05f, 0.06f, 0.96f}, with_alpha(accent, 0.9f), 1.5f);
    fill(ui, top, {frame.x, frame.y, frame.w, 3.0f}, accent);
    ui_draw_text_fit(ui, top, drop.name, tx, frame.y + 26.0f, 312.0f, 1, 14.0f, accent, false);
    ui_draw_text_fit(ui, top, rarity_pool(drop.tier), tx, frame.y + 48.0f, 312.0f, 0, 10.5f, kMuted, false);
    fill(ui, top, {tx, frame.y + 64.0f, 312.0f, 1.0f}, with_alpha(accent, 0.45f));
    float ry = frame.y + 68.0f + 12.0f;
    for (const auto& [label, value] : rows) {
        ui_draw_text_fit(ui, top, label, tx, ry, 110.0f, 0, 10.4f, kMuted, false);
        ui_draw_text_fit(ui, top, value, tx + 114.0f, ry, 198.0f, 1, 10.4f, kUiLight, false);
        ry += 20.0f;
    }
}

}  // namespace

ReliquaryDropView reliquary_drop_view(const S6CaseReward& r) {
    ReliquaryDropView d;
    d.name = r.reward_name;
    d.code = r.reward_i32_a;
    d.odds = r.reward_u16_a;
    d.tier = r.rarity;
    // Item type ids are kind x 100 + index.
    d.item_kind = static_cast<uint8_t>(std::clamp(r.reward_i32_a / 100, 0, 255));
    d.level = r.reward_byte_b;
    d.skill = r.reward_flag_a;
    d.luck = r.reward_flag_b;
    d.option = r.reward_byte_c;
    d.excellent = r.reward_byte_d;
    d.ancient = r.reward_byte_e != 0;
    d.sockets = r.reward_byte_f;
    d.class_field = r.reward_text_c;
    return d;
}

UiRect reliquary_window_rect(float screen_w, float screen_h) {
    const float w = std::clamp(screen_w - 24.0f, 760.0f, 924.0f);
    const float h = std::clamp(screen_h - 24.0f, 560.0f, 640.0f);
    return {std::max(std::round((screen_w - w) / 2.0f), 12.0f), std::max(std::round((screen_h - h) / 2.0f), 12.0f), w, h};
}

std::string reliquary_odds_text(uint16_t raw) {
    const uint16_t o = std::min<uint16_t>(raw, 10000);
    if (o >= 100 && o % 10 == 0) return fmt::format("{:.1f}%", o / 100.0);
    return fmt::format("{:.2f}%", o / 100.0);
}

uint16_t reliquary_pity_threshold(uint16_t raw) { return raw < 26 ? 25 : raw; }

uint16_t reliquary_pity_counter(const S6ReliquarySync& reliquary, uint8_t case_number) {
    const uint16_t counter = case_number < reliquary.reliquary_u16s.size() ? reliquary.reliquary_u16s[case_number]
                                                                          : reliquary.pity_a;
    return std::min(counter, reliquary_pity_threshold(reliquary.pity_b));
}

std::string reliquary_card_name(std::string_view name) {
    constexpr std::string_view kCase = " Case";
    constexpr std::string_view kVault = " Vault";
    if (name.ends_with(kCase)) name.remove_suffix(kCase.size());
    if (name.ends_with(kVault)) name.remove_suffix(kVault.size());
    return std::string(name);
}

std::optional<size_t> reliquary_selected_index(const UiState& ui, const WorldState& world) {
    const size_t count = std::min(world.s6.reliquary.cases.size(), kReliquaryMaxCases);
    if (count == 0) return std::nullopt;
    return std::min<size_t>(ui.reliquary_selected_case, count - 1);
}

ReliquaryOpenButton reliquary_open_button(bool rolling, bool game_master, const S6ReliquaryCase& c, int64_t qesh,
                                          int64_t vardocoin) {
    if (rolling) return {"ROLLING RELIQUARY...", false, true};
    if (game_master) return {"OPEN CASE — FREE (GM)", true, false};
    const int64_t price = shown_amount(c.price);
    const std::string amount = ui_format_thousands(static_cast<uint64_t>(price));
    if (c.currency == 1) return {fmt::format("OPEN CASE — {} VC", amount), shown_amount(vardocoin) >= price, false};
    return {fmt::format("OPEN CASE — {} QESH", amount), shown_amount(qesh) >= price, false};
}

float reliquary_reel_position(float landing_offset, float elapsed, float spin_seconds, bool rolling) {
    const float landing =
        kReliquaryLandingCell + std::clamp(finite_or_zero(landing_offset), -kMaxLandingOffset, kMaxLandingOffset);
    if (!rolling) return landing;
    const float spin = std::max(finite_or_zero(spin_seconds), 0.25f);
    const float t = std::clamp(finite_or_zero(elapsed) / spin, 0.0f, 1.0f);
    return kReelStart + (landing - kReelStart) * (1.0f - std::pow(1.0f - t, 5.0f));
}

float reliquary_reel_cell_x(size_t index, float position, float centre_x) {
    return std::round((static_cast<float>(index) - position) * kReelPitch + centre_x - kReelCellWidth / 2.0f);
}

std::vector<std::pair<std::string, std::string>> reliquary_detail_rows(const ReliquaryDropView& d) {
    std::vector<std::pair<std::string, std::string>> rows;
    rows.emplace_back("Drop Probability",
                      fmt::format("{} ({} / 10,000)", reliquary_odds_text(d.odds), std::min<uint16_t>(d.odds, 10000)));
    rows.emplace_back("Rarity Tier", std::string(rarity_pool(d.tier)));
    if (d.class_field == kRandomClass) rows.emplace_back("Class Pool", "Random Class (All 7 — Marketable)");
    if (d.level > 0 || d.luck || d.option > 0) {
        std::vector<std::string> parts;
        if (d.level > 0) parts.push_back(fmt::format("+{}", d.level));
        if (d.skill) parts.emplace_back("+Skill");
        if (d.luck) parts.emplace_back("+Luck");
        if (d.option > 0) {
            if (d.item_kind == 11) parts.push_back(fmt::format("+{} Def Rate", 5 * d.option));
            else if (d.item_kind == 19) parts.push_back(fmt::format("+{}% Rec", d.option));
            else parts.push_back(fmt::format("+{} Opt", 4 * d.option));
        }
        rows.emplace_back("Attributes", fmt::format("{}", fmt::join(parts, "  ")));
    }
    const int excellent = std::popcount(d.excellent);
    if (excellent > 1) rows.emplace_back("Excellent", "2x Excellent Options Rolled");
    else if (excellent == 1) rows.emplace_back("Excellent", "1–2x Random Excellent Options");
    if (d.ancient) rows.emplace_back("Ancient Set", "Awakened Stamina & Set Bonus");
    if (d.sockets > 0) rows.emplace_back("Open Sockets", fmt::format("{} Empty Seed Sphere Slots", d.sockets));
    return rows;
}

bool reliquary_apply_action(UiState& ui, WorldState& world, const UiAction& action) {
    switch (action.kind) {
        case UiActionKind::ReliquaryClose:
            ui.reliquary_open = false;
            ui.reliquary_revealing = false;
            return true;
        case UiActionKind::ReliquarySelectCase:
            if (ui.reliquary_revealing) return true;
            if (const auto* arg = std::get_if<UiArgU8>(&action.args))
                ui.reliquary_selected_case = std::min<uint8_t>(arg->value, kReliquaryMaxCases - 1);
            return true;
        case UiActionKind::ReliquaryToggleFastSpin:
            if (!ui.reliquary_revealing) ui.reliquary_fast_spin = !ui.reliquary_fast_spin;
            return true;
        case UiActionKind::ReliquaryOpenCase: {
            if (ui.reliquary_revealing) return true;
            const auto index = reliquary_selected_index(ui, world);
            if (!index) return true;
            S6ActionPayload payload;
            payload.case_open = S6CaseOpen{world.s6.reliquary.cases[*index].case_key, 1};
            ws_s6_action(world, std::move(payload));
            return true;
        }
        default: return false;
    }
}

void reliquary_update_reveal(UiState& ui, const WorldState& world, float dt) {
    const auto& unbox = world.s6.reliquary.last_unbox;
    if (unbox && unbox->unbox_id != 0 && static_cast<uint32_t>(unbox->unbox_id) != ui.reliquary_result_id) {
        ui.reliquary_result_id = static_cast<uint32_t>(unbox->unbox_id);
        ui.reliquary_elapsed = 0.0f;
        ui.reliquary_duration = ui.reliquary_fast_spin ? kReliquaryFastSpinSeconds : kReliquarySpinSeconds;
        ui.reliquary_revealing = ui.reliquary_open;
    }
    if (!ui.reliquary_revealing) return;
    ui.reliquary_elapsed += std::isfinite(dt) ? std::max(dt, 0.0f) : 0.0f;
    if (ui.reliquary_elapsed >= ui.reliquary_duration) ui.reliquary_revealing = false;
}

void ui_panel_reliquary(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                        glm::vec2 cursor) {
    if (!ui.reliquary_open) return;
    const UiRect win = reliquary_window_rect(screen_w, screen_h);
    ui_draw_window_chrome(ui, quads, regions, blockers, win, kReliquaryTitle, make_ui_action(UiActionKind::ReliquaryClose),
                          cursor);
    const float cx = win.x + 18.0f;
    const float content_w = win.w - 36.0f;
    const S6ReliquarySync& rq = world.s6.reliquary;
    const bool rolling = ui.reliquary_revealing;
    const auto selected = reliquary_selected_index(ui, world);
    if (!selected) {
        ui_draw_text_fit_centered(ui, quads, kReliquarySyncing, win.x + win.w / 2.0f, win.y + win.h / 2.0f, content_w,
                                  1, 14.0f, kMuted, false);
        return;
    }
    const S6ReliquaryCase& sel = rq.cases[*selected];

    // Header strip.
    const float hy = win.y + 44.0f;
    fill(ui, quads, {cx, hy, content_w, 32.0f}, kPanelFill, kUiHairline, 1.0f);
    const std::string balances =
        fmt::format("QESH: {}    ·    VARDOCOIN: {} VC", ui_format_thousands(static_cast<uint64_t>(shown_amount(world.local_player.qesh))),
                    ui_format_thousands(static_cast<uint64_t>(shown_amount(world.local_player.vcoin))));
    const float balance_w = std::min(content_w * 0.5f, 360.0f);
    ui_draw_text_fit(ui, quads, balances, cx + 10.0f, hy + 16.0f, balance_w, 1, 10.8f, kUiGold, false);
    const UiRect fast{win.x + win.w - 24.0f - 128.0f, hy + 3.0f, 128.0f, 26.0f};
    ui_framed_button(ui, quads, regions, fast, ui.reliquary_fast_spin ? "FAST SPIN: ON" : "FAST SPIN: OFF", 10.0f,
                     ui.reliquary_fast_spin ? 6 : 7, !rolling, make_ui_action(UiActionKind::ReliquaryToggleFastSpin),
                     cursor);
    const float middle_left = cx + 10.0f + balance_w + 12.0f;
    const float middle_w = fast.x - 12.0f - middle_left;
    if (middle_w >= 120.0f) {
        const std::string jackpot = rq.recent_jackpots.empty() || rq.recent_jackpots.back().empty()
                                        ? std::string(kHeaderNoJackpot)
                                        : fmt::format("RECENT JACKPOT: {}", rq.recent_jackpots.back());
        ui_draw_text_fit_right(ui, quads, jackpot, fast.x - 12.0f, hy + 16.0f, middle_w, 0, 10.0f, kMuted);
    }

    // Case cards: three in each half.
    const float card_y = win.y + 84.0f;
    const float half = std::floor((content_w - 12.0f) / 2.0f);
    const float card_w = std::floor((half - 12.0f) / 3.0f);
    const size_t shown = std::min(rq.cases.size(), kReliquaryMaxCases);
    for (size_t i = 0; i < shown; ++i) {
        const S6ReliquaryCase& c = rq.cases[i];
        const float hx = cx + (i < 3 ? 0.0f : half + 12.0f);
        const UiRect card{hx + static_cast<float>(i % 3) * (card_w + 6.0f), card_y, card_w, 118.0f};
        const bool hovered = !rolling && inside(card, cursor);
        const glm::vec4 accent = kCaseAccents[i];
        const bool is_selected = i == *selected;
        fill(ui, quads, card, is_selected ? glm::vec4{0.16f, 0.13f, 0.09f, 0.96f} : hovered ? glm::vec4{0.12f, 0.11f, 0.10f, 0.95f} : kPanelFill,
             with_alpha(accent, is_selected ? 1.0f : hovered ? 0.75f : 0.35f), is_selected ? 2.0f : 1.0f);
        ui_draw_text_fit_centered(ui, quads, c.currency == 1 ? "VARDOCOIN" : "QESH CASE", card.x + card.w / 2.0f,
                                  card.y + 11.0f, card.w - 10.0f, 1, 8.6f, accent, false);
        ui_draw_sprite_fit(ui, quads, fmt::format("ui:reliquary_case_{}", i), {card.x + 8.0f, card.y + 20.0f, card.w - 16.0f, 54.0f},
                           1.0f, {1.0f, 1.0f, 1.0f, 1.0f});
        ui_draw_text_fit_centered(ui, quads, reliquary_card_name(c.case_name), card.x + card.w / 2.0f, card.y + 84.0f,
                                  card.w - 10.0f, 1, 10.4f, kUiLight, false);
        const std::string price = ui_format_thousands(static_cast<uint64_t>(shown_amount(c.price)));
        ui_draw_text_fit_centered(ui, quads, c.currency == 1 ? fmt::format("{} VC", price) : fmt::format("{} QESH", price),
                                  card.x + card.w / 2.0f, card.y + 104.0f, card.w - 10.0f, 1, 10.0f, kUiGold, false);
        if (!rolling)
            regions.push_back({make_ui_action(UiActionKind::ReliquarySelectCase, UiArgU8{static_cast<uint8_t>(i)}), card.x,
                               card.y, card.w, card.h});
    }

    // The reel.
    const UiRect reel{cx, card_y + 118.0f + 10.0f, content_w, kReelHeight};
    fill(ui, quads, reel, {0.04f, 0.04f, 0.045f, 0.95f}, kUiHairline, 1.0f);
    const float centre = reel.x + reel.w / 2.0f;
    const S6UnboxResult* result = result_for(rq, sel);
    const size_t drop_count = std::min(sel.rewards.size(), size_t{255});
    std::vector<uint8_t> idle_strip;
    const std::vector<uint8_t>* strip = nullptr;
    float position = 0.0f;
    if (result && !result->unbox_bytes.empty()) {
        strip = &result->unbox_bytes;
        // The records carry no landing offset: the reel lands on the cell's centre.
        position = reliquary_reel_position(0.0f, ui.reliquary_elapsed, ui.reliquary_duration, rolling);
    } else {
        position = finite_or_zero(ui.reliquary_rest_position);
    }
    if (drop_count > 0) {
        // Cells that can be on screen only: the reel is at most ~8 cells wide.
        const float first_f = std::floor(position - reel.w / (2.0f * kReelPitch)) - 1.0f;
        const int64_t first = static_cast<int64_t>(std::max(first_f, 0.0f));
        for (int64_t i = first; i < first + 12; ++i) {
            uint8_t drop_index = 0;
            if (strip) {
                if (static_cast<size_t>(i) >= strip->size()) break;
                drop_index = (*strip)[static_cast<size_t>(i)];
            } else {
                drop_index = static_cast<uint8_t>(static_cast<size_t>(i) % drop_count);
            }
            if (drop_index >= drop_count) continue;
            const float x = reliquary_reel_cell_x(static_cast<size_t>(i), position, centre);
            if (x + kReelCellWidth < reel.x || x > reel.x + reel.w) continue;
            const float left = std::max(x, reel.x + 2.0f);
            const float right = std::min(x + kReelCellWidth, reel.x + reel.w - 2.0f);
            if (right <= left) continue;
            const ReliquaryDropView d = reliquary_drop_view(sel.rewards[drop_index]);
            const glm::vec4 tc = tier_colour(d.tier);
            fill(ui, quads, {left, reel.y + 12.0f, right - left, reel.h - 24.0f}, with_alpha(tc * 0.35f, 0.9f), with_alpha(tc, 0.8f), 1.0f);
            if (right - left >= kReelCellWidth - 1.0f)
                ui_draw_text_fit_centered(ui, quads, d.name, x + kReelCellWidth / 2.0f, reel.y + reel.h - 28.0f,
                                          kReelCellWidth - 8.0f, 1, 9.6f, kUiLight, false);
        }
    }
    fill(ui, quads, {centre - 1.5f, reel.y + 4.0f, 3.0f, reel.h - 8.0f}, kUiGold);
    if (result && !rolling && result->unbox_byte_b < drop_count) {
        const ReliquaryDropView won = reliquary_drop_view(sel.rewards[result->unbox_byte_b]);
        const std::string pill = fmt::format("UNBOXED: {}", won.name);
        const float pw = std::max(160.0f, std::min(ui_measure_text_spaced(ui, 1, 11.0f, pill, 0.0f) + 32.0f, reel.w - 40.0f));
        const UiRect pr{std::round(centre - pw / 2.0f), reel.y + 8.0f, pw, 26.0f};
        fill(ui, quads, pr, {0.05f, 0.05f, 0.05f, 0.92f}, tier_colour(won.tier), 1.5f);
        ui_draw_text_fit_centered(ui, quads, pill, centre, pr.y + 13.0f, pw - 16.0f, 1, 11.0f, tier_colour(won.tier), false);
    }

    // Odds line, pity and the open button.
    const float oy = win.y + 362.0f;
    const UiRect band{cx, oy, 340.0f, 40.0f};
    fill(ui, quads, band, kPanelFill, kUiHairline, 1.0f);
    ui_draw_text_fit_centered(ui, quads, kOddsLine, band.x + band.w / 2.0f, band.y + 20.0f, 324.0f, 1, 10.0f, kUiLight, false);
    const uint16_t threshold = reliquary_pity_threshold(rq.pity_b);
    const uint16_t counter = reliquary_pity_counter(rq, sel.case_index);
    const UiRect open_rect{win.x + win.w - 18.0f - 276.0f, oy, 276.0f, 40.0f};
    const float pity_x = band.x + band.w + 14.0f;
    const float pity_w = std::max(open_rect.x - 14.0f - pity_x, 60.0f);
    ui_draw_text_fit(ui, quads, "MYTHIC+ PITY", pity_x, oy + 10.0f, pity_w * 0.6f, 1, 9.6f, kMuted, false);
    ui_draw_text_fit_right(ui, quads, fmt::format("{} / {}", counter, threshold), pity_x + pity_w, oy + 10.0f, pity_w * 0.4f,
                           1, 9.6f, kUiGold);
    ui_progress_bar(ui, quads, {pity_x, oy + 24.0f, pity_w, 10.0f},
                    static_cast<float>(counter) / static_cast<float>(threshold), {0.78f, 0.46f, 1.0f}, "");
    const ReliquaryOpenButton open =
        reliquary_open_button(rolling, world.local_player.gm, sel, world.local_player.qesh, world.local_player.vcoin);
    ui_framed_button(ui, quads, regions, open_rect, open.label, 11.0f, open.greyed ? 4 : open.enabled ? 0 : 7,
                     open.enabled, make_ui_action(UiActionKind::ReliquaryOpenCase), cursor);

    // Drops.
    const float dy = win.y + 422.0f;
    std::string upper = sel.case_name;
    for (char& ch : upper)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    ui_draw_text_fit(ui, quads, fmt::format("{}  ·  POSSIBLE DROPS & EXACT ODDS", upper), cx, dy, content_w * 0.55f, 1,
                     10.8f, kUiGold, false);
    ui_draw_text_fit_right(ui, quads, fmt::format("OPENED: {}    ·    HOVER ANY ITEM FOR DETAILS", rq.reliquary_u32),
                           cx + content_w, dy, content_w * 0.42f, 0, 9.6f, kMuted);
    const float cell_w = std::floor((content_w - 56.0f) / 8.0f);
    const size_t drops = std::min(sel.rewards.size(), kReliquaryMaxDrops);
    std::optional<ReliquaryDropView> hovered;
    for (size_t i = 0; i < drops; ++i) {
        const ReliquaryDropView d = reliquary_drop_view(sel.rewards[i]);
        const UiRect cell{cx + static_cast<float>(i % 8) * (cell_w + 8.0f), dy + 16.0f + static_cast<float>(i / 8) * 96.0f,
                          cell_w, 88.0f};
        const glm::vec4 tc = tier_colour(d.tier);
        const bool over = inside(cell, cursor);
        fill(ui, quads, cell, with_alpha(tc * (over ? 0.32f : 0.2f), 0.92f), with_alpha(tc, over ? 1.0f : 0.6f), 1.0f);
        ItemIcon3d icon;
        icon.mesh_path = std::string(ui_reward_item_mesh(static_cast<uint32_t>(std::max(d.code, 0))));
        icon.x = cell.x + (cell.w - 38.0f) / 2.0f;
        icon.y = cell.y + 6.0f;
        icon.w = 38.0f;
        icon.h = 38.0f;
        icon.spin_phase = 0.2f + 0.53f * static_cast<float>(i);
        icon.tier = d.tier;
        ui.item_icon_queue.push_back(std::move(icon));
        ui_draw_text_fit_centered(ui, quads, d.name, cell.x + cell.w / 2.0f, cell.y + 56.0f, cell.w - 8.0f, 1, 9.0f,
                                  kUiLight, false);
        ui_draw_text_fit_centered(ui, quads, reliquary_odds_text(d.odds), cell.x + cell.w / 2.0f, cell.y + 74.0f,
                                  cell.w - 8.0f, 1, 9.6f, tc, false);
        if (d.class_field == kRandomClass)
            ui_draw_text_fit_right(ui, quads, class_badge(d.tier), cell.x + cell.w - 4.0f, cell.y + 9.0f, cell.w * 0.6f, 1,
                                   8.0f, tc);
        if (over) hovered = d;
    }
    if (hovered) draw_detail_card(ui, *hovered, screen_w, screen_h, cursor);
}

}  // namespace zo
