// The constant emote catalog: seven free emotes every hero has and the 44 premium dances bought once
// for the account, with their display sections, availability and category colours. Emote ids are
// one byte: 0..6 free, 7..50 dance (index = id - 7), 255 an empty wheel slot, 51..254 nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include <glm/vec3.hpp>

namespace zo {

struct DanceDef {
    std::string_view code;  // "DANCE 01" .. "DANCE 44"
    std::string_view name;
    std::string_view category;  // "GROOVE", "VIRAL", "HYPE" or "ICONIC"; the dance's kind text
    std::string_view clip;      // the hero's animation clip key, also the dance music's key
    std::string_view description;
    uint64_t price = 0;    // premium currency
    float seconds = 0.0f;  // one loop
    uint8_t index = 0;
};

struct DanceSection {
    std::string_view title;
    std::string_view price_label;
    std::array<uint8_t, 11> dances;  // dance indices in display order
};

inline constexpr uint8_t kFreeEmoteCount = 7;
inline constexpr uint8_t kDanceDefCount = 44;
inline constexpr uint8_t kFirstDanceEmote = 7;
inline constexpr uint8_t kLastEmoteId = 50;
inline constexpr uint8_t kEmptyEmoteSlot = 255;
inline constexpr uint8_t kDefaultSelectedDance = 21;  // "The Floss"
inline constexpr std::string_view kFreeEmoteKind = "FREE";
inline constexpr std::array<uint8_t, 8> kDefaultEmoteWheel{0, 1, 2, 3, 4, 5, 6, 255};

// The dance row of an index; null past 43.
const DanceDef* dance_def(uint8_t index);
std::span<const DanceDef, kDanceDefCount> dance_defs();
// The name of a free emote 0..6; empty for any other id.
std::string_view free_emote_name(uint8_t id);
// The four catalog sections in display order; together they list every dance once.
std::span<const DanceSection, 4> dance_sections();
// Every dance index in the catalog's display order (the sections' lists one after another).
std::span<const uint8_t, kDanceDefCount> dance_display_order();
// The clip keys of the dances by index ("danceRunningMan", ...).
std::span<const std::string_view, kDanceDefCount> dance_clip_keys();

struct EmoteLabel {
    std::string_view name;
    std::string_view kind;  // "FREE" or the dance's category
};
// The name and kind text of an emote id; none for 51..255.
std::optional<EmoteLabel> emote_label(uint8_t id);
// A free emote, or a dance whose bit (id - 7) is set in the owned mask; bits 44..63 never count.
bool emote_available(uint8_t id, uint64_t owned_dances);
// Whether dance index d (0..43) is owned.
bool dance_owned(uint8_t index, uint64_t owned_dances);
// The count of owned dances, bits 44..63 ignored.
uint8_t owned_dance_count(uint64_t owned_dances);

// Category colours; only the exact texts "HYPE", "VIRAL" and "ICONIC" have their own.
inline constexpr glm::vec3 kFreeEmoteColour{0.855f, 0.73f, 0.525f};
glm::vec3 dance_category_colour(std::string_view category);
// The colour of an emote id: the free colour for 0..6 (and anything not a dance), else the
// category colour of the dance.
glm::vec3 emote_colour(uint8_t id);

}  // namespace zo
