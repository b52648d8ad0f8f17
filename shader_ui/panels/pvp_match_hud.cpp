#include "shader_ui/panels/pvp_match_hud.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "shader_ui/panels/class_map_names.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/panels/inventory/item_slots.h"
#include "shader_ui/panels/inventory/item_tooltip.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/world_content/bastion_hud.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr glm::vec4 kPvBright{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kPvGold{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kPvAmber{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kPvMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kPvGrey{0.575f, 0.55f, 0.52f, 1.0f};
constexpr glm::vec4 kPvPromptGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr glm::vec4 kPvNearWhite{0.97f, 0.98f, 1.0f, 1.0f};
constexpr uint8_t kPvRegular = 0;
constexpr uint8_t kPvSemi = 1;
constexpr std::array<std::string_view, kRoyaleGearSlots> kRoyaleSlotLabels{"WPN", "ARM", "OFF", "WNG", "RLC"};

UiAction pv_command(std::string_view sub) {
    return make_ui_action(UiActionKind::ArenaCommand, UiArgArenaCommand{sub, "", 0, 0});
}

void pv_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style,
             float size, glm::vec4 colour) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, colour, kGlyphPlain);
}

void pv_text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float right, float cy, uint8_t style,
                   float size, glm::vec4 colour) {
    pv_text(ui, quads, t, right - ui_measure_text(ui.text_atlas, style, size, t), cy, style, size, colour);
}

void pv_text_centre(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float cx, float cy, uint8_t style,
                    float size, glm::vec4 colour) {
    pv_text(ui, quads, t, cx - ui_measure_text(ui.text_atlas, style, size, t) / 2.0f, cy, style, size, colour);
}

void pv_block(std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, UiRect r) {
    blockers.push_back(r);
    add_region(regions, UiAction{}, r);
}

void pv_bar(UiState& ui, std::vector<UiQuad>& quads, UiRect r, float fill, glm::vec3 colour) {
    quads.push_back(widget_quad(ui, r, glm::vec4(fill, 29.0f, 4.0f, 0.0f), glm::vec4(colour, 1.0f)));
}

std::string_view pv_timer(std::array<char, 16>& buf, uint16_t seconds) {
    return format_on_stack(buf, "{:02}:{:02}", seconds / 60, seconds % 60);
}

void draw_guild_war(UiState& ui, std::vector<UiQuad>& quads, std::vector<UiRect>& blockers, float screen_w,
                    const S6GuildWarScore& g) {
    const float x = std::max(std::round((screen_w - 392.0f) / 2.0f), 12.0f);
    const UiRect r{x, 14.0f, 392.0f, 58.0f};
    blockers.push_back(r);
    std::array<char, 16> timer{};
    ui_section_header(ui, quads, r, "Guild War  \xC2\xB7  First to 20 Pts", UiNote{pv_timer(timer, g.seconds_left), kPvBright});
    std::array<char, 160> line{};
    ui_draw_text_fit_centered(ui, quads,
                              format_on_stack(line, "[{}]  {}   \xE2\x80\x94   {}  [{}]", g.guild_a_name, g.guild_a_score,
                                              g.guild_b_score, g.guild_b_name),
                              x + 196.0f, 58.0f, 368.0f, kPvSemi, 11.0f, kPvBright, true);
}

void draw_royale(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                 const S6RoyaleSync& r, float screen_w, float screen_h, const WorldState& world, glm::vec2 cursor) {
    std::array<char, 32> note{};
    ui_section_card(ui, quads, {x, 250.0f, 320.0f, 262.0f}, "Vodirov Izevud",
                    UiNote{format_on_stack(note, "ALIVE {}/{}", std::max<uint8_t>(r.alive, 1),
                                           std::max<uint8_t>(r.entrants, 1)),
                           kPvBright});
    std::array<char, 64> phase_buf{};
    const PvpRoyalePhase phase = pvp_royale_phase(phase_buf, r);
    ui_draw_text_fit(ui, quads, phase.left, x + 14.0f, 296.0f, 163.52f, kPvSemi, 10.6f, kPvGold, true);
    pv_text_right(ui, quads, phase.right, x + 306.0f, 296.0f, kPvRegular, 9.8f, kPvMuted);
    pv_bar(ui, quads, {x + 14.0f, 308.0f, 292.0f, 6.0f}, phase.fill, phase.colour);

    std::array<char, 128> line{};
    pv_text(ui, quads, pvp_royale_stats(line, r), x + 14.0f, 328.0f, kPvSemi, 10.4f, kPvBright);
    pv_text(ui, quads, pvp_royale_vitals(line, r), x + 14.0f, 344.0f, kPvRegular, 10.0f, kPvMuted);

    std::optional<size_t> hovered_slot;
    for (size_t i = 0; i < kRoyaleGearSlots; ++i) {
        const UiRect slot{x + 26.0f + 55.0f * static_cast<float>(i), 358.0f, 48.0f, 48.0f};
        const bool hovered = cursor.y >= 358.0f && cursor.y <= 406.0f && cursor.x >= slot.x && cursor.x <= slot.x + slot.w;
        const bool filled = pvp_royale_slot_filled(r, i);
        if (filled && hovered) hovered_slot = i;
        if (filled) {
            ui_draw_item_rarity_glow(ui, quads, slot, r.loot[i], hovered);
            ui_draw_item_slot(ui, quads, slot, r.loot[i], hovered);
        } else {
            quads.push_back(widget_quad(ui, slot, glm::vec4(hovered ? 1.0f : 0.0f, 17.0f, 0.0f, 0.0f)));
            pv_text_centre(ui, quads, "\xE2\x80\x94", slot.x + 24.0f, slot.y + 24.0f, kPvSemi, 10.6f, kPvGrey);
        }
        pv_text_centre(ui, quads, kRoyaleSlotLabels[i], slot.x + 24.0f, 414.0f, kPvSemi, 9.8f,
                       filled ? kPvAmber : kPvGrey);
    }

    if (hovered_slot) {
        std::array<char, 64> header{};
        std::vector<UiQuad> top = std::exchange(ui.top_layer_quads, {});
        ui_draw_item_tooltip(ui, top, r.loot[*hovered_slot],
                             format_on_stack(header, "VODIROV IZEVUD \xE2\x80\x94 {} SLOT", kRoyaleSlotLabels[*hovered_slot]),
                             TooltipExtraLine{"Pick up higher-tier 3D gear on the ground to swap!", kPvGold}, screen_w,
                             screen_h, world, cursor.x, cursor.y);
        ui.top_layer_quads = std::move(top);
    }
    pv_text(ui, quads, format_on_stack(line, "[Q] Royale Potion: x{}   \xC2\xB7   [E] SD Flask: x{}", r.flask_q, r.flask_e),
            x + 14.0f, 434.0f, kPvSemi, 10.4f, kPvGold);
    if (r.airdrop_active) {
        pv_text(ui, quads, "METEOR BOSS AIRDROP ACTIVE AT (128, 128)!", x + 14.0f, 450.0f, kPvRegular, 10.0f, kPvGold);
    } else {
        pv_text(ui, quads, "Slay Monsters, Airdrop Boss & Rivals for 3D Drops.", x + 14.0f, 450.0f, kPvRegular, 10.0f,
                kPvMuted);
    }
    ui_framed_button(ui, quads, regions, {x + 192.0f, 478.0f, 114.0f, 26.0f}, "LEAVE ROYALE", 10.6f, 9, true,
                     pv_command("LEAVE_INSTANCE"), cursor);
}

void draw_instance(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                   const PvpInstanceView& v, glm::vec2 cursor) {
    std::array<char, 16> timer{};
    ui_section_card(ui, quads, {x, 250.0f, 320.0f, 158.0f}, v.match_name.empty() ? "Wargrounds" : v.match_name,
                    UiNote{pv_timer(timer, v.seconds_left), kPvBright});
    std::array<char, 160> buf{};
    const PvpObjective o = pvp_instance_objective(buf, v);
    ui_draw_text_fit(ui, quads, o.text, x + 14.0f, 298.0f, 292.0f, kPvSemi, 10.6f, kPvBright, true);
    pv_bar(ui, quads, {x + 14.0f, 312.0f, 292.0f, 6.0f}, o.fill, o.colour);
    const PvpStatusLines lines = pvp_status_lines(v);
    ui_draw_text_fit(ui, quads, lines.status, x + 14.0f, 332.0f, 292.0f, kPvSemi, 10.4f, kPvAmber, true);
    if (!lines.hint.empty())
        ui_draw_text_fit(ui, quads, lines.hint, x + 14.0f, 348.0f, 292.0f, kPvRegular, 9.8f, kPvMuted, true);
    ui_framed_button(ui, quads, regions, {x + 192.0f, 374.0f, 114.0f, 26.0f}, pvp_leave_label(v.mode), 10.6f, 9, true,
                     pv_command("LEAVE_INSTANCE"), cursor);
}

void draw_ready_check(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                      std::vector<UiRect>& blockers, float screen_w, float screen_h, const S6MatchPrompt& p,
                      glm::vec2 cursor) {
    const float x = std::max(std::round((screen_w - 440.0f) / 2.0f), 12.0f);
    const float y = std::max(std::round((screen_h - 198.0f) / 2.0f - 40.0f), 12.0f);
    const UiRect modal{x, y, 440.0f, 198.0f};
    pv_block(regions, blockers, modal);
    std::array<char, 16> secs{};
    ui_section_header(ui, quads, modal, "WARGROUNDS MATCH FOUND!",
                      UiNote{format_on_stack(secs, "{}s", p.accept_seconds), kPvPromptGold});
    // The display name, else the mode key.
    const std::string_view name = p.detail.empty() ? std::string_view(p.mode_title) : std::string_view(p.detail);
    ui_draw_text_fit_centered(ui, quads, name, x + 220.0f, y + 52.0f, 408.0f, kPvSemi, 11.0f, kPvPromptGold, true);
    std::array<char, 64> ready{};
    pv_text_centre(ui, quads, pvp_ready_line(ready, p.ready_count, p.needed_count), x + 220.0f, y + 76.0f, kPvRegular,
                   10.6f, kPvNearWhite);
    ui_progress_bar(ui, quads, {x + 24.0f, y + 96.0f, 392.0f, 16.0f},
                    std::min(static_cast<float>(p.accept_seconds) / 15.0f, 1.0f), {0.88f, 0.68f, 0.26f},
                    p.accepted ? "WAITING FOR OTHER GLADIATORS..." : "CONFIRM COMBAT READINESS");
    const UiRect accept{x + 28.0f, y + 134.0f, 224.0f, 40.0f};
    if (p.accepted) {
        ui_button_accent(ui, quads, regions, accept, "ACCEPTED", false, 10.6f, UiAction{}, cursor);
    } else {
        ui_button(ui, quads, regions, accept, "ACCEPT MATCH", 10.6f, pv_command("MATCH_ACCEPT"), cursor);
    }
    ui_framed_button(ui, quads, regions, {x + 264.0f, y + 134.0f, 148.0f, 40.0f}, "DECLINE", 10.6f, 9, true,
                     pv_command("MATCH_DECLINE"), cursor);
}

}  // namespace

PvpDockedPanel pvp_docked_panel(int32_t map_number, uint8_t royale_mode, bool instance_active) {
    if (map_number == 95 || royale_mode == 1) return PvpDockedPanel::Royale;
    if (instance_active) return PvpDockedPanel::Instance;
    return PvpDockedPanel::None;
}

PvpInstanceView pvp_instance_view(const S6InstanceMatch& m) {
    PvpInstanceView v;
    v.mode = m.instance_kind;
    v.seconds_left = m.instance_u16;
    v.match_name = m.mode_name;
    v.first_score = m.score_a;
    v.second_score = m.score_b;
    v.target_score = m.target_score;
    v.allied = m.team_byte != 0;
    v.guardsmen = m.guardsmen_alive;
    v.monsters = m.citadel_mobs;
    v.first_team = m.team_a_name;
    v.second_team = m.team_b_name;
    v.status = m.instance_text_b;
    v.hint = m.instance_text_c;
    return v;
}

PvpObjective pvp_instance_objective(std::array<char, 160>& buf, const PvpInstanceView& v) {
    const float first = v.first_score, second = v.second_score;
    if (v.mode == 4) {
        const float fill = std::clamp(std::max(first, second) / std::max<float>(v.target_score, 1.0f), 0.05f, 1.0f);
        return {format_on_stack(buf, "ALLIED [{}]  vs  [{}] ILLUSION  (First to {})", v.first_score, v.second_score,
                                std::max<uint16_t>(v.target_score, 5)),
                fill, v.allied ? glm::vec3(0.88f, 0.68f, 0.3f) : glm::vec3(0.64f, 0.56f, 0.84f)};
    }
    if (v.mode == 3) {
        const float left = static_cast<float>(uint32_t{v.guardsmen} + v.monsters);
        return {format_on_stack(buf, "Guardsmen Alive: {}   \xC2\xB7   Citadel Mobs: {}", std::max<uint8_t>(v.guardsmen, 1),
                                v.monsters),
                std::clamp(1.0f - left / 33.0f, 0.06f, 1.0f), {0.86f, 0.3f, 0.24f}};
    }
    const float fill = v.target_score == 0 ? 0.5f : std::min(std::max(first, second) / v.target_score, 1.0f);
    return {format_on_stack(buf, "{}: {}   vs   {}: {}   (Target {})", v.first_team.empty() ? "Team A" : v.first_team,
                            v.first_score, v.second_team.empty() ? "Team B" : v.second_team, v.second_score,
                            v.target_score),
            fill, {0.86f, 0.68f, 0.34f}};
}

PvpStatusLines pvp_status_lines(const PvpInstanceView& v) {
    PvpStatusLines l;
    l.status = v.status.empty() ? v.hint : v.status;
    if (!v.hint.empty() && v.hint != l.status) l.hint = v.hint;
    return l;
}

std::string_view pvp_leave_label(uint8_t mode) {
    if (mode == 3) return "LEAVE CITADEL";
    if (mode == 4) return "LEAVE TEMPLE";
    return "LEAVE ARENA";
}

PvpRoyalePhase pvp_royale_phase(std::array<char, 64>& buf, const S6RoyaleSync& r) {
    if (r.prep_seconds == 0) {
        // A radius off the wire may be NaN or infinite; it never prints as such, nor as 40 digits.
        const float radius = std::isfinite(r.zone_radius) ? std::clamp(r.zone_radius, -1e6f, 1e6f) : 0.0f;
        return {r.royale_text_a.empty() ? std::string_view("Phase 1 \xE2\x80\x94 Outer Valley")
                                        : std::string_view(r.royale_text_a),
                format_on_stack(buf, "Collapse {}s \xC2\xB7 R={:.0f}", r.collapse_seconds, radius),
                std::min(static_cast<float>(r.collapse_seconds) / 180.0f, 1.0f), {0.86f, 0.3f, 0.24f}};
    }
    return {"Set Skills [1-0] & Buffs", format_on_stack(buf, "Preparation  \xC2\xB7  {}s", r.prep_seconds),
            std::min(static_cast<float>(r.prep_seconds) / 30.0f, 1.0f), {0.86f, 0.68f, 0.34f}};
}

std::string_view pvp_royale_stats(std::array<char, 128>& buf, const S6RoyaleSync& r) {
    return format_on_stack(buf, "Lv.{}  \xC2\xB7  Kills {}  \xC2\xB7  Souls {}  \xC2\xB7  ATK {}-{}  \xC2\xB7  DEF {}  \xC2\xB7  CRIT {}%",
                           std::max<uint8_t>(r.royale_level, 1), r.kills, r.souls, std::max<int32_t>(r.attack_min, 26),
                           std::max<int32_t>(r.attack_max, 38), std::max<int32_t>(r.defense, 20),
                           std::max<uint8_t>(r.crit_percent, 8));
}

std::string_view pvp_royale_vitals(std::array<char, 128>& buf, const S6RoyaleSync& r) {
    return format_on_stack(buf, "Max HP {}  \xC2\xB7  Max SD {}  \xC2\xB7  Flasks Q/W/E: {}/{}/{}", std::max<int32_t>(r.max_hp, 420),
                           std::max<int32_t>(r.max_sd, 220), r.flask_q, r.flask_w, r.flask_e);
}

bool pvp_royale_slot_filled(const S6RoyaleSync& r, size_t slot) {
    return slot < kRoyaleGearSlots && slot < r.loot.size() && r.loot[slot].type_id >= 1 &&
           !r.loot[slot].display_name.empty();
}

std::string_view pvp_ready_line(std::array<char, 64>& buf, uint8_t ready, uint8_t needed) {
    return format_on_stack(buf, "Combatants Ready: {} / {}", ready, std::max<uint8_t>(needed, 1));
}

void ui_draw_pvp_match_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                           std::vector<UiRect>& blockers, float screen_w, float screen_h, const WorldState& world,
                           glm::vec2 cursor) {
    if (ui.auth.on_account_screens) return;
    const S6State& s6 = world.s6;
    if (s6.guild_war.active) draw_guild_war(ui, quads, blockers, screen_w, s6.guild_war);

    const PvpDockedPanel panel =
        pvp_docked_panel(world_current_map_number(world), s6.royale_mode, s6.instance_match.active);
    if (panel != PvpDockedPanel::None) {
        const float x = bastion_card_x(ui, screen_w);
        const UiRect r{x, 250.0f, 320.0f, panel == PvpDockedPanel::Royale ? 262.0f : 158.0f};
        pv_block(regions, blockers, r);
        ui.map_hud_rect = r;
        if (panel == PvpDockedPanel::Royale) {
            draw_royale(ui, quads, regions, x, s6.royale, screen_w, screen_h, world, cursor);
        } else {
            draw_instance(ui, quads, regions, x, pvp_instance_view(s6.instance_match), cursor);
        }
    }
    if (s6.match_prompt) draw_ready_check(ui, quads, regions, blockers, screen_w, screen_h, *s6.match_prompt, cursor);
}

}  // namespace zo
