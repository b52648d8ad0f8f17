// Writes the seed inputs of update_manifest_fuzz: manifests and installed records in object and
// array form, the installed records made by the client's own writer.
#include "fuzz/seed_files.h"
#include "render_engine/app/auto_updater/update_manifest.h"

namespace update_manifest_fuzz_seeds {

bool write_all(const std::filesystem::path& out) {
    using zo::fuzz::write_seed;
    bool ok = true;
    ok &= write_seed(out, "manifest_minimal.json", std::string_view(R"({"schemaVersion":"1","generatedUnixMs":5,"files":[]})"));
    ok &= write_seed(out, "manifest_full.json", std::string_view(
        R"({"schemaVersion":"1","clientVersion":"2.1.0","generatedUnixMs":1700000000000,"files":[)"
        R"({"path":"packs\\01_shaders_ui.zpak","size":70000,"blake3":"AF1349B9F5F9A1A6A0404DEA36DCC9499BCB25C9ADC112B7CC9A93CAE41F3262"},)"
        R"(["version.json",12,"af1349b9f5f9a1a6a0404dea36dcc9499bcb25c9adc112b7cc9a93cae41f3262"],)"
        R"({"path":"../x","size":1,"blake3":"00","extra":{"n":[1,2,{"d":null}]}}]})"));
    ok &= write_seed(out, "manifest_array.json", std::string_view(R"(["1","v",9,[["a",1,"b"]]])"));
    zo::InstalledManifestRecord record;
    record.generatedUnixMs = 1700000000000;
    record.trackedPaths = {"packs/01_shaders_ui.zpak", "version.json"};
    record.cachedHashes = {{"packs/01_shaders_ui.zpak", 70000, ~static_cast<unsigned __int128>(0), "af13"}};
    ok &= write_seed(out, "installed.json", std::string_view(zo::installed_manifest_to_json(record)));
    ok &= write_seed(out, "installed_empty.json", std::string_view(zo::installed_manifest_to_json({})));
    ok &= write_seed(out, "installed_array.json", std::string_view(R"([3,["a"],[["a",1,2,"h"]]])"));
    ok &= write_seed(out, "cached_hash.json", std::string_view(R"({"path":"a","size":1,"mtimeUnixNs":18446744073709551616,"blake3":"x"})"));
    return ok;
}

}  // namespace update_manifest_fuzz_seeds

ZO_FUZZ_SEEDS(update_manifest_fuzz, update_manifest_fuzz_seeds::write_all)
