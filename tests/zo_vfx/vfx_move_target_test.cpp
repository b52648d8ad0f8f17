// The move-target marker: when it shows, its fade and light, the typical counts of each part, the
// ground layers' sizes, grid and water rule, the crystal's culling, camera-facing sprites, the mip
// reduction, and the boot objects it creates.
#include "zo_vfx/vfx_move_target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "platform/gpu/gpu_test_support.h"
#include "render_engine/assets/asset_test_support.h"

namespace zo {
namespace {

using ::testing::ElementsAre;

const glm::vec3 kMarkerAt{100.5f, 2.0f, 80.5f};
const glm::vec3 kMarkerEye = kMarkerAt + glm::vec3(0.0f, 8.0f, -10.0f);  // a usual view from above and behind

HeroMoveMarker marker_shown(float life = 1.2f, float age = 0.3f, uint8_t kind = kMarkerCountingDown) {
    HeroMoveMarker m;
    m.position = kMarkerAt;
    m.remaining = life;
    m.age = age;
    m.state = kind;
    return m;
}

OxMap marker_flat_map(float height = 2.0f) {
    OxMap map;
    map.heights.assign(256 * 256, height);
    map.attributes.assign(256 * 256, 0);
    map.water_level_y = -10.0f;
    return map;
}

size_t marker_count_tex(const std::vector<MoveTargetVsIn>& v, uint32_t tex) {
    return static_cast<size_t>(std::count_if(v.begin(), v.end(), [&](const MoveTargetVsIn& x) { return x.tex_id == tex; }));
}

TEST(MoveTarget, NothingShowsWithoutALiveMarker) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    HeroMoveMarker nan_point = marker_shown();
    nan_point.position.x = nan;
    const HeroMoveMarker cases[] = {marker_shown(1.2f, 0.3f, kMarkerHidden), marker_shown(0.0003f), marker_shown(0.0f), marker_shown(nan), nan_point};
    const OxMap map = marker_flat_map();
    MoveTargetMarker m;
    for (const HeroMoveMarker& c : cases) {
        move_target_build(m, marker_shown(), map, kMarkerEye, kMarkerAt);  // leftovers of a marker_shown frame
        EXPECT_FALSE(move_target_build(m, c, map, kMarkerEye, kMarkerAt));
        EXPECT_TRUE(m.crystal_vertices.empty() && m.additive_vertices.empty() && m.additive_indices.empty());
        EXPECT_EQ(m.crystal_count + m.ground_split + m.additive_index_count, 0u);
    }
}

TEST(MoveTarget, TypicalCountsFadeAndLight) {
    const OxMap map = marker_flat_map();
    MoveTargetMarker m;
    struct Case {
        float life;
        float fade;
    };
    for (const Case c : {Case{1.2f, 1.0f}, Case{0.19f, 0.5f}}) {
        SCOPED_TRACE(c.life);
        const auto light = move_target_build(m, marker_shown(c.life), map, kMarkerEye, kMarkerAt);
        ASSERT_TRUE(light);
        EXPECT_EQ(light->position, kMarkerAt + glm::vec3(0.0f, 0.38f, 0.0f));
        EXPECT_FLOAT_EQ(light->radius, 1.85f);
        EXPECT_EQ(light->colour, glm::vec3(1.0f, 0.538f, 0.055f));
        EXPECT_NEAR(light->intensity, 0.55f * c.fade, 1e-6f);
        // Ground 196 / 864, arcs 80 / 216, sprites 112 / 168.
        EXPECT_EQ(marker_count_tex(m.additive_vertices, 0) + marker_count_tex(m.additive_vertices, 1) + marker_count_tex(m.additive_vertices, 2), 196u);
        EXPECT_EQ(marker_count_tex(m.additive_vertices, 3), 80u);
        EXPECT_EQ(marker_count_tex(m.additive_vertices, 4), 112u);
        EXPECT_EQ(m.ground_split, 864u);
        EXPECT_EQ(m.additive_index_count, 864u + 216u + 168u);
        // Back faces are culled: about half of the 48 real faces remain.
        EXPECT_EQ(m.crystal_count % 3, 0u);
        EXPECT_GT(m.crystal_count, 30u);
        EXPECT_LT(m.crystal_count, 120u);
        for (const MoveTargetVsIn& v : m.crystal_vertices) EXPECT_FLOAT_EQ(v.tint_alpha.a, c.fade);
        for (const MoveTargetVsIn& v : m.additive_vertices) {
            if (v.tex_id <= 2) {
                EXPECT_FLOAT_EQ(v.tint_alpha.a, c.fade);
            }
        }
        for (uint32_t i : m.additive_indices) ASSERT_LT(i, m.additive_vertices.size());
    }
}

// The size a ground layer covers, read back from its corner texture coordinates.
float marker_layer_size(const MoveTargetMarker& m, size_t layer) {
    const MoveTargetVsIn& corner = m.additive_vertices[layer * 49];  // X = floor(x) - 3
    return (corner.pos_ws.x - kMarkerAt.x) / (corner.uv_pull.x - 0.5f);
}

TEST(MoveTarget, GroundLayersAtAgeZeroAndTheirGrid) {
    const OxMap map = marker_flat_map(2.0f);
    MoveTargetMarker m;
    ASSERT_TRUE(move_target_build(m, marker_shown(1.2f, 0.0f), map, kMarkerEye, kMarkerAt));
    EXPECT_NEAR(marker_layer_size(m, 0), 1.16f, 1e-4f);
    EXPECT_NEAR(marker_layer_size(m, 1), 1.4152f, 1e-4f);
    EXPECT_NEAR(marker_layer_size(m, 2), 1.52f, 1e-4f) << "the compass ring";
    EXPECT_NEAR(marker_layer_size(m, 3), 2.08f, 1e-4f) << "the star cross";
    // A 7 x 7 grid on the tile corners, rows by z, lifted above the ground.
    EXPECT_EQ(m.additive_vertices[0].pos_ws, glm::vec3(97.0f, 2.024f, 77.0f));
    EXPECT_EQ(m.additive_vertices[6].pos_ws, glm::vec3(103.0f, 2.024f, 77.0f));
    EXPECT_EQ(m.additive_vertices[48].pos_ws, glm::vec3(103.0f, 2.024f, 83.0f));
    EXPECT_THAT(std::vector<uint32_t>(m.additive_indices.begin(), m.additive_indices.begin() + 6),
                ElementsAre(0, 7, 8, 0, 8, 1));
    // At age 0 the arc trail is 0.008 s: the ten points of an arc lie almost on top of each other.
    std::vector<MoveTargetVsIn> arc;
    for (const MoveTargetVsIn& v : m.additive_vertices)
        if (v.tex_id == 3) arc.push_back(v);
    ASSERT_EQ(arc.size(), 80u);
    EXPECT_LT(glm::length(arc[0].pos_ws - arc[18].pos_ws), 0.05f);
}

TEST(MoveTarget, GroundHeightsAtTheEdgeAndOnABridge) {
    struct Case {
        const char* name;
        glm::vec3 at;
        size_t heights;
        uint8_t attr;
        float corner_y;  // of the first corner
    };
    const Case cases[] = {
        {"map edge clamps to the edge cell", {0.5f, 3.0f, 0.5f}, 256 * 256, 0, 1.0f},
        {"beyond the height grid", {0.5f, 3.0f, 0.5f}, 0, 0, 1.65f},
        {"bridge over water", {50.5f, 3.0f, 50.5f}, 256 * 256, 0, 3.0f},
        {"flagged cell keeps the ground", {50.5f, 3.0f, 50.5f}, 256 * 256, 0x4, 1.0f},
        {"low marker stays on the ground", {50.5f, 1.4f, 50.5f}, 256 * 256, 0, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OxMap map;
        map.heights.assign(c.heights, 1.0f);
        map.attributes.assign(256 * 256, c.attr);
        map.water_level_y = 0.9f;  // the ground lies just above the water: under 0.9 + 0.15
        MoveTargetMarker m;
        move_target_push_ground_layer(m, map, c.at, 0, 1.0f, 0.0f, 0.0f, 0.0f, glm::vec3(1.0f), 1.0f);
        ASSERT_EQ(m.additive_vertices.size(), 49u);
        EXPECT_FLOAT_EQ(m.additive_vertices[0].pos_ws.y, c.corner_y);
    }
}

TEST(MoveTarget, AVerticalViewCollapsesSpritesButNotArcs) {
    const OxMap map = marker_flat_map();
    MoveTargetMarker m;
    const glm::vec3 above = kMarkerAt + glm::vec3(0.0f, 12.0f, 0.0f);
    ASSERT_TRUE(move_target_build(m, marker_shown(1.2f, 0.5f), map, above, kMarkerAt));
    size_t sprites = 0;
    for (size_t i = 0; i + 3 < m.additive_vertices.size(); ++i) {
        if (m.additive_vertices[i].tex_id != 4 || m.additive_vertices[i].uv_pull.x != 0.0f ||
            m.additive_vertices[i].uv_pull.y != 1.0f)
            continue;
        ++sprites;
        for (size_t k = 1; k < 4; ++k) EXPECT_EQ(m.additive_vertices[i + k].pos_ws, m.additive_vertices[i].pos_ws);
    }
    EXPECT_GT(sprites, 0u);
    for (size_t i = 0; i + 1 < m.additive_vertices.size(); i += 2) {
        const MoveTargetVsIn& a = m.additive_vertices[i];
        if (a.tex_id != 3) continue;
        const float width = glm::length(m.additive_vertices[i + 1].pos_ws - a.pos_ws);
        EXPECT_NEAR(width, 2.0f * (0.0225f - 0.02f * a.uv_pull.x), 1e-4f);
    }
}

TEST(MoveTarget, CrystalFacesTheEye) {
    const OxMap map = marker_flat_map();
    MoveTargetMarker m;
    for (const glm::vec3 eye : {kMarkerEye, kMarkerAt + glm::vec3(10.0f, 1.5f, 0.0f), kMarkerAt + glm::vec3(0.0f, -5.0f, 0.0f)}) {
        ASSERT_TRUE(move_target_build(m, marker_shown(1.2f, 0.7f), map, eye, kMarkerAt));
        ASSERT_GT(m.crystal_count, 0u);
        for (size_t t = 0; t < m.crystal_count; t += 3) {
            const glm::vec3 c = (m.crystal_vertices[t].pos_ws + m.crystal_vertices[t + 1].pos_ws +
                                 m.crystal_vertices[t + 2].pos_ws) / 3.0f;
            const glm::vec3 n(m.crystal_vertices[t].normal_osy);
            EXPECT_GT(glm::dot(eye - c, n), 0.0f);
            // The winding agrees with the normal.
            const glm::vec3 w = glm::cross(m.crystal_vertices[t + 1].pos_ws - m.crystal_vertices[t].pos_ws,
                                           m.crystal_vertices[t + 2].pos_ws - m.crystal_vertices[t].pos_ws);
            EXPECT_GT(glm::dot(w, n), 0.0f);
        }
    }
}

TEST(MoveTargetMip, RoundedMeansWithClampedEdges) {
    // 3 x 1: the odd column pairs with itself. Values worked by hand: (10 + 11 + 10 + 11 + 2) / 4 = 11.
    MoveTargetMip level{3, 1, {10, 0, 255, 1, 11, 0, 254, 2, 200, 100, 50, 3}};
    const MoveTargetMip next = move_target_mip_next(level);
    EXPECT_EQ(next.width, 1u);
    EXPECT_EQ(next.height, 1u);
    EXPECT_THAT(next.pixels, ElementsAre(11, 0, 255, 2));
    const MoveTargetMip one = move_target_mip_next(next);
    EXPECT_EQ(one.pixels, next.pixels);
}

TEST(MoveTarget, BootObjectsOnTheNullDevice) {
    test::NullGpu gpu = test::make_null_gpu();
    gpu::BindGroupLayoutDescriptor d;
    d.label = "move_target_bgl";
    for (uint32_t i = 0; i < 5; ++i) d.entries.push_back(gpu::texture_entry(i, gpu::ShaderStageFragment));
    d.entries.push_back(gpu::sampler_entry(5, gpu::ShaderStageFragment));
    auto layout = gpu::create_bind_group_layout(gpu.device, d);
    ASSERT_TRUE(layout) << error_text(layout.error());
    auto sampler = gpu::create_sampler(gpu.device, {});
    auto tex = gpu::create_texture(gpu.device, gpu::test::texture_2d("fallback", 1, 1, gpu::TextureFormat::Rgba8Unorm,
                                                                     gpu::TextureUsageTextureBinding));
    ASSERT_TRUE(sampler && tex);
    auto fallback = gpu::create_texture_view(gpu.device, *tex);
    ASSERT_TRUE(fallback);
    auto marker = move_target_new(gpu.device, gpu.queue, nullptr, *layout, *sampler, *fallback);
    ASSERT_TRUE(marker) << error_text(marker.error());
    std::vector<std::string> created;
    for (const auto& line : gpu::null_backend_log(gpu.device))
        if (line.starts_with("create_buffer move_target")) created.push_back(line.substr(14));
    EXPECT_THAT(created, ElementsAre("move_target_crystal_vb", "move_target_additive_vb", "move_target_additive_ib"));
    EXPECT_FALSE(marker->textures[0]) << "no packs: every texture falls back";
    EXPECT_TRUE(marker->bind_group);

    // The update writes what it built, capped at the buffers.
    gpu::clear_null_backend_record(gpu.device);
    const OxMap map = marker_flat_map();
    auto light = move_target_update(*marker, gpu.queue, marker_shown(), map, kMarkerEye, kMarkerAt);
    ASSERT_TRUE(light);
    ASSERT_TRUE(*light);
    std::vector<std::string> writes;
    for (const auto& line : gpu::null_backend_log(gpu.device))
        if (line.starts_with("write_buffer move_target")) writes.push_back(line);
    EXPECT_THAT(writes, ElementsAre(fmt::format("write_buffer move_target_crystal_vb 0 {}", marker->crystal_count * 64),
                                    "write_buffer move_target_additive_vb 0 24832",
                                    "write_buffer move_target_additive_ib 0 4992"));
    move_target_release(gpu.device, *marker);
}

}  // namespace
}  // namespace zo
