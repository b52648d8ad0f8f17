// The launcher: loads the engine library beside itself and calls its one export.
#include <cstdint>
#include <cstdio>

#include "platform/dynamic_library.h"
#include "platform/environment.h"

namespace {
constexpr int kExitLibraryNotLoadable = 101;
constexpr int kExitExportMissing = 102;
}  // namespace

int main(int argc, char** argv) {
    zo::set_process_arguments(argc, argv);
    const std::string file = zo::shared_library_file_name("zo_engine");
    auto lib = zo::load_dynamic_library(zo::executable_dir() / file);
    if (!lib) lib = zo::load_dynamic_library(file);
    if (!lib) {
        std::fprintf(stderr, "[ZoClient] %s\n", lib.error().message.c_str());
        return kExitLibraryNotLoadable;
    }
    using EntryFn = int32_t (*)();
    auto entry = reinterpret_cast<EntryFn>(zo::find_library_symbol(*lib, "zo_engine_entry"));
    if (!entry) return kExitExportMissing;
    return entry() & 0xFF;
}
