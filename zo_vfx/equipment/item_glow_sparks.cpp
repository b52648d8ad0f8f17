#include "zo_vfx/equipment/item_glow_sparks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zo_vfx/skills/skill_fx_contract.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

void vfx_item_glow_sparks(VfxBatch& batch, std::span<const glm::vec3> points, size_t count, float time, float glow,
                          float phase) {
    count = std::min({count, points.size(), kItemGlowSparkPointLimit});
    if (count == 0 || !(glow > 0.01f) || !skill_layer_open(batch.add)) return;
    const SkillPrimitives& X = skill_primitives();
    for (int k = 0; k < 10; ++k) {
        const float fk = static_cast<float>(k);
        const float life = 0.1f * fk + (1.25f + 0.24f * static_cast<float>(k % 3)) * time + 0.37f * phase;
        if (!std::isfinite(life)) return;
        const float cycle = std::floor(life);
        const float u = life - cycle;
        // In quickly, out slowly: a spark flares where it appears and dims as it drifts up.
        const float fade = smoothstep(0.0f, 0.12f, u) * (1.0f - smoothstep(0.45f, 1.0f, u));
        if (!(fade > kSkillFxMinEnvelope)) continue;
        // Each cycle moves the spark on to another point of the item.
        const auto n = static_cast<int64_t>(count);
        int64_t slot = (5 * k + 7 * (static_cast<int64_t>(std::clamp(cycle, -1e9f, 1e9f)) % n)) % n;
        if (slot < 0) slot += n;
        const glm::vec3 at = points[static_cast<size_t>(slot)];
        const float a = 2.39996f * fk + 2.1f * time + phase;
        const float d = 0.025f + 0.045f * u;
        const glm::vec3 out(std::cos(a), 0.0f, std::sin(a));
        const glm::vec3 pos = at + d * out + glm::vec3(0.0f, 0.07f * u, 0.0f);
        const bool hot = k % 3 == 0;
        const glm::vec3 colour = hot ? glm::vec3(2.35f, 0.72f, 0.08f) : glm::vec3(1.92f, 0.3f, 0.04f);
        X.spark_streak(batch.add, pos, normalize_or_zero(out + glm::vec3(0.0f, 1.6f, 0.0f)), 0.011f,
                       0.028f + 0.02f * (1.0f - u), fk + phase, {colour, (hot ? 0.94f : 0.92f) * glow * fade});
    }
}

}  // namespace zo
