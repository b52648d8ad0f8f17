// Where the asset packs are.
#pragma once

#include <filesystem>
#include <optional>

#include "platform/result.h"

namespace zo {

// "packs" beside the program, else "dist/packs" two levels above it, else (development builds
// only, since a player launching from an untrusted folder would otherwise load whatever data lies
// there) "dist/packs" in the working directory. The error names every folder searched.
Result<std::filesystem::path> locate_packs_dir();

// The same search from a given program folder (none when the executable path cannot be read)
// and build kind.
Result<std::filesystem::path> locate_packs_dir_from(const std::optional<std::filesystem::path>& program_dir,
                                                    bool development_build);

// The running program's folder, none when the executable path cannot be read. Tests and tools may
// put another folder in its place (none restores the executable's).
std::optional<std::filesystem::path> program_dir();
void set_program_dir_override(std::optional<std::filesystem::path> dir);

}  // namespace zo
