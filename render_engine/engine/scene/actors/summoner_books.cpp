#include "render_engine/engine/scene/actors/summoner_books.h"

#include <array>

#include "platform/ascii.h"

namespace zo {
namespace {

struct BookWord {
    std::string_view word;  // lower case
    BookColorPair colors;
};

// Tested in this order: a text holding two words takes the first.
constexpr std::array<BookWord, 3> kBookWords{{
    {"orrindel", {{1.0f, 0.32f, 0.08f}, {1.0f, 0.74f, 0.24f}}},
    {"tarrow", {{0.14f, 0.92f, 0.48f}, {0.18f, 0.68f, 1.0f}}},
    {"vesk", {{0.78f, 0.24f, 1.0f}, {1.0f, 0.78f, 0.32f}}},
}};

// Case-folded search without a lower-cased copy: the needles are lower-case ASCII.
bool book_text_holds(std::string_view text, std::string_view lower_word) {
    if (lower_word.size() > text.size()) return false;
    for (size_t i = 0; i + lower_word.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < lower_word.size() && ascii_lower(text[i + k]) == lower_word[k]) ++k;
        if (k == lower_word.size()) return true;
    }
    return false;
}

}  // namespace

bool is_summoner_book(std::string_view kind, std::string_view path) {
    if (kind.size() == 12 && ascii_iequals(kind, "summonerbook")) return true;
    return book_text_holds(path, "books/");
}

BookColorPair summoner_book_colors(std::string_view name, std::string_view path, glm::vec3 default_primary,
                                   glm::vec3 default_secondary) {
    for (const BookWord& w : kBookWords)
        if (book_text_holds(name, w.word) || book_text_holds(path, w.word)) return w.colors;
    return {default_primary, default_secondary};
}

}  // namespace zo
