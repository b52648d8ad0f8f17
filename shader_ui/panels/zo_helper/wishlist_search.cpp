#include "shader_ui/panels/zo_helper/wishlist_search.h"

namespace zo {

std::vector<int32_t> helper_wishlist_search(std::string_view text) {
    (void)text;
    return {};
}

}  // namespace zo
