// The difference between two versions of a text as edits a client can
// apply: one per changed line where the line count stays, each covering
// only the changed part of its line, so that re-indenting 'if (x)\n  y;'
// to 'if (x)\n\ty;' is the one edit of "  " to "\t". An edit never splits
// a UTF-8 sequence or a "\r\n". Covered by tests/lsp/text_diff_test.cc.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ornix::lsp {

// Replaces the bytes start..end of the old text with newText. Edits come
// in text order and never overlap or touch.
struct TextEdit {
  size_t start;
  size_t end;
  std::string newText;
  bool operator==(const TextEdit&) const = default;
};

std::vector<TextEdit> DiffText(std::string_view before, std::string_view after);
// The same edits handed to take one at a time, in order, for a difference
// too large to hold as a list.
using EditSink = std::function<void(const TextEdit&)>;
void DiffText(std::string_view before, std::string_view after, const EditSink& take);

// The same difference for a client whose cursor stands at cursorBefore and
// should land on cursorAfter: every edit lies wholly before the cursor or
// wholly after it, and none is a pure insertion at it (clients differ on
// which side of such an insertion the cursor goes). An insertion that would
// be one takes in the character before the cursor (after, for text that
// belongs after it): inserting a tab at the start of a new line replaces
// the line break before it by the line break and the tab.
std::vector<TextEdit> DiffAroundCursor(std::string_view before, size_t cursorBefore,
                                       std::string_view after, size_t cursorAfter);

// The text that edits make of before.
std::string ApplyEdits(std::string_view before, const std::vector<TextEdit>& edits);

}  // namespace ornix::lsp
