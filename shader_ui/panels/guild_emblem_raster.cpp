#include "shader_ui/panels/guild_emblem_raster.h"

#include "shader_ui/ui_state.h"
#include "shader_ui/ui_helpers.h"
#include "ox_formats/image_decode.h"

#include <array>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace zo {
namespace {

constexpr double kLanczosRadius = 3.0;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    const double px = std::numbers::pi * x;
    return std::sin(px) / px;
}

double lanczos3(double x) {
    if (x <= -kLanczosRadius || x >= kLanczosRadius) return 0.0;
    return sinc(x) * sinc(x / kLanczosRadius);
}

// For every output coordinate: the first source index and the normalised weights of its taps.
struct Taps {
    std::vector<uint32_t> first;
    std::vector<uint32_t> count;
    std::vector<uint32_t> offset;  // into weights
    std::vector<float> weights;
};

Taps make_taps(uint32_t src, uint32_t dst) {
    Taps t;
    t.first.resize(dst);
    t.count.resize(dst);
    t.offset.resize(dst);
    const double ratio = static_cast<double>(src) / dst;
    const double scale = std::max(ratio, 1.0);  // widen the kernel when shrinking
    const double support = kLanczosRadius * scale;
    for (uint32_t i = 0; i < dst; ++i) {
        const double centre = (i + 0.5) * ratio;
        const int64_t lo = std::clamp<int64_t>(static_cast<int64_t>(std::floor(centre - support)), 0, src);
        const int64_t hi = std::clamp<int64_t>(static_cast<int64_t>(std::ceil(centre + support)), 0, src);
        t.first[i] = static_cast<uint32_t>(lo);
        t.offset[i] = static_cast<uint32_t>(t.weights.size());
        double sum = 0.0;
        for (int64_t j = lo; j < hi; ++j) sum += lanczos3((static_cast<double>(j) + 0.5 - centre) / scale);
        for (int64_t j = lo; j < hi; ++j) {
            const double w = lanczos3((static_cast<double>(j) + 0.5 - centre) / scale);
            t.weights.push_back(static_cast<float>(sum != 0.0 ? w / sum : 0.0));
        }
        t.count[i] = static_cast<uint32_t>(hi - lo);
    }
    return t;
}

uint8_t to_byte(float v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

RgbaImage resize_lanczos3_rgba(const RgbaImage& image, uint32_t width, uint32_t height) {
    RgbaImage out;
    out.width = width;
    out.height = height;
    out.pixels.assign(static_cast<size_t>(width) * height * 4, 0);
    if (width == 0 || height == 0 || image.width == 0 || image.height == 0) return out;
    const Taps tx = make_taps(image.width, width);
    const Taps ty = make_taps(image.height, height);
    // Horizontal pass into floats (source rows x output columns), then vertical.
    std::vector<float> mid(static_cast<size_t>(image.height) * width * 4);
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + static_cast<size_t>(y) * image.width * 4;
        float* dst = mid.data() + static_cast<size_t>(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            const float* w = tx.weights.data() + tx.offset[x];
            const uint8_t* p = row + static_cast<size_t>(tx.first[x]) * 4;
            for (uint32_t k = 0; k < tx.count[x]; ++k, p += 4) {
                acc[0] += w[k] * p[0];
                acc[1] += w[k] * p[1];
                acc[2] += w[k] * p[2];
                acc[3] += w[k] * p[3];
            }
            std::copy(acc, acc + 4, dst + static_cast<size_t>(x) * 4);
        }
    }
    for (uint32_t y = 0; y < height; ++y) {
        const float* w = ty.weights.data() + ty.offset[y];
        for (uint32_t x = 0; x < width; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (uint32_t k = 0; k < ty.count[y]; ++k) {
                const float* p = mid.data() + (static_cast<size_t>(ty.first[y] + k) * width + x) * 4;
                acc[0] += w[k] * p[0];
                acc[1] += w[k] * p[1];
                acc[2] += w[k] * p[2];
                acc[3] += w[k] * p[3];
            }
            uint8_t* o = out.pixels.data() + (static_cast<size_t>(y) * width + x) * 4;
            // Ringing can push a premultiplied colour above its alpha; keep c <= a.
            o[3] = to_byte(acc[3]);
            for (int c = 0; c < 3; ++c) o[c] = std::min(to_byte(acc[c]), o[3]);
        }
    }
    return out;
}

RgbaImage guild_logo_rasterize(const RgbaImage& image) {
    constexpr uint32_t N = kGuildEmblemSize;
    RgbaImage canvas;
    canvas.width = N;
    canvas.height = N;
    canvas.pixels.assign(size_t{N} * N * 4, 0);

    const uint64_t src_pixels = uint64_t{image.width} * image.height;
    if (src_pixels == 0 || src_pixels > kGuildEmblemMaxSourcePixels || image.pixels.size() < src_pixels * 4)
        return canvas;

    const double w = std::max<uint32_t>(image.width, 1);
    const double h = std::max<uint32_t>(image.height, 1);
    const double s = std::min(N / w, N / h);
    const uint32_t W = static_cast<uint32_t>(std::clamp(std::lround(w * s), 1L, static_cast<long>(N)));
    const uint32_t H = static_cast<uint32_t>(std::clamp(std::lround(h * s), 1L, static_cast<long>(N)));

    RgbaImage pre;
    pre.width = image.width;
    pre.height = image.height;
    pre.pixels.resize(src_pixels * 4);
    for (size_t i = 0; i < src_pixels * 4; i += 4) {
        const uint32_t a = image.pixels[i + 3];
        for (int c = 0; c < 3; ++c) pre.pixels[i + c] = static_cast<uint8_t>((image.pixels[i + c] * a + 127) / 255);
        pre.pixels[i + 3] = static_cast<uint8_t>(a);
    }
    const RgbaImage sized = (W == image.width && H == image.height) ? std::move(pre) : resize_lanczos3_rgba(pre, W, H);

    const uint32_t ox = (N - W) / 2;
    const uint32_t oy = (N - H) / 2;
    for (uint32_t y = 0; y < H; ++y) {
        for (uint32_t x = 0; x < W; ++x) {
            const uint8_t* p = sized.pixels.data() + (static_cast<size_t>(y) * W + x) * 4;
            uint8_t* o = canvas.pixels.data() + (static_cast<size_t>(y + oy) * N + x + ox) * 4;
            const uint32_t a = p[3];
            if (a == 0) continue;  // stays (0, 0, 0, 0): no division by a zero alpha
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(std::min<uint32_t>(p[c] * 255u / a, 255u));
            o[3] = static_cast<uint8_t>(a);
        }
    }

    // Bleed: transparent pixels take the alpha-weighted colour of their visible neighbours.
    const std::vector<uint8_t> copy = canvas.pixels;
    for (uint32_t y = 0; y < N; ++y) {
        for (uint32_t x = 0; x < N; ++x) {
            uint8_t* o = canvas.pixels.data() + (static_cast<size_t>(y) * N + x) * 4;
            if (o[3] != 0) continue;
            uint32_t sum[3] = {0, 0, 0};
            uint32_t weight = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = static_cast<int>(x) + dx;
                    const int ny = static_cast<int>(y) + dy;
                    if (nx < 0 || ny < 0 || nx >= static_cast<int>(N) || ny >= static_cast<int>(N)) continue;
                    const uint8_t* q = copy.data() + (static_cast<size_t>(ny) * N + nx) * 4;
                    if (q[3] == 0) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += q[c] * uint32_t{q[3]};
                    weight += q[3];
                }
            }
            if (weight == 0) continue;
            for (int c = 0; c < 3; ++c) o[c] = static_cast<uint8_t>(sum[c] / weight);
        }
    }
    return canvas;
}

std::vector<uint8_t> guild_emblem_mark_bytes(const UiState& ui) {
    std::vector<uint8_t> mark(64);
    for (size_t i = 0; i < 64; ++i) mark[i] = ui.emblem_cells[i] & 0x0F;
    return mark;
}

void guild_emblem_apply_preset(UiState& ui, uint8_t preset) {
    static constexpr std::array<std::array<uint8_t, 64>, 3> kPresets{{
        {0, 6, 0, 6, 6, 0, 6, 0, 0, 6, 6, 4, 4, 6, 6, 0, 0, 0, 3, 4, 4, 3, 0, 0, 6, 3, 4, 3, 3, 4, 3, 6,
         6, 3, 4, 3, 3, 4, 3, 6, 0, 0, 3, 4, 4, 3, 0, 0, 0, 0, 0, 4, 4, 0, 0, 0, 0, 0, 6, 4, 4, 6, 0, 0},
        {0, 0, 3, 3, 3, 3, 0, 0, 0, 3, 3, 3, 3, 3, 3, 0, 0, 3, 4, 3, 3, 4, 3, 0, 0, 3, 4, 3, 3, 4, 3, 0,
         0, 0, 3, 1, 1, 3, 0, 0, 0, 0, 3, 0, 3, 0, 3, 0, 0, 0, 0, 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {3, 0, 0, 0, 0, 0, 0, 3, 0, 3, 0, 4, 4, 0, 3, 0, 0, 0, 3, 4, 4, 3, 0, 0, 0, 4, 4, 6, 6, 4, 4, 0,
         0, 4, 4, 6, 6, 4, 4, 0, 0, 0, 3, 4, 4, 3, 0, 0, 6, 3, 0, 4, 4, 0, 3, 6, 6, 6, 0, 0, 0, 0, 6, 6},
    }};
    ui.custom_logo_active = false;
    ui.emblem_cells.fill(0);
    if (preset < kPresets.size()) ui.emblem_cells = kPresets[preset];
    ui.actions.emblem_mode = 0;
    ui.actions.emblem_edited = true;
}

std::string guild_logo_encode_png(const UiState& ui) {
    if (!ui.custom_logo_active || ui.custom_logo_frames.empty()) return {};
    const CrestFrame& f = ui.custom_logo_frames[0];
    constexpr uint32_t N = kGuildEmblemSize;
    if (f.rgba.size() < size_t{N} * N * 4) return {};
    const RgbaImage frame{N, N, f.rgba};
    for (const uint32_t side : {64u, 48u, 36u}) {
        const RgbaImage sized = resize_lanczos3_rgba(frame, side, side);
        auto png = encode_png_rgba(sized);
        if (!png) continue;  // the next size is tried
        std::string text = base64_encode(*png);
        if (text.size() <= kGuildCrestTextLimit) return text;
    }
    return {};
}

}  // namespace zo
