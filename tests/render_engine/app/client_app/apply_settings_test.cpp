#include "render_engine/app/client_app/apply_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render_engine/app/settings/settings_fixture.h"
#include "render_engine/assets/low_detail_mode.h"
#include "render_engine/engine/engine_state.h"
#include "shader_ui/panels/action_dispatcher/helper_actions.h"
#include "shader_ui/panels/input_and_scroll/mouse_drag.h"
#include "shader_ui/panels/input_and_scroll/mouse_input.h"

namespace zo {
namespace {

using gpu::TextureFormat;
using gpu::TextureFormatKind;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A GPU that does what the least bodies do and counts every rebuild that really happens.
struct FakeGpu {
    int render_targets = 0;
    int bind_group_calls = 0;
    int bind_group_rebuilds = 0;
    std::vector<uint32_t> msaa_requests;
    int pipeline_rebuilds = 0;
    int backdrop_rebuilds = 0;
    int minimap_creates = 0;
    uint32_t minimap_map_id = 0;  // the map a new minimap state starts with
    std::set<std::string> low_end_adapters;

    void install(EngineState& e) {
        const GpuRebuildOps real = default_gpu_rebuild_ops();
        e.gpu_ops.create_render_targets = [this, real](const EngineState& s, uint32_t w, uint32_t h) {
            ++render_targets;
            return real.create_render_targets(s, w, h);
        };
        e.gpu_ops.create_global_bind_groups = [this, real](EngineState& s, uint16_t level) {
            ++bind_group_calls;
            const uint16_t before = s.render_config.anisotropy;
            real.create_global_bind_groups(s, level);
            if (s.render_config.anisotropy != before) ++bind_group_rebuilds;
        };
        e.gpu_ops.rebuild_for_msaa_change = [this](EngineState& s, uint32_t samples) {
            msaa_requests.push_back(samples);
            s.render_config.msaa_samples = samples;
            s.reset_temporal_history = true;
        };
        e.gpu_ops.rebuild_pipelines_for_format = [this](EngineState&, TextureFormat, uint32_t) { ++pipeline_rebuilds; };
        e.gpu_ops.rebuild_class_backdrop_pipelines = [this](EngineState&, TextureFormat) { ++backdrop_rebuilds; };
        e.gpu_ops.minimap_create_resources = [this](const EngineState&, TextureFormat) {
            ++minimap_creates;
            MinimapState m;
            m.map_id = minimap_map_id;
            m.npcs = {NpcMarker{"Guard", {7.0f, 8.0f}, 8, minimap_map_id, false}};
            return m;
        };
        e.gpu_ops.is_low_end_gpu = [this](std::string_view name) {
            return low_end_adapters.count(std::string(name)) != 0;
        };
    }

    int rebuilds() const {
        return render_targets + bind_group_rebuilds + int(msaa_requests.size()) + pipeline_rebuilds +
               backdrop_rebuilds + minimap_creates;
    }
};

// An engine at 1920x1080 after boot: settings applied, targets built, history consumed.
struct Engine {
    FakeGpu gpu;
    ManualClock clock_state;
    test::SettingsFixture settings;
    EngineState e;

    Engine() {
        gpu.install(e);
        clock_state.local.hour = 12;
        e.clock = manual_clock(clock_state);
        e.settings_host = settings.host();
        e.adapter_name = "Test Adapter";
        e.render_config.supported_msaa = kMsaaBit2x | kMsaaBit4x;
        e.render_config.msaa_samples = 1;
        apply_settings_to_render_config(e.render_config, e.ui.settings_block.settings);
        e.render_targets = create_render_targets(e, 1920, 1080);
        e.reset_temporal_history = false;
        e.frame_dt = 1.0f / 60.0f;
        e.frame_index = 1;
    }

    // The settings window changed the copy and asked for the frame to apply it.
    void change(const std::function<void(ClientSettingsConfig&)>& edit, float fps = 60.0f) {
        edit(e.ui.settings_block.settings);
        e.ui.settings_block.apply_pending = true;
        apply_settings_changes(e, fps);
    }
};

TEST(ApplySettings, RebuildDecisions) {
    struct Case {
        const char* name;
        std::function<void(ClientSettingsConfig&)> before;
        std::function<void(ClientSettingsConfig&)> edit;
        int targets;
        int bind_groups;
        size_t msaa;
        bool history_reset;
    };
    const auto none = [](ClientSettingsConfig&) {};
    const Case cases[] = {
        {"nothing changed", none, none, 0, 0, 0, false},
        {"water 1 to 2 adds the planar targets", [](auto& s) { s.water_quality = 1; },
         [](auto& s) { s.water_quality = 2; }, 1, 0, 0, true},
        {"water 0 to 1 needs nothing", [](auto& s) { s.water_quality = 0; }, [](auto& s) { s.water_quality = 1; },
         0, 0, 0, false},
        {"water 2 to 1 drops the planar targets", [](auto& s) { s.water_quality = 2; },
         [](auto& s) { s.water_quality = 1; }, 1, 0, 0, true},
        {"ao 1 to 2 resets history only", [](auto& s) { s.ao_quality = 1; }, [](auto& s) { s.ao_quality = 2; }, 0,
         0, 0, true},
        {"ao 0 to 1 adds the AO targets", [](auto& s) { s.ao_quality = 0; }, [](auto& s) { s.ao_quality = 1; }, 1,
         0, 0, true},
        {"ao 0 to 1 with GI already on resets only", [](auto& s) { s.ssrtgi_enabled = true; },
         [](auto& s) { s.ao_quality = 1; }, 0, 0, 0, true},
        {"GI on adds the AO targets", none, [](auto& s) { s.ssrtgi_enabled = true; }, 1, 0, 0, true},
        {"anisotropy alone rebuilds bind groups only", none, [](auto& s) { s.anisotropy_idx = 4; }, 0, 1, 0,
         false},
        {"aa mode 0 to 3 resets history", none, [](auto& s) { s.aa_mode = 3; }, 0, 0, 0, true},
        {"aa mode 0 to 2 changes the scale", none, [](auto& s) { s.aa_mode = 2; }, 1, 0, 0, true},
        {"scale index changes the size", none, [](auto& s) { s.scale_idx = 4; }, 1, 0, 0, true},
        {"8x request on 2x/4x hardware", none, [](auto& s) { s.msaa_mode = 3; }, 0, 0, 1, true},
        {"tonemap alone touches no GPU object", none, [](auto& s) { s.tonemap_mode = 1; }, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        eng.change(c.before);
        eng.gpu = FakeGpu{};
        eng.gpu.install(eng.e);
        eng.e.reset_temporal_history = false;

        eng.change(c.edit);
        EXPECT_EQ(eng.gpu.render_targets, c.targets);
        EXPECT_EQ(eng.gpu.bind_group_calls, 1);  // every applied change offers the level
        EXPECT_EQ(eng.gpu.bind_group_rebuilds, c.bind_groups);
        EXPECT_EQ(eng.gpu.msaa_requests.size(), c.msaa);
        EXPECT_EQ(eng.gpu.pipeline_rebuilds, 0);
        EXPECT_EQ(eng.e.reset_temporal_history, c.history_reset);
        EXPECT_FALSE(eng.e.ui.settings_block.apply_pending);
    }
}

TEST(ApplySettings, MsaaRequestUsesTheBestSupportedCount) {
    struct Case {
        uint8_t msaa_mode;
        uint8_t supported;
        std::vector<uint32_t> requests;
    };
    const Case cases[] = {
        {3, kMsaaBit2x | kMsaaBit4x, {4}},
        {1, kMsaaBit4x, {}},  // 2x unsupported: one sample, as now
        {2, kMsaaBit2x, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.msaa_mode));
        Engine eng;
        eng.e.render_config.supported_msaa = c.supported;
        eng.change([&](auto& s) { s.msaa_mode = c.msaa_mode; });
        EXPECT_EQ(eng.gpu.msaa_requests, c.requests);
    }
}

TEST(ApplySettings, AppliedCopyIsSanitisedAndDerivesTheState) {
    Engine eng;
    low_detail_mode = false;
    eng.e.shadow_map_cleared = true;
    eng.change([](auto& s) {
        s.aa_mode = 4;  // retired: folded to 0
        s.msaa_mode = 77;
        s.fps_limit_idx = 3;
        s.world_lod_quality = 0;
    });
    EXPECT_EQ(eng.e.ui.settings_block.settings.aa_mode, 0);
    EXPECT_EQ(eng.e.ui.settings_block.settings.msaa_mode, 3);
    EXPECT_EQ(eng.e.render_config.fps_cap, 144u);
    EXPECT_FALSE(eng.e.shadow_map_cleared);  // shadows are on by default
    EXPECT_TRUE(low_detail_mode);

    // Shadows off: the passes keep their cleared map.
    eng.e.shadow_map_cleared = true;
    eng.change([](auto& s) { s.shadow_quality = 0; s.world_lod_quality = 1; });
    EXPECT_TRUE(eng.e.shadow_map_cleared);
    EXPECT_FALSE(low_detail_mode);

    eng.change([](auto& s) { s.graphics_backend = 3; });
    EXPECT_TRUE(low_detail_mode);
    eng.change([](auto& s) { s.graphics_backend = 0; });
    EXPECT_FALSE(low_detail_mode);
    eng.gpu.low_end_adapters.insert("Test Adapter");
    eng.change([](auto&) {});
    EXPECT_TRUE(low_detail_mode);
    low_detail_mode = false;
}

TEST(ApplySettings, DynamicResolutionController) {
    Engine eng;
    eng.change([](auto& s) { s.drs_target_idx = 1; });  // target 60
    ASSERT_EQ(eng.e.render_config.drs_target_fps, 60u);
    ASSERT_FLOAT_EQ(eng.e.render_config.drs_scale, 1.0f);
    eng.gpu = FakeGpu{};
    eng.gpu.install(eng.e);

    apply_settings_changes(eng.e, 50.0f);
    EXPECT_FLOAT_EQ(eng.e.render_config.drs_scale, 0.95f);
    EXPECT_FLOAT_EQ(eng.e.drs_countdown, 1.25f);
    EXPECT_EQ(eng.gpu.render_targets, 1);
    EXPECT_TRUE(eng.e.reset_temporal_history);
    EXPECT_EQ(eng.e.ui.settings_block.resolution_summary, "1550x872 -> 1920x1080 (81%)");

    // Held back for 1.25 s, whatever the frame rate says.
    for (int i = 0; i < 74; ++i) apply_settings_changes(eng.e, 20.0f);
    EXPECT_FLOAT_EQ(eng.e.render_config.drs_scale, 0.95f);
    EXPECT_EQ(eng.gpu.render_targets, 1);

    // Past the hold-off, a fast frame rate brings it back.
    for (int i = 0; i < 2; ++i) apply_settings_changes(eng.e, 70.0f);
    EXPECT_FLOAT_EQ(eng.e.render_config.drs_scale, 1.0f);
    EXPECT_EQ(eng.gpu.render_targets, 2);
}

TEST(ApplySettings, DynamicResolutionStaysIdle) {
    struct Case {
        const char* name;
        float fps;
        std::function<void(Engine&)> setup;
    };
    const auto none = [](Engine&) {};
    const Case cases[] = {
        {"58 fps is inside the band", 58.0f, none},
        {"8 fps is too few to judge", 8.0f, none},
        {"3 fps", 3.0f, none},
        {"NaN fps", kNaN, none},
        {"account screens", 30.0f, [](Engine& g) { g.e.ui.auth.on_account_screens = true; }},
        {"aa mode 2 locks the scale", 30.0f, [](Engine& g) { g.e.render_config.aa_mode = 2; }},
        {"aa mode 5 locks the scale", 30.0f, [](Engine& g) { g.e.render_config.aa_mode = 5; }},
        {"dynamic resolution off", 30.0f, [](Engine& g) { g.e.render_config.drs_target_fps = 0; }},
        {"countdown running", 30.0f, [](Engine& g) { g.e.drs_countdown = 0.5f; }},
        {"already at the floor", 30.0f, [](Engine& g) { g.e.render_config.drs_scale = 0.55f; }},
        {"already at the top", 90.0f, none},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        eng.change([](auto& s) { s.drs_target_idx = 1; });
        c.setup(eng);
        eng.gpu = FakeGpu{};
        eng.gpu.install(eng.e);
        const float before = eng.e.render_config.drs_scale;
        apply_settings_changes(eng.e, c.fps);
        EXPECT_EQ(eng.e.render_config.drs_scale, before);
        EXPECT_EQ(eng.gpu.rebuilds(), 0);
    }
}

TEST(ApplySettings, DrsStepsRoundToTwentieths) {
    struct Case {
        float s0;
        float fps;
        float s1;
    };
    const Case cases[] = {
        {0.57f, 30.0f, 0.55f},  // 0.52 rounds to 0.50, held at the floor
        {0.73f, 30.0f, 0.7f},   // 0.68 rounds to 0.70
        {0.98f, 100.0f, 1.0f},  // 1.03 rounds to 1.05, capped at 1.0
        {0.6f, 100.0f, 0.65f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.s0 << " at " << c.fps);
        Engine eng;
        eng.change([](auto& s) { s.drs_target_idx = 1; });
        eng.e.render_config.drs_scale = c.s0;
        apply_settings_changes(eng.e, c.fps);
        EXPECT_FLOAT_EQ(eng.e.render_config.drs_scale, c.s1);
    }
}

// A hitch, or a corrupt frame time, shortens the hold-off by a quarter second at most.
TEST(ApplySettings, DrsCountdownSteps) {
    struct Case {
        float dt;
        float after;
    };
    const Case cases[] = {{0.1f, 0.9f}, {3.0f, 0.75f}, {kInf, 0.75f}, {kNaN, 1.0f}, {-1.0f, 1.0f}, {2.0f, 0.75f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dt);
        Engine eng;
        eng.e.drs_countdown = 1.0f;
        eng.e.frame_dt = c.dt;
        apply_settings_changes(eng.e, 60.0f);
        EXPECT_FLOAT_EQ(eng.e.drs_countdown, c.after);
    }
    Engine eng;
    eng.e.drs_countdown = 0.1f;
    eng.e.frame_dt = 0.25f;
    apply_settings_changes(eng.e, 60.0f);
    EXPECT_EQ(eng.e.drs_countdown, 0.0f);
}

TEST(ApplySettings, InfiniteFpsCountsAsAboveTarget) {
    Engine eng;
    eng.change([](auto& s) { s.drs_target_idx = 1; });
    eng.e.render_config.drs_scale = 0.8f;
    apply_settings_changes(eng.e, kInf);
    EXPECT_FLOAT_EQ(eng.e.render_config.drs_scale, 0.85f);
}

TEST(ApplySettings, DisablingDrsReturnsToFullScale) {
    Engine eng;
    eng.change([](auto& s) { s.drs_target_idx = 1; s.scale_idx = 4; });
    eng.e.render_config.drs_scale = 0.6f;
    eng.e.render_targets = create_render_targets(eng.e, 1920, 1080);
    eng.gpu = FakeGpu{};
    eng.gpu.install(eng.e);
    eng.change([](auto& s) { s.drs_target_idx = 0; });
    EXPECT_FLOAT_EQ(eng.e.render_config.drs_scale, 1.0f);
    EXPECT_EQ(eng.gpu.render_targets, 1);
    EXPECT_EQ(eng.e.render_targets.internal_width, 1920u);
}

TEST(ApplySettings, DayPhaseFromClockOrOverride) {
    struct ClockCase {
        int hour, minute;
        uint8_t phase;
    };
    const ClockCase clock_cases[] = {
        {4, 59, kDayPhaseNight}, {5, 0, kDayPhaseDawn},  {7, 59, kDayPhaseDawn},  {8, 0, kDayPhaseDay},
        {17, 59, kDayPhaseDay},  {18, 0, kDayPhaseDusk}, {20, 59, kDayPhaseDusk}, {21, 0, kDayPhaseNight},
        {0, 0, kDayPhaseNight},  {23, 59, kDayPhaseNight},
    };
    for (const auto& c : clock_cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        Engine eng;
        eng.e.world.day_phase_override = 2;
        eng.clock_state.local.hour = c.hour;
        eng.clock_state.local.minute = c.minute;
        eng.change([](auto& s) { s.time_of_day_override = 0; });
        EXPECT_EQ(eng.e.world.day_phase, c.phase);
        EXPECT_EQ(eng.e.world.day_phase_override, kDayPhaseFollowClock);
    }

    for (uint8_t o = 1; o <= 4; ++o) {
        SCOPED_TRACE(int(o));
        Engine eng;
        eng.clock_state.local.hour = 12;
        eng.change([&](auto& s) { s.time_of_day_override = o; });
        EXPECT_EQ(eng.e.world.day_phase, o - 1);
        EXPECT_EQ(eng.e.world.day_phase_override, o - 1);
    }

    // Nothing moves the phase while no change is applied.
    Engine eng;
    eng.e.world.day_phase = kDayPhaseDusk;
    apply_settings_changes(eng.e, 60.0f);
    EXPECT_EQ(eng.e.world.day_phase, kDayPhaseDusk);
}

TEST(ApplySettings, SaveStatus) {
    {
        Engine eng;
        eng.e.ui.settings_block.settings.master_vol = 17;
        eng.e.ui.settings_block.save_pending = true;
        apply_settings_changes(eng.e, 60.0f);
        EXPECT_EQ(eng.e.ui.settings_block.status_text, kSettingsStatusSaved);
        EXPECT_FALSE(eng.e.ui.settings_block.save_pending);
        const auto loaded = load_client_settings(eng.e.settings_host);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->master_vol, 17);
    }
    {
        // A change and a save in one frame store the sanitised copy.
        Engine eng;
        eng.e.ui.settings_block.save_pending = true;
        eng.change([](auto& s) { s.msaa_mode = 200; });
        EXPECT_EQ(eng.e.ui.settings_block.status_text, kSettingsStatusSaved);
        const auto loaded = load_client_settings(eng.e.settings_host);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->msaa_mode, 3);
    }
    {
        Engine eng;
        eng.settings.read_only.insert(eng.settings.user_dir());
        eng.e.ui.settings_block.save_pending = true;
        apply_settings_changes(eng.e, 60.0f);
        EXPECT_EQ(eng.e.ui.settings_block.status_text, kSaveStatusFailed);

        // The settings stay applied and the next request tries again.
        eng.settings.read_only.clear();
        eng.e.ui.settings_block.save_pending = true;
        apply_settings_changes(eng.e, 60.0f);
        EXPECT_EQ(eng.e.ui.settings_block.status_text, kSettingsStatusSaved);
    }
    {
        Engine eng;
        eng.e.ui.settings_block.status_text = "earlier";
        apply_settings_changes(eng.e, 60.0f);
        EXPECT_EQ(eng.e.ui.settings_block.status_text, "earlier");
    }
}

TEST(ApplySettings, SliderDragSavesOnPressAndOnRelease) {
    Engine eng;
    UiState& ui = eng.e.ui;
    const int before = eng.settings.renames;
    auto frame = [&] { apply_settings_changes(eng.e, 60.0f); };
    // The master volume slider: a 400-pixel track from x 100.
    const UiArgSliderPress press{100.0f, 400.0f, 0, 100, 5, 42};
    dispatch_ui_action(ui, make_ui_action(UiActionKind::SettingsSliderPress, press), 300.0f, 0.0f, eng.e.world);
    frame();
    EXPECT_EQ(eng.settings.renames, before + 1) << "the press saves";
    EXPECT_EQ(load_client_settings(eng.e.settings_host)->master_vol, 50);

    for (float x : {340.0f, 341.0f, 420.0f}) {
        ui_on_mouse_move(ui, x, 0.0f);
        frame();
    }
    EXPECT_EQ(ui.settings_block.settings.master_vol, 80) << "the moves are applied";
    EXPECT_EQ(eng.settings.renames, before + 1) << "but not saved";

    ui_end_mouse_drag(ui);
    frame();
    EXPECT_EQ(eng.settings.renames, before + 2) << "the release saves once more";
    EXPECT_EQ(load_client_settings(eng.e.settings_host)->master_vol, 80);
    frame();
    EXPECT_EQ(eng.settings.renames, before + 2);
}

TEST(RenderStatusLabels, ResolutionAndMemory) {
    struct Case {
        const char* name;
        bool bc;
        uint32_t samples;
        const char* memory;
    };
    const Case cases[] = {
        {"BC with 4x", true, 4, "BC7/BC5 VRAM \u2022 4X MSAA"},
        {"RGBA8 with 1x", false, 1, "RGBA8 VRAM \u2022 1X TEMPORAL"},
        {"RGBA8 with 0", false, 0, "RGBA8 VRAM \u2022 1X TEMPORAL"},
        {"BC with 8x", true, 8, "BC7/BC5 VRAM \u2022 8X MSAA"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        eng.e.render_config.bc_textures = c.bc;
        eng.e.render_config.msaa_samples = c.samples;
        eng.e.render_config.backend_in_use = 2;
        refresh_render_status_labels(eng.e, 59.5f);
        EXPECT_EQ(eng.e.ui.settings_block.texture_summary, c.memory);
        EXPECT_EQ(eng.e.ui.settings_block.resolution_summary, "1632x918 -> 1920x1080 (85%)");
        EXPECT_EQ(eng.e.ui.settings_block.frame_rate_display, 59.5f);
        EXPECT_EQ(eng.e.ui.settings_block.renderer_status[kRendererStatusBackend], 2);
        EXPECT_EQ(eng.e.ui.settings_block.gpu_summary, "Test Adapter");
        EXPECT_EQ(eng.e.ui.settings_block.streamline_probe_summary, "Native Path \u2022 Streamline: Standby (Engine TSR)");
        EXPECT_EQ(eng.e.ui.settings_block.fsr_xess_probe_summary, "FidelityFX: Built-in EASU/RCAS \u2022 XeSS: Standby");
    }
}

TEST(RenderStatusLabels, UpscalerByMode) {
    struct Case {
        const char* name;
        uint8_t aa_mode;
        uint8_t frame_gen;
        std::function<void(EngineState&)> setup;
        const char* label;
    };
    const auto none = [](EngineState&) {};
    const auto nvidia = [](EngineState& e) { e.upscaler.sl_state = 1; e.upscaler.sl_bound = true; };
    const Case cases[] = {
        {"tsr with frame generation", 0, 1, none, "ENGINE TSR ULTRA \u2022 FG 2X"},
        {"dlss", 0, 0, nvidia, "NVIDIA DLSS 5 SL"},
        {"usable but unbound is not active", 0, 0, [](EngineState& e) { e.upscaler.sl_state = 1; },
         "ENGINE TSR ULTRA"},
        {"fsr sdk", 1, 2, [](EngineState& e) { e.upscaler.fsr_state = 0; }, "AMD FSR 3.1/4 SDK \u2022 AUTO FG"},
        {"fsr fallback", 1, 0, none, "FSR EASU + RCAS"},
        {"dlaa", 2, 0, nvidia, "NVIDIA DLAA SL"},
        {"taau with 4x", 2, 0, [](EngineState& e) { e.render_config.msaa_samples = 4; }, "TAAU 4X MSAA"},
        {"native taau", 2, 0, [](EngineState& e) { e.render_config.msaa_samples = 2; }, "NATIVE TAAU"},
        {"smaa", 3, 0, none, "SMAA T2X CINEMA"},
        {"xess", 4, 0, [](EngineState& e) { e.upscaler.xess_state = 1; }, "INTEL XESS 2 DX12"},
        {"xess fallback", 4, 0, none, "XESS 2 -> TSR ULTRA"},
        {"raw native", 5, 0, none, "RAW NATIVE 100% + RCAS"},
        {"unknown frame generation", 5, 7, none, "RAW NATIVE 100% + RCAS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        eng.e.render_config.aa_mode = c.aa_mode;
        eng.e.render_config.frame_gen_mode = c.frame_gen;
        c.setup(eng.e);
        refresh_render_status_labels(eng.e, 60.0f);
        EXPECT_EQ(eng.e.ui.settings_block.upscaler_summary, c.label);
    }
}

TEST(RenderStatusLabels, RefreshedEverySixteenthFrameWhileTheWindowIsUp) {
    struct Case {
        const char* name;
        std::function<void(UiState&)> open;
        uint64_t frame;
        bool refreshed;
    };
    const Case cases[] = {
        {"open flag, frame 32", [](UiState& u) { u.settings_open = true; }, 32, true},
        {"open flag, frame 33", [](UiState& u) { u.settings_open = true; }, 33, false},
        {"first slot", [](UiState& u) { u.right_window = WindowKind::Settings; }, 48, true},
        {"second slot", [](UiState& u) { u.left_window = WindowKind::Settings; }, 0, true},
        {"closed", [](UiState&) {}, 64, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Engine eng;
        c.open(eng.e.ui);
        eng.e.frame_index = c.frame;
        eng.e.render_config.hdr10_scrgb = true;
        eng.e.ui.settings_block.resolution_summary.clear();  // starts with a placeholder text
        apply_settings_changes(eng.e, 61.0f);
        EXPECT_EQ(!eng.e.ui.settings_block.resolution_summary.empty(), c.refreshed);
        // These two follow every frame.
        EXPECT_EQ(eng.e.ui.settings_block.renderer_status[kRendererStatusHdr], 1);
        EXPECT_EQ(eng.e.ui.settings_block.frame_rate_display, 61.0f);
    }
}

TEST(RenderSurfaceFormats, ChangeRebuildsFormatDependentObjects) {
    const TextureFormat sdr{TextureFormatKind::Bgra8UnormSrgb};
    const TextureFormat sdr_view{TextureFormatKind::Bgra8Unorm};
    const TextureFormat hdr{TextureFormatKind::Rgba16Float};

    Engine eng;
    eng.e.surface_format = sdr;
    eng.e.surface_view_format = sdr_view;
    eng.e.loaded_map_id = 3;
    eng.gpu.minimap_map_id = 0;

    EXPECT_EQ(on_surface_format_changed(eng.e, sdr, sdr_view), 0);
    EXPECT_EQ(eng.gpu.rebuilds(), 0);
    EXPECT_FALSE(eng.e.reset_temporal_history);

    // HDR on and off twice: every switch rebuilds pipelines, minimap, backdrops and targets.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(on_surface_format_changed(eng.e, hdr, hdr), 0);
        EXPECT_EQ(eng.e.surface_format, hdr);
        EXPECT_EQ(eng.e.surface_view_format, hdr);
        EXPECT_EQ(on_surface_format_changed(eng.e, hdr, hdr), 0);  // same again: nothing
        EXPECT_EQ(on_surface_format_changed(eng.e, sdr, sdr_view), 0);
        EXPECT_EQ(eng.gpu.pipeline_rebuilds, 2 * round);
        EXPECT_EQ(eng.gpu.minimap_creates, 2 * round);
        EXPECT_EQ(eng.gpu.backdrop_rebuilds, 2 * round);
        EXPECT_EQ(eng.gpu.render_targets, 2 * round);
        EXPECT_TRUE(eng.e.reset_temporal_history);
    }
    // The new minimap shows the loaded map with a fresh marker selection.
    EXPECT_EQ(eng.e.minimap.map_id, 3u);
    EXPECT_TRUE(eng.e.minimap.npcs.empty());
    EXPECT_EQ(eng.e.render_targets.output_width, 1920u);

    // A new minimap already on the loaded map keeps its selection.
    eng.gpu.minimap_map_id = 3;
    on_surface_format_changed(eng.e, hdr, hdr);
    ASSERT_EQ(eng.e.minimap.npcs.size(), 1u);
    EXPECT_EQ(eng.e.minimap.npcs[0].spawn_id, 8u);

    // Only the view format differing is a change too.
    const int before = eng.gpu.pipeline_rebuilds;
    on_surface_format_changed(eng.e, hdr, sdr_view);
    EXPECT_EQ(eng.gpu.pipeline_rebuilds, before + 1);
}

TEST(RenderSurfaceFormats, AstcParametersCountOnlyForAstc) {
    using gpu::AstcBlock;
    using gpu::AstcChannel;
    const TextureFormat a{TextureFormatKind::Astc, AstcBlock::B4x4, AstcChannel::Unorm};
    EXPECT_EQ(a, (TextureFormat{TextureFormatKind::Astc, AstcBlock::B4x4, AstcChannel::Unorm}));
    EXPECT_NE(a, (TextureFormat{TextureFormatKind::Astc, AstcBlock::B6x6, AstcChannel::Unorm}));
    EXPECT_NE(a, (TextureFormat{TextureFormatKind::Astc, AstcBlock::B4x4, AstcChannel::UnormSrgb}));
    EXPECT_EQ((TextureFormat{TextureFormatKind::Rgba16Float, AstcBlock::B4x4}),
              (TextureFormat{TextureFormatKind::Rgba16Float, AstcBlock::B12x12, AstcChannel::Hdr}));
}

TEST(RenderSurfaceFormats, TinyOutputIsRaisedTo64) {
    Engine eng;
    eng.e.render_targets = RenderTargets{};
    on_surface_format_changed(eng.e, TextureFormat{TextureFormatKind::Rgba16Float},
                              TextureFormat{TextureFormatKind::Rgba16Float});
    EXPECT_EQ(eng.e.render_targets.output_width, 64u);
    EXPECT_EQ(eng.e.render_targets.output_height, 64u);
    EXPECT_EQ(eng.e.render_targets.internal_width, 64u);
}

}  // namespace
}  // namespace zo
