// A new player's first session, offline on the sample content: sign in, create a character, enter
// the world, look at the lit hero in the middle of the view, the HUD and the hero's plate, open and
// close the settings window and the world map (whose town, where the hero stands, asks no level of
// it), walk by a click and by auto-navigation, walk to the blacksmith by the minimap, open his shop
// under his name and close it, go to the spiders east of the town by the minimap and strike two of
// them, and quit through the game menu. SIGN IN gets a quick click where
// the pointer already rests, CREATE CHARACTER one that reaches the client with its move between
// two frames; the spiders are clicked with the client held still on the picture they were found in,
// and each click is counted by the attack orders the client logs. Each step is read back from the
// screen; the pictures go to test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

// The spiders' ground around (188, 164) as the minimap shows it from the cell the auto-navigation
// ends on.
constexpr int kSpiderGroundOnMinimapX = 1234, kSpiderGroundOnMinimapY = 174;
constexpr Box kSpiderGroundOnMinimap{kSpiderGroundOnMinimapX, kSpiderGroundOnMinimapY, kSpiderGroundOnMinimapX + 1,
                                     kSpiderGroundOnMinimapY + 1};

TEST_F(ClientPlay, ANewPlayerSignsInCreatesAHeroEntersWalksAndQuits) {
    using namespace at720;
    stage_offline();
    launch_client();
    quick_account_clicks = true;
    const auto world = play_into_world("player1", "secret1", "Aldric");
    ASSERT_TRUE(world);
    // The camera looks at the hero: its body between its plate and its feet, around the window's
    // centre, is warm and lit where the ground around is grey.
    const Box body{kScreenCentreX - 14, 330, kScreenCentreX + 14, 400};
    const auto warm_body = [](Rgb p) { return std::max({p.r, p.g, p.b}) >= 40 && p.r >= p.b + 20; };
    const int body_area = (body.x1 - body.x0) * (body.y1 - body.y0);
    const size_t lit = count_pixels(*world, body, warm_body);
    std::printf("[play] %zu lit body pixels of %d at the window's centre\n", lit, body_area);
    EXPECT_GE(lit, static_cast<size_t>(body_area / 3)) << "no lit hero in the middle of the world view";
    const HudReading hud = read_hud(*world);
    const Blob hero = *hero_plate_on(*world);
    std::printf("[play] HUD frame %zu, HP %zu, MP %zu pixels; hero plate %zu pixels at x %d-%d, y %d-%d\n",
                hud.frame_gold, hud.hp, hud.mp, hero.pixels, hero.box.x0, hero.box.x1, hero.box.y0, hero.box.y1);
    // The memory lines name the pipelines alive by set; the world's first frame holds the world's.
    const auto sets_at = [&](std::string_view when) {
        const std::vector<std::string> lines = log_lines(fmt::format("[GPU] memory {}:", when));
        const size_t at = lines.empty() ? std::string::npos : lines[0].find("pipelines by set: vfx/UI ");
        return at == std::string::npos ? std::string() : lines[0].substr(at);
    };
    const std::string account_sets = sets_at("at the account screens");
    EXPECT_FALSE(account_sets.empty()) << log();
    // The login form holds none of the world's: they wait for the sign-in.
    EXPECT_NE(account_sets.find(", world 0, skill 0, atmosphere 0,"), std::string::npos) << account_sets;
    const std::string world_sets = sets_at("at the world's first frame");
    const size_t world_at = world_sets.find(", world ");
    ASSERT_NE(world_at, std::string::npos) << log();
    EXPECT_GT(std::atoi(world_sets.c_str() + world_at + 8), 0) << world_sets;

    // The settings window over the HUD, closed by its cross; the HUD is drawn again after it.
    click(kSettingsButton);
    ASSERT_TRUE(wait_for_screen("settings_open",
                                [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) >= 1500; },
                                kReactBound));
    click(kSettingsCloseCross);
    auto after_settings = wait_for_screen(
        "settings_closed",
        [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) < 500 && hud_drawn(s); },
        kReactBound,
        [](const Rgb8Image& s) {
            const HudReading h = read_hud(s);
            return fmt::format("{} gold pixels on CLOSE (fewer than 500 wanted); HUD frame {}, HP {}, MP {} pixels "
                               "(5000, 300, 300 wanted)",
                               count_pixels(s, kSettingsCloseButton, gold), h.frame_gold, h.hp, h.mp);
        });
    ASSERT_TRUE(after_settings);
    EXPECT_NEAR(static_cast<double>(read_hud(*after_settings).frame_gold), static_cast<double>(hud.frame_gold),
                static_cast<double>(hud.frame_gold) * 0.05);
    EXPECT_TRUE(hero_plate_on(*after_settings)) << "the hero's plate is gone after the settings window";

    // The world map covers the screen; its CLOSE brings the world back.
    key("m");
    ASSERT_TRUE(wait_for_screen(
        "world_map", [](const Rgb8Image& s) { return count_pixels(s, kMapClose, gold) >= 2000 && !hud_drawn(s); },
        kReactBound));
    // The dungeon asks its level of the new hero in red; the town the hero stands in asks none.
    const auto map_levels = wait_for_screen(
        "world_map_levels", [](const Rgb8Image& s) { return count_pixels(s, kMapDungeonLevel, level_red) >= 20; },
        kReactBound);
    ASSERT_TRUE(map_levels);
    const size_t town_red = count_pixels(*map_levels, kMapTownLevel, level_red);
    std::printf("[play] red level pixels: %zu under the dungeon, %zu under the town\n",
                count_pixels(*map_levels, kMapDungeonLevel, level_red), town_red);
    EXPECT_LT(town_red, 5u) << "the town the hero stands in is marked with a level it lacks";
    click(kMapClose);
    auto after_map = wait_for_screen("world_map_closed", hud_drawn, kReactBound);
    ASSERT_TRUE(after_map);

    // A click on open ground up and right of the hero: the hero walks there and the camera follows,
    // so the townsfolk's plates slide together against the walk, and so do their marks on the
    // minimap, while the hero's plate stays in the middle. Plates in view are few at the start, so
    // either sliding far enough shows the walk. The whole walk is about five tiles, some 11 px of
    // the minimap.
    const Cells plates_before = cells_of(*after_map, kWorldArea, npc_plate, kMinimapPanel);
    const Cells marks_before = cells_of(*after_map, kMinimapView, npc_plate);
    ASSERT_FALSE(plates_before.empty() && marks_before.empty()) << "no townsperson near the hero at the start";
    const int walk_x = 900, walk_y = 250;
    const int toward_x = walk_x - kScreenCentreX, toward_y = walk_y - hero.box.cy();
    const auto against_walk = [&](const Shift& s, double distance, double agreement) {
        return std::hypot(s.dx, s.dy) >= distance && s.agreement >= agreement && s.dx * toward_x + s.dy * toward_y < 0;
    };
    click(walk_x, walk_y);
    Shift plates, marks;
    auto walked = wait_for_screen(
        "walking",
        [&](const Rgb8Image& s) {
            plates = common_shift(plates_before, cells_of(s, kWorldArea, npc_plate, kMinimapPanel));
            marks = common_shift(marks_before, cells_of(s, kMinimapView, npc_plate));
            return (!plates_before.empty() && against_walk(plates, 24.0, 0.3)) ||
                   (!marks_before.empty() && against_walk(marks, 8.0, 0.5));
        },
        kReactBound);
    std::printf("[play] the plates moved by (%d, %d), %.0f%% of them together; the minimap's marks by (%d, %d), "
                "%.0f%%\n",
                plates.dx, plates.dy, plates.agreement * 100.0, marks.dx, marks.dy, marks.agreement * 100.0);
    ASSERT_TRUE(walked) << "neither the townsfolk's plates nor their minimap marks slid against the walk";
    // The camera trails the hero by a little while it walks.
    EXPECT_TRUE(hero_plate_on(*walked, 40)) << "the hero's plate left the middle of the screen";

    // Auto-navigation: a click on the corner minimap, five tiles or so from the hero, sends it
    // there under the "AUTO-NAVIGATION" banner; the walk ends on the clicked cell and takes the
    // banner along.
    const auto banner_up = [](const Rgb8Image& s) { return count_pixels(s, kBannerTitleLeft, gold) >= 300; };
    // The zone's name greets the hero where the banner draws, and the banner waits for it: the
    // notice's title gone, and its last faint frames too. The notice counts at most 0.1 s a frame,
    // so it lasts 42 frames however slow they come; the checked build's frames while the world's
    // pipelines still build are seconds long.
    ASSERT_TRUE(wait_for_screen(
        "zone_notice_gone", [](const Rgb8Image& s) { return count_pixels(s, kZoneNoticeTitle, gold) < 150; },
        2 * kReactBound));
    std::this_thread::sleep_for(1s);
    click(kMinimapHeroX + 12, kMinimapHeroY + 4);
    ASSERT_TRUE(wait_for_screen("auto_navigation", banner_up, kReactBound));
    const auto banner_gone = [](const Rgb8Image& s) {
        return fmt::format("{} gold pixels of the banner's title (fewer than 300 wanted)",
                           count_pixels(s, kBannerTitleLeft, gold));
    };
    const auto arrived = wait_for_screen(
        "auto_navigation_arrived", [&](const Rgb8Image& s) { return !banner_up(s) && hud_drawn(s); }, kWorldBound,
        banner_gone);
    ASSERT_TRUE(arrived);

    // The arrival, to the tile: the minimap's coordinates line shows the tile the hero stands on,
    // and a tile walk stands the hero on its cell's centre, so where the hero stands is known to the
    // half tile. From there a click on the
    // minimap names a cell near the town's blacksmith, some 23 tiles away; a walk that stops a tile
    // short ends on a neighbouring cell and reads another pair.
    const auto start = read_minimap_coordinates(*arrived);
    ASSERT_TRUE(start) << "the minimap's coordinates line reads \"" << readout_text(*arrived) << "\"";
    const MapCell target = kByTheBlacksmith, shown = target;
    const auto pixel = minimap_pixel_for(start->x + 0.5, start->z + 0.5, target);
    ASSERT_TRUE(pixel) << fmt::format("no pixel of the minimap names cell {}, {} from {}, {}", target.x, target.z,
                                      start->x, start->z);
    click(pixel->first, pixel->second);
    ASSERT_TRUE(wait_for_screen("auto_navigation_to_blacksmith", banner_up, kReactBound));
    // Two readings alike with the banner gone: the hero stands.
    const auto stood = [&](const char* name) {
        std::optional<MapCell> last_read;
        return wait_for_screen(
            name,
            [&](const Rgb8Image& s) {
                const auto here = read_minimap_coordinates(s);
                const bool standing = here && here == last_read;
                last_read = here;
                return !banner_up(s) && hud_drawn(s) && standing;
            },
            kWorldBound, banner_gone);
    };
    const auto by_smith = stood("arrived_by_blacksmith");
    ASSERT_TRUE(by_smith);
    const auto there = read_minimap_coordinates(*by_smith);
    std::printf("[play] the minimap read %d, %d before the walk, \"%s\" after it (%d, %d wanted)\n", start->x,
                start->z, readout_text(*by_smith).c_str(), shown.x, shown.z);
    ASSERT_TRUE(there == shown) << "the walk to cell " << target.x << ", " << target.z
                                << " ended where the minimap reads \"" << readout_text(*by_smith) << "\"";

    // The blacksmith stands still; a click on his body under his plate walks the hero up to him and
    // opens his shop. Its potions show their pictures, a red and a blue flask in many colours of
    // shading, where an empty cell of the grid is one flat fill.
    Blob smith;
    ASSERT_TRUE(wait_for_screen(
        "blacksmith_in_view",
        [&](const Rgb8Image& s) {
            smith = find_blob(s, kBlacksmithPlateArea, npc_plate);
            return smith.pixels >= 100 && smith.box.x1 - smith.box.x0 >= 120 && hero_plate_on(s).has_value();
        },
        kReactBound));
    // Left of x 326 the body is clicked above the chat's log box and its grip, which take the
    // clicks over them.
    click(smith.box.cx(), smith.box.cx() < kChatLastRow.x1 ? std::min(smith.box.y1 + 50, kChatLogTop - 14)
                                                           : smith.box.y1 + 50);
    const auto shop = wait_for_screen(
        "blacksmith_shop",
        [](const Rgb8Image& s) {
            return count_pixels(s, kShopHealingPotionCell, hp_red) >= 100 &&
                   count_pixels(s, kShopManaPotionCell, mp_blue) >= 100;
        },
        kWorldBound,
        [](const Rgb8Image& s) {
            return fmt::format("{} red pixels in the healing potion's cell, {} blue in the mana potion's (100 each "
                               "wanted); {} colours in an empty cell",
                               count_pixels(s, kShopHealingPotionCell, hp_red),
                               count_pixels(s, kShopManaPotionCell, mp_blue), distinct_colours(s, kShopEmptyCell));
        });
    ASSERT_TRUE(shop);
    const size_t potion_colours = distinct_colours(*shop, kShopHealingPotionCell);
    const size_t empty_colours = distinct_colours(*shop, kShopEmptyCell);
    std::printf("[play] the blacksmith's plate %zu pixels at x %d-%d; the healing potion's cell %zu colours, an "
                "empty cell %zu\n",
                smith.pixels, smith.box.x0, smith.box.x1, potion_colours, empty_colours);
    EXPECT_GE(potion_colours, 100u) << "the healing potion's cell shows no shaded picture";
    EXPECT_LE(empty_colours, 4u) << "the empty cell is not a flat fill: the grid is not where it was looked for";
    EXPECT_EQ(count_pixels(*shop, kShopEmptyCell, hp_red) + count_pixels(*shop, kShopEmptyCell, mp_blue), 0u);
    // The shop bears the name of the smith the hero talked to.
    EXPECT_TRUE(
        wait_for_text("blacksmith_shop_title", kShopTitle, "Torbik the Blacksmith", kShopTitleText, kReactBound));

    // Its cross closes the shop and the inventory with it: the HUD and the minimap's line again.
    click(kShopCloseCross);
    const auto shop_closed = wait_for_screen(
        "blacksmith_shop_closed",
        [](const Rgb8Image& s) { return hud_drawn(s) && read_minimap_coordinates(s).has_value(); }, kReactBound);
    ASSERT_TRUE(shop_closed);

    // Back to the cell the first auto-navigation ended on, from where the hero walked up to the
    // blacksmith; the spiders' ground east of the town is found on the minimap from there. The hero
    // stands by the blacksmith, not on a cell's centre, so the walk back may end a tile off.
    const auto at_smith = read_minimap_coordinates(*shop_closed);
    ASSERT_TRUE(at_smith);
    const MapCell first_cell = *start;
    const auto back = minimap_pixel_for(at_smith->x + 0.5, at_smith->z + 0.5, first_cell);
    ASSERT_TRUE(back) << fmt::format("no pixel of the minimap names cell {}, {} from {}, {}", first_cell.x,
                                     first_cell.z, at_smith->x, at_smith->z);
    click(back->first, back->second);
    ASSERT_TRUE(wait_for_screen("auto_navigation_back", banner_up, kReactBound));
    const auto back_there = stood("arrived_back");
    ASSERT_TRUE(back_there);
    const auto home = read_minimap_coordinates(*back_there);
    ASSERT_TRUE(home && std::abs(home->x - start->x) <= 1 && std::abs(home->z - start->z) <= 1)
        << "the walk back ended where the minimap reads \"" << readout_text(*back_there) << "\"";

    // The spiders' ground east of the town, by the minimap: a blow of the hero's kills one.
    click(kSpiderGroundOnMinimap);
    ASSERT_TRUE(wait_for_screen("to_the_spiders", banner_up, kReactBound));
    ASSERT_TRUE(wait_for_screen(
        "at_the_spiders", [&](const Rgb8Image& s) { return !banner_up(s) && hud_drawn(s); }, kWorldBound));
    // Two clicks on spiders' bodies, under their bars: each orders one attack on the spider, and the
    // hero walks up and strikes it. The client logs each order, strike and hit, so every click is
    // counted from the client's side: a click lost, or taken twice, while frames are slow is the
    // fault looked for, so a click gets no second try. The client is held still while a spider is
    // found on the screen and clicked: a press picks against the frame the screen shows, so the click
    // meets the spider where the picture has it, and the press comes in a long frame. A spider
    // standing still since a picture taken a frame or more before is clicked first, in case the hold
    // came as a frame was being shown. Holds that find no body to click walk the hero nearer.
    constexpr std::string_view kOrdered = "[Hero] attack ordered on monster ";
    const auto hero_distance = [](const Box& b) { return std::hypot(b.cx() - kScreenCentreX, b.y1 + 90 - 370); };
    const auto segment_started = Clock::now();
    const size_t orders_at_start = log_lines(kOrdered).size();
    int holds = 0, clicks = 0, hits = 0;
    size_t walk_orders = 0;
    // Where the spiders clicked stood: a struck one is not taken again, in case a slow driver's
    // screen still shows its bar whole at the next hold.
    std::vector<Box> clicked_bars;
    const auto at_clicked = [&](const Box& b) {
        return std::any_of(clicked_bars.begin(), clicked_bars.end(), [&](const Box& c) {
            return std::abs(c.x0 - b.x0) <= 4 && std::abs(c.y0 - b.y0) <= 4;
        });
    };
    while (clicks < 2 && holds < 8) {
        ++holds;
        auto earlier = capture();
        ASSERT_TRUE(earlier) << error_text(earlier.error());
        std::this_thread::sleep_for(500ms * kTimeScale);
        hold_client();
        auto held = capture();
        if (!held) resume_client();
        ASSERT_TRUE(held) << error_text(held.error());
        const std::vector<Box> before = monster_bars(*held);
        const std::vector<Box> standing = standing_bars(monster_bars(*earlier), before);
        std::printf("[play] hold %d: the spiders' bars (fill width x height at x, y):%s; standing still:%s\n", holds,
                    describe_bars(before).c_str(), describe_bars(standing).c_str());
        save("spider_held", *held);
        // The spider nearest the hero whose body shows under its bar, one standing still first.
        std::vector<Box> candidates = before;
        const auto stands = [&](const Box& x) {
            return std::any_of(standing.begin(), standing.end(), [&](const Box& y) { return y.x0 == x.x0 && y.y0 == x.y0; });
        };
        std::sort(candidates.begin(), candidates.end(), [&](const Box& a, const Box& b) {
            if (stands(a) != stands(b)) return stands(a);
            return hero_distance(a) < hero_distance(b);
        });
        std::optional<std::pair<int, int>> body;
        bool clicked_standing = false;
        for (const Box& bar : candidates) {
            if (!one_full_bar(bar) || at_clicked(bar) || !(body = spider_body_under(*held, bar))) continue;
            clicked_standing = stands(bar);
            clicked_bars.push_back(bar);
            break;
        }
        if (!body) {
            // The spiders may all stand by the panels or the view's edge: the hero walks halfway to
            // the nearest, by a click on the ground clear of the panels.
            const std::vector<Box> anywhere = monster_bars(*held, false);
            resume_client();
            if (anywhere.empty()) {
                std::printf("[play] no spider's body under a bar\n");
            } else {
                const Box nearest = *std::min_element(anywhere.begin(), anywhere.end(), [&](const Box& a, const Box& b) {
                    return hero_distance(a) < hero_distance(b);
                });
                const int x = std::clamp((kScreenCentreX + nearest.cx()) / 2, at720::kWorldArea.x0 + 40,
                                         at720::kMinimapPanel.x0 - 40);
                const int y = std::clamp((370 + nearest.y1 + 90) / 2, at720::kBattlePassBottom + 40,
                                         at720::kWorldArea.y1 - 40);
                std::printf("[play] no spider's body under a whole bar; the nearest bar at (%d, %d): a walk by a click on "
                            "(%d, %d)\n",
                            nearest.cx(), nearest.cy(), x, y);
                // The ground at a spider's feet orders an attack on it: a walk click gives at most one.
                const size_t orders_before_walk = log_lines(kOrdered).size();
                click(x, y);
                std::this_thread::sleep_for(2s * kTimeScale);
                const size_t walk_gave = log_lines(kOrdered).size() - orders_before_walk;
                EXPECT_LE(walk_gave, 1u) << "a walk click gave " << walk_gave << " attack orders\n" << log();
                walk_orders += walk_gave;
                continue;
            }
            std::this_thread::sleep_for(2s * kTimeScale);
            continue;
        }
        const size_t orders_before = log_lines(kOrdered).size();
        const size_t hero_lines_before = log_lines("[Hero] ").size();
        click_while_held(body->first, body->second);
        ++clicks;
        // The click's order, then a hit on the ordered spider: the hero walks up to it first.
        std::string id;
        const bool ordered = wait_until(
            [&] {
                const auto orders = log_lines(kOrdered);
                if (orders.size() <= orders_before) return false;
                const std::string& line = orders[orders_before];
                id = line.substr(line.find(kOrdered) + kOrdered.size());
                return true;
            },
            kReactBound);
        const std::string hit_line = "[Hero] hit on monster " + id + ":";
        const auto hit_since_click = [&] {
            const auto lines = log_lines("[Hero] ");
            return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(hero_lines_before, lines.size())),
                               lines.end(), [&](const std::string& l) { return l.find(hit_line) != std::string::npos; });
        };
        const bool hit = ordered && wait_until(hit_since_click, kWorldBound);
        if (hit) {
            ++hits;
            // Let the picture catch up with the blow before the next hold looks for a spider.
            const Box struck = clicked_bars.back();
            wait_until(
                [&] {
                    auto s = capture();
                    if (!s) return false;
                    const auto bars = monster_bars(*s);
                    return std::none_of(bars.begin(), bars.end(), [&](const Box& b) {
                        return one_full_bar(b) && std::abs(b.x0 - struck.x0) <= 4 && std::abs(b.y0 - struck.y0) <= 4;
                    });
                },
                kReactBound);
            if (auto s = capture()) save("spider_struck", *s);
        }
        const size_t orders = log_lines(kOrdered).size() - orders_before;
        std::printf("[play] click %d on (%d, %d), a spider %s: %zu attack orders%s; %s\n", clicks, body->first,
                    body->second, clicked_standing ? "standing still" : "that moved", orders,
                    ordered ? (" on monster " + id).c_str() : "", hit ? "the hero hit it" : "no hit");
        ASSERT_TRUE(ordered) << "click " << clicks << " on a spider's body ordered no attack: the click was lost\n"
                             << log();
        EXPECT_EQ(orders, 1u) << "click " << clicks << " on a spider's body gave " << orders << " attack orders\n"
                              << log();
        EXPECT_TRUE(hit) << "the hero never hit monster " << id << ", ordered by click " << clicks << "\n" << log();
    }
    std::printf("[play] %d clicks on spiders in %d holds gave %zu attack orders (%zu more by walk clicks) and %d hits, "
                "%.1f s\n",
                clicks, holds, log_lines(kOrdered).size() - orders_at_start - walk_orders, walk_orders, hits,
                std::chrono::duration<double>(Clock::now() - segment_started).count());
    ASSERT_GE(clicks, 1) << "no spider's body to click in " << holds << " holds\n" << log();
    EXPECT_EQ(log_lines(kOrdered).size() - orders_at_start, static_cast<size_t>(clicks) + walk_orders) << log();

    const auto status = quit_through_game_menu();
    ASSERT_TRUE(status);
    EXPECT_EQ(*status, 0) << log();
    EXPECT_TRUE(boxes_shown().empty()) << log();
    EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport);
    expect_no_validation_message();
    // A run on another driver must have been played on it, not on the machine's default one.
    if (const char* adapter = std::getenv("ZO_E2E_ADAPTER"); adapter && *adapter) {
        const auto lines = log_lines("[GPU] adapter ");
        ASSERT_FALSE(lines.empty()) << log();
        EXPECT_NE(lines.front().find(adapter), std::string::npos) << "played on: " << lines.front();
    }
}

}  // namespace
}  // namespace zo::e2e
