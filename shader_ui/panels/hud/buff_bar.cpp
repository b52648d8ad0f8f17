#include "shader_ui/panels/hud/buff_bar.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/hud/skill_icons_and_wrap.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr glm::vec3 kAmber{0.945f, 0.825f, 0.565f};
constexpr glm::vec3 kRed{0.95f, 0.28f, 0.3f};
constexpr glm::vec3 kCream{0.955f, 0.93f, 0.89f};
constexpr glm::vec3 kCopper3{0.855f, 0.73f, 0.525f};
constexpr float kSlotW = 34.0f;
constexpr float kSlotH = 49.0f;
constexpr float kColumnPitch = 39.0f;
constexpr float kRowPitch = 52.0f;
constexpr size_t kTooltipQuadRoom = 96;
constexpr std::string_view kCancelFooter = "Left-Click to cancel buff";

struct LetterRow {
    std::string_view name;
    char letter;
    glm::vec3 accent;
    std::string_view text;
};

constexpr std::array<LetterRow, kElixirCount> kElixirs{{
    {"Elixir of Wrath", 'W', {0.96f, 0.28f, 0.3f},
     "Moonlit Apothecary Elixir: increases Physical & Wizardry Damage by +12% across all characters on your account."},
    {"Elixir of Swiftness", 'S', {0.24f, 0.9f, 0.48f},
     "Moonlit Apothecary Elixir: increases Physical & Magic Attack Speed by +15 across all characters on your account."},
    {"Elixir of Vitality", 'V', {0.32f, 0.68f, 1.0f},
     "Moonlit Apothecary Elixir: increases Maximum HP and Maximum SD Shield by +15% across all characters on your "
     "account."},
    {"Elixir of Precision", 'P', {0.78f, 0.44f, 0.98f},
     "Moonlit Apothecary Elixir: grants +8% Critical Damage Rate and +6% Excellent Damage Rate across all characters "
     "on your account."},
    {"Elixir of Ironhide", 'I', {0.96f, 0.66f, 0.24f},
     "Moonlit Apothecary Elixir: increases Defense by +12% and Incoming Damage Absorption by +5% across all characters "
     "on your account."},
    {"Elixir of Fortune", 'F', {0.98f, 0.86f, 0.3f},
     "Moonlit Apothecary Elixir: increases Item Drop Rate and Zen drops by +20% across all characters on your account."},
    {"Elixir of Wisdom", 'E', {0.3f, 0.9f, 0.96f},
     "Moonlit Apothecary Elixir: grants +18% Combat EXP Gain and +20% Maximum Mana across all characters on your "
     "account."},
}};

constexpr std::array<LetterRow, 3> kSurgeBuffs{{
    {"Varneth Ale", 'A', {0.96f, 0.72f, 0.28f}, "Tavern Ale Surge: increases Physical & Magic Attack Speed by +20."},
    {"Potion of Bless", 'B', {0.98f, 0.36f, 0.32f},
     "Siege Blessing Surge: increases Physical & Wizardry Attack Power by +20%."},
    {"Potion of Soul", 'S', {0.42f, 0.78f, 1.0f},
     "Arcane Soul Surge: increases Attack Speed by +8 and Mana & AG Recovery by +10%."},
}};

constexpr std::string_view kVipText =
    "Account-wide VIP Dodiduzer Status: Remote Account Vault, Remote Field Repair, Auto-Loot & Jewel Bank Auto-Store, "
    "Extended Offline Helper, Instant Sweep & Heraldic Crest.";

int64_t whole_seconds_up(double seconds) { return saturating_cast<int64_t>(std::ceil(seconds > 0.0 ? seconds : 0.0)); }

// The effect text of a catalog buff that scales with the hero, or none for the catalog's own text.
std::optional<std::string> scaling_text(uint16_t id, const HudStats& s) {
    const int32_t e = s.energy < 21 ? 20 : s.energy;
    switch (id) {
    case 1: return fmt::format("Increases Physical, Wizardry & Curse Attack Power by +{}.", e / 7 + 3);
    case 2: return fmt::format("Increases Defense by +{}.", e / 8 + 2);
    case 3:
        return fmt::format("Town Elf Soldier blessing (up to Lv. 250, max 5 Resets): increases Physical, Wizardry & "
                           "Curse Power by +{} and Defense by +{}.",
                           s.level / 3 + 45, s.level / 5 + 50);
    case 4:
        return fmt::format("Arcane sphere absorbing {}% of incoming damage using Mana.",
                           std::min(s.agility / 50 + e / 200 + 10, 50));
    case 5:
        return fmt::format("Empowers weapons with golden-amber Lord fire, increasing Critical Damage by +{}.",
                           std::max(e / 25 + s.command / 30, 5));
    case 6: return std::string("Blesses bow with wind spirits: unlimited arrows and +15% Ranged Damage.");
    case 7: return std::string("Restores Shield Gauge (SD) by +30% and reinforces barrier.");
    case 8:
        return fmt::format("Unleashes vitality roar that boosts Maximum Life by +{}%.",
                           std::min(e / 20 + s.vitality / 100 + 12, 100));
    case 9: return fmt::format("Increases Maximum Mana capacity by +{}%.", std::min(e / 40, 45) + 15);
    case 18: return std::string("Cloaks the caster in translucent arcane refraction, granting Invisibility.");
    case 55: return std::string("Venomous miasma dealing 3% current HP damage every 3 seconds.");
    case 56: return std::string("Biting frost slowing movement and attack speed by 50%.");
    case 57: return std::string("Solid ice freezing the character completely in place.");
    case 58: return std::string("Searing Fire Slash wound that reduces Defense by 10%.");
    case 61: return std::string("Overhead shock rings completely immobilizing all actions.");
    case 71:
        return fmt::format("Surrounds body with thorn flares that reflect {}% damage back to attackers.",
                           std::min(e / 42, 20) + 30);
    case 72: return std::string("Deep slumber incapacitating actions until struck.");
    case 81:
        return fmt::format("Amplifies Attack, Wizardry & Curse Power by +{} while reducing Defense by {}%.", e / 30 + 30,
                           std::max(20 - e / 120, 5));
    case 82:
        return fmt::format("Inscribes Grand Master rune circle, raising minimum Wizardry damage by +{}%.",
                           std::min(e / 50, 30) + 10);
    case 129: return fmt::format("Martial focus granting a {}% chance to bypass enemy Defense.", std::min(e / 100, 20) + 5);
    case 130:
        return fmt::format("Channels martial Chi through the body, boosting Maximum Life by +{}%.",
                           std::min(e / 20, 48) + 12);
    case 131: return fmt::format("Projects an emerald martial ward, increasing Defense by +{}.", std::min(e / 10, 190) + 10);
    default: return std::nullopt;
    }
}

std::string summon_range(std::string_view name) {
    if (name == "Goblin" || name == "Assassin") return "1.52";
    if (name == "Soldier") return "4.35";
    if (name == "Kephran" || name == "StoneGolem") return "2.45";
    return "1.62";
}

void surge_slot(const BuffBarInputs& in, BuffSlot& s) {
    const uint16_t base = in.surge_base_pct, master = in.surge_master_pct;
    s.icon = "buff:catchupexp";
    s.accent = glm::vec3(0.98f, 0.72f, 0.28f);
    s.label = base != 0 ? fmt::format("+{}%", base) : fmt::format("M+{}%", master);
    s.title = "Realm Catch-Up Surge";
    if (base != 0 && master != 0) {
        s.kind = fmt::format("Dynamic Realm Blessing  \u2022  +{}% EXP / +{}% Master", base, master);
        s.text = fmt::format(
            "Accelerates your climb toward the realm Top-20 median ({} Resets). Grants +{}% Base Combat EXP (fades out at "
            "{}R; currently {}R) and +{}% Master EXP. Stacks multiplicatively outside the +40% passive EXP cap. Season "
            "Weekly Reset Cap: {}R.",
            in.median_resets, base, in.fade_out_resets, in.current_resets, master, in.weekly_reset_cap);
    } else if (base != 0) {
        s.kind = fmt::format("Dynamic Realm Blessing  \u2022  +{}% Base EXP", base);
        s.text = fmt::format(
            "Accelerates your climb toward the realm Top-20 median ({} Resets). Grants +{}% Base Combat EXP while catching "
            "up (fades out at {}R; currently {}R). Stacks multiplicatively outside the +40% passive EXP cap. Season Weekly "
            "Reset Cap: {}R.",
            in.median_resets, base, in.fade_out_resets, in.current_resets, in.weekly_reset_cap);
    } else {
        s.kind = fmt::format("Dynamic Realm Blessing  \u2022  +{}% Master EXP", master);
        s.text = fmt::format(
            "Accelerates your Master Skill Tree climb toward the realm Top-20 Master median. Grants +{}% Master Combat EXP "
            "while catching up and stacks multiplicatively outside the +40% passive EXP cap. Season Weekly Reset Cap: {}R.",
            master, in.weekly_reset_cap);
    }
}

bool any_shown(const BuffBarInputs& in, const WorldState& world) {
    if (in.vip && in.vip_seconds != 0.0) return true;
    if (in.surge_base_pct != 0 || in.surge_master_pct != 0) return true;
    for (int64_t e : in.elixir_seconds)
        if (e != 0) return true;
    return !world.hero.skills.active_buffs.empty() || in.summon_name.has_value();
}

glm::vec4 with_alpha(glm::vec3 c, float a) { return glm::vec4(c, a); }

void draw_tooltip(UiState& ui, const BuffSlot& slot, glm::vec2 pos, float y0, size_t top_row, float screen_w) {
    TextAtlas& atlas = ui.text_atlas;
    const float w = std::max(screen_w, 640.0f);
    const std::vector<std::string> lines = ui_wrap_lines(atlas, 0, 11.4f, slot.text, std::min(w - 48.0f, 360.0f));
    const std::string subtitle = slot.remaining ? fmt::format("{}  \u2022  {}", slot.kind, buff_tooltip_time(*slot.remaining))
                                                : fmt::format("{}  \u2022  Permanent", slot.kind);
    const bool cancel = slot.cancel_buff.has_value();
    float text_w = std::max(ui_measure_text(atlas, 1, 13.4f, slot.title), ui_measure_text(atlas, 0, 11.2f, subtitle));
    for (const std::string& l : lines) text_w = std::max(text_w, ui_measure_text(atlas, 0, 11.4f, l));
    if (cancel) text_w = std::max(text_w, ui_measure_text(atlas, 1, 11.0f, kCancelFooter));
    const float width = std::ceil(std::max(text_w + 36.0f, 256.0f));
    const size_t m = lines.size();
    float body = cancel ? 86.0f : 64.0f;
    if (m > 0) body = static_cast<float>(m - 1) * 18.5f + 86.0f + (cancel ? 42.0f : 0.0f);
    const float height = std::ceil(body + 20.0f);
    const float x = std::clamp(hud_round(pos.x + 17.0f - width / 2.0f), 12.0f, std::max(w - width - 12.0f, 12.0f));
    const float y = hud_round(std::max(y0 - kRowPitch * static_cast<float>(top_row) - height - 8.0f, 12.0f));
    const glm::vec3 accent = slot.debuff ? kRed : kAmber;

    std::vector<UiQuad> q;
    q.reserve(kTooltipQuadRoom);
    q.push_back(hud_quad(ui, {x - 24.0f, y, width + 48.0f, height}, kHudCardFill, with_alpha(accent, 1.0f),
                         glm::vec3(0.0f), kHudModeWidget, glm::vec4(64.0f, kHudWidgetCard, 0.0f, 24.0f)));
    auto divider = [&](float cy, glm::vec4 colour) {
        q.push_back(hud_quad(ui, {x + 14.0f, hud_round(hud_round(cy) - 5.5f), std::max(width - 28.0f, 32.0f), 11.0f},
                             colour, glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
    };
    divider(y + 64.0f, glm::vec4(0.863f, 0.694f, 0.361f, 0.85f));
    hud_text(ui, q, slot.title, x + width / 2.0f, y + 21.0f, 1, 13.4f, with_alpha(accent, 1.0f), HudAlign::Centre, false);
    hud_text(ui, q, subtitle, x + width / 2.0f, y + 42.0f, 0, 11.2f, glm::vec4(0.78f, 0.74f, 0.68f, 0.96f),
             HudAlign::Centre, false);
    float ly = y + 86.0f;
    for (const std::string& l : lines) {
        hud_text(ui, q, l, x + 18.0f, ly, 0, 11.4f, kHudCream, HudAlign::Left, false);
        ly += 18.5f;
    }
    if (cancel) {
        float footer = y + 86.0f;  // no text: the footer takes the first line's place
        if (m > 0) {
            const float last = ly - 18.5f;
            divider(last + 21.0f, glm::vec4(0.74f, 0.64f, 0.46f, 0.62f));
            footer = last + 42.0f;
        }
        hud_text(ui, q, kCancelFooter, x + width / 2.0f, footer, 1, 11.0f, kHudCopper, HudAlign::Centre, false);
    }
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), q.begin(), q.end());
}

}  // namespace

BuffBarInputs hud_buff_bar_inputs(const WorldState& world) {
    BuffBarInputs in;
    const PlayerRecord& p = world.local_player;
    in.vip = p.vip;
    in.vip_seconds = world.bonus_timer != 0.0 ? world.bonus_timer : static_cast<double>(p.vip_time_left);
    in.current_resets = p.resets;
    const EstateState& e = world.content.estate;
    in.elixir_seconds = {e.elixir_seconds_0, e.elixir_seconds_1, e.elixir_seconds_2, e.elixir_seconds_3,
                         e.elixir_seconds_4, e.elixir_seconds_5, e.elixir_seconds_6};
    if (const auto& summon = world.hero.summon) {
        in.summon_name = summon->name;
        in.summon_seconds = summon->has_lifetime ? summon->lifetime : -1.0f;
        in.summon_skill_id = ws_skill_id_of(world.hero.skills, "Summon" + summon->name).value_or(0);
    }
    in.world_clock = world.world_clock;
    in.class_stage = p.evolution_stage;
    return in;
}

std::string buff_slot_time_label(double seconds, bool with_days) {
    const int64_t s = whole_seconds_up(seconds);
    if (with_days && s >= 86400) return fmt::format("{}d", s / 86400);
    if (s >= 3600) return fmt::format("{}h", s / 3600);
    if (s >= 60) return fmt::format("{}m", s / 60);
    return fmt::format("{}s", s);
}

std::string buff_tooltip_time(double seconds) {
    const int64_t s = whole_seconds_up(seconds);
    if (s >= 86400) return fmt::format("{}d {:02}h {:02}m", s / 86400, s % 86400 / 3600, s % 3600 / 60);
    if (s >= 3600) return fmt::format("{}h {:02}m", s / 3600, s % 3600 / 60);
    if (s >= 60) return s % 60 == 0 ? fmt::format("{}m", s / 60) : fmt::format("{}m {:02}s", s / 60, s % 60);
    return fmt::format("{}s", s);
}

std::vector<BuffSlot> hud_buff_slots(const BuffBarInputs& in, const WorldState& world) {
    std::vector<BuffSlot> slots;
    const HudStats stats = hud_stats(world);
    if (in.vip && in.vip_seconds != 0.0) {
        BuffSlot s;
        s.icon = "buff:vipstatus";
        // NaN counts as unlimited: never a negative or garbage label.
        const bool unlimited = !(in.vip_seconds >= 0.0);
        s.label = unlimited ? std::string("INF") : buff_slot_time_label(in.vip_seconds, true);
        s.label_color = kAmber;
        s.title = "VIP Status";
        s.kind = "Active Status";
        if (!unlimited && in.vip_seconds > 0.0) s.remaining = in.vip_seconds;
        s.text = std::string(kVipText);
        slots.push_back(std::move(s));
    }
    if (in.surge_base_pct != 0 || in.surge_master_pct != 0) {
        BuffSlot s;
        surge_slot(in, s);
        slots.push_back(std::move(s));
    }
    for (const ActiveBuff& b : world.hero.skills.active_buffs) {
        BuffSlot s;
        const OxBuffDef* def = ws_buff_def(world.hero.skills, b.buff_id);
        if (def) {
            s.icon = "buff:" + hud_ascii_lower(def->codeName);
            s.title = def->displayName;
            s.debuff = def->isDebuff;
            s.kind = def->isDebuff ? "Active Debuff" : "Active Buff";
            s.text = scaling_text(b.buff_id, stats).value_or(def->description);
        } else if (b.buff_id >= 201 && b.buff_id <= 203) {
            const LetterRow& row = kSurgeBuffs[b.buff_id - 201];
            s.letter = row.letter;
            s.accent = row.accent;
            s.title = std::string(row.name);
            s.kind = "Active Buff";
            s.text = std::string(row.text);
        } else {
            continue;
        }
        const float r = hud_finite(b.remaining);
        s.remaining = r;
        s.label = buff_slot_time_label(r, false);
        if (s.debuff) {
            s.accent = kRed;
            s.label_color = kRed;
        } else if (r < 10.0f) {
            s.accent = kAmber;
            s.label_color = kAmber;
        }
        s.pulses = r < 5.0f;
        if (!s.debuff) s.cancel_buff = b.buff_id;
        slots.push_back(std::move(s));
    }
    for (size_t i = 0; i < kElixirCount; ++i) {
        const int64_t left = in.elixir_seconds[i];
        if (left == 0) continue;
        BuffSlot s;
        s.letter = kElixirs[i].letter;
        s.accent = kElixirs[i].accent;
        s.label = buff_slot_time_label(static_cast<double>(left), false);
        s.pulses = left <= 9;
        s.title = std::string(kElixirs[i].name);
        s.kind = "Active Status";
        s.remaining = static_cast<double>(left);
        s.text = std::string(kElixirs[i].text);
        slots.push_back(std::move(s));
    }
    if (in.summon_name) {
        const std::string& name = *in.summon_name;
        BuffSlot s;
        const OxSkillDef* def = in.summon_skill_id ? ws_skill_def(world.hero.skills, in.summon_skill_id) : nullptr;
        s.icon = def ? "skill:" + hud_ascii_lower(def->codeName) : "skill:summon" + hud_ascii_lower(name);
        s.accent = kCopper3;
        const bool unlimited = !(in.summon_seconds >= 0.0f);
        s.label = unlimited ? std::string("INF") : buff_slot_time_label(in.summon_seconds, false);
        s.pulses = !unlimited && in.summon_seconds < 5.0f;
        s.title = fmt::format("Summon: {}", name);
        s.kind = "Active Status";
        if (!unlimited) s.remaining = in.summon_seconds;
        s.text = fmt::format("Summoned {} guardian fighting autonomously alongside you (Attack Range: {}m). Casting "
                             "another Summon replaces it.",
                             name, summon_range(name));
        slots.push_back(std::move(s));
    }
    return slots;
}

glm::vec2 hud_buff_bar_origin(float screen_w, float screen_h, uint8_t class_stage) {
    const float t = class_stage >= 2 ? 10.0f : 6.0f;
    const float x0 = std::max(hud_round(hud_round((screen_w - 1068.0f) * 0.5f) + 114.0f), 18.0f);
    const float y0 =
        std::max(hud_round(std::max(hud_round(screen_h - t - 170.0f + 1.0f), 32.0f) + 75.0f - 48.0f - 8.0f), 16.0f);
    return {x0, y0};
}

void hud_buff_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                  std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world, glm::vec2 cursor) {
    const BuffBarInputs in = hud_buff_bar_inputs(world);
    if (!any_shown(in, world)) return;
    const std::vector<BuffSlot> slots = hud_buff_slots(in, world);
    if (slots.empty()) return;
    const float W = hud_finite(screen_w), H = hud_finite(screen_h);
    const glm::vec2 origin = hud_buff_bar_origin(W, H, in.class_stage);
    const float pulse_wave = std::abs(std::sin(hud_finite(in.world_clock) * 7.5f)) * 0.38f + 0.62f;
    std::optional<size_t> hovered;
    for (size_t n = 0; n < slots.size(); ++n) {
        const BuffSlot& s = slots[n];
        const float x = origin.x + static_cast<float>(n % kBuffSlotsPerRow) * kColumnPitch;
        const float y = origin.y - static_cast<float>(n / kBuffSlotsPerRow) * kRowPitch;
        blockers.push_back({x, y, kSlotW, kSlotH});
        if (s.cancel_buff)
            regions.push_back({make_ui_action(UiActionKind::BuffCancel, UiArgU16{*s.cancel_buff}), x, y, kSlotW, kSlotH});
        const bool hover = cursor.x >= x && cursor.x <= x + kSlotW && cursor.y >= y && cursor.y <= y + kSlotH;
        if (hover) hovered = n;
        const float pulse = s.pulses ? pulse_wave : 1.0f;
        const glm::vec3 accent = s.accent.value_or(glm::vec3(1.0f));
        const float bright = hover ? 1.15f : 1.0f;
        quads.push_back(hud_quad(ui, {x, y, kSlotW, kSlotW}, glm::vec4(accent * bright, std::clamp(0.96f * pulse, 0.0f, 1.0f)),
                                 glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                                 glm::vec4(hover ? 1.0f : 0.0f, kHudWidgetSlotWell, 2.0f, 0.0f)));
        if (s.letter) {
            ui_push_atlas_quad(ui, quads, "ui:hud_slot_potion", {x + 2.0f, y + 2.0f, 30.0f, 30.0f}, glm::vec4(accent, 1.0f));
            const char letter[2] = {s.letter, 0};
            hud_text(ui, quads, letter, x + 30.0f, y + 9.0f, 1, 8.4f, glm::vec4(accent, 1.0f), HudAlign::Right, true);
        } else {
            ui_push_atlas_quad(ui, quads, s.icon, {x + 2.0f, y + 2.0f, 30.0f, 30.0f}, glm::vec4(1.0f));
        }
        if (s.accent)
            ui_push_solid_quad_params(ui, quads, {x + 2.0f, y + 31.0f, 30.0f, 2.0f}, glm::vec4(*s.accent, 1.0f),
                                      glm::vec4(0.0f), 0.0f);
        ui_draw_text_fit_centered(ui, quads, s.label, x + 17.0f, y + 42.0f, 38.0f, 1, 10.0f, glm::vec4(s.label_color, 1.0f),
                                  false);
    }
    if (hovered) {
        const size_t n = *hovered;
        const glm::vec2 pos{origin.x + static_cast<float>(n % kBuffSlotsPerRow) * kColumnPitch,
                            origin.y - static_cast<float>(n / kBuffSlotsPerRow) * kRowPitch};
        draw_tooltip(ui, slots[n], pos, origin.y, (slots.size() - 1) / kBuffSlotsPerRow, W);
    }
}

}  // namespace zo
