#include "shader_ui/panels/guild/guild_crest_atlas.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "ox_formats/image_decode.h"
#include "platform/utf8.h"
#include "shader_ui/atlas/ui_atlas.h"
#include "shader_ui/panels/guild/guild_logo_upload.h"
#include "shader_ui/panels/guild_emblem_raster.h"
#include "shader_ui/ui_helpers.h"
#include "shader_ui/world_nameplates.h"

namespace zo {
namespace {

constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001B3ull;

uint64_t fnv_more(uint64_t h, const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<uint8_t>(p[i]);
        h *= kFnvPrime;
    }
    return h;
}

// A cheap fingerprint of a text (its ends and 16 spans across it): with the text's address and
// size it tells a text already hashed from one received since, without reading it all.
uint64_t text_sample(std::string_view t) {
    constexpr size_t kSpan = 16;
    uint64_t h = fnv_more(kFnvOffset, t.data(), std::min(t.size(), size_t{64}));
    if (t.size() > 64) h = fnv_more(h, t.data() + t.size() - 64, 64);
    if (t.size() > 2 * kSpan * 16) {
        for (size_t i = 1; i < 16; ++i) h = fnv_more(h, t.data() + t.size() / 16 * i, kSpan);
    }
    return h;
}

constexpr size_t kTextMemoEntries = 4096;

uint64_t text_hash(UiState& ui, std::string_view text) {
    const uint64_t sample = text_sample(text);
    auto& memo = ui.guild_logo_text_memo;
    if (const auto it = memo.find(text.data()); it != memo.end()) {
        if (it->second.size == text.size() && it->second.sample == sample) return it->second.hash;
        it->second = {text.size(), sample, guild_crest_hash(text)};
        return it->second.hash;
    }
    if (memo.size() >= kTextMemoEntries) memo.clear();  // addresses of texts long gone
    const uint64_t h = guild_crest_hash(text);
    memo.emplace(text.data(), GuildLogoTextMemo{text.size(), sample, h});
    return h;
}

// Trims white space; ASCII ends (every Base64 text) are trimmed without walking the whole text.
std::string_view trim_text(std::string_view t) {
    const auto ascii_space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!t.empty() && ascii_space(t.front())) t.remove_prefix(1);
    while (!t.empty() && ascii_space(t.back())) t.remove_suffix(1);
    if (!t.empty() && (static_cast<uint8_t>(t.front()) >= 0x80 || static_cast<uint8_t>(t.back()) >= 0x80))
        return trim_unicode_white_space(t);
    return t;
}

// Releases a cached crest's region into the free list (its texels stay until reused).
void release_region(UiState& ui, std::string_view key) {
    const auto it = ui.text_atlas.regions.find(key);
    if (it == ui.text_atlas.regions.end()) return;
    ui.text_atlas.guild_logo_free.push_back(it->second);
    ui.text_atlas.regions.erase(it);
}

// Makes room for one more cache entry: forgets the least recently asked-for one.
void trim_cache(UiState& ui, std::string_view keep) {
    while (ui.guild_logo_cache.size() >= kGuildCrestCacheEntries) {
        auto oldest = ui.guild_logo_cache.end();
        for (auto it = ui.guild_logo_cache.begin(); it != ui.guild_logo_cache.end(); ++it) {
            if (it->first == keep) continue;
            if (oldest == ui.guild_logo_cache.end() || it->second.last_use < oldest->second.last_use) oldest = it;
        }
        if (oldest == ui.guild_logo_cache.end()) return;
        release_region(ui, oldest->first);
        ui.guild_logo_cache.erase(oldest);
    }
}

// Gives `key` a 96 x 96 region when it has none: a released one, else a new one while the pool
// has room, else the region of the least recently drawn crest.
void claim_region(UiState& ui, const std::string& key) {
    TextAtlas& atlas = ui.text_atlas;
    if (atlas.regions.contains(key)) return;
    if (!ui.text_atlas.guild_logo_free.empty()) {
        atlas.regions.emplace(key, ui.text_atlas.guild_logo_free.back());
        ui.text_atlas.guild_logo_free.pop_back();
        return;
    }
    if (atlas.guild_logo_keys < std::min<size_t>(kGuildCrestSlots, kMaxGuildLogoKeys)) return;  // a new slot
    auto victim = ui.guild_logo_cache.end();
    for (auto it = ui.guild_logo_cache.begin(); it != ui.guild_logo_cache.end(); ++it) {
        if (it->first == key || !atlas.regions.contains(it->first)) continue;
        if (victim == ui.guild_logo_cache.end() || it->second.last_use < victim->second.last_use) victim = it;
    }
    if (victim == ui.guild_logo_cache.end()) return;
    // The evicted guild is forgotten whole: its crest is decoded again when next drawn.
    release_region(ui, victim->first);
    ui.guild_logo_cache.erase(victim);
    atlas.regions.emplace(key, ui.text_atlas.guild_logo_free.back());
    ui.text_atlas.guild_logo_free.pop_back();
}

bool decode_into_atlas(UiState& ui, const std::string& key, std::string_view text, GuildCrestDecoder decode) {
    // A text that cannot decode to at most the byte cap is refused before decoding.
    if (text.size() > kGuildCrestMaxBytes / 3 * 4 + 4096) return false;
    const auto bytes = base64_decode(text);
    if (!bytes || bytes->empty() || bytes->size() > kGuildCrestMaxBytes) return false;
    const auto image = decode(*bytes);
    if (!image || image->width == 0 || image->height == 0) return false;
    const RgbaImage fitted = guild_logo_rasterize(*image);
    claim_region(ui, key);
    return ui_atlas_replace_image(ui.text_atlas, key, fitted).has_value();
}

}  // namespace

uint64_t guild_crest_hash(std::string_view bytes) { return fnv_more(kFnvOffset, bytes.data(), bytes.size()); }

Result<RgbaImage> guild_crest_decode(std::span<const uint8_t> bytes) { return decode_image_pixels(bytes, kCrestSourceMaxSide); }

std::optional<std::string> guild_logo_atlas_region(UiState& ui, std::string_view guild_name, std::string_view logo_text) {
    return guild_logo_atlas_region_with(ui, guild_name, logo_text, guild_crest_decode);
}

std::optional<std::string> guild_logo_atlas_region_with(UiState& ui, std::string_view guild_name, std::string_view logo_text,
                                                        GuildCrestDecoder decode) {
    const std::string_view name = trim_unicode_white_space(guild_name);
    const std::string_view text = trim_text(logo_text);
    if (name.empty() || text.empty()) return std::nullopt;
    std::string& key = ui.guild_logo_key_scratch;
    key.assign(kGuildLogoKeyPrefix);
    for (const char c : name) key.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    const bool present = ui.text_atlas.regions.contains(key);
    if (text == kGuildCrestSame) {
        if (!present) return std::nullopt;
        if (auto it = ui.guild_logo_cache.find(key); it != ui.guild_logo_cache.end()) it->second.last_use = ++ui.guild_logo_clock;
        return key;
    }

    auto it = ui.guild_logo_cache.find(key);
    const bool fresh = it == ui.guild_logo_cache.end();
    if (fresh) {
        trim_cache(ui, key);
        it = ui.guild_logo_cache.emplace(key, GuildLogoCacheEntry{}).first;
    }
    GuildLogoCacheEntry& e = it->second;
    e.last_use = ++ui.guild_logo_clock;
    const uint64_t h = text_hash(ui, text);
    if (!fresh && e.hash == h) {
        if (!e.ok) return std::nullopt;  // failed once: not tried again until the text changes
        if (present) return key;
    }

    e.ok = decode_into_atlas(ui, key, text, decode);
    e.hash = h;
    if (!e.ok) return std::nullopt;
    return key;
}

size_t guild_logo_frame_at(std::span<const CrestFrame> frames, float time) {
    if (frames.size() <= 1) return 0;
    float total = 0.0f;
    for (const CrestFrame& f : frames) total += f.seconds;
    total = std::max(total, 0.05f);
    float p = std::fmod(time, total);
    if (p < 0.0f) p += total;
    if (!std::isfinite(p)) return 0;
    float sum = 0.0f;
    for (size_t i = 0; i < frames.size(); ++i) {
        sum += frames[i].seconds;
        if (sum >= p) return i;
    }
    return frames.size() - 1;
}

void guild_logo_animate(UiState& ui, float world_time) {
    if (!ui.custom_logo_active || ui.custom_logo_frames.empty()) return;
    const size_t i = guild_logo_frame_at(ui.custom_logo_frames, world_time);
    if (ui.custom_logo_shown_generation == ui.custom_logo_generation && ui.custom_logo_shown_frame == i &&
        ui.text_atlas.regions.contains(kGuildCustomLogoKey))
        return;
    // The frame's pixels are lent to the image, not copied: a frame change allocates nothing.
    RgbaImage image;
    image.width = kGuildEmblemSize;
    image.height = kGuildEmblemSize;
    std::swap(image.pixels, ui.custom_logo_frames[i].rgba);
    // A failed write is not retried each frame: the preview falls back to the cells.
    (void)ui_atlas_replace_image(ui.text_atlas, kGuildCustomLogoKey, image);
    std::swap(image.pixels, ui.custom_logo_frames[i].rgba);
    ui.custom_logo_shown_generation = ui.custom_logo_generation;
    ui.custom_logo_shown_frame = i;
}

}  // namespace zo
