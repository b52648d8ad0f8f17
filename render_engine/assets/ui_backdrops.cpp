#include "render_engine/assets/ui_backdrops.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/embedded.h"
#include "platform/log.h"
#include "render_engine/assets/boot_splash.h"
#include "render_engine/engine/engine_state.h"
#include "render_engine/float_checks.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "shader_ui/panels/teleport_ui.h"

ZO_DECLARE_EMBEDDED(zo_spv_boot_fullscreen_vs)
ZO_DECLARE_EMBEDDED(zo_spv_sanctum_backdrop_vs)
ZO_DECLARE_EMBEDDED(zo_spv_class_backdrop_fs)
ZO_DECLARE_EMBEDDED(zo_spv_sanctum_backdrop_fs)
ZO_DECLARE_EMBEDDED(zo_spv_world_map_backdrop_fs)
ZO_DECLARE_EMBEDDED(zo_stage_picture_jpg)
ZO_DECLARE_EMBEDDED(zo_continent_picture_jpg)

namespace zo {

namespace {

constexpr std::string_view kBackdropsLogTag = "Backdrops";

}  // namespace

bool step_class_backdrop(ClassBackdropState& s, uint32_t class_index, float dt_seconds) {
    const bool was_visible = s.visible;
    s.visible = true;
    const uint32_t k = std::min(class_index, kClassBackdropCount - 1);
    if (k != s.current) {
        s.previous = s.current;
        s.current = k;
        s.t = 0.0f;
        return true;
    }
    if (was_visible) {
        const float step = std::min(std::max(finite_or(dt_seconds, 0.0f), 0.0005f), kClassFadeMaxStep);
        s.t = std::min(s.t + step / kClassFadeSeconds, 1.0f);
        return false;
    }
    // Coming back into view: the selected class at once, its video from the start.
    s.previous = s.current;
    s.t = 1.0f;
    return true;
}

float step_world_map_fade(float fade, bool hovered, float dt_seconds) {
    const float target = hovered ? 1.0f : 0.0f;
    const float f = std::min(std::max(finite_or(dt_seconds, 0.0f), 0.001f), 0.08f) * 10.5f;
    fade += (target - fade) * std::min(f, 1.0f);
    if (!hovered && fade < 0.004f) fade = 0.0f;
    return fade;
}

UiBackdropsGpu::~UiBackdropsGpu() {
    if (!device) return;
    for (auto p : {class_pipeline, sanctum_pipeline, world_map_pipeline})
        if (p) gpu::release(device, p);
    for (auto l : {class_pl, sanctum_pl, world_map_pl})
        if (l) gpu::release(device, l);
    for (auto g : {class_bind_group, sanctum_bind_group, world_map_bind_group})
        if (g) gpu::release(device, g);
    for (auto l : {class_bgl, sanctum_bgl, world_map_bgl})
        if (l) gpu::release(device, l);
    for (auto b : {class_ubuf, sanctum_ubuf, world_map_ubuf})
        if (b) gpu::release(device, b);
    for (auto v : class_art_views)
        if (v) gpu::release(device, v);
    for (auto v : {class_video_view, sanctum_view, world_map_view, region_mask_view})
        if (v) gpu::release(device, v);
    for (auto t : class_art)
        if (t) gpu::release(device, t);
    for (auto t : {class_video_texture, sanctum_texture, world_map_texture, region_mask})
        if (t) gpu::release(device, t);
    for (auto s : {linear_sampler, mask_sampler})
        if (s) gpu::release(device, s);
    for (auto m : {fullscreen_vs, class_fs, sanctum_vs, sanctum_fs, world_map_fs})
        if (m) gpu::release(device, m);
}

namespace {

#define ZO_TRY(var, expr)                                                      \
    auto var##_result = (expr);                                                \
    if (!var##_result) return forward_error(std::move(var##_result.error())); \
    auto var = std::move(*var##_result)

Result<gpu::Texture> make_backdrop_texture(const gpu::Device& device, std::string label, uint32_t w, uint32_t h,
                                  uint32_t levels, gpu::TextureFormat format) {
    gpu::TextureDescriptor d;
    d.label = std::move(label);
    d.size = {w, h, 1};
    d.mip_level_count = levels;
    d.format = format;
    d.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    return gpu::create_texture(device, d);
}

// Bytes of a picture from the packs, else the built-in copy (none for class art).
std::vector<uint8_t> backdrop_picture_bytes(const PackSet* packs, std::string_view path, std::span<const uint8_t> embedded) {
    if (packs && asset_exists(*packs, path)) {
        if (auto bytes = read_asset(*packs, path)) return std::move(*bytes);
        else log_line(kBackdropsLogTag, error_text(bytes.error()));
    }
    return {embedded.begin(), embedded.end()};
}

Status write_rgba(const gpu::Queue& queue, gpu::Texture texture, const RgbaImage& image) {
    gpu::TexelCopyTextureInfo dst;
    dst.texture = texture;
    gpu::TexelCopyBufferLayout layout;
    layout.bytes_per_row = image.width * 4;
    layout.rows_per_image = image.height;
    return gpu::queue_write_texture(queue, dst, image.pixels, layout, {image.width, image.height, 1});
}

// A picture as an opaque BGRA "video" texture with its reduced levels, ready for the video frames.
struct VideoTexture {
    gpu::Texture texture;
    gpu::TextureView view;
    uint32_t width = 1, height = 1, levels = 1;
    float aspect = 1.0f;
};
Result<VideoTexture> picture_video_texture(const gpu::Device& device, const gpu::Queue& queue, std::string label,
                                           std::span<const uint8_t> bytes, uint32_t max_side) {
    const RgbaImage image = decode_image_or_solid(bytes, kClassArtFallbackPixel, max_side);
    VideoTexture out;
    out.width = image.width;
    out.height = image.height;
    out.levels = capped_mip_levels(image.width, image.height, kVideoFrameLevels);
    out.aspect = static_cast<float>(image.width) / static_cast<float>(image.height);
    ZO_TRY(texture, make_backdrop_texture(device, std::move(label), image.width, image.height, out.levels,
                                 gpu::TextureFormat::Bgra8UnormSrgb));
    out.texture = texture;
    if (auto st = write_video_frame_levels(queue, texture, wallpaper_frame(image), image.width, image.height, out.levels);
        !st)
        return forward_error(std::move(st.error()));
    ZO_TRY(view, gpu::create_texture_view(device, texture));
    out.view = view;
    return out;
}

gpu::RenderPipelineDescriptor fullscreen_pipeline(std::string label, gpu::PipelineLayout layout, gpu::ShaderModule vs,
                                                  gpu::ShaderModule fs) {
    gpu::RenderPipelineDescriptor d;
    d.label = std::move(label);
    d.layout = layout;
    d.vertex.module = vs;
    d.vertex.entry_point = "vs_main";
    d.primitive.topology = gpu::PrimitiveTopology::TriangleList;
    d.primitive.cull_mode = gpu::CullMode::None;
    gpu::FragmentState f;
    f.module = fs;
    f.entry_point = "fs_main";
    d.fragment = std::move(f);
    return d;
}

Result<gpu::ShaderModule> module(const gpu::Device& device, std::string label, const unsigned char* data, size_t size) {
    return gpu::create_shader_module(device, {std::move(label), embedded_bytes(data, size)});
}

// The texture the class clips play into (kept while the world shows no class creation).
Status make_class_video_texture(UiBackdrops& b) {
    UiBackdropsGpu& g = *b.gpu;
    b.class_video_levels = capped_mip_levels(kClassVideoWidth, kClassVideoHeight, kVideoFrameLevels);
    ZO_TRY(texture, make_backdrop_texture(g.device, "class_create_oneshot_video_bgra_srgb", kClassVideoWidth,
                                          kClassVideoHeight, b.class_video_levels, gpu::TextureFormat::Bgra8UnormSrgb));
    auto view = gpu::create_texture_view(g.device, texture);
    if (!view) {
        gpu::release(g.device, texture);
        return forward_error(std::move(view.error()));
    }
    g.class_video_texture = texture;
    g.class_video_view = *view;
    return {};
}

Status build_class_bind_group(UiBackdrops& b, const UiBackdrops::Bound& bound) {
    UiBackdropsGpu& g = *b.gpu;
    gpu::BindGroupDescriptor d;
    d.label = "class_backdrop_bg";
    d.layout = g.class_bgl;
    d.entries = {gpu::bind_buffer(0, g.class_ubuf),
                 gpu::bind_view(1, bound.video_shown ? g.class_video_view : g.class_art_views[bound.current]),
                 gpu::bind_view(2, g.class_art_views[bound.previous]), gpu::bind_sampler(3, g.linear_sampler)};
    ZO_TRY(group, gpu::create_bind_group(g.device, d));
    if (g.class_bind_group) gpu::release(g.device, g.class_bind_group);
    g.class_bind_group = group;
    b.class_bound = bound;
    return {};
}

}  // namespace

Result<gpu::RenderPipeline> create_class_backdrop_pipeline(const gpu::Device& device, const UiBackdropsGpu& g,
                                                           gpu::TextureFormat surface_format) {
    auto d = fullscreen_pipeline("class_backdrop_pipeline", g.class_pl, g.fullscreen_vs, g.class_fs);
    d.fragment->targets = {gpu::ColorTargetState{surface_format, std::nullopt, gpu::ColorWriteAll}};
    return gpu::create_render_pipeline(device, d);
}

Result<gpu::RenderPipeline> create_world_map_backdrop_pipeline(const gpu::Device& device, const UiBackdropsGpu& g,
                                                               gpu::TextureFormat surface_format) {
    auto d = fullscreen_pipeline("world_map_backdrop_pipeline", g.world_map_pl, g.fullscreen_vs, g.world_map_fs);
    d.fragment->targets = {gpu::ColorTargetState{surface_format, std::nullopt, gpu::ColorWriteAll}};
    return gpu::create_render_pipeline(device, d);
}

Result<gpu::RenderPipeline> create_sanctum_backdrop_pipeline(const gpu::Device& device, const UiBackdropsGpu& g,
                                                             uint32_t msaa_samples) {
    auto d = fullscreen_pipeline("sanctum_backdrop_hdr_pipeline", g.sanctum_pl, g.sanctum_vs, g.sanctum_fs);
    const gpu::ColorTargetState hdr{gpu::TextureFormat::Rgba16Float, std::nullopt, gpu::ColorWriteAll};
    d.fragment->targets = {hdr, hdr, hdr};
    gpu::DepthStencilState depth;
    depth.format = gpu::TextureFormat::Depth32Float;
    depth.depth_write_enabled = false;
    depth.depth_compare = gpu::CompareFunction::LessEqual;
    d.depth_stencil = depth;
    d.multisample.count = std::max(msaa_samples, 1u);
    return gpu::create_render_pipeline(device, d);
}

Result<UiBackdrops> create_ui_backdrops(const gpu::Device& device, const gpu::Queue& queue, const PackSet* packs,
                                        gpu::TextureFormat surface_format, uint32_t msaa_samples) {
    UiBackdrops b;
    b.gpu = std::make_unique<UiBackdropsGpu>();
    UiBackdropsGpu& g = *b.gpu;
    g.device = device;
    const uint32_t max_side = std::min(gpu::device_limits(device).max_texture_dimension_2d, kOxBcMaxSide);
    // The packs' shader sources are text for another shader language: the built-in modules run.
    {
        ZO_TRY(vs, module(device, "sh_class_backdrop_wgsl", zo_spv_boot_fullscreen_vs,
                          zo_spv_boot_fullscreen_vs_size));
        g.fullscreen_vs = vs;
        ZO_TRY(fs, module(device, "sh_class_backdrop_wgsl", zo_spv_class_backdrop_fs,
                          zo_spv_class_backdrop_fs_size));
        g.class_fs = fs;
        ZO_TRY(svs, module(device, "sh_sanctum_backdrop_wgsl", zo_spv_sanctum_backdrop_vs,
                           zo_spv_sanctum_backdrop_vs_size));
        g.sanctum_vs = svs;
        ZO_TRY(sfs, module(device, "sh_sanctum_backdrop_wgsl", zo_spv_sanctum_backdrop_fs,
                           zo_spv_sanctum_backdrop_fs_size));
        g.sanctum_fs = sfs;
        ZO_TRY(wfs, module(device, "sh_world_map_backdrop_wgsl", zo_spv_world_map_backdrop_fs,
                           zo_spv_world_map_backdrop_fs_size));
        g.world_map_fs = wfs;
    }

    // 1. Class: sampler and uniforms.
    {
        gpu::SamplerDescriptor s;
        s.label = "class_backdrop_sampler";
        s.mag_filter = s.min_filter = s.mipmap_filter = gpu::FilterMode::Linear;
        ZO_TRY(sampler, gpu::create_sampler(device, s));
        g.linear_sampler = sampler;
        ZO_TRY(ubuf, gpu::create_buffer(device, {"class_backdrop_ubuf", sizeof(ClassBackdropUniforms),
                                                 gpu::BufferUsageUniform | gpu::BufferUsageCopyDst}));
        g.class_ubuf = ubuf;
    }
    // 2. The seven class pictures; a missing one is a single dark texel.
    for (uint32_t i = 0; i < kClassBackdropCount; ++i) {
        std::vector<uint8_t> bytes;
        if (packs && asset_exists(*packs, kClassBackdrops[i].art)) {
            if (auto r = read_asset(*packs, kClassBackdrops[i].art)) bytes = std::move(*r);
            else log_line(kBackdropsLogTag, error_text(r.error()));
        }
        const RgbaImage art = decode_image_or_solid(bytes, kClassArtFallbackPixel, max_side);
        b.class_aspects[i] = static_cast<float>(art.width) / static_cast<float>(art.height);
        ZO_TRY(texture, make_backdrop_texture(device, fmt::format("class_backdrop_tex_{}", i), art.width, art.height, 1,
                                     gpu::TextureFormat::Rgba8UnormSrgb));
        g.class_art[i] = texture;
        if (auto st = write_rgba(queue, texture, art); !st) return forward_error(std::move(st.error()));
        ZO_TRY(view, gpu::create_texture_view(device, texture));
        g.class_art_views[i] = view;
    }
    // 3. Class layout and pipeline.
    {
        constexpr gpu::ShaderStages fs = gpu::ShaderStageFragment;
        ZO_TRY(bgl, gpu::create_bind_group_layout(
                        device, {"class_backdrop_bgl",
                                 {gpu::uniform_entry(0, gpu::ShaderStageVertex | fs), gpu::texture_entry(1, fs),
                                  gpu::texture_entry(2, fs), gpu::sampler_entry(3, fs)}}));
        g.class_bgl = bgl;
        ZO_TRY(pl, gpu::create_pipeline_layout(device, {"class_backdrop_pl_layout", {g.class_bgl}}));
        g.class_pl = pl;
        ZO_TRY(pipeline, create_class_backdrop_pipeline(device, g, surface_format));
        g.class_pipeline = pipeline;
    }
    // 4. The stage.
    {
        ZO_TRY(stage, picture_video_texture(device, queue, "sanctum_backdrop_video_bgra_srgb",
                                            backdrop_picture_bytes(packs, kStagePicturePath,
                                                          embedded_bytes(zo_stage_picture_jpg, zo_stage_picture_jpg_size)),
                                            max_side));
        g.sanctum_texture = stage.texture;
        g.sanctum_view = stage.view;
        b.sanctum_width = stage.width;
        b.sanctum_height = stage.height;
        b.sanctum_levels = stage.levels;
        b.sanctum_aspect = stage.aspect;
        b.sanctum_video = start_looping_backdrop_video(packs, kStageVideo, stage.width, stage.height);
        ZO_TRY(ubuf, gpu::create_buffer(device, {"sanctum_backdrop_ubuf", sizeof(SanctumBackdropUniforms),
                                                 gpu::BufferUsageUniform | gpu::BufferUsageCopyDst}));
        g.sanctum_ubuf = ubuf;
        constexpr gpu::ShaderStages fs = gpu::ShaderStageFragment;
        ZO_TRY(bgl, gpu::create_bind_group_layout(
                        device, {"sanctum_backdrop_bgl",
                                 {gpu::uniform_entry(0, gpu::ShaderStageVertex | fs), gpu::texture_entry(1, fs),
                                  gpu::sampler_entry(2, fs)}}));
        g.sanctum_bgl = bgl;
        ZO_TRY(bg, gpu::create_bind_group(device, {"sanctum_backdrop_bg", g.sanctum_bgl,
                                                   {gpu::bind_buffer(0, g.sanctum_ubuf), gpu::bind_view(1, g.sanctum_view),
                                                    gpu::bind_sampler(2, g.linear_sampler)}}));
        g.sanctum_bind_group = bg;
        ZO_TRY(pl, gpu::create_pipeline_layout(device, {"sanctum_backdrop_pl_layout", {g.sanctum_bgl}}));
        g.sanctum_pl = pl;
        ZO_TRY(pipeline, create_sanctum_backdrop_pipeline(device, g, msaa_samples));
        g.sanctum_pipeline = pipeline;
    }
    // 5. The world map.
    {
        ZO_TRY(map, picture_video_texture(device, queue, "world_map_backdrop_video_bgra_srgb",
                                          backdrop_picture_bytes(packs, kContinentPicturePath,
                                                        embedded_bytes(zo_continent_picture_jpg,
                                                                       zo_continent_picture_jpg_size)),
                                          max_side));
        g.world_map_texture = map.texture;
        g.world_map_view = map.view;
        b.world_map_width = map.width;
        b.world_map_height = map.height;
        b.world_map_levels = map.levels;
        b.world_map_aspect = map.aspect;
        b.world_map_video = start_paused_backdrop_video(packs, kContinentVideo, map.width, map.height);
        ZO_TRY(ubuf, gpu::create_buffer(device, {"world_map_backdrop_ubuf", sizeof(WorldMapBackdropUniforms),
                                                 gpu::BufferUsageUniform | gpu::BufferUsageCopyDst}));
        g.world_map_ubuf = ubuf;
        const RgbaImage mask = decode_image_or_solid(
            backdrop_picture_bytes(packs, kRegionMaskPath, world_region_mask_png()),
            {0, 0, 0, 255}, max_side);
        ZO_TRY(mask_texture, make_backdrop_texture(device, "world_map_regions_mask_unorm", mask.width, mask.height, 1,
                                          gpu::TextureFormat::Rgba8Unorm));
        g.region_mask = mask_texture;
        if (auto st = write_rgba(queue, mask_texture, mask); !st) return forward_error(std::move(st.error()));
        ZO_TRY(mask_view, gpu::create_texture_view(device, mask_texture));
        g.region_mask_view = mask_view;
        gpu::SamplerDescriptor nearest;
        nearest.label = "world_map_mask_nearest_sampler";
        ZO_TRY(mask_sampler, gpu::create_sampler(device, nearest));
        g.mask_sampler = mask_sampler;
        constexpr gpu::ShaderStages fs = gpu::ShaderStageFragment;
        ZO_TRY(bgl, gpu::create_bind_group_layout(
                        device, {"world_map_backdrop_bgl",
                                 {gpu::uniform_entry(0, gpu::ShaderStageVertex | fs), gpu::texture_entry(1, fs),
                                  gpu::sampler_entry(2, fs), gpu::texture_entry(3, fs),
                                  gpu::sampler_entry(4, fs)}}));
        g.world_map_bgl = bgl;
        ZO_TRY(bg, gpu::create_bind_group(
                       device, {"world_map_backdrop_bg", g.world_map_bgl,
                                {gpu::bind_buffer(0, g.world_map_ubuf), gpu::bind_view(1, g.world_map_view),
                                 gpu::bind_sampler(2, g.linear_sampler), gpu::bind_view(3, g.region_mask_view),
                                 gpu::bind_sampler(4, g.mask_sampler)}}));
        g.world_map_bind_group = bg;
        ZO_TRY(pl, gpu::create_pipeline_layout(device, {"world_map_backdrop_pl_layout", {g.world_map_bgl}}));
        g.world_map_pl = pl;
        ZO_TRY(pipeline, create_world_map_backdrop_pipeline(device, g, surface_format));
        g.world_map_pipeline = pipeline;
    }
    // 6. The class videos: one shared texture, one clip per class, each played once on demand.
    {
        if (auto st = make_class_video_texture(b); !st) return forward_error(std::move(st.error()));
        for (uint32_t i = 0; i < kClassBackdropCount; ++i)
            b.class_videos[i] = start_oneshot_backdrop_video(packs, kClassBackdrops[i].video, kClassVideoWidth, kClassVideoHeight);
    }
    return b;
}

void release_account_backdrops(UiBackdrops& b) {
    if (!b.gpu) return;
    UiBackdropsGpu& g = *b.gpu;
    for (gpu::RenderPipeline* p : {&g.class_pipeline, &g.sanctum_pipeline})
        if (*p) gpu::release(g.device, std::exchange(*p, gpu::RenderPipeline{}));
    for (auto& video : b.class_videos) video.reset();
    b.sanctum_video.reset();
    b.account_videos_released = true;
    // The texture the class clips play into, and the group that may show it.
    if (g.class_bind_group) gpu::release(g.device, std::exchange(g.class_bind_group, gpu::BindGroup{}));
    b.class_bound.reset();
    if (g.class_video_view) gpu::release(g.device, std::exchange(g.class_video_view, gpu::TextureView{}));
    if (g.class_video_texture) gpu::release(g.device, std::exchange(g.class_video_texture, gpu::Texture{}));
}

Status make_account_backdrops(UiBackdrops& b, const PackSet* packs, gpu::TextureFormat surface_format,
                              uint32_t msaa_samples) {
    if (!b.gpu) return {};
    UiBackdropsGpu& g = *b.gpu;
    if (!g.class_video_texture)
        if (auto st = make_class_video_texture(b); !st) return st;
    if (std::exchange(b.account_videos_released, false)) {
        b.sanctum_video = start_looping_backdrop_video(packs, kStageVideo, b.sanctum_width, b.sanctum_height);
        for (uint32_t i = 0; i < kClassBackdropCount; ++i)
            b.class_videos[i] =
                start_oneshot_backdrop_video(packs, kClassBackdrops[i].video, kClassVideoWidth, kClassVideoHeight);
    }
    if (!g.class_pipeline) {
        ZO_TRY(pipeline, create_class_backdrop_pipeline(g.device, g, surface_format));
        g.class_pipeline = pipeline;
    }
    if (!g.sanctum_pipeline) {
        ZO_TRY(pipeline, create_sanctum_backdrop_pipeline(g.device, g, msaa_samples));
        g.sanctum_pipeline = pipeline;
    }
    return {};
}

Status rebuild_backdrop_pipelines(UiBackdrops& b, gpu::TextureFormat surface_format) {
    if (!b.gpu) return {};
    UiBackdropsGpu& g = *b.gpu;
    ZO_TRY(class_pipeline, create_class_backdrop_pipeline(g.device, g, surface_format));
    auto world_map = create_world_map_backdrop_pipeline(g.device, g, surface_format);
    if (!world_map) {
        gpu::release(g.device, class_pipeline);
        return forward_error(std::move(world_map.error()));
    }
    if (g.class_pipeline) gpu::release(g.device, g.class_pipeline);
    gpu::release(g.device, g.world_map_pipeline);
    g.class_pipeline = class_pipeline;
    g.world_map_pipeline = *world_map;
    return {};
}

Status rebuild_sanctum_backdrop_pipeline(UiBackdrops& b, uint32_t msaa_samples) {
    // Released while the world shows: made again, for the count then in force, when drawn.
    if (!b.gpu || !b.gpu->sanctum_pipeline) return {};
    UiBackdropsGpu& g = *b.gpu;
    ZO_TRY(pipeline, create_sanctum_backdrop_pipeline(g.device, g, msaa_samples));
    if (g.sanctum_pipeline) gpu::release(g.device, g.sanctum_pipeline);
    g.sanctum_pipeline = pipeline;
    return {};
}

void rebuild_class_backdrop_pipelines(EngineState& engine, gpu::TextureFormat swapchain_format) {
    // Pipelines built from the program's own shaders fail only when the device itself does.
    if (auto st = rebuild_backdrop_pipelines(engine.backdrops, swapchain_format); !st)
        raise_internal_fault("class and world-map backdrop pipelines: " + error_text(st.error()));
}

Status draw_class_backdrop(UiBackdrops& b, const gpu::Queue& queue, gpu::CommandEncoder& encoder,
                           gpu::TextureView target, float width, float height, float world_clock, float dt_seconds,
                           uint32_t class_index, PassTiming* timing) {
    if (!b.gpu) return {};
    UiBackdropsGpu& g = *b.gpu;
    ClassBackdropState& s = b.class_state;
    if (step_class_backdrop(s, class_index, dt_seconds) && b.class_videos[s.current])
        rewind_bg_video(*b.class_videos[s.current]);
    bool video_shown = false;
    if (auto& video = b.class_videos[s.current]) {
        pump_bg_video(*video, queue, g.class_video_texture, kClassVideoWidth, kClassVideoHeight, b.class_video_levels);
        video_shown = bg_video_has_frame(*video);
    }
    const UiBackdrops::Bound bound{s.current, s.previous, video_shown};
    if (b.class_bound != bound) {
        if (auto st = build_class_bind_group(b, bound); !st) return st;
    }
    ClassBackdropUniforms& u = b.class_uniforms;
    u.viewport_time_blend = {std::max(finite_or(width, 1.0f), 1.0f), std::max(finite_or(height, 1.0f), 1.0f),
                             world_clock, s.t};
    u.art_aspects = {video_shown ? 16.0f / 9.0f : b.class_aspects[s.current], b.class_aspects[s.previous],
                     static_cast<float>(s.current), static_cast<float>(s.previous)};
    u.accent_curr = kClassBackdrops[s.current].accent;
    u.accent_prev = kClassBackdrops[s.previous].accent;
    if (auto st = gpu::queue_write_buffer(queue, g.class_ubuf, 0,
                                          std::span(reinterpret_cast<const uint8_t*>(&u), sizeof u));
        !st)
        return st;
    gpu::RenderPassDescriptor pass;
    pass.label = std::string(kClassBackdropPassLabel);
    gpu::RenderPassColorAttachment colour;
    colour.view = target;
    colour.load_op = gpu::LoadOp::Clear;
    colour.clear_value = {0, 0, 0, 1};
    pass.color_attachments.push_back(colour);
    if (timing) time_render_pass(*timing, pass);
    gpu::RenderPass rp = gpu::begin_render_pass(encoder, pass);
    gpu::set_pipeline(rp, g.class_pipeline);  // made again before the account screens draw
    gpu::set_bind_group(rp, 0, g.class_bind_group);
    gpu::draw(rp, 3, 1);
    gpu::end_render_pass(rp);
    return {};
}

void draw_world_map_backdrop(UiBackdrops& b, const gpu::Queue& queue, gpu::CommandEncoder& encoder,
                             gpu::TextureView target, float width, float height, float world_clock, float dt_seconds,
                             const WorldMapHover& hover, PassTiming* timing) {
    if (!b.gpu) return;
    UiBackdropsGpu& g = *b.gpu;
    if (b.world_map_video)
        pump_bg_video(*b.world_map_video, queue, g.world_map_texture, b.world_map_width, b.world_map_height,
                      b.world_map_levels);
    if (hover.hovered) {
        b.world_map_center_x = hover.center_x;
        b.world_map_center_y = hover.center_y;
        b.world_map_radius = hover.radius;
    }
    b.world_map_fade = step_world_map_fade(b.world_map_fade, hover.hovered, dt_seconds);
    WorldMapBackdropUniforms& u = b.world_map_uniforms;
    u.viewport_time_aspect = {std::max(finite_or(width, 1.0f), 1.0f), std::max(finite_or(height, 1.0f), 1.0f),
                              world_clock, b.world_map_aspect};
    u.popup_blur = {b.world_map_center_x, b.world_map_center_y, b.world_map_fade, b.world_map_radius};
    if (auto st = gpu::queue_write_buffer(queue, g.world_map_ubuf, 0,
                                          std::span(reinterpret_cast<const uint8_t*>(&u), sizeof u));
        !st)
        log_line(kBackdropsLogTag, "the world-map uniforms cannot be written: " + error_text(st.error()));
    gpu::RenderPassDescriptor pass;
    pass.label = std::string(kWorldMapBackdropPassLabel);
    gpu::RenderPassColorAttachment colour;
    colour.view = target;
    colour.load_op = gpu::LoadOp::Clear;
    colour.clear_value = {0, 0, 0, 1};
    pass.color_attachments.push_back(colour);
    if (timing) time_render_pass(*timing, pass);
    gpu::RenderPass rp = gpu::begin_render_pass(encoder, pass);
    gpu::set_pipeline(rp, g.world_map_pipeline);
    gpu::set_bind_group(rp, 0, g.world_map_bind_group);
    gpu::draw(rp, 3, 1);
    gpu::end_render_pass(rp);
}

void create_sanctum_backdrop_pipeline(EngineState& engine, uint32_t sample_count) {
    // Built from the program's own shaders, so only a failing device can refuse it.
    if (auto st = rebuild_sanctum_backdrop_pipeline(engine.backdrops, sample_count); !st)
        raise_internal_fault("sanctum_backdrop_hdr_pipeline: " + error_text(st.error()));
}

}  // namespace zo

#undef ZO_TRY
