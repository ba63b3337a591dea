// Small operations over the host cursor on which the scanners, the engine
// and the commands are built. They keep no state beyond LastMatch and the
// constant tables below; every buffer access goes through the host.
#pragma once

#include <cstdint>

#include "host/direction.h"
#include "host/host_editor.h"

namespace ornix {

// The most recent search. front and cursorAfter change only on a successful
// SearchRegex or SearchLiteral; length is written by the host on every search
// that uses the record. length and the words after it are the record handed
// to HostSearch.
struct LastMatchRecord {
  BufferOffset front;        // first character met in the search direction
  int32_t length;            // match length
  BufferOffset cursorAfter;  // where the last search left the cursor
  int32_t unused[2];
  int32_t* HostRecord() { return &length; }
};
extern LastMatchRecord LastMatch;

constexpr int IndentRunTabs = 20;
constexpr int IndentRunSpaces = 20;
// 20 tabs then 20 spaces, filled by _INIT; IndentRunFirstSpace designates the
// first space once filled.
extern char IndentRun[IndentRunTabs + IndentRunSpaces + 1];
extern char* IndentRunFirstSpace;
// Fills IndentRun and IndentRunFirstSpace (called by _INIT).
void FillIndentRun();

// A set of characters, one flag a byte, made from the characters of a text
// (not the NUL that ends it): a test is one look-up, not a walk along the
// text. Made once, mostly as a constant.
class CharSet {
 public:
  constexpr explicit CharSet(const char* characters) {
    for (const char* member = characters; *member != '\0'; ++member)
      held_[static_cast<unsigned char>(*member)] = true;
  }
  // Never true for 0, nor for a value outside 1-255.
  constexpr bool Holds(int16_t character) const {
    const auto value = static_cast<uint16_t>(character);
    return value < 256 && held_[value];
  }

 private:
  // A byte a flag rather than a bit: the test is one load, without the
  // shifts that pick a bit out of a word.
  bool held_[256] = {};
};

// Each delimiter is immediately followed by its partner at its first
// occurrence.
constexpr const char* DelimiterPairs = "][]}{})()\"\"''";
constexpr CharSet OpenDelimiters("[{(");
constexpr CharSet CloseDelimiters("]})");
// The blanks inside a line, those that make up an indentation.
constexpr CharSet LineBlanks(" \t");
// The blanks the walks pass between lines of code: those and line breaks
// and form feeds.
constexpr CharSet BlankSet(" \t\n\f");
constexpr int MessageBufferSize = 500;

// True when character is one of the characters of set (never for 0).
bool InSet(int16_t character, const char* set);
inline bool InSet(int16_t character, const CharSet& set) {
  return set.Holds(character);
}

// Rewrites the leading blanks of the cursor's line to reach indentColumn
// (0-based) with tabs of TabSize columns, then spaces. A column below 0 is
// written as 0; with TabSize below 1 only spaces are written. The cursor ends
// just after the new indentation.
void IndentToColumn(int32_t indentColumn);
// Inserts at the cursor the indentation IndentToColumn writes for
// indentColumn, in as few pieces of IndentRun as the counts need; the cursor
// ends just after it.
void InsertIndentationOf(int32_t indentColumn);
// IndentToColumn with the cursor at a line's start and the count of its
// leading blanks known: they go in one deletion, then the new indentation
// is inserted, so the text and every saved position come out the same.
inline void ReplaceLeadingBlanks(BufferOffset blanks, int32_t indentColumn) {
  if (blanks > 0) HostDeleteChars(blanks);
  InsertIndentationOf(indentColumn);
}
// Formats like printf into a bounded 500-character buffer and shows it with
// HostShowMessage.
void ShowFormattedMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// How many messages ShowFormattedMessage has shown so far. A memo that
// would skip work next time keeps only work that showed none, since the
// skipped work would have shown its messages again.
uint32_t FormattedMessagesShown();
// Search in direction (below 0 backward, otherwise forward). Returns 1 with
// the cursor after the match (forward) or on its first character
// (backward); 0 with the cursor unchanged. A backward search first steps one
// character left, so the match lies wholly before the start.
int16_t SearchRegex(int16_t direction, const char* pattern);
int16_t SearchLiteral(int16_t direction, const char* text);
// Offset of the end of the cursor's line (its line break or the buffer end).
BufferOffset LineEndOffset();
// 1 when the cursor's line holds no character.
int16_t LineIsEmpty();
// Moves over the run of set characters in direction.
void SkipChars(int16_t direction, const char* set);
void SkipChars(int16_t direction, const CharSet& set);
// 0-based column of the first non-blank character of the cursor's line.
int32_t CurrentIndentation();
// Forward: a match begins exactly at the cursor. Backward: the nearest match
// before the cursor ends exactly at it. The cursor never moves; LastMatch's
// length is overwritten.
int16_t LookingAt(int16_t direction, const char* pattern);
// Forward LookingAt for plain text (no pattern characters), read character
// by character: a forward search would read on to the next occurrence in
// the file, however far, to answer that none begins here. The cursor never
// moves; LastMatch is left alone.
int16_t LookingAtText(const char* text);
// The partner of a delimiter or quote; 0 for anything else.
int16_t PartnerOf(int16_t character);
// Direction above 0: the character just before the cursor; otherwise the
// character at it. 1 when an odd run of backslashes stands just before it.
int16_t IsEscaped(int16_t direction);
// The character just before the cursor, as CharAt reads it.
inline int16_t CharBeforeCursor() {
  return CharAt(HostGetPosition() - 1);
}
// The 0-based column of the cursor (the host's column is 1-based).
inline int32_t CursorIndentColumn() {
  return HostGetColumn() - 1;
}

}  // namespace ornix
