// Move text in coordinate notation, castling in the four dialects.
#pragma once
#include "board/fen.h"

namespace vorn {

// Writes the text of m into buffer (at least 6 characters).
void move_to_text(char* buffer, Move m, const Position& pos, Dialect dialect);
// The word for text in pos, or INVALID_MOVE. Does not test legality.
Move text_to_move(const char* text, const Position& pos);

}  // namespace vorn
