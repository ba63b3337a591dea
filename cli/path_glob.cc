/*
 * Matches a path against a glob by recursion over pairs of positions, remembering each answer.
 * GlobMatches first has GlobError walk the pattern, then starts a Matcher at the beginning of both
 * strings. ReadClass serves both walks, so they agree on where a bracket class ends.
 */
#include "cli/path_glob.h"

#include <vector>

namespace ornix::cli {
namespace {

// Reads the class that opens at glob[open] ("["). Returns the index just
// past its "]", or std::string_view::npos when it is not closed; *matches
// tells whether c belongs to it.
size_t ReadClass(std::string_view glob, size_t open, char c, bool* matches) {
  size_t i = open + 1;
  bool negated = i < glob.size() && (glob[i] == '!' || glob[i] == '^');
  if (negated) ++i;
  bool found = false;
  bool first = true;
  // A "]" in first place is a member, not the end: "[]a]" holds "]" and "a".
  while (i < glob.size() && (glob[i] != ']' || first)) {
    first = false;
    char low = glob[i];
    if (low == '\\') {
      if (++i == glob.size()) return std::string_view::npos;
      low = glob[i];
    }
    ++i;
    char high = low;
    // A "-" just before the closing "]" is an ordinary member, as in "[a-]".
    if (i + 1 < glob.size() && glob[i] == '-' && glob[i + 1] != ']') {
      high = glob[i + 1];
      i += 2;
      if (high == '\\') {
        if (i == glob.size()) return std::string_view::npos;
        high = glob[i++];
      }
    }
    // Compared unsigned, so that bytes above 127 sort after ASCII where char is signed.
    if (static_cast<unsigned char>(c) >= static_cast<unsigned char>(low) &&
        static_cast<unsigned char>(c) <= static_cast<unsigned char>(high))
      found = true;
  }
  if (i == glob.size()) return std::string_view::npos;
  *matches = found != negated;
  return i + 1;
}

// Whether glob from g matches path from p. Every (g, p) pair is decided
// once (memo: 0 unknown, 1 no, 2 yes), so a pattern of many stars stays
// quadratic in the path.
class Matcher {
 public:
  // The extra row and column stand for the ends of the two strings, which are positions too.
  Matcher(std::string_view glob, std::string_view path)
      : glob_(glob), path_(path), memo_((glob.size() + 1) * (path.size() + 1), 0) {}

  bool Matches(size_t g, size_t p) {
    // The reference survives the recursion in Decide because memo_ is never resized.
    char& known = memo_[g * (path_.size() + 1) + p];
    if (known == 0) known = Decide(g, p) ? 2 : 1;
    return known == 2;
  }

 private:
  bool Decide(size_t g, size_t p) {
    if (g == glob_.size()) return p == path_.size();
    char c = glob_[g];
    if (c == '*' && g + 1 < glob_.size() && glob_[g + 1] == '*') {
      size_t next = g + 2;
      if (next < glob_.size() && glob_[next] == '/' && Matches(next + 1, p)) return true;
      for (size_t q = p; q <= path_.size(); ++q)
        if (Matches(next, q)) return true;
      return false;
    }
    if (c == '*') {
      // The slash itself is tried as the place where the star ends, but never passed.
      for (size_t q = p;; ++q) {
        if (Matches(g + 1, q)) return true;
        if (q == path_.size() || path_[q] == '/') return false;
      }
    }
    if (p == path_.size()) return false;
    char here = path_[p];
    if (c == '?') return here != '/' && Matches(g + 1, p + 1);
    if (c == '[') {
      bool inClass = false;
      size_t end = ReadClass(glob_, g, here, &inClass);
      return end != std::string_view::npos && here != '/' && inClass && Matches(end, p + 1);
    }
    if (c == '\\') {
      if (g + 1 == glob_.size()) return false;
      return glob_[g + 1] == here && Matches(g + 2, p + 1);
    }
    return c == here && Matches(g + 1, p + 1);
  }

  std::string_view glob_;
  std::string_view path_;
  std::vector<char> memo_;
};

}  // namespace

std::string GlobError(std::string_view glob) {
  for (size_t i = 0; i < glob.size(); ++i) {
    if (glob[i] == '\\') {
      if (++i == glob.size()) return "a lone '\\' ends it";
    } else if (glob[i] == '[') {
      bool unused;
      // Where a class ends does not depend on the character tested, so any will do.
      size_t end = ReadClass(glob, i, '\0', &unused);
      if (end == std::string_view::npos) return "a '[' is not closed";
      // The loop's ++i then steps past the "]".
      i = end - 1;
    }
  }
  return {};
}

bool GlobMatches(std::string_view glob, std::string_view path) {
  if (!GlobError(glob).empty()) return false;
  return Matcher(glob, path).Matches(0, 0);
}

}  // namespace ornix::cli
