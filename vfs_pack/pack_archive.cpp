#include "vfs_pack/pack_archive.h"

#include <algorithm>
#include <cstring>
#include <new>

#include <fmt/format.h>

#include "vfs_pack/blake3_hash.h"
#include "vfs_pack/lz4_block.h"
#include "vfs_pack/pack_bytes.h"
#include "vfs_pack/pack_keys.h"
#include "vfs_pack/path_quote.h"
#include "vfs_pack/raw_deflate.h"
#include "platform/utf8.h"

namespace zo {
namespace {

constexpr std::string_view kUnknownArchiveName = "unknown.zpak";
constexpr size_t kTocReserveCap = 65'536;

constexpr std::string_view kErrHeaderMagic = "Invalid ZPAK archive header magic";
constexpr std::string_view kErrTocOffset = "Invalid ZPAK toc_offset {}";
constexpr std::string_view kErrFileCount = "Unreasonable ZPAK file_count {}";
constexpr std::string_view kErrTocDecompress = "Failed to decompress encrypted .zpak TOC";
constexpr std::string_view kErrTocEof = "Unexpected EOF in .zpak TOC";
constexpr std::string_view kErrTocTruncated = "Truncated entry in .zpak TOC";
constexpr std::string_view kErrCannotOpen = "Cannot open archive {}";
constexpr std::string_view kErrShortHeader = "Invalid ZPAK archive header: {}";
constexpr std::string_view kErrBadHeader = "Invalid ZPAK header in {}";
constexpr std::string_view kErrTocBounds = "Corrupted TOC bounds in archive {}";
constexpr std::string_view kErrCorruptToc = "Corrupted TOC in {}";
constexpr std::string_view kErrPayloadBounds = "Payload out of bounds for '{}'";
constexpr std::string_view kErrDeflate = "Deflate decompression error for '{}'";
constexpr std::string_view kErrLz4 = "LZ4 decompression error for '{}'";
constexpr std::string_view kErrSizeMismatch = "Mismatched uncompressed size for '{}'";
constexpr std::string_view kErrMac = "Integrity (MAC) verification failed for '{}'";
constexpr std::string_view kErrKeySetting = "Invalid {} setting: expected 64 hex digits";

// start + len <= limit, without wrapping.
bool range_fits(uint64_t start, uint64_t len, uint64_t limit) {
    return start <= limit && len <= limit - start;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A deciphered copy of `stored`.
Result<std::vector<uint8_t>> decipher_copy(const PackKey& key, std::string_view label, const PackNonce& nonce,
                                           std::span<const uint8_t> stored) {
    try {
        std::vector<uint8_t> out;
        out.reserve(stored.size());
        pack_keystream_xor_append(key, label, nonce, stored, out);
        return out;
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("Out of memory for {} bytes", stored.size()));
    }
}

std::string archive_display_name(const std::filesystem::path& path) {
    if (!path.has_filename()) return std::string(kUnknownArchiveName);
    return utf8_lossy(path.filename().native());
}

}  // namespace

Result<PackKey> pack_key_from_setting(const EnvLookup& env) {
    PackKey key{};
    const auto value = env ? env(PACK_KEY_SETTING) : std::nullopt;
    if (!value) {
        std::memcpy(key.data(), PACK_KEY.data(), key.size());
        return key;
    }
    if (value->size() != key.size() * 2) return make_error(fmt::format(kErrKeySetting, PACK_KEY_SETTING));
    for (size_t i = 0; i < key.size(); ++i) {
        const int hi = hex_value((*value)[2 * i]);
        const int lo = hex_value((*value)[2 * i + 1]);
        if (hi < 0 || lo < 0) return make_error(fmt::format(kErrKeySetting, PACK_KEY_SETTING));
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return key;
}

const Result<PackKey>& active_pack_key() {
    static const Result<PackKey> key = pack_key_from_setting(system_env_lookup());
    return key;
}

void pack_keystream_xor(const PackKey& key, std::string_view label, const PackNonce& nonce,
                        std::span<uint8_t> buffer) {
    Blake3Hasher h = blake3_new_keyed(key);
    blake3_update(h, label);
    blake3_update(h, nonce);
    blake3_xof_xor(h, buffer);
}

void pack_keystream_xor_append(const PackKey& key, std::string_view label, const PackNonce& nonce,
                               std::span<const uint8_t> src, std::vector<uint8_t>& dst) {
    Blake3Hasher h = blake3_new_keyed(key);
    blake3_update(h, label);
    blake3_update(h, nonce);
    blake3_xof_xor_append(h, src, dst);
}

PackMac pack_entry_mac(const PackKey& key, const PackNonce& nonce, std::span<const uint8_t> plaintext) {
    Blake3Hasher h = blake3_new_keyed(key);
    blake3_update(h, PACK_MAC_LABEL);
    blake3_update(h, nonce);
    blake3_update(h, plaintext);
    const Blake3Digest full = blake3_finalize(h);
    PackMac mac{};
    std::memcpy(mac.data(), full.data(), mac.size());
    return mac;
}

Result<PackHeader> parse_pack_header(std::span<const uint8_t> bytes) {
    if (bytes.size() < kPackHeaderSize || std::memcmp(bytes.data(), kPackMagic.data(), kPackMagic.size()) != 0) {
        return make_error(std::string(kErrHeaderMagic));
    }
    PackHeader h;
    std::memcpy(h.toc_nonce.data(), bytes.data() + 8, 16);
    h.toc_offset = load_u64(bytes.data() + 24);
    h.toc_stored_len = load_u64(bytes.data() + 32);
    h.file_count = load_u64(bytes.data() + 40);
    if (h.toc_offset < kPackHeaderSize) return make_error(fmt::format(kErrTocOffset, h.toc_offset));
    return h;
}

Result<std::vector<PackEntry>> parse_pack_toc(const PackNonce& toc_nonce, uint64_t file_count,
                                              std::span<const uint8_t> stored_toc) {
    if (file_count > kPackMaxFileCount) return make_error(fmt::format(kErrFileCount, file_count));
    const auto& key = active_pack_key();
    if (!key) return forward_error(key.error());

    auto deciphered = decipher_copy(*key, PACK_TOC_STREAM_LABEL, toc_nonce, stored_toc);
    if (!deciphered) return forward_error(deciphered.error());
    auto toc = lz4_decompress_size_prepended(*deciphered);
    if (!toc) return std::unexpected(error_with_context(std::string(kErrTocDecompress), std::move(toc.error())));
    deciphered->clear();
    deciphered->shrink_to_fit();

    std::vector<PackEntry> entries;
    try {
        entries.reserve(static_cast<size_t>(std::min<uint64_t>(file_count, kTocReserveCap)));
        const uint8_t* p = toc->data();
        size_t left = toc->size();
        for (uint64_t i = 0; i < file_count; ++i) {
            if (left < 2) return make_error(std::string(kErrTocEof));
            const size_t n = load_u16(p);
            p += 2;
            left -= 2;
            if (left < n + (kPackTocEntryFixedSize - 2)) return make_error(std::string(kErrTocTruncated));
            const std::string_view path(reinterpret_cast<const char*>(p), n);
            if (auto ok = validate_utf8(path); !ok) return forward_error(ok.error());
            PackEntry& e = entries.emplace_back();
            e.path.assign(path);
            p += n;
            e.offset = load_u64(p);
            e.stored_len = load_u64(p + 8);
            e.uncompressed_len = load_u64(p + 16);
            e.flags = load_u32(p + 24);
            std::memcpy(e.nonce.data(), p + 28, 16);
            std::memcpy(e.mac.data(), p + 44, 16);
            p += 60;
            left -= n + 60;
        }
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("Out of memory for {} TOC entries", file_count));
    }
    return entries;
}

Result<PackArchive> open_pack_archive(const std::filesystem::path& path) {
    const auto& key = active_pack_key();
    if (!key) return forward_error(key.error());

    auto file = open_read_only_file(path);
    if (!file) return std::unexpected(error_with_context(fmt::format(kErrCannotOpen, quote_path(path)), file.error()));
    auto mapped = map_whole_file(*file);
    if (!mapped) return forward_error(mapped.error());
    close_file(*file);

    const auto bytes = mapped->bytes();
    if (bytes.size() < kPackHeaderSize) return make_error(fmt::format(kErrShortHeader, quote_path(path)));
    auto header = parse_pack_header(bytes);
    if (!header) return std::unexpected(error_with_context(fmt::format(kErrBadHeader, quote_path(path)), header.error()));
    if (!range_fits(header->toc_offset, header->toc_stored_len, bytes.size())) {
        return make_error(fmt::format(kErrTocBounds, quote_path(path)));
    }
    auto toc = parse_pack_toc(header->toc_nonce, header->file_count,
                              bytes.subspan(static_cast<size_t>(header->toc_offset),
                                            static_cast<size_t>(header->toc_stored_len)));
    if (!toc) {
        Error e = error_with_context(fmt::format(kErrCorruptToc, quote_path(path)), toc.error());
        e.code = kPackErrorUnreadableToc;
        return std::unexpected(std::move(e));
    }

    PackArchive archive;
    try {
        archive.entries.reserve(toc->size());
        for (auto& e : *toc) {
            std::string stored_path = e.path;
            archive.entries.insert_or_assign(std::move(stored_path), std::move(e));
        }
    } catch (const std::bad_alloc&) {
        return make_error(fmt::format("Out of memory for the entries of {}", quote_path(path)));
    }
    archive.name = archive_display_name(path);
    archive.mapping = std::move(*mapped);
    return archive;
}

namespace {

// Reads entry `e` into `out`, which holds exactly the plaintext on success and nothing on failure.
// The stored bytes of a compressed entry are deciphered into `scratch`, or when that is null into
// `out` behind the room of the plaintext, so one reused buffer serves both steps.
Status read_entry_into(const PackArchive& archive, const PackEntry& e, std::vector<uint8_t>& out,
                       std::vector<uint8_t>* scratch) {
    out.clear();
    const auto& key = active_pack_key();
    if (!key) return forward_error(key.error());
    const auto file = archive.mapping.bytes();
    if (!range_fits(e.offset, e.stored_len, file.size())) return make_error(fmt::format(kErrPayloadBounds, e.path));
    const auto stored = file.subspan(static_cast<size_t>(e.offset), static_cast<size_t>(e.stored_len));
    const bool deflate = (e.flags & kPackFlagDeflate) != 0;
    const bool lz4 = !deflate && (e.flags & kPackFlagLz4) != 0;
    try {
        if (!deflate && !lz4) {
            // The plaintext is the deciphered payload: its length is known before any work.
            if (e.stored_len != e.uncompressed_len) return make_error(fmt::format(kErrSizeMismatch, e.path));
            out.reserve(stored.size());
            pack_keystream_xor_append(*key, PACK_FILE_STREAM_LABEL, e.nonce, stored, out);
        } else {
            const auto decode = [&](std::span<const uint8_t> in, std::span<uint8_t> to) -> Result<size_t> {
                auto n = deflate ? raw_deflate_decompress_into(in, to) : lz4_decompress_size_prepended_into(in, to);
                if (n) return n;
                return std::unexpected(error_with_context(
                    deflate ? fmt::format(kErrDeflate, e.path) : fmt::format(kErrLz4, e.path), std::move(n.error())));
            };
            const uint64_t most = deflate ? raw_deflate_max_output(e.stored_len) : lz4_size_prepended_max_output(e.stored_len);
            if (e.uncompressed_len > most) {
                // No stream this short yields that much: nothing is reserved for it, but a stream
                // the decoder refuses still reports the decoder's error first.
                std::vector<uint8_t> deciphered;
                deciphered.reserve(stored.size());
                pack_keystream_xor_append(*key, PACK_FILE_STREAM_LABEL, e.nonce, stored, deciphered);
                if (auto n = decode(deciphered, {}); !n) return forward_error(std::move(n.error()));
                return make_error(fmt::format(kErrSizeMismatch, e.path));
            }
            const size_t plain_len = static_cast<size_t>(e.uncompressed_len);
            std::vector<uint8_t>& held = scratch ? *scratch : out;
            held.clear();
            held.reserve((scratch ? 0 : plain_len) + stored.size());
            out.resize(plain_len);
            const size_t at = held.size();
            pack_keystream_xor_append(*key, PACK_FILE_STREAM_LABEL, e.nonce, stored, held);
            auto produced = decode({held.data() + at, stored.size()}, {out.data(), plain_len});
            out.resize(plain_len);
            if (!produced) {
                out.clear();
                return forward_error(std::move(produced.error()));
            }
            if (*produced != plain_len) {
                out.clear();
                return make_error(fmt::format(kErrSizeMismatch, e.path));
            }
        }
    } catch (const std::bad_alloc&) {
        out.clear();
        return make_error(fmt::format("Out of memory for {} bytes of '{}'", e.uncompressed_len, e.path));
    }
    const PackMac mac = pack_entry_mac(*key, e.nonce, out);
    if (!constant_time_equal(mac, e.mac)) {
        out.clear();
        return make_error(fmt::format(kErrMac, e.path));
    }
    return {};
}

}  // namespace

Result<std::optional<std::vector<uint8_t>>> read_pack_entry(const PackArchive& archive, std::string_view path) {
    const auto it = archive.entries.find(path);
    if (it == archive.entries.end()) return std::optional<std::vector<uint8_t>>{};
    std::vector<uint8_t> plain;
    std::vector<uint8_t> scratch;  // freed on return: the result holds only the plaintext
    if (auto ok = read_entry_into(archive, it->second, plain, &scratch); !ok) return forward_error(std::move(ok.error()));
    return std::optional<std::vector<uint8_t>>(std::move(plain));
}

Result<bool> read_pack_entry_into(const PackArchive& archive, std::string_view path, std::vector<uint8_t>& out) {
    const auto it = archive.entries.find(path);
    if (it == archive.entries.end()) {
        out.clear();
        return false;
    }
    if (auto ok = read_entry_into(archive, it->second, out, nullptr); !ok) return forward_error(std::move(ok.error()));
    return true;
}

}  // namespace zo
