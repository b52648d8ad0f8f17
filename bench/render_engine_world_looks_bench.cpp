// The world and effect looks on lavapipe: 1,000 quads of one look (a gear effect, an aura shell, a
// gear particle, a skill sub-mode's style, river water) drawn in one main pass with the engine's pipeline for it,
// timed by GPU timestamps at the pass's beginning and end, against the floor: the same quads through
// the same pipeline with a fragment stage that writes one flat colour into the three targets
// (bench/shaders/flat_mrt.frag). Each look's figure is its ratio to that floor, measured in the same
// run (counter x_floor). The quads stand in a 40 x 25 grid facing the camera, each
// about 28 pixels across, so the pass is fragment work; the figures are the GPU milliseconds of one
// pass, the mean over the benchmark's iterations. The water lies flat under a camera looking
// straight down from as far away, so its quads take the same places on the screen.
#include <benchmark/benchmark.h>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/glm.hpp>
#include <glm/gtc/packing.hpp>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "ox_formats/ox_mesh.h"
#include "bench/support/gpu_bench.h"
#include "platform/embedded.h"
#include "platform/gpu/gpu.h"
#include "render_engine/engine/scene/model_draw_slot.h"
#include "render_engine/engine/model_draw_textures.h"
#include "render_engine/pipelines/pipeline_jobs.h"
#include "render_engine/pipelines/pipeline_layouts.h"
#include "render_engine/pipelines/shader_interface.h"
#include "render_engine/pipelines/shader_modules.h"
#include "render_engine/pipelines/skill_pipelines.h"
#include "render_engine/pipelines/vfx_ui_pipelines.h"
#include "render_engine/pipelines/world_pipelines.h"
#include "zo_vfx/vfx_records.h"
#include "zo_vfx/vfx_skill_textures.h"

ZO_DECLARE_EMBEDDED(zo_spv_floor_mrt_fs_main)
ZO_DECLARE_EMBEDDED(zo_spv_floor_mrt_fs_additive_mrt)
ZO_DECLARE_EMBEDDED(zo_spv_floor_mrt_fs_main_mrt)
ZO_DECLARE_EMBEDDED(zo_spv_floor_mrt_fs_skill_veil_mrt)
ZO_DECLARE_EMBEDDED(zo_spv_floor_mrt_fs_skill_additive_mrt)

namespace zo {
namespace {

constexpr uint32_t kW = 1280, kH = 720, kCols = 40, kRows = 25, kQuads = kCols * kRows;
// The quads stand in the plane z = 128, the camera 10 m in front of it.
constexpr glm::vec3 kCentre(128.0f, 1.0f, 128.0f);
constexpr float kCellX = 0.45f, kCellY = 0.40f, kHalf = 0.19f;

using bench::bytes;
using bench::must;
using bench::must_ok;

// The centre of grid cell i.
glm::vec3 cell(uint32_t i) {
    const float x = (static_cast<float>(i % kCols) - (kCols - 1) * 0.5f) * kCellX;
    const float y = (static_cast<float>(i / kCols) - (kRows - 1) * 0.5f) * kCellY;
    return kCentre + glm::vec3(x, y, 0.0f);
}

// The floor's flat fragment stage, one module for each engine entry point it stands in for (read
// when called: the embedded sizes are set during static initialisation of another unit).
struct Floor {
    const char* entry;
    const unsigned char* spirv;
    size_t size;
};
std::array<Floor, 5> floor_stages() {
    return {{{"fs_main", zo_spv_floor_mrt_fs_main, zo_spv_floor_mrt_fs_main_size},
             {"fs_additive_mrt", zo_spv_floor_mrt_fs_additive_mrt, zo_spv_floor_mrt_fs_additive_mrt_size},
             {"fs_main_mrt", zo_spv_floor_mrt_fs_main_mrt, zo_spv_floor_mrt_fs_main_mrt_size},
             {"fs_skill_veil_mrt", zo_spv_floor_mrt_fs_skill_veil_mrt, zo_spv_floor_mrt_fs_skill_veil_mrt_size},
             {"fs_skill_additive_mrt", zo_spv_floor_mrt_fs_skill_additive_mrt, zo_spv_floor_mrt_fs_skill_additive_mrt_size}}};
}

enum class Family { Gear, Shell, Particle, SkillVeil, SkillAdditive, Water };

struct Look {
    const char* name;
    Family family;
    float id;     // gear effect or shell id, particle kind, skill sub-mode, or water map
    float style;  // skill style; particle params.y
};
const Look kLooks[] = {
    {"gear_effect_1", Family::Gear, 1, 0},       {"gear_effect_2", Family::Gear, 2, 0},
    {"gear_effect_3", Family::Gear, 3, 0},       {"gear_effect_4", Family::Gear, 4, 0},
    {"gear_effect_5", Family::Gear, 5, 0},       {"gear_effect_6", Family::Gear, 6, 0},
    {"gear_effect_7", Family::Gear, 7, 0},       {"gear_effect_8", Family::Gear, 8, 0},
    {"gear_effect_9", Family::Gear, 9, 0},       {"gear_effect_10", Family::Gear, 10, 0},
    {"gear_effect_11", Family::Gear, 11, 0},     {"gear_effect_12", Family::Gear, 12, 0},
    {"gear_effect_13", Family::Gear, 13, 0},     {"gear_effect_14", Family::Gear, 14, 0},
    {"gear_effect_15", Family::Gear, 15, 0},     {"gear_effect_16", Family::Gear, 16, 0},
    {"aura_shell_1", Family::Shell, 1, 0},       {"aura_shell_2", Family::Shell, 2, 0},
    {"aura_shell_3", Family::Shell, 3, 0},       {"aura_shell_4", Family::Shell, 4, 0},
    {"aura_shell_5", Family::Shell, 5, 0},       {"aura_shell_6", Family::Shell, 6, 0},
    {"aura_shell_7", Family::Shell, 7, 0},       {"aura_shell_8", Family::Shell, 8, 0},
    {"aura_shell_9", Family::Shell, 9, 0},       {"aura_shell_10", Family::Shell, 10, 0},
    {"aura_shell_11", Family::Shell, 11, 0},     {"aura_shell_12", Family::Shell, 12, 0},
    {"aura_shell_13", Family::Shell, 13, 0},     {"aura_shell_14", Family::Shell, 14, 0},
    {"aura_shell_15", Family::Shell, 15, 0},     {"aura_shell_16", Family::Shell, 16, 0},
    {"particle_36_petal", Family::Particle, 36, 0}, {"particle_39_stone", Family::Particle, 39, 0},
    {"particle_44_crescent", Family::Particle, 44, 0}, {"particle_48_stardust", Family::Particle, 48, 0},
    {"particle_52_bubble", Family::Particle, 52, 0}, {"particle_53_void_orb", Family::Particle, 53, 0},
    {"particle_57_arcane_trail", Family::Particle, 57, 0},
    {"wake_0_23_miasma", Family::SkillVeil, 0, 23},  {"wake_0_26_shroud", Family::SkillVeil, 0, 26},
    {"wake_0_27_wind", Family::SkillVeil, 0, 27},    {"wake_0_28_hoarfrost", Family::SkillVeil, 0, 28},
    {"wake_0_29_cloak", Family::SkillVeil, 0, 29},   {"wake_0_30_void_veil", Family::SkillVeil, 0, 30},
    {"plates_21_0_basalt", Family::SkillVeil, 21, 0}, {"plates_21_4_obsidian", Family::SkillVeil, 21, 4},
    {"sculpt_21_10_beast", Family::SkillVeil, 21, 10}, {"sculpt_21_11_thorns", Family::SkillVeil, 21, 11},
    {"sculpt_21_12_links", Family::SkillVeil, 21, 12}, {"sculpt_21_13_raven", Family::SkillVeil, 21, 13},
    {"sculpt_21_14_monolith", Family::SkillVeil, 21, 14}, {"sculpt_21_15_fissures", Family::SkillVeil, 21, 15},
    {"dome_22_5_astrolabe", Family::SkillVeil, 22, 5}, {"dome_22_6_rose_window", Family::SkillVeil, 22, 6},
    {"shield_22_7_pavise", Family::SkillVeil, 22, 7}, {"shield_22_7_pavise_add", Family::SkillAdditive, 22, 7},
    {"dome_22_5_astrolabe_add", Family::SkillAdditive, 22, 5}, {"tornado_26_0", Family::SkillVeil, 26, 0},
    {"tornado_26_4", Family::SkillVeil, 26, 4},
    {"water_river_map_0", Family::Water, 0, 0},      {"water_river_map_3", Family::Water, 3, 0},
};

struct Bench {
    gpu::Instance instance;
    gpu::Device device;
    gpu::Queue queue;
    BindGroupLayouts bgls;
    PipelineLayouts layouts;
    EngineShaderModule model, particles, fire, move_target, seals, blades, cataclysms, river;
    gpu::TextureView hdr, gbuf, vel, depth;
    gpu::TextureView albedo, flat_normal, mask;
    gpu::BindGroup global, vfx_textures, skill_textures;
    // What the water looks' own frame block and group 1 are made from.
    GlobalFrameUniforms frame_block;
    gpu::TextureView shadow_view, picture_view;
    gpu::Sampler repeat_sampler, clamp_sampler, compare_sampler;
    gpu::QuerySet queries;
    gpu::Buffer resolved, readback;
    double tick_ns = 1.0;

    Bench() {
        const bench::TimestampDevice t = bench::open_timestamp_device("bench_device");
        instance = t.instance;
        device = t.device;
        queue = t.queue;
        tick_ns = t.tick_ns;
        bgls = must(create_bind_group_layouts(device), "layouts");
        layouts = must(create_pipeline_layouts(device, bgls), "pipeline layouts");
        model = must(create_engine_shader_module(device, kShModelPbrExcellent), "model module");
        particles = must(create_engine_shader_module(device, kShVfxParticles), "particle module");
        fire = must(create_engine_shader_module(device, kShFireParticles), "fire module");
        move_target = must(create_engine_shader_module(device, kShMoveTarget), "marker module");
        seals = must(create_engine_shader_module(device, kShSkillSealsAndRibbons), "seals module");
        blades = must(create_engine_shader_module(device, kShSkillBladesAndRelics), "blades module");
        cataclysms = must(create_engine_shader_module(device, kShSkillCataclysmsAndVolumes), "cataclysms module");
        river = must(create_engine_shader_module(device, kShWaterRiver), "river module");

        auto target = [&](const char* label, gpu::TextureFormat f, uint32_t w, uint32_t h, gpu::TextureUsages u) {
            gpu::TextureDescriptor td;
            td.label = label;
            td.size = {w, h, 1};
            td.format = f;
            td.usage = u;
            return must(gpu::create_texture_view(device, must(gpu::create_texture(device, td), label)), "view");
        };
        const auto rt = gpu::TextureUsageRenderAttachment;
        hdr = target("hdr", gpu::TextureFormat::Rgba16Float, kW, kH, rt);
        gbuf = target("gbuf", gpu::TextureFormat::Rgba16Float, kW, kH, rt);
        vel = target("vel_mat", gpu::TextureFormat::Rgba16Float, kW, kH, rt);
        depth = target("depth", gpu::TextureFormat::Depth32Float, kW, kH, rt);
        auto shadow = target("shadow_map", gpu::TextureFormat::Depth32Float, 64, 64, rt | gpu::TextureUsageTextureBinding);

        // A varied 64x64 picture (2D, or a 28-layer array for the skill pictures).
        auto picture = [&](const char* label, uint32_t layers) {
            gpu::TextureDescriptor td;
            td.label = label;
            td.size = {64, 64, layers};
            td.format = gpu::TextureFormat::Rgba8Unorm;
            td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
            auto t = must(gpu::create_texture(device, td), label);
            std::vector<uint8_t> texels;
            for (uint32_t l = 0; l < layers; ++l)
                for (uint32_t y = 0; y < 64; ++y)
                    for (uint32_t x = 0; x < 64; ++x) {
                        const float u = x / 31.5f - 1.0f, v = y / 31.5f - 1.0f;
                        const float m = std::max(0.0f, 1.0f - std::sqrt(u * u + v * v));
                        texels.insert(texels.end(), {static_cast<uint8_t>(100 + (x * 7 + l * 13) % 120),
                                                     static_cast<uint8_t>(90 + (y * 5) % 140),
                                                     static_cast<uint8_t>(200 - (x + y) % 90), static_cast<uint8_t>(255 * m)});
                    }
            must_ok(gpu::queue_write_texture(queue, {t}, texels, {0, 64 * 4, 64}, {64, 64, layers}), "texels");
            gpu::TextureViewDescriptor vd;
            vd.label = label;
            if (layers > 1) vd.dimension = gpu::TextureViewDimension::D2Array;
            return must(gpu::create_texture_view(device, t, vd), "picture view");
        };
        auto tex = picture("picture", 1);
        auto array = picture("elf_tex_array", 28);
        albedo = solid("albedo", {180, 160, 140, 255});
        flat_normal = solid("normal", {128, 128, 255, 255});
        mask = solid("mask", {0, 255, 128, 128});

        gpu::SamplerDescriptor s;
        s.label = "repeat_sampler";
        s.address_mode_u = s.address_mode_v = s.address_mode_w = gpu::AddressMode::Repeat;
        s.mag_filter = s.min_filter = s.mipmap_filter = gpu::FilterMode::Linear;
        auto repeat = must(gpu::create_sampler(device, s), "sampler");
        gpu::SamplerDescriptor cs;
        cs.label = "clamp_sampler";
        cs.mag_filter = cs.min_filter = gpu::FilterMode::Linear;
        auto clamp = must(gpu::create_sampler(device, cs), "sampler");
        s.compare = gpu::CompareFunction::LessEqual;
        auto compare = must(gpu::create_sampler(device, s), "sampler");
        shadow_view = shadow;
        picture_view = tex;
        repeat_sampler = repeat;
        clamp_sampler = clamp;
        compare_sampler = compare;

        // Daylight, no point lights (so the looks weigh as much as they can), the map's middle.
        GlobalFrameUniforms f;
        const glm::vec3 eye = kCentre + glm::vec3(0.0f, 0.0f, 10.0f);
        f.view_proj = glm::perspectiveRH_ZO(glm::radians(55.0f), static_cast<float>(kW) / kH, 0.1f, 400.0f) *
                      glm::lookAtRH(eye, kCentre, glm::vec3(0.0f, 1.0f, 0.0f));
        f.unjittered_vp = f.prev_unjittered_vp = f.view_proj;
        f.light_view_proj = glm::orthoRH_ZO(-20.0f, 20.0f, -20.0f, 20.0f, -100.0f, 100.0f) *
                            glm::lookAtRH(glm::vec3(128.0f, 30.0f, 128.0f), glm::vec3(118.0f, 0.0f, 120.0f),
                                          glm::vec3(0.0f, 1.0f, 0.0f));
        f.camera_pos_time = glm::vec4(eye, 10.0f);
        f.sun_dir_water_y = glm::vec4(glm::normalize(glm::vec3(0.3f, 0.8f, 0.4f)), -100.0f);
        f.sun_color_clip_sign = glm::vec4(1.0f, 0.98f, 0.94f, 0.0f);
        f.sky_ambient_point_count = glm::vec4(0.35f, 0.40f, 0.45f, 0.0f);
        f.ground_ambient_torch = glm::vec4(0.20f, 0.18f, 0.16f, 1.0f);
        f.fog_color_viewport_w = glm::vec4(0.5f, 0.55f, 0.6f, static_cast<float>(kW));
        f.viewport_h_pad = glm::vec4(static_cast<float>(kH), 0.0f, 0.0f, -1.0f);
        f.fish_count_daylight = glm::vec4(0.0f, 1.0f, 0.0f, 0.0f);
        f.render_params = glm::vec4(1.0f, 0.0f, 10.0f - 1.0f / 60.0f, 0.0f);
        // Every quad must land on the screen whole, or the pass would time less than its 1,000 quads.
        for (uint32_t i : {0u, kQuads - 1})
            for (glm::vec2 c : {glm::vec2(-1.0f), glm::vec2(1.0f)}) {
                glm::vec4 p = f.view_proj * glm::vec4(cell(i) + glm::vec3(c * kHalf, 0.0f), 1.0f);
                if (std::abs(p.x / p.w) > 1.0f || std::abs(p.y / p.w) > 1.0f) {
                    std::fprintf(stderr, "the quad grid does not fit the screen\n");
                    std::exit(1);
                }
            }
        frame_block = f;
        gpu::Buffer ub;
        global = global_group(f, ub);
        vfx_textures = must(gpu::create_bind_group(device, {"vfx_tex_bg", bgls.vfx_tex_bgl,
                                                            {gpu::bind_view(0, tex), gpu::bind_view(1, tex),
                                                             gpu::bind_view(2, tex), gpu::bind_sampler(3, clamp),
                                                             gpu::bind_view(4, tex), gpu::bind_view(5, tex)}}),
                            "particle group");
        const gpu::Buffer slots = must(create_skill_layer_slots(device, queue, every_skill_layer()), "skill slots");
        skill_textures = must(gpu::create_bind_group(device, {"skill_tex_bg", bgls.skill_tex_bgl,
                                                              {gpu::bind_view(0, array), gpu::bind_sampler(1, repeat),
                                                               gpu::bind_buffer(2, slots)}}),
                              "skill group");
        // The shadow map once: cleared to "lit".
        auto enc = gpu::create_command_encoder(device, "shadow_clear");
        auto clear = gpu::begin_render_pass(enc, {"shadow_clear", {}, gpu::RenderPassDepthStencilAttachment{shadow}});
        gpu::end_render_pass(clear);
        must_ok(gpu::queue_submit(queue, {must(gpu::finish(std::move(enc)), "finish")}), "submit");

        queries = must(gpu::create_query_set(device, {"look_times", gpu::QueryType::Timestamp, 2}), "queries");
        resolved = must(gpu::create_buffer(device, {"times_resolved", 16, gpu::BufferUsageQueryResolve | gpu::BufferUsageCopySrc}),
                        "resolve buffer");
        readback = must(gpu::create_buffer(device, {"times_readback", 16, gpu::BufferUsageMapRead | gpu::BufferUsageCopyDst}),
                        "readback buffer");
    }

    // Group 0 over a frame block of its own, made in `ub`.
    gpu::BindGroup global_group(const GlobalFrameUniforms& f, gpu::Buffer& ub) {
        ub = must(gpu::create_buffer_init(device, "main_global_ub", bytes(f), gpu::BufferUsageUniform), "uniforms");
        return must(gpu::create_bind_group(device, {"main_global_bg", bgls.global_bgl,
                                                    {gpu::bind_buffer(0, ub), gpu::bind_view(1, shadow_view),
                                                     gpu::bind_sampler(2, compare_sampler), gpu::bind_view(3, picture_view),
                                                     gpu::bind_view(4, picture_view), gpu::bind_sampler(5, repeat_sampler),
                                                     gpu::bind_view(6, picture_view), gpu::bind_view(7, picture_view)}}),
                    "global group");
    }

    // A 4x4 texture of one colour.
    gpu::TextureView solid(const char* label, std::array<uint8_t, 4> rgba) {
        gpu::TextureDescriptor td;
        td.label = label;
        td.size = {4, 4, 1};
        td.format = gpu::TextureFormat::Rgba8Unorm;
        td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
        auto t = must(gpu::create_texture(device, td), label);
        std::vector<uint8_t> texels;
        for (int i = 0; i < 16; ++i) texels.insert(texels.end(), rgba.begin(), rgba.end());
        must_ok(gpu::queue_write_texture(queue, {t}, texels, {0, 16, 4}, {4, 4, 1}), "texels");
        return must(gpu::create_texture_view(device, t), "solid view");
    }

    // `m` with every fragment entry the floor stands in for drawn flat instead.
    EngineShaderModule with_floor(const EngineShaderModule& m) {
        EngineShaderModule out = m;
        for (auto& [entry, module] : out.entries)
            for (const Floor& f : floor_stages())
                if (entry == f.entry)
                    module = must(gpu::create_shader_module(device, {"look_floor", embedded_bytes(f.spirv, f.size)}),
                                  "floor module");
        return out;
    }

    gpu::RenderPipeline create(const gpu::RenderPipelineDescriptor& d) {
        return must(gpu::create_render_pipeline(device, d), "look pipeline");
    }

    // One main pass of the draw; returns its GPU time in milliseconds.
    template <typename Record>
    double draw(const Record& record) {
        auto enc = gpu::create_command_encoder(device, "world_looks");
        gpu::RenderPassDescriptor rp;
        rp.label = "world_looks";
        rp.color_attachments = {{hdr, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 500}},
                                {gbuf, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 9999}},
                                {vel, {}, gpu::LoadOp::Clear, gpu::StoreOp::Store, {0, 0, 0, 0}}};
        rp.depth_stencil_attachment = gpu::RenderPassDepthStencilAttachment{depth};
        rp.timestamp_writes = gpu::PassTimestampWrites{queries, 0u, 1u};
        auto pass = gpu::begin_render_pass(enc, rp);
        gpu::set_bind_group(pass, 0, global);
        record(pass);
        gpu::end_render_pass(pass);
        return bench::submit_timed_pass(device, queue, std::move(enc), queries, resolved, readback, tick_ns);
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

PipelineBuildContext context(Bench& b) { return {b.device, &b.layouts, {}, {}, 1, gpu::TextureFormat::Bgra8UnormSrgb}; }

// One pass's recording: the pipeline, groups 1 and 2, vertex buffers and the draw; a look with a
// frame of its own rebinds group 0.
struct Drawing {
    gpu::RenderPipeline pipeline;
    std::vector<gpu::BindGroup> groups;
    std::vector<gpu::Buffer> vertex_buffers;
    uint32_t vertices = 0, instances = 1;
    // A water look's own frame and scene copy, released with it.
    gpu::BindGroup frame{};
    gpu::Buffer frame_ub{};
    gpu::Texture scene{};
    gpu::TextureView scene_view{};
    void operator()(gpu::RenderPass& pass) const {
        gpu::set_pipeline(pass, pipeline);
        if (frame) gpu::set_bind_group(pass, 0, frame);
        for (uint32_t i = 0; i < groups.size(); ++i) gpu::set_bind_group(pass, i + 1, groups[i]);
        for (uint32_t i = 0; i < vertex_buffers.size(); ++i) gpu::set_vertex_buffer(pass, i, vertex_buffers[i]);
        gpu::draw(pass, vertices, instances);
    }
};

// The gear effects and aura shells: 1,000 item squares of one model draw (the quads face the camera,
// culling off so that their winding does not matter), through the opaque or the additive pipeline.
Drawing model_drawing(Bench& b, const Look& look, bool floor) {
    const bool shell = look.family == Family::Shell;
    static EngineShaderModule model_floor;
    if (floor && model_floor.entries.empty()) model_floor = b.with_floor(b.model);
    WorldModules m{};
    m.model = floor ? &model_floor : &b.model;
    const std::string_view label = shell ? "main_model_additive" : "main_model_opaque";
    size_t slot = 0;
    while (kWorldPipelineLabels[slot] != label) ++slot;
    gpu::RenderPipelineDescriptor d = world_pipeline_descriptor(context(b), m, slot);
    d.primitive.cull_mode = gpu::CullMode::None;

    ModelMaterialUniforms mat;
    mat.params0 = {0.5f, 0.0f, 0.4f, 0.5f};
    mat.params1 = {1.0f, 0.0f, 0.0f, 0.0f};
    mat.extra_mat = {0.0f, 0.0f, 2.0f, 0.0f};  // an item
    ModelDrawSlot s;
    s.part_color1 = {1.0f, 0.5f, 0.1f, 0.0f};
    s.part_color2 = {0.1f, 0.4f, 1.0f, 0.0f};
    s.cosmetic_fx.x = look.id;
    if (shell) {
        mat.flags[0] = 3;
        mat.body_light_blend = {1.0f, 1.0f, 1.0f, 1.0f};
        s.motion_params = {1.0f, 1.0f, 2.0f, 2.0f};  // an aura shell at strength 2
        s.extra_flags.w = 0.1f;
        s.glow_upgrade = {1.6f, 0.55f, 0.1f, 0.0f};
        s.part_color2 = {0.15f, 0.5f, 1.7f, 0.0f};
    }
    std::vector<OxMeshVertex> v;
    v.reserve(kQuads * 6);
    for (uint32_t i = 0; i < kQuads; ++i)
        for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1),
                            glm::vec2(1, 1)}) {
            OxMeshVertex o;
            o.pos = cell(i) + glm::vec3(c * kHalf, 0.0f);
            o.normal = {0.0f, 0.0f, 1.0f};
            o.tangent = {1.0f, 0.0f, 0.0f, 1.0f};
            o.uv = glm::vec2(o.pos.x, o.pos.y);
            v.push_back(o);
        }
    auto buffer = [&](const char* label, std::span<const uint8_t> data, gpu::BufferUsages u) {
        return must(gpu::create_buffer_init(b.device, label, data, u), label);
    };
    const glm::mat4 bone(1.0f);
    const glm::uvec4 inst(0u);
    const gpu::Texture palette = must(create_skin_palette_texture(b.device, "skin_palette"), "skin palette");
    must_ok(write_skin_palette(b.queue, palette, {&bone, 1}), "skin palette");
    const gpu::TextureView bones = must(gpu::create_texture_view(b.device, palette), "skin palette view");
    const gpu::Texture slot_texture = must(create_draw_slot_texture(b.device, "model_draw_slots"), "draw slots");
    must_ok(write_draw_slots(b.queue, slot_texture, {&s, 1}), "draw slots");
    const gpu::TextureView slots = must(gpu::create_texture_view(b.device, slot_texture), "draw slots view");
    auto mat_group = must(gpu::create_bind_group(
                              b.device, {"model_mat_bg", b.bgls.model_mat_bgl,
                                         {gpu::bind_view(0, b.albedo), gpu::bind_view(1, b.flat_normal),
                                          gpu::bind_view(2, b.mask),
                                          gpu::bind_buffer(3, buffer("model_mat_ub", bytes(mat), gpu::BufferUsageUniform))}}),
                          "material group");
    auto draw_group = must(gpu::create_bind_group(
                               b.device, {"model_draw_bg", b.bgls.model_draw_bgl,
                                          {gpu::bind_view(0, slots),
                                           gpu::bind_view(1, bones), gpu::bind_view(2, bones)}}),
                           "draw group");
    return {b.create(d),
            {mat_group, draw_group},
            {buffer("model_vb", bytes(v), gpu::BufferUsageVertex), buffer("model_ibuf", bytes(inst), gpu::BufferUsageVertex)},
            kQuads * 6,
            1};
}

// The gear particles: 1,000 instances of one kind through the additive particle pipeline.
Drawing particle_drawing(Bench& b, const Look& look, bool floor) {
    static EngineShaderModule particles_floor;
    if (floor && particles_floor.entries.empty()) particles_floor = b.with_floor(b.particles);
    VfxUiModules m{};
    m.particles = floor ? &particles_floor : &b.particles;
    m.fire = &b.fire;
    m.move_target = &b.move_target;
    gpu::RenderPipelineDescriptor d = vfx_ui_pipeline_descriptor(context(b), m, 1);  // vfx_additive
    std::vector<VfxInstance> v;
    v.reserve(kQuads);
    for (uint32_t i = 0; i < kQuads; ++i)
        v.push_back({glm::vec4(cell(i), 0.38f), {1.1f, 0.75f, 0.95f, 1.0f},
                     {look.id, look.style, 0.37f * static_cast<float>(i % 17), 1.0f}});
    return {b.create(d),
            {b.vfx_textures},
            {must(gpu::create_buffer_init(b.device, "vfx_ibuf", bytes(v), gpu::BufferUsageVertex), "instances")},
            6,
            kQuads};
}

// The skill sub-modes: 1,000 quads of one sub-mode and style through its file's veil or additive
// pipeline, as the effect batch draws them.
Drawing skill_drawing(Bench& b, const Look& look, bool floor) {
    const bool additive = look.family == Family::SkillAdditive;
    const uint32_t file = look.id == 0.0f ? 0 : 2;  // seals and ribbons, or cataclysms and volumes
    static EngineShaderModule modules_floor[2];
    EngineShaderModule& mf = modules_floor[file == 0 ? 0 : 1];
    if (floor && mf.entries.empty()) mf = b.with_floor(file == 0 ? b.seals : b.cataclysms);
    SkillModules m = {&b.seals, &b.blades, &b.cataclysms};
    if (floor) m[file] = &mf;
    gpu::RenderPipelineDescriptor d = skill_pipeline_descriptor(context(b), m, (additive ? 3 : 0) + file);

    std::vector<VfxVertex> v;
    v.reserve(kQuads * 6);
    for (uint32_t i = 0; i < kQuads; ++i)
        for (glm::vec2 c : {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 0), glm::vec2(1, 1), glm::vec2(0, 1)}) {
            VfxVertex x;
            x.pos_ws = cell(i) + glm::vec3((c * 2.0f - 1.0f) * kHalf, 0.0f);
            x.sub_mode = static_cast<uint32_t>(look.id);
            x.normal_phase = {0.2f, 0.3f, 1.0f, 0.4f};
            x.uv_params = {c.x, c.y, 0.0f, look.style};
            x.color_primary = {0.4f, 0.8f, 1.4f, 1.0f};
            v.push_back(x);
        }
    const std::vector<glm::vec3> velocity(v.size(), glm::vec3(0.0f));
    return {b.create(d),
            {b.skill_textures},
            {must(gpu::create_buffer_init(b.device, "skill_vb", bytes(v), gpu::BufferUsageVertex), "vertices"),
             must(gpu::create_buffer_init(b.device, "skill_vel", bytes(velocity), gpu::BufferUsageVertex), "velocities")},
            kQuads * 6,
            1};
}

// River water: 1,000 flat quads of deep water on one map (quality 2: planar reflection and bed
// caustics on), under a camera 10 m above them. The scene copy holds a deep bed with a post standing
// out of the water at each quad's centre, so the collar search finds obstacles.
Drawing water_drawing(Bench& b, const Look& look, bool floor) {
    static EngineShaderModule river_floor;
    if (floor && river_floor.entries.empty()) river_floor = b.with_floor(b.river);
    WorldModules m{};
    m.river = floor ? &river_floor : &b.river;
    size_t slot = 0;
    while (kWorldPipelineLabels[slot] != std::string_view("water_river")) ++slot;
    gpu::RenderPipelineDescriptor d = world_pipeline_descriptor(context(b), m, slot);

    GlobalFrameUniforms f = b.frame_block;
    const glm::vec3 eye = kCentre + glm::vec3(0.0f, 10.0f, 0.0f);
    f.view_proj = glm::perspectiveRH_ZO(glm::radians(55.0f), static_cast<float>(kW) / kH, 0.1f, 400.0f) *
                  glm::lookAtRH(eye, kCentre, glm::vec3(0.0f, 0.0f, 1.0f));
    f.unjittered_vp = f.prev_unjittered_vp = f.view_proj;
    f.camera_pos_time = glm::vec4(eye, f.camera_pos_time.w);
    f.viewport_h_pad = glm::vec4(static_cast<float>(kH), 0.0f, -1.0f, 0.0f);
    f.sun_dir_water_y.w = kCentre.y;
    f.fish_count_daylight.x = static_cast<float>(pack_frame_word(0, 2, static_cast<uint32_t>(look.id), false));
    // Grid cell i lies at (x, 1, 128 + y - 1) for the vertical grid's (x, y, 128).
    auto flat = [](glm::vec3 p) { return glm::vec3(p.x, kCentre.y, kCentre.z + p.y - kCentre.y); };

    struct WaterVertex {
        glm::vec3 pos, normal{0.0f, 1.0f, 0.0f};
        glm::vec4 color{0.0f};
        glm::vec2 uv0{0.0f}, uv1{0.0f};
    };
    static_assert(sizeof(WaterVertex) == 56);
    std::vector<WaterVertex> v;
    v.reserve(kQuads * 6);
    for (uint32_t i = 0; i < kQuads; ++i)
        for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, 1), glm::vec2(-1, 1), glm::vec2(-1, -1), glm::vec2(1, -1),
                            glm::vec2(1, 1)}) {
            WaterVertex w;
            w.pos = flat(cell(i) + glm::vec3(c * kHalf, 0.0f));
            w.uv1 = {w.pos.y - 1.0f, 1.0f};  // bed 1 m down, 1 m from the shore
            v.push_back(w);
        }
    // The scene copy: the bed 1.5 m down, and a post 0.08 m across rising 0.3 m out of the water at
    // each quad's centre.
    const glm::mat4 inv = glm::inverse(f.view_proj);
    std::vector<uint16_t> scene;
    scene.reserve(size_t{kW} * kH * 4);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x) {
            const glm::vec2 ndc((x + 0.5f) / kW * 2.0f - 1.0f, 1.0f - (y + 0.5f) / kH * 2.0f);
            glm::vec4 n = inv * glm::vec4(ndc, 0.0f, 1.0f), r = inv * glm::vec4(ndc, 1.0f, 1.0f);
            const glm::vec3 o = glm::vec3(n) / n.w, dir = glm::vec3(r) / r.w - o;
            const glm::vec3 p = o + dir * ((kCentre.y - o.y) / dir.y);
            const float cx = std::round((p.x - kCentre.x) / kCellX + (kCols - 1) * 0.5f);
            const float cz = std::round((p.z - kCentre.z) / kCellY + (kRows - 1) * 0.5f);
            const float dx = p.x - (kCentre.x + (cx - (kCols - 1) * 0.5f) * kCellX);
            const float dz = p.z - (kCentre.z + (cz - (kRows - 1) * 0.5f) * kCellY);
            const bool post = dx * dx + dz * dz < 0.04f * 0.04f;
            for (float c : {0.22f, 0.20f, 0.14f, post ? kCentre.y + 0.3f : kCentre.y - 1.5f}) scene.push_back(glm::packHalf1x16(c));
        }
    gpu::TextureDescriptor td;
    td.label = "refraction";
    td.size = {kW, kH, 1};
    td.format = gpu::TextureFormat::Rgba16Float;
    td.usage = gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst;
    auto refraction = must(gpu::create_texture(b.device, td), "refraction");
    must_ok(gpu::queue_write_texture(b.queue, {refraction}, bytes(scene), {0, kW * 8, kH}, {kW, kH, 1}), "scene copy");
    auto refraction_view = must(gpu::create_texture_view(b.device, refraction), "refraction view");
    auto water_group = must(gpu::create_bind_group(
                                b.device, {"water_bg", b.bgls.water_bgl,
                                           {gpu::bind_view(0, b.picture_view), gpu::bind_view(1, refraction_view),
                                            gpu::bind_view(2, b.picture_view), gpu::bind_view(3, b.picture_view),
                                            gpu::bind_view(4, b.picture_view), gpu::bind_sampler(5, b.clamp_sampler)}}),
                            "water group");
    Drawing out{b.create(d),
                {water_group},
                {must(gpu::create_buffer_init(b.device, "water_vb", bytes(v), gpu::BufferUsageVertex), "water vertices")},
                kQuads * 6,
                1};
    out.frame = b.global_group(f, out.frame_ub);
    out.scene = refraction;
    out.scene_view = refraction_view;
    return out;
}

Drawing drawing_of(Bench& b, const Look& look, bool floor) {
    switch (look.family) {
        case Family::Gear:
        case Family::Shell: return model_drawing(b, look, floor);
        case Family::Particle: return particle_drawing(b, look, floor);
        case Family::Water: return water_drawing(b, look, floor);
        default: return skill_drawing(b, look, floor);
    }
}

void release_drawing(Bench& b, const Drawing& d) {
    gpu::release(b.device, d.pipeline);
    for (auto& g : d.groups)
        if (g != b.vfx_textures && g != b.skill_textures) gpu::release(b.device, g);
    if (d.frame) {
        gpu::release(b.device, d.frame);
        gpu::release(b.device, d.frame_ub);
        gpu::release(b.device, d.scene_view);
        gpu::release(b.device, d.scene);
    }
    for (auto& buf : d.vertex_buffers) gpu::release(b.device, buf);
}

void BM_WorldLook(benchmark::State& state) {
    Bench& b = bench();
    const Look& look = kLooks[state.range(0)];
    const Drawing d = drawing_of(b, look, false), floor = drawing_of(b, look, true);
    b.draw(d);  // warm-up: the driver's first use
    b.draw(floor);
    // The look and its floor alternate, so that they share whatever else the machine is doing.
    double total = 0.0, floor_total = 0.0;
    for (auto _ : state) {
        total += b.draw(d);
        floor_total += b.draw(floor);
    }
    const double n = static_cast<double>(state.iterations());
    state.SetLabel(look.name);
    state.counters["gpu_ms"] = total / n;
    state.counters["floor_ms"] = floor_total / n;
    state.counters["x_floor"] = floor_total > 0.0 ? total / floor_total : 0.0;
    gpu::device_wait_idle(b.device);
    release_drawing(b, d);
    release_drawing(b, floor);
}
BENCHMARK(BM_WorldLook)
    ->DenseRange(0, static_cast<int64_t>(std::size(kLooks)) - 1, 1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace zo
