// The orbit camera over the hero: its state, the per-frame follow and the screen queries.
#pragma once

#include <cstdint>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"

namespace zo {

inline constexpr uint8_t kCameraModeNormal = 0;
inline constexpr uint8_t kCameraModeWide = 1;
inline constexpr float kCameraStartDistance = 15.6f;
inline constexpr float kCameraFocusLift = 1.05f;

struct CameraState {
    glm::vec3 desired_target{};  // where the camera wants to look this frame
    glm::vec3 target{};          // the eased look-at point
    float distance = kCameraStartDistance;
    float target_distance = kCameraStartDistance;
    float zoom_velocity = 0.0f;
    float pitch = 46.0f;  // degrees below the horizon
    float target_pitch = 46.0f;
    float yaw = -45.0f;  // degrees
    float target_yaw = -45.0f;
    float fov = 34.0f;
    float near_plane = 0.35f;
    float far_plane = 240.0f;
    float aspect = 16.0f / 9.0f;
    float shake_amplitude = 0.0f;
    float shake_phase = 0.0f;
    glm::vec3 focus{128.0f, 2.0f, 128.0f};  // the wide mode's look-at point
    float wide_blend = 0.0f;
    uint8_t mode = kCameraModeNormal;
};

struct Ray {
    glm::vec3 origin{};     // x, height, y
    glm::vec3 direction{};  // x, height, y
};

struct ScreenProjection {
    bool visible = false;
    glm::vec2 point{};
};

struct GroundPick {
    bool hit = false;
    glm::vec3 point{};  // x, height, y
};

// Follow and zoom easing toward the follow point.
void ws_camera_tick(CameraState& camera, glm::vec3 follow, float dt);

// The ground point under a screen point (a ray marched over the terrain heights).
GroundPick ws_camera_pick_ground(const CameraState& camera, glm::vec2 cursor, glm::vec2 screen, const OxMap& map);
Ray ws_camera_screen_ray(const CameraState& camera, glm::vec2 cursor, glm::vec2 screen);
ScreenProjection ws_camera_project(const CameraState& camera, glm::vec3 point, glm::vec2 screen);

}  // namespace zo
