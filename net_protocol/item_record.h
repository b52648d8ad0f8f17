// One item instance as the server describes it. Only the leading fields are declared so far; the
// wire codec completes the record.
#pragma once

#include <cstdint>
#include <string>

namespace zo {

struct ItemRecord {
    std::string uid;        // unique key of this item instance
    int32_t aux_value = 0;
    int32_t type_id = 0;
    int32_t kind = 0;       // item group
};

}  // namespace zo
