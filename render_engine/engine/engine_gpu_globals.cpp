#include "render_engine/engine/engine_gpu_globals.h"

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "render_engine/engine/model_draw_textures.h"
#include "render_engine/pipelines/pipeline_layouts.h"

namespace zo {

namespace {

struct Maker {
    const gpu::Device& device;
    std::optional<Error> error;

    template <typename T>
    T take(Result<T> r) {
        if (!r) {
            if (!error) error = std::move(r.error());
            return {};
        }
        return *r;
    }
    gpu::Buffer buffer(std::string label, uint64_t size, gpu::BufferUsages usage) {
        if (error) return {};
        return take(gpu::create_buffer(device, {std::move(label), size, usage | gpu::BufferUsageCopyDst}));
    }
    gpu::Texture texture(std::string label, uint32_t side, gpu::TextureFormat format, gpu::TextureUsages usage) {
        if (error) return {};
        gpu::TextureDescriptor desc;
        desc.label = std::move(label);
        desc.size = {side, side, 1};
        desc.format = format;
        desc.usage = usage;
        return take(gpu::create_texture(device, desc));
    }
    gpu::TextureView view(gpu::Texture texture) {
        if (error) return {};
        return take(gpu::create_texture_view(device, texture));
    }
    gpu::Sampler sampler(const gpu::SamplerDescriptor& desc) {
        if (error) return {};
        return take(gpu::create_sampler(device, desc));
    }
    gpu::BindGroup group(std::string label, gpu::BindGroupLayout layout, std::vector<gpu::BindGroupEntry> entries) {
        if (error) return {};
        return take(gpu::create_bind_group(device, {std::move(label), layout, std::move(entries)}));
    }
    Status status() {
        if (error) return std::unexpected(std::move(*error));
        return {};
    }
};

void make_wardrobe_studio_targets(Maker& m, EngineGpuGlobals& g) {
    using gpu::TextureFormat;
    const auto R = gpu::TextureUsageRenderAttachment;
    const auto T = gpu::TextureUsageTextureBinding;
    g.wardrobe_studio_hdr_tex = m.texture("wardrobe_studio_hdr_tex", kWardrobeStudioSize, TextureFormat::Rgba16Float, T | R);
    g.wardrobe_studio_hdr = m.view(g.wardrobe_studio_hdr_tex);
    g.wardrobe_studio_depth_tex = m.texture("wardrobe_studio_depth_tex", kWardrobeStudioSize, TextureFormat::Depth32Float, R);
    g.wardrobe_studio_depth = m.view(g.wardrobe_studio_depth_tex);
}

gpu::SamplerDescriptor aniso_sampler_desc(uint16_t level) {
    gpu::SamplerDescriptor d;
    d.label = "sampler_aniso";
    d.address_mode_u = d.address_mode_v = d.address_mode_w = gpu::AddressMode::Repeat;
    d.mag_filter = d.min_filter = d.mipmap_filter = gpu::FilterMode::Linear;
    d.lod_min_clamp = 0.0f;
    d.lod_max_clamp = 32.0f;
    d.anisotropy_clamp = std::clamp<uint16_t>(level, 1, 16);
    return d;
}

std::vector<gpu::BindGroupEntry> global_entries(const EngineGpuGlobals& g, gpu::Sampler aniso, gpu::Buffer ub,
                                                gpu::TextureView shadow) {
    return {gpu::bind_buffer(0, ub),
            gpu::bind_view(1, shadow),
            gpu::bind_sampler(2, g.sampler_shadow_pcf),
            gpu::bind_view(3, g.assets.chrome_gold),
            gpu::bind_view(4, g.assets.chrome_cyan),
            gpu::bind_sampler(5, aniso),
            gpu::bind_view(6, g.assets.shiny),
            gpu::bind_view(7, g.assets.nebula_cosmos)};
}

template <typename H>
void drop(const gpu::Device& device, H& h) {
    if (h) gpu::release(device, h);
    h = {};
}

}  // namespace

Status create_global_bind_group_set(const gpu::Device& device, const BindGroupLayouts& layouts, uint16_t level,
                                    EngineGpuGlobals& g) {
    Maker m{device, std::nullopt};
    const gpu::Sampler aniso = m.sampler(aniso_sampler_desc(level));
    const auto bgl = layouts.global_bgl;
    const gpu::BindGroup shadow =
        m.group("shadow_global_bg", bgl, global_entries(g, aniso, g.shadow_global_ub, g.dummy_shadow_1x1));
    const gpu::BindGroup refl =
        m.group("refl_global_bg", bgl, global_entries(g, aniso, g.refl_global_ub, g.sun_shadow_map));
    const gpu::BindGroup main =
        m.group("main_global_bg", bgl, global_entries(g, aniso, g.main_global_ub, g.sun_shadow_map));
    const gpu::BindGroup wardrobe =
        m.group("wardrobe_global_bg", bgl, global_entries(g, aniso, g.wardrobe_global_ub, g.dummy_shadow_1x1));
    if (m.error) {
        for (auto bg : {shadow, refl, main, wardrobe})
            if (bg) gpu::release(device, bg);
        if (aniso) gpu::release(device, aniso);
        return m.status();
    }
    // The new set is whole: only now do the old objects go.
    drop(device, g.shadow_global_bg);
    drop(device, g.refl_global_bg);
    drop(device, g.main_global_bg);
    drop(device, g.wardrobe_global_bg);
    drop(device, g.sampler_aniso);
    g.sampler_aniso = aniso;
    g.shadow_global_bg = shadow;
    g.refl_global_bg = refl;
    g.main_global_bg = main;
    g.wardrobe_global_bg = wardrobe;
    return {};
}

Status create_engine_gpu_globals(const gpu::Device& device, const gpu::Queue& queue, const BindGroupLayouts& layouts,
                                 uint16_t anisotropy, uint32_t shadow_map_size, EngineGpuGlobals& g,
                                 bool wardrobe_studio, bool shadows) {
    using gpu::TextureFormat;
    Maker m{device, std::nullopt};
    const auto R = gpu::TextureUsageRenderAttachment;
    const auto T = gpu::TextureUsageTextureBinding;

    gpu::SamplerDescriptor linear;
    linear.label = "sampler_linear_clamp";
    linear.mag_filter = linear.min_filter = linear.mipmap_filter = gpu::FilterMode::Linear;
    gpu::SamplerDescriptor pcf;
    pcf.label = "sampler_shadow_pcf";
    pcf.mag_filter = pcf.min_filter = gpu::FilterMode::Linear;
    pcf.compare = gpu::CompareFunction::LessEqual;
    // The aniso sampler comes first in creation order; the global set below replaces it at once,
    // so it is made there with the same level.
    const uint16_t level = anisotropy == 0 ? 1 : std::min<uint16_t>(anisotropy, 16);
    g.sampler_linear_clamp = m.sampler(linear);
    g.sampler_shadow_pcf = m.sampler(pcf);

    g.shadow_map_size = shadow_map_size;
    g.shadow_map_held = held_shadow_map_side(shadow_map_size, shadows);
    g.sun_shadow_map_tex = m.texture("sun_shadow_map", g.shadow_map_held, TextureFormat::Depth32Float, T | R);
    g.sun_shadow_map = m.view(g.sun_shadow_map_tex);
    g.dummy_shadow_tex = m.texture("dummy_shadow_1x1", 1, TextureFormat::Depth32Float, T | R);
    g.dummy_shadow_1x1 = m.view(g.dummy_shadow_tex);
    const auto U = gpu::BufferUsageUniform;
    g.shadow_global_ub = m.buffer("shadow_global_ub", kGlobalFrameUniformsSize, U);
    g.refl_global_ub = m.buffer("refl_global_ub", kGlobalFrameUniformsSize, U);
    g.main_global_ub = m.buffer("main_global_ub", kGlobalFrameUniformsSize, U);
    g.wardrobe_global_ub = m.buffer("wardrobe_global_ub", kGlobalFrameUniformsSize, U);
    if (auto st = m.status(); !st) return st;
    if (auto st = create_global_bind_group_set(device, layouts, level, g); !st) return st;

    if (wardrobe_studio) make_wardrobe_studio_targets(m, g);
    const auto V = gpu::BufferUsageVertex;
    g.model_draw_slots_tex = m.take(create_draw_slot_texture(device, "model_draw_slots"));
    g.model_draw_slots = m.view(g.model_draw_slots_tex);
    g.model_inst_ibuf = m.buffer("model_inst_ibuf", kModelInstanceBytes, V);
    for (size_t i = 0; i < 2; ++i) {
        g.skin_palette_tex[i] = m.take(create_skin_palette_texture(device, "skin_palette_" + std::to_string(i)));
        g.skin_palette[i] = m.view(g.skin_palette_tex[i]);
    }
    if (auto st = m.status(); !st) return st;

    // A fresh palette is the rest pose: 192 identity bones, so a skinned draw before its first
    // upload still lands where it stands.
    const std::vector<glm::mat4> identity(kSkinPaletteIdentityBones, glm::mat4(1.0f));
    for (auto tex : g.skin_palette_tex)
        if (auto st = write_skin_palette(queue, tex, identity); !st) return st;
    g.model_draw_ping0_bg = m.group("model_draw_ping0_bg", layouts.model_draw_bgl,
                                    {gpu::bind_view(0, g.model_draw_slots),
                                     gpu::bind_view(1, g.skin_palette[0]), gpu::bind_view(2, g.skin_palette[1])});
    g.model_draw_ping1_bg = m.group("model_draw_ping1_bg", layouts.model_draw_bgl,
                                    {gpu::bind_view(0, g.model_draw_slots),
                                     gpu::bind_view(1, g.skin_palette[1]), gpu::bind_view(2, g.skin_palette[0])});

    g.vfx_alpha_ibuf = m.buffer("vfx_alpha_ibuf", kVfxAlphaBytes, V);
    g.vfx_additive_ibuf = m.buffer("vfx_additive_ibuf", kVfxAdditiveBytes, V);
    g.fire_particles_ibuf = m.buffer("fire_particles_ibuf", kFireParticlesBytes, V);
    g.swim_wake_ibuf = m.buffer("swim_wake_ibuf", kSwimWakeBytes, V);
    g.atmos_sandstorm_ibuf = m.buffer("atmos_sandstorm_ibuf", kAtmosInstanceBytes, V);
    g.atmos_blizzard_ibuf = m.buffer("atmos_blizzard_ibuf", kAtmosInstanceBytes, V);
    g.atmos_clouds_ibuf = m.buffer("atmos_clouds_ibuf", kAtmosInstanceBytes, V);
    g.atmos_fog_ibuf = m.buffer("atmos_fog_ibuf", kAtmosInstanceBytes, V);
    const BootTextureViews& a = g.assets;
    g.vfx_tex_bg = m.group("vfx_tex_bg", layouts.vfx_tex_bgl,
                           {gpu::bind_view(0, a.fire_strip), gpu::bind_view(1, a.smoke_puff),
                            gpu::bind_view(2, a.ember_spark), gpu::bind_sampler(3, g.sampler_linear_clamp),
                            gpu::bind_view(4, a.fire_packed), gpu::bind_view(5, a.aurvek_fx)});

    g.ui_uniform_buf = m.buffer("ui_uniform_buf", kUiUniformBytes, U);
    g.ui_inst_buf = m.buffer("ui_inst_buf", kUiInstanceBytes, V);
    g.ui_item_draw_buf = m.buffer("ui_item_draw_buf", kUiItemDrawBytes, U);
    g.ui_item_draw_bg = m.group("ui_item_draw_bg", layouts.ui_item_draw_bgl,
                                {gpu::bind_buffer(0, g.ui_item_draw_buf, 0, kUiItemDrawBinding)});
    g.post_ubuf = m.buffer("post_ubuf", kPostUniformBytes, U);
    g.terrain_lights_ubuf = m.buffer("terrain_lights_ubuf", kTerrainLightSlotsBytes, U);
    g.terrain_lights_bg = m.group("terrain_lights_bg", layouts.terrain_lights_bgl,
                                  {gpu::bind_buffer(0, g.terrain_lights_ubuf, 0, kTerrainDrawLightsSize)});
    if (auto st = m.status(); !st) return st;
    // Until a frame assigns the chunks' slots, every draw reads slot 0: every light.
    const uint32_t every_light[4] = {~0u, ~0u, 0u, 0u};
    return gpu::queue_write_buffer(queue, g.terrain_lights_ubuf, 0,
                                   {reinterpret_cast<const uint8_t*>(every_light), sizeof(every_light)});
}

Result<std::optional<ReplacedShadowMap>> fit_sun_shadow_map(const gpu::Device& device, uint32_t side,
                                                            EngineGpuGlobals& g) {
    if (!device || !g.sun_shadow_map_tex || side == 0 || side == g.shadow_map_held)
        return std::optional<ReplacedShadowMap>{};
    Maker m{device, std::nullopt};
    const gpu::Texture texture = m.texture("sun_shadow_map", side, gpu::TextureFormat::Depth32Float,
                                           gpu::TextureUsageTextureBinding | gpu::TextureUsageRenderAttachment);
    const gpu::TextureView view = m.view(texture);
    if (m.error) {
        if (texture) gpu::release(device, texture);
        return std::unexpected(std::move(*m.error));
    }
    ReplacedShadowMap old{g.sun_shadow_map_tex, g.sun_shadow_map};
    g.sun_shadow_map_tex = texture;
    g.sun_shadow_map = view;
    g.shadow_map_held = side;
    return std::optional<ReplacedShadowMap>{old};
}

Status create_wardrobe_post_bind_group(const gpu::Device& device, const BindGroupLayouts& layouts,
                                       EngineGpuGlobals& g) {
    Maker m{device, std::nullopt};
    const gpu::TextureView fb = g.assets.fallback;
    g.wardrobe_post_bg = m.group("wardrobe_post_bg", layouts.post_bgl,
                                 {gpu::bind_view(0, g.wardrobe_studio_hdr), gpu::bind_view(1, fb),
                                  gpu::bind_view(2, fb), gpu::bind_view(3, fb), gpu::bind_view(4, fb),
                                  gpu::bind_sampler(5, g.sampler_linear_clamp), gpu::bind_buffer(6, g.post_ubuf),
                                  gpu::bind_view(7, fb), gpu::bind_view(8, g.dummy_shadow_1x1),
                                  gpu::bind_view(9, fb)});
    return m.status();
}

Status create_wardrobe_studio(const gpu::Device& device, const BindGroupLayouts& layouts, EngineGpuGlobals& g) {
    Maker m{device, std::nullopt};
    make_wardrobe_studio_targets(m, g);
    Status st = m.status();
    if (st) st = create_wardrobe_post_bind_group(device, layouts, g);
    if (!st) release_wardrobe_studio(device, g);
    return st;
}

void release_wardrobe_studio(const gpu::Device& device, EngineGpuGlobals& g) {
    if (!device) return;
    drop(device, g.wardrobe_post_bg);
    for (auto* v : {&g.wardrobe_studio_hdr, &g.wardrobe_studio_depth}) drop(device, *v);
    for (auto* t : {&g.wardrobe_studio_hdr_tex, &g.wardrobe_studio_depth_tex}) drop(device, *t);
}

void release_engine_gpu_globals(const gpu::Device& device, EngineGpuGlobals& g) {
    if (!device) return;
    // Bind groups before what they bind.
    for (auto* bg : {&g.terrain_lights_bg, &g.wardrobe_post_bg, &g.ui_item_draw_bg, &g.vfx_tex_bg, &g.model_draw_ping0_bg,
                     &g.model_draw_ping1_bg, &g.shadow_global_bg, &g.refl_global_bg, &g.main_global_bg,
                     &g.wardrobe_global_bg})
        drop(device, *bg);
    for (auto* b : {&g.shadow_global_ub, &g.refl_global_ub, &g.main_global_ub, &g.wardrobe_global_ub,
                    &g.model_inst_ibuf,
                    &g.vfx_alpha_ibuf, &g.vfx_additive_ibuf, &g.fire_particles_ibuf, &g.swim_wake_ibuf,
                    &g.atmos_sandstorm_ibuf, &g.atmos_blizzard_ibuf, &g.atmos_clouds_ibuf, &g.atmos_fog_ibuf,
                    &g.ui_uniform_buf, &g.ui_inst_buf, &g.ui_item_draw_buf, &g.post_ubuf, &g.terrain_lights_ubuf})
        drop(device, *b);
    for (auto* v : {&g.sun_shadow_map, &g.dummy_shadow_1x1, &g.wardrobe_studio_hdr, &g.wardrobe_studio_depth,
                    &g.skin_palette[0], &g.skin_palette[1], &g.model_draw_slots})
        drop(device, *v);
    for (auto* t : {&g.sun_shadow_map_tex, &g.dummy_shadow_tex, &g.wardrobe_studio_hdr_tex,
                    &g.wardrobe_studio_depth_tex, &g.skin_palette_tex[0], &g.skin_palette_tex[1], &g.model_draw_slots_tex})
        drop(device, *t);
    for (auto* s : {&g.sampler_aniso, &g.sampler_linear_clamp, &g.sampler_shadow_pcf}) drop(device, *s);
}

}  // namespace zo
