// Checks shared by the fuzz targets: the Position's redundant fields against their
// from-scratch values, an exact snapshot for make/unmake, and a move generator of its own
// (square by square, no attack tables) to hold the engine's legal move list against.
#pragma once
#include <string>
#include <vector>

#include "board/position.h"

namespace fuzzcheck {

using vorn::Move;
using vorn::Position;

// Builds the start-up tables once, with a fixed seed so that a crash reproduces.
void init_engine_tables();

// Prints the position's FEN and the message to stderr, then aborts (libFuzzer keeps the input).
[[noreturn]] void fail(const Position& pos, const std::string& what);

// Every redundant field against its from-scratch value; calls fail() on the first mismatch.
void check_position(const Position& pos, const char* where);

// Every field of the Position except the undo stack at and above the current ply.
struct Snapshot {
  explicit Snapshot(const Position& p);
  // The name of the first field that differs, or an empty string.
  std::string differs(const Snapshot& o) const;

  Position copy;
};

// The engine's legal moves (generate_moves) and the reference generator's, sorted.
std::vector<Move> engine_moves(Position& pos);
std::vector<Move> reference_moves(const Position& pos);

// Fails unless both generators agree and the promotion-push list has its documented layout.
void check_move_lists(Position& pos, const std::vector<Move>& engine);

std::string fen_of(const Position& pos);
std::string move_name(Move m);

}  // namespace fuzzcheck
