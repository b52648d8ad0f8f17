// Frame setup: the character screen, the lighting choice and tints, history reset and jitter, the
// shadow volume, blood splats, the packed word, and frames built from bad camera values.
#include "render_engine/engine/render_passes/frame_setup.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <atomic>
#include <limits>

#include "frame_test_support.h"
#include "tests/support/allocation_counter.h"

namespace zo {
namespace {

using test::FrameEngine;
using test::read_record;

void expect_vec3(glm::vec3 got, glm::vec3 want, float tol) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

GlobalFrameUniforms main_block(FrameEngine& f) {
    return read_record<GlobalFrameUniforms>(f.gpu.device, f.gpu.queue, f->gpu.main_global_ub);
}

TEST(FrameSetup, CharacterScreenPlacesTheStageCameraAndLightsItWithoutMapTint) {
    FrameEngine f;
    f->ui.auth.on_account_screens = true;
    f->ui.auth.logged_in = true;
    f->loaded_map_id = 7;  // a tinted map: the stage ignores its tint
    f->world.map.water_level_y = 1.5f;
    const FramePlan plan = setup_frame(*f, 1920, 1080, 1920, 1080, false);

    const CameraState& c = f->world.camera;
    // (0.688 - 1) x 9.5 x tan 15 x 16/9 = -1.411893; 129.4118 in the text is rounded down.
    expect_vec3(c.target, {129.4119f, 2.879020f, 127.991203f}, 1e-3f);
    expect_vec3(c.desired_target, c.target, 0.0f);
    EXPECT_FLOAT_EQ(c.distance, 9.5f);
    EXPECT_FLOAT_EQ(c.target_distance, 9.5f);
    EXPECT_FLOAT_EQ(c.pitch, 6.2f);
    EXPECT_FLOAT_EQ(c.fov, 30.0f);
    EXPECT_TRUE(plan.studio);
    EXPECT_TRUE(plan.account_screens_over_world);
    ASSERT_TRUE(plan.uploads) << error_text(plan.uploads.error());

    const GlobalFrameUniforms u = main_block(f);
    EXPECT_FLOAT_EQ(u.sun_dir_water_y.w, -500.0f);
    expect_vec3(glm::vec3(u.sun_color_clip_sign), {1.38f, 1.16f, 0.86f}, 1e-6f);
    expect_vec3(glm::vec3(u.fog_color_viewport_w), {0.58f, 0.62f, 0.66f}, 1e-6f);
    expect_vec3(glm::vec3(u.sun_dir_water_y), glm::normalize(glm::vec3(-0.3393051f, 0.6187329f, 0.708549f)), 1e-5f);
    // The focus distance is measured to the stage's centre.
    EXPECT_NEAR(u.fish_count_daylight.w, glm::length(plan.eye - glm::vec3(128.0f, 3.18f, 128.0f)), 1e-4f);

    const auto refl = read_record<GlobalFrameUniforms>(f.gpu.device, f.gpu.queue, f->gpu.refl_global_ub);
    EXPECT_FLOAT_EQ(refl.camera_pos_time.y, 2.0f * 1.5f - plan.eye.y);
    EXPECT_FLOAT_EQ(refl.sun_color_clip_sign.w, 1.0f);
    const auto shadow = read_record<GlobalFrameUniforms>(f.gpu.device, f.gpu.queue, f->gpu.shadow_global_ub);
    EXPECT_EQ(std::memcmp(&shadow.view_proj, &u.light_view_proj, sizeof(glm::mat4)), 0);
}

TEST(FrameSetup, LightingFollowsOverrideClockAndTints) {
    const auto blend = [](uint8_t from, uint8_t to, float e) {
        const float u = e * e * (3.0f - 2.0f * e);
        return lighting_keyframe(from).sun_color * (1.0f - u) + lighting_keyframe(to).sun_color * u;
    };
    struct Case {
        const char* name;
        uint8_t override_value;
        int hour, minute;
        glm::vec3 sun;
    };
    const Case cases[] = {
        // Dawn (0.95, 0.722, 0.57) and noon (1.28, 1.2288, 1.1264) halfway.
        {"09:15 dawn to noon", 255, 9, 15, {1.115f, 0.9754f, 0.8482f}},
        {"00:30 dusk to night", 255, 0, 30, blend(2, 3, 5.5f / 6.0f)},
        {"override noon", 1, 0, 30, {1.28f, 1.2288f, 1.1264f}},
        {"override night", 3, 12, 0, {0.253f, 0.319f, 0.506f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightingInputs in;
        in.time_override = c.override_value;
        in.local_time.hour = c.hour;
        in.local_time.minute = c.minute;
        const LightingChoice l = choose_frame_lighting(in);
        expect_vec3(l.light.sun_color, c.sun, 1e-4f);
        EXPECT_FALSE(l.studio);
    }
}

TEST(FrameSetup, InvasionTintOnlyOnItsMapInTheMainWorld) {
    LightingInputs base;
    base.time_override = 1;
    base.loaded_map = 24;
    base.invasion = {24, 1};
    const DayLighting plain = [&] {
        LightingInputs in = base;
        in.invasion.active = 0;
        return choose_frame_lighting(in).light;
    }();
    struct Case {
        const char* name;
        int32_t invasion_map;
        uint32_t instance;
        bool capture_studio;
        bool tinted;
    };
    const Case cases[] = {
        {"matching map", 24, 0, false, true},
        {"other map", 25, 0, false, false},
        {"instance 1", 24, 1, false, false},
        {"capture studio on the character screen", 24, 0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LightingInputs in = base;
        in.invasion.map_id = c.invasion_map;
        in.map_instance = c.instance;
        if (c.capture_studio) {
            in.capture_studio = true;
            in.account_screens = true;
            in.logged_in = true;
        }
        const LightingChoice l = choose_frame_lighting(in);
        if (c.tinted) {
            EXPECT_GE(l.light.torch_boost, 1.95f);
            expect_vec3(l.light.sun_color, 0.2f * plain.sun_color + glm::vec3(1.248f, 0.176f, 0.152f), 1e-5f);
            expect_vec3(l.light.fog_color, 0.18f * plain.fog_color + glm::vec3(0.0861f, 0.01148f, 0.01476f), 1e-6f);
        } else if (!c.capture_studio) {
            expect_vec3(l.light.sun_color, plain.sun_color, 0.0f);
            EXPECT_FLOAT_EQ(l.light.torch_boost, plain.torch_boost);
        } else {
            EXPECT_TRUE(l.studio);
            EXPECT_FLOAT_EQ(l.light.torch_boost, 0.0f);
        }
    }
}

TEST(FrameSetup, MapTintsKeepSetOrScale) {
    DayLighting l = lighting_keyframe(1);
    const DayLighting noon = l;
    apply_map_tint(l, 41, false);  // sun and ground kept, sky scaled, fog replaced
    expect_vec3(l.sun_color, noon.sun_color, 0.0f);
    expect_vec3(l.ground_ambient, noon.ground_ambient, 0.0f);
    expect_vec3(l.sky_ambient, 0.52f * noon.sky_ambient + glm::vec3(0.1536f, 0.096f, 0.1152f), 1e-6f);
    expect_vec3(l.fog_color, {0.045f, 0.016f, 0.02f}, 0.0f);

    DayLighting a = noon;
    apply_map_tint(a, 10, false);
    expect_vec3(a.sun_color, {0.72f, 0.8f, 0.94f}, 0.0f);
    DayLighting b = noon;
    apply_map_tint(b, 10, true);  // the studio keeps map 10's own light
    expect_vec3(b.sun_color, noon.sun_color, 0.0f);
}

TEST(FrameSetup, HistoryResetsOnJumpsAndSharpTurns) {
    const glm::vec3 ahead{0.0f, 0.0f, 1.0f};
    const auto turned = [](float deg) {
        return glm::vec3(std::sin(glm::radians(deg)), 0.0f, std::cos(glm::radians(deg)));
    };
    struct Case {
        const char* name;
        bool flag;
        glm::vec3 eye;
        glm::vec3 forward;
        bool reset;
    };
    const Case cases[] = {
        {"still", false, {0, 0, 0}, ahead, false},
        {"flag already set", true, {0, 0, 0}, ahead, true},
        {"moved 13.9", false, {13.9f, 0, 0}, ahead, false},
        {"moved 15", false, {15, 0, 0}, ahead, true},
        {"turned 69", false, {0, 0, 0}, turned(69.0f), false},
        {"turned 70", false, {0, 0, 0}, turned(70.0f), true},
        {"NaN eye", false, {std::nanf(""), 0, 0}, ahead, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(history_reset_needed(c.flag, c.eye, {0, 0, 0}, c.forward, ahead), c.reset);
    }
}

TEST(FrameSetup, JitterByModeScaleAndFrame) {
    struct Case {
        const char* name;
        JitterInputs in;
        glm::vec2 jitter;
    };
    const Case cases[] = {
        {"mode 3 even", {3, false, false, 10, 1.0f}, {0.25f, -0.25f}},
        {"mode 3 odd", {3, false, false, 11, 1.0f}, {-0.25f, 0.25f}},
        {"mode 5 off", {5, false, false, 7, 1.0f}, {0.0f, 0.0f}},
        {"reset frame", {0, true, false, 7, 1.0f}, {0.0f, 0.0f}},
        {"spatial upscaler not ready", {1, false, false, 7, 0.77f}, {0.0f, 0.0f}},
        // i = 1: base-2 and base-3 radical inverses 1/2 and 1/3.
        {"mode 0 frame 0", {0, false, false, 0, 1.0f}, {0.0f, -1.0f / 6.0f}},
        // Eight samples at scale 1: frame 9 is i = 2 (1/4, 2/3).
        {"mode 0 frame 9", {0, false, false, 9, 1.0f}, {-0.25f, 2.0f / 3.0f - 0.5f}},
        {"spatial upscaler ready", {1, false, true, 0, 0.77f}, {0.0f, -1.0f / 6.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec2 j = frame_jitter(c.in);
        EXPECT_NEAR(j.x, c.jitter.x, 1e-6f);
        EXPECT_NEAR(j.y, c.jitter.y, 1e-6f);
    }
    EXPECT_EQ(halton_sample_count(0.5f), 32u);
    EXPECT_EQ(halton_sample_count(0.77f), 14u);
    EXPECT_EQ(halton_sample_count(1.0f), 8u);
    EXPECT_EQ(halton_sample_count(1.25f), 8u);
    EXPECT_EQ(halton_sample_count(0.1f), 32u);  // the squared scale counts as at least 0.25
}

TEST(FrameSetup, ShadowVolumeSizeAndTexelSnapping) {
    EXPECT_FLOAT_EQ(shadow_half_extent(false, 30.0f), 34.0f);
    EXPECT_FLOAT_EQ(shadow_half_extent(false, 5.0f), 18.0f);
    EXPECT_FLOAT_EQ(shadow_half_extent(false, 12.0f), 1.18f * 12.0f + 5.0f);
    EXPECT_FLOAT_EQ(shadow_half_extent(true, 30.0f), 14.0f);

    // Wherever the centre lies, a fixed world point falls at the same place within its shadow
    // texel: the volume moves by whole texels only, so the shadow's edges do not swim.
    const glm::vec3 sun = glm::normalize(glm::vec3(0.3f, 0.7f, -0.5f));
    const float e = 20.0f;
    const float texel = 2.0f * e / 2048.0f;
    const auto texels = [&](glm::vec3 centre) {
        const glm::vec4 q = snapped_light_view_projection(centre, sun, e, 2048) * glm::vec4(10.0f, 0.0f, 10.0f, 1.0f);
        return glm::vec2(q.x, q.y) * (e / texel);
    };
    const glm::vec3 c{100.3f, 2.0f, 90.7f};
    const glm::vec2 base = texels(c);
    for (glm::vec3 step : {glm::vec3(0.37f * texel, 0, 0), glm::vec3(0, 0, 1.61f * texel), glm::vec3(3.3f, 0.2f, -7.9f)}) {
        const glm::vec2 d = texels(c + step) - base;
        EXPECT_NEAR(d.x - std::round(d.x), 0.0f, 0.02f);
        EXPECT_NEAR(d.y - std::round(d.y), 0.0f, 0.02f);
    }
    // A sun straight overhead still gives a usable matrix.
    const glm::mat4 up = snapped_light_view_projection(c, {0, 1, 0}, 20.0f, 2048);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(std::isfinite(up[i / 4][i % 4]));
}

BloodPool pool(float x, float z, float radius, float age = 0.0f, float life = 16.5f) {
    BloodPool p;
    p.position = {x, 0.0f, z};
    p.radius = radius;
    p.age = age;
    p.life = life;
    p.merges = 0.0f;
    return p;
}

TEST(FrameSetup, BloodSplatsKeepTheBestPoolsInListOrderOnTies) {
    std::vector<BloodCandidate> scratch;
    const BloodSplats none = select_blood_splats({}, {12.0f, 34.0f}, scratch);
    EXPECT_EQ(none.meta, glm::vec4(0.0f, 12.0f, 34.0f, 0.0f));
    for (const glm::vec4& s : none.splats) EXPECT_EQ(s, glm::vec4(0.0f));

    // 40 pools: eight weak ones at the front, then 32 of equal strength; too small or faded ones
    // never count.
    std::vector<BloodPool> pools;
    for (int i = 0; i < 8; ++i) pools.push_back(pool(static_cast<float>(i), 0.0f, 0.05f));
    for (int i = 0; i < 32; ++i) pools.push_back(pool(static_cast<float>(100 + i), 0.0f, 0.3f));
    pools.push_back(pool(0.0f, 0.0f, 0.01f));               // below 0.014
    pools.push_back(pool(0.0f, 0.0f, 0.9f, 16.4f, 16.5f));  // fade (1 - 0.994) x 4 < 0.04
    const BloodSplats b = select_blood_splats(pools, {0.0f, 0.0f}, scratch);
    ASSERT_EQ(b.meta.x, 32.0f);
    for (int i = 0; i < 32; ++i) EXPECT_EQ(b.splats[static_cast<size_t>(i)].x, static_cast<float>(100 + i)) << i;
    EXPECT_FLOAT_EQ(b.meta.y, 115.5f);  // mean x of 100..131
    EXPECT_FLOAT_EQ(b.splats[0].z, 0.3f * 1.24f);
    // q = floor(0 x 16) = 0 and a = clamp(1 x 0.64, 0.06, 0.96).
    EXPECT_FLOAT_EQ(b.splats[0].w, 0.64f);
    EXPECT_NEAR(b.meta.w, 15.5f + 0.3f * 1.24f * 1.55f + 0.14f, 1e-4f);

    // The insertion sort below 21 candidates keeps list order on ties too.
    std::vector<BloodPool> few{pool(1, 0, 0.2f), pool(2, 0, 0.4f), pool(3, 0, 0.2f)};
    const BloodSplats f = select_blood_splats(few, {}, scratch);
    EXPECT_EQ(f.splats[0].x, 2.0f);
    EXPECT_EQ(f.splats[1].x, 1.0f);
    EXPECT_EQ(f.splats[2].x, 3.0f);

    // Lifetime 0 counts as 0.1: a pool of age 0.05 is still whole, one of age 1 has faded.
    std::vector<BloodPool> brief{pool(5, 5, 0.2f, 0.05f, 0.0f), pool(6, 6, 0.2f, 1.0f, 0.0f)};
    const BloodSplats z = select_blood_splats(brief, {}, scratch);
    EXPECT_EQ(z.meta.x, 1.0f);
    EXPECT_EQ(z.splats[0].x, 5.0f);
}

TEST(FrameSetup, PackedWordAndShrinkingZone) {
    EXPECT_EQ(pack_frame_word(3, 2, 7, true), 3u + (2u << 6) + (7u << 8) + (1u << 16));
    EXPECT_EQ(frame_word_map(7, false), 7u);
    EXPECT_EQ(frame_word_map(7, true), 254u);
    EXPECT_EQ(frame_word_map(300, false), 255u);

    // Through a whole frame: three fish, water quality 2 (of 3), map 7, the fast-low profile.
    FrameEngine f;
    f->loaded_map_id = 7;
    f->render_config.water_quality = 3;
    f->render_config.shadow_quality = 0;
    f->render_config.world_lod_quality = 0;
    f->render_config.ao_quality = 0;
    f->world.fauna.fish.resize(3);
    f->world.fauna.fish[1].clockwise = 1;
    f->world.fauna.fish[1].radius = 2.5f;
    setup_frame(*f, 800, 600, 800, 600, false);
    const GlobalFrameUniforms u = main_block(f);
    EXPECT_EQ(u.fish_count_daylight.x, static_cast<float>(3 + (2 << 6) + (7 << 8) + (1 << 16)));
    EXPECT_FLOAT_EQ(u.fish_wakes[1].w, -2.5f);
    EXPECT_EQ(u.fish_wakes[3], glm::vec4(0.0f));
    f->frame_setup.capture_studio = true;
    setup_frame(*f, 800, 600, 800, 600, false);
    EXPECT_EQ((static_cast<uint32_t>(main_block(f).fish_count_daylight.x) >> 8) & 255u, 254u);

    RoyaleRing ring{{10.0f, 20.0f}, 30.0f, 15.0f};
    CollapseRing collapse{1, {1.0f, 2.0f}, 3.0f};
    EXPECT_EQ(shrinking_zone(95, true, ring, collapse), glm::vec4(10, 20, 30, 15));
    EXPECT_EQ(shrinking_zone(94, true, ring, collapse), glm::vec4(1, 2, 3, 0));
    EXPECT_EQ(shrinking_zone(94, true, ring, {}), glm::vec4(0.0f));
}

TEST(FrameSetup, BadCameraValuesNeverReachTheUniformBlocks) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        void (*spoil)(CameraState&, float, float);
    };
    const Case cases[] = {
        {"NaN pitch and yaw", [](CameraState& c, float n, float) { c.pitch = c.yaw = n; }},
        {"infinite target", [](CameraState& c, float, float i) { c.target = c.desired_target = {i, 0, -i}; }},
        {"aspect 0", [](CameraState& c, float, float) { c.aspect = 0.0f; }},
        {"NaN distance and near plane", [](CameraState& c, float n, float) { c.distance = c.near_plane = n; }},
        {"zero forward", [](CameraState& c, float, float) { c.distance = 0.0f; }},
        {"far equals near", [](CameraState& c, float, float) { c.far_plane = c.near_plane; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameEngine f;
        c.spoil(f->world.camera, nan, inf);
        const FramePlan plan = setup_frame(*f, 800, 600, 0, 600, false);  // render width 0 too
        ASSERT_TRUE(plan.uploads);
        for (gpu::Buffer b : {f->gpu.main_global_ub, f->gpu.shadow_global_ub, f->gpu.refl_global_ub}) {
            const auto u = read_record<GlobalFrameUniforms>(f.gpu.device, f.gpu.queue, b);
            const auto* floats = reinterpret_cast<const float*>(&u);
            for (size_t i = 0; i < sizeof(u) / 4; ++i) ASSERT_TRUE(std::isfinite(floats[i])) << "float " << i;
        }
        const auto post = read_record<PostUniforms>(f.gpu.device, f.gpu.queue, f->gpu.post_ubuf);
        const auto* floats = reinterpret_cast<const float*>(&post);
        for (size_t i = 0; i < sizeof(post) / 4; ++i) ASSERT_TRUE(std::isfinite(floats[i])) << "post float " << i;
    }
}

}  // namespace
}  // namespace zo

namespace zo {
namespace {

// A busy frame's lists: world and wardrobe records over four meshes, particles, blood pools.
void fill_busy_frame(EngineState& e, size_t records) {
    FrameSetupState& fs = e.frame_setup;
    e.assets.meshes_by_id.clear();
    for (size_t m = 0; m < 4; ++m) {
        GpuMesh mesh;
        mesh.pass_bits = m == 3 ? 0x10 : 0x05;
        e.assets.meshes_by_id.push_back(std::make_shared<const GpuMesh>(std::move(mesh)));
    }
    fs.scene_build = nullptr;  // the records below are the frame's scene
    fs.scene.records.clear();
    e.frame_lists.model_draw_slots.resize(std::min(records, kMaxModelDrawSlots));
    for (size_t i = 0; i < records; ++i) {
        MeshDrawRecord r;
        r.mesh_index = static_cast<uint32_t>(i % 4);
        r.draw_slot = static_cast<uint32_t>(i % kMaxModelDrawSlots);
        r.sphere = {100.0f + static_cast<float>(i % 64), 0.0f, 100.0f + static_cast<float>(i / 64 % 64), 1.2f};
        r.casts_shadow = 1;
        fs.scene.records.push_back(r);
    }
    fs.scene.world_mark = records - records / 16;
    e.frame_lists.alpha_particles.assign(2048, VfxInstance{});
    e.frame_lists.additive_particles.assign(8192, VfxInstance{});
    e.world.hero.trail_particles.assign(60, BloodPool{});
    for (size_t i = 0; i < 60; ++i) e.world.hero.trail_particles[i].radius = 0.02f * static_cast<float>(i + 1);
}

// Once the lists have grown to a frame's size, a plan takes them from the last plan: nothing is
// allocated.
TEST(FrameSetup, ASteadyFramesPlanAllocatesNothing) {
    auto engine = std::make_unique<EngineState>();
    EngineState& e = *engine;
    e.reset_temporal_history = false;
    e.ui.auth.on_account_screens = false;
    e.world_ready = true;
    e.ui.wardrobe_open = 1;
    e.ui.wardrobe_rect = {0, 0, 300, 400};
    e.world.camera.target = {120.0f, 0.0f, 120.0f};
    e.world.day_phase_override = 1;  // the wall clock is not this test's business
    FrameUiServices& ui = e.frame_setup.ui_services;
    ui.world_overlay = [](EngineState&, std::vector<UiQuad>& q, float, float) { q.resize(q.size() + 500); };
    ui.draw_ui_frame = [](EngineState&, std::vector<UiQuad>& q, float, float) { q.resize(q.size() + 3000); };
    for (int i = 0; i < 3; ++i) {  // storage grows to the frame's size once
        fill_busy_frame(e, 4096);
        FramePlan plan = setup_frame(e, 1920, 1080, 1632, 918, false);
        keep_frame_plan_lists(e, plan);
    }
    fill_busy_frame(e, 4096);
    test::g_allocations = 0;
    test::g_count_allocations = true;
    FramePlan plan = setup_frame(e, 1920, 1080, 1632, 918, false);
    test::g_count_allocations = false;
    EXPECT_GT(plan.draw_lists[kDrawMainOpaque].size(), 0u);
    EXPECT_GT(plan.draw_lists[kDrawWardrobeOpaque].size(), 0u);
    EXPECT_EQ(test::g_allocations.load(), 0u);
}

}  // namespace
}  // namespace zo
