// Legality questions about single moves, answered from the generated list (callers that
// need them are off the hot path: protocols, reports).
#pragma once
#include "board/position.h"

namespace vorn {

constexpr int MAX_LEGAL_MOVES = 256;  // no position has more than 218

bool is_legal_move(Position& pos, Move m);
// The first generated move of pos, or NULL_MOVE when it has none.
Move first_legal_move(Position& pos);
// The legal move of pos that text names, or NULL_MOVE. The generated word is returned, so
// a position is only ever changed by a move the generator made itself.
Move legal_move_for_text(Position& pos, const char* text);

}  // namespace vorn
