#include "render_engine/app/settings/hotkeys.h"

#include <gtest/gtest.h>

#include <set>

namespace zo {
namespace {

Result<HotkeysConfig> read(std::string_view text) {
    JsonReader reader{text};
    auto config = deserialize_hotkeys(reader);
    if (config) {
        if (auto end = json_expect_end(reader); !end) return forward_error(end.error());
    }
    return config;
}

std::vector<std::string> all_bindings(const HotkeysConfig& config) {
    std::vector<std::string> out;
    for (size_t i = 0; i < kHotkeyBindingCount; ++i) out.push_back(hotkeys_binding(config, i));
    return out;
}

// Every label that some physical key carries.
std::set<std::string> all_labels() {
    std::set<std::string> labels;
    for (uint16_t k = 0; k <= static_cast<uint16_t>(PhysicalKey::F24); ++k) {
        if (auto label = key_label(static_cast<PhysicalKey>(k))) labels.insert(std::string(*label));
    }
    return labels;
}

TEST(HotkeysReader, ObjectAndArrayFormsFillMissingFieldsWithDefaults) {
    for (const char* text : {"{}", "[]", " { } "}) {
        SCOPED_TRACE(text);
        auto config = read(text);
        ASSERT_TRUE(config) << error_text(config.error());
        EXPECT_EQ(*config, HotkeysConfig{});
    }

    auto lower = read(R"({"inventory": "i", "Inventory": "Q", "extra": {"a": [1, null]}})");
    ASSERT_TRUE(lower) << error_text(lower.error());
    HotkeysConfig expected;
    expected.inventory = "i";
    EXPECT_EQ(*lower, expected);
    EXPECT_EQ(hotkeys_find_binding(*lower, *key_label(PhysicalKey::KeyI)), 10u);

    auto positional = read(R"([["6","7","8","9","0"], ["a","b","c","d","e"], "NUM1"])");
    ASSERT_TRUE(positional) << error_text(positional.error());
    expected = HotkeysConfig{};
    expected.skill_slots = {"6", "7", "8", "9", "0"};
    expected.potion_slots = {"a", "b", "c", "d", "e"};
    expected.inventory = "NUM1";
    EXPECT_EQ(*positional, expected);

    auto kept = read(R"({"guild": "  weird text ", "settings": ""})");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->guild, "  weird text ") << "the reader keeps texts as written";
    EXPECT_EQ(kept->settings, "");
}

TEST(HotkeysReader, RejectsMalformedBindings) {
    std::string too_long = "[[\"1\",\"2\",\"3\",\"4\",\"5\"],[\"Q\",\"W\",\"E\",\"R\",\"T\"]";
    for (int i = 0; i < 30; ++i) too_long += ",\"X\"";
    too_long += "]";
    const std::string cases[] = {
        R"({"skill_slots": ["1", "2", "3", "4"]})",
        R"({"skill_slots": ["1", "2", "3", "4", "5", "6"]})",
        R"({"skill_slots": ["1", "2", "3", "4", 5]})",
        R"({"skill_slots": "1"})",
        R"({"guild": null})",
        R"({"guild": 7})",
        R"({"guild": "G", "guild": "G"})",
        R"({"guild": "G",})",
        R"(["1"])",
        "null",
        "\"I\"",
        "",
        too_long,
    };
    for (const auto& text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text));
    }
    too_long.erase(too_long.rfind(",\"X\""), 4);
    EXPECT_TRUE(read(too_long)) << "31 elements are fine";
}

TEST(HotkeysDefaults, AreDistinctBindableKeys) {
    const HotkeysConfig defaults;
    const auto bindings = all_bindings(defaults);
    const std::set<std::string> distinct(bindings.begin(), bindings.end());
    EXPECT_EQ(distinct.size(), kHotkeyBindingCount);
    const auto labels = all_labels();
    for (const auto& b : bindings) EXPECT_TRUE(labels.count(b)) << b;
    EXPECT_EQ(hotkeys_key_for_action(defaults, 0), "1");
    EXPECT_EQ(hotkeys_key_for_action(defaults, 10), "I");
    EXPECT_EQ(hotkeys_key_for_action(defaults, 38), "Z");
    EXPECT_EQ(hotkeys_key_for_action(defaults, 39), "Z") << "past the end reads the last action";
    EXPECT_EQ(hotkeys_key_for_action(defaults, SIZE_MAX), "Z");
}

TEST(HotkeysSetKey, ReplacesOneBindingAndClampsTheIndex) {
    HotkeysConfig config;
    hotkeys_set_key(config, 10, "F12");
    EXPECT_EQ(config.inventory, "F12");
    hotkeys_set_key(config, 200, "NUM3");
    EXPECT_EQ(config.emote_wheel, "NUM3");
    HotkeysConfig expected;
    expected.inventory = "F12";
    expected.emote_wheel = "NUM3";
    EXPECT_EQ(config, expected) << "nothing else moves";
}

TEST(KeyLabel, NamesBindableKeysOnly) {
    const std::pair<PhysicalKey, std::string_view> labelled[] = {
        {PhysicalKey::KeyA, "A"},        {PhysicalKey::KeyZ, "Z"},      {PhysicalKey::Digit0, "0"},
        {PhysicalKey::Digit9, "9"},      {PhysicalKey::Numpad7, "NUM7"}, {PhysicalKey::F10, "F10"},
        {PhysicalKey::F12, "F12"},       {PhysicalKey::Delete, "DEL"},  {PhysicalKey::Insert, "INS"},
        {PhysicalKey::Backquote, "`"},   {PhysicalKey::Quote, "'"},     {PhysicalKey::Space, "SPACE"},
        {PhysicalKey::Tab, "TAB"},       {PhysicalKey::Home, "HOME"},   {PhysicalKey::End, "END"},
        {PhysicalKey::BracketLeft, "["}, {PhysicalKey::Slash, "/"},
    };
    for (const auto& [key, label] : labelled) {
        SCOPED_TRACE(label);
        ASSERT_TRUE(key_label(key));
        EXPECT_EQ(*key_label(key), label);
    }
    for (auto key : {PhysicalKey::Backslash, PhysicalKey::IntlBackslash, PhysicalKey::PageUp, PhysicalKey::PageDown,
                     PhysicalKey::Escape, PhysicalKey::Enter, PhysicalKey::ArrowUp, PhysicalKey::ArrowDown,
                     PhysicalKey::ArrowLeft, PhysicalKey::ArrowRight, PhysicalKey::NumpadAdd, PhysicalKey::F13,
                     PhysicalKey::ShiftLeft, PhysicalKey::Unidentified}) {
        EXPECT_FALSE(key_label(key)) << static_cast<int>(key);
    }
    EXPECT_EQ(all_labels().size(), 74u);
}

TEST(HotkeyMatch, FoldsAsciiCaseOnly) {
    EXPECT_TRUE(hotkey_matches("i", "I"));
    EXPECT_TRUE(hotkey_matches("num1", "NUM1"));
    EXPECT_FALSE(hotkey_matches("NUM1", "1"));
    EXPECT_FALSE(hotkey_matches("1", "NUM1"));
    EXPECT_FALSE(hotkey_matches("\xC3\xA9", "\xC3\x89")) << "no case folding beyond ASCII";

    HotkeysConfig config;
    config.inventory = "PGUP";
    config.guild = "";
    for (const auto& label : all_labels()) {
        const auto hit = hotkeys_find_binding(config, label);
        EXPECT_NE(hit, std::optional<size_t>(10)) << label;
        EXPECT_NE(hit, std::optional<size_t>(18)) << label;
    }
}

TEST(HotkeysNormalize, TrimsFoldsAndReplacesReservedKeys) {
    HotkeysConfig config;
    config.skill_slots[0] = " insert ";
    config.skill_slots[1] = "delete";
    config.skill_slots[2] = "backquote";
    config.skill_slots[3] = "\xE2\x80\x83num4\t";  // an em space
    config.potion_slots[0] = "f5";
    config.inventory = "";
    config.guild = "PageUp";
    config.settings = "pagedown";
    config.teleport = "F11";
    hotkeys_normalize(config);
    EXPECT_EQ(config.skill_slots[0], "INS");
    EXPECT_EQ(config.skill_slots[1], "DEL");
    EXPECT_EQ(config.skill_slots[2], "`");
    EXPECT_EQ(config.skill_slots[3], "NUM4");
    EXPECT_EQ(config.potion_slots[0], "Q");
    EXPECT_EQ(config.inventory, "I");
    EXPECT_EQ(config.guild, "G");
    EXPECT_EQ(config.settings, "F8");
    EXPECT_EQ(config.teleport, "M");

    HotkeysConfig defaults;
    hotkeys_normalize(defaults);
    EXPECT_EQ(defaults, HotkeysConfig{});
}

TEST(HotkeysNormalize, RepeatedKeysMoveToSpareKeys) {
    HotkeysConfig config;
    config.guild = "i";  // repeats inventory (index 10) at index 18
    hotkeys_normalize(config);
    EXPECT_EQ(config.inventory, "I");
    // V, Z, A, F, O, D, F6, F1 and F3 are held by default bindings.
    EXPECT_EQ(config.guild, "F10");

    HotkeysConfig both_four;
    both_four.skill_slots[3] = "4";
    both_four.inventory = "4";
    hotkeys_normalize(both_four);
    EXPECT_EQ(both_four.skill_slots[3], "4") << "the first holder keeps its key";
    EXPECT_EQ(both_four.inventory, "F10");

    // A reserved key falls back to its default even when another binding holds that default; the
    // later of the two then moves.
    HotkeysConfig reserved;
    reserved.skill_slots[0] = "I";
    reserved.inventory = "F9";
    hotkeys_normalize(reserved);
    EXPECT_EQ(reserved.skill_slots[0], "I");
    EXPECT_EQ(reserved.inventory, "F10");

    // Every binding the same key: each one after the first still ends on a distinct key.
    HotkeysConfig same;
    for (size_t i = 0; i < kHotkeyBindingCount; ++i) hotkeys_binding(same, i) = "x";
    hotkeys_normalize(same);
    const auto bindings = all_bindings(same);
    EXPECT_EQ(bindings[0], "X");
    EXPECT_EQ(bindings[1], "V");
    EXPECT_EQ(bindings[2], "Z");
    const std::set<std::string> distinct(bindings.begin(), bindings.end());
    EXPECT_EQ(distinct.size(), kHotkeyBindingCount);
    const auto labels = all_labels();
    for (const auto& b : bindings) {
        EXPECT_TRUE(labels.count(b)) << b;
        for (auto reserved : {"F2", "F4", "F5", "F9", "F11"}) EXPECT_NE(b, reserved);
    }
}

TEST(HotkeysBindKey, UpperCasesAndSwapsTheFormerHolder) {
    HotkeysConfig config;
    hotkeys_bind_key(config, 0, "i");
    EXPECT_EQ(config.skill_slots[0], "I");
    EXPECT_EQ(config.inventory, "1") << "the former holder takes the old key";

    hotkeys_bind_key(config, 18, "f12");
    EXPECT_EQ(config.guild, "F12");
    EXPECT_EQ(all_bindings(config).size(), kHotkeyBindingCount);

    // "I" is held by slot 0: binding it anywhere would move slot 0's key, so an index past the
    // end that reached the bindings would show here.
    const HotkeysConfig before = config;
    for (size_t index : {size_t{39}, size_t{40}, SIZE_MAX}) {
        SCOPED_TRACE(index);
        hotkeys_bind_key(config, index, "I");
        EXPECT_EQ(config, before);
    }
}

TEST(HotkeysBindKey, TrimsAndIgnoresBlankOrUnchangedKeys) {
    HotkeysConfig config;
    hotkeys_bind_key(config, 10, " q ");
    EXPECT_EQ(config.inventory, "Q");
    EXPECT_EQ(config.potion_slots[0], "I") << "potion slot 1 takes the inventory's old key";

    const HotkeysConfig before = config;
    for (std::string_view same : {"q", "Q", "\t q\xE2\x80\x83", "", "   ", "\xE2\x80\x83"}) {
        hotkeys_bind_key(config, 10, same);
        EXPECT_EQ(config, before) << "'" << same << "'";
    }

    // No reserved-key rule here; the next normalisation sends the key back to its default.
    hotkeys_bind_key(config, 27, "F2");
    EXPECT_EQ(config.settings, "F2");
    hotkeys_normalize(config);
    EXPECT_EQ(config.settings, "F8");

    // A hand-edited file with two holders of the key: both take the old key, then normalisation
    // separates them.
    HotkeysConfig twice;
    twice.guild = "J";
    hotkeys_bind_key(twice, 0, "j");
    EXPECT_EQ(twice.skill_slots[0], "J");
    EXPECT_EQ(twice.guild, "1");
    EXPECT_EQ(twice.jewel_bank, "1");
}

TEST(HotkeysBindingDeathTest, AnIndexPastTheEndIsAFault) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    HotkeysConfig config;
    EXPECT_EQ(hotkeys_binding(config, 38), "Z");
    EXPECT_DEATH(hotkeys_binding(config, 39), "hotkey binding index 39 is out of range");
    const HotkeysConfig& fixed = config;
    EXPECT_DEATH(hotkeys_binding(fixed, SIZE_MAX), "is out of range");
}

TEST(HotkeyShortLabel, ShortensLongKeyNamesOnly) {
    struct Case { std::string_view key, label; };
    const Case cases[] = {{"SPACE", "SPC"},   {"INSERT", "INS"}, {"DELETE", "DEL"}, {"PAGEUP", "PGUP"},
                          {"PAGEDOWN", "PGDN"}, {"BACKQUOTE", "`"}, {"HOME", "HOME"}, {"F8", "F8"}, {"space", "space"}};
    for (const auto& c : cases) EXPECT_EQ(hotkey_short_label(c.key), c.label) << c.key;
}

}  // namespace
}  // namespace zo
