#pragma once

#include <string>
#include <string_view>

namespace ornix::cli {

constexpr int DiffContextLines = 3;

// A unified diff from before to after, as `diff -u` writes it with the
// headers "--- a/NAME" and "+++ b/NAME"; empty when the texts are equal.
// Re-indenting never adds or removes lines, so line i of one text stands
// against line i of the other.
std::string UnifiedDiff(std::string_view name, std::string_view before, std::string_view after);

}  // namespace ornix::cli
