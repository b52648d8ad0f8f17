// A text's bytes, for the byte-span interfaces (hashes, file and socket writes).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace zo {

inline std::span<const uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

}  // namespace zo
