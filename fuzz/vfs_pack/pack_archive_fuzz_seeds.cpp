// Seed archives of pack_archive_fuzz: small packs of every compression, an empty one, one with the TOC first and damaged variants.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/seed_files.h"
#include "vfs_pack/pack_writer.h"

namespace pack_archive_fuzz_seeds {

using namespace zo;

std::vector<uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

PackSource src(std::string path, std::vector<uint8_t> data, uint32_t flags) {
    PackSource s;
    s.path = std::move(path);
    s.data = std::move(data);
    s.flags = flags;
    return s;
}

bool write_all(const std::filesystem::path& dir) {
    const auto& key = active_pack_key();
    if (!key) {
        std::fprintf(stderr, "pack_archive seeds: %s\n", key.error().message.c_str());
        return false;
    }

    std::string repeated;
    for (int i = 0; i < 40; ++i) repeated += "shaders/ui/panel.wgsl ";
    const std::vector<PackSource> mixed{
        src("shaders/ui/panel.wgsl", text(repeated), 0), src("characters/catalog.json", text(repeated), 1),
        src("maps/town/town.oxmap", text(repeated), 2), src("ui/empty.png", {}, 0), src("flags/three.bin", text("xyz"), 3),
        src("flags/four.bin", text("four"), 4)};

    struct Seed {
        const char* name;
        std::vector<PackSource> sources;
        PackAssembly options;
    };
    std::vector<Seed> seeds;
    seeds.push_back({"mixed", mixed, {}});
    seeds.push_back({"empty", {}, {}});
    seeds.push_back({"single_lz4", {src("a/b.bin", text(repeated), 1)}, {}});
    seeds.push_back({"single_deflate", {src("a/b.bin", text(repeated), 2)}, {}});
    PackAssembly toc_first;
    toc_first.toc_first = true;
    seeds.push_back({"toc_first", mixed, toc_first});
    PackAssembly dup;
    dup.edit_toc = [](std::vector<PackEntry>& es) { es.push_back(es.front()); };
    seeds.push_back({"duplicate", mixed, dup});
    PackAssembly bad_sizes;
    bad_sizes.edit_toc = [](std::vector<PackEntry>& es) {
        for (auto& e : es) e.uncompressed_len += 1;
    };
    seeds.push_back({"bad_sizes", mixed, bad_sizes});

    for (const auto& s : seeds) {
        auto bytes = build_pack(*key, s.sources, s.options);
        if (!bytes) {
            std::fprintf(stderr, "%s: %s\n", s.name, bytes.error().message.c_str());
            return false;
        }
        if (auto ok = write_pack_file(dir / (std::string(s.name) + ".zpak"), *bytes); !ok) {
            std::fprintf(stderr, "%s: %s\n", s.name, ok.error().message.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace pack_archive_fuzz_seeds

ZO_FUZZ_SEEDS(pack_archive_fuzz, pack_archive_fuzz_seeds::write_all)
