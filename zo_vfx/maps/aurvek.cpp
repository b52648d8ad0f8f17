#include "zo_vfx/maps/aurvek.h"

#include <cmath>

namespace zo {

void vfx_map_aurvek(AurvekFxState&, std::vector<VfxInstance>&, std::vector<AtmosInstance>&, glm::vec3, float,
                    std::span<const glm::vec3>, uint8_t) {}

void vfx_aurvek_monster_fx_tick(AurvekFxState& state, std::vector<VfxInstance>&, float time) {
    if (!std::isfinite(time)) return;
    const double tick = std::floor(static_cast<double>(time) * kAurvekTicksPerSecond);
    std::erase_if(state.monster_fx, [tick](const AurvekMonsterFx& fx) {
        return tick - static_cast<double>(fx.start_tick) >= static_cast<double>(kAurvekMonsterFxLifeTicks);
    });
}

}  // namespace zo
