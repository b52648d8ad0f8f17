#include "vfs_pack/pack_delta.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

#include <fmt/format.h>

#include "platform/mapped_file.h"
#include "vfs_pack/pack_bytes.h"
#include "vfs_pack/path_quote.h"

namespace zo {
namespace {

constexpr std::string_view kErrTocSlice = "Remote TOC slice len {} != header toc_stored_len {}";
constexpr std::string_view kErrTotalOverflow = "ZPAK total size overflow";
constexpr std::string_view kErrLayout = "Remote ZPAK layout {} + {} != manifest size {}";
constexpr std::string_view kErrCasConflict = "Conflicting CAS metadata sharing ZPAK offset {}";
constexpr std::string_view kErrNonContiguous = "Non-contiguous ZPAK payload span at {} (expected {})";
constexpr std::string_view kErrSpanOverflow = "ZPAK span end overflow";
constexpr std::string_view kErrPayloadEnd = "ZPAK payload end {} != toc_offset {}";
constexpr std::string_view kErrAccounting = "ZPAK delta partition accounting mismatch";
constexpr std::string_view kErrHeaderSize = "Expected 48-byte ZPAK header";
constexpr std::string_view kErrCannotOpenLocal = "Cannot open local ZPAK {}";
constexpr std::string_view kErrLocalOverflow = "Local span overflow";
constexpr std::string_view kErrLocalBounds = "Local ZPAK span {}..{} exceeds file size {}";
constexpr std::string_view kErrWrite = "seek_write @{}";
constexpr std::string_view kErrZeroWrite = "Zero-byte positional write @{}";

constexpr uint64_t kUint64Max = std::numeric_limits<uint64_t>::max();

PackReuseKey reuse_key(const PackNonce& nonce, const PackMac& mac, uint64_t stored_len, uint64_t uncompressed_len,
                       uint32_t flags) {
    return PackReuseKey{nonce, mac, stored_len, uncompressed_len, flags};
}

uint64_t mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h * 0xbf58476d1ce4e5b9ull;
}

// The reuse map: a hash map with open addressing over one dense list of keys, so a 200,000-entry
// archive costs no allocation per entry and a lookup touches little memory.
struct ReuseMap {
    std::vector<PackReuseKey> keys;
    std::vector<uint64_t> offsets;
    std::vector<uint32_t> slots;  // index + 1 into keys; 0 is empty
    size_t mask = 0;

    explicit ReuseMap(size_t capacity) {
        size_t n = 16;
        while (n < capacity * 2) n *= 2;  // at most half full
        slots.assign(n, 0);
        mask = n - 1;
        keys.reserve(capacity);
        offsets.reserve(capacity);
    }

    uint32_t* slot_of(const PackReuseKey& key) {
        for (size_t i = PackReuseKeyHash{}(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == 0 || keys[slots[i] - 1] == key) return &slots[i];
        }
    }

    const uint64_t* find(const PackReuseKey& key) const {
        for (size_t i = PackReuseKeyHash{}(key) & mask;; i = (i + 1) & mask) {
            if (slots[i] == 0) return nullptr;
            if (keys[slots[i] - 1] == key) return &offsets[slots[i] - 1];
        }
    }

    // Of two entries with one key, the lower offset stays.
    void insert(const PackReuseKey& key, uint64_t offset) {
        uint32_t* slot = slot_of(key);
        if (*slot != 0) {
            uint64_t& kept = offsets[*slot - 1];
            kept = std::min(kept, offset);
            return;
        }
        keys.push_back(key);
        offsets.push_back(offset);
        *slot = static_cast<uint32_t>(keys.size());
    }
};

// Old payloads that may stand in for new ones: never DEFLATE ones, never one reaching past the
// end of the old file. The entry map keeps no order, so of two entries with one key the one
// earlier in the file is kept, which makes the plan the same on every run.
ReuseMap build_reuse_map(const PackArchive& old) {
    ReuseMap map(old.entries.size());
    const uint64_t file_size = old.mapping.size;
    for (const auto& [path, e] : old.entries) {
        if (e.stored_len == 0 || (e.flags & kPackFlagDeflate)) continue;
        if (e.offset > file_size || e.stored_len > file_size - e.offset) continue;
        map.insert(reuse_key(e.nonce, e.mac, e.stored_len, e.uncompressed_len, e.flags), e.offset);
    }
    return map;
}

// A kept span and where its bytes come from.
struct PlannedSpan {
    PackSpan span;
    bool copy = false;
    uint64_t local_offset = 0;
};

// Steps 8 to 10: the new payloads in file order, second names of one payload merged, checked to
// run without a gap from 48 to the TOC.
Result<std::vector<PlannedSpan>> lay_out_spans(const std::vector<PackEntry>& toc, uint64_t toc_offset) {
    std::vector<PackSpan> spans;
    for (const PackEntry& e : toc) {
        if (e.stored_len == 0) continue;
        spans.push_back(PackSpan{e.offset, e.stored_len, e.nonce, e.mac, e.uncompressed_len, e.flags});
    }
    const auto by_offset_then_length = [](const PackSpan& a, const PackSpan& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.stored_len < b.stored_len;
    };
    // Writers lay payloads out in TOC order, so the spans are usually sorted already.
    if (!std::is_sorted(spans.begin(), spans.end(), by_offset_then_length)) {
        std::stable_sort(spans.begin(), spans.end(), by_offset_then_length);
    }

    std::vector<PlannedSpan> kept;
    kept.reserve(spans.size());
    for (const PackSpan& s : spans) {
        if (!kept.empty()) {
            const PackSpan& last = kept.back().span;
            if (s.offset == last.offset && s.stored_len == last.stored_len) {
                if (s.nonce == last.nonce && s.mac == last.mac && s.uncompressed_len == last.uncompressed_len &&
                    s.flags == last.flags) {
                    continue;
                }
                return make_error(fmt::format(kErrCasConflict, s.offset));
            }
        }
        kept.push_back(PlannedSpan{s, false, 0});
    }

    uint64_t expected = kPackHeaderSize;
    for (const PlannedSpan& p : kept) {
        if (p.span.offset != expected) return make_error(fmt::format(kErrNonContiguous, p.span.offset, expected));
        if (p.span.stored_len > kUint64Max - expected) return make_error(std::string(kErrSpanOverflow));
        expected += p.span.stored_len;
    }
    if (expected != toc_offset) return make_error(fmt::format(kErrPayloadEnd, expected, toc_offset));
    return kept;
}

// Step 12: a run of copies with a download on both sides and at most kPackDeltaIslandMax bytes in
// all is downloaded too; runs at either end of the payload area stay copies.
void download_small_islands(std::vector<PlannedSpan>& spans) {
    const size_t n = spans.size();
    for (size_t i = 0; i < n;) {
        if (!spans[i].copy) {
            ++i;
            continue;
        }
        size_t end = i;
        uint64_t total = 0;
        for (; end < n && spans[end].copy; ++end) {
            total = spans[end].span.stored_len > kUint64Max - total ? kUint64Max : total + spans[end].span.stored_len;
        }
        const bool between_downloads = i > 0 && end < n;  // the neighbours of a maximal run are downloads
        if (between_downloads && total <= kPackDeltaIslandMax) {
            for (size_t k = i; k < end; ++k) spans[k].copy = false;
        }
        i = end;
    }
}

// Step 13: neighbouring spans of one kind join into one range.
void collect_ranges(const std::vector<PlannedSpan>& spans, PackDeltaPlan& plan) {
    for (const PlannedSpan& p : spans) {
        const PackSpan& s = p.span;
        if (!p.copy) {
            auto& ranges = plan.download_ranges;
            if (!ranges.empty() && ranges.back().offset + ranges.back().length == s.offset) {
                ranges.back().length += s.stored_len;
            } else {
                ranges.push_back(PackDownloadRange{s.offset, s.stored_len});
            }
            plan.download_bytes += s.stored_len;
        } else {
            auto& ranges = plan.copy_ranges;
            if (!ranges.empty() && ranges.back().local_offset + ranges.back().length == p.local_offset &&
                ranges.back().remote_offset + ranges.back().length == s.offset) {
                ranges.back().length += s.stored_len;
            } else {
                ranges.push_back(PackCopyRange{p.local_offset, s.offset, s.stored_len});
            }
            plan.copy_bytes += s.stored_len;
        }
    }
}

Result<PackDeltaPlan> plan(const std::filesystem::path& old_archive, uint64_t manifest_size,
                           std::span<const uint8_t> header_bytes, std::span<const uint8_t> stored_toc) {
    auto header = parse_pack_header(header_bytes);
    if (!header) return forward_error(header.error());
    if (stored_toc.size() != header->toc_stored_len) {
        return make_error(fmt::format(kErrTocSlice, stored_toc.size(), header->toc_stored_len));
    }
    if (header->toc_stored_len > kUint64Max - header->toc_offset) return make_error(std::string(kErrTotalOverflow));
    if (manifest_size != header->toc_offset + header->toc_stored_len) {
        return make_error(fmt::format(kErrLayout, header->toc_offset, header->toc_stored_len, manifest_size));
    }

    auto old = open_pack_archive(old_archive);
    if (!old) return forward_error(old.error());
    const ReuseMap reuse = build_reuse_map(*old);

    auto toc = parse_pack_toc(header->toc_nonce, header->file_count, stored_toc);
    if (!toc) return forward_error(toc.error());
    auto spans = lay_out_spans(*toc, header->toc_offset);
    if (!spans) return forward_error(spans.error());
    toc->clear();
    toc->shrink_to_fit();

    for (PlannedSpan& p : *spans) {
        const PackSpan& s = p.span;
        if (s.flags & kPackFlagDeflate) continue;
        const uint64_t* old_offset = reuse.find(reuse_key(s.nonce, s.mac, s.stored_len, s.uncompressed_len, s.flags));
        if (!old_offset) continue;
        p.copy = true;
        p.local_offset = *old_offset;
    }
    download_small_islands(*spans);

    PackDeltaPlan result;
    collect_ranges(*spans, result);
    if (kPackHeaderSize + header->toc_stored_len + result.copy_bytes + result.download_bytes != manifest_size) {
        return make_error(std::string(kErrAccounting));
    }
    result.total_size = manifest_size;
    return result;
}

}  // namespace

size_t PackReuseKeyHash::operator()(const PackReuseKey& key) const noexcept {
    uint64_t h = mix(0, load_u64(key.nonce.data()));
    h = mix(h, load_u64(key.nonce.data() + 8));
    h = mix(h, load_u64(key.mac.data()));
    h = mix(h, load_u64(key.mac.data() + 8));
    h = mix(h, key.stored_len);
    h = mix(h, key.uncompressed_len);
    h = mix(h, key.flags);
    return static_cast<size_t>(h ^ (h >> 31));
}

Result<PackDeltaPlan> plan_pack_delta(const std::filesystem::path& old_archive, uint64_t manifest_size,
                                      std::span<const uint8_t> header, std::span<const uint8_t> stored_toc) {
    try {
        return plan(old_archive, manifest_size, header, stored_toc);
    } catch (const std::bad_alloc&) {
        return make_error("Out of memory while planning the ZPAK update");
    }
}

Status pack_write_all_at(const PositionalFile& file, std::span<const uint8_t> bytes, uint64_t offset,
                         PositionalWriteFn write) {
    while (!bytes.empty()) {
        auto n = write(file, bytes, offset);
        if (!n) return std::unexpected(error_with_context(fmt::format(kErrWrite, offset), std::move(n.error())));
        if (*n == 0) return make_error(fmt::format(kErrZeroWrite, offset));
        const size_t done = std::min(*n, bytes.size());
        offset += done;
        bytes = bytes.subspan(done);
    }
    return {};
}

Status write_pack_local_spans(const std::filesystem::path& old_archive, const PositionalFile& output,
                              std::span<const uint8_t> header, uint64_t toc_offset,
                              std::span<const uint8_t> stored_toc, std::span<const PackCopyRange> copy_ranges) {
    if (header.size() != kPackHeaderSize) return make_error(std::string(kErrHeaderSize));
    auto file = open_read_only_file(old_archive);
    if (!file) {
        return std::unexpected(error_with_context(fmt::format(kErrCannotOpenLocal, quote_path(old_archive)), file.error()));
    }
    auto mapped = map_whole_file(*file);
    if (!mapped) return forward_error(mapped.error());
    const auto old = mapped->bytes();

    if (auto st = pack_write_all_at(output, header, 0); !st) return st;
    if (auto st = pack_write_all_at(output, stored_toc, toc_offset); !st) return st;
    for (const PackCopyRange& r : copy_ranges) {
        if (r.length > kUint64Max - r.local_offset) return make_error(std::string(kErrLocalOverflow));
        const uint64_t end = r.local_offset + r.length;
        if (end > old.size()) return make_error(fmt::format(kErrLocalBounds, r.local_offset, end, old.size()));
        for (uint64_t done = 0; done < r.length;) {
            const size_t piece = static_cast<size_t>(std::min<uint64_t>(kPackCopyPiece, r.length - done));
            const auto bytes = old.subspan(static_cast<size_t>(r.local_offset + done), piece);
            if (auto st = pack_write_all_at(output, bytes, r.remote_offset + done); !st) return st;
            done += piece;
        }
    }
    return {};
}

}  // namespace zo
