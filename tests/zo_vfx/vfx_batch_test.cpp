#include "zo_vfx/vfx_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "render_engine/assets/asset_test_support.h"
#include "support/allocation_counter.h"
#include "zo_vfx/vfx_primitives_basic.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

VfxVertex vertex_with_mode(uint32_t sub_mode, glm::vec3 pos = glm::vec3(0.0f)) {
    VfxVertex v;
    v.pos_ws = pos;
    v.sub_mode = sub_mode;
    return v;
}

std::vector<uint32_t> sequence(uint32_t n) {
    std::vector<uint32_t> out(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = i % 3;
    return out;
}

struct BatchOnNull : ::testing::Test {
    test::NullGpu gpu = test::make_null_gpu();
    gpu::BindGroupLayout skill_bgl;
    void SetUp() override {
        gpu::BindGroupLayoutDescriptor d;
        d.label = "skill_tex_bgl";
        d.entries = {gpu::texture_entry(0, gpu::ShaderStageFragment, gpu::TextureSampleType::Float,
                                        gpu::TextureViewDimension::D2Array),
                     gpu::sampler_entry(1, gpu::ShaderStageFragment), gpu::uniform_entry(2, gpu::ShaderStageFragment)};
        auto l = gpu::create_bind_group_layout(gpu.device, d);
        ASSERT_TRUE(l) << error_text(l.error());
        skill_bgl = *l;
    }
};

TEST_F(BatchOnNull, AReleasedBatchLeavesNothingOnTheDeviceAndASecondReleaseIsHarmless) {
    const size_t before = gpu::live_object_count(gpu.device);
    auto batch = vfx_batch_new(gpu.device);
    ASSERT_TRUE(batch) << error_text(batch.error());
    EXPECT_EQ(gpu::live_object_count(gpu.device), before + 6);  // six buffers, no skill textures yet
    // The skill textures come and go with the world, as often as it is entered; made twice is made once.
    for (int entry = 0; entry < 2; ++entry) {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(vfx_batch_make_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch));
        ASSERT_TRUE(vfx_batch_make_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch));
        EXPECT_EQ(gpu::live_object_count(gpu.device), before + 11);  // texture, view, sampler, slots, group
        vfx_batch_release_skill_textures(gpu.device, *batch);
        EXPECT_EQ(gpu::live_object_count(gpu.device), before + 6);
        EXPECT_FALSE(batch->skill_textures.bind_group);
    }
    ASSERT_TRUE(vfx_batch_make_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch));
    vfx_batch_release(gpu.device, *batch);
    EXPECT_EQ(gpu::live_object_count(gpu.device), before);
    vfx_batch_release(gpu.device, *batch);
    EXPECT_EQ(gpu::live_object_count(gpu.device), before);
}

TEST_F(BatchOnNull, CreatesTheSixBuffersAndTheSkillArrayAsLabelled) {
    auto batch = vfx_batch_new(gpu.device);
    ASSERT_TRUE(batch) << error_text(batch.error());
    // The 149 MiB array is the world's: a new batch does not make it.
    EXPECT_FALSE(batch->skill_textures.texture);
    for (const auto& line : gpu::null_backend_log(gpu.device)) EXPECT_FALSE(line.starts_with("create_texture")) << line;
    ASSERT_TRUE(vfx_batch_make_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch));
    std::vector<std::string> created;
    for (const auto& line : gpu::null_backend_log(gpu.device))
        if (line.starts_with("create_buffer elf_buff")) created.push_back(line.substr(14));
    EXPECT_THAT(created, ElementsAre("elf_buff_veil_vbuf", "elf_buff_veil_vel_vbuf", "elf_buff_veil_ibuf",
                                     "elf_buff_add_vbuf", "elf_buff_add_vel_vbuf", "elf_buff_add_ibuf"));
    const VfxBatchBuffers& b = batch->buffers;
    const gpu::BufferUsages vertex = gpu::BufferUsageVertex | gpu::BufferUsageCopyDst;
    const gpu::BufferUsages index = gpu::BufferUsageIndex | gpu::BufferUsageCopyDst;
    struct Case {
        gpu::Buffer buffer;
        uint64_t size;
        gpu::BufferUsages usage;
    };
    const Case cases[] = {{b.veil_vbuf, 8388608, vertex}, {b.veil_vel_vbuf, 1572864, vertex},
                          {b.veil_ibuf, 1572864, index},  {b.add_vbuf, 8388608, vertex},
                          {b.add_vel_vbuf, 1572864, vertex}, {b.add_ibuf, 1572864, index}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(gpu::buffer_size(gpu.device, cases[i].buffer), cases[i].size);
        EXPECT_EQ(gpu::buffer_usage(gpu.device, cases[i].buffer), cases[i].usage);
    }
    EXPECT_TRUE(batch->timed_fx.empty());
    EXPECT_GE(batch->timed_fx.capacity(), 256u) << "room for the timed effects from the start";
    const gpu::TextureDescriptor t = gpu::texture_descriptor(gpu.device, batch->skill_textures.texture);
    EXPECT_EQ(t.label, "elf_buffs_bespoke_tex_array");
    EXPECT_EQ(t.size.width, 1024u);
    EXPECT_EQ(t.size.height, 1024u);
    EXPECT_EQ(t.size.depth_or_array_layers, 28u);
    EXPECT_EQ(t.mip_level_count, 11u);
    EXPECT_EQ(t.format, gpu::TextureFormat::Rgba8UnormSrgb);
    EXPECT_EQ(t.usage, gpu::TextureUsageTextureBinding | gpu::TextureUsageCopyDst);
    // Every level of every layer is written, then the bind group is made.
    size_t writes = 0;
    bool bound = false;
    for (const auto& line : gpu::null_backend_log(gpu.device)) {
        if (line.starts_with("write_texture elf_buffs_bespoke_tex_array ")) ++writes;
        if (line == "create_bind_group elf_buffs_skill_tex_bg") bound = writes == 28u * 11u;
    }
    EXPECT_EQ(writes, 28u * 11u);
    EXPECT_TRUE(bound);
    // The layers start empty with their working room reserved.
    EXPECT_TRUE(batch->veil.vertices.empty());
    EXPECT_GE(batch->veil.vertices.capacity(), 8192u);
    EXPECT_GE(batch->add.indices.capacity(), 36864u);
}

// The world's array: a 1 x 1 placeholder until an upload has had skill triangles, then the
// painted layers, loaded off the drawing thread and put in its place; a release mid-load waits.
TEST_F(BatchOnNull, ThePaintedSkillLayersWaitForTheFirstSkillTriangles) {
    auto batch = vfx_batch_new(gpu.device);
    ASSERT_TRUE(batch) << error_text(batch.error());
    const auto follow = [&] {
        auto step = vfx_batch_follow_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch, 0);
        EXPECT_TRUE(step) << error_text(step.error());
        return step.value_or(SkillTextureStep::None);
    };
    const auto layer_side = [&] {
        return gpu::texture_descriptor(gpu.device, batch->skill_textures.texture).size.width;
    };
    const auto draw_one_triangle = [&] {
        vfx_batch_reset(*batch);
        for (int i = 0; i < 3; ++i) batch->add.vertices.push_back(vertex_with_mode(1));
        batch->add.indices = {0, 1, 2};
        ASSERT_TRUE(vfx_batch_upload(*batch, gpu.queue));
    };
    const auto wait_for_paint = [&] {
        for (int i = 0; i < 2000; ++i) {
            const SkillTextureStep step = follow();
            if (step == SkillTextureStep::Painted) return true;
            EXPECT_EQ(step, SkillTextureStep::None);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };

    EXPECT_EQ(follow(), SkillTextureStep::Placeholder);
    ASSERT_TRUE(batch->skill_textures.bind_group) << "the skill draws have their group from the first frame";
    const gpu::TextureDescriptor placeholder = gpu::texture_descriptor(gpu.device, batch->skill_textures.texture);
    EXPECT_EQ(placeholder.size.width, 1u);
    EXPECT_EQ(placeholder.size.depth_or_array_layers, 1u);
    EXPECT_EQ(placeholder.mip_level_count, 1u);
    // Frames with nothing of the batch to draw keep the placeholder.
    vfx_batch_reset(*batch);
    ASSERT_TRUE(vfx_batch_upload(*batch, gpu.queue));
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(follow(), SkillTextureStep::None);
    EXPECT_EQ(layer_side(), 1u);

    draw_one_triangle();
    EXPECT_EQ(follow(), SkillTextureStep::LoadStarted);
    ASSERT_TRUE(wait_for_paint());
    EXPECT_EQ(layer_side(), 1024u);
    EXPECT_FALSE(batch->skill_placeholder);
    EXPECT_EQ(follow(), SkillTextureStep::None);

    // Released (the account screens) and entered again: the placeholder first once more, and a
    // release while the load runs leaves nothing behind.
    vfx_batch_release_skill_textures(gpu.device, *batch);
    EXPECT_EQ(follow(), SkillTextureStep::Placeholder);
    draw_one_triangle();
    EXPECT_EQ(follow(), SkillTextureStep::LoadStarted);
    const size_t before = gpu::live_object_count(gpu.device);
    vfx_batch_release_skill_textures(gpu.device, *batch);
    EXPECT_EQ(gpu::live_object_count(gpu.device), before - 5);
    EXPECT_FALSE(batch->skill_load);
    EXPECT_EQ(batch->skill_layers_read, 0u);

    // The boot's load (the tools) puts the painted layers in place of a placeholder.
    EXPECT_EQ(follow(), SkillTextureStep::Placeholder);
    ASSERT_TRUE(vfx_batch_make_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch));
    EXPECT_EQ(layer_side(), 1024u);
    EXPECT_EQ(follow(), SkillTextureStep::None);
    vfx_batch_release(gpu.device, *batch);
}

// Only the layers drawn triangles are shaded from come in (the helper's range ring bands bring
// none, its tick marks the runes), each goes once no upload has read it for the idle time, and
// with none left the placeholder comes back.
TEST_F(BatchOnNull, ThePaintedSkillLayersComeForEffectsThatReadThemAndGoWhenNoneIsDrawn) {
    auto batch = vfx_batch_new(gpu.device);
    ASSERT_TRUE(batch) << error_text(batch.error());
    uint64_t now = 5'000'000'000;
    const auto follow = [&] {
        auto step = vfx_batch_follow_skill_textures(gpu.device, gpu.queue, nullptr, skill_bgl, *batch, now);
        EXPECT_TRUE(step) << error_text(step.error());
        return step.value_or(SkillTextureStep::None);
    };
    const auto layer_side = [&] {
        return gpu::texture_descriptor(gpu.device, batch->skill_textures.texture).size.width;
    };
    const auto slots = [&] {
        return gpu::texture_descriptor(gpu.device, batch->skill_textures.texture).size.depth_or_array_layers;
    };
    // One frame's upload: a triangle of `sub_mode` in `style`, or nothing.
    const auto upload = [&](std::optional<uint32_t> sub_mode, float style = 0.0f) {
        vfx_batch_reset(*batch);
        if (sub_mode) {
            for (int i = 0; i < 3; ++i) {
                VfxVertex v = vertex_with_mode(*sub_mode);
                v.uv_params.w = style;
                batch->veil.vertices.push_back(v);
            }
            batch->veil.indices = {0, 1, 2};
        }
        ASSERT_TRUE(vfx_batch_upload(*batch, gpu.queue));
    };
    const auto wait_for_paint = [&] {
        for (int i = 0; i < 2000; ++i) {
            if (follow() == SkillTextureStep::Painted) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    };
    EXPECT_EQ(follow(), SkillTextureStep::Placeholder);
    for (int frame = 0; frame < 3; ++frame) {
        upload(18, 1.0f);  // the helper's range ring, its hunting style
        EXPECT_EQ(follow(), SkillTextureStep::None);
    }
    EXPECT_EQ(layer_side(), 1u) << "the ring brought the painted layers in";

    upload(18, 3.0f);  // its tick marks: the runes alone
    EXPECT_EQ(follow(), SkillTextureStep::LoadStarted);
    ASSERT_TRUE(wait_for_paint());
    EXPECT_EQ(layer_side(), 1024u);
    EXPECT_EQ(slots(), 1u);
    EXPECT_EQ(batch->skill_textures.layers, 1u << 10);

    now += kSkillLayersIdleNs / 2;
    upload(6);  // a sanctuary seal: the runes and the seal
    EXPECT_EQ(follow(), SkillTextureStep::LoadStarted);
    ASSERT_TRUE(wait_for_paint());
    EXPECT_EQ(batch->skill_textures.layers, (1u << 9) | (1u << 10));
    EXPECT_EQ(slots(), 2u);
    // The runes, last read half an idle time before the seal, go first; the seal, read again just
    // before its idle time ends, is kept another idle time from that frame.
    now += kSkillLayersIdleNs / 2;
    upload(std::nullopt);
    EXPECT_EQ(follow(), SkillTextureStep::LoadStarted);
    ASSERT_TRUE(wait_for_paint());
    EXPECT_EQ(batch->skill_textures.layers, 1u << 9);
    now += kSkillLayersIdleNs / 2 - 1;
    upload(6);
    EXPECT_EQ(follow(), SkillTextureStep::None);
    now += kSkillLayersIdleNs - 1;
    upload(18, 0.0f);
    EXPECT_EQ(follow(), SkillTextureStep::None);
    EXPECT_EQ(batch->skill_textures.layers, 1u << 9);
    now += 1;
    upload(std::nullopt);
    EXPECT_EQ(follow(), SkillTextureStep::Idle);
    EXPECT_EQ(layer_side(), 1u);
    EXPECT_TRUE(batch->skill_placeholder);
    ASSERT_TRUE(batch->skill_textures.bind_group) << "the skill draws keep a group to bind";
    EXPECT_EQ(follow(), SkillTextureStep::None);
    // An effect that reads one brings it back.
    upload(3, 20.0f);
    EXPECT_EQ(follow(), SkillTextureStep::LoadStarted);
    ASSERT_TRUE(wait_for_paint());
    EXPECT_EQ(batch->skill_textures.layers, 1u << 20);
    vfx_batch_release(gpu.device, *batch);
}

TEST(VfxLayerValidate, CutsWhatCannotBeDrawnAndKeepsTheRestInOrder) {
    // Vertices past the cap: triangles touching vertex 131,072 go, the others keep their order.
    VfxLayer over;
    over.vertices.resize(kVfxLayerMaxVertices + 1);
    over.indices = {0, 1, 2, 131072, 1, 2, 3, 4, 5, 6, 131072, 7, 8, 9, 10};
    vfx_layer_validate(over);
    EXPECT_EQ(over.vertices.size(), kVfxLayerMaxVertices);
    EXPECT_EQ(over.velocities.size(), kVfxLayerMaxVertices);
    EXPECT_EQ(over.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 8, 9, 10}));

    // Seven indices: the trailing one is not a triangle.
    VfxLayer seven;
    seven.vertices.resize(8);
    seven.velocities.resize(20, glm::vec3(1.0f));  // longer than the vertices: cut to match
    seven.indices = {0, 1, 2, 3, 4, 5, 6};
    vfx_layer_validate(seven);
    EXPECT_EQ(seven.indices, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(seven.velocities.size(), 8u);

    // More valid indices than can be drawn: the first 131,072 triangles stay.
    VfxLayer many;
    many.vertices.resize(3);
    many.indices = sequence(kVfxLayerMaxIndices + 3);
    vfx_layer_validate(many);
    EXPECT_EQ(many.indices.size(), kVfxLayerMaxIndices);

    // A layer that is already sound is left as it is, short velocities padded with zeros.
    VfxLayer sound;
    sound.vertices.resize(4);
    sound.velocities = {glm::vec3(2.0f)};
    sound.indices = {0, 1, 2, 3, 2, 1};
    vfx_layer_validate(sound);
    EXPECT_EQ(sound.indices, (std::vector<uint32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(sound.velocities, (std::vector<glm::vec3>{glm::vec3(2.0f), glm::vec3(0.0f), glm::vec3(0.0f),
                                                        glm::vec3(0.0f)}));
}

TEST(VfxLayerValidate, NoIndexSurvivesPastTheVertexCount) {
    // Whatever an emitter wrote (NaN positions included), every kept index reads a vertex.
    VfxLayer layer;
    for (int i = 0; i < 10; ++i) layer.vertices.push_back(vertex_with_mode(0, glm::vec3(std::nanf(""))));
    layer.indices = {0, 1, 2, 9, 10, 11, 0xFFFFFFFFu, 3, 4, 5, 6, 7, 8, 9, 0x80000000u, 1, 2};
    vfx_layer_validate(layer);
    EXPECT_EQ(layer.indices.size() % 3, 0u);
    for (uint32_t i : layer.indices) EXPECT_LT(i, layer.vertices.size());
    EXPECT_EQ(layer.indices, (std::vector<uint32_t>{0, 1, 2, 5, 6, 7}));
}

TEST_F(BatchOnNull, UploadGroupsTrianglesByTheirFirstVertexAndWritesOnlyFilledLayers) {
    auto created = vfx_batch_new(gpu.device);
    ASSERT_TRUE(created);
    VfxBatch& batch = *created;
    // The draw group of every defined mode, in mode order, and one mode past them.
    const uint32_t groups[] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 2, 0, 0, 2, 1, 2, 2, 1, 1, 2, 2, 2, 2, 1, 0};
    for (uint32_t mode = 0; mode <= 31; ++mode) {
        SCOPED_TRACE(mode);
        vfx_batch_reset(batch);
        // First vertex `mode`, the other two mode 0: only the first decides.
        batch.add.vertices = {vertex_with_mode(mode), vertex_with_mode(0), vertex_with_mode(0)};
        batch.add.indices = {0, 1, 2};
        ASSERT_TRUE(vfx_batch_upload(batch, gpu.queue));
        const uint32_t expected = mode <= 30 ? groups[mode] : 2;
        for (uint32_t g = 0; g < 3; ++g)
            EXPECT_EQ(batch.add_ranges[g].end - batch.add_ranges[g].start, g == expected ? 3u : 0u);
    }

    // Ranges follow the groups: (0, a), (a, a + b), (a + b, a + b + c).
    vfx_batch_reset(batch);
    batch.veil.vertices = {vertex_with_mode(21), vertex_with_mode(3), vertex_with_mode(0), vertex_with_mode(31)};
    batch.veil.indices = {0, 1, 2, 1, 2, 3, 2, 3, 0, 3, 0, 1, 2, 0, 1};
    gpu::clear_null_backend_record(gpu.device);
    const size_t before = gpu::null_backend_log(gpu.device).size();
    ASSERT_TRUE(vfx_batch_upload(batch, gpu.queue));
    EXPECT_EQ(batch.veil_order.indices, (std::vector<uint32_t>{2, 3, 0, 2, 0, 1, 1, 2, 3, 0, 1, 2, 3, 0, 1}));
    EXPECT_EQ(batch.veil_ranges[0].start, 0u);
    EXPECT_EQ(batch.veil_ranges[0].end, 6u);
    EXPECT_EQ(batch.veil_ranges[1].start, 6u);
    EXPECT_EQ(batch.veil_ranges[1].end, 9u);
    EXPECT_EQ(batch.veil_ranges[2].start, 9u);
    EXPECT_EQ(batch.veil_ranges[2].end, 15u);
    EXPECT_EQ(batch.veil_draw_count, 15u);
    EXPECT_EQ(batch.add_draw_count, 0u);
    // Only the veil layer is written: vertices, velocities, then the draw-ordered indices.
    const auto all = gpu::null_backend_log(gpu.device);
    std::vector<std::string> writes;
    for (size_t i = before; i < all.size(); ++i)
        if (all[i].starts_with("write_buffer")) writes.push_back(all[i]);
    EXPECT_THAT(writes, ElementsAre("write_buffer elf_buff_veil_vbuf 0 256", "write_buffer elf_buff_veil_vel_vbuf 0 48",
                                    "write_buffer elf_buff_veil_ibuf 0 60"));

    // A layer whose every triangle is dropped draws nothing; vertices without indices upload nothing.
    vfx_batch_reset(batch);
    batch.veil.vertices = {vertex_with_mode(0)};
    batch.veil.indices = {0, 0, 5};
    batch.add.vertices = {vertex_with_mode(0)};
    ASSERT_TRUE(vfx_batch_upload(batch, gpu.queue));
    EXPECT_EQ(batch.veil_draw_count, 0u);
    EXPECT_EQ(batch.add_draw_count, 0u);
}

TEST(VfxBatchVelocity, FillsFromTheMarksByTheRadialSwirlFormula) {
    VfxBatch batch;
    const glm::vec3 centre(10.0f, 5.0f, 20.0f), base(0.5f, 4.2f, -0.25f);
    const float swirl = 5.4f, radial = 2.4f;
    batch.veil.vertices = {vertex_with_mode(0, {0, 0, 0}), vertex_with_mode(0, {13.0f, 9.0f, 24.0f}),
                           vertex_with_mode(0, {10.005f, 0.0f, 20.0f})};
    batch.veil.velocities = {glm::vec3(7.0f)};  // the vertex below the mark keeps its velocity
    batch.add.vertices = {vertex_with_mode(0, {9.0f, 0.0f, 20.0f})};
    vfx_batch_fill_velocity(batch, 1, 0, centre, base, swirl, radial);
    ASSERT_EQ(batch.veil.velocities.size(), 3u);
    EXPECT_EQ(batch.veil.velocities[0], glm::vec3(7.0f));
    // (3, 4) from the centre: s = 2.4 / 5; x = 0.5 + 0.48 * 3 - 5.4 * 4, z = -0.25 + 0.48 * 4 + 5.4 * 3.
    const glm::vec3 v1 = batch.veil.velocities[1];
    EXPECT_NEAR(v1.x, -19.66f, 1e-4f);
    EXPECT_FLOAT_EQ(v1.y, 4.2f);
    EXPECT_NEAR(v1.z, 17.87f, 1e-4f);
    // Within 0.01 of the axis: no radial push, only the (tiny) swirl.
    const glm::vec3 v2 = batch.veil.velocities[2];
    EXPECT_NEAR(v2.x, 0.5f, 1e-5f);
    EXPECT_NEAR(v2.z, -0.25f + 5.4f * 0.005f, 1e-4f);
    // The additive layer with its own mark: (-1, 0) from the centre.
    ASSERT_EQ(batch.add.velocities.size(), 1u);
    EXPECT_NEAR(batch.add.velocities[0].x, 0.5f - 2.4f, 1e-5f);
    EXPECT_NEAR(batch.add.velocities[0].z, -0.25f - 5.4f, 1e-5f);

    // A mark at the vertex count only pads.
    VfxBatch pad;
    pad.add.vertices.resize(3);
    pad.add.velocities = {glm::vec3(1.0f)};
    vfx_batch_fill_velocity(pad, 0, 3, centre, base, swirl, radial);
    EXPECT_EQ(pad.add.velocities, (std::vector<glm::vec3>{glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(0.0f)}));
    EXPECT_TRUE(pad.veil.velocities.empty());
}

TEST(VfxBatchWisp, WritesTheVeilStripAndItsBrighterNarrowerCopy) {
    const std::vector<glm::vec3> path = {{0, 0, 0}, {1, 0.5f, 0}, {2, 1, 0}, {3, 1, 1}};
    const glm::vec3 eye(1.0f, 2.0f, 10.0f);
    struct Case {
        const char* name;
        size_t points;
        float veil_alpha, add_alpha;
        size_t veil_vertices, add_vertices;
    };
    const Case cases[] = {
        {"one point", 1, 0.8f, 0.8f, 0, 0},
        {"faint veil", 4, 0.005f, 0.8f, 0, 0},
        {"faint add", 4, 0.8f, 0.005f, 8, 0},
        {"both", 4, 0.8f, 0.5f, 8, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VfxBatch batch;
        push_wisp_trail(batch, std::span(path).first(c.points), eye, 0.5f, -2.0f, {0.2f, 0.3f, 0.4f}, c.veil_alpha,
                        c.add_alpha);
        EXPECT_EQ(batch.veil.vertices.size(), c.veil_vertices);
        EXPECT_EQ(batch.add.vertices.size(), c.add_vertices);
        EXPECT_EQ(batch.veil.indices.size(), c.veil_vertices ? 18u : 0u);
        if (c.add_vertices == 0) continue;
        for (size_t i = 0; i < c.add_vertices; ++i) {
            const VfxVertex& v = batch.veil.vertices[i];
            const VfxVertex& a = batch.add.vertices[i];
            EXPECT_EQ(v.uv_params.w, 30.0f);
            EXPECT_EQ(a.uv_params.w, 30.0f);
            // Phase |-2| + 0.5 given to the swing trail, which stores |phase| + 1.
            EXPECT_FLOAT_EQ(v.normal_phase.w, 3.5f);
            EXPECT_FLOAT_EQ(a.normal_phase.w, 3.5f);
            EXPECT_EQ(v.color_primary, glm::vec4(0.2f, 0.3f, 0.4f, 0.8f));
            EXPECT_EQ(a.color_primary, glm::vec4(1.08f * 0.2f, 1.08f * 0.3f, 1.08f * 0.4f, 0.5f));
        }
        // The copy is 0.9 as wide at every point.
        for (size_t p = 0; p < c.points; ++p) {
            const float veil_w = glm::length(batch.veil.vertices[2 * p + 1].pos_ws - batch.veil.vertices[2 * p].pos_ws);
            const float add_w = glm::length(batch.add.vertices[2 * p + 1].pos_ws - batch.add.vertices[2 * p].pos_ws);
            EXPECT_NEAR(add_w, 0.9f * veil_w, 1e-4f);
        }
    }
}

TEST(VfxBatchFrame, AFrameLikeTheLastAllocatesNothing) {
    // Emitters, velocities, validation and grouping of a frame: once the first frame has grown the
    // arrays, the same frame again reuses their storage.
    VfxBatch batch;
    const std::vector<glm::vec3> path = {{0, 0, 0}, {1, 1, 0}, {2, 1, 1}, {3, 2, 1}};
    auto frame = [&] {
        vfx_batch_reset(batch);
        for (int i = 0; i < 200; ++i) {
            const auto veil_mark = static_cast<uint32_t>(batch.veil.vertices.size());
            const auto add_mark = static_cast<uint32_t>(batch.add.vertices.size());
            push_3d_quad(batch.veil, {float(i), 0, 0}, {1, 0, 0}, {0, 0, 1}, 1, 1, uint32_t(i % 31), 0, 0, {1, 1, 1, 1});
            push_wisp_trail(batch, path, {0, 5, 5}, 0.3f, float(i), {0.2f, 0.2f, 0.2f}, 0.5f, 0.5f);
            push_3d_faceted_crystal(batch.add, {0, float(i), 0}, glm::quat(1, 0, 0, 0), 0.2f, 0.5f, 1, 0, {1, 1, 1, 1});
            vfx_batch_fill_velocity(batch, veil_mark, add_mark, {0, 0, 0}, {0, 1, 0}, 0.5f, 0.2f);
        }
        batch.add.indices.push_back(999999);  // a stray index: the rebuild runs in place
        for (auto [layer, order] : {std::pair{&batch.veil, &batch.veil_order}, std::pair{&batch.add, &batch.add_order}}) {
            vfx_layer_validate(*layer);
            split_skill_triangles(layer->vertices, layer->indices, *order);
        }
    };
    frame();
    const uint64_t before = test::total_allocations();
    frame();
    EXPECT_EQ(test::total_allocations() - before, 0u);
    EXPECT_EQ(batch.add_order.indices.size(), 200u * (18 + 36));
}

}  // namespace
}  // namespace zo
