#include "net_protocol/offline_answers.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include <fmt/format.h>

#include "net_protocol/request_actions.h"
#include "net_protocol/request_common.h"
#include "net_protocol/wire/wire_text.h"
#include "platform/utf8.h"

namespace zo {
namespace {

constexpr int32_t kOfflineRealmValue = 1000;
constexpr size_t kMinNameChars = 3;
constexpr size_t kMaxNameChars = 12;
constexpr std::string_view kDeleteWord = "delete";
constexpr std::string_view kNewCharacterAux = "Standard";

struct ClassStart {
    std::string_view name;
    uint8_t code = 0;
    int32_t str = 0, agi = 0, vit = 0, ene = 0, cmd = 0;
    int32_t life = 0, mana = 0;
};

constexpr std::string_view kClassDarkWizard = "DarkWizard";
constexpr std::string_view kClassDarkKnight = "DarkKnight";
constexpr std::string_view kClassFairyElf = "FairyElf";
constexpr std::string_view kClassMagicGladiator = "MagicGladiator";
constexpr std::string_view kClassDarkLord = "DarkLord";
constexpr std::string_view kClassSummoner = "Summoner";
constexpr std::string_view kClassRageFighter = "RageFighter";

constexpr std::array<ClassStart, 7> kClassStarts = {{
    {kClassDarkWizard, 0, 18, 18, 15, 30, 0, 60, 60},
    {kClassDarkKnight, 1, 28, 20, 25, 10, 0, 110, 20},
    {kClassFairyElf, 2, 22, 25, 20, 15, 0, 80, 30},
    {kClassMagicGladiator, 3, 26, 26, 26, 26, 0, 110, 60},
    {kClassDarkLord, 4, 26, 20, 20, 15, 25, 90, 40},
    {kClassSummoner, 5, 21, 21, 18, 23, 0, 70, 40},
    {kClassRageFighter, 6, 32, 27, 25, 20, 0, 100, 40},
}};

// Name lengths are counted in characters: every byte that does not continue a sequence is one.
size_t code_point_count(std::string_view text) {
    size_t count = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    return count;
}

// Exact, case-sensitive match; anything else starts as a DarkKnight.
const ClassStart& class_start(std::string_view class_name) {
    for (const ClassStart& c : kClassStarts)
        if (c.name == class_name) return c;
    return kClassStarts[1];
}

// The jewel-bank counts are kept as their 44-byte little-endian record.
JewelBankCounts counts_from_record(const std::array<uint8_t, 44>& record) {
    JewelBankCounts counts{};
    for (size_t i = 0; i < counts.size(); ++i)
        for (size_t b = 0; b < 4; ++b) counts[i] |= uint32_t{record[i * 4 + b]} << (8 * b);
    return counts;
}

std::array<uint8_t, 44> record_from_counts(const JewelBankCounts& counts) {
    std::array<uint8_t, 44> record{};
    for (size_t i = 0; i < counts.size(); ++i)
        for (size_t b = 0; b < 4; ++b) record[i * 4 + b] = static_cast<uint8_t>(counts[i] >> (8 * b));
    return record;
}

void apply_jewel_bank(std::vector<PlayerRecord>& roster, const JewelBankCounts& counts, uint8_t flag) {
    for (PlayerRecord& r : roster) {
        r.jewel_bank = counts;
        r.jewel_auto_store = flag != 0;
    }
}

AuthResult answer(bool ok, std::string_view kind) {
    AuthResult a;
    a.ok = ok;
    a.kind = std::string(kind);
    a.realm_value_c = kOfflineRealmValue;
    return a;
}

// Fields 10 to 13: the character's level, resets, grand resets and zen; 1, 0, 0, 0 without one.
void set_character_numbers(AuthResult& a, const PlayerRecord* c) {
    a.level = c ? c->level : 1;
    a.resets = c ? c->resets : 0;
    a.grand_resets = c ? c->grand_resets : 0;
    a.zen = c ? c->zen : 0;
}

void push_answer(NetClient& net, AuthResult&& a) { net.offline_replies->value.push_back(std::move(a)); }

// A new character of the named class (unknown names give DarkKnight) in the given slot.
PlayerRecord offline_new_character(uint8_t slot, std::string_view name, std::string_view class_name) {
    const ClassStart& c = class_start(class_name);
    PlayerRecord r;
    r.slot = slot;
    r.character_key = 100u + slot;
    r.name = std::string(name);
    r.class_code = c.code;
    r.class_name = std::string(c.name);
    r.level = 1;
    r.strength = c.str;
    r.agility = c.agi;
    r.vitality = c.vit;
    r.energy = c.ene;
    r.command = c.cmd;
    r.hp = r.max_hp = c.life;
    r.mp = r.max_mp = c.mana;
    r.zen = 10000;
    r.cell_x = 134;
    r.cell_y = 128;
    r.exp_next_level = 1200;
    r.sd = r.max_sd = 80;
    r.ag = r.max_ag = 35;
    r.attack_min = std::max(c.str / 6, 4);
    r.attack_max = std::max(c.str / 4, 7);
    r.wizardry_min = std::max(c.ene / 9, 2);
    r.wizardry_max = std::max(c.ene / 4, 5);
    r.attack_rate = c.agi + c.agi / 2 + c.str / 4 + 5;
    r.defense = c.agi / 3;
    r.defense_rate = c.agi / 3;
    r.attack_speed = 21;
    r.skill_damage_percent = 200 + c.ene / 10;
    r.command_enabled = c.name == kClassDarkLord;
    if (c.name == kClassDarkWizard || c.name == kClassSummoner)
        r.auto_stat_split = {10, 25, 15, 50, 0};
    else if (c.name == kClassDarkLord)
        r.auto_stat_split = {35, 25, 15, 10, 15};
    else
        r.auto_stat_split = {45, 30, 15, 10, 0};
    r.reset_required_level = 400;
    r.reset_cap = 100;
    r.reset_zen_cost = 10000000;
    r.reset_reward_points = 400;
    r.reset_reward_vcoin = 10;
    r.grand_reset_required_level = 400;
    r.grand_reset_required_resets = 100;
    r.grand_reset_cap = 10;
    r.grand_reset_zen_cost = 1000000000;
    r.grand_reset_reward_points = 2500;
    r.grand_reset_reward_vcoin = 1000;
    r.grand_reset_reward_qesh = 500;
    r.value_86 = 250;
    r.value_87 = 350;
    r.aux_text_2 = std::string(kNewCharacterAux);
    r.helper_config = HelperConfig{};  // the default helper settings
    return r;
}

}  // namespace

std::vector<PlayerRecord> net_offline_roster_snapshot(NetClient& net) {
    JewelBankCounts counts;
    uint8_t flag = 0;
    {
        std::lock_guard lock(net.offline_jewel_bank->mutex);
        counts = counts_from_record(net.offline_jewel_bank->value.record);
        flag = net.offline_jewel_bank->value.flag;
    }
    std::vector<PlayerRecord> roster;
    {
        std::lock_guard lock(net.offline_roster->mutex);
        roster = net.offline_roster->value;
    }
    apply_jewel_bank(roster, counts, flag);
    return roster;
}

std::vector<AuthResult> net_take_offline_replies(NetClient& net) {
    std::lock_guard lock(net.offline_replies->mutex);
    return std::exchange(net.offline_replies->value, {});
}

void net_store_offline_jewel_bank(NetClient& net, const JewelBankCounts& counts, uint8_t flag) {
    {
        std::lock_guard lock(net.offline_jewel_bank->mutex);
        net.offline_jewel_bank->value.record = record_from_counts(counts);
        net.offline_jewel_bank->value.flag = flag;
    }
    std::lock_guard lock(net.offline_roster->mutex);
    apply_jewel_bank(net.offline_roster->value, counts, flag);
}

void offline_answer_login(NetClient& net, std::string_view login) {
    std::lock_guard replies(net.offline_replies->mutex);
    std::vector<PlayerRecord> roster = net_offline_roster_snapshot(net);
    const PlayerRecord* first = roster.empty() ? nullptr : &roster.front();
    AuthResult a = answer(true, kOfflineKindLogin);
    a.account = trimmed_text(login);
    if (first) {
        a.character_name = first->name;
        a.selected_slot = first->slot;
    }
    a.realm_kind = std::string(kOfflineRealmKind);
    set_character_numbers(a, first);
    a.characters = std::move(roster);
    a.message = std::string(kOfflineLoginMessage);
    push_answer(net, std::move(a));
}

void offline_answer_register(NetClient& net, std::string_view login) {
    std::lock_guard replies(net.offline_replies->mutex);
    {
        std::lock_guard lock(net.offline_roster->mutex);
        net.offline_roster->value.clear();  // a new account has no characters; the jewel bank stays
    }
    AuthResult a = answer(true, kOfflineKindRegister);
    a.account = trimmed_text(login);
    a.realm_kind = std::string(kOfflineRealmKind);
    a.level = 1;
    a.message = std::string(kOfflineRegisterMessage);
    push_answer(net, std::move(a));
}

void offline_answer_delete_account(NetClient& net, std::string_view confirmation) {
    std::lock_guard replies(net.offline_replies->mutex);
    if (!ascii_iequals(trim_unicode_white_space(confirmation), kDeleteWord)) {
        AuthResult a = answer(false, kActionAuthDeleteAccount);
        a.realm_value_c = 0;
        a.characters = net_offline_roster_snapshot(net);
        a.message = std::string(kOfflineDeleteConfirmMessage);
        push_answer(net, std::move(a));
        return;
    }
    {
        std::lock_guard lock(net.offline_roster->mutex);
        net.offline_roster->value.clear();
    }
    {
        std::lock_guard lock(net.offline_jewel_bank->mutex);
        net.offline_jewel_bank->value = OfflineJewelBank{};
    }
    AuthResult a = answer(true, kOfflineKindAccountDeleted);
    a.realm_value_c = 0;
    a.message = std::string(kOfflineAccountDeletedMessage);
    push_answer(net, std::move(a));
}

void offline_answer_world_status(NetClient& net) {
    std::lock_guard replies(net.offline_replies->mutex);
    AuthResult a = answer(true, kOfflineKindWorldStatus);
    a.characters = net_offline_roster_snapshot(net);
    push_answer(net, std::move(a));
}

void offline_answer_char_delete(NetClient& net, uint8_t slot) {
    const uint8_t capped = capped_slot(slot);
    std::lock_guard replies(net.offline_replies->mutex);
    {
        std::lock_guard lock(net.offline_roster->mutex);
        std::erase_if(net.offline_roster->value, [&](const PlayerRecord& r) { return r.slot == capped; });
    }
    AuthResult a = answer(true, kActionCharDelete);
    a.characters = net_offline_roster_snapshot(net);
    a.selected_slot = a.characters.empty() ? 0 : a.characters.front().slot;
    a.message = std::string(kOfflineCharDeletedMessage);
    push_answer(net, std::move(a));
}

void offline_answer_char_enter_game(NetClient& net, uint8_t slot) {
    const uint8_t capped = capped_slot(slot);
    std::lock_guard replies(net.offline_replies->mutex);
    std::vector<PlayerRecord> roster = net_offline_roster_snapshot(net);
    auto it = std::find_if(roster.begin(), roster.end(), [&](const PlayerRecord& r) { return r.slot == capped; });
    if (it == roster.end()) {
        AuthResult a = answer(false, kActionCharEnterGame);
        a.selected_slot = capped;
        a.characters = std::move(roster);
        a.message = std::string(kOfflineNoCharacterMessage);
        push_answer(net, std::move(a));
        return;
    }
    AuthResult a = answer(true, kActionCharEnterGame);
    a.character_name = it->name;
    a.realm_kind = std::string(kOfflineRealmKind);
    a.selected_slot = it->slot;
    a.realm_value_a = 1;
    set_character_numbers(a, &*it);
    a.message = fmt::format(fmt::runtime(kOfflineEnterTemplate), it->name);
    a.characters = std::move(roster);
    push_answer(net, std::move(a));
}

void offline_answer_char_create(NetClient& net, uint8_t slot, std::string_view name, std::string_view class_name) {
    const uint8_t capped = capped_slot(slot);
    const std::string_view trimmed_name = trim_unicode_white_space(name);
    std::lock_guard replies(net.offline_replies->mutex);

    auto refuse = [&](std::string_view message) {
        AuthResult a = answer(false, kActionCharCreate);
        a.selected_slot = capped;
        a.characters = net_offline_roster_snapshot(net);
        a.message = std::string(message);
        push_answer(net, std::move(a));
    };

    const size_t chars = code_point_count(trimmed_name);
    if (chars < kMinNameChars || chars > kMaxNameChars) {
        refuse(kOfflineNameLengthMessage);
        return;
    }
    PlayerRecord record = offline_new_character(capped, trimmed_name, trim_unicode_white_space(class_name));

    bool taken = false;
    uint8_t final_slot = capped;
    {
        std::lock_guard lock(net.offline_roster->mutex);
        std::vector<PlayerRecord>& roster = net.offline_roster->value;
        taken = std::any_of(roster.begin(), roster.end(),
                            [&](const PlayerRecord& r) { return ascii_iequals(r.name, trimmed_name); });
        if (!taken) {
            // A taken slot moves the newcomer to the lowest free one; with all five taken it
            // replaces the character in its own slot.
            auto has_slot = [&](uint8_t s) {
                return std::any_of(roster.begin(), roster.end(), [&](const PlayerRecord& r) { return r.slot == s; });
            };
            if (has_slot(capped)) {
                for (uint8_t s = 0; s <= kMaxCharacterSlot; ++s) {
                    if (!has_slot(s)) {
                        final_slot = s;
                        break;
                    }
                }
            }
            record.slot = final_slot;
            std::erase_if(roster, [&](const PlayerRecord& r) { return r.slot == final_slot; });
            // The roster stays sorted by slot: inserting after equal slots is the stable order.
            auto at = std::upper_bound(roster.begin(), roster.end(), final_slot,
                                       [](uint8_t s, const PlayerRecord& r) { return s < r.slot; });
            roster.insert(at, std::move(record));
        }
    }
    if (taken) {
        refuse(kOfflineNameTakenMessage);
        return;
    }
    AuthResult a = answer(true, kActionCharCreate);
    a.character_name = std::string(trimmed_name);
    a.selected_slot = final_slot;
    a.level = 1;
    a.characters = net_offline_roster_snapshot(net);
    a.message = fmt::format(fmt::runtime(kOfflineCreatedTemplate), trimmed_name);
    push_answer(net, std::move(a));
}

}  // namespace zo
