#include "shader_ui/panels/abyss_ui/rift_page.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/abyss_ui/rift_cards.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/content_tab_strip.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {

const std::array<RiftCodexDef, 6> kRiftCodices{{
    {"Codex of Might", "+7 Min / +15 Max Phys & Magic DMG / Rk"},
    {"Codex of Arcana", "+2% Skill Damage Multiplier / Rk"},
    {"Codex of Alacrity", "+3 Attack & Magic Speed / Rk"},
    {"Codex of Carapace", "+25 Defense & +150 Max HP / Rk"},
    {"Codex of Greed", "+3% Monster EXP & Item Drop Rate / Rk"},
    {"Codex of Synergy", "+1% Crit, +1% Exc & +0.25m Magnet / Rk"},
}};

namespace {

constexpr glm::vec4 kRpWhite{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kRpSoft{0.875f, 0.886f, 0.908f, 1.0f};
constexpr glm::vec4 kRpGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kRpGrey{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kRpDim{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kRpRed{0.925f, 0.325f, 0.345f, 1.0f};
constexpr glm::vec4 kRpDivider{0.84f, 0.865f, 0.925f, 0.085f};
constexpr uint32_t kSigilItem = 2522;

bool rp_in_rect(glm::vec2 p, UiRect r) { return p.x >= r.x && p.x <= r.x + r.w && p.y >= r.y && p.y <= r.y + r.h; }

UiAction rp_abyss_action(std::string_view sub, uint8_t b, uint8_t c) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"ABYSS", sub, 0, 0, b, c, 0});
}

void rp_spaced(RiftPen& pen, std::string_view t, float x, float cy, float size, float spacing, glm::vec4 c) {
    ui_draw_text_spaced(pen.ui, pen.quads, t, x, ui_text_baseline_for_centre(pen.ui, 5, size, cy), 5, size, spacing, c,
                        kGlyphPlain);
}

void rp_draw_codex(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x, float top,
                float w, float ch, const WorldState& world, glm::vec2 cursor) {
    RiftPen pen{ui, quads};
    const RiftCodex& codex = world.content.rift_codex;
    const bool gm = world.local_player.gm;
    const uint64_t qesh = ui_shown_qesh(ui, world);
    const uint32_t c = rift_codex_columns(w);
    const uint32_t rows = (6 + c - 1) / c;
    const float cw = std::floor((w - 16.0f * static_cast<float>(c - 1)) / static_cast<float>(c));
    const float chh = std::max(std::floor((ch - 16.0f * static_cast<float>(rows - 1)) / static_cast<float>(rows)), 146.0f);
    for (uint8_t i = 0; i < 6; ++i) {
        const uint32_t col = i % c, row = i / c;
        const float cx = x + static_cast<float>(col) * (cw + 16.0f);
        const float cy = top + static_cast<float>(row) * (chh + 16.0f);
        const float cwi = col == c - 1 ? x + w - cx : cw;
        const float chi = row == rows - 1 ? std::max(top + ch - cy, chh) : chh;
        const UiRect card{cx, cy, cwi, chi};
        const uint8_t r = std::min<uint8_t>(codex.codex_ranks[i], 10);
        const uint32_t price = rift_codex_price(r);
        const bool unlocked = gm || codex.highest_depth >= rift_codex_required_depth(r);
        const bool upgradable = unlocked && r < 10 && qesh >= price;
        pen.widget(card, {rp_in_rect(cursor, card) ? 1.0f : 0.0f, 29.0f, 1.0f, r >= 10 ? 1.0f : 0.0f});
        pen.fit(kRiftCodices[i].name, cx + 24.0f, cy + 34.0f, cwi - 148.0f, 2, 17.5f, kRpWhite);
        std::array<char, 24> rank{};
        pen.right(format_on_stack(rank, "RANK {} / 10", r), cx + cwi - 24.0f, cy + 34.0f, 5, 13.4f, kRpGold);
        pen.fit(kRiftCodices[i].bonus, cx + 24.0f, cy + 0.42f * chi, cwi - 48.0f, 4, 13.4f, kRpSoft);
        pen.widget({cx + 24.0f, cy + 0.58f * chi, cwi - 48.0f, 8.0f},
                   {std::min(1.0f, static_cast<float>(r) / 10.0f), 29.0f, 4.0f, 0.0f}, {0.865f, 0.725f, 0.435f, 1.0f});
        std::array<char, 48> label{};
        const std::string_view text = rift_codex_button_label(label, r, unlocked);
        const UiRect button{cx + 24.0f, cy + chi - 64.0f, cwi - 48.0f, 42.0f};
        const UiAction act = rp_abyss_action("UPGRADE_CODEX", 0, i);
        if (upgradable) {
            ui_button(ui, quads, regions, button, text, 12.6f, act, cursor);
        } else {
            ui_tab_button(ui, quads, regions, button, text, r >= 10, true, 12.0f, act, cursor);
        }
    }
}

}  // namespace

uint8_t rift_page_depth(uint8_t selected) { return std::clamp<uint8_t>(selected, 1, 15); }

uint32_t rift_min_level(uint32_t depth) { return 40 + 24 * (std::max<uint32_t>(depth, 1) - 1); }

RiftPayout rift_payout(uint32_t d, bool vip) {
    const uint32_t plain = 14 * d + 25;
    if (!vip) return {plain, 10};
    const uint32_t base = (plain * 125 + 50) / 100;
    const uint32_t top = (1750 * d + 4425) / 100;
    return {base, top > base ? top - base : 0};
}

uint64_t rift_raid_price(uint32_t d) { return 150'000 + 125'000ull * (std::max<uint32_t>(d, 1) - 1); }

RiftEntryState rift_entry_state(const RiftCodex& c, uint8_t selected_depth, bool vip_flag, bool gm,
                                uint32_t sigils_bag, uint32_t sigils_vault, int64_t qesh) {
    RiftEntryState s;
    s.vip = c.vip || vip_flag;
    s.gm = gm;
    s.depth = rift_page_depth(selected_depth);
    s.free_allowance = std::max<uint32_t>(c.free_entries_per_day, s.vip ? 4 : 2);
    s.free_used = s.free_allowance > c.free_entries_left ? s.free_allowance - c.free_entries_left : 0;
    s.sigil_allowance = std::max<uint32_t>(c.bonus_sigils_per_day, s.vip ? 2 : 1);
    s.sigils_used = std::min<uint32_t>(c.bonus_sigils_used, s.sigil_allowance);
    s.sigils_bag = sigils_bag;
    s.sigils_vault = sigils_vault;
    s.qesh = static_cast<uint64_t>(std::max<int64_t>(qesh, 0));
    if (c.free_entries_left == 0 && !gm) {
        s.exhausted = c.bonus_sigils_used >= s.sigil_allowance;
        s.no_sigils = uint64_t{sigils_bag} + sigils_vault == 0;
        s.blocked = s.exhausted || s.no_sigils;
    }
    s.raid_allowed = c.depth_stars[s.depth - 1] == 3 && !s.blocked && (s.vip || gm || c.daily_flag == 0);
    return s;
}

RiftEntryState rift_entry_state(const UiState& ui, const WorldState& world, uint8_t selected_depth) {
    const RiftCodex& c = world.content.rift_codex;
    const uint32_t types[] = {kSigilItem};
    const OwnedItemCounts owned = ws_count_owned_items(world, types, c.sigil_items_in_bag, c.sigil_items_in_vault);
    return rift_entry_state(c, selected_depth, world.local_player.vip, world.local_player.gm, owned.bag, owned.vault,
                            static_cast<int64_t>(ui_shown_qesh(ui, world)));
}

std::string_view rift_raid_label(std::array<char, 64>& buf, const RiftEntryState& s, uint8_t stars, bool raid_used) {
    if (stars <= 2) return "3 STARS TO RAID";
    if (s.exhausted) return "DAILY LIMIT REACHED";
    if (s.no_sigils) return "NO SIGILS AVAILABLE";
    if (!s.vip && !s.gm && raid_used) return "DAILY RAID USED (1/1)";
    if (s.vip) return "ABYSS RAID (FREE \xC2\xB7 100%)";
    std::array<char, 32> digits{};
    return format_on_stack(buf, "RAID ({} ZEN \xC2\xB7 85%)", ui_format_thousands_into(digits, rift_raid_price(s.depth)));
}

std::string_view rift_enter_label(std::array<char, 64>& buf, const RiftEntryState& s) {
    if (s.exhausted) {
        const uint32_t total = s.free_allowance + s.sigil_allowance;
        return format_on_stack(buf, "LIMIT EXHAUSTED ({}/{})", total, total);
    }
    if (s.blocked) return "NO SIGILS (INV / VAULT)";
    return format_on_stack(buf, "ENTER DEPTH {}", s.depth);
}

std::string_view rift_status_line(std::array<char, 192>& buf, const RiftEntryState& s, uint8_t free_left) {
    if (s.exhausted)
        return format_on_stack(buf,
                               "DAILY LIMIT EXHAUSTED \xE2\x80\x94 Free {}/{} & Sigils {}/{} Used  \xC2\xB7  Resets at "
                               "00:00 UTC",
                               s.free_used, s.free_allowance, s.sigils_used, s.sigil_allowance);
    if (s.no_sigils)
        return format_on_stack(buf,
                               "NO ENTRIES AVAILABLE \xE2\x80\x94 Free {}/{} Used & 0 Abyssal Sigils in Inventory / Vault",
                               s.free_used, s.free_allowance);
    if (free_left != 0)
        return format_on_stack(buf,
                               "ENTRY READY \xE2\x80\x94 Free Used: {}/{}  \xC2\xB7  Bonus Sigils Used: {}/{}  \xC2\xB7  "
                               "Inv+Vault: {}",
                               s.free_used, s.free_allowance, s.sigils_used, s.sigil_allowance,
                               uint64_t{s.sigils_bag} + s.sigils_vault);
    return format_on_stack(buf,
                           "FREE {}/{} USED \xE2\x80\x94 Next run auto-draws 1 Abyssal Sigil (Inv -> Vault  \xC2\xB7  "
                           "Sigils Used: {}/{})",
                           s.free_used, s.free_allowance, s.sigils_used, s.sigil_allowance);
}

uint32_t rift_codex_columns(float page_w) { return page_w >= 1060.0f ? 3 : 2; }

uint32_t rift_codex_price(uint8_t rank) { return 180 + 110u * rank; }

uint8_t rift_codex_required_depth(uint8_t r) { return static_cast<uint8_t>(std::min(r + r / 2, 14) + 1); }

std::string_view rift_codex_button_label(std::array<char, 48>& buf, uint8_t rank, bool unlocked) {
    if (rank >= 10) return "MAX SHRINE RANK";
    if (unlocked) return format_on_stack(buf, "UPGRADE ({} QESH)", rift_codex_price(rank));
    return format_on_stack(buf, "REQUIRES DEPTH {}", rift_codex_required_depth(rank));
}

void ui_draw_rift_entry_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                             float y, float w, float h, const WorldState& world, glm::vec2 cursor) {
    RiftPen pen{ui, quads};
    const GameActionUiState& a = ui.actions;
    const RiftCodex& codex = world.content.rift_codex;
    const ContentTab tabs[2] = {
        {"RIFT DEPTHS", static_cast<uint8_t>(a.rift_tab == 0), make_ui_action(UiActionKind::RiftTab, UiArgU8{0})},
        {"RELIC CODEX", static_cast<uint8_t>(a.rift_tab != 0), make_ui_action(UiActionKind::RiftTab, UiArgU8{1})},
    };
    ui_draw_content_tab_strip(ui, quads, regions, x, y, w, 34.0f, tabs, kContentTabGold, cursor);

    const RiftEntryState s = rift_entry_state(ui, world, a.rift_selection);
    std::array<char, 192> line{};
    std::array<char, 32> digits{};
    pen.widget({x, y + 40.0f, w, 40.0f}, {0.0f, 29.0f, 1.0f, 0.0f},
               s.blocked ? kRpRed : glm::vec4(1.0f));
    const std::string_view right = format_on_stack(line, "Highest Depth: {} / 15   \xC2\xB7   Qesh: {}",
                                                   codex.highest_depth, ui_format_thousands_into(digits, s.qesh));
    const float right_w = pen.width(right, 5, 11.4f);
    pen.right(right, x + w - 18.0f, y + 60.0f, 5, 11.4f, kRpGrey);
    std::array<char, 192> left{};
    pen.fit(format_on_stack(left,
                            "Free Entries Used: {} / {}   \xC2\xB7   Bonus Sigils Used: {} / {}   \xC2\xB7   Sigils: {} "
                            "({} Inv \xC2\xB7 {} Vault)",
                            s.free_used, s.free_allowance, s.sigils_used, s.sigil_allowance,
                            uint64_t{s.sigils_bag} + s.sigils_vault, s.sigils_bag, s.sigils_vault),
            x + 18.0f, y + 60.0f, std::max(w - right_w - 56.0f, 320.0f), 5, 11.6f, s.blocked ? kRpRed : kRpWhite);

    const float top = y + 92.0f;
    const float ch = std::max(y + h - top, 380.0f);
    if (a.rift_tab != 0) {
        rp_draw_codex(ui, quads, regions, x, top, w, ch, world, cursor);
        return;
    }

    // Depth tiles.
    const float lw = std::floor((w - 18.0f) * 0.54f);
    const float tw = std::floor((lw - 20.0f) / 3.0f);
    const float th = std::max(std::floor((ch - 40.0f) / 5.0f), 78.0f);
    const uint32_t hero_level = static_cast<uint32_t>(std::max(world.local_player.level, 0));
    for (uint8_t d = 0; d < 15; ++d) {
        const uint8_t n = d + 1;
        const float tx = x + static_cast<float>(d % 3) * (tw + 10.0f);
        const float ty = top + static_cast<float>(d / 3) * (th + 10.0f);
        const float tile_w = d % 3 == 2 ? x + lw - tx : tw;
        const float tile_h = d / 3 == 4 ? std::max(top + ch - ty, th) : th;
        const UiRect tile{tx, ty, tile_w, tile_h};
        const bool unlocked = n <= codex.highest_depth + 1;
        const bool selected = n == s.depth;
        pen.widget(tile, {rp_in_rect(cursor, tile) ? 1.0f : 0.0f, 29.0f, 1.0f, selected ? 1.0f : 0.0f});
        add_region(regions, make_ui_action(UiActionKind::RiftSelect, UiArgU8{n}), tile);
        std::array<char, 24> t{};
        pen.text(format_on_stack(t, "DEPTH {}", n), tx + 16.0f, ty + 22.0f, 5, 14.0f,
                 selected ? kRpGold : !unlocked ? kRpDim : kRpWhite);
        ui_draw_star_rating(ui, quads, tx + tile_w - 14.0f, ty + 22.0f, codex.depth_stars[d], 21.0f);
        const uint32_t min_level = rift_min_level(n);
        pen.text(format_on_stack(t, "Lv. {}", min_level), tx + 16.0f, ty + 0.52f * tile_h, 5, 12.4f,
                 hero_level < min_level ? kRpRed : kRpSoft);
        const uint16_t best = codex.depth_best_seconds[d];
        const std::string_view bottom = best != 0 ? format_on_stack(t, "Best {:02}:{:02}", best / 60, best % 60)
                                        : !unlocked ? std::string_view("Locked")
                                                    : std::string_view("Ready");
        pen.text(bottom, tx + 16.0f, ty + tile_h - 19.0f, 5, 12.0f, codex.depth_stars[d] == 3 ? kRpGold : kRpDim);
    }

    // Detail panel.
    const float rx = x + lw + 18.0f;
    const float rw = std::max(x + w - rx, 340.0f);
    pen.widget({rx, top, rw, ch}, {0.0f, 29.0f, 1.0f, 0.0f});
    rp_spaced(pen,
           format_on_stack(line, "MIN LV. {}   \xC2\xB7   20 ROGUELITE WAVES   \xC2\xB7   6:00 LIMIT",
                           rift_min_level(s.depth)),
           rx + 26.0f, top + 28.0f, 11.4f, 1.3f, kRpGold);
    ui_draw_text_fit_shadowed(ui, quads, format_on_stack(line, "ABYSSAL RIFT \xE2\x80\x94 DEPTH {}", s.depth), rx + 26.0f,
                              top + 62.0f, rw - 52.0f, 2, 26.0f, kRpWhite);
    pen.fill({rx + 26.0f, top + 88.0f, rw - 52.0f, 1.0f}, kRpDivider);
    static constexpr std::string_view kFeatures[5] = {
        "Collect magnetic Rift XP crystals dropped by relentless monster waves.",
        "Draft from 45 Rift Weapons, Runes, Defense Shields & 6 Mythic Evolutions.",
        "Reroll unwanted hands ([R]) \xE2\x80\x94 2 Free Rerolls (4 VIP) + Zen Rerolls!",
        "Inspect your owned Weapons, Runes & Defense icons live at all times.",
        "VIP Perk: Rift Lv.2 Headstart (Cleared Depths), 4 Card Choices & Banish.",
    };
    const float pitch = std::min(std::max(std::floor((ch - 332.0f) / 5.0f), 30.0f), 44.0f);
    float ly = top + 114.0f;
    for (size_t i = 0; i < 5; ++i) {
        const bool lit = i == 4;
        pen.widget({rx + 28.0f, std::round(ly - 4.0f), 8.0f, 8.0f}, {lit ? 1.0f : 0.0f, 26.0f, 2.0f, 0.0f},
                   lit ? kRpGold : kRpGrey);
        pen.fit(kFeatures[i], rx + 48.0f, ly, rw - 74.0f, 4, 13.2f, kRpWhite);
        ly += pitch;
    }

    // Spoils.
    ly += 10.0f;
    pen.fill({rx + 26.0f, ly, rw - 52.0f, 1.0f}, kRpDivider);
    rp_spaced(pen, "CLEAR & RAID SPOILS", rx + 26.0f, ly + 22.0f, 11.4f, 1.3f, kRpDim);
    ly += 40.0f;
    const float bw = std::floor((rw - 52.0f - 12.0f) / 2.0f);
    pen.widget({rx + 26.0f, ly, bw, 68.0f}, {0.0f, 29.0f, 1.0f, 1.0f});
    rp_spaced(pen, "QESH PAYOUT", rx + 40.0f, ly + 20.0f, 10.6f, 1.2f, kRpGold);
    const RiftPayout pay = rift_payout(s.depth, s.vip);
    pen.fit(format_on_stack(line, "+{} Qesh (+{} 3\xE2\x98\x85)", pay.base, pay.bonus), rx + 40.0f, ly + 45.0f, bw - 28.0f,
            5, 16.0f, kRpGold);
    pen.widget({rx + 26.0f + bw + 12.0f, ly, rw - 52.0f - bw - 12.0f, 68.0f}, {0.0f, 29.0f, 1.0f, 0.0f});
    rp_spaced(pen, "ANCIENT PRESTIGE", rx + 52.0f + bw, ly + 20.0f, 10.6f, 1.2f, kRpDim);
    pen.fit("Caldrin \xC2\xB7 Anubis \xC2\xB7 Estevra", rx + 52.0f + bw, ly + 45.0f, rw - 80.0f - bw - 12.0f, 5, 15.0f,
            kRpWhite);
    const float spoils_bottom = ly + 68.0f;

    // Buttons.
    const float yb = top + ch - 62.0f;
    const float rwb = std::floor((rw - 62.0f) * 0.44f);
    std::array<char, 64> raid_buf{};
    const uint8_t stars = codex.depth_stars[s.depth - 1];
    const std::string_view raid = rift_raid_label(raid_buf, s, stars, codex.daily_flag != 0);
    const UiRect raid_rect{rx + 26.0f, yb, rwb, 44.0f};
    const UiAction sweep = rp_abyss_action("SWEEP", s.depth, 0);
    ui_tab_button(ui, quads, regions, raid_rect, raid, s.raid_allowed, !s.raid_allowed, 12.0f, sweep, cursor);
    std::array<char, 64> enter_buf{};
    const UiRect enter_rect{rx + 36.0f + rwb, yb, rw - 62.0f - rwb, 44.0f};
    if (s.blocked) {
        ui_tab_button(ui, quads, regions, enter_rect, rift_enter_label(enter_buf, s), false, true, 12.0f,
                      rp_abyss_action("ENTER", s.depth, 0), cursor);
    } else {
        ui_button(ui, quads, regions, enter_rect, rift_enter_label(enter_buf, s), 13.2f,
                  rp_abyss_action("ENTER", s.depth, 0), cursor);
    }

    // Status line.
    const std::string_view status = rift_status_line(line, s, codex.free_entries_left);
    if (yb - spoils_bottom >= 46.0f) {
        const bool gold = codex.free_entries_left == 0;
        const glm::vec4 accent = s.blocked ? kRpRed : gold ? kRpGold : glm::vec4(0.0f);
        const UiRect box{rx + 26.0f, yb - 44.0f, rw - 52.0f, 34.0f};
        pen.widget(box, {0.0f, 29.0f, 1.0f, 0.0f});
        if (accent.a > 0.0f) pen.fill({box.x, box.y, 3.0f, box.h}, accent);
        pen.fit(status, rx + 40.0f, yb - 27.0f, rw - 76.0f, 5, 11.8f, s.blocked ? kRpRed : gold ? kRpGold : kRpGrey);
    } else if (s.blocked) {
        pen.fit(status, rx + 26.0f, yb - 14.0f, rw - 52.0f, 5, 11.4f, kRpRed);
    }
}

}  // namespace zo
