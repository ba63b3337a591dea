#include "driver/off_regions.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

namespace ornix::driver {
namespace {

constexpr std::string_view OffMarkers[] = {"/* ornix off */", "// ornix off"};
constexpr std::string_view OnMarkers[] = {"/* ornix on */", "// ornix on"};

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view Trimmed(std::string_view line) {
  size_t first = 0, last = line.size();
  while (first < last && IsBlank(line[first])) ++first;
  while (last > first && IsBlank(line[last - 1])) --last;
  return line.substr(first, last - first);
}

bool IsOneOf(std::string_view text, const std::string_view (&markers)[2]) {
  return text == markers[0] || text == markers[1];
}

// Where a scan of the text stands at the start of a line.
enum class Lexical { Code, BlockComment, LineComment, String, Character };

// Carries the lexical state over one line (without its '\n'): a line
// comment, string or character literal ends with its line unless a
// backslash splices the next one on.
Lexical AcrossLine(std::string_view line, Lexical state) {
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    const char next = i + 1 < line.size() ? line[i + 1] : '\0';
    switch (state) {
      case Lexical::Code:
        if (c == '/' && next == '*') {
          state = Lexical::BlockComment;
          ++i;
        } else if (c == '/' && next == '/') {
          state = Lexical::LineComment;
          ++i;
        } else if (c == '"') {
          state = Lexical::String;
        } else if (c == '\'') {
          state = Lexical::Character;
        }
        break;
      case Lexical::BlockComment:
        if (c == '*' && next == '/') {
          state = Lexical::Code;
          ++i;
        }
        break;
      case Lexical::LineComment:
        break;
      case Lexical::String:
      case Lexical::Character:
        if (c == '\\')
          ++i;
        else if (c == (state == Lexical::String ? '"' : '\''))
          state = Lexical::Code;
        break;
    }
  }
  if (state == Lexical::BlockComment) return state;
  // A backslash at the very end (blanks after it are a splice to most
  // compilers) carries a comment or literal on; anything else ends there.
  std::string_view rest = line;
  while (!rest.empty() && IsBlank(rest.back())) rest.remove_suffix(1);
  const bool spliced = !rest.empty() && rest.back() == '\\';
  return spliced ? state : Lexical::Code;
}

// Whether OffMarkerCore stands anywhere in text. Its 'x' is rare in C, so
// the search goes from one 'x' to the next rather than through every 'o'.
constexpr size_t MarkerProbe = 4;
static_assert(OffMarkerCore[MarkerProbe] == 'x');

bool HoldsMarkerCore(std::string_view text) {
  if (text.size() < OffMarkerCore.size()) return false;
  const char* const begin = text.data();
  const char* const last = begin + text.size() - (OffMarkerCore.size() - MarkerProbe);
  for (const char* at = begin + MarkerProbe; at <= last; ++at) {
    at = static_cast<const char*>(std::memchr(at, 'x', static_cast<size_t>(last - at) + 1));
    if (at == nullptr) return false;
    if (std::string_view(at - MarkerProbe, OffMarkerCore.size()) == OffMarkerCore) return true;
  }
  return false;
}

}  // namespace

std::vector<LineRange> FindOffRegions(std::string_view text) {
  std::vector<LineRange> regions;
  if (!HoldsMarkerCore(text)) return regions;
  Lexical state = Lexical::Code;
  bool off = false;
  int32_t line = 1;
  // A region still open at the end keeps its last line INT32_MAX: the line
  // a cursor at the very end stands on is in it too.
  for (size_t start = 0; start < text.size(); ++line) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = text.substr(start, end - start);
    if (state == Lexical::Code) {
      const std::string_view marker = Trimmed(content);
      if (!off && IsOneOf(marker, OffMarkers)) {
        regions.push_back({line, INT32_MAX});
        off = true;
      } else if (off && IsOneOf(marker, OnMarkers)) {
        regions.back().last = line;
        off = false;
      }
    }
    state = AcrossLine(content, state);
    start = end + 1;
  }
  return regions;
}

bool InOffRegion(const std::vector<LineRange>& regions, int32_t line) {
  return std::any_of(regions.begin(), regions.end(), [line](const LineRange& region) {
    return line >= region.first && line <= region.last;
  });
}

std::vector<LineRange> LinesOutside(const std::vector<LineRange>& ranges,
                                    const std::vector<LineRange>& regions) {
  std::vector<LineRange> pieces = ranges;
  if (pieces.empty()) pieces.push_back({1, INT32_MAX});
  for (const LineRange& region : regions) {
    std::vector<LineRange> left;
    for (const LineRange& piece : pieces) {
      if (piece.last < region.first || piece.first > region.last) {
        left.push_back(piece);
        continue;
      }
      if (piece.first < region.first) left.push_back({piece.first, region.first - 1});
      if (piece.last > region.last) left.push_back({region.last + 1, piece.last});
    }
    pieces = std::move(left);
  }
  return pieces;
}

void ReindentOutsideOffRegions(editor::Editor& editor, Module::LinesEntry reindentLines,
                               const std::vector<LineRange>& ranges,
                               const std::vector<LineRange>& regions, const Style& style) {
  if (regions.empty()) {
    ReindentStyled(editor, reindentLines, ranges, style);
    return;
  }
  const std::vector<LineRange> outside = LinesOutside(ranges, regions);
  if (!outside.empty()) ReindentStyled(editor, reindentLines, outside, style);
}

void TypeInOffRegion(editor::Editor& editor, char typed) {
  std::string text(1, typed);
  if (typed == '\n') {
    const BufferOffset cursor = editor.Cursor();
    BufferOffset lineStart = cursor;
    while (lineStart > 0 && editor.At(lineStart - 1) != '\n') --lineStart;
    for (BufferOffset at = lineStart;
         at < cursor && (editor.At(at) == ' ' || editor.At(at) == '\t'); ++at)
      text += static_cast<char>(editor.At(at));
  }
  editor.Insert(text);
}

}  // namespace ornix::driver
