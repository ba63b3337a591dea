/*
 * Turns "N:M" arguments into checked integers. ParseNumberPair splits at the first colon and has
 * ParseDecimal read each half; the two callers on top add their own range checks and write their
 * results only once all have passed.
 */
#include "cli/number_pairs.h"

namespace ornix::cli {

bool ParseDecimal(std::string_view text, size_t maxDigits, int64_t* value) {
  if (text.empty() || text.size() > maxDigits) return false;
  int64_t n = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    // Cannot overflow with the limits used here: 12 digits reach 999999999999, far inside 64 bits.
    n = n * 10 + (c - '0');
  }
  *value = n;
  return true;
}

bool ParseNumberPair(std::string_view text, size_t maxDigits, int64_t* first, int64_t* second) {
  size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  // A bad second half leaves *first already written, as with "12:x".
  return ParseDecimal(text.substr(0, colon), maxDigits, first) &&
         ParseDecimal(text.substr(colon + 1), maxDigits, second);
}

bool ParseLineRange(std::string_view text, driver::LineRange* range) {
  int64_t first, last;
  if (!ParseNumberPair(text, MaxLineNumberDigits, &first, &last)) return false;
  if (first < 1 || first > last) return false;
  // Nine digits stay below 2^31, so the cast loses nothing.
  range->first = static_cast<int32_t>(first);
  range->last = static_cast<int32_t>(last);
  return true;
}

bool ParseLineColumn(std::string_view text, int32_t* line, int32_t* column) {
  int64_t l, c;
  if (!ParseNumberPair(text, MaxNumberDigits, &l, &c)) return false;
  if (l < 1 || c < 1 || l > INT32_MAX || c > INT32_MAX) return false;
  *line = static_cast<int32_t>(l);
  *column = static_cast<int32_t>(c);
  return true;
}

}  // namespace ornix::cli
