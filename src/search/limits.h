// What a front end asks of a search: clocks, the limits, the number of lines.
#pragma once
#include <cstdint>

namespace vorn {

constexpr int MAX_MULTIPV = 10;
constexpr int MAX_DEPTH = 63;  // iterations, and the "depth" limit, stop here

struct SearchLimits {
  int infinite;  // runs until told to stop ("go infinite", xboard analysis)
  int wtime, btime, winc, binc, movestogo;
  int depth;      // 0: none
  int64_t nodes;  // 0 or less: none
  int mate;       // moves; 0: none
  int movetime;   // milliseconds; 0 or less: none
  // A clock keyword (wtime, btime, winc, binc) or movetime was given, even as 0 or less: the
  // search is then timed, and a clock given as 0 answers with the first iteration's move.
  int clock_given;
  int movetime_given;
  int multipv;    // lines searched and reported, 1..MAX_MULTIPV
};

}  // namespace vorn
