// Runs one command at a random offset of a random buffer on the real
// stand-in editor. The first bytes choose the command, the offset and the
// settings; the rest is the text. It checks that the command ends within a
// step budget, leaves the cursor inside the buffer and the position stack
// empty, that motions leave the text alone, and that the indentation
// commands change nothing but leading blanks (and the character they type).
// Then, after an edit at the cursor, it runs the command again, and checks
// that the facts the module kept from the first run make no difference: the
// same two runs on an editor that cannot say what changed end alike.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "buffer/primitives.h"
#include "config/settings.h"
#include "editor/editor.h"
#include "host/commands/commands.h"

namespace {

using namespace ornix;

constexpr size_t HeaderBytes = 4;
constexpr size_t MaxText = 4096;
// Far more host operations than any command needs on MaxText bytes.
constexpr int64_t StepBudget = 20'000'000;

enum class Effect { Motion, Kill, Indent, Type };

struct Command {
  const char* name;
  void (*entry)();
  Effect effect;
  char typed;  // the character the command may insert, or 0
};

const Command Commands[] = {
    {"ORX_ForwardCexp", ORX_FORWARDCEXP, Effect::Motion, 0},
    {"ORX_BackwardCexp", ORX_BACKWARDCEXP, Effect::Motion, 0},
    {"ORX_StartOfDefun", ORX_STARTOFDEFUN, Effect::Motion, 0},
    {"ORX_EndOfDefun", ORX_ENDOFDEFUN, Effect::Motion, 0},
    {"ORX_UpLevel", ORX_UPLEVEL, Effect::Motion, 0},
    {"ORX_KillCexp", ORX_KILLCEXP, Effect::Kill, 0},
    {"ORX_DoCIndent", ORX_DOCINDENT, Effect::Type, '\t'},
    {"ORX_DoCNewline", ORX_DOCNEWLINE, Effect::Type, '\n'},
    {"ORX_COpen", ORX_COPEN, Effect::Type, '{'},
    {"ORX_CClose", ORX_CCLOSE, Effect::Type, '}'},
    {"ORX_IndentFunction", ORX_INDENTFUNCTION, Effect::Indent, 0},
};
constexpr size_t CommandCount = sizeof Commands / sizeof Commands[0];

[[noreturn]] void Fault(const char* command, const char* what) {
  std::fprintf(stderr, "%s: %s\n", command, what);
  std::abort();
}

// Each line with its leading blanks taken off: what an indentation may not change.
std::string WithoutLeadingBlanks(const std::string& text) {
  std::string out;
  bool lineStart = true;
  for (char c : text) {
    if (lineStart && (c == ' ' || c == '\t')) continue;
    lineStart = c == '\n';
    out.push_back(c);
  }
  return out;
}

// The text typed between the two runs of a command.
constexpr const char* Edit = "x(\n";

struct Outcome {
  std::string text;
  BufferOffset cursor;
  std::vector<std::string> messages;
  std::vector<std::string> errors;
};

// The command run twice on text, with Edit typed at the cursor between.
Outcome TwiceWithAnEdit(const Command& command, const std::string& text, BufferOffset offset,
                        int16_t bufferFlags, bool changesUnknown) {
  editor::Editor editor(text);
  editor.tabSize = indentSettings.TabSize;
  editor.bufferFlags = bufferFlags;
  editor.SetStepBudget(StepBudget);
  editor.changesUnknown = changesUnknown;
  editor.SetCursor(offset);
  editor::SetCurrentEditor(&editor);
  command.entry();
  editor.Insert(Edit);
  command.entry();
  editor::SetCurrentEditor(nullptr);
  if (editor.BudgetExhausted()) Fault(command.name, "ran past the step budget");
  return {editor.Text(), editor.Cursor(), editor.messages, editor.errors};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HeaderBytes || size > HeaderBytes + MaxText) return 0;
  const Command& command = Commands[data[0] % CommandCount];
  uint8_t settingBits = data[3];
  std::string text(reinterpret_cast<const char*>(data + HeaderBytes), size - HeaderBytes);
  for (char& c : text)
    if (c == '\0') c = ' ';  // the host refuses NUL bytes
  BufferOffset offset = static_cast<BufferOffset>((data[1] | data[2] << 8) % (text.size() + 1));

  indentSettings = IndentSettings();
  indentSettings.TabSize = (settingBits & 3) == 3 ? 0 : 8;
  indentSettings.TabAlwaysIndent = (settingBits >> 2) & 1;
  indentSettings.LineCommentAlign = (settingBits >> 3) & 1;
  if (settingBits & 0x10) indentSettings.IndentLevel = -8;
  if (settingBits & 0x20) indentSettings.BraceOffset = 0;
  FillIndentRun();

  editor::Editor editor(text);
  editor.tabSize = indentSettings.TabSize;
  editor.bufferFlags = (settingBits & 0x40) ? 0 : BufferFlagReindent;
  editor.SetStepBudget(StepBudget);
  editor.SetCursor(offset);
  editor::SetCurrentEditor(&editor);
  command.entry();
  editor::SetCurrentEditor(nullptr);

  if (editor.BudgetExhausted()) Fault(command.name, "ran past the step budget");
  if (editor.Cursor() < 0 || editor.Cursor() > editor.Size())
    Fault(command.name, "cursor outside the buffer");
  if (editor.SavedDepth() != 0 || editor.unbalancedRestores != 0)
    Fault(command.name, "position stack unbalanced");
  std::string after = editor.Text();
  switch (command.effect) {
    case Effect::Motion:
      if (after != text) Fault(command.name, "a motion changed the text");
      break;
    case Effect::Kill:
      if (after.size() > text.size() || text.compare(0, offset, after, 0, offset) != 0 ||
          text.compare(text.size() - (after.size() - offset), std::string::npos, after, offset,
                       std::string::npos) != 0)
        Fault(command.name, "kill changed more than one stretch at the cursor");
      break;
    case Effect::Indent:
      if (WithoutLeadingBlanks(after) != WithoutLeadingBlanks(text))
        Fault(command.name, "changed more than leading blanks");
      break;
    case Effect::Type: {
      // The typed character stands once more than before (a tab may also
      // have gone into leading blanks); everything else is leading blanks.
      std::string withTyped = text;
      withTyped.insert(static_cast<size_t>(offset), 1, command.typed);
      bool plain = WithoutLeadingBlanks(after) == WithoutLeadingBlanks(withTyped);
      bool reindented = WithoutLeadingBlanks(after) == WithoutLeadingBlanks(text);
      if (!plain && !(command.typed == '\t' && reindented))
        Fault(command.name, "changed more than leading blanks and its character");
      break;
    }
  }
  const Outcome kept = TwiceWithAnEdit(command, text, offset, editor.bufferFlags, false);
  const Outcome afresh = TwiceWithAnEdit(command, text, offset, editor.bufferFlags, true);
  if (kept.text != afresh.text || kept.cursor != afresh.cursor ||
      kept.messages != afresh.messages || kept.errors != afresh.errors)
    Fault(command.name, "kept facts changed what a second run does");
  return 0;
}
