// Line input over read(2) with its own buffer, so that the readiness test also sees
// lines already pulled into the process (GUIs write several commands at once).
#pragma once
#include <cstddef>

namespace vorn {

enum class InputStatus { LINE, TOO_LONG, END };

// Whether a whole line (or the end of input) can be read without waiting.
bool input_waiting();
// Reads one whole line of at most size - 1 characters into buffer, without its end-of-line
// character and any carriage returns before it. A longer line is skipped up to its end and
// reported as TOO_LONG (buffer then holds its first size - 1 characters, for a message),
// so that no piece of it is ever taken for a command. END at end of input or on error.
InputStatus read_input_line(char* buffer, size_t size);
// The same, but a longer line is returned in pieces of size - 1 characters (the choice of
// protocol reads only the start of the first line). Returns false at end of input.
bool read_input_piece(char* buffer, size_t size);
// Forgets buffered input and a reported end, so that a new stream on the descriptor can be
// read (for harnesses that run several sessions in one process).
void input_reset();

}  // namespace vorn
