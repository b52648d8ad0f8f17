// The shared draw routines, recorded with the engine's own pipelines and bind groups on the null
// back end and checked in its command log.
#include "render_engine/engine/engine_state.h"
#include "render_engine/engine/render_passes/draw_routines.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "render_engine/assets/asset_test_support.h"
#include "render_engine/assets/boot_sequence.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "render_engine/pipelines/world_pipelines.h"
#include "support/temp_dir.h"

namespace zo {
namespace {

void expect_same_rect(const std::optional<HudPixelRect>& got, const std::optional<HudPixelRect>& want) {
    ASSERT_EQ(got.has_value(), want.has_value());
    if (!got) return;
    EXPECT_EQ(got->x0, want->x0);
    EXPECT_EQ(got->y0, want->y0);
    EXPECT_EQ(got->x1, want->x1);
    EXPECT_EQ(got->y1, want->y1);
}

using test::NullGpu;
using test::TempDir;
using test::make_null_gpu;
using test::pack_set_of;
using test::small_map_file;
using ::testing::ElementsAre;

TEST(DrawRoutines, BoxAgainstFrustumWithSlack) {
    FrustumPlanes planes;
    planes.fill(glm::vec4(0, 0, 0, 1));
    planes[2] = {0.0f, 0.0f, 1.0f, 0.0f};  // inside where z >= 0
    EXPECT_TRUE(aabb_in_frustum(planes, {0, 0, -1.3f}, {1, 1, -0.3f}));
    EXPECT_FALSE(aabb_in_frustum(planes, {0, 0, -1.4f}, {1, 1, -0.4f}));
    planes[2] = {0.0f, 0.0f, -1.0f, 0.0f};  // a negative coefficient takes the box's min corner
    EXPECT_TRUE(aabb_in_frustum(planes, {0, 0, 0.3f}, {1, 1, 5.0f}));
    EXPECT_FALSE(aabb_in_frustum(planes, {0, 0, 0.4f}, {1, 1, 5.0f}));
}

// The engine built by the boot sequence on the null device, with a mesh of three submeshes.
struct DrawRoutinesGpu : ::testing::Test {
    TempDir temp;
    NullGpu gpu = make_null_gpu();
    std::unique_ptr<EngineState> engine;
    std::vector<SharedGpuMesh> meshes;
    gpu::Buffer material_ub;
    // Pipelines of the test's own, whose layouts stay alive while the test records with them (the
    // boot releases its pipeline layouts once the pipelines are built).
    PipelineLayouts layouts;
    std::vector<EngineShaderModule> modules;
    WorldPipelines world;
    VfxUiPipelines vfx_ui;

    void SetUp() override {
        const std::string catalog = ox_json_write_document(OxCharacterCatalog{});
        auto packs = std::make_shared<const PackSet>(pack_set_of(
            temp / "packs", {{"characters/catalog.json", std::vector<uint8_t>(catalog.begin(), catalog.end())},
                             {"maps/Varneth/Varneth.oxmap", small_map_file("Varneth")}}));
        BootSequenceInputs in;
        in.device = gpu.device;
        in.queue = gpu.queue;
        in.adapter_name = "null";
        in.packs = packs;
        in.width = 64;
        in.height = 48;
        in.server_address = "not an address";
        SettingsHost h = system_settings_host();
        const std::string local = (temp.path / "local").string();
        h.env = [local](std::string_view) -> std::optional<std::string> { return local; };
        h.executable_path = temp.path / "program" / "ZoClient";
        in.settings_host = h;
        auto e = run_boot_sequence(std::move(in));
        ASSERT_TRUE(e) << error_text(e.error());
        engine = std::move(*e);

        const gpu::Device& d = gpu.device;
        auto pl = create_pipeline_layouts(d, engine->pipelines.bind_group_layouts);
        ASSERT_TRUE(pl) << error_text(pl.error());
        layouts = *pl;
        for (size_t slot = kShTerrainPbr; slot <= kShUiItem3d; ++slot) {
            auto m = create_engine_shader_module(d, slot);
            ASSERT_TRUE(m) << error_text(m.error());
            modules.push_back(std::move(*m));
        }
        world = build_world_pipelines(d, layouts, {&modules[0], &modules[1], &modules[2], &modules[3], &modules[4]}, 1,
                                      {}, {});
        vfx_ui = build_vfx_ui_pipelines(d, layouts,
                                        {&modules[5], &modules[6], &modules[7], &modules[8], &modules[9], &modules[10]},
                                        engine->surface_format, 1, {}, {});
        material_ub = *gpu::create_buffer(d, {"mat_ub", 128, gpu::BufferUsageUniform});
        const gpu::TextureView fallback = engine->gpu.assets.fallback;
        auto material = gpu::create_bind_group(
            d, {"mat_bg", engine->pipelines.bind_group_layouts.model_mat_bgl,
                {gpu::bind_view(0, fallback), gpu::bind_view(1, fallback), gpu::bind_view(2, fallback),
                 gpu::bind_buffer(3, material_ub)}});
        ASSERT_TRUE(material) << error_text(material.error());
        for (int m = 0; m < 2; ++m) {
            GpuMesh mesh;
            const std::string n = "mesh" + std::to_string(m);
            mesh.vertex_buffer = *gpu::create_buffer(d, {n + "_vb", 4096, gpu::BufferUsageVertex});
            mesh.index_buffer = *gpu::create_buffer(d, {n + "_ib", 4096, gpu::BufferUsageIndex});
            // Submeshes: opaque (mode 0), a double-sided cut-out armour part (mode 1), a
            // premultiplied map-object part (mode 5).
            mesh.submeshes.push_back({*material, 0, 30, 0, false, false, false, {}, {}});
            mesh.submeshes.push_back({*material, 30, 12, 1, true, true, false, {}, {}});
            mesh.submeshes.push_back({*material, 42, 6, 5, false, false, true, {}, {}});
            meshes.push_back(std::make_shared<const GpuMesh>(std::move(mesh)));
        }
    }

    // Draws `list` from `buffer` into `view` (100x50) through the UI's clipped draw with the boot's
    // look pipelines, and returns the scissors, pipelines and draws it recorded after the pass's own.
    // A 100x50 UI target and a quad buffer for the recorded runs.
    std::pair<gpu::TextureView, gpu::Buffer> ui_target() {
        const gpu::Device& d = gpu.device;
        auto target = *gpu::create_texture(d, {"ui_target", {100, 50, 1}, 1, 1, gpu::TextureDimension::D2,
                                               engine->surface_format, gpu::TextureUsageRenderAttachment, {}});
        return {*gpu::create_texture_view(d, target), *gpu::create_buffer(d, {"quads", 96 * 64, gpu::BufferUsageVertex})};
    }

    std::vector<std::string> record_ui_runs(gpu::TextureView view, gpu::Buffer buffer, std::span<const UiClipEntry> clips,
                                            std::span<const UiQuad> list) {
        const gpu::Device& d = gpu.device;
        const gpu::RenderPipeline full = engine->pipelines.vfx_ui.shader_ui;
        gpu::clear_null_backend_record(d);
        const size_t before = gpu::null_backend_log(d).size();
        auto enc = gpu::create_command_encoder(d, "ui");
        gpu::RenderPass pass = gpu::begin_render_pass(enc, {"UI", {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {}}}, std::nullopt});
        gpu::set_pipeline(pass, full);
        gpu::set_bind_group(pass, 0, engine->render_targets.ui_bg);
        gpu::set_vertex_buffer(pass, 0, buffer);
        UiLookRuns runs{list, &engine->pipelines.hud_looks, full, full, std::nullopt};
        draw_ui_quads_clipped(pass, 0, list.size(), 100, 50, clips, &runs);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        std::vector<std::string> out;
        if (!cb || !gpu::queue_submit(gpu.queue, {*cb})) return out;
        const auto log = gpu::null_backend_log(d);
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].starts_with("set_scissor") || log[i].starts_with("draw") || log[i].starts_with("set_pipeline"))
                out.push_back(log[i]);
        // The first is the pass's own pipeline, set above.
        if (!out.empty() && out.front() == "set_pipeline shader_ui") out.erase(out.begin());
        return out;
    }

    // Records one depth-only pass on the sun shadow map and returns the log lines it added.
    template <typename Draw>
    std::vector<std::string> record(Draw&& draw) {
        gpu::clear_null_backend_record(gpu.device);
        const size_t before = gpu::null_backend_log(gpu.device).size();
        auto enc = gpu::create_command_encoder(gpu.device, "draws");
        gpu::RenderPass pass = gpu::begin_render_pass(
            enc, {"P", {}, gpu::RenderPassDepthStencilAttachment{engine->gpu.sun_shadow_map}});
        draw(pass);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        if (!cb) return {};
        EXPECT_TRUE(gpu::queue_submit(gpu.queue, {*cb}));
        const auto log = gpu::null_backend_log(gpu.device);
        std::vector<std::string> out;
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].starts_with("set_") || log[i].starts_with("draw")) out.push_back(log[i]);
        return out;
    }
};

TEST_F(DrawRoutinesGpu, StaticDrawSweepsFiltersAndBindsPerMeshChange) {
    const WorldPipelines& w = world;
    const gpu::Buffer inst = engine->gpu.model_inst_ibuf;
    // Batch 0 skips armour parts (filter A); batch 1 draws all; batch 2 repeats mesh 1.
    const std::vector<ModelBatch> batches{{0, 0, 2, 0x04, 1, 0, 0}, {1, 2, 5, 0x0C, 0, 0, 0}, {1, 5, 6, 0x04, 0, 0, 0}};
    const auto log = record([&](gpu::RenderPass& pass) {
        draw_static_model_instances(pass, batches, meshes, inst, engine->gpu.model_draw_ping0_bg,
                                    engine->gpu.shadow_global_bg, w.shadow_model_opaque, w.shadow_model_cutout);
    });
    EXPECT_THAT(log, ElementsAre(
        "set_pipeline shadow_model_opaque", "set_bind_group 0 shadow_global_bg", "set_bind_group 2 model_draw_ping0_bg",
        "set_vertex_buffer 1 model_inst_ibuf 0 0",
        "set_vertex_buffer 0 mesh0_vb 0 0", "set_index_buffer mesh0_ib u32 0 0", "set_bind_group 1 mat_bg",
        "draw_indexed 30 2 0 0 0",
        "set_vertex_buffer 0 mesh1_vb 0 0", "set_index_buffer mesh1_ib u32 0 0", "set_bind_group 1 mat_bg",
        "draw_indexed 30 3 0 0 2",
        "set_bind_group 1 mat_bg", "draw_indexed 30 1 0 0 5",
        // Sweep 2: the double-sided submesh of batch 1 only.
        "set_pipeline shadow_model_cutout", "set_bind_group 0 shadow_global_bg", "set_bind_group 2 model_draw_ping0_bg",
        "set_vertex_buffer 1 model_inst_ibuf 0 0",
        "set_vertex_buffer 0 mesh1_vb 0 0", "set_index_buffer mesh1_ib u32 0 0", "set_bind_group 1 mat_bg",
        "draw_indexed 12 3 30 0 2"));
    // A list without batches of either class records nothing.
    const std::vector<ModelBatch> blended{{0, 0, 1, 0x10, 0, 0, 0}};
    EXPECT_THAT(record([&](gpu::RenderPass& pass) {
                    draw_static_model_instances(pass, blended, meshes, inst, engine->gpu.model_draw_ping0_bg,
                                                engine->gpu.shadow_global_bg, w.shadow_model_opaque,
                                                w.shadow_model_cutout);
                }),
                ElementsAre());
}

TEST_F(DrawRoutinesGpu, BlendedDrawTakesKindsInOrderAndOverridesInTheKind3Sweep) {
    const WorldPipelines& w = world;
    // The shadow pipelines stand in for the blended ones: only the sweeps are under test.
    const std::vector<ModelBatch> batches{{0, 0, 1, 0x20, 0, 0, 0}, {1, 1, 3, kClassOverride, 0, 1, 2}};
    const auto log = record([&](gpu::RenderPass& pass) {
        draw_skinned_model_instances(pass, batches, meshes, engine->gpu.model_inst_ibuf,
                                     engine->gpu.model_draw_ping1_bg, engine->gpu.shadow_global_bg,
                                     w.shadow_model_opaque, w.shadow_model_cutout, w.shadow_model_opaque);
    });
    std::vector<std::string> draws;
    for (const auto& l : log)
        if (l.starts_with("draw") || l.starts_with("set_pipeline")) draws.push_back(l);
    // Kind 4: nothing. Kind 5: the kind-5 submesh of batch 0. Kind 3: every submesh of the override
    // batch that passes filter B = 1 (the map-object part is skipped).
    EXPECT_THAT(draws, ElementsAre("set_pipeline shadow_model_cutout", "draw_indexed 6 1 42 0 0",
                                   "set_pipeline shadow_model_opaque", "draw_indexed 30 2 0 0 1",
                                   "draw_indexed 12 2 30 0 1"));
}

// A light's bit in a chunk's mask: only where its sphere, widened by half a unit, meets the chunk's
// box (its tiles with the frustum test's margins, over every layer's heights there).
TEST(TerrainLightSlots, AChunkKeepsTheLightsThatReachItsBox) {
    std::vector<TerrainLayerDraw> layers(2);
    for (size_t i = 0; i < kTerrainChunks; ++i) {
        layers[0].chunks[i] = {static_cast<uint32_t>(i) * 3, 3};
        layers[0].heights[i] = {0.0f, 1.0f};
    }
    layers[1].chunks[1] = {900, 3};
    layers[1].heights[1] = {0.0f, 20.0f};  // chunk 1 reaches higher with the second layer
    layers[0].chunks[2] = {};               // chunk 2 draws nothing
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        glm::vec4 pos_range;
        std::vector<size_t> chunks;
    };
    // Chunk 1's box starts at x = 16 - 1.25; chunk 16's at z = 14.75.
    const Case cases[] = {
        {"inside chunk 0", {8.0f, 0.5f, 8.0f, 4.0f}, {0}},
        {"by the edge of chunks 0 and 1", {15.5f, 0.5f, 4.0f, 1.0f}, {0, 1}},
        {"4.75 from chunk 1, radius 4.3", {10.0f, 0.5f, 4.0f, 4.3f}, {0, 1}},
        {"4.75 from chunk 1, radius 4.2", {10.0f, 0.5f, 4.0f, 4.2f}, {0}},
        {"a plain light's negative radius", {10.0f, 0.5f, 4.0f, -4.3f}, {0, 1}},
        {"above chunk 0, below chunk 1's second layer", {14.0f, 12.0f, 4.0f, 2.0f}, {1}},
        {"over the chunk that draws nothing", {40.0f, 0.5f, 8.0f, 3.0f}, {}},
        {"too small to light", {8.0f, 0.5f, 8.0f, 0.05f}, {}},
        {"no usable radius", {8.0f, 0.5f, 8.0f, nan}, {}},
        {"no usable height: read as 0", {8.0f, nan, 8.0f, 2.0f}, {0}},
        {"corner of four chunks", {16.0f, 0.5f, 16.0f, 1.0f}, {0, 1, 16, 17}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PointLightGpu lights[] = {{c.pos_range, glm::vec4(1.0f)}};
        TerrainLightSlots slots;
        assign_terrain_light_slots(lights, layers, slots);
        std::vector<size_t> lit;
        for (size_t i = 0; i < kTerrainChunks; ++i) {
            ASSERT_LT(slots.chunk_slot[i], slots.count);
            ASSERT_GE(slots.chunk_slot[i], 1u) << "slot 0 is kept for every light";
            if (slots.masks[slots.chunk_slot[i]] & 1u) lit.push_back(i);
        }
        EXPECT_EQ(lit, c.chunks);
        EXPECT_EQ(slots.masks[0], ~uint64_t{0});
    }
}

// Equal masks share one slot; the bytes hold each slot's two words at its offset.
TEST(TerrainLightSlots, EqualMasksShareASlotAndTheBytesHoldEach) {
    std::vector<TerrainLayerDraw> layers(1);
    for (size_t i = 0; i < kTerrainChunks; ++i) layers[0].chunks[i] = {static_cast<uint32_t>(i) * 3, 3};
    std::array<PointLightGpu, 40> lights{};
    lights[0] = {{8.0f, 0.0f, 8.0f, 3.0f}, glm::vec4(1.0f)};     // chunk 0
    lights[39] = {{24.0f, 0.0f, 8.0f, 3.0f}, glm::vec4(1.0f)};   // chunk 1, in the high word
    lights[5] = {{200.0f, 0.0f, 8.0f, 3.0f}, glm::vec4(1.0f)};   // chunk 12
    lights[6] = {{248.0f, 0.0f, 248.0f, 3.0f}, glm::vec4(1.0f)}; // chunk 255
    TerrainLightSlots slots;
    assign_terrain_light_slots(lights, layers, slots);
    EXPECT_EQ(slots.count, 6u) << "every light, none, and one mask each for chunks 0, 1, 12 and 255";
    EXPECT_EQ(slots.chunk_slot[3], slots.chunk_slot[200]);
    EXPECT_EQ(slots.masks[slots.chunk_slot[1]], uint64_t{1} << 39);
    std::vector<uint8_t> bytes(slots.count * kTerrainLightSlotBytes, 0xAB);
    write_terrain_light_slot_bytes(slots, bytes);
    const auto words = [&](uint32_t slot) {
        std::array<uint32_t, 4> w;
        std::memcpy(w.data(), bytes.data() + slot * kTerrainLightSlotBytes, sizeof(w));
        return w;
    };
    EXPECT_EQ(words(0), (std::array<uint32_t, 4>{~0u, ~0u, 0u, 0u}));
    EXPECT_EQ(words(slots.chunk_slot[1]), (std::array<uint32_t, 4>{0u, 1u << 7, 0u, 0u}));
    EXPECT_EQ(words(slots.chunk_slot[0]), (std::array<uint32_t, 4>{1u, 0u, 0u, 0u}));
}

TEST_F(DrawRoutinesGpu, TerrainChunksMergeWhenContiguous) {
    const gpu::Device& d = gpu.device;
    const gpu::TextureView fallback = engine->gpu.assets.fallback;
    auto layer_ub = *gpu::create_buffer(d, {"layer_ub", 32, gpu::BufferUsageUniform});
    auto layer_bg = *gpu::create_bind_group(
        d, {"layer_bg", engine->pipelines.bind_group_layouts.terrain_layer_bgl,
            {gpu::bind_view(0, fallback), gpu::bind_view(1, fallback), gpu::bind_view(2, fallback),
             gpu::bind_buffer(3, layer_ub)}});
    auto vb = *gpu::create_buffer(d, {"terrain_vb", 4096, gpu::BufferUsageVertex});
    auto ib = *gpu::create_buffer(d, {"terrain_ib", 4096, gpu::BufferUsageIndex});

    TerrainLayerDraw layer;
    for (uint32_t i = 0; i < 4; ++i) layer.chunks[i] = {i * 10, 10};  // chunks 0..3 along x
    layer.chunks[5] = {100, 6};
    layer.border = {200, 9};
    for (auto& h : layer.heights) h = {0.0f, 1.0f};
    FrustumPlanes all;
    all.fill(glm::vec4(0, 0, 0, 1));
    FrustumPlanes gap = all;
    // Inside where x <= 30: chunk 2's box starts at 32 - 1.25 = 30.75, beyond the 0.35 of slack.
    gap[0] = {-1.0f, 0.0f, 0.0f, 30.0f};
    TerrainLightSlots slots;
    const auto draws = [&](const FrustumPlanes& p, bool border) {
        std::vector<std::string> out;
        for (const auto& l : record([&](gpu::RenderPass& pass) {
                 gpu::set_pipeline(pass, world.shadow_terrain);
                 gpu::set_bind_group(pass, 0, engine->gpu.shadow_global_bg);
                 gpu::set_bind_group(pass, 1, layer_bg);
                 gpu::set_vertex_buffer(pass, 0, vb);
                 gpu::set_index_buffer(pass, ib, gpu::IndexFormat::Uint32);
                 draw_terrain_layer_chunks(pass, layer, p, slots, engine->gpu.terrain_lights_bg, border);
             }))
            if (l.starts_with("draw")) out.push_back(l);
        return out;
    };
    // Chunks 0..3 are contiguous (0..40) and chunk 5 starts elsewhere: two draws, then the border.
    EXPECT_THAT(draws(all, true), ElementsAre("draw_indexed 40 1 0 0 0", "draw_indexed 6 1 100 0 0",
                                              "draw_indexed 9 1 200 0 0"));
    EXPECT_THAT(draws(gap, false), ElementsAre("draw_indexed 20 1 0 0 0"));
    // A chunk lit by other lights than its neighbours' draws apart, and the border with slot 0.
    slots.count = 2;
    slots.chunk_slot[2] = 1;
    EXPECT_THAT(draws(all, true), ElementsAre("draw_indexed 20 1 0 0 0", "draw_indexed 10 1 20 0 0",
                                              "draw_indexed 10 1 30 0 0", "draw_indexed 6 1 100 0 0",
                                              "draw_indexed 9 1 200 0 0"));
    slots = {};
    // A culled chunk between two visible ones splits the range.
    layer.chunks[1] = {10, 10};
    layer.heights[1] = {500.0f, 501.0f};
    FrustumPlanes low = all;
    low[3] = {0.0f, -1.0f, 0.0f, 100.0f};  // y <= 100
    EXPECT_THAT(draws(low, false), ElementsAre("draw_indexed 10 1 0 0 0", "draw_indexed 20 1 20 0 0",
                                               "draw_indexed 6 1 100 0 0"));
}

TEST_F(DrawRoutinesGpu, UiQuadsSplitAtClipRectangles) {
    const gpu::Device& d = gpu.device;
    const auto [view, quads] = ui_target();
    const auto run = [&](std::span<const UiClipEntry> clips, uint64_t start, uint64_t end) {
        gpu::clear_null_backend_record(d);
        const size_t before = gpu::null_backend_log(d).size();
        auto enc = gpu::create_command_encoder(d, "ui");
        gpu::RenderPass pass = gpu::begin_render_pass(enc, {"UI", {{view, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {}}}, std::nullopt});
        gpu::set_pipeline(pass, vfx_ui.shader_ui);
        gpu::set_bind_group(pass, 0, engine->render_targets.ui_bg);
        gpu::set_vertex_buffer(pass, 0, quads);
        draw_ui_quads_clipped(pass, start, end, 100, 50, clips);
        gpu::end_render_pass(pass);
        auto cb = gpu::finish(std::move(enc));
        EXPECT_TRUE(cb) << (cb ? "" : error_text(cb.error()));
        std::vector<std::string> out;
        if (!cb || !gpu::queue_submit(gpu.queue, {*cb})) return out;
        const auto log = gpu::null_backend_log(d);
        for (size_t i = before; i < log.size(); ++i)
            if (log[i].starts_with("set_scissor") || log[i].starts_with("draw")) out.push_back(log[i]);
        return out;
    };
    // x 10.6 width 20.2 covers pixels 10..31; the second entry lies left of the surface.
    const std::vector<UiClipEntry> clips{{10.6f, 5.0f, 20.2f, 10.0f, 2, 5}, {-50.0f, 0.0f, 20.0f, 20.0f, 6, 8}};
    EXPECT_THAT(run(clips, 0, 10),
                ElementsAre("set_scissor_rect 0 0 100 50", "draw 6 2 0 0", "set_scissor_rect 10 5 21 10",
                            "draw 6 3 0 2", "set_scissor_rect 0 0 100 50", "draw 6 1 0 5",
                            "set_scissor_rect 0 0 100 50", "draw 6 2 0 8"));
    EXPECT_THAT(run(clips, 4, 4), ElementsAre());
    EXPECT_THAT(run({}, 3, 7), ElementsAre("set_scissor_rect 0 0 100 50", "draw 6 4 0 3"));
    // Entries that name nothing of the range never hide the quads before or after them.
    const struct {
        const char* name;
        std::vector<UiClipEntry> clips;
    } outside[] = {
        {"past the range", {{10.0f, 5.0f, 20.0f, 10.0f, 20, 25}}},
        {"before the range", {{10.0f, 5.0f, 20.0f, 10.0f, 0, 2}}},
        {"empty", {{10.0f, 5.0f, 20.0f, 10.0f, 6, 6}}},
        {"reversed", {{10.0f, 5.0f, 20.0f, 10.0f, 8, 4}}},
        {"past the range after an empty one", {{1.0f, 1.0f, 2.0f, 2.0f, 5, 5}, {10.0f, 5.0f, 20.0f, 10.0f, 12, 30}}},
    };
    for (const auto& c : outside) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(run(c.clips, 3, 10), ElementsAre("set_scissor_rect 0 0 100 50", "draw 6 7 0 3"));
    }
}

// Each quad draws with its look's pipeline, in runs of one pipeline in the quads' order, across
// clip rectangles; ids that are not a plain look (NaN, halfway, out of range) draw with the full
// pipeline, and looks without a case of their own share the default's. Widgets draw with their
// family's pipeline and text without an effect with plain text's, where the kind is certain.
TEST_F(DrawRoutinesGpu, UiQuadsDrawInRunsOfOneLookInTheirOrder) {
    const auto [view, buffer] = ui_target();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> ids{11, 11, 0, 0, 11, 2, 3, kNaN, 22.5f, 30, -1, 4.1f, 1};
    std::vector<UiQuad> quads(ids.size());
    for (size_t i = 0; i < ids.size(); ++i) quads[i].geom_params.w = ids[i];
    // Quads that may ask for the defocused atlas draw with the full pipeline, whatever their look.
    std::vector<UiQuad> defocused(4);
    const float defocus[] = {-0.26f, kNaN, -0.25f, -1.0f};
    for (size_t i = 0; i < defocused.size(); ++i) defocused[i].geom_params = {0.0f, 0.0f, defocus[i], 11.0f};
    ASSERT_TRUE(hud_looks_match(engine->pipelines.hud_looks, engine->surface_format)) << "built by the boot";
    const auto run = [&](std::span<const UiClipEntry> clips, std::span<const UiQuad> list) {
        return record_ui_runs(view, buffer, clips, list);
    };
    EXPECT_THAT(run({}, quads), ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look11_plain", "draw 6 2 0 0",
                                     "set_pipeline shader_ui_look0_box", "draw 6 2 0 2", "set_pipeline shader_ui_look11_plain",
                                     "draw 6 1 0 4", "set_pipeline shader_ui_look2", "draw 6 2 0 5",
                                     "set_pipeline shader_ui", "draw 6 4 0 7", "set_pipeline shader_ui_look4",
                                     "draw 6 1 0 11", "set_pipeline shader_ui_look1", "draw 6 1 0 12"));
    // A clip rectangle over quads 1..5: a run goes on across it without setting its pipeline again.
    const std::vector<UiClipEntry> clips{{10.0f, 5.0f, 20.0f, 10.0f, 1, 6}};
    EXPECT_THAT(run(clips, quads), ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look11_plain", "draw 6 1 0 0",
                                        "set_scissor_rect 10 5 20 10", "draw 6 1 0 1", "set_pipeline shader_ui_look0_box",
                                        "draw 6 2 0 2", "set_pipeline shader_ui_look11_plain", "draw 6 1 0 4",
                                        "set_pipeline shader_ui_look2", "draw 6 1 0 5", "set_scissor_rect 0 0 100 50",
                                        "draw 6 1 0 6", "set_pipeline shader_ui", "draw 6 4 0 7",
                                        "set_pipeline shader_ui_look4", "draw 6 1 0 11", "set_pipeline shader_ui_look1",
                                        "draw 6 1 0 12"));
    EXPECT_THAT(run({}, defocused), ElementsAre("set_scissor_rect 0 0 100 50", "draw 6 2 0 0", "set_pipeline shader_ui_look11_plain",
                                                "draw 6 1 0 2", "set_pipeline shader_ui", "draw 6 1 0 3"));

    // Widgets by family: a run goes on across variants of one family; a variant or, for 21, a mode
    // that is not certain draws with the widget look's own pipeline; a button variant the family
    // names no case for (38) draws with the plain button's, a named one (0) with the family's; the
    // smoked glass (23) with its own.
    // Text by effect id: ids that round outside 1..30 at every interpolated value are plain.
    // Look 0 by branch: a plain sprite, a box and a glow where the branch is certain (a sprite's cut
    // at most 0.0005), the look's own pipeline for a ribbon, a cut or special sprite, a half or NaN.
    struct Kind {
        float look, x, y, z, w;
    };
    const Kind kinds[] = {
        {18, 0, 16, 0, 0},    {18, 0, 23, 2, 0},   {18, 0, 21, 3, 0},    {18, 0, 21, 1, 0},  {18, 0, 6, 0, 0},
        {18, 0, 21, 2.5f, 0}, {18, 0, 6.5f, 0, 0}, {18, 0, kNaN, 0, 0},  {18, 0, 38, 0, 0},  {18, 0, 0, 0, 0},
        {18, 0, 28, 0, 0},    {18, 0, 3e7f, 0, 0}, {11, 1, 0, 0, 0.3f},  {11, 1, 0, 0, 5},   {11, 1, 0, 0, 31},
        {11, 2, 0, 0, -3},    {11, 1, 0, 0, kNaN}, {11, 1, 0, 0, 30.7f}, {11, 0, 0, 0, 0.2f},
        {0, 1, 0, 0, 0},      {0, 0.8f, 0.0004f, 0, 0}, {0, 1, 0.0006f, 0, 0}, {0, 2, 0, 0, 0}, {0, 0, 0, 0, 0},
        {0, 0, 2, 0, 0},      {0, 0, 1, 0, 0},     {0, kNaN, 0, 0, 0},   {0, 0.5f, 0, 0, 0}};
    std::vector<UiQuad> by_kind(std::size(kinds));
    for (size_t i = 0; i < by_kind.size(); ++i) {
        by_kind[i].geom_params.w = kinds[i].look;
        by_kind[i].shader_params = {kinds[i].x, kinds[i].y, kinds[i].z, kinds[i].w};
    }
    EXPECT_THAT(run({}, by_kind),
                ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look18_window", "draw 6 1 0 0",
                            "set_pipeline shader_ui_look18_smoked_glass", "draw 6 1 0 1",
                            "set_pipeline shader_ui_look18_w1", "draw 6 1 0 2",
                            "set_pipeline shader_ui_look18_w2", "draw 6 2 0 3", "set_pipeline shader_ui_look18",
                            "draw 6 3 0 5", "set_pipeline shader_ui_look18_plain_button", "draw 6 1 0 8",
                            "set_pipeline shader_ui_look18_w0", "draw 6 1 0 9",
                            "set_pipeline shader_ui_look18_w10", "draw 6 1 0 10", "set_pipeline shader_ui_look18",
                            "draw 6 1 0 11", "set_pipeline shader_ui_look11", "draw 6 2 0 12",
                            "set_pipeline shader_ui_look11_plain", "draw 6 2 0 14", "set_pipeline shader_ui_look11",
                            "draw 6 2 0 16", "set_pipeline shader_ui_look11_plain", "draw 6 1 0 18",
                            "set_pipeline shader_ui_look0_sprite", "draw 6 2 0 19", "set_pipeline shader_ui_look0",
                            "draw 6 2 0 21", "set_pipeline shader_ui_look0_box", "draw 6 1 0 23",
                            "set_pipeline shader_ui_look0_glow", "draw 6 1 0 24", "set_pipeline shader_ui_look0",
                            "draw 6 3 0 25"));
}

// A frosted window body with an interior draws it with the interior pipeline under a scissor and
// the bands around it with the body's own, inside the clip in force, which is put back after.
TEST_F(DrawRoutinesGpu, AFrostedWindowBodysInteriorDrawsWithItsOwnPipeline) {
    const auto [view, buffer] = ui_target();
    std::vector<UiQuad> quads(2);
    quads[0].rect = {4.0f, 2.0f, 90.0f, 46.0f};  // interior: pixels x 7..90, y 40..44
    quads[0].geom_params.w = 18.0f;
    quads[0].shader_params.y = 16.0f;
    quads[1].geom_params.w = 11.0f;
    const auto run = [&](std::span<const UiClipEntry> clips) { return record_ui_runs(view, buffer, clips, quads); };
    EXPECT_THAT(run({}), ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look18_window_interior",
                                     "set_scissor_rect 7 40 84 5", "draw 6 1 0 0", "set_pipeline shader_ui_look18_window",
                                     "set_scissor_rect 0 0 100 40", "draw 6 1 0 0", "set_scissor_rect 0 45 100 5",
                                     "draw 6 1 0 0", "set_scissor_rect 0 40 7 5", "draw 6 1 0 0",
                                     "set_scissor_rect 91 40 9 5", "draw 6 1 0 0", "set_scissor_rect 0 0 100 50",
                                     "set_pipeline shader_ui_look11_plain", "draw 6 1 0 1"));
    // Clipped to x 20..59, y 30..49: the interior within the clip, no side bands left.
    const std::vector<UiClipEntry> clips{{20.0f, 30.0f, 40.0f, 20.0f, 0, 2}};
    EXPECT_THAT(run(clips), ElementsAre("set_scissor_rect 20 30 40 20", "set_pipeline shader_ui_look18_window_interior",
                                        "set_scissor_rect 20 40 40 5", "draw 6 1 0 0",
                                        "set_pipeline shader_ui_look18_window", "set_scissor_rect 20 30 40 10",
                                        "draw 6 1 0 0", "set_scissor_rect 20 45 40 5", "draw 6 1 0 0",
                                        "set_scissor_rect 20 30 40 20", "set_pipeline shader_ui_look11_plain",
                                        "draw 6 1 0 1"));
    // A clip off the interior: the body draws whole with its own pipeline.
    const std::vector<UiClipEntry> top{{0.0f, 0.0f, 100.0f, 30.0f, 0, 1}};
    EXPECT_THAT(run(top), ElementsAre("set_scissor_rect 0 0 100 30", "set_pipeline shader_ui_look18_window",
                                      "draw 6 1 0 0", "set_scissor_rect 0 0 100 50",
                                      "set_pipeline shader_ui_look11_plain", "draw 6 1 0 1"));
}

// An experience bar draws under a scissor cut to the rows it can draw, within the clip in force,
// which is put back after; one whose level-up wave runs draws whole, and one cut off by its clip
// draws nothing.
TEST_F(DrawRoutinesGpu, AnExperienceBarDrawsUnderAScissorCutToItsRows) {
    const auto [view, buffer] = ui_target();
    std::vector<UiQuad> quads(3);
    quads[0].rect = {0.0f, 20.0f, 100.0f, 30.0f};  // rail 6 from y 44: rows 37..49
    quads[0].geom_params = {6.0f, 0.0f, 0.0f, 7.0f};
    quads[0].shader_params.x = 0.5f;
    quads[1] = quads[0];
    quads[1].shader_params.z = 0.5f;
    quads[2].geom_params.w = 11.0f;
    const auto run = [&](std::span<const UiClipEntry> clips) { return record_ui_runs(view, buffer, clips, quads); };
    EXPECT_THAT(run({}), ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look7",
                                     "set_scissor_rect 0 37 100 13", "draw 6 1 0 0", "set_scissor_rect 0 0 100 50",
                                     "draw 6 1 0 1", "set_pipeline shader_ui_look11_plain", "draw 6 1 0 2"));
    const std::vector<UiClipEntry> right{{60.0f, 0.0f, 40.0f, 40.0f, 0, 1}};
    EXPECT_THAT(run(right), ElementsAre("set_scissor_rect 60 0 40 40", "set_pipeline shader_ui_look7",
                                        "set_scissor_rect 60 37 40 3", "draw 6 1 0 0", "set_scissor_rect 60 0 40 40",
                                        "set_scissor_rect 0 0 100 50", "draw 6 1 0 1",
                                        "set_pipeline shader_ui_look11_plain", "draw 6 1 0 2"));
    const std::vector<UiClipEntry> above{{0.0f, 0.0f, 100.0f, 30.0f, 0, 1}};
    EXPECT_THAT(run(above), ElementsAre("set_scissor_rect 0 0 100 30", "set_pipeline shader_ui_look7",
                                        "set_scissor_rect 0 0 100 50", "draw 6 1 0 1",
                                        "set_pipeline shader_ui_look11_plain", "draw 6 1 0 2"));
}

// What an experience bar can draw: its rail (its height clamped to 4..14), the hairline and the
// star's reach above it (0.6 rail heights, at least 1 px) and 2 px of margin, down to its bottom;
// none while its level-up wave runs or for sizes that are not plain.
TEST(HudExperienceBarExtent, IsTheRailAndTheReachOfItsStar) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    const struct {
        glm::vec4 rect;
        float rail, fill, burst;
        std::optional<HudPixelRect> want;
    } cases[] = {
        {{0.0f, 668.0f, 1280.0f, 52.0f}, 6.0f, 0.0f, 0.0f, HudPixelRect{0, 707, 1280, 720}},  // the HUD's bar
        {{0.0f, 668.0f, 1280.0f, 52.0f}, 30.0f, 0.5f, 0.0f, HudPixelRect{0, 695, 1280, 720}},  // rail 14
        {{0.0f, 668.0f, 1280.0f, 52.0f}, 1.0f, 1.0f, 0.0f, HudPixelRect{0, 711, 1280, 720}},   // rail 4
        {{10.5f, 20.25f, 100.25f, 30.5f}, 6.0f, 0.5f, -1.0f, HudPixelRect{10, 38, 111, 51}},
        {{10.0f, 20.0f, 100.0f, 5.0f}, 6.0f, 0.5f, 0.0f, HudPixelRect{10, 20, 110, 25}},  // shorter than its rail
        {{-20.0f, -30.0f, 100.0f, 52.0f}, 6.0f, 0.5f, 0.0f, HudPixelRect{0, 9, 80, 22}},  // past the top left
        {{0.0f, 0.0f, 100.0f, 52.0f}, 6.0f, 0.5f, 0.01f, std::nullopt},  // the level-up wave
        {{0.0f, 0.0f, 100.0f, 52.0f}, 6.0f, 0.5f, kNaN, std::nullopt},
        {{0.0f, 0.0f, 100.0f, 52.0f}, kNaN, 0.5f, 0.0f, std::nullopt},
        {{0.0f, 0.0f, 100.0f, 52.0f}, 6.0f, kNaN, 0.0f, std::nullopt},
        {{0.0f, 0.0f, kInf, 52.0f}, 6.0f, 0.5f, 0.0f, std::nullopt},
        {{0.0f, 0.0f, -100.0f, 52.0f}, 6.0f, 0.5f, 0.0f, std::nullopt},
        {{0.0f, -80.0f, 100.0f, 52.0f}, 6.0f, 0.5f, 0.0f, std::nullopt},  // above the target
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << " " << c.rect.y << " " << c.rect.z << " " << c.rect.w << " rail "
                                        << c.rail << " fill " << c.fill << " burst " << c.burst);
        UiQuad q;
        q.rect = c.rect;
        q.geom_params = {c.rail, 0.0f, 0.0f, 7.0f};
        q.shader_params = {c.fill, 0.0f, c.burst, 0.0f};
        const std::optional<HudPixelRect> got = hud_experience_bar_extent(q);
        expect_same_rect(got, c.want);
    }
}

// Where a quad drawn after the body in the same run paints wholly opaque (an input well, a button),
// the interior is not drawn: it is drawn in the pieces around that. A translucent button, or one
// drawn before the body, covers nothing.
TEST_F(DrawRoutinesGpu, AFrostedWindowsInteriorLeavesOutWhatLaterOpaqueWidgetsCover) {
    const auto [view, buffer] = ui_target();
    UiQuad window;
    window.rect = {0.0f, 0.0f, 100.0f, 50.0f};  // interior: pixels x 3..96, y 38..46
    window.geom_params.w = 18.0f;
    window.shader_params.y = 16.0f;
    UiQuad well = window;
    well.rect = {10.0f, 30.0f, 60.0f, 20.0f};  // paints pixels x 17..62, y 37..42 whole
    well.color = glm::vec4(1.0f);
    well.shader_params = {0.0f, 18.0f, 3.0f, 0.0f};
    UiQuad faint = well;
    faint.rect = {70.0f, 30.0f, 30.0f, 20.0f};
    faint.shader_params = {0.0f, 0.0f, 0.0f, 0.0f};
    faint.color.a = 0.5f;
    const std::vector<UiQuad> quads{window, well, faint};
    EXPECT_THAT(record_ui_runs(view, buffer, {}, quads),
                ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look18_window_interior",
                            "set_scissor_rect 3 43 94 4", "draw 6 1 0 0", "set_scissor_rect 3 38 14 5",
                            "draw 6 1 0 0", "set_scissor_rect 63 38 34 5", "draw 6 1 0 0",
                            "set_pipeline shader_ui_look18_window", "set_scissor_rect 0 0 100 38", "draw 6 1 0 0",
                            "set_scissor_rect 0 47 100 3", "draw 6 1 0 0", "set_scissor_rect 0 38 3 9",
                            "draw 6 1 0 0", "set_scissor_rect 97 38 3 9", "draw 6 1 0 0",
                            "set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look18_w0", "draw 6 2 0 1"));
    const std::vector<UiQuad> well_first{well, window};
    EXPECT_THAT(record_ui_runs(view, buffer, {}, well_first),
                ElementsAre("set_scissor_rect 0 0 100 50", "set_pipeline shader_ui_look18_w0", "draw 6 1 0 0",
                            "set_pipeline shader_ui_look18_window_interior", "set_scissor_rect 3 38 94 9",
                            "draw 6 1 0 1", "set_pipeline shader_ui_look18_window", "set_scissor_rect 0 0 100 38",
                            "draw 6 1 0 1", "set_scissor_rect 0 47 100 3", "draw 6 1 0 1",
                            "set_scissor_rect 0 38 3 9", "draw 6 1 0 1", "set_scissor_rect 97 38 3 9",
                            "draw 6 1 0 1", "set_scissor_rect 0 0 100 50"));
}

// What a widget paints wholly opaque: the pixels whose centres lie 3 px inside a gold button past
// its radius, or a rail button (the input wells) past its 4 px chamfer, at opacity 1 (which a
// colour alpha of 0 also gives); nothing for other quads or sizes that are not plain.
TEST(HudOpaqueCover, IsThePixelsAButtonOrWellPaintsWhole) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* name;
        glm::vec4 rect;
        float look, variant, radius, alpha;
        std::optional<HudPixelRect> want;
    } cases[] = {
        {"the login well", {460.0f, 304.0f, 360.0f, 36.0f}, 18, 18, 0, 1, HudPixelRect{467, 311, 813, 333}},
        {"the sign-in button", {460.0f, 457.0f, 360.0f, 38.0f}, 18, 0, 0, 1, HudPixelRect{463, 460, 817, 492}},
        {"a rounded button", {460.0f, 457.0f, 360.0f, 38.0f}, 18, 0, 6, 1, HudPixelRect{469, 466, 811, 486}},
        {"alpha 0 is opacity 1", {460.0f, 457.0f, 360.0f, 38.0f}, 18, 0, 0, 0, HudPixelRect{463, 460, 817, 492}},
        {"translucent", {460.0f, 457.0f, 360.0f, 38.0f}, 18, 0, 0, 0.99f, std::nullopt},
        {"a recessed well", {460.0f, 304.0f, 360.0f, 36.0f}, 18, 3, 0, 1, std::nullopt},
        {"a frosted body", {460.0f, 304.0f, 360.0f, 36.0f}, 18, 16, 0, 1, std::nullopt},
        {"a variant between two", {460.0f, 304.0f, 360.0f, 36.0f}, 18, 0.5f, 0, 1, std::nullopt},
        {"text", {460.0f, 304.0f, 360.0f, 36.0f}, 11, 0, 0, 1, std::nullopt},
        {"a well too low for its chamfer", {460.0f, 304.0f, 360.0f, 14.0f}, 18, 18, 0, 1, std::nullopt},
        {"off the target's left", {-50.0f, 0.0f, 100.0f, 20.0f}, 18, 0, 0, 1, HudPixelRect{0, 3, 47, 17}},
        {"no size", {kNaN, 0.0f, 100.0f, 20.0f}, 18, 0, 0, 1, std::nullopt},
        {"a negative radius", {0.0f, 0.0f, 100.0f, 20.0f}, 18, 0, -1, 1, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiQuad q;
        q.rect = c.rect;
        q.color = {1.0f, 1.0f, 1.0f, c.alpha};
        q.geom_params = {c.radius, 0.0f, 0.0f, c.look};
        q.shader_params = {1.0f, c.variant, 3.0f, 0.0f};
        const std::optional<HudPixelRect> got = hud_opaque_cover(q);
        expect_same_rect(got, c.want);
    }
}

// The interior of a frosted window body: the pixels whose centres lie 3 px inside its shape past
// its radius and 3 px below its bar's hairline (at 35.5 px); none for sizes that are not plain.
TEST(HudFrostedInterior, IsThePixelsClearOfTheRimAndTheBar) {
    const float kNaN = std::numeric_limits<float>::quiet_NaN(), kInf = std::numeric_limits<float>::infinity();
    const struct {
        glm::vec4 rect;
        float radius;
        std::optional<HudPixelRect> want;
    } cases[] = {
        {{442.0f, 179.0f, 396.0f, 362.0f}, 0.0f, HudPixelRect{445, 217, 835, 538}},  // the login window
        {{10.0f, 20.0f, 100.0f, 80.0f}, 8.0f, HudPixelRect{21, 58, 99, 89}},
        {{10.0f, 20.0f, 100.0f, 80.0f}, 500.0f, std::nullopt},  // the radius is half the height: no room
        {{-50.0f, -10.0f, 100.0f, 60.0f}, 0.0f, HudPixelRect{0, 28, 47, 47}},  // off the target's left
        {{10.5f, 20.25f, 100.0f, 80.0f}, 0.0f, HudPixelRect{14, 59, 107, 97}},
        {{0.0f, 0.0f, 100.0f, 41.0f}, 0.0f, std::nullopt},  // all bar and rim
        {{0.0f, 0.0f, 100.0f, 80.0f}, kNaN, std::nullopt},
        {{0.0f, 0.0f, 100.0f, 80.0f}, -1.0f, std::nullopt},
        {{0.0f, 0.0f, kInf, 80.0f}, 0.0f, std::nullopt},
        {{kNaN, 0.0f, 100.0f, 80.0f}, 0.0f, std::nullopt},
        {{0.0f, 0.0f, -100.0f, 80.0f}, 0.0f, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << " " << c.rect.y << " " << c.rect.z << " " << c.rect.w << " r "
                                        << c.radius);
        UiQuad q;
        q.rect = c.rect;
        q.geom_params = {c.radius, 0.0f, 0.0f, 18.0f};
        q.shader_params.y = 16.0f;
        const std::optional<HudPixelRect> got = hud_frosted_interior(q);
        expect_same_rect(got, c.want);
    }
}

}  // namespace
}  // namespace zo
