// The orbit camera over the hero: its state, the per-frame follow, zoom, turn, shake and the wide
// mode's pan; the eye and matrices (left-handed, depth 0 at the near plane and 1 at the far one);
// the screen ray, ground pick and projection; and the time-of-day lighting preset.
#pragma once

#include <cstdint>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr uint8_t kCameraModeNormal = 0;
inline constexpr uint8_t kCameraModeWide = 1;
inline constexpr float kCameraStartDistance = 15.6f;
inline constexpr float kCameraFocusLift = 1.05f;
inline constexpr float kCameraFov = 34.0f;

struct CameraState {
    glm::vec3 desired_target{};  // where the camera wants to look this frame
    glm::vec3 target{};          // the eased look-at point
    float distance = kCameraStartDistance;
    float target_distance = kCameraStartDistance;
    float zoom_velocity = 0.0f;  // of the distance spring, in natural-log units per second
    float pitch = 46.0f;         // degrees below the horizon
    float target_pitch = 46.0f;
    float yaw = -45.0f;  // degrees; 0 looks along +z, growing toward +x
    float target_yaw = -45.0f;
    float fov = kCameraFov;  // vertical, degrees
    float near_plane = 0.35f;
    float far_plane = 240.0f;
    float aspect = 16.0f / 9.0f;
    float shake_amplitude = 0.0f;  // 0 .. 0.45
    float shake_phase = 0.0f;
    glm::vec3 focus{128.0f, 2.0f, 128.0f};  // the wide mode's look-at point, on the ground
    float wide_blend = 0.0f;                // 0 .. 1, toward 1 in wide mode
    uint8_t mode = kCameraModeNormal;
};

struct Ray {
    glm::vec3 origin{};     // x, height, z
    glm::vec3 direction{};  // unit length, or zero when none could be formed
};

struct ScreenProjection {
    bool visible = false;
    glm::vec2 point{};  // pixels from the top-left corner
};

struct GroundPick {
    bool hit = false;
    glm::vec3 point{};  // x, height, z
};

// The time-of-day lighting preset.
struct DayLighting {
    glm::vec3 sun_direction{};  // unit length
    glm::vec3 sun_color{};
    glm::vec3 sky_ambient{};
    glm::vec3 ground_ambient{};
    glm::vec3 fog_color{};
    float torch_boost = 0.0f;  // factor for torch and bonfire light
    float daylight = 0.0f;     // 0 night .. 1 noon
};

// The pitch a distance gives outside wide mode: 46.5 at 15.8 and beyond, 27.5 at 6.8 and closer.
float ws_camera_pitch_for_distance(float distance);

// Once per frame: distance spring, wide blend, pitch, heading, look point and shake decay.
void ws_camera_tick(CameraState& camera, glm::vec3 follow, float dt);
// A positive wheel amount brings the camera closer.
void ws_camera_zoom(CameraState& camera, float amount);
// Turns the target heading by 0.28 degrees per unit (cursor pixels while the turning drag is held).
void ws_camera_rotate(CameraState& camera, float amount);
void ws_camera_add_shake(CameraState& camera, float amount);
// Moves the wide mode's focus over the ground, kept within x 98..158 and z 96..158.
void ws_camera_pan_target(CameraState& camera, float right, float forward, const OxMap& map);

glm::vec3 ws_camera_eye(const CameraState& camera);
glm::mat4 ws_camera_view_matrix(const CameraState& camera);
glm::mat4 ws_camera_projection(const CameraState& camera);
glm::mat4 ws_camera_view_projection(const CameraState& camera);
// The view-projection of the world mirrored about the water plane y = water_height.
glm::mat4 ws_camera_reflection_view_projection(const CameraState& camera, float water_height);

// The ray through a cursor pixel (from the top-left corner) of a surface of the given size.
Ray ws_camera_screen_ray(const CameraState& camera, glm::vec2 cursor, glm::vec2 screen);
// The terrain point under a cursor pixel, marched along the screen ray over the heights.
GroundPick ws_camera_pick_ground(const CameraState& camera, glm::vec2 cursor, glm::vec2 screen, const OxMap& map);
// Where a world point shows on the surface; invisible behind the eye, beyond a 15 % margin or on a
// surface with no pixels.
ScreenProjection ws_camera_project(const CameraState& camera, glm::vec3 point, glm::vec2 screen);

// Sun, sky, ground, fog and torch light for an hour of the day (taken modulo 24).
DayLighting ws_time_of_day_lighting(float hour);

}  // namespace zo
