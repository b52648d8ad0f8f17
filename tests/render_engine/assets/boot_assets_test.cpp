// The boot asset load on small fixture packs written by our own writers: the whole load on the
// null back end and once on lavapipe, its failures, and the interface pieces (cursor cut, logo
// crest, sprite table) on their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "asset_test_support.h"
#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/packs_dir.h"
#include "render_engine/assets/boot_assets.h"
#include "render_engine/assets/ui_setup.h"
#include "render_engine/pipelines/engine_pipelines.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "support/temp_dir.h"
#include "texture_fixture.h"

namespace zo {
namespace {

using test::NullGpu;
using test::PackFile;
using test::TempDir;
using test::make_null_gpu;
using test::pack_set_of;
using test::pattern_image;
using test::png_of;
using test::small_map_file;

std::vector<uint8_t> json_bytes(const std::string& s) { return {s.begin(), s.end()}; }

RgbaImage solid(uint32_t w, uint32_t h, std::array<uint8_t, 4> rgba) {
    RgbaImage img{w, h, {}};
    for (size_t i = 0; i < size_t{w} * h; ++i) img.pixels.insert(img.pixels.end(), rgba.begin(), rgba.end());
    return img;
}

OxCharacterCatalog catalog_with_cape() {
    OxCharacterCatalog c;
    OxWingDef wing;
    wing.code = "W7";
    wing.is_cape = true;
    for (const char* label : {"left", "right"}) {
        OxCapeStripDef strip;
        strip.label = label;
        strip.albedo_path = "items/wings/W7/Cloth.png";
        strip.cols = 4;
        strip.rows = 6;
        strip.width_m = 0.6f;
        strip.height_m = 1.1f;
        strip.alpha_cutout = true;
        wing.cape_strips.push_back(strip);
    }
    c.wings.push_back(wing);
    return c;
}

std::vector<PackFile> ui_fixture_files() {
    return {{"characters/catalog.json", json_bytes(ox_json_write_document(catalog_with_cape()))},
            {"maps/Varneth/Varneth.oxmap", small_map_file("Varneth")},
            {"vfx/textures/ItemChromeGold.png", png_of(8, 8)},
            {"items/wings/W7/Cloth.png", png_of(8, 8)},
            {"ui/cursors/CursorTalkNpc.png", png_of(64, 64)},
            {"ui/loading/AuthLogoQel.png", png_of(1, 1)},
            {"ui/minimap/icons/MarkerPlayer.png", png_of(12, 10)},
            {"ui/panels/PanelDivider.png", json_bytes("not a picture")},
            {"ui/skills/icons/FireBall.png", png_of(16, 16)},
            {"ui/skills/icons/Notes.txt", json_bytes("text")}};
}

struct BootAssetsRun : ::testing::Test {
    TempDir temp;
    NullGpu gpu = make_null_gpu();
    EnginePipelines pipelines;
    std::optional<LoadedAssets> loaded;

    void SetUp() override { set_program_dir_override(temp / "bin"); }  // no loose maps of the machine
    void TearDown() override {
        if (loaded) release_loaded_assets(gpu.device, *loaded);
        set_program_dir_override(std::nullopt);
    }
    Result<LoadedAssets> load(const std::vector<PackFile>& files, BootProgress* progress = nullptr) {
        auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", files));
        return load_boot_assets(gpu.device, gpu.queue, pipelines, packs, false, progress);
    }
};

TEST_F(BootAssetsRun, FillsTheRecordFromSmallPacks) {
    BootProgress progress;
    auto assets = load(ui_fixture_files(), &progress);
    ASSERT_TRUE(assets) << error_text(assets.error());
    loaded = std::move(*assets);
    LoadedAssets& a = *loaded;

    // The last report; the sprite and icon reports before it never lower the bar.
    EXPECT_EQ(progress.stage.load(), 3u);
    EXPECT_EQ(progress.progress_permille.load(), 975u);
    EXPECT_EQ(boot_status_text(progress).second, "Finalizing game world...");

    // 23 meshes per cape strip: the base, slots 0 to 20 and the interface preview's slot 21.
    for (const char* strip : {"left", "right"}) {
        SCOPED_TRACE(strip);
        EXPECT_TRUE(find_gpu_mesh(a, fmt::format("items/wings/w7/cloth_{}.oxmesh", strip)));
        EXPECT_TRUE(find_gpu_mesh(a, fmt::format("items/wings/w7/cloth_{}_slot0.oxmesh", strip)));
        EXPECT_TRUE(find_gpu_mesh(a, fmt::format("items/wings/w7/cloth_{}_slot20.oxmesh", strip)));
        EXPECT_TRUE(find_gpu_mesh(a, fmt::format("items/wings/w7/cloth_{}_slot21.oxmesh", strip)));
        EXPECT_FALSE(find_gpu_mesh(a, fmt::format("items/wings/w7/cloth_{}_slot22.oxmesh", strip)));
    }
    size_t capes = 0;
    for (const auto& [path, mesh] : a.mesh_registry) capes += path.starts_with("items/wings/w7/cloth_");
    EXPECT_EQ(capes, 46u);
    // The strip's albedo was prepared in the boot batch, with alpha coverage as a Color texture.
    EXPECT_TRUE(texture_cache_find(a.texture_cache, "items/wings/w7/cloth.png", TextureKind::Color));

    // Effect textures: one from the packs, the absent ones on the white fallback.
    ASSERT_TRUE(a.fx_textures[0]);
    EXPECT_NE(a.fx_textures[0], a.fallback_white);
    EXPECT_EQ(a.fx_textures[3], a.fallback_white);  // NebulaCosmos
    EXPECT_EQ(a.views.chrome_gold, a.fx_textures[0]->view);
    EXPECT_EQ(a.views.fire_packed, a.fire_noise_view);
    EXPECT_EQ(gpu::texture_descriptor(gpu.device, a.fire_noise_texture).label, kFireNoiseLabel);
    const auto atlas_desc = gpu::texture_descriptor(gpu.device, a.ui_atlas_texture);
    EXPECT_EQ(atlas_desc.label, "Lumaskin_UiAtlas_4096x8192");
    EXPECT_EQ(atlas_desc.size.width, 4096u);
    // As tall as the rows in use need, not the whole atlas.
    EXPECT_EQ(atlas_desc.size.height, a.ui_atlas_rows);
    EXPECT_EQ(a.ui_atlas_rows, ui_atlas_texture_rows(a.ui.text_atlas));
    EXPECT_EQ(a.views.ui_atlas, a.ui_atlas_view);
    EXPECT_FALSE(a.ui.text_atlas.dirty_rows.dirty);  // the rows in use written at boot

    // Atlas regions: the talk sheet's first frame, a 1 px wide logo's square crest, a decoded
    // sprite, none for the sprite that does not decode, and the icon under its lower-case stem.
    const TextAtlas& atlas = a.ui.text_atlas;
    const auto talk = ui_atlas_region(atlas, "cursor:talk");
    ASSERT_TRUE(talk);
    EXPECT_EQ(talk->width, 32.0f);
    const auto fallback_cursor = ui_atlas_region(atlas, "cursor:attack");  // built-in image
    EXPECT_TRUE(fallback_cursor);
    const auto crest = ui_atlas_region(atlas, kAuthLogoCrestKey);
    ASSERT_TRUE(crest);
    EXPECT_EQ(crest->width, 128.0f);
    EXPECT_EQ(crest->height, 128.0f);
    EXPECT_TRUE(ui_atlas_region(atlas, "ui:marker_player"));
    EXPECT_FALSE(ui_atlas_region(atlas, "ui:panel_divider"));
    EXPECT_FALSE(ui_atlas_region(atlas, "ui:marker_spot"));  // not in the packs
    const auto icon = ui_atlas_region(atlas, "skill:fireball");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 16.0f);

    EXPECT_EQ(a.loaded_map_id, 0u);
    EXPECT_TRUE(a.terrain_cache.empty());
    EXPECT_TRUE(a.recent_map_ids.empty());
    EXPECT_TRUE(a.missing_meshes.empty());
    EXPECT_FALSE(a.mesh_stream_rx);
    EXPECT_FALSE(a.stream_stop->load());
}

TEST_F(BootAssetsRun, SpriteReportsCountEveryRow) {
    // Sprites report from the interface's 930 to 962 whether they decode or not; a progress record
    // written only by the sprite step shows the last count.
    TextAtlas atlas = ui_atlas_blank();
    BootProgress progress;
    const PackSet packs = pack_set_of(temp / "packs", {{"ui/panels/PanelDivider.png", json_bytes("broken")}});
    load_atlas_sprites(atlas, packs, &progress);
    EXPECT_EQ(progress.progress_permille.load(), 962u);
    EXPECT_EQ(boot_status_text(progress).second, "Loading interface sprites (192/192)...");
    EXPECT_FALSE(ui_atlas_region(atlas, "ui:panel_divider"));
    // Empty icon folders still give their three reports.
    load_atlas_skill_icons(atlas, packs, &progress);
    EXPECT_EQ(progress.progress_permille.load(), 970u);
    EXPECT_EQ(boot_status_text(progress).second, "Loading skill & buff icons...");
}

TEST_F(BootAssetsRun, FailuresEndTheLoadWithTheirErrors) {
    auto without = [](std::vector<PackFile> files, std::string_view path) {
        std::erase_if(files, [&](const PackFile& f) { return f.path == path; });
        return files;
    };
    auto with = [](std::vector<PackFile> files, std::string path, std::vector<uint8_t> bytes) {
        std::erase_if(files, [&](const PackFile& f) { return f.path == path; });
        files.push_back({std::move(path), std::move(bytes)});
        return files;
    };
    const std::vector<PackFile> base = ui_fixture_files();
    {
        SCOPED_TRACE("missing catalog");
        const auto files = without(base, "characters/catalog.json");
        const PackSet same = pack_set_of(temp / "expected", files);
        const auto read = read_asset(same, "characters/catalog.json");
        ASSERT_FALSE(read);
        auto r = load(files);
        ASSERT_FALSE(r);
        EXPECT_EQ(error_text(r.error()), error_text(read.error()));
    }
    {
        SCOPED_TRACE("broken catalog");
        auto r = load(with(base, "characters/catalog.json", json_bytes("{\"wings\": [")));
        ASSERT_FALSE(r);
        EXPECT_TRUE(error_text(r.error()).starts_with("Failed to parse characters/catalog.json: ")) << error_text(r.error());
    }
    {
        SCOPED_TRACE("missing starting map");
        auto r = load(without(base, "maps/Varneth/Varneth.oxmap"));
        ASSERT_FALSE(r);
        EXPECT_NE(error_text(r.error()).find("varneth.oxmap"), std::string::npos) << error_text(r.error());
    }
    {
        SCOPED_TRACE("unparsable rig");
        auto r = load(with(base, "characters/Hero.oxrig", json_bytes("not a rig")));
        ASSERT_FALSE(r);
        EXPECT_NE(error_text(r.error()).find("Failed to parse rig 'characters/hero.oxrig'"), std::string::npos)
            << error_text(r.error());
    }
}

TEST(AtlasCursorImage, OnlyALargeTalkSheetIsCut) {
    struct Case {
        std::string_view key;
        uint32_t w, h, out_w, out_h;
    };
    const Case cases[] = {{"cursor:talk", 48, 48, 48, 48},
                          {"cursor:talk", 64, 64, 32, 32},
                          {"cursor:talk", 65, 97, 32, 48},
                          {"cursor:talk", 64, 63, 64, 63},
                          {"cursor:default", 64, 64, 64, 64}};
    for (const Case& c : cases) {
        const RgbaImage sheet = pattern_image(c.w, c.h);
        const RgbaImage out = atlas_cursor_image(c.key, sheet);
        EXPECT_EQ(out.width, c.out_w) << c.key << " " << c.w << "x" << c.h;
        EXPECT_EQ(out.height, c.out_h);
        ASSERT_EQ(out.pixels.size(), size_t{c.out_w} * c.out_h * 4);
        // The kept frame is the sheet's top-left corner: the last texel of its first row.
        const size_t last = (size_t{c.out_w} - 1) * 4;
        EXPECT_TRUE(std::equal(out.pixels.begin() + last, out.pixels.begin() + last + 4, sheet.pixels.begin() + last));
    }
}

TEST(AuthLogoCrest, SizeFollowsTheLogoWithOnePixelWideCountingAsOne) {
    struct Case {
        uint32_t w, h, out_h;
    };
    for (const Case& c : {Case{1, 1, 128}, Case{1, 3, 384}, Case{2, 3, 192}, Case{256, 128, 64}, Case{300, 1, 1}}) {
        const RgbaImage crest = make_auth_logo_crest(solid(c.w, c.h, {200, 100, 50, 255}));
        EXPECT_EQ(crest.width, 128u) << c.w << "x" << c.h;
        EXPECT_EQ(crest.height, c.out_h) << c.w << "x" << c.h;
    }
}

TEST(AuthLogoCrest, OpaqueColourSurvivesAndFaintDarkTexelsAreBledNotKept) {
    // A solid opaque colour comes back unchanged (sRGB -> linear -> sRGB round trip).
    const RgbaImage flat = make_auth_logo_crest(solid(4, 4, {200, 100, 50, 255}));
    for (size_t i = 0; i < flat.pixels.size(); i += 4) {
        ASSERT_EQ(flat.pixels[i], 200) << i;
        ASSERT_EQ(flat.pixels[i + 1], 100);
        ASSERT_EQ(flat.pixels[i + 2], 50);
        ASSERT_EQ(flat.pixels[i + 3], 255);
    }
    // Left half faint near-black (dropped to alpha 0), right half opaque red: the dropped side ends
    // transparent, and the texels next to the red take its colour at alpha 0 (two bleed passes reach
    // two columns past the last covered texel; beyond that they stay zero).
    RgbaImage logo = solid(128, 1, {255, 0, 0, 255});
    for (uint32_t x = 0; x < 64; ++x) {
        uint8_t* p = &logo.pixels[size_t{x} * 4];
        p[0] = p[1] = p[2] = 20;
        p[3] = 20;
    }
    const RgbaImage crest = make_auth_logo_crest(logo);
    ASSERT_EQ(crest.width, 128u);
    ASSERT_EQ(crest.height, 1u);
    auto texel = [&](uint32_t x) { return std::array<uint8_t, 4>{crest.pixels[x * 4], crest.pixels[x * 4 + 1], crest.pixels[x * 4 + 2], crest.pixels[x * 4 + 3]}; };
    EXPECT_EQ(texel(0), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    EXPECT_EQ(texel(127), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    uint32_t first_covered = 128;
    for (uint32_t x = 0; x < 128; ++x)
        if (texel(x)[3] != 0) {
            first_covered = x;
            break;
        }
    ASSERT_GE(first_covered, 2u);
    ASSERT_LT(first_covered, 128u);
    EXPECT_EQ(texel(first_covered - 1)[0], 255);  // bled red, still transparent
    EXPECT_EQ(texel(first_covered - 1)[3], 0);
    EXPECT_EQ(texel(first_covered - 2)[0], 255);
    if (first_covered >= 3) {
        EXPECT_EQ(texel(first_covered - 3), (std::array<uint8_t, 4>{0, 0, 0, 0}));
    }
}

TEST(UiSpriteTable, HoldsTheRowsInOrderWithTheirPaths) {
    const auto rows = ui_sprite_table();
    ASSERT_EQ(rows.size(), kUiSpriteCount);
    std::set<std::string_view> keys;
    for (const UiImageRow& r : rows) EXPECT_TRUE(keys.insert(r.key).second) << r.key;
    struct Case {
        size_t index;
        std::string_view key, path;
    };
    const Case cases[] = {
        {0, "ui:marker_nav_chevron", "ui/minimap/icons/MarkerNavChevron.png"},
        {16, "ui:art_red_dragon", "ui/panels/content/ArtRedDragon.png"},
        {35, "ui:picon_star_gold", "ui/panels/icons/StarGold.png"},
        {43, "ui:picon_battlepass", "ui/panels/icons/BattlePass.png"},
        {56, "ui:badge_royale", "ui/panels/icons/BadgeRoyaleCaldera.png"},
        {64, "ui:nameplate_frame_01", "ui/nameplates/frames/NameplateFrame01.png"},
        {99, "ui:gear_shader_thumb_16", "ui/shop/gear_shaders/GearShader16.png"},
        {109, "ui:qel_icon_battlepass", "ui/panels/qel_icons/QelIconBattlePass.png"},
        {129, "ui:qel_icon_world_map", "ui/panels/qel_icons/QelIconWorldMap.png"},
        {143, "ui:pdoll_dl_horse", "ui/panels/paperdoll/SlotIcon_DlHorse.png"},
        {162, "ui:reliquary_case_5", "ui/reliquary/case_5_emperors_reliquary.png"},
        {184, "ui:avatar_gm", "ui/avatars/Avatar_GameMaster.png"},
        {191, "ui:class_portrait_rf", "ui/classes/Portrait_RageFighter.png"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rows[c.index].key, c.key) << c.index;
        EXPECT_EQ(rows[c.index].path, c.path) << c.index;
    }
    EXPECT_EQ(ui_cursor_table().size(), 9u);
}

struct BootAssetsLavapipe : gpu::test::VulkanFixture {
    TempDir temp;
    void SetUp() override {
        VulkanFixture::SetUp();
        set_program_dir_override(temp / "bin");
    }
    void TearDown() override {
        set_program_dir_override(std::nullopt);
        VulkanFixture::TearDown();
    }
};

TEST_F(BootAssetsLavapipe, AFullLoadIsValidAndTheAtlasTextureHoldsTheImageTheCpuStoreGaveBack) {
    if (HasFatalFailure()) return;
    EnginePipelines pipelines = build_boot_pipelines_in(device, gpu::TextureFormat::Bgra8UnormSrgb, 1, nullptr, std::nullopt);
    auto packs = std::make_shared<const PackSet>(pack_set_of(temp / "packs", ui_fixture_files()));
    auto assets = load_boot_assets(device, queue, pipelines, packs, false, nullptr);
    ASSERT_TRUE(assets) << error_text(assets.error());
    // Once on the GPU, the atlas is not kept a second time on the CPU.
    const TextAtlas& booted = assets->ui.text_atlas;
    EXPECT_TRUE(std::all_of(booted.pixels.data(), booted.pixels.data() + kAtlasBytes, [](uint8_t b) { return b == 0; }));
    // The same atlas built again, and the same upload (the blocks written, the rest zeroed) into a
    // texture the test may read back.
    auto ui = load_boot_ui(*packs, nullptr);
    ASSERT_TRUE(ui) << error_text(ui.error());
    TextAtlas& atlas = ui->text_atlas;
    const std::vector<uint8_t> image(atlas.pixels.data(), atlas.pixels.data() + kAtlasBytes);
    auto copy = create_ui_atlas_texture(device, queue, atlas, gpu::TextureUsageCopySrc);
    ASSERT_TRUE(copy) << error_text(copy.error());
    auto data = gpu::read_texture(device, queue, copy->texture);
    ASSERT_TRUE(data) << error_text(data.error());
    // The texture holds the atlas's first rows; every row past them is empty.
    const size_t held = size_t{copy->rows} * kAtlasRowBytes;
    ASSERT_EQ(data->bytes.size(), held);
    EXPECT_TRUE(std::equal(data->bytes.begin(), data->bytes.end(), image.begin()));
    EXPECT_TRUE(std::all_of(image.begin() + static_cast<std::ptrdiff_t>(held), image.end(), [](uint8_t b) { return b == 0; }));
    gpu::device_wait_idle(device);
    gpu::release(device, copy->view);
    gpu::release(device, copy->texture);
    release_loaded_assets(device, *assets);
    release_engine_pipelines(pipelines);
}

// An atlas that reaches past its texture's rows gets a taller texture: the texels already on the
// GPU are copied across (the CPU store gave them back), and the new rows are written after them.
TEST_F(BootAssetsLavapipe, TheAtlasTextureGrowsKeepingWhatItHeld) {
    if (HasFatalFailure()) return;
    TextAtlas atlas = ui_atlas_blank();
    RgbaImage small{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0)};
    for (size_t i = 0; i < small.pixels.size(); i += 4) small.pixels[i] = 200, small.pixels[i + 3] = 255;
    const auto first = ui_atlas_insert_image(atlas, "ui:first", small);
    ASSERT_TRUE(first);
    auto texture = create_ui_atlas_texture(device, queue, atlas);
    ASSERT_TRUE(texture) << error_text(texture.error());
    EXPECT_EQ(texture->rows, kAtlasMinTextureRows);
    auto same = grow_ui_atlas_texture(device, queue, atlas, *texture);
    ASSERT_TRUE(same) << error_text(same.error());
    EXPECT_FALSE(*same) << "tall enough: nothing made";

    RgbaImage tall{4, 1500, std::vector<uint8_t>(size_t{4} * 1500 * 4, 0)};
    for (size_t i = 0; i < tall.pixels.size(); i += 4) tall.pixels[i + 1] = 90, tall.pixels[i + 3] = 255;
    const auto second = ui_atlas_insert_image(atlas, "ui:tall", tall);
    ASSERT_TRUE(second);
    auto grown = grow_ui_atlas_texture(device, queue, atlas, *texture);
    ASSERT_TRUE(grown) << error_text(grown.error());
    ASSERT_TRUE(*grown);
    EXPECT_EQ((*grown)->rows, 2048u);
    ASSERT_TRUE(upload_ui_atlas_dirty_rows(atlas, queue, (*grown)->texture));
    gpu::release(device, texture->view);
    gpu::release(device, texture->texture);

    auto data = gpu::read_texture(device, queue, (*grown)->texture);
    ASSERT_TRUE(data) << error_text(data.error());
    ASSERT_EQ(data->bytes.size(), size_t{2048} * kAtlasRowBytes);
    const auto texel = [&](const AtlasRegion& r, uint32_t dx, uint32_t dy) {
        const size_t x = static_cast<size_t>(std::lround(r.u0 * kAtlasWidth)) + dx;
        const size_t y = static_cast<size_t>(std::lround(r.v0 * kAtlasHeight)) + dy;
        const uint8_t* p = &data->bytes[y * kAtlasRowBytes + x * 4];
        return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
    };
    EXPECT_EQ(texel(*first, 3, 3), (std::array<uint8_t, 4>{200, 0, 0, 255})) << "copied from the first texture";
    EXPECT_EQ(texel(*second, 1, 0), (std::array<uint8_t, 4>{0, 90, 0, 255}));
    EXPECT_EQ(texel(*second, 1, 1499), (std::array<uint8_t, 4>{0, 90, 0, 255})) << "past the first texture's rows";
    EXPECT_EQ(texel(*first, 0, 0)[3], 255u);
    gpu::device_wait_idle(device);
    gpu::release(device, (*grown)->view);
    gpu::release(device, (*grown)->texture);
}

}  // namespace
}  // namespace zo
