// The 3D item previews' matrices and part colours. Least form: the scene-build issue gives the
// previews their framing and memoised colours.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace zo {

struct ItemPreviewMatrices {
    glm::mat4 mvp{1.0f};
    glm::mat4 model_rot{1.0f};
};

struct ItemPartColors {
    glm::vec4 part_color1{0.0f};
    glm::vec4 part_color2{0.0f};
};
using ItemPreviewColorCache = std::unordered_map<std::string, ItemPartColors>;

// The preview's matrices: the box turned about +Y by `turn` and fitted into the rectangle.
ItemPreviewMatrices ui_item3d_push_item(glm::vec3 box_min, glm::vec3 box_max, std::string_view mesh_name,
                                        float aspect, uint8_t hover, float turn, float world_clock);
// The item's two part colours, memoised per name.
ItemPartColors ui_item3d_cached_entry(ItemPreviewColorCache& cache, std::string_view mesh_name);

}  // namespace zo
