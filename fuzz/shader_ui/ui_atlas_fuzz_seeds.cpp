// Seeds for ui_atlas_fuzz: a small SVG document, a 2 x 2 image and the built-in Regular font, each
// behind its mode byte and a size.
#include <string_view>
#include <vector>

#include "fuzz/seed_files.h"
#include "shader_ui/atlas/ui_fonts.h"

namespace ui_atlas_fuzz_seeds {

std::vector<uint8_t> with_header(uint8_t mode, uint8_t w, uint8_t h, std::span<const uint8_t> body) {
    std::vector<uint8_t> out{mode, w, h};
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

bool write_all(const std::filesystem::path& dir) {
    constexpr std::string_view kSvg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16"><circle cx="8" cy="8" r="6" fill="#c83" )"
        R"(stroke="#fff" stroke-width="1.5" opacity="0.8"/><path d="M3 8h10" stroke="#000"/></svg>)";
    const std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 0, 0, 0, 0, 255, 0, 128, 9, 9, 9, 255};
    bool ok = zo::fuzz::write_seed(
        dir, "icon.svg.bin",
        with_header(0, 24, 24, std::span(reinterpret_cast<const uint8_t*>(kSvg.data()), kSvg.size())));
    ok = zo::fuzz::write_seed(dir, "image.bin", with_header(1, 2, 2, pixels)) && ok;
    ok = zo::fuzz::write_seed(dir, "font.bin", with_header(2, 3, 'W', zo::ui_builtin_font_regular())) && ok;
    return ok;
}

}  // namespace ui_atlas_fuzz_seeds

ZO_FUZZ_SEEDS(ui_atlas_fuzz, ui_atlas_fuzz_seeds::write_all)
