// The cape driver: rebuild rules, warm-up, wind ticks, fixed substeps, per-strip rebuild, the
// vertex writes into registered meshes, slot keys and the sample points.
#include "render_engine/engine/scene/cape_cloth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include <glm/gtc/matrix_transform.hpp>

#include "../../assets/asset_test_support.h"
#include "render_engine/engine/engine_state.h"

namespace zo {
namespace {

const std::vector<glm::mat4> kCapeIdentityPose(60, glm::mat4(1.0f));

OxCapeStripDef cape_test_strip(const char* label, uint8_t cols) {
    OxCapeStripDef s;
    s.label = label;
    s.albedo_path = "items/wings/Foo/cloth.png";
    s.cols = cols;
    s.rows = 6;
    s.width_m = 0.6f;
    s.height_m = 1.1f;
    s.damping = 0.02f;
    s.wind_scale = 1.0f;
    return s;
}

OxWingDef cape_test_wing(const char* code, uint8_t cols = 2) {
    OxWingDef w;
    w.code = code;
    w.is_cape = true;
    w.cape_strips = {cape_test_strip("Back", cols)};
    return w;
}

glm::mat4 cape_body(glm::vec3 at) { return glm::translate(glm::mat4(1.0f), at); }

uint32_t cape_lcg(uint32_t s, int n) {
    for (int i = 0; i < n; ++i) s = s * 1664525u + 1013904223u;
    return s;
}

struct CapeDriver : ::testing::Test {
    std::unique_ptr<EngineState> e = std::make_unique<EngineState>();
    CharacterCapeState state;
    std::vector<std::string_view> keys;

    void update(const OxWingDef& wing, glm::vec3 at, float dt, bool slot_key = false, uint32_t slot = 0) {
        cape_cloth_update(state, slot_key, slot, wing, cape_body(at), kCapeIdentityPose, kCapeIdentityPose.size(), dt,
                          e->queue, e->assets, keys);
    }
};

TEST_F(CapeDriver, FirstUpdateBuildsAndWarmsUp) {
    const OxWingDef wing = cape_test_wing("Foo");
    update(wing, {10, 0, 10}, 0.016f);
    EXPECT_EQ(state.key, "Foo");
    ASSERT_EQ(state.cloths.size(), 1u);
    EXPECT_EQ(state.cloths[0].cloth_mesh_path, "items/wings/foo/cloth_back.oxmesh");
    EXPECT_EQ(state.wind_tick, 48u);
    EXPECT_FLOAT_EQ(state.wind, 0.28f);
    EXPECT_EQ(state.step_accumulator, 0.0f);
    // One narrow strip draws once per warm-up step.
    EXPECT_EQ(state.rng_state, cape_lcg(kCapeRngSeed, 48));
    EXPECT_TRUE(keys.empty());  // nothing registered
}

// dt = 0 below one substep only re-pins (no draw from the generator); dt = 1 is clamped to 0.1 s:
// two wind ticks and 12 substeps (one draw each for the narrow strip), about 0.004 s left over.
TEST_F(CapeDriver, SubstepsFollowTheClampedTime) {
    const OxWingDef wing = cape_test_wing("Foo");
    update(wing, {10, 0, 10}, 0.0f);
    update(wing, {10, 0, 10}, 0.004f);
    const uint32_t before = state.rng_state;
    update(wing, {10, 0, 10}, 0.0f);
    EXPECT_EQ(state.rng_state, before);
    EXPECT_NEAR(state.step_accumulator, 0.004f, 1e-7f);

    state.step_accumulator = 0.0f;
    state.wind_accumulator = 0.0f;
    const uint32_t tick = state.wind_tick, rng = state.rng_state;
    update(wing, {10, 0, 10}, 1.0f);
    EXPECT_EQ(state.wind_tick, tick + 2);
    EXPECT_EQ(state.rng_state, cape_lcg(rng, 2 + 12));
    EXPECT_NEAR(state.step_accumulator, 0.004f, 1e-5f);
    EXPECT_NEAR(state.wind_accumulator, 0.02f, 1e-5f);
}

TEST_F(CapeDriver, ABodyJumpPastThreeAndAHalfRebuilds) {
    const OxWingDef wing = cape_test_wing("Foo");
    update(wing, {10, 0, 10}, 0.0f);
    update(wing, {13.5f, 0, 10}, 0.0f);
    EXPECT_EQ(state.last_body_delta, glm::vec3(3.5f, 0, 0));
    const uint32_t tick = state.wind_tick;
    update(wing, {17.0001f, 0, 10}, 0.0f);
    EXPECT_EQ(state.last_body_delta, glm::vec3(0.0f));
    EXPECT_EQ(state.wind_tick, tick + 48);
}

TEST_F(CapeDriver, AlternatingWingsRebuildEachTime) {
    const OxWingDef a = cape_test_wing("Foo"), b = cape_test_wing("Bar", 5);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        update(i % 2 ? b : a, {10, 0, 10}, 0.016f);
        EXPECT_EQ(state.key, i % 2 ? "Bar" : "Foo");
        EXPECT_FLOAT_EQ(state.wind, 0.28f);
        EXPECT_EQ(state.wind_tick, 48u * (i + 1));
    }
    // A wing without strips empties the state.
    update(OxWingDef{}, {10, 0, 10}, 0.016f);
    EXPECT_TRUE(state.key.empty());
    EXPECT_TRUE(state.cloths.empty());
}

// A failed step rebuilds only its strip: the other strip keeps its own (marked) cloth.
TEST_F(CapeDriver, AFailedStepRebuildsOnlyThatStrip) {
    OxWingDef wing = cape_test_wing("Foo", 5);
    wing.cape_strips.push_back(cape_test_strip("Front", 5));
    update(wing, {10, 0, 10}, 0.0f);
    ASSERT_EQ(state.cloths.size(), 2u);
    for (glm::vec3& p : state.cloths[0].positions) p = glm::vec3(std::nanf(""));
    state.cloths[1].cloth_mesh_path = "kept";  // a rebuild would give it its key again
    const uint32_t tick = state.wind_tick;
    update(wing, {10, 0, 10}, 0.01f);
    EXPECT_TRUE(std::isfinite(state.cloths[0].positions.back().x));
    EXPECT_EQ(state.cloths[0].cloth_mesh_path, "items/wings/foo/cloth_back.oxmesh");
    EXPECT_EQ(state.cloths[1].cloth_mesh_path, "kept");
    EXPECT_EQ(state.wind_tick, tick) << "no warm-up: the state was not rebuilt";
}

TEST_F(CapeDriver, WritesEachRegisteredKeyOnceAndSkipsOthers) {
    test::NullGpu gpu = test::make_null_gpu();
    e->queue = gpu.queue;
    OxWingDef wing = cape_test_wing("Foo", 4);
    wing.cape_strips.push_back(cape_test_strip("Front", 3));
    const std::string key = cape_slot_mesh_path("Foo", "Back", 3);
    GpuMesh mesh;
    auto vb = gpu::create_buffer_init(gpu.device, "vb_cape_Foo_Back", std::vector<uint8_t>(4 * 6 * 72),
                                      gpu::BufferUsageVertex | gpu::BufferUsageCopyDst);
    ASSERT_TRUE(vb);
    mesh.vertex_buffer = *vb;
    register_gpu_mesh(e->assets.mesh_registry, e->assets.meshes_by_id, key, std::move(mesh));
    gpu::clear_null_backend_record(gpu.device);
    const size_t log_before = gpu::null_backend_log(gpu.device).size();

    update(wing, {10, 0, 10}, 0.016f, true, 3);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0], key);
    EXPECT_EQ(state.cloths[1].cloth_mesh_path, "items/wings/foo/cloth_front_slot3.oxmesh");
    const auto log = gpu::null_backend_log(gpu.device);
    std::vector<std::string> writes;
    for (size_t i = log_before; i < log.size(); ++i)
        if (log[i].starts_with("write_buffer")) writes.push_back(log[i]);
    EXPECT_EQ(writes, std::vector<std::string>{"write_buffer vb_cape_Foo_Back 0 1728"});  // 24 vertices x 72
    gpu::release(gpu.device, *vb);
}

TEST(CapeKeys, SlotKeysAreNormalised) {
    EXPECT_EQ(cape_slot_mesh_path("Foo", "Back", 7), "items/wings/foo/cloth_back_slot7.oxmesh");
    EXPECT_EQ(cape_slot_mesh_path("Foo", "Back", 21), "items/wings/foo/cloth_back_slot21.oxmesh");
}

// n = 16 over two cloths of 12 vertices (c = 24): indices ((2j + 1) c) div 2k; an unwritten vertex
// at the origin is skipped and the list is appended to.
TEST(CapeSamplePoints, SpreadsOverAllStrips) {
    CharacterCapeState s;
    s.cloths.resize(2);
    for (int k = 0; k < 2; ++k) {
        s.cloths[k].vertices.resize(12);
        for (int i = 0; i < 12; ++i) s.cloths[k].vertices[i].pos = glm::vec3(static_cast<float>(12 * k + i), 1.0f, 0.0f);
    }
    std::vector<glm::vec3> out{glm::vec3(-1.0f)};
    mesh_sample_points(s, out, 16);
    const int want[] = {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21, 23};
    ASSERT_EQ(out.size(), 17u);
    for (size_t j = 0; j < 16; ++j) EXPECT_EQ(out[j + 1].x, static_cast<float>(want[j])) << j;

    s.cloths[1].vertices[2].pos = glm::vec3(0.05f, 0.05f, 0.0f);  // index 14, within 0.1 of the origin
    out.clear();
    mesh_sample_points(s, out, 16);
    EXPECT_EQ(out.size(), 15u);
    out.clear();
    mesh_sample_points(s, out, 0);
    mesh_sample_points(CharacterCapeState{}, out, 16);
    EXPECT_TRUE(out.empty());
    mesh_sample_points(s, out, 100);  // at most c points
    EXPECT_EQ(out.size(), 23u);
}

}  // namespace
}  // namespace zo
