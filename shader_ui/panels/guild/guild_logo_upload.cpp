#include "shader_ui/panels/guild/guild_logo_upload.h"

#include <utility>

#include "ox_formats/image_decode.h"
#include "platform/file_io.h"

namespace zo {

Status guild_logo_upload(UiState& ui, const std::string& path, WorldState& /*world*/) {
    auto bytes = read_file_bytes(path, kCrestFileLimit);
    if (!bytes) return std::unexpected(std::move(bytes.error()));
    auto image = decode_image_pixels(*bytes, kCrestSourceMaxSide);
    if (!image) return std::unexpected(std::move(image.error()));
    if (image->width == 0 || image->height == 0) return make_error("The crest picture is empty");

    // Nearest-neighbour onto the crest square: the atlas shows it at its own size.
    CrestFrame frame;
    frame.rgba.resize(size_t{kCrestSide} * kCrestSide * 4);
    for (uint32_t y = 0; y < kCrestSide; ++y) {
        const uint64_t sy = uint64_t{y} * image->height / kCrestSide;
        for (uint32_t x = 0; x < kCrestSide; ++x) {
            const uint64_t sx = uint64_t{x} * image->width / kCrestSide;
            const size_t from = static_cast<size_t>((sy * image->width + sx) * 4);
            const size_t to = (size_t{y} * kCrestSide + x) * 4;
            for (size_t c = 0; c < 4; ++c) frame.rgba[to + c] = image->pixels[from + c];
        }
    }
    ui.custom_logo_frames.clear();
    ui.custom_logo_frames.push_back(std::move(frame));
    ui.custom_logo_generation = ui.custom_logo_generation == UINT64_MAX ? 1 : ui.custom_logo_generation + 1;
    ui.custom_logo_active = true;
    return {};
}

}  // namespace zo
