#include "shader_ui/panels/world_content/trials_hud.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/panels/input_and_scroll/ui_actions.h"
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

constexpr glm::vec4 kThAmber{0.945f, 0.825f, 0.565f, 1.0f};
constexpr glm::vec4 kThLight{0.955f, 0.93f, 0.89f, 1.0f};
constexpr glm::vec4 kThMuted{0.715f, 0.685f, 0.645f, 1.0f};
constexpr glm::vec4 kThPace{0.855f, 0.73f, 0.525f, 1.0f};
constexpr uint8_t kThRegular = 0;
constexpr uint8_t kThSemi = 1;
constexpr float kThCardW = 320.0f, kThCardH = 152.0f, kThCardY = 250.0f;

constexpr std::string_view kThShieldLabel = "ARCANE SHIELD \xE2\x80\x94 SLAY ACOLYTES";
constexpr std::string_view kThPaceText = "3-STAR PACE <= 01:50";
constexpr std::string_view kThRetreat = "RETREAT";

void th_text_centred(UiState& ui, std::vector<UiQuad>& quads, std::string_view t, float x, float cy, uint8_t style,
                     float size, glm::vec4 colour) {
    ui_draw_text(ui, quads, t, x, ui_text_baseline_for_centre(ui, style, size, cy), style, size, colour, kGlyphPlain);
}

}  // namespace

TrialHudView trial_hud_view(const TrialRun& run) {
    TrialHudView v;
    v.title = run.title;
    v.objective = run.objective_text;
    v.score = run.score;
    v.run_seconds = run.elapsed_seconds;
    v.run_active = run.active;
    v.shield_up = run.phase_flag;
    v.trial_kind = run.objective_kind;
    v.run_byte = run.wave_state;
    v.stage = run.stage;
    v.stage_count = run.stage_count;
    v.gate_percent = run.percent_a;
    v.relic_percent = run.percent_b;
    return v;
}

TrialHudBar trials_hud_bar(std::array<char, 48>& buf, const TrialHudView& v) {
    if (v.trial_kind == 2 && v.shield_up) return {1.0f, {0.88f, 0.68f, 0.30f}, kThShieldLabel};
    if (v.trial_kind == 1) {
        const bool gate = v.gate_percent > 0;
        const uint8_t value = gate ? v.gate_percent : v.relic_percent;
        const float fraction = std::min(static_cast<float>(value) / 100.0f, 1.0f);
        const glm::vec3 colour = fraction >= 0.45f ? glm::vec3(0.84f, 0.68f, 0.36f) : glm::vec3(0.86f, 0.28f, 0.24f);
        return {fraction, colour,
                gate ? format_on_stack(buf, "FORTRESS GATE {}%", value) : format_on_stack(buf, "CRYSTAL RELIC {}%", value)};
    }
    const uint8_t a = std::max<uint8_t>(v.stage, 1);
    const uint8_t b = std::max<uint8_t>(v.stage_count, 1);
    return {static_cast<float>(a) / static_cast<float>(b), {0.84f, 0.66f, 0.34f},
            format_on_stack(buf, "WAVE {} / {}", a, b)};
}

std::string_view trials_hud_stage(std::array<char, 32>& buf, const TrialHudView& v) {
    return format_on_stack(buf, "STAGE {} / {}", std::max<uint8_t>(v.stage, 1), std::max<uint8_t>(v.stage_count, 1));
}

std::string_view trials_hud_timer(std::array<char, 16>& buf, uint16_t seconds) {
    return format_on_stack(buf, "{:02}:{:02}", seconds / 60, seconds % 60);
}

glm::vec4 trials_hud_timer_colour(uint16_t seconds) { return seconds < 46 ? kThAmber : kThLight; }

void ui_draw_trials_hud(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions,
                        std::vector<UiRect>& blockers, float screen_w, const WorldState& world, glm::vec2 cursor) {
    if (ui.auth.on_account_screens) return;
    const TrialHudView v = trial_hud_view(world.content.trial_run);
    if (!v.run_active) return;

    const float x = bastion_card_x(ui, screen_w);
    const UiRect card{x, kThCardY, kThCardW, kThCardH};
    ui.map_hud_rect = card;
    blockers.push_back(card);
    add_region(regions, UiAction{}, card);

    std::array<char, 16> timer{};
    ui_section_card(ui, quads, card, v.title,
                    UiNote{trials_hud_timer(timer, v.run_seconds), trials_hud_timer_colour(v.run_seconds)});

    std::array<char, 32> stage{};
    th_text_centred(ui, quads, trials_hud_stage(stage, v), x + 14.0f, 296.0f, kThSemi, 10.6f, kThAmber);
    std::array<char, 32> score{};
    const std::string_view score_text = format_on_stack(score, "SCORE: {}", v.score);
    const float sw = ui_measure_text(ui.text_atlas, kThSemi, 10.4f, score_text);
    th_text_centred(ui, quads, score_text, x + 306.0f - sw, 296.0f, kThSemi, 10.4f, kThLight);

    ui_draw_text_fit(ui, quads, v.objective, x + 14.0f, 314.0f, 292.0f, kThRegular, 10.2f, kThMuted, true);

    std::array<char, 48> label{};
    const TrialHudBar bar = trials_hud_bar(label, v);
    ui_progress_bar(ui, quads, {x + 14.0f, 328.0f, 292.0f, 16.0f}, bar.fraction, bar.colour, bar.label);

    ui_draw_text_fit(ui, quads, kThPaceText, x + 14.0f, 374.0f, 198.0f, kThSemi, 10.2f, kThPace, true);
    ui_framed_button(ui, quads, regions, {std::round(x + 222.0f), 362.0f, 84.0f, 26.0f}, kThRetreat, 10.6f, 9, true,
                     make_ui_action(UiActionKind::ContentAction,
                                    UiArgContent{"TRIALS", "LEAVE", 0, v.trial_kind, v.run_byte, 0, 0}),
                     cursor);
}

}  // namespace zo
