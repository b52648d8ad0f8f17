// Replacing the running program: the staged launcher and engine are swapped in (the running ones
// moved aside to ".old", rolled back on failure) and the launcher started again; the elevated
// relaunch; and the sweep of moved-aside binaries and part files left by an earlier run.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/result.h"
#include "render_engine/app/auto_updater/fs_ops.h"

namespace zo {

inline constexpr std::string_view kPostSelfUpdateFlag = "--post-self-update";
inline constexpr std::string_view kElevatedUpdateFlag = "--elevated-update";

// The launcher's and the engine's file names on this system.
std::string launcher_file_name();
std::array<std::string, 2> live_binary_file_names();

// How a relaunch reaches the system; tests record instead of starting.
struct RelaunchServices {
    std::vector<std::string> arguments;  // this process's, without the program name
    std::filesystem::path current_executable;  // empty when unknown
    std::function<Result<uint32_t>(const std::filesystem::path& program, std::span<const std::string> arguments,
                                   const std::filesystem::path& working_dir)>
        start_process;
};
RelaunchServices system_relaunch_services();

// True when every binary is in place and the relaunch started.
bool apply_self_update(const std::filesystem::path& root, std::span<const StagedBinary> staged,
                       const RelaunchServices& services = system_relaunch_services());
// True when the system accepted an elevated start; never on systems without an elevation prompt.
bool relaunch_elevated(const std::filesystem::path& root, const RelaunchServices& services = system_relaunch_services());

void remove_old_binaries(const std::filesystem::path& root, bool patient);
void remove_stale_part_files(const std::filesystem::path& folder, int depth);

// The relaunch's arguments: this process's without either update flag (the caller adds one).
std::vector<std::string> self_update_arguments(std::span<const std::string> arguments);
// The elevated relaunch's arguments without "--elevated-update", quoted for one parameter text.
std::vector<std::string> elevated_update_arguments(std::span<const std::string> arguments);
// The elevated relaunch's parameter text: those arguments and "--elevated-update", space-joined.
std::string elevated_parameter_text(std::span<const std::string> arguments);

}  // namespace zo
