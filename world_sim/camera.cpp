#include "world_sim/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>

namespace zo {
namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kMaxDt = 0.1f;
constexpr float kFollowRate = 12.5f;
constexpr float kHeadingRate = 14.0f;
constexpr float kSpringOmega = 7.2f;
constexpr float kSpringMinDistance = 0.5f;
constexpr float kWideBlendRate = 8.5f;
constexpr float kWidePitch = 56.0f;
constexpr float kWideLift = 0.85f;
constexpr float kNearLiftExtra = 0.33f;  // the look point rises as the camera comes closer
constexpr float kZoomScale = 0.125f;
constexpr float kTurnPerUnit = 0.28f;
constexpr float kMaxShake = 0.45f;
constexpr float kShakeDecay = 1.15f;
constexpr float kShakePhaseRate = 42.0f;
constexpr float kMinAspect = 0.1f;

constexpr float kPitchFar = 46.5f;
constexpr float kPitchDrop = 19.0f;
constexpr float kPitchFarDistance = 15.8f;
constexpr float kPitchSpan = 9.0f;

constexpr float kPickTopHeight = 3.5f;
constexpr float kPickStep = 0.45f;
constexpr int kPickSamples = 140;
constexpr int kPickBisections = 5;
constexpr float kPickBandLow = 0.5f;
constexpr float kPickBandHigh = 254.5f;
constexpr float kVisibleMargin = 1.15f;
constexpr float kMinClipW = 0.05f;

struct DistanceLimits {
    float min, max;
};
DistanceLimits limits(const CameraState& c) {
    return c.mode == kCameraModeWide ? DistanceLimits{15.0f, 48.0f} : DistanceLimits{6.8f, 28.0f};
}

// The smoothstep of how far the distance has come in from 15.8 toward 6.8.
float closeness(float distance) {
    const float s = std::clamp((kPitchFarDistance - distance) / kPitchSpan, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}

float target_pitch_for(const CameraState& c) {
    return c.mode == kCameraModeWide ? kWidePitch : ws_camera_pitch_for_distance(c.target_distance);
}

glm::vec3 shake_offset(const CameraState& c) {
    const float a = c.shake_amplitude * c.shake_amplitude * 0.42f;
    if (!(a > 0.0005f)) return glm::vec3(0.0f);
    const float phi = c.shake_phase;
    return {a * std::sin(1.13f * phi), 0.85f * a * std::cos(1.71f * phi), a * std::sin(0.89f * phi)};
}

float ray_height(const Ray& r, float t) { return r.origin.y + r.direction.y * t; }
float ground_height(const OxMap& map, const Ray& r, float t) {
    return ox_map_height_at(map, r.origin.x + r.direction.x * t, r.origin.z + r.direction.z * t);
}

struct LightKey {
    float hour;
    DayLighting light;
};
const LightKey kLightKeys[4] = {
    {1.0f,
     {{0.38015f, 0.72029f, -0.58023f},
      {0.253f, 0.319f, 0.506f},
      {0.108f, 0.1368f, 0.2232f},
      {0.0504f, 0.0576f, 0.0792f},
      {0.03f, 0.04f, 0.07f},
      1.75f,
      0.0f}},
    {6.0f,
     {{0.66359f, 0.44240f, -0.60327f},
      {0.95f, 0.722f, 0.57f},
      {0.2288f, 0.2552f, 0.3432f},
      {0.132f, 0.1232f, 0.132f},
      {0.08f, 0.1f, 0.16f},
      1.25f,
      0.72f}},
    {12.5f,
     {{-0.46192f, 0.76317f, -0.45188f},
      {1.28f, 1.2288f, 1.1264f},
      {0.3016f, 0.3744f, 0.468f},
      {0.1456f, 0.156f, 0.1352f},
      {0.1f, 0.12f, 0.16f},
      0.85f,
      1.0f}},
    {19.0f,
     {{-0.74015f, 0.34007f, -0.58012f},
      {1.02f, 0.5712f, 0.2856f},
      {0.1932f, 0.1848f, 0.2772f},
      {0.1092f, 0.084f, 0.0924f},
      {0.06f, 0.05f, 0.09f},
      1.85f,
      0.55f}},
};

}  // namespace

float ws_camera_pitch_for_distance(float distance) { return kPitchFar - kPitchDrop * closeness(distance); }

void ws_camera_tick(CameraState& c, glm::vec3 follow, float dt) {
    dt = dt > 0.0f ? std::min(dt, kMaxDt) : 0.0f;  // NaN counts as no time
    const float kf = 1.0f - std::exp(-kFollowRate * dt);
    const float ky = 1.0f - std::exp(-kHeadingRate * dt);

    const DistanceLimits lim = limits(c);
    c.target_distance = std::clamp(c.target_distance, lim.min, lim.max);

    // A critically damped spring on the logarithm of the distance: zooming feels even at any range.
    const float l = std::log(std::max(c.target_distance, kSpringMinDistance));
    const float h = std::log(std::max(c.distance, kSpringMinDistance)) - l;
    const float v = c.zoom_velocity;
    if (std::fabs(h) < 0.00001f && std::fabs(v) < 0.0001f) {
        c.distance = c.target_distance;
        c.zoom_velocity = 0.0f;
    } else if (dt > 0.0f) {
        const float e = std::exp(-kSpringOmega * dt);
        const float r = v + kSpringOmega * h;
        c.distance = std::clamp(std::exp(l + (h + r * dt) * e), lim.min, lim.max);
        c.zoom_velocity = (v - kSpringOmega * r * dt) * e;
    }

    const bool wide = c.mode == kCameraModeWide;
    const float goal = wide ? 1.0f : 0.0f;
    c.wide_blend += (1.0f - std::exp(-kWideBlendRate * dt)) * (goal - c.wide_blend);
    if (std::fabs(c.wide_blend - goal) < 0.0001f) c.wide_blend = goal;

    c.target_pitch = target_pitch_for(c);
    const float p = ws_camera_pitch_for_distance(c.distance);
    c.pitch = p + c.wide_blend * (kWidePitch - p);
    c.yaw += ky * (c.target_yaw - c.yaw);

    if (wide) {
        c.desired_target = c.focus + glm::vec3(0.0f, kWideLift, 0.0f);
    } else {
        const float lift = kCameraFocusLift + kNearLiftExtra * closeness(c.distance);
        c.desired_target = follow + glm::vec3(0.0f, lift, 0.0f);
    }
    c.target += kf * (c.desired_target - c.target);

    if (c.shake_amplitude > 0.0f) {
        c.shake_phase += kShakePhaseRate * dt;
        c.shake_amplitude = std::max(0.0f, c.shake_amplitude - kShakeDecay * dt);
    }
}

void ws_camera_zoom(CameraState& c, float amount) {
    if (!(std::fabs(amount) >= 0.0001f)) return;
    const DistanceLimits lim = limits(c);
    c.target_distance = std::clamp(c.target_distance * std::exp(-kZoomScale * amount), lim.min, lim.max);
    c.target_pitch = target_pitch_for(c);
}

void ws_camera_rotate(CameraState& c, float amount) {
    c.target_yaw += kTurnPerUnit * amount;
    c.target_pitch = target_pitch_for(c);
}

void ws_camera_add_shake(CameraState& c, float amount) {
    c.shake_amplitude = std::min(kMaxShake, std::max(0.0f, c.shake_amplitude + amount));
}

void ws_camera_pan_target(CameraState& c, float right, float forward, const OxMap& map) {
    const float w = c.yaw * kDegToRad;
    glm::vec2 cs(std::cos(w), std::sin(w));
    const float len = std::sqrt(cs.x * cs.x + cs.y * cs.y);
    if (!(len > 0.0f) || !std::isfinite(len)) return;
    cs /= len;
    const glm::vec2 fwd(cs.y, cs.x);    // (sin yaw, cos yaw)
    const glm::vec2 rgt(cs.x, -cs.y);  // (cos yaw, -sin yaw)
    c.focus.x = std::clamp(c.focus.x + rgt.x * right + fwd.x * forward, 98.0f, 158.0f);
    c.focus.z = std::clamp(c.focus.z + rgt.y * right + fwd.y * forward, 96.0f, 158.0f);
    c.focus.y = ox_map_height_at(map, c.focus.x, c.focus.z);
}

glm::vec3 ws_camera_eye(const CameraState& c) {
    const float p = c.pitch * kDegToRad;
    const float w = c.yaw * kDegToRad;
    const glm::vec3 f = glm::normalize(glm::vec3(std::sin(w) * std::cos(p), -std::sin(p), std::cos(w) * std::cos(p)));
    return c.target + shake_offset(c) - c.distance * f;
}

glm::mat4 ws_camera_view_matrix(const CameraState& c) {
    const glm::vec3 eye = ws_camera_eye(c);
    const glm::vec3 look = c.target + shake_offset(c);
    const glm::vec3 f = glm::normalize(look - eye);
    const glm::vec3 r = glm::normalize(glm::cross(glm::vec3(0.0f, 1.0f, 0.0f), f));
    const glm::vec3 u = glm::cross(f, r);
    // Column-major: m[column][row]. Rows are (R, -R.eye), (U, -U.eye), (F, -F.eye), (0, 0, 0, 1).
    glm::mat4 m(1.0f);
    for (int i = 0; i < 3; ++i) {
        m[i][0] = r[i];
        m[i][1] = u[i];
        m[i][2] = f[i];
    }
    m[3][0] = -glm::dot(r, eye);
    m[3][1] = -glm::dot(u, eye);
    m[3][2] = -glm::dot(f, eye);
    return m;
}

glm::mat4 ws_camera_projection(const CameraState& c) {
    const float half = c.fov * kDegToRad * 0.5f;
    const float h = std::cos(half) / std::sin(half);
    const float w = h / std::max(c.aspect, kMinAspect);
    const float r = c.far_plane / (c.far_plane - c.near_plane);
    glm::mat4 m(0.0f);
    m[0][0] = w;
    m[1][1] = h;
    m[2][2] = r;
    m[2][3] = 1.0f;  // clip w = view z
    m[3][2] = -r * c.near_plane;
    return m;
}

glm::mat4 ws_camera_view_projection(const CameraState& c) { return ws_camera_projection(c) * ws_camera_view_matrix(c); }

glm::mat4 ws_camera_reflection_view_projection(const CameraState& c, float water_height) {
    glm::mat4 mirror(1.0f);
    mirror[1][1] = -1.0f;
    mirror[3][1] = 2.0f * water_height;
    return ws_camera_view_projection(c) * mirror;
}

Ray ws_camera_screen_ray(const CameraState& c, glm::vec2 cursor, glm::vec2 screen) {
    const float nx = 2.0f * cursor.x / std::max(screen.x, 1.0f) - 1.0f;
    const float ny = 1.0f - 2.0f * cursor.y / std::max(screen.y, 1.0f);
    const glm::mat4 inv = glm::inverse(ws_camera_view_projection(c));
    const glm::vec4 n = inv * glm::vec4(nx, ny, 0.0f, 1.0f);
    const glm::vec4 f = inv * glm::vec4(nx, ny, 1.0f, 1.0f);
    const glm::vec3 near_point = glm::vec3(n) / n.w;
    const glm::vec3 far_point = glm::vec3(f) / f.w;
    Ray ray;
    ray.origin = near_point;
    const glm::vec3 d = far_point - near_point;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len > 0.0f && std::isfinite(len)) ray.direction = d / len;
    return ray;
}

GroundPick ws_camera_pick_ground(const CameraState& c, glm::vec2 cursor, glm::vec2 screen, const OxMap& map) {
    const Ray ray = ws_camera_screen_ray(c, cursor, screen);
    const glm::vec3 o = ray.origin;
    const glm::vec3 d = ray.direction;
    if (!(d.y < -0.01f)) return {};

    // March from where the ray comes down to the terrain's usual top, then refine by bisection.
    float t = std::max(o.y - kPickTopHeight, 0.0f) / -d.y;
    bool hit = false;
    for (int i = 0; i < kPickSamples; ++i) {
        const float x = o.x + d.x * t;
        const float z = o.z + d.z * t;
        const bool in_band = x >= kPickBandLow && x <= kPickBandHigh && z >= kPickBandLow && z <= kPickBandHigh;
        if (in_band && ox_map_height_at(map, x, z) >= ray_height(ray, t)) {
            hit = true;
            break;
        }
        t += kPickStep;
    }
    if (!hit) return {};

    float lo = std::max(t - kPickStep, 0.0f);
    float hi = t;
    for (int i = 0; i < kPickBisections; ++i) {
        const float m = (lo + hi) * 0.5f;
        const float g = ground_height(map, ray, m);
        const float y = ray_height(ray, m);
        if (g >= y) hi = m;
        if (y >= g) lo = m;
    }
    const float m = (lo + hi) * 0.5f;
    const float final_t = ray_height(ray, m) >= ground_height(map, ray, m) ? hi : m;
    const float x = o.x + d.x * final_t;
    const float z = o.z + d.z * final_t;
    return {true, glm::vec3(x, ox_map_height_at(map, x, z), z)};
}

ScreenProjection ws_camera_project(const CameraState& c, glm::vec3 point, glm::vec2 screen) {
    // A surface with no pixels (a minimised window) shows nothing.
    if (!(screen.x > 0.0f) || !(screen.y > 0.0f)) return {};
    const glm::vec4 clip = ws_camera_view_projection(c) * glm::vec4(point, 1.0f);
    if (!(clip.w > kMinClipW)) return {};
    const float nx = clip.x / clip.w;
    const float ny = clip.y / clip.w;
    if (!(std::fabs(nx) <= kVisibleMargin) || !(std::fabs(ny) <= kVisibleMargin)) return {};
    return {true, glm::vec2((nx * 0.5f + 0.5f) * screen.x, (0.5f - ny * 0.5f) * screen.y)};
}

DayLighting ws_time_of_day_lighting(float hour) {
    hour = std::fmod(hour, 24.0f);
    if (hour < 0.0f) hour += 24.0f;

    int seg = 3;  // the night, from 19:00 to 1:00 of the next day
    if (hour >= 1.0f && hour < 6.0f) {
        seg = 0;
    } else if (hour >= 6.0f && hour < 12.5f) {
        seg = 1;
    } else if (hour >= 12.5f && hour < 19.0f) {
        seg = 2;
    } else if (hour < 1.0f) {
        hour += 24.0f;
    }
    const LightKey& a = kLightKeys[seg];
    const LightKey& b = kLightKeys[(seg + 1) % 4];
    const float length = seg == 3 ? 6.0f : (seg == 0 ? 5.0f : 6.5f);
    const float e = (hour - a.hour) / length;
    const float u = e * e * (3.0f - 2.0f * e);
    const auto mix3 = [u](glm::vec3 x, glm::vec3 y) { return x * (1.0f - u) + y * u; };
    const auto mix1 = [u](float x, float y) { return x * (1.0f - u) + y * u; };

    DayLighting out;
    out.sun_direction = glm::normalize(mix3(a.light.sun_direction, b.light.sun_direction));
    out.sun_color = mix3(a.light.sun_color, b.light.sun_color);
    out.sky_ambient = mix3(a.light.sky_ambient, b.light.sky_ambient);
    out.ground_ambient = mix3(a.light.ground_ambient, b.light.ground_ambient);
    out.fog_color = mix3(a.light.fog_color, b.light.fog_color);
    out.torch_boost = mix1(a.light.torch_boost, b.light.torch_boost);
    out.daylight = mix1(a.light.daylight, b.light.daylight);
    return out;
}

}  // namespace zo
