#include "shader_ui/panels/estate_ui/estate_window.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/chat/chat_panel.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"
#include "shader_ui/panels/estate_ui/estate_production.h"
#include "shader_ui/panels/estate_ui/estate_tab_bodies.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr uint64_t kEstateResultToastNs = 6'000'000'000ull;
constexpr uint64_t kEstateForgeToastNs = 5'000'000'000ull;
constexpr size_t kEstateTextCap = 256;  // longest title or message measured
constexpr std::string_view kEstateForgeTitle = "CHAOS TALISMAN FORGED  \xE2\x80\xA2  ADDED TO INVENTORY [I]";
constexpr std::string_view kEstateBrewTitle = "ELIXIR BREWED  \xE2\x80\xA2  ADDED TO INVENTORY [I]";
constexpr std::string_view kEstateJoin = "   \xC2\xB7   ";

std::string_view estate_capped(std::string_view s) { return s.substr(0, std::min(s.size(), kEstateTextCap)); }

std::string_view estate_trim(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ') s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
}

bool estate_iequals(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x | 0x20) == (y | 0x20) && std::isalpha(static_cast<unsigned char>(x)) ==
                                                      std::isalpha(static_cast<unsigned char>(y));
           });
}

uint64_t estate_non_negative(int64_t v) { return v > 0 ? static_cast<uint64_t>(v) : 0; }

UiQuad estate_flat_quad(const UiState& ui, UiRect r, glm::vec4 color) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = color;
    return q;
}

struct EstateText {
    UiState& ui;
    std::vector<UiQuad>& quads;
    float baseline(uint8_t style, float size, float cy) const { return ui_text_baseline_for_centre(ui, style, size, cy); }
    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text(ui, quads, t, x, baseline(style, size, cy), style, size, c, kGlyphPlain);
    }
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, baseline(style, size, cy), style, size, spacing, c, kGlyphPlain);
    }
    float width(std::string_view t, uint8_t style, float size) const {
        return ui_measure_text(ui.text_atlas, style, size, t);
    }
};

}  // namespace

uint32_t estate_feast_seconds(const EstateState& estate) { return estate.timer_seconds; }
uint16_t estate_tribute_bonus(const EstateState& estate) { return estate.estate_u16_a; }
bool estate_vip_byte(const EstateState& estate) { return estate.estate_byte_b != 0; }

uint8_t estate_kind_tier(const EstateState& estate, uint8_t kind) {
    for (const EstateBuilding& row : estate.buildings) {
        if (row.building_id == kind) return std::max<uint8_t>(row.tier, 1);
    }
    return 1;
}

uint16_t estate_global_tribute_bonus(const EstateState& estate) {
    const uint16_t stored = estate_tribute_bonus(estate);
    return stored != 0 ? stored : static_cast<uint16_t>(4 * estate_kind_tier(estate, 5));
}

EstatePageLayout estate_page_layout(float screen_w, float screen_h) {
    EstatePageLayout l;
    l.margin = screen_w >= 2200.0f ? 30.0f : screen_w >= 1600.0f ? 22.0f : 18.0f;
    l.page_w = std::max(screen_w - 2.0f * l.margin, 900.0f);
    l.page_h = std::max(screen_h - 78.0f - l.margin, 520.0f);
    l.close_x = std::round(l.margin + l.page_w - 36.0f);
    return l;
}

uint8_t estate_shown_tab(uint8_t stored) { return std::min<uint8_t>(stored, 4); }

std::string_view estate_tab_label(uint8_t tab, bool expedition_alert) {
    switch (estate_shown_tab(tab)) {
    case 0: return "FACILITIES";
    case 1: return "GOBLIN CREW";
    case 2: return expedition_alert ? "EXPEDITIONS (!)" : "EXPEDITIONS";
    case 3: return "APOTHECARY & FORGE";
    default: return "DECREES & RESEARCH";
    }
}

bool estate_expedition_alert(const EstateState& estate) {
    return std::any_of(estate.expeditions.begin(), estate.expeditions.end(),
                       [](const EstateExpedition& e) { return e.countdown_seconds == 0; });
}

void estate_raise_tribute_toast(GameActionUiState& a, const RunReport& report, uint64_t now_ns) {
    if (report.report_id != 0) a.estate_last_result = report.report_id;
    a.loot_reveal = false;
    std::string message;
    const auto part = [&](std::string_view p) {
        if (!message.empty()) message += kEstateJoin;
        message += p;
    };
    std::array<char, 32> n{};
    if (report.total_1 >= 1) part(fmt::format("+{} Zen", ui_format_thousands_into(n, estate_non_negative(report.total_1))));
    if (report.total_2 >= 1) part(fmt::format("+{} Qesh", ui_format_thousands_into(n, estate_non_negative(report.total_2))));
    const std::string_view detail = estate_trim(estate_capped(report.report_text_2));
    if (!detail.empty()) part(detail);
    if (!report.reward_rows.empty()) part(fmt::format("+{} Item(s)", report.reward_rows.size()));
    if (message.empty()) message = "All Vault tribute credited to your Citadel.";
    const std::string_view title_in = estate_trim(estate_capped(report.report_text_1));
    std::string title = title_in.empty() ? std::string("STRONGHOLD TRIBUTE CLAIMED") : std::string(title_in);
    for (char& c : title) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    a.estate_notice = PendingEstateNotice{std::move(title), std::move(message), now_ns + kEstateResultToastNs};
}

void estate_raise_toasts(GameActionUiState& a, const WorldState& world, uint64_t now_ns) {
    const auto& report = world.content.run_report;
    if (report && estate_iequals(report->kind, "estate") &&
        report->report_text_1.find("Expedition") == std::string::npos &&
        (report->report_id == 0 || report->report_id != a.estate_last_result)) {
        estate_raise_tribute_toast(a, *report, now_ns);
        return;
    }
    const auto& banner = world.center_banner;
    if (!banner || banner->soft != 1 || !(banner->seconds_left > 3.6f)) return;
    const std::string_view text = banner->text;
    const bool forge = text.starts_with("[Chaos Foundry]");
    if (!forge && !text.starts_with("Brewed ")) return;
    if (a.estate_notice && a.estate_notice->body == text) return;
    a.estate_notice = PendingEstateNotice{std::string(forge ? kEstateForgeTitle : kEstateBrewTitle), std::string(text),
                                          now_ns + kEstateForgeToastNs};
}

EstateHoverPlacement estate_hover_card_place(UiState& ui, const EstateHoverCard& card,
                                             std::vector<std::string>& lines, float x, float y, float w, float h,
                                             glm::vec2 cursor) {
    EstateText t{ui, ui.top_layer_quads};
    float n = std::max({t.width(estate_capped(card.title), 1, 13.4f), t.width(estate_capped(card.subtitle), 0, 10.6f),
                        336.0f});
    for (const EstateHoverRow& r : card.rows) {
        n = std::max(n, 28.0f + t.width(estate_capped(r.label), 0, 11.4f) + t.width(estate_capped(r.value), 1, 11.6f));
    }
    EstateHoverPlacement p;
    p.w = std::ceil(ui_safe_clamp(n + 36.0f, 368.0f, std::min(w - 36.0f, 468.0f)));
    lines = chat_wrap_lines(ui, 0, 11.2f, estate_capped(card.description), p.w - 36.0f);
    p.lines = std::max<size_t>(lines.size(), 1);
    p.rows_end = 21.0f * static_cast<float>(std::max<size_t>(card.rows.size(), 1) - 1) + 98.0f;
    p.h = std::ceil(17.5f * static_cast<float>(p.lines - 1) + p.rows_end + 20.0f + 18.0f);
    p.x = std::round(ui_safe_clamp(cursor.x - p.w / 2.0f, x + 20.0f, std::max(x + 20.0f, x + w - p.w - 20.0f)));
    if (cursor.y + 18.0f + p.h <= y + h - 12.0f) {
        p.y = std::round(std::max(cursor.y + 18.0f, y + 52.0f));
    } else {
        p.y = std::round(std::max(cursor.y - p.h - 16.0f, y + 8.0f));
    }
    return p;
}

void estate_draw_hover_card(UiState& ui, const EstateHoverCard& card, float x, float y, float w, float h,
                            glm::vec2 cursor) {
    std::vector<std::string> lines;
    const EstateHoverPlacement p = estate_hover_card_place(ui, card, lines, x, y, w, h, cursor);
    std::vector<UiQuad> q;
    q.reserve(96);
    const glm::vec4 accent{0.863f, 0.694f, 0.361f, 1.0f};
    q.push_back(widget_quad(ui, {p.x - 24.0f, p.y, p.w + 48.0f, p.h}, glm::vec4(0.0f, 23.0f, 58.0f, 0.0f),
                            glm::vec4(1.0f, 1.0f, 1.0f, 0.985f), accent));
    const float rule_w = std::max(p.w - 28.0f, 32.0f);
    q.push_back(widget_quad(ui, {p.x + 14.0f, std::round(std::round(p.y + 58.0f) - 5.5f), rule_w, 11.0f},
                            glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), glm::vec4(0.863f, 0.694f, 0.361f, 0.85f)));
    EstateText t{ui, q};
    const std::string_view title = estate_capped(card.title), subtitle = estate_capped(card.subtitle);
    const float cx = p.x + p.w / 2.0f;
    t.text(title, std::round(cx - t.width(title, 1, 13.4f) / 2.0f), p.y + 20.0f, 1, 13.4f, cool::kWhite);
    t.text(subtitle, std::round(cx - t.width(subtitle, 0, 10.6f) / 2.0f), p.y + 40.0f, 0, 10.6f,
           glm::vec4(0.78f, 0.74f, 0.68f, 0.96f));
    float ry = p.y + 78.0f;
    for (const EstateHoverRow& r : card.rows) {
        t.text(estate_capped(r.label), p.x + 18.0f, ry, 0, 11.4f, glm::vec4(0.76f, 0.72f, 0.66f, 1.0f));
        const std::string_view v = estate_capped(r.value);
        t.text(v, p.x + p.w - 18.0f - t.width(v, 1, 11.6f), ry, 1, 11.6f, r.color);
        ry += 21.0f;
    }
    q.push_back(widget_quad(ui, {p.x + 14.0f, std::round(std::round(p.y + p.rows_end) - 5.5f), rule_w, 11.0f},
                            glm::vec4(0.0f, 26.0f, 0.0f, 0.0f), glm::vec4(0.74f, 0.64f, 0.46f, 0.62f)));
    float ly = p.y + p.rows_end + 20.0f;
    for (const std::string& line : lines) {
        t.text(line, p.x + 18.0f, ly, 0, 11.2f, glm::vec4(0.84f, 0.80f, 0.74f, 1.0f));
        ly += 17.5f;
    }
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), q.begin(), q.end());
}

namespace {

void estate_draw_banner(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                        float w, uint64_t now_ns, glm::vec2 cursor) {
    auto& notice = ui.actions.estate_notice;
    if (!notice) return;
    if (now_ns >= notice->expires_ns) {
        notice.reset();
        return;
    }
    const float bw = std::round(std::min(std::max(w * 0.56f, 440.0f), 680.0f));
    const UiRect r{std::round(x + (w - bw) / 2.0f), std::round(y + 72.0f), bw, 54.0f};
    const bool hovered = ui_point_in(r, cursor);
    quads.push_back(widget_quad(ui, r, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), glm::vec4(0.065f, 0.068f, 0.08f, 0.96f),
                                hovered ? glm::vec4(0.98f, 0.84f, 0.44f, 0.96f) : glm::vec4(0.84f, 0.68f, 0.34f, 0.86f)));
    quads.push_back(estate_flat_quad(ui, {r.x + 1.0f, r.y + 1.0f, 3.5f, 52.0f}, cool::kGold));
    EstateText t{ui, quads};
    t.spaced(estate_capped(notice->title), r.x + 18.0f, r.y + 18.0f, 5, 11.2f, 1.2f, cool::kGold);
    constexpr std::string_view dismiss = "CLICK TO DISMISS";
    t.text(dismiss, r.x + bw - 16.0f - t.width(dismiss, 5, 10.6f), r.y + 18.0f, 5, 10.6f, cool::kGrey);
    ui_draw_text_fit(ui, quads, estate_capped(notice->body), r.x + 18.0f, r.y + 38.0f, bw - 36.0f, 5, 12.6f,
                     cool::kWhite, true);
    add_region(regions, make_ui_action(UiActionKind::StrongholdDismissNotice), r);
}

UiAction estate_content_action(std::string_view sub) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"ESTATE", sub, 0, 0, 0, 0, 0});
}

}  // namespace

void estate_draw_header(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                        float w, const WorldState& world, uint16_t tribute_bonus, bool vip, glm::vec2 cursor,
                        std::optional<EstateHoverCard>& hover) {
    const EstateState& e = world.content.estate;
    EstateText t{ui, quads};
    std::array<char, 32> a{}, b{}, c{};
    std::array<char, 96> buf{};
    quads.push_back(widget_quad(ui, {x, y, w, 46.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));

    // Tribute vault.
    const UiRect vault{x + w - 430.0f, y + 7.0f, 196.0f, 32.0f};
    const bool can_claim = e.vault_fill_pct != 0 || e.pending_zen > 0 || e.pending_stone != 0 || e.pending_timber != 0;
    const std::string_view claim = format_on_stack(buf, "CLAIM TRIBUTE ({}%)", e.vault_fill_pct);
    if (can_claim) {
        ui_button(ui, quads, regions, vault, claim, 11.8f, estate_content_action("HARVEST"), cursor);
    } else {
        ui_tab_button(ui, quads, regions, vault, claim, false, true, 11.2f, make_ui_action(UiActionKind::NoAction),
                      cursor);
    }
    if (ui_point_in(vault, cursor)) {
        EstateHoverCard card{"STRONGHOLD TRIBUTE VAULT", "COLLECT ALL STORED YIELDS & EXP BANK", {}, {}};
        card.rows.push_back({fmt::format("+{} Zen  \xC2\xB7  +{} Qesh", ui_format_thousands_into(a, estate_non_negative(e.pending_zen)),
                                         ui_format_thousands_into(b, estate_non_negative(e.pending_qesh))),
                             "Pending Wealth", cool::kWarm});
        card.rows.push_back({fmt::format("+{} Stone  \xC2\xB7  +{} Timber  \xC2\xB7  +{} Iron", e.pending_stone,
                                         e.pending_timber, e.pending_iron),
                             "Pending Materials", cool::kPale});
        card.rows.push_back({fmt::format("{}% Full ({}h Offline Cap)", e.vault_fill_pct,
                                         std::max<uint8_t>(e.offline_cap_hours, 8)),
                             "Vault Storage", e.vault_fill_pct >= 85 ? cool::kWarm : cool::kPale});
        card.rows.push_back({fmt::format("Bless:{} \xC2\xB7 Soul:{} \xC2\xB7 Chaos:{} \xC2\xB7 Life:{} \xC2\xB7 Creation:{}",
                                         e.pending_shards_0, e.pending_shards_1, e.pending_shards_2,
                                         e.pending_shards_3, e.pending_shards_4),
                             "Pending Jewel Shards", cool::kWarm});
        card.rows.push_back({fmt::format("+{}% All Yields", tribute_bonus), "Global Tribute Bonus", cool::kWarm});
        card.description =
            "Collects stored Zen, Qesh, Materials, Herbs & Jewel Shards (10 Shards = 1 Full Jewel), and charges your "
            "Hunting EXP Bank (up to 4h).";
        hover = std::move(card);
    }

    // Ale feast.
    const UiRect feast{x + w - 224.0f, y + 7.0f, 214.0f, 32.0f};
    const uint32_t feast_left = estate_feast_seconds(e);
    const std::string_view timer = ui_format_timer_into(c, feast_left);
    const bool feast_on = feast_left != 0;
    const bool can_buy = feast_on || world.local_player.zen >= 180'000;
    const std::string_view feast_label =
        feast_on ? format_on_stack(buf, "ALE FEAST +20% ({})", timer) : std::string_view("ALE FEAST +20% (180K)");
    ui_tab_button(ui, quads, regions, feast, feast_label, feast_on, !can_buy, 10.8f,
                  can_buy ? estate_content_action("BUY_ALE_KEG") : make_ui_action(UiActionKind::NoAction), cursor);
    if (ui_point_in(feast, cursor)) {
        EstateHoverCard card{"TAVERN ALE FEAST", "24-HOUR ACCOUNT-WIDE STRONGHOLD BUFF", {}, {}};
        card.rows.push_back({"+20% All Yields", "Facility Production", cool::kWarm});
        card.rows.push_back({"100% Refill + No Drain", "Goblin Stamina", cool::kWarm});
        card.rows.push_back({"+25% Faster Leveling", "Goblin Crew XP", cool::kPale});
        if (feast_on) {
            card.rows.push_back({fmt::format("{} left (+24h = 180K Zen)", timer), "Active Duration", cool::kWarm});
        } else {
            card.rows.push_back({"180,000 Zen (24h, Stackable)", "Feast Cost", cool::kWarm});
        }
        card.description = "Boosts Zen, Qesh, Materials, Herbs & Jewel Shards across every Stronghold building for 24 hours.";
        hover = std::move(card);
    }

    // Resource strip.
    const EstateProductionSummary s = estate_production_summary(e, vip);
    const float strip = std::max(vault.x - (x + 18.0f) - 14.0f, 340.0f);
    const float cell = ui_safe_clamp(strip / 6.0f, 108.0f, 224.0f);
    constexpr std::array<std::string_view, 6> icons{"ui:sh_res_stone", "ui:sh_res_timber", "ui:sh_res_iron",
                                                    "ui:sh_res_herbs", "ui:sh_goblin_4", "ui:sh_res_vault"};
    constexpr std::array<std::string_view, 6> labels{"STONE", "TIMBER", "IRON", "HERBS", "GOBLINS", "HERO 24/7"};
    for (size_t i = 0; i < 6; ++i) {
        const float cx = x + 16.0f + static_cast<float>(i) * cell;
        if (i > 0) quads.push_back(estate_flat_quad(ui, {cx - 9.0f, y + 11.0f, 1.0f, 24.0f}, cool::kRule));
        if (ui_atlas_region(ui.text_atlas, icons[i])) {
            ui_draw_sprite_fit(ui, quads, icons[i], {cx, std::round(y + 11.0f), 20.0f, 20.0f}, 1.0f,
                               glm::vec4(1.0f, 1.0f, 1.0f, 0.96f));
        }
        t.text(labels[i], cx + 27.0f, y + 23.0f, 5, 10.4f, cool::kGrey);
        const float lw = std::ceil(t.width(labels[i], 5, 10.4f));
        std::string_view value;
        glm::vec4 colour = cool::kWhite;
        switch (i) {
        case 0: value = format_on_stack(buf, "{}", e.stone); break;
        case 1: value = format_on_stack(buf, "{}", e.timber); break;
        case 2: value = format_on_stack(buf, "{}", e.iron); break;
        case 3: value = format_on_stack(buf, "{} / {} / {}", e.herbs_0, e.herbs_1, e.herbs_2), colour = cool::kLight; break;
        case 4:
            value = format_on_stack(buf, "{} / {}", e.workers.size(), std::max<uint8_t>(e.crew_capacity, 4));
            colour = cool::kLight;
            break;
        default:
            value = format_on_stack(buf, "+{}% EXP \xC2\xB7 +{}% DROP", s.total_hero_exp, s.total_hero_drop);
            colour = cool::kGold;
        }
        ui_draw_text_fit(ui, quads, value, cx + 27.0f + lw + 6.0f, y + 23.0f, std::max(cell - 20.0f - lw - 26.0f, 34.0f),
                         5, 12.2f, colour, true);
    }
    const UiRect hero{x + 16.0f + 5.0f * cell - 6.0f, y, cell, 46.0f};
    if (ui_point_in(hero, cursor)) {
        EstateHoverCard card{"24/7 STRONGHOLD HERO IMPACT", "ACTIVE PERMANENT BUFFS ON ALL YOUR CHARACTERS", {}, {}};
        card.rows.push_back({fmt::format("+{}%  (Sanctum +{}% \xC2\xB7 Research +{}%)", s.total_hero_exp, s.sanctum_exp,
                                         s.scholar_exp),
                             "Monster & Party EXP", cool::kWarm});
        card.rows.push_back({fmt::format("+{}%  (Vault +{}% \xC2\xB7 Research +{}%)", s.total_hero_drop, s.vault_drop,
                                         s.treasure_drop),
                             "Item, Jewel & Zen Drop", cool::kWarm});
        card.rows.push_back({e.exp_bank_minutes != 0
                                 ? fmt::format("+{}% Bonus EXP ({}m left)", s.exp_bank, e.exp_bank_minutes)
                                 : std::string("0m charged (Claim Tribute to fill!)"),
                             "Hunting EXP Bank", cool::kPale});
        card.rows.push_back({fmt::format("+{}% PvE DMG  \xC2\xB7  +{} Max HP", s.war_banner_rank, s.war_banner_hp),
                             "PvE Damage & Max HP", cool::kPale});
        card.rows.push_back({fmt::format("+{}% Crit/Exc  \xC2\xB7  +{}% Def / -{}% DMG", s.precision_rank,
                                         s.aegis_defence, s.aegis_rank),
                             "Crit/Exc & Defense", cool::kPale});
        card.description =
            "Upgrade Arcane Sanctum, Stronghold Vault, Goblins, and [DECREES & RESEARCH] to permanently empower every "
            "character on your account.";
        hover = std::move(card);
    }
}

void ui_draw_estate_tabs(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float y,
                         float w, float h, WorldState& world, glm::vec2 cursor) {
    const EstateState& e = world.content.estate;
    const bool vip = estate_vip_byte(e) || world.local_player.vip;
    EstateTabFrame frame;
    frame.tribute_bonus = estate_global_tribute_bonus(e);
    frame.vault_tier = estate_kind_tier(e, 5);
    frame.sanctum_tier = estate_kind_tier(e, 6);
    frame.vip = vip ? 1 : 0;
    std::optional<EstateHoverCard> hover;
    estate_draw_header(ui, quads, regions, x, y, w, world, frame.tribute_bonus, vip, cursor, hover);
    const uint64_t now = world.clock.monotonic_ns();
    estate_raise_toasts(ui.actions, world, now);
    frame.x = x;
    frame.w = w;
    frame.top = y + 60.0f;
    frame.h = std::max(h - 60.0f, 400.0f);
    switch (estate_shown_tab(ui.actions.estate_tab)) {
    case 0: ui_draw_estate_facilities_tab(ui, quads, regions, world, frame, cursor.x, cursor.y, hover); break;
    case 1: ui_draw_estate_crew_tab(ui, quads, regions, world, frame, cursor); break;
    case 2: ui_draw_estate_expeditions_tab(ui, quads, regions, world, frame, cursor, hover); break;
    case 3: ui_draw_estate_workshop_tab(ui, quads, regions, world, frame, cursor, hover); break;
    default: ui_draw_estate_research_tab(ui, quads, regions, world, frame, cursor); break;
    }
    if (hover) estate_draw_hover_card(ui, *hover, x, y, w, h, cursor);
    estate_draw_banner(ui, quads, regions, x, y, w, now, cursor);
}

void ui_panel_estate(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                     std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                     glm::vec2 cursor) {
    if (ui.auth.on_account_screens || !ui.estate_open) return;
    const UiRect screen{0.0f, 0.0f, screen_w, screen_h};
    blockers.push_back(screen);
    add_region(regions, make_ui_action(UiActionKind::NoAction), screen);
    quads.push_back(widget_quad(ui, screen, glm::vec4(64.0f, 29.0f, 0.0f, 0.0f)));
    const EstatePageLayout l = estate_page_layout(screen_w, screen_h);
    EstateText t{ui, quads};

    ui_draw_sprite_fit(ui, quads, "ui:qel_icon_stronghold", {l.margin, 19.0f, 26.0f, 26.0f}, 1.0f,
                       glm::vec4(0.98f, 0.94f, 0.84f, 0.98f));
    t.spaced("STRONGHOLD", l.margin + 36.0f, 32.0f, 1, 16.8f, 1.7f, cool::kWhite);

    const UiRect close{l.close_x, 14.0f, 36.0f, 36.0f};
    quads.push_back(widget_quad(ui, close, glm::vec4(ui_point_in(close, cursor) ? 1.0f : 0.0f, 11.0f, 2.0f, 0.0f)));
    add_region(regions, make_ui_action(UiActionKind::StrongholdClose), close);

    std::array<char, 32> n{};
    quads.push_back(estate_flat_quad(ui, {l.close_x - 16.0f, 19.0f, 1.0f, 26.0f}, cool::kRule));
    const std::string_view qesh = ui_format_thousands_into(n, ui_shown_qesh(ui, world));
    const float qesh_w = std::ceil(t.width(qesh, 1, 13.5f));
    const float qesh_x = l.close_x - 32.0f - qesh_w;
    t.text(qesh, qesh_x, 32.0f, 1, 13.5f, cool::kGold);
    t.text("QESH", qesh_x - 7.0f - t.width("QESH", 1, 11.4f), 32.0f, 1, 11.4f, cool::kGrey);
    if (screen_w >= 1520.0f) {
        std::array<char, 32> z{};
        const std::string_view zen = ui_format_thousands_into(z, estate_non_negative(world.local_player.zen));
        const float zen_w = std::ceil(t.width(zen, 1, 13.2f));
        const float zen_x = qesh_x - 64.0f - zen_w;
        t.text(zen, zen_x, 32.0f, 1, 13.2f, cool::kLight);
        t.text("ZEN", zen_x - 7.0f - t.width("ZEN", 1, 11.4f), 32.0f, 1, 11.4f, cool::kGrey);
    }

    const float label_size = screen_w >= 1460.0f ? 12.6f : 11.8f;
    const bool wide = screen_w >= 1560.0f;
    const float spacing = wide ? 1.15f : 0.8f, inner = wide ? 15.0f : 11.0f;
    const bool alert = estate_expedition_alert(world.content.estate);
    const uint8_t active = estate_shown_tab(ui.actions.estate_tab);
    std::array<float, 5> widths{};
    float total = 0.0f;
    for (uint8_t i = 0; i < 5; ++i) {
        widths[i] = std::ceil(ui_measure_text_spaced(ui, 1, label_size, estate_tab_label(i, alert), spacing)) +
                    2.0f * inner;
        total += widths[i];
    }
    float tx = std::max(std::round((screen_w - total) * 0.5f), l.margin + 196.0f);
    for (uint8_t i = 0; i < 5; ++i) {
        const UiRect tab{tx, 0.0f, widths[i], 64.0f};
        const bool hovered = ui_point_in(tab, cursor), is_active = i == active;
        if (hovered || is_active) {
            quads.push_back(widget_quad(ui, tab, glm::vec4(hovered ? 1.0f : 0.0f, 27.0f, 2.0f, is_active ? 1.0f : 0.0f),
                                        cool::kGold));
        }
        const glm::vec4 colour = is_active            ? cool::kWhite
                                 : (alert && i == 2) ? cool::kGold
                                 : hovered           ? cool::kLight
                                                     : cool::kGrey;
        t.spaced(estate_tab_label(i, alert), tx + inner, 32.0f, 1, label_size, spacing, colour);
        add_region(regions, make_ui_action(UiActionKind::StrongholdTab, UiArgU8{i}), tab);
        tx += widths[i];
    }

    ui_draw_estate_tabs(ui, quads, regions, l.margin, 78.0f, l.page_w, l.page_h, world, cursor);
}

}  // namespace zo
