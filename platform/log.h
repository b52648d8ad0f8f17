// Tagged lines on standard error: "[Tag] text". Never pass secrets here.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace zo {

void log_line(std::string_view tag, std::string_view text);

// Tests capture log lines; passing an empty function restores standard error.
using LogSink = std::function<void(std::string_view line)>;
void set_log_sink(LogSink sink);

}  // namespace zo
