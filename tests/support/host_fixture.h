// A real stand-in editor made current for the library, with the settings at
// their profile defaults and IndentRun filled, as after start-up and _INIT.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "config/settings.h"
#include "editor/editor.h"

namespace ornix::testing {

// The profile defaults (TabSize 8), as every start leaves them.
IndentSettings DefaultSettings();

// The profile a first start writes: the ten keys, in order, at their defaults.
constexpr const char* DefaultProfile =
    "[ORNIX_INDENTER]\n"
    "LineCommentAlign=1\nTabAlwaysIndent=0\nIndentLevel=4\nBraceImaginaryOffset=0\n"
    "BraceOffset=4\nArgdeclIndent=4\nLabelOffset=-2\nCaseOffset=-4\n"
    "ContinuedStatementOffset=4\nTabSize=8\n";

class HostFixture : public ::testing::Test {
 protected:
  HostFixture();
  ~HostFixture() override;

  // Loads text into the editor; the first marker character, when present,
  // is removed and becomes the cursor (otherwise the cursor is at 0).
  void Load(std::string_view text, char marker = '@');
  // The text with the marker inserted at the cursor.
  std::string Marked(char marker = '@') const;
  std::string Text() const { return editor.Text(); }
  BufferOffset Cursor() const { return editor.Cursor(); }

  editor::Editor editor;
};

}  // namespace ornix::testing
