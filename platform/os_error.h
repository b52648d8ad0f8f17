// Errors from errno codes, for the platform layer's own sources.
#pragma once

#include <string>
#include <string_view>
#include <system_error>

#include "platform/result.h"

namespace zo {

inline std::string errno_text(int err) { return std::generic_category().message(err); }

// The system's text for `err`, with `err` as the error's code.
inline std::unexpected<Error> os_error(int err) { return make_error(errno_text(err), err); }

// "what: text", for a call whose name tells more than the code alone.
inline std::unexpected<Error> os_error(std::string_view what, int err) {
    return make_error(std::string(what) + ": " + errno_text(err), err);
}

}  // namespace zo
