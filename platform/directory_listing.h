// One pass over the entries of a folder that goes on past an entry the system cannot read.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include "platform/result.h"

namespace zo {

// A listing step gives the next entry's path, nullopt at the end, or an error for an entry the
// system could not read; the listing can be stepped on after an error.
using DirectoryStep = Result<std::optional<std::filesystem::path>>;

struct DirectoryListing {
    std::filesystem::path dir;
    std::function<DirectoryStep()> next;  // tests give a scripted one
};

// Entries come in the system's order, "." and ".." left out. A read error that repeats with no
// entry in between ends the listing, so a broken folder cannot keep a caller looping.
Result<DirectoryListing> open_directory_listing(const std::filesystem::path& dir);

}  // namespace zo
