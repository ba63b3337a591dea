// The numbered host operations, exported by the host program for the module
// to bind, each acting on the current editor. Every operation is charged to
// the editor's step budget; once the budget is spent searches and moves fail
// and characters read as 0. Save and restore go on working so that the
// position stack stays balanced. Without a current editor every operation
// does nothing and returns 0.
#include <cstring>
#include <string_view>

#include "editor/editor.h"
#include "host/host_editor.h"

#define ORNIX_HOST_OPERATION extern "C" __attribute__((visibility("default")))

namespace {

using ornix::editor::CurrentEditor;
using ornix::editor::Editor;

// The current editor when its budget still allows searches, moves and reads;
// nullptr otherwise. The operation is charged either way.
Editor* Allowed() {
  Editor* editor = CurrentEditor();
  return editor && editor->Spend() ? editor : nullptr;
}

// The current editor, the operation charged; nullptr when there is none.
Editor* Charged() {
  Editor* editor = CurrentEditor();
  if (editor) editor->Spend();
  return editor;
}

}  // namespace

ORNIX_HOST_OPERATION void TOLMAR_21(int32_t count) {
  if (Editor* editor = Charged()) editor->Delete(count);
}

ORNIX_HOST_OPERATION void TOLMAR_28(int16_t character) {
  // A character is one byte of the text; a NUL would read as the text's end.
  char byte = static_cast<char>(character & 0xFF);
  if (Editor* editor = Charged(); editor && byte != 0) editor->Insert(std::string_view(&byte, 1));
}

ORNIX_HOST_OPERATION void TOLMAR_33(const char* text, int16_t count) {
  Editor* editor = Charged();
  if (!editor || !text || count <= 0) return;
  // The text ends at count characters or at its NUL, whichever comes first.
  editor->Insert(std::string_view(text, strnlen(text, static_cast<size_t>(count))));
}

ORNIX_HOST_OPERATION int32_t TOLMAR_40() {
  Editor* editor = Charged();
  return editor ? editor->Column() : 0;
}

ORNIX_HOST_OPERATION int32_t TOLMAR_41() {
  Editor* editor = Charged();
  return editor ? editor->Line() : 0;
}

ORNIX_HOST_OPERATION int32_t TOLMAR_61() {
  Editor* editor = Charged();
  return editor ? editor->Cursor() : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_70() {
  Editor* editor = Charged();
  return editor ? editor->bufferFlags : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_77() {
  Editor* editor = Allowed();
  return editor ? editor->At(editor->Cursor()) : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_252(const char* prototype) {
  Editor* editor = Charged();
  if (!editor || !prototype) return 0;
  editor->registered.emplace_back(prototype);
  return 1;
}

ORNIX_HOST_OPERATION void TOLMAR_303() {
  if (Editor* editor = Charged()) editor->RestorePosition();
}

ORNIX_HOST_OPERATION void TOLMAR_306() {
  if (Editor* editor = Charged()) editor->SavePosition();
}

ORNIX_HOST_OPERATION int16_t TOLMAR_325(int32_t count) {
  Editor* editor = Allowed();
  return editor ? editor->LineDown(count) : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_326() {
  Editor* editor = Charged();
  return editor ? editor->OffsetInLine() : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_327() {
  Editor* editor = Allowed();
  return editor ? editor->LineEnd() : 0;
}

ORNIX_HOST_OPERATION void TOLMAR_329() {
  if (Editor* editor = Allowed()) editor->LineStart();
}

ORNIX_HOST_OPERATION int16_t TOLMAR_331(int32_t count) {
  Editor* editor = Allowed();
  return editor ? editor->CharRight(count) : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_334(int32_t count) {
  Editor* editor = Allowed();
  return editor ? editor->CharLeft(count) : 0;
}

ORNIX_HOST_OPERATION void TOLMAR_338(int32_t offset) {
  if (Editor* editor = Allowed()) editor->SetCursor(offset);
}

ORNIX_HOST_OPERATION void TOLMAR_339() {
  if (Editor* editor = Allowed()) editor->SetCursor(0);
}

ORNIX_HOST_OPERATION int16_t TOLMAR_341(int32_t count) {
  Editor* editor = Allowed();
  return editor ? editor->LineUp(count) : 0;
}

ORNIX_HOST_OPERATION void TOLMAR_346(const char* text) {
  if (Editor* editor = Charged(); editor && text) editor->errors.emplace_back(text);
}

ORNIX_HOST_OPERATION void TOLMAR_347(const char* text) {
  if (Editor* editor = Charged(); editor && text) editor->messages.emplace_back(text);
}

ORNIX_HOST_OPERATION int16_t TOLMAR_360(const char* pattern, int32_t flags, int32_t* record) {
  Editor* editor = Allowed();
  return editor ? editor->Search(pattern, flags, record) : 0;
}

ORNIX_HOST_OPERATION int16_t TOLMAR_468() {
  Editor* editor = Allowed();
  return editor ? editor->At(editor->probe) : 0;
}

ORNIX_HOST_OPERATION void TOLMAR_471(int32_t offset) {
  if (Editor* editor = Charged()) editor->probe = offset;
}

ORNIX_HOST_OPERATION int16_t TOLSTART_82() {
  Editor* editor = Charged();
  if (!editor) return 0;
  editor->notifications.push_back({82, 0});
  return 1;
}

ORNIX_HOST_OPERATION int16_t TOLSTART_282(int16_t value) {
  Editor* editor = Charged();
  if (!editor) return 0;
  editor->notifications.push_back({282, value});
  return 1;
}

ORNIX_HOST_OPERATION int32_t OrnixHostLowestChange(int64_t* stamp) {
  Editor* editor = Charged();
  if (!editor || !stamp) return 0;
  return editor->LowestChangeSince(reinterpret_cast<ornix::HostChangeStamp*>(stamp));
}
