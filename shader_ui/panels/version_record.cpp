#include "shader_ui/panels/version_record.h"

#include <nlohmann/json.hpp>

#include "platform/environment.h"
#include "platform/file_io.h"
#include "platform/utf8.h"

namespace zo {

std::optional<std::string> parse_version_record(std::string_view bytes) {
    constexpr std::string_view kBom = "\xEF\xBB\xBF";
    while (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
    // The parser requires the one value to be followed by white space only; it keeps its own
    // stack, so deep nesting within the byte cap costs memory, not the call stack.
    const nlohmann::json doc = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    const auto it = doc.find("version");
    if (it == doc.end() || !it->is_string()) return std::nullopt;
    const std::string_view version = trim_unicode_white_space(it->get_ref<const std::string&>());
    if (version.empty()) return std::nullopt;
    return std::string(version);
}

std::optional<std::string> read_version_record(const std::filesystem::path& dir) {
    if (dir.empty()) return std::nullopt;
    auto text = read_file_text(dir / kVersionRecordFile, kVersionRecordMaxBytes);
    // Every failure (no file, too large, unreadable) gives the built-in version, as does a
    // record that does not parse; the label is no place for an error.
    if (!text) return std::nullopt;
    return parse_version_record(*text);
}

std::string client_version_label_for(const std::filesystem::path& dir) {
    const std::optional<std::string> version = read_version_record(dir);
    std::string label(kVersionLabelPrefix);
    label += version ? std::string_view(*version) : kVersionRecordDefault;
    return label;
}

const std::string& client_version_label() {
    static const std::string label = client_version_label_for(executable_dir());
    return label;
}

}  // namespace zo
