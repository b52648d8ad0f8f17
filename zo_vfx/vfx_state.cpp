#include "zo_vfx/vfx_state.h"

namespace zo {

VfxParticlePool vfx_particle_pool_new() { return {}; }

AurvekFxState aurvek_fx_state_new() { return {}; }

}  // namespace zo
