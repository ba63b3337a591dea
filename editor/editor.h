// The stand-in host editor: one in-memory buffer with a cursor, a position
// stack, line and character moves and the regular-expression search that
// the library relies on. The numbered host operations (TOLMAR_*, TOLSTART_*)
// act on the current editor (SetCurrentEditor); the CLI, the language server
// and the tests make one Editor per buffer and make it current before they
// call into the library.
#pragma once

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/change_log.h"
#include "editor/gap_buffer.h"
#include "editor/search_memo.h"
#include "host/host_editor.h"

namespace ornix::editor {

constexpr int16_t MaxOffsetInLine = INT16_MAX;

// A TOLSTART notification as the host received it.
struct Notification {
  int number;  // 82 or 282
  int16_t value;
};

// What every host operation reads first: whether it may run free, with no
// step budget set or spent. An Editor is one; the stand-in for no current
// editor at all is another, never free, so that the common path needs only
// the one test.
class StepMeter {
 public:
  constexpr StepMeter() = default;
  // The stand-in for no editor.
  static constexpr StepMeter NeverFree() {
    StepMeter meter;
    meter.meter_ = 0;
    return meter;
  }
  bool Unmetered() const { return meter_ == Free; }

 protected:
  static constexpr int64_t Free = -1;
  // Free, or the host operations left before the budget is spent (0 once
  // it is).
  int64_t meter_ = Free;
};

class Editor : public StepMeter {
 public:
  // The largest text a BufferOffset can address; longer texts and inserts
  // beyond it are cut there.
  static constexpr BufferOffset MaxSize = INT32_MAX;

  explicit Editor(std::string_view text = {});
  // Takes over text's storage instead of copying it (a big file read for
  // re-indenting is then held once).
  explicit Editor(OwnedText text);

  // The text as the library sees it (line breaks are character 10).
  std::string Text() const;
  // The whole text as one view, valid until the next edit or view (the gap
  // moves out of its way), for reading a large text without a copy.
  std::string_view View() { return text_.From(0); }
  // The whole text in two pieces, valid until the next edit or view, for
  // writing it out without a copy and without moving the gap.
  TextHalves Halves() const { return text_.Halves(); }
  // Whether the text is exactly text, without a copy of either.
  bool HoldsText(std::string_view text) const { return text_.Equals(text); }
  BufferOffset Size() const { return size_; }
  // 0 outside the text.
  int16_t At(BufferOffset offset) const {
    // A negative offset reads as a large one.
    return text_.ByteOrZero(static_cast<uint32_t>(offset));
  }

  BufferOffset Cursor() const { return cursor_; }
  // Clamped to 0..Size().
  void SetCursor(BufferOffset offset) {
    // Inside the text in one test: a negative offset compares as a large one.
    if (static_cast<uint32_t>(offset) <= static_cast<uint32_t>(size_)) [[likely]]
      cursor_ = offset;
    else
      cursor_ = offset < 0 ? 0 : size_;
  }

  // Edits at the cursor, keeping saved positions on their characters: text
  // inserted at or before a saved position moves it along; deleting its
  // character moves it to the start of the deleted text. Insert leaves the
  // cursor after the text; Delete removes up to count characters (none when
  // count is below 1) and leaves the cursor where it was.
  void Insert(std::string_view text);
  void Delete(int32_t count);

  // The operations of the host interface, one for one.
  // Moves return 1, or 0 without moving when the move is impossible.
  int32_t Column() const;  // 1-based; a UTF-8 character counts once, a tab to its stop
  int32_t Line() const;    // 1-based
  // These three answer from the line bounds at hand with no call, so that
  // they need no registers saved; unknown bounds are found out of line.
  // Bytes from the line's start, 0 exactly there, at most MaxOffsetInLine.
  int16_t OffsetInLine() const {
    if (!bounds_.Hold(cursor_)) [[unlikely]]
      return OffsetInLineFinding();
    return static_cast<int16_t>(std::min<BufferOffset>(cursor_ - bounds_.start, MaxOffsetInLine));
  }
  // Onto the line break (or the end); 0 when already there.
  int16_t LineEnd() {
    const BufferOffset cursor = cursor_;
    if (!bounds_.Hold(cursor)) [[unlikely]]
      return LineEndFinding();
    if (bounds_.end == cursor) return 0;
    cursor_ = bounds_.end;
    return 1;
  }
  void LineStart() {
    if (!bounds_.Hold(cursor_)) [[unlikely]]
      return LineStartFinding();
    cursor_ = bounds_.start;
  }
  // count lines down (up), keeping the offset within the line as far as
  // the target line is long; a negative count goes the other way.
  int16_t LineDown(int32_t count);
  int16_t LineUp(int32_t count);
  // count characters; a negative count goes the other way.
  int16_t CharRight(int32_t count) { return MoveChars(static_cast<uint32_t>(count)); }
  int16_t CharLeft(int32_t count) { return MoveChars(0u - static_cast<uint32_t>(count)); }
  void SavePosition() {
    // A growing stack out of line, so that the common push needs no
    // registers saved.
    if (saved_.size() == saved_.capacity()) return SaveGrowing();
    saved_.push_back(cursor_);
  }
  // Pops into the cursor; on an empty stack only counts unbalancedRestores.
  void RestorePosition() {
    if (saved_.empty()) {
      ++unbalancedRestores;
      return;
    }
    SetCursor(saved_.back());
    saved_.pop_back();
  }
  // HostSearch (editor/search.h): when found the cursor stands on the
  // match's first character and record[0] (when record is not null) holds
  // its length; otherwise nothing changes.
  int16_t Search(const char* pattern, int32_t flags, int32_t* record) {
    if (!pattern) return 0;
    const bool regular = (flags & SearchRegular) != 0;
    std::optional<SearchMatch> match =
        (flags & SearchForward)
            ? searchMemo_.Forward(text_, static_cast<size_t>(cursor_), pattern, regular)
            : SearchBackward(pattern, regular);
    if (!match) return 0;
    cursor_ = static_cast<BufferOffset>(match->start);
    if (record) record[0] = static_cast<int32_t>(match->length);
    return 1;
  }

  // 1-based line and 1-based character column of an offset (a UTF-8
  // character and a tab count once), and back; -1 when out of range.
  void LineAndColumnOf(BufferOffset offset, int32_t* line, int32_t* column) const;
  BufferOffset OffsetOf(int32_t line, int32_t column) const;

  size_t SavedDepth() const { return saved_.size(); }

  // OrnixHostLowestChange: the lowest offset any Insert or Delete touched
  // since stamp (editor/change_log.h), or 0 ("everything changed") when
  // changesUnknown is set, as a host that keeps no count would answer.
  // What the library read once the budget was spent is no fact: stamps
  // handed out before then are forgotten, and none are handed out after.
  BufferOffset LowestChangeSince(HostChangeStamp* stamp) {
    if (budgetExhausted_) {
      *stamp = HostChangeStamp{};
      return 0;
    }
    const BufferOffset lowest = changes_.LowestSince(stamp);
    return changesUnknown ? 0 : lowest;
  }

  // The bytes begin..end (clamped to the text).
  std::string TextBetween(BufferOffset begin, BufferOffset end) const;

  // A journal of edits, so that a command run for a client that applies
  // its result itself can be taken back: every Insert and Delete from
  // StartJournal on is recorded until TakeBackJournal undoes them, newest
  // first.
  void StartJournal();
  void TakeBackJournal();
  // Where the journal's edits changed the text: [begin, end) of the text
  // now holds what [begin, end - grown) held before them. any is false
  // while nothing has changed.
  struct Changed {
    bool any = false;
    BufferOffset begin = 0;
    BufferOffset end = 0;
    BufferOffset grown = 0;
  };
  const Changed& JournalChanged() const { return changed_; }

  // Charges one host operation against the step budget: false, with
  // BudgetExhausted(), once the budget is spent. The numbered operations
  // call it first; after exhaustion they refuse every search and move, and
  // read every character as 0 (as at the end of the text), so that a
  // runaway loop in the library comes to an end.
  bool Spend() {
    if (Unmetered()) return true;
    return SpendStep();
  }
  // Host operations allowed before the budget is spent; negative:
  // unlimited. A spent budget stays spent, whatever is set after.
  void SetStepBudget(int64_t steps) {
    if (!budgetExhausted_) meter_ = steps < 0 ? Free : steps;
  }
  bool BudgetExhausted() const { return budgetExhausted_; }

  // What the host shows, records and reports.
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> registered;
  std::vector<Notification> notifications;
  int16_t bufferFlags = BufferFlagReindent;
  int32_t tabSize = 8;
  BufferOffset probe = NoOffset;
  // RestorePosition calls that found the position stack empty.
  int unbalancedRestores = 0;
  // Makes LowestChangeSince always answer 0, so that a test can compare a
  // library that keeps facts across commands with one that cannot.
  bool changesUnknown = false;

 private:
  bool budgetExhausted_ = false;
  GapBuffer text_;
  // text_.Size(), kept at hand: nearly every operation checks against it.
  BufferOffset size_ = static_cast<BufferOffset>(text_.Size());
  // Answers forward searches from what earlier ones read (editor/search_memo.h).
  SearchMemo searchMemo_;
  ChangeLog changes_;
  BufferOffset cursor_ = 0;
  std::vector<BufferOffset> saved_;
  struct JournalEdit {
    BufferOffset at;
    BufferOffset inserted;  // bytes put in at `at`, or
    std::string erased;     // the bytes taken away there
  };
  bool journaling_ = false;
  std::vector<JournalEdit> journal_;
  Changed changed_;
  // Widens changed_ for `inserted` bytes put in at `at`, or `erased` bytes
  // taken away there.
  void NoteChange(BufferOffset at, BufferOffset inserted, BufferOffset erased);
  // Line() counts line breaks from the last place it measured, which edits
  // before that place keep up to date.
  mutable BufferOffset lineMarkOffset_ = 0;
  mutable int32_t lineMarkLine_ = 1;
  // A line's start and its end (its line break or the text's end).
  struct LineBounds {
    // Unknown bounds hold no offset: they start past every offset and end
    // before the first.
    BufferOffset start = MaxSize;
    BufferOffset end = NoOffset;
    bool Known() const { return end != NoOffset; }
    bool Hold(BufferOffset offset) const { return start <= offset && offset <= end; }
  };
  // The line asked about last, and the one asked about before it: most
  // questions are about the line of the last one, and most others about
  // the one before (a look at the line above and back). Edits that leave
  // the bounds plain to see move them (KeepBoundsOnInsert,
  // KeepBoundsOnErase); any other drops them.
  mutable LineBounds bounds_;
  mutable LineBounds otherBounds_;
  // The lines asked about before those two, as they went out of them, for
  // a question that comes back to one (the line of a block's brace, asked
  // from each line in the block): edits keep them as they keep those two.
  // keptEnd_ is at least every end among them, so that an edit past it,
  // the common one (the line being indented lies below), visits none.
  static constexpr unsigned KeptLines = 4;
  mutable LineBounds kept_[KeptLines];
  mutable unsigned keptNext_ = 0;
  mutable BufferOffset keptEnd_ = NoOffset;
  // Puts otherBounds_ among the kept lines, in place of the oldest.
  void KeepOtherBounds() const {
    kept_[keptNext_] = otherBounds_;
    keptNext_ = (keptNext_ + 1) % KeptLines;
    keptEnd_ = std::max(keptEnd_, otherBounds_.end);
  }
  // Column() counts on from the last column it measured, on the same line
  // and with the same tabSize; every edit drops the mark.
  struct ColumnMark {
    BufferOffset offset = NoOffset;
    int64_t columns = 0;  // before offset
    int32_t tabSize = 0;
  };
  mutable ColumnMark columnMark_;

  // A backward search: a match must end at or before the cursor's character.
  std::optional<SearchMatch> SearchBackward(const char* pattern, bool regular);
  // Spend with a budget set or spent: out of line, so that the common case
  // stays small enough to inline into every host operation.
  bool SpendStep();
  // The bytes of the character at offset: a whole UTF-8 sequence, else 1.
  BufferOffset CharacterLength(BufferOffset offset) const;
  int32_t LineOf(BufferOffset offset) const;
  // Column() from at, columns columns after the line's start, on to the
  // cursor (at < cursor), marking where it ends: over one-byte characters,
  // and from the first of several bytes on.
  int32_t CountColumns(BufferOffset at, int64_t columns) const;
  // CountColumns in blocks of sixteen bytes, beyond the one block the
  // common count reads; and a byte at a time.
  [[gnu::noinline]] int32_t CountColumnsInBlocks(BufferOffset at, int64_t columns) const;
  [[gnu::noinline]] int32_t CountColumnsByBytes(BufferOffset at, int64_t columns) const;
  int32_t CountWideColumns(BufferOffset at, int64_t columns) const;
  BufferOffset LineStartOf(BufferOffset offset) const {
    if (!bounds_.Hold(offset)) FindBounds(offset);
    return bounds_.start;
  }
  BufferOffset LineEndOf(BufferOffset offset) const {
    if (!bounds_.Hold(offset)) FindBounds(offset);
    return bounds_.end;
  }
  // Sets bounds_ to those of the line holding offset.
  void FindBounds(BufferOffset offset) const;
  // FindBounds for the cursor, then the operation of the name.
  [[gnu::noinline]] int32_t ColumnFinding() const;
  [[gnu::noinline]] int16_t OffsetInLineFinding() const;
  [[gnu::noinline]] int16_t LineEndFinding();
  [[gnu::noinline]] void LineStartFinding();
  // FindBounds when neither bounds_ nor otherBounds_ hold offset.
  [[gnu::noinline]] void ScanBounds(BufferOffset offset) const;
  // ScanBounds for any line but the one below.
  [[gnu::noinline]] void ScanBoundsFar(BufferOffset offset) const;
  void KeepBoundsOnInsert(BufferOffset at, std::string_view text);
  void KeepBoundsOnErase(BufferOffset at, BufferOffset length);
  int16_t MoveLines(int64_t count);
  void SaveGrowing();
  // Moves by step, a count of characters modulo 2^32. The cursor and the
  // size lie in 0..INT32_MAX, so a target past either end, the true sum
  // below 0 or above INT32_MAX, wraps to or stays above 2^31 - 1 and past
  // Size(): both ends in one test.
  int16_t MoveChars(uint32_t step) {
    const uint32_t target = static_cast<uint32_t>(cursor_) + step;
    if (target > static_cast<uint32_t>(size_)) [[unlikely]]
      return 0;
    cursor_ = static_cast<BufferOffset>(target);
    return 1;
  }
};

// What the numbered host operations act on: the current editor, or
// noEditor before any. Every operation reads it first, so it is read in
// place (hidden: one copy, in the host program, addressed directly).
[[gnu::visibility("hidden")]] extern StepMeter noEditor;
[[gnu::visibility("hidden")]] extern StepMeter* hostTarget;

inline void SetCurrentEditor(Editor* editor) {
  hostTarget = editor ? editor : &noEditor;
}
// nullptr when there is none.
inline Editor* CurrentEditor() {
  return hostTarget == &noEditor ? nullptr : static_cast<Editor*>(hostTarget);
}

}  // namespace ornix::editor
