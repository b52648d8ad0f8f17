// Where the UI faces come from: the packs' Noto Sans Condensed files, else the engine's built-in
// pair (DejaVu Sans and DejaVu Sans Bold, linked into the binary).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/result.h"
#include "shader_ui/atlas/text_atlas.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kUiFontRegularPath = "ui/fonts/NotoSansCondensed-Regular.ttf";
inline constexpr std::string_view kUiFontSemiBoldPath = "ui/fonts/NotoSansCondensed-SemiBold.ttf";

std::span<const uint8_t> ui_builtin_font_regular();
std::span<const uint8_t> ui_builtin_font_semibold();

// The atlas from the pack fonts; a font the packs lack or cannot read is replaced by the built-in
// one of its weight. When the pack fonts do not parse, the error is logged and the built-in pair
// is used instead; only a failure of the built-in pair is returned.
Result<TextAtlas> ui_text_atlas_from_packs(const PackSet* packs);

}  // namespace zo
