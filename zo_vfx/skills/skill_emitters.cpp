#include "zo_vfx/skills/skill_emitters.h"

namespace zo {
namespace {

const SkillEmitters kRealSkillEmitters{};
const SkillEmitters* g_skill_emitters = &kRealSkillEmitters;

}  // namespace

const SkillEmitters& skill_emitters() { return *g_skill_emitters; }

const SkillEmitters* skill_emitters_install(const SkillEmitters* table) {
    const SkillEmitters* previous = g_skill_emitters;
    g_skill_emitters = table ? table : &kRealSkillEmitters;
    return previous;
}

}  // namespace zo
