#include "world_sim/name_tables.h"

#include <algorithm>
#include <utility>

#include "platform/utf8.h"

namespace zo {
namespace {

constexpr std::pair<std::string_view, std::string_view> kEquipmentFolders[] = {
    {"Assets/Art/Equipment/ArmorSets/", "items/armor_sets/"},
    {"Assets/Art/Equipment/Weapons/Swords/", "items/weapons/swords/"},
    {"Assets/Art/Equipment/Weapons/Axes/", "items/weapons/axes/"},
    {"Assets/Art/Equipment/Weapons/Maces/", "items/weapons/maces/"},
    {"Assets/Art/Equipment/Weapons/Spears/", "items/weapons/spears/"},
    {"Assets/Art/Equipment/Weapons/Bows/", "items/weapons/bows/"},
    {"Assets/Art/Equipment/Weapons/Staffs/", "items/weapons/staffs/"},
    {"Assets/Art/Equipment/Shields/", "items/shields/"},
    {"Assets/Art/Equipment/Wings/", "items/wings/"},
    {".prefab", ".oxmesh"},
};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
    size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        at += to.size();
    }
}

}  // namespace

std::optional<std::string> ws_equipment_asset_path(std::string_view authoring_path) {
    const std::string_view trimmed = trim_unicode_white_space(authoring_path);
    if (trimmed.empty()) return std::nullopt;
    std::string path(trimmed);
    std::replace(path.begin(), path.end(), '\\', '/');
    for (const auto& [from, to] : kEquipmentFolders) replace_all(path, from, to);
    return path;
}

}  // namespace zo
