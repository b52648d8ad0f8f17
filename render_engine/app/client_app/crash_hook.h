// The engine's fatal reports: the crash hook for internal faults, crash.txt and the error box.
#pragma once

#include <string>
#include <string_view>

#include "platform/fault.h"

namespace zo {

inline constexpr std::string_view kCrashReportFile = "crash.txt";
inline constexpr std::string_view kPanicReportHead = "VardoZo Engine Panic:\n\n";
inline constexpr std::string_view kFatalReportHead = "[VARDOZO ENGINE FATAL]\n\n";
inline constexpr std::string_view kCrashBoxCaption = "VardoZo \u2014 Engine Crash";
inline constexpr std::string_view kLaunchErrorBoxCaption = "VardoZo \u2014 Launch Error";

// Routes every internal fault of the process (raised faults and std::terminate) to crash_hook,
// and reports hardware faults and aborts (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) to crash.txt
// and standard error from their signal handlers, with no box. The tool-mode flag is kept by
// value; installing again replaces it.
void install_crash_hook(bool tool_mode);

// Writes the report, shows the crash box outside tool mode, then returns; the caller ends the
// process. The first fault to arrive wins: a second faulting thread waits until the process ends.
void crash_hook(const FaultReport& report);

// Replaces crash.txt in the current folder with the text (failures ignored), then writes the text
// and a line break to standard error.
void write_crash_report(std::string_view text);

// A modal error box; text after an embedded NUL is not shown.
void show_error_box(std::string_view caption, std::string_view text);

}  // namespace zo
