// The one hover tooltip of the top-left column: any row may write it, the column draws it last.
#pragma once

#include <string>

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

// Writing a card replaces whatever an earlier row wrote this frame.
inline void hud_tooltip_write(HudTooltipCard& slot, std::string header, std::string highlights, std::string description,
                              glm::vec4 colour, float anchor_y) {
    slot.filled = true;
    slot.header = std::move(header);
    slot.highlights = std::move(highlights);
    slot.description = std::move(description);
    slot.colour = colour;
    slot.anchor_y = anchor_y;
}

}  // namespace zo
