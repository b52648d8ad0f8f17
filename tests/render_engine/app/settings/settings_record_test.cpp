#include "render_engine/app/settings/settings_record.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

namespace zo {
namespace {

using ::testing::HasSubstr;

// The default record's file text, typed from the member table (not produced by the writer).
constexpr std::string_view kDefaultText = R"({
  "window_mode": 1,
  "resolution_idx": 0,
  "vsync_mode": 0,
  "fps_limit_idx": 0,
  "drs_target_idx": 0,
  "frame_gen_mode": 0,
  "low_latency_mode": true,
  "hdr10_scrgb": false,
  "hdr_peak_nits_idx": 1,
  "brightness_ev_steps": 0,
  "contrast_pct": 100,
  "gamma_x100": 220,
  "graphics_backend": 0,
  "bg_fps_saver": 1,
  "show_fps_hud": false,
  "vfx_density": 2,
  "atmosphere_quality": 2,
  "aa_mode": 0,
  "scale_idx": 3,
  "msaa_mode": 0,
  "anisotropy_idx": 3,
  "world_lod_quality": 1,
  "foliage_quality": 1,
  "water_quality": 1,
  "skin_sss_quality": 1,
  "shadow_quality": 1,
  "ao_quality": 0,
  "ssrtgi_enabled": false,
  "ssr_quality": 0,
  "volumetric_fog_quality": 0,
  "contact_shadows": false,
  "tonemap_mode": 0,
  "rcas_sharpness_pct": 85,
  "bloom_mode": 2,
  "motion_blur_mode": 0,
  "dof_bokeh_mode": 0,
  "vignette_mode": 1,
  "lens_distortion": false,
  "chromatic_aberration": false,
  "film_grain": false,
  "camera_shake": true,
  "time_of_day_override": 0,
  "master_vol": 80,
  "sfx_vol": 85,
  "music_vol": 60,
  "mute_in_bg": true,
  "emote_dance_music": true,
  "other_players_dance_music": true,
  "remember_login": true,
  "remembered_login": "",
  "remembered_password_obf": "",
  "invasion_show_btn_timer": true,
  "invasion_pin_active_hud": true,
  "invasion_banner_alert": true,
  "invasion_pre_alert": true,
  "invasion_sound_alert": true,
  "hotkeys": {
    "skill_slots": [
      "1",
      "2",
      "3",
      "4",
      "5"
    ],
    "potion_slots": [
      "Q",
      "W",
      "E",
      "R",
      "T"
    ],
    "inventory": "I",
    "character": "C",
    "command_panel": "X",
    "battle_pass": "B",
    "quests": "L",
    "item_market": "Y",
    "world_invasions": "N",
    "party_search": "P",
    "guild": "G",
    "jewel_bank": "J",
    "vault": "K",
    "teleport": "M",
    "skill_picker": "S",
    "zo_helper": "H",
    "helper_toggle": "HOME",
    "toggle_minimap": "TAB",
    "pickup_loot": "SPACE",
    "settings": "F8",
    "hotkeys_window": "F7",
    "stronghold": "U",
    "master_tree": "A",
    "friends_mail": "F",
    "hall_of_fame": "O",
    "covenant": "D",
    "wargrounds": "F6",
    "s6_refinery": "V",
    "pvp_cape_toggle": "F3",
    "emotes": "F1",
    "emote_wheel": "Z"
  },
  "tracked_quest_ids": null,
  "quest_tracker_collapsed": false,
  "quest_tracker_this_map_only": false,
  "quest_tracker_visible_cards": 3,
  "low_preset_v2_migrated": true,
  "pinned_hud_shortcuts": [
    "pvp_cape",
    "world_content",
    "party_search",
    "market",
    "stronghold"
  ],
  "emote_wheel_slots": [
    0,
    1,
    2,
    3,
    4,
    5,
    6,
    255
  ],
  "chat_color_strips": true,
  "chat_frame_pinned": false,
  "chat_log_visible": true,
  "chat_post_visible": true,
  "chat_show_items": true,
  "chat_show_zen": true,
  "chat_show_exp": true,
  "chat_show_system": true,
  "chat_visible_lines": 13,
  "cpu_bilinear_upscale": true,
  "cpu_bounce_without_scene_read": true,
  "cpu_glass_without_blur": true,
  "cpu_mastering_at_internal_size": true,
  "cpu_crowd_look": true
})";

// The array form of a pretty object text: top-level member names dropped, brackets for braces.
std::string to_array_form(std::string_view object_text) {
    std::istringstream in{std::string(object_text)};
    std::string out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("  \"", 0) == 0) line = "  " + line.substr(line.find("\": ") + 3);
        out += line + "\n";
    }
    out.front() = '[';
    out.pop_back();
    out.back() = ']';
    return out;
}

ClientSettingsConfig defaults_read_from_old_file() {
    ClientSettingsConfig s;
    s.low_preset_v2_migrated = false;
    return s;
}

TEST(ClientSettingsWriter, DefaultRecordHasTheExactText) {
    const std::string text = client_settings_to_json(ClientSettingsConfig{});
    EXPECT_EQ(text, kDefaultText);
    EXPECT_TRUE(text.starts_with("{\n  \"window_mode\": 1,\n  \"resolution_idx\": 0,"));
    EXPECT_TRUE(text.ends_with("  \"cpu_crowd_look\": true\n}"));
    EXPECT_THAT(text, HasSubstr("\n  \"tracked_quest_ids\": null,\n"));
    EXPECT_THAT(text, HasSubstr("\n    \"guild\": \"G\",\n"));
    EXPECT_THAT(text, HasSubstr("\"skill_slots\": [\n      \"1\",\n"));
    auto back = parse_client_settings(text);
    ASSERT_TRUE(back) << error_text(back.error());
    EXPECT_EQ(*back, ClientSettingsConfig{});
}

TEST(ClientSettingsWriter, NonDefaultRecordRoundTripsByteForByte) {
    ClientSettingsConfig s;
    s.window_mode = 9;  // the reader keeps values the sanitiser would repair
    s.brightness_ev_steps = -10;
    s.gamma_x100 = 65535;
    s.hdr10_scrgb = true;
    s.remember_login = false;
    s.remembered_login = "J\xC3\xB6rg \xE2\x9C\x93 \"quoted\" back\\slash \x01 tab\t nl\n \xF0\x9F\x98\x80";
    s.remembered_password_obf = "v2:00ff";
    s.hotkeys.skill_slots[2] = "NUM3";
    s.hotkeys.guild = "";
    s.tracked_quest_ids = std::vector<uint32_t>{0, 7, 4294967295u};
    s.quest_tracker_visible_cards = UINT64_MAX;
    s.chat_visible_lines = 9007199254740993ull;  // 2^53 + 1: no double could hold it
    s.low_preset_v2_migrated = false;
    s.pinned_hud_shortcuts = {};
    s.emote_wheel_slots = {9, 9, 9, 9, 9, 9, 9, 9};

    const std::string text = client_settings_to_json(s);
    EXPECT_THAT(text, HasSubstr("\"brightness_ev_steps\": -10,"));
    EXPECT_THAT(text, HasSubstr(R"(\"quoted\" back\\slash \u0001 tab\t nl\n )"));
    EXPECT_THAT(text, HasSubstr("J\xC3\xB6rg \xE2\x9C\x93"));
    EXPECT_THAT(text, HasSubstr("\"pinned_hud_shortcuts\": [],"));
    EXPECT_THAT(text, HasSubstr("\"tracked_quest_ids\": [\n    0,\n    7,\n    4294967295\n  ],"));

    auto back = parse_client_settings(text);
    ASSERT_TRUE(back) << error_text(back.error());
    EXPECT_EQ(*back, s);
    EXPECT_EQ(client_settings_to_json(*back), text);

    s.tracked_quest_ids = std::vector<uint32_t>{};
    EXPECT_THAT(client_settings_to_json(s), HasSubstr("\"tracked_quest_ids\": [],"));
    EXPECT_EQ(*parse_client_settings(client_settings_to_json(s)), s);
}

TEST(ClientSettingsWriter, InvalidUtf8IsReplacedSoTheFileStaysReadable) {
    ClientSettingsConfig s;
    s.remembered_login = "a\xFF" "b\xC3";
    const std::string text = client_settings_to_json(s);
    auto back = parse_client_settings(text);
    ASSERT_TRUE(back) << error_text(back.error());
    EXPECT_EQ(back->remembered_login, "a\xEF\xBF\xBD" "b\xEF\xBF\xBD");
}

TEST(ClientSettingsReader, RejectsWrongTypesRangesAndMalformedJson) {
    const char* cases[] = {
        R"({"window_mode": 256})",
        R"({"window_mode": -1})",
        R"({"window_mode": 1.0})",
        R"({"window_mode": 1e2})",
        R"({"window_mode": "1"})",
        R"({"window_mode": true})",
        R"({"window_mode": null})",
        R"({"window_mode": 01})",
        R"({"show_fps_hud": 1})",
        R"({"show_fps_hud": "true"})",
        R"({"brightness_ev_steps": -129})",
        R"({"gamma_x100": 65536})",
        R"({"chat_visible_lines": 18446744073709551616})",
        R"({"chat_visible_lines": -0.5})",
        R"({"remembered_login": null})",
        R"({"emote_wheel_slots": [0, 1, 2, 3, 4, 5, 6]})",
        R"({"emote_wheel_slots": [0, 1, 2, 3, 4, 5, 6, 7, 8]})",
        R"({"emote_wheel_slots": [0, 1, 2, 3, 4, 5, 6, 300]})",
        R"({"tracked_quest_ids": [4294967296]})",
        R"({"tracked_quest_ids": [-1]})",
        R"({"pinned_hud_shortcuts": null})",
        R"({"pinned_hud_shortcuts": ["a", 1]})",
        R"({"window_mode": 1, "window_mode": 1})",
        R"({"window_mode": 1,})",
        R"({"pinned_hud_shortcuts": ["a",]})",
        R"({"hotkeys": {"skill_slots": ["1", "2", "3", "4"]}})",
        R"({"hotkeys": {"guild": null}})",
        R"({"hotkeys": null})",
        R"({"window_mode": 1} x)",
        R"({"window_mode": 1}{})",
        R"({"unknown": [1, 2})",
        R"({"unknown": tru})",
        R"({"unknown": "\x"})",
        R"({"unknown": "\ud800"})",
        R"({"unknown": "\udc00\ud800"})",
        "{\"unknown\": \"raw \x01 control\"}",
        "{\"unknown\": \"bad \xC0\xAF utf8\"}",
        "{\"unknown\": \"\xED\xA0\x80 surrogate\"}",
        R"({"window_mode": 1)",
        R"({"window_mode" 1})",
        R"({window_mode: 1})",
        "",
        "   ",
        "null",
        "7",
        "\xEF\xBB\xBF{}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_client_settings(text));
    }

    std::string too_long = to_array_form(kDefaultText);
    too_long.insert(too_long.size() - 2, ",\n  0");
    EXPECT_FALSE(parse_client_settings(too_long));
}

TEST(ClientSettingsReader, AcceptsEdgeValuesAndSkipsUnknownMembers) {
    struct Case {
        const char* text;
        void (*expect)(const ClientSettingsConfig&);
    };
    const Case cases[] = {
        {R"({"window_mode": 9})", [](const ClientSettingsConfig& s) { EXPECT_EQ(s.window_mode, 9); }},
        {R"({"window_mode": -0})", [](const ClientSettingsConfig& s) { EXPECT_EQ(s.window_mode, 0); }},
        {R"({"brightness_ev_steps": -128})",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s.brightness_ev_steps, -128); }},
        {R"({"gamma_x100": 65535})", [](const ClientSettingsConfig& s) { EXPECT_EQ(s.gamma_x100, 65535); }},
        {R"({"chat_visible_lines": 18446744073709551615})",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s.chat_visible_lines, UINT64_MAX); }},
        // The CPU tier's looks: on unless the file turns one off.
        {R"({"cpu_bilinear_upscale": false, "cpu_glass_without_blur": false})",
         [](const ClientSettingsConfig& s) {
             EXPECT_FALSE(s.cpu_bilinear_upscale);
             EXPECT_TRUE(s.cpu_bounce_without_scene_read);
             EXPECT_FALSE(s.cpu_glass_without_blur);
             EXPECT_TRUE(s.cpu_mastering_at_internal_size);
         }},
        {R"({"cpu_mastering_at_internal_size": false})",
         [](const ClientSettingsConfig& s) {
             EXPECT_FALSE(s.cpu_mastering_at_internal_size);
             EXPECT_TRUE(s.cpu_bilinear_upscale);
         }},
        {R"({"cpu_crowd_look": false})",
         [](const ClientSettingsConfig& s) {
             EXPECT_FALSE(s.cpu_crowd_look);
             EXPECT_TRUE(s.cpu_mastering_at_internal_size);
         }},
        {R"({"tracked_quest_ids": null})",
         [](const ClientSettingsConfig& s) { EXPECT_FALSE(s.tracked_quest_ids.has_value()); }},
        {R"({"tracked_quest_ids": []})",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s.tracked_quest_ids, std::vector<uint32_t>{}); }},
        {R"({"emote_wheel_slots": [9,9,9,9,9,9,9,9]})",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s.emote_wheel_slots, (std::array<uint8_t, 8>{9, 9, 9, 9, 9, 9, 9, 9})); }},
        {R"({"pinned_hud_shortcuts": []})",
         [](const ClientSettingsConfig& s) { EXPECT_TRUE(s.pinned_hud_shortcuts.empty()); }},
        {R"({"Window_Mode": 2, "window_mode ": 2})",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s.window_mode, 1); }},
        {"\t\r\n { \"remembered_login\" \n:\t\"\\u00e9\\ud83d\\ude00\\/\" } \n\t\r",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s.remembered_login, "\xC3\xA9\xF0\x9F\x98\x80/"); }},
        {R"({"x": -1.5e+3, "y": [true, false, null, {"z": "\"\\"}], "low_preset_v2_migrated": true})",
         [](const ClientSettingsConfig& s) { EXPECT_EQ(s, ClientSettingsConfig{}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto s = parse_client_settings(c.text);
        ASSERT_TRUE(s) << error_text(s.error());
        c.expect(*s);
    }
}

TEST(ClientSettingsReader, EmptyFormsGiveDefaultsExceptTheMigrationFlag) {
    for (const char* text : {"{}", "[]", R"({"x":{"a":[1,{"b":[]}]},"Inventory":"Q"})", " [ ] "}) {
        SCOPED_TRACE(text);
        auto s = parse_client_settings(text);
        ASSERT_TRUE(s) << error_text(s.error());
        EXPECT_EQ(*s, defaults_read_from_old_file());
    }
}

TEST(ClientSettingsReader, ArrayFormReadsMembersByPosition) {
    const std::string full = to_array_form(kDefaultText);
    auto all = parse_client_settings(full);
    ASSERT_TRUE(all) << error_text(all.error());
    EXPECT_EQ(*all, ClientSettingsConfig{});

    auto prefix = parse_client_settings(R"([0, 4, 2, 1, 0, 0, false])");
    ASSERT_TRUE(prefix) << error_text(prefix.error());
    ClientSettingsConfig expected = defaults_read_from_old_file();
    expected.window_mode = 0;
    expected.resolution_idx = 4;
    expected.vsync_mode = 2;
    expected.fps_limit_idx = 1;
    expected.low_latency_mode = false;
    EXPECT_EQ(*prefix, expected);

    EXPECT_FALSE(parse_client_settings(R"([0, 4, 2, 1, 0, 0, 1])")) << "element 6 is a flag";
}

TEST(ClientSettingsReader, NestingIsBoundedWithoutExhaustingTheStack) {
    const auto nested = [](size_t levels) {
        return "{\"deep\": " + std::string(levels, '[') + std::string(levels, ']') + "}";
    };
    EXPECT_TRUE(parse_client_settings(nested(kMaxJsonDepth - 1)));
    EXPECT_FALSE(parse_client_settings(nested(kMaxJsonDepth)));
    EXPECT_FALSE(parse_client_settings("{\"deep\": " + std::string(1'000'000, '[')));
}

}  // namespace
}  // namespace zo
