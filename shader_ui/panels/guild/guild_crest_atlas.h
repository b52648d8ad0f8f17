// Guild crests as atlas regions: a crest text (Base64 of an image file) decoded once per distinct
// text into a 96 x 96 region "ui:glogo:<name>", kept in a bounded pool; and the animation of the
// crest picked from disk in the fixed region "ui:guild_custom_logo".
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "ox_formats/ox_bc_texture.h"
#include "platform/result.h"
#include "shader_ui/ui_state.h"

namespace zo {

inline constexpr std::string_view kGuildCrestSame = "=SAME=";
// Crest regions held at once; the least recently drawn is reused for a new guild.
inline constexpr size_t kGuildCrestSlots = 256;
// Cache entries (failed crests included) kept at once; the least recently asked for is forgotten.
inline constexpr size_t kGuildCrestCacheEntries = 1024;
// Decoded crest files above this are refused unread: an honest crest is at most 48,000 bytes.
inline constexpr size_t kGuildCrestMaxBytes = 96u * 1024;

// Image file bytes to RGBA; the crest pipeline's decoder, replaceable in tests.
using GuildCrestDecoder = Result<RgbaImage> (*)(std::span<const uint8_t> bytes);
// The platform decoder with the crest limits: sides of at most 2048, refused from the header.
Result<RgbaImage> guild_crest_decode(std::span<const uint8_t> bytes);

// 64-bit FNV-1a of the bytes.
uint64_t guild_crest_hash(std::string_view bytes);

// The atlas key of the guild's crest, decoding the crest text the first time it is seen; none when
// a text is empty after trimming, the crest fails to decode, or "=SAME=" names an unknown crest.
std::optional<std::string> guild_logo_atlas_region(UiState& ui, std::string_view guild_name, std::string_view logo_text);
std::optional<std::string> guild_logo_atlas_region_with(UiState& ui, std::string_view guild_name, std::string_view logo_text,
                                                        GuildCrestDecoder decode);

// Keeps "ui:guild_custom_logo" showing the frame of the local crest due at `world_time`; writes the
// atlas only when the frame or the crest changes, or the region is missing.
void guild_logo_animate(UiState& ui, float world_time);
// The frame index due at `time` (frames' display times summed, a cycle of at least 0.05 s).
size_t guild_logo_frame_at(std::span<const CrestFrame> frames, float time);

}  // namespace zo
