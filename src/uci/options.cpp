// The answer to "uci" and the "setoption" handler, both from the option table.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/numbers.h"
#include "frontend/options.h"
#include "frontend/version.h"
#include "uci/uci.h"

namespace vorn {

namespace {

void print_option(const OptionSpec& o) {
  std::printf("option name %s type ", o.uci_name);
  switch (o.kind) {
    case OptionKind::SPIN:
      std::printf("spin default %d min %d max %d\n", o.default_value, o.min, o.max);
      return;
    case OptionKind::CHECK:
      std::printf("check default %s\n", o.default_value ? "true" : "false");
      return;
    case OptionKind::BUTTON:
      std::printf("button\n");
      return;
    case OptionKind::COMBO:
      // The default before the values: some interfaces show neither default nor value otherwise.
      std::printf("combo default %s", o.values[o.default_value]);
      for (const char* const* v = o.values; *v; ++v) std::printf(" var %s", *v);
      std::printf("\n");
      return;
  }
}

}  // namespace

void print_identification() {
  std::printf("id name %s\n", ENGINE_NAME);
  std::printf("id author Tessvar\n");
  for (const OptionSpec& o : OPTIONS)
    if (o.uci_name) print_option(o);
  std::printf("uciok\n");
}

void allocate_start_tables(Engine& e) {
  // On a machine short of memory a smaller table still lets the engine play.
  for (const OptionSpec& o : OPTIONS) {
    if (!o.uci_name || !is_table_option(o)) continue;
    int wanted = table_size_mb(e, o.resource);
    for (int mb = wanted; mb >= 1; mb /= 2) {
      if (allocate_table(e, o.resource, mb)) {
        if (mb != wanted)
          std::printf("info string Error: cannot allocate %d MB for %s, using %d MB\n", wanted, o.uci_name, mb);
        break;
      }
    }
  }
}

int uci_setoption(Engine& e, char** words, int count, int* used) {
  *used = 0;
  // words[0] is normally "name", words[2] normally "value": both are found by position.
  if (count < 2) return 0;
  const OptionSpec* o = find_uci_option(words[1]);
  if (!o) return 0;
  *used = 2;
  const ValueWord reads = o->kind == OptionKind::BUTTON ? ValueWord::NONE : o->uci_value;
  const char* word = nullptr;
  if (reads != ValueWord::NONE && count >= 4) {
    word = words[3];
    *used = 4;
  } else if (reads == ValueWord::REQUIRED) {
    return 0;
  }
  int value = 0;
  switch (o->kind) {
    case OptionKind::SPIN: {
      const int64_t n = parse_number(word, INT_MIN, INT_MAX);
      if (n == 0 && !o->as_given) return 0;
      value = int(n);
      break;
    }
    case OptionKind::CHECK:
      if (reads == ValueWord::NONE) break;
      // No value word, or a word other than these two, changes nothing.
      if (!word || (std::strcmp(word, "true") != 0 && std::strcmp(word, "false") != 0)) return 1;
      value = std::strcmp(word, "true") == 0;
      break;
    case OptionKind::COMBO:
      value = combo_index(*o, word);
      if (value < 0) return 0;
      break;
    case OptionKind::BUTTON:
      break;
  }
  const OptionOutcome outcome = set_option(e, *o, value);
  // What the machine could not give is said; the old table stays in use.
  if (is_table_option(*o) && !outcome.accepted)
    std::printf("info string Error: cannot allocate %d MB for %s, keeping %d MB\n", outcome.asked, o->uci_name,
                outcome.in_effect);
  if (o->resource == OptionResource::THREADS && outcome.in_effect != outcome.asked)
    std::printf("info string Error: cannot start %d threads, using %d\n", outcome.asked, outcome.in_effect);
  return outcome.accepted;
}

}  // namespace vorn
