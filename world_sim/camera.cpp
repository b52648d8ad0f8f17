#include "world_sim/camera.h"

namespace zo {

// The camera model is not built yet: nothing lies under the cursor and nothing projects.
GroundPick ws_camera_pick_ground(const Camera&, glm::vec2, glm::vec2, const OxMap&) { return {}; }
Ray ws_camera_screen_ray(const Camera&, glm::vec2, glm::vec2) { return {}; }
ScreenProjection ws_camera_project(const Camera&, glm::vec3, glm::vec2) { return {}; }

}  // namespace zo
