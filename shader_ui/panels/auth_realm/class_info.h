// The seven playable classes as the create-character form shows them, in its own order (dark
// knight first), which is neither the wire class index nor the code-name order.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace zo {

struct AuthScreenState;

struct ClassInfoRow {
    std::string_view code;          // class code name sent with CHAR_CREATE
    std::string_view upper_name;
    std::string_view display_name;
    std::array<std::string_view, 3> titles;  // base, second, third
    std::string_view role_title;
    std::string_view origin;        // "ORIGIN: " and the starting town
    std::array<std::string_view, 2> description;
    int32_t strength = 0;
    int32_t agility = 0;
    int32_t vitality = 0;
    int32_t energy = 0;
    int32_t command = 0;
    int32_t hp = 0;
    int32_t mp = 0;
};

inline constexpr size_t kClassInfoRowCount = 7;
const std::array<ClassInfoRow, kClassInfoRowCount>& class_info_rows();
// Row min(index, 6).
const ClassInfoRow& class_info_row(uint64_t index);
// The row of the class picked on the creation screen (`create_class`, above 6 reading row 6).
const ClassInfoRow& catalog_class_info(const AuthScreenState& auth);
// The starting town of a row, in capitals: its origin line without "ORIGIN: ".
std::string_view class_info_start_town(const ClassInfoRow& row);
// Stat points a level gives the class: 7 for the magic gladiator, dark lord and rage fighter, else 5.
int32_t class_info_points_per_level(const ClassInfoRow& row);

}  // namespace zo
