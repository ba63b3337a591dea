#include "buffer/pattern_matcher.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string_view>
#include <tuple>
#include <utility>

#include "buffer/primitives.h"

namespace ornix {
namespace {

constexpr char LineBreak = '\n';

std::vector<const PatternMatcher*>& Registry() {
  static std::vector<const PatternMatcher*> matchers;
  return matchers;
}

// Reads the class that opens at pattern[*at] ("[") into matches, as the
// host's search reads it: a "]" first (after the optional "^") is literal,
// so is a "-" first or last, every other character stands for itself, and a
// negated class matches a line break. *at ends just after the closing "]";
// false when the class is unterminated or holds a reversed range.
bool ReadClass(std::string_view pattern, size_t* at, std::bitset<256>* matches) {
  size_t i = *at + 1;
  bool negated = false;
  std::bitset<256> held;
  if (i < pattern.size() && pattern[i] == '^') {
    negated = true;
    ++i;
  }
  for (bool first = true;; first = false) {
    if (i >= pattern.size()) return false;
    const auto low = static_cast<unsigned char>(pattern[i]);
    if (low == ']' && !first) break;
    if (i + 2 < pattern.size() && pattern[i + 1] == '-' && pattern[i + 2] != ']') {
      const auto high = static_cast<unsigned char>(pattern[i + 2]);
      if (high < low) return false;
      for (unsigned byte = low; byte <= high; ++byte) held.set(byte);
      i += 3;
    } else {
      held.set(low);
      ++i;
    }
  }
  *at = i + 1;
  *matches = negated ? ~held : held;
  return true;
}

}  // namespace

// The characters from the cursor on, each read through the host once: a
// backtracking match reads some of them again. The cursor is moved only to
// tell a NUL in the text from its end (both read as 0), and put back at
// once.
class PatternReader {
 public:
  explicit PatternReader(int16_t atCursor) {
    // A 0 at the cursor may be the text's end: it is read like the others.
    if (atCursor != 0) {
      kept_[0] = static_cast<unsigned char>(atCursor);
      read_ = 1;
    }
  }
  PatternReader(const PatternReader&) = delete;
  PatternReader& operator=(const PatternReader&) = delete;

  // The byte at the cursor + at (at >= 0), or -1 past the text's end.
  int At(int32_t at) { return at < read_ ? bytes_[at] : ReadTo(at); }

  // How many bytes of set stand from the cursor + at on (at at most one
  // past the bytes read so far), reading on only as far as the run goes.
  template <typename Set>
  int32_t RunOf(const Set& set, int32_t at) {
    int32_t i = at;
    if (i > read_ && ReadTo(i - 1) < 0) return 0;
    for (; i < read_; ++i) {
      if (!set[bytes_[i]]) return i - at;
    }
    // Reads on, the counts kept in locals while the host is called; the
    // inner loop stops for a 0 (the text's end or a NUL) and for growth.
    const BufferOffset start = Start();
    const int32_t stop = std::min(end_, INT32_MAX - start);
    for (;;) {
      const int32_t limit = std::min(stop, capacity_);
      unsigned char* bytes = bytes_;
      for (; i < limit; ++i) {
        const int16_t character = CharAt(start + i);
        if (character == 0) break;
        const auto byte = static_cast<unsigned char>(character);
        bytes[i] = byte;
        if (!set[byte]) {
          read_ = i + 1;
          return i - at;
        }
      }
      read_ = i;
      if (i == stop) return i - at;
      if (i == capacity_) {
        Grow();
        continue;
      }
      if (!InText(static_cast<int64_t>(start) + i)) {
        end_ = i;
        return i - at;
      }
      bytes[i] = 0;
      read_ = i + 1;
      if (!set[0]) return i - at;
      ++i;
    }
  }

  // Whether the cursor + at begins a line.
  bool LineStartAt(int32_t at) {
    if (at > 0) return At(at - 1) == LineBreak;
    return Start() == 0 || CharAt(Start() - 1) == LineBreak;
  }

 private:
  static constexpr int32_t Kept = 128;

  BufferOffset Start() {
    if (start_ == NoOffset) start_ = HostGetPosition();
    return start_;
  }
  // Whether offset lies inside the text: the host puts the cursor at most
  // at the text's end.
  bool InText(int64_t offset) {
    if (offset >= INT32_MAX) return false;
    const auto after = static_cast<BufferOffset>(offset + 1);
    HostSetPosition(after);
    const bool inside = HostGetPosition() == after;
    HostSetPosition(Start());
    return inside;
  }
  // Reads the byte after those read so far; -1 at the text's end.
  int ReadNext() {
    if (read_ >= end_) return -1;
    const int64_t offset = static_cast<int64_t>(Start()) + read_;
    const int16_t character = offset >= INT32_MAX ? 0 : CharAt(static_cast<BufferOffset>(offset));
    if (character == 0 && !InText(offset)) {
      end_ = read_;
      return -1;
    }
    if (read_ == capacity_) Grow();
    const auto byte = static_cast<unsigned char>(character);
    bytes_[read_++] = byte;
    return byte;
  }
  // Reads on to the byte at the cursor + at, or to the text's end.
  int ReadTo(int32_t at) {
    while (read_ <= at) {
      if (ReadNext() < 0) return -1;
    }
    return bytes_[at];
  }
  void Grow() {
    std::unique_ptr<unsigned char[]> more(new unsigned char[2 * static_cast<size_t>(capacity_)]);
    std::copy(bytes_, bytes_ + read_, more.get());
    more_ = std::move(more);
    bytes_ = more_.get();
    capacity_ *= 2;
  }

  BufferOffset start_ = NoOffset;
  int32_t read_ = 0;         // bytes kept
  int32_t end_ = INT32_MAX;  // the text's end from the cursor, once met
  int32_t capacity_ = Kept;
  unsigned char* bytes_ = kept_;
  unsigned char kept_[Kept];
  std::unique_ptr<unsigned char[]> more_;  // once the bytes outgrow kept_
};

PatternMatcher::PatternMatcher(const char* pattern) : pattern_(pattern) {
  // An expression that can match nothing matches at every cursor; the
  // host's search answers for it, as for the shapes Parse leaves.
  ByteSet first;
  compiled_ = Parse() && !AddGroupFirstBytes(0, &first);
  if (compiled_) {
    FindPossessiveRepeats();
    flat_ = std::all_of(groups_[0].begin(), groups_[0].end(), [this](uint32_t alternative) {
      const Sequence& items = sequences_[alternative];
      return std::all_of(items.begin(), items.end(), [](const Item& item) {
        return item.kind != Kind::Group && (!item.repeated || item.possessive);
      });
    });
    auto toTable = [](const ByteSet& set) {
      ByteTable table;
      for (size_t byte = 0; byte < 256; ++byte) table.held[byte] = set[byte];
      return table;
    };
    for (const ByteSet& set : sets_) tables_.push_back(toTable(set));
    for (uint32_t alternative : groups_[0]) {
      ByteSet begins;
      AddFirstBytes(alternative, 0, &begins);  // none matches nothing: compiled_
      alternativeFirst_.push_back(toTable(begins));
    }
    MakeSteps();
  } else {
    first.set();
  }
  for (size_t byte = 0; byte < 256; ++byte) firstBytes_[byte] = first[byte];
  Registry().push_back(this);
}

PatternMatcher::~PatternMatcher() {
  std::vector<const PatternMatcher*>& matchers = Registry();
  matchers.erase(std::remove(matchers.begin(), matchers.end(), this), matchers.end());
}

const std::vector<const PatternMatcher*>& PatternMatchers() {
  return Registry();
}

bool PatternMatcher::Parse() {
  const std::string_view pattern(pattern_);
  groups_.assign(1, {});
  sequences_.clear();
  sets_.clear();
  auto newSequence = [this](uint32_t group) {
    groups_[group].push_back(static_cast<uint32_t>(sequences_.size()));
    sequences_.emplace_back();
    return static_cast<uint32_t>(sequences_.size() - 1);
  };
  auto addBytes = [this](uint32_t sequence, const ByteSet& bytes) {
    sequences_[sequence].push_back({Kind::Bytes, false, 1, static_cast<uint32_t>(sets_.size())});
    sets_.push_back(bytes);
  };
  uint32_t group = 0;
  uint32_t sequence = newSequence(group);
  // The groups that hold the one being read, and the sequence of each that
  // holds it.
  std::vector<std::pair<uint32_t, uint32_t>> outer;
  // Whether a star or plus here repeats what stands before it; at the
  // start, after "(", "|" or "^" it is a literal.
  bool repeatable = false;
  for (size_t at = 0; at < pattern.size();) {
    const char c = pattern[at];
    if ((c == '*' || c == '+') && repeatable) {
      Item& last = sequences_[sequence].back();
      // A repeated group, or a repeat of a repeat ('a**'), is left to the
      // host's search.
      if (last.kind != Kind::Bytes || last.repeated) return false;
      last.repeated = true;
      last.least = c == '+' ? 1 : 0;
      ++at;
      continue;
    }
    ByteSet bytes;
    switch (c) {
      case '\\':
        if (at + 1 >= pattern.size()) return false;
        bytes.set(static_cast<unsigned char>(pattern[at + 1]));
        addBytes(sequence, bytes);
        at += 2;
        repeatable = true;
        break;
      case '[':
        if (!ReadClass(pattern, &at, &bytes)) return false;
        addBytes(sequence, bytes);
        repeatable = true;
        break;
      case '.':
        bytes.set();
        bytes.reset(static_cast<unsigned char>(LineBreak));
        addBytes(sequence, bytes);
        ++at;
        repeatable = true;
        break;
      case '^':
        sequences_[sequence].push_back({Kind::LineStart});
        ++at;
        repeatable = false;
        break;
      case '(':
        outer.emplace_back(group, sequence);
        group = static_cast<uint32_t>(groups_.size());
        groups_.emplace_back();
        sequence = newSequence(group);
        ++at;
        repeatable = false;
        break;
      case ')': {
        if (outer.empty()) return false;
        const uint32_t inner = group;
        std::tie(group, sequence) = outer.back();
        outer.pop_back();
        sequences_[sequence].push_back({Kind::Group, false, 1, inner});
        ++at;
        repeatable = true;
        break;
      }
      case '|':
        sequence = newSequence(group);
        ++at;
        repeatable = false;
        break;
      default:
        bytes.set(static_cast<unsigned char>(c));
        addBytes(sequence, bytes);
        ++at;
        repeatable = true;
        break;
    }
  }
  return outer.empty();
}

void PatternMatcher::FindPossessiveRepeats() {
  for (uint32_t sequence = 0; sequence < sequences_.size(); ++sequence) {
    for (size_t item = 0; item < sequences_[sequence].size(); ++item) {
      if (!sequences_[sequence][item].repeated) continue;
      ByteSet rest;
      if (AddFirstBytes(sequence, item + 1, &rest)) continue;  // the rest can match nothing
      Item& repeat = sequences_[sequence][item];
      repeat.possessive = (rest & sets_[repeat.index]).none();
      if (!repeat.possessive) {
        repeat.restFiltered = true;
        repeat.rest = static_cast<uint32_t>(sets_.size());
        sets_.push_back(rest);
      }
    }
  }
  for (Sequence& items : sequences_) {
    for (size_t item = 0; item + 1 < items.size(); ++item) {
      const Item& after = items[item + 1];
      if (!items[item].repeated || items[item].possessive || after.kind != Kind::Bytes ||
          !after.repeated || after.least != 0 || after.possessive)
        continue;
      items[item].givesBackToNext = (sets_[items[item].index] & ~sets_[after.index]).none();
    }
  }
}

bool PatternMatcher::AddFirstBytes(uint32_t sequence, size_t from, ByteSet* first) const {
  const Sequence& items = sequences_[sequence];
  for (size_t at = from; at < items.size(); ++at) {
    const Item& item = items[at];
    switch (item.kind) {
      case Kind::LineStart:
      case Kind::End:  // never an Item's
        break;
      case Kind::Bytes:
        *first |= sets_[item.index];
        if (!item.repeated || item.least > 0) return false;
        break;
      case Kind::Group:
        if (!AddGroupFirstBytes(item.index, first)) return false;
        break;
    }
  }
  return true;
}

bool PatternMatcher::AddGroupFirstBytes(uint32_t group, ByteSet* first) const {
  bool canBeEmpty = false;
  for (uint32_t alternative : groups_[group]) {
    if (AddFirstBytes(alternative, 0, first)) canBeEmpty = true;
  }
  return canBeEmpty;
}

void PatternMatcher::MakeSteps() {
  std::vector<size_t> starts;
  for (const Sequence& items : sequences_) {
    starts.push_back(steps_.size());
    for (const Item& item : items) {
      Step step{item.kind, item.repeated, item.least, item.possessive, item.givesBackToNext,
                nullptr,   nullptr,       0};
      if (item.kind == Kind::Bytes) step.bytes = &tables_[item.index];
      if (item.kind == Kind::Group) step.group = item.index;
      if (item.restFiltered) step.rest = &tables_[item.rest];
      steps_.push_back(step);
    }
    steps_.push_back(Step{Kind::End, false, 0, false, false, nullptr, nullptr, 0});
  }
  // steps_ is whole: addresses into it hold from here on.
  for (const Group& group : groups_) {
    alternatives_.emplace_back();
    for (uint32_t sequence : group) alternatives_.back().push_back(&steps_[starts[sequence]]);
  }
}

bool PatternMatcher::Run(const Step* step, int32_t at, const Next* next, PatternReader& reader,
                         int32_t* end) const {
  for (;; ++step) {
    const Step& current = *step;
    switch (current.kind) {
      case Kind::End:
        if (next == nullptr) {
          *end = at;
          return true;
        }
        // What follows, as a call for it would: nothing is left to do here.
        step = next->step - 1;
        next = next->outer;
        break;
      case Kind::LineStart:
        if (!reader.LineStartAt(at)) return false;
        break;
      case Kind::Group: {
        // The alternatives in order, each followed by the rest of this
        // sequence: a later one is tried when what follows fails.
        const Next after{step + 1, next};
        for (const Step* alternative : alternatives_[current.group]) {
          if (Run(alternative, at, &after, reader, end)) return true;
        }
        return false;
      }
      case Kind::Bytes: {
        const ByteTable& bytes = *current.bytes;
        if (!current.repeated) {
          const int byte = reader.At(at);
          if (byte < 0 || !bytes[static_cast<size_t>(byte)]) return false;
          ++at;
          break;
        }
        // Longest first, giving back one byte at a time.
        const int32_t run = reader.RunOf(bytes, at);
        if (run < current.least) return false;
        if (current.possessive) {
          at += run;
          break;
        }
        for (int32_t taken = run; taken >= current.least; --taken) {
          if (current.givesBackToNext && taken < run) {
            // Every place after at + taken failed with the longer try.
            const Step* after = step + 1;
            const int32_t place = at + taken;
            if (after->rest != nullptr &&
                !(*after->rest)[static_cast<size_t>(reader.At(place))])  // read already
              continue;
            if (Run(step + 2, place, next, reader, end)) return true;
            continue;
          }
          if (current.rest != nullptr) {
            // Read already: the run stopped at or after it.
            const int byte = reader.At(at + taken);
            if (byte < 0 || !(*current.rest)[static_cast<size_t>(byte)]) continue;
          }
          if (Run(step + 1, at + taken, next, reader, end)) return true;
        }
        return false;
      }
    }
  }
}

bool PatternMatcher::RunFlat(const Step* step, PatternReader& reader, int32_t* end) const {
  int32_t at = 0;
  for (; step->kind != Kind::End; ++step) {
    if (step->kind == Kind::LineStart) {
      if (!reader.LineStartAt(at)) return false;
      continue;
    }
    const ByteTable& bytes = *step->bytes;
    if (step->repeated) {
      const int32_t run = reader.RunOf(bytes, at);
      if (run < step->least) return false;
      at += run;
      continue;
    }
    const int byte = reader.At(at);
    if (byte < 0 || !bytes[static_cast<size_t>(byte)]) return false;
    ++at;
  }
  *end = at;
  return true;
}

int16_t PatternMatcher::MatchesHere(int16_t atCursor) const {
  if (!compiled_) {
    const int32_t length = LastMatch.length;
    const int16_t found = LookingAt(Forward, pattern_);
    if (!found) LastMatch.length = length;
    return found;
  }
  PatternReader reader(atCursor);
  int32_t end = 0;
  const auto first = static_cast<unsigned char>(atCursor);
  const std::vector<const Step*>& alternatives = alternatives_[0];
  for (size_t at = 0; at < alternatives.size(); ++at) {
    // An alternative that cannot begin with the byte here cannot match.
    if (!alternativeFirst_[at][first]) continue;
    if (flat_ ? RunFlat(alternatives[at], reader, &end)
              : Run(alternatives[at], 0, nullptr, reader, &end)) {
      LastMatch.length = end;
      return 1;
    }
  }
  return 0;
}

}  // namespace ornix
