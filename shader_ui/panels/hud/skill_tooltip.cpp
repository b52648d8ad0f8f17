#include "shader_ui/panels/hud/skill_tooltip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr std::array<std::string_view, 8> kSupportKinds{"BuffAura",     "PartyHeal",     "PartyPortal",
                                                        "WeaponGuard",  "PartyUtility",  "SummonMonster",
                                                        "MobilityBlink", "SummonCompanion"};
constexpr std::array<std::string_view, 8> kMagicKinds{"Beam",        "MagicAoe",    "CurseAoe",      "MagicBolt",
                                                      "ActiveSpell", "CurseDebuff", "ChainLightning",
                                                      "BookSummonStrike"};

constexpr glm::vec4 kRowLabelPlain{0.76f, 0.72f, 0.66f, 1.0f};
constexpr glm::vec4 kSubtitleColor{0.78f, 0.74f, 0.68f, 0.96f};
constexpr glm::vec4 kDescriptionColor{0.84f, 0.8f, 0.74f, 1.0f};
constexpr glm::vec4 kSecondDivider{0.74f, 0.64f, 0.46f, 0.62f};
constexpr glm::vec4 kHeaderDivider{0.863f, 0.694f, 0.361f, 0.85f};
constexpr size_t kSkillTooltipQuadRoom = 128;

int32_t clamp_i32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// trunc(round(v)) saturated into 32 bits; NaN gives 0.
int64_t shown(double v) { return round_saturating<int32_t>(v); }

std::pair<int64_t, int64_t> shown_pair(int64_t low, int64_t high, const SkillDamageBuffs& b) {
    const int64_t lo = std::max<int64_t>(shown(static_cast<double>(low) * b.multiplier), 1);
    const int64_t hi = std::max<int64_t>(shown(static_cast<double>(high) * b.multiplier), lo);
    return {lo, hi};
}

std::string amount(int64_t v) { return fmt::format("{}", v); }

SkillCardRow row(std::string label, std::string value, glm::vec4 color, bool emphasis = false) {
    return SkillCardRow{std::move(label), std::move(value), color, emphasis};
}

std::vector<uint16_t> buff_ids(const WorldState& world) {
    std::vector<uint16_t> ids;
    ids.reserve(world.hero.skills.active_buffs.size());
    for (const ActiveBuff& b : world.hero.skills.active_buffs) ids.push_back(b.buff_id);
    return ids;
}

SkillCard basic_attack_card(const HudStats& s, const SkillDamageBuffs& b) {
    const int64_t minimum = s.physical_min > 0 ? s.physical_min : std::max(s.strength / 6, 1);
    const int64_t maximum = s.physical_max > 0 ? s.physical_max : std::max<int64_t>(s.strength / 4, minimum);
    const int64_t lo = std::max<int64_t>(shown(static_cast<double>(minimum + b.bonus) * b.multiplier), 1);
    const int64_t hi = std::max(lo, shown(static_cast<double>(maximum + b.bonus) * b.multiplier));
    SkillCard c;
    c.title = "BASIC WEAPON ATTACK";
    c.subtitle = "Physical Strike  \u2022  [RMB]";
    c.description = "Standard melee swing or bow/crossbow shot using equipped weapon speed.";
    c.rows.push_back(row("Calculated Damage", fmt::format("{} ~ {}", lo, hi), kHudGold, true));
    c.rows.push_back(row("Mana / AG Cost", "0", kHudCream));
    c.rows.push_back(row("Cooldown", "0.0s (Weapon ASPD)", kHudCream));
    return c;
}

bool is_magic(const OxSkillDef& d) {
    return d.skillId >= 1000 || std::find(kMagicKinds.begin(), kMagicKinds.end(), d.skillKind) != kMagicKinds.end();
}

SkillCardRow damage_row(const OxSkillDef& d, const HudStats& s, const SkillDamageBuffs& b) {
    int64_t minimum = s.physical_min, maximum = s.physical_max;
    if (is_magic(d) && s.wizardry_max > 0) {
        minimum = s.wizardry_min;
        maximum = s.wizardry_max;
    }
    if (minimum == 0 && maximum == 0) {
        minimum = std::max(s.strength / 6, 1);
        maximum = std::max<int64_t>(s.strength / 4, minimum);
    }
    int64_t extra = 0;
    switch (d.skillId) {
    case 110: extra = s.strength / 10 + s.command / 5 + 80; break;
    case 112: case 113: case 114: case 801: case 805: extra = s.vitality / 8; break;
    case 115: extra = int64_t{s.strength} / 5 + s.agility / 5 + s.vitality / 7 + s.energy / 5; break;
    case 603: extra = s.command / 10 + 250; break;
    case 802: extra = s.agility / 8 + s.energy / 10; break;
    case 803: case 804: extra = s.energy / 8; break;
    default: break;
    }
    extra += d.baseDamage;
    const int64_t p = s.skill_damage_percent;
    // Kept in 64 bits and saturated to the 32-bit range the figures are shown in.
    // Each sum saturates to 32 bits first, so the product stays inside 64 bits.
    const int64_t low = std::max<int64_t>(clamp_i32(int64_t{clamp_i32(minimum + b.bonus + extra)} * p / 100), 8);
    const int64_t high = std::max<int64_t>(clamp_i32(int64_t{clamp_i32(maximum + b.bonus + extra)} * p / 100), low);
    const auto [lo, hi] = shown_pair(low, high, b);
    return row("Calculated Damage", fmt::format("{} ~ {}", lo, hi), kHudGold, true);
}

std::optional<SkillCardRow> effect_row(const OxSkillDef& d, const HudStats& s) {
    const int32_t e = s.energy;
    auto r = [](std::string label, std::string value) { return row(std::move(label), std::move(value), kHudGold, true); };
    switch (d.buffEffectId) {
    case 0:
        if (d.skillId == 701) return r("Life Siphon", fmt::format("30% of damage + {} HP", e / 12));
        if (d.skillId == 401 || d.skillKind == "PartyHeal") return r("Party Heal", fmt::format("+{} HP", e / 5 + 5));
        return std::nullopt;
    case 1: return r("Attack / Wizardry", fmt::format("+{}", e / 7 + 3));
    case 2: return r("Defense Bonus", fmt::format("+{}", e / 8 + 2));
    case 4: return r("Damage Absorption", fmt::format("{}% (Mana)", std::min(s.agility / 50 + e / 200 + 10, 50)));
    case 5: return r("Critical Damage", fmt::format("+{}", std::max(e / 25 + s.command / 30, 5)));
    case 6: return r("Ranged Bonus", "Unlimited Quiver \u00b7 +15%");
    case 8: return r("Maximum Life", fmt::format("+{}%", std::min(s.vitality / 100 + e / 20 + 12, 100)));
    case 9: return r("Maximum Mana", fmt::format("+{}%", std::min(e / 40, 45) + 15));
    case 71: return r("Reflect Damage", fmt::format("{}%", std::min(e / 42, 20) + 30));
    case 81: return r("Attack / Defense", fmt::format("+{} / -{}%", e / 30 + 30, e < 1920 ? 20 - e / 120 : 5));
    case 82: return r("Minimum Wizardry", fmt::format("+{}%", std::min(e / 50, 30) + 10));
    case 129: return r("Ignore Defense", fmt::format("{}%", std::min(e / 100, 20) + 5));
    case 130: return r("Maximum Life", fmt::format("+{}%", std::min(e / 20, 48) + 12));
    case 131: return r("Defense Bonus", fmt::format("+{}", std::min(e / 10, 190) + 10));
    case 132: return r("All Attributes", fmt::format("+{} STR/AGI/VIT/ENE", std::max(e / 100, 1)));
    case 133: return r("Iron Bastion", "+800 DEF  \u2022  +800 Max HP (10s)");
    case 134: return r("Blood Howling", "Lethal Bleed Proc Aura (60s)");
    default: return std::nullopt;
    }
}

std::optional<SkillCardRow> curse_row(uint16_t id, const HudStats& s) {
    auto r = [](std::string label, std::string value) { return row(std::move(label), std::move(value), kHudGold, true); };
    switch (id) {
    case 705: return r("Curse Debuff", "Incapacitates Target (7.0s)");
    case 706: return r("Curse Debuff", "Enemy Hit Chance -50% (8.0s)");
    case 707: return r("Enemy Attack", fmt::format("-{}%  (12.0s)", std::min(s.energy / 100, 23) + 12));
    case 708: return r("Enemy Defense", fmt::format("-{}%  (12.0s)", std::min(s.energy / 90, 20) + 20));
    default: return std::nullopt;
    }
}

SkillCard skill_card(const WorldState& world, const OxSkillDef& d, std::string_view label, const HudStats& s,
                     const SkillDamageBuffs& b) {
    bool curse = false;
    std::string_view kind;
    const bool summon = d.skillId >= 901 && d.skillId <= 909;
    if (d.skillKind == "CurseDebuff") {
        curse = true;
        kind = summon ? "Summon Guardian" : "AoE Curse Debuff";
    } else if (summon) {
        kind = "Summon Guardian";
    } else if (d.skillId >= 705 && d.skillId <= 708) {
        kind = "AoE Curse Debuff";
        curse = true;
    } else if (d.buffEffectId != 0) {
        kind = "Support / Aura Buff";
    } else {
        kind = skill_kind_is_offensive(d.skillKind) ? "Combat Skill" : "Support / Aura Buff";
    }
    const bool offensive = skill_kind_is_offensive(d.skillKind);

    SkillCard c;
    c.title = hud_ascii_upper(d.displayName);
    const std::string element = hud_ascii_upper(d.element);
    c.subtitle = label.empty() ? fmt::format("{}  \u2022  {}", element, kind)
                               : fmt::format("{}  \u2022  {}  [{}]", element, kind, label);
    c.description = std::string(trim_unicode_white_space(d.description));

    if (auto err = ws_skill_requirement_error(world, d.skillId)) c.rows.push_back(row("", *err, kHudRed, true));
    if (curse) {
        if (auto r = curse_row(d.skillId, s)) c.rows.push_back(std::move(*r));
    } else if (offensive) {
        c.rows.push_back(damage_row(d, s, b));
    } else if (auto r = effect_row(d, s)) {
        c.rows.push_back(std::move(*r));
    }
    c.rows.push_back(row("Mana Cost",
                         d.agCost != 0 ? fmt::format("{}  (AG: {})", d.manaCost, d.agCost) : amount(d.manaCost),
                         kHudCopper));
    const float cooldown = std::max(static_cast<float>(d.cooldownMs) * 0.001f, 0.15f);
    c.rows.push_back(row("Cooldown", fmt::format("{:.1f}s", cooldown), kHudCream));
    const float radius = hud_finite(d.aoeRadius);
    std::string range = d.range != 0 ? fmt::format("{} Tiles", d.range)
                        : radius > 0.35f ? std::string("Self-Centered")
                                         : std::string("0 Tiles");
    c.rows.push_back(row("Cast Range", std::move(range), kHudCream));
    if (curse) {
        c.rows.push_back(row("Curse Radius",
                             radius > 0.35f ? fmt::format("{:.1f} Tiles AoE Curse", radius) : "Single Target Curse",
                             kHudCream));
    } else if (offensive) {
        std::string area;
        if (d.skillId == 802) {
            area = fmt::format("{:.1f} Tiles \u00b7 5 Targets (85% Splash)", std::max(radius, 3.5f));
        } else if (d.skillId == 702) {
            area = "Chain 3 \u00b7 100% / 70% / 50%";
        } else if (radius > 0.35f) {
            area = fmt::format("{:.1f} Tiles \u00b7 85% Splash", radius);
        } else if (d.codeName == "AquaBeam" || d.codeName == "ForceWave" || d.codeName == "Penetration" ||
                   d.codeName == "ElectricSpark") {
            area = "Pierce Line \u00b7 85% Splash";
        } else {
            area = "Single Target";
        }
        c.rows.push_back(row("Area / Splash", std::move(area), kHudCream));
    }
    if (d.baseDamage != 0) c.rows.push_back(row("Skill Base", amount(d.baseDamage), kHudCream));
    return c;
}

void push_divider(const UiState& ui, std::vector<UiQuad>& quads, float x, float y_centre, float width, glm::vec4 color) {
    quads.push_back(hud_quad(ui, {x + 14.0f, hud_round(hud_round(y_centre) - 5.5f), std::max(width - 28.0f, 32.0f), 11.0f},
                             color, glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
}

}  // namespace

bool skill_kind_is_offensive(std::string_view kind) {
    return std::find(kSupportKinds.begin(), kSupportKinds.end(), kind) == kSupportKinds.end();
}

SkillDamageBuffs skill_damage_buffs(const HudStats& s, const std::vector<uint16_t>& ids) {
    SkillDamageBuffs b;
    for (uint16_t id : ids) {
        switch (id) {
        case 1: b.bonus += s.energy / 7 + 3; break;
        case 3: b.bonus += s.level / 3 + 45; break;
        case 5: b.bonus += std::max(s.energy / 25 + s.command / 30, 5); break;
        case 6: b.multiplier *= 1.15; break;
        case 81: b.bonus += s.energy / 30 + 30; break;
        default: break;
        }
    }
    return b;
}

float hud_skill_card_height(size_t n, size_t m) {
    float body = 64.0f;
    if (n > 0) {
        body = static_cast<float>(n - 1) * 20.5f + 86.0f;
        if (m > 0) body += 44.0f + static_cast<float>(m - 1) * 19.0f;
    } else if (m > 0) {
        body = static_cast<float>(m - 1) * 19.0f + 86.0f;
    }
    return std::ceil(body + 20.0f);
}

std::optional<SkillCard> hud_skill_card(const WorldState& world, uint16_t skill_id, std::string_view key_label) {
    const HudStats s = hud_stats(world);
    const SkillDamageBuffs b = skill_damage_buffs(s, buff_ids(world));
    if (skill_id == 0) {
        if (key_label == "RMB") return basic_attack_card(s, b);
        SkillCard c;
        c.title = fmt::format("CLEAR QUICKBAR [{}]", key_label);
        c.subtitle = "Unassign Quickbar Slot";
        c.description = "Clears this quickbar slot back to empty [CLICK] state.";
        return c;
    }
    const OxSkillDef* def = ws_skill_def(world.hero.skills, skill_id);
    if (!def) return std::nullopt;
    return skill_card(world, *def, key_label, s, b);
}

void hud_skill_tooltip(UiState& ui, uint16_t skill_id, std::string_view key_label, float anchor_top, float screen_w,
                       const WorldState& world, float anchor_x) {
    const std::optional<SkillCard> card = hud_skill_card(world, skill_id, key_label);
    if (!card) return;
    TextAtlas& atlas = ui.text_atlas;
    const float w = std::max(hud_finite(screen_w), 640.0f);
    const std::vector<std::string> lines =
        ui_wrap_lines(atlas, 0, 11.4f, card->description, std::clamp(w - 64.0f, 230.0f, 340.0f));

    float content = std::max(ui_measure_text(atlas, 1, 13.8f, card->title), ui_measure_text(atlas, 0, 11.2f, card->subtitle));
    for (const SkillCardRow& r : card->rows) {
        const float value_w = ui_measure_text(atlas, 1, r.emphasis ? 12.6f : 11.8f, r.value);
        content = std::max(content, r.label.empty()
                                        ? ui_measure_text(atlas, 1, 11.8f, r.value)
                                        : ui_measure_text(atlas, r.emphasis ? 1 : 0, 11.4f, r.label) + 26.0f + value_w);
    }
    for (const std::string& l : lines) content = std::max(content, ui_measure_text(atlas, 0, 11.4f, l));
    const float width = std::ceil(std::clamp(content + 36.0f, 268.0f, std::min(w - 24.0f, 390.0f)));

    const size_t n = card->rows.size(), m = lines.size();
    const float height = hud_skill_card_height(n, m);
    const float x = std::clamp(hud_round(hud_finite(anchor_x) - width / 2.0f), 12.0f, std::max(w - width - 12.0f, 12.0f));
    const float y = hud_round(std::max(hud_finite(anchor_top) - height - 8.0f, 12.0f));

    std::vector<UiQuad> q;
    q.reserve(kSkillTooltipQuadRoom);
    q.push_back(hud_quad(ui, {x - 24.0f, y, width + 48.0f, height}, kHudCardFill, kHudCardBorder, glm::vec3(0.0f),
                         kHudModeWidget, glm::vec4(64.0f, kHudWidgetCard, 0.0f, 24.0f)));
    push_divider(ui, q, x, y + 64.0f, width, kHeaderDivider);
    hud_text(ui, q, card->title, x + width / 2.0f, y + 21.0f, 1, 13.8f, kHudGold, HudAlign::Centre, false);
    hud_text(ui, q, card->subtitle, x + width / 2.0f, y + 42.0f, 0, 11.2f, kSubtitleColor, HudAlign::Centre, false);
    float ry = y + 86.0f;
    for (const SkillCardRow& r : card->rows) {
        if (r.label.empty()) {
            hud_text(ui, q, r.value, x + 18.0f, ry, 1, 11.8f, r.color, HudAlign::Left, false);
        } else {
            hud_text(ui, q, r.label, x + 18.0f, ry, r.emphasis ? 1 : 0, 11.4f, r.emphasis ? kHudCream : kRowLabelPlain,
                     HudAlign::Left, false);
            hud_text(ui, q, r.value, x + width - 18.0f, ry, 1, r.emphasis ? 12.6f : 11.8f, r.color, HudAlign::Right,
                     false);
        }
        ry += 20.5f;
    }
    float ly = y + 86.0f;
    if (n > 0 && m > 0) {
        const float divider = ry - 20.5f + 22.0f;
        push_divider(ui, q, x, divider, width, kSecondDivider);
        ly = divider + 22.0f;
    }
    for (const std::string& l : lines) {
        hud_text(ui, q, l, x + 18.0f, ly, 0, 11.4f, kDescriptionColor, HudAlign::Left, false);
        ly += 19.0f;
    }
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), q.begin(), q.end());
}

}  // namespace zo
