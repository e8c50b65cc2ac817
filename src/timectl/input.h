// Line input over read(2) with its own buffer, so that the readiness test also sees
// lines already pulled into the process (GUIs write several commands at once).
#pragma once
#include <cstddef>

namespace vorn {

bool input_waiting();
// Reads one line of at most size - 1 characters into buffer (the end-of-line character,
// and a carriage return before it, removed when present; a longer line is returned in
// pieces). Returns false at end of input or on error.
bool read_input_line(char* buffer, size_t size);

}  // namespace vorn
