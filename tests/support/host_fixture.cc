/*
 * Gives each test an editor of its own with fixed indent settings, and turns a marked text into
 * plain text plus cursor and back.
 */
#include "tests/support/host_fixture.h"

#include "buffer/primitives.h"

namespace ornix::testing {

IndentSettings DefaultSettings() {
  IndentSettings settings;
  settings.TabSize = 8;
  return settings;
}

HostFixture::HostFixture() {
  indentSettings = DefaultSettings();
  FillIndentRun();
  LastMatch = LastMatchRecord{};
  editor::SetCurrentEditor(&editor);
}

HostFixture::~HostFixture() {
  // The editor is a member, so the current-editor pointer must not outlive it.
  editor::SetCurrentEditor(nullptr);
}

void HostFixture::Load(std::string_view text, char marker) {
  std::string plain(text);
  BufferOffset cursor = 0;
  // Only the first marker is taken out; without one the cursor starts at 0.
  if (size_t at = plain.find(marker); at != std::string::npos) {
    plain.erase(at, 1);
    cursor = static_cast<BufferOffset>(at);
  }
  editor = editor::Editor(plain);
  editor.tabSize = indentSettings.TabSize;
  editor.SetCursor(cursor);
  editor::SetCurrentEditor(&editor);
}

std::string HostFixture::Marked(char marker) const {
  std::string text = editor.Text();
  text.insert(static_cast<size_t>(editor.Cursor()), 1, marker);
  return text;
}

}  // namespace ornix::testing
