// Writes the seed inputs of pack_delta_fuzz into the folder given as the only argument: new
// archives related to the fixed old one (unchanged, edited, reordered, with a second name for one
// payload, empty), each once with its stored TOC and once with its plaintext TOC for the target to
// seal, plus a few with a wrong manifest size.
#include <functional>
#include <string>
#include <vector>

#include "fuzz/seed_files.h"
#include "fuzz/vfs_pack/pack_delta_fuzz_input.h"

using namespace zo;
using zo::fuzz::delta_fuzz_input;
using zo::fuzz::delta_fuzz_source;
using zo::fuzz::write_seed;

namespace pack_delta_fuzz_seeds {

struct Built {
    std::vector<uint8_t> archive;
    std::vector<uint8_t> plain_toc;  // the laid-out TOC before compression and enciphering
};

bool build(const std::vector<PackSource>& sources, const std::function<void(std::vector<PackEntry>&)>& edit, Built& out) {
    const auto& key = active_pack_key();
    if (!key) return false;
    PackAssembly options;
    std::vector<PackEntry> laid_out;
    options.edit_toc = [&](std::vector<PackEntry>& es) {
        if (edit) edit(es);
        laid_out = es;
    };
    auto bytes = build_pack(*key, sources, options);
    if (!bytes) return false;
    auto plain = serialize_pack_toc(laid_out);
    if (!plain) return false;
    out.archive = std::move(*bytes);
    out.plain_toc = std::move(*plain);
    return true;
}

bool write_all(const std::filesystem::path& dir) {
    const auto old = fuzz::delta_fuzz_old_sources();
    auto edited = old;
    edited[0].data[10] ^= 1;  // a new payload before the island
    edited[2].data[0] ^= 1;   // and after it
    edited.push_back(delta_fuzz_source("d/added.bin", 1234, 9, 0));
    auto reordered = old;
    std::swap(reordered[1], reordered[5]);
    const std::vector<PackSource> empty_payloads = {delta_fuzz_source("e/one.bin", 0, 1, 0)};

    struct Case {
        const char* name;
        std::vector<PackSource> sources;
        std::function<void(std::vector<PackEntry>&)> edit;
    };
    const Case cases[] = {
        {"same", old, nullptr},
        {"edited", edited, nullptr},
        {"reordered", reordered, nullptr},
        {"alias", old, [](std::vector<PackEntry>& es) {
             es.push_back(es[0]);
             es.back().path = "a/alias.bin";
         }},
        {"empty", {}, nullptr},
        {"no_payload", empty_payloads, nullptr},
    };
    bool ok = true;
    for (const auto& c : cases) {
        Built b;
        if (!build(c.sources, c.edit, b)) return false;
        const auto header = std::span<const uint8_t>(b.archive).first(kPackHeaderSize);
        auto parsed = parse_pack_header(header);
        if (!parsed) return false;
        const auto stored = std::span<const uint8_t>(b.archive).subspan(parsed->toc_offset, parsed->toc_stored_len);
        const std::string name = c.name;
        ok &= write_seed(dir, name + "_stored.bin", delta_fuzz_input(0, 0, header, stored));
        ok &= write_seed(dir, name + "_plain.bin", delta_fuzz_input(1, 0, header, b.plain_toc));
        if (name == "edited") ok &= write_seed(dir, "edited_bad_manifest.bin", delta_fuzz_input(0, 1, header, stored));
    }
    return ok;
}

}  // namespace pack_delta_fuzz_seeds

ZO_FUZZ_SEEDS(pack_delta_fuzz, pack_delta_fuzz_seeds::write_all)
