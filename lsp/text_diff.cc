#include "lsp/text_diff.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "lsp/positions.h"

namespace ornix::lsp {
namespace {

// Texts are compared a block at a time, which the C library does fast,
// until a block differs.
constexpr size_t CompareBlock = 256;

size_t CommonPrefix(std::string_view a, std::string_view b) {
  size_t limit = std::min(a.size(), b.size()), at = 0;
  while (at + CompareBlock <= limit && std::memcmp(a.data() + at, b.data() + at, CompareBlock) == 0)
    at += CompareBlock;
  while (at < limit && a[at] == b[at]) ++at;
  return at;
}

// At most limit bytes.
size_t CommonSuffix(std::string_view a, std::string_view b, size_t limit) {
  size_t length = 0;
  while (length + CompareBlock <= limit &&
         std::memcmp(a.data() + a.size() - length - CompareBlock,
                     b.data() + b.size() - length - CompareBlock, CompareBlock) == 0)
    length += CompareBlock;
  while (length < limit && a[a.size() - 1 - length] == b[b.size() - 1 - length]) ++length;
  return length;
}

bool IsContinuation(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// An offset at which an edit may begin or end: not inside a UTF-8 sequence
// nor between the halves of a "\r\n".
bool IsBoundary(std::string_view text, size_t at) {
  if (at == 0 || at >= text.size()) return true;
  if (IsContinuation(text[at])) return false;
  return !(text[at - 1] == '\r' && text[at] == '\n');
}

// The edit that turns before[start..beforeEnd) into after[start..afterEnd),
// trimmed to the bytes that differ; both texts agree before start and
// from the ends on. Empty when the two parts are equal.
void AddTrimmed(std::string_view before, std::string_view after, size_t start, size_t beforeEnd,
                size_t afterEnd, std::vector<TextEdit>* edits) {
  std::string_view oldPart = before.substr(start, beforeEnd - start);
  std::string_view newPart = after.substr(start, afterEnd - start);
  size_t common = CommonPrefix(oldPart, newPart);
  size_t prefix = start + common;
  size_t suffix = CommonSuffix(oldPart, newPart, std::min(oldPart.size(), newPart.size()) - common);
  size_t endBefore = beforeEnd - suffix, endAfter = afterEnd - suffix;
  if (prefix == endBefore && prefix == endAfter) return;
  while (prefix > start && !(IsBoundary(before, prefix) && IsBoundary(after, prefix))) --prefix;
  while (endBefore < beforeEnd && !(IsBoundary(before, endBefore) && IsBoundary(after, endAfter))) {
    ++endBefore;
    ++endAfter;
  }
  edits->push_back({prefix, endBefore, std::string(after.substr(prefix, endAfter - prefix))});
}

// The lines of text[begin..end), the last of which may end without a '\n'.
size_t LinesIn(std::string_view text, size_t begin, size_t end) {
  size_t breaks = static_cast<size_t>(std::count(text.begin() + static_cast<long>(begin),
                                                 text.begin() + static_cast<long>(end), '\n'));
  return breaks + (end > begin && text[end - 1] != '\n' ? 1 : 0);
}

// Just past the '\n' that ends the line at `at`, or end.
size_t LineEnd(std::string_view text, size_t at, size_t end) {
  size_t newline = text.find('\n', at);
  return newline == std::string_view::npos || newline >= end ? end : newline + 1;
}

// Joins edit onto last, which it touches or overlaps.
void Join(std::string_view before, TextEdit& last, TextEdit edit) {
  last.newText += std::string(before.substr(last.end, edit.start - std::min(edit.start, last.end)));
  last.newText += edit.newText;
  last.end = std::max(last.end, edit.end);
}

// Joins an edit onto the last one when they touch or overlap.
void Append(std::string_view before, TextEdit edit, std::vector<TextEdit>* edits) {
  if (!edits->empty() && edits->back().end >= edit.start) {
    Join(before, edits->back(), std::move(edit));
    return;
  }
  edits->push_back(std::move(edit));
}

// Append for edits handed on one at a time: the last is held back until
// the next shows whether it joins on.
class EditJoiner {
 public:
  EditJoiner(std::string_view before, const EditSink& take) : before_(before), take_(take) {}
  ~EditJoiner() {
    if (held_) take_(*held_);
  }

  void Add(TextEdit edit) {
    if (held_ && held_->end >= edit.start) {
      Join(before_, *held_, std::move(edit));
      return;
    }
    if (held_) take_(*held_);
    held_ = std::move(edit);
  }

 private:
  std::string_view before_;
  const EditSink& take_;
  std::optional<TextEdit> held_;
};

}  // namespace

std::vector<TextEdit> DiffText(std::string_view before, std::string_view after) {
  std::vector<TextEdit> edits;
  DiffText(before, after, [&](const TextEdit& edit) { edits.push_back(edit); });
  return edits;
}

void DiffText(std::string_view before, std::string_view after, const EditSink& take) {
  size_t prefix = CommonPrefix(before, after);
  if (prefix == before.size() && prefix == after.size()) return;
  size_t suffix = CommonSuffix(before, after, std::min(before.size(), after.size()) - prefix);
  // Widen the changed part to whole lines: the start to its line's start,
  // the end to just past its line's '\n', which lies in the common tail.
  size_t lineStart = before.substr(0, prefix).rfind('\n');
  lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  size_t beforeEnd = before.size() - suffix, afterEnd = after.size() - suffix;
  size_t newline = before.find('\n', beforeEnd);
  size_t widen = newline == std::string_view::npos ? suffix : newline + 1 - beforeEnd;
  beforeEnd += widen;
  afterEnd += widen;

  if (LinesIn(before, lineStart, beforeEnd) != LinesIn(after, lineStart, afterEnd)) {
    std::vector<TextEdit> edits;
    AddTrimmed(before, after, lineStart, beforeEnd, afterEnd, &edits);
    for (const TextEdit& edit : edits) take(edit);
    return;
  }
  EditJoiner joiner(before, take);
  // Line for line: the texts differ only inside lines, which keep their
  // number, so each line's change is found within it. The lines are taken
  // in step, never listed: a whole document's would take more room than
  // its text.
  std::vector<TextEdit> lineEdits;
  for (size_t beforeAt = lineStart, afterAt = lineStart; beforeAt < beforeEnd;) {
    const size_t beforeLineEnd = LineEnd(before, beforeAt, beforeEnd);
    const size_t afterLineEnd = LineEnd(after, afterAt, afterEnd);
    lineEdits.clear();
    std::string_view beforeLine = before.substr(0, beforeLineEnd);
    std::string_view afterLine = after.substr(0, afterLineEnd);
    // Offsets in the two texts differ by the lengths gained so far; compare
    // the lines as texts of their own.
    std::string_view b = beforeLine.substr(beforeAt), a = afterLine.substr(afterAt);
    AddTrimmed(b, a, 0, b.size(), a.size(), &lineEdits);
    for (TextEdit& edit : lineEdits) {
      edit.start += beforeAt;
      edit.end += beforeAt;
      joiner.Add(std::move(edit));
    }
    beforeAt = beforeLineEnd;
    afterAt = afterLineEnd;
  }
}

std::vector<TextEdit> DiffAroundCursor(std::string_view before, size_t cursorBefore,
                                       std::string_view after, size_t cursorAfter) {
  cursorBefore = std::min(cursorBefore, before.size());
  cursorAfter = std::min(cursorAfter, after.size());
  std::vector<TextEdit> edits;
  for (TextEdit& edit : DiffText(before.substr(0, cursorBefore), after.substr(0, cursorAfter))) {
    if (edit.start == cursorBefore && edit.end == cursorBefore && cursorBefore > 0) {
      // Take in the character before the cursor, a whole "\r\n" included.
      size_t start = cursorBefore - 1;
      while (start > 0 && !IsBoundary(before, start)) --start;
      edit.newText.insert(0, before.substr(start, cursorBefore - start));
      edit.start = start;
    }
    Append(before, std::move(edit), &edits);
  }
  std::vector<TextEdit> tail = DiffText(before.substr(cursorBefore), after.substr(cursorAfter));
  for (size_t i = 0; i < tail.size(); ++i) {
    TextEdit edit = std::move(tail[i]);
    edit.start += cursorBefore;
    edit.end += cursorBefore;
    if (edit.start == cursorBefore && edit.end == cursorBefore && cursorBefore < before.size()) {
      size_t end = cursorBefore + CharacterLength(before, cursorBefore);
      while (end < before.size() && !IsBoundary(before, end)) ++end;
      edit.newText += before.substr(cursorBefore, end - cursorBefore);
      edit.end = end;
    }
    // Joining across the cursor would make an edit that spans it.
    if (!edits.empty() && edits.back().end == cursorBefore && edit.start == cursorBefore)
      edits.push_back(std::move(edit));
    else
      Append(before, std::move(edit), &edits);
  }
  return edits;
}

std::string ApplyEdits(std::string_view before, const std::vector<TextEdit>& edits) {
  std::string out;
  size_t at = 0;
  for (const TextEdit& edit : edits) {
    out.append(before.substr(at, edit.start - at));
    out.append(edit.newText);
    at = edit.end;
  }
  out.append(before.substr(at));
  return out;
}

}  // namespace ornix::lsp
