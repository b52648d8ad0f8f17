// The skill layers' worker pool with the work of each thread given, so that a worker's fault can
// be shown to end as an error after the join rather than end the process.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "platform/result.h"
#include "vfs_pack/pack_set.h"
#include "zo_vfx/vfx_skill_textures.h"

namespace zo {

// What one worker thread runs: takes layer numbers from `next_layer` until it reaches
// `layer_count`, preparing those `wanted` holds (skill_layer_worker in the client).
using SkillLayerWork = std::vector<SkillLayerImage> (*)(std::atomic<uint32_t>& next_layer, const PackSet* packs,
                                                        uint32_t layer_count, SkillLayerMask wanted);

// load_skill_layers with the work given.
Result<std::vector<SkillLayerImage>> load_skill_layers_with(const PackSet* packs, uint32_t workers,
                                                            SkillLayerWork work, SkillLayerMask wanted = kAllSkillLayers);

}  // namespace zo
