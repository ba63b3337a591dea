// The operations the library takes from its host editor, bound by module and
// number. The host program exports one C symbol per operation, named
// <module>_<number> (TOLMAR_21, TOLSTART_82, ...); the dynamic loader resolves
// them when the host loads the module, so a host that lacks one refuses to
// load the module with a message naming the missing symbol. The library calls
// the named wrappers below and never the numbered symbols directly.
//
// Positions are byte offsets (BufferOffset); the cursor stands on a character;
// lines end in character 10. Characters outside the text read as 0.
#pragma once

#include <cstdint>

namespace ornix {

using BufferOffset = int32_t;
constexpr BufferOffset NoOffset = -1;

// HostSearch flag bits.
constexpr int32_t SearchForward = 0x02;  // clear: backward
constexpr int32_t SearchRegular = 0x10;  // clear: literal text

// HostGetBufferFlags bit that asks for re-indenting on line breaks and braces.
constexpr int16_t BufferFlagReindent = 8;

// A moment in the life of one buffer, as the host hands it out: zeros
// before any.
struct HostChangeStamp {
  int64_t buffer = 0;
  int64_t count = 0;
};
// HostLowestChangeSince's answer when no edit came since the stamp.
constexpr BufferOffset NothingChanged = INT32_MAX;

}  // namespace ornix

extern "C" {
void TOLMAR_21(int32_t count);
void TOLMAR_28(int16_t character);
void TOLMAR_33(const char* text, int16_t count);
int32_t TOLMAR_40();
int32_t TOLMAR_41();
int32_t TOLMAR_61();
int16_t TOLMAR_70();
int16_t TOLMAR_77();
int16_t TOLMAR_252(const char* prototype);
void TOLMAR_303();
void TOLMAR_306();
int16_t TOLMAR_325(int32_t count);
int16_t TOLMAR_326();
int16_t TOLMAR_327();
void TOLMAR_329();
int16_t TOLMAR_331(int32_t count);
int16_t TOLMAR_334(int32_t count);
void TOLMAR_338(int32_t offset);
void TOLMAR_339();
int16_t TOLMAR_341(int32_t count);
void TOLMAR_346(const char* text);
void TOLMAR_347(const char* text);
int16_t TOLMAR_360(const char* pattern, int32_t flags, int32_t* record);
int16_t TOLMAR_468();
void TOLMAR_471(int32_t offset);
int16_t TOLSTART_82();
int16_t TOLSTART_282(int16_t value);

// Not one of the numbered operations: a host's own, imported weakly, so
// that a host without it still loads the module (and everything then counts
// as changed). stamp is a HostChangeStamp.
__attribute__((weak, visibility("default"))) int32_t OrnixHostLowestChange(int64_t* stamp);
}

namespace ornix {

// Deletes count characters at the cursor; the cursor keeps its offset.
inline void HostDeleteChars(int32_t count) {
  TOLMAR_21(count);
}
// Inserts one character as typed; the cursor ends after it.
inline void HostTypeChar(int16_t character) {
  TOLMAR_28(character);
}
// Inserts count characters of text (count may be 0) before the cursor, which
// ends just after them.
inline void HostInsertText(const char* text, int16_t count) {
  TOLMAR_33(text, count);
}
// 1-based column of the cursor; tab stops every TabSize columns.
inline int32_t HostGetColumn() {
  return TOLMAR_40();
}
// 1-based line number of the cursor.
inline int32_t HostGetLine() {
  return TOLMAR_41();
}
inline BufferOffset HostGetPosition() {
  return TOLMAR_61();
}
inline void HostSetPosition(BufferOffset offset) {
  TOLMAR_338(offset);
}
// Bit BufferFlagReindent asks for re-indenting.
inline int16_t HostGetBufferFlags() {
  return TOLMAR_70();
}
// The character at the cursor; 0 at the end of the text.
inline int16_t HostGetChar() {
  return TOLMAR_77();
}
inline int16_t HostRegisterFunction(const char* prototype) {
  return TOLMAR_252(prototype);
}
// Pushes the cursor; a saved position moves with edits before it.
inline void HostSavePosition() {
  TOLMAR_306();
}
// Pops the last saved position into the cursor.
inline void HostRestorePosition() {
  TOLMAR_303();
}
// Move by count lines; 0 when impossible (the cursor stays).
inline int16_t HostLineDown(int32_t count) {
  return TOLMAR_325(count);
}
inline int16_t HostLineUp(int32_t count) {
  return TOLMAR_341(count);
}
// 0 exactly at the line's start, otherwise nonzero; does not move.
inline int16_t HostOffsetInLine() {
  return TOLMAR_326();
}
// Moves onto the line break (or the buffer end); 0 when already there.
inline int16_t HostLineEnd() {
  return TOLMAR_327();
}
inline void HostLineStart() {
  TOLMAR_329();
}
inline void HostBufferStart() {
  TOLMAR_339();
}
// Move by count characters; 0 when impossible (the cursor stays). A negative
// count to HostCharLeft moves right.
inline int16_t HostCharRight(int32_t count) {
  return TOLMAR_331(count);
}
inline int16_t HostCharLeft(int32_t count) {
  return TOLMAR_334(count);
}
inline void HostShowError(const char* text) {
  TOLMAR_346(text);
}
inline void HostShowMessage(const char* text) {
  TOLMAR_347(text);
}
// Searches for pattern (flags: SearchForward, SearchRegular). When found the
// cursor stands on the match's first character and record[0] holds its
// length; a failed search leaves the cursor where it was.
inline int16_t HostSearch(const char* pattern, int32_t flags, int32_t* record) {
  return TOLMAR_360(pattern, flags, record);
}
// HostProbeAt names an offset (no move); HostProbeChar reads the character
// there (0 outside the text).
inline void HostProbeAt(BufferOffset offset) {
  TOLMAR_471(offset);
}
inline int16_t HostProbeChar() {
  return TOLMAR_468();
}
// Notifications; the host records them and returns 1.
inline int16_t HostNotifyDefunStart() {
  return TOLSTART_82();
}
inline int16_t HostNotifyCloseBrace(int16_t value) {
  return TOLSTART_282(value);
}

// The lowest offset of the current buffer that any edit touched since the
// host handed out *stamp (the library's edits, and every other), or
// NothingChanged; 0 when the host cannot tell (another buffer's stamp, a
// stamp of zeros, a host that does not keep count). Text before the answer
// is as it was then. *stamp becomes the stamp of now.
inline BufferOffset HostLowestChangeSince(HostChangeStamp* stamp) {
  if (OrnixHostLowestChange == nullptr) {
    *stamp = HostChangeStamp{};
    return 0;
  }
  return OrnixHostLowestChange(&stamp->buffer);
}

// Reads the character at offset without moving the cursor.
inline int16_t CharAt(BufferOffset offset) {
  HostProbeAt(offset);
  return HostProbeChar();
}

}  // namespace ornix
