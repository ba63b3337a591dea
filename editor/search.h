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

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::editor {

struct SearchMatch {
  size_t start;   // offset of the first character
  size_t length;  // in bytes; 0 for an empty match
};

// An expression whose branches are runs of one-byte items (literals,
// classes, dots), with no repeat and no alternation inside a group:
// '[{}()]|/\*|//' or '#|(*.\*/)'. Such an expression is matched without
// PCRE2: at a start the branches are tried in order and the first that
// matches wins, as PCRE2's leftmost-first alternation does, so the match and
// its length are the same.
class OneBytePattern {
 public:
  // nullopt for an expression of another shape, or a malformed one.
  static std::optional<OneBytePattern> Of(std::string_view pattern);
  // Literal text, as a single branch of its bytes; nullopt when empty.
  static std::optional<OneBytePattern> OfText(std::string_view text);

  // The first match that begins at one of the first `starts` offsets of
  // text; atLineStart tells whether text[0] begins a line.
  std::optional<SearchMatch> FindForward(std::string_view text, bool atLineStart,
                                         size_t starts = std::string_view::npos) const {
    const SearchMatch match = FindFirst(text, atLineStart, starts, text.size());
    if (match.start == NoMatch) return std::nullopt;
    return match;
  }
  // FindForward where the readable bytes from text.data() on (at least
  // text.size()) may all be read, a scan then taking whole blocks up to the
  // last start; the match's start is NoMatch when there is none.
  static constexpr size_t NoMatch = std::string_view::npos;
  SearchMatch FindFirst(std::string_view text, bool atLineStart, size_t starts,
                        size_t readable) const {
    const size_t end = starts < text.size() ? starts : text.size();
    for (size_t at = NextStart(text.data(), 0, end, readable); at < end;
         at = NextStart(text.data(), at + 1, end, readable)) {
      if (start_[static_cast<unsigned char>(text[at])] == Start::OneByte) return {at, 1};
      if (std::optional<SearchMatch> match = MatchFrom(text, at, atLineStart)) return *match;
    }
    return {NoMatch, 0};
  }
  // The match nearest before or at text[last] that lies wholly in text,
  // text[0] beginning a line.
  std::optional<SearchMatch> FindBackward(std::string_view text, size_t last) const;
  // The length of the match that begins at text[at], if one does.
  std::optional<size_t> MatchAt(std::string_view text, size_t at, bool atLineStart) const;
  // The most bytes a match holds.
  size_t Longest() const { return longest_; }
  // Whether a match can begin with byte.
  bool CanStart(char byte) const { return start_[static_cast<unsigned char>(byte)] != Start::None; }

 private:
  using ByteSet = std::bitset<256>;
  struct Branch {
    bool atLineStart = false;  // the branch begins with "^"
    std::vector<ByteSet> items;
  };
  // What a match that begins with a given byte needs. None: no match
  // begins with it. OneByte: the first branch that can begin with it is
  // that byte alone, so the match is that one byte. Branches: the branches
  // must be tried.
  enum class Start : uint8_t { None, OneByte, Branches };

  // A scan looks at this many bytes at once for those a match can begin
  // with (where the processor can shuffle bytes), or at twice as many.
  static constexpr size_t BlockSize = 16;
  static constexpr size_t WideBlockSize = 2 * BlockSize;
  // How a forward scan finds the bytes a match can begin with.
  enum class Scan : uint8_t { Bytes, Nibbles, WideNibbles };

  // Fills the start table and the longest length from the branches.
  void Finish();
  // The first offset in at..end - 1 whose byte can begin a match, or end:
  // a byte at a time, or a block at a time by the nibble tables, reading
  // no byte at or past text + readable. They call nothing, so that a scan
  // that soon finds its byte costs little more than that.
  size_t NextStart(const char* text, size_t at, size_t end, size_t readable) const {
#if defined(__x86_64__)
    if (scan_ == Scan::WideNibbles) return NextStartByWideNibbles(text, at, end, readable);
#endif
    return NextStartNarrow(text, at, end, readable);
  }
  // NextStart by nibbles or by bytes.
  size_t NextStartNarrow(const char* text, size_t at, size_t end, size_t readable) const;
  size_t NextStartByBytes(const char* text, size_t at, size_t end) const;
  size_t NextStartByNibbles(const char* text, size_t at, size_t end, size_t readable) const;
  // NextStartByNibbles over two blocks at once, where the processor can
  // shuffle them so; the last few bytes by NextStartByNibbles.
  size_t NextStartByWideNibbles(const char* text, size_t at, size_t end, size_t readable) const;
  // FindBackward over the starts below end, a byte at a time, and a block
  // at a time by the nibble tables.
  std::optional<SearchMatch> FindBackwardByBytes(std::string_view text, size_t end) const;
  std::optional<SearchMatch> FindBackwardByNibbles(std::string_view text, size_t end) const;
  // The match that begins at text[at], given the byte there can begin one.
  std::optional<SearchMatch> MatchFrom(std::string_view text, size_t at, bool atLineStart) const {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (start_[byte] == Start::OneByte) return SearchMatch{at, 1};
    if (!pairRows_.empty()) {
      // No branch is longer than two bytes: the next byte decides.
      const std::array<uint8_t, PairColumns>& row = pairRows_[pairRowOf_[byte]];
      const uint8_t length =
          row[at + 1 < text.size() ? static_cast<unsigned char>(text[at + 1]) : NoNextByte];
      if (length == 0) return std::nullopt;
      return SearchMatch{at, length};
    }
    if (std::optional<size_t> length = MatchAt(text, at, atLineStart))
      return SearchMatch{at, *length};
    return std::nullopt;
  }

  // A pair row has a column for each next byte and one for the text's end.
  static constexpr size_t NoNextByte = 256;
  static constexpr size_t PairColumns = 257;
  static constexpr size_t MaxPairRows = 16;

  std::vector<Branch> branches_;
  std::array<Start, 256> start_{};
  // When no branch is longer than two bytes nor begins with "^": for each
  // byte whose matches the branches decide, the length of the match that
  // begins with it, by the byte after it (0: none).
  std::vector<std::array<uint8_t, PairColumns>> pairRows_;
  std::array<uint8_t, 256> pairRowOf_{};
  size_t longest_ = 0;
  // The one byte every match begins with, when there is one; -1 otherwise.
  int onlyStart_ = -1;
  // The bytes a match can begin with as two tables of nibbles, when they
  // have at most eight high nibbles: a byte can begin a match when
  // lowNibbles_[its low nibble] and highNibbles_[its high nibble] share a
  // bit.
  bool nibbles_ = false;
  // Scan::Bytes unless nibbles_ and the processor can shuffle bytes.
  Scan scan_ = Scan::Bytes;
  std::array<uint8_t, 16> lowNibbles_{};
  std::array<uint8_t, 16> highNibbles_{};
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

// What a forward search keeps of a literal text (regular false) or an
// expression: how far an answer depends on the text, and the matcher of
// one-byte items when the pattern has that shape (an expression's is its
// compiled form's own).
struct PatternForm {
  PatternReach reach;
  std::shared_ptr<const OneBytePattern> oneByte;
};

// nullopt when the expression is malformed.
std::optional<PatternForm> FormOf(std::string_view pattern, bool regular);
std::optional<PatternReach> ReachOf(std::string_view pattern, bool regular);

// Among the matches that lie wholly in text (the buffer truncated just after
// the cursor) and start at or before last (the cursor), the one that starts
// nearest to last.
std::optional<SearchMatch> FindMatchBackward(std::string_view text, size_t last,
                                             std::string_view pattern, bool regular);

}  // namespace ornix::editor
