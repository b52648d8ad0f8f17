// The engine library's one export, and the steps it runs (testable without the process).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

#if defined(_WIN32)
#define ZO_ENGINE_EXPORT extern "C" __declspec(dllexport)
#else
#define ZO_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// 0 for a normal end, 1 for a fatal error.
ZO_ENGINE_EXPORT int32_t zo_engine_entry();

namespace zo {

inline constexpr std::string_view kCaptureOptionPrefix = "--capture-";

// Headless tool runs show no error box. Exact, case-sensitive whole-argument tests.
bool is_tool_mode_argument(std::string_view arg);
bool is_tool_mode(std::span<const std::string> args);

// The export's body: tool-mode test, crash hook, the run, and the fatal report of its error.
int32_t engine_entry(std::span<const std::string> args, const std::function<Status()>& run);

}  // namespace zo
