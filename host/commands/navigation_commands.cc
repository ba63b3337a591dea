// The commands that move by C syntax, and the one that deletes a cexp. Each
// starts by naming offset -1 to the host, as every command does.
#include "host/commands/commands.h"

#include "buffer/messages.h"
#include "buffer/primitives.h"
#include "host/host_editor.h"
#include "scan/cexp.h"
#include "scan/function_start.h"
#include "scan/parse_state.h"

namespace ornix {

namespace {

constexpr const char* TrailingSeparators = ",:;\\";
constexpr const char* LeadingSeparators = ",:;\\ \t\n\f";

void BeginCommand() {
  HostProbeAt(NoOffset);
}

void ForwardCexp() {
  BeginCommand();
  const BufferOffset start = HostGetPosition();
  const BufferOffset lineEnd = LineEndOffset();
  if (!ScanCexp(Forward)) {
    HostSetPosition(start);
    return;
  }
  // Separators go with the cexp only on the line where the command began.
  while (InSet(HostGetChar(), TrailingSeparators) && HostGetPosition() < lineEnd) {
    if (!HostCharRight(1)) break;
  }
}

void BackwardCexp() {
  BeginCommand();
  const BufferOffset start = HostGetPosition();
  while (HostGetPosition() > 0 && InSet(CharAt(HostGetPosition() - 1), LeadingSeparators)) {
    HostCharLeft(1);
  }
  if (!ScanCexp(Backward)) HostSetPosition(start);
}

void KillCexp() {
  BeginCommand();
  const BufferOffset start = HostGetPosition();
  if (!ScanCexp(Forward)) {
    HostSetPosition(start);
    return;
  }
  const BufferOffset end = HostGetPosition();
  HostSetPosition(start);
  if (end > start) HostDeleteChars(end - start);
}

void StartOfDefun() {
  BeginCommand();
  FindFunctionStart();
  HostNotifyDefunStart();
}

void EndOfDefun() {
  BeginCommand();
  const BufferOffset start = HostGetPosition();
  // Between two functions this reaches the next one's head line, which the
  // search below then finds.
  ScanCexp(Forward);
  HostCharRight(1);
  if (!BackToCandidateLine()) return;
  // Only a scan that succeeded ends at the body's brace; one that failed may
  // have stopped just after an inner "}".
  bool closed = false;
  while (!closed && ScanCexp(Forward)) closed = CharAt(HostGetPosition() - 1) == '}';
  if (!closed) {
    HostSetPosition(start);
    return;
  }
  if (HostGetChar() == ';') HostCharRight(1);
}

void UpLevel() {
  BeginCommand();
  const BufferOffset start = HostGetPosition();
  BackToCandidateLine();
  ParseState state;
  // One past the start, so the character under the cursor counts.
  ParseRange(HostGetPosition(), start + 1, &state);
  if (state.innermostOpen == NoOffset) {
    HostSetPosition(start);
    ShowFormattedMessage(NoContainingCexpMessage);
    return;
  }
  HostSetPosition(state.innermostOpen);
}

}  // namespace

}  // namespace ornix

void ORX_FORWARDCEXP() noexcept {
  ornix::ForwardCexp();
}
void ORX_BACKWARDCEXP() noexcept {
  ornix::BackwardCexp();
}
void ORX_KILLCEXP() noexcept {
  ornix::KillCexp();
}
void ORX_STARTOFDEFUN() noexcept {
  ornix::StartOfDefun();
}
void ORX_ENDOFDEFUN() noexcept {
  ornix::EndOfDefun();
}
void ORX_UPLEVEL() noexcept {
  ornix::UpLevel();
}
