#include "render_engine/app/client_app/render_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zo {
namespace {

RenderConfig derived(const std::function<void(ClientSettingsConfig&)>& change) {
    ClientSettingsConfig s;
    change(s);
    RenderConfig c;
    apply_settings_to_render_config(c, s);
    return c;
}

TEST(RenderConfig, FrameCapsByIndex) {
    struct Case {
        uint8_t index;
        uint32_t fps_cap;
    };
    const Case fps_cases[] = {{0, 0},   {1, 60},  {2, 120}, {3, 144}, {4, 165},
                              {5, 240}, {6, 360}, {7, 360}, {9, 360}, {255, 360}};
    for (const auto& c : fps_cases) {
        SCOPED_TRACE(int(c.index));
        EXPECT_EQ(derived([&](ClientSettingsConfig& s) { s.fps_limit_idx = c.index; }).fps_cap, c.fps_cap);
    }

    const Case bg_cases[] = {{1, 60}, {2, 30}, {3, 15}, {0, 0}, {7, 0}, {255, 0}};
    for (const auto& c : bg_cases) {
        SCOPED_TRACE(int(c.index));
        EXPECT_EQ(derived([&](ClientSettingsConfig& s) { s.bg_fps_saver = c.index; }).bg_fps_cap, c.fps_cap);
    }

    const Case drs_cases[] = {{0, 0}, {1, 60}, {2, 120}, {3, 165}, {4, 165}, {200, 165}};
    for (const auto& c : drs_cases) {
        SCOPED_TRACE(int(c.index));
        EXPECT_EQ(derived([&](ClientSettingsConfig& s) { s.drs_target_idx = c.index; }).drs_target_fps, c.fps_cap);
    }
}

TEST(RenderConfig, FloatStrengthsByMode) {
    struct Case {
        uint8_t mode;
        float bloom, motion_blur, dof, vignette;
    };
    const Case cases[] = {
        {0, 0.0f, 0.0f, 0.0f, 0.0f},
        {1, 0.12f, 0.578f, 0.45f, 0.18f},
        {2, 0.24f, 0.926f, 0.9f, 0.40f},
        {3, 0.38f, 1.389f, 1.35f, 0.68f},
        {9, 0.38f, 1.389f, 1.35f, 0.68f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const RenderConfig r = derived([&](ClientSettingsConfig& s) {
            s.bloom_mode = s.motion_blur_mode = s.dof_bokeh_mode = s.vignette_mode = c.mode;
        });
        EXPECT_FLOAT_EQ(r.bloom_strength, c.bloom);
        EXPECT_FLOAT_EQ(r.motion_blur_strength, c.motion_blur);
        EXPECT_FLOAT_EQ(r.dof_strength, c.dof);
        EXPECT_FLOAT_EQ(r.vignette_strength, c.vignette);
    }

    struct PeakCase {
        uint8_t index;
        float scale;
    };
    const PeakCase peaks[] = {{0, 10.0f}, {1, 12.5f}, {2, 18.75f}, {3, 18.75f}};
    for (const auto& c : peaks) {
        SCOPED_TRACE(int(c.index));
        EXPECT_FLOAT_EQ(derived([&](ClientSettingsConfig& s) { s.hdr_peak_nits_idx = c.index; }).hdr_peak_scale,
                        c.scale);
    }

    const RenderConfig r = derived([](ClientSettingsConfig& s) {
        s.brightness_ev_steps = -20;
        s.contrast_pct = 130;
        s.gamma_x100 = 180;
        s.rcas_sharpness_pct = 40;
        s.lens_distortion = true;
    });
    EXPECT_FLOAT_EQ(r.exposure_ev, -1.0f);
    EXPECT_FLOAT_EQ(r.contrast, 1.3f);
    EXPECT_FLOAT_EQ(r.gamma, 1.8f);
    EXPECT_FLOAT_EQ(r.sharpness, 0.4f);
    EXPECT_FLOAT_EQ(r.lens_distortion_strength, 0.038f);
    EXPECT_FLOAT_EQ(derived([](ClientSettingsConfig&) {}).lens_distortion_strength, 0.0f);
}

// Values that bypassed the sanitiser still fold into what the passes implement.
TEST(RenderConfig, OutOfRangeValuesAreFolded) {
    const RenderConfig r = derived([](ClientSettingsConfig& s) {
        s.graphics_backend = s.window_mode = s.vsync_mode = s.vfx_density = s.atmosphere_quality = 200;
        s.aa_mode = s.scale_idx = s.msaa_mode = s.frame_gen_mode = s.world_lod_quality = 200;
        s.foliage_quality = s.water_quality = s.skin_sss_quality = s.shadow_quality = s.ao_quality = 200;
        s.ssr_quality = s.volumetric_fog_quality = s.tonemap_mode = s.anisotropy_idx = 200;
        s.resolution_idx = 200;
    });
    EXPECT_EQ(r.graphics_backend, 3);
    EXPECT_EQ(r.window_mode, 2);
    EXPECT_EQ(r.resolution_idx, 200);  // kept as stored
    EXPECT_EQ(r.vsync_mode, 2);
    EXPECT_EQ(r.vfx_density, 3);
    EXPECT_EQ(r.atmosphere_quality, 3);
    EXPECT_EQ(r.aa_mode, 5);
    EXPECT_EQ(r.scale_idx, 5u);
    EXPECT_EQ(r.msaa_mode, 3);
    EXPECT_EQ(r.frame_gen_mode, 2);
    EXPECT_EQ(r.world_lod_quality, 2);
    EXPECT_EQ(r.foliage_quality, 3);
    EXPECT_EQ(r.water_quality, 2);
    EXPECT_EQ(r.skin_sss_quality, 2);
    EXPECT_EQ(r.shadow_quality, 2);
    EXPECT_EQ(r.ao_quality, 2);
    EXPECT_EQ(r.ssr_quality, 2);
    EXPECT_EQ(r.volumetric_fog_quality, 2);
    EXPECT_EQ(r.tonemap_mode, 2);
    EXPECT_TRUE(r.tonemap_agx);
    EXPECT_EQ(r.anisotropy, 16);

    const uint16_t levels[] = {1, 2, 4, 8, 16};
    for (uint8_t i = 0; i < 5; ++i) EXPECT_EQ(anisotropy_for_index(i), levels[i]);
    EXPECT_FALSE(derived([](ClientSettingsConfig& s) { s.tonemap_mode = 1; }).tonemap_agx);
}

// Device facts and the dynamic-resolution factor survive a re-derivation, except that turning
// dynamic resolution off resets the factor.
TEST(RenderConfig, LeavesDeviceFactsAndKeepsTheScaleWhileDrsIsOn) {
    RenderConfig c;
    c.msaa_samples = 4;
    c.supported_msaa = kMsaaBit2x | kMsaaBit4x;
    c.bc_textures = true;
    c.backend_in_use = 2;
    c.drs_scale = 0.7f;
    ClientSettingsConfig s;
    s.drs_target_idx = 1;
    apply_settings_to_render_config(c, s);
    EXPECT_EQ(c.msaa_samples, 4u);
    EXPECT_EQ(c.supported_msaa, kMsaaBit2x | kMsaaBit4x);
    EXPECT_TRUE(c.bc_textures);
    EXPECT_EQ(c.backend_in_use, 2);
    EXPECT_FLOAT_EQ(c.drs_scale, 0.7f);

    s.drs_target_idx = 0;
    apply_settings_to_render_config(c, s);
    EXPECT_FLOAT_EQ(c.drs_scale, 1.0f);
}

TEST(RenderConfig, EffectiveRenderScale) {
    struct Case {
        const char* name;
        uint8_t aa_mode;
        size_t scale_idx;
        uint32_t drs_target;
        float drs_scale;
        float expected;
    };
    const Case cases[] = {
        {"aa 2 ignores scale and drs", 2, 0, 60, 0.55f, 1.0f},
        {"aa 5 ignores scale and drs", 5, 5, 60, 0.55f, 1.0f},
        {"table index 0", 0, 0, 0, 0.3f, 0.5f},
        {"table index 1", 0, 1, 0, 1.0f, 0.67f},
        {"table index 2", 0, 2, 0, 1.0f, 0.77f},
        {"table index 3", 0, 3, 0, 1.0f, 0.85f},
        {"table index 4", 3, 4, 0, 1.0f, 1.0f},
        {"table index 5", 1, 5, 0, 1.0f, 1.25f},
        {"index past the table", 0, 99, 0, 1.0f, 1.25f},
        {"drs raised to the floor", 0, 3, 60, 0.55f, 0.5f},
        {"drs inside the range", 0, 4, 60, 0.8f, 0.8f},
        {"drs capped at the top", 0, 5, 165, 2.0f, 1.25f},
        {"drs scale ignored while off", 0, 4, 0, 0.55f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderConfig r;
        r.aa_mode = c.aa_mode;
        r.scale_idx = c.scale_idx;
        r.drs_target_fps = c.drs_target;
        r.drs_scale = c.drs_scale;
        EXPECT_FLOAT_EQ(effective_render_scale(r), c.expected);
    }
}

TEST(RenderConfig, UsableMsaaSamples) {
    struct Case {
        uint8_t msaa_mode;
        uint8_t supported;
        uint32_t expected;
    };
    const uint8_t two_four = kMsaaBit2x | kMsaaBit4x;
    const Case cases[] = {
        {3, two_four, 4},
        {2, two_four, 4},
        {1, two_four, 2},
        {0, two_four, 1},
        {1, kMsaaBit4x | kMsaaBit8x, 1},  // no 2x bit
        {3, kMsaaBit2x | kMsaaBit4x | kMsaaBit8x, 8},
        {3, 0, 1},
        {9, kMsaaBit8x, 1},  // an unknown mode asks for one sample
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.msaa_mode) << " / " << int(c.supported));
        EXPECT_EQ(usable_msaa_samples(msaa_request_for_mode(c.msaa_mode), c.supported), c.expected);
    }
}

TEST(RenderConfig, GpuVendorFromAdapter) {
    struct Case {
        const char* name;
        uint32_t id;
        GpuVendor vendor;
    };
    const Case cases[] = {
        {"NVIDIA GeForce", 0x8086, GpuVendor::Intel},  // the PCI id wins
        {"whatever", 0x10DE, GpuVendor::Nvidia},
        {"whatever", 0x1002, GpuVendor::Amd},
        {"whatever", 0x1022, GpuVendor::Amd},
        {"Radeon Arc", 0x1234, GpuVendor::Amd},
        {"Intel RTX hybrid", 0, GpuVendor::Nvidia},  // "rtx" is looked for first
        {"NVIDIA GeForce RTX 4090", 0, GpuVendor::Nvidia},
        {"AMD Radeon RX 7900", 0, GpuVendor::Amd},
        {"INTEL(R) UHD GRAPHICS", 0, GpuVendor::Intel},
        {"Arc A770", 0, GpuVendor::Intel},
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 0x10005, GpuVendor::Other},
        {"", 0, GpuVendor::Other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(gpu_vendor_from_adapter_name(c.name, c.id), c.vendor);
    }
}

}  // namespace
}  // namespace zo
