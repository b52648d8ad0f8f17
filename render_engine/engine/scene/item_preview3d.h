// The 3D item previews (inventory slots, tooltips, the item on the cursor, the icon bake): the
// resting pose and fit of an item mesh in its viewport, and its part colours memoised per path.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "ox_formats/character_catalog.h"

namespace zo {

struct ItemPreviewMatrices {
    glm::mat4 mvp{1.0f};        // clip transform
    glm::mat4 model_rot{1.0f};  // view transform: scaled pose about the box centre
};

// One preview colour entry: part colour 1 with w = 1 when level effects are suppressed, part
// colour 2 with w = 0.
struct ItemPartColors {
    glm::vec4 part_color1{1.0f, 0.52f, 0.06f, 0.0f};
    glm::vec4 part_color2{0.9f, 0.9f, 0.9f, 0.0f};
    bool operator==(const ItemPartColors&) const = default;
};

// Looked up by the path's text without building a string, so a memo hit allocates nothing.
struct ItemPreviewPathHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using ItemPreviewColorCache = std::unordered_map<std::string, ItemPartColors, ItemPreviewPathHash, std::equal_to<>>;

// Server item paths are unbounded in number; the memo empties itself rather than grow past this.
inline constexpr size_t kItemPreviewMemoCap = 1024;

// Half-height of the preview's orthographic view.
inline constexpr float kItemPreviewHalfHeight = 0.8574374f;

// The preview's matrices for a mesh with visible-part bounds [box_min, box_max] and model path
// `path`, in a viewport of aspect width / height. A hovered item turns at 2.15 rad/s from `phase`
// at time `time` without changing its fit.
ItemPreviewMatrices ui_item3d_push_item(glm::vec3 box_min, glm::vec3 box_max, std::string_view path, float aspect,
                                        bool hovered, float phase, float time);

// The part colours of the item at `path` (the text exactly as given keys the memo), from the first
// armour set, weapon or off-hand of the catalog whose mesh is that path; else the default entry.
ItemPartColors ui_item3d_cached_entry(ItemPreviewColorCache& memo, const OxCharacterCatalog& catalog,
                                      std::string_view path);

}  // namespace zo
