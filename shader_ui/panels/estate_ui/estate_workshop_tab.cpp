// Tab 3 of the estate window: the left column (talisman forge, hero buffs, elixir timers) and the
// apothecary's eight elixir cards on the right.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/action_dispatcher/game_action_state.h"
#include "shader_ui/panels/estate_ui/estate_facilities_tab.h"
#include "shader_ui/panels/estate_ui/estate_production.h"
#include "shader_ui/panels/estate_ui/estate_tab_bodies.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/panel_kit.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr glm::vec4 kWsMuted{0.64f, 0.665f, 0.715f, 1.0f};
constexpr uint8_t kElixirList = 24;

struct Talisman {
    std::string_view name, effect, mesh;
    uint64_t fee;
    uint32_t iron, stone, timber;
    uint8_t tier;
    std::string_view locked_message;
};
constexpr std::array<Talisman, 2> kTalismans{{
    {"Talisman of Luck", "+10% Chaos Machine Success Rate (+10..+15 & Wings)",
     "items/quests/IllusionSorcererCovenant/illusionsorcerercovenant.oxmesh", 350'000, 180, 120, 100, 4,
     "Upgrade Chaos Goblin Foundry to Tier 4 in [FACILITIES] to forge Talisman of Luck."},
    {"Talisman of Chaos Assembly", "Prevents Item Destruction on Failed +10..+15 Upgrade!",
     "items/quests/CompleteSecromicon/completesecromicon.oxmesh", 1'500'000, 550, 400, 350, 10,
     "Upgrade Chaos Goblin Foundry to Tier 10 in [FACILITIES] to forge Talisman of Chaos Assembly."},
}};

struct Elixir {
    std::string_view name, effect;
    uint8_t tier;
    std::string_view mesh;
};
constexpr std::array<Elixir, 8> kElixirs{{
    {"Elixir of Wrath", "+12% Physical & Magic Damage", 1, "items/consumables/ElixirWrath/elixirwrath.oxmesh"},
    {"Elixir of Swiftness", "+15 Attack Speed", 1, "items/consumables/ElixirSwiftness/elixirswiftness.oxmesh"},
    {"Elixir of Vitality", "+15% Max HP & Max SD Shield", 1, "items/consumables/ElixirVitality/elixirvitality.oxmesh"},
    {"Elixir of Companion Spirit x2", "Restores Guardian / Mount Stamina (+45%)", 1,
     "items/consumables/ElixirSpirit/elixirspirit.oxmesh"},
    {"Elixir of Precision", "+8% Critical & +6% Excellent Rate", 3,
     "items/consumables/ElixirPrecision/elixirprecision.oxmesh"},
    {"Elixir of Ironhide", "+12% Defense & -5% Incoming Damage", 5,
     "items/consumables/ElixirIronhide/elixirironhide.oxmesh"},
    {"Elixir of Fortune", "+20% Item Drop Rate", 7, "items/consumables/ElixirFortune/elixirfortune.oxmesh"},
    {"Elixir of Wisdom", "+18% EXP Gain & +20% Max MP", 10, "items/consumables/ElixirWisdom/elixirwisdom.oxmesh"},
}};

uint64_t ws_zen(int64_t zen) { return zen > 0 ? static_cast<uint64_t>(zen) : 0; }

bool ws_materials(const EstateState& e, const Talisman& t) {
    return e.iron >= t.iron && e.stone >= t.stone && e.timber >= t.timber;
}

uint8_t ws_distillation(const EstateState& e) { return std::min<uint8_t>(estate_research_rank(e, 4), 15); }

std::string_view ws_upper(std::array<char, 64>& buf, std::string_view s) {
    const size_t n = std::min(s.size(), buf.size());
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[i])));
    return {buf.data(), n};
}

struct WsCtx {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    const EstateState& e;
    int64_t zen;
    glm::vec2 cursor;
    std::optional<EstateHoverCard>& hover;
};

void ws_forge_column(WsCtx& c, const EstateProductionSummary& s, float x0, float y0, float Lw, float H) {
    EstateTabText t{c.ui, c.quads};
    const int F = estate_kind_tier(c.e, 3);
    c.quads.push_back(widget_quad(c.ui, {x0, y0, Lw, H}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    t.spaced("CHAOS GOBLIN FOUNDRY  \xC2\xB7  TALISMAN FORGE", x0 + 20.0f, y0 + 22.0f, 5, 12.4f, 1.1f, cool::kWhite);
    std::array<char, 160> line{};
    std::array<char, 32> n{}, m{};
    t.right(format_on_stack(n, "FOUNDRY TIER {}", F), x0 + Lw - 20.0f, y0 + 22.0f, 140.0f, 5, 11.4f, cool::kGold);
    t.fit("Smelt surplus Iron, Stone & Timber into real Chaos Machine protection Talismans in your Inventory [I].",
          x0 + 20.0f, y0 + 40.0f, Lw - 40.0f, 4, 11.0f, kWsMuted);

    for (size_t i = 0; i < kTalismans.size(); ++i) {
        const Talisman& tal = kTalismans[i];
        const UiRect row{x0 + 18.0f, y0 + 56.0f + 94.0f * static_cast<float>(i), Lw - 36.0f, 84.0f};
        const bool hovered = ui_point_in(row, c.cursor);
        const bool unlocked = F >= tal.tier, mats = ws_materials(c.e, tal), zen = ws_zen(c.zen) >= tal.fee;
        c.quads.push_back(widget_quad(c.ui, row, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f,
                                                           unlocked && mats && zen ? 1.0f : 0.0f)));
        const UiRect square{row.x + 12.0f, row.y + 11.0f, 62.0f, 62.0f};
        UiItemPreviewRequest& pv = ui_push_item_preview(c.ui, tal.mesh);
        pv.rect = square;
        pv.turn = 1.4f * static_cast<float>(i) + 3.1f;
        pv.hover = hovered ? 1 : 0;
        ui_draw_sparkles(c.ui, c.quads, square, 3.0f, unlocked ? 0.55f : 0.0f, glm::vec3(cool::kGold), hovered);
        const float tx = row.x + 88.0f, tw = std::max(Lw - 36.0f - 216.0f, 110.0f);
        t.fit(tal.name, tx, row.y + 21.0f, tw, 5, 13.8f, unlocked ? cool::kWhite : kWsMuted);
        t.fit(tal.effect, tx, row.y + 42.0f, tw, 5, 11.4f, unlocked ? cool::kGold : cool::kGrey);
        t.fit(format_on_stack(line, "{} Iron \xC2\xB7 {} Stone \xC2\xB7 {} Timber \xC2\xB7 {}", tal.iron, tal.stone,
                              tal.timber, estate_fee_text(n, tal.fee)),
              tx, row.y + 64.0f, tw, 4, 11.0f, zen && mats ? kWsMuted : cool::kGrey);
        const UiRect br{row.x + row.w - 124.0f, row.y + 24.0f, 112.0f, 36.0f};
        const EstateTalismanButton b = estate_talisman_button(c.e, i, c.zen, m);
        if (b.look == 1) ui_button(c.ui, c.quads, c.regions, br, b.label, 12.0f, b.action, c.cursor);
        else ui_tab_button(c.ui, c.quads, c.regions, br, b.label, false, b.look == 0, 10.8f, b.action, c.cursor);
        if (hovered) {
            std::array<char, 64> up{};
            EstateHoverCard card;
            card.title = ws_upper(up, tal.name);
            card.subtitle = unlocked ? std::string("CHAOS MACHINE PROTECTION TALISMAN  \xC2\xB7  UNLOCKED")
                                     : fmt::format("REQUIRES CHAOS GOBLIN FOUNDRY TIER {} (CURRENT: TIER {})", tal.tier, F);
            card.rows.push_back({std::string(tal.effect), "Chaos Machine Effect", cool::kWarm});
            card.rows.push_back({fmt::format("{} Iron ({}) \xC2\xB7 {} Stone ({}) \xC2\xB7 {} Timber ({})", tal.iron,
                                             c.e.iron, tal.stone, c.e.stone, tal.timber, c.e.timber),
                                 "Stronghold Materials", mats ? cool::kPale : cool::kWarm});
            card.rows.push_back({fmt::format("{} Zen", ui_format_thousands(tal.fee)), "Forging Fee", cool::kPale});
            card.description = "Delivered straight into your character's Inventory [I] for use in the Chaos Goblin "
                               "Machine in Selvak.";
            c.hover = std::move(card);
        }
    }

    // Hero buffs.
    const float div = y0 + 248.0f;
    c.quads.push_back(widget_quad(c.ui, {x0 + 20.0f, div, Lw - 40.0f, 1.0f}, glm::vec4(0.0f), cool::kRule));
    t.spaced("YOUR 24/7 STRONGHOLD HERO BUFFS  (ACCOUNT-WIDE)", x0 + 20.0f, div + 18.0f, 5, 11.4f, 1.1f, cool::kGold);
    const float yb = div + 38.0f;
    const float p = std::clamp(std::floor((y0 + H - 138.0f - yb) / 5.0f), 22.0f, 32.0f);
    const int sanctum = estate_kind_tier(c.e, 6);
    const int bank = std::min(8 + 2 * sanctum + (estate_decree(c.e) == 2 ? 5 : 0), 60);
    std::array<std::string_view, 5> values{};
    std::array<std::array<char, 96>, 5> vb{};
    values[0] = format_on_stack(vb[0], "+{}% EXP  (Sanctum +{}% \xC2\xB7 Research +{}%)", s.total_hero_exp,
                                s.sanctum_exp, s.scholar_exp);
    values[1] = format_on_stack(vb[1], "+{}% Drop  (Vault +{}% \xC2\xB7 Research +{}%)", s.total_hero_drop, s.vault_drop,
                                s.treasure_drop);
    values[2] = c.e.exp_bank_minutes > 0
                    ? format_on_stack(vb[2], "+{}% Bonus EXP  ({}m active)", bank, c.e.exp_bank_minutes)
                    : format_on_stack(vb[2], "+{}% Bonus EXP  (Claim Tribute to charge)", bank);
    values[3] = format_on_stack(vb[3], "+{}% PvE DMG \xC2\xB7 +{} HP \xC2\xB7 +{}% Crit/Exc", s.war_banner_rank,
                                s.war_banner_hp, s.precision_rank);
    values[4] = format_on_stack(vb[4], "+{}% Defense \xC2\xB7 -{}% Damage Taken", s.aegis_defence, s.aegis_rank);
    constexpr std::array<std::string_view, 5> labels{"Permanent Monster & Party EXP", "Permanent Item, Jewel & Zen Drop",
                                                     "Hunting EXP Bank (Rested)", "War Banner & Arcane Precision",
                                                     "Citadel Aegis Defense"};
    for (size_t k = 0; k < 5; ++k) {
        const float ly = yb + p * static_cast<float>(k);
        t.fit(labels[k], x0 + 20.0f, ly, Lw * 0.48f, 4, 11.4f, kWsMuted);
        t.right(values[k], x0 + Lw - 20.0f, ly, Lw * 0.5f, 5, 11.4f, cool::kWhite);
    }

    // Elixir timers.
    const float tt = std::min(yb + 5.0f * p + 10.0f, y0 + H - 98.0f);
    c.quads.push_back(widget_quad(c.ui, {x0 + 20.0f, tt - 8.0f, Lw - 40.0f, 1.0f}, glm::vec4(0.0f), cool::kRule));
    t.spaced("ACTIVE ELIXIR TIMERS", x0 + 20.0f, tt + 6.0f, 5, 10.8f, 1.1f, cool::kWhite);
    constexpr std::array<std::string_view, 7> names{"Wrath", "Swiftness", "Vitality", "Precision",
                                                    "Ironhide", "Fortune", "Wisdom"};
    const std::array<uint32_t, 7> secs{c.e.elixir_seconds_0, c.e.elixir_seconds_1, c.e.elixir_seconds_2,
                                       c.e.elixir_seconds_3, c.e.elixir_seconds_4, c.e.elixir_seconds_5,
                                       c.e.elixir_seconds_6};
    const float cw = std::max(std::floor((Lw - 56.0f) / 4.0f), 64.0f);
    for (size_t k = 0; k < 7; ++k) {
        const float ex = x0 + 20.0f + static_cast<float>(k % 4) * (cw + 6.0f);
        const float ey = tt + 24.0f + static_cast<float>(k / 4) * 22.0f;
        if (secs[k] > 0)
            t.fit(format_on_stack(line, "{}: {}", names[k], ui_format_timer_into(n, secs[k])), ex, ey, cw + 2.0f, 5,
                  10.8f, cool::kGold);
        else t.fit(format_on_stack(line, "{}: \xE2\x80\x94", names[k]), ex, ey, cw + 2.0f, 5, 10.8f, cool::kGrey);
    }
}

void ws_apothecary_column(WsCtx& c, float x0, float y0, float W, float H, float Lw) {
    EstateTabText t{c.ui, c.quads};
    const float x = x0 + Lw + 18.0f, Wa = std::max(W - Lw - 18.0f, 340.0f);
    c.quads.push_back(widget_quad(c.ui, {x, y0, Wa, H}, glm::vec4(0.0f, 29.0f, 1.0f, 0.0f)));
    const int d = estate_elixir_minutes(ws_distillation(c.e), estate_decree(c.e));
    std::array<char, 128> line{};
    t.fit(format_on_stack(line, "MOONLIT APOTHECARY   \xC2\xB7   8 COMBAT & EXP ELIXIRS  ({}M DURATION)", d), x + 22.0f,
          y0 + 24.0f, Wa - 260.0f, 5, 13.0f, cool::kWhite);
    t.right("Slot in [Q / W / E / R / T] via Inventory [I]", x + Wa - 22.0f, y0 + 24.0f, 230.0f, 4, 11.0f, kWsMuted);
    const float yA = y0 + 48.0f, HA = std::max(H - 70.0f, 320.0f);
    const uint8_t sanctum = estate_kind_tier(c.e, 6);
    const bool wide = Wa >= 620.0f;
    const uint64_t first = estate_apothecary_list(c.ui, wide);
    const auto card = [&](size_t i, UiRect r) {
        const Elixir& el = kElixirs[i];
        ui_draw_estate_apothecary(c.ui, c.quads, c.regions, r.x, r.y, r.w, r.h, static_cast<uint8_t>(i), el.tier, sanctum,
                                  d, el.name, el.effect, el.mesh, c.e, c.zen, false, c.cursor.x, c.cursor.y);
    };
    if (wide) {
        const float cw = std::floor((Wa - 56.0f) / 2.0f);
        const float ch = std::max(std::floor((HA - 36.0f) / 4.0f), 76.0f);
        for (size_t i = 0; i < kElixirs.size(); ++i) {
            const float cx = x + 22.0f + static_cast<float>(i % 2) * (cw + 12.0f);
            const float cy = yA + static_cast<float>(i / 2) * (ch + 12.0f);
            const float w = i % 2 == 1 ? x + Wa - 22.0f - cx : cw;
            const float h = i / 2 == 3 ? std::max(ch, y0 + H - 22.0f - cy) : ch;
            card(i, {cx, cy, w, h});
        }
        return;
    }
    const float q = std::floor(HA / 4.0f);
    for (uint64_t k = 0; k < 4; ++k)
        card(first + k, {x + 18.0f, yA + static_cast<float>(k) * q, Wa - 44.0f, std::max(q - 8.0f, 76.0f)});
    ui_vscrollbar(c.ui, c.quads, c.regions, x + Wa - 18.0f, yA, 4.0f * q - 8.0f, first, 4, 8, kElixirList, c.cursor);
}

}  // namespace

std::string_view estate_fee_text(std::array<char, 32>& buf, uint64_t fee) {
    if (fee < 1'000'000) return format_on_stack(buf, "{}k Zen", fee / 1000);
    return format_on_stack(buf, "{:.1f}M Zen", static_cast<double>(fee) / 1'000'000.0);
}

EstateTalismanButton estate_talisman_button(const EstateState& e, size_t talisman, int64_t zen,
                                            std::array<char, 32>& buf) {
    const Talisman& t = kTalismans[std::min<size_t>(talisman, 1)];
    const bool unlocked = estate_kind_tier(e, 3) >= t.tier;
    const bool mats = ws_materials(e, t);
    EstateTalismanButton b;
    b.action = make_ui_action(UiActionKind::NoAction);
    if (unlocked && mats && ws_zen(zen) >= t.fee) {
        b.look = 1;
        b.label = "FORGE";
        b.action = make_ui_action(UiActionKind::ContentAction,
                                  UiArgContent{"ESTATE", "FORGE_TALISMAN", 0, static_cast<uint8_t>(talisman), 0, 3, 0});
    } else if (!unlocked) {
        b.look = 2;
        b.label = format_on_stack(buf, "FOUNDRY T{}", t.tier);
        b.action = make_ui_action(UiActionKind::StrongholdNotice,
                                  UiArgNoticePair{"TALISMAN LOCKED  \xE2\x80\xA2  UPGRADE CHAOS GOBLIN FOUNDRY",
                                                  t.locked_message});
    } else {
        b.label = mats ? "NEED ZEN" : "NEED MATS";
    }
    return b;
}

EstateElixirCost estate_elixir_cost(uint8_t type, bool rank10) {
    const uint32_t r = rank10 ? 1 : 0;
    switch (type) {
    case 0: return {2 - r, 3 - r, 0, 25'000};
    case 1: return {3 - r, 0, 2 - r, 25'000};
    case 2: return {2 - r, 2 - r, 2 - r, 30'000};
    case 3: return {3 - r, 1, 0, 25'000};
    case 4: return {3 - r, 3 - r, 1, 40'000};
    case 5: return {2 - r, 4 - r, 3 - r, 45'000};
    case 6: return {4 - r, 3 - r, 4 - r, 60'000};
    default: return {5 - r, 4 - r, 5 - r, 75'000};
    }
}

int estate_elixir_minutes(uint8_t distill_rank, uint8_t decree) {
    return (3000 + 120 * std::min<int>(distill_rank, 15) + (decree == 2 ? 750 : 0)) / 100;
}

std::pair<std::string_view, bool> estate_elixir_cost_line(std::array<char, 96>& buf, uint8_t type, bool rank10) {
    const EstateElixirCost k = estate_elixir_cost(type, rank10);
    auto out = fmt::format_to_n(buf.data(), buf.size(), "");
    const auto part = [&](uint64_t amount, std::string_view unit) {
        if (out.out != buf.data()) out = fmt::format_to_n(out.out, buf.data() + buf.size() - out.out, " + ");
        out = fmt::format_to_n(out.out, buf.data() + buf.size() - out.out, "{}{}", amount, unit);
    };
    if (k.leaf > 0) part(k.leaf, " Leaf");
    if (k.bud > 0) part(k.bud, " Bud");
    if (k.lotus > 0) part(k.lotus, " Lotus");
    part(k.zen / 1000, "k Zen");
    if (rank10) out = fmt::format_to_n(out.out, buf.data() + buf.size() - out.out, "  (-1 Herb R10)");
    return {{buf.data(), static_cast<size_t>(out.out - buf.data())}, rank10};
}

uint64_t estate_apothecary_list(UiState& ui, bool wide) {
    uint64_t& offset = ui.scroll.offset[kElixirList];
    uint64_t& maximum = ui.scroll.maximum[kElixirList];
    if (wide) {
        offset = 0;
        maximum = 0;
        return 0;
    }
    maximum = 4;
    offset = std::min<uint64_t>(offset, 4);
    return offset;
}

void ui_draw_estate_apothecary(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float cx,
                               float cy, float cw, float ch, uint8_t type, uint8_t required_tier, uint8_t sanctum_tier,
                               int32_t minutes, std::string_view name, std::string_view effect, std::string_view mesh,
                               const EstateState& e, int64_t zen, bool suppress_preview, float mouse_x, float mouse_y) {
    EstateTabText t{ui, quads};
    const glm::vec2 cursor{mouse_x, mouse_y};
    const bool rank10 = std::min<uint8_t>(estate_research_rank(e, 4), 15) >= 10;
    const EstateElixirCost k = estate_elixir_cost(type, rank10);
    const bool unlocked = sanctum_tier >= required_tier;
    const bool herbs = e.herbs_0 >= k.leaf && e.herbs_1 >= k.bud && e.herbs_2 >= k.lotus;
    const bool money = ws_zen(zen) >= k.zen;
    const UiRect r{cx, cy, cw, ch};
    const bool hovered = ui_point_in(r, cursor);
    quads.push_back(widget_quad(ui, r, glm::vec4(hovered ? 1.0f : 0.0f, 29.0f, 1.0f, 0.0f)));
    const float s = std::clamp(ch - 20.0f, 54.0f, 78.0f);
    const UiRect square{cx + 14.0f, cy + (ch - s) / 2.0f, s, s};
    ui_draw_sparkles(ui, quads, square, 3.0f, unlocked ? 0.45f : 0.0f, glm::vec3(cool::kGold), hovered);
    if (!suppress_preview) {
        UiItemPreviewRequest& pv = ui_push_item_preview(ui, mesh);
        pv.rect = square;
        pv.turn = static_cast<float>(type) * 0.95f;
        pv.hover = hovered ? 1 : 0;
    }
    const float tx = cx + 14.0f + s + 16.0f, tw = std::max(cw - s - 152.0f, 96.0f);
    std::array<char, 96> line{};
    t.fit(type == 3 ? name : format_on_stack(line, "{}  ({}m)", name, minutes), tx, cy + 0.25f * ch, tw, 5, 13.8f,
          unlocked ? cool::kWhite : cool::kGrey);
    t.fit(effect, tx, cy + 0.53f * ch, tw, 5, 12.2f, unlocked ? cool::kGold : cool::kGrey);
    const auto [cost, note] = estate_elixir_cost_line(line, type, rank10);
    t.fit(cost, tx, cy + 0.79f * ch, tw, 4, 11.4f, note ? cool::kGold : kWsMuted);
    const UiRect br{cx + cw - 118.0f, cy + (ch - 38.0f) / 2.0f, 104.0f, 38.0f};
    std::array<char, 32> n{};
    if (unlocked && herbs && money)
        ui_button(ui, quads, regions, br, "BREW", 12.4f,
                  make_ui_action(UiActionKind::ContentAction, UiArgContent{"ESTATE", "CRAFT_ELIXIR", 0, type, 0, 0, 0}),
                  cursor);
    else
        ui_tab_button(ui, quads, regions, br,
                      !unlocked ? format_on_stack(n, "SANCTUM T{}", required_tier)
                                : std::string_view(herbs ? "NEED ZEN" : "NEED HERBS"),
                      false, true, 10.6f, make_ui_action(UiActionKind::NoAction), cursor);
}

void ui_draw_estate_workshop_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                                 const WorldState& world, const EstateTabFrame& frame, glm::vec2 cursor,
                                 std::optional<EstateHoverCard>& hover) {
    const EstateState& e = world.content.estate;
    const bool vip = frame.vip != 0;
    // The summary changes only with the estate: kept while it stays equal, so a steady frame
    // allocates nothing.
    struct Derived {
        bool valid = false;
        bool vip = false;
        EstateState estate;
        EstateProductionSummary summary;
    };
    static thread_local Derived d;
    if (!d.valid || d.vip != vip || !(d.estate == e)) {
        d.valid = true;
        d.vip = vip;
        d.estate = e;
        d.summary = estate_production_summary(e, vip);
    }
    WsCtx c{ui, quads, regions, e, world.local_player.zen, cursor, hover};
    const float Lw = std::clamp(std::round(frame.w * 0.39f), 360.0f, 690.0f);
    ws_forge_column(c, d.summary, frame.x, frame.top, Lw, frame.h);
    ws_apothecary_column(c, frame.x, frame.top, frame.w, frame.h, Lw);
}

}  // namespace zo
