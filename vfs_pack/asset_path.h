// The canonical asset path: forward slashes, no leading slash, ASCII letters in lower case,
// every other byte unchanged. Archives store paths this way and every lookup asks this way.
#pragma once

#include <string>
#include <string_view>

namespace zo {

std::string normalize_asset_path(std::string_view path);
// The same into `out`, keeping its storage: a lookup made every frame reuses one buffer instead of
// allocating. `path` must not view `out`.
void normalize_asset_path_into(std::string_view path, std::string& out);

}  // namespace zo
