// Settings file: not read yet; every caller falls back to the defaults.
#include "render_engine/app/settings/client_settings.h"

namespace zo {

Result<ClientSettingsConfig> load_client_settings() { return make_error("settings.json is not read yet"); }

}  // namespace zo
