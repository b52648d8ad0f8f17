// Seeds for moves_catalog_fuzz: the built-in document behind a 200 answer, a bare array with an
// array-form entry, a 404 answer and a deeply nested body.
#include <string>
#include <string_view>

#include "fuzz/seed_files.h"
#include "shader_ui/panels/zo_helper/catalog/moves_catalog.h"

namespace moves_catalog_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n";
    bool good = zo::fuzz::write_seed(dir, "builtin.http", ok + std::string(zo::moves_catalog_builtin_document()));
    good = zo::fuzz::write_seed(dir, "array.http",
                                ok + R"([{"code":"Arena","minLevel":0},["Varneth","Town",10,2000,false],["Selvak"]])") &&
           good;
    good = zo::fuzz::write_seed(dir, "not_found.http", std::string_view("HTTP/1.0 404 Not Found\r\n\r\n[]")) && good;
    good = zo::fuzz::write_seed(dir, "nested.http", ok + "{\"moves\":[{\"code\":\"A\",\"x\":[[[[[[]]]]]]}]}") && good;
    return good;
}

}  // namespace moves_catalog_fuzz_seeds

ZO_FUZZ_SEEDS(moves_catalog_fuzz, moves_catalog_fuzz_seeds::write_all)
