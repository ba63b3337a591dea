// Forward looking-at tests answered by reading the characters at the cursor.
// A host search for 'else[ \t\n]' from the cursor reads on to the next
// "else" however far it lies, only for the caller to learn that it does not
// begin here; a PatternMatcher, compiled once from the expression, reads
// 'x = 1;' one character and 'elsewhere' five. It backtracks the way the
// host's search does (alternatives left to right, repeats longest first),
// so a match it finds has the length the host's search gives it. Shapes it
// does not take (a repeated group, 'a**', an expression that can match
// nothing, a malformed one) are answered by the host's search instead.
// Covered by tests/buffer/pattern_matcher_test.cc, which checks every
// matcher the library makes against the host's search, and by the search
// fuzzer.
#pragma once

#include <bitset>
#include <cstdint>
#include <vector>

#include "host/host_editor.h"

namespace ornix {

class PatternReader;

class PatternMatcher {
 public:
  // pattern is a constant that outlives the matcher.
  explicit PatternMatcher(const char* pattern);
  ~PatternMatcher();
  PatternMatcher(const PatternMatcher&) = delete;
  PatternMatcher& operator=(const PatternMatcher&) = delete;

  const char* Pattern() const { return pattern_; }
  // false when the host's search answers for this expression.
  bool Compiled() const { return compiled_; }

  // Forward LookingAt: 1 when a match begins exactly at the cursor. The
  // cursor never moves. With a match, LastMatch's length is the match's
  // length, as the host's search writes it; without one LastMatch is left
  // alone (the host's search would have written the length of the next
  // match further on, which no caller reads).
  int16_t BeginsHere() const { return BeginsHere(HostGetChar()); }
  // The same, given the character at the cursor as HostGetChar reads it,
  // for a caller that tests several expressions at one place.
  int16_t BeginsHere(int16_t atCursor) const {
    // Most tests end here: the character at the cursor begins no match.
    if (!firstBytes_[static_cast<unsigned char>(atCursor)]) return 0;
    return MatchesHere(atCursor);
  }

 private:
  using ByteSet = std::bitset<256>;
  // A ByteSet as the matching reads it: a flag a byte, each test one load.
  struct ByteTable {
    bool held[256];
    bool operator[](size_t byte) const { return held[byte]; }
  };
  // End closes a sequence among steps_, never an Item.
  enum class Kind : uint8_t { Bytes, LineStart, Group, End };
  struct Item {
    Kind kind;
    bool repeated = false;  // Bytes only: "*" (least 0) or "+" (least 1)
    uint8_t least = 1;
    uint32_t index = 0;  // into sets_ (Bytes) or groups_ (Group)
    // A repeat after which the rest of its sequence must begin with a byte
    // the repeat does not take: giving bytes back cannot help, so only the
    // longest run is tried.
    bool possessive = false;
    // Any other repeat whose rest must begin with a byte: the rest is tried
    // only where the byte is one of those it can begin with (sets_[rest]).
    bool restFiltered = false;
    uint32_t rest = 0;
    // A repeat followed by a "*" repeat, not possessive, that takes every
    // byte this one takes ('[a-z]+[^=]*('): what this one gives back, that
    // one takes, ending where it ended before, so of the places it leaves
    // to what follows it only the one where it now begins is new.
    bool givesBackToNext = false;
  };
  using Sequence = std::vector<Item>;
  // A group's alternatives, as indexes into sequences_; groups_[0] is the
  // whole expression.
  using Group = std::vector<uint32_t>;
  // An Item as the matching reads it, its tables by address: each
  // sequence is a run of steps_ closed by a step of Kind::End.
  struct Step {
    Kind kind;
    bool repeated;
    uint8_t least;
    bool possessive;
    bool givesBackToNext;
    const ByteTable* bytes;  // Bytes
    const ByteTable* rest;   // a repeat's restFiltered table, or null
    uint32_t group;          // Group: into alternatives_
  };
  // What follows the end of a sequence: the rest of the sequence that holds
  // its group, and what follows that.
  struct Next {
    const Step* step;
    const Next* outer;
  };

  // Reads the expression into groups_, sequences_ and sets_; false for a
  // shape left to the host's search or a malformed expression.
  bool Parse();
  // Marks the repeats that are possessive, and those whose giving back
  // can skip the places where the rest cannot begin.
  void FindPossessiveRepeats();
  // Adds to first the bytes a match of the sequence from item on (or of
  // the group) can begin with; true when it can match nothing.
  bool AddFirstBytes(uint32_t sequence, size_t item, ByteSet* first) const;
  bool AddGroupFirstBytes(uint32_t group, ByteSet* first) const;
  // BeginsHere past its test of the first character.
  int16_t MatchesHere(int16_t atCursor) const;
  // Makes steps_ and alternatives_ from sequences_, groups_ and tables_.
  void MakeSteps();
  // Whether the sequence matches from step on at offset at (from the
  // cursor), followed by next; *end gets where the whole match ends.
  bool Run(const Step* step, int32_t at, const Next* next, PatternReader& reader,
           int32_t* end) const;
  // Run for a sequence that never backtracks (see flat_), from the cursor
  // on, with nothing after it.
  bool RunFlat(const Step* step, PatternReader& reader, int32_t* end) const;

  const char* pattern_;
  bool compiled_ = false;
  std::vector<ByteSet> sets_;
  // sets_ as tables, index for index, made once the expression is read.
  std::vector<ByteTable> tables_;
  // For each alternative of groups_[0], in order, the bytes a match of it
  // can begin with: most places begin one alternative at most.
  std::vector<ByteTable> alternativeFirst_;
  std::vector<Sequence> sequences_;
  std::vector<Group> groups_;
  // What the matching reads: every sequence's steps, and for each group the
  // first step of each of its alternatives, in order.
  std::vector<Step> steps_;
  std::vector<std::vector<const Step*>> alternatives_;
  // The bytes a match can begin with; every byte when the host's search
  // answers.
  bool firstBytes_[256] = {};
  // Every alternative is a sequence of single bytes, line starts and
  // possessive repeats: one pass over it decides.
  bool flat_ = false;
};

// Every PatternMatcher alive, in the order they were made: the library's
// own are constants beside the expressions they test.
const std::vector<const PatternMatcher*>& PatternMatchers();

}  // namespace ornix
