// zpak: the development tool that makes .zpak archives from a folder, and lists, extracts and
// verifies them. Not part of the client.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/file_io.h"
#include "vfs_pack/asset_path.h"
#include "vfs_pack/pack_archive.h"
#include "vfs_pack/pack_writer.h"

namespace fs = std::filesystem;
using namespace zo;

namespace {

struct CompressionRule {
    std::string pattern;  // glob over the canonical path: '*' any bytes (slashes too), '?' one byte
    PackCompression compression = PackCompression::stored;
};

bool glob_match(std::string_view pattern, std::string_view text) {
    size_t p = 0, t = 0, star = std::string_view::npos, resume = 0;
    while (t < text.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

// An archive path is written below the output folder only when it is plainly relative: no
// absolute form, no empty, "." or ".." segment, no backslash and no NUL.
bool safe_relative_path(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view seg = path.substr(start, end - start);
        if (seg.empty() || seg == "." || seg == "..") return false;
        start = end + 1;
    }
    return true;
}

int fail(const std::string& text) {
    std::fprintf(stderr, "zpak: %s\n", text.c_str());
    return 1;
}

Result<PackArchive> open_or_report(const fs::path& path) {
    auto archive = open_pack_archive(path);
    if (!archive) std::fprintf(stderr, "zpak: %s\n", error_text(archive.error()).c_str());
    return archive;
}

std::vector<const PackEntry*> sorted_entries(const PackArchive& archive) {
    std::vector<const PackEntry*> out;
    for (const auto& [path, e] : archive.entries) out.push_back(&e);
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->path < b->path; });
    return out;
}

int run_build(const fs::path& folder, const fs::path& output, PackCompression fallback,
              const std::vector<CompressionRule>& rules, int level) {
    std::error_code ec;
    std::map<std::string, fs::path> files;  // canonical path -> source file, sorted
    fs::recursive_directory_iterator it(folder, fs::directory_options::none, ec);
    if (ec) return fail(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
    for (; it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) return fail(fmt::format("cannot list {}: {}", folder.string(), ec.message()));
        if (!it->is_regular_file(ec)) continue;
        const std::string canonical = normalize_asset_path(fs::relative(it->path(), folder).generic_string());
        auto [pos, fresh] = files.emplace(canonical, it->path());
        if (!fresh) {
            return fail(fmt::format("{} and {} both become '{}'", pos->second.string(), it->path().string(), canonical));
        }
    }
    std::vector<StagedPackEntry> staged;
    const auto key = active_pack_key();
    if (!key) return fail(error_text(key.error()));
    for (const auto& [canonical, file] : files) {
        auto bytes = read_file_bytes(file);
        if (!bytes) return fail(fmt::format("cannot read {}: {}", file.string(), error_text(bytes.error())));
        PackSource src;
        src.path = canonical;
        src.data = std::move(*bytes);
        PackCompression c = fallback;
        for (const auto& r : rules) {
            if (glob_match(r.pattern, canonical)) c = r.compression;
        }
        src.flags = static_cast<uint32_t>(c);
        auto e = stage_pack_entry(*key, src, level);
        if (!e) return fail(error_text(e.error()));
        staged.push_back(std::move(*e));
    }
    const size_t count = staged.size();
    auto archive = assemble_pack(*key, std::move(staged));
    if (!archive) return fail(error_text(archive.error()));
    if (auto ok = write_pack_file(output, *archive); !ok) {
        return fail(fmt::format("cannot write {}: {}", output.string(), error_text(ok.error())));
    }
    std::printf("%s: %zu entries, %zu bytes\n", output.string().c_str(), count, archive->size());
    return 0;
}

int run_list(const fs::path& path) {
    auto archive = open_or_report(path);
    if (!archive) return 1;
    for (const PackEntry* e : sorted_entries(*archive)) {
        std::printf("%-7s %12llu %12llu %12llu  %s\n", std::string(pack_compression_name(e->flags)).c_str(),
                    static_cast<unsigned long long>(e->uncompressed_len), static_cast<unsigned long long>(e->stored_len),
                    static_cast<unsigned long long>(e->offset), e->path.c_str());
    }
    return 0;
}

int run_verify(const fs::path& path) {
    auto archive = open_or_report(path);
    if (!archive) return 1;
    size_t bad = 0;
    for (const PackEntry* e : sorted_entries(*archive)) {
        auto r = read_pack_entry(*archive, e->path);
        if (!r) {
            ++bad;
            std::printf("FAIL %s\n", error_text(r.error()).c_str());
        }
    }
    std::printf("%s: %zu entries, %zu failed\n", archive->name.c_str(), archive->entries.size(), bad);
    return bad == 0 ? 0 : 1;
}

int run_extract(const fs::path& path, const fs::path& out_dir, const std::vector<std::string>& only) {
    auto archive = open_or_report(path);
    if (!archive) return 1;
    std::vector<std::string> wanted;
    if (only.empty()) {
        for (const PackEntry* e : sorted_entries(*archive)) wanted.push_back(e->path);
    } else {
        for (const auto& p : only) wanted.push_back(normalize_asset_path(p));
    }
    int status = 0;
    for (const auto& p : wanted) {
        if (!safe_relative_path(p)) {
            status = fail(fmt::format("refusing to extract '{}': not a plain relative path", p));
            continue;
        }
        auto r = read_pack_entry(*archive, p);
        if (!r) {
            status = fail(error_text(r.error()));
            continue;
        }
        if (!*r) {
            status = fail(fmt::format("no entry '{}'", p));
            continue;
        }
        const fs::path target = out_dir / fs::path(p);
        std::error_code ec;
        fs::create_directories(target.parent_path(), ec);
        if (ec) return fail(fmt::format("cannot create {}: {}", target.parent_path().string(), ec.message()));
        if (auto ok = write_file_atomic(target, **r); !ok) {
            return fail(fmt::format("cannot write {}: {}", target.string(), error_text(ok.error())));
        }
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Builds, lists, extracts and verifies .zpak archives"};
    app.require_subcommand(1);

    auto* build = app.add_subcommand("build", "Pack every file below a folder into one archive");
    std::string folder, output, default_codec = "lz4";
    std::vector<std::string> rule_texts;
    int level = 9;
    build->add_option("folder", folder, "Folder to pack; paths below it become asset paths")->required();
    build->add_option("-o,--output", output, "Archive to write")->required();
    build->add_option("-c,--compression", default_codec, "stored, lz4 or deflate")->capture_default_str();
    build->add_option("-r,--rule", rule_texts, "PATTERN=CODEC, e.g. '*.png=stored' (the last match wins)");
    build->add_option("--deflate-level", level, "DEFLATE level, 0 to 12")->capture_default_str();

    auto* list = app.add_subcommand("list", "List the entries: compression, size, stored size, offset, path");
    std::string archive_path;
    list->add_option("archive", archive_path)->required();

    auto* verify = app.add_subcommand("verify", "Read and check every entry");
    verify->add_option("archive", archive_path)->required();

    auto* extract = app.add_subcommand("extract", "Write entries below a folder");
    std::string out_dir;
    std::vector<std::string> only;
    extract->add_option("archive", archive_path)->required();
    extract->add_option("-o,--output", out_dir, "Folder to write into")->required();
    extract->add_option("paths", only, "Entries to extract (default: all)");

    CLI11_PARSE(app, argc, argv);

    if (build->parsed()) {
        auto fallback = parse_pack_compression(default_codec);
        if (!fallback) return fail("unknown compression '" + default_codec + "'");
        std::vector<CompressionRule> rules;
        for (const auto& text : rule_texts) {
            const size_t eq = text.rfind('=');
            auto c = eq == std::string::npos ? std::nullopt : parse_pack_compression(text.substr(eq + 1));
            if (!c) return fail("bad rule '" + text + "': expected PATTERN=stored|lz4|deflate");
            rules.push_back({normalize_asset_path(text.substr(0, eq)), *c});
        }
        return run_build(folder, output, *fallback, rules, level);
    }
    if (list->parsed()) return run_list(archive_path);
    if (verify->parsed()) return run_verify(archive_path);
    if (extract->parsed()) return run_extract(archive_path, out_dir, only);
    return 1;
}
