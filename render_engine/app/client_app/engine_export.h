// The engine library's one export.
#pragma once

#include <cstdint>

#if defined(_WIN32)
#define ZO_ENGINE_EXPORT extern "C" __declspec(dllexport)
#else
#define ZO_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

// 0 for a normal end, 1 for a fatal error.
ZO_ENGINE_EXPORT int32_t zo_engine_entry();
