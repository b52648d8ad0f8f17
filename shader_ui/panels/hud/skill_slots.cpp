#include "shader_ui/panels/hud/skill_slots.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/panels/hud/hud_common.h"
#include "shader_ui/panels/hud/skill_tooltip.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/hero/skill_book.h"
#include "world_sim/hero/skill_requirements.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr std::array<float, 5> kSlotX{175.0f, 233.0f, 290.5f, 348.5f, 406.5f};
constexpr glm::vec4 kIconUv{0.006f, 0.006f, 0.994f, 0.994f};
constexpr glm::vec4 kVeilColor{0.02f, 0.025f, 0.035f, 0.78f};
constexpr glm::vec4 kHighlightBright{0.945f, 0.825f, 0.565f, 0.92f};
constexpr glm::vec4 kHighlightSoft{0.855f, 0.73f, 0.525f, 0.65f};

struct IconLook {
    glm::vec4 color{1.0f};
    float grey = 0.0f;
};

IconLook usability(const WorldState& world, const OxSkillDef& def, bool lit, bool mana_test) {
    if (ws_skill_requirement_error(world.hero, def.skillId))
        return {lit ? glm::vec4(0.62f, 0.63f, 0.68f, 0.9f) : glm::vec4(0.44f, 0.45f, 0.49f, 0.84f), 0.94f};
    // NaN mana reads as empty.
    if (mana_test && !(static_cast<float>(def.manaCost) <= hud_finite(world.hero.mp) + 0.01f))
        return {glm::vec4(0.42f, 0.5f, 0.68f, 0.88f), 0.0f};
    return {lit ? glm::vec4(1.18f, 1.14f, 1.1f, 1.0f) : glm::vec4(1.0f), 0.0f};
}

// "skill:" and the code name in lower case, built in the buffer's own room: no allocation per frame.
std::string_view icon_key(const OxSkillDef& def, fmt::memory_buffer& buf) {
    buf.clear();
    fmt::format_to(std::back_inserter(buf), "skill:");
    for (char c : def.codeName) buf.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    return {buf.data(), buf.size()};
}

void draw_cooldown(UiState& ui, std::vector<UiQuad>& quads, const HeroSkillState& skills, uint16_t id, UiRect rect,
                   float cx, float cy, float text_size) {
    const float ratio = hud_skill_cooldown_ratio(skills, id);
    if (ratio > 0.002f)
        quads.push_back(hud_quad(ui, rect, kVeilColor, glm::vec4(0.0f), glm::vec3(0.0f), 5.0f,
                                 glm::vec4(std::min(ratio, 1.0f), 0.0f, 0.0f, 0.0f)));
    const std::string text = hud_cooldown_text(ws_skill_cooldown_left(skills, id));
    if (!text.empty()) hud_text(ui, quads, text, cx, cy, 1, text_size, kHudGold, HudAlign::Centre, true);
}

std::string_view slot_key(const UiState& ui, size_t i) { return ui.settings_block.settings.hotkeys.skill_slots[i]; }

}  // namespace

float hud_skill_cooldown_ratio(const HeroSkillState& skills, uint16_t skill_id) {
    const auto it = skills.cooldowns.find(skill_id);
    if (it == skills.cooldowns.end()) return 0.0f;
    const float r = it->second;
    if (!(r > 0.001f)) return 0.0f;  // NaN too
    float length = 1.0f;
    if (const OxSkillDef* def = ws_skill_def(skills, skill_id))
        length = std::max(static_cast<float>(def->cooldownMs) * 0.001f, 0.15f);
    return std::min(r / length, 1.0f);
}

std::string hud_cooldown_text(float seconds) {
    if (!(seconds > 0.05f)) return {};
    if (seconds < 10.0f) return fmt::format("{:.1f}", seconds);
    const float up = std::ceil(seconds);
    if (!(up < 1e9f)) return "999999999";  // an endless cooldown still draws a finite text
    return fmt::format("{}", static_cast<int64_t>(up));
}

std::vector<uint16_t> hud_skill_picker_entries(const HeroSkillState& skills) {
    std::vector<uint16_t> out;
    out.reserve(skills.known_skills.size() + 1);
    out.push_back(0);
    std::vector<bool> seen(65536, false);
    seen[0] = true;
    for (uint16_t id : skills.known_skills) {
        if (seen[id]) continue;
        seen[id] = true;
        out.push_back(id);
    }
    return out;
}

HudPickerLayout hud_skill_picker_layout(float screen_w, float bar_y, size_t entries) {
    HudPickerLayout l;
    const float px = std::max(hud_round((screen_w - 398.0f) * 0.5f), 28.0f);
    const float py = std::max(hud_round(bar_y - 198.0f - 6.0f), 12.0f);
    l.panel = {px, py, 398.0f, 198.0f};
    l.scrollbar = entries >= 25;
    l.rows = l.scrollbar ? (entries + kPickerColumns - 1) / kPickerColumns : kPickerVisibleRows;
    l.x0 = hud_round(px + (l.scrollbar ? 18.0f : 26.0f));
    l.y0 = hud_round(py + 54.0f);
    return l;
}

void hud_skill_row(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, const WorldState& world,
                   const HudBarFrame& f, std::optional<HudHoveredSkill>& hovered, std::optional<HudHoverCard>& card) {
    const HeroSkillState& skills = world.hero.skills;
    const bool picker = ui.skill_picker_open;
    fmt::memory_buffer key_buf;
    for (size_t i = 0; i < kSlotX.size(); ++i) {
        const float cx = hud_round(kSlotX[i] * kHudBarScale + f.bar_x);
        const bool hover = f.row_hovered && f.mx >= cx - 20.0f && f.mx <= cx + 20.0f;
        const bool edited = picker && ui.skill_picker_slot == i;
        const uint16_t id = skills.quickbar[i];
        const bool active = id != 0 && id == skills.active_skill;
        const std::string_view key = slot_key(ui, i);
        if (id == 0) {
            ui_push_atlas_quad(ui, quads, "ui:hud_slot_skill", {cx - 11.0f, f.row_y - 12.0f, 22.0f, 15.0f},
                               hover || edited ? glm::vec4(1.14f, 1.06f, 0.94f, 0.86f)
                                               : glm::vec4(0.86f, 0.82f, 0.76f, 0.3f));
            const glm::vec4 c = edited ? kHudGold : hover ? glm::vec4(0.955f, 0.93f, 0.89f, 1.0f)
                                                          : glm::vec4(0.575f, 0.55f, 0.52f, 0.5f);
            ui_draw_text_fit_centered(ui, quads, "CLICK", cx, f.row_y + 9.0f, 32.0f, 1, 7.6f, c, false);
            if (hover && !picker) {
                card = HudHoverCard{fmt::format("EMPTY SKILL SLOT [{}]", key),
                                    "Left-Click to open Skill Selection",
                                    {fmt::format("Press [{}] in combat to select this slot as your active RMB skill.",
                                                 key)},
                                    glm::vec3(0.85f, 0.88f, 0.93f)};
            }
        } else if (const OxSkillDef* def = ws_skill_def(skills, id)) {
            const UiRect icon{cx - 17.0f, f.row_y - 17.0f, 34.0f, 34.0f};
            const IconLook look = usability(world, *def, hover || edited, true);
            ui_push_atlas_quad_subrect(ui, quads, icon_key(*def, key_buf), icon, kIconUv, look.color, look.grey);
            draw_cooldown(ui, quads, skills, id, icon, cx, f.row_y, 9.8f);
            if (hover && !picker) hovered = HudHoveredSkill{id, std::string(key)};
        }
        if (edited || hover || active)
            hud_outline(ui, quads, {cx - 18.0f, f.row_y - 18.0f, 36.0f, 36.0f},
                        edited || active ? kHighlightBright : kHighlightSoft);
        hud_text(ui, quads, hotkey_short_label(key), cx, f.label_y, 1, 10.0f,
                 edited || hover || active ? kHudGold : kHudMuted, HudAlign::Centre, true);
        regions.push_back({make_ui_action(UiActionKind::SkillPickerSlot, UiArgU64{i}), cx - 20.0f, f.row_y - 20.0f,
                           40.0f, 40.0f});
    }

    // The active right-button slot in the console's centre.
    const float cxa = f.bar_x + 534.0f, cya = hud_round(f.bar_y + 93.176f);
    const bool hover = std::abs(f.mx - cxa) <= 33.0f && std::abs(f.my - cya) <= 33.0f;
    const bool edited = picker && ui.skill_picker_slot == kPickerRmbSlot;
    const uint16_t id = skills.active_skill;
    if (id == 0) {
        ui_push_atlas_quad(ui, quads, "ui:hud_slot_active", {hud_round(cxa - 18.0f), hud_round(cya - 18.0f), 36.0f, 36.0f},
                           hover || edited ? glm::vec4(1.16f, 1.1f, 1.0f, 0.92f) : glm::vec4(0.92f, 0.88f, 0.82f, 0.44f));
        if (hover && !picker) hovered = HudHoveredSkill{0, "RMB"};
    } else if (const OxSkillDef* def = ws_skill_def(skills, id)) {
        const UiRect icon{hud_round(cxa - 29.0f), hud_round(cya - 29.0f), 58.0f, 58.0f};
        const IconLook look = usability(world, *def, hover || edited, true);
        ui_push_atlas_quad_subrect(ui, quads, icon_key(*def, key_buf), icon, kIconUv, look.color, look.grey);
        draw_cooldown(ui, quads, skills, id, icon, cxa, cya, 11.5f);
        if (hover && !picker) hovered = HudHoveredSkill{id, "RMB"};
    }
    ui_push_atlas_quad(ui, quads, "ui:hud_dragon_slot_frame", {hud_round(cxa - 34.0f), hud_round(cya - 34.0f), 68.0f, 68.0f},
                       edited  ? glm::vec4(1.18f, 1.1f, 0.95f, 1.0f)
                       : hover ? glm::vec4(1.1f, 1.05f, 0.96f, 1.0f)
                               : glm::vec4(0.98f, 0.94f, 0.88f, 0.98f));
    regions.push_back({make_ui_action(UiActionKind::SkillPickerExtra), cxa - 33.0f, cya - 33.0f, 66.0f, 66.0f});
}

void hud_skill_picker(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, const WorldState& world, const HudBarFrame& f) {
    if (!ui.skill_picker_open) {
        ui.skill_picker_rect = UiRect{};
        return;
    }
    const HeroSkillState& skills = world.hero.skills;
    fmt::memory_buffer key_buf;
    const std::vector<uint16_t> entries = hud_skill_picker_entries(skills);
    const HudPickerLayout l = hud_skill_picker_layout(f.screen_w, f.bar_y, entries.size());
    const float px = l.panel.x, py = l.panel.y;
    ui.skill_picker_rect = l.panel;
    blockers.push_back(l.panel);
    regions.push_back({make_ui_action(UiActionKind::NoAction), px, py, l.panel.w, l.panel.h});

    constexpr auto kRegion = static_cast<size_t>(ScrollRegion::SkillPicker);
    const uint64_t scroll_max = l.rows - kPickerVisibleRows;
    ui.scroll.maximum[kRegion] = scroll_max;
    uint64_t& scroll = ui.scroll.offset[kRegion];
    scroll = std::min(scroll, scroll_max);

    quads.push_back(hud_quad(ui, {px - 24.0f, py, 446.0f, 198.0f}, glm::vec4(1.0f, 1.0f, 1.0f, 0.985f), kHudCardBorder,
                             glm::vec3(0.0f), kHudModeWidget, glm::vec4(38.0f, kHudWidgetCard, 0.0f, 24.0f)));
    quads.push_back(hud_quad(ui, {px + 18.0f, hud_round(py + 38.0f - 5.5f), 362.0f, 11.0f},
                             glm::vec4(0.863f, 0.694f, 0.361f, 0.88f), glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                             glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
    const bool rmb = ui.skill_picker_slot == kPickerRmbSlot;
    const std::string slot_label = rmb ? std::string("RMB") : fmt::format("SLOT {}", ui.skill_picker_slot + 1);
    hud_text(ui, quads, fmt::format("SELECT SKILL  \u2022  {}", slot_label), px + 199.0f, py + 19.0f, 1, 11.4f,
             kHudGold, HudAlign::Centre, false);

    const uint16_t current = rmb ? skills.active_skill
                                 : skills.quickbar[std::min<size_t>(ui.skill_picker_slot, kQuickbarSlots - 1)];
    std::optional<uint16_t> hovered_entry;
    for (size_t r = 0; r < kPickerVisibleRows; ++r) {
        for (size_t c = 0; c < kPickerColumns; ++c) {
            const UiRect cell{l.x0 + 44.0f * static_cast<float>(c), l.y0 + 44.0f * static_cast<float>(r), 38.0f, 38.0f};
            const uint64_t index = (scroll + r) * kPickerColumns + c;
            if (index >= entries.size()) {
                quads.push_back(hud_quad(ui, cell, glm::vec4(1.0f, 1.0f, 1.0f, 0.46f),
                                         glm::vec4(0.24f, 0.21f, 0.18f, 0.45f), glm::vec3(0.0f), kHudModeWidget,
                                         glm::vec4(0.0f, kHudWidgetSlotWell, 2.0f, 0.0f)));
                continue;
            }
            const uint16_t id = entries[index];
            const bool selected = id == current;
            const bool hover = f.mx >= cell.x && f.mx <= cell.x + cell.w && f.my >= cell.y && f.my <= cell.y + cell.h;
            if (hover) hovered_entry = id;
            quads.push_back(hud_quad(ui, cell, glm::vec4(1.0f, 1.0f, 1.0f, 0.98f), selected ? kHudGold : glm::vec4(0.0f),
                                     glm::vec3(0.0f), kHudModeWidget,
                                     glm::vec4(hover ? 1.0f : 0.0f, kHudWidgetSlotWell, 2.0f, selected ? 1.0f : 0.0f)));
            if (id == 0) {
                if (rmb) {
                    ui_push_atlas_quad(ui, quads, "ui:hud_slot_active", {cell.x + 3.0f, cell.y + 3.0f, 32.0f, 32.0f},
                                       glm::vec4(1.0f));
                } else {
                    ui_push_atlas_quad(ui, quads, "ui:hud_slot_skill", {cell.x + 8.0f, cell.y + 4.0f, 22.0f, 15.0f},
                                       glm::vec4(1.0f));
                    hud_text(ui, quads, "CLEAR", cell.x + 19.0f, cell.y + 19.0f, 1, 7.6f, kHudGold, HudAlign::Centre,
                             false);
                }
            } else if (const OxSkillDef* def = ws_skill_def(skills, id)) {
                const IconLook look = usability(world, *def, hover || selected, false);
                ui_push_atlas_quad_subrect(ui, quads, icon_key(*def, key_buf), {cell.x + 3.0f, cell.y + 3.0f, 32.0f, 32.0f},
                                           kIconUv, look.color, look.grey);
            }
            regions.push_back({make_ui_action(UiActionKind::SkillPickerAssign, UiArgU16{id}), cell.x, cell.y, cell.w,
                               cell.h});
        }
    }
    if (l.scrollbar)
        ui_vscrollbar(ui, quads, regions, px + 376.0f, l.y0, 126.0f, scroll, kPickerVisibleRows, l.rows,
                      static_cast<uint8_t>(ScrollRegion::SkillPicker), glm::vec2(f.mx, f.my));
    if (hovered_entry) hud_skill_tooltip(ui, *hovered_entry, slot_label, py - 4.0f, f.screen_w, world, f.mx);
}

}  // namespace zo
