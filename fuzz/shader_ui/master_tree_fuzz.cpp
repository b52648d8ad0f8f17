// Arbitrary bytes as the master skill tree document: it either loads or gives the fixed fallback,
// and the lock and value rules hold on whatever loaded.
// Seeds: master_tree_fuzz_seeds writes the built-in document and a few small variants.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "shader_ui/panels/master_tree_catalog.h"
#include "world_sim/world_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::unique_ptr<zo::WorldState> world = std::make_unique<zo::WorldState>();
    const zo::MasterSkillTreeCatalog c = zo::master_tree_catalog_parse(std::span(data, size));
    if (c.classTreeHeaders.empty() && c.skills.empty()) return 0;  // a valid document may hold no rows
    for (uint8_t cls = 0; cls < 7; ++cls) {
        const auto list = zo::master_tree_class_list(c, cls);
        for (const auto* node : list) {
            const auto reason = zo::mastertree_lock_reason({true, list, *world, 10, c}, *node);
            if (reason && reason->empty()) __builtin_trap();
            const zo::MasterTreeCell cell = zo::master_tree_cell(node->classSlots[cls]);
            if (cell.branch > 2 || cell.row > 8 || cell.column > 3) __builtin_trap();
            (void)zo::mastertree_value_text(*node, node->maxLevel);
        }
    }
    return 0;
}
