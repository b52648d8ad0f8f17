// Paths in messages: double quotes around the path, with backslash, double quote and control
// characters escaped by a backslash (a Windows separator is thus written as two backslashes).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zo {

std::string quote_path(const std::filesystem::path& path);
std::string quote_path_bytes(std::string_view path);

}  // namespace zo
