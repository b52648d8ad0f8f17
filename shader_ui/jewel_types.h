// The item types that are jewels: applied by dropping them on another item.
#pragma once

#include <cstdint>

namespace zo {

inline bool is_jewel_type(int32_t type_id) {
    switch (type_id) {
    case 2002: case 2003: case 2004: case 2008: case 2009: case 2010: case 2039: return true;
    default: return false;
    }
}

}  // namespace zo
