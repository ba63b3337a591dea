// The host's search dialect against a brute-force matcher of its own, on
// short patterns and texts, forward and backward, regular and literal; and
// the library's looking-at matcher (buffer/pattern_matcher.h) on the same
// pattern against the same brute-force matcher, at the same cursor.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "buffer/pattern_matcher.h"
#include "buffer/primitives.h"
#include "editor/editor.h"
#include "tests/editor/search_oracle.h"

namespace {

constexpr size_t MaxPattern = 12;
constexpr size_t MaxText = 64;
constexpr int32_t Untouched = -77;

// The looking-at matcher must find what a forward search finds when that
// match begins at the cursor, and nothing otherwise. text keeps its NULs: a
// NUL is a character to the matcher, unlike the text's end.
void CheckMatcher(const std::string& pattern, std::string_view text, size_t cursor) {
  ornix::testing::SearchOracle oracle;
  auto expected = oracle.Search(text, cursor, pattern, true, true);
  if (oracle.Exhausted()) return;
  const bool here = expected && expected->start == cursor;

  ornix::editor::Editor host(text);
  host.SetCursor(static_cast<ornix::BufferOffset>(cursor));
  ornix::editor::SetCurrentEditor(&host);
  const ornix::PatternMatcher matcher(pattern.c_str());
  ornix::LastMatch.length = Untouched;
  const int16_t found = matcher.BeginsHere();
  ornix::editor::SetCurrentEditor(nullptr);
  const int32_t length = here ? static_cast<int32_t>(expected->length) : Untouched;
  if (found != (here ? 1 : 0) || ornix::LastMatch.length != length ||
      host.Cursor() != static_cast<ornix::BufferOffset>(cursor) || host.SavedDepth() != 0) {
    std::fprintf(stderr, "matcher '%s' (%s) at %zu: %d length %d cursor %d, oracle %s length %d\n",
                 pattern.c_str(), matcher.Compiled() ? "compiled" : "host", cursor, found,
                 ornix::LastMatch.length, host.Cursor(), here ? "here" : "not here", length);
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  uint8_t control = data[0];
  size_t patternLength = data[1] % (MaxPattern + 1);
  if (size < 3 + patternLength) return 0;
  std::string pattern(reinterpret_cast<const char*>(data + 3), patternLength);
  std::string text(reinterpret_cast<const char*>(data + 3 + patternLength),
                   std::min(MaxText, size - 3 - patternLength));
  for (char& c : pattern)
    if (c == '\0') c = 'a';
  CheckMatcher(pattern, text, data[2] % (text.size() + 1));
  for (char& c : text)
    if (c == '\0') c = '\n';
  size_t cursor = data[2] % (text.size() + 1);
  bool forward = control & 1, regular = control & 2;

  ornix::editor::Editor editor(text);
  // The gap where the control byte's upper bits say: a search reads the
  // bytes on both sides of it in place.
  const auto gap = static_cast<ornix::BufferOffset>((control >> 2) % (text.size() + 1));
  editor.SetCursor(gap);
  editor.Insert("x");
  editor.SetCursor(gap);
  editor.Delete(1);
  editor.SetCursor(static_cast<ornix::BufferOffset>(cursor));
  int32_t record[4] = {-1, 0, 0, 0};
  int32_t flags = (forward ? ornix::SearchForward : 0) | (regular ? ornix::SearchRegular : 0);
  int16_t found = editor.Search(pattern.c_str(), flags, record);

  ornix::testing::SearchOracle oracle;
  auto expected = oracle.Search(text, cursor, pattern, regular, forward);
  // Nested repeats the brute-force matcher could not finish decide nothing.
  if (oracle.Exhausted()) return 0;
  bool agree =
      expected ? found && editor.Cursor() == static_cast<ornix::BufferOffset>(expected->start) &&
                     record[0] == static_cast<int32_t>(expected->length)
               : !found && editor.Cursor() == static_cast<ornix::BufferOffset>(cursor);
  if (!agree) {
    std::fprintf(stderr, "pattern '%s' %s %s from %zu: host %d at %d length %d, oracle %s\n",
                 pattern.c_str(), forward ? "forward" : "backward", regular ? "regular" : "literal",
                 cursor, found, editor.Cursor(), record[0], expected ? "found" : "none");
    std::abort();
  }
  return 0;
}
