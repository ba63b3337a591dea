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
using ornix::editor::StepMeter;

// The path for an editor with a budget set or spent, and for no editor:
// out of line, so that the common path below needs no registers saved. A
// charged operation runs once its step is counted, even past the budget.
template <bool AlwaysRuns, typename Op>
[[gnu::noinline]] auto Metered(Op op) {
  Editor* editor = CurrentEditor();
  using Result = decltype(op(*editor));
  if (!editor) return Result();
  if (!editor->Spend() && !AlwaysRuns) return Result();
  return op(*editor);
}

// Runs op on the current editor when it runs free; else by Metered.
template <bool AlwaysRuns, typename Op>
inline auto OnEditor(Op op) {
  // No editor is never free: one test covers both.
  StepMeter* target = ornix::editor::hostTarget;
  if (target->Unmetered()) [[likely]]
    return op(*static_cast<Editor*>(target));
  return Metered<AlwaysRuns>(op);
}

// Runs op on the current editor when its budget still allows searches,
// moves and reads; otherwise gives 0 (nothing). The operation is charged
// either way.
template <typename Op>
inline auto Allowed(Op op) {
  return OnEditor<false>(op);
}

// Runs op on the current editor, the operation charged; gives 0 (nothing)
// when there is none.
template <typename Op>
inline auto Charged(Op op) {
  return OnEditor<true>(op);
}

}  // namespace

ORNIX_HOST_OPERATION void TOLMAR_21(int32_t count) {
  Charged([count](Editor& editor) { editor.Delete(count); });
}

ORNIX_HOST_OPERATION void TOLMAR_28(int16_t character) {
  // A character is one byte of the text; a NUL would read as the text's end.
  char byte = static_cast<char>(character & 0xFF);
  Charged([byte](Editor& editor) {
    if (byte != 0) editor.Insert(std::string_view(&byte, 1));
  });
}

ORNIX_HOST_OPERATION void TOLMAR_33(const char* text, int16_t count) {
  Charged([text, count](Editor& editor) {
    if (!text || count <= 0) return;
    // The text ends at count characters or at its NUL, whichever comes first.
    editor.Insert(std::string_view(text, strnlen(text, static_cast<size_t>(count))));
  });
}

ORNIX_HOST_OPERATION int32_t TOLMAR_40() {
  return Charged([](Editor& editor) { return editor.Column(); });
}

ORNIX_HOST_OPERATION int32_t TOLMAR_41() {
  return Charged([](Editor& editor) { return editor.Line(); });
}

ORNIX_HOST_OPERATION int32_t TOLMAR_61() {
  return Charged([](Editor& editor) { return editor.Cursor(); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_70() {
  return Charged([](Editor& editor) { return editor.bufferFlags; });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_77() {
  return Allowed([](Editor& editor) { return editor.At(editor.Cursor()); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_252(const char* prototype) {
  return Charged([prototype](Editor& editor) -> int16_t {
    if (!prototype) return 0;
    editor.registered.emplace_back(prototype);
    return 1;
  });
}

ORNIX_HOST_OPERATION void TOLMAR_303() {
  Charged([](Editor& editor) { editor.RestorePosition(); });
}

ORNIX_HOST_OPERATION void TOLMAR_306() {
  Charged([](Editor& editor) { editor.SavePosition(); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_325(int32_t count) {
  return Allowed([count](Editor& editor) { return editor.LineDown(count); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_326() {
  return Charged([](Editor& editor) { return editor.OffsetInLine(); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_327() {
  return Allowed([](Editor& editor) { return editor.LineEnd(); });
}

ORNIX_HOST_OPERATION void TOLMAR_329() {
  Allowed([](Editor& editor) { editor.LineStart(); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_331(int32_t count) {
  return Allowed([count](Editor& editor) { return editor.CharRight(count); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_334(int32_t count) {
  return Allowed([count](Editor& editor) { return editor.CharLeft(count); });
}

ORNIX_HOST_OPERATION void TOLMAR_338(int32_t offset) {
  Allowed([offset](Editor& editor) { editor.SetCursor(offset); });
}

ORNIX_HOST_OPERATION void TOLMAR_339() {
  Allowed([](Editor& editor) { editor.SetCursor(0); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_341(int32_t count) {
  return Allowed([count](Editor& editor) { return editor.LineUp(count); });
}

ORNIX_HOST_OPERATION void TOLMAR_346(const char* text) {
  Charged([text](Editor& editor) {
    if (text) editor.errors.emplace_back(text);
  });
}

ORNIX_HOST_OPERATION void TOLMAR_347(const char* text) {
  Charged([text](Editor& editor) {
    if (text) editor.messages.emplace_back(text);
  });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_360(const char* pattern, int32_t flags, int32_t* record) {
  return Allowed(
      [pattern, flags, record](Editor& editor) { return editor.Search(pattern, flags, record); });
}

ORNIX_HOST_OPERATION int16_t TOLMAR_468() {
  return Allowed([](Editor& editor) { return editor.At(editor.probe); });
}

ORNIX_HOST_OPERATION void TOLMAR_471(int32_t offset) {
  Charged([offset](Editor& editor) { editor.probe = offset; });
}

ORNIX_HOST_OPERATION int16_t TOLSTART_82() {
  return Charged([](Editor& editor) -> int16_t {
    editor.notifications.push_back({82, 0});
    return 1;
  });
}

ORNIX_HOST_OPERATION int16_t TOLSTART_282(int16_t value) {
  return Charged([value](Editor& editor) -> int16_t {
    editor.notifications.push_back({282, value});
    return 1;
  });
}

ORNIX_HOST_OPERATION int32_t OrnixHostLowestChange(int64_t* stamp) {
  return Charged([stamp](Editor& editor) -> int32_t {
    if (!stamp) return 0;
    return editor.LowestChangeSince(reinterpret_cast<ornix::HostChangeStamp*>(stamp));
  });
}
