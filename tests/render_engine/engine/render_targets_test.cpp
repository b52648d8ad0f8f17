#include "render_engine/engine/render_targets.h"

#include <algorithm>
#include <map>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "render_engine/app/client_app/apply_settings.h"
#include "render_engine/app/client_app/render_config.h"
#include "render_engine/assets/ui_setup.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "shader_ui/atlas/ui_atlas.h"

namespace zo {
namespace {

using ::testing::Contains;
using ::testing::Not;

TEST(RenderTargetSizes, FollowTheScaleTableAndTheirFloors) {
    struct Case {
        const char* name;
        uint32_t out_w, out_h;
        uint8_t scale_idx, aa_mode;
        uint32_t drs_fps;
        float drs_scale;
        uint32_t render_w, render_h;
    };
    const Case cases[] = {
        {"85% of full HD", 1920, 1080, 3, 0, 0, 1.0f, 1632, 918},
        {"AA mode 2 renders at output size", 1920, 1080, 0, 2, 60, 0.3f, 1920, 1080},
        {"AA mode 5 renders at output size", 1920, 1080, 3, 5, 60, 2.0f, 1920, 1080},
        {"dynamic 0.3 at native floors at 0.5", 1920, 1080, 4, 0, 60, 0.3f, 960, 540},
        {"dynamic 2.0 at 125% caps at 1.25", 1920, 1080, 5, 0, 60, 2.0f, 2400, 1350},
        {"tiny output takes the 64 floor", 100, 64, 0, 0, 0, 1.0f, 64, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderConfig config;
        config.max_texture_size = 8192;
        config.scale_idx = c.scale_idx;
        config.aa_mode = c.aa_mode;
        config.drs_target_fps = c.drs_fps;
        config.drs_scale = c.drs_scale;
        const RenderTargetSizes s = render_target_sizes(config, c.out_w, c.out_h);
        EXPECT_EQ(s.render_width, c.render_w);
        EXPECT_EQ(s.render_height, c.render_h);
    }

    RenderConfig config;
    config.max_texture_size = 8192;
    config.scale_idx = 3;
    const RenderTargetSizes hd = render_target_sizes(config, 1920, 1080);
    EXPECT_EQ(hd.half_width, 816u);
    EXPECT_EQ(hd.half_height, 459u);
    EXPECT_EQ(hd.mb_tile, 41u);  // ceil(918 * 48 / 1080)
    EXPECT_EQ(hd.mb_tiles_x, 40u);
    EXPECT_EQ(hd.mb_tiles_y, 23u);
    EXPECT_EQ(hd.sixteenth_width, 102u);
    EXPECT_EQ(hd.clamped_output_width, 1920u);

    config.scale_idx = 0;
    const RenderTargetSizes tiny = render_target_sizes(config, 100, 64);
    EXPECT_EQ(tiny.half_output_width, 50u);
    EXPECT_EQ(tiny.half_output_height, 32u);
    EXPECT_EQ(tiny.sixteenth_height, 4u);

    // Low quality shrinks the reflection and AO targets instead of leaving them out.
    config.water_quality = 1;
    config.ao_quality = 0;
    config.ssrtgi_enabled = true;
    const RenderTargetSizes low = render_target_sizes(config, 1920, 1080);
    EXPECT_EQ(low.planar_refl_width, 4u);
    EXPECT_EQ(low.planar_refl_height, 4u);
    EXPECT_EQ(low.ao_width, low.half_width) << "screen-space GI keeps the AO targets";
    config.ssrtgi_enabled = false;
    EXPECT_EQ(render_target_sizes(config, 1920, 1080).ao_width, 4u);
}

// The GPU operations' own bodies, before any device objects exist: sizes and recorded facts.
TEST(RenderConfig, DefaultGpuOperationsKeepSizesAndFacts) {
    EngineState e;
    e.render_config.scale_idx = 3;
    const RenderTargets full_hd = create_render_targets(e, 1920, 1080);
    EXPECT_EQ(full_hd.internal_width, 1632u);
    EXPECT_EQ(full_hd.internal_height, 918u);
    EXPECT_EQ(full_hd.output_width, 1920u);
    e.render_config.scale_idx = 0;
    const RenderTargets tiny = create_render_targets(e, 100, 64);
    EXPECT_EQ(tiny.internal_width, 64u);
    EXPECT_EQ(tiny.internal_height, 64u);
    // The render size is held to the device's largest texture side (at least 512).
    e.render_config.aa_mode = 5;
    e.render_config.max_texture_size = kDefaultMaxTextureSize;
    EXPECT_EQ(create_render_targets(e, 20000, 100).internal_width, kDefaultMaxTextureSize);
    e.render_config.max_texture_size = 256;
    EXPECT_EQ(create_render_targets(e, 20000, 100).internal_width, 512u);

    struct Level {
        uint16_t requested, kept;
    };
    const Level levels[] = {{0, 1}, {1, 1}, {3, 2}, {5, 4}, {12, 8}, {16, 16}, {999, 16}};
    for (const auto& l : levels) {
        create_global_bind_groups(e, l.requested);
        EXPECT_EQ(e.render_config.anisotropy, l.kept) << l.requested;
    }

    e.render_targets = create_render_targets(e, 1280, 720);
    e.render_config.supported_msaa = kMsaaBit4x;
    e.render_config.msaa_samples = 1;
    e.reset_temporal_history = false;
    rebuild_for_msaa_change(e, 8);
    EXPECT_EQ(e.render_config.msaa_samples, 4u);
    EXPECT_EQ(e.render_config.msaa_mode, 2);
    EXPECT_TRUE(e.reset_temporal_history);
    EXPECT_EQ(e.render_targets.output_width, 1280u);
    e.reset_temporal_history = false;
    rebuild_for_msaa_change(e, 4);  // already in use
    EXPECT_FALSE(e.reset_temporal_history);
}

// A null device (validating, with 2x and 4x multisampling of the target formats) with the
// engine's layouts and small stand-ins for the loaded textures.
struct MsaaNullGpu {
    gpu::Instance instance;
    gpu::Device device;
    MsaaNullGpu() {
        gpu::InstanceDescriptor desc;
        desc.backends = gpu::backend_bit(gpu::Backend::Null);
        desc.flags = gpu::InstanceFlagValidation;
        gpu::NullAdapterDesc fake;
        fake.info = {"Null Adapter", 0x10DE, 1, gpu::DeviceType::DiscreteGpu, "null", "", gpu::Backend::Null};
        gpu::TextureFormatFeatures msaa;
        msaa.allowed_usages = gpu::TextureUsageCopySrc | gpu::TextureUsageCopyDst | gpu::TextureUsageTextureBinding |
                              gpu::TextureUsageStorageBinding | gpu::TextureUsageRenderAttachment;
        msaa.flags = gpu::FormatFeatureFilterable | gpu::FormatFeatureBlendable | gpu::FormatFeatureMultisampleResolve |
                     gpu::FormatFeatureMultisampleX2 | gpu::FormatFeatureMultisampleX4;
        fake.formats = {{gpu::TextureFormat::Rgba16Float, msaa}, {gpu::TextureFormat::Depth32Float, msaa}};
        desc.null_adapters = {fake};
        auto made = gpu::create_instance(desc);
        EXPECT_TRUE(made);
        if (!made) return;
        instance = *made;
        auto adapter = gpu::enumerate_adapters(instance, gpu::backend_bit(gpu::Backend::Null)).front();
        auto d = gpu::request_device(adapter, {"null_device", 0, gpu::adapter_limits(adapter),
                                               gpu::MemoryHints::Performance});
        EXPECT_TRUE(d) << (d ? "" : error_text(d.error()));
        if (d) device = d->first;
    }
};

struct TargetsOnNull : ::testing::Test {
    MsaaNullGpu gpu;
    EngineState engine;

    void SetUp() override {
        ASSERT_TRUE(gpu.device);
        engine.device = gpu.device;
        auto layouts = create_bind_group_layouts(gpu.device);
        ASSERT_TRUE(layouts) << error_text(layouts.error());
        engine.pipelines.device = gpu.device;
        engine.pipelines.bind_group_layouts = *layouts;
        auto& a = engine.gpu.assets;
        for (gpu::TextureView* v : {&a.chrome_gold, &a.chrome_cyan, &a.shiny, &a.nebula_cosmos, &a.water_caustics,
                                    &a.water_foam, &a.water_normal, &a.fire_strip, &a.smoke_puff, &a.ember_spark,
                                    &a.fire_packed, &a.aurvek_fx, &a.ui_atlas, &a.fallback}) {
            gpu::TextureDescriptor d;
            d.label = "asset";
            d.size = {4, 4, 1};
            d.usage = gpu::TextureUsageTextureBinding;
            auto t = gpu::create_texture(gpu.device, d);
            ASSERT_TRUE(t);
            auto view = gpu::create_texture_view(gpu.device, *t);
            ASSERT_TRUE(view);
            *v = *view;
        }
        engine.render_config.max_texture_size = 8192;
        engine.render_config.anisotropy = 16;
        auto st = create_engine_gpu_globals(gpu.device, gpu::Queue{gpu.device.impl}, engine.pipelines.bind_group_layouts,
                                            16, 2048, engine.gpu);
        ASSERT_TRUE(st) << error_text(st.error());
        gpu::clear_null_backend_record(gpu.device);
    }

    std::vector<std::string> created(std::string_view kind) {
        std::vector<std::string> out;
        const std::string prefix = "create_" + std::string(kind) + " ";
        for (auto& line : gpu::null_backend_log(gpu.device))
            if (line.starts_with(prefix)) out.push_back(line.substr(prefix.size()));
        return out;
    }

    // Label to descriptor of every texture the set made.
    std::map<std::string, gpu::TextureDescriptor> textures_of(const RenderTargets& t) {
        std::map<std::string, gpu::TextureDescriptor> out;
        for (auto tex : t.owned_textures) {
            auto d = gpu::texture_descriptor(gpu.device, tex);
            out[d.label] = d;
        }
        return out;
    }
};

TEST_F(TargetsOnNull, BuildsEveryTargetAtItsSizeAndReleasesThemAll) {
    engine.render_config.scale_idx = 3;
    engine.render_config.msaa_samples = 1;
    engine.render_config.water_quality = 1;
    const size_t live = gpu::live_object_count(gpu.device);
    RenderTargets t = create_render_targets(engine, 1920, 1080);
    auto tex = textures_of(t);
    EXPECT_EQ(tex.size(), 29u) << "32 targets less the three multisampled colour targets";
    EXPECT_FALSE(t.hdr_msaa || t.gbuf_msaa || t.vel_mat_msaa);
    EXPECT_EQ(tex.count("hdr_msaa"), 0u);
    EXPECT_EQ(tex["main_depth_msaa"].sample_count, 1u);
    EXPECT_EQ(tex["hdr_resolved_1x"].size.width, 1632u);
    EXPECT_EQ(tex["planar_refl_color"].size.width, 4u);
    EXPECT_EQ(tex["planar_refl_depth"].size.height, 4u);
    EXPECT_EQ(tex["bloom_down_mip0"].size.width, 816u);
    EXPECT_EQ(tex["mb_tile_max_h"].size.width, 40u);
    EXPECT_EQ(tex["mb_tile_max_h"].size.height, 918u);
    EXPECT_EQ(tex["mb_neighbor_max"].size.height, 23u);
    EXPECT_EQ(tex["tsr_history_a"].size.width, 1920u);
    EXPECT_EQ(tex["ui_kawase_backdrop_half"].format, gpu::TextureFormat::Rgba8UnormSrgb);
    EXPECT_EQ(tex["ui_scene_composite_srgb"].format, engine.surface_format);
    EXPECT_EQ(tex["tsr_history_a"].usage & gpu::TextureUsageStorageBinding, 0u);
    // The CPU tier's internal-size mastering target is a stand-in on a GPU adapter.
    EXPECT_EQ(tex["mastered_internal"].size.width, 4u);

    const auto groups = created("bind_group");
    ASSERT_EQ(groups.size(), kRenderTargetBindGroupCount);
    EXPECT_EQ(groups.front(), "water_bg");
    EXPECT_EQ(groups[19], "post_composite_blit_bg");
    EXPECT_EQ(groups.back(), "ui_bg");
    const auto textures = created("texture");
    EXPECT_EQ(textures.back(), "ui_item_depth_1x");
    // The motion-blur targets come between the two runs of bind groups.
    const auto log = gpu::null_backend_log(gpu.device);
    const auto blit = std::find(log.begin(), log.end(), "create_bind_group post_composite_blit_bg");
    const auto tile = std::find(log.begin(), log.end(), "create_texture mb_tile_max_h");
    const auto tile_bg = std::find(log.begin(), log.end(), "create_bind_group post_mb_tile_max_h_bg");
    EXPECT_TRUE(blit < tile && tile < tile_bg);

    release_render_targets(t);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live);

    // On a CPU adapter it is the internal colour's size.
    engine.render_config.cpu_adapter = true;
    RenderTargets cpu = create_render_targets(engine, 1920, 1080);
    EXPECT_EQ(textures_of(cpu)["mastered_internal"].size.width, 1632u);
    EXPECT_EQ(textures_of(cpu)["mastered_internal"].size.height, 918u);
    // The TAB map's blurs at a quarter of the output's size.
    for (const char* quarter : {"map_backdrop_quarter", "map_dimming_quarter"}) {
        EXPECT_EQ(textures_of(cpu)[quarter].size.width, 480u) << quarter;
        EXPECT_EQ(textures_of(cpu)[quarter].size.height, 270u) << quarter;
        EXPECT_EQ(tex[quarter].size.width, 4u) << "a GPU adapter never draws into " << quarter;
    }
    release_render_targets(cpu);
    EXPECT_EQ(t.output_width, 1920u) << "the sizes outlive the objects";

    engine.render_config.msaa_samples = 4;
    engine.render_config.storage_texture_path = true;
    t = create_render_targets(engine, 1280, 720);
    tex = textures_of(t);
    ASSERT_TRUE(t.hdr_msaa && t.gbuf_msaa && t.vel_mat_msaa);
    EXPECT_EQ(tex["hdr_msaa"].sample_count, 4u);
    EXPECT_EQ(tex["main_depth_msaa"].sample_count, 4u);
    EXPECT_NE(tex["tsr_history_b"].usage & gpu::TextureUsageStorageBinding, 0u);
    release_render_targets(t);
}

// The atlas texture grows when the packer reaches past its rows: every handle the engine keeps
// (the loaded assets', their owned lists, the views the targets are made from, the UI bind group)
// moves to the new texture, and the old texture, view and bind group are released.
TEST_F(TargetsOnNull, AGrownAtlasTextureTakesEveryHandleAndReleasesTheOldOnes) {
    const gpu::Queue queue{gpu.device.impl};
    engine.queue = queue;
    engine.ui.text_atlas = ui_atlas_blank();
    auto made = create_ui_atlas_texture(gpu.device, queue, engine.ui.text_atlas);
    ASSERT_TRUE(made) << error_text(made.error());
    LoadedAssets& a = engine.assets;
    gpu::release(gpu.device, engine.gpu.assets.ui_atlas);  // the fixture's stand-in
    a.ui_atlas_texture = made->texture;
    a.ui_atlas_view = made->view;
    a.ui_atlas_rows = made->rows;
    a.owned_textures.push_back(made->texture);
    a.owned_views.push_back(made->view);
    a.views.ui_atlas = made->view;
    engine.gpu.assets.ui_atlas = made->view;
    engine.render_targets = create_render_targets(engine, 1280, 720);
    const gpu::BindGroup old_bg = engine.render_targets.ui_bg;
    ASSERT_TRUE(old_bg);

    const size_t live = gpu::live_object_count(gpu.device);
    ASSERT_TRUE(fit_ui_atlas_texture(engine));
    EXPECT_EQ(a.ui_atlas_texture, made->texture) << "tall enough: nothing changes";
    EXPECT_EQ(gpu::live_object_count(gpu.device), live);

    RgbaImage tall{4, 1500, std::vector<uint8_t>(size_t{4} * 1500 * 4, 255)};
    ASSERT_TRUE(ui_atlas_insert_image(engine.ui.text_atlas, "ui:tall", tall));
    ASSERT_TRUE(fit_ui_atlas_texture(engine));
    EXPECT_EQ(a.ui_atlas_rows, 2048u);
    EXPECT_NE(a.ui_atlas_texture, made->texture);
    EXPECT_EQ(gpu::texture_descriptor(gpu.device, a.ui_atlas_texture).size.height, 2048u);
    EXPECT_EQ(a.views.ui_atlas, a.ui_atlas_view);
    EXPECT_EQ(engine.gpu.assets.ui_atlas, a.ui_atlas_view);
    EXPECT_EQ(std::count(a.owned_textures.begin(), a.owned_textures.end(), a.ui_atlas_texture), 1);
    EXPECT_EQ(std::count(a.owned_textures.begin(), a.owned_textures.end(), made->texture), 0);
    EXPECT_EQ(std::count(a.owned_views.begin(), a.owned_views.end(), a.ui_atlas_view), 1);
    const RenderTargets& t = engine.render_targets;
    EXPECT_NE(t.ui_bg, old_bg);
    EXPECT_EQ(std::count(t.owned_bind_groups.begin(), t.owned_bind_groups.end(), t.ui_bg), 1);
    EXPECT_EQ(std::count(t.owned_bind_groups.begin(), t.owned_bind_groups.end(), old_bg), 0);
    gpu::device_wait_idle(gpu.device);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live) << "a texture, a view and a bind group for as many";
    release_render_targets(engine.render_targets);
}

// Every temporal pair reads opposite histories, so the frame alternates by choosing a group.
TEST_F(TargetsOnNull, GoldenBindGroupTable) {
    engine.render_config.scale_idx = 4;
    RenderTargets t = create_render_targets(engine, 800, 600);
    const RenderTargetInputs in{engine.gpu.sampler_linear_clamp, engine.gpu.sun_shadow_map, engine.gpu.post_ubuf,
                                engine.gpu.ui_uniform_buf,       engine.gpu.assets.water_caustics,
                                engine.gpu.assets.water_foam,    engine.gpu.assets.water_normal,
                                engine.gpu.assets.fallback,      engine.gpu.assets.ui_atlas};
    const auto table = render_target_bind_group_table(t, engine.pipelines.bind_group_layouts, in);
    ASSERT_EQ(table.size(), kRenderTargetBindGroupCount);
    auto view_at = [&](std::string_view label, uint32_t binding) {
        for (auto& d : table) {
            if (d.label != label) continue;
            for (auto& e : d.entries)
                if (e.binding == binding) return e.view.id;
        }
        ADD_FAILURE() << label << " " << binding;
        return 0u;
    };
    const uint32_t placeholder = in.placeholder.id;
    struct Row {
        const char* group;
        uint32_t binding;
        gpu::TextureView want;
    };
    const Row rows[] = {
        {"post_tsr_ping0_bg", 3, t.tsr_history_b.view},
        {"post_tsr_ping1_bg", 3, t.tsr_history_a.view},
        {"post_ao_temporal_ping0_bg", 2, t.ssao_gi_history_b_half},
        {"post_ao_temporal_ping1_bg", 2, t.ssao_gi_history_a_half},
        {"post_final_ping0_bg", 0, t.tsr_history_a.view},
        {"post_final_ping0_bg", 9, t.tsr_history_b.view},
        {"post_final_ping1_bg", 0, t.tsr_history_b.view},
        {"post_final_ping1_bg", 9, t.tsr_history_a.view},
        {"post_final_direct_bg", 9, t.tsr_history_a.view},  // native: render size = history size
        // The upscaling mastering reads the resolve's inputs where the resolve's shader finds them.
        {"post_final_upscale_bg", 0, t.hdr_resolved_1x.view},
        {"post_final_upscale_bg", 1, t.bloom_up_mip0_final},
        {"post_final_upscale_bg", 2, t.gbuf_resolved_1x.view},
        {"post_final_upscale_bg", 4, t.refraction_scene_1x.view},
        // Under the TAB map its masterings read the map dimming's taps, drawn from the quarter backdrop.
        {"post_final_upscale_bg", 3, t.map_dimming_quarter},
        {"post_map_dimming_bg", 0, t.map_backdrop_quarter},
        {"post_bloom_up2_bg", 0, t.bloom_down_mip[3]},
        {"post_bloom_up2_bg", 1, t.bloom_down_mip[2]},
        {"post_mb_neighbor_max_bg", 0, t.mb_tile_max_v},
        {"post_gtao_bg", 7, t.vel_mat_resolved_1x.view},
        {"post_gtao_bg", 8, engine.gpu.sun_shadow_map},
        {"water_bg", 0, t.planar_refl_color},
        {"ui_bg", 2, t.ui_kawase_backdrop_half},
    };
    for (const auto& r : rows) EXPECT_EQ(view_at(r.group, r.binding), r.want.id) << r.group << " @" << r.binding;
    for (uint32_t b : {2u, 3u, 4u, 9u}) EXPECT_EQ(view_at("post_gtao_bg", b), placeholder) << b;
    release_render_targets(t);

    // Upscaled (render size below the history size): the direct group reads no history.
    engine.render_config.scale_idx = 0;
    t = create_render_targets(engine, 800, 600);
    const auto scaled = render_target_bind_group_table(t, engine.pipelines.bind_group_layouts, in);
    for (auto& d : scaled) {
        if (d.label != "post_final_direct_bg") continue;
        for (auto& e : d.entries) {
            if (e.binding == 9) {
                EXPECT_EQ(e.view.id, placeholder);
            }
        }
    }
    release_render_targets(t);
}

TEST_F(TargetsOnNull, AnisotropyChangeReplacesTheSamplerAndGlobalGroupsOnce) {
    const auto old_sampler = engine.gpu.sampler_aniso;
    const size_t live = gpu::live_object_count(gpu.device);
    create_global_bind_groups(engine, 12);
    EXPECT_EQ(engine.render_config.anisotropy, 8);
    EXPECT_EQ(created("sampler"), std::vector<std::string>{"sampler_aniso"});
    EXPECT_EQ(created("bind_group"),
              (std::vector<std::string>{"shadow_global_bg", "refl_global_bg", "main_global_bg", "wardrobe_global_bg"}));
    EXPECT_NE(engine.gpu.sampler_aniso, old_sampler);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live) << "the old sampler and groups are released";

    gpu::clear_null_backend_record(gpu.device);
    create_global_bind_groups(engine, 8);
    create_global_bind_groups(engine, 9);  // folds to the level in use
    EXPECT_TRUE(created("sampler").empty());
    EXPECT_TRUE(created("bind_group").empty());
}

// With shadows off the sun's shadow map is held at 1x1 of its format: the global groups and the
// targets' post groups bind it, and the passes only clear it. Shadows turned on make it whole.
TEST_F(TargetsOnNull, TheSunShadowMapIsOneTexelWithShadowsOffAndWholeWhenTheSettingsTurnThemOn) {
    replace_render_targets(engine, create_render_targets(engine, 640, 480));
    const auto map_size = [&] { return gpu::texture_size(gpu.device, engine.gpu.sun_shadow_map_tex); };
    ASSERT_EQ(map_size().width, 2048u);
    // The settings' other levels in force first, shadows on.
    engine.ui.settings_block.settings.shadow_quality = 2;
    engine.ui.settings_block.apply_pending = true;
    apply_settings_changes(engine, 60.0f);
    ASSERT_EQ(map_size().width, 2048u);
    const size_t live = gpu::live_object_count(gpu.device);
    struct Step {
        const char* name;
        uint8_t shadow_quality;
        uint32_t side;
        bool made;
    };
    const Step steps[] = {
        {"shadows off", 0, 1, true},
        {"still off", 0, 1, false},
        {"on again", 2, 2048, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        gpu::clear_null_backend_record(gpu.device);
        const gpu::TextureView before = engine.gpu.sun_shadow_map;
        engine.ui.settings_block.settings.shadow_quality = step.shadow_quality;
        engine.ui.settings_block.apply_pending = true;
        apply_settings_changes(engine, 60.0f);
        EXPECT_EQ(map_size().width, step.side);
        EXPECT_EQ(map_size().height, step.side);
        EXPECT_EQ(gpu::texture_descriptor(gpu.device, engine.gpu.sun_shadow_map_tex).format,
                  gpu::TextureFormat::Depth32Float);
        EXPECT_EQ(engine.gpu.sun_shadow_map != before, step.made);
        const std::vector<std::string> groups = created("bind_group");
        for (const char* group : {"refl_global_bg", "main_global_bg", "post_final_ping0_bg"})
            EXPECT_EQ(std::count(groups.begin(), groups.end(), group), step.made ? 1 : 0) << group;
        EXPECT_EQ(gpu::live_object_count(gpu.device), live) << "the replaced map or its holders left alive";
    }
    release_render_targets(engine.render_targets);
}

TEST_F(TargetsOnNull, MsaaChangeRebuildsPipelinesBackdropAndTargets) {
    int msaa_pipelines = 0, sanctum = 0, targets = 0;
    engine.gpu_ops.rebuild_pipelines_for_msaa = [&](EngineState&, uint32_t n) { msaa_pipelines += n == 4; };
    engine.gpu_ops.create_sanctum_backdrop_pipeline = [&](EngineState&, uint32_t n) { sanctum += n == 4; };
    auto real = engine.gpu_ops.create_render_targets;
    engine.gpu_ops.create_render_targets = [&](const EngineState& e, uint32_t w, uint32_t h) {
        ++targets;
        return real(e, w, h);
    };
    engine.render_config.msaa_samples = 1;
    engine.render_config.supported_msaa = kMsaaBit4x;
    replace_render_targets(engine, create_render_targets(engine, 640, 480));
    engine.reset_temporal_history = false;
    const size_t live = gpu::live_object_count(gpu.device);

    rebuild_for_msaa_change(engine, 8);
    EXPECT_EQ(engine.render_config.msaa_samples, 4u);
    EXPECT_EQ(engine.render_config.msaa_mode, 2);
    EXPECT_TRUE(engine.reset_temporal_history);
    EXPECT_EQ(msaa_pipelines, 1);
    EXPECT_EQ(sanctum, 1);
    EXPECT_EQ(targets, 1);
    ASSERT_TRUE(engine.render_targets.hdr_msaa);
    EXPECT_EQ(engine.render_targets.output_width, 640u);
    EXPECT_EQ(gpu::live_object_count(gpu.device), live + 6) << "the old set is released; three MSAA targets and views more";

    engine.reset_temporal_history = false;
    rebuild_for_msaa_change(engine, 4);
    EXPECT_FALSE(engine.reset_temporal_history);
    EXPECT_EQ(targets, 1);
    release_render_targets(engine.render_targets);
}

}  // namespace
}  // namespace zo
