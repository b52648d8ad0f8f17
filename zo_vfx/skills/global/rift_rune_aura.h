// The rune auras the hero has gathered in an abyssal-rift run: a base seal and one ring-shaped
// aura per owned rune card, with two mythic looks that change the whole aura.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <glm/vec3.hpp>

#include "ox_formats/ox_map.h"
#include "zo_vfx/vfx_batch.h"

namespace zo {

// One owned card as the aura reads it; level 0 counts as not owned.
struct RiftOwnedCard {
    uint16_t op = 0;
    uint8_t level = 0;
    uint8_t spare = 0;
};

// The values the aura derives from the cards and the mythic names before it draws.
struct RiftAuraLook {
    float s = 1.0f;  // size factor of every radius
    uint8_t flame = 0, frost = 0, wraith = 0, thunder = 0, poison = 0;
    bool starfall = false;
    bool runelord = false;
    bool chrono = false;
};
RiftAuraLook rift_aura_look(std::span<const RiftOwnedCard> cards, std::span<const std::string> mythic_names);

void vfx_rift_rune_aura(VfxBatch& batch, const OxMap& map, const glm::vec3& hero, const glm::vec3& eye, float time,
                        std::span<const RiftOwnedCard> cards, std::span<const std::string> mythic_names);

}  // namespace zo
