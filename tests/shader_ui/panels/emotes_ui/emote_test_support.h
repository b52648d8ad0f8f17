// Finding a drawn text among a frame's quads: the text is laid out once on its own at the given
// style and size, and its glyph run (atlas cells and spacing) is looked for in the frame.
#pragma once

#include <cmath>
#include <string_view>
#include <vector>

#include "shader_ui/text_drawing.h"
#include "shader_ui/ui_draw_list.h"
#include "shader_ui/ui_state.h"

namespace zo::test {

// The first glyph quad of the text's run in the quads, or null when the text is not there.
inline const UiQuad* find_text(UiState& ui, const std::vector<UiQuad>& quads, std::string_view text, uint8_t style,
                               float size, float spacing = 0.0f) {
    std::vector<UiQuad> probe;
    if (spacing > 0.0f) ui_draw_text_spaced(ui, probe, text, 0.0f, 100.0f, style, size, spacing, glm::vec4(1.0f), kGlyphPlain);
    else ui_draw_text(ui, probe, text, 0.0f, 100.0f, style, size, glm::vec4(1.0f), kGlyphPlain);
    if (probe.empty()) return nullptr;
    const float glyph = static_cast<float>(UiShader::Glyph);
    for (size_t i = 0; i + probe.size() <= quads.size(); ++i) {
        bool same = true;
        for (size_t k = 0; k < probe.size() && same; ++k) {
            const UiQuad& q = quads[i + k];
            same = q.geom_params.w == glyph && q.uv_rect == probe[k].uv_rect &&
                   std::abs((q.rect.x - quads[i].rect.x) - (probe[k].rect.x - probe[0].rect.x)) < 0.01f &&
                   std::abs((q.rect.y - quads[i].rect.y) - (probe[k].rect.y - probe[0].rect.y)) < 0.01f;
        }
        if (same) return &quads[i];
    }
    return nullptr;
}

inline size_t count_regions(const std::vector<ClickRegion>& regions, UiActionKind kind) {
    size_t n = 0;
    for (const ClickRegion& r : regions) n += r.action.kind == kind ? 1 : 0;
    return n;
}

inline const ClickRegion* find_region(const std::vector<ClickRegion>& regions, UiActionKind kind) {
    for (const ClickRegion& r : regions)
        if (r.action.kind == kind) return &r;
    return nullptr;
}

}  // namespace zo::test
