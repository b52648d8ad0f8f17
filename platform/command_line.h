// The process's own command line as UTF-8, program path included, and the parent's console.
#pragma once

#include <string>
#include <vector>

namespace zo {

// Every argument, the program path first. On Windows it is read back as UTF-16 from the OS (the
// narrow argv of main is in the ANSI code page); elsewhere argv is taken as given.
std::vector<std::string> full_command_line(int argc, const char* const* argv);

// Lets a GUI-subsystem program started from a console write to it (no-op elsewhere). The result
// is ignored: without a parent console the lines are lost.
void attach_parent_console();

}  // namespace zo
