// The "N:M" arguments of the command line: `--lines A:B` of ornix indent,
// `--at LINE:COL` and `goto:LINE:COL` of ornix run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "driver/reindent.h"

namespace ornix::cli {

// The most digits a number of `--lines` may have, and of any other number.
constexpr size_t MaxLineNumberDigits = 9;
constexpr size_t MaxNumberDigits = 12;

// 1 to maxDigits decimal digits and nothing else.
bool ParseDecimal(std::string_view text, size_t maxDigits, int64_t* value);

// Two such numbers, one on either side of the first colon.
bool ParseNumberPair(std::string_view text, size_t maxDigits, int64_t* first, int64_t* second);

// "A:B" with 1 <= A <= B, each of at most MaxLineNumberDigits digits.
bool ParseLineRange(std::string_view text, driver::LineRange* range);

// "LINE:COL" with both parts positive and within 32 bits.
bool ParseLineColumn(std::string_view text, int32_t* line, int32_t* column);

}  // namespace ornix::cli
