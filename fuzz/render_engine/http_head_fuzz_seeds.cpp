// Writes the seed inputs of http_head_fuzz: one byte choosing how many split sizes follow, the
// sizes, then a response head as servers send them.
#include <string>

#include "fuzz/seed_files.h"

namespace http_head_fuzz_seeds {

std::string seed(std::string_view splits, std::string_view head) {
    std::string out(1, static_cast<char>(splits.size()));
    out += splits;
    out += head;
    return out;
}

bool write_all(const std::filesystem::path& out) {
    using zo::fuzz::write_seed;
    bool ok = true;
    ok &= write_seed(out, "ranged", seed(std::string_view("\x05\x00\x30", 3), "HTTP/1.1 206 Partial Content\r\nContent-Length: 5\r\n\r\nhello"));
    ok &= write_seed(out, "close", seed("\x01", "HTTP/1.0 200 OK\r\nConnection: Keep-Alive, Close\r\n\r\n"));
    ok &= write_seed(out, "spaces", seed("", "HTTP/1.1 +200 OK\r\nCONTENT-LENGTH:  42 \r\nX\r\n\r\n"));
    ok &= write_seed(out, "malformed", seed("\x02\x02", "HTTP/1.1 2x0 OK\r\n\r\n"));
    ok &= write_seed(out, "empty_line", seed(std::string_view("\x00", 1), "\r\nHTTP/1.1 200 OK\r\n\r\n"));
    return ok;
}

}  // namespace http_head_fuzz_seeds

ZO_FUZZ_SEEDS(http_head_fuzz, http_head_fuzz_seeds::write_all)
