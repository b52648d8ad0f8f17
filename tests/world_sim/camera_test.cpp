#include "world_sim/camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <glm/matrix.hpp>

#include "world_sim/support/synthetic_map.h"

namespace zo {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
const glm::vec2 kScreen(1920.0f, 1080.0f);

// A camera settled over a hero at (128, 0, 128) on flat ground.
CameraState settled_camera(float distance = 15.8f) {
    CameraState c;
    c.distance = c.target_distance = distance;
    c.pitch = c.target_pitch = ws_camera_pitch_for_distance(distance);
    c.yaw = c.target_yaw = 30.0f;
    c.target = c.desired_target = glm::vec3(128.0f, 1.05f, 128.0f);
    return c;
}

glm::vec4 clip_of(const CameraState& c, glm::vec3 p) { return ws_camera_view_projection(c) * glm::vec4(p, 1.0f); }

// A world point at the given normalised device coordinates and depth.
glm::vec3 unproject(const CameraState& c, float nx, float ny, float depth) {
    const glm::vec4 p = glm::inverse(ws_camera_view_projection(c)) * glm::vec4(nx, ny, depth, 1.0f);
    return glm::vec3(p) / p.w;
}

TEST(CameraPitch, FollowsTheDistance) {
    struct Case {
        float distance, pitch;
    };
    const Case cases[] = {{15.8f, 46.5f}, {30.0f, 46.5f}, {11.3f, 37.0f}, {6.8f, 27.5f}, {2.0f, 27.5f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ws_camera_pitch_for_distance(c.distance), c.pitch) << c.distance;

    CameraState cam = settled_camera(11.3f);
    ws_camera_tick(cam, {128.0f, 0.0f, 128.0f}, 0.016f);
    EXPECT_FLOAT_EQ(cam.pitch, 37.0f);
    EXPECT_FLOAT_EQ(cam.desired_target.y, 1.05f + 0.33f * 0.5f) << "the look point rises as the camera nears";
}

TEST(CameraZoom, ScalesTheTargetDistanceInLogSpace) {
    CameraState c = settled_camera(20.0f);
    ws_camera_zoom(c, 0.00005f);
    EXPECT_EQ(c.target_distance, 20.0f) << "too small to count";
    ws_camera_zoom(c, 8.0f);
    EXPECT_NEAR(c.target_distance, 20.0f * std::exp(-1.0f), 1e-4f);
    EXPECT_FLOAT_EQ(c.target_pitch, ws_camera_pitch_for_distance(c.target_distance));
    EXPECT_FLOAT_EQ(c.distance, 20.0f) << "the spring moves the distance later";
    ws_camera_zoom(c, -100.0f);
    EXPECT_EQ(c.target_distance, 28.0f);
    ws_camera_zoom(c, 100.0f);
    EXPECT_EQ(c.target_distance, 6.8f);
    ws_camera_zoom(c, kNaN);
    EXPECT_EQ(c.target_distance, 6.8f);

    c.mode = kCameraModeWide;
    c.target_distance = 10.0f;
    ws_camera_tick(c, {}, 0.016f);
    EXPECT_EQ(c.target_distance, 15.0f) << "wide mode's lower limit";
    EXPECT_EQ(c.target_pitch, 56.0f);
}

TEST(CameraTick, SpringSettlesOnTheTargetDistance) {
    CameraState c = settled_camera(15.8f);
    ws_camera_zoom(c, 4.0f);
    float last = c.distance;
    for (int i = 0; i < 300; ++i) {
        ws_camera_tick(c, {128.0f, 0.0f, 128.0f}, 1.0f / 60.0f);
        EXPECT_LE(c.distance, last + 1e-5f) << "critically damped: no overshoot back out";
        last = c.distance;
    }
    EXPECT_FLOAT_EQ(c.distance, c.target_distance);
    EXPECT_EQ(c.zoom_velocity, 0.0f);
}

TEST(CameraTick, DtIsClampedTo0To0Point1) {
    CameraState a = settled_camera(20.0f), b = a, c = a, d = a;
    for (CameraState* cam : {&a, &b, &c, &d}) {
        ws_camera_zoom(*cam, 6.0f);
        ws_camera_rotate(*cam, 300.0f);
        ws_camera_add_shake(*cam, 0.3f);
    }
    ws_camera_tick(a, {140.0f, 2.0f, 120.0f}, 1.0f);
    ws_camera_tick(b, {140.0f, 2.0f, 120.0f}, 0.1f);
    EXPECT_EQ(a.distance, b.distance);
    EXPECT_EQ(a.yaw, b.yaw);
    EXPECT_EQ(a.target, b.target);
    EXPECT_EQ(a.shake_amplitude, b.shake_amplitude);

    const CameraState before = c;
    ws_camera_tick(c, {140.0f, 2.0f, 120.0f}, 0.0f);
    ws_camera_tick(d, {140.0f, 2.0f, 120.0f}, kNaN);
    for (const CameraState* cam : {&c, &d}) {
        EXPECT_EQ(cam->distance, before.distance) << "dt 0 leaves the spring";
        EXPECT_EQ(cam->zoom_velocity, before.zoom_velocity);
        EXPECT_EQ(cam->yaw, before.yaw);
        EXPECT_EQ(cam->target, before.target);
    }

    // Within the snap thresholds dt 0 still snaps.
    CameraState e = settled_camera(15.8f);
    e.target_distance = 15.80001f;
    ws_camera_tick(e, {}, 0.0f);
    EXPECT_EQ(e.distance, e.target_distance);
}

TEST(CameraTick, YawEasesTheLongWayAndIsNeverWrapped) {
    CameraState c = settled_camera();
    ws_camera_rotate(c, 1000.0f);
    EXPECT_FLOAT_EQ(c.target_yaw, 310.0f);
    for (int i = 0; i < 200; ++i) ws_camera_tick(c, {}, 0.05f);
    EXPECT_NEAR(c.yaw, 310.0f, 1e-3f);
}

TEST(CameraTick, WideModeBlendsToItsFocusAndPitch) {
    CameraState c = settled_camera(31.0f);
    c.mode = kCameraModeWide;
    c.focus = {120.0f, 3.0f, 130.0f};
    for (int i = 0; i < 400; ++i) ws_camera_tick(c, {128.0f, 0.0f, 128.0f}, 0.05f);
    EXPECT_EQ(c.wide_blend, 1.0f);
    EXPECT_FLOAT_EQ(c.pitch, 56.0f);
    EXPECT_NEAR(c.target.x, 120.0f, 1e-3f);
    EXPECT_NEAR(c.target.y, 3.85f, 1e-3f);
    c.mode = kCameraModeNormal;
    ws_camera_tick(c, {128.0f, 0.0f, 128.0f}, 0.05f);
    EXPECT_GT(c.pitch, 46.5f) << "leaving wide mode lowers the pitch smoothly";
    EXPECT_LT(c.pitch, 56.0f);
}

TEST(CameraShake, AccumulatesUpToItsCapAndDecays) {
    CameraState c = settled_camera();
    ws_camera_add_shake(c, 0.3f);
    ws_camera_add_shake(c, 0.3f);
    EXPECT_FLOAT_EQ(c.shake_amplitude, 0.45f);
    ws_camera_add_shake(c, -1.0f);
    EXPECT_EQ(c.shake_amplitude, 0.0f);

    const glm::vec3 still = ws_camera_eye(c);
    c.shake_amplitude = 0.03f;  // 0.03^2 * 0.42 is below 0.0005: no visible shake
    c.shake_phase = 1.0f;
    EXPECT_EQ(ws_camera_eye(c), still);
    c.shake_amplitude = 0.4f;
    EXPECT_NE(ws_camera_eye(c), still);

    ws_camera_tick(c, {128.0f, 0.0f, 128.0f}, 0.1f);
    EXPECT_FLOAT_EQ(c.shake_amplitude, 0.4f - 0.115f);
    EXPECT_FLOAT_EQ(c.shake_phase, 1.0f + 4.2f);
    c.shake_amplitude = 0.0f;
    ws_camera_tick(c, {128.0f, 0.0f, 128.0f}, 0.1f);
    EXPECT_FLOAT_EQ(c.shake_phase, 5.2f) << "the phase rests with the shake";
}

TEST(CameraPan, ClampsTheFocusAndFollowsTheGround) {
    const OxMap map = test::shaped_map([](int x, int) { return 0.1f * x; });
    struct Case {
        float yaw, right, forward;
        glm::vec2 expected;
    };
    const Case cases[] = {
        {0.0f, 5.0f, 3.0f, {133.0f, 131.0f}},   // yaw 0: forward is +z, right is +x
        {90.0f, 0.0f, 2.0f, {130.0f, 128.0f}},  // yaw 90: forward is +x
        {0.0f, -100.0f, -100.0f, {98.0f, 96.0f}},
        {0.0f, 100.0f, 100.0f, {158.0f, 158.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        CameraState cam;
        cam.yaw = c.yaw;
        ws_camera_pan_target(cam, c.right, c.forward, map);
        EXPECT_NEAR(cam.focus.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(cam.focus.z, c.expected.y, 1e-4f);
        EXPECT_FLOAT_EQ(cam.focus.y, ox_map_height_at(map, cam.focus.x, cam.focus.z));
    }
    CameraState bad;
    bad.yaw = kNaN;
    ws_camera_pan_target(bad, 5.0f, 5.0f, map);
    EXPECT_EQ(bad.focus, glm::vec3(128.0f, 2.0f, 128.0f)) << "no heading, no move";
}

TEST(CameraView, EyeAndMatricesAreLeftHandedWithDepthZeroToOne) {
    const CameraState c = settled_camera(15.8f);
    const glm::vec3 eye = ws_camera_eye(c);
    const float p = 46.5f * 0.017453292f;
    EXPECT_NEAR(eye.y - c.target.y, 15.8f * std::sin(p), 1e-4f) << "above the look point";
    EXPECT_NEAR(glm::length(eye - c.target), 15.8f, 1e-4f);

    // The look point sits at the screen's centre.
    const ScreenProjection centre = ws_camera_project(c, c.target, kScreen);
    ASSERT_TRUE(centre.visible);
    EXPECT_NEAR(centre.point.x, 960.0f, 0.01f);
    EXPECT_NEAR(centre.point.y, 540.0f, 0.01f);

    // View space: +z into the screen, +x to the right, +y up.
    const glm::mat4 view = ws_camera_view_matrix(c);
    const glm::vec3 in_view = glm::vec3(view * glm::vec4(c.target, 1.0f));
    EXPECT_NEAR(in_view.x, 0.0f, 1e-4f);
    EXPECT_NEAR(in_view.y, 0.0f, 1e-4f);
    EXPECT_NEAR(in_view.z, 15.8f, 1e-4f);
    const float yaw = 30.0f * 0.017453292f;
    const glm::vec3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
    EXPECT_GT(ws_camera_project(c, c.target + right, kScreen).point.x, 960.0f);
    EXPECT_LT(ws_camera_project(c, c.target + glm::vec3(0, 1, 0), kScreen).point.y, 540.0f);

    // Depth 0 at the near plane and 1 at the far plane.
    const glm::vec3 forward = glm::normalize(c.target - eye);
    const glm::vec4 near_clip = clip_of(c, eye + forward * c.near_plane);
    const glm::vec4 far_clip = clip_of(c, eye + forward * c.far_plane);
    EXPECT_NEAR(near_clip.z / near_clip.w, 0.0f, 1e-5f);
    EXPECT_NEAR(far_clip.z / far_clip.w, 1.0f, 1e-5f);

    // The vertical field of view: a point at fov/2 above the axis lands on the top edge.
    const glm::vec3 up = glm::cross(forward, right);
    const float half = 17.0f * 0.017453292f;
    const glm::vec3 top = eye + 10.0f * (forward * std::cos(half) + up * std::sin(half));
    EXPECT_NEAR(ws_camera_project(c, top, kScreen).point.y, 0.0f, 0.05f);
}

TEST(CameraView, ReflectionMirrorsAboutTheWater) {
    const CameraState c = settled_camera();
    const glm::mat4 r = ws_camera_reflection_view_projection(c, 1.5f);
    const glm::mat4 vp = ws_camera_view_projection(c);
    for (const glm::vec3 p : {glm::vec3(120, 0, 130), glm::vec3(128, 4, 128), glm::vec3(100, -2, 90)}) {
        const glm::vec4 a = r * glm::vec4(p, 1.0f);
        const glm::vec4 b = vp * glm::vec4(p.x, 3.0f - p.y, p.z, 1.0f);
        for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 1e-3f);
    }
}

TEST(CameraProjection, MarginOfFifteenPercent) {
    const CameraState c = settled_camera();
    struct Case {
        float nx, ny;
        bool visible;
    };
    const Case cases[] = {{-1.2f, 0.0f, false}, {-1.1f, 0.0f, true}, {0.0f, 1.14f, true},
                          {0.0f, -1.16f, false}, {1.0f, 1.0f, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.nx << "," << k.ny);
        const ScreenProjection p = ws_camera_project(c, unproject(c, k.nx, k.ny, 0.9f), kScreen);
        EXPECT_EQ(p.visible, k.visible);
        if (k.visible) {
            EXPECT_NEAR(p.point.x, (k.nx * 0.5f + 0.5f) * 1920.0f, 0.5f);
        }
    }
    const glm::vec3 eye = ws_camera_eye(c);
    const glm::vec3 behind = eye - (c.target - eye);
    EXPECT_FALSE(ws_camera_project(c, behind, kScreen).visible);
    EXPECT_FALSE(ws_camera_project(c, eye, kScreen).visible) << "at the eye";
    EXPECT_FALSE(ws_camera_project(c, {kNaN, 0.0f, 0.0f}, kScreen).visible);
    for (const glm::vec2 surface : {glm::vec2(0.0f, 0.0f), glm::vec2(1920.0f, 0.0f), glm::vec2(kNaN, 1080.0f)}) {
        EXPECT_FALSE(ws_camera_project(c, c.target, surface).visible) << "a surface with no pixels";
    }
}

TEST(CameraRay, ThroughTheCursorFromTheNearPlane) {
    const CameraState c = settled_camera();
    const Ray centre = ws_camera_screen_ray(c, {960.0f, 540.0f}, kScreen);
    const glm::vec3 eye = ws_camera_eye(c);
    const glm::vec3 forward = glm::normalize(c.target - eye);
    EXPECT_NEAR(glm::length(centre.direction), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::dot(centre.direction, forward), 1.0f, 1e-5f);
    EXPECT_NEAR(glm::length(centre.origin - (eye + forward * c.near_plane)), 0.0f, 1e-3f);

    // Round trip: a projected point lies on the ray through its pixel.
    const glm::vec3 p(121.0f, 0.5f, 133.0f);
    const ScreenProjection s = ws_camera_project(c, p, kScreen);
    ASSERT_TRUE(s.visible);
    const Ray r = ws_camera_screen_ray(c, s.point, kScreen);
    const glm::vec3 to_p = p - r.origin;
    EXPECT_NEAR(glm::length(glm::cross(to_p, r.direction)), 0.0f, 2e-3f);

    // Bad cursors and surfaces give a zero direction or a usable ray, never a crash.
    EXPECT_EQ(ws_camera_screen_ray(c, {kNaN, 0.0f}, kScreen).direction, glm::vec3(0.0f));
    const Ray zero_size = ws_camera_screen_ray(c, {0.0f, 0.0f}, {0.0f, 0.0f});
    EXPECT_TRUE(std::isfinite(zero_size.direction.x));
    CameraState squashed = c;
    squashed.aspect = 0.0f;  // treated as 0.1
    EXPECT_TRUE(std::isfinite(ws_camera_screen_ray(squashed, {960.0f, 540.0f}, kScreen).direction.y));
}

TEST(CameraGroundPick, MarchesOntoTheTerrain) {
    const OxMap map = test::flat_map(0.0f);
    const CameraState c = settled_camera();
    const GroundPick g = ws_camera_pick_ground(c, {960.0f, 540.0f}, kScreen, map);
    ASSERT_TRUE(g.hit);
    // The centre ray meets y = 0 below the look point, 1.05 / tan(pitch) beyond the hero.
    const glm::vec3 eye = ws_camera_eye(c);
    const glm::vec3 d = glm::normalize(c.target - eye);
    const glm::vec3 exact = eye + d * (-eye.y / d.y);
    EXPECT_NEAR(g.point.x, exact.x, 0.02f);
    EXPECT_NEAR(g.point.z, exact.z, 0.02f);
    EXPECT_EQ(g.point.y, 0.0f);

    // On a slope the point lies on the surface.
    const OxMap slope = test::shaped_map([](int x, int) { return 0.05f * x; });
    const GroundPick s = ws_camera_pick_ground(c, {700.0f, 800.0f}, kScreen, slope);
    ASSERT_TRUE(s.hit);
    EXPECT_FLOAT_EQ(s.point.y, ox_map_height_at(slope, s.point.x, s.point.z));
}

TEST(CameraGroundPick, MissesAboveTheHorizonOffTheMapAndOnBadInput) {
    const OxMap map = test::flat_map(0.0f);
    const CameraState c = settled_camera();
    EXPECT_FALSE(ws_camera_pick_ground(c, {960.0f, -5000.0f}, kScreen, map).hit) << "above the horizon";

    CameraState away = settled_camera();
    away.target = {400.0f, 1.05f, 400.0f};  // off the grid: every sample is outside 0.5..254.5
    EXPECT_FALSE(ws_camera_pick_ground(away, {960.0f, 540.0f}, kScreen, map).hit);

    EXPECT_FALSE(ws_camera_pick_ground(c, {kNaN, kNaN}, kScreen, map).hit) << "zero-length ray";
    CameraState broken = c;
    broken.distance = kNaN;
    EXPECT_FALSE(ws_camera_pick_ground(broken, {960.0f, 540.0f}, kScreen, map).hit);
}

TEST(DayLighting, KeyframesWrapAndBlend) {
    const auto same = [](const DayLighting& a, const DayLighting& b) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(a.sun_direction[i], b.sun_direction[i], 1e-5f);
            EXPECT_NEAR(a.sun_color[i], b.sun_color[i], 1e-5f);
            EXPECT_NEAR(a.sky_ambient[i], b.sky_ambient[i], 1e-5f);
            EXPECT_NEAR(a.ground_ambient[i], b.ground_ambient[i], 1e-5f);
            EXPECT_NEAR(a.fog_color[i], b.fog_color[i], 1e-5f);
        }
        EXPECT_NEAR(a.torch_boost, b.torch_boost, 1e-5f);
        EXPECT_NEAR(a.daylight, b.daylight, 1e-5f);
    };
    same(ws_time_of_day_lighting(25.0f), ws_time_of_day_lighting(1.0f));
    same(ws_time_of_day_lighting(-1.0f), ws_time_of_day_lighting(23.0f));
    same(ws_time_of_day_lighting(0.5f), ws_time_of_day_lighting(24.5f));

    const DayLighting noon = ws_time_of_day_lighting(12.5f);
    EXPECT_NEAR(noon.sun_color.r, 1.28f, 1e-6f);
    EXPECT_NEAR(noon.sky_ambient.b, 0.468f, 1e-6f);
    EXPECT_NEAR(noon.torch_boost, 0.85f, 1e-6f);
    EXPECT_NEAR(noon.daylight, 1.0f, 1e-6f);
    EXPECT_NEAR(noon.sun_direction.x, -0.46192f, 1e-4f);

    const DayLighting night = ws_time_of_day_lighting(1.0f);
    EXPECT_EQ(night.daylight, 0.0f);
    EXPECT_NEAR(night.torch_boost, 1.75f, 1e-6f);

    // Half way from 19:00 to 1:00 (22:00): smoothstep gives the plain average.
    const DayLighting late = ws_time_of_day_lighting(22.0f);
    EXPECT_NEAR(late.daylight, 0.275f, 1e-6f);
    EXPECT_NEAR(late.torch_boost, 1.8f, 1e-6f);
    EXPECT_NEAR(late.fog_color.r, 0.045f, 1e-6f);
    // Half way from 1:00 to 6:00.
    EXPECT_NEAR(ws_time_of_day_lighting(3.5f).daylight, 0.36f, 1e-6f);
    for (float h : {0.0f, 3.7f, 9.2f, 15.0f, 21.3f}) EXPECT_NEAR(glm::length(ws_time_of_day_lighting(h).sun_direction), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace zo
