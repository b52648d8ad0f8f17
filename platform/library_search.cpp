#include "platform/library_search.h"

#if defined(_WIN32)
#include <windows.h>

#include <system_error>
#endif

namespace zo {

Result<DynamicLibrary> load_library_outside_current_dir(const std::filesystem::path& path_or_name) {
#if defined(_WIN32)
    // The default directories are the application's folder, System32 and added folders; unlike
    // plain LoadLibraryW they leave out the current folder, also for the library's own imports.
    DWORD flags = LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
    std::filesystem::path target = path_or_name;
    if (path_or_name.has_parent_path()) {
        std::error_code ec;
        // The library's own folder is searched for its imports; that needs a fully qualified path.
        target = std::filesystem::absolute(path_or_name, ec);
        if (ec) target = path_or_name;
        flags |= LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR;
    }
    HMODULE h = LoadLibraryExW(target.c_str(), nullptr, flags);
    if (!h) return make_error("LoadLibraryExW failed with error " + std::to_string(GetLastError()));
    return DynamicLibrary{reinterpret_cast<void*>(h)};
#else
    // dlopen never searches the current folder for a name without a slash.
    return load_dynamic_library(path_or_name);
#endif
}

}  // namespace zo
