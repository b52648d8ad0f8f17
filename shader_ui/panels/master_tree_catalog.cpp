#include "shader_ui/panels/master_tree_catalog.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "ox_formats/ox_json_reader.h"
#include "platform/embedded.h"
#include "platform/numeric.h"
#include "shader_ui/panels/text_formatters.h"
#include "shader_ui/ui_helpers.h"
#include "world_sim/world_state.h"

ZO_DECLARE_EMBEDDED(zo_master_tree_json)

namespace zo {
namespace {

// Exactly seven numbers 0..255.
bool read_seven(OxJsonReader& r, std::array<uint8_t, 7>& out) {
    if (!ox_json_array_begin(r, "an array of 7 numbers")) return false;
    bool first = true;
    for (size_t i = 0; i < 7; ++i) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return ox_json_fail_invalid_length(r, i, "an array of 7 numbers");
        if (!ox_json_read(r, out[i])) return false;
    }
    return ox_json_array_end(r);
}

// Exactly three strings.
bool read_header_row(OxJsonReader& r, std::array<std::string, 3>& out) {
    if (!ox_json_array_begin(r, "a row of 3 texts")) return false;
    bool first = true;
    for (size_t i = 0; i < 3; ++i) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return ox_json_fail_invalid_length(r, i, "a row of 3 texts");
        if (!ox_json_read(r, out[i])) return false;
    }
    return ox_json_array_end(r);
}

bool read_headers(OxJsonReader& r, std::vector<std::array<std::string, 3>>& out) {
    if (!ox_json_array_begin(r, "a sequence")) return false;
    bool first = true;
    for (;;) {
        bool has = false;
        if (!ox_json_array_next(r, first, has)) return false;
        if (!has) return true;
        if (!read_header_row(r, out.emplace_back())) return false;
    }
}

constexpr OxJsonField<CanonicalMasterSkillDef> kSkillFields[] = {
    ox_json_field<&CanonicalMasterSkillDef::skillId>("skillId"),
    ox_json_field<&CanonicalMasterSkillDef::name>("name"),
    ox_json_field<&CanonicalMasterSkillDef::group>("group"),
    ox_json_field<&CanonicalMasterSkillDef::rank>("rank"),
    ox_json_field<&CanonicalMasterSkillDef::minPoints>("minPoints"),
    ox_json_field<&CanonicalMasterSkillDef::maxLevel>("maxLevel"),
    ox_json_field<&CanonicalMasterSkillDef::magicIcon>("magicIcon"),
    ox_json_field<&CanonicalMasterSkillDef::reqSkill1>("reqSkill1"),
    ox_json_field<&CanonicalMasterSkillDef::reqSkill2>("reqSkill2"),
    {"classSlots", OxJsonRule::Required,
     [](OxJsonReader& r, CanonicalMasterSkillDef& d) { return read_seven(r, d.classSlots); }, nullptr},
    {"classArrows", OxJsonRule::Required,
     [](OxJsonReader& r, CanonicalMasterSkillDef& d) { return read_seven(r, d.classArrows); }, nullptr},
    ox_json_field<&CanonicalMasterSkillDef::tooltip>("tooltip"),
    ox_json_field<&CanonicalMasterSkillDef::values>("values"),
};
constexpr OxJsonRecordDesc<CanonicalMasterSkillDef> kSkillDesc{"CanonicalMasterSkillDef", kSkillFields};

}  // namespace

bool ox_json_read(OxJsonReader& r, CanonicalMasterSkillDef& out) { return ox_json_read_record(r, kSkillDesc, out); }

namespace {

bool read_skills(OxJsonReader& r, std::vector<CanonicalMasterSkillDef>& out) {
    return ox_json_read<CanonicalMasterSkillDef>(r, out);
}

constexpr OxJsonField<MasterSkillTreeCatalog> kCatalogFields[] = {
    ox_json_field<&MasterSkillTreeCatalog::maxMasterLevel>("maxMasterLevel", OxJsonRule::Default),
    ox_json_field<&MasterSkillTreeCatalog::minRequireRankLevel>("minRequireRankLevel", OxJsonRule::Default),
    ox_json_field<&MasterSkillTreeCatalog::resetCostZen>("resetCostZen", OxJsonRule::Default),
    ox_json_field<&MasterSkillTreeCatalog::resetCostQesh>("resetCostQesh", OxJsonRule::Default),
    {"classTreeHeaders", OxJsonRule::Required,
     [](OxJsonReader& r, MasterSkillTreeCatalog& c) { return read_headers(r, c.classTreeHeaders); }, nullptr},
    {"skills", OxJsonRule::Required,
     [](OxJsonReader& r, MasterSkillTreeCatalog& c) { return read_skills(r, c.skills); }, nullptr},
};
constexpr OxJsonRecordDesc<MasterSkillTreeCatalog> kCatalogDesc{"MasterSkillTreeCatalog", kCatalogFields};

}  // namespace

std::span<const uint8_t> master_tree_document() {
    return embedded_bytes(zo_master_tree_json, zo_master_tree_json_size);
}

MasterSkillTreeCatalog master_tree_fallback_catalog() {
    MasterSkillTreeCatalog c;
    c.classTreeHeaders.push_back({"PROTECTION", "COMBAT MASTERY", "ASCENSION"});
    return c;
}

MasterSkillTreeCatalog master_tree_catalog_parse(std::span<const uint8_t> bytes) {
    OxJsonReader r = ox_json_reader(bytes);
    MasterSkillTreeCatalog out;
    // The top level must be an object: the array form of a record is not a tree document.
    char c = 0;
    if (!ox_json_peek_value(r, c) || c != '{') return master_tree_fallback_catalog();
    // A document that does not parse gives the fixed fallback; the tree window shows it without a
    // report, so the error itself is dropped here on purpose.
    if (!ox_json_read_record(r, kCatalogDesc, out) || !ox_json_expect_end(r)) return master_tree_fallback_catalog();
    return out;
}

const MasterSkillTreeCatalog& master_tree_catalog() {
    static const MasterSkillTreeCatalog catalog = master_tree_catalog_parse(master_tree_document());
    return catalog;
}

MasterTreeCell master_tree_cell(uint8_t slot) {
    const unsigned c = slot == 0 ? 0u : slot - 1u;
    return {static_cast<uint8_t>(c / 36), static_cast<uint8_t>((c % 36) / 4), static_cast<uint8_t>(c % 4)};
}

void master_tree_class_list_into(const MasterSkillTreeCatalog& catalog, uint8_t class_index,
                                 std::vector<const CanonicalMasterSkillDef*>& out) {
    out.clear();
    const uint8_t c = std::min<uint8_t>(class_index, 6);
    for (const CanonicalMasterSkillDef& s : catalog.skills) {
        const uint8_t slot = s.classSlots[c];
        if (slot >= 1 && slot <= 108) out.push_back(&s);
    }
    // By slot, then by place in the catalog (the pointers run in document order): stable without
    // std::stable_sort's buffer, so that a frame that rebuilds the list allocates nothing.
    std::sort(out.begin(), out.end(), [c](const CanonicalMasterSkillDef* a, const CanonicalMasterSkillDef* b) {
        return a->classSlots[c] != b->classSlots[c] ? a->classSlots[c] < b->classSlots[c] : a < b;
    });
}

std::vector<const CanonicalMasterSkillDef*> master_tree_class_list(const MasterSkillTreeCatalog& catalog,
                                                                   uint8_t class_index) {
    std::vector<const CanonicalMasterSkillDef*> out;
    master_tree_class_list_into(catalog, class_index, out);
    return out;
}

uint8_t mastertree_node_level(const WorldState& world, uint16_t node_id) {
    for (const S6MasterNode& n : world.s6.invested_nodes)
        if (n.node_id == node_id) return n.rank;
    return 0;
}

MasterTreeLock mastertree_lock(const MasterTreeLockContext& context, const CanonicalMasterSkillDef& node) {
    if (!context.third_class_quest_done) return {MasterTreeLockKind::Quest, 0, {}};
    if (node.rank <= 1) return {};
    const uint8_t required = context.required_rank;
    const uint8_t above = static_cast<uint8_t>(node.rank - 1);
    bool tier_open = false;
    for (const CanonicalMasterSkillDef* other : context.class_list) {
        if (other->group == node.group && other->rank == above &&
            mastertree_node_level(context.world, other->skillId) >= required) {
            tier_open = true;
            break;
        }
    }
    if (!tier_open) return {MasterTreeLockKind::Tier, above, {}};
    for (const uint16_t req : {node.reqSkill1, node.reqSkill2}) {
        // Ids below 300 are not tree nodes: no prerequisite.
        if (req < 300 || mastertree_node_level(context.world, req) >= required) continue;
        std::string_view name = "prerequisite skill";
        for (const CanonicalMasterSkillDef& s : context.catalog.skills) {
            if (s.skillId == req) {
                name = s.name;
                break;
            }
        }
        return {MasterTreeLockKind::Prerequisite, 0, name};
    }
    return {};
}

std::string_view mastertree_lock_text_into(std::array<char, 128>& out, const MasterTreeLock& lock,
                                           uint8_t required_rank) {
    const auto put = [&out](fmt::format_to_n_result<char*> r) {
        return std::string_view(out.data(), std::min<size_t>(r.size, out.size()));
    };
    switch (lock.kind) {
    case MasterTreeLockKind::None: return {};
    case MasterTreeLockKind::Quest: return kMasterTreeQuestLock;
    case MasterTreeLockKind::Tier:
        return put(fmt::format_to_n(out.data(), out.size(), "Requires Rank {} in a Tier {} skill of this branch",
                                    required_rank, lock.tier_above));
    case MasterTreeLockKind::Prerequisite:
        return put(fmt::format_to_n(out.data(), out.size(), "Requires Rank {} in {}", required_rank, lock.name));
    }
    return {};
}

std::optional<std::string> mastertree_lock_reason(const MasterTreeLockContext& context,
                                                  const CanonicalMasterSkillDef& node) {
    const MasterTreeLock lock = mastertree_lock(context, node);
    if (lock.kind == MasterTreeLockKind::None) return std::nullopt;
    std::array<char, 128> buf{};
    return std::string(mastertree_lock_text_into(buf, lock, context.required_rank));
}

std::string mastertree_value_number(float value) {
    const double v = value;
    // Non-finite values take the whole-number form: NaN reads 0, infinities saturate.
    if (!std::isfinite(v) || std::fabs(v - std::round(v)) < 0.005)
        return fmt::format("{}", round_saturating<int64_t>(v));
    // Halves round away from zero (0.125 reads 0.13), not to even as the formatter alone would.
    if (std::fabs(10.0 * v - std::round(10.0 * v)) < 0.02) return fmt::format("{:.1f}", std::round(10.0 * v) / 10.0);
    return fmt::format("{:.2f}", std::round(100.0 * v) / 100.0);
}

std::string mastertree_value_text(const CanonicalMasterSkillDef& node, uint8_t rank) {
    if (node.values.empty()) return ui_fill_val_placeholder(node.tooltip, "0");
    const size_t index = std::min<size_t>(std::max<size_t>(rank, 1) - 1, node.values.size() - 1);
    return ui_fill_val_placeholder(node.tooltip, mastertree_value_number(node.values[index]));
}

std::string_view mastertree_value_text_into(std::array<char, 256>& out, const CanonicalMasterSkillDef& node,
                                            uint8_t rank) {
    static constexpr std::string_view kVal = "{val}";
    std::array<char, 32> number{};
    std::string_view value = "0";
    if (!node.values.empty()) {
        const size_t index = std::min<size_t>(std::max<size_t>(rank, 1) - 1, node.values.size() - 1);
        const std::string n = mastertree_value_number(node.values[index]);  // short: no heap
        const size_t len = std::min(n.size(), number.size());
        std::copy_n(n.data(), len, number.data());
        value = {number.data(), len};
    }
    size_t used = 0;
    const auto put = [&](std::string_view part) {
        const size_t len = std::min(part.size(), out.size() - used);
        std::copy_n(part.data(), len, out.data() + used);
        used += len;
    };
    const std::string_view templ = node.tooltip;
    size_t from = 0;
    for (size_t at = templ.find(kVal); at != std::string_view::npos; at = templ.find(kVal, from)) {
        put(templ.substr(from, at - from));
        put(value);
        from = at + kVal.size();
    }
    put(templ.substr(from));
    return {out.data(), used};
}

}  // namespace zo
