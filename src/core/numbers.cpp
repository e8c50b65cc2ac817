// Reading numbers from command words.
#include "core/numbers.h"

#include <climits>

namespace vorn {

// The sign is applied after the digits are gathered, and the clamp comes last, so a word without
// digits counts as 0 and still gives low when low is above 0.
int64_t parse_number(const char* word, int64_t low, int64_t high) {
  const char* p = word;
  bool negative = false;
  if (*p == '-' || *p == '+') negative = *p++ == '-';
  int64_t value = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    int digit = *p - '0';
    // Checked before multiplying, because signed overflow would be undefined.
    if (value > (INT64_MAX - digit) / 10) {
      value = INT64_MAX;
      break;
    }
    value = value * 10 + digit;
  }
  if (negative) value = -value;
  return value < low ? low : value > high ? high : value;
}

int word_to_int(const char* word) {
  while (*word == ' ' || (*word >= '\t' && *word <= '\r')) ++word;
  return int(parse_number(word, INT_MIN, INT_MAX));
}

}  // namespace vorn
