// A guild crest picked from disk: decoded into the UI's custom logo.
#pragma once

#include <string>

#include "platform/result.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr uint32_t kCrestSide = 96;
inline constexpr uint64_t kCrestFileLimit = 16u << 20;  // bytes; crest pictures are small
// A larger picture is refused from its header, before any pixel is allocated: a small file can
// claim a huge size.
inline constexpr uint32_t kCrestSourceMaxSide = 2048;

// Reads and decodes the image file (PNG, JPEG, WebP, GIF or BMP) into the custom guild logo, a
// 96 x 96 picture. The guild master's upload of the crest to the server belongs to the guild
// window and is not made here.
Status guild_logo_upload(UiState& ui, const std::string& path, WorldState& world);

}  // namespace zo
