#include "editor/search.h"

#include <array>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

namespace ornix::editor {
namespace {

// The library uses a few dozen patterns, some built at run time; beyond this
// many the cache starts afresh rather than grow without bound.
constexpr size_t MaxCachedPatterns = 256;
// JIT matching of a repeated group over a long line needs more than the
// default 32 KiB of JIT stack.
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 4 * 1024 * 1024;

void AppendLiteral(std::string& out, unsigned char byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += "\\x{";
  out += Hex[byte >> 4];
  out += Hex[byte & 15];
  out += '}';
}

// Translates the class that opens at pattern[at] ("["); at ends just after
// its closing "]". false when it is unterminated or holds a reversed range.
bool TranslateClass(std::string_view pattern, size_t& at, std::string& out) {
  size_t i = at + 1;
  out += '[';
  if (i < pattern.size() && pattern[i] == '^') {
    out += '^';
    ++i;
  }
  bool first = true;
  for (;;) {
    if (i >= pattern.size()) return false;
    auto low = static_cast<unsigned char>(pattern[i]);
    if (low == ']' && !first) break;
    first = false;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      auto high = static_cast<unsigned char>(pattern[i + 2]);
      if (high < low) return false;
      AppendLiteral(out, low);
      out += '-';
      AppendLiteral(out, high);
      i += 3;
    } else {
      AppendLiteral(out, low);
      ++i;
    }
  }
  out += ']';
  at = i + 1;
  return true;
}

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;

struct CompiledPattern {
  Code unanchored;  // null when the pattern does not compile
  Code anchored;    // tried at each candidate start of a backward search
  bool lineStartsOnly = false;
  int firstUnit = -1;  // the byte every match starts with, when fixed
  bool hasFirstBitmap = false;
  std::array<uint8_t, 32> firstBitmap{};  // the bytes a match can start with
  size_t minLength = 0;
};

// Per thread, so that editors on different threads never share match data.
class PatternCache {
 public:
  PatternCache() {
    compileContext_ = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(compileContext_, PCRE2_NEWLINE_LF);
    matchData_ = pcre2_match_data_create(1, nullptr);
    matchContext_ = pcre2_match_context_create(nullptr);
    jitStack_ = pcre2_jit_stack_create(JitStackStart, JitStackMax, nullptr);
    if (jitStack_) pcre2_jit_stack_assign(matchContext_, nullptr, jitStack_);
  }
  ~PatternCache() {
    patterns_.clear();
    pcre2_jit_stack_free(jitStack_);
    pcre2_match_context_free(matchContext_);
    pcre2_match_data_free(matchData_);
    pcre2_compile_context_free(compileContext_);
  }
  PatternCache(const PatternCache&) = delete;
  PatternCache& operator=(const PatternCache&) = delete;

  // The compiled form of a dialect expression; nullptr when it does not
  // compile.
  const CompiledPattern* Find(std::string_view pattern) {
    auto found = patterns_.find(std::string(pattern));
    if (found == patterns_.end()) {
      if (patterns_.size() >= MaxCachedPatterns) patterns_.clear();
      found = patterns_.emplace(std::string(pattern), Compile(pattern)).first;
    }
    return found->second->unanchored ? found->second.get() : nullptr;
  }

  // Runs code on text from start; the match's start and end, or nullopt.
  std::optional<SearchMatch> Match(const pcre2_code* code, std::string_view text, size_t start,
                                   uint32_t options) {
    static constexpr char Empty[] = "";
    const char* subject = text.data() ? text.data() : Empty;
    int result = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), start,
                             options, matchData_, matchContext_);
    if (result < 0) return std::nullopt;
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(matchData_);
    return SearchMatch{ovector[0], ovector[1] - ovector[0]};
  }

 private:
  Code CompileOne(const std::string& pcre, uint32_t extraOptions) {
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    uint32_t options = PCRE2_MULTILINE | PCRE2_ALT_CIRCUMFLEX | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP |
                       PCRE2_NEVER_BACKSLASH_C | extraOptions;
    Code code(pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pcre.data()), pcre.size(), options, &error,
                            &errorOffset, compileContext_));
    // Without JIT (an unsupported machine) pcre2_match interprets instead.
    if (code) pcre2_jit_compile(code.get(), PCRE2_JIT_COMPLETE);
    return code;
  }

  std::unique_ptr<CompiledPattern> Compile(std::string_view pattern) {
    auto compiled = std::make_unique<CompiledPattern>();
    std::optional<TranslatedPattern> translated = TranslatePattern(pattern);
    if (!translated) return compiled;
    Code unanchored = CompileOne(translated->pcre, 0);
    Code anchored = CompileOne(translated->pcre, PCRE2_ANCHORED);
    if (!unanchored || !anchored) return compiled;
    compiled->lineStartsOnly = translated->lineStartsOnly;
    // The start information of the unanchored form says what any match
    // must start with, wherever it starts; the anchored form has none.
    uint32_t firstType = 0;
    pcre2_pattern_info(unanchored.get(), PCRE2_INFO_FIRSTCODETYPE, &firstType);
    if (firstType == 1) {
      uint32_t unit = 0;
      pcre2_pattern_info(unanchored.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit);
      compiled->firstUnit = static_cast<int>(unit);
    }
    const uint8_t* bitmap = nullptr;
    if (pcre2_pattern_info(unanchored.get(), PCRE2_INFO_FIRSTBITMAP, &bitmap) == 0 && bitmap) {
      std::memcpy(compiled->firstBitmap.data(), bitmap, compiled->firstBitmap.size());
      compiled->hasFirstBitmap = true;
    }
    uint32_t minLength = 0;
    pcre2_pattern_info(unanchored.get(), PCRE2_INFO_MINLENGTH, &minLength);
    compiled->minLength = minLength;
    compiled->unanchored = std::move(unanchored);
    compiled->anchored = std::move(anchored);
    return compiled;
  }

  std::unordered_map<std::string, std::unique_ptr<CompiledPattern>> patterns_;
  pcre2_compile_context* compileContext_ = nullptr;
  pcre2_match_data* matchData_ = nullptr;
  pcre2_match_context* matchContext_ = nullptr;
  pcre2_jit_stack* jitStack_ = nullptr;
};

PatternCache& Cache() {
  thread_local PatternCache cache;
  return cache;
}

// The nearest offset at or below start from which a match can begin, going
// by what every match must start with; npos when there is none.
size_t PreviousCandidate(const CompiledPattern& compiled, std::string_view text, size_t start) {
  if (compiled.lineStartsOnly) {
    if (start == 0 || text[start - 1] == '\n') return start;
    const void* lineBreak = memrchr(text.data(), '\n', start);
    return lineBreak ? static_cast<const char*>(lineBreak) - text.data() + 1 : 0;
  }
  if (compiled.firstUnit >= 0) {
    size_t end = std::min(start + 1, text.size());
    if (end == 0) return std::string_view::npos;
    const void* hit = memrchr(text.data(), compiled.firstUnit, end);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
               : std::string_view::npos;
  }
  if (compiled.hasFirstBitmap) {
    for (size_t at = std::min(start + 1, text.size()); at > 0; --at) {
      auto byte = static_cast<unsigned char>(text[at - 1]);
      if (compiled.firstBitmap[byte / 8] & (1u << (byte % 8))) return at - 1;
    }
    return std::string_view::npos;
  }
  return start;
}

}  // namespace

std::optional<TranslatedPattern> TranslatePattern(std::string_view pattern) {
  TranslatedPattern result;
  std::string& out = result.pcre;
  // Where the last repeatable item begins in out; npos when there is none
  // (a star there is literal).
  constexpr size_t NoItem = std::string::npos;
  size_t itemStart = NoItem;
  bool itemRepeated = false;
  std::vector<size_t> openGroups;
  bool allBranchesAnchored = true;
  bool atTopBranchStart = true;
  for (size_t at = 0; at < pattern.size();) {
    char c = pattern[at];
    if (openGroups.empty() && atTopBranchStart) {
      if (c != '^') allBranchesAnchored = false;
      atTopBranchStart = false;
    }
    if ((c == '*' || c == '+') && itemStart != NoItem) {
      // A repeat of a repeat ('a**') repeats the group of both.
      if (itemRepeated) {
        out.insert(itemStart, "(?:");
        out += ')';
      }
      out += c;
      itemRepeated = true;
      ++at;
      continue;
    }
    size_t start = out.size();
    switch (c) {
      case '\\':
        if (at + 1 >= pattern.size()) return std::nullopt;
        AppendLiteral(out, static_cast<unsigned char>(pattern[at + 1]));
        at += 2;
        break;
      case '[':
        if (!TranslateClass(pattern, at, out)) return std::nullopt;
        break;
      case '.':
        out += '.';
        ++at;
        break;
      case '^':
        out += '^';
        ++at;
        itemStart = NoItem;
        continue;
      case '(':
        openGroups.push_back(out.size());
        out += "(?:";
        ++at;
        itemStart = NoItem;
        continue;
      case ')':
        if (openGroups.empty()) return std::nullopt;
        start = openGroups.back();
        openGroups.pop_back();
        out += ')';
        ++at;
        break;
      case '|':
        out += '|';
        ++at;
        itemStart = NoItem;
        if (openGroups.empty()) atTopBranchStart = true;
        continue;
      default:
        AppendLiteral(out, static_cast<unsigned char>(c));
        ++at;
        break;
    }
    itemStart = start;
    itemRepeated = false;
  }
  if (!openGroups.empty()) return std::nullopt;
  result.lineStartsOnly = allBranchesAnchored && !atTopBranchStart;
  return result;
}

std::optional<SearchMatch> FindMatchForward(std::string_view text, bool atLineStart,
                                            std::string_view pattern, bool regular) {
  if (!regular) {
    size_t found = text.find(pattern);
    if (found == std::string_view::npos) return std::nullopt;
    return SearchMatch{found, pattern.size()};
  }
  PatternCache& cache = Cache();
  const CompiledPattern* compiled = cache.Find(pattern);
  if (!compiled) return std::nullopt;
  return cache.Match(compiled->unanchored.get(), text, 0, atLineStart ? 0 : PCRE2_NOTBOL);
}

std::optional<SearchMatch> FindMatchBackward(std::string_view text, size_t last,
                                             std::string_view pattern, bool regular) {
  if (!regular) {
    if (pattern.size() > text.size()) return std::nullopt;
    size_t found = text.rfind(pattern, last);
    if (found == std::string_view::npos) return std::nullopt;
    return SearchMatch{found, pattern.size()};
  }
  PatternCache& cache = Cache();
  const CompiledPattern* compiled = cache.Find(pattern);
  if (!compiled || compiled->minLength > text.size()) return std::nullopt;
  // Try the starts from the nearest down, each anchored: the first that
  // matches within text is the nearest start. Skip the starts at which no
  // match can begin, so a long way back costs a scan, not a match per byte.
  size_t start = std::min(last, text.size() - compiled->minLength);
  for (;;) {
    start = PreviousCandidate(*compiled, text, start);
    if (start == std::string_view::npos) return std::nullopt;
    if (auto match = cache.Match(compiled->anchored.get(), text, start, 0)) return match;
    if (start == 0) return std::nullopt;
    --start;
  }
}

}  // namespace ornix::editor
