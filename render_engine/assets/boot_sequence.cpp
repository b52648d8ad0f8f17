// The boot sequence so far: it only carries the configuration into the engine state.
#include "render_engine/assets/boot_sequence.h"

namespace zo {

Result<std::unique_ptr<EngineState>> run_boot_sequence(BootSequenceInputs in) {
    auto state = std::make_unique<EngineState>();
    state->render_config = in.render_config;
    state->adapter_name = in.adapter_name;
    state->surface_format = in.surface_format;
    state->surface_view_format = in.surface_format_linear;
    return state;
}

}  // namespace zo
