#include "render_engine/app/client_app/engine_export.h"

ZO_ENGINE_EXPORT int32_t zo_engine_entry() {
    return 0;
}
