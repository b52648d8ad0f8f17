#include "render_engine/engine/render_targets.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/fault.h"
#include "platform/numeric.h"
#include "render_engine/app/client_app/render_config.h"
#include "platform/log.h"
#include "render_engine/assets/ui_backdrops.h"
#include "render_engine/assets/ui_setup.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

namespace {

uint8_t msaa_mode_for_samples(uint32_t samples) {
    switch (samples) {
        case 8: return 3;
        case 4: return 2;
        case 2: return 1;
        default: return 0;
    }
}

uint32_t at_least_1(uint32_t v) { return std::max(v, 1u); }

// Collects every object as it is made, so that a failure part-way releases what exists.
struct TargetBuilder {
    const gpu::Device& device;
    RenderTargets& out;
    std::optional<Error> error;

    gpu::TextureView target(std::string label, uint32_t w, uint32_t h, gpu::TextureFormat format,
                            gpu::TextureUsages usage, uint32_t samples = 1, gpu::Texture* keep = nullptr) {
        if (error) return {};
        gpu::TextureDescriptor desc;
        desc.label = std::move(label);
        desc.size = {w, h, 1};
        desc.sample_count = samples;
        desc.format = format;
        desc.usage = usage;
        auto texture = gpu::create_texture(device, desc);
        if (!texture) {
            error = std::move(texture.error());
            return {};
        }
        out.owned_textures.push_back(*texture);
        auto view = gpu::create_texture_view(device, *texture);
        if (!view) {
            error = std::move(view.error());
            return {};
        }
        out.owned_views.push_back(*view);
        if (keep) *keep = *texture;
        return *view;
    }

    gpu::BindGroup group(gpu::BindGroupDescriptor desc) {
        if (error) return {};
        auto bg = gpu::create_bind_group(device, desc);
        if (!bg) {
            error = std::move(bg.error());
            return {};
        }
        out.owned_bind_groups.push_back(*bg);
        return *bg;
    }
};

// A post group: inputs 0-4 and 9 default to the placeholder; 5-8 are the same in every group.
struct PostInputs {
    std::array<gpu::TextureView, 5> in{};
    gpu::TextureView in9{};
};

std::vector<gpu::BindGroupEntry> post_entries(const RenderTargetInputs& inputs, const RenderTargets& t,
                                              const PostInputs& p) {
    std::vector<gpu::BindGroupEntry> e;
    for (uint32_t i = 0; i < 5; ++i) e.push_back(gpu::bind_view(i, p.in[i] ? p.in[i] : inputs.placeholder));
    e.push_back(gpu::bind_sampler(5, inputs.sampler_linear_clamp));
    e.push_back(gpu::bind_buffer(6, inputs.post_ubuf));
    e.push_back(gpu::bind_view(7, t.vel_mat_resolved_1x.view));
    e.push_back(gpu::bind_view(8, inputs.sun_shadow_map));
    e.push_back(gpu::bind_view(9, p.in9 ? p.in9 : inputs.placeholder));
    return e;
}

}  // namespace

std::vector<gpu::BindGroupDescriptor> render_target_bind_group_table(const RenderTargets& t,
                                                                     const BindGroupLayouts& L,
                                                                     const RenderTargetInputs& inputs) {
    std::vector<gpu::BindGroupDescriptor> out;
    out.reserve(kRenderTargetBindGroupCount);
    auto post = [&](const char* label, PostInputs p) { out.push_back({label, L.post_bgl, post_entries(inputs, t, p)}); };
    out.push_back({"water_bg", L.water_bgl,
                   {gpu::bind_view(0, t.planar_refl_color), gpu::bind_view(1, t.refraction_scene_1x.view),
                    gpu::bind_view(2, inputs.water_caustics), gpu::bind_view(3, inputs.water_foam),
                    gpu::bind_view(4, inputs.water_normal), gpu::bind_sampler(5, inputs.sampler_linear_clamp)}});
    out.push_back({"atmos_depth_bg", L.atmos_depth_bgl,
                   {gpu::bind_view(0, t.gbuf_resolved_1x.view), gpu::bind_buffer(1, inputs.post_ubuf)}});
    const auto hdr1 = t.hdr_resolved_1x.view, gbuf1 = t.gbuf_resolved_1x.view;
    post("post_gtao_bg", {{hdr1, gbuf1}});
    post("post_ao_temporal_ping0_bg", {{t.ssao_gi_raw_half, gbuf1, t.ssao_gi_history_b_half}});
    post("post_ao_temporal_ping1_bg", {{t.ssao_gi_raw_half, gbuf1, t.ssao_gi_history_a_half}});
    post("post_denoise_ping0_bg", {{t.ssao_gi_history_a_half, gbuf1}});
    post("post_denoise_ping1_bg", {{t.ssao_gi_history_b_half, gbuf1}});
    post("post_bloom_down0_bg", {{hdr1}});
    post("post_bloom_down1_bg", {{t.bloom_down_mip[0]}});
    post("post_bloom_down2_bg", {{t.bloom_down_mip[1]}});
    post("post_bloom_down3_bg", {{t.bloom_down_mip[2]}});
    post("post_bloom_up0_bg", {{t.bloom_up_mip1, t.bloom_down_mip[0]}});
    post("post_bloom_up1_bg", {{t.bloom_up_mip2, t.bloom_down_mip[1]}});
    post("post_bloom_up2_bg", {{t.bloom_down_mip[3], t.bloom_down_mip[2]}});
    const auto hist_a = t.tsr_history_a.view, hist_b = t.tsr_history_b.view;
    post("post_tsr_ping0_bg", {{hdr1, gbuf1, t.ssao_gi_filtered_half, hist_b, t.refraction_scene_1x.view}});
    post("post_tsr_ping1_bg", {{hdr1, gbuf1, t.ssao_gi_filtered_half, hist_a, t.refraction_scene_1x.view}});
    post("post_backdrop_ping0_bg", {{hist_a, t.bloom_up_mip0_final}});
    post("post_backdrop_ping1_bg", {{hist_b, t.bloom_up_mip0_final}});
    post("post_backdrop_direct_bg", {{hdr1, t.bloom_up_mip0_final}});
    post("post_composite_blit_bg", {{t.ui_scene_composite_srgb}});
    post("post_mb_tile_max_h_bg", {{gbuf1}});
    post("post_mb_tile_max_v_bg", {{t.mb_tile_max_h}});
    post("post_mb_neighbor_max_bg", {{t.mb_tile_max_v}});
    const auto final_inputs = [&](gpu::TextureView first, gpu::TextureView nine) {
        return PostInputs{{first, t.bloom_up_mip0_final, gbuf1, t.ui_kawase_backdrop_half, t.mb_neighbor_max}, nine};
    };
    post("post_final_ping0_bg", final_inputs(hist_a, hist_b));
    post("post_final_ping1_bg", final_inputs(hist_b, hist_a));
    // The direct path reads history only when nothing was upscaled (render size = history size).
    const bool native = t.internal_width == t.history_width && t.internal_height == t.history_height;
    post("post_final_direct_bg", final_inputs(hdr1, native ? hist_a : gpu::TextureView{}));
    // Only a CPU adapter's set draws with it; under the TAB map its masterings read the map
    // dimming's prepared taps.
    post("post_final_upscale_bg",
         {{hdr1, t.bloom_up_mip0_final, gbuf1, t.map_dimming_quarter, t.refraction_scene_1x.view}});
    post("post_mastered_blit_bg", {{t.mastered_internal}});
    post("post_map_dimming_bg", {{t.map_backdrop_quarter}});
    out.push_back({"ui_bg", L.ui_bgl,
                   {gpu::bind_buffer(0, inputs.ui_uniform_buf), gpu::bind_view(1, inputs.ui_atlas),
                    gpu::bind_view(2, t.ui_kawase_backdrop_half), gpu::bind_sampler(3, inputs.sampler_linear_clamp)}});
    return out;
}

RenderTargetSizes render_target_sizes(const RenderConfig& config, uint32_t output_width, uint32_t output_height) {
    RenderTargetSizes s;
    s.largest = std::max<uint32_t>(512, config.max_texture_size);
    s.scale = effective_render_scale(config);
    auto scaled = [&](uint32_t side) {
        return std::clamp(round_saturating<uint32_t>(static_cast<float>(side) * s.scale), kMinRenderTargetSize,
                          s.largest);
    };
    s.render_width = scaled(output_width);
    s.render_height = scaled(output_height);
    s.half_width = at_least_1(s.render_width / 2);
    s.half_height = at_least_1(s.render_height / 2);
    s.quarter_width = at_least_1(s.render_width / 4);
    s.quarter_height = at_least_1(s.render_height / 4);
    s.eighth_width = at_least_1(s.render_width / 8);
    s.eighth_height = at_least_1(s.render_height / 8);
    s.sixteenth_width = at_least_1(s.render_width / 16);
    s.sixteenth_height = at_least_1(s.render_height / 16);
    s.half_output_width = std::min(s.largest, at_least_1(output_width / 2));
    s.half_output_height = std::min(s.largest, at_least_1(output_height / 2));
    s.clamped_output_width = std::clamp(output_width, kMinRenderTargetSize, s.largest);
    s.clamped_output_height = std::clamp(output_height, kMinRenderTargetSize, s.largest);
    const bool reflections = config.water_quality >= 2;
    s.planar_refl_width = reflections ? s.half_width : 4;
    s.planar_refl_height = reflections ? s.half_height : 4;
    const bool ao = config.ao_quality != 0 || config.ssrtgi_enabled;
    s.ao_width = ao ? s.half_width : 4;
    s.ao_height = ao ? s.half_height : 4;
    const uint64_t tile = (uint64_t{s.render_height} * 48 + 1079) / 1080;
    s.mb_tile = static_cast<uint32_t>(std::clamp<uint64_t>(tile, 24, 96));
    s.mb_tiles_x = at_least_1((s.render_width + s.mb_tile - 1) / s.mb_tile);
    s.mb_tiles_y = at_least_1((s.render_height + s.mb_tile - 1) / s.mb_tile);
    return s;
}

Result<RenderTargets> create_render_targets(const gpu::Device& device, const BindGroupLayouts& layouts,
                                            const RenderTargetInputs& inputs, uint32_t output_width,
                                            uint32_t output_height, gpu::TextureFormat ui_composite_format,
                                            const RenderConfig& config) {
    using gpu::TextureFormat;
    const RenderTargetSizes s = render_target_sizes(config, output_width, output_height);
    RenderTargets t;
    t.device = device;
    t.output_width = output_width;
    t.output_height = output_height;
    t.internal_width = s.render_width;
    t.internal_height = s.render_height;
    t.history_width = s.clamped_output_width;
    t.history_height = s.clamped_output_height;
    TargetBuilder b{device, t, std::nullopt};

    const auto R = gpu::TextureUsageRenderAttachment;
    const auto T = gpu::TextureUsageTextureBinding;
    const auto C = gpu::TextureUsageCopySrc;
    const auto D = gpu::TextureUsageCopyDst;
    const auto S = gpu::TextureUsageStorageBinding;
    const TextureFormat hdr = TextureFormat::Rgba16Float;
    const TextureFormat depth = TextureFormat::Depth32Float;
    const uint32_t W = s.render_width, H = s.render_height;
    const uint32_t samples = std::max(config.msaa_samples, 1u);

    if (samples >= 2) {
        t.hdr_msaa = b.target("hdr_msaa", W, H, hdr, R, samples);
        t.gbuf_msaa = b.target("gbuf_msaa", W, H, hdr, R, samples);
        t.vel_mat_msaa = b.target("vel_mat_msaa", W, H, hdr, R, samples);
    }
    auto whole = [&](RenderTargetTexture& slot, const char* label, uint32_t w, uint32_t h, gpu::TextureUsages usage) {
        slot.view = b.target(label, w, h, hdr, usage, 1, &slot.texture);
    };
    whole(t.hdr_resolved_1x, "hdr_resolved_1x", W, H, R | T | C);
    whole(t.gbuf_resolved_1x, "gbuf_resolved_1x", W, H, R | T);
    whole(t.vel_mat_resolved_1x, "vel_mat_resolved_1x", W, H, R | T);
    whole(t.refraction_scene_1x, "refraction_scene_1x", W, H, T | D);
    t.main_depth_msaa = b.target("main_depth_msaa", W, H, depth, R, samples);
    t.planar_refl_color = b.target("planar_refl_color", s.planar_refl_width, s.planar_refl_height, hdr, R | T);
    t.planar_refl_depth = b.target("planar_refl_depth", s.planar_refl_width, s.planar_refl_height, depth, R);
    t.ssao_gi_raw_half = b.target("ssao_gi_raw_half", s.ao_width, s.ao_height, hdr, R | T);
    t.ssao_gi_history_a_half = b.target("ssao_gi_history_a_half", s.ao_width, s.ao_height, hdr, R | T);
    t.ssao_gi_history_b_half = b.target("ssao_gi_history_b_half", s.ao_width, s.ao_height, hdr, R | T);
    t.ssao_gi_filtered_half = b.target("ssao_gi_filtered_half", s.ao_width, s.ao_height, hdr, R | T);
    t.bloom_down_mip[0] = b.target("bloom_down_mip0", s.half_width, s.half_height, hdr, R | T);
    t.bloom_down_mip[1] = b.target("bloom_down_mip1", s.quarter_width, s.quarter_height, hdr, R | T);
    t.bloom_down_mip[2] = b.target("bloom_down_mip2", s.eighth_width, s.eighth_height, hdr, R | T);
    t.bloom_down_mip[3] = b.target("bloom_down_mip3", s.sixteenth_width, s.sixteenth_height, hdr, R | T);
    t.bloom_up_mip0_final = b.target("bloom_up_mip0_final", s.half_width, s.half_height, hdr, R | T);
    t.bloom_up_mip1 = b.target("bloom_up_mip1", s.quarter_width, s.quarter_height, hdr, R | T);
    t.bloom_up_mip2 = b.target("bloom_up_mip2", s.eighth_width, s.eighth_height, hdr, R | T);
    const gpu::TextureUsages history = R | T | D | (config.storage_texture_path ? gpu::TextureUsages{S} : gpu::TextureUsages{0});
    whole(t.tsr_history_a, "tsr_history_a", s.clamped_output_width, s.clamped_output_height, history);
    whole(t.tsr_history_b, "tsr_history_b", s.clamped_output_width, s.clamped_output_height, history);
    t.ui_kawase_backdrop_half = b.target("ui_kawase_backdrop_half", s.half_output_width, s.half_output_height,
                                         TextureFormat::Rgba8UnormSrgb, R | T);
    t.ui_kawase_backdrop_half_b = t.ui_kawase_backdrop_half;
    t.ui_scene_composite_srgb =
        b.target("ui_scene_composite_srgb", output_width, output_height, ui_composite_format, R | T);
    t.mastered_internal_sized = config.cpu_adapter;
    t.mastered_internal = b.target("mastered_internal", config.cpu_adapter ? W : 4, config.cpu_adapter ? H : 4,
                                   ui_composite_format, R | T);
    const uint32_t quarter_w = config.cpu_adapter ? std::max(s.half_output_width / 2, 1u) : 4;
    const uint32_t quarter_h = config.cpu_adapter ? std::max(s.half_output_height / 2, 1u) : 4;
    t.map_backdrop_quarter =
        b.target("map_backdrop_quarter", quarter_w, quarter_h, TextureFormat::Rgba8UnormSrgb, R | T);
    t.map_dimming_quarter = b.target("map_dimming_quarter", quarter_w, quarter_h, TextureFormat::Rgba8UnormSrgb, R | T);

    const size_t first_groups = 20;  // up to post_composite_blit_bg: the motion-blur targets come next
    for (auto& desc : render_target_bind_group_table(t, layouts, inputs)) {
        if (t.owned_bind_groups.size() == first_groups) break;
        b.group(std::move(desc));
    }
    t.mb_tile_max_h = b.target("mb_tile_max_h", s.mb_tiles_x, H, hdr, R | T);
    t.mb_tile_max_v = b.target("mb_tile_max_v", s.mb_tiles_x, s.mb_tiles_y, hdr, R | T);
    t.mb_neighbor_max = b.target("mb_neighbor_max", s.mb_tiles_x, s.mb_tiles_y, hdr, R | T);
    auto table = render_target_bind_group_table(t, layouts, inputs);
    for (size_t i = std::min(first_groups, t.owned_bind_groups.size()); i < table.size() && !b.error; ++i)
        b.group(std::move(table[i]));
    if (!b.error) {
        gpu::BindGroup* slots[] = {
            &t.water_bg, &t.atmos_depth_bg, &t.post_gtao_bg, &t.post_ao_temporal_ping0_bg,
            &t.post_ao_temporal_ping1_bg, &t.post_denoise_ping0_bg, &t.post_denoise_ping1_bg,
            &t.post_bloom_down_bg[0], &t.post_bloom_down_bg[1], &t.post_bloom_down_bg[2], &t.post_bloom_down_bg[3],
            &t.post_bloom_up_bg[0], &t.post_bloom_up_bg[1], &t.post_bloom_up_bg[2], &t.post_tsr_ping0_bg,
            &t.post_tsr_ping1_bg, &t.post_backdrop_ping0_bg, &t.post_backdrop_ping1_bg, &t.post_backdrop_direct_bg,
            &t.post_composite_blit_bg, &t.post_mb_tile_max_h_bg, &t.post_mb_tile_max_v_bg,
            &t.post_mb_neighbor_max_bg, &t.post_final_ping0_bg, &t.post_final_ping1_bg, &t.post_final_direct_bg,
            &t.post_final_upscale_bg, &t.post_mastered_blit_bg, &t.post_map_dimming_bg, &t.ui_bg};
        static_assert(std::size(slots) == kRenderTargetBindGroupCount);
        for (size_t i = 0; i < kRenderTargetBindGroupCount; ++i) *slots[i] = t.owned_bind_groups[i];
    }
    t.ui_item_depth_1x = b.target("ui_item_depth_1x", output_width, output_height, depth, R);

    if (b.error) {
        release_render_targets(t);
        return std::unexpected(std::move(*b.error));
    }
    return t;
}

void release_render_targets(RenderTargets& targets) {
    if (targets.device) {
        for (auto bg : targets.owned_bind_groups) gpu::release(targets.device, bg);
        for (auto v : targets.owned_views) gpu::release(targets.device, v);
        for (auto tex : targets.owned_textures) gpu::release(targets.device, tex);
    }
    const uint32_t ow = targets.output_width, oh = targets.output_height;
    const uint32_t iw = targets.internal_width, ih = targets.internal_height;
    targets = RenderTargets{};
    targets.output_width = ow;
    targets.output_height = oh;
    targets.internal_width = iw;
    targets.internal_height = ih;
}

RenderTargets create_render_targets(const EngineState& engine, uint32_t output_width, uint32_t output_height) {
    const gpu::Device& device = engine.device;
    if (!device) {
        const RenderTargetSizes s = render_target_sizes(engine.render_config, output_width, output_height);
        RenderTargets t;
        t.output_width = output_width;
        t.output_height = output_height;
        t.internal_width = s.render_width;
        t.internal_height = s.render_height;
        return t;
    }
    const EngineGpuGlobals& g = engine.gpu;
    const RenderTargetInputs inputs{g.sampler_linear_clamp, g.sun_shadow_map, g.post_ubuf, g.ui_uniform_buf,
                                    g.assets.water_caustics, g.assets.water_foam, g.assets.water_normal,
                                    g.assets.fallback, g.assets.ui_atlas};
    auto targets = create_render_targets(device, engine.pipelines.bind_group_layouts, inputs, output_width,
                                         output_height, engine.surface_format, engine.render_config);
    // The GPU layer reports device errors as values; the frame cannot continue without targets.
    if (!targets) raise_fault("render targets: " + error_text(targets.error()));
    return std::move(*targets);
}

void replace_render_targets(EngineState& engine, RenderTargets targets) {
    release_render_targets(engine.render_targets);
    engine.render_targets = std::move(targets);
}

Status fit_ui_atlas_texture(EngineState& engine) {
    LoadedAssets& a = engine.assets;
    if (!engine.device || !a.ui_atlas_texture) return {};
    const UiAtlasTexture current{a.ui_atlas_texture, a.ui_atlas_view, a.ui_atlas_rows};
    auto grown = grow_ui_atlas_texture(engine.device, engine.queue, engine.ui.text_atlas, current);
    if (!grown) return forward_error(std::move(grown.error()));
    if (!*grown) return {};
    const UiAtlasTexture& next = **grown;
    RenderTargets& t = engine.render_targets;
    if (t.ui_bg) {
        // The set's own UI bind group, on the new view.
        const EngineGpuGlobals& g = engine.gpu;
        const RenderTargetInputs inputs{g.sampler_linear_clamp, g.sun_shadow_map,       g.post_ubuf,
                                        g.ui_uniform_buf,       g.assets.water_caustics, g.assets.water_foam,
                                        g.assets.water_normal,  g.assets.fallback,       next.view};
        auto table = render_target_bind_group_table(t, engine.pipelines.bind_group_layouts, inputs);
        auto ui = std::find_if(table.begin(), table.end(), [](const auto& d) { return d.label == "ui_bg"; });
        auto bg = ui == table.end() ? Result<gpu::BindGroup>(make_error("no UI bind group"))
                                    : gpu::create_bind_group(engine.device, std::move(*ui));
        if (!bg) {
            gpu::release(engine.device, next.view);
            gpu::release(engine.device, next.texture);
            return forward_error(std::move(bg.error()));
        }
        std::replace(t.owned_bind_groups.begin(), t.owned_bind_groups.end(), t.ui_bg, *bg);
        gpu::release(engine.device, t.ui_bg);
        t.ui_bg = *bg;
    }
    std::replace(a.owned_textures.begin(), a.owned_textures.end(), current.texture, next.texture);
    std::replace(a.owned_views.begin(), a.owned_views.end(), current.view, next.view);
    a.ui_atlas_texture = next.texture;
    a.ui_atlas_view = next.view;
    a.ui_atlas_rows = next.rows;
    a.views.ui_atlas = next.view;
    engine.gpu.assets.ui_atlas = next.view;
    gpu::release(engine.device, current.view);
    gpu::release(engine.device, current.texture);
    log_line("Render", fmt::format("UI atlas texture grown from {} to {} rows", current.rows, next.rows));
    return {};
}

uint16_t fold_anisotropy(uint16_t requested) {
    if (requested < 2) return 1;
    if (requested < 4) return 2;
    if (requested < 8) return 4;
    if (requested < 16) return 8;
    return 16;
}

void create_global_bind_groups(EngineState& engine, uint16_t anisotropy) {
    const uint16_t level = fold_anisotropy(anisotropy);
    if (level == engine.render_config.anisotropy) return;
    engine.render_config.anisotropy = level;
    if (!engine.device) return;
    if (auto st = create_global_bind_group_set(engine.device, engine.pipelines.bind_group_layouts, level, engine.gpu);
        !st)
        raise_fault("global bind groups: " + error_text(st.error()));
}

void rebuild_for_msaa_change(EngineState& engine, uint32_t requested) {
    RenderConfig& config = engine.render_config;
    const uint32_t samples = usable_msaa_samples(requested, config.supported_msaa);
    if (samples == config.msaa_samples) return;
    config.msaa_samples = samples;
    config.msaa_mode = msaa_mode_for_samples(samples);
    if (engine.gpu_ops.rebuild_pipelines_for_msaa) engine.gpu_ops.rebuild_pipelines_for_msaa(engine, samples);
    // The stage backdrop draws into the multisampled main targets.
    if (engine.gpu_ops.create_sanctum_backdrop_pipeline) engine.gpu_ops.create_sanctum_backdrop_pipeline(engine, samples);
    replace_render_targets(
        engine, engine.gpu_ops.create_render_targets(engine, std::max(engine.render_targets.output_width, kMinRenderTargetSize),
                                                     std::max(engine.render_targets.output_height, kMinRenderTargetSize)));
    engine.reset_temporal_history = true;
}

}  // namespace zo
