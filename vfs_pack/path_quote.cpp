#include "vfs_pack/path_quote.h"

#include <cstdint>

#include <fmt/format.h>

#include "platform/utf8.h"

namespace zo {

std::string quote_path(const std::filesystem::path& path) {
#if defined(_WIN32)
    const auto u8 = path.u8string();
    return quote_path_bytes(std::string_view(reinterpret_cast<const char*>(u8.data()), u8.size()));
#else
    return quote_path_bytes(path.native());
#endif
}

std::string quote_path_bytes(std::string_view path) {
    // Bytes that are not UTF-8 are shown as \xNN so the message stays valid text.
    std::string out;
    out.reserve(path.size() + 2);
    out += '"';
    for (size_t i = 0; i < path.size();) {
        const uint8_t c = static_cast<uint8_t>(path[i]);
        if (c >= 0x80) {
            const size_t len = utf8_char_length(path, i);
            if (len > 0) {
                out.append(path.substr(i, len));
                i += len;
            } else {
                out += fmt::format("\\x{:02x}", c);
                ++i;
            }
            continue;
        }
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\0': out += "\\0"; break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += fmt::format("\\u{{{:x}}}", c);
                } else {
                    out += static_cast<char>(c);
                }
        }
        ++i;
    }
    out += '"';
    return out;
}

}  // namespace zo
