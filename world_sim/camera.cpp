#include "world_sim/camera.h"

namespace zo {

// The camera model is not built yet: it looks where it was put, nothing lies under the cursor and
// nothing projects.
void ws_camera_tick(CameraState&, glm::vec3, float) {}
GroundPick ws_camera_pick_ground(const CameraState&, glm::vec2, glm::vec2, const OxMap&) { return {}; }
Ray ws_camera_screen_ray(const CameraState&, glm::vec2, glm::vec2) { return {}; }
ScreenProjection ws_camera_project(const CameraState&, glm::vec3, glm::vec2) { return {}; }

}  // namespace zo
