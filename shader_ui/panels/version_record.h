// The client version read from version.json beside the program, and the label the account
// screens print from it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zo {

inline constexpr std::string_view kVersionRecordFile = "version.json";
inline constexpr std::string_view kVersionRecordDefault = "1.9.4";
inline constexpr std::string_view kVersionLabelPrefix = "CLIENT v";
// A version record is a few bytes; a larger file is not read.
inline constexpr uint64_t kVersionRecordMaxBytes = 64 * 1024;

// The trimmed, non-blank `version` string of a top-level object, after any number of leading
// byte-order marks; none for anything else (invalid JSON, trailing text, another type, no key).
std::optional<std::string> parse_version_record(std::string_view bytes);
// The version in dir/version.json, or none when there is no readable, valid record.
std::optional<std::string> read_version_record(const std::filesystem::path& dir);
// "CLIENT v" and the version of the record in dir, or of the built-in version.
std::string client_version_label_for(const std::filesystem::path& dir);
// The label for the running program's folder, built on the first call and kept for the run.
const std::string& client_version_label();

}  // namespace zo
