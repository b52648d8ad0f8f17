#include "zo_vfx/auras/aura_emitter_table.h"

namespace zo {
namespace {

const AuraEmitters kRealAuraEmitters{};
const AuraEmitters* g_aura_emitters = &kRealAuraEmitters;

}  // namespace

const AuraEmitters& aura_emitters() { return *g_aura_emitters; }

const AuraEmitters* aura_emitters_install(const AuraEmitters* table) {
    const AuraEmitters* previous = g_aura_emitters;
    g_aura_emitters = table ? table : &kRealAuraEmitters;
    return previous;
}

}  // namespace zo
