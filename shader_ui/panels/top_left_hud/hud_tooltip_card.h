// The one hover tooltip of the top-left column: any row may write it, the column draws it last.
#pragma once

#include <string>
#include <string_view>

#include <glm/vec4.hpp>

namespace zo {

struct HudTooltipCard {
    bool filled = false;  // empty at the start of each frame
    std::string header;
    std::string highlights;
    std::string description;
    glm::vec4 colour{0.93f, 0.78f, 0.44f, 1.0f};
    float anchor_y = 0.0f;
};

// Writing a card replaces whatever an earlier row wrote this frame; the texts are copied over the
// slot's strings, which keep their storage from frame to frame.
inline void hud_tooltip_write(HudTooltipCard& slot, std::string_view header, std::string_view highlights,
                              std::string_view description, glm::vec4 colour, float anchor_y) {
    slot.filled = true;
    slot.header.assign(header.data(), header.size());
    slot.highlights.assign(highlights.data(), highlights.size());
    slot.description.assign(description.data(), description.size());
    slot.colour = colour;
    slot.anchor_y = anchor_y;
}

}  // namespace zo
