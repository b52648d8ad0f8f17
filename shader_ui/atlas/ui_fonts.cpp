#include "shader_ui/atlas/ui_fonts.h"

#include <vector>

#include "platform/embedded.h"
#include "platform/log.h"
#include "shader_ui/atlas/glyph_cache.h"

ZO_DECLARE_EMBEDDED(zo_ui_font_regular)
ZO_DECLARE_EMBEDDED(zo_ui_font_semibold)

namespace zo {
namespace {

constexpr std::string_view kLogTag = "UiAtlas";

// The pack file, or none when it is missing or unreadable (then the built-in font is used).
std::optional<std::vector<uint8_t>> read_pack_font(const PackSet* packs, std::string_view path) {
    if (!packs || !asset_exists(*packs, path)) return std::nullopt;
    auto bytes = read_asset(*packs, path);
    if (!bytes) {
        log_line(kLogTag, error_text(bytes.error()));
        return std::nullopt;
    }
    return std::move(*bytes);
}

}  // namespace

std::span<const uint8_t> ui_builtin_font_regular() { return embedded_bytes(zo_ui_font_regular, zo_ui_font_regular_size); }
std::span<const uint8_t> ui_builtin_font_semibold() {
    return embedded_bytes(zo_ui_font_semibold, zo_ui_font_semibold_size);
}

Result<TextAtlas> ui_text_atlas_from_packs(const PackSet* packs) {
    const auto regular = read_pack_font(packs, kUiFontRegularPath);
    const auto semibold = read_pack_font(packs, kUiFontSemiBoldPath);
    if (!regular && !semibold) return ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
    auto atlas = ui_text_atlas_new(regular ? std::span<const uint8_t>(*regular) : ui_builtin_font_regular(),
                                   semibold ? std::span<const uint8_t>(*semibold) : ui_builtin_font_semibold());
    if (atlas) return atlas;
    log_line(kLogTag, error_text(atlas.error()) + "; using the built-in fonts");
    return ui_text_atlas_new(ui_builtin_font_regular(), ui_builtin_font_semibold());
}

}  // namespace zo
