// Sizes, colours and the hit test the top-left HUD's cards share.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

namespace zo {

inline constexpr float kRowW = 214.0f;
inline constexpr float kRowH = 28.0f;
inline constexpr float kCardW = 232.0f;
inline constexpr float kHeaderH = 28.0f;
// The space below each tracker and the pets card.
inline constexpr float kTrackerCardGap = 14.0f;

inline constexpr glm::vec4 kGold{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kLight{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kGrey{0.715f, 0.685f, 0.645f, 1.0f};
inline constexpr glm::vec4 kWarm{0.855f, 0.73f, 0.525f, 1.0f};
inline constexpr glm::vec4 kTooltipGold{0.93f, 0.78f, 0.44f, 1.0f};
inline constexpr glm::vec4 kHoverWash{0.46f, 0.36f, 0.20f, 0.42f};

// Whether p lies in the box at (x, y) of size w by h, edges included.
inline bool inside(glm::vec2 p, float x, float y, float w, float h) {
    return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h;
}

}  // namespace zo
