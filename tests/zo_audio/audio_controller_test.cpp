#include "zo_audio/audio_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

#include "tests/zo_audio/controller_fixture.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using test::ControllerFixture;
using test::Kind;
using test::of_kind;

constexpr std::string_view kWind = "ambient/VarnethWind.wav";

RemotePlayer dancer(float x, float y, std::string emote = "danceGolden", uint8_t state = 4) {
    RemotePlayer p;
    p.state = state;
    p.emote_name = std::move(emote);
    p.position = {x, 0.0f, y};
    return p;
}

TEST(AudioController, GeneratorIsXorshift13175) {
    // Expected values worked out by hand in Python from the start state 0x9E3779B9.
    AudioDriver driver;
    const uint32_t states[] = {0x510C4619u, 0xE02E553Eu, 0x7BB98F3Au};
    const float draws[] = {0.047944605f, 0.18098819f, 0.72484171f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(audio_rng_next(driver), draws[i]);
        EXPECT_EQ(driver.rng_state, states[i]);
    }
}

TEST(AudioController, MusicAndAmbientByPlace) {
    struct Case {
        uint32_t map;
        float x, y;
        MusicTrack track;
        std::optional<std::string_view> ambient;
    };
    const Case cases[] = {
        {0, 129.5f, 134.5f, 2, std::nullopt},  // the pub's far corner is inside
        {0, 129.6f, 134.5f, 1, kWind},
        {0, 120.0f, 122.9f, 1, kWind},
        {4, 160.0f, 100.0f, 6, "ambient/TowerAmbience.wav"},
        {4, 160.01f, 100.0f, 7, "ambient/TowerAmbience.wav"},
        {4, 100.0f, 89.99f, 7, "ambient/TowerAmbience.wav"},
        {2, 225.0f, 70.0f, 2, std::nullopt},
        {2, 207.0f, 30.0f, 32, std::nullopt},
        {2, 10.0f, 10.0f, 4, kWind},
        {1, 10.0f, 10.0f, 3, "ambient/DungeonAmbience.wav"},
        {9, 10.0f, 10.0f, 3, "ambient/RainLoop.wav"},
        {18, 10.0f, 10.0f, 31, "ambient/ChaosVoid.wav"},
        {37, 10.0f, 10.0f, 17, std::nullopt},
        {81, 10.0f, 10.0f, 30, "ambient/DesertWind.wav"},
        {200, 10.0f, 10.0f, 27, kWind},
        {5, 10.0f, 10.0f, 1, kWind},
        {250, 10.0f, 10.0f, 1, kWind},
        {0, std::numeric_limits<float>::quiet_NaN(), 10.0f, 1, kWind},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " at " << c.x << ", " << c.y);
        ControllerFixture f;
        f.place(c.map, c.x, c.y);
        const auto sent = f.frame();
        const auto music = of_kind(sent, Kind::SetMusic);
        ASSERT_EQ(music.size(), 1u);
        EXPECT_EQ(music[0].track, c.track);
        EXPECT_EQ(f.driver.last_ambient, c.ambient);
        // A fresh driver has no loop, so only a wanted loop is sent.
        EXPECT_EQ(of_kind(sent, Kind::SetAmbient).size(), c.ambient ? 1u : 0u);
    }
}

TEST(AudioController, OnlyChangedStreamsAreSent) {
    ControllerFixture f;
    f.place(0, 129.6f, 134.5f);
    f.frame();
    struct Step {
        uint32_t map;
        float x, y;
        std::vector<Kind> kinds;
        MusicTrack track;
        std::optional<std::string_view> ambient;
    };
    const Step steps[] = {
        {0, 129.5f, 134.5f, {Kind::SetMusic, Kind::SetAmbient}, 2, std::nullopt},  // into the pub
        {0, 129.6f, 134.5f, {Kind::SetMusic, Kind::SetAmbient}, 1, kWind},         // out again
        {2, 10.0f, 10.0f, {Kind::SetMusic}, 4, kWind},                             // same loop path
        {37, 10.0f, 10.0f, {Kind::SetMusic, Kind::SetAmbient}, 17, std::nullopt},
        {38, 10.0f, 10.0f, {Kind::SetMusic}, 18, std::nullopt},
        {250, 10.0f, 10.0f, {Kind::SetMusic, Kind::SetAmbient}, 1, kWind},
        {0, 10.0f, 10.0f, {}, 1, kWind},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "to map " << s.map);
        f.place(s.map, s.x, s.y);
        const auto sent = f.frame();
        std::vector<Kind> kinds;
        for (const auto& c : sent) kinds.push_back(c.kind);
        EXPECT_EQ(kinds, s.kinds);
        for (const auto& c : sent) {
            if (c.kind == Kind::SetMusic) {
                EXPECT_EQ(c.track, s.track);
            }
            if (c.kind == Kind::SetAmbient) {
                EXPECT_EQ(c.path, s.ambient);
            }
        }
    }
}

TEST(AudioController, SteadySceneSendsNothing) {
    ControllerFixture f;
    f.place(0, 140.0f, 100.0f);
    f.world.remote_players.push_back(dancer(143.3f, 102.1f));  // heard, at an uneven distance
    ASSERT_FALSE(f.frame().empty());
    for (int i = 0; i < 100; ++i) ASSERT_TRUE(f.frame().empty()) << "frame " << i;
    // A dancer drifting by a hair stays on the same gain and pan steps.
    f.world.remote_players[0].position.x += 0.001f;
    EXPECT_TRUE(f.frame().empty());
}

TEST(AudioController, VolumesFollowSettingsAndFocus) {
    ControllerFixture f;
    f.frame();
    f.ui.master_vol = 50;
    auto sent = f.frame();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::SetVolumes);
    EXPECT_EQ(sent[0].master, 50);
    EXPECT_EQ(f.driver.settings.master_vol, 50);
    f.driver.focused = 0;
    sent = f.frame();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].focused, 0);
    EXPECT_TRUE(f.frame().empty());
}

TEST(AudioController, AccountScreensSilenceTheWorld) {
    ControllerFixture f;
    f.place(0, 140.0f, 100.0f);
    f.world.remote_players.push_back(dancer(141.0f, 100.0f));
    f.frame();
    ASSERT_TRUE(f.driver.last_dance.present);

    f.ui.account_screens_shown = true;
    f.push_kind(0);
    const float bird = f.driver.bird_timer;
    auto sent = f.frame(0.1f);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0].kind, Kind::SetDance);
    EXPECT_FALSE(sent[0].dance);
    EXPECT_EQ(sent[1].kind, Kind::SetAmbient);
    EXPECT_FALSE(sent[1].path);
    EXPECT_EQ(sent[2].kind, Kind::SetMusic);
    EXPECT_EQ(sent[2].track, 0);
    EXPECT_EQ(sent[3].kind, Kind::PlaySound);  // interface sounds still play
    EXPECT_EQ(sent[3].sound, SoundId::ButtonClick);
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(f.frame(0.1f).empty());
    EXPECT_EQ(f.driver.bird_timer, bird);  // timers paused
    EXPECT_FALSE(f.driver.hero_sample.valid);

    // Back in the world: the map's track, loop and the dance return.
    f.ui.account_screens_shown = false;
    sent = f.frame();
    EXPECT_EQ(of_kind(sent, Kind::SetMusic).size(), 1u);
    EXPECT_EQ(of_kind(sent, Kind::SetAmbient).size(), 1u);
    EXPECT_EQ(of_kind(sent, Kind::SetDance).size(), 1u);
}

TEST(AudioController, DanceChoice) {
    const auto golden = dance_clip_for_emote("danceGolden");
    const auto apt = dance_clip_for_emote("danceApt");
    ASSERT_TRUE(golden && apt);
    struct Case {
        const char* name;
        std::function<void(ControllerFixture&)> setup;
        std::optional<uint8_t> clip;
        float gain;
        float pan;
    };
    const Case cases[] = {
        {"neighbour at 7.75 tiles",
         [](ControllerFixture& f) { f.world.remote_players.push_back(dancer(140.0f + 7.75f, 100.0f)); },
         golden->clip, 0.32212f, 0.5f},
        {"nearest of two, the earlier on a tie",
         [](ControllerFixture& f) {
             f.world.remote_players.push_back(dancer(140.0f, 110.0f, "danceApt"));
             f.world.remote_players.push_back(dancer(140.0f, 104.0f, "danceApt"));
             f.world.remote_players.push_back(dancer(144.0f, 100.0f));
             f.world.remote_players.push_back(dancer(140.0f, 90.0f));
         },
         apt->clip, std::pow(1.0f - 4.0f / 15.5f, 1.45f) * 0.88f, -0.26f},
        {"neighbour at 15.5 tiles",
         [](ControllerFixture& f) { f.world.remote_players.push_back(dancer(140.0f, 115.5f)); }, std::nullopt, 0,
         0},
        {"neighbour not in the emote state",
         [](ControllerFixture& f) { f.world.remote_players.push_back(dancer(141.0f, 100.0f, "danceGolden", 1)); },
         std::nullopt, 0, 0},
        {"dance music off",
         [](ControllerFixture& f) {
             f.ui.emote_dance_music = false;
             f.world.remote_players.push_back(dancer(141.0f, 100.0f));
         },
         std::nullopt, 0, 0},
        {"other players' dances off",
         [](ControllerFixture& f) {
             f.ui.other_players_dance_music = false;
             f.world.remote_players.push_back(dancer(141.0f, 100.0f));
         },
         std::nullopt, 0, 0},
        {"shop preview of the selection",
         [](ControllerFixture& f) {
             f.ui.shop_open = true;
             f.ui.shop_tab = 5;
             f.ui.shop_dance_sel = 21;
             f.world.remote_players.push_back(dancer(141.0f, 100.0f, "danceApt"));
         },
         golden->clip, 1.0f, 0},
        {"shop preview of a selection out of range falls to 21",
         [](ControllerFixture& f) {
             f.ui.shop_open = true;
             f.ui.shop_tab = 5;
             f.ui.shop_dance_sel = 60;
         },
         golden->clip, 1.0f, 0},
        {"shop preview of the hovered dance",
         [](ControllerFixture& f) {
             f.ui.shop_open = true;
             f.ui.shop_tab = 5;
             f.ui.shop_dance_sel = 21;
             f.ui.shop_hover_dance = 3;
         },
         apt->clip, 1.0f, 0},
        {"shop preview of a hovered index past the catalog",
         [](ControllerFixture& f) {
             f.ui.shop_open = true;
             f.ui.shop_tab = 5;
             f.ui.shop_hover_dance = 44;
             f.world.remote_players.push_back(dancer(141.0f, 100.0f));
         },
         std::nullopt, 1.0f, 0},
        {"shop showing the equipped look falls back to the hero",
         [](ControllerFixture& f) {
             f.ui.shop_open = true;
             f.ui.shop_tab = 5;
             f.ui.shop_show_equipped = true;
             f.world.hero.action_state = 4;
             f.world.hero.emote_clip = "danceApt";
         },
         apt->clip, 0.96f, 0},
        {"hero dancing a known dance",
         [](ControllerFixture& f) {
             f.world.hero.action_state = 4;
             f.world.hero.emote_clip = "danceApt";
             f.world.remote_players.push_back(dancer(141.0f, 100.0f));
         },
         apt->clip, 0.96f, 0},
        {"hero dancing an unknown dance silences the neighbours",
         [](ControllerFixture& f) {
             f.world.hero.action_state = 4;
             f.world.hero.emote_clip = "danceNotInTheTable";
             f.world.remote_players.push_back(dancer(141.0f, 100.0f));
         },
         std::nullopt, 0.96f, 0},
        {"hero emote with Dance inside, unknown",
         [](ControllerFixture& f) {
             f.world.hero.action_state = 4;
             f.world.hero.emote_clip = "xDance";
             f.world.remote_players.push_back(dancer(141.0f, 100.0f));
         },
         std::nullopt, 0.96f, 0},
        {"hero waving lets the neighbour be heard",
         [](ControllerFixture& f) {
             f.world.hero.action_state = 4;
             f.world.hero.emote_clip = "wave";
             f.world.remote_players.push_back(dancer(140.0f, 100.0f));
         },
         golden->clip, 0.88f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ControllerFixture f;
        f.place(0, 140.0f, 100.0f);
        c.setup(f);
        const auto dances = of_kind(f.frame(), Kind::SetDance);
        // A fresh driver remembers no dance at gain and pan step 0.
        const bool expect_send = c.clip || std::lround(c.gain * 200) != 0 || std::lround(c.pan * 100) != 0;
        if (!expect_send) {
            EXPECT_TRUE(dances.empty());
        } else {
            ASSERT_EQ(dances.size(), 1u);
            ASSERT_EQ(dances[0].dance.has_value(), c.clip.has_value());
            if (c.clip) {
                EXPECT_EQ(dances[0].dance->clip, *c.clip);
                EXPECT_NEAR(dances[0].dance->gain, c.gain, 1e-4);
                EXPECT_NEAR(dances[0].dance->pan, c.pan, 1e-4);
                const auto looked_up = dance_clip_for_emote(*c.clip == golden->clip ? "danceGolden" : "danceApt");
                EXPECT_EQ(dances[0].dance->clip_seconds, looked_up->clip_seconds);
            }
        }
        EXPECT_EQ(f.driver.last_dance.present, c.clip ? 1 : 0);
        EXPECT_EQ(f.driver.last_dance.gain_step, static_cast<uint16_t>(std::lround(c.gain * 200)));
    }
}

TEST(AudioController, DanceStopsWhenTheDancerLeaves) {
    ControllerFixture f;
    f.world.remote_players.push_back(dancer(141.0f, 100.0f));
    ASSERT_EQ(of_kind(f.frame(), Kind::SetDance).size(), 1u);
    f.world.remote_players.clear();
    const auto sent = f.frame();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].kind, Kind::SetDance);
    EXPECT_FALSE(sent[0].dance);
    EXPECT_TRUE(f.frame().empty());
}

std::vector<int> step_frames(ControllerFixture& f, int frames, float dx, bool flying = false) {
    std::vector<int> out;
    if (flying) {
        f.world.hero.has_wings = 1;
        f.world.hero.wings.resize(1);
    } else {
        f.world.hero.has_wings = 0;
    }
    for (int i = 1; i <= frames; ++i) {
        f.world.hero.position.x += dx;
        for (const auto& c : f.frame())
            if (c.kind == Kind::PlaySound && c.sound >= SoundId::WalkGrass && c.sound <= SoundId::SwimWater) {
                EXPECT_FLOAT_EQ(c.gain, 0.34f);
                out.push_back(i);
            }
    }
    return out;
}

TEST(AudioController, FootstepsEveryStepLength) {
    ControllerFixture f;
    f.place(4, 10.0f, 10.0f);  // stone everywhere, no random draw
    f.frame();
    EXPECT_EQ(step_frames(f, 40, 0.1f), (std::vector<int>{16, 32}));
    // 0.8 tiles walked since the last step; a 3-tile jump plays nothing and forgets them.
    EXPECT_TRUE(step_frames(f, 1, 3.0f).empty());
    EXPECT_EQ(step_frames(f, 16, 0.1f), (std::vector<int>{16}));
    // Flying plays nothing and keeps what was walked.
    step_frames(f, 10, 0.1f);
    EXPECT_TRUE(step_frames(f, 30, 0.1f, true).empty());
    EXPECT_EQ(step_frames(f, 6, 0.1f), (std::vector<int>{6}));
    // Standing still, or creeping below 0.005 tiles a frame, adds nothing.
    EXPECT_TRUE(step_frames(f, 400, 0.004f).empty());
}

TEST(AudioController, FootstepSoundByTile) {
    OxMap grid;
    grid.attributes.assign(256 * 256, 0);
    grid.base_tile_layers.assign(256 * 256, 0);
    auto tile = [&](int x, int y, uint8_t layer, uint8_t attr) {
        grid.base_tile_layers[y * 256 + x] = layer;
        grid.attributes[y * 256 + x] = attr;
    };
    tile(10, 10, 6, 0);
    tile(11, 10, 2, kOxMapSafeZoneBit);
    tile(12, 10, 3, 0);
    tile(13, 10, 9, 0);
    tile(0, 0, 4, kOxMapSafeZoneBit);
    OxMap short_grid;
    short_grid.attributes.assign(10, kOxMapSafeZoneBit);  // row 0 only partly present
    short_grid.base_tile_layers.assign(300, 6);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        uint32_t map;
        float x, y;
        const OxMap* grid;
        SoundId sound;
    };
    const Case cases[] = {
        {7, 11.5f, 10.5f, &grid, SoundId::WalkStone},   // safe zone
        {7, 12.5f, 10.5f, &grid, SoundId::SwimWater},   // elsewhere
        {7, -0.5f, 10.5f, &grid, SoundId::SwimWater},   // off the grid
        {7, 256.0f, 10.5f, &grid, SoundId::SwimWater},
        {197, nan, nan, &grid, SoundId::WalkStone},     // NaN counts as tile (0, 0)
        {7, 5.5f, 0.5f, &short_grid, SoundId::WalkStone},
        {7, 15.5f, 0.5f, &short_grid, SoundId::SwimWater},  // beyond the short attribute grid
        {1, 10.5f, 10.5f, &grid, SoundId::WalkWood},
        {1, 12.5f, 10.5f, &grid, SoundId::WalkStone},
        {2, 10.5f, 10.5f, &grid, SoundId::WalkWood},
        {2, 225.0f, 70.0f, &grid, SoundId::WalkWood},   // map-2 pub
        {2, 207.0f, 30.0f, &grid, SoundId::WalkStone},  // map-2 church
        {2, 11.5f, 10.5f, &grid, SoundId::WalkStone},
        {2, 12.5f, 10.5f, &grid, SoundId::WalkSnow},
        {57, 10.5f, 10.5f, &grid, SoundId::WalkWood},
        {200, 40.5f, 40.5f, &grid, SoundId::WalkSnow},
        {3, 12.5f, 10.5f, &grid, SoundId::WalkStone},
        {6, 1.5f, 1.5f, &grid, SoundId::WalkGrass},
        {6, 11.5f, 10.5f, &grid, SoundId::WalkSoil},
        {6, 12.5f, 10.5f, &grid, SoundId::WalkStone},
        {6, 0.5f, 0.5f, &grid, SoundId::WalkWood},
        {6, 13.5f, 10.5f, &grid, SoundId::WalkStone},   // layer 9
        {6, 300.0f, 0.5f, &grid, SoundId::WalkGrass},   // off the grid: layer 0
        {8, 12.5f, 10.5f, &grid, SoundId::WalkStone},
        {80, 10.5f, 10.5f, &grid, SoundId::WalkSoil},
        {51, 10.5f, 10.5f, &grid, SoundId::WalkWood},
        {193, 13.5f, 10.5f, &grid, SoundId::WalkSnow},
        {39, 10.5f, 10.5f, &grid, SoundId::WalkStone},
        {0, 125.0f, 130.0f, &grid, SoundId::WalkWood},  // map-0 pub
        {0, 140.0f, 140.0f, &grid, SoundId::WalkStone}, // the town square
        {250, 140.0f, 140.0f, &grid, SoundId::WalkStone},
        {250, 125.0f, 130.0f, &grid, SoundId::WalkStone},  // the pub counts on map 0 only
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "map " << c.map << " at " << c.x << ", " << c.y);
        AudioDriver driver;
        EXPECT_EQ(footstep_sound(c.map, c.x, c.y, *c.grid, driver), c.sound);
        EXPECT_EQ(driver.rng_state, AudioDriver{}.rng_state);  // no draw on these rules
    }
    // Where the rule draws: the first draw from the start state is 0.0479.
    AudioDriver driver;
    EXPECT_EQ(footstep_sound(0, 10.0f, 10.0f, grid, driver), SoundId::WalkGrass);
    EXPECT_EQ(footstep_sound(0, 10.0f, 10.0f, grid, driver), SoundId::WalkGrass);  // 0.181
    EXPECT_EQ(footstep_sound(33, 10.0f, 10.0f, grid, driver), SoundId::WalkSoil);  // 0.725
}

TEST(AudioController, WindowAndBannerSounds) {
    ControllerFixture f;
    f.frame();
    auto count = [](const std::vector<AudioCommand>& sent, SoundId sound, float gain) {
        int n = 0;
        for (const auto& c : sent)
            if (c.kind == Kind::PlaySound && c.sound == sound) {
                EXPECT_FLOAT_EQ(c.gain, gain);
                ++n;
            }
        return n;
    };
    f.ui.window_slots = {255, 3};
    EXPECT_EQ(count(f.frame(), SoundId::WindowOpen, 0.72f), 1);
    EXPECT_EQ(count(f.frame(), SoundId::WindowOpen, 0.72f), 0);
    f.ui.window_slots = {0, 7};  // both change: one sound
    EXPECT_EQ(count(f.frame(), SoundId::WindowOpen, 0.72f), 1);
    f.ui.window_slots = {255, 255};  // closing is silent
    EXPECT_EQ(count(f.frame(), SoundId::WindowOpen, 0.72f), 0);

    // Notices shown `gap` seconds apart, counted down by the frame time.
    for (const auto& [gap, banners] : {std::pair{0.2f, 1}, std::pair{0.5f, 2}}) {
        SCOPED_TRACE(gap);
        ControllerFixture g;
        g.frame();
        int heard = 0;
        const float dt = 1.0f / 60.0f;
        const int second_at = static_cast<int>(std::lround(gap / dt));
        for (int i = 0; i < 120; ++i) {
            if (i == 0 || i == second_at) g.ui.centre_notice_time_left = 4.2f;
            heard += count(g.frame(dt), SoundId::TitleBanner, 0.78f);
            g.ui.centre_notice_time_left = std::max(0.0f, g.ui.centre_notice_time_left - dt);
        }
        EXPECT_EQ(heard, banners);
    }
}

TEST(AudioController, AmbientOneShots) {
    auto sounds_in = [](ControllerFixture& f, int frames, SoundId sound) {
        std::vector<AudioCommand> out;
        for (int i = 0; i < frames; ++i)
            for (const auto& c : f.frame(0.1f))
                if (c.kind == Kind::PlaySound && c.sound == sound) out.push_back(c);
        return out;
    };
    auto birds = [](ControllerFixture& f, int frames) {
        int n = 0;
        for (int i = 0; i < frames; ++i)
            for (const auto& c : f.frame(0.1f))
                n += c.kind == Kind::PlaySound && (c.sound == SoundId::VarnethBird1 || c.sound == SoundId::VarnethBird2);
        return n;
    };
    {
        SCOPED_TRACE("the first bird after 6.5 s on a bird map");
        ControllerFixture f;
        f.place(3, 50.0f, 50.0f);
        int first = -1;
        for (int i = 1; i <= 70 && first < 0; ++i)
            for (const auto& c : f.frame(0.1f))
                if (c.kind == Kind::PlaySound && (c.sound == SoundId::VarnethBird1 || c.sound == SoundId::VarnethBird2)) {
                    EXPECT_FLOAT_EQ(c.gain, 0.28f);
                    first = i;
                }
        EXPECT_GE(first, 65);
        EXPECT_LE(first, 66);
        EXPECT_GE(f.driver.bird_timer, 7.5f - 0.2f);
    }
    {
        SCOPED_TRACE("no birds on map 4 or in the map-0 pub, though the timer runs");
        ControllerFixture f;
        f.place(4, 50.0f, 50.0f);
        EXPECT_EQ(birds(f, 100), 0);
        f.place(0, 125.0f, 130.0f);
        EXPECT_EQ(birds(f, 200), 0);
        f.place(0, 140.0f, 100.0f);
        EXPECT_GT(birds(f, 200), 0);
    }
    {
        SCOPED_TRACE("anvil and harp on map 0 at their spots");
        ControllerFixture f;
        f.place(0, 116.5f, 141.5f);
        const auto anvil = sounds_in(f, 35, SoundId::BlacksmithAnvil);
        ASSERT_EQ(anvil.size(), 1u);
        EXPECT_FLOAT_EQ(anvil[0].gain, 0.48f);
        f.place(0, 124.5f, 128.5f);
        const auto harp = sounds_in(f, 20, SoundId::TavernHarp);
        ASSERT_EQ(harp.size(), 1u);
        EXPECT_FLOAT_EQ(harp[0].gain, 0.42f);
    }
    {
        SCOPED_TRACE("no anvil far away or on another map");
        ControllerFixture f;
        f.place(0, 116.5f + 22.0f, 141.5f);
        EXPECT_TRUE(sounds_in(f, 80, SoundId::BlacksmithAnvil).empty());
        f.place(1, 116.5f, 141.5f);
        EXPECT_TRUE(sounds_in(f, 80, SoundId::BlacksmithAnvil).empty());
    }
}

TEST(AudioController, BadNumbersNeverReachTheMixer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = 3.0e38f;
    for (const float bad : {nan, -huge, huge, -5.0f}) {
        SCOPED_TRACE(bad);
        ControllerFixture f;
        f.world.remote_players.push_back(dancer(bad, bad));
        f.world.remote_players.push_back(dancer(140.0f, 101.0f));
        f.push_monster(kSoundEventMonsterDeath, "Agon", {bad, 0.0f, bad});
        std::vector<AudioCommand> all;
        for (int i = 0; i < 5; ++i) {
            auto sent = f.frame(i == 2 ? nan : 0.1f);
            all.insert(all.end(), sent.begin(), sent.end());
        }
        f.place(0, bad, bad);
        f.push_monster(kSoundEventMonsterAttack, "Agon", {140.0f, 0.0f, 100.0f});
        for (int i = 0; i < 80; ++i) {
            auto sent = f.frame(bad);
            all.insert(all.end(), sent.begin(), sent.end());
        }
        test::expect_finite(all);
        EXPECT_TRUE(std::isfinite(f.driver.bird_timer));
        EXPECT_TRUE(std::isfinite(f.driver.step_distance));
    }
}

// A busy frame's events: every kind, monsters near and far, long names that live on the heap.
void queue_busy_events(ControllerFixture& f) {
    const glm::vec3 hero = f.world.hero.position;
    for (int i = 0; i < 48; ++i) {
        const uint8_t kind = static_cast<uint8_t>(i % 25);
        if (kind >= kSoundEventMonsterIdle && kind <= kSoundEventMonsterAttack) {
            f.push_monster(kind, i % 2 ? "BerserkerWarrior" : "BloodyWitchQueen",
                           hero + glm::vec3{static_cast<float>(i % 20), 0.0f, 1.0f}, static_cast<uint8_t>(i % 2));
        } else if (kind == kSoundEventAttack) {
            f.push_attack(i % 3 ? 1 : 0, i % 2 ? -1 : 2);
        } else {
            f.push_kind(kind);
        }
    }
}

TEST(AudioController, BusyFrameAllocatesNothing) {
    ControllerFixture f;
    f.place(0, 60.0f, 60.0f);
    for (int i = 0; i < 200; ++i)
        f.world.remote_players.push_back(dancer(60.0f + static_cast<float>(i % 40), 40.0f + static_cast<float>(i / 5),
                                                i % 4 ? "danceTakeTheL" : "walk", i % 4 ? 4 : 1));
    f.rx.reset();  // sends are refused: what a send costs is the channel's business
    // Warm-up: every cooldown key the busy frames use is in place afterwards.
    for (int i = 0; i < 30; ++i) {
        queue_busy_events(f);
        f.world.hero.position.x += 0.1f;
        f.advance_ms(100);
        f.frame(0.1f);
    }
    size_t allocations = 0;
    for (int i = 0; i < 30; ++i) {
        queue_busy_events(f);
        f.world.hero.position.x += 0.1f;
        f.advance_ms(100);
        f.ui.window_slots[1] = static_cast<uint8_t>(i % 2 ? 255 : 3);
        f.ui.centre_notice_time_left = i % 3 ? 0.0f : 4.2f;
        test::g_allocations = 0;
        test::t_count_allocations = true;
        update_audio_for_frame(f.driver, 0.1f, f.world, f.ui);
        test::t_count_allocations = false;
        allocations += test::g_allocations.load();
        ASSERT_TRUE(f.world.ui_events.empty());
    }
    EXPECT_EQ(allocations, 0u);
}

}  // namespace
}  // namespace zo
