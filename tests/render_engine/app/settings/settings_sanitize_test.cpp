#include "render_engine/app/settings/settings_sanitize.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/secret_store.h"
#include "render_engine/app/settings/settings_options.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

// The old LOW profile as earlier versions saved it.
ClientSettingsConfig old_low_profile() {
    ClientSettingsConfig s;
    s.low_preset_v2_migrated = false;
    s.aa_mode = 0;
    s.scale_idx = 3;
    s.msaa_mode = 0;
    s.world_lod_quality = 0;
    s.foliage_quality = 0;
    s.water_quality = 0;
    s.shadow_quality = 0;
    s.ao_quality = 0;
    s.ssr_quality = 0;
    s.volumetric_fog_quality = 0;
    s.ssrtgi_enabled = false;
    s.contact_shadows = false;
    s.skin_sss_quality = 2;
    s.bloom_mode = 3;
    return s;
}

TEST(SettingsSanitize, ClampsRangesAndFoldsRetiredValues) {
    struct Case {
        const char* name;
        void (*set)(ClientSettingsConfig&);
        bool (*check)(const ClientSettingsConfig&);
    };
    const Case cases[] = {
        {"aa 4 -> 0", [](auto& s) { s.aa_mode = 4; }, [](const auto& s) { return s.aa_mode == 0; }},
        {"aa 9 -> 5", [](auto& s) { s.aa_mode = 9; }, [](const auto& s) { return s.aa_mode == 5; }},
        {"aa 5 kept", [](auto& s) { s.aa_mode = 5; }, [](const auto& s) { return s.aa_mode == 5; }},
        {"contrast 60 -> 80", [](auto& s) { s.contrast_pct = 60; }, [](const auto& s) { return s.contrast_pct == 80; }},
        {"contrast 200 -> 125", [](auto& s) { s.contrast_pct = 200; },
         [](const auto& s) { return s.contrast_pct == 125; }},
        {"gamma 300 -> 260", [](auto& s) { s.gamma_x100 = 300; }, [](const auto& s) { return s.gamma_x100 == 260; }},
        {"gamma 0 -> 180", [](auto& s) { s.gamma_x100 = 0; }, [](const auto& s) { return s.gamma_x100 == 180; }},
        {"chat 5 -> 13", [](auto& s) { s.chat_visible_lines = 5; },
         [](const auto& s) { return s.chat_visible_lines == 13; }},
        {"chat 500 -> 140", [](auto& s) { s.chat_visible_lines = 500; },
         [](const auto& s) { return s.chat_visible_lines == 140; }},
        {"cards 0 -> 1", [](auto& s) { s.quest_tracker_visible_cards = 0; },
         [](const auto& s) { return s.quest_tracker_visible_cards == 1; }},
        {"cards 20 -> 14", [](auto& s) { s.quest_tracker_visible_cards = 20; },
         [](const auto& s) { return s.quest_tracker_visible_cards == 14; }},
        {"cards 14 kept", [](auto& s) { s.quest_tracker_visible_cards = 14; },
         [](const auto& s) { return s.quest_tracker_visible_cards == 14; }},
        {"cards UINT64_MAX -> 14", [](auto& s) { s.quest_tracker_visible_cards = UINT64_MAX; },
         [](const auto& s) { return s.quest_tracker_visible_cards == 14; }},
        {"brightness -50 -> -10", [](auto& s) { s.brightness_ev_steps = -50; },
         [](const auto& s) { return s.brightness_ev_steps == -10; }},
        {"brightness 127 -> 10", [](auto& s) { s.brightness_ev_steps = 127; },
         [](const auto& s) { return s.brightness_ev_steps == 10; }},
        {"window 9 -> 2", [](auto& s) { s.window_mode = 9; }, [](const auto& s) { return s.window_mode == 2; }},
        {"time of day 255 -> 4", [](auto& s) { s.time_of_day_override = 255; },
         [](const auto& s) { return s.time_of_day_override == 4; }},
        {"volume 101 -> 100", [](auto& s) { s.music_vol = 101; }, [](const auto& s) { return s.music_vol == 100; }},
        {"sharpness 255 -> 100", [](auto& s) { s.rcas_sharpness_pct = 255; },
         [](const auto& s) { return s.rcas_sharpness_pct == 100; }},
        {"emote wheel",
         [](auto& s) { s.emote_wheel_slots = {0, 50, 51, 200, 255, 7, 7, 7}; },
         [](const auto& s) { return s.emote_wheel_slots == std::array<uint8_t, 8>{0, 50, 255, 255, 255, 7, 7, 7}; }},
        {"hotkeys normalised", [](auto& s) { s.hotkeys.guild = " f5 "; },
         [](const auto& s) { return s.hotkeys.guild == "G"; }},
        {"texts untouched", [](auto& s) { s.remembered_login = "  x  "; },
         [](const auto& s) { return s.remembered_login == "  x  "; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClientSettingsConfig s;
        c.set(s);
        settings_sanitize(s);
        EXPECT_TRUE(c.check(s));
    }

    ClientSettingsConfig defaults;
    settings_sanitize(defaults);
    EXPECT_EQ(defaults, ClientSettingsConfig{});
}

template <size_t N>
void expect_sanitiser_keeps_exactly(uint8_t ClientSettingsConfig::*field, const std::array<SettingsOption, N>& options) {
    for (int v = 0; v <= 255; ++v) {
        ClientSettingsConfig s;
        s.*field = static_cast<uint8_t>(v);
        settings_sanitize(s);
        const bool named = std::any_of(options.begin(), options.end(), [v](const auto& o) { return o.value == v; });
        EXPECT_EQ(s.*field == v, named) << "value " << v;
    }
}

TEST(SettingsSanitize, KeepsExactlyTheNamedValues) {
    using S = ClientSettingsConfig;
    expect_sanitiser_keeps_exactly(&S::window_mode, kWindowModeOptions);
    expect_sanitiser_keeps_exactly(&S::resolution_idx, kResolutionOptions);
    expect_sanitiser_keeps_exactly(&S::vsync_mode, kVsyncModeOptions);
    expect_sanitiser_keeps_exactly(&S::fps_limit_idx, kFpsLimitOptions);
    expect_sanitiser_keeps_exactly(&S::drs_target_idx, kDrsTargetOptions);
    expect_sanitiser_keeps_exactly(&S::hdr_peak_nits_idx, kHdrPeakNitsOptions);
    expect_sanitiser_keeps_exactly(&S::graphics_backend, kGraphicsBackendOptions);
    expect_sanitiser_keeps_exactly(&S::bg_fps_saver, kBgFpsSaverOptions);
    expect_sanitiser_keeps_exactly(&S::vfx_density, kVfxDensityOptions);
    expect_sanitiser_keeps_exactly(&S::atmosphere_quality, kAtmosphereQualityOptions);
    expect_sanitiser_keeps_exactly(&S::aa_mode, kAaModeOptions);
    expect_sanitiser_keeps_exactly(&S::scale_idx, kScaleOptions);
    expect_sanitiser_keeps_exactly(&S::msaa_mode, kMsaaModeOptions);
    expect_sanitiser_keeps_exactly(&S::anisotropy_idx, kAnisotropyOptions);
    expect_sanitiser_keeps_exactly(&S::world_lod_quality, kWorldLodQualityOptions);
    expect_sanitiser_keeps_exactly(&S::foliage_quality, kFoliageQualityOptions);
    expect_sanitiser_keeps_exactly(&S::water_quality, kWaterQualityOptions);
    expect_sanitiser_keeps_exactly(&S::skin_sss_quality, kSkinSssQualityOptions);
    expect_sanitiser_keeps_exactly(&S::shadow_quality, kShadowQualityOptions);
    expect_sanitiser_keeps_exactly(&S::ao_quality, kAoQualityOptions);
    expect_sanitiser_keeps_exactly(&S::ssr_quality, kSsrQualityOptions);
    expect_sanitiser_keeps_exactly(&S::volumetric_fog_quality, kVolumetricFogQualityOptions);
    expect_sanitiser_keeps_exactly(&S::tonemap_mode, kTonemapModeOptions);
    expect_sanitiser_keeps_exactly(&S::bloom_mode, kBloomModeOptions);
    expect_sanitiser_keeps_exactly(&S::motion_blur_mode, kMotionBlurModeOptions);
    expect_sanitiser_keeps_exactly(&S::dof_bokeh_mode, kDofBokehModeOptions);
    expect_sanitiser_keeps_exactly(&S::vignette_mode, kVignetteModeOptions);
    expect_sanitiser_keeps_exactly(&S::time_of_day_override, kTimeOfDayOptions);
}

TEST(SettingsSanitize, OldLowProfileGetsTheLowPresetOnce) {
    ClientSettingsConfig s = old_low_profile();
    settings_sanitize(s);
    EXPECT_TRUE(s.low_preset_v2_migrated);
    EXPECT_EQ(s.vfx_density, 1);
    EXPECT_EQ(s.atmosphere_quality, 0);
    EXPECT_EQ(s.aa_mode, 5);
    EXPECT_EQ(s.scale_idx, 4);
    EXPECT_EQ(s.anisotropy_idx, 2);
    EXPECT_EQ(s.skin_sss_quality, 0);
    EXPECT_EQ(s.rcas_sharpness_pct, 90);
    EXPECT_EQ(s.bloom_mode, 0);

    // Already migrated: a profile that matches again is left alone.
    ClientSettingsConfig again = old_low_profile();
    again.low_preset_v2_migrated = true;
    const ClientSettingsConfig before = again;
    settings_sanitize(again);
    EXPECT_EQ(again, before);

    // aa 4 folds to 0 first, so it still counts as the old profile.
    ClientSettingsConfig folded = old_low_profile();
    folded.aa_mode = 4;
    settings_sanitize(folded);
    EXPECT_EQ(folded.aa_mode, 5);

    for (auto tweak : {+[](ClientSettingsConfig& c) { c.shadow_quality = 1; },
                       +[](ClientSettingsConfig& c) { c.contact_shadows = true; },
                       +[](ClientSettingsConfig& c) { c.scale_idx = 4; }}) {
        ClientSettingsConfig other = old_low_profile();
        tweak(other);
        ClientSettingsConfig expected = other;
        expected.low_preset_v2_migrated = true;
        settings_sanitize(other);
        EXPECT_EQ(other, expected) << "only the flag changes";
    }
}

TEST(RememberedCredentials, SealsThePasswordWithAPrivateKey) {
    test::TempDir dir;
    ClientSettingsConfig s;
    settings_remember_credentials(s, " \t name \xE3\x80\x80", "  p\xC3\xA4ss word ", dir.path);
    EXPECT_EQ(s.remembered_login, "name");
    ASSERT_TRUE(s.remembered_password_obf.starts_with("v2:"));
    EXPECT_EQ(s.remembered_password_obf.find_first_not_of("0123456789abcdef", 3), std::string::npos);
    EXPECT_EQ(s.remembered_password_obf.find("p\xC3\xA4ss"), std::string::npos);
    EXPECT_EQ(settings_remembered_password(s, dir.path), "  p\xC3\xA4ss word ");

    struct stat st{};
    ASSERT_EQ(stat((dir.path / kSecretKeyFileName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Another key cannot open it; a changed byte fails to verify.
    test::TempDir other;
    (void)settings_encode_saved_password("x", other.path);
    EXPECT_EQ(settings_decode_saved_password(s.remembered_password_obf, other.path), "");
    std::string tampered = s.remembered_password_obf;
    tampered.back() = tampered.back() == '0' ? '1' : '0';
    EXPECT_EQ(settings_decode_saved_password(tampered, dir.path), "");

    s.remember_login = false;
    EXPECT_EQ(settings_remembered_password(s, dir.path), "");
    settings_remember_credentials(s, "name", "secret", dir.path);
    EXPECT_EQ(s.remembered_login, "");
    EXPECT_EQ(s.remembered_password_obf, "");
}

TEST(RememberedCredentials, WithoutAKeyOnlyTheLoginIsRemembered) {
    test::TempDir dir;
    ClientSettingsConfig s;
    settings_remember_credentials(s, "name", "secret", dir / "missing" / "folder");
    EXPECT_EQ(s.remembered_login, "name");
    EXPECT_EQ(s.remembered_password_obf, "");

    settings_remember_credentials(s, "name", "", dir.path);
    EXPECT_EQ(s.remembered_password_obf, "") << "an empty password has no prefix";
    EXPECT_FALSE(std::filesystem::exists(dir / kSecretKeyFileName)) << "no key is made for nothing";
}

TEST(RememberedCredentials, OlderMaskedFormStillReads) {
    test::TempDir dir;
    const std::string long_password = "0123456789abcdefghijklmn\xE2\x82\xAC!";  // past the 23-byte key
    for (const std::string& password : {std::string("pw"), long_password}) {
        const std::string stored = settings_encode_saved_password_v1(password);
        ASSERT_TRUE(stored.starts_with("v1:"));
        EXPECT_EQ(stored.size(), 3 + 2 * password.size());
        EXPECT_EQ(settings_decode_saved_password(stored, dir.path), password);
        std::string upper = stored;
        for (size_t i = 3; i < upper.size(); ++i) upper[i] = static_cast<char>(std::toupper(upper[i]));
        EXPECT_EQ(settings_decode_saved_password(" \n" + upper + "\t ", dir.path), password);
    }
    const std::string good = settings_encode_saved_password_v1("pw");
    const std::string bad[] = {
        "", "v1:", "v1", good.substr(0, good.size() - 1), "v1:zz" + good.substr(5), good.substr(3),
        "v3:" + good.substr(3), settings_encode_saved_password_v1("\xFF\xFE"), "v2:", "v2:abc", "v2:00",
    };
    for (const auto& stored : bad) {
        SCOPED_TRACE(stored);
        EXPECT_EQ(settings_decode_saved_password(stored, dir.path), "");
    }
}

TEST(RememberedCredentials, UpgradeSealsAnOlderPassword) {
    test::TempDir dir;
    ClientSettingsConfig s;
    s.remembered_password_obf = settings_encode_saved_password_v1("hunter2");
    EXPECT_TRUE(settings_upgrade_saved_password(s, dir.path));
    EXPECT_TRUE(s.remembered_password_obf.starts_with("v2:"));
    EXPECT_EQ(settings_remembered_password(s, dir.path), "hunter2");
    EXPECT_FALSE(settings_upgrade_saved_password(s, dir.path)) << "already sealed";

    s.remembered_password_obf = settings_encode_saved_password_v1("hunter2");
    const std::string v1 = s.remembered_password_obf;
    EXPECT_FALSE(settings_upgrade_saved_password(s, dir / "no" / "key"));
    EXPECT_EQ(s.remembered_password_obf, v1) << "kept when no key can be made";

    s.remembered_password_obf = "v1:0";
    EXPECT_TRUE(settings_upgrade_saved_password(s, dir.path));
    EXPECT_EQ(s.remembered_password_obf, "");
}

}  // namespace
}  // namespace zo
