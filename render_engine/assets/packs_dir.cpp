#include "render_engine/assets/packs_dir.h"

#include "platform/environment.h"

namespace zo {

namespace {
constexpr const char* kPacksDirNotFound = "Could not locate encrypted asset archive directory `packs/*.zpak`!";
}

Result<std::filesystem::path> locate_packs_dir() {
    const std::filesystem::path exe = executable_dir();
    const std::filesystem::path candidates[] = {exe / "packs", exe.parent_path().parent_path() / "dist" / "packs",
                                                std::filesystem::path("dist") / "packs"};
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(c, ec)) return c;
    }
    return make_error(kPacksDirNotFound);
}

}  // namespace zo
