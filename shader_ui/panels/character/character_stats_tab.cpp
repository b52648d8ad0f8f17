#include "shader_ui/panels/character/character_stats_tab.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/ascii.h"
#include "platform/numeric.h"
#include "platform/utf8.h"
#include "shader_ui/panels/character/character_draw.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/hero_state.h"
#include "world_sim/hero/player_record_fields.h"
#include "world_sim/world_state.h"

namespace zo {
namespace {

constexpr std::array<std::string_view, 5> kStatNames{"STRENGTH", "AGILITY", "VITALITY", "ENERGY", "COMMAND"};
constexpr glm::vec4 kRowLabel{0.78f, 0.75f, 0.7f, 1.0f};
constexpr glm::vec4 kRowBand{0.125f, 0.119f, 0.112f, 0.55f};
constexpr glm::vec4 kRowRule{0.24f, 0.22f, 0.195f, 0.36f};
constexpr glm::vec4 kPlateFill{0.125f, 0.121f, 0.117f, 1.0f};
constexpr glm::vec4 kOutlaw{0.95f, 0.28f, 0.3f, 1.0f};
constexpr glm::vec4 kPkStage{0.93f, 0.78f, 0.44f, 1.0f};
constexpr float kRowHeight = 33.1111f;

struct PlusButton {
    std::string_view label;
    float dx;
    float w;
    int32_t amount;
};
constexpr std::array<PlusButton, 4> kPlusButtons{{{"+1", 153.0f, 31.0f, 1},
                                                  {"+5", 187.0f, 31.0f, 5},
                                                  {"+10", 221.0f, 38.0f, 10},
                                                  {"+100", 262.0f, 42.0f, 100}}};

int64_t at_least_zero(int32_t v) { return std::max<int64_t>(v, 0); }

// Shown numbers stay within what the server's 32-bit fields can carry.
std::string_view shown(std::array<char, 32>& b, int64_t v) {
    return ui_format_thousands_into(b, static_cast<uint64_t>(std::clamp<int64_t>(v, 0, INT32_MAX)));
}

int64_t level_of(const WorldState& world) {
    return std::max<int64_t>({1, world.local_player.level, world.hero.level});
}

bool uses_wizardry(const WorldState& world) {
    const uint8_t c = world.local_player.class_code;
    const std::string_view code = ws_hero_class_code(world.hero);
    return c == 0 || c == 5 || ascii_iequals(code, "darkwizard") || ascii_iequals(code, "summoner");
}

}  // namespace

int32_t character_round_stat(float v) { return round_saturating<int32_t>(v); }

bool character_buff_active(const WorldState& world, uint16_t buff_id) {
    for (const ActiveBuff& b : world.hero.skills.active_buffs)
        if (b.buff_id == buff_id && b.remaining > 0.01f) return true;
    return false;
}

CharacterDerived character_derive_stats(const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    const HeroState& hero = world.hero;
    const int64_t L = level_of(world);
    const int64_t STR = at_least_zero(p.strength), AGI = at_least_zero(p.agility), VIT = at_least_zero(p.vitality),
                  ENE = at_least_zero(p.energy), CMD = at_least_zero(p.command);
    int64_t wmin = 0, wmax = 0, def = 0, luck = 0;
    for (const ItemRecord& it : world.inventory) {
        if (it.location != kItemEquipped) continue;
        const int64_t lift = 3 * int64_t{it.level};
        wmin += it.damage_min + lift;
        wmax += it.damage_max + lift;
        def += it.defense + lift;
        luck += it.has_luck ? 1 : 0;
    }
    const auto buff = [&](uint16_t id) { return character_buff_active(world, id); };

    CharacterDerived d;
    d.wizardry = uses_wizardry(world);
    int64_t lo = 0, hi = 0;
    if (d.wizardry) {
        lo = std::max<int64_t>(1, ENE / 9 + wmin);
        hi = std::max<int64_t>(lo + 2, ENE / 4 + wmax);
        lo = std::max<int64_t>(lo, p.wizardry_min);
        hi = std::max<int64_t>(hi, p.wizardry_max);
    } else {
        lo = std::max<int64_t>(1, STR / 6 + wmin);
        hi = std::max<int64_t>(lo + 2, STR / 4 + wmax);
        lo = std::max<int64_t>(lo, p.attack_min);
        hi = std::max<int64_t>(hi, p.attack_max);
    }
    d.attack_lo = lo;
    d.attack_hi = hi;
    d.defense = std::max<int64_t>(AGI / 3 + def, p.defense);

    const bool server_buffs = world.net.cached_online != 0 && p.hp_bonus_active;
    if (server_buffs) {
        d.attack_bonus = p.value_123;
        d.defense_bonus = p.value_124;
    } else {
        if (buff(kBuffShadowPhantomBlessing)) d.attack_bonus += L / 3 + 45;
        if (buff(kBuffGreaterDamage)) d.attack_bonus += ENE / 7 + 3;
        if (buff(kBuffCriticalDamage)) d.attack_bonus += std::max<int64_t>(5, ENE / 30 + CMD / 100);
        if (buff(kBuffBerserker)) d.attack_bonus += (std::min<int64_t>(ENE / 60, 45) + 15) * hi / 100;
        if (buff(kBuffShadowPhantomBlessing)) d.defense_bonus += L / 5 + 50;
        if (buff(kBuffGreaterDefense)) d.defense_bonus += ENE / 8 + 2;
        if (buff(kBuffBerserker)) d.defense_bonus -= 25 * d.defense / 100;
    }

    d.attack_rate = std::max<int64_t>(STR / 4 + 5 * L + (3 * AGI) / 2, p.attack_rate);
    const int64_t e = std::max<int64_t>(def / 4 + AGI / 3, p.defense_rate);
    const int64_t block = buff(kBuffIncreaseBlock) ? (std::min<int64_t>(ENE / 10, 58) + 2) * e / 100 : 0;
    d.evasion = std::max<int64_t>(0, e + block);
    d.attack_speed = std::max<int64_t>(AGI / 15 + 20, p.attack_speed);

    // The maxima are the hero state's, the figures the HUD's vessels and gauges show (it takes the
    // record's on every sync, the server's life bonus included), so the two never disagree.
    int64_t base = character_round_stat(hero.max_hp);
    if (server_buffs) {
        d.life_percent = p.hp_bonus_percent;
        d.life = base;
    } else {
        if (buff(kBuffIncreaseHealth)) base += 100 + 2 * std::min<int64_t>(ENE / 10, 400);
        if (buff(kBuffGreaterFortitude)) d.life_percent += std::min<int64_t>(VIT / 100 + ENE / 20 + 12, 100);
        if (buff(kBuffBerserker)) d.life_percent -= 20;
        d.life = std::max<int64_t>(0, base + base * d.life_percent / 100);
    }

    const int64_t mana_base = character_round_stat(hero.max_mp);
    const int64_t q = (buff(kBuffSwellMana) ? 20 : 0) + (buff(kBuffBerserker) ? 20 : 0);
    d.mana = mana_base + mana_base * q / 100;
    d.shield = character_round_stat(hero.max_sd);
    d.stamina = character_round_stat(hero.max_ag);
    d.skill_damage =
        std::max<int64_t>(200 + ENE / 10, p.skill_damage_percent) + (buff(kBuffIgnoreDefense) ? 15 : 0);
    d.crit = 5 * luck + (buff(kBuffInvisibility) ? 5 : 0);
    return d;
}

std::string_view character_name_text(const WorldState& world) {
    const std::string_view hero = trim_unicode_white_space(world.hero.name);
    if (!hero.empty()) return world.hero.name;
    if (!trim_unicode_white_space(world.local_player.name).empty()) return world.local_player.name;
    return kCharDefaultName;
}

std::string_view character_level_text(CharacterTextBuf& buf, const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    float pct = world.hero.exp_progress * 100.0f;
    pct = std::isnan(pct) ? 0.0f : std::clamp(pct, 0.0f, 100.0f);
    const int64_t L = level_of(world);
    if (p.evolution_stage >= 2 || p.master_level >= 1)
        return format_on_stack(buf, "Lv. {} \u00b7 MLV. {} ({:.1f}%)", L, p.master_level, pct);
    return format_on_stack(buf, "Lv. {} ({:.1f}%)", L, pct);
}

std::string_view character_class_text(CharacterTextBuf& buf, const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    const std::string_view suffix = p.gm ? "  \u2022  GM" : p.vip ? "  \u2022  VIP" : "";
    return format_on_stack(buf, "{} (Stage {}){}", ws_hero_class_title(world.hero), int{p.evolution_stage} + 1,
                           suffix);
}

std::string_view character_resets_text(CharacterTextBuf& buf, const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    const int64_t r = at_least_zero(p.resets), g = at_least_zero(p.grand_resets);
    const int64_t m = p.reset_cap > 0 ? p.reset_cap : 100;
    const int64_t gm = p.grand_reset_cap > 0 ? p.grand_reset_cap : 10;
    const int64_t c = p.reset_limit;
    if (c > 0 && c < m)
        return format_on_stack(buf, "Resets: {} / {} Cap ({})  \u2022  GR: {} / {}", r, c, m, g, gm);
    return format_on_stack(buf, "Resets: {} / {}  \u2022  Grand Resets: {} / {}", r, m, g, gm);
}

std::string_view character_row_label(const CharacterDerived& d, size_t row) {
    static constexpr std::array<std::string_view, 9> kLabels{
        "Attack Power",          "Attack Success Rate", "Defense / Success Rate", "Attack Speed", "Max Life / Max Mana",
        "Max Shield / Stamina", "Skill DMG / Crit Rate", "Faction",               "Account / PK"};
    if (row == 0 && d.wizardry) return "Wizardry Power";
    return kLabels[std::min<size_t>(row, 8)];
}

CharacterText character_row_value(CharacterTextBuf& buf, const CharacterDerived& d, const WorldState& world,
                                  size_t row) {
    std::array<char, 32> a{}, b{}, c{};
    switch (row) {
    case 0:
        if (d.attack_bonus > 0)
            return {format_on_stack(buf, "{} ~ {} (+{})", shown(a, d.attack_lo + d.attack_bonus),
                                    shown(b, d.attack_hi + d.attack_bonus), shown(c, d.attack_bonus)),
                    kCharGold};
        return {format_on_stack(buf, "{} ~ {}", shown(a, d.attack_lo), shown(b, d.attack_hi)), kCharGold};
    case 1:
        return {format_on_stack(buf, "{} (PvP: {})", shown(a, d.attack_rate), shown(b, d.attack_rate / 2)),
                kCharWhite};
    case 2: {
        const int64_t def = std::max<int64_t>(0, d.defense + d.defense_bonus);
        if (d.defense_bonus > 0)
            return {format_on_stack(buf, "{} (+{})  (Eva: {})", shown(a, def), shown(b, d.defense_bonus),
                                    shown(c, d.evasion)),
                    kCharGold};
        return {format_on_stack(buf, "{}  (Eva: {})", shown(a, def), shown(b, d.evasion)), kCharWhite};
    }
    case 3: return {format_on_stack(buf, "{} / 280 Max", shown(a, d.attack_speed)), kCharWhite};
    case 4:
        if (d.life_percent > 0)
            return {format_on_stack(buf, "{} (+{}%) / {} MP", shown(a, d.life), shown(b, d.life_percent),
                                    shown(c, d.mana)),
                    kCharGold};
        return {format_on_stack(buf, "{} HP / {} MP", shown(a, d.life), shown(b, d.mana)), kCharGold};
    case 5: return {format_on_stack(buf, "{} SD / {} AG", shown(a, d.shield), shown(b, d.stamina)), kCharWhite};
    case 6:
        if (d.crit > 0)
            return {format_on_stack(buf, "{}% \u2022 +{}% Crit", shown(a, d.skill_damage),
                                    shown(b, std::min<int64_t>(d.crit, 100))),
                    kCharWhite};
        return {format_on_stack(buf, "{}%", shown(a, d.skill_damage)), kCharWhite};
    case 7: {
        const auto& f = world.s6.faction;
        const uint8_t faction = f.faction != 0 ? f.faction : pr_faction(world.local_player);
        const bool pvp = f.garb_on || world.hero.pk_mode != 0;
        std::string_view rank = faction == 1 ? "Initiate" : "Cutthroat";
        if (faction != 0 && !f.rank_title.empty()) rank = f.rank_title;
        if (faction == 1)
            return pvp ? CharacterText{format_on_stack(buf, "Raveru Dirar \u2022 {} [PvP]", rank), kCharGold}
                       : CharacterText{format_on_stack(buf, "Raveru Dirar \u2022 {}", rank), kCharMutedGold};
        if (faction == 2)
            return pvp ? CharacterText{format_on_stack(buf, "Crimson \u2022 {} [PvP]", rank), kCharGold}
                       : CharacterText{format_on_stack(buf, "Crimson Syndicate \u2022 {}", rank), kCharMutedGold};
        return {"Unaligned  [Press D]", kCharMuted};
    }
    default: {
        const PlayerRecord& p = world.local_player;
        const std::string_view account = p.gm ? "GM" : p.vip ? "VIP Active" : "Standard";
        const uint8_t pk = p.pk_level;
        const std::string_view pk_text = pk > 4 ? "Outlaw" : pk == 4 ? "PK Stage 1" : "Hero";
        const glm::vec4 pk_color = pk > 4 ? kOutlaw : pk == 4 ? kPkStage : kCharMutedGold;
        const glm::vec4 color = pk > 3 ? pk_color : p.vip ? kCharGold : kCharWhite;
        return {format_on_stack(buf, "{}  \u2022  {}", account, pk_text), color};
    }
    }
}

void ui_draw_character_stats_tab(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                                 float y, WorldState& world, float cursor_x, float cursor_y) {
    const glm::vec2 cursor{cursor_x, cursor_y};
    const PlayerRecord& p = world.local_player;
    CharacterTextBuf buf{};
    std::array<char, 32> num{};

    // Header card.
    char_panel(ui, quads, {x + 16.0f, y + 96.0f, 288.0f, 70.0f});
    ui_draw_text_fit(ui, quads, character_name_text(world), x + 26.0f, y + 110.0f, 148.0f, kTextStyleSemiBold, 11.0f,
                     kCharWhite, false);
    ui_draw_text_fit_right_plain(ui, quads, character_level_text(buf, world), x + 294.0f, y + 110.0f, 130.0f,
                                 kTextStyleSemiBold, 10.6f, kCharGold);
    ui_draw_text_fit(ui, quads, character_class_text(buf, world), x + 26.0f, y + 131.0f, 268.0f, kTextStyleRegular,
                     10.6f, kCharMuted, false);
    ui_draw_text_fit(ui, quads, character_resets_text(buf, world), x + 26.0f, y + 152.0f, 268.0f, kTextStyleSemiBold,
                     10.6f, kCharMutedGold, false);

    // Unspent points.
    char_panel(ui, quads, {x + 16.0f, y + 174.0f, 288.0f, 34.0f});
    char_text(ui, quads, "AVAILABLE STAT POINTS", x + 26.0f, y + 191.0f, kTextStyleSemiBold, 10.6f, kCharMuted);
    ui_draw_text_fit_right_plain(ui, quads, shown(num, p.stat_points), x + 294.0f, y + 191.0f, 100.0f,
                                 kTextStyleSemiBold, 11.4f, p.stat_points > 0 ? kCharGold : kCharDim);
    char_rule(ui, quads, x + 16.0f, y + 216.0f, 288.0f, kCharRule);

    // Base stats with their +N buttons.
    const bool command_open = character_command_open(world);
    const std::array<int32_t, 5> stats{p.strength, p.agility, p.vitality, p.energy, p.command};
    for (size_t i = 0; i < 5; ++i) {
        const float row_y = y + 225.0f + 38.0f * static_cast<float>(i);
        const bool closed = i == 4 && !command_open;
        char_panel(ui, quads, {x + 16.0f, row_y, 132.0f, 32.0f});
        char_text(ui, quads, kStatNames[i], x + 24.0f, row_y + 16.0f, kTextStyleSemiBold, 10.6f,
                  closed ? kCharClosed : kCharMuted);
        ui_draw_text_fit_right_plain(ui, quads, closed ? kCharDash : shown(num, stats[i]), x + 140.0f, row_y + 16.0f,
                                     70.0f, kTextStyleSemiBold, 10.6f, closed ? kCharClosed : kCharWhite);
        if (closed) {
            char_panel(ui, quads, {x + 153.0f, row_y, 151.0f, 32.0f});
            ui_draw_text_fit_centered(ui, quads, kCharDarkLordOnly, x + 228.5f, row_y + 16.0f, 141.0f,
                                      kTextStyleSemiBold, 10.6f, kCharClosed, false);
            continue;
        }
        for (const PlusButton& b : kPlusButtons) {
            const UiRect r{x + b.dx, row_y, b.w, 32.0f};
            if (p.stat_points > 0) {
                ui_button_accent(ui, quads, regions, r, b.label, b.amount == 100 && p.stat_points >= 100, 9.8f,
                                 make_ui_action(UiActionKind::StatAllocate, UiArgIndexAmount{i, b.amount}), cursor);
            } else {
                char_panel(ui, quads, r, kPlateFill, kCharHairline);
                ui_draw_text_fit_centered(ui, quads, b.label, r.x + r.w / 2.0f, r.y + 16.0f, r.w - 4.0f,
                                          kTextStyleSemiBold, 10.6f, kCharClosed, true);
            }
        }
    }

    // Derived values.
    char_rule(ui, quads, x + 16.0f, y + 417.0f, 288.0f, kCharRule);
    char_panel(ui, quads, {x + 16.0f, y + 426.0f, 288.0f, 302.0f});
    const CharacterDerived d = character_derive_stats(world);
    for (size_t i = 0; i < 9; ++i) {
        const float row_y = y + 428.0f + kRowHeight * static_cast<float>(i);
        const float cy = row_y + kRowHeight / 2.0f;
        if (i % 2 == 1) ui_push_solid_quad_params(ui, quads, {x + 17.0f, row_y, 286.0f, kRowHeight}, kRowBand, kNoBorder, 0.0f);
        if (i >= 1) char_rule(ui, quads, x + 24.0f, row_y, 272.0f, kRowRule);
        const CharacterText value = character_row_value(buf, d, world, i);
        const float value_w =
            std::min(ui_measure_text_spaced(ui, kTextStyleSemiBold, 10.6f, value.text, 0.0f), 210.0f);
        ui_draw_text_fit_right_plain(ui, quads, value.text, x + 294.0f, cy, 210.0f, kTextStyleSemiBold, 10.6f,
                                     value.color);
        ui_draw_text_fit(ui, quads, character_row_label(d, i), x + 26.0f, cy, std::max(268.0f - value_w - 10.0f, 52.0f),
                         kTextStyleRegular, 10.6f, kRowLabel, false);
    }

    // Footer.
    ui_button_accent(ui, quads, regions, {x + 16.0f, y + 742.0f, 140.0f, 42.0f}, "AUTO & RESET", false, 10.4f,
                     make_ui_action(UiActionKind::CharacterTab, UiArgU64{1}), cursor);
    const std::string_view tree =
        p.master_points > 0
            ? format_on_stack(buf, "MASTER TREE (+{})", p.master_points)
            : format_on_stack(buf, "MASTER TREE [{}]", std::string_view(ui.settings_block.settings.hotkeys.master_tree));
    ui_button(ui, quads, regions, {x + 164.0f, y + 742.0f, 140.0f, 42.0f}, tree, 10.4f,
              make_ui_action(UiActionKind::MasterTreeToggle), cursor);
}

}  // namespace zo
