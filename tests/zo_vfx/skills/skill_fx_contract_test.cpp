#include "zo_vfx/skills/skill_fx_contract.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/zo_vfx/skills/skill_recorder.h"
#include "tests/zo_vfx/vfx_test_support.h"

namespace zo {
namespace {

void expect_vec(const glm::vec3& got, const glm::vec3& want, float tol = 1e-6f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}

TEST(SkillFxContract, ProgressAndFadeFollowTheClock) {
    EXPECT_NEAR(skill_fx_progress(0.02f, 0.0f), 0.4f, 1e-6f);  // 0.02 / 0.05
    EXPECT_FLOAT_EQ(skill_fx_progress(3.0f, 2.0f), 1.0f);
    EXPECT_FLOAT_EQ(skill_fx_progress(std::nanf(""), 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(skill_fx_progress(0.5f, std::nanf("")), 1.0f);  // NaN duration takes the 0.05 floor
    EXPECT_FLOAT_EQ(skill_fx_fade(0.0f, 0.0f), 0.0f);
    EXPECT_NEAR(skill_fx_fade(0.04f, skill_fx_progress(0.04f, 1.0f)), 0.5f, 1e-6f);
    EXPECT_FLOAT_EQ(skill_fx_fade(1.0f, 1.0f), 0.0f);
    EXPECT_NEAR(skill_fx_fade(1.0f, 0.88f), 0.5f, 1e-6f);  // (1 - 0.88) / 0.24
}

TEST(SkillFxContract, DirectionsAndAxes) {
    expect_vec(forward(0.0f), {0, 0, 1});
    expect_vec(side(0.0f), {1, 0, 0});
    expect_vec(normalize_or_zero(glm::vec3(0.0f)), {0, 0, 0});
    expect_vec(normalize_or_zero(glm::vec3(1e-18f, 0, 0)), {1, 0, 0});  // 1 / |v| still finite
    expect_vec(normalize_or_zero(glm::vec3(1e-30f, 0, 0)), {0, 0, 0});  // |v|^2 underflows: 1 / |v| is not
    expect_vec(normalize_or_zero(glm::vec3(std::numeric_limits<float>::infinity(), 0, 0)), {0, 0, 0});
    for (float yaw : {-7.0f, 0.3f, 1.5707964f, 100.0f}) EXPECT_NEAR(glm::length(forward(yaw)), 1.0f, 1e-6f);
    expect_vec(forward(std::nanf("")), {0, 0, 0});

    // Straight below the eye the first axis falls back, and the second is w x a.
    const EyeAxes below = eye_facing_axes({3, 9, 4}, {3, 1, 4}, {1, 0, 0});
    expect_vec(below.a, {1, 0, 0});
    expect_vec(below.b, {0, 0, -1});
    // Eye on +z: a = (1, 0, 0), b = (0, 1, 0).
    const EyeAxes ahead = eye_facing_axes({0, 0, 5}, {0, 0, 0}, {0, 1, 0});
    expect_vec(ahead.a, {1, 0, 0});
    expect_vec(ahead.b, {0, 1, 0});
}

TEST(SkillFxContract, RotationsTurnInYxzOrderAndAlongArcs) {
    const float half_pi = 1.5707963f;
    expect_vec(rot_yxz(half_pi, 0, 0) * glm::vec3(0, 0, 1), {1, 0, 0});
    // X first on the vector, then Y: +z goes to -y and stays there (the other order would give +x).
    expect_vec(rot_yxz(half_pi, half_pi, 0) * glm::vec3(0, 0, 1), {0, -1, 0});
    // Z innermost: +x turns to +y about z, then the x turn carries +y to +z.
    expect_vec(rot_yxz(0, half_pi, half_pi) * glm::vec3(1, 0, 0), {0, 0, 1});
    expect_vec(rot_arc({0, 1, 0}, {1, 0, 0}) * glm::vec3(0, 1, 0), {1, 0, 0});
    expect_vec(rot_arc({0, 1, 0}, {0, -1, 0}) * glm::vec3(0, 1, 0), {0, -1, 0});
    expect_vec(rot_arc({0, 0, 1}, {0, 0, 1}) * glm::vec3(0.3f, 0.4f, 0.5f), {0.3f, 0.4f, 0.5f});
}

TEST(SkillFxContract, HashesStayInTheirRanges) {
    std::vector<float> xs = {0.0f, 1e6f, -1e6f, 1e-30f, -1e-30f, 1e-12f, -1e-12f, 1e-7f, -1e-7f, 3.1415927f,
                             -3.1415927f, 1e30f, -1e30f, std::numeric_limits<float>::denorm_min(),
                             std::nanf(""), std::numeric_limits<float>::infinity()};
    for (int i = -20000; i <= 20000; ++i) xs.push_back(float(i) * 0.0173f);
    for (int i = 1; i < 40; ++i) xs.push_back(-std::ldexp(1.0f, -i));  // tiny negatives round s + 1 up
    for (float x : xs) {
        SCOPED_TRACE(x);
        const float h = sin_hash(x), h01 = sin_hash01(x), hf = sin_hash_floor(x);
        EXPECT_TRUE(h > -1.0f && h < 1.0f);
        EXPECT_TRUE(h01 >= 0.0f && h01 < 1.0f);
        EXPECT_TRUE(hf >= 0.0f && hf < 1.0f);
        const float ih = index_hash(x);
        EXPECT_TRUE(ih >= 0.0f && ih < 1.0f);
    }
    EXPECT_FLOAT_EQ(smoothstep(0.0f, 1.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(smoothstep(0.2f, 0.4f, 0.1f), 0.0f);
    EXPECT_FLOAT_EQ(ramp_envelope(0.05f, 0.1f, 0.2f), 0.5f);
    EXPECT_FLOAT_EQ(ramp_envelope(0.9f, 0.1f, 0.2f), 0.5f);
}

TEST(SkillFxContract, AppendKeepsVelocitiesParallelAndOffsetsIndices) {
    VfxLayer layer;
    layer.vertices.resize(2);
    layer.velocities.assign(1, glm::vec3(5.0f));  // a primitive left it short
    layer.indices = {0, 1, 0};
    const VfxVertex quad[4] = {};
    const uint32_t idx[6] = {0, 2, 1, 1, 2, 3};
    ASSERT_TRUE(vfx_layer_append(layer, quad, idx));
    ASSERT_EQ(layer.vertices.size(), 6u);
    ASSERT_EQ(layer.velocities.size(), 6u);
    EXPECT_EQ(layer.velocities[0], glm::vec3(5.0f));
    for (size_t i = 1; i < 6; ++i) EXPECT_EQ(layer.velocities[i], glm::vec3(0.0f));
    EXPECT_EQ(std::vector<uint32_t>(layer.indices.begin() + 3, layer.indices.end()),
              (std::vector<uint32_t>{2, 4, 3, 3, 4, 5}));

    struct Case { const char* name; size_t vertices, indices; std::vector<uint32_t> idx; };
    const Case refused[] = {
        {"index past the new vertices", 0, 0, {0, 1, 4}},
        {"partial triangle", 0, 0, {0, 1}},
        {"vertex cap", kVfxLayerMaxVertices - 3, 0, {0, 1, 2}},
        {"index cap", 0, kVfxLayerMaxIndices - 5, {0, 1, 2, 1, 2, 3}},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        VfxLayer l = test::vfx_prefilled_layer(c.vertices, c.indices);
        EXPECT_FALSE(vfx_layer_append(l, quad, c.idx));
        EXPECT_EQ(l.vertices.size(), c.vertices);
        EXPECT_EQ(l.indices.size(), c.indices);
    }
}

TEST(SkillFxContract, RecorderIsInstalledForItsScopeOnly) {
    const SkillPrimitives& real = skill_primitives();
    EXPECT_EQ(real.quad, &push_3d_quad);
    VfxBatch batch;
    test::SkillRecorder rec{&batch, {}};
    {
        test::ScopedSkillRecorder scope(rec);
        skill_primitives().quad(batch.add, {}, {1, 0, 0}, {0, 1, 0}, 1, 1, 3, 11, 0, glm::vec4(1));
    }
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].layer, test::RecLayer::Add);
    EXPECT_TRUE(batch.add.vertices.empty());
    EXPECT_EQ(skill_primitives().quad, &push_3d_quad);
}

TEST(SkillFxContract, ALayerClosesOnlyWhenTheRealPrimitivesCouldNotTakeAQuad) {
    const struct {
        const char* label;
        size_t vertices_left, indices_left;
        bool open;
    } cases[] = {
        {"empty", kVfxLayerMaxVertices, kVfxLayerMaxIndices, true},
        {"room for one quad exactly", 4, 6, true},
        {"three vertices left", 3, 6, false},
        {"five indices left", 4, 5, false},
        {"full", 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const VfxLayer layer =
            test::vfx_prefilled_layer(kVfxLayerMaxVertices - c.vertices_left, kVfxLayerMaxIndices - c.indices_left);
        EXPECT_EQ(skill_layer_open(layer), c.open);
        // Under a test's table every call is made, so a recording sees even those a full layer drops.
        VfxBatch batch;
        test::SkillRecorder rec{&batch, {}};
        test::ScopedSkillRecorder scope(rec);
        EXPECT_TRUE(skill_layer_open(layer));
    }
}

}  // namespace
}  // namespace zo
