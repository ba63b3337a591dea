#pragma once

namespace ornix {

// Marks a line that can begin a top-level definition.
constexpr const char* FunctionStartPattern = "^[{A-Za-z0-9$_]+[^A-Za-z0-9$_:]";

// Moves the cursor to the start of the first line of the top-level
// definition that encloses or precedes it, or to offset 0.
void FindFunctionStart();

// Only the backward search FindFunctionStart begins with: moves to the start
// of the nearest candidate line (one FunctionStartPattern matches) that ends
// at or before the cursor and returns true; false, with the cursor at the
// buffer start, when there is none.
bool BackToCandidateLine();

}  // namespace ornix
