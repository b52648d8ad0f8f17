#include "render_engine/capture/showcase/common/class_showcase.h"

#include <cmath>

#include "platform/file_system.h"
#include "render_engine/capture/showcase/common/capture_prepare.h"
#include "render_engine/engine/engine_state.h"
#include "world_sim/world_state.h"
#include "world_sim/world_tick.h"

namespace zo {

ShowcaseFrame showcase_frame(float facing) {
    const float s = std::sin(facing);
    const float c = std::cos(facing);
    return {{s, c}, {-c, s}};
}

glm::vec2 showcase_offset(const ShowcaseFrame& frame, float a, float b) { return a * frame.forward + b * frame.side; }

glm::vec3 showcase_point(const ShowcaseFrame& frame, glm::vec3 origin, float a, float b) {
    const glm::vec2 d = showcase_offset(frame, a, b);
    return {origin.x + d.x, origin.y, origin.z + d.y};
}

glm::vec3 showcase_blend(glm::vec3 a, glm::vec3 b, float w) { return a * (1.0f - w) + b * w; }

void set_world_clocks(WorldState& world, float seconds) {
    world.world_clock = seconds;
    world.world_clock_copy = seconds;
}

Status start_class_showcase(EngineState& engine, const std::filesystem::path& out_dir,
                            std::span<const std::string_view> subfolders) {
    if (Status made = zo::create_directories(out_dir); !made) return made;
    for (std::string_view sub : subfolders)
        if (Status made = zo::create_directories(out_dir / sub); !made) return made;
    engine.frame_setup.capture_preview = false;
    engine.frame_setup.capture_studio = true;
    if (Status ready = prepare_capture(engine, out_dir, false); !ready) return ready;
    ws_world_tick(engine.world, kClassShowcaseTick, false);
    return {};
}

}  // namespace zo
