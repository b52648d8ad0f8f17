#include "world_sim/entities/combat.h"

#include <utility>

namespace zo {

namespace {
constexpr size_t kCombatTextLimit = 22;
}  // namespace

// Not simulated yet: texts are queued without merging or ageing, the oldest dropped at the limit.
void ws_push_combat_text(EntitySim& sim, glm::vec3 position, int32_t amount, uint8_t kind, bool, bool,
                         std::optional<std::string> text) {
    if (sim.combat_texts.size() >= kCombatTextLimit) sim.combat_texts.erase(sim.combat_texts.begin());
    sim.combat_texts.push_back(CombatText{position, amount, kind, 0.0f, std::move(text)});
}

// Not simulated yet: the server's combat events change nothing.
void ws_apply_combat_events(EntitySim&, std::span<const EntityAction>, const OxMap&, glm::vec3, int32_t,
                            std::span<const CombatPlayer>) {}

}  // namespace zo
