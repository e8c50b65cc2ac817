// The feature announcement and the option / rejected commands.
#include <cstdio>
#include <cstring>

#include "core/numbers.h"
#include "frontend/options.h"
#include "frontend/version.h"
#include "xboard/handlers.h"

namespace vorn {

namespace {

struct Feature {
  const char* name;
  const char* value;
  bool quoted;  // a string feature
  bool essential;
};

const Feature feature_table[FEATURE_COUNT] = {
    {"ping", "1", false, false},
    {"setboard", "1", false, true},
    {"san", "0", false, true},
    {"usermove", "1", false, false},
    {"time", "0", false, true},
    {"draw", "1", false, false},
    {"sigint", "0", false, true},
    {"sigterm", "0", false, true},
    {"reuse", "1", false, false},
    {"analyze", "1", false, false},
    {"myname", ENGINE_NAME, true, false},
    {"variants", "normal,fischerandom", true, false},
    {"colors", "0", false, false},
    {"ics", "0", false, true},
    {"pause", "0", false, false},
    {"nps", "1", false, false},
    {"debug", "1", false, false},
    {"memory", "1", false, false},
    {"smp", "1", false, false},
    {"playother", "1", false, false},
};

bool begins_with(const char* word, const char* key) { return std::strncmp(word, key, std::strlen(key)) == 0; }

void announce_option(const OptionSpec& o) {
  std::printf("feature option=\"%s ", o.xboard_name);
  switch (o.kind) {
    case OptionKind::CHECK:
      // xboard reads the default of a check option as 0 or 1 and rejects any other word.
      std::printf("-check %d\"\n", o.default_value);
      return;
    case OptionKind::SPIN:
      std::printf("-spin %d %d %d\"\n", o.default_value, o.min, o.max);
      return;
    case OptionKind::COMBO:
      // The first choice is the default unless another one is marked.
      std::printf("-combo");
      for (int i = 0; o.values[i]; ++i)
        std::printf("%s%s%s", i ? " /// " : " ", i && i == o.default_value ? "*" : "", o.values[i]);
      std::printf("\"\n");
      return;
    case OptionKind::BUTTON:  // the table has none for xboard
      return;
  }
}

}  // namespace

void announce_features(XboardState& xs) {
  std::printf("feature done=0\n");
  for (int i = 0; i < FEATURE_COUNT; ++i) {
    const Feature& f = feature_table[i];
    std::printf(f.quoted ? "feature %s=\"%s\"\n" : "feature %s=%s\n", f.name, f.value);
    xs.feature_sent[i] = 1;
  }
  for (const OptionSpec& o : OPTIONS)
    if (o.xboard_name) announce_option(o);
  std::printf("feature done=1\n");
}

namespace {

// A refused "option" is answered like any refused command, with the command as sent.
void refuse_option(const char* why, const char* word) {
  std::printf(word ? "Error (%s): option %s\n" : "Error (%s): option\n", why, word);
}

// The value begins with a number (an optional sign, then a digit), as word_to_int reads it.
bool is_number(const char* value) {
  if (*value == '+' || *value == '-') ++value;
  return *value >= '0' && *value <= '9';
}

}  // namespace

void xboard_option(Engine& e, const char* word) {
  if (!word) return refuse_option("unknown option", word);
  const char* eq = std::strchr(word, '=');
  if (eq == word) return refuse_option("unknown option", word);  // no name
  if (!eq) return refuse_option(find_xboard_option(word) ? "bad value" : "unknown option", word);
  char name[64];
  size_t length = size_t(eq - word);
  if (length >= sizeof name) length = sizeof name - 1;
  std::memcpy(name, word, length);
  name[length] = 0;
  const char* value = eq + 1;

  const OptionSpec* option = find_xboard_option(name);
  if (!option) return refuse_option("unknown option", word);
  if (*value == 0) return refuse_option("bad value", word);
  int v = word_to_int(value);
  switch (option->kind) {
    case OptionKind::SPIN:
      if (!is_number(value) || (v == 0 && !option->as_given)) return refuse_option("bad value", word);
      break;
    case OptionKind::CHECK:
      if (!is_number(value) || (v != 0 && v != 1)) return refuse_option("bad value", word);
      break;
    case OptionKind::COMBO:
      v = combo_index(*option, value);
      if (v < 0) return refuse_option("bad value", word);
      break;
    case OptionKind::BUTTON:
      return;
  }
  // The search reads the tables on every node: they are never resized under it.
  if (option->resource != OptionResource::NONE && !e.search.stop) return;
  const bool debug = std::strcmp(option->xboard_name, "Debug") == 0;
  // Only an interface that was offered the feature may switch debug output on.
  if (debug && !e.xboard_state->feature_sent[FEATURE_DEBUG]) return;
  const OptionOutcome outcome = set_option(e, *option, v);
  if (debug && v) std::printf("# Debug output enabled\n");
  if (is_table_option(*option) && !outcome.accepted)
    std::printf("# %s: %d MB could not be allocated, the previous table stays\n", option->xboard_name,
                outcome.asked);
}

void feature_rejected(Engine& e, const char* word) {
  if (!word) return;
  if (begins_with(word, "usermove")) e.xboard_state->usermove_rejected = 1;
  for (int i = 0; i < FEATURE_COUNT; ++i) {
    if (begins_with(word, feature_table[i].name)) {
      if (feature_table[i].essential)
        std::printf("# Feature \"%s\" is essential for %s to work correctly.\n", word, ENGINE_NAME);
      return;
    }
  }
}

}  // namespace vorn
