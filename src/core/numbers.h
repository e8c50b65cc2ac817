// Reading numbers from command words.
#pragma once
#include <cstdint>

namespace vorn {

// A decimal number from the leading sign and digits of word (0 without digits), held in
// [low, high] instead of overflowing.
int64_t parse_number(const char* word, int64_t low, int64_t high);

// The xboard reading of a number: the same after any leading white space (space, \t, \n,
// \v, \f, \r, as strtoll skips them), held in int.
int word_to_int(const char* word);

}  // namespace vorn
