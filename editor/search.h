// The search the host offers the library: literal text, or an expression of
// a small dialect carried out by a compiled, cached PCRE2 pattern.
//
// The dialect: "[...]" classes with ranges and "^" negation (a "]" first,
// after the optional "^", is literal, so is a "-" first or last, and every
// other character of a class, backslash included, stands for itself; a
// negated class matches a line break); "." (any character but a line break);
// "*" and "+" (greedy); "|"; "(...)"; "^" for a line start; a backslash takes
// the next character literally, whatever it is ('\n' is the letter n). A "*"
// or "+" with nothing before it (at the start, after "(", "|" or "^") is
// literal; every other character, "?", "{", "}" and "$" included, stands for
// itself. Matching is over bytes and case-sensitive. So '#|(*.\*/)|(//)'
// matches "#", "//", or a star, any character and "*/".
//
// Covered by tests/editor/search_test.cc (against the brute-force matcher
// of tests/editor/search_oracle.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ornix::editor {

struct SearchMatch {
  size_t start;   // offset of the first character
  size_t length;  // in bytes; 0 for an empty match
};

// How far the answer of a search at one start depends on the text: a match
// attempt at offset t reads no byte before t - (looksBehind ? 1 : 0) ("^"
// reads the byte before) and none past the (lineBreaks + 1)-th line break at
// or after t, since no match holds more than lineBreaks line breaks.
// Unbounded when a repeated part can match a line break.
struct PatternReach {
  bool bounded = true;
  int lineBreaks = 0;
  bool looksBehind = false;
};

// A dialect expression in PCRE2 syntax (every literal written as \x{HH},
// groups non-capturing). lineStartsOnly is set when every top-level
// alternative begins with "^".
struct TranslatedPattern {
  std::string pcre;
  bool lineStartsOnly = false;
  PatternReach reach;
};

// nullopt when the expression is malformed: an unterminated class, a
// reversed range, a backslash at the end, or unbalanced parentheses.
std::optional<TranslatedPattern> TranslatePattern(std::string_view pattern);

// The first match that starts in text (text being the buffer from the
// cursor to its end); atLineStart tells whether text[0] begins a line.
// Offsets in the result are relative to text.
std::optional<SearchMatch> FindMatchForward(std::string_view text, bool atLineStart,
                                            std::string_view pattern, bool regular);

// An expression's compiled form, kept by a caller that searches with it
// again and again: FindMatchForward fills it on first use and again once the
// compiled forms it names have been let go. The caller keeps it with the
// expression's text, and starts afresh when the text changes.
struct CompiledRef {
  const void* compiled = nullptr;
  uint64_t generation = 0;
};

// FindMatchForward for an expression, with its compiled form at hand.
std::optional<SearchMatch> FindMatchForward(std::string_view text, bool atLineStart,
                                            std::string_view pattern, CompiledRef* compiled);

// The reach of a literal text (regular false) or of an expression; nullopt
// when the expression is malformed.
std::optional<PatternReach> ReachOf(std::string_view pattern, bool regular);

// Among the matches that lie wholly in text (the buffer truncated just after
// the cursor) and start at or before last (the cursor), the one that starts
// nearest to last.
std::optional<SearchMatch> FindMatchBackward(std::string_view text, size_t last,
                                             std::string_view pattern, bool regular);

}  // namespace ornix::editor
