// The master skill tree catalog: the built-in tree document parsed once into a read-only catalog
// (a fixed fallback when it does not parse), and the two text rules the tree window asks of a node:
// why it is locked and its effect text at a rank.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zo {

struct WorldState;

struct CanonicalMasterSkillDef {
    uint16_t skillId = 0;
    std::string name;
    uint8_t group = 0;      // branch 1..3
    uint8_t rank = 0;       // tier 1..9 within the branch
    uint8_t minPoints = 0;  // points one investment step takes
    uint8_t maxLevel = 0;
    uint16_t magicIcon = 0;
    uint16_t reqSkill1 = 0;  // 0: none
    uint16_t reqSkill2 = 0;
    std::array<uint8_t, 7> classSlots{};   // per class index: 0 not in the tree, else cell 1..108
    std::array<uint8_t, 7> classArrows{};  // per class index: connector shape 0..7
    std::string tooltip;                   // holds "{val}"
    std::vector<float> values;             // index 0 = rank 1
};

struct MasterSkillTreeCatalog {
    std::vector<std::array<std::string, 3>> classTreeHeaders;
    std::vector<CanonicalMasterSkillDef> skills;
    uint64_t resetCostZen = 25'000'000;
    uint64_t resetCostQesh = 1'500;
    uint16_t maxMasterLevel = 400;
    uint8_t minRequireRankLevel = 10;
};

inline constexpr std::string_view kMasterTreeQuestLock = "Locked — Complete 3rd Class Quest (Darida Vozad)";

// The built-in catalog, built on first use (thread-safe) and kept for the run.
const MasterSkillTreeCatalog& master_tree_catalog();
// One parse of a tree document; the fallback catalog on any error (dropped silently by design).
MasterSkillTreeCatalog master_tree_catalog_parse(std::span<const uint8_t> bytes);
// One header row "PROTECTION", "COMBAT MASTERY", "ASCENSION", no nodes, the default numbers.
MasterSkillTreeCatalog master_tree_fallback_catalog();
// The embedded document's bytes.
std::span<const uint8_t> master_tree_document();

// Where a node stands for the hero: its cell within the class tree (c = cell - 1).
struct MasterTreeCell {
    uint8_t branch = 0;  // 0..2
    uint8_t row = 0;     // 0..8
    uint8_t column = 0;  // 0..3
};
MasterTreeCell master_tree_cell(uint8_t slot);
// The catalog nodes of a class's tree (slot 1..108 for that class index), by slot, document order
// among equal slots. A class index above 6 is read as 6.
std::vector<const CanonicalMasterSkillDef*> master_tree_class_list(const MasterSkillTreeCatalog& catalog,
                                                                   uint8_t class_index);
// The same into a caller's list (cleared first), so that a frame reuses its storage.
void master_tree_class_list_into(const MasterSkillTreeCatalog& catalog, uint8_t class_index,
                                 std::vector<const CanonicalMasterSkillDef*>& out);

struct MasterTreeLockContext {
    bool third_class_quest_done = false;
    std::span<const CanonicalMasterSkillDef* const> class_list;
    const WorldState& world;
    uint8_t required_rank = 10;  // the window passes max(minRequireRankLevel, 10)
    const MasterSkillTreeCatalog& catalog;
};

// The hero's level of a node: the first entry for it in the invested list, 0 without one.
uint8_t mastertree_node_level(const WorldState& world, uint16_t node_id);
// Why a node is locked, without building its text: which rule, the tier above, the prerequisite's
// name (a view into the catalog, or "prerequisite skill").
enum class MasterTreeLockKind : uint8_t { None, Quest, Tier, Prerequisite };
struct MasterTreeLock {
    MasterTreeLockKind kind = MasterTreeLockKind::None;
    uint8_t tier_above = 0;
    std::string_view name;
};
MasterTreeLock mastertree_lock(const MasterTreeLockContext& context, const CanonicalMasterSkillDef& node);
// The lock's text into a caller's buffer (empty for none): a frame draws it without allocating.
std::string_view mastertree_lock_text_into(std::array<char, 128>& out, const MasterTreeLock& lock,
                                           uint8_t required_rank);
// Why the node cannot take points now; none when it can.
std::optional<std::string> mastertree_lock_reason(const MasterTreeLockContext& context,
                                                  const CanonicalMasterSkillDef& node);
// The number shown for a value: whole, one or two decimals by how close it is to each.
std::string mastertree_value_number(float v);
// The tooltip with every "{val}" replaced by the value at the rank.
std::string mastertree_value_text(const CanonicalMasterSkillDef& node, uint8_t rank);
// The same into a caller's buffer, cut at its size: the tree window draws it every frame.
std::string_view mastertree_value_text_into(std::array<char, 256>& out, const CanonicalMasterSkillDef& node,
                                            uint8_t rank);

}  // namespace zo
