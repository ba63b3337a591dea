// The host's search dialect against a brute-force matcher of its own, on
// short patterns and texts, forward and backward, regular and literal.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/editor.h"
#include "tests/editor/search_oracle.h"

namespace {

constexpr size_t MaxPattern = 12;
constexpr size_t MaxText = 64;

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
  for (char& c : text)
    if (c == '\0') c = '\n';
  size_t cursor = data[2] % (text.size() + 1);
  bool forward = control & 1, regular = control & 2;

  ornix::editor::Editor editor(text);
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
