// Rules the content and progression panels share: the centred-window rectangle, a clamp that never
// asserts on crossed bounds, the countdown texts and the two colour sets.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <glm/vec4.hpp>

#include "shader_ui/ui_draw_list.h"

namespace zo {

// max(v, lo) then min(.., hi): with lo > hi the result is hi (std::clamp would be undefined).
inline float ui_safe_clamp(float v, float lo, float hi) {
    const float a = v < lo ? lo : v;
    return a > hi ? hi : a;
}

// A window sized clamp(screen - 24, min, max) per axis, centred, never closer than 12 px to the
// top-left corner.
UiRect ui_centred_window(float screen_w, float screen_h, float min_w, float min_h, float max_w, float max_h);

// "HH:MM:SS" from one hour up, else "MM:SS"; two zero-padded digits per field (hours may grow).
std::string_view ui_format_timer_into(std::array<char, 32>& out, uint64_t seconds);

// The cool set of the stronghold and rift panels.
namespace cool {
inline constexpr glm::vec4 kWhite{0.955f, 0.958f, 0.968f, 1.0f};
inline constexpr glm::vec4 kLight{0.875f, 0.886f, 0.908f, 1.0f};
inline constexpr glm::vec4 kGrey{0.46f, 0.485f, 0.538f, 1.0f};
inline constexpr glm::vec4 kGold{0.895f, 0.775f, 0.505f, 1.0f};
inline constexpr glm::vec4 kWarm{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kPale{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kDim{0.64f, 0.665f, 0.715f, 1.0f};
inline constexpr glm::vec4 kRule{0.84f, 0.865f, 0.925f, 0.085f};
inline constexpr glm::vec4 kRed{0.925f, 0.325f, 0.345f, 1.0f};
}  // namespace cool

// The warm set of the progression panels.
namespace warm {
inline constexpr glm::vec4 kBright{0.955f, 0.93f, 0.89f, 1.0f};
inline constexpr glm::vec4 kGold{0.945f, 0.825f, 0.565f, 1.0f};
inline constexpr glm::vec4 kDeepGold{0.863f, 0.694f, 0.361f, 1.0f};
inline constexpr glm::vec4 kAmber{0.855f, 0.73f, 0.525f, 1.0f};
inline constexpr glm::vec4 kMuted{0.715f, 0.685f, 0.645f, 1.0f};
inline constexpr glm::vec4 kGrey{0.575f, 0.55f, 0.52f, 1.0f};
inline constexpr glm::vec4 kWarning{0.88f, 0.56f, 0.42f, 1.0f};
}  // namespace warm

}  // namespace zo
