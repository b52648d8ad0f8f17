#include "shader_ui/panels/hud/hud_common.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

HudStats hud_stats(const WorldState& world) {
    const PlayerRecord& p = world.local_player;
    HudStats s;
    s.strength = std::max(p.strength, 0);
    s.agility = std::max(p.agility, 0);
    s.vitality = std::max(p.vitality, 0);
    s.energy = std::max(p.energy, 0);
    s.command = std::max(p.command, 0);
    s.level = std::max({world.hero.level, p.level, 1});
    s.physical_min = p.attack_min;
    s.physical_max = p.attack_max;
    s.wizardry_min = p.wizardry_min;
    s.wizardry_max = p.wizardry_max;
    s.skill_damage_percent = std::max(p.skill_damage_percent, 100);
    return s;
}

float hud_round(float v) {
    const float r = std::round(v);
    return hud_finite(r);
}

UiQuad hud_quad(const UiState& ui, UiRect rect, glm::vec4 color, glm::vec4 border, glm::vec3 geom, float mode,
                glm::vec4 params) {
    UiQuad q;
    q.rect = glm::vec4(rect.x, rect.y, rect.w, rect.h);
    q.uv_rect = ui_atlas_white(ui.text_atlas);
    q.color = color;
    q.border_color = border;
    q.geom_params = glm::vec4(geom, mode);
    q.shader_params = params;
    return q;
}

void hud_outline(const UiState& ui, std::vector<UiQuad>& quads, UiRect rect, glm::vec4 border) {
    ui_push_solid_quad_params(ui, quads, rect, glm::vec4(0.0f), border, 1.0f);
}

void hud_text(UiState& ui, std::vector<UiQuad>& quads, std::string_view text, float x, float centre_y, uint8_t style,
              float size, glm::vec4 color, HudAlign align, bool shadow) {
    if (text.empty()) return;
    float left = x;
    if (align != HudAlign::Left) {
        const float w = ui_measure_text(ui.text_atlas, style, size, text);
        left = align == HudAlign::Centre ? x - w * 0.5f : x - w;
    }
    ui_draw_text(ui, quads, text, hud_round(left), ui_text_baseline_for_centre(ui, style, size, centre_y), style, size,
                 color, shadow ? kHaloStandard : kGlyphPlain);
}

std::string hud_ascii_upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::string hud_ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace zo
