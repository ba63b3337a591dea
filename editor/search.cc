#include "editor/search.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bitset>
#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "editor/find_last.h"

namespace ornix::editor {
namespace {

// The library uses a few dozen patterns, some built at run time; beyond this
// many the cache starts afresh rather than grow without bound.
constexpr size_t MaxCachedPatterns = 256;
// The patterns used last, found by their address and checked by their text
// before the cache's map is asked: most searches repeat one of a handful of
// constant patterns, and hashing the text on each of them shows.
constexpr size_t RecentPatterns = 8;
constexpr char LineBreak = '\n';
// JIT matching of a repeated group over a long line needs more than the
// default 32 KiB of JIT stack.
constexpr size_t JitStackStart = 32 * 1024;
constexpr size_t JitStackMax = 4 * 1024 * 1024;

using ByteSet = std::bitset<256>;

// The widest byte shuffle the processor has, in bytes: SSSE3's 16, which
// the nibble tables of a pattern of one-byte items need; AVX2's 32, which
// shuffles two blocks at once; or none.
size_t ByteShuffleWidth() {
#if defined(__x86_64__)
  if (__builtin_cpu_supports("avx2")) return 32;
  if (__builtin_cpu_supports("ssse3")) return 16;
#endif
  return 0;
}

void AppendLiteral(std::string& out, unsigned char byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  out += "\\x{";
  out += Hex[byte >> 4];
  out += Hex[byte & 15];
  out += '}';
}

// Translates the class that opens at pattern[at] ("["); at ends just after
// its closing "]". false when it is unterminated or holds a reversed range.
// matches gets the bytes the class matches.
bool TranslateClass(std::string_view pattern, size_t& at, std::string& out, ByteSet& matches) {
  size_t i = at + 1;
  out += '[';
  bool negated = false;
  ByteSet held;
  if (i < pattern.size() && pattern[i] == '^') {
    out += '^';
    negated = true;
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
      for (unsigned byte = low; byte <= high; ++byte) held.set(byte);
      AppendLiteral(out, low);
      out += '-';
      AppendLiteral(out, high);
      i += 3;
    } else {
      held.set(low);
      AppendLiteral(out, low);
      ++i;
    }
  }
  out += ']';
  at = i + 1;
  matches = negated ? ~held : held;
  return true;
}

// Reads the one-byte item at pattern[at] (an escaped byte, a class, a dot or
// a literal byte) into item, the bytes it matches, and moves at past it;
// false when it is malformed.
bool ReadByteItem(std::string_view pattern, size_t& at, ByteSet& item) {
  const auto c = static_cast<unsigned char>(pattern[at]);
  if (c == '\\') {
    if (at + 1 >= pattern.size()) return false;
    item.set(static_cast<unsigned char>(pattern[at + 1]));
    at += 2;
  } else if (c == '[') {
    std::string unused;
    if (!TranslateClass(pattern, at, unused, item)) return false;
  } else if (c == '.') {
    item.set();
    item.reset(static_cast<unsigned char>(LineBreak));
    ++at;
  } else {
    item.set(c);
    ++at;
  }
  return true;
}

// For a pattern of line-start branches: the bytes a line must begin with for
// any branch to match there, when each branch's first item after "^" is one
// byte that must be there; nullopt otherwise.
std::optional<ByteSet> LineStartBytes(std::string_view pattern) {
  ByteSet bytes;
  size_t at = 0;
  while (at < pattern.size()) {
    if (pattern[at] != '^') return std::nullopt;
    ++at;
    if (at >= pattern.size()) return std::nullopt;
    // After "^" a star or plus is a literal.
    const char c = pattern[at];
    if (c == '(' || c == '|' || c == '^' || c == ')') return std::nullopt;
    ByteSet item;
    if (!ReadByteItem(pattern, at, item)) return std::nullopt;
    // A run of repeats repeats the item and the repeats before it ('a+*'
    // is '(a+)*'): one star anywhere in the run lets the item be absent.
    for (; at < pattern.size() && (pattern[at] == '*' || pattern[at] == '+'); ++at)
      if (pattern[at] == '*') return std::nullopt;
    bytes |= item;
    // On to the next branch at the top level.
    int depth = 0;
    while (at < pattern.size() && !(depth == 0 && pattern[at] == '|')) {
      const char d = pattern[at];
      if (d == '\\') {
        at += 2;
      } else if (d == '[') {
        std::string unused;
        ByteSet ignored;
        if (!TranslateClass(pattern, at, unused, ignored)) return std::nullopt;
      } else {
        depth += d == '(' ? 1 : d == ')' ? -1 : 0;
        ++at;
      }
    }
    if (at < pattern.size()) ++at;  // the "|"
  }
  return bytes;
}

struct CodeFree {
  void operator()(pcre2_code* code) const { pcre2_code_free(code); }
};
using Code = std::unique_ptr<pcre2_code, CodeFree>;

struct CompiledPattern {
  Code unanchored;  // null when the pattern does not compile
  Code anchored;    // tried at each candidate start of a backward search
  bool lineStartsOnly = false;
  PatternReach reach;
  std::shared_ptr<const OneBytePattern> simple;
  // For line-start patterns, the bytes a matching line begins with.
  std::optional<ByteSet> lineStartBytes;
  int firstUnit = -1;  // the byte every match starts with, when fixed
  // The library reports one first byte for branches that begin with the
  // two cases of one letter ("A-|aa"), and does not say so: for a letter,
  // either case can begin a match.
  int firstUnitOtherCase = -1;
  bool hasFirstBitmap = false;
  std::array<uint8_t, 32> firstBitmap{};  // the bytes a match can start with
  size_t minLength = 0;
};

uint64_t NewGeneration() {
  static std::atomic<uint64_t> last{0};
  return ++last;
}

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
    // The address alone is no key: a caller may build patterns in one
    // buffer (the same address, another text).
    for (const Recent& recent : recent_) {
      if (recent.address == pattern.data() && recent.text == pattern) return recent.compiled;
    }
    auto found = patterns_.find(std::string(pattern));
    if (found == patterns_.end()) {
      if (patterns_.size() >= MaxCachedPatterns) {
        recent_ = {};
        patterns_.clear();
        generation_ = NewGeneration();
      }
      found = patterns_.emplace(std::string(pattern), Compile(pattern)).first;
    }
    const CompiledPattern* compiled = found->second->unanchored ? found->second.get() : nullptr;
    Recent& slot = recent_[nextRecent_];
    nextRecent_ = (nextRecent_ + 1) % RecentPatterns;
    slot.address = pattern.data();
    slot.text.assign(pattern);
    slot.compiled = compiled;
    return compiled;
  }

  // The matcher of a literal text; null for the empty text.
  std::shared_ptr<const OneBytePattern> Literal(std::string_view text) {
    auto found = literals_.find(std::string(text));
    if (found != literals_.end()) return found->second;
    if (literals_.size() >= MaxCachedPatterns) literals_.clear();
    std::shared_ptr<const OneBytePattern> literal;
    if (std::optional<OneBytePattern> made = OneBytePattern::OfText(text))
      literal = std::make_shared<const OneBytePattern>(std::move(*made));
    literals_.emplace(std::string(text), literal);
    return literal;
  }

  // Compiled forms handed out stay valid while this stays the same.
  uint64_t Generation() const { return generation_; }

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
    compiled->reach = translated->reach;
    if (std::optional<OneBytePattern> simple = OneBytePattern::Of(pattern))
      compiled->simple = std::make_shared<const OneBytePattern>(std::move(*simple));
    if (compiled->lineStartsOnly) compiled->lineStartBytes = LineStartBytes(pattern);
    // The start information of the unanchored form says what any match
    // must start with, wherever it starts; the anchored form has none.
    uint32_t firstType = 0;
    pcre2_pattern_info(unanchored.get(), PCRE2_INFO_FIRSTCODETYPE, &firstType);
    if (firstType == 1) {
      uint32_t unit = 0;
      pcre2_pattern_info(unanchored.get(), PCRE2_INFO_FIRSTCODEUNIT, &unit);
      compiled->firstUnit = static_cast<int>(unit);
      if ((unit | 0x20) >= 'a' && (unit | 0x20) <= 'z')
        compiled->firstUnitOtherCase = static_cast<int>(unit) ^ 0x20;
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

  struct Recent {
    const char* address = nullptr;
    std::string text;
    const CompiledPattern* compiled = nullptr;
  };

  std::unordered_map<std::string, std::unique_ptr<CompiledPattern>> patterns_;
  // The memo of each editor asks for the same few literal texts again.
  std::unordered_map<std::string, std::shared_ptr<const OneBytePattern>> literals_;
  std::array<Recent, RecentPatterns> recent_{};
  size_t nextRecent_ = 0;
  // Unique among all threads' caches, so that a compiled form handed out by
  // another thread's cache is never taken for one of this cache's.
  uint64_t generation_ = NewGeneration();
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
    // The nearest line start whose first byte can begin a match.
    for (;;) {
      size_t lineStart = start;
      if (start > 0 && text[start - 1] != '\n') {
        const void* lineBreak = FindLastByte(text.data(), start, '\n');
        lineStart = lineBreak ? static_cast<const char*>(lineBreak) - text.data() + 1 : 0;
      }
      if (!compiled.lineStartBytes || lineStart >= text.size()) return lineStart;
      if ((*compiled.lineStartBytes)[static_cast<unsigned char>(text[lineStart])]) return lineStart;
      if (lineStart == 0) return std::string_view::npos;
      start = lineStart - 1;
    }
  }
  if (compiled.firstUnit >= 0) {
    size_t end = std::min(start + 1, text.size());
    if (end == 0) return std::string_view::npos;
    const void* hit = FindLastByte(text.data(), end, compiled.firstUnit);
    size_t found = hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data())
                       : std::string_view::npos;
    if (compiled.firstUnitOtherCase >= 0) {
      // Only the part after the first case's hit is left to look in.
      const size_t from = found == std::string_view::npos ? 0 : found + 1;
      if (const void* other =
              FindLastByte(text.data() + from, end - from, compiled.firstUnitOtherCase))
        found = static_cast<size_t>(static_cast<const char*>(other) - text.data());
    }
    return found;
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

std::optional<OneBytePattern> OneBytePattern::Of(std::string_view pattern) {
  OneBytePattern simple;
  simple.branches_.emplace_back();
  int depth = 0;
  // Whether a star or plus here would repeat what stands before it.
  bool repeatable = false;
  for (size_t at = 0; at < pattern.size();) {
    Branch& branch = simple.branches_.back();
    const auto c = static_cast<unsigned char>(pattern[at]);
    ByteSet item;
    switch (c) {
      case '^':
        if (depth > 0 || branch.atLineStart || !branch.items.empty()) return std::nullopt;
        branch.atLineStart = true;
        ++at;
        repeatable = false;
        continue;
      case '(':
        ++depth;
        ++at;
        repeatable = false;
        continue;
      case ')':
        if (depth == 0) return std::nullopt;
        --depth;
        ++at;
        repeatable = true;
        continue;
      case '|':
        // An empty branch matches everywhere; alternation inside a group
        // needs backtracking across the group's end.
        if (depth > 0 || branch.items.empty()) return std::nullopt;
        simple.branches_.emplace_back();
        ++at;
        repeatable = false;
        continue;
      default:
        // A star or plus with nothing to repeat is a literal.
        if ((c == '*' || c == '+') && repeatable) return std::nullopt;
        if (!ReadByteItem(pattern, at, item)) return std::nullopt;
        break;
    }
    branch.items.push_back(item);
    repeatable = true;
  }
  if (depth != 0 || simple.branches_.back().items.empty()) return std::nullopt;
  simple.Finish();
  return simple;
}

std::optional<OneBytePattern> OneBytePattern::OfText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  OneBytePattern literal;
  Branch& branch = literal.branches_.emplace_back();
  for (char c : text) branch.items.emplace_back().set(static_cast<unsigned char>(c));
  literal.Finish();
  return literal;
}

void OneBytePattern::Finish() {
  for (unsigned byte = 0; byte < start_.size(); ++byte) {
    for (const Branch& branch : branches_) {
      if (!branch.items.front()[byte]) continue;
      const bool alone = branch.items.size() == 1 && !branch.atLineStart;
      start_[byte] = alone ? Start::OneByte : Start::Branches;
      break;
    }
  }
  for (const Branch& branch : branches_) longest_ = std::max(longest_, branch.items.size());
  for (unsigned byte = 0; byte < start_.size(); ++byte) {
    if (start_[byte] == Start::None) continue;
    onlyStart_ = onlyStart_ == -1 ? static_cast<int>(byte) : -2;
  }
  if (onlyStart_ < 0) onlyStart_ = -1;
  const bool pairs =
      longest_ <= 2 && std::none_of(branches_.begin(), branches_.end(),
                                    [](const Branch& branch) { return branch.atLineStart; });
  for (unsigned byte = 0; pairs && byte < start_.size(); ++byte) {
    if (start_[byte] != Start::Branches) continue;
    if (pairRows_.size() == MaxPairRows) {
      pairRows_.clear();  // too many to keep: the branches are tried instead
      break;
    }
    pairRowOf_[byte] = static_cast<uint8_t>(pairRows_.size());
    std::array<uint8_t, PairColumns>& row = pairRows_.emplace_back();
    for (size_t next = 0; next < PairColumns; ++next) {
      // The first branch that matches here, in order.
      for (const Branch& branch : branches_) {
        if (!branch.items[0][byte]) continue;
        if (branch.items.size() == 1) {
          row[next] = 1;
          break;
        }
        if (next != NoNextByte && branch.items[1][next]) {
          row[next] = 2;
          break;
        }
      }
    }
  }
  // One bit for each high nibble the start bytes have, when there are at
  // most eight of them: a low nibble picks the bits of the high nibbles it
  // makes a start byte with.
  std::array<int, 16> bitOfHigh;
  bitOfHigh.fill(-1);
  int bits = 0;
  nibbles_ = true;
  for (unsigned byte = 0; byte < start_.size() && nibbles_; ++byte) {
    if (start_[byte] == Start::None) continue;
    int& bit = bitOfHigh[byte >> 4];
    if (bit < 0) {
      if (bits == 8) {
        nibbles_ = false;
        break;
      }
      bit = bits++;
      highNibbles_[byte >> 4] = static_cast<uint8_t>(1u << bit);
    }
    lowNibbles_[byte & 15] |= static_cast<uint8_t>(1u << bit);
  }
  const size_t shuffle = nibbles_ ? ByteShuffleWidth() : 0;
  scan_ = shuffle >= WideBlockSize ? Scan::WideNibbles
          : shuffle >= BlockSize   ? Scan::Nibbles
                                   : Scan::Bytes;
}

std::optional<size_t> OneBytePattern::MatchAt(std::string_view text, size_t at,
                                              bool atLineStart) const {
  for (const Branch& branch : branches_) {
    if (branch.atLineStart && !(at == 0 ? atLineStart : text[at - 1] == LineBreak)) continue;
    if (branch.items.size() > text.size() - at) continue;
    size_t k = 0;
    while (k < branch.items.size() && branch.items[k][static_cast<unsigned char>(text[at + k])])
      ++k;
    if (k == branch.items.size()) return k;
  }
  return std::nullopt;
}

#if defined(__x86_64__)
__attribute__((target("ssse3"))) std::optional<SearchMatch> OneBytePattern::FindBackwardByNibbles(
    std::string_view text, size_t end) const {
  // As forward, from the last block down and within a block from its last
  // candidate down.
  const __m128i lowTable = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowNibbles_.data()));
  const __m128i highTable = _mm_loadu_si128(reinterpret_cast<const __m128i*>(highNibbles_.data()));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  for (; end >= BlockSize; end -= BlockSize) {
    const size_t at = end - BlockSize;
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
    const __m128i low = _mm_shuffle_epi8(lowTable, _mm_and_si128(block, nibble));
    const __m128i high =
        _mm_shuffle_epi8(highTable, _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
    const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(low, high), _mm_setzero_si128());
    for (auto mask = ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFu; mask != 0;) {
      const int bit = 31 - __builtin_clz(mask);
      if (auto match = MatchFrom(text, at + static_cast<size_t>(bit), true)) return match;
      mask &= ~(1u << bit);
    }
  }
  return FindBackwardByBytes(text, end);
}

__attribute__((target("ssse3"))) size_t OneBytePattern::NextStartByNibbles(const char* text,
                                                                           size_t at, size_t end,
                                                                           size_t readable) const {
  // A byte can begin a match when the bits its low nibble picks and those
  // its high nibble picks meet.
  const __m128i lowTable = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowNibbles_.data()));
  const __m128i highTable = _mm_loadu_si128(reinterpret_cast<const __m128i*>(highNibbles_.data()));
  const __m128i nibble = _mm_set1_epi8(0x0F);
  for (; at < end; at += BlockSize) {
    if (at + BlockSize > readable) return NextStartByBytes(text, at, end);
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i low = _mm_shuffle_epi8(lowTable, _mm_and_si128(block, nibble));
    const __m128i high =
        _mm_shuffle_epi8(highTable, _mm_and_si128(_mm_srli_epi16(block, 4), nibble));
    const __m128i none = _mm_cmpeq_epi8(_mm_and_si128(low, high), _mm_setzero_si128());
    const auto mask = ~static_cast<unsigned>(_mm_movemask_epi8(none)) & 0xFFFFu;
    if (mask != 0) return std::min(at + static_cast<size_t>(__builtin_ctz(mask)), end);
  }
  return end;
}

__attribute__((target("avx2"))) size_t OneBytePattern::NextStartByWideNibbles(
    const char* text, size_t at, size_t end, size_t readable) const {
  // As NextStartByNibbles, each half of the tables serving one block; a
  // test of the two lookups tells most blocks that hold no start.
  const __m256i lowTable = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(lowNibbles_.data())));
  const __m256i highTable = _mm256_broadcastsi128_si256(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(highNibbles_.data())));
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  // The blocks that lie wholly in the readable bytes, then the rest.
  const size_t wholeEnd =
      std::min(end, readable >= WideBlockSize ? readable - WideBlockSize + 1 : 0);
  for (; at < wholeEnd; at += WideBlockSize) {
    const __m256i block = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i low = _mm256_shuffle_epi8(lowTable, _mm256_and_si256(block, nibble));
    const __m256i high =
        _mm256_shuffle_epi8(highTable, _mm256_and_si256(_mm256_srli_epi16(block, 4), nibble));
    if (_mm256_testz_si256(low, high)) continue;
    const __m256i none = _mm256_cmpeq_epi8(_mm256_and_si256(low, high), _mm256_setzero_si256());
    const auto mask = ~static_cast<uint32_t>(_mm256_movemask_epi8(none));
    return std::min(at + static_cast<size_t>(__builtin_ctz(mask)), end);
  }
  return at < end ? NextStartByNibbles(text, at, end, readable) : end;
}
#endif

size_t OneBytePattern::NextStartNarrow(const char* text, size_t at, size_t end,
                                       size_t readable) const {
#if defined(__x86_64__)
  if (scan_ != Scan::Bytes) return NextStartByNibbles(text, at, end, readable);
#endif
  (void)readable;
  return NextStartByBytes(text, at, end);
}

size_t OneBytePattern::NextStartByBytes(const char* text, size_t at, size_t end) const {
  while (at < end && start_[static_cast<unsigned char>(text[at])] == Start::None) ++at;
  return at;
}

std::optional<SearchMatch> OneBytePattern::FindBackwardByBytes(std::string_view text,
                                                               size_t end) const {
  for (; end > 0; --end) {
    if (start_[static_cast<unsigned char>(text[end - 1])] == Start::None) continue;
    if (auto match = MatchFrom(text, end - 1, true)) return match;
  }
  return std::nullopt;
}

std::optional<SearchMatch> OneBytePattern::FindBackward(std::string_view text, size_t last) const {
  if (text.empty()) return std::nullopt;
  size_t end = std::min(last, text.size() - 1) + 1;
  if (onlyStart_ >= 0) {
    // memrchr outruns the nibble tables.
    while (end > 0) {
      const void* hit = FindLastByte(text.data(), end, onlyStart_);
      if (!hit) return std::nullopt;
      end = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
      if (auto match = MatchFrom(text, end, true)) return match;
    }
    return std::nullopt;
  }
#if defined(__x86_64__)
  if (scan_ != Scan::Bytes) return FindBackwardByNibbles(text, end);
#endif
  return FindBackwardByBytes(text, end);
}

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
  // Line breaks a match can hold, summed over every branch (a bound, not
  // the exact figure): those of the group being read, of the groups that
  // hold it, and of the last repeatable item.
  int groupBreaks = 0;
  std::vector<int> outerBreaks;
  int itemBreaks = 0;
  PatternReach& reach = result.reach;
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
      if (itemBreaks > 0) reach.bounded = false;
      out += c;
      itemRepeated = true;
      ++at;
      continue;
    }
    size_t start = out.size();
    int breaks = 0;
    switch (c) {
      case '\\':
        if (at + 1 >= pattern.size()) return std::nullopt;
        breaks = pattern[at + 1] == LineBreak ? 1 : 0;
        AppendLiteral(out, static_cast<unsigned char>(pattern[at + 1]));
        at += 2;
        break;
      case '[': {
        ByteSet matches;
        if (!TranslateClass(pattern, at, out, matches)) return std::nullopt;
        breaks = matches[static_cast<unsigned char>(LineBreak)] ? 1 : 0;
        break;
      }
      case '.':
        out += '.';
        ++at;
        break;
      case '^':
        out += '^';
        ++at;
        itemStart = NoItem;
        reach.looksBehind = true;
        continue;
      case '(':
        openGroups.push_back(out.size());
        outerBreaks.push_back(groupBreaks);
        groupBreaks = 0;
        out += "(?:";
        ++at;
        itemStart = NoItem;
        continue;
      case ')':
        if (openGroups.empty()) return std::nullopt;
        start = openGroups.back();
        openGroups.pop_back();
        // The group is one item: its line breaks are counted once it is
        // added below.
        breaks = groupBreaks;
        groupBreaks = outerBreaks.back();
        outerBreaks.pop_back();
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
        breaks = c == LineBreak ? 1 : 0;
        AppendLiteral(out, static_cast<unsigned char>(c));
        ++at;
        break;
    }
    itemStart = start;
    itemRepeated = false;
    itemBreaks = breaks;
    groupBreaks += breaks;
  }
  reach.lineBreaks = groupBreaks;
  if (!openGroups.empty()) return std::nullopt;
  result.lineStartsOnly = allBranchesAnchored && !atTopBranchStart;
  return result;
}

std::optional<PatternForm> FormOf(std::string_view pattern, bool regular) {
  PatternForm form;
  if (!regular) {
    form.reach.lineBreaks = static_cast<int>(std::count(pattern.begin(), pattern.end(), LineBreak));
    form.oneByte = Cache().Literal(pattern);
    return form;
  }
  const CompiledPattern* compiled = Cache().Find(pattern);
  if (!compiled) return std::nullopt;
  form.reach = compiled->reach;
  form.oneByte = compiled->simple;
  return form;
}

std::optional<PatternReach> ReachOf(std::string_view pattern, bool regular) {
  std::optional<PatternForm> form = FormOf(pattern, regular);
  if (!form) return std::nullopt;
  return form->reach;
}

namespace {

std::optional<SearchMatch> MatchForward(PatternCache& cache, const CompiledPattern& compiled,
                                        std::string_view text, bool atLineStart) {
  if (compiled.simple) return compiled.simple->FindForward(text, atLineStart);
  return cache.Match(compiled.unanchored.get(), text, 0, atLineStart ? 0 : PCRE2_NOTBOL);
}

}  // namespace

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
  return MatchForward(cache, *compiled, text, atLineStart);
}

std::optional<SearchMatch> FindMatchForward(std::string_view text, bool atLineStart,
                                            std::string_view pattern, CompiledRef* compiled) {
  PatternCache& cache = Cache();
  if (compiled->compiled == nullptr || compiled->generation != cache.Generation()) {
    compiled->compiled = cache.Find(pattern);
    compiled->generation = cache.Generation();
  }
  if (compiled->compiled == nullptr) return std::nullopt;
  return MatchForward(cache, *static_cast<const CompiledPattern*>(compiled->compiled), text,
                      atLineStart);
}

std::optional<SearchMatch> FindMatchBackward(std::string_view text, size_t last,
                                             std::string_view pattern, bool regular) {
  if (!regular) {
    if (pattern.size() > text.size()) return std::nullopt;
    if (pattern.empty()) return SearchMatch{std::min(last, text.size()), 0};
    // From the nearest start down, by the places of the first byte: a
    // comment's start may lie far back.
    for (size_t end = std::min(last, text.size() - pattern.size()) + 1; end > 0;) {
      const void* hit = FindLastByte(text.data(), end, static_cast<unsigned char>(pattern[0]));
      if (!hit) return std::nullopt;
      const auto at = static_cast<size_t>(static_cast<const char*>(hit) - text.data());
      if (text.compare(at, pattern.size(), pattern) == 0) return SearchMatch{at, pattern.size()};
      end = at;
    }
    return std::nullopt;
  }
  PatternCache& cache = Cache();
  const CompiledPattern* compiled = cache.Find(pattern);
  if (!compiled || compiled->minLength > text.size()) return std::nullopt;
  // A pattern of one-byte items knows each byte a match can begin with;
  // one of line starts is quicker to walk by its line starts, below.
  if (compiled->simple && !compiled->lineStartsOnly)
    return compiled->simple->FindBackward(text, last);
  // Try the starts from the nearest down, each anchored: the first that
  // matches within text is the nearest start. Skip the starts at which no
  // match can begin, so a long way back costs a scan, not a match per byte.
  size_t start = std::min(last, text.size() - compiled->minLength);
  for (;;) {
    start = PreviousCandidate(*compiled, text, start);
    if (start == std::string_view::npos) return std::nullopt;
    if (compiled->simple) {
      // The whole text lies before: a line start is read from it.
      if (auto length = compiled->simple->MatchAt(text, start, true))
        return SearchMatch{start, *length};
    } else if (auto match = cache.Match(compiled->anchored.get(), text, start, 0)) {
      return match;
    }
    if (start == 0) return std::nullopt;
    --start;
  }
}

}  // namespace ornix::editor
