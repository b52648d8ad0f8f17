// Loading a shared library at run time and finding a symbol in it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/result.h"

namespace zo {

struct DynamicLibrary {
    void* handle = nullptr;
};

// A path with a folder loads that file; a bare name goes through the system's search order.
Result<DynamicLibrary> load_dynamic_library(const std::filesystem::path& path_or_name);
void* find_library_symbol(const DynamicLibrary& library, const char* name);
void unload_dynamic_library(DynamicLibrary& library);

// File name of a shared library for this OS: "zo_engine" -> "libzo_engine.so" / "zo_engine.dll".
std::string shared_library_file_name(const std::string& base);

}  // namespace zo
