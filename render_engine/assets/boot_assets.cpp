#include "render_engine/assets/boot_assets.h"

#include <array>
#include <string>

#include "platform/log.h"

namespace zo {
namespace {

// A 1 x 1 sampled texture of one colour, labelled for the texture it stands in for.
Result<gpu::TextureView> stand_in(const gpu::Device& device, const gpu::Queue& queue, LoadedAssets& assets,
                                  std::string label, std::array<uint8_t, 4> rgba) {
    gpu::TextureDescriptor d;
    d.label = std::move(label);
    d.size = {1, 1, 1};
    d.format = gpu::TextureFormat::Rgba8Unorm;
    d.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    auto created = gpu::create_texture(device, d);
    if (!created) return forward_error(std::move(created.error()));
    const gpu::Texture texture = *created;
    assets.owned_textures.push_back(texture);
    gpu::TexelCopyTextureInfo dst;
    dst.texture = texture;
    gpu::TexelCopyBufferLayout layout;
    layout.bytes_per_row = 4;
    layout.rows_per_image = 1;
    if (auto st = gpu::queue_write_texture(queue, dst, rgba, layout, {1, 1, 1}); !st)
        return forward_error(std::move(st.error()));
    return gpu::create_texture_view(device, texture);
}

}  // namespace

Result<LoadedAssets> load_boot_assets(const gpu::Device& device, const gpu::Queue& queue,
                                      std::shared_ptr<const PackSet> packs, bool tool_run, BootProgress* progress) {
    (void)tool_run;
    LoadedAssets assets;
    assets.packs = packs;
    if (packs && asset_exists(*packs, kCharacterCatalogPath)) {
        auto catalog = load_character_catalog(*packs);
        if (!catalog) return forward_error(std::move(catalog.error()));
        assets.character_catalog = std::move(*catalog);
    } else {
        log_line("Assets", "No characters/catalog.json in the packs: starting without the hero catalog");
    }
    if (progress) set_boot_progress_str(*progress, 3, 975, "Finalizing game world...");

    BootTextureViews& v = assets.views;
    struct StandIn {
        gpu::TextureView* view;
        const char* label;
        std::array<uint8_t, 4> rgba;
    };
    const StandIn stand_ins[] = {
        {&v.chrome_gold, "boot_chrome_gold", {200, 160, 60, 255}},
        {&v.chrome_cyan, "boot_chrome_cyan", {60, 190, 210, 255}},
        {&v.shiny, "boot_shiny", {255, 255, 255, 255}},
        {&v.nebula_cosmos, "boot_nebula_cosmos", {20, 10, 40, 255}},
        {&v.water_caustics, "boot_water_caustics", {0, 0, 0, 255}},
        {&v.water_foam, "boot_water_foam", {0, 0, 0, 255}},
        {&v.water_normal, "boot_water_normal", {128, 128, 255, 255}},
        {&v.fire_strip, "boot_fire_strip", {0, 0, 0, 0}},
        {&v.smoke_puff, "boot_smoke_puff", {0, 0, 0, 0}},
        {&v.ember_spark, "boot_ember_spark", {0, 0, 0, 0}},
        {&v.fire_packed, "boot_fire_packed", {0, 0, 0, 0}},
        {&v.aurvek_fx, "boot_aurvek_fx", {0, 0, 0, 0}},
        {&v.ui_atlas, "boot_ui_atlas", {255, 255, 255, 255}},
        {&v.fallback, "boot_fallback", {0, 0, 0, 255}},
    };
    for (const StandIn& s : stand_ins) {
        auto view = stand_in(device, queue, assets, s.label, s.rgba);
        if (!view) {
            release_loaded_assets(device, assets);
            return forward_error(std::move(view.error()));
        }
        *s.view = *view;
    }
    return assets;
}

void release_loaded_assets(const gpu::Device& device, LoadedAssets& assets) {
    BootTextureViews& v = assets.views;
    for (gpu::TextureView* view : {&v.chrome_gold, &v.chrome_cyan, &v.shiny, &v.nebula_cosmos, &v.water_caustics,
                                   &v.water_foam, &v.water_normal, &v.fire_strip, &v.smoke_puff, &v.ember_spark,
                                   &v.fire_packed, &v.aurvek_fx, &v.ui_atlas, &v.fallback})
        if (*view) {
            gpu::release(device, *view);
            *view = {};
        }
    for (gpu::Texture t : assets.owned_textures) gpu::release(device, t);
    assets.owned_textures.clear();
}

}  // namespace zo
