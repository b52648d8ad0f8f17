#include "render_engine/capture/headless_bootstrap.h"

namespace zo {

// The GPU layer and the boot sequence are not built yet.
Result<std::unique_ptr<EngineState>> bootstrap_headless_engine(const HeadlessBootstrapRequest& request) {
    (void)request;
    return make_error("The headless engine is not available in this build");
}

}  // namespace zo
