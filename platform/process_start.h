// Starting another process: a program with an argument vector (never through a shell), in a given
// folder, without waiting for it; and the file names of the program's own executables.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/result.h"

namespace zo {

// Starts `program` with `arguments` (the program path goes first as the new process's argv[0]) in
// `working_dir`, and returns its process id without waiting for it. The new process gets an empty
// signal mask and default signal actions, so the stop signals this process blocks reach it. An
// error carries the operating system's text and its code.
Result<uint32_t> start_detached_process(const std::filesystem::path& program, std::span<const std::string> arguments,
                                        const std::filesystem::path& working_dir);

// Starts this process's own executable again, by its absolute path, with `arguments`, in the
// current folder, without waiting for it (an argument vector, never a shell).
Result<uint32_t> start_own_executable(std::span<const std::string> arguments);

// What a program wrote to its standard output, and how it ended.
struct ProgramOutput {
    std::string output;  // at most the limit given; the rest is read and dropped
    int exit_status = -1;  // -1: it did not end normally (a signal)
};
// Runs `program`, looked up on PATH when it holds no slash, with `arguments` and waits for it;
// its standard input is empty and its errors are discarded. Fails when it cannot be started.
// Not on Windows.
Result<ProgramOutput> run_program_for_output(const std::string& program, std::span<const std::string> arguments,
                                             size_t output_limit);

// Starting a program with raised rights through the system's prompt. Only Windows has such a
// prompt; elsewhere this is false and start_elevated_process always fails.
bool elevated_start_available();
// `parameters` is one command-line text, already quoted.
Status start_elevated_process(const std::filesystem::path& program, std::string_view parameters,
                              const std::filesystem::path& working_dir);

// File name of an executable for this OS: "ZoClient" -> "ZoClient.exe" / "ZoClient".
std::string executable_file_name(std::string_view base);

}  // namespace zo
