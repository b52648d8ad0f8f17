#include "render_engine/assets/packs_dir.h"

#include "platform/environment.h"
#include "vfs_pack/path_quote.h"

#include <string>
#include <system_error>

namespace zo {

namespace {
constexpr const char* kPacksDirNotFound = "Could not locate encrypted asset archive directory `packs/*.zpak`!";
}

Result<std::filesystem::path> locate_packs_dir() {
    const std::filesystem::path exe = executable_dir();
    const std::filesystem::path candidates[] = {exe / "packs", exe.parent_path().parent_path() / "dist" / "packs",
                                                std::filesystem::path("dist") / "packs"};
    std::string searched;
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::is_directory(c, ec)) return c;
        // Where the user should put the packs: the folders as absolute paths.
        const auto shown = std::filesystem::absolute(c, ec);
        if (!searched.empty()) searched += ", ";
        searched += quote_path(ec ? c : shown.lexically_normal());
    }
    return std::unexpected(Error{std::string(kPacksDirNotFound), {"searched " + searched}});
}

}  // namespace zo
