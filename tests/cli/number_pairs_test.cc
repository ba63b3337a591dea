/*
 * Runs tables of texts through ParseLineRange and ParseLineColumn, checking first whether a text
 * is taken and then the two numbers it gives. The parsers have different limits: a range takes
 * nine digits a side and wants its first line no greater than its last, while a position takes
 * twelve digits as long as the value fits in 32 bits.
 */
#include "cli/number_pairs.h"

#include <gtest/gtest.h>

#include <string>

namespace ornix::cli {
namespace {

// The limit is on digits, not on value: "1:0000000002" is refused although it would read as the
// ordered range 1 to 2.
TEST(ParseLineRange, AcceptsOnlyOrderedPositiveRanges) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    int32_t first, last;
  };
  const Case cases[] = {
      // accepted
      {"plain", "3:4", true, 3, 4},
      {"one line", "7:7", true, 7, 7},
      {"leading zeros", "003:04", true, 3, 4},
      {"nine digits", "1:999999999", true, 1, 999999999},
      // refused
      {"line zero", "0:3", false, 0, 0},
      {"reversed", "5:4", false, 0, 0},
      {"ten digits", "1:0000000002", false, 0, 0},
      {"no colon", "34", false, 0, 0},
      {"no first", ":4", false, 0, 0},
      {"no last", "3:", false, 0, 0},
      {"second colon", "3:4:5", false, 0, 0},
      {"sign", "+3:4", false, 0, 0},
      {"blank", "3: 4", false, 0, 0},
      {"empty", "", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No accepted row expects -1, so a parser that returns true without storing a number is
    // caught.
    driver::LineRange range{-1, -1};
    ASSERT_EQ(ParseLineRange(c.text, &range), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.last, c.last);
  }
}

TEST(ParseLineColumn, AcceptsPositivePairsWithin32Bits) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    int32_t line, column;
  };
  const Case cases[] = {
      // accepted
      {"plain", "2:5", true, 2, 5},
      {"column before line", "9:1", true, 9, 1},
      {"largest", "2147483647:2147483647", true, 2147483647, 2147483647},
      {"twelve digits", "000000000012:1", true, 12, 1},
      // refused
      {"past 32 bits", "2147483648:1", false, 0, 0},
      {"thirteen digits", "0000000000012:1", false, 0, 0},
      {"line zero", "0:1", false, 0, 0},
      {"column zero", "1:0", false, 0, 0},
      {"no colon", "12", false, 0, 0},
      {"second colon", "1:2:3", false, 0, 0},
      {"negative", "-1:2", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t line = -1, column = -1;
    ASSERT_EQ(ParseLineColumn(c.text, &line, &column), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(column, c.column);
  }
}

}  // namespace
}  // namespace ornix::cli
