#include "e2e/text_reading.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <optional>

#include <fmt/format.h>

#include "shader_ui/atlas/glyph_cache.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/atlas/ui_fonts.h"
#include "shader_ui/atlas/utf8_codepoints.h"

namespace zo::e2e {
namespace {

// The sample packs carry no UI font, so the client draws with the built-in pair; so does this.
TextAtlas& reading_atlas() {
    static std::once_flag once;
    static TextAtlas atlas;
    std::call_once(once, [] {
        atlas = ui_atlas_blank();
        const auto loaded = ui_text_atlas_load_fonts(atlas, ui_builtin_font_regular(), ui_builtin_font_semibold());
        if (!loaded) std::fprintf(stderr, "text reading: %s\n", error_text(loaded.error()).c_str());
    });
    return atlas;
}

int luminance(const Rgb8Image& s, int x, int y) {
    const uint8_t* p = &s.pixels[(size_t(y) * s.width + size_t(x)) * 3];
    return (299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000;
}

struct Quad {
    int x = 0, y = 0, w = 0, h = 0;  // on the pen's baseline frame
    uint32_t tx = 0, ty = 0;         // the block's top-left texel in the atlas
};

}  // namespace

ExpectedText render_expected_text(std::string_view text, TextLook look, float phase_x, float phase_y) {
    TextAtlas& atlas = reading_atlas();
    ExpectedText out;
    out.text = std::string(text);
    // The UI's pen: kerning between codepoints, the advance unrounded, each quad's corner rounded.
    std::vector<Quad> quads;
    float pen = 0.0f;
    bool first = true;
    uint32_t previous = 0;
    ui_for_each_codepoint(text, [&](uint32_t cp) {
        if (!first) pen += ui_kerning(atlas, look.style, look.size, previous, cp);
        const GlyphEntry g = ui_glyph(atlas, look.style, look.size, cp);
        if (g.has_bitmap)
            quads.push_back({static_cast<int>(std::round(g.x_offset + pen)), -static_cast<int>(std::round(g.height + g.y_offset)),
                             static_cast<int>(g.width), static_cast<int>(g.height),
                             static_cast<uint32_t>(std::lround(g.uv[0] * kAtlasWidth)),
                             static_cast<uint32_t>(std::lround(g.uv[1] * kAtlasHeight))});
        pen += g.advance;
        previous = cp;
        first = false;
    });
    // The glyphs' fill; nothing outside a glyph's block (the atlas keeps blank texels between them).
    const auto fill = [&](const Quad& q, int i, int j) -> float {
        if (i < 0 || j < 0 || i >= q.w || j >= q.h) return 0.0f;
        return atlas.pixels.data()[(size_t(q.ty) + j) * kAtlasRowBytes + (size_t(q.tx) + i) * 4] / 255.0f;
    };
    // Each quad as the rasteriser covers it on the screen (pixel centres inside its scaled rectangle)
    // and the sampler reads it (bilinear, texel centres at half steps); at scale 1 and phase 0 that
    // is the block itself, texel for pixel.
    const float s = look.scale > 0.0f ? look.scale : 1.0f;
    struct Sample {
        int x = 0, y = 0;
        float c = 0.0f;
        size_t quad = 0;
    };
    std::vector<Sample> samples;
    for (size_t k = 0; k < quads.size(); ++k) {
        const Quad& q = quads[k];
        const float qx = phase_x + float(q.x) * s, qy = phase_y + float(q.y) * s;
        const int px0 = int(std::ceil(qx - 0.5f)), px1 = int(std::ceil(qx + float(q.w) * s - 0.5f));
        const int py0 = int(std::ceil(qy - 0.5f)), py1 = int(std::ceil(qy + float(q.h) * s - 0.5f));
        for (int py = py0; py < py1; ++py)
            for (int px = px0; px < px1; ++px) {
                const float u = (float(px) + 0.5f - qx) / s - 0.5f, v = (float(py) + 0.5f - qy) / s - 0.5f;
                const int i = int(std::floor(u)), j = int(std::floor(v));
                const float fu = u - float(i), fv = v - float(j);
                const float c = (fill(q, i, j) * (1 - fu) + fill(q, i + 1, j) * fu) * (1 - fv) +
                                (fill(q, i, j + 1) * (1 - fu) + fill(q, i + 1, j + 1) * fu) * fv;
                if (c > 0.0f) samples.push_back({px, py, c, k});
            }
    }
    int x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
    for (const Sample& p : samples) {
        x0 = std::min(x0, p.x), x1 = std::max(x1, p.x + 1);
        y0 = std::min(y0, p.y), y1 = std::max(y1, p.y + 1);
    }
    if (x0 >= x1) return out;
    out.mask = {x1 - x0, y1 - y0, std::vector<uint8_t>(size_t(x1 - x0) * (y1 - y0))};
    out.coverage.assign(out.mask.ink.size(), 0.0f);
    std::vector<std::pair<int, int>> columns(quads.size(), {INT32_MAX, INT32_MIN});
    for (const Sample& p : samples) {
        const size_t at = size_t(p.y - y0) * out.mask.width + (p.x - x0);
        out.coverage[at] = std::max(out.coverage[at], p.c);
        out.mask.ink[at] |= p.c >= 0.5f;
        columns[p.quad].first = std::min(columns[p.quad].first, p.x - x0);
        columns[p.quad].second = std::max(columns[p.quad].second, p.x - x0 + 1);
    }
    for (const auto& c : columns)
        if (c.first < c.second) out.glyph_columns.push_back(c);
    return out;
}

std::string TextReading::describe() const {
    return fmt::format("{} at ({}, {}): the line agrees {:.2f} ({:.2f} wanted), its worst glyph (#{}) {:.2f} ({:.2f} "
                       "wanted)",
                       read ? "read" : "not read", x, y, line_agreement, kLineAgreement, worst_glyph_index, worst_glyph,
                       kGlyphAgreement);
}

TextReading read_text(const Rgb8Image& shot, Box area, const ExpectedText& expected, int clear) {
    TextReading best;
    best.line_agreement = -1.0;
    const InkMask& e = expected.mask;
    area.x0 = std::max(area.x0, 0), area.y0 = std::max(area.y0, 0);
    area.x1 = std::min(area.x1, int(shot.width)), area.y1 = std::min(area.y1, int(shot.height));
    if (e.width == 0 || e.width > area.x1 - area.x0 || e.height > area.y1 - area.y0) {
        best.line_agreement = 0.0;
        return best;
    }
    // The strip with the blank margins, in its own frame.
    const Box strip{std::max(area.x0 - clear, 0), area.y0, std::min(area.x1 + clear, int(shot.width)), area.y1};
    const int sw = strip.x1 - strip.x0, sh = strip.y1 - strip.y0;
    std::vector<float> lum(size_t(sw) * sh);
    for (int y = 0; y < sh; ++y)
        for (int x = 0; x < sw; ++x) lum[size_t(y) * sw + x] = float(luminance(shot, strip.x0 + x, strip.y0 + y));
    // The UI's glyph halo darkens a fringe around the ink; ink is lighter than the background, so
    // whatever is darker than the strip's usual level (its median: most of a strip is background)
    // is taken as background.
    std::vector<float> sorted = lum;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const float background = sorted[sorted.size() / 2];
    for (float& l : lum) l = std::max(l, background);
    // How well the drawn coverage and the strip's brightness go together over columns [c0, c1) of
    // the run placed at (x, y): their correlation, 1 for a strip that is the run in any two
    // colours with lighter ink, 0 or less for a blank strip or other text. Columns of the margins
    // count as blank.
    const auto score = [&](int x, int y, int c0, int c1) {
        double n = 0, se = 0, sl = 0, see = 0, sll = 0, sel = 0;
        for (int sy = 0; sy < e.height; ++sy)
            for (int sx = c0; sx < c1; ++sx) {
                if (x + sx < 0 || x + sx >= sw) continue;
                const double c = sx >= 0 && sx < e.width ? expected.coverage[size_t(sy) * e.width + sx] : 0.0;
                const double l = lum[size_t(y + sy) * sw + x + sx];
                n += 1, se += c, sl += l, see += c * c, sll += l * l, sel += c * l;
            }
        const double ve = see - se * se / n, vl = sll - sl * sl / n, cov = sel - se * sl / n;
        return ve <= 1e-9 || vl <= 1e-9 ? 0.0 : cov / std::sqrt(ve * vl);
    };
    for (int y = area.y0 - strip.y0; y + e.height <= area.y1 - strip.y0; ++y)
        for (int x = area.x0 - strip.x0; x + e.width <= area.x1 - strip.x0; ++x) {
            const double line = score(x, y, -clear, e.width + clear);
            if (line <= best.line_agreement) continue;
            best.line_agreement = line;
            best.x = strip.x0 + x, best.y = strip.y0 + y;
        }
    // Each glyph's columns on their own: a wrong letter is a small part of a line. The first and
    // last glyphs take the blank margins, so a line that goes on shows there.
    best.worst_glyph = 1.0;
    const int x = best.x - strip.x0, y = best.y - strip.y0;
    const size_t glyphs = expected.glyph_columns.size();
    for (size_t g = 0; g < glyphs; ++g) {
        const auto [c0, c1] = expected.glyph_columns[g];
        const double a = score(x, y, g == 0 ? c0 - clear : c0, g + 1 == glyphs ? c1 + clear : c1);
        if (a < best.worst_glyph) best.worst_glyph = a, best.worst_glyph_index = g;
    }
    best.read = best.line_agreement >= kLineAgreement && best.worst_glyph >= kGlyphAgreement;
    return best;
}

TextReading read_text(const Rgb8Image& shot, Box area, std::string_view text, TextLook look, int clear) {
    if (look.scale == 1.0f) return read_text(shot, area, render_expected_text(text, look), clear);
    // Where the run's origin falls inside a pixel changes which texels each pixel blends; the
    // phase that agrees best is the one the window drew.
    const auto weakest = [](const TextReading& r) { return std::min(r.line_agreement, r.worst_glyph); };
    std::optional<TextReading> best;
    for (int i = 0; i < kScaledPhases; ++i)
        for (int j = 0; j < kScaledPhases; ++j) {
            const TextReading r = read_text(
                shot, area,
                render_expected_text(text, look, float(i) / kScaledPhases, float(j) / kScaledPhases), clear);
            if (!best || weakest(r) > weakest(*best)) best = r;
        }
    return *best;
}

Rgb8Image crop(const Rgb8Image& shot, Box area) {
    Rgb8Image out{uint32_t(std::max(area.x1 - area.x0, 0)), uint32_t(std::max(area.y1 - area.y0, 0)), {}};
    out.pixels.assign(size_t(out.width) * out.height * 3, 0);
    for (int y = area.y0; y < area.y1; ++y)
        for (int x = area.x0; x < area.x1; ++x) {
            if (x < 0 || y < 0 || x >= int(shot.width) || y >= int(shot.height)) continue;
            std::copy_n(&shot.pixels[(size_t(y) * shot.width + x) * 3], 3,
                        &out.pixels[(size_t(y - area.y0) * out.width + (x - area.x0)) * 3]);
        }
    return out;
}

Status save_text_miss(const std::filesystem::path& folder, std::string_view stem, const Rgb8Image& shot, Box area,
                      const ExpectedText& expected) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (auto saved = write_png(folder / fmt::format("{}_crop.png", stem), crop(shot, area)); !saved) return saved;
    Rgb8Image mask{uint32_t(expected.mask.width), uint32_t(expected.mask.height), {}};
    mask.pixels.resize(expected.mask.ink.size() * 3);
    for (size_t i = 0; i < expected.mask.ink.size(); ++i)
        std::fill_n(&mask.pixels[i * 3], 3, expected.mask.ink[i] ? uint8_t{255} : uint8_t{0});
    return write_png(folder / fmt::format("{}_expected.png", stem), mask);
}

}  // namespace zo::e2e
