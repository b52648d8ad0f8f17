// UTF-8 checks for text that comes from outside (arguments, environment, files, the server).
#pragma once

#include <string_view>

// is_valid_utf8 comes from the settings reader, the lowest module that needs it.
#include "render_engine/app/settings/settings_json.h"

namespace zo {

// Removes leading and trailing Unicode White_Space; bytes that are not well-formed UTF-8 count as
// text and are never cut apart.
std::string_view trim_unicode_white_space(std::string_view text);

}  // namespace zo
