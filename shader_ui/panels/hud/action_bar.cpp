#include "shader_ui/panels/hud/action_bar.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "platform/numeric.h"
#include "render_engine/app/settings/hotkeys.h"
#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/center_banner.h"
#include "shader_ui/panels/hud/potion_slots.h"
#include "shader_ui/panels/hud/skill_slots.h"
#include "shader_ui/panels/hud/skill_tooltip.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/panels/widgets/window_chrome.h"
#include "shader_ui/panels/window_manager.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

namespace {

constexpr float kBarW = 1068.0f;
constexpr float kBarH = 170.0f;
constexpr float kLevelUpSeconds = 3.6f;
constexpr int32_t kMaxLevel = 400;
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kVitalText{0.97f, 0.98f, 1.0f, 1.0f};
constexpr glm::vec3 kAccentGoldDim{0.93f, 0.78f, 0.44f};

bool inside(float px, float py, float x, float y, float w, float h) {
    return px >= x && px <= x + w && py >= y && py <= y + h;
}

// min(1, max(v, 0) / max(m, 1)) with NaN and infinities kept finite.
float ratio(float v, float m) {
    const float value = v > 0.0f ? v : 0.0f;
    const float maximum = m > 1.0f ? m : 1.0f;
    const float r = value / maximum;
    return r == r ? std::min(r, 1.0f) : 0.0f;
}

float clamp01(float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; }

int64_t shown_amount(float v) { return round_saturating<int64_t>(v > 0.0f ? v : 0.0f); }

std::string thousands(int64_t v) { return ui_format_thousands(static_cast<uint64_t>(std::max<int64_t>(v, 0))); }

int32_t shown_level(const HudBarValues& v) { return std::max({v.hero_level, v.record_level, 1}); }

double master_ratio(const HudBarValues& v) {
    if (v.master_level > 399) return 1.0;
    return std::min(1.0, static_cast<double>(std::max<int64_t>(v.master_exp, 0)) /
                             static_cast<double>(std::max<int64_t>(v.master_exp_next, 1)));
}

double pct(double r) { return std::min(std::max(r * 100.0, 0.0), 100.0); }
int segment(double r) { return static_cast<int>(std::min(std::max(std::floor(r * 10.0), 0.0), 9.0)) + 1; }

std::string normal_exp_line(const HudBarValues& v) {
    const double r = clamp01(v.exp_ratio);
    if (v.exp_next > v.exp_floor)
        return fmt::format("LV. {}   \u2022   EXP: {} / {}  ({:.2f}%  \u2022  SEGMENT {}/10)", shown_level(v),
                           thousands(v.exp), thousands(std::max<int64_t>(v.exp_next, 1)), pct(r), segment(r));
    return fmt::format("LV. {}   \u2022   EXPERIENCE: {:.2f}%  (SEGMENT {}/10)", shown_level(v), pct(r), segment(r));
}

float card_x(float w, float screen_w, float mx) {
    const float x_max = std::max(screen_w - w - 12.0f, 12.0f);
    return std::min(x_max, std::max(12.0f, hud_round(mx - w / 2.0f)));
}

// The right edge a hover card may reach: the screen's, or that of the open ground left of the docked
// windows the pointer is left of, so that the card sits beside them rather than over them.
float card_room(const UiState& ui, float screen_w, float mx) {
    float room = screen_w;
    for (const DockedWindowPlace& p : ui_window_slots_layout(ui, screen_w)) {
        const UiRect r = ui_docked_screen_rect(p, {p.x, p.y, kDockedWindowWidth, kDockedWindowHeight});
        if (r.x > mx) room = std::min(room, r.x - 12.0f);
    }
    return room;
}

glm::vec4 accent_colour(glm::vec3 a) {
    if (a == kAccentGoldDim) return kHudGold;
    return glm::vec4(a, 1.0f);
}

void draw_experience_box(UiState& ui, const HudBarValues& v, const HudBarGeometry& g, float screen_w, float mx,
                         std::string_view master_key) {
    const std::vector<std::string> lines = hud_experience_lines(v, master_key);
    TextAtlas& atlas = ui.text_atlas;
    std::vector<UiQuad> q;
    q.reserve(256);
    if (lines.size() == 1) {
        const float w = std::ceil(std::min(std::max(ui_measure_text(atlas, 1, 11.4f, lines[0]) + 38.0f, 256.0f),
                                           std::max(screen_w - 24.0f, 256.0f)));
        const float x = card_x(w, screen_w, mx);
        const float y = hud_round(std::max(g.strip_y - 50.0f, 12.0f));
        q.push_back(hud_quad(ui, {x - 24.0f, y, w + 48.0f, 40.0f}, kHudCardFill, kHudGold, glm::vec3(0.0f),
                             kHudModeWidget, glm::vec4(40.0f, kHudWidgetCard, 0.0f, 24.0f)));
        ui_draw_text_fit_centered(ui, q, lines[0], x + w / 2.0f, y + 20.0f, w - 24.0f, 1, 11.4f, kHudCream, false);
    } else {
        float text_w = 0.0f;
        for (const std::string& l : lines) text_w = std::max(text_w, ui_measure_text(atlas, 1, 11.0f, l));
        const float w = std::ceil(std::min(std::max(text_w + 38.0f, 300.0f), std::max(screen_w - 24.0f, 300.0f)));
        const float x = card_x(w, screen_w, mx);
        const float y = hud_round(std::max(g.strip_y - 68.0f, 12.0f));
        q.push_back(hud_quad(ui, {x - 24.0f, y, w + 48.0f, 58.0f}, kHudCardFill, kHudGold, glm::vec3(0.0f),
                             kHudModeWidget, glm::vec4(58.0f, kHudWidgetCard, 0.0f, 24.0f)));
        ui_draw_text_fit_centered(ui, q, lines[0], x + w / 2.0f, y + 19.0f, w - 24.0f, 1, 11.0f, kHudCream, false);
        ui_draw_text_fit_centered(ui, q, lines[1], x + w / 2.0f, y + 39.5f, w - 24.0f, 1, 11.0f,
                                  glm::vec4(0.38f, 0.88f, 0.6f, 1.0f), false);
    }
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), q.begin(), q.end());
}

void draw_level_line(UiState& ui, std::vector<UiQuad>& quads, const HudBarValues& v, const HudBarGeometry& g) {
    const int32_t level = shown_level(v);
    std::string left, right;
    glm::vec4 right_colour;
    if (level < kMaxLevel || v.class_stage < 2) {
        left = fmt::format("LV. {}", level);
        right = fmt::format("{:.2f}%", static_cast<double>(clamp01(v.exp_ratio)) * 100.0);
        right_colour = kHudCopper;
    } else {
        left = fmt::format("MLV. {}", v.master_level);
        right = fmt::format("{:.2f}%", v.master_level > 399 ? 100.0 : master_ratio(v) * 100.0);
        right_colour = glm::vec4(0.42f, 0.9f, 0.62f, 1.0f);
    }
    constexpr std::string_view kDot = " \u00b7 ";
    TextAtlas& atlas = ui.text_atlas;
    const float w1 = ui_measure_text(atlas, 1, 10.0f, left), w2 = ui_measure_text(atlas, 0, 10.0f, kDot),
                w3 = ui_measure_text(atlas, 1, 10.0f, right);
    const float cy = hud_round(g.bar_y + 149.16f);
    float x = g.centre_x - (w1 + w2 + w3) / 2.0f;
    hud_text(ui, quads, left, x, cy, 1, 10.0f, kHudCream, HudAlign::Left, false);
    x += w1;
    hud_text(ui, quads, kDot, x, cy, 0, 10.0f, kHudMuted, HudAlign::Left, false);
    x += w2;
    hud_text(ui, quads, right, x, cy, 1, 10.0f, right_colour, HudAlign::Left, false);
}

}  // namespace

HudBarGeometry hud_bar_geometry(float screen_w, float screen_h, uint8_t class_stage) {
    HudBarGeometry g;
    g.strip_h = class_stage < 2 ? 6.0f : 10.0f;
    g.strip_y = hud_round(screen_h - g.strip_h);
    g.bar_x = hud_round((screen_w - kBarW) * 0.5f);
    g.bar_y = std::max(hud_round(screen_h - g.strip_h - 169.0f), 32.0f);
    g.row_y = hud_round(g.bar_y + 122.147f);
    g.label_y = hud_round(g.bar_y + 152.683f);
    g.gauge_y = hud_round(g.bar_y + 82.99707f);
    g.vessel_y = hud_round(g.bar_y + 101.00587f);
    g.sd_x = hud_round(g.bar_x + 81.43109f);
    g.ag_x = hud_round(g.bar_x + 728.1818f);
    g.hp_x = hud_round(g.bar_x + 407.54694f);
    g.mp_x = hud_round(g.bar_x + 659.6701f);
    g.centre_x = g.bar_x + 534.0f;
    return g;
}

HudBarValues hud_bar_values(const UiState& ui, const WorldState& world) {
    const HeroState& h = world.hero;
    const PlayerRecord& p = world.local_player;
    HudBarValues v;
    v.hp = h.hp;
    v.hp_max = h.max_hp;
    v.mp = h.mp;
    v.mp_max = h.max_mp;
    v.sd = h.sd;
    v.sd_max = h.max_sd;
    v.ag = h.ag;
    v.ag_max = h.max_ag;
    v.exp_ratio = h.exp_progress;
    // The strips' short gain flashes, and the level-up clocks that hold the banner for its 3.6 s.
    v.exp_gain_flash = h.level_up_time;
    v.master_exp_gain_flash = h.master_level_up_time;
    v.level_up_timer = h.level_up_timer;
    v.master_level_up_timer = h.master_glow;
    v.hero_level = h.level;
    v.record_level = p.level;
    v.exp = p.exp;
    v.exp_floor = p.exp_level_start;
    v.exp_next = p.exp_next_level;
    v.master_exp = p.master_exp;
    v.master_exp_next = p.master_exp_next;
    v.master_level = p.master_level;
    v.master_points = p.master_points;
    v.stat_points = p.stat_points;
    v.class_stage = p.evolution_stage;
    v.helper_active = ui.helper_running ? 1 : 0;
    v.helper_range = ui.helper_config.hunting_range;
    v.helper_potion_pct = ui.helper_config.potion_hp_percent;
    v.premium_coins = p.vcoin;
    v.qesh_balance = p.qesh;
    return v;
}

HudLevelBanner hud_level_banner_texts(const HudBarValues& v, std::string_view master_tree_key) {
    const int32_t level = shown_level(v);
    if ((v.master_level_up_timer > 0.01f || (level >= kMaxLevel && v.class_stage >= 2)) && v.master_level >= 1)
        return {fmt::format("MASTER LEVEL {}", v.master_level),
                fmt::format("MASTER AWAKENING  \u2022  {} MASTER POINTS [{}]", std::max(v.master_points, 0),
                            master_tree_key)};
    return {fmt::format("LEVEL {}", level),
            v.stat_points > 0 ? fmt::format("LEVEL UP  \u2022  +{} STAT POINTS [C]", v.stat_points)
                              : std::string("LEVEL UP  \u2022  ASCENSION SURGE")};
}

float hud_level_banner_alpha(float t) {
    if (!(t > 0.01f)) return 0.0f;
    const float a = std::min(t / kLevelUpSeconds, 1.0f);
    const float s = std::clamp(std::min(a * 2.8f, 1.0f) * std::min(std::max((1.0f - a) * 5.5f, 0.0f), 1.0f), 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

std::vector<std::string> hud_experience_lines(const HudBarValues& v, std::string_view master_key) {
    const bool max_level = shown_level(v) >= kMaxLevel;
    if (v.class_stage < 2)
        return {max_level ? std::string("LV. 400 (MAX)   \u2022   COMPLETE 3RD CLASS QUEST (ZOVIVU ALDERIC) TO UNLOCK "
                                        "MASTER EXP")
                          : normal_exp_line(v)};
    std::string first = max_level ? std::string("LV. 400 (MAX)   \u2022   READY FOR RESET") : normal_exp_line(v);
    std::string second;
    if (v.master_level > 399) {
        second = fmt::format("MASTER LV. {} (MAX)   \u2022   MASTER EXP: 100.00%   \u2022   {} PTS [{}]",
                             v.master_level, v.master_points, master_key);
    } else {
        const double r = master_ratio(v);
        second = fmt::format("MASTER LV. {}   \u2022   MASTER EXP: {} / {}  ({:.2f}%  \u2022  SEGMENT {}/10)   \u2022   "
                             "{} PTS [{}]",
                             v.master_level, thousands(v.master_exp), thousands(std::max<int64_t>(v.master_exp_next, 1)),
                             pct(r), segment(r), v.master_points, master_key);
    }
    return {std::move(first), std::move(second)};
}

void hud_draw_hover_card(UiState& ui, const HudHoverCard& card, float screen_w, float bar_y, float mx) {
    TextAtlas& atlas = ui.text_atlas;
    float text_w = std::max(ui_measure_text(atlas, 1, 12.8f, card.title), ui_measure_text(atlas, 0, 11.4f, card.first_line));
    for (const std::string& l : card.extra_lines) text_w = std::max(text_w, ui_measure_text(atlas, 0, 11.4f, l));
    const float w = std::max(std::ceil(text_w + 36.0f), 248.0f);
    const float h = std::ceil(static_cast<float>(card.extra_lines.size()) * 19.5f + 66.0f + 20.0f);
    const float x = card_x(w, screen_w, mx);
    const float y = hud_round(std::max(bar_y + 4.0f - h, 12.0f));
    std::vector<UiQuad> q;
    q.reserve(256);
    q.push_back(hud_quad(ui, {x - 24.0f, y, w + 48.0f, h}, kHudCardFill, kHudCardBorder, glm::vec3(0.0f), kHudModeWidget,
                         glm::vec4(44.0f, kHudWidgetCard, 0.0f, 24.0f)));
    q.push_back(hud_quad(ui, {x + 14.0f, hud_round(y + 44.0f - 5.5f), std::max(w - 28.0f, 32.0f), 11.0f},
                         glm::vec4(0.863f, 0.694f, 0.361f, 0.85f), glm::vec4(0.0f), glm::vec3(0.0f), kHudModeWidget,
                         glm::vec4(0.0f, kHudWidgetDivider, 0.0f, 0.0f)));
    hud_text(ui, q, card.title, x + w / 2.0f, y + 21.0f, 1, 12.8f, accent_colour(card.accent), HudAlign::Centre, true);
    hud_text(ui, q, card.first_line, x + 18.0f, y + 66.0f, 0, 11.4f, kHudCream, HudAlign::Left, true);
    for (size_t i = 0; i < card.extra_lines.size(); ++i)
        hud_text(ui, q, card.extra_lines[i], x + 18.0f, y + 66.0f + static_cast<float>(i + 1) * 19.5f, 0, 11.4f,
                 glm::vec4(0.84f, 0.8f, 0.74f, 1.0f), HudAlign::Left, true);
    ui.top_layer_quads.insert(ui.top_layer_quads.end(), q.begin(), q.end());
}

void hud_action_bar_draw(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                         std::vector<UiRect>& blockers, float screen_w, float screen_h, const HudBarValues& v,
                         const WorldState& world, glm::vec2 cursor) {
    const float W = hud_finite(screen_w), H = hud_finite(screen_h);
    const float mx = hud_finite(cursor.x, -1e6f), my = hud_finite(cursor.y, -1e6f);
    const HudBarGeometry g = hud_bar_geometry(W, H, v.class_stage);
    const HotkeysConfig& keys = ui.settings_block.settings.hotkeys;
    const bool picker = ui.skill_picker_open;

    // 1.
    ui.hud_master_strip = v.class_stage >= 2;
    blockers.push_back({0.0f, g.strip_y, W, g.strip_h});

    // 2. Hover tests.
    const float band = hud_round(H - g.strip_h - 4.0f);
    const bool strip_hover = (my >= g.strip_y && my <= H) ||
                             (mx >= 0.0f && mx <= W && my >= band && my <= band + g.strip_h + 4.0f &&
                              !inside(mx, my, g.bar_x + 10.0f, g.bar_y + 75.0f, 1048.0f, 95.0f));
    const bool sd_hover = inside(mx, my, g.sd_x - 1.0f, g.gauge_y - 2.0f, 260.0f, 20.0f);
    const bool ag_hover = inside(mx, my, g.ag_x - 1.0f, g.gauge_y - 2.0f, 260.0f, 20.0f);
    auto vessel_hover = [&](float cx) {
        const float dx = std::abs(mx - cx), dy = std::abs(my - g.vessel_y);
        return dx <= 54.0f && dy <= 54.0f && (dx + dy) * 0.70710677f <= 54.0f;
    };
    const bool hp_hover = vessel_hover(g.hp_x), mp_hover = vessel_hover(g.mp_x);
    const float tab_dy = my - hud_round(g.bar_y + 20.0f);
    const bool tab_hover = tab_dy >= 0.0f && tab_dy <= 32.0f &&
                           std::abs(mx - (g.bar_x + 534.0f)) <= 92.0f - (32.0f - tab_dy) * 0.72f;
    const bool helper_window = ui.right_window == WindowKind::Helper || ui.left_window == WindowKind::Helper;
    const bool settings_window = ui.right_window == WindowKind::Settings || ui.left_window == WindowKind::Settings;
    const bool tab_active = tab_hover || helper_window;

    // 3. Experience strips.
    const float strip_w = std::max(W, 64.0f);
    const float hover_f = strip_hover ? 1.0f : 0.0f;
    const float exp_ratio = clamp01(v.exp_ratio);
    const float gain = clamp01(v.exp_gain_flash / 0.95f);
    const float surge = v.master_level_up_timer > 0.01f ? 0.0f : clamp01(v.level_up_timer / kLevelUpSeconds);
    if (v.class_stage < 2) {
        quads.push_back(hud_quad(ui, {0.0f, hud_round(H - 6.0f) - 46.0f, strip_w, 52.0f}, kWhite, glm::vec4(0.0f),
                                 glm::vec3(6.0f, 0.0f, 0.0f), 7.0f, glm::vec4(exp_ratio, gain, surge, hover_f)));
    } else {
        quads.push_back(hud_quad(ui, {0.0f, hud_round(H - 5.0f), strip_w, 1.0f}, glm::vec4(0.015f, 0.014f, 0.012f, 0.98f),
                                 glm::vec4(0.0f), glm::vec3(0.0f), kHudModeSolid, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f)));
        quads.push_back(hud_quad(ui, {0.0f, hud_round(H - 4.0f) - 26.0f, strip_w, 30.0f}, kWhite, glm::vec4(0.0f),
                                 glm::vec3(4.0f, 1.0f, 0.0f), 7.0f,
                                 glm::vec4(static_cast<float>(master_ratio(v)), clamp01(v.master_exp_gain_flash / 0.95f),
                                           clamp01(v.master_level_up_timer / kLevelUpSeconds), hover_f)));
        quads.push_back(hud_quad(ui, {0.0f, hud_round(H - 10.0f) - 42.0f, strip_w, 47.0f}, kWhite, glm::vec4(0.0f),
                                 glm::vec3(5.0f, 0.0f, 0.0f), 7.0f, glm::vec4(exp_ratio, gain, surge, hover_f)));
    }

    // 4. Level-up banner, held back while the zone-entry banner shows.
    if (v.level_up_timer > 0.01f && !(ui.zone_banner_timer > 0.01f)) {
        const float alpha = hud_level_banner_alpha(v.level_up_timer);
        if (alpha > 0.01f) {
            const HudLevelBanner b = hud_level_banner_texts(v, keys.master_tree);
            ui_draw_center_banner(ui, quads, W, H, b.title, b.subtitle, alpha);
        }
    }

    // 5. Blockers and click-swallowing regions of the console.
    const UiRect inner{g.bar_x + 8.0f, g.bar_y + 75.0f, 1052.0f, 95.0f};
    const UiRect middle{g.bar_x + 346.0f, g.bar_y + 42.0f, 376.0f, 128.0f};
    blockers.push_back(inner);
    blockers.push_back(middle);
    blockers.push_back({g.bar_x + 440.0f, g.bar_y + 18.0f, 188.0f, 46.0f});
    regions.push_back({make_ui_action(UiActionKind::NoAction), inner.x, inner.y, inner.w, inner.h});
    regions.push_back({make_ui_action(UiActionKind::NoAction), middle.x, middle.y, middle.w, middle.h});

    // 6. Gauges and vessels.
    const float hp_r = ratio(v.hp, v.hp_max), mp_r = ratio(v.mp, v.mp_max);
    const float sd_r = ratio(v.sd, v.sd_max), ag_r = ratio(v.ag, v.ag_max);
    if (v.helper_active)
        quads.push_back(hud_quad(ui, {hud_round(g.bar_x + 442.0f) - 22.0f, hud_round(g.bar_y + 20.0f) - 18.0f, 228.0f, 58.0f},
                                 kWhite, glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(92.0f, 32.0f, 18.0f), 16.0f,
                                 glm::vec4(1.0f, tab_active ? 1.0f : 0.0f, 2.0f, 3.0f)));
    quads.push_back(hud_quad(ui, {g.sd_x, g.gauge_y, 258.0f, 16.0f}, kWhite, glm::vec4(0.0f), glm::vec3(1.0f, 0.0f, 0.0f),
                             15.0f, glm::vec4(sd_r, 0.0f, sd_hover ? 1.0f : 0.0f, 0.0f)));
    quads.push_back(hud_quad(ui, {g.ag_x, g.gauge_y, 258.0f, 16.0f}, kWhite, glm::vec4(0.0f), glm::vec3(2.0f, 0.0f, 0.0f),
                             15.0f, glm::vec4(ag_r, 1.0f, ag_hover ? 1.0f : 0.0f, 0.0f)));
    const float hp_tilt = std::clamp(hud_finite(v.vessel_slosh[1]) * 0.08f, -0.38f, 0.38f);
    const float mp_tilt = std::clamp(hud_finite(v.vessel_slosh[0]) * 0.08f, -0.38f, 0.38f);
    quads.push_back(hud_quad(ui, {g.hp_x - 50.0f, g.vessel_y - 50.0f, 100.0f, 100.0f}, kWhite, glm::vec4(0.0f),
                             glm::vec3(hp_hover ? 1.0f : 0.0f, 1.0f, 0.0f), 14.0f,
                             glm::vec4(hp_r, std::min(1.0f, std::max(hp_r, clamp01(v.hp_ghost_ratio))), hp_tilt, 0.0f)));
    quads.push_back(hud_quad(ui, {g.mp_x - 50.0f, g.vessel_y - 50.0f, 100.0f, 100.0f}, kWhite, glm::vec4(0.0f),
                             glm::vec3(mp_hover ? 1.0f : 0.0f, 1.0f, 0.0f), 14.0f,
                             glm::vec4(mp_r, mp_r, mp_tilt, 1.0f)));

    // 7. Console art.
    const UiRect console{g.bar_x, g.bar_y, kBarW, kBarH};
    ui.hud_console_rect = console;
    if (v.helper_active) {
        ui_push_atlas_quad(ui, quads, "ui:hud_action_bar_active", console,
                           tab_active ? glm::vec4(1.06f, 1.04f, 1.0f, 1.0f) : kWhite);
    } else {
        ui_push_atlas_quad(ui, quads, "ui:hud_action_bar", console, kWhite);
        if (tab_active)
            ui_push_atlas_quad(ui, quads, "ui:hud_action_bar_active", console,
                               glm::vec4(1.0f, 1.0f, 1.0f, tab_hover ? 0.3f : 0.2f));
    }

    // 8. Helper tab label.
    const std::string_view k1 = hotkey_short_label(keys.zo_helper), k2 = hotkey_short_label(keys.helper_toggle);
    {
        const float x = g.centre_x, y = hud_round(g.bar_y + 36.4091f) - 1.0f;
        if (v.helper_active) {
            fmt::memory_buffer buf;  // inline room: no allocation per frame
            fmt::format_to(std::back_inserter(buf), "HELPER ON [{}]", k1);
            const std::string_view text(buf.data(), buf.size());
            ui_draw_text_fit_centered(ui, quads, text, x, y + 1.0f, 122.0f, 1, 11.0f, glm::vec4(1.0f, 0.94f, 0.74f, 0.42f), true);
            ui_draw_text_fit_centered(ui, quads, text, x, y, 122.0f, 1, 11.0f, glm::vec4(0.055f, 0.044f, 0.03f, 1.0f), true);
            ui_draw_text_fit_centered(ui, quads, text, x + 0.75f, y, 122.0f, 1, 11.0f,
                                      glm::vec4(0.055f, 0.044f, 0.03f, 0.92f), true);
        } else {
            ui_draw_text_fit_centered(ui, quads, fmt::format("HELPER [{}]", k1), x, y, 122.0f, 1, 10.8f,
                                      tab_active ? glm::vec4(0.992f, 0.945f, 0.82f, 1.0f) : kHudCream, true);
        }
        regions.push_back({make_ui_action(UiActionKind::ToggleWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Helper)}),
                           g.bar_x + 456.0f, hud_round(g.bar_y + 20.0f), 156.0f, 32.0f});
    }

    // 9. SHOP, with a 45-degree cut on its left.
    const float top = hud_round(g.row_y - 19.0f);
    const float shop_x = hud_round(g.bar_x + 36.0f);
    const float dy = my - top;
    const bool shop_hover = dy >= 0.0f && dy <= 38.0f && mx - shop_x >= 38.0f - dy && mx - shop_x <= 80.0f;
    const glm::vec4 lit_icon{1.18f, 1.12f, 1.02f, 1.0f}, dim_icon{0.98f, 0.96f, 0.92f, 0.98f};
    ui_push_atlas_quad(ui, quads, "ui:hud_icon_shop_dragon",
                       {hud_round(hud_round(g.bar_x + 92.7845f) - 11.0f), hud_round(g.row_y - 12.0f), 22.0f, 24.0f},
                       shop_hover ? lit_icon : dim_icon);
    hud_text(ui, quads, "SHOP", hud_round(g.bar_x + 77.5161f), g.label_y, 1, 9.0f, shop_hover ? kHudGold : kHudMuted,
             HudAlign::Centre, true);
    regions.push_back({make_ui_action(UiActionKind::PremiumShopToggle), shop_x + 16.0f, top, 64.0f, 38.0f});

    // 10. SETTINGS, cut on its right.
    const float set_x = hud_round(g.bar_x + 952.0f);
    const bool set_hover = dy >= 0.0f && dy <= 38.0f && mx - set_x >= 0.0f && mx - set_x <= 42.0f + dy;
    const bool set_lit = set_hover || settings_window;
    ui_push_atlas_quad(ui, quads, "ui:hud_icon_settings_rune",
                       {hud_round(hud_round(g.bar_x + 975.216f) - 11.0f), hud_round(g.row_y - 11.0f), 22.0f, 22.0f},
                       set_lit ? lit_icon : dim_icon);
    ui_draw_text_fit_centered(ui, quads, "SETTINGS", hud_round(g.bar_x + 990.484f), g.label_y, 66.0f, 1, 8.8f,
                              set_lit ? kHudGold : kHudMuted, false);
    regions.push_back({make_ui_action(UiActionKind::ToggleWindow, UiArgU8{static_cast<uint8_t>(WindowKind::Settings)}),
                       set_x, top, 64.0f, 38.0f});

    // 11. The slot rows.
    HudBarFrame f;
    f.screen_w = W;
    f.screen_h = H;
    f.bar_x = g.bar_x;
    f.bar_y = g.bar_y;
    f.row_y = g.row_y;
    f.label_y = g.label_y;
    f.mx = mx;
    f.my = my;
    f.row_hovered = my >= g.row_y - 20.0f && my <= g.row_y + 20.0f;
    std::optional<HudHoveredSkill> hovered_skill;
    std::optional<HudHoverCard> slot_card;
    hud_skill_row(ui, quads, regions, world, f, hovered_skill, slot_card);
    hud_potion_row(ui, quads, regions, world, f, slot_card);

    // 12. Labels.
    ui_draw_text_fit_centered(ui, quads, fmt::format("{}", shown_amount(v.hp)), g.hp_x, g.vessel_y, 82.0f, 1, 15.5f,
                              kVitalText, false);
    ui_draw_text_fit_centered(ui, quads, fmt::format("{}", shown_amount(v.mp)), g.mp_x, g.vessel_y, 82.0f, 1, 15.5f,
                              kVitalText, false);
    const float gauge_text_y = hud_round(g.bar_y + 90.82698f);
    ui_draw_text_fit_centered(ui, quads, fmt::format("SD  {}", shown_amount(v.sd)), hud_round(g.bar_x + 214.5396f),
                              gauge_text_y, 220.0f, 1, 8.6f, v.sd > 0.5f ? kVitalText : kHudMuted, false);
    ui_draw_text_fit_centered(ui, quads, fmt::format("AG  {}", shown_amount(v.ag)), hud_round(g.bar_x + 853.46045f),
                              gauge_text_y, 220.0f, 1, 8.6f, v.ag > 0.5f ? kVitalText : kHudMuted, false);
    draw_level_line(ui, quads, v, g);

    // 13. Hover card candidates; the last one wins.
    std::optional<HudHoverCard> card;
    if (tab_hover) {
        HudHoverCard c;
        c.title = fmt::format("ZO HELPER [{} / {}]", k1, k2);
        c.first_line = v.helper_active
                           ? fmt::format("Status: ACTIVE HUNTING (Range {}m \u2022 Potion {}%)", v.helper_range,
                                         v.helper_potion_pct)
                           : fmt::format("Status: STANDBY  \u2022  [{}] Window  \u2022  [{}] Start/Stop", k1, k2);
        c.extra_lines = {fmt::format("[{}] Open / Close ZO Helper Configuration Window.", k1),
                         fmt::format("[{}] Start / Stop Automated Hunting & Party Buffs Instantly.", k2)};
        c.accent = v.helper_active ? glm::vec3(0.945f, 0.825f, 0.565f) : kAccentGoldDim;
        card = std::move(c);
    }
    if (shop_hover)
        card = HudHoverCard{"VARDOCOIN PREMIUM SHOP",
                            fmt::format("VardoCoin: {} VCoin   \u2022   Qesh: {}", thousands(v.premium_coins),
                                        thousands(v.qesh_balance)),
                            {"Click to open VIP Membership, Bag/Vault Expansions & 30 Animated Nickname FX."},
                            kAccentGoldDim};
    if (set_hover)
        card = HudHoverCard{fmt::format("SETTINGS & GRAPHICS [{}]", hotkey_short_label(keys.settings)),
                            "Display \u2022 Quality \u2022 Post-FX \u2022 Controls",
                            {"Click to open System & Graphics configuration."},
                            glm::vec3(0.85f, 0.88f, 0.93f)};
    if (slot_card) card = std::move(slot_card);
    if (!picker) {
        auto vital = [&](std::string_view name, float value, float maximum, float r, std::string_view line,
                         glm::vec3 accent) {
            card = HudHoverCard{fmt::format("{}: {} / {}  ({:.0f}%)", name, shown_amount(value),
                                            round_saturating<int64_t>(maximum > 1.0f ? maximum : 1.0f),
                                            static_cast<double>(r) * 100.0),
                                std::string(line), {}, accent};
        };
        if (hp_hover)
            vital("HEALTH (HP)", v.hp, v.hp_max, hp_r,
                  "Restored by Healing Potions [Q], Elf Heal, or SafeZone regeneration.", glm::vec3(0.95f, 0.28f, 0.3f));
        else if (mp_hover)
            vital("MANA (MP)", v.mp, v.mp_max, mp_r, "Consumed by Combat Spells, Buffs & Summons. Restored via [W].",
                  glm::vec3(0.46f, 0.76f, 0.98f));
        else if (sd_hover)
            vital("COMBAT SHIELD (SD)", v.sd, v.sd_max, sd_r,
                  "Absorbs PvP & Boss impact damage. Restored via Shield Potions [E].", kAccentGoldDim);
        else if (ag_hover)
            vital("ABILITY GAUGE (AG)", v.ag, v.ag_max, ag_r,
                  "Fuels advanced Mastery & Combo skills. Regenerates automatically.", glm::vec3(0.72f, 0.56f, 0.96f));
    }

    // 14. Final phase: the picker, or the skill tooltip and the hover card.
    if (picker) {
        hud_skill_picker(ui, quads, regions, blockers, world, f);
    } else {
        ui.skill_picker_rect = UiRect{};
        if (hovered_skill)
            hud_skill_tooltip(ui, hovered_skill->skill_id, hovered_skill->key, g.bar_y + 6.0f, W, world, mx);
        if (card) hud_draw_hover_card(ui, *card, card_room(ui, W, mx), g.bar_y, mx);
    }

    // 15. Experience box.
    if (strip_hover) draw_experience_box(ui, v, g, W, mx, keys.master_tree);
}

void hud_action_bar(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                    std::vector<UiRect>& blockers, float screen_w, float screen_h, WorldState& world, glm::vec2 cursor) {
    hud_action_bar_draw(ui, quads, regions, blockers, screen_w, screen_h, hud_bar_values(ui, world), world, cursor);
}

}  // namespace zo
