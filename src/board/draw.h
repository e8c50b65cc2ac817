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

// The search's own rule: the fifty-move rule, or an earlier occurrence of the position
// within the reversible moves. Inside the search a single earlier occurrence already
// counts: repeating it once more is always possible, so the line is worth no more than
// the draw the game rule gives.
inline bool is_draw(const Position& pos) {
  const int clock = pos.halfmove_clock;
  if (clock < 4) return false;
  if (fifty_move_rule(pos)) return true;
  // Only positions after the last capture or pawn move can repeat, and never further
  // back than the undo stack reaches (a FEN may carry a larger clock).
  for (int back = 2; back <= clock && back <= pos.ply; back += 2)
    if (pos.history[pos.ply - back].key == pos.key) return true;
  return false;
}

}  // namespace vorn
