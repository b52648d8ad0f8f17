#include "render_engine/engine/scene/item_preview3d.h"

#include <algorithm>
#include <cmath>

#include <glm/ext/matrix_transform.hpp>

namespace zo {

ItemPreviewMatrices ui_item3d_push_item(glm::vec3 box_min, glm::vec3 box_max, std::string_view, float aspect,
                                        uint8_t, float turn, float) {
    const glm::vec3 centre = (box_min + box_max) * 0.5f;
    const glm::vec3 size = box_max - box_min;
    const float extent = std::max({size.x, size.y, size.z});
    const float fit = std::isfinite(extent) && extent > 1e-6f ? 1.6f / extent : 1.0f;
    const float a = std::isfinite(aspect) && aspect > 0.0f ? aspect : 1.0f;
    ItemPreviewMatrices m;
    m.model_rot = glm::rotate(glm::mat4(1.0f), std::isfinite(turn) ? turn : 0.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    glm::mat4 fit_m = glm::scale(glm::mat4(1.0f), glm::vec3(fit / std::max(a, 1.0f), fit * std::min(a, 1.0f), fit * 0.25f));
    fit_m[3] = glm::vec4(0.0f, 0.0f, 0.5f, 1.0f);
    m.mvp = fit_m * m.model_rot * glm::translate(glm::mat4(1.0f), -centre);
    return m;
}

ItemPartColors ui_item3d_cached_entry(ItemPreviewColorCache& cache, std::string_view mesh_name) {
    auto it = cache.find(std::string(mesh_name));
    if (it != cache.end()) return it->second;
    return cache.emplace(std::string(mesh_name), ItemPartColors{}).first->second;
}

}  // namespace zo
