// A world with a small hand-made skills and buffs catalog for the HUD tests, and quad queries.
#pragma once

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ox_formats/skills_catalog.h"
#include "shader_ui/ui_draw_list.h"
#include "world_sim/world_state.h"

namespace zo::test {

inline OxSkillDef hud_skill(uint16_t id, std::string code, std::string kind, uint32_t cooldown_ms = 1000) {
    OxSkillDef d;
    d.skillId = id;
    d.codeName = std::move(code);
    d.displayName = d.codeName + " strike";
    d.skillKind = std::move(kind);
    d.element = "fire";
    d.cooldownMs = cooldown_ms;
    d.manaCost = 10;
    d.description = "A skill used by the tests.";
    return d;
}

inline OxBuffDef hud_buff(uint16_t id, std::string code, bool debuff) {
    OxBuffDef b;
    b.buffId = id;
    b.codeName = std::move(code);
    b.displayName = b.codeName + " aura";
    b.isDebuff = debuff;
    b.description = "Catalog text of " + b.codeName + ".";
    return b;
}

// Skills: 11 Slash (physical, 1 s), 12 Bolt (MagicBolt), 13 Haste (support, buff 81), 14 Hex (CurseDebuff),
// 15 Quick (cooldown 0). Buffs: 1 Might, 6 Quiver, 55 Venom (debuff).
inline std::unique_ptr<WorldState> hud_world() {
    auto world = std::make_unique<WorldState>();
    OxSkillsCatalog c;
    c.skills = {hud_skill(11, "Slash", "Melee"), hud_skill(12, "Bolt", "MagicBolt"), hud_skill(13, "Haste", "BuffAura"),
                hud_skill(14, "Hex", "CurseDebuff"), hud_skill(15, "Quick", "Melee", 0)};
    c.skills[2].buffEffectId = 81;
    c.buffs = {hud_buff(1, "Might", false), hud_buff(6, "Quiver", false), hud_buff(55, "Venom", true)};
    skills_catalog_build_indexes(c);
    world->hero.skills.catalog = std::move(c);
    world->hero.mp = 100.0f;
    return world;
}

inline bool finite_quad(const UiQuad& q) {
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(q.rect[i]) || !std::isfinite(q.color[i]) || !std::isfinite(q.shader_params[i]) ||
            !std::isfinite(q.geom_params[i]))
            return false;
    return true;
}

// Quads of the procedural widget mode whose variant (p1) and first parameter match.
inline size_t count_widget(const std::vector<UiQuad>& quads, float variant, float p0) {
    return static_cast<size_t>(std::count_if(quads.begin(), quads.end(), [&](const UiQuad& q) {
        return q.geom_params.w == 18.0f && q.shader_params.y == variant && q.shader_params.x == p0;
    }));
}

}  // namespace zo::test
