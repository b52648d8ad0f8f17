#include "platform/library_search.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace zo {

Result<DynamicLibrary> load_library_outside_current_dir(const std::filesystem::path& path_or_name) {
#if defined(_WIN32)
    if (path_or_name.has_parent_path()) return load_dynamic_library(path_or_name);
    // The default directories are the application's folder, System32 and added folders; unlike
    // plain LoadLibraryW they leave out the current folder.
    HMODULE h = LoadLibraryExW(path_or_name.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (!h) return make_error("LoadLibraryExW failed with error " + std::to_string(GetLastError()));
    return DynamicLibrary{reinterpret_cast<void*>(h)};
#else
    // dlopen never searches the current folder for a name without a slash.
    return load_dynamic_library(path_or_name);
#endif
}

}  // namespace zo
