// The summoner's spell books: whether an item is one (the scene floats it instead of holding it)
// and the two glow colours its name or path picks.
#pragma once

#include <string_view>

#include <glm/vec3.hpp>

namespace zo {

struct BookColorPair {
    glm::vec3 primary{0.0f};
    glm::vec3 secondary{0.0f};
};

// True for the kind "summonerbook" in any ASCII case, else when the path has a "books/" folder.
bool is_summoner_book(std::string_view kind, std::string_view path);

// The pair of the first book word found in the name or the path, else the defaults.
BookColorPair summoner_book_colors(std::string_view name, std::string_view path, glm::vec3 default_primary,
                                   glm::vec3 default_secondary);

}  // namespace zo
