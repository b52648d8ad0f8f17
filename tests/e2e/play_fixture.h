// A player's session on the staged client, offline on the sample content: the mouse and keyboard
// go through xdotool, and every step waits until the screen shows its result (no fixed sleeps: a
// software GPU under a sanitizer draws a world frame in a second or more). The places clicked are
// where the UI code lays its widgets out on the 1280x720 screen the fixture starts; the readings
// are colours of screen regions, so the checks hold whatever the UI keeps in memory.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "e2e/client_fixture.h"
#include "e2e/text_reading.h"
#include "shader_ui/panels/widgets/window_chrome.h"

namespace zo::e2e {

inline constexpr std::string_view kPlaySettings =
    "{\"vsync_mode\": 0, \"time_of_day_override\": 2, \"invasion_banner_alert\": false}";

// ---- reading the screen ------------------------------------------------------------------------

struct Rgb {
    int r = 0, g = 0, b = 0;
};
using PixelTest = bool (*)(Rgb);

inline Rgb pixel_at(const Rgb8Image& image, int x, int y) {
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + static_cast<size_t>(x)) * 3];
    return {p[0], p[1], p[2]};
}

template <typename F>
void for_each_pixel(const Rgb8Image& image, Box box, F&& f) {
    const int x1 = std::min(box.x1, static_cast<int>(image.width));
    const int y1 = std::min(box.y1, static_cast<int>(image.height));
    for (int y = std::max(box.y0, 0); y < y1; ++y)
        for (int x = std::max(box.x0, 0); x < x1; ++x) f(x, y, pixel_at(image, x, y));
}

inline size_t count_pixels(const Rgb8Image& image, Box box, PixelTest test) {
    size_t n = 0;
    for_each_pixel(image, box, [&](int, int, Rgb p) { n += test(p) ? 1 : 0; });
    return n;
}

// The stage character's lit body: warm against the stage's grey-violet dark and its grey light shaft.
inline bool stage_lit_body(Rgb p) { return p.r >= 90 && p.r - p.b >= 25; }
// The UI's gold (button faces, the action bar's frame), their pale highlights included.
inline bool gold(Rgb p) { return p.r >= 150 && p.g >= 110 && p.b <= 170 && p.r - p.b >= 70; }
// Typed text in a field, pale or (with the focus) pale gold; the placeholders are a dim grey.
inline bool typed_text(Rgb p) { return p.r >= 200 && p.g >= 170 && p.b >= 100; }
// A class portrait's warm face.
inline bool warm(Rgb p) { return p.r >= 120 && p.r - p.b >= 50; }
inline bool hp_red(Rgb p) { return p.r >= 150 && p.g <= 80 && p.b <= 80; }
inline bool mp_blue(Rgb p) { return p.b >= 150 && p.r <= 80 && p.g <= 120; }
// The hero's own plate: a pale gold name (a monster plate's deeper gold level text is not).
inline bool hero_plate(Rgb p) { return p.r >= 200 && p.g >= 170 && p.b >= 80 && p.r - p.b >= 70; }
// A townsperson's plate: a pale blue name.
inline bool npc_plate(Rgb p) { return p.r >= 100 && p.b >= p.r + 30 && p.g >= p.r + 20; }
// A monster's plate: its red life bar.
inline bool monster_plate(Rgb p) { return p.r >= 170 && p.g <= 110 && p.b <= 110; }
// The chat's white text and its CHAT tag; the welcome line's system blue has less red.
inline bool chat_white(Rgb p) { return p.r >= 200 && p.g >= 190 && p.b >= 170 && p.b - p.r < 30; }

// The pixels of `box` that differ clearly between two pictures.
inline size_t pixels_changed(const Rgb8Image& before, const Rgb8Image& after, Box box) {
    size_t n = 0;
    for_each_pixel(after, box, [&](int x, int y, Rgb p) {
        const Rgb q = pixel_at(before, x, y);
        if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
    });
    return n;
}

// Where the widgets are on a 1280x720 screen, from the layout code of each screen.
namespace at720 {
// Login form: a 396x362 panel centred, x0 = 442, y0 = 179; fields and button at x0 + 18.
inline constexpr Box kLoginField{460, 304, 820, 340};
inline constexpr Box kLoginFieldText{470, 310, 810, 332};
inline constexpr Box kPasswordField{460, 369, 820, 405};
inline constexpr Box kSignIn{460, 457, 820, 495};
// Character list: the column at W - 24 - 304 = 952; the main button at ym = H - 162.
inline constexpr Box kListButton{952, 558, 1256, 602};
inline constexpr Box kSlot0Portrait{965, 74, 1005, 114};
// The character stage left of the list: the shown character stands at about x 400-480, y 225-490.
inline constexpr Box kStageFigure{360, 200, 520, 500};
// Character creation, compact (H < 900): the name field and its button under Z = 88.
inline constexpr Box kNameFieldText{34, 282, 370, 308};
inline constexpr Box kCreateButton{24, 327, 380, 369};
// The action bar: 1068 wide centred (x 106), its top at H - 6 - 169 = 545. Read right of the chat
// panel (x 16-356), which covers the bar's left end and grows up over it with each line: an
// invasion's timed alert adds one within five minutes of its start, whatever the test is doing.
inline constexpr Box kActionBar{370, 610, 1174, 716};
inline constexpr Box kHpGauge{470, 590, 560, 618};
inline constexpr Box kMpGauge{720, 590, 810, 618};
inline constexpr Box kSettingsButton{1058, 648, 1122, 686};
// Settings window: 980x664 centred (x 150, y 28); CLOSE at its bottom right, the title bar's x.
inline constexpr Box kSettingsCloseButton{996, 642, 1112, 673};
inline constexpr Box kSettingsCloseCross{1098, 33, 1122, 57};
// The world map covers the screen; CLOSE at (W - 124, H - 50).
inline constexpr Box kMapClose{1156, 670, 1264, 704};
// The world map's level lines, 9.8 px 44 px under the markers, in red while the hero lacks the
// level: the town's (VARNETH at 0.435, 0.448 of the screen) and the dungeon's beside it (0.478,
// 0.376). The map's land and sea under them hold no such red.
inline constexpr Box kMapTownLevel{497, 356, 617, 378};
inline constexpr Box kMapDungeonLevel{552, 304, 672, 326};
inline bool level_red(Rgb p) { return p.r >= 170 && p.r >= p.g + 60 && p.r >= p.b + 60; }
// The game menu: 320x466 centred (x 480, y 127).
inline constexpr Box kMenuShop{498, 181, 782, 219};
inline constexpr Box kMenuExit{498, 501, 782, 535};
// The hero stands where the camera looks: its plate above the screen's centre.
inline constexpr Box kHeroPlateArea{540, 250, 740, 380};
inline constexpr int kScreenCentreX = 640;
// The world between the corner panels and the action bar.
inline constexpr Box kWorldArea{260, 0, 1280, 540};
// The minimap panel in its top-right corner: its markers and labels share the plates' colours but
// move with the map, not with the camera.
inline constexpr Box kMinimapPanel{940, 0, 1280, 240};
// Its map view, centred on the hero: the townsfolk's markers and names slide against a walk.
inline constexpr Box kMinimapView{950, 46, 1262, 232};
// The hero's point on that view, (W - 336 + 160, 139); 104 pixels are 42 tiles at its first zoom.
inline constexpr int kMinimapHeroX = 1104, kMinimapHeroY = 139;
// The left part of the centre banner's title ("AUTO-NAVIGATION  ..."), clear of a zone's name,
// which is centred below the same line.
inline constexpr Box kBannerTitleLeft{330, 116, 540, 144};
// The middle of that line, where the zone's name ("VARNETH") shows on entering the world.
inline constexpr Box kZoneNoticeTitle{560, 116, 720, 144};
// On 1280x720 with the frame closed: the chat's log box ends at y 614 from x 16, 310 wide, above
// the action bar's console; its last row lies at y 590..609.
inline constexpr Box kChatLastRow{16, 590, 326, 610};
// The top of that 13-row log box, whose resize grip spans the 12 px from 10 above it: a click
// below y 348, left of x 326, may land on the chat, drawn or not (the box is lower, with fewer
// rows, while the top-left column reaches further down).
inline constexpr int kChatLogTop = 358;
// The action bar's "LV. 10 · 33.33%" line under its centre.
inline constexpr Box kHudExpLine{590, 684, 690, 700};
// The minimap and the quest list under it at the top right, the battle pass bar at the top.
inline constexpr int kQuestPanelBottom = 470;
inline constexpr int kBattlePassBottom = 70;
// A docked window (a 320x800 layout) is drawn at (720 - 12) / 800 of its size from y 0; alone, the
// Inventory stands at x 981, its zen figure right-aligned at x 1241 on the row centred at y 548.
inline constexpr float kDockedScale = (720.0f - 12.0f) / kDockedWindowHeight;
inline constexpr Box kInventoryZenFigure{1100, 532, 1262, 566};
}  // namespace at720

struct HudReading {
    size_t frame_gold = 0, hp = 0, mp = 0;
};
inline HudReading read_hud(const Rgb8Image& s) {
    return {count_pixels(s, at720::kActionBar, gold), count_pixels(s, at720::kHpGauge, hp_red),
            count_pixels(s, at720::kMpGauge, mp_blue)};
}
// The action bar's gold frame around the red and blue gauges.
inline bool hud_drawn(const Rgb8Image& s) {
    const HudReading h = read_hud(s);
    return h.frame_gold >= 5000 && h.hp >= 300 && h.mp >= 300;
}

// The bounding box of the pixels that pass `test` inside `area`, with their count.
struct Blob {
    Box box;
    size_t pixels = 0;
};
inline Blob find_blob(const Rgb8Image& s, Box area, PixelTest test) {
    Blob b{{area.x1, area.y1, area.x0, area.y0}, 0};
    for_each_pixel(s, area, [&](int x, int y, Rgb p) {
        if (!test(p)) return;
        ++b.pixels;
        b.box = {std::min(b.box.x0, x), std::min(b.box.y0, y), std::max(b.box.x1, x + 1), std::max(b.box.y1, y + 1)};
    });
    return b;
}

// The hero's plate: a name's worth of its pixels, centred on the screen's middle column (within
// `slack` pixels).
inline std::optional<Blob> hero_plate_on(const Rgb8Image& s, int slack = 12) {
    const Blob b = find_blob(s, at720::kHeroPlateArea, hero_plate);
    const int width = b.box.x1 - b.box.x0;
    if (b.pixels < 60 || width < 20 || width > 140 || b.box.y1 - b.box.y0 > 24) return std::nullopt;
    if (std::abs(b.box.cx() - at720::kScreenCentreX) > slack) return std::nullopt;
    return b;
}

// The plates (or labels) of `test` in the world view; the hero's own plate and the panels over the
// world are left out.
inline Blob world_blob(const Rgb8Image& s, PixelTest test) {
    using namespace at720;
    Blob b{{kWorldArea.x1, kWorldArea.y1, kWorldArea.x0, kWorldArea.y0}, 0};
    for_each_pixel(s, kWorldArea, [&](int x, int y, Rgb p) {
        const bool skipped = (x >= kMinimapPanel.x0 && y < kQuestPanelBottom) || y < kBattlePassBottom ||
                             (x >= kHeroPlateArea.x0 && x < kHeroPlateArea.x1 && y >= 250 && y < 330);
        if (skipped || !test(p)) return;
        ++b.pixels;
        b.box = {std::min(b.box.x0, x), std::min(b.box.y0, y), std::max(b.box.x1, x + 1), std::max(b.box.y1, y + 1)};
    });
    return b;
}

// The box of the first plate (in reading order) whose pixels pass `test`: its neighbours within a
// plate's width and height, so two plates side by side are not taken for one.
inline Box first_plate(const Rgb8Image& s, PixelTest test) {
    const Blob all = world_blob(s, test);
    if (all.pixels == 0) return {};
    int top = all.box.y0, left = all.box.x1;
    for_each_pixel(s, {all.box.x0, top, all.box.x1, top + 1}, [&](int x, int, Rgb p) {
        if (test(p)) left = std::min(left, x);
    });
    Box near{left - 40, top - 4, left + 160, top + 24};
    Box box{near.x1, near.y1, near.x0, near.y0};
    for_each_pixel(s, near, [&](int x, int y, Rgb p) {
        if (!test(p)) return;
        box = {std::min(box.x0, x), std::min(box.y0, y), std::max(box.x1, x + 1), std::max(box.y1, y + 1)};
    });
    return box;
}

// The monsters' life bars in the world view, each as the box of its red fill: pixels within 8 px of
// each other belong to one bar, so the figures written over the fill do not split it. A bar cut by
// the view's edge or a panel over the world is left out: its fill would look short. The hero's own
// plate holds no red, so bars beside it (a monster the hero fights) count. `whole_only` false keeps
// the cut bars too (where the monsters are, not how full their bars are).
inline std::vector<Box> monster_bars(const Rgb8Image& s, bool whole_only = true) {
    using namespace at720;
    std::vector<Box> bars;
    for_each_pixel(s, kWorldArea, [&](int x, int y, Rgb p) {
        const bool skipped = (x >= kMinimapPanel.x0 && y < kQuestPanelBottom) || y < kBattlePassBottom;
        if (skipped || !monster_plate(p)) return;
        for (Box& b : bars)
            if (x >= b.x0 - 8 && x < b.x1 + 8 && y >= b.y0 - 8 && y < b.y1 + 8) {
                b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x + 1), std::max(b.y1, y + 1)};
                return;
            }
        bars.push_back({x, y, x + 1, y + 1});
    });
    std::erase_if(bars, [whole_only](const Box& b) {
        const bool by_panel = b.y0 < kQuestPanelBottom + 8 && b.x1 > kMinimapPanel.x0 - 8;
        const bool cut = b.x0 < kWorldArea.x0 + 8 || b.x1 > kWorldArea.x1 - 8 || b.y0 < kBattlePassBottom + 8 ||
                         b.y1 > kWorldArea.y1 - 8 || by_panel;
        return b.y1 - b.y0 < 6 || (whole_only && cut);
    });
    return bars;
}
// A full bar's fill is some 120 px wide and 9 high; one struck shows a shorter fill.
inline constexpr int kFullBarFill = 110;
inline constexpr int kBarFillHeight = 9;
// A full bar of one plate: plates drawn over each other join into a taller box, whose middle is no
// monster's.
inline bool one_full_bar(const Box& b) {
    return b.y1 - b.y0 >= kBarFillHeight && b.y1 - b.y0 <= kBarFillHeight + 3 && b.x1 - b.x0 >= kFullBarFill &&
           b.x1 - b.x0 <= 130;
}
// The full bars of `now` that stand where they stood in `earlier`: a monster standing still.
inline std::vector<Box> standing_bars(const std::vector<Box>& earlier, const std::vector<Box>& now) {
    std::vector<Box> out;
    for (const Box& b : now)
        if (one_full_bar(b) && std::any_of(earlier.begin(), earlier.end(), [&](const Box& e) {
                return std::abs(e.x0 - b.x0) <= 2 && std::abs(e.y0 - b.y0) <= 2 && std::abs(e.x1 - b.x1) <= 2;
            }))
            out.push_back(b);
    return out;
}
// A spider's dark violet body, against the green grass and the brown road.
inline bool spider_body(Rgb p) { return p.b >= p.g + 12 && p.b >= p.r + 5 && p.b <= 120; }
// The middle of the spider's body under `bar`: its plate stands at a fixed height over it, some 80
// to 100 px over the body's middle at the play camera's zoom.
inline std::optional<std::pair<int, int>> spider_body_under(const Rgb8Image& s, const Box& bar) {
    const Box below{bar.cx() - 40, bar.y1 + 30, bar.cx() + 40, bar.y1 + 140};
    long sx = 0, sy = 0, n = 0;
    for_each_pixel(s, below, [&](int x, int y, Rgb p) {
        const bool on_panel = (x >= at720::kMinimapPanel.x0 && y < at720::kQuestPanelBottom) || y >= at720::kWorldArea.y1;
        if (on_panel || !spider_body(p)) return;
        sx += x, sy += y, ++n;
    });
    if (n < 150) return std::nullopt;
    return std::pair<int, int>{static_cast<int>(sx / n), static_cast<int>(sy / n)};
}
inline std::string describe_bars(const std::vector<Box>& bars) {
    std::string out;
    for (const Box& b : bars)
        out += " " + std::to_string(b.x1 - b.x0) + "x" + std::to_string(b.y1 - b.y0) + "@(" + std::to_string(b.x0) +
               "," + std::to_string(b.y0) + ")";
    return out;
}

// The 4x4 cells of `area` holding a pixel that passes `test`: text moved by a fraction of a pixel
// still fills the same cells, moved by whole cells.
using Cells = std::vector<std::pair<int, int>>;
inline constexpr int kCell = 4;
// Pixels inside `skip` are left out.
inline Cells cells_of(const Rgb8Image& s, Box area, PixelTest test, Box skip = {}) {
    std::map<std::pair<int, int>, bool> seen;
    for_each_pixel(s, area, [&](int x, int y, Rgb p) {
        const bool skipped = x >= skip.x0 && x < skip.x1 && y >= skip.y0 && y < skip.y1;
        if (!skipped && test(p)) seen[{x / kCell, y / kCell}] = true;
    });
    Cells out;
    for (const auto& [c, on] : seen) out.push_back(c);
    return out;
}

// How the drawing moved between two pictures as a whole: the displacement most pairs of lit cells
// agree on, in pixels, and the share of the smaller picture's cells that agree.
struct Shift {
    int dx = 0, dy = 0;
    double agreement = 0.0;
};
inline Shift common_shift(const Cells& before, const Cells& after) {
    std::map<std::pair<int, int>, size_t> votes;
    for (const auto& b : before)
        for (const auto& a : after) ++votes[{a.first - b.first, a.second - b.second}];
    Shift best;
    size_t most = 0;
    for (const auto& [d, n] : votes)
        if (n > most) most = n, best.dx = d.first * kCell, best.dy = d.second * kCell;
    const size_t smaller = std::min(before.size(), after.size());
    best.agreement = smaller ? static_cast<double>(most) / static_cast<double>(smaller) : 0.0;
    return best;
}

// ---- the minimap's coordinates line -----------------------------------------------------------

// The header line of the corner minimap, "VARNETH · 120, 145": the hero's position, each coordinate
// rounded, in near-white 10.8 px semi-bold from x 960, centred on y 30. Every glyph lands on whole
// pixels, so a digit looks the same wherever it stands and whatever the map shows behind it; the
// clock and phase right of it are gold and lie beyond this box.
namespace at720 {
inline constexpr Box kCoordinatesLine{956, 20, 1150, 40};
}  // namespace at720

inline bool readout_ink(Rgb p) { return std::min({p.r, p.g, p.b}) >= 170; }

// The digits' ink at the client's size, rows top to bottom ('#' ink): cut from screens whose
// coordinates were known, the same on grey town ground and on grass.
struct DigitShape {
    char digit;
    const char* rows[8];
};
inline constexpr DigitShape kReadoutDigits[] = {
    {'0', {"..###.", ".##.##", "##...#", "##...#", "##...#", "##...#", ".#..##", ".####."}},
    {'1', {"..##..", "####..", "..##..", "..##..", "..##..", "..##..", "..##..", "######"}},
    {'2', {".###..", "#..##.", "....##", "....#.", "...##.", "..##..", ".##...", "######"}},
    {'3', {".####.", "...###", "....##", "...##.", "..###.", "....##", "....##", "#####."}},
    {'4', {"....#..", "...###.", "..#.##.", ".##.##.", ".#..##.", "######.", ".######", "....##."}},
    {'5', {".####.", ".####.", ".#....", ".####.", "....##", "....##", "....##", "#####."}},
    {'6', {"...###", ".##..#", ".#....", "#####.", "###.##", "##...#", ".#...#", ".#####"}},
    {'7', {"#####", "#####", "...##", "..##.", "..##.", "..#..", ".##..", ".#..."}},
    {'8', {"..###.", ".##.##", ".#..##", ".##.#.", ".#####", "##...#", "##...#", ".#####"}},
    {'9', {"..##..", ".#..##", "##..##", "##..##", ".#####", ".....#", "....##", ".####."}},
};

// One glyph of the line: the columns [x0, x1) holding ink, its ink rows and their pattern.
struct InkGlyph {
    int x0 = 0, x1 = 0, top = 0, bottom = 0;  // rows [top, bottom)
    std::vector<std::string> rows;
};

// The line's glyphs, left to right: runs of columns with ink (the glyphs never touch at this size).
inline std::vector<InkGlyph> ink_glyphs(const Rgb8Image& s, Box line) {
    std::vector<InkGlyph> out;
    const auto ink_at = [&](int x, int y) { return readout_ink(pixel_at(s, x, y)); };
    const auto column_inked = [&](int x) {
        for (int y = line.y0; y < line.y1; ++y)
            if (ink_at(x, y)) return true;
        return false;
    };
    for (int x = line.x0; x < line.x1;) {
        if (!column_inked(x)) {
            ++x;
            continue;
        }
        InkGlyph g;
        g.x0 = x;
        while (x < line.x1 && column_inked(x)) ++x;
        g.x1 = x;
        g.top = line.y1, g.bottom = line.y0;
        for (int y = line.y0; y < line.y1; ++y)
            for (int c = g.x0; c < g.x1; ++c)
                if (ink_at(c, y)) g.top = std::min(g.top, y), g.bottom = std::max(g.bottom, y + 1);
        for (int y = g.top; y < g.bottom; ++y) {
            std::string row;
            for (int c = g.x0; c < g.x1; ++c) row += ink_at(c, y) ? '#' : '.';
            g.rows.push_back(row);
        }
        out.push_back(std::move(g));
    }
    return out;
}

// The digit a glyph shows: the shape of the same size it matches best, within 3 pixels and clearly
// better than any other; '?' for anything else (a letter, the comma, a cut-off glyph).
inline char readout_digit(const InkGlyph& g) {
    int best = 1 << 20, second = 1 << 20;
    char digit = '?';
    for (const DigitShape& d : kReadoutDigits) {
        const size_t width = std::string_view(d.rows[0]).size();
        if (g.rows.size() != std::size(d.rows) || g.rows[0].size() != width) continue;
        int differ = 0;
        for (size_t y = 0; y < g.rows.size(); ++y)
            for (size_t x = 0; x < width; ++x) differ += g.rows[y][x] != d.rows[y][x] ? 1 : 0;
        if (differ < best) {
            second = best, best = differ, digit = d.digit;
        } else if (differ < second) {
            second = differ;
        }
    }
    return best <= 3 && second >= best + 6 ? digit : '?';
}

// The line as read: digits, ',' for the comma (a short stroke below the digits' foot) and '?' for
// every other glyph: "????????120,145" for "VARNETH · 120, 145".
inline std::string readout_text(const Rgb8Image& s) {
    std::string text;
    for (const InkGlyph& g : ink_glyphs(s, at720::kCoordinatesLine)) {
        const char d = readout_digit(g);
        const bool comma =
            d == '?' && g.x1 - g.x0 <= 2 && g.bottom - g.top <= 4 && g.top >= at720::kCoordinatesLine.y0 + 10;
        text += comma ? ',' : d;
    }
    return text;
}

// Whole map coordinates: a cell, or a position as the minimap's line rounds it.
struct MapCell {
    int x = 0, z = 0;
    friend bool operator==(const MapCell&, const MapCell&) = default;
};

// The two coordinates ending the line ("...120,145"), or nothing when the line does not end so.
inline std::optional<MapCell> read_minimap_coordinates(const Rgb8Image& s) {
    const std::string text = readout_text(s);
    const size_t comma = text.rfind(',');
    if (comma == std::string::npos) return std::nullopt;
    const std::string z = text.substr(comma + 1);
    size_t start = comma;
    while (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))) --start;
    const std::string x = text.substr(start, comma - start);
    const auto number = [](const std::string& d) {
        return !d.empty() && d.size() <= 3 && d.find_first_not_of("0123456789") == std::string::npos;
    };
    if (!number(x) || !number(z)) return std::nullopt;
    return MapCell{std::stoi(x), std::stoi(z)};
}

// Where a click on the corner minimap sends the hero. The map turns with the camera (yaw -45
// degrees until the player turns it) and shows 42 tiles over 104 pixels around the hero's point;
// the ground point under the cursor, rounded, is the cell the hero walks to. Returns the pixel whose
// point lies nearest to `cell` (at most 0.3 tiles off, so a cursor half a pixel away still names
// it) for a hero standing at (hero_x, hero_z).
inline std::optional<std::pair<int, int>> minimap_pixel_for(double hero_x, double hero_z, MapCell cell) {
    const double k = 42.0 / 104.0, c = std::cos(-std::numbers::pi / 4.0), s = std::sin(-std::numbers::pi / 4.0);
    const double dx = cell.x - hero_x, dz = cell.z - hero_z;
    // The client's map from a pixel's offset to tiles, (a, b) -> (c a - s b, -s a - c b), is its own
    // inverse.
    const double a = (c * dx - s * dz) / k, b = (-s * dx - c * dz) / k;
    std::optional<std::pair<int, int>> best;
    double nearest = 0.3;
    for (int px = static_cast<int>(std::floor(a)) - 1; px <= static_cast<int>(std::ceil(a)) + 1; ++px)
        for (int py = static_cast<int>(std::floor(b)) - 1; py <= static_cast<int>(std::ceil(b)) + 1; ++py) {
            const double qa = px * k, qb = py * k;
            const double off = std::max(std::abs(c * qa - s * qb + hero_x - cell.x),
                                        std::abs(-s * qa - c * qb + hero_z - cell.z));
            if (off < nearest) nearest = off, best = std::pair{at720::kMinimapHeroX + px, at720::kMinimapHeroY + py};
        }
    return best;
}

// ---- the blacksmith's shop ----------------------------------------------------------------------

namespace at720 {
// Three tiles up x and z from the town's blacksmith, who stands on cell 116, 141, the hero has him
// level with it on the screen (the camera's yaw at entry), some 320 px to its left: his plate
// shows in this box.
inline constexpr MapCell kByTheBlacksmith{119, 144};
inline constexpr Box kBlacksmithPlateArea{250, 280, 580, 340};
// His shop docks in the second slot beside the inventory it opens with: on a screen 720 px high a
// docked window is drawn at 0.885 of its 320 x 800 layout (to fit 708 px), the shop from x 688,
// y 0, its cross at the title bar's right end. Its stock grid has 36 px cells (31.9 on the
// screen) from (16, 128) of the window's layout, eight a row; the offline stock puts the large
// healing potion in row 4, column 2 and the mana potion beside it, and leaves row 7 empty.
inline constexpr Box kShopCloseCross{944, 5, 961, 23};
inline constexpr Box kShopHealingPotionCell{767, 242, 797, 272};
inline constexpr Box kShopManaPotionCell{799, 242, 829, 272};
inline constexpr Box kShopEmptyCell{703, 337, 733, 367};
// The shop's title, left in its title bar: SemiBold 11.8 of the layout, from x 16, centred on y 17.
inline constexpr Box kShopTitle{690, 0, 936, 34};
inline constexpr TextLook kShopTitleText{1, 11.8f, kDockedScale};
}  // namespace at720

// How many different colours `box` holds: an empty cell is one flat fill, an item's picture many.
inline size_t distinct_colours(const Rgb8Image& image, Box box) {
    std::map<int, bool> seen;
    for_each_pixel(image, box, [&](int, int, Rgb p) { seen[(p.r << 16) | (p.g << 8) | p.b] = true; });
    return seen.size();
}

// The mean of `box`'s channels, 0-255.
inline double mean_brightness(const Rgb8Image& image, Box box) {
    double sum = 0.0;
    size_t n = 0;
    for_each_pixel(image, box, [&](int, int, Rgb p) {
        sum += (p.r + p.g + p.b) / 3.0;
        ++n;
    });
    return n ? sum / static_cast<double>(n) : 0.0;
}

// ---- playing -----------------------------------------------------------------------------------

// Bounds the product must meet, scaled for a sanitizer build; a world frame on the software GPU
// can take a second or more, so each covers many frames.
inline constexpr auto kBootBound = 240s * kTimeScale;
inline constexpr auto kReactBound = 60s * kTimeScale;
inline constexpr auto kWorldBound = 60s * kTimeScale;

struct ClientPlay : ClientEndToEnd {
    std::filesystem::path shots;
    int step_number = 0;
    // SIGN IN gets a quick click where the pointer rests, CREATE CHARACTER one between two frames,
    // instead of plain clicks.
    bool quick_account_clicks = false;
    // Set: ENTER WORLD is clicked this long after the character list first shows (or as soon as
    // the hero is in the list, if later), whether or not the stage has lit the hero by then.
    std::optional<Clock::duration> enter_after_list;

    void SetUp() override {
        ClientEndToEnd::SetUp();
        // Beside the tests' own folders, kept after the run to be looked at.
        shots = dir.path.parent_path() / "e2e_shots" / "play";
        std::error_code ec;
        std::filesystem::remove_all(shots, ec);
    }

    // The client as scripts/run starts it: the realm address names no server, and the offline
    // population comes from the build's SERVER/data, found as ../SERVER/data from the client's folder.
    void stage_offline() {
        auto staged = stage_client(run_dir, std::nullopt, true);
        ASSERT_TRUE(staged) << error_text(staged.error());
        std::ofstream(run_dir / "crash.txt") << kOldCrashReport;
        // An invasion the clock starts would put its notice where the auto-navigation banner is read.
        std::ofstream(run_dir / "settings.json") << kPlaySettings;
        std::error_code ec;
        std::filesystem::create_directory_symlink(build_dir() / "SERVER", dir / "SERVER", ec);
        ASSERT_FALSE(ec) << ec.message();
    }

    // The leak scan of a whole client at its exit takes minutes under the sanitizer and finds the
    // driver's own leaks; the test runs turn it off (scripts/test does too).
    void launch_client() {
        std::string asan = std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "";
        launch({{"ASAN_OPTIONS", asan + (asan.empty() ? "" : ":") + "detect_leaks=0"}});
    }

    // Runs xdotool on this X server; true when it ended with status 0, else says what it did. The
    // checked client's busiest stretches (the world's pipelines building on two loaded cores) can
    // starve the X server and xdotool with it, so the wait scales with the build.
    bool xdotool(std::vector<std::string> args) {
        SpawnOptions o;
        o.argv = {"/usr/bin/xdotool"};
        o.argv.insert(o.argv.end(), args.begin(), args.end());
        o.env_set = {{"DISPLAY", screen->display_name}};
        auto child = spawn_process(o);
        std::string command = "xdotool";
        for (const auto& a : args) command += " " + a;
        if (!child) {
            std::printf("[play] %s did not start: %s\n", command.c_str(), error_text(child.error()).c_str());
            return false;
        }
        const auto started = Clock::now();
        const auto deadline = started + 20s * kTimeScale;
        while (!poll_exit(*child) && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        if (!child->wait_status) {
            std::printf("[play] %s still running after %.1f s\n", command.c_str(), seconds);
            return false;
        }
        const int status = shell_status(*child->wait_status);
        if (status != 0) std::printf("[play] %s ended with status %d after %.1f s\n", command.c_str(), status, seconds);
        return status == 0;
    }

    // The pointer goes there first: the client reads the button's place from the motion before it.
    void click(int x, int y) {
        ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
        ASSERT_TRUE(xdotool({"click", "1"}));
    }
    void click(Box b) { click(b.cx(), b.cy()); }

    // A quick click (press and release 50 ms apart) that reaches the client between two of its
    // frames, together with the move to the button: the client is held still meanwhile, so that
    // frame takes over 250 ms and the pointer reaches the button after the last frame was drawn.
    void quick_click_between_frames(Box b) {
        ASSERT_TRUE(client);
        ASSERT_EQ(::kill(client->pid, SIGSTOP), 0);
        const bool moved = xdotool({"mousemove", std::to_string(b.cx()), std::to_string(b.cy())});
        const bool down = moved && xdotool({"mousedown", "1"});
        std::this_thread::sleep_for(50ms);
        const bool up = xdotool({"mouseup", "1"});
        std::this_thread::sleep_for(250ms);
        ASSERT_EQ(::kill(client->pid, SIGCONT), 0);
        ASSERT_TRUE(moved && down && up) << "xdotool failed";
    }

    // A quick click where the pointer already is, as a player clicks a button the pointer rests on:
    // the pointer is placed and left there until the screen shows the button lit by it (the client
    // has taken the motion and drawn frames since), then, the client held, pressed and released
    // without a move, so the press and the release reach the client in one frame with no motion in
    // it. `lit` tells the button lit by the pointer from the picture `before` shows it in.
    void quick_click_in_place(Box b, const std::function<bool(const Rgb8Image& before, const Rgb8Image& now)>& lit) {
        ASSERT_TRUE(client);
        auto before = capture();
        ASSERT_TRUE(before) << error_text(before.error());
        ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(b.cx()), std::to_string(b.cy())}));
        ASSERT_TRUE(wait_for_screen("pointer_on_button", [&](const Rgb8Image& s) { return lit(*before, s); }, kReactBound));
        ASSERT_EQ(::kill(client->pid, SIGSTOP), 0);
        const bool down = xdotool({"mousedown", "1"});
        std::this_thread::sleep_for(50ms);
        const bool up = xdotool({"mouseup", "1"});
        std::this_thread::sleep_for(250ms);
        ASSERT_EQ(::kill(client->pid, SIGCONT), 0);
        ASSERT_TRUE(down && up) << "xdotool failed";
    }

    // The lines of the client's log that hold `text`, in order.
    std::vector<std::string> log_lines(std::string_view text) const {
        std::vector<std::string> out;
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);)
            if (line.find(text) != std::string::npos) out.push_back(line);
        return out;
    }

    // Holds the client still: the screen keeps the frame it shows, and what the mouse does
    // meanwhile waits for the client. A frame handed to the X server just before the stop has
    // reached the screen after the short wait.
    void hold_client() {
        ASSERT_TRUE(client);
        ASSERT_EQ(::kill(client->pid, SIGSTOP), 0);
        std::this_thread::sleep_for(100ms);
    }
    void resume_client() {
        ASSERT_TRUE(client);
        ASSERT_EQ(::kill(client->pid, SIGCONT), 0);
    }
    // The pointer moved to (x, y), pressed and released while the client is held, then the client
    // resumed: it takes the move and the click together, against the frame the screen showed.
    void click_while_held(int x, int y) {
        const bool moved = xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)});
        const bool down = moved && xdotool({"mousedown", "1"});
        std::this_thread::sleep_for(50ms);
        const bool up = xdotool({"mouseup", "1"});
        resume_client();
        ASSERT_TRUE(moved && down && up) << "xdotool failed";
    }

    // Waits until the screen has shown `count` new pictures (each different from the one before),
    // or `bound` has passed: a picture of a frame drawn since the wait began. How many came (fewer
    // than `count` at the bound); `newest`, when given, gets the last picture.
    int wait_for_new_pictures(int count, Clock::duration bound, Rgb8Image* newest = nullptr) {
        auto last = capture();
        if (!last) return 0;
        int seen = 0;
        wait_until(
            [&] {
                auto now = capture();
                if (!now || now->pixels == last->pixels) return false;
                last = std::move(now);
                return ++seen >= count;
            },
            bound);
        if (newest) *newest = std::move(*last);
        return seen;
    }

    // The frame takes what lies under the pointer from the pointer's place at its start: a click in
    // the same frame as the move would meet the ground the pointer left. The third new picture
    // after the move is of a frame that began after it (the frame being drawn at the move shows
    // first, and one more may be on its way to the screen). A screen that stands still is given a
    // second (scaled), a few frames even on the software GPU under load.
    static constexpr auto kHoverSettle = std::chrono::milliseconds(1000 * kTimeScale);
    void hover_then_click(int x, int y) {
        ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(x), std::to_string(y)}));
        const auto moved = Clock::now();
        const bool drawn = wait_for_new_pictures(3, kHoverSettle) >= 3;
        std::printf("[play] clicked (%d, %d) %.1f s after the move%s\n", x, y,
                    std::chrono::duration<double>(Clock::now() - moved).count(),
                    drawn ? ", three new pictures since" : ", the screen standing still");
        ASSERT_TRUE(xdotool({"click", "1"}));
    }

    // Clicks what `find` reads on the screen (a place, or nothing when it is not there), where the
    // screen shows it when the click comes, as hover_then_click waits. A picture taken while a slow
    // frame draws can be a frame old: the world, and the hero's reports, have moved on while the
    // screen still shows the view on its way, and the next frame shows the target elsewhere (the
    // client picks against what the screen shows at the press). So the pointer goes where `seen`
    // shows the target, and the click follows once a new picture since the move still reads it
    // there (within the idle sway); otherwise the pointer follows it, a few times at most.
    struct ScreenPoint {
        int x = 0;
        int y = 0;
    };
    void hover_then_click_on(Rgb8Image seen, const std::function<std::optional<ScreenPoint>(const Rgb8Image&)>& find) {
        std::optional<ScreenPoint> at = find(seen);
        ASSERT_TRUE(at) << "nothing to click on the picture; see " << save("nothing_to_click", seen);
        constexpr int kMoves = 4;
        for (int move = 0; move < kMoves; ++move) {
            ASSERT_TRUE(xdotool({"mousemove", "--sync", std::to_string(at->x), std::to_string(at->y)}));
            const auto moved = Clock::now();
            const int pictures = wait_for_new_pictures(3, kHoverSettle, &seen);
            // A screen that stood still since the move says nothing of where the target is now.
            ASSERT_TRUE(pictures > 0 || wait_for_new_pictures(1, kReactBound, &seen) > 0)
                << "no new picture within " << std::chrono::duration_cast<std::chrono::seconds>(kReactBound).count()
                << " s of the move";
            const std::optional<ScreenPoint> now = find(seen);
            const bool held = now && std::abs(now->x - at->x) <= 3 && std::abs(now->y - at->y) <= 3;
            const int since = std::max(pictures, 1);
            const std::string shown = !now  ? std::string("the target no longer shown")
                                      : held ? fmt::format("{} new picture{} since, showing it there", since,
                                                           since > 1 ? "s" : "")
                                             : fmt::format("a new picture showing it at ({}, {})", now->x, now->y);
            std::printf("[play] %s (%d, %d) %.1f s after the move, %s\n", held ? "clicked" : "not clicked", at->x,
                        at->y, std::chrono::duration<double>(Clock::now() - moved).count(), shown.c_str());
            if (held) {
                ASSERT_TRUE(xdotool({"click", "1"}));
                return;
            }
            ASSERT_TRUE(now) << "the target went from the screen; see " << save("target_gone", seen);
            at = now;
        }
        ADD_FAILURE() << "the target moved on the screen after each of " << kMoves << " moves; see "
                      << save("target_moving", seen);
    }

    void focus_game_window() {
        const auto w = game_window();
        ASSERT_TRUE(w) << log();
        ASSERT_TRUE(xdotool({"windowfocus", "--sync", std::to_string(*w)}));
    }
    void type(const std::string& text) {
        focus_game_window();
        ASSERT_TRUE(xdotool({"type", "--delay", "60", text}));
    }
    void key(const std::string& name) {
        focus_game_window();
        ASSERT_TRUE(xdotool({"key", name}));
    }

    Result<Rgb8Image> capture() { return capture_screen(*screen); }

    std::filesystem::path save(const std::string& name, const Rgb8Image& image) {
        char prefix[16];  // room for any int, so the name is never cut
        std::snprintf(prefix, sizeof prefix, "%02d_", ++step_number);
        const auto png = shots / (prefix + name + ".png");
        EXPECT_TRUE(write_png(png, image)) << png;
        return png;
    }

    // Waits until the screen shows what `shows` looks for; the last picture is saved as the step's.
    // Fails the test (and returns nothing) when `timeout` passes or the client ends first.
    // `describe`, when given, says what the last picture showed instead, for the failure message.
    std::string client_stacks(const std::string& name) {
        if (!client || poll_exit(*client)) return "the client has ended";
        return thread_stacks(client->pid, dir / (name + "-threads.txt"));
    }

    std::optional<Rgb8Image> wait_for_screen(const std::string& name, const std::function<bool(const Rgb8Image&)>& shows,
                                             Clock::duration timeout,
                                             const std::function<std::string(const Rgb8Image&)>& describe = {}) {
        Result<Rgb8Image> last = make_error("no capture");
        const auto started = Clock::now();
        const bool seen = wait_until(
            [&] {
                last = capture();
                return last && shows(*last);
            },
            timeout);
        if (!last) {
            ADD_FAILURE() << name << ": " << error_text(last.error());
            return std::nullopt;
        }
        const auto png = save(name, *last);
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        std::printf("[play] %-28s %s after %.1f s\n", name.c_str(), seen ? "shown" : "NOT SHOWN", seconds);
        if (!seen) {
            ADD_FAILURE() << name << ": not on the screen within "
                          << std::chrono::duration_cast<std::chrono::seconds>(timeout).count() << " s; see " << png
                          << (describe ? "\nthe last picture: " + describe(*last) : std::string()) << "\n"
                          << log() << "\nthe client's threads, for a stall:\n" << client_stacks(name);
            return std::nullopt;
        }
        return std::move(*last);
    }

    // Waits until `text` reads in `area` (a line drawn in `look`). On a miss the area as captured and
    // the expected mask go beside the step's picture, as <step>_crop.png and <step>_expected.png.
    std::optional<Rgb8Image> wait_for_text(const std::string& name, Box area, std::string_view text, TextLook look,
                                           Clock::duration timeout, int clear = 4) {
        const ExpectedText expected = render_expected_text(text, look);
        TextReading last;
        auto shot = wait_for_screen(
            name,
            [&](const Rgb8Image& s) {
                // A scaled look is read at each phase of its origin.
                last = look.scale == 1.0f ? read_text(s, area, expected, clear) : read_text(s, area, text, look, clear);
                return last.read;
            },
            timeout, [&](const Rgb8Image&) { return fmt::format("\"{}\" {}", text, last.describe()); });
        if (!shot) {
            if (auto now = capture()) {
                const auto stem = fmt::format("{:02d}_{}", step_number, name);
                EXPECT_TRUE(save_text_miss(shots, stem, *now, area, expected)) << stem;
            }
        } else {
            std::printf("[play] \"%s\" %s\n", std::string(text).c_str(), last.describe().c_str());
        }
        return shot;
    }

    // The character stage left of the list, with at least `lit` pixels of the shown character's lit
    // body: it draws with the world's pipelines, which may still be building when the list comes.
    std::optional<Rgb8Image> wait_for_stage(const std::string& name, size_t lit) {
        const auto body = [](const Rgb8Image& s) { return count_pixels(s, at720::kStageFigure, stage_lit_body); };
        auto shot = wait_for_screen(
            name, [&](const Rgb8Image& s) { return body(s) >= lit; }, kWorldBound,
            [&](const Rgb8Image& s) {
                return fmt::format("no character on the stage: {} lit pixels ({} wanted)", body(s), lit);
            });
        if (shot) std::printf("[play] %zu lit pixels of the character on the stage\n", body(*shot));
        return shot;
    }

    // ENTER WORLD clicked: the world's first picture with the HUD and the hero's plate on it, once the
    // client says the loading screen (up while the pipelines of the world's first frame finish) has
    // faded out over it. `entries_before` is how many such lines came before the click.
    std::optional<Rgb8Image> wait_for_world(const std::string& name, size_t entries_before) {
        constexpr std::string_view kWhole = "[ClientApp] world shown whole";
        if (!wait_until([&] { return log_count(kWhole) > entries_before; }, kWorldBound)) {
            ADD_FAILURE() << name << ": the world was not shown without the loading screen over it within "
                          << std::chrono::duration_cast<std::chrono::seconds>(kWorldBound).count() << " s\n"
                          << log() << "\nthe client's threads, for a stall:\n" << client_stacks(name);
            return std::nullopt;
        }
        // The client's own times of the entry, for the run's output (a checked build's are slower).
        for (const std::string& line : log_lines("ms after the ENTER WORLD click"))
            std::printf("[play] %s\n", line.c_str());
        return wait_for_screen(
            name, [](const Rgb8Image& s) { return hud_drawn(s) && hero_plate_on(s).has_value(); }, kReactBound,
            [](const Rgb8Image& s) {
                const HudReading h = read_hud(s);
                return fmt::format("HUD frame {}, HP {}, MP {} pixels (5000, 300, 300 wanted), the hero's plate {}",
                                   h.frame_gold, h.hp, h.mp, hero_plate_on(s) ? "shown" : "not found");
            });
    }
    size_t world_entries() const { return log_count("[ClientApp] world shown whole"); }

    // The boot, the login form, and the login and password typed; false once a step has failed.
    bool type_sign_in(const std::string& login, const std::string& password) {
        using namespace at720;
        if (!wait_until([&] { return log_has("engine state installed"); }, kBootBound)) {
            ADD_FAILURE() << "the boot never delivered the engine state\n" << log();
            return false;
        }
        // Each screen is waited for until it has faded in: a click meanwhile may meet the last one.
        // The login form over the backdrop.
        if (!wait_for_screen("login_form", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 11000; },
                             kReactBound))
            return false;
        click(kLoginField);
        type(login);
        click(kPasswordField);
        type(password);
        if (!wait_for_screen("login_typed",
                             [](const Rgb8Image& s) { return count_pixels(s, kLoginFieldText, typed_text) >= 20; },
                             kReactBound))
            return false;
        return true;
    }

    // The same, then SIGN IN clicked.
    bool sign_in(const std::string& login, const std::string& password) {
        using namespace at720;
        if (!type_sign_in(login, password)) return false;
        if (quick_account_clicks) {
            // The button's face brightens under the pointer.
            quick_click_in_place(kSignIn, [](const Rgb8Image& before, const Rgb8Image& now) {
                const double was = mean_brightness(before, kSignIn), is = mean_brightness(now, kSignIn);
                std::printf("[play] SIGN IN's mean brightness %.2f, %.2f before the pointer came\n", is, was);
                return is > was * 1.02;
            });
        } else {
            click(kSignIn);
        }
        return true;
    }

    // The character list of a new account after its sign-in, once it has faded in.
    std::optional<Rgb8Image> wait_for_empty_character_list() {
        using namespace at720;
        return wait_for_screen(
            "character_list_empty",
            [](const Rgb8Image& s) {
                return count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500;
            },
            kReactBound);
    }

    // A new account's way into the world: the login typed and signed in, `hero` created in the
    // first slot and ENTER WORLD. Returns the world's first picture with the HUD and the hero's
    // plate on it, or nothing once a step has failed.
    std::optional<Rgb8Image> play_into_world(const std::string& login, const std::string& password,
                                             const std::string& hero) {
        using namespace at720;
        if (!sign_in(login, password)) return std::nullopt;
        auto list = wait_for_empty_character_list();
        if (!list) return std::nullopt;
        const Clock::time_point list_at = Clock::now();
        EXPECT_LT(count_pixels(*list, kSlot0Portrait, warm), 200u) << "a portrait in the first slot of a new account";

        if (quick_account_clicks) {
            quick_click_between_frames(kListButton);  // CREATE CHARACTER
        } else {
            click(kListButton);
        }
        if (!wait_for_screen("create_form",
                             [](const Rgb8Image& s) { return count_pixels(s, kCreateButton, gold) >= 11500; }, kReactBound))
            return std::nullopt;
        type(hero);  // the name field has the focus as the form opens
        if (!wait_for_screen("create_name_typed",
                             [](const Rgb8Image& s) { return count_pixels(s, kNameFieldText, typed_text) >= 20; },
                             kReactBound))
            return std::nullopt;
        click(kCreateButton);
        auto created = wait_for_screen(
            "character_list_with_hero",
            [](const Rgb8Image& s) {
                return count_pixels(s, kCreateButton, gold) < 500 && count_pixels(s, kListButton, gold) >= 10500 &&
                       count_pixels(s, kSlot0Portrait, warm) >= 200;
            },
            kReactBound);
        if (!created) return std::nullopt;
        EXPECT_FALSE(hud_drawn(*created));
        // The new hero stands lit on the stage, where the empty roster showed nobody.
        EXPECT_LT(count_pixels(*list, kStageFigure, stage_lit_body), 500u) << "a character on an empty roster's stage";
        if (enter_after_list) {
            std::this_thread::sleep_until(list_at + *enter_after_list);
        } else if (!wait_for_stage("character_stage", 3000)) {
            return std::nullopt;
        }

        const size_t entries = world_entries();
        click(kListButton);  // ENTER WORLD
        return wait_for_world("world", entries);
    }

    // Escape opens the game menu and its EXIT GAME ends the client: its status, once ended.
    std::optional<int> quit_through_game_menu() {
        using namespace at720;
        key("Escape");
        if (!wait_for_screen("game_menu", [](const Rgb8Image& s) { return count_pixels(s, kMenuShop, gold) >= 8500; },
                             kReactBound))
            return std::nullopt;
        click(kMenuExit);
        const auto status = wait_exit(kReactBound);
        EXPECT_TRUE(status) << "still running after EXIT GAME\n" << log();
        return status;
    }
};

}  // namespace zo::e2e
