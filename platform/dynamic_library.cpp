#include "platform/dynamic_library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace zo {

Result<DynamicLibrary> load_dynamic_library(const std::filesystem::path& path_or_name) {
#if defined(_WIN32)
    HMODULE h = LoadLibraryW(path_or_name.c_str());
    if (!h) return make_error("LoadLibrary failed with error " + std::to_string(GetLastError()));
    return DynamicLibrary{reinterpret_cast<void*>(h)};
#else
    void* h = dlopen(path_or_name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        return make_error(why ? why : "dlopen failed");
    }
    return DynamicLibrary{h};
#endif
}

void* find_library_symbol(const DynamicLibrary& library, const char* name) {
    if (!library.handle) return nullptr;
#if defined(_WIN32)
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library.handle), name));
#else
    return dlsym(library.handle, name);
#endif
}

void unload_dynamic_library(DynamicLibrary& library) {
    if (!library.handle) return;
#if defined(_WIN32)
    FreeLibrary(static_cast<HMODULE>(library.handle));
#else
    dlclose(library.handle);
#endif
    library.handle = nullptr;
}

std::string shared_library_file_name(const std::string& base) {
#if defined(_WIN32)
    return base + ".dll";
#else
    return "lib" + base + ".so";
#endif
}

}  // namespace zo
