// What the unit tests share: the engine they search with, positions from FENs, squares from
// their names, and the positions of tests/data/perft.epd.
#pragma once
#include <string>
#include <vector>

#include "board/position.h"
#include "frontend/engine.h"

namespace vorn {

// The test program's engine, made on first use (too large for a test's stack): init_context,
// a transposition table of tt_mb MB (made anew when another size is asked for) and evaluation
// and pawn caches of 1 MB.
Engine& engine(int tt_mb = 1);

// The test program's position, and that position set from a FEN (a FEN it refuses fails the test).
Position& test_position();
Position& load(const char* fen);

// The square of a name such as "e4".
int square(const char* name);

// The move from one square to another as the generator would build it from the board.
Move move_on(const Position& pos, const char* from, const char* to, int promotion = 0);

// The FENs of tests/data/perft.epd, in its order.
std::vector<std::string> data_fens();

}  // namespace vorn
