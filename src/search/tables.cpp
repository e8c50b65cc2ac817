// Clearing and freeing the tables together.
#include "search/tables.h"

namespace vorn {

void clear_all_tables(Tables& t) {
  clear_transposition_table(t.tt);
  clear_eval_cache(t.caches.eval);
  clear_pawn_cache(t.caches.pawn);
}

void free_all_tables(Tables& t) {
  free_transposition_table(t.tt);
  free_eval_cache(t.caches.eval);
  free_pawn_cache(t.caches.pawn);
}

}  // namespace vorn
