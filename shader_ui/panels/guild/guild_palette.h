// The guild window's text styles and colours, shared by its charter and roster tabs.
#pragma once

#include <cstdint>

#include <glm/vec4.hpp>

namespace zo::guild_palette {

inline constexpr uint8_t kSemi = 1;
inline constexpr uint8_t kRegular = 0;

inline constexpr glm::vec4 kGold{0.945f, 0.825f, 0.565f, 1};
inline constexpr glm::vec4 kNearWhite{0.955f, 0.93f, 0.89f, 1};
inline constexpr glm::vec4 kLightGold{0.855f, 0.73f, 0.525f, 1};
inline constexpr glm::vec4 kMuted{0.715f, 0.685f, 0.645f, 1};
inline constexpr glm::vec4 kDim{0.575f, 0.55f, 0.52f, 1};
inline constexpr glm::vec4 kFrameLine{0.235f, 0.22f, 0.204f, 1};
inline constexpr glm::vec4 kTileFill{0.075f, 0.072f, 0.069f, 1};

}  // namespace zo::guild_palette
