// Hints to the kernel about memory the process is about to use. They change timing only, never
// contents, and a kernel that cannot follow one leaves things as they were.
#pragma once

#include <cstddef>

namespace zo {

// Backs the whole pages inside [data, data + bytes) of the process's own writable memory with
// pages now, large ones where the kernel allows, in one request rather than one page fault per
// page on first write (which some virtual machines make very costly). Contents are kept. Meant
// for blocks of megabytes about to be filled. Best effort: where the kernel lacks the request
// the pages fault in on first write as before, so there is nothing to report.
void prefault_for_writing(void* data, size_t bytes);

// Asks for large pages for the whole pages inside [data, data + bytes) when they are first
// written, and populates nothing. Best effort, like the above.
void advise_large_pages(void* data, size_t bytes);

// Gives the whole pages inside [data, data + bytes) of the process's own anonymous memory back to
// the system: they stop counting as resident and read as zeros until written again. For a store
// whose contents have been copied elsewhere. Best effort, like the above.
void give_back_pages(void* data, size_t bytes);

// A block of zeroed pages straight from the system, page-aligned, so that every page of it can be
// given back; null when refused. Pages cost nothing until written. Freed with free_zeroed_pages
// and the same size.
void* allocate_zeroed_pages(size_t bytes);
void free_zeroed_pages(void* data, size_t bytes);

}  // namespace zo
