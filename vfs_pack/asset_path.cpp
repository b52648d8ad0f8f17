#include "vfs_pack/asset_path.h"

namespace zo {

std::string normalize_asset_path(std::string_view path) {
    std::string out;
    normalize_asset_path_into(path, out);
    return out;
}

void normalize_asset_path_into(std::string_view path, std::string& out) {
    const size_t first = path.find_first_not_of("/\\");
    path.remove_prefix(first == std::string_view::npos ? path.size() : first);
    out.assign(path);
    for (char& c : out) {
        if (c == '\\') c = '/';
        else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
    }
}

}  // namespace zo
