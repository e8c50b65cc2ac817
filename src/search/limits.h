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
  int multipv;    // lines searched and reported, 1..MAX_MULTIPV
};

}  // namespace vorn
