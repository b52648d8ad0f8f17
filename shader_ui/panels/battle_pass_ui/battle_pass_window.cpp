// The battle pass window: header with the purchase buttons, five tier columns of free and VIP cards
// paged five at a time, and the footer with the pager, the quest journal and CLAIM ALL.
#include "shader_ui/panels/battle_pass_ui/battle_pass_window.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "net_protocol/wire/quest_records.h"
#include "platform/ascii.h"
#include "platform/utf8.h"
#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/inventory/item_ui_records.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr uint8_t kRegular = 0;
constexpr uint8_t kSemi = 1;
constexpr uint8_t kPassList = static_cast<uint8_t>(ScrollRegion::BattlePass);
constexpr float kBattlePassShader = static_cast<float>(UiShader::BattlePass);
constexpr float kWindowW = 756.0f;
constexpr float kWindowH = 580.0f;
constexpr size_t kColumns = 5;
constexpr size_t kSeasonShownChars = 64;

constexpr std::string_view kDefaultSeason = "SEASON I — CRIMSON DODIDUZER";
constexpr std::string_view kVipActive = "VIP PASS ACTIVE";
constexpr std::string_view kMaxTier = "MAX TIER";
constexpr std::string_view kClaimAllNone = "CLAIM ALL UNLOCKED";
constexpr std::string_view kBarActive = "ui:hud_bp_bar_active";
constexpr std::string_view kBarPlain = "ui:hud_bp_bar";

constexpr glm::vec4 kBandAmber{0.24f, 0.18f, 0.08f, 0.15f};
constexpr glm::vec4 kFrontier{0.863f, 0.694f, 0.361f, 0.96f};
constexpr glm::vec4 kFrontierFill{0.863f, 0.694f, 0.361f, 0.06f};
constexpr glm::vec4 kClaimedIconTint{0.72f, 0.7f, 0.65f, 0.85f};

using Text = std::array<char, 320>;

std::string_view thousands(std::array<char, 32>& buf, int64_t v) {
    return ui_format_thousands_into(buf, static_cast<uint64_t>(std::max<int64_t>(v, 0)));
}

UiAction act(UiActionKind kind) { return make_ui_action(kind); }

UiQuad pass_quad(const UiState& ui, UiRect r, glm::vec4 params, glm::vec4 shape = glm::vec4(0.0f)) {
    UiQuad q;
    q.rect = glm::vec4(r.x, r.y, r.w, r.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = glm::vec4(1.0f);
    q.geom_params = glm::vec4(shape.x, shape.y, shape.z, kBattlePassShader);
    q.shader_params = params;
    return q;
}

// A procedural card of the widget shader: kind (17 plain, 18 VIP), variant and glow.
void card(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float kind, float variant, float glow,
          glm::vec4 color = glm::vec4(1.0f)) {
    quads.push_back(widget_quad(ui, r, glm::vec4(0.0f, kind, variant, glow), color));
}

float baseline(UiState& ui, uint8_t style, float size, float cy) {
    return ui_text_baseline_for_centre(ui, style, size, cy);
}

void text_left(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style,
               float size, glm::vec4 c) {
    ui_draw_text(ui, quads, t, x, baseline(ui, style, size, cy), style, size, c, kGlyphPlain);
}
void text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float right, float cy, uint8_t style,
                float size, glm::vec4 c) {
    text_left(ui, quads, t, right - ui_measure_text(ui.text_atlas, style, size, t), cy, style, size, c);
}

// The bytes of the first n characters (all of s when it is shorter).
size_t utf8_prefix_bytes(std::string_view s, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0u) != 0x80u) {
            if (chars == n) return i;
            ++chars;
        }
    }
    return s.size();
}

size_t code_points(std::string_view s) {
    size_t n = 0;
    for (const char ch : s)
        if ((static_cast<unsigned char>(ch) & 0xC0u) != 0x80u) ++n;
    return n;
}

std::string_view icon_for_kind(std::string_view kind) {
    if (kind.empty()) return "ui:picon_jewel";
    if (ascii_iequals(kind, "ZEN")) return "ui:picon_store";
    for (std::string_view k : {"QESH", "VCOIN", "MIRAL", "VARDOCOIN"})
        if (ascii_iequals(kind, k)) return "ui:picon_battlepass";
    return "ui:picon_jewel";
}

struct Column {
    float x = 0.0f;
    const BattlePassTier* row = nullptr;
};

void draw_card(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const BattlePassFigures& f,
               const BattlePassTier& row, const BattlePassReward& reward, uint8_t track, float xc, float top,
               glm::vec2 cursor) {
    const bool vip = track == 1;
    const bool claimed = vip ? row.vip_claimed : row.free_claimed;
    const bool ahead = row.tier_number > f.shown_tier;
    const bool accessible = !vip || f.vip_access;
    const bool claimable = accessible && !ahead && !claimed;
    const UiRect rect{xc, top, 128.0f, 144.0f};
    const bool hovered = ui_point_in(rect, cursor);
    // Four strengths per track, brightest when claimable.
    const float strength = claimable ? 1.0f : hovered ? 0.75f : claimed ? 0.25f : 0.5f;
    card(ui, quads, rect, vip ? 18.0f : 17.0f, vip ? 3.0f : 2.0f, strength);

    card(ui, quads, {xc + 36.0f, top + 14.0f, 56.0f, 56.0f}, 17.0f, 4.0f, claimed ? 0.0f : 0.5f);
    const std::string_view key = trim_unicode_white_space(reward.mesh_path);
    if (!key.empty()) {
        ItemIcon3d icon;
        icon.mesh_path.assign(key);
        for (char& ch : icon.mesh_path) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        icon.x = xc + 40.0f;
        icon.y = top + 18.0f;
        icon.w = 48.0f;
        icon.h = 48.0f;
        icon.spin_phase = 0.43f * static_cast<float>(row.tier_number) + (hovered ? 1.7f : 0.0f);
        icon.spin = 1;
        icon.cursor = hovered ? 1 : 0;
        icon.wings = icon.mesh_path.find("wing") != std::string::npos ? 1 : 0;
        icon.glow_level = reward.item_level;
        icon.tier = reward.excellent;
        ui.item_icon_queue.push_back(std::move(icon));
    } else {
        ui_draw_sprite_fit(ui, quads, icon_for_kind(reward.kind), {xc + 45.0f, top + 14.0f, 38.0f, 38.0f},
                           34.96f / 38.0f, claimed ? kClaimedIconTint : glm::vec4(1.0f));
    }

    Text buf{};
    const std::string_view label =
        ascii_iequals(reward.kind, "item") && reward.amount > 1
            ? format_on_stack(buf, "{} x{}", std::string_view(reward.display_text), reward.amount)
            : std::string_view(reward.display_text);
    const glm::vec4 label_colour = claimed ? warm::kGrey : ahead ? warm::kMuted : vip ? warm::kGold : warm::kBright;
    const uint8_t face = vip ? kSemi : kRegular;
    const auto split =
        ui_measure_text(ui.text_atlas, face, 10.4f, label) > 114.0f ? battle_pass_label_split(label) : std::nullopt;
    if (!split) {
        ui_draw_text_fit_centered(ui, quads, label, xc + 64.0f, top + 88.0f, 114.0f, face, 10.4f, label_colour, true);
    } else {
        const std::string_view halves[2] = {trim_unicode_white_space(label.substr(0, *split)),
                                            trim_unicode_white_space(label.substr(*split + 1))};
        const float ys[2] = {top + 81.5f, top + 94.5f};
        for (int i = 0; i < 2; ++i) {
            const float size = ui_fit_text_size(ui, halves[i], 116.0f, face, 9.8f);
            const UiFitText shown = ui_ellipsize(ui, face, size, 116.0f, halves[i]);
            const float w = ui_measure_text(ui.text_atlas, face, size, shown.view());
            text_left(ui, quads, shown.view(), xc + 64.0f - w / 2.0f, ys[i], face, size, label_colour);
        }
    }

    std::string_view button = "CLAIM";
    uint8_t look = 0;
    if (claimed) {
        button = "CLAIMED";
        look = 3;
    } else if (!accessible) {
        button = "VIP LOCKED";
        look = 8;
    } else if (ahead) {
        button = "LOCKED";
        look = 7;
    }
    ui_framed_button(ui, quads, regions, {xc + 9.0f, top + 108.0f, 110.0f, 26.0f}, button, 10.2f, look, claimable,
                     make_ui_action(UiActionKind::BattlePassClaimTier, UiArgTierClaim{row.tier_number, track}), cursor);
}

}  // namespace

BattlePassFigures battle_pass_figures(const WorldState& world) {
    const BattlePassState& pass = world.battle_pass;
    BattlePassFigures f;
    f.max_tier = battle_pass_max_tier_shown(pass);
    f.shown_tier = std::min(pass.current_tier, f.max_tier);
    f.xp_need = std::max<uint32_t>(pass.tier_xp_needed, 1);
    f.at_max = pass.current_tier >= f.max_tier;
    f.progress = battle_pass_bar_fill(pass);
    // The world keeps one staff flag, the hero's record's: it stands for both the account's and the hero's.
    f.vip_access = pass.vip_unlocked || world.local_player.gm;
    f.claimable = battle_pass_claimable_count(pass, f.vip_access);
    return f;
}

float battle_pass_bar_fill_for(float p) {
    if (!(p > 0.001f)) return 0.0f;
    if (p >= 0.999f) return 1.0f;
    return 0.972f * p + 0.014f;
}

float battle_pass_bar_left(float screen_w) { return std::round((screen_w - 552.0f) * 0.5f); }

bool battle_pass_bar_hovered(float left, glm::vec2 mouse) {
    const float dy = mouse.y - 28.0f;
    return dy >= 0.0f && dy <= 41.0f && std::fabs(mouse.x - (left + 276.0f)) <= 98.0f - 0.72f * dy;
}

std::optional<size_t> battle_pass_label_split(std::string_view label) {
    std::optional<size_t> best;
    size_t best_longer = 0;
    const size_t total = code_points(label);
    size_t left = 0;
    for (size_t i = 0; i < label.size(); ++i) {
        if (label[i] == ' ') {
            const size_t longer = std::max(left, total - left - 1);
            if (!best || longer < best_longer) {
                best = i;
                best_longer = longer;
            }
        }
        if ((static_cast<unsigned char>(label[i]) & 0xC0u) != 0x80u) ++left;
    }
    return best;
}

void ui_draw_battle_pass_bar_label(UiState& ui, std::vector<UiQuad>& quads, std::string_view first,
                                   std::string_view second, float centre_x, float size, glm::vec4 first_color,
                                   glm::vec4 second_color) {
    while (size > 8.5f) {
        const float w =
            ui_measure_text(ui.text_atlas, kSemi, size, first) + ui_measure_text(ui.text_atlas, kRegular, size, second);
        if (w <= 106.0f) break;
        size -= 0.5f;
        if (!(size > 8.5f)) break;
    }
    const float w1 = ui_measure_text(ui.text_atlas, kSemi, size, first);
    const float w2 = ui_measure_text(ui.text_atlas, kRegular, size, second);
    const float x0 = std::round(centre_x - (w1 + w2) / 2.0f);
    const GlyphEntry h = ui_glyph(ui.text_atlas, kSemi, size, 'H');
    const float base = std::round(0.5f * h.height + 41.35f + h.y_offset);
    ui_draw_text(ui, quads, first, x0, base, kSemi, size, first_color, kGlyphPlain);
    ui_draw_text(ui, quads, second, x0 + w1, base, kRegular, size, second_color, kGlyphPlain);
}

void ui_panel_battle_pass_window(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                                 glm::vec2 cursor) {
    if (!ui.battle_pass_open || ui.auth.on_account_screens) return;
    const BattlePassState& pass = world.battle_pass;
    const BattlePassFigures f = battle_pass_figures(world);
    const float x = std::max(std::round((screen_w - kWindowW) / 2.0f), 12.0f);
    const float y = std::max(std::round((screen_h - kWindowH) / 2.0f), 12.0f);
    const UiRect panel{x, y, kWindowW, kWindowH};
    blockers.push_back(panel);
    add_region(regions, act(UiActionKind::NoAction), panel);

    Text t{};
    std::array<char, 32> n1{}, n2{};
    std::string_view season = trim_unicode_white_space(pass.season_name);
    if (season.empty()) season = kDefaultSeason;
    // A name longer than the bar can hold is cut here, with its ellipsis, so that the title only
    // shrinks to fit and a long name costs no text built per frame.
    const size_t cut = utf8_prefix_bytes(season, kSeasonShownChars);
    const std::string_view title =
        cut < season.size()
            ? format_on_stack(t, "Battle Pass — {}...  ({} Days Left)",
                              season.substr(0, utf8_prefix_bytes(season, kSeasonShownChars - 3)),
                              battle_pass_days_left_shown(pass))
            : format_on_stack(t, "Battle Pass — {}  ({} Days Left)", season, battle_pass_days_left_shown(pass));
    ui_title_bar(ui, quads, panel, 34.0f, title);
    UiRect close{x + 724.0f, y + 5.0f, 24.0f, 24.0f};
    ui_close_button(ui, quads, regions, close, act(UiActionKind::BattlePassClose), cursor);

    // Header card.
    card(ui, quads, {x + 18.0f, y + 60.0f, 720.0f, 68.0f}, 17.0f, 0.0f, 0.0f);
    const std::string_view tier_text = format_on_stack(t, "TIER {} / {}", f.shown_tier, f.max_tier);
    const float tier_w = ui_measure_text(ui.text_atlas, kSemi, 15.2f, tier_text);
    text_left(ui, quads, tier_text, x + 32.0f, y + 79.0f, kSemi, 15.2f, warm::kBright);
    Text xp_buf{};
    const std::string_view xp_text =
        f.at_max ? kMaxTier
                 : format_on_stack(xp_buf, "XP {} / {}", thousands(n1, pass.tier_xp), thousands(n2, f.xp_need));
    const float xp_w = ui_measure_text(ui.text_atlas, kSemi, 12.2f, xp_text);
    text_right(ui, quads, xp_text, x + 414.0f, y + 79.5f, kSemi, 12.2f, warm::kGold);
    const std::string_view quests_key = ui.settings_block.settings.hotkeys.quests;
    const float x0 = std::round(x + 44.0f + tier_w);
    const std::string_view quests_text =
        format_on_stack(t, "•   Quests [{}] Completed: {}", quests_key, pass.quests_completed);
    ui_draw_text_fit(ui, quads, quests_text, x0, y + 79.0f, std::max(x + 414.0f - xp_w - 14.0f - x0, 96.0f), kRegular,
                     12.0f, warm::kMuted, true);
    text_right(ui, quads, format_on_stack(t, "Account Balance:  {} VCoin", thousands(n1, world.local_player.vcoin)),
               x + 726.0f, y + 76.5f, kSemi, 11.4f, warm::kAmber);
    quads.push_back(pass_quad(ui, {x + 32.0f, y + 100.0f, 382.0f, 15.0f}, glm::vec4(f.progress, 0.0f, 0.0f, 1.0f)));
    if (f.vip_access) {
        ui_framed_button(ui, quads, regions, {x + 430.0f, y + 88.0f, 158.0f, 28.0f}, kVipActive, 10.2f, 3, false,
                         act(UiActionKind::BattlePassBuyVip), cursor);
    } else {
        // The button shows what the confirmation charges: never below 500.
        ui_framed_button(
            ui, quads, regions, {x + 430.0f, y + 88.0f, 158.0f, 28.0f},
            format_on_stack(t, "UNLOCK VIP ({} VCoin)", thousands(n1, std::max<int64_t>(pass.vip_price, 500))), 10.2f,
            0, true, act(UiActionKind::BattlePassBuyVip), cursor);
    }
    // Enabled only where the dispatcher acts: below the stored maximum too (0 before the first sync).
    const bool can_buy_tier = f.shown_tier < f.max_tier && pass.current_tier < pass.max_tier;
    ui_framed_button(ui, quads, regions, {x + 596.0f, y + 88.0f, 130.0f, 28.0f},
                     format_on_stack(t, "+1 TIER ({} VCoin)", thousands(n1, std::max<int64_t>(pass.tier_price, 100))),
                     10.2f, can_buy_tier ? 6 : 7, can_buy_tier, act(UiActionKind::BattlePassBuyTier), cursor);

    // Track labels.
    card(ui, quads, {x + 18.0f, y + 184.0f, 30.0f, 144.0f}, 17.0f, 2.0f, 0.0f);
    ui_draw_text_rotated(ui, quads, "FREE", x + 32.0f, y + 256.0f, kSemi, 12.0f, warm::kBright, -1.5707964f);
    card(ui, quads, {x + 18.0f, y + 340.0f, 30.0f, 144.0f}, 18.0f, 3.0f, f.vip_access ? 0.3f : 0.0f);
    ui_draw_text_rotated(ui, quads, "VIP", x + 32.0f, y + 412.0f, kSemi, 12.5f, warm::kGold, -1.5707964f);

    // Paging.
    const uint64_t rows = pass.tiers.size();
    const uint64_t largest = rows > kColumns ? rows - kColumns : 0;
    ui.scroll.maximum[kPassList] = largest;
    uint64_t& offset = ui.actions.battle_pass_page;
    offset = std::min(offset, largest);
    std::array<Column, kColumns> cols{};
    size_t visible = 0;
    for (size_t i = 0; i < kColumns && offset + i < rows; ++i)
        cols[visible++] = {x + 58.0f + 138.0f * i, &pass.tiers[offset + i]};

    std::optional<size_t> first_open, last_open;
    for (size_t i = 0; i < visible; ++i) {
        if (cols[i].row->tier_number > f.shown_tier) continue;
        if (!first_open) first_open = i;
        last_open = i;
    }
    if (first_open) {
        const float l = std::round(cols[*first_open].x - 4.0f), r = std::round(cols[*last_open].x + 128.0f + 4.0f);
        ui_push_solid_quad_params(ui, quads, {l, y + 142.0f, r - l, 346.0f}, kBandAmber, kNoBorder, 0.0f);
    }
    for (size_t i = 0; i < visible; ++i) {
        const BattlePassTier& row = *cols[i].row;
        const float xc = cols[i].x;
        const bool current = row.tier_number == f.shown_tier, done = row.tier_number < f.shown_tier;
        card(ui, quads, {xc, y + 146.0f, 128.0f, 28.0f}, 17.0f, 1.0f, current ? 1.0f : done ? 0.5f : 0.0f);
        text_left(ui, quads, format_on_stack(t, "TIER {}", row.tier_number), xc + 9.0f, y + 160.0f, kSemi, 10.8f,
                  warm::kBright);
        text_right(ui, quads,
                   current ? "CURRENT"
                   : done  ? "DONE"
                           : "LOCKED",
                   xc + 119.0f, y + 160.0f, kSemi, 10.6f,
                   current ? warm::kGold
                   : done  ? warm::kAmber
                           : warm::kGrey);
        const bool last_of_list = offset + i + 1 >= rows;
        if (i + 1 < kColumns && !last_of_list && !(last_open && *last_open == i))
            ui_push_solid_quad_params(ui, quads, {std::round(xc + 133.0f), y + 143.0f, 1.0f, 344.0f}, cool::kRule,
                                      kNoBorder, 0.0f);
        draw_card(ui, quads, regions, f, row, row.free_reward, 0, xc, y + 184.0f, cursor);
        draw_card(ui, quads, regions, f, row, row.vip_reward, 1, xc, y + 340.0f, cursor);
    }
    if (last_open) {
        const float xc = cols[*last_open].x;
        ui_push_solid_quad_params(ui, quads, {std::round(xc - 4.0f), y + 142.0f, 136.0f, 346.0f}, kFrontierFill,
                                  kFrontier, 1.0f);
    }

    // Footer.
    ui_push_solid_quad_params(ui, quads, {x + 18.0f, y + 517.0f, 720.0f, 1.0f}, cool::kRule, kNoBorder, 0.0f);
    ui_hscrollbar(ui, quads, regions, x + 58.0f, y + 498.0f, 680.0f, offset, kColumns, rows, kPassList, cursor);
    const bool prev = offset > 0, next = offset < largest;
    ui_framed_button(ui, quads, regions, {x + 18.0f, y + 530.0f, 108.0f, 32.0f}, "< PREV 5", 10.8f, prev ? 6 : 7, prev,
                     make_ui_action(UiActionKind::ScrollList, UiArgDeltaIndex{-5, kPassList}), cursor);
    ui_framed_button(ui, quads, regions, {x + 134.0f, y + 530.0f, 108.0f, 32.0f}, "NEXT 5 >", 10.8f, next ? 6 : 7, next,
                     make_ui_action(UiActionKind::ScrollList, UiArgDeltaIndex{5, kPassList}), cursor);
    ui_framed_button(ui, quads, regions, {x + 250.0f, y + 530.0f, 204.0f, 32.0f},
                     format_on_stack(t, "QUEST JOURNAL [{}]", quests_key), 11.0f, 6, true,
                     act(UiActionKind::BattlePassOpenQuests), cursor);
    const std::string_view claim_all =
        f.claimable == 0 ? kClaimAllNone : format_on_stack(t, "CLAIM ALL REWARDS ({})", f.claimable);
    ui_framed_button(ui, quads, regions, {x + 462.0f, y + 530.0f, 276.0f, 32.0f}, claim_all, 11.2f,
                     f.claimable == 0 ? 7 : 0, f.claimable != 0, act(UiActionKind::BattlePassClaimAll), cursor);
}

void ui_panel_battle_pass_hud_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                  std::vector<UiRect>& blockers, float screen_w, WorldState& world, glm::vec2 cursor) {
    if (ui.auth.on_account_screens) return;
    const BattlePassState& pass = world.battle_pass;
    const BattlePassFigures f = battle_pass_figures(world);
    const float l = battle_pass_bar_left(screen_w);
    const bool hovered = battle_pass_bar_hovered(l, cursor);
    const bool lit = hovered || ui.battle_pass_open;
    const float state = f.claimable > 0 ? 2.0f : f.vip_access ? 1.0f : 0.0f;
    const float lit_f = lit ? 1.0f : 0.0f;
    blockers.push_back({l + 12.0f, 0.0f, 528.0f, 70.0f});
    add_region(regions, act(UiActionKind::BattlePassToggle), {l + 190.0f, 23.0f, 172.0f, 46.0f});

    quads.push_back(pass_quad(ui, {l + 20.0f, 7.0f, 512.0f, 12.5f},
                              glm::vec4(battle_pass_bar_fill_for(f.progress), lit_f, state, 1.0f)));
    const UiRect plate{l, -8.0f, 552.0f, 78.0f};
    if (f.claimable > 0) {
        quads.push_back(pass_quad(ui, {l + 156.0f, 18.0f, 240.0f, 69.0f}, glm::vec4(f.progress, lit_f, state, 3.0f),
                                  glm::vec4(98.0f, 41.0f, 10.0f, 0.0f)));
        ui_push_atlas_quad(ui, quads, kBarActive, plate, lit ? glm::vec4(1.08f, 1.05f, 1.01f, 1.0f) : glm::vec4(1.0f));
    } else {
        ui_push_atlas_quad(ui, quads, kBarPlain, plate, glm::vec4(1.0f));
        if (lit) ui_push_atlas_quad(ui, quads, kBarActive, plate, glm::vec4(1.0f, 1.0f, 1.0f, hovered ? 0.3f : 0.2f));
    }

    Text t{};
    std::array<char, 32> n1{}, n2{};
    const std::string_view key = hotkey_short_label(ui.settings_block.settings.hotkeys.battle_pass);
    if (f.claimable > 0) {
        const std::string_view label = format_on_stack(t, "CLAIM ({}) [{}]", f.claimable, key);
        ui_draw_text_fit_centered(ui, quads, label, l + 276.0f, 49.5f, 136.0f, kSemi, 11.2f,
                                  glm::vec4(1.0f, 0.94f, 0.74f, 0.42f), true);
        ui_draw_text_fit_centered(ui, quads, label, l + 276.0f, 48.5f, 136.0f, kSemi, 11.2f,
                                  glm::vec4(0.055f, 0.044f, 0.03f, 1.0f), true);
        ui_draw_text_fit_centered(ui, quads, label, l + 276.75f, 48.5f, 136.0f, kSemi, 11.2f,
                                  glm::vec4(0.055f, 0.044f, 0.03f, 0.92f), true);
    } else {
        ui_draw_text_fit_centered(ui, quads, format_on_stack(t, "BATTLE PASS [{}]", key), l + 276.0f, 48.5f, 136.0f,
                                  kSemi, 11.0f, lit ? glm::vec4(0.992f, 0.945f, 0.82f, 1.0f) : warm::kBright, true);
    }
    Text t2{};
    ui_draw_battle_pass_bar_label(ui, quads, format_on_stack(t, "Tier {}", f.shown_tier),
                                  format_on_stack(t2, " / {}", f.max_tier), l + 130.5f, 10.4f, warm::kBright,
                                  warm::kMuted);
    if (!f.at_max) {
        ui_draw_battle_pass_bar_label(ui, quads, format_on_stack(t, "XP {}", thousands(n1, pass.tier_xp)),
                                      format_on_stack(t2, " / {}", thousands(n2, f.xp_need)), l + 421.0f, 10.2f,
                                      warm::kBright, warm::kMuted);
    } else {
        ui_draw_text_fit_centered(ui, quads, kMaxTier, l + 421.0f, 42.0f, 106.0f, kSemi, 10.6f, warm::kAmber, true);
    }
}

}  // namespace zo
