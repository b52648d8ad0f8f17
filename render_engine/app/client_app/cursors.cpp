#include "render_engine/app/client_app/cursors.h"

#include <algorithm>

#include "platform/embedded.h"

ZO_DECLARE_EMBEDDED(zo_builtin_cursor_png)
ZO_DECLARE_EMBEDDED(zo_window_icon_png)

namespace zo {
namespace {

constexpr PixelPoint kArrowHotSpotLimit{2, 2};
constexpr PixelPoint kLootHotSpotLimit{6, 5};
constexpr PixelPoint kSitDownHotSpotLimit{15, 15};
constexpr PixelPoint kLeanAgainstHotSpotLimit{14, 15};
constexpr uint32_t kTalkSheetMinSide = 64;

RgbaView view_of(const RgbaImage& image) { return RgbaView{image.width, image.height, image.pixels}; }

std::optional<Cursor> cursor_from_image(const EventLoop& loop, const RgbaImage& image, PixelPoint limit) {
    return create_custom_cursor(loop, view_of(image), cursor_hot_spot(image.width, image.height, limit));
}

std::optional<Cursor> load_pack_cursor(const EventLoop& loop, const PackSet& packs, std::string_view path,
                                       PixelPoint limit) {
    auto image = read_pack_image_rgba(packs, path);
    if (!image) return std::nullopt;
    return cursor_from_image(loop, *image, limit);
}

RgbaImage crop(const RgbaImage& image, const PixelRect& r) {
    RgbaImage out;
    out.width = static_cast<uint32_t>(r.width);
    out.height = static_cast<uint32_t>(r.height);
    out.pixels.resize(size_t{out.width} * out.height * 4);
    for (uint32_t row = 0; row < out.height; ++row) {
        const size_t src = ((size_t{static_cast<uint32_t>(r.y)} + row) * image.width + static_cast<uint32_t>(r.x)) * 4;
        std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(src), size_t{out.width} * 4,
                    out.pixels.begin() + static_cast<ptrdiff_t>(size_t{row} * out.width * 4));
    }
    return out;
}

}  // namespace

const Cursor& cursor_for_kind(const CursorSet& set, CursorKind kind) {
    const auto k = static_cast<uint8_t>(kind);
    if (k >= 10) {
        if (set.talk_frames.empty()) return set.default_cursor;
        return set.talk_frames[(k - 10u) % set.talk_frames.size()];
    }
    switch (kind) {
        case CursorKind::Attack: return set.attack;
        case CursorKind::Push: return set.push;
        case CursorKind::SitDown: return set.sit_down;
        case CursorKind::LeanAgainst: return set.lean_against;
        case CursorKind::GetItem: return set.get_item;
        case CursorKind::Loot: return set.loot;
        default: return set.default_cursor;
    }
}

PixelPoint cursor_hot_spot(uint32_t width, uint32_t height, PixelPoint limit) {
    const auto clamp = [](uint32_t side, int32_t lim) {
        const int64_t last = side == 0 ? 0 : int64_t{side} - 1;
        return static_cast<int32_t>(std::min<int64_t>(last, std::max(lim, 0)));
    };
    return PixelPoint{clamp(width, limit.x), clamp(height, limit.y)};
}

std::vector<PixelRect> talk_frame_rects(uint32_t width, uint32_t height) {
    std::vector<PixelRect> rects;
    if (width == 0 || height == 0) return rects;
    if (width < kTalkSheetMinSide || height < kTalkSheetMinSide) {
        rects.push_back(PixelRect{0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
        return rects;
    }
    const uint32_t fw = width / 2, fh = height / 2;
    for (uint32_t r = 0; r < 2; ++r) {
        for (uint32_t c = 0; c < 2; ++c) {
            const uint32_t x = std::min(c * fw, width), y = std::min(r * fh, height);
            const uint32_t w = std::min(fw, width - x), h = std::min(fh, height - y);
            rects.push_back(PixelRect{static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(w),
                                      static_cast<int32_t>(h)});
        }
    }
    return rects;
}

std::optional<Cursor> make_builtin_cursor(const EventLoop& loop) {
    auto image = decode_rgba_capped(builtin_cursor_png(), kMaxPackImageSide);
    if (!image) return std::nullopt;
    return cursor_from_image(loop, *image, kArrowHotSpotLimit);
}

std::optional<CursorSet> load_cursor_set(const EventLoop& loop, const PackSet& packs) {
    auto def = load_pack_cursor(loop, packs, kCursorDefaultPath, kArrowHotSpotLimit);
    if (!def) return std::nullopt;
    CursorSet set;
    set.default_cursor = *def;
    auto or_fallback = [&](std::string_view path, PixelPoint limit, const Cursor& fallback) {
        auto c = load_pack_cursor(loop, packs, path, limit);
        return c ? *c : fallback;
    };
    set.attack = or_fallback(kCursorAttackPath, kArrowHotSpotLimit, set.default_cursor);
    set.get_item = or_fallback(kCursorGetItemPath, kArrowHotSpotLimit, set.default_cursor);
    set.loot = or_fallback(kCursorLootPath, kLootHotSpotLimit, set.get_item);
    set.push = or_fallback(kCursorPushPath, kArrowHotSpotLimit, set.default_cursor);
    set.dont_move = or_fallback(kCursorDontMovePath, kArrowHotSpotLimit, set.default_cursor);
    set.sit_down = or_fallback(kCursorSitDownPath, kSitDownHotSpotLimit, set.default_cursor);
    set.lean_against = or_fallback(kCursorLeanAgainstPath, kLeanAgainstHotSpotLimit, set.default_cursor);

    set.talk_frames.reserve(4);
    if (auto sheet = read_pack_image_rgba(packs, kCursorTalkNpcPath)) {
        for (const PixelRect& r : talk_frame_rects(sheet->width, sheet->height)) {
            if (r.width <= 0 || r.height <= 0) continue;
            // A frame the window library refuses is skipped.
            if (auto c = cursor_from_image(loop, crop(*sheet, r), kArrowHotSpotLimit)) set.talk_frames.push_back(*c);
        }
    }
    if (set.talk_frames.empty()) set.talk_frames.push_back(set.default_cursor);
    return set;
}

std::span<const uint8_t> builtin_cursor_png() {
    return embedded_bytes(zo_builtin_cursor_png, zo_builtin_cursor_png_size);
}

std::span<const uint8_t> window_icon_png() { return embedded_bytes(zo_window_icon_png, zo_window_icon_png_size); }

}  // namespace zo
