#include "shader_ui/panels/world_content/bastion_hud.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ox_formats/ox_map.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/widgets/controls.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/camera.h"
#include "world_sim/content_state.h"
#include "world_sim/map_change.h"
#include "world_sim/world_state.h"

namespace zo {

const std::array<BastionTowerKind, 5> kBastionTowerKinds{{
    {"Sentinel Spire", "Rapid Piercing Bolts", 60, {0.38f, 0.88f, 0.56f, 1.0f}, "TRIPLE VOLLEY",
     "Rank IV: 3 piercing bolts per shot", "ARMOR HARPOON", "Rank IV: +35% DMG taken (5s)"},
    {"Frost Obelisk", "45% Glacial Chill Slow", 75, {0.72f, 0.86f, 0.96f, 0.98f}, "ABSOLUTE ZERO",
     "Rank IV: Freeze 1.5s every 5th shot", "BRITTLE FROST", "Rank IV: Chilled foes take +25% DMG"},
    {"Chaos Mortar", "Heavy AoE Hellfire", 95, {0.95f, 0.28f, 0.30f, 1.0f}, "METEOR CLUSTER",
     "Rank IV: +25% DMG & 4-tile crater", "NAPALM EARTH", "Rank IV: 5s burning magma pool"},
    {"Lightning Pylon", "Chain Arcs + Shock", 90, {0.93f, 0.78f, 0.44f, 1.0f}, "STORM WEB",
     "Rank IV: 10-target 5-tile chain arc", "EMP SHOCK", "Rank IV: 0.9s stun (0.45s on Boss)"},
    {"Golem Garrison", "60% Slow Aura + Slam", 85, {0.78f, 0.56f, 0.98f, 1.0f}, "OBSIDIAN TITANS",
     "Rank IV: +20% DMG & +25% shred", "WAR-BANNER", "Rank IV: +25% ATK SPD aura"},
}};

namespace {

constexpr glm::vec4 kBhMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kBhWarmWhite{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kBhAmber{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kBhGold{0.93f, 0.78f, 0.44f, 1.0f};
constexpr glm::vec4 kBhPaceGold{0.855f, 0.73f, 0.525f, 1.0f};
constexpr glm::vec4 kBhCool{0.85f, 0.88f, 0.93f, 1.0f};
constexpr glm::vec4 kBhAlert{0.95f, 0.28f, 0.30f, 1.0f};
constexpr uint8_t kRegular = 0;
constexpr uint8_t kSemi = 1;
constexpr float kCardW = 320.0f, kCardH = 158.0f, kCardY = 250.0f;
constexpr std::string_view kSeparatorDot = "\xE2\x80\xA2";  // "•"

constexpr std::string_view kWaveInProgress = "WAVE IN PROGRESS";
constexpr std::string_view kSendWave = "SEND WAVE (+20 AETHER)";
constexpr std::string_view kRetreat = "RETREAT";
constexpr std::string_view kDismantle = "DISMANTLE TOWER (80% AETHER REFUND)";

bool bastion_map(int32_t map) { return map == 91 || (map >= 192 && map <= 200); }

UiAction bastion_action(std::string_view sub, uint8_t a, uint8_t chapter, uint8_t plinth) {
    return make_ui_action(UiActionKind::ContentAction, UiArgContent{"BASTION", sub, 0, a, chapter, plinth, 0});
}

float centre_baseline(UiState& ui, uint8_t style, float size, float centre_y) {
    return ui_text_baseline_for_centre(ui, style, size, centre_y);
}

void text_left(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style,
               float size, glm::vec4 colour, bool shadow) {
    ui_draw_text(ui, quads, t, x, centre_baseline(ui, style, size, cy), style, size, colour,
                 shadow ? kHaloStandard : kGlyphPlain);
}

void text_right(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float right, float cy, uint8_t style,
                float size, glm::vec4 colour, bool shadow) {
    const float w = ui_measure_text(ui.text_atlas, style, size, t);
    text_left(ui, quads, t, right - w, cy, style, size, colour, shadow);
}

void fit_left(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, float width,
              uint8_t style, float size, glm::vec4 colour, bool shadow) {
    if (shadow) {
        ui_draw_text_fit_shadowed(ui, quads, t, x, cy, width, style, size, colour);
    } else {
        ui_draw_text_fit(ui, quads, t, x, cy, width, style, size, colour, true);
    }
}

void block(std::vector<ClickRegion>& regions, std::vector<UiRect>& blockers, UiRect r) {
    blockers.push_back(r);
    add_region(regions, UiAction{}, r);
}

bool ascii_upper_equal_prefix(std::string_view upper, std::string_view prefix) {
    return upper.size() >= prefix.size() && upper.substr(0, prefix.size()) == prefix;
}

}  // namespace

BastionTowerKind bastion_tower_kind(uint8_t kind) {
    if (kind >= 1 && kind <= 5) return kBastionTowerKinds[kind - 1];
    BastionTowerKind k = kBastionTowerKinds[4];
    k.name = kBastionTowerKinds[0].name;
    return k;
}

BastionRankStep bastion_rank_step(uint8_t rank) {
    switch (rank) {
    case 1: return {50, 308.0f, 148.0f};
    case 2: return {85, 308.0f, 148.0f};
    case 3: return {130, 340.0f, 186.0f};
    default: return {0, 308.0f, 138.0f};
    }
}

std::string_view bastion_card_title(std::array<char, 96>& buf, std::string_view name, uint8_t chapter) {
    const size_t n = std::min(name.size(), buf.size());
    for (size_t i = 0; i < n; ++i) {
        const char c = name[i];
        buf[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    std::string_view upper(buf.data(), n);
    std::array<char, 8> prefix_buf{};
    const std::string_view prefix = format_on_stack(prefix_buf, "CH.{}", std::max<uint8_t>(chapter, 1));
    if (!ascii_upper_equal_prefix(upper, prefix)) return upper.empty() ? std::string_view("OUTPOST") : upper;
    std::string_view rest = upper.substr(prefix.size());
    for (;;) {
        if (!rest.empty() && (rest.front() == ' ' || rest.front() == '-' || rest.front() == ':')) {
            rest.remove_prefix(1);
        } else if (rest.starts_with(kSeparatorDot)) {
            rest.remove_prefix(kSeparatorDot.size());  // the three-byte dot goes as a unit
        } else {
            break;
        }
    }
    return rest.empty() ? std::string_view("OUTPOST") : rest;
}

BastionCore bastion_core(int32_t hp, int32_t max_hp) {
    BastionCore c;
    c.max = std::max<int64_t>(max_hp, 100);
    c.hp = max_hp <= 0 ? c.max : std::max<int64_t>(hp, 0);
    c.ratio = static_cast<float>(static_cast<double>(c.hp) / static_cast<double>(c.max));
    return c;
}

std::string_view bastion_pace_text(float ratio) {
    if (ratio >= 0.85f) return "3-STAR PACE (>= 85% CORE)";
    if (ratio >= 0.7f) return "2-STAR PACE (>= 70% CORE)";
    return "GUARD THE ANCIENT CORE";
}

std::string_view bastion_speed_text(uint8_t speed) {
    switch (speed) {
    case 1: return "SPEED 1.5x";
    case 2: return "SPEED 2.5x VIP";
    default: return "SPEED 1.0x";
    }
}

float bastion_card_x(const UiState& ui, float screen_w) {
    float x = screen_w - 336.0f;
    if (screen_w >= 960.0f) {
        for (const DockedWindowPlace& p : ui_window_slots_layout(ui, screen_w)) {
            if (p.x >= screen_w / 2.0f) {
                x = screen_w - 670.0f;
                break;
            }
        }
    }
    return std::max(std::round(x), 12.0f);
}

float bastion_bar_y(float screen_h, bool tall) {
    const float m = tall ? 10.0f : 6.0f;
    return std::max(std::round(std::max(std::round(screen_h - m - 169.0f), 32.0f) - 54.0f), 96.0f);
}

glm::vec2 bastion_popup_anchor(std::optional<glm::vec2> projected, float screen_w, float screen_h, float card_x,
                               float bar_y) {
    const float max_x = std::max(card_x - 220.0f, 220.0f);
    const float max_y = std::max(bar_y - 148.0f, 190.0f);
    if (projected && std::isfinite(projected->x) && std::isfinite(projected->y)) {
        return {std::clamp(projected->x, 215.0f, max_x), std::clamp(projected->y, 165.0f, max_y)};
    }
    return {screen_w / 2.0f, std::min(0.45f * screen_h, max_y)};
}

namespace {

struct HudContext {
    UiState& ui;
    std::vector<UiQuad>& quads;
    std::vector<ClickRegion>& regions;
    std::vector<UiRect>& blockers;
    glm::vec2 cursor;
    uint8_t chapter = 1;
};

void draw_status_card(HudContext& c, const BastionState& b, float x) {
    UiState& ui = c.ui;
    const float y = kCardY;
    const UiRect card{x, y, kCardW, kCardH};
    ui.map_hud_rect = card;
    block(c.regions, c.blockers, card);

    std::array<char, 96> title_buf{};
    std::array<char, 128> line{};
    const std::string_view title = bastion_card_title(title_buf, b.title, b.chapter);
    std::array<char, 32> note_buf{};
    const UiNote note = b.prep_seconds != 0
                            ? UiNote{format_on_stack(note_buf, "PREP {}s", b.prep_seconds), kBhAmber}
                            : UiNote{format_on_stack(note_buf, "WAVE {}/{}", std::max<uint8_t>(b.wave, 1),
                                                     b.wave_count < 16 ? uint8_t{15} : b.wave_count),
                                     kBhWarmWhite};
    ui_section_card(ui, c.quads, card, format_on_stack(line, "Ch.{} {}", c.chapter, title), note);

    text_left(ui, c.quads, "ANCIENT CORE", x + 14.0f, y + 46.0f, kSemi, 10.2f, kBhMuted, false);
    const BastionCore core = bastion_core(b.core_hp, b.core_max_hp);
    text_right(ui, c.quads, format_on_stack(line, "{} / {} HP", core.hp, core.max), x + 306.0f, y + 46.0f, kSemi,
               10.4f, core.ratio >= 0.7f ? kBhWarmWhite : kBhAmber, false);
    const glm::vec3 bar = core.ratio >= 0.55f ? glm::vec3(0.84f, 0.68f, 0.36f) : glm::vec3(0.86f, 0.28f, 0.24f);
    ui_progress_bar(ui, c.quads, {x + 14.0f, y + 58.0f, 292.0f, 16.0f}, core.ratio, bar,
                    format_on_stack(line, "{:.0f}% CORE INTEGRITY", 100.0f * core.ratio));
    text_left(ui, c.quads, format_on_stack(line, "AETHER: {}", b.aether), x + 14.0f, y + 92.0f, kSemi, 10.6f,
              kBhAmber, false);
    text_right(ui, c.quads, bastion_speed_text(b.speed), x + 306.0f, y + 92.0f, kRegular, 10.0f, kBhMuted, false);
    fit_left(ui, c.quads, bastion_pace_text(core.ratio), x + 14.0f, y + 130.0f, 198.0f, kSemi, 10.0f,
             core.ratio >= 0.7f ? kBhPaceGold : kBhMuted, false);
    ui_framed_button(ui, c.quads, c.regions, {x + 222.0f, y + 118.0f, 84.0f, 26.0f}, kRetreat, 10.6f, 9, true,
                     bastion_action("LEAVE", 0, c.chapter, 0), c.cursor);
}

void draw_command_bar(HudContext& c, const BastionState& b, float screen_w, float bar_y) {
    UiState& ui = c.ui;
    const float width = std::round(std::min(std::max(screen_w - 24.0f, 320.0f), 568.0f));
    const float bar_x = std::max(std::round((screen_w - width) / 2.0f), 12.0f);
    const UiRect bar{bar_x, bar_y, width, 40.0f};
    block(c.regions, c.blockers, bar);
    c.quads.push_back(widget_quad(ui, bar, glm::vec4(40.0f, 23.0f, 3.0f, 0.0f), glm::vec4(1.0f, 1.0f, 1.0f, 0.985f),
                                  glm::vec4(0.863f, 0.694f, 0.361f, 1.0f)));
    ui_push_solid_quad_params(ui, c.quads, {bar_x + 1.0f, bar_y + 1.0f, std::max(width - 2.0f, 0.0f), 1.0f},
                              glm::vec4(0.88f, 0.74f, 0.44f, 0.52f), kNoBorder, 0.0f);
    const UiRect wave{bar_x + 8.0f, bar_y + 6.0f, 178.0f, 28.0f};
    if (b.prep_seconds != 0) {
        ui_button(ui, c.quads, c.regions, wave, kSendWave, 10.6f, bastion_action("START_WAVE_EARLY", 0, c.chapter, 0),
                  c.cursor);
    } else {
        ui_button_accent(ui, c.quads, c.regions, wave, kWaveInProgress, false, 10.6f, UiAction{}, c.cursor);
    }
    struct SpeedButton {
        std::string_view label;
        uint8_t speed;
        float w;
    };
    constexpr SpeedButton kSpeeds[] = {{"1.0x", 0, 48.0f}, {"1.5x", 1, 48.0f}, {"2.5x VIP", 2, 68.0f}};
    float sx = bar_x + 193.0f;
    for (const SpeedButton& s : kSpeeds) {
        const bool selected = s.speed == b.speed;
        // The VIP speed shows the standard look when chosen, the two others the selected accent look.
        const uint8_t style = s.speed == 2 ? 1 : 3;
        ui_button_styled(ui, c.quads, c.regions, {sx, bar_y + 6.0f, s.w, 28.0f}, s.label, style, selected, 10.6f,
                         bastion_action("SET_SPEED", s.speed, c.chapter, 0), c.cursor);
        sx += s.w + 5.0f;
    }
    const float hx = bar_x + 378.0f;
    const float hw = std::max(bar_x + width - hx - 8.0f, 60.0f);
    fit_left(ui, c.quads, "Click glowing stone plinths", hx, bar_y + 13.5f, hw, kSemi, 10.6f, kBhGold, true);
    fit_left(ui, c.quads, "to build / upgrade towers", hx, bar_y + 26.5f, hw, kRegular, 10.6f, kBhCool, true);
}

void draw_build_ring(HudContext& c, const BastionState& b, const TowerPoint& plinth, glm::vec2 anchor) {
    UiState& ui = c.ui;
    std::array<char, 16> cost{};
    for (size_t i = 0; i < kBastionTowerKinds.size(); ++i) {
        const BastionTowerKind& k = kBastionTowerKinds[i];
        const float angle = static_cast<float>(i) * 2.0f * std::numbers::pi_v<float> / 5.0f -
                            std::numbers::pi_v<float> / 2.0f;
        const float x = std::round(std::cos(angle) * 138.0f + anchor.x - 76.0f);
        const float y = std::round(std::sin(angle) * 112.0f + anchor.y - 26.0f);
        const UiRect r{x, y, 152.0f, 52.0f};
        const bool hovered = ui_point_in(r, c.cursor);
        const bool affordable = b.aether >= k.cost;
        const bool lit = hovered && affordable;
        c.blockers.push_back(r);
        ui_push_solid_quad_params(ui, c.quads, {x - 1.0f, y - 1.0f, 154.0f, 54.0f},
                                  glm::vec4(0.008f, 0.007f, 0.01f, 0.94f), kNoBorder, 0.0f);
        ui_push_solid_quad_params(ui, c.quads, r,
                                  lit ? glm::vec4(0.14f, 0.11f, 0.08f, 0.96f) : glm::vec4(0.05f, 0.045f, 0.055f, 0.93f),
                                  lit ? glm::vec4(0.92f, 0.74f, 0.40f, 0.96f) : glm::vec4(0.58f, 0.44f, 0.25f, 0.80f),
                                  1.0f);
        ui_push_solid_quad_params(ui, c.quads, {x, y, 3.0f, 52.0f}, k.accent, kNoBorder, 0.0f);
        fit_left(ui, c.quads, k.name, x + 9.0f, y + 15.0f, 102.0f, kSemi, 10.6f,
                 affordable ? glm::vec4(0.97f, 0.98f, 1.0f, 1.0f) : glm::vec4(0.66f, 0.70f, 0.77f, 1.0f), true);
        text_right(ui, c.quads, format_on_stack(cost, "{}", k.cost), x + 145.0f, y + 15.0f, kSemi, 10.6f,
                   affordable ? kBhGold : kBhAlert, true);
        fit_left(ui, c.quads, k.description, x + 9.0f, y + 35.5f, 136.0f, kRegular, 10.6f, kBhCool, true);
        // The server judges the price: an unaffordable card still asks.
        add_region(c.regions, bastion_action("BUILD_TOWER", static_cast<uint8_t>(i + 1), c.chapter, plinth.slot), r);
    }
}

void draw_tower_panel(HudContext& c, const BastionState& b, const TowerPoint& plinth, glm::vec2 anchor,
                      float screen_w, float bar_y) {
    UiState& ui = c.ui;
    const BastionRankStep step = bastion_rank_step(plinth.tower_rank);
    const BastionTowerKind kind = bastion_tower_kind(plinth.tower_type);
    const float W = step.w, H = step.h;
    const float px = std::round(std::clamp(anchor.x - W / 2.0f, 16.0f, std::max(screen_w - W - 16.0f, 16.0f)));
    const float py = std::round(std::min(anchor.y + 22.0f, std::max(bar_y - H - 10.0f, 48.0f)));
    const UiRect panel{px, py, W, H};
    block(c.regions, c.blockers, panel);

    std::array<char, 64> upper{};
    const size_t n = std::min(kind.name.size(), upper.size());
    for (size_t i = 0; i < n; ++i) {
        const char ch = kind.name[i];
        upper[i] = (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch;
    }
    std::array<char, 128> line{};
    ui_section_header(ui, c.quads, panel,
                      format_on_stack(line, "{} \xE2\x80\xA2 RANK {}/4", std::string_view(upper.data(), n),
                                      plinth.tower_rank),
                      std::nullopt);
    const bool affordable = b.aether >= step.cost;
    if (plinth.tower_rank < 3) {
        const UiRect button{px + 10.0f, py + 38.0f, W - 20.0f, 28.0f};
        const std::string_view label =
            format_on_stack(line, "UPGRADE TO RANK {} ({} AETHER)", plinth.tower_rank + 1, step.cost);
        if (affordable) {
            ui_button(ui, c.quads, c.regions, button, label, 10.6f,
                      bastion_action("UPGRADE_TOWER", 1, c.chapter, plinth.slot), c.cursor);
        } else {
            ui_button_accent(ui, c.quads, c.regions, button, label, false, 10.6f, UiAction{}, c.cursor);
        }
        fit_left(ui, c.quads,
                 format_on_stack(line, "Rank IV Spec Choice: [A] {}  \xE2\x80\xA2  [B] {}", kind.path_a, kind.path_b),
                 px + 12.0f, py + 84.0f, W - 24.0f, kRegular, 10.6f, kBhCool, true);
    } else if (plinth.tower_rank == 3) {
        for (uint8_t s = 0; s < 2; ++s) {
            const float fx0 = px + (s == 0 ? 10.0f : 174.0f);
            ui_draw_nine_slice(ui, c.quads, kRecessedFieldKey, {fx0, py + 34.0f, 156.0f, 100.0f}, 4.0f,
                               glm::vec4(1.0f));
            const float fx = fx0 + 6.0f;
            const char letter = s == 0 ? 'A' : 'B';
            ui_draw_text_fit_centered(ui, c.quads,
                                      format_on_stack(line, "SPEC {}: {}", letter, s == 0 ? kind.path_a : kind.path_b),
                                      fx + 72.0f, py + 49.0f, 144.0f, kSemi, 10.6f, kBhGold, false);
            ui_draw_text_fit_centered(ui, c.quads, s == 0 ? kind.perk_a : kind.perk_b, fx + 72.0f, py + 68.0f, 144.0f,
                                      kRegular, 10.6f, kBhCool, false);
            const UiRect button{fx, py + 100.0f, 144.0f, 26.0f};
            const std::string_view label = format_on_stack(line, "CHOOSE {} ({})", letter, step.cost);
            if (affordable) {
                ui_button(ui, c.quads, c.regions, button, label, 10.6f,
                          bastion_action("UPGRADE_TOWER", static_cast<uint8_t>(s + 1), c.chapter, plinth.slot),
                          c.cursor);
            } else {
                ui_button_accent(ui, c.quads, c.regions, button, label, false, 10.6f, UiAction{}, c.cursor);
            }
        }
    } else {
        const bool chose_b = plinth.point_byte == 2;
        fit_left(ui, c.quads,
                 format_on_stack(line, "ASCENDED: SPEC {} \xE2\x80\x94 {}", chose_b ? 'B' : 'A',
                                 chose_b ? kind.path_b : kind.path_a),
                 px + 12.0f, py + 48.0f, W - 24.0f, kSemi, 10.6f, kBhGold, true);
        fit_left(ui, c.quads, chose_b ? kind.perk_b : kind.perk_a, px + 12.0f, py + 68.0f, W - 24.0f, kRegular, 10.6f,
                 kBhAmber, true);
    }
    ui_framed_button(ui, c.quads, c.regions, {px + 10.0f, py + H - 34.0f, W - 20.0f, 26.0f}, kDismantle, 10.6f, 9,
                     true, bastion_action("SELL_TOWER", 0, c.chapter, plinth.slot), c.cursor);
}

}  // namespace

void ui_panel_bastion_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                          std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world,
                          glm::vec2 cursor) {
    const BastionState& b = world.content.bastion;
    if (!b.active && !bastion_map(ws_current_map_id(world))) return;
    if (ui.auth.on_account_screens) return;
    HudContext c{ui, quads, regions, blockers, cursor, std::max<uint8_t>(b.chapter, 1)};

    const float card_x = bastion_card_x(ui, screen_w);
    draw_status_card(c, b, card_x);

    // The action bar, drawn after this HUD, takes its tall strip from the same class stage.
    const bool tall = world.local_player.evolution_stage >= 2;
    const float bar_y = bastion_bar_y(screen_h, tall);
    if (!ui.skill_picker_open) draw_command_bar(c, b, screen_w, bar_y);

    const std::optional<uint8_t> open = world.content.selected_tower_slot;
    if (!open) return;
    const auto it = std::find_if(b.tower_points.begin(), b.tower_points.end(),
                                 [&](const TowerPoint& p) { return p.slot == *open; });
    if (it == b.tower_points.end()) return;
    const TowerPoint& plinth = *it;

    std::optional<glm::vec2> projected;
    if (std::isfinite(plinth.x) && std::isfinite(plinth.y)) {
        const float ground = ox_map_height_at(world.map, plinth.x, plinth.y);
        const glm::vec3 point{plinth.x, (std::isfinite(ground) ? ground : 0.0f) + 1.15f, plinth.y};
        const ScreenProjection p =
            ws_camera_project(world.camera, point, {std::max(screen_w, 1.0f), std::max(screen_h, 1.0f)});
        if (p.visible) projected = p.point;
    }
    const glm::vec2 anchor = bastion_popup_anchor(projected, screen_w, screen_h, card_x, bar_y);

    const UiRect close{std::round(anchor.x - 66.0f), std::round(anchor.y - 17.0f), 132.0f, 34.0f};
    std::array<char, 32> label{};
    ui_button(ui, quads, regions, close, format_on_stack(label, "PLINTH #{} [CLOSE]", plinth.slot + 1), 10.6f,
              make_ui_action(UiActionKind::BastionSelectPlinth, UiArgU16{0xFFFF}), cursor);
    blockers.push_back(close);

    if (plinth.tower_type == 0) {
        draw_build_ring(c, b, plinth, anchor);
    } else {
        draw_tower_panel(c, b, plinth, anchor, screen_w, bar_y);
    }
}

}  // namespace zo
