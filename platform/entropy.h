// Inputs to key generation: the OS random source and the wall clock (the process id is in file_io.h).
#pragma once

#include <cstdint>
#include <span>

namespace zo {

// Fills `out` from the operating system's random generator (blocks only before it is seeded).
void fill_os_random(std::span<uint8_t> out);
// Nanoseconds since the Unix epoch; 0 if the clock reads earlier.
unsigned __int128 wall_clock_unix_ns();
// Overwrites memory in a way the compiler may not drop.
void wipe_secret(std::span<uint8_t> bytes);

}  // namespace zo
