#include "editor/editor.h"

#include <algorithm>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "editor/search.h"

namespace ornix::editor {
namespace {

constexpr char LineBreak = '\n';
constexpr char Tab = '\t';

bool IsContinuation(int16_t byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The columns after count one-byte characters from columns on, the tabs
// among them at the set bits of tabs (below bit count): a run of tabs
// goes to the next stop and then a whole stop each.
int64_t AddColumns(int64_t columns, unsigned tabs, unsigned count, int32_t tab) {
  if (tabs == 0) return columns + count;
  unsigned done = 0;
  if (columns == 0 && (tabs & 1) != 0) {
    // Tabs from the line's start, the common indentation: a stop each.
    done = static_cast<unsigned>(__builtin_ctz(~tabs));
    columns = tab < 1 ? done : static_cast<int64_t>(done) * tab;
    tabs &= ~0u << done;
  }
  while (tabs != 0) {
    const auto first = static_cast<unsigned>(__builtin_ctz(tabs));
    const auto run = static_cast<unsigned>(__builtin_ctz(~(tabs >> first)));
    columns += first - done;
    if (tab < 1)
      columns += run;
    else
      columns += tab - columns % tab + static_cast<int64_t>(run - 1) * tab;
    done = first + run;
    tabs &= ~0u << done;
  }
  return columns + (count - done);
}

}  // namespace

constinit StepMeter noEditor = StepMeter::NeverFree();
constinit StepMeter* hostTarget = &noEditor;

Editor::Editor(std::string_view text)
    : text_(text.substr(0, std::min<size_t>(text.size(), MaxSize))) {}

Editor::Editor(OwnedText text)
    : text_(OwnedText{std::move(text.bytes), std::min<size_t>(text.length, MaxSize)}) {}

std::string Editor::Text() const {
  return text_.Text();
}

void Editor::Insert(std::string_view text) {
  text = text.substr(0, std::min<size_t>(text.size(), MaxSize - Size()));
  if (text.empty()) return;
  auto length = static_cast<BufferOffset>(text.size());
  BufferOffset at = cursor_;
  if (at < lineMarkOffset_) {
    lineMarkLine_ += static_cast<int32_t>(std::count(text.begin(), text.end(), LineBreak));
    lineMarkOffset_ += length;
  }
  if (journaling_) {
    journal_.push_back({at, length, {}});
    NoteChange(at, length, 0);
  }
  changes_.Note(at);
  KeepBoundsOnInsert(at, text);
  searchMemo_.BeforeInsert(text_, static_cast<size_t>(at), text.size());
  text_.Insert(static_cast<size_t>(at), text);
  size_ += length;
  for (BufferOffset& saved : saved_) {
    if (saved >= at) saved += length;
  }
  cursor_ = at + length;
}

void Editor::Delete(int32_t count) {
  BufferOffset at = cursor_;
  BufferOffset length = std::min(count, Size() - at);
  if (length <= 0) return;
  if (at < lineMarkOffset_) {
    lineMarkLine_ -= static_cast<int32_t>(text_.Count(LineBreak, at, lineMarkOffset_));
    lineMarkOffset_ = at;
  }
  if (journaling_) {
    journal_.push_back({at, 0, TextBetween(at, at + length)});
    NoteChange(at, 0, length);
  }
  changes_.Note(at);
  KeepBoundsOnErase(at, length);
  searchMemo_.BeforeErase(text_, static_cast<size_t>(at), static_cast<size_t>(length));
  text_.Erase(static_cast<size_t>(at), static_cast<size_t>(length));
  size_ -= length;
  for (BufferOffset& saved : saved_) {
    if (saved >= at + length) {
      saved -= length;
    } else if (saved > at) {
      saved = at;
    }
  }
}

BufferOffset Editor::CharacterLength(BufferOffset offset) const {
  int16_t lead = At(offset);
  // The continuation count and the range of the first continuation byte
  // exclude overlong forms, surrogates and values past U+10FFFF.
  int continuations = 0;
  int16_t low = 0x80;
  int16_t high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    continuations = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    continuations = 2;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    continuations = 3;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  int16_t second = At(offset + 1);
  if (second < low || second > high) return 1;
  for (int i = 2; i <= continuations; ++i) {
    if (!IsContinuation(At(offset + i))) return 1;
  }
  return continuations + 1;
}

void Editor::FindBounds(BufferOffset offset) const {
  // Half the time it is the line asked about before: a swap, which needs
  // no registers saved, the scans out of line.
  if (otherBounds_.Hold(offset)) {
    std::swap(bounds_, otherBounds_);
    return;
  }
  ScanBounds(offset);
}

int32_t Editor::ColumnFinding() const {
  FindBounds(cursor_);
  return Column();
}

int16_t Editor::OffsetInLineFinding() const {
  FindBounds(cursor_);
  return OffsetInLine();
}

int16_t Editor::LineEndFinding() {
  FindBounds(cursor_);
  return LineEnd();
}

void Editor::LineStartFinding() {
  FindBounds(cursor_);
  LineStart();
}

void Editor::ScanBounds(BufferOffset offset) const {
  // The line just below or just above the known one has one bound known:
  // the line break between them. The one below, the next line of a pass
  // over the text, most often: its end is the one scan. (Unknown bounds
  // end at -1: offset 0 passes then, and a line starts there too.)
  if (offset == bounds_.end + 1) {
    const auto end =
        static_cast<BufferOffset>(text_.FindForward(LineBreak, static_cast<size_t>(offset)));
    KeepOtherBounds();
    otherBounds_ = bounds_;
    bounds_ = LineBounds{offset, end};
    return;
  }
  ScanBoundsFar(offset);
}

void Editor::ScanBoundsFar(BufferOffset offset) const {
  for (LineBounds& line : kept_) {
    if (line.Hold(offset)) {
      // A kept line comes back; the one it makes room for takes its place.
      const LineBounds found = line;
      line = otherBounds_;
      keptEnd_ = std::max(keptEnd_, line.end);
      otherBounds_ = bounds_;
      bounds_ = found;
      return;
    }
  }
  // The line just below was taken by ScanBounds: the start is scanned for.
  LineBounds found;
  const size_t lineBreak = text_.FindBackward(LineBreak, static_cast<size_t>(offset));
  found.start = lineBreak == GapBuffer::npos ? 0 : static_cast<BufferOffset>(lineBreak) + 1;
  if (bounds_.Known() && offset == bounds_.start - 1)
    found.end = offset;
  else
    found.end =
        static_cast<BufferOffset>(text_.FindForward(LineBreak, static_cast<size_t>(offset)));
  KeepOtherBounds();
  otherBounds_ = bounds_;
  bounds_ = found;
}

void Editor::KeepBoundsOnInsert(BufferOffset at, std::string_view text) {
  columnMark_ = ColumnMark{};
  const auto length = static_cast<BufferOffset>(text.size());
  // Looked for only when a line takes the text in.
  int lineBreaks = -1;
  auto keep = [&](LineBounds& bounds) {
    // Unknown bounds end before every offset.
    if (at > bounds.end) return;
    if (at < bounds.start) {
      // Before the line break that ends the line above: the line moves.
      bounds.start += length;
      bounds.end += length;
      return;
    }
    if (lineBreaks < 0) lineBreaks = std::find(text.begin(), text.end(), LineBreak) != text.end();
    if (lineBreaks == 0)
      bounds.end += length;
    else
      bounds = LineBounds{};
  };
  keep(bounds_);
  keep(otherBounds_);
  if (at <= keptEnd_) {
    keptEnd_ = NoOffset;
    for (LineBounds& line : kept_) {
      keep(line);
      keptEnd_ = std::max(keptEnd_, line.end);
    }
  }
}

void Editor::KeepBoundsOnErase(BufferOffset at, BufferOffset length) {
  columnMark_ = ColumnMark{};
  auto keep = [&](LineBounds& bounds) {
    // Unknown bounds end before every offset.
    if (at > bounds.end) return;
    if (at + length < bounds.start) {
      // The line break before the line stays.
      bounds.start -= length;
      bounds.end -= length;
    } else if (at >= bounds.start && at + length <= bounds.end) {
      bounds.end -= length;
    } else {
      bounds = LineBounds{};
    }
  };
  keep(bounds_);
  keep(otherBounds_);
  if (at <= keptEnd_) {
    keptEnd_ = NoOffset;
    for (LineBounds& line : kept_) {
      keep(line);
      keptEnd_ = std::max(keptEnd_, line.end);
    }
  }
}

int32_t Editor::LineOf(BufferOffset offset) const {
  // Successive queries are near each other, so count from the last one.
  auto from = static_cast<size_t>(lineMarkOffset_);
  auto to = static_cast<size_t>(offset);
  int32_t line = lineMarkLine_;
  if (to >= from) {
    line += static_cast<int32_t>(text_.Count(LineBreak, from, to));
  } else {
    line -= static_cast<int32_t>(text_.Count(LineBreak, to, from));
  }
  lineMarkOffset_ = offset;
  lineMarkLine_ = line;
  return line;
}

int32_t Editor::Column() const {
  const BufferOffset cursor = cursor_;
  // Unknown bounds are found out of line, so that the common path makes
  // no call but the count's.
  if (!bounds_.Hold(cursor)) [[unlikely]]
    return ColumnFinding();
  const BufferOffset lineStart = bounds_.start;
  int64_t columns = 0;  // before the cursor
  BufferOffset at = lineStart;
  const ColumnMark& mark = columnMark_;
  if (mark.offset >= lineStart && mark.offset <= cursor && mark.tabSize == tabSize) {
    at = mark.offset;
    columns = mark.columns;
  }
  // Half the questions are at a line's start, some at the mark again.
  if (at == cursor) return static_cast<int32_t>(std::min<int64_t>(columns + 1, INT32_MAX));
  return CountColumns(at, columns);
}

int32_t Editor::CountColumns(BufferOffset at, int64_t columns) const {
#if defined(__SSE2__)
  // Most counts are of a line's indentation: up to sixteen bytes on one
  // side of the gap, all of one byte each, read as one block with the
  // tabs found by their bits.
  const auto count = static_cast<size_t>(cursor_ - at);
  if (count <= 16) {
    if (const char* first = text_.BlockAt(static_cast<size_t>(at), count)) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
      const unsigned inRange = (1u << count) - 1;
      if ((static_cast<unsigned>(_mm_movemask_epi8(bytes)) & inRange) == 0) {
        const unsigned tabs =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(Tab)))) &
            inRange;
        const int64_t counted = AddColumns(columns, tabs, static_cast<unsigned>(count), tabSize);
        columnMark_ = ColumnMark{cursor_, counted, tabSize};
        return static_cast<int32_t>(std::min<int64_t>(counted + 1, INT32_MAX));
      }
    }
  }
  return CountColumnsInBlocks(at, columns);
#else
  return CountColumnsByBytes(at, columns);
#endif
}

#if defined(__SSE2__)
int32_t Editor::CountColumnsInBlocks(BufferOffset at, int64_t columns) const {
  // Each side of the gap in turn, sixteen bytes at a time, while the
  // storage holds whole blocks of them and they are all of one byte each;
  // from the first side that is not so, a byte at a time.
  const BufferOffset cursor = cursor_;
  const __m128i tabs = _mm_set1_epi8(Tab);
  while (at < cursor) {
    const std::string_view run =
        text_.Near(static_cast<size_t>(at), static_cast<size_t>(cursor - at));
    if (!text_.InBlocks(run.data(), run.size())) break;
    int64_t counted = columns;
    size_t done = 0;
    for (; done < run.size(); done += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(run.data() + done));
      const size_t left = run.size() - done;
      const unsigned inRange = left >= 16 ? 0xFFFFu : (1u << left) - 1;
      if ((static_cast<unsigned>(_mm_movemask_epi8(bytes)) & inRange) != 0) break;
      const unsigned tabBits =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tabs))) & inRange;
      counted =
          AddColumns(counted, tabBits, left >= 16 ? 16 : static_cast<unsigned>(left), tabSize);
    }
    if (done < run.size()) break;
    columns = counted;
    at += static_cast<BufferOffset>(run.size());
  }
  if (at < cursor) return CountColumnsByBytes(at, columns);
  columnMark_ = ColumnMark{cursor, columns, tabSize};
  return static_cast<int32_t>(std::min<int64_t>(columns + 1, INT32_MAX));
}
#endif

int32_t Editor::CountColumnsByBytes(BufferOffset at, int64_t columns) const {
  const BufferOffset cursor = cursor_;
  const int32_t tab = tabSize;
  while (at < cursor) {
    // A run of one-byte characters on one side of the gap; a character of
    // several bytes goes to the count that reads them.
    const std::string_view run =
        text_.Near(static_cast<size_t>(at), static_cast<size_t>(cursor - at));
    for (size_t i = 0; i < run.size(); ++i) {
      const auto byte = static_cast<unsigned char>(run[i]);
      if (byte == Tab) {
        columns += tab < 1 ? 1 : tab - columns % tab;
      } else if (byte < 0x80) {
        ++columns;
      } else {
        return CountWideColumns(at + static_cast<BufferOffset>(i), columns);
      }
    }
    at += static_cast<BufferOffset>(run.size());
  }
  columnMark_ = ColumnMark{cursor, columns, tab};
  return static_cast<int32_t>(std::min<int64_t>(columns + 1, INT32_MAX));
}

int32_t Editor::CountWideColumns(BufferOffset at, int64_t columns) const {
  const BufferOffset cursor = cursor_;
  const int32_t tab = tabSize;
  while (at < cursor) {
    const auto byte = At(at);
    if (byte == Tab) {
      columns += tab < 1 ? 1 : tab - columns % tab;
      ++at;
    } else {
      ++columns;
      at += byte < 0x80 ? 1 : CharacterLength(at);
    }
  }
  // A cursor inside a character ends the count past it: no mark there.
  if (at == cursor) columnMark_ = ColumnMark{cursor, columns, tab};
  return static_cast<int32_t>(std::min<int64_t>(columns + 1, INT32_MAX));
}

int32_t Editor::Line() const {
  return LineOf(cursor_);
}

int16_t Editor::MoveLines(int64_t count) {
  const BufferOffset cursor = cursor_;
  if (!bounds_.Hold(cursor)) FindBounds(cursor);
  const BufferOffset lineStart = bounds_.start;
  const BufferOffset inLine = cursor - lineStart;
  BufferOffset target = lineStart;
  if (count == 1) {
    // The most common move: the line below starts past this one's end.
    if (bounds_.end >= Size()) return 0;
    target = bounds_.end + 1;
    count = 0;
  }
  for (int64_t moved = 0; moved < count; ++moved) {
    BufferOffset end = LineEndOf(target);
    if (end >= Size()) return 0;
    target = end + 1;
  }
  for (int64_t moved = 0; moved > count; --moved) {
    if (target == 0) return 0;
    target = LineStartOf(target - 1);
  }
  cursor_ = std::min(target + inLine, LineEndOf(target));
  return 1;
}

int16_t Editor::LineDown(int32_t count) {
  return MoveLines(count);
}
int16_t Editor::LineUp(int32_t count) {
  return MoveLines(-static_cast<int64_t>(count));
}

void Editor::SaveGrowing() {
  saved_.push_back(cursor_);
}

void Editor::LineAndColumnOf(BufferOffset offset, int32_t* line, int32_t* column) const {
  int32_t foundLine = -1;
  int32_t foundColumn = -1;
  if (offset >= 0 && offset <= Size()) {
    foundLine = LineOf(offset);
    foundColumn = 1;
    for (BufferOffset at = LineStartOf(offset); at < offset; at += CharacterLength(at)) {
      ++foundColumn;
    }
  }
  if (line) *line = foundLine;
  if (column) *column = foundColumn;
}

BufferOffset Editor::OffsetOf(int32_t line, int32_t column) const {
  if (line < 1 || column < 1) return NoOffset;
  BufferOffset at = 0;
  for (int32_t skipped = 1; skipped < line; ++skipped) {
    BufferOffset end = LineEndOf(at);
    if (end >= Size()) return NoOffset;
    at = end + 1;
  }
  BufferOffset end = LineEndOf(at);
  for (int32_t skipped = 1; skipped < column; ++skipped) {
    if (at >= end) return NoOffset;
    at += CharacterLength(at);
  }
  return at;
}

std::string Editor::TextBetween(BufferOffset begin, BufferOffset end) const {
  return text_.Copy(static_cast<size_t>(std::max(begin, 0)), static_cast<size_t>(std::max(end, 0)));
}

void Editor::StartJournal() {
  journaling_ = true;
  journal_.clear();
  changed_ = Changed{};
}

void Editor::TakeBackJournal() {
  journaling_ = false;
  for (auto edit = journal_.rbegin(); edit != journal_.rend(); ++edit) {
    cursor_ = edit->at;
    if (edit->inserted > 0)
      Delete(edit->inserted);
    else
      Insert(edit->erased);
  }
  journal_.clear();
  changed_ = Changed{};
}

void Editor::NoteChange(BufferOffset at, BufferOffset inserted, BufferOffset erased) {
  Changed& changed = changed_;
  if (!changed.any) {
    changed = {true, at, at + inserted, inserted - erased};
    return;
  }
  // The stretch grows to take in the edit; what lies after it moves.
  if (inserted > 0)
    changed.end = changed.end >= at ? changed.end + inserted : at + inserted;
  else
    changed.end = changed.end >= at + erased ? changed.end - erased : at;
  changed.begin = std::min(changed.begin, at);
  changed.grown += inserted - erased;
}

std::optional<SearchMatch> Editor::SearchBackward(const char* pattern, bool regular) {
  size_t end = std::min(static_cast<size_t>(cursor_) + 1, text_.Size());
  return FindMatchBackward(text_.Before(end), static_cast<size_t>(cursor_), pattern, regular);
}

bool Editor::SpendStep() {
  if (budgetExhausted_) return false;
  if (meter_ == Free) return true;
  if (meter_ == 0) {
    budgetExhausted_ = true;
    changes_.ForgetAll();
    return false;
  }
  --meter_;
  return true;
}

}  // namespace ornix::editor
