#include "zo_vfx/maps/world_fx.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "zo_vfx/maps/aurvek_monster_body.h"
#include "zo_vfx/maps/aurvek_monster_fx.h"
#include "zo_vfx/maps/jagged_bolt.h"

namespace zo {
namespace {

constexpr size_t kWorldFxParticleCap = 8192;

struct WorldFxName {
    std::string_view name;
    uint8_t style;
};

constexpr WorldFxName kWorldFxNames[] = {
    {"RedDragon", 0}, {"VarerDragon", 0}, {"GoldenDragon", 0}, {"GoldenVarerDragon", 0},
    {"Lich", 1}, {"Necron", 1}, {"CursedWizard", 1},
    {"Hydra", 2}, {"Medusa", 2}, {"CanonTrap", 2}, {"LizardKing", 2}, {"ThunderLich", 2}, {"GoldenLizardKing", 2},
    {"Gorgon", 3}, {"Vavuda", 3}, {"Roruvo", 3}, {"Tantalos", 3}, {"HellVevev", 3}, {"VavudaLord", 3},
    {"DeathGorgon", 3}, {"GorgonEmperor", 3}, {"GoldenTantalos", 3}, {"BurningLavaGiant", 3},
    {"RuthlessLavaGiant", 3}, {"EliteRuthlessLavaGiant", 3},
    {"Yeti", 4}, {"Ivoril", 4}, {"IceQueen", 4}, {"Zuzuridu", 4}, {"EliteYeti", 4}, {"IceMonster", 4},
    {"BlizzardQueen", 4},
    {"Dudavuduv", 5}, {"PoisonShadow", 5}, {"ChainScorpion", 5}, {"DudavuduvQueen", 5}, {"PoisonBullFighter", 5},
    {"Morghast", 6}, {"Threx", 6}, {"DarkElf", 6}, {"Viduvaze", 6}, {"Nightmare", 6}, {"BeamKnight", 6},
    {"DeathKnight", 6}, {"DarkElfHero", 6}, {"LeftHandOfUlvane", 6}, {"DeathBeamKnight", 6},
    {"RightHandOfUlvane", 6}, {"IllusionOfMorghast", 6}, {"ThrexCommander", 6},
};

// Per style: lifetime, flash colour, light radius and peak intensity, and whether it is lightning.
struct WorldFxLook {
    float lifetime;
    glm::vec3 colour;
    float light_radius;
    float light_intensity;
    bool lightning;
};

constexpr std::array<WorldFxLook, 7> kWorldFxLooks{{
    {0.65f, {1.05f, 0.42f, 0.12f}, 5.5f, 2.0f, false},  // dragon fire
    {0.62f, {0.95f, 0.45f, 0.18f}, 4.5f, 1.6f, false},  // wizard flame
    {0.52f, {0.35f, 0.82f, 1.25f}, 5.0f, 2.2f, true},   // lightning
    {0.85f, {1.05f, 0.48f, 0.12f}, 6.0f, 2.0f, false},  // lava and flame
    {0.75f, {0.45f, 0.82f, 1.15f}, 4.5f, 1.5f, false},  // frost
    {0.85f, {0.35f, 0.95f, 0.30f}, 4.0f, 1.4f, false},  // poison
    {0.90f, {0.75f, 0.40f, 1.20f}, 5.0f, 1.8f, true},   // dark lightning
}};

constexpr glm::vec3 kWorldFxLift{0.0f, 1.0f, 0.0f};

void world_fx_draw_entry(std::vector<VfxInstance>& out, const WorldFxEntry& en, float age) {
    const WorldFxLook& look = kWorldFxLooks[en.style];
    const float p = std::clamp(age / look.lifetime, 0.0f, 1.0f);
    const float fade = std::sin(std::numbers::pi_v<float> * p);
    const glm::vec3 from = en.origin + kWorldFxLift;
    const glm::vec3 to = en.target + kWorldFxLift;
    const float spin = static_cast<float>(en.seed % 628u) * 0.01f;
    if (look.lightning) {
        const auto tick = static_cast<int64_t>(std::trunc(25.0f * (en.spawn_time + age)));
        vfx_jagged_bolt(out, from, to, en.seed, tick, 5, 0.22f, 0.06f, look.colour * fade);
    } else {
        // A flare flies from the attacker to the target over the first half of the lifetime.
        const glm::vec3 head = from + (to - from) * std::min(1.0f, 2.0f * p);
        push_vfx_flare_sprite(out, head, 0.3f + 0.2f * fade, 15.0f * p, look.colour * fade, spin + 3.0f * age);
    }
    push_vfx_flare_sprite(out, to, 0.25f + 0.45f * p, 15.0f * p, look.colour * fade, spin - 2.0f * age);
}

}  // namespace

uint8_t vfx_world_fx_style(std::string_view name) {
    for (const WorldFxName& n : kWorldFxNames)
        if (n.name.size() == name.size() && n.name == name) return n.style;
    return kWorldFxNoStyle;
}

float vfx_world_fx_lifetime(uint8_t style) {
    return style < kWorldFxLooks.size() ? kWorldFxLooks[style].lifetime : 0.0f;
}

void vfx_world_fx_spawn(std::vector<WorldFxEntry>& list, std::string_view name, glm::vec3 origin, glm::vec3 target,
                        float time) {
    const uint8_t style = vfx_world_fx_style(name);
    if (style == kWorldFxNoStyle || list.size() >= kWorldFxEntryMax) return;
    // The same seed as the sky map's monster effects.
    list.push_back({origin, target, time, vfx_aurvek_monster_fx_seed(time, origin), style});
}

void vfx_world_fx_draw(std::vector<WorldFxEntry>& list, std::vector<VfxInstance>& particles, float time) {
    const bool room = particles.size() + kWorldFxMinRoom <= kWorldFxParticleCap;
    std::erase_if(list, [&](const WorldFxEntry& en) {
        const float age = time - en.spawn_time;
        if (!std::isfinite(age) || age < -kWorldFxFutureLimit) return true;
        if (age < 0.0f) return false;
        if (!room) return !(age < kWorldFxWaitLimit);
        if (age > vfx_world_fx_lifetime(en.style)) return true;
        world_fx_draw_entry(particles, en, age);
        return false;
    });
}

std::optional<WorldFxLight> vfx_world_fx_light(const WorldFxEntry& en, float time) {
    const float age = time - en.spawn_time;
    if (en.style >= kWorldFxLooks.size() || !(age >= 0.0f) || age > kWorldFxLooks[en.style].lifetime)
        return std::nullopt;
    const WorldFxLook& look = kWorldFxLooks[en.style];
    const float fade = 1.0f - age / look.lifetime;
    return WorldFxLight{en.target + kWorldFxLift, -look.light_radius, look.colour, look.light_intensity * fade};
}

}  // namespace zo
