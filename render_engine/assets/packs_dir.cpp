#include "render_engine/assets/packs_dir.h"

#include "platform/environment.h"
#include "render_engine/app/client_app/engine_run.h"
#include "vfs_pack/path_quote.h"

#include <mutex>
#include <string>
#include <system_error>
#include <vector>

namespace zo {

namespace {
constexpr const char* kPacksDirNotFound = "Could not locate encrypted asset archive directory `packs/*.zpak`!";
}

namespace {
std::mutex g_program_dir_mutex;
std::optional<std::filesystem::path> g_program_dir_override;  // under the mutex
}  // namespace

void set_program_dir_override(std::optional<std::filesystem::path> dir) {
    std::lock_guard lock(g_program_dir_mutex);
    g_program_dir_override = std::move(dir);
}

std::optional<std::filesystem::path> program_dir() {
    {
        std::lock_guard lock(g_program_dir_mutex);
        if (g_program_dir_override) return g_program_dir_override;
    }
    const std::filesystem::path exe = executable_path();
    if (exe.empty()) return std::nullopt;
    return exe.parent_path();
}

Result<std::filesystem::path> locate_packs_dir_from(const std::optional<std::filesystem::path>& program_dir,
                                                    bool development_build) {
    std::vector<std::filesystem::path> candidates;
    if (program_dir) {
        candidates.push_back(*program_dir / "packs");
        candidates.push_back(*program_dir / ".." / ".." / "dist" / "packs");
    }
    if (development_build) candidates.push_back(std::filesystem::path("dist") / "packs");
    std::string searched;
    for (const auto& c : candidates) {
        std::error_code ec;
        if (std::filesystem::exists(c, ec)) return c;
        // Where the user should put the packs: the folders as absolute paths.
        const auto shown = std::filesystem::absolute(c, ec);
        if (!searched.empty()) searched += ", ";
        searched += quote_path(ec ? c : shown.lexically_normal());
    }
    if (searched.empty()) return std::unexpected(Error{std::string(kPacksDirNotFound), {}});
    return std::unexpected(Error{std::string(kPacksDirNotFound), {"searched " + searched}});
}

Result<std::filesystem::path> locate_packs_dir() { return locate_packs_dir_from(program_dir(), kDevelopmentBuild); }

}  // namespace zo
