// Props that move by name (doors, gates, traps, boats, signs, lanterns, the machine) and the
// effects props give off: trap fires, fire spots, portal and crystal lights, underwater bubbles and
// lights, fountain mist. Everything runs on the world clock t and fixed per-prop seeds.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "render_engine/engine/frame_lists.h"
#include "render_engine/engine/scene/scene_build.h"

namespace zo {

struct PropTransform {
    glm::vec3 pos{0.0f};
    glm::quat rot{1.0f, 0.0f, 0.0f, 0.0f};  // unit
    glm::vec3 scale{1.0f};
    bool moved = false;  // drawn with motion history this frame
};

// The transform of an animated prop; `nearest_player` is the smallest horizontal distance from the
// prop to the hero or any other player. Names the table does not know keep the stored transform.
PropTransform prop_motion(std::string_view name, glm::vec3 pos, glm::vec4 rot_xyzw, glm::vec3 scale, bool has_rig,
                          float nearest_player, float t);
glm::mat4 prop_transform_matrix(const PropTransform& p);

// The callers test visibility and range; these only test the list limits.
void emit_trap_fire(std::vector<WorldFireIn>& fire, std::string_view name, glm::vec3 pos, uint32_t index, float t);
struct FireSpotLists {
    std::vector<VfxInstance>& alpha;
    std::vector<WorldFireIn>& fire;
    std::vector<PointLightGpu>& lights;
};
void emit_fire_spot(FireSpotLists out, const OxMap& map, std::string_view name, glm::vec3 pos, glm::vec3 scale,
                    uint32_t index, float g2, float t);
// The size of a fire spot's decal.
float fire_spot_size(std::string_view name, glm::vec3 scale);
void emit_portal_light(std::vector<PointLightGpu>& lights, std::string_view name, glm::vec3 pos, uint32_t index,
                       float t);
void emit_bubble_column(std::vector<VfxInstance>& alpha, glm::vec3 pos, uint32_t index, float t);
void emit_bubble_cluster(std::vector<VfxInstance>& alpha, std::vector<PointLightGpu>& lights, glm::vec3 pos,
                         uint32_t index, float g2, float t);
// `pose` holds the fountain rig's bone matrices (model space); fewer than two bones give no mist.
void emit_fountain_mist(std::vector<VfxInstance>& alpha, std::span<const glm::mat4> pose, const glm::mat4& model,
                        glm::vec3 pos, float t);

}  // namespace zo
