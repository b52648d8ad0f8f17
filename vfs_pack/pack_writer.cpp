#include "vfs_pack/pack_writer.h"

#include <cstring>
#include <new>

#include <fmt/format.h>

#include "platform/file_io.h"
#include "vfs_pack/blake3_hash.h"
#include "vfs_pack/lz4_block.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/raw_deflate.h"

namespace zo {
namespace {

// Writer-side domain separators for derived nonces; readers never see them.
constexpr std::string_view kEntryNonceContext = "zpak writer 2026 entry nonce";
constexpr std::string_view kTocNonceContext = "zpak writer 2026 toc nonce";

void put_u16(std::vector<uint8_t>& out, uint16_t v) { out.insert(out.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void put_u32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void put_u64(std::vector<uint8_t>& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

PackNonce truncate_nonce(const Blake3Digest& d) {
    PackNonce n{};
    std::memcpy(n.data(), d.data(), n.size());
    return n;
}

PackNonce derive_entry_nonce(const PackSource& s) {
    Blake3Hasher h = blake3_new_derive_key(kEntryNonceContext);
    std::vector<uint8_t> len;
    put_u64(len, s.path.size());
    blake3_update(h, len);
    blake3_update(h, s.path);
    blake3_update(h, s.data);
    return truncate_nonce(blake3_finalize(h));
}

}  // namespace

std::string_view pack_compression_name(uint32_t flags) {
    if (flags & kPackFlagDeflate) return "deflate";
    if (flags & kPackFlagLz4) return "lz4";
    return "stored";
}

std::optional<PackCompression> parse_pack_compression(std::string_view name) {
    if (name == "stored") return PackCompression::stored;
    if (name == "lz4") return PackCompression::lz4;
    if (name == "deflate") return PackCompression::deflate;
    return std::nullopt;
}

Result<StagedPackEntry> stage_pack_entry(const PackKey& key, const PackSource& source, int deflate_level) {
    StagedPackEntry staged;
    PackEntry& e = staged.entry;
    e.path = source.path;
    e.uncompressed_len = source.data.size();
    e.flags = source.flags;
    e.nonce = source.nonce ? *source.nonce : derive_entry_nonce(source);
    e.mac = pack_entry_mac(key, e.nonce, source.data);
    if (source.flags & kPackFlagDeflate) {
        auto c = raw_deflate_compress(source.data, deflate_level);
        if (!c) return add_context<StagedPackEntry>(forward_error(c.error()), fmt::format("Cannot compress '{}'", e.path));
        staged.stored = std::move(*c);
    } else if (source.flags & kPackFlagLz4) {
        auto c = lz4_compress_size_prepended(source.data);
        if (!c) return add_context<StagedPackEntry>(forward_error(c.error()), fmt::format("Cannot compress '{}'", e.path));
        staged.stored = std::move(*c);
    } else {
        staged.stored = source.data;
    }
    e.stored_len = staged.stored.size();
    pack_keystream_xor(key, PACK_FILE_STREAM_LABEL, e.nonce, staged.stored);
    return staged;
}

std::vector<uint8_t> serialize_pack_header(const PackHeader& header) {
    std::vector<uint8_t> out(kPackMagic.begin(), kPackMagic.end());
    out.insert(out.end(), header.toc_nonce.begin(), header.toc_nonce.end());
    put_u64(out, header.toc_offset);
    put_u64(out, header.toc_stored_len);
    put_u64(out, header.file_count);
    return out;
}

Result<std::vector<uint8_t>> serialize_pack_toc(std::span<const PackEntry> entries) {
    std::vector<uint8_t> out;
    for (const PackEntry& e : entries) {
        if (e.path.size() > UINT16_MAX) return make_error(fmt::format("Asset path longer than 65535 bytes: '{}'", e.path));
        put_u16(out, static_cast<uint16_t>(e.path.size()));
        out.insert(out.end(), e.path.begin(), e.path.end());
        put_u64(out, e.offset);
        put_u64(out, e.stored_len);
        put_u64(out, e.uncompressed_len);
        put_u32(out, e.flags);
        out.insert(out.end(), e.nonce.begin(), e.nonce.end());
        out.insert(out.end(), e.mac.begin(), e.mac.end());
    }
    return out;
}

Result<std::vector<uint8_t>> seal_pack_toc(const PackKey& key, const PackNonce& nonce, std::span<const uint8_t> toc) {
    auto sealed = lz4_compress_size_prepended(toc);
    if (!sealed) return std::unexpected(error_with_context("Cannot compress the TOC", std::move(sealed.error())));
    pack_keystream_xor(key, PACK_TOC_STREAM_LABEL, nonce, *sealed);
    return sealed;
}

Result<std::vector<uint8_t>> assemble_pack(const PackKey& key, std::vector<StagedPackEntry> staged,
                                           const PackAssembly& options) {
    try {
        std::vector<PackEntry> toc_entries;
        uint64_t payload_bytes = 0;
        for (const auto& s : staged) payload_bytes += s.stored.size();
        // The TOC's size depends on nothing but the entries' paths, so a TOC placed first can be
        // sealed after the payload offsets are known: lay out twice when it goes first.
        auto lay_out = [&](uint64_t start) {
            uint64_t at = start;
            toc_entries.clear();
            for (const auto& s : staged) {
                toc_entries.push_back(s.entry);
                toc_entries.back().offset = at;
                at += s.stored.size();
            }
            if (options.edit_toc) options.edit_toc(toc_entries);
        };
        auto seal = [&]() -> Result<std::pair<std::vector<uint8_t>, PackNonce>> {
            auto plain = serialize_pack_toc(toc_entries);
            if (!plain) return forward_error(plain.error());
            const PackNonce nonce = options.toc_nonce ? *options.toc_nonce
                                                      : truncate_nonce(blake3_derive_key(kTocNonceContext, *plain));
            auto sealed = seal_pack_toc(key, nonce, *plain);
            if (!sealed) return forward_error(sealed.error());
            return std::pair{std::move(*sealed), nonce};
        };

        PackHeader header;
        std::vector<uint8_t> toc;
        if (options.toc_first) {
            // LZ4 output length depends on the content, so iterate until the offsets settle.
            uint64_t toc_len = 0;
            for (int round = 0;; ++round) {
                lay_out(kPackHeaderSize + toc_len);
                auto sealed = seal();
                if (!sealed) return forward_error(sealed.error());
                if (sealed->first.size() == toc_len || round == 8) {
                    if (sealed->first.size() != toc_len) return make_error("TOC layout did not settle");
                    toc = std::move(sealed->first);
                    header.toc_nonce = sealed->second;
                    break;
                }
                toc_len = sealed->first.size();
            }
            header.toc_offset = kPackHeaderSize;
        } else {
            lay_out(kPackHeaderSize);
            auto sealed = seal();
            if (!sealed) return forward_error(sealed.error());
            toc = std::move(sealed->first);
            header.toc_nonce = sealed->second;
            header.toc_offset = kPackHeaderSize + payload_bytes;
        }
        header.toc_stored_len = toc.size();
        header.file_count = options.file_count ? *options.file_count : toc_entries.size();

        std::vector<uint8_t> out = serialize_pack_header(header);
        out.reserve(kPackHeaderSize + payload_bytes + toc.size());
        if (options.toc_first) out.insert(out.end(), toc.begin(), toc.end());
        for (const auto& s : staged) out.insert(out.end(), s.stored.begin(), s.stored.end());
        if (!options.toc_first) out.insert(out.end(), toc.begin(), toc.end());
        return out;
    } catch (const std::bad_alloc&) {
        return make_error("Out of memory while assembling the archive");
    }
}

Result<std::vector<uint8_t>> build_pack(const PackKey& key, std::span<const PackSource> sources,
                                        const PackAssembly& options) {
    std::vector<StagedPackEntry> staged;
    staged.reserve(sources.size());
    for (const auto& s : sources) {
        auto e = stage_pack_entry(key, s, options.deflate_level);
        if (!e) return forward_error(e.error());
        staged.push_back(std::move(*e));
    }
    return assemble_pack(key, std::move(staged), options);
}

Status write_pack_file(const std::filesystem::path& path, std::span<const uint8_t> archive) {
    return write_file_atomic(path, archive);
}

}  // namespace zo
