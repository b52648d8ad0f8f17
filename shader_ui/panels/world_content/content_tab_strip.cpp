#include "shader_ui/panels/world_content/content_tab_strip.h"

#include <algorithm>
#include <cmath>

#include "shader_ui/panels/widgets/typography.h"
#include "shader_ui/panels/widgets/widget_common.h"
#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_state.h"

namespace zo {
namespace {

constexpr glm::vec4 kTabStripHairline{0.84f, 0.865f, 0.925f, 0.085f};
constexpr glm::vec4 kTabSelectedText{0.955f, 0.958f, 0.968f, 1.0f};
constexpr glm::vec4 kTabHoveredText{0.875f, 0.886f, 0.908f, 1.0f};
constexpr glm::vec4 kTabIdleText{0.46f, 0.485f, 0.538f, 1.0f};
constexpr float kTabTextSize = 12.6f;
constexpr float kTabSpacing = 1.2f;
constexpr uint8_t kTabStyle = 1;  // semi-bold
constexpr float kTabHighlightShape = 27.0f;

float tab_width(UiState& ui, std::string_view label) {
    return std::ceil(ui_measure_text_spaced(ui, kTabStyle, kTabTextSize, label, kTabSpacing)) + 40.0f;
}

}  // namespace

void ui_draw_content_tab_strip(UiState& ui, std::vector<UiQuad>& quads, std::vector<ClickRegion>& regions, float x,
                               float y, float w, float h, std::span<const ContentTab> tabs, glm::vec3 accent,
                               glm::vec2 cursor) {
    ui_push_solid_quad_params(ui, quads, {x, y + h - 1.0f, w, 1.0f}, kTabStripHairline, kNoBorder, 0.0f);
    float total = 0.0f;
    for (const ContentTab& t : tabs) total += tab_width(ui, t.label);
    // A row too wide for the strip runs off its right edge rather than left of x.
    float tx = std::max(std::round(x + (w - total) / 2.0f), x);
    const float baseline = ui_text_baseline_for_centre(ui, kTabStyle, kTabTextSize, y + h / 2.0f);
    for (const ContentTab& t : tabs) {
        const float tw = tab_width(ui, t.label);
        const UiRect r{tx, y, tw, h};
        const bool hovered = cursor.x >= tx && cursor.x <= tx + tw && cursor.y >= y && cursor.y <= y + h;
        const bool selected = t.selected != 0;
        if (selected || hovered) {
            quads.push_back(widget_quad(ui, r,
                                        glm::vec4(hovered ? 1.0f : 0.0f, kTabHighlightShape, selected ? 1.0f : 0.0f, 0.0f),
                                        glm::vec4(accent, 1.0f)));
        }
        const glm::vec4 colour = selected ? kTabSelectedText : hovered ? kTabHoveredText : kTabIdleText;
        ui_draw_text_spaced(ui, quads, t.label, tx + 20.0f, baseline, kTabStyle, kTabTextSize, kTabSpacing, colour,
                            kGlyphPlain);
        add_region(regions, t.action, r);
        tx += tw;
    }
}

}  // namespace zo
