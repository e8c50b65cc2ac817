// The rules by which a game ends drawn: fifty moves, threefold repetition, and material
// with which no sequence of legal moves can give mate.
#pragma once
#include "board/position.h"

namespace vorn {

// A hundred plies without a capture or pawn move.
inline bool fifty_move_rule(const Position& pos) { return pos.halfmove_clock >= 100; }
// The position stands for the third time, counting the whole recorded game.
bool threefold_repetition(const Position& pos);
// Neither side can ever mate: bare kings with at most one minor piece, or bishops only,
// all on squares of one colour.
bool insufficient_material(const Position& pos);
// Any of the three (the side to move being mated is not looked at).
inline bool game_drawn(const Position& pos) {
  return fifty_move_rule(pos) || threefold_repetition(pos) || insufficient_material(pos);
}

}  // namespace vorn
