// Summoner books: the kind and path tests and the colour words' precedence.
#include "render_engine/engine/scene/actors/summoner_books.h"

#include <gtest/gtest.h>

namespace zo {
namespace {

TEST(SummonerBooks, KindThenPathDecides) {
    struct Case { const char* kind; const char* path; bool want; };
    const Case cases[] = {
        {"SummonerBook", "", true},
        {"sUMMONERbOOK", "items/shields/x.oxmesh", true},
        {"SummonerBooks", "items/shields/x.oxmesh", false},  // 13 characters: the path decides
        {"SummonerBooks", "items/Books/x", true},
        {"", "items/BOOKS/tarrow/tarrow.oxmesh", true},
        {"", "items/shields/books", false},
        {"Shield", "", false},
        {"", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(is_summoner_book(c.kind, c.path), c.want) << c.kind << " | " << c.path;
}

TEST(SummonerBooks, FirstWordInTableOrderWinsInEitherText) {
    const glm::vec3 d1{0.1f, 0.2f, 0.3f};
    const glm::vec3 d2{0.4f, 0.5f, 0.6f};
    struct Case { const char* name; const char* path; glm::vec3 p; glm::vec3 s; };
    const Case cases[] = {
        {"Book of Vesk", "items/books/orrindel/book.oxmesh", {1.0f, 0.32f, 0.08f}, {1.0f, 0.74f, 0.24f}},
        {"TARROW", "", {0.14f, 0.92f, 0.48f}, {0.18f, 0.68f, 1.0f}},
        {"", "items/books/VESK.oxmesh", {0.78f, 0.24f, 1.0f}, {1.0f, 0.78f, 0.32f}},
        {"Tome", "items/books/plain.oxmesh", d1, d2},
        {"ves", "k", d1, d2},  // a word split across the two texts is no word
    };
    for (const Case& c : cases) {
        const BookColorPair got = summoner_book_colors(c.name, c.path, d1, d2);
        EXPECT_EQ(got.primary, c.p) << c.name << " | " << c.path;
        EXPECT_EQ(got.secondary, c.s) << c.name << " | " << c.path;
    }
}

}  // namespace
}  // namespace zo
