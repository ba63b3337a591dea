// Reading and writing a line's indentation. New indentation is cut from
// IndentRun: tabs of TabSize columns, then spaces.
#include "buffer/primitives.h"

#include <algorithm>
#include <cassert>

#include "buffer/saved_position.h"
#include "config/settings.h"

namespace ornix {

char IndentRun[IndentRunTabs + IndentRunSpaces + 1] = {};
char* IndentRunFirstSpace = nullptr;

void FillIndentRun() {
  IndentRunFirstSpace = IndentRun;
  for (int tab = 0; tab < IndentRunTabs; ++tab) *IndentRunFirstSpace++ = '\t';
  std::fill_n(IndentRunFirstSpace, IndentRunSpaces, ' ');
}

namespace {

// Inserts tabs tabs then spaces spaces, in as many pieces of IndentRun as
// the counts need; a single call when the run is long enough.
void InsertPieces(int32_t tabs, int32_t spaces) {
  assert(IndentRunFirstSpace != nullptr && "IndentRun is filled at start-up");
  for (; tabs > IndentRunTabs; tabs -= IndentRunTabs) {
    HostInsertText(IndentRunFirstSpace - IndentRunTabs, IndentRunTabs);
  }
  int32_t piece = std::min(spaces, static_cast<int32_t>(IndentRunSpaces));
  // Made even when there is nothing to insert.
  HostInsertText(IndentRunFirstSpace - tabs, static_cast<int16_t>(tabs + piece));
  for (spaces -= piece; spaces > 0; spaces -= piece) {
    piece = std::min(spaces, static_cast<int32_t>(IndentRunSpaces));
    HostInsertText(IndentRunFirstSpace, static_cast<int16_t>(piece));
  }
}

}  // namespace

void InsertIndentationOf(int32_t indentColumn) {
  const int32_t column = std::max(indentColumn, 0);
  const int32_t tabSize = indentSettings.TabSize;
  // Without a usable tab width the whole indentation is spaces.
  if (tabSize < 1) {
    InsertPieces(0, column);
  } else {
    InsertPieces(column / tabSize, column % tabSize);
  }
}

void IndentToColumn(int32_t indentColumn) {
  HostLineStart();
  // The old blanks go in one deletion: the same text and the same saved
  // positions as deleting them one by one, for one edit of the host's.
  // They are counted where they stand, the cursor left at the line's
  // start: past the text's end the host reads 0, which is no blank.
  const BufferOffset lineStart = HostGetPosition();
  BufferOffset blanks = 0;
  for (int16_t c = HostGetChar(); LineBlanks.Holds(c); c = CharAt(lineStart + blanks)) ++blanks;
  ReplaceLeadingBlanks(blanks, indentColumn);
}

int32_t CurrentIndentation() {
  SavedPosition saved;
  HostLineStart();
  SkipChars(Forward, LineBlanks);
  return HostGetColumn() - 1;
}

}  // namespace ornix
