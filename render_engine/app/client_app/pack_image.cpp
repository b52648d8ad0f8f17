#include "render_engine/app/client_app/pack_image.h"

#include "ox_formats/image_decode.h"

namespace zo {

std::optional<RgbaImage> decode_rgba_capped(std::span<const uint8_t> bytes, uint32_t max_side) {
    auto image = decode_image_pixels(bytes, max_side);
    if (!image) return std::nullopt;
    return std::move(*image);
}

std::optional<RgbaImage> read_pack_image_rgba(const PackSet& packs, std::string_view path) {
    auto bytes = read_asset(packs, path);
    if (!bytes) return std::nullopt;
    return decode_rgba_capped(*bytes, kMaxPackImageSide);
}

}  // namespace zo
