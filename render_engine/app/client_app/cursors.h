// The window's mouse cursors: the built-in arrow shown from the first frame, and the full set read
// from the asset packs once the engine state has arrived.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "render_engine/app/client_app/pack_image.h"
#include "platform/window.h"
#include "vfs_pack/pack_set.h"

namespace zo {

inline constexpr std::string_view kCursorTalkNpcPath = "ui/cursors/CursorTalkNpc.png";
inline constexpr std::string_view kCursorDefaultPath = "ui/cursors/CursorDefault.png";
inline constexpr std::string_view kCursorAttackPath = "ui/cursors/CursorAttack.png";
inline constexpr std::string_view kCursorGetItemPath = "ui/cursors/CursorGetItem.png";
inline constexpr std::string_view kCursorLootPath = "ui/cursors/CursorLoot.png";
inline constexpr std::string_view kCursorPushPath = "ui/cursors/CursorPush.png";
inline constexpr std::string_view kCursorDontMovePath = "ui/cursors/CursorDontMove.png";
inline constexpr std::string_view kCursorSitDownPath = "ui/cursors/CursorSitDown.png";
inline constexpr std::string_view kCursorLeanAgainstPath = "ui/cursors/CursorLeanAgainst.png";

struct CursorSet {
    std::vector<Cursor> talk_frames;  // never empty
    Cursor default_cursor;            // `default`
    Cursor attack;
    Cursor get_item;
    Cursor loot;
    Cursor push;
    Cursor dont_move;
    Cursor sit_down;
    Cursor lean_against;
};

// 10 + i is talk frame i.
enum class CursorKind : uint8_t {
    Default = 0,
    Attack = 1,
    Push = 2,
    SitDown = 3,
    LeanAgainst = 4,
    GetItem = 5,
    Loot = 6,
    TalkFrame0 = 10,
};

constexpr CursorKind talk_cursor_kind(uint8_t frame) { return static_cast<CursorKind>(10 + frame); }
// The cursor of a kind; a talk frame past the list wraps around, an unknown kind is the default.
const Cursor& cursor_for_kind(const CursorSet& set, CursorKind kind);

// (min(w - 1, limit x), min(h - 1, limit y)).
PixelPoint cursor_hot_spot(uint32_t width, uint32_t height, PixelPoint limit);

// The talk sheet's frame rectangles: 2 x 2 frames from a sheet at least 64 x 64, else the whole
// image; in the order top-left, top-right, bottom-left, bottom-right.
std::vector<PixelRect> talk_frame_rects(uint32_t width, uint32_t height);

std::optional<Cursor> make_builtin_cursor(const EventLoop& loop);
// Nothing when the default cursor cannot be made.
std::optional<CursorSet> load_cursor_set(const EventLoop& loop, const PackSet& packs);

// The program's own images: the 32 x 32 arrow (tip at (2, 2)) and the 256 x 256 window icon.
std::span<const uint8_t> builtin_cursor_png();
std::span<const uint8_t> window_icon_png();

}  // namespace zo
