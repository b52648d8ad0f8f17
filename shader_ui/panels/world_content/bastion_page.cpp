#include "shader_ui/panels/world_content/bastion_page.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/content_helpers.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/content_cards.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/content_actions.h"
#include "world_sim/world_state.h"

namespace zo {

const std::array<BastionOutpost, 10> kBastionOutposts{{
    {"Varneth East Outpost", 120'000, 10, 45},
    {"Selvak Elven Sanctum", 180'000, 15, 65},
    {"Tiraval Totem Pass", 260'000, 20, 90},
    {"Ithmar Glacial Gate", 360'000, 30, 120},
    {"Dungeon Crypt Causeway", 490'000, 50, 160},
    {"Lost Tower Spire", 650'000, 70, 210},
    {"Quorral Coral Citadel", 860'000, 90, 270},
    {"Sabrun Iron Vanguard", 1'150'000, 140, 345},
    {"Bresmor Relic Conduit", 1'550'000, 180, 435},
    {"Yssfal Frost Bastion", 2'100'000, 280, 550},
}};

const std::array<BastionCrest, 4> kBastionCrests{{
    {"Vanguard Might", "+2.0% PvE Monster DMG / Rk"},
    {"Iron Bulwark", "-1.5% PvE DMG Taken / Rk"},
    {"Guardian Vitality", "+2.5% Max HP & SD / Rk"},
    {"Spoils of War", "+2.0% Item Drop Rate / Rk"},
}};

namespace {

constexpr glm::vec4 kBpWhite{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kBpSoftWhite{0.875f, 0.886f, 0.908f, 1.0f};
constexpr glm::vec4 kBpGold{0.895f, 0.775f, 0.505f, 1.0f};
constexpr glm::vec4 kBpGrey{0.64f, 0.665f, 0.715f, 1.0f};
constexpr glm::vec4 kBpDimGrey{0.46f, 0.485f, 0.538f, 1.0f};
constexpr glm::vec4 kBpRed{0.925f, 0.325f, 0.345f, 1.0f};
constexpr glm::vec4 kBpDivider{0.84f, 0.865f, 0.925f, 0.085f};
constexpr uint32_t kBastionOrderItem = 2521;

UiAction lobby_action(std::string_view sub, uint8_t b, uint8_t c, uint8_t d) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"BASTION", sub, 0, 0, b, c, d});
}

struct PageText {
    UiState& ui;
    std::vector<UiQuad>& quads;
    void text(std::string_view t, float x, float cy, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, c, kGlyphPlain);
    }
    void spaced(std::string_view t, float x, float cy, uint8_t style, float size, float spacing, glm::vec4 c) {
        ui_draw_text_spaced(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, spacing, c,
                            kGlyphPlain);
    }
    void fit(std::string_view t, float x, float cy, float w, uint8_t style, float size, glm::vec4 c) {
        ui_draw_text_fit(ui, quads, t, x, cy, w, style, size, c, true);
    }
};

}  // namespace

BastionPageInputs bastion_page_inputs(const UiState& ui, const WorldState& world) {
    const ContentAux& aux = world.content.content_aux;
    BastionPageInputs in;
    in.stars = aux.outpost_stars;
    in.best_wave = aux.outpost_bytes;
    in.crest_levels = {aux.campaign_byte_0, aux.campaign_byte_1, aux.campaign_byte_2, aux.campaign_byte_3};
    in.auto_build = aux.auto_build;
    in.free_left = aux.free_entries_left;
    in.free_per_day = aux.free_entries_per_day;
    in.orders_used = aux.bonus_orders_used;
    in.orders_per_day = aux.bonus_orders_per_day;
    in.bastion_vip = aux.vip || world.battle_pass.vip_unlocked;
    const uint32_t types[] = {kBastionOrderItem};
    const OwnedItemCounts owned = ws_count_owned_items(world, types, aux.order_items_in_bag, aux.order_items_in_vault);
    in.orders_bag = owned.bag;
    in.orders_vault = owned.vault;
    in.vip_active = world.local_player.vip;
    in.hero_level = world.local_player.level;
    in.qesh = static_cast<int64_t>(ui_shown_qesh(ui, world));
    return in;
}

BastionLimits bastion_limits(const BastionPageInputs& in) {
    BastionLimits l;
    const uint32_t floor = in.bastion_vip ? 4u : 2u;
    l.free_limit = std::max<uint32_t>(in.free_per_day, floor);
    l.free_used = l.free_limit > in.free_left ? l.free_limit - in.free_left : 0;
    l.order_limit = std::max<uint32_t>(in.orders_per_day, floor);
    l.orders_shown = std::min<uint32_t>(in.orders_used, l.order_limit);
    l.order_total = uint64_t{in.orders_bag} + in.orders_vault;
    const bool no_free = in.free_left == 0;
    l.exhausted = no_free && in.orders_used >= l.order_limit && !in.vip_active;
    l.no_orders = no_free && l.order_total == 0 && !in.vip_active;
    l.warning = l.exhausted || (no_free && in.orders_used < l.order_limit && l.order_total == 0 && !in.vip_active);
    return l;
}

BastionMessage bastion_limit_message(BastionText& buf, const BastionPageInputs& in, const BastionLimits& l) {
    if (l.exhausted)
        return {format_on_stack(buf,
                                "DAILY LIMIT EXHAUSTED \xE2\x80\x94 Free {}/{} & Orders {}/{} Used  \xC2\xB7  Resets at "
                                "00:00 UTC",
                                l.free_used, l.free_limit, l.orders_shown, l.order_limit),
                BastionMessageKind::Warning};
    if (l.no_orders)
        return {format_on_stack(buf,
                                "NO ENTRIES AVAILABLE \xE2\x80\x94 Free {}/{} Used & 0 Bastion Orders in Inventory / "
                                "Vault",
                                l.free_used, l.free_limit),
                BastionMessageKind::Warning};
    if (in.free_left > 0)
        return {"Best for: Chaos Machine Talismans (+Rate & Protection), Qesh & Permanent Account Crest Stats.",
                BastionMessageKind::Info};
    return {format_on_stack(buf,
                            "FREE {}/{} USED \xE2\x80\x94 Next run auto-draws 1 Bastion Order (Inv -> Vault  \xC2\xB7  "
                            "Used {}/{})",
                            l.free_used, l.free_limit, l.orders_shown, l.order_limit),
            BastionMessageKind::Gold};
}

BastionTab bastion_sweep_tab(uint8_t stars, const BastionLimits& l) {
    if (stars < 3) return {"3-STAR TO SWEEP", false, false};
    const std::string_view label = l.exhausted   ? "DAILY LIMIT REACHED"
                                   : l.no_orders ? "NO ORDERS (INV / VAULT)"
                                                 : "INSTANT SWEEP";
    return {label, !l.warning, !l.warning};
}

BastionTab bastion_crest_tab(BastionText& buf, uint8_t level, const std::array<uint8_t, 10>& stars, bool vip_active,
                             int64_t qesh) {
    if (level >= 10) return {"MAXED", false, false};
    const uint32_t chapter = std::min<uint32_t>(level / 2u, 9u) + 1u;
    if (!vip_active && stars[chapter - 1] == 0) return {format_on_stack(buf, "CH.{} REQ", chapter), false, false};
    const int64_t cost = 120 + 80 * int64_t{level};
    const bool affordable = qesh >= cost;
    return {format_on_stack(buf, "{} QESH", cost), affordable, affordable};
}

void ui_draw_bastion_page(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                          float y, float w, float h, WorldState& world, glm::vec2 cursor) {
    PageText p{ui, quads};
    const BastionPageInputs in = bastion_page_inputs(ui, world);
    const BastionLimits l = bastion_limits(in);
    const uint8_t chapter = std::clamp<uint8_t>(ui.actions.bastion_selection, 1, 10);
    const BastionOutpost& sel = kBastionOutposts[chapter - 1];
    BastionText t{};
    std::array<char, 32> q{};

    // 1. Status strip.
    quads.push_back(widget_quad(ui, {x, y, w, 42.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f), glm::vec4(1.0f),
                                l.warning ? kBpRed : kNoBorder));
    p.fit(format_on_stack(t,
                          "Free Entries Used: {} / {}   \xC2\xB7   Bonus Orders Used: {} / {}   \xC2\xB7   Orders: {} "
                          "({} Inv \xC2\xB7 {} Vault)   \xC2\xB7   Qesh: {}",
                          l.free_used, l.free_limit, l.orders_shown, l.order_limit, l.order_total, in.orders_bag,
                          in.orders_vault, ui_format_thousands_into(q, static_cast<uint64_t>(in.qesh))),
          x + 18.0f, y + 21.0f, w - 224.0f, 5, 11.6f, l.warning ? kBpRed : kBpWhite);

    // 2. VIP auto-build.
    const std::string_view auto_label = in.auto_build    ? "VIP AUTO-BUILD: ON"
                                        : in.bastion_vip ? "VIP AUTO-BUILD: OFF"
                                                         : "AUTO-BUILD (VIP)";
    ui_tab_button(ui, quads, regions, {x + w - 198.0f, y + 5.0f, 186.0f, 32.0f}, auto_label, in.auto_build,
                  !in.bastion_vip, 11.0f,
                  lobby_action("TOGGLE_AUTO_BUILD", chapter, 0, in.auto_build ? 0 : 1), cursor);

    // 3-4. Outpost cards in two columns.
    const float top = y + 54.0f, list_h = std::max(h - 54.0f, 400.0f), bottom = top + list_h;
    const float L = std::floor((w - 18.0f) * 0.54f);
    const float C = std::floor((L - 10.0f) / 2.0f);
    const float R = std::max(std::floor((list_h - 40.0f) / 5.0f), 80.0f);
    for (uint8_t ch = 1; ch <= 10; ++ch) {
        const BastionOutpost& o = kBastionOutposts[ch - 1];
        const float col = static_cast<float>((ch - 1) % 2), row = static_cast<float>((ch - 1) / 2);
        const float cx = x + col * (C + 10.0f), cy = top + row * (R + 10.0f);
        const float cw = col == 0.0f ? C : x + L - cx;
        const float chh = row == 4.0f ? std::max(bottom - cy, R) : R;
        const UiRect r{cx, cy, cw, chh};
        const bool selected = ch == chapter;
        quads.push_back(widget_quad(ui, r, glm::vec4(ui_point_in(r, cursor) ? 1.0f : 0.0f, 29.0f, 1.0f,
                                                     selected ? 1.0f : 0.0f)));
        add_region(regions, make_ui_action(UiActionKind::BastionSelect, UiArgU8{ch}), r);
        p.text(format_on_stack(t, "CHAPTER {}", ch), cx + 18.0f, cy + 22.0f, 5, 14.0f, selected ? kBpGold : kBpWhite);
        ui_draw_star_rating(ui, quads, cx + cw - 16.0f, cy + 22.0f, in.stars[ch - 1], 22.0f);
        p.fit(o.name, cx + 18.0f, cy + 0.52f * chh, cw - 34.0f, 5, 13.4f, kBpSoftWhite);
        p.text(format_on_stack(t, "Lv. {}   \xC2\xB7   Best Wave {} / 15", o.required_level, in.best_wave[ch - 1]),
               cx + 18.0f, cy + chh - 19.0f, 4, 12.0f, in.hero_level < o.required_level ? kBpRed : kBpGrey);
    }

    // 5. Detail panel of the selected chapter.
    const float px = x + L + 18.0f, py = top, pw = std::max(x + w - px, 340.0f);
    quads.push_back(widget_quad(ui, {px, py, pw, list_h}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    p.spaced(format_on_stack(t,
                             "CHAPTER {}   \xC2\xB7   15 WAVES   \xC2\xB7   12 RUNIC PEDESTALS   \xC2\xB7   REQ. LV. {}",
                             chapter, sel.required_level),
             px + 26.0f, py + 26.0f, 5, 11.4f, 1.2f, kBpGold);
    std::array<char, 64> upper{};
    const size_t n = std::min(sel.name.size(), upper.size());
    for (size_t i = 0; i < n; ++i) {
        const char c = sel.name[i];
        upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    ui_draw_text_fit_shadowed(ui, quads, std::string_view(upper.data(), n), px + 26.0f, py + 58.0f, pw - 52.0f, 2,
                              26.0f, kBpWhite);
    const float B = std::floor((pw - 64.0f) / 2.0f);
    quads.push_back(widget_quad(ui, {px + 26.0f, py + 84.0f, B, 64.0f}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    p.spaced("ZEN BOUNTY", px + 40.0f, py + 104.0f, 5, 10.6f, 1.2f, kBpDimGrey);
    p.fit(format_on_stack(t, "+{} Zen", ui_format_thousands_into(q, sel.zen_bounty)), px + 40.0f, py + 128.0f,
          B - 28.0f, 5, 16.5f, kBpWhite);
    const float rbx = px + 26.0f + B + 12.0f;
    quads.push_back(widget_quad(ui, {rbx, py + 84.0f, pw - 52.0f - B - 12.0f, 64.0f},
                                glm::vec4(0.0f, 29.0f, 1.0f, 1.0f)));
    p.spaced("QESH REWARD (+50% 1ST CLEAR)", rbx + 14.0f, py + 104.0f, 5, 10.6f, 1.1f, kBpGold);
    p.fit(format_on_stack(t, "+{} Qesh", sel.qesh_reward), rbx + 14.0f, py + 128.0f, pw - B - 92.0f, 5, 16.5f,
          kBpGold);

    const BastionMessage msg = bastion_limit_message(t, in, l);
    p.fit(msg.text, px + 26.0f, py + 166.0f, pw - 52.0f, msg.kind == BastionMessageKind::Info ? 4 : 5, 12.4f,
          msg.kind == BastionMessageKind::Warning ? kBpRed
          : msg.kind == BastionMessageKind::Gold  ? kBpGold
                                                  : kBpSoftWhite);

    const float S = std::floor((pw - 62.0f) * 0.44f);
    const BastionTab sweep = bastion_sweep_tab(in.stars[chapter - 1], l);
    ui_tab_button(ui, quads, regions, {px + 26.0f, py + 184.0f, S, 44.0f}, sweep.label, sweep.active, !sweep.enabled,
                  12.0f, lobby_action("SWEEP", chapter, 0, 0), cursor);
    const UiRect enter{px + 36.0f + S, py + 184.0f, pw - 62.0f - S, 44.0f};
    if (l.warning) {
        const uint32_t total = l.free_limit + l.order_limit;
        ui_tab_button(ui, quads, regions, enter,
                      l.exhausted ? format_on_stack(t, "LIMIT EXHAUSTED ({}/{})", total, total)
                                  : std::string_view("NO ORDERS IN INV / VAULT"),
                      false, true, 12.0f, UiAction{}, cursor);
    } else {
        // The level requirement is the server's to enforce: the button stays usable.
        ui_button(ui, quads, regions, enter, format_on_stack(t, "DEFEND CHAPTER {}", chapter), 13.2f,
                  lobby_action("ENTER", chapter, 0, 0), cursor);
    }
    ui_push_solid_quad_params(ui, quads, {px + 26.0f, py + 246.0f, pw - 52.0f, 1.0f}, kBpDivider, kNoBorder, 0.0f);
    p.spaced("GUARDIAN BASTION CREST   \xC2\xB7   PERMANENT PASSIVE BONUSES", px + 26.0f, py + 268.0f, 5, 11.4f, 1.3f,
             kBpDimGrey);

    // 6. Crest rows.
    const float crest_top = py + 288.0f;
    const float pitch = std::min(std::max(std::floor((bottom - crest_top) / 4.0f), 52.0f), 82.0f);
    for (uint8_t i = 0; i < 4; ++i) {
        const float ry = crest_top + static_cast<float>(i) * pitch;
        const uint8_t v = in.crest_levels[i];
        if (i > 0)
            ui_push_solid_quad_params(ui, quads, {px + 26.0f, ry - 6.0f, pw - 52.0f, 1.0f}, kBpDivider, kNoBorder,
                                      0.0f);
        quads.push_back(widget_quad(ui, {std::round(px + 27.75f), std::round(ry + 11.75f), 8.5f, 8.5f},
                                    glm::vec4(0.0f, 29.0f, 1.0f, v > 0 ? 1.0f : 0.0f),
                                    v > 0 ? kBpGold : kBpGrey));
        p.fit(format_on_stack(t, "{}   \xC2\xB7   Lv.{} / 10", kBastionCrests[i].name, v), px + 48.0f, ry + 16.0f,
              pw - 196.0f, 5, 14.0f, kBpWhite);
        p.fit(kBastionCrests[i].bonus, px + 48.0f, ry + 38.0f, pw - 196.0f, 4, 12.4f, kBpGrey);
        const BastionTab tab = bastion_crest_tab(t, v, in.stars, in.vip_active, in.qesh);
        ui_tab_button(ui, quads, regions, {px + pw - 142.0f, ry + 8.0f, 116.0f, 34.0f}, tab.label, tab.active,
                      !tab.enabled, 11.8f, lobby_action("UPGRADE_CREST", 0, i, 0), cursor);
    }
}

}  // namespace zo
