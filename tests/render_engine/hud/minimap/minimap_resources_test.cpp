// The minimap's GPU objects on the null device (which bind group each map draws with, shared
// fallback images, oversized images) and the bytes of its uniform record.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <tuple>

#include <fmt/format.h>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/texture_fixture.h"
#include "render_engine/hud/minimap/markers.h"
#include "render_engine/hud/minimap/minimap_resources.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

using ::testing::Contains;

struct MinimapNullGpu : ::testing::Test {
    test::NullGpu gpu = test::make_null_gpu();

    // The null back end's log of one HUD pass drawing the state into a w x h target.
    std::vector<std::string> record_hud_draw(const MinimapState& m, uint32_t w, uint32_t h) {
        gpu::clear_null_backend_record(gpu.device);
        auto target = *gpu::create_texture(gpu.device, gpu::test::texture_2d("t", w, h, gpu::TextureFormat::Bgra8UnormSrgb,
                                                                             gpu::TextureUsageRenderAttachment));
        auto view = *gpu::create_texture_view(gpu.device, target);
        auto enc = gpu::create_command_encoder(gpu.device, "minimap_test");
        gpu::RenderPassDescriptor rp;
        rp.label = "Pass6_MinimapHud";
        rp.color_attachments = {{view, {}, gpu::LoadOp::Load, gpu::StoreOp::Store, {}}};
        auto pass = gpu::begin_render_pass(enc, rp);
        minimap_draw_hud(m, pass, w, h);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb);
        if (cb) {
            EXPECT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        }
        std::vector<std::string> log = gpu::null_backend_log(gpu.device);
        gpu::release(gpu.device, view);
        gpu::release(gpu.device, target);
        return log;
    }

    // The bind group the state's HUD draw binds, by its label.
    std::string drawn_group(const MinimapState& m) {
        std::string group;
        for (const auto& line : record_hud_draw(m, 8, 8)) {
            if (line.starts_with("set_bind_group 0 ")) group = line.substr(17, line.find(' ', 17) - 17);
            if (line.starts_with("set_pipeline ")) {
                EXPECT_EQ(line, "set_pipeline minimap_hud_render_pipeline");
            }
            if (line.starts_with("draw ")) {
                EXPECT_EQ(line, "draw 3 1 0 0");
            }
        }
        return group;
    }
};

TEST_F(MinimapNullGpu, EachMapDrawsWithItsBindGroup) {
    auto hud = minimap_create_hud(gpu.device, gpu.queue, gpu::TextureFormat::Bgra8UnormSrgb, nullptr);
    ASSERT_TRUE(hud) << error_text(hud.error());
    MinimapState m;
    m.hud = std::move(*hud);
    EXPECT_EQ(m.hud.extra_map_bind_groups.size(), 27u);
    // Without packs every map holds the starting map's pair: two textures for all 41 groups.
    EXPECT_EQ(m.hud.textures.size(), 2u);
    const std::pair<uint32_t, const char*> cases[] = {
        {0, "minimap_hud_bg"},     {5, "minimap_hud_bg"},       {57, "minimap_yssfal_bg"},
        {4, "minimap_losttower_bg"}, {91, "minimap_bastion_bg"}, {200, "minimap_bastionyssfal_bg"},
    };
    for (const auto& [map, label] : cases) {
        SCOPED_TRACE(map);
        m.map_id = map;
        EXPECT_TRUE(minimap_hud_has_draws(m));
        EXPECT_EQ(drawn_group(m), label);
    }
    // A state without GPU objects records nothing.
    MinimapState bare;
    EXPECT_FALSE(minimap_hud_has_draws(bare));
    // Released with the state.
    const size_t live = gpu::live_object_count(gpu.device);
    m = MinimapState{};
    EXPECT_LT(gpu::live_object_count(gpu.device), live);
}

TEST_F(MinimapNullGpu, PackedImagesReplaceTheFallbackUnlessTooLarge) {
    test::TempDir dir;
    auto packs = test::pack_set_of(dir / "packs", {{"ui/minimap/yssfal/YssfalSatellite.png", test::png_of(16, 16)},
                                                   {"ui/minimap/ithmar/IthmarBlueprint.png", test::png_of(64, 16)},
                                                   {"ui/minimap/dungeon/DungeonSatellite.png", {1, 2, 3}}});
    // A device that takes textures of at most 32 pixels a side.
    auto adapter = gpu::enumerate_adapters(gpu.instance, gpu::backend_bit(gpu::Backend::Null)).front();
    gpu::Limits limits = gpu::adapter_limits(adapter);
    limits.max_texture_dimension_2d = 32;
    auto small = gpu::request_device(adapter, {"small", 0, limits, gpu::MemoryHints::Performance});
    ASSERT_TRUE(small);
    auto hud = minimap_create_hud(small->first, small->second, gpu::TextureFormat::Bgra8UnormSrgb, &packs);
    // The built-in 1024 x 1024 pair is too large for this device as well: creation fails cleanly.
    EXPECT_FALSE(hud);
    EXPECT_EQ(gpu::live_object_count(small->first), 0u);

    hud = minimap_create_hud(gpu.device, gpu.queue, gpu::TextureFormat::Bgra8UnormSrgb, &packs);
    ASSERT_TRUE(hud) << error_text(hud.error());
    // Yssfal's satellite, Ithmar's blueprint and the dungeon's undecodable (1 x 1) satellite.
    EXPECT_EQ(hud->textures.size(), 5u);
    std::vector<std::string> labels;
    for (const auto& t : hud->textures) labels.push_back(gpu::texture_descriptor(gpu.device, t->texture).label);
    EXPECT_THAT(labels, Contains("minimap_yssfal_bg"));
    EXPECT_THAT(labels, Contains("minimap_ithmar_bg"));
    EXPECT_THAT(labels, Contains("minimap_dungeon_bg"));
    EXPECT_THAT(labels, Contains("minimap_astrolabe_1024"));
    EXPECT_THAT(labels, Contains("navimap_blueprint_512"));
}

// Images are decoded on worker threads and taken back in order: with every map's own pair packed,
// each of a size of its own, every texture carries its own map's label and image.
TEST_F(MinimapNullGpu, EveryPackedImageLandsWithItsOwnMap) {
    test::TempDir dir;
    std::vector<test::PackFile> files;
    std::map<std::pair<std::string, bool>, std::pair<uint32_t, uint32_t>> sizes;  // (label, blueprint) -> w, h
    uint32_t k = 0;
    for (const auto maps : {minimap_fixed_maps(), minimap_extra_maps()})
        for (const MinimapMapImages& m : maps) {
            ++k;
            files.push_back({fmt::format("ui/minimap/{}/{}Satellite.png", m.folder, m.prefix), test::png_of(k, 3)});
            files.push_back({fmt::format("ui/minimap/{}/{}Blueprint.png", m.folder, m.prefix), test::png_of(3, k)});
            sizes[{std::string(m.label), false}] = {k, 3};
            sizes[{std::string(m.label), true}] = {3, k};
        }
    files.push_back({"ui/minimap/varneth/VarnethSatellite.png", test::png_of(2, 5)});
    files.push_back({"ui/minimap/varneth/VarnethBlueprint.png", test::png_of(5, 2)});
    sizes[{"minimap_astrolabe_1024", false}] = {2, 5};
    sizes[{"navimap_blueprint_512", true}] = {5, 2};
    auto packs = test::pack_set_of(dir / "packs", files);
    auto hud = minimap_create_hud(gpu.device, gpu.queue, gpu::TextureFormat::Bgra8UnormSrgb, &packs);
    ASSERT_TRUE(hud) << error_text(hud.error());
    ASSERT_EQ(hud->textures.size(), 82u);
    EXPECT_EQ(hud->cell_buffers.size(), 41u);
    for (const auto& t : hud->textures) {
        const gpu::TextureDescriptor d = gpu::texture_descriptor(gpu.device, t->texture);
        const bool blueprint = d.format == gpu::TextureFormat::Rgba8Unorm;
        SCOPED_TRACE(fmt::format("{} {}", d.label, blueprint ? "blueprint" : "satellite"));
        const auto it = sizes.find({d.label, blueprint});
        ASSERT_NE(it, sizes.end());
        EXPECT_EQ(d.size.width, it->second.first);
        EXPECT_EQ(d.size.height, it->second.second);
        sizes.erase(it);  // each image once
    }
}

// Whether the TAB map's shader could keep a pixel within one pixel of this one on a w x h target, by
// its own terms worked out here in doubles: fully faded in and far from the box, a point draws while
// pow(1 - smoothstep(0.32, 1, r), 1.15) exceeds 0.002, r its distance from the centre in the oval's
// semi-axes (0.375 of each side).
bool minimap_tab_map_can_draw_near(uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
    const double half_w = std::max(0.375 * w, 1.0), half_h = std::max(0.375 * h, 1.0);
    for (const int ox : {-1, 0, 1})
        for (const int oy : {-1, 0, 1}) {
            const double dx = (x + 0.5 + ox - 0.5 * w) / half_w, dy = (y + 0.5 + oy - 0.5 * h) / half_h;
            const double t = std::clamp((std::sqrt(dx * dx + dy * dy) - 0.32) / 0.68, 0.0, 1.0);
            if (std::pow(1.0 - t * t * (3.0 - 2.0 * t), 1.15) > 0.002) return true;
        }
    return false;
}

// The box's draw is scissored to the box. The TAB map's cells follow exactly while the shader would
// draw the map (fade above 0.001), also when the box lies off the target: the plain ones, then those
// near a coast, each in bands of rows that never share a row and together hold every pixel the map
// can draw (with a pixel to spare), on targets wide, tall and tiny.
TEST_F(MinimapNullGpu, TheTabMapDrawsOnlyWhileItsFadeShows) {
    auto hud = minimap_create_hud(gpu.device, gpu.queue, gpu::TextureFormat::Bgra8UnormSrgb, nullptr);
    ASSERT_TRUE(hud) << error_text(hud.error());
    MinimapState m;
    m.hud = std::move(*hud);
    const MinimapCellBuffer& cells = m.hud.cell_buffers.at(m.hud.cells_of_bind_group.at(m.hud.default_bind_group.id));
    ASSERT_GT(cells.plain, 0u);
    ASSERT_GT(cells.coast, 0u);
    const std::string box = "set_pipeline minimap_hud_render_pipeline";
    struct Case {
        float fade;
        glm::vec4 radar_box;
        std::vector<std::string> box_lines;
        bool map;
    };
    const Case fades[] = {
        {0.0f, {10.0f, 5.0f, 30.0f, 20.0f}, {"set_scissor_rect 8 3 24 19", box, "draw 3 1 0 0"}, false},
        {0.001f, {10.0f, 5.0f, 30.0f, 20.0f}, {"set_scissor_rect 8 3 24 19", box, "draw 3 1 0 0"}, false},
        {0.0011f, {10.0f, 5.0f, 30.0f, 20.0f}, {"set_scissor_rect 8 3 24 19", box, "draw 3 1 0 0"}, true},
        {1.0f, {3000.0f, 3000.0f, 3030.0f, 3030.0f}, {}, true},
        {0.0f, {3000.0f, 3000.0f, 3030.0f, 3030.0f}, {}, false},
    };
    const struct {
        uint32_t w, h;
    } sizes[] = {{64, 48}, {1920, 1080}, {97, 203}, {3, 2}};
    for (const auto& size : sizes)
        for (const Case& c : fades) {
            const uint32_t kW = size.w, kH = size.h;
            if (kW < 32 && !c.box_lines.empty()) continue;  // that box does not fit
            SCOPED_TRACE(fmt::format("{} x {}, fade {}", kW, kH, c.fade));
            m.tab_fade = c.fade;
            m.radar_box = c.radar_box;
            std::vector<std::string> recorded;
            for (const auto& line : record_hud_draw(m, kW, kH))
                if (line.starts_with("set_scissor_rect") || line.starts_with("set_pipeline") || line.starts_with("draw"))
                    recorded.push_back(line);
            ASSERT_GE(recorded.size(), c.box_lines.size());
            EXPECT_EQ(std::vector<std::string>(recorded.begin(), recorded.begin() + c.box_lines.size()), c.box_lines);
            std::vector<std::string> map(recorded.begin() + c.box_lines.size(), recorded.end());
            if (!c.map) {
                EXPECT_TRUE(map.empty());
            } else {
                // Two halves, each its pipeline then (scissor, draw) a band.
                size_t at = 0;
                for (const bool plain : {true, false}) {
                    SCOPED_TRACE(plain);
                    ASSERT_LT(at, map.size());
                    EXPECT_EQ(map[at++], plain ? "set_pipeline minimap_tab_map_plain_render_pipeline"
                                               : "set_pipeline minimap_tab_map_render_pipeline");
                    const std::string draw = plain ? fmt::format("draw 6 {} 0 0", cells.plain)
                                                   : fmt::format("draw 6 {} 0 {}", cells.coast, cells.plain);
                    std::vector<int> owner(size_t{kW} * kH, 0);
                    size_t scissored = 0;
                    for (; at + 1 < map.size() && map[at].starts_with("set_scissor_rect"); at += 2) {
                        EXPECT_EQ(map[at + 1], draw);
                        unsigned x = 0, y = 0, w = 0, h = 0;
                        ASSERT_EQ(std::sscanf(map[at].c_str(), "set_scissor_rect %u %u %u %u", &x, &y, &w, &h), 4);
                        ASSERT_LE(x + w, kW);
                        ASSERT_LE(y + h, kH);
                        for (unsigned row = y; row < y + h; ++row)
                            for (unsigned col = x; col < x + w; ++col) ++owner[size_t{row} * kW + col];
                        scissored += size_t{w} * h;
                    }
                    size_t reachable = 0, missed = 0, shared = 0;
                    for (uint32_t y = 0; y < kH; ++y)
                        for (uint32_t x = 0; x < kW; ++x) {
                            const int n = owner[size_t{y} * kW + x];
                            shared += n > 1;
                            if (!minimap_tab_map_can_draw_near(x, y, kW, kH)) continue;
                            ++reachable;
                            missed += n == 0;
                        }
                    EXPECT_GT(reachable, 0u);
                    EXPECT_EQ(missed, 0u);
                    EXPECT_EQ(shared, 0u);
                    // The bands follow the oval: at most a fifth more than what they must hold.
                    if (kW * kH > 1000) {
                        EXPECT_LT(scissored, reachable + reachable / 5);
                    }
                }
                EXPECT_EQ(at, map.size());
            }
        }
}

RgbaImage minimap_blueprint_of(uint32_t side, uint8_t red, uint8_t blue) {
    RgbaImage image{side, side, std::vector<uint8_t>(size_t{side} * side * 4)};
    for (size_t i = 0; i < size_t{side} * side; ++i) {
        image.pixels[i * 4] = red;
        image.pixels[i * 4 + 2] = blue;
        image.pixels[i * 4 + 3] = 255;
    }
    return image;
}

// A texel is plain only when every texel the shader's samples round it can reach (here, 64 texels a
// side, one either way) stays clear of the widest casing (blue 0.5 +- 0.140, less rounding) and, on
// land, of a partial safe tint (red below 0.629).
TEST(MinimapBlueprintCells, TexelClassesKeepClearOfTheCoastAndThePartialTint) {
    struct Case {
        const char* name;
        uint8_t red, blue;
        uint8_t expected;
    };
    const Case cases[] = {
        {"deep water", 0, 0, kMinimapTexelWater},         {"water's limit", 200, 90, kMinimapTexelWater},
        {"too near from the water", 0, 91, kMinimapTexelNearCoast}, {"too near from the land", 0, 164, kMinimapTexelNearCoast},
        {"land's limit", 0, 165, kMinimapTexelLand},     {"inland", 0, 255, kMinimapTexelLand},
        {"full tint", 165, 255, kMinimapTexelSafeLand},  {"partial tint", 164, 255, kMinimapTexelNearCoast},
        {"faint tint", 1, 255, kMinimapTexelNearCoast},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto classes = minimap_blueprint_texel_classes(minimap_blueprint_of(64, c.red, c.blue));
        ASSERT_EQ(classes.size(), 64u * 64u);
        EXPECT_EQ(classes[64 * 10 + 10], c.expected);
    }
    // One coast texel in land reaches its eight neighbours, no further.
    RgbaImage land = minimap_blueprint_of(64, 0, 255);
    land.pixels[(20 * 64 + 20) * 4 + 2] = 128;
    const auto classes = minimap_blueprint_texel_classes(land);
    for (const auto& [x, y, expected] : {std::tuple{20, 20, kMinimapTexelNearCoast}, {21, 19, kMinimapTexelNearCoast},
                                        {19, 21, kMinimapTexelNearCoast}, {22, 20, kMinimapTexelLand},
                                        {20, 17, kMinimapTexelLand}})
        EXPECT_EQ(classes[static_cast<size_t>(y) * 64 + x], expected) << x << "," << y;
    EXPECT_TRUE(minimap_blueprint_texel_classes(RgbaImage{}).empty());
}

// Cells of 32 x 32 texels: open water has none, plain land (one tint) comes first, then every other
// cell, and together they cover each cell that is not open water exactly once.
TEST(MinimapBlueprintCells, CellsCoverAllButOpenWaterOnce) {
    RgbaImage map = minimap_blueprint_of(128, 0, 255);  // 4 x 4 cells of land
    for (uint32_t y = 0; y < 128; ++y)
        for (uint32_t x = 0; x < 128; ++x) {
            uint8_t* p = &map.pixels[(size_t{y} * 128 + x) * 4];
            if (y >= 64) p[2] = 0;             // the lower half is open water
            else if (x >= 64) p[0] = 255;      // the upper right quarter is the safe zone
        }
    map.pixels[(20 * 128 + 40) * 4 + 2] = 128;  // a coast texel in the second cell
    const MinimapBlueprintCells cells = minimap_blueprint_cells(map);
    // Kinds per cell as the cells paint them: 1 plain, 2 plain and safe, 3 the full look, 0 none.
    int painted[4][4] = {};
    for (size_t i = 0; i < cells.cells.size(); ++i) {
        const MinimapCell& c = cells.cells[i];
        const int kind = i >= cells.plain ? 3 : (c.safe == 0.22f ? 2 : 1);
        if (i < cells.plain) {
            EXPECT_TRUE(c.safe == 0.0f || c.safe == 0.22f);
        }
        for (int cy = 0; cy < 4; ++cy)
            for (int cx = 0; cx < 4; ++cx) {
                const float u = (cx + 0.5f) / 4.0f, v = (cy + 0.5f) / 4.0f;
                if (c.u0 <= u && u < c.u1 && c.v0 <= v && v < c.v1) painted[cy][cx] = painted[cy][cx] ? -1 : kind;
            }
    }
    // Cells whose border texels see the coast or the safe zone's rim within the samples' reach take
    // the full look: the second row (water below), the third (land above), the safe zone's first.
    const int expected[4][4] = {{1, 3, 3, 2}, {3, 3, 3, 3}, {3, 3, 3, 3}, {0, 0, 0, 0}};
    for (int cy = 0; cy < 4; ++cy)
        for (int cx = 0; cx < 4; ++cx) EXPECT_EQ(painted[cy][cx], expected[cy][cx]) << cx << "," << cy;
    EXPECT_TRUE(minimap_blueprint_cells(minimap_blueprint_of(96, 0, 0)).cells.empty());
}

float minimap_float_at(const MinimapUniforms& u, size_t offset) {
    float v = 0.0f;
    std::memcpy(&v, reinterpret_cast<const uint8_t*>(&u) + offset, 4);
    return v;
}

TEST(MinimapUniformBytes, FieldsCarryTheShadersMeanings) {
    MinimapState m;
    m.map_id = 3;
    MinimapFrameInputs in;
    in.screen_width = 1920.0f;
    in.screen_height = 1080.0f;
    in.hero_tile = {12.0f, 34.0f};
    in.camera_pitch = 1.5707964f;
    MinimapUniforms u = minimap_uniforms(m, in);
    struct Field {
        size_t offset;
        float value;
    };
    const Field fields[] = {
        {0, 1920.0f}, {4, 1080.0f}, {16, 12.0f}, {20, 34.0f}, {32, 1744.0f}, {36, 125.0f}, {40, 0.0f},
        {48, 109.0f}, {52, 0.0f},   {56, 1.0f},  {60, 1.0f},  {64, 1744.0f}, {68, 139.0f}, {72, 160.0f},
        {76, 0.76f},
    };
    for (const auto& f : fields) EXPECT_FLOAT_EQ(minimap_float_at(u, f.offset), f.value) << "offset " << f.offset;
    // sin 20 degrees x 0.88 = 0.301, raised to 0.48.
    in.camera_pitch = 20.0f * 0.017453292f;
    EXPECT_FLOAT_EQ(minimap_uniforms(m, in).compass_center_rad.w, 0.48f);
    // An odd width rounds the panel's edge: 1001 - 336 = 665.
    in.screen_width = 1000.5f;
    EXPECT_FLOAT_EQ(minimap_uniforms(m, in).local_time_hm.x, 825.0f);

    // The aura flag only for an event running on this map.
    struct Event {
        uint32_t map;
        uint16_t seconds;
        float flag;
    };
    for (const Event e : {Event{3, 90, 1.0f}, Event{3, 0, 0.0f}, Event{4, 90, 0.0f}}) {
        m.event_map_id = e.map;
        m.event_seconds_left = e.seconds;
        u = minimap_uniforms(m, in);
        EXPECT_FLOAT_EQ(u.auto_nav_dest_tile.x, 109.0f);
        EXPECT_FLOAT_EQ(u.auto_nav_dest_tile.y, e.flag);
    }
    m.marker.active = 1;
    EXPECT_FLOAT_EQ(minimap_uniforms(m, in).auto_nav_active, 1.0f);
}

TEST(MinimapUniformBytes, TabFadeEasesFivePercentAFrameAt240Hz) {
    MinimapState m;
    m.tab_open = true;
    MinimapFrameInputs in;
    in.dt = 1.0f / 240.0f;
    in.local_hour = 21;
    in.day_phase = 3.0f;
    ASSERT_TRUE(minimap_update_uniforms(m, gpu::Queue{}, in));
    EXPECT_FLOAT_EQ(m.tab_fade, 0.05f);
    ASSERT_TRUE(minimap_update_uniforms(m, gpu::Queue{}, in));
    EXPECT_FLOAT_EQ(m.tab_fade, 0.05f + 0.95f * 0.05f);
    EXPECT_FLOAT_EQ(m.time_sec, 2.0f / 240.0f);
    EXPECT_EQ(m.local_hour, 21u);
    EXPECT_FLOAT_EQ(m.day_phase, 3.0f);
    in.dt = 0.2f;  // a long frame lands on the target
    m.tab_open = false;
    ASSERT_TRUE(minimap_update_uniforms(m, gpu::Queue{}, in));
    EXPECT_FLOAT_EQ(m.tab_fade, 0.0f);
}

}  // namespace
}  // namespace zo
