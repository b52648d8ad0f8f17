// A new player's first session, offline on the sample content: sign in, create a character, enter
// the world, look at the HUD and the hero's plate, open and close the settings window and the world
// map, walk by a click, and quit through the game menu. Each step is read back from the screen;
// the pictures go to test_tmp/e2e_shots/play/.
#include <gtest/gtest.h>

#include "e2e/play_fixture.h"

namespace zo::e2e {
namespace {

// Bounds the product must meet, scaled for a sanitizer build; a world frame on the software GPU
// can take a second or more, so each covers many frames.
constexpr auto kBoot = 240s * kTimeScale;
constexpr auto kReact = 30s * kTimeScale;
constexpr auto kToWorld = 60s * kTimeScale;

constexpr const char* kLogin = "player1";
constexpr const char* kPassword = "secret1";
constexpr const char* kHeroName = "Aldric";

TEST_F(ClientPlay, ANewPlayerSignsInCreatesAHeroEntersWalksAndQuits) {
    stage_offline();
    launch();
    ASSERT_TRUE(wait_until([&] { return log_has("engine state installed"); }, kBoot))
        << "the boot never delivered the engine state\n"
        << log();

    // The login form, once it has faded in over the backdrop.
    using namespace at720;
    ASSERT_TRUE(wait_for_screen("login_form", [](const Rgb8Image& s) { return count_pixels(s, kSignIn, gold) >= 8000; },
                                kReact));
    click(kLoginField);
    type(kLogin);
    click(kPasswordField);
    type(kPassword);
    ASSERT_TRUE(wait_for_screen("login_typed",
                                [](const Rgb8Image& s) { return count_pixels(s, kLoginFieldText, typed_text) >= 20; },
                                kReact));

    click(kSignIn);
    auto list = wait_for_screen(
        "character_list_empty",
        [](const Rgb8Image& s) {
            return count_pixels(s, kSignIn, gold) < 500 && count_pixels(s, kListButton, gold) >= 8000;
        },
        kReact);
    ASSERT_TRUE(list);
    EXPECT_LT(count_pixels(*list, kSlot0Portrait, warm), 200u) << "a portrait in the first slot of a new account";

    click(kListButton);  // CREATE CHARACTER
    ASSERT_TRUE(wait_for_screen("create_form", [](const Rgb8Image& s) { return count_pixels(s, kCreateButton, gold) >= 8000; },
                                kReact));
    // The name field has the focus as the form opens.
    type(kHeroName);
    ASSERT_TRUE(wait_for_screen("create_name_typed",
                                [](const Rgb8Image& s) { return count_pixels(s, kNameFieldText, typed_text) >= 20; },
                                kReact));
    click(kCreateButton);
    auto created = wait_for_screen(
        "character_list_with_hero",
        [](const Rgb8Image& s) {
            return count_pixels(s, kCreateButton, gold) < 500 && count_pixels(s, kListButton, gold) >= 8000 &&
                   count_pixels(s, kSlot0Portrait, warm) >= 200;
        },
        kReact);
    ASSERT_TRUE(created);
    EXPECT_FALSE(hud_drawn(*created));

    // ENTER WORLD: the HUD comes up, and the hero's plate over the middle of the screen.
    click(kListButton);
    auto world = wait_for_screen(
        "world", [](const Rgb8Image& s) { return hud_drawn(s) && hero_plate_on(s).has_value(); }, kToWorld);
    ASSERT_TRUE(world);
    const HudReading hud = read_hud(*world);
    const Blob hero = *hero_plate_on(*world);
    std::printf("[play] HUD frame %zu, HP %zu, MP %zu pixels; hero plate %zu pixels at x %d-%d, y %d-%d\n",
                hud.frame_gold, hud.hp, hud.mp, hero.pixels, hero.box.x0, hero.box.x1, hero.box.y0, hero.box.y1);

    // The settings window over the HUD, closed by its cross; the HUD is drawn again after it.
    click(kSettingsButton);
    ASSERT_TRUE(wait_for_screen("settings_open",
                                [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) >= 1500; },
                                kReact));
    click(kSettingsCloseCross);
    auto after_settings = wait_for_screen(
        "settings_closed",
        [](const Rgb8Image& s) { return count_pixels(s, kSettingsCloseButton, gold) < 500 && hud_drawn(s); }, kReact);
    ASSERT_TRUE(after_settings);
    const HudReading again = read_hud(*after_settings);
    EXPECT_NEAR(static_cast<double>(again.frame_gold), static_cast<double>(hud.frame_gold), hud.frame_gold * 0.05);
    EXPECT_TRUE(hero_plate_on(*after_settings)) << "the hero's plate is gone after the settings window";

    // The world map covers the screen; its CLOSE brings the world back.
    key("m");
    ASSERT_TRUE(wait_for_screen(
        "world_map", [](const Rgb8Image& s) { return count_pixels(s, kMapClose, gold) >= 2000 && !hud_drawn(s); },
        kReact));
    click(kMapClose);
    auto after_map = wait_for_screen("world_map_closed", hud_drawn, kReact);
    ASSERT_TRUE(after_map);

    // A click on open ground: the hero walks there and the camera follows, so the townsfolk's
    // plates slide the other way together, and the hero's plate stays in the middle.
    const Cells plates_before = cells_of(*after_map, kWorldArea, npc_plate);
    ASSERT_FALSE(plates_before.empty()) << "no townsperson's plate near the hero at the start";
    const int walk_x = 900, walk_y = 250;
    // Against the walk: the click lies up and right of the hero.
    const int toward_x = walk_x - kScreenCentreX, toward_y = walk_y - hero.box.cy();
    click(walk_x, walk_y);
    Shift shift;
    auto walked = wait_for_screen(
        "walking",
        [&](const Rgb8Image& s) {
            shift = common_shift(plates_before, cells_of(s, kWorldArea, npc_plate));
            return std::hypot(shift.dx, shift.dy) >= 24.0 && shift.agreement >= 0.3 &&
                   shift.dx * toward_x + shift.dy * toward_y < 0;
        },
        kReact);
    std::printf("[play] the plates moved by (%d, %d), %.0f%% of them together\n", shift.dx, shift.dy,
                shift.agreement * 100.0);
    ASSERT_TRUE(walked) << "the townsfolk's plates did not slide against the walk";
    // The camera trails the hero by a little while it walks.
    EXPECT_TRUE(hero_plate_on(*walked, 40)) << "the hero's plate left the middle of the screen";

    // Escape opens the game menu; its EXIT GAME ends the client cleanly.
    key("Escape");
    ASSERT_TRUE(wait_for_screen("game_menu", [](const Rgb8Image& s) { return count_pixels(s, kMenuShop, gold) >= 6000; },
                                kReact));
    click(kMenuExit);
    const auto status = wait_exit(kReact);
    ASSERT_TRUE(status) << "still running after EXIT GAME\n" << log();
    EXPECT_EQ(*status, 0) << log();
    EXPECT_TRUE(boxes_shown().empty()) << log();
    EXPECT_EQ(read_text_file(run_dir / "crash.txt"), kOldCrashReport);
    expect_no_validation_message();
}

}  // namespace
}  // namespace zo::e2e
