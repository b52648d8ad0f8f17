#include "render_engine/assets/boot_sequence.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(BootSequenceHelper, MapsEachRenderValueToItsSettingIndex) {
    RenderConfig c;
    c.fps_cap = 144;
    c.hdr_peak_scale = 12.5f;  // x 80 = 1,000 nits
    c.contrast = 0.7f;
    c.anisotropy = 16;
    ClientSettingsConfig base;
    base.remembered_login = "kept";
    base.low_preset_v2_migrated = false;
    ClientSettingsConfig s = boot_sequence_helper(c, base);
    EXPECT_EQ(s.fps_limit_idx, 3);
    EXPECT_EQ(s.hdr_peak_nits_idx, 1);
    EXPECT_EQ(s.contrast_pct, 80) << "0.7 rounds to 70 and is held at 80";
    EXPECT_EQ(s.anisotropy_idx, 4);
    EXPECT_EQ(s.remembered_login, "kept");
    EXPECT_TRUE(s.low_preset_v2_migrated);

    struct Case {
        const char* name;
        void (*set)(RenderConfig&);
        bool (*check)(const ClientSettingsConfig&);
    };
    const Case cases[] = {
        {"an uncapped rate off the table", [](RenderConfig& r) { r.fps_cap = 90; },
         [](const ClientSettingsConfig& x) { return x.fps_limit_idx == 0; }},
        {"peak 10 x 80 = 800 nits", [](RenderConfig& r) { r.hdr_peak_scale = 10.0f; },
         [](const ClientSettingsConfig& x) { return x.hdr_peak_nits_idx == 0; }},
        {"peak 1,200 nits is near none: 1", [](RenderConfig& r) { r.hdr_peak_scale = 15.0f; },
         [](const ClientSettingsConfig& x) { return x.hdr_peak_nits_idx == 1; }},
        {"anisotropy 0 counts as 16", [](RenderConfig& r) { r.anisotropy = 0; },
         [](const ClientSettingsConfig& x) { return x.anisotropy_idx == 4; }},
        {"anisotropy 4", [](RenderConfig& r) { r.anisotropy = 4; },
         [](const ClientSettingsConfig& x) { return x.anisotropy_idx == 2; }},
        {"bloom bounds", [](RenderConfig& r) { r.bloom_strength = 0.18f; },
         [](const ClientSettingsConfig& x) { return x.bloom_mode == 2; }},
        {"exposure held at 10 steps", [](RenderConfig& r) { r.exposure_ev = 3.0f; },
         [](const ClientSettingsConfig& x) { return x.brightness_ev_steps == 10; }},
        {"scale index held at 5", [](RenderConfig& r) { r.scale_idx = 9; },
         [](const ClientSettingsConfig& x) { return x.scale_idx == 5; }},
        {"background cap 15", [](RenderConfig& r) { r.bg_fps_cap = 15; },
         [](const ClientSettingsConfig& x) { return x.bg_fps_saver == 3; }},
        {"the CPU tier's looks turned off",
         [](RenderConfig& r) {
             r.cpu_bilinear_upscale = r.cpu_bounce_without_scene_read = r.cpu_glass_without_blur =
                 r.cpu_mastering_at_internal_size = r.cpu_crowd_look = false;
         },
         [](const ClientSettingsConfig& x) {
             return !x.cpu_bilinear_upscale && !x.cpu_bounce_without_scene_read && !x.cpu_glass_without_blur &&
                    !x.cpu_mastering_at_internal_size && !x.cpu_crowd_look;
         }},
    };
    for (const auto& k : cases) {
        RenderConfig r;
        k.set(r);
        EXPECT_TRUE(k.check(boot_sequence_helper(r, base))) << k.name;
    }
}

// Settings turned into a render configuration and back give the same settings: the helper is
// the inverse of the apply step for every value the settings window offers.
TEST(BootSequenceHelper, InvertsTheApplyStep) {
    for (uint8_t step = 0; step < 4; ++step) {
        ClientSettingsConfig s;
        s.fps_limit_idx = static_cast<uint8_t>(step * 2);
        s.drs_target_idx = step;
        s.hdr_peak_nits_idx = static_cast<uint8_t>(step % 3);
        s.bg_fps_saver = step;
        s.bloom_mode = s.motion_blur_mode = s.dof_bokeh_mode = s.vignette_mode = step;
        s.brightness_ev_steps = static_cast<int8_t>(step * 3 - 4);
        s.contrast_pct = static_cast<uint8_t>(80 + step * 15);
        s.gamma_x100 = static_cast<uint16_t>(180 + step * 20);
        s.rcas_sharpness_pct = static_cast<uint8_t>(step * 30);
        s.anisotropy_idx = step;
        s.scale_idx = static_cast<uint8_t>(step + 1);
        s.lens_distortion = step % 2;
        s.water_quality = static_cast<uint8_t>(step % 3);  // 0..2
        s.graphics_backend = step;
        RenderConfig c;
        apply_settings_to_render_config(c, s);
        EXPECT_EQ(boot_sequence_helper(c, s), s) << "step " << int(step);
    }
}

}  // namespace
}  // namespace zo
