// A stand-in for the engine library in launcher tests. Its export returns the status in
// ZO_STUB_ENGINE_STATUS (default 0); ZO_STUB_ENGINE_READY names a file it creates on entry and
// ZO_STUB_ENGINE_HOLD_MS keeps it running that long. Built without ZO_STUB_EXPORT it lacks the export.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#if defined(_WIN32)
#define STUB_EXPORT extern "C" __declspec(dllexport)
#else
#define STUB_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#if defined(ZO_STUB_EXPORT)
STUB_EXPORT int32_t zo_engine_entry() {
    if (const char* ready = std::getenv("ZO_STUB_ENGINE_READY"); ready && *ready) {
        if (FILE* f = std::fopen(ready, "wb")) std::fclose(f);
    }
    if (const char* hold = std::getenv("ZO_STUB_ENGINE_HOLD_MS"); hold && *hold) {
        std::this_thread::sleep_for(std::chrono::milliseconds(std::strtol(hold, nullptr, 10)));
    }
    const char* status = std::getenv("ZO_STUB_ENGINE_STATUS");
    return status ? static_cast<int32_t>(std::strtol(status, nullptr, 10)) : 0;
}
#else
STUB_EXPORT int32_t zo_engine_something_else() { return 0; }
#endif
