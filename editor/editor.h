// The stand-in host editor: one in-memory buffer with a cursor, a position
// stack, line and character moves and the regular-expression search that
// the library relies on. The numbered host operations (TOLMAR_*, TOLSTART_*)
// act on the current editor (SetCurrentEditor); the CLI, the language server
// and the tests make one Editor per buffer and make it current before they
// call into the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/gap_buffer.h"
#include "host/host_editor.h"

namespace ornix::editor {

// A TOLSTART notification as the host received it.
struct Notification {
  int number;  // 82 or 282
  int16_t value;
};

class Editor {
 public:
  explicit Editor(std::string_view text = {});

  // The text as the library sees it (line breaks are character 10).
  std::string Text() const;
  BufferOffset Size() const;
  // 0 outside the text.
  int16_t At(BufferOffset offset) const;

  BufferOffset Cursor() const { return cursor_; }
  // Clamped to 0..Size().
  void SetCursor(BufferOffset offset);

  // Edits at the cursor, keeping saved positions on their characters.
  void Insert(std::string_view text);
  void Delete(int32_t count);

  // The operations of the host interface, one for one.
  int32_t Column() const;  // 1-based; a UTF-8 character counts once, a tab to its stop
  int32_t Line() const;    // 1-based
  int16_t OffsetInLine() const;
  int16_t LineEnd();
  void LineStart();
  int16_t LineDown(int32_t count);
  int16_t LineUp(int32_t count);
  int16_t CharRight(int32_t count);
  int16_t CharLeft(int32_t count);
  void SavePosition();
  void RestorePosition();
  int16_t Search(const char* pattern, int32_t flags, int32_t* record);

  // 1-based line and 1-based character column of an offset (a UTF-8
  // character and a tab count once), and back; -1 when out of range.
  void LineAndColumnOf(BufferOffset offset, int32_t* line, int32_t* column) const;
  BufferOffset OffsetOf(int32_t line, int32_t column) const;

  size_t SavedDepth() const { return saved_.size(); }

  // What the host shows, records and reports.
  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> registered;
  std::vector<Notification> notifications;
  int16_t bufferFlags = BufferFlagReindent;
  int32_t tabSize = 8;
  BufferOffset probe = NoOffset;

 private:
  GapBuffer text_;
  BufferOffset cursor_ = 0;
  std::vector<BufferOffset> saved_;
};

// The editor the numbered host operations act on; nullptr before any.
void SetCurrentEditor(Editor* editor);
Editor* CurrentEditor();

}  // namespace ornix::editor
