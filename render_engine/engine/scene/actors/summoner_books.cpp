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

}  // namespace

bool is_summoner_book(std::string_view kind, std::string_view path) {
    if (kind.size() == 12 && ascii_iequals(kind, "summonerbook")) return true;
    return ascii_icontains(path, "books/");
}

BookColorPair summoner_book_colors(std::string_view name, std::string_view path, glm::vec3 default_primary,
                                   glm::vec3 default_secondary) {
    for (const BookWord& w : kBookWords)
        if (ascii_icontains(name, w.word) || ascii_icontains(path, w.word)) return w.colors;
    return {default_primary, default_secondary};
}

}  // namespace zo
