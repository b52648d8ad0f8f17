// Seeds for master_tree_fuzz: the built-in tree document, a one-node document and a one-node
// document whose class slots are one short.
#include <string_view>

#include "fuzz/seed_files.h"
#include "shader_ui/panels/master_tree_catalog.h"

namespace master_tree_fuzz_seeds {

constexpr std::string_view kOneNode =
    R"({"maxMasterLevel":400,"classTreeHeaders":[["A","B","C"]],"skills":[{"skillId":300,"name":"N","group":1,)"
    R"("rank":2,"minPoints":1,"maxLevel":20,"magicIcon":0,"reqSkill1":301,"reqSkill2":0,)"
    R"("classSlots":[5,0,0,0,0,0,108],"classArrows":[1,0,0,0,0,0,7],"tooltip":"{val}%","values":[1.5,2.25,-3]}]})";

bool write_all(const std::filesystem::path& dir) {
    bool ok = zo::fuzz::write_seed(dir, "builtin.json", zo::master_tree_document());
    ok = zo::fuzz::write_seed(dir, "one_node.json", kOneNode) && ok;
    std::string short_slots(kOneNode);
    short_slots.replace(short_slots.find("[5,0,0,0,0,0,108]"), 17, "[5,0,0,0,0,108]");
    ok = zo::fuzz::write_seed(dir, "short_slots.json", short_slots) && ok;
    return ok;
}

}  // namespace master_tree_fuzz_seeds

ZO_FUZZ_SEEDS(master_tree_fuzz, master_tree_fuzz_seeds::write_all)
