// Seeds for version_record_fuzz: a plain record, one behind two byte-order marks with padding,
// a numeric version and a record with trailing text.
#include <string_view>

#include "fuzz/seed_files.h"

namespace version_record_fuzz_seeds {

bool write_all(const std::filesystem::path& dir) {
    bool ok = zo::fuzz::write_seed(dir, "plain.json", std::string_view(R"({"version":"1.9.4"})"));
    ok = zo::fuzz::write_seed(dir, "bom.json", std::string_view("\xEF\xBB\xBF\xEF\xBB\xBF{ \"version\" : \" 2.0.1 \" }\n")) && ok;
    ok = zo::fuzz::write_seed(dir, "numeric.json", std::string_view(R"({"version":2.01,"build":[1,{"a":null}]})")) && ok;
    ok = zo::fuzz::write_seed(dir, "trailing.json", std::string_view(R"({"version":"2"} x)")) && ok;
    return ok;
}

}  // namespace version_record_fuzz_seeds

ZO_FUZZ_SEEDS(version_record_fuzz, version_record_fuzz_seeds::write_all)
