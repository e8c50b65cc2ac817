// The hash tables a search uses: the transposition table and the evaluation's caches.
#pragma once
#include "eval/caches.h"
#include "search/tt.h"

namespace vorn {

struct Tables {
  TranspositionTable tt;
  EvalCaches caches;
};

void clear_all_tables(Tables& t);
void free_all_tables(Tables& t);

}  // namespace vorn
