// Process facts: executable location and environment variables, replaceable in tests.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zo {

// Looks up one environment variable; the system one reads the process environment.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

std::optional<std::string> system_env(std::string_view name);
EnvLookup system_env_lookup();

// Full path of the running executable (empty when the OS cannot say).
std::filesystem::path executable_path();
// Folder holding the running executable ("." when unknown).
std::filesystem::path executable_dir();

// Command-line arguments after the program name, as given to the process.
std::vector<std::string> process_arguments();
void set_process_arguments(int argc, const char* const* argv);

}  // namespace zo
