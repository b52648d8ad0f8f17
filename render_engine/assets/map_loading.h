// Switching the world to another map at run time by the server's map number.
#pragma once

#include <cstdint>
#include <optional>

#include <glm/vec2.hpp>

#include "ox_formats/ox_map.h"
#include "platform/gpu/gpu.h"
#include "platform/result.h"
#include "render_engine/assets/boot_assets.h"

namespace zo {

struct EnginePipelines;

// `hero_cell` is the hero's (x, z) in map cells, none on the account screens. The caller records
// the map number as loaded only on success.
Result<OxMap> load_map_by_id(LoadedAssets& assets, const gpu::Device& device, const gpu::Queue& queue,
                             const EnginePipelines& pipelines, uint32_t map_id, std::optional<glm::vec2> hero_cell);

}  // namespace zo
