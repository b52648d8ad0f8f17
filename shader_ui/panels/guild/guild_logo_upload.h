// A guild crest picked from disk or dropped on the window: read, decoded into up to 32 frames of
// 96 x 96 (the local crest), and, for an online guild master, sent as the guild's crest.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"
#include "shader_ui/ui_state.h"
#include "world_sim/world_state.h"

namespace zo {

inline constexpr uint32_t kCrestSide = 96;
inline constexpr uint64_t kCrestFileLimit = 16u << 20;  // bytes; crest pictures are small
// A larger picture is refused from its header, before any pixel is allocated: a small file can
// claim a huge size.
inline constexpr uint32_t kCrestSourceMaxSide = 2048;
inline constexpr size_t kCrestMaxFrames = 32;
inline constexpr size_t kCrestNameMax = 26;
inline constexpr std::string_view kCrestDefaultName = "CustomGuildLogo";

// Reads and installs the crest file; an online master also sends it with the mark ("UPDATE_MARK").
// Only reading and decoding fail.
Status guild_logo_upload(UiState& ui, const std::string& path, WorldState& world);
// Reads a regular file of at most kCrestFileLimit bytes and decodes it.
Status guild_logo_read_file(UiState& ui, const std::string& path);
// Decodes image bytes (the name gives the extension and the display name) and installs the
// frames; a failure leaves the previous crest.
Status ui_decode_image_file(UiState& ui, std::string_view name, std::span<const uint8_t> bytes);

}  // namespace zo
