// The feature announcement and the option / rejected commands.
#include <cstdio>
#include <cstring>

#include "core/memory.h"
#include "search/tables.h"
#include "xboard/handlers.h"

namespace vorn {

namespace {

struct Feature {
  const char* name;
  const char* value;
  bool essential;
};

const Feature feature_table[FEATURE_COUNT] = {
    {"ping", "1", false},
    {"setboard", "1", true},
    {"san", "0", true},
    {"usermove", "1", false},
    {"time", "0", true},
    {"draw", "1", false},
    {"sigint", "0", true},
    {"sigterm", "0", true},
    {"reuse", "1", false},
    {"analyze", "1", false},
    {"myname", "\"Vorn 0.9.2 beta XR\"", false},
    {"variants", "\"fischerandom\"", false},
    {"colors", "0", false},
    {"ics", "0", true},
    {"pause", "0", false},
    {"nps", "1", false},
    {"debug", "1", false},
    {"memory", "1", false},
    {"smp", "0", false},
    {"playother", "1", false},
};

const char* const option_names[4] = {"Transposition_Table_MB", "Eval_Cache_MB", "Pawn_Info_Cache_MB", "Debug"};
// xboard reads the default of a check option as 0 or 1 and rejects any other word.
const char* const option_descriptions[4] = {" -spin 128 1 8192", " -spin 128 1 8192", " -spin 128 1 8192",
                                            " -check 0"};

bool begins_with(const char* word, const char* key) { return std::strncmp(word, key, std::strlen(key)) == 0; }

}  // namespace

void announce_features(XboardState& xs) {
  std::printf("feature done=0\n");
  for (int i = 0; i < FEATURE_COUNT; ++i) {
    std::printf("feature %s=%s\n", feature_table[i].name, feature_table[i].value);
    xs.feature_sent[i] = 1;
  }
  for (int i = 0; i < 4; ++i) std::printf("feature option=\"%s%s\"\n", option_names[i], option_descriptions[i]);
  std::printf("feature done=1\n");
}

void xboard_option(Engine& e, const char* word) {
  if (!word) return;
  const char* eq = std::strchr(word, '=');
  if (!eq || eq == word) return;  // no value, or no name
  char name[64];
  size_t length = size_t(eq - word);
  if (length >= sizeof name) length = sizeof name - 1;
  std::memcpy(name, word, length);
  name[length] = 0;
  const char* value = eq + 1;

  int option = -1;
  for (int i = 0; i < 4 && option < 0; ++i)
    if (begins_with(name, option_names[i])) option = i;
  if (option < 0 || *value == 0) return;

  if (option == 3) {
    if (!e.xboard_state->feature_sent[FEATURE_DEBUG]) return;
    e.search.debug = word_to_int(value);
    if (e.search.debug) std::printf("# Debug output enabled\n");
    return;
  }
  int mb = word_to_int(value);
  if (mb == 0) return;
  // The search reads the tables on every node: they are never resized under it.
  if (!e.search.stop) return;
  if (mb < TABLE_MB_MIN) mb = TABLE_MB_MIN;
  if (mb > TABLE_MB_MAX) mb = TABLE_MB_MAX;
  int ok = option == 0 ? allocate_transposition_table(e.search.tables.tt, mb)
           : option == 1 ? allocate_eval_cache(e.search.tables.caches.eval, mb)
                         : allocate_pawn_cache(e.search.tables.caches.pawn, mb);
  if (!ok) std::printf("# %s: %d MB could not be allocated, the previous table stays\n", option_names[option], mb);
}

void feature_rejected(Engine& e, const char* word) {
  (void)e;
  if (!word) return;
  for (int i = 0; i < FEATURE_COUNT; ++i) {
    if (begins_with(word, feature_table[i].name)) {
      if (feature_table[i].essential)
        std::printf("# Feature \"%s\" is essential for %s to work correctly.\n", word, "Vorn 0.9.2 beta XR");
      return;
    }
  }
}

}  // namespace vorn
