// A brute-force matcher of the host's search dialect (editor/search.h), for
// checking the PCRE2 path: it parses the expression itself and backtracks
// over every start, trying alternatives left to right and repeats longest
// first. A repeated group whose iteration matched nothing stops repeating,
// as a backtracking engine does. Slow on purpose; short inputs only. Nested
// repeats make it exponential ('(a*)*b' over a run of a's), so it counts its
// steps and gives up past a budget: Exhausted() then says its answer is no
// answer.
#pragma once

#include <bitset>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

namespace ornix::testing {

struct OracleMatch {
  size_t start;
  size_t length;
  bool operator==(const OracleMatch&) const = default;
};

class SearchOracle {
 public:
  // False when the expression is malformed (it then finds nothing).
  bool Parse(std::string_view pattern) {
    pattern_ = pattern;
    at_ = 0;
    valid_ = true;
    top_ = Node{Node::Group, {}, ParseAlternatives(0), nullptr};
    if (at_ < pattern_.size()) valid_ = false;  // a ")" without "("
    return valid_;
  }

  // The match the host's search must find from cursor in text (forward: the
  // first starting at or after it; backward: the nearest start among those
  // ending at or before the cursor's character).
  std::optional<OracleMatch> Search(std::string_view text, size_t cursor, std::string_view pattern,
                                    bool regular, bool forward) {
    if (regular && !Parse(pattern)) return std::nullopt;
    text_ = text;
    steps_ = 0;
    if (forward) {
      end_ = text.size();
      for (size_t start = cursor; start <= text.size(); ++start) {
        if (auto length = MatchAt(start, pattern, regular)) return OracleMatch{start, *length};
      }
      return std::nullopt;
    }
    end_ = std::min(cursor + 1, text.size());
    for (size_t start = std::min(cursor, end_) + 1; start-- > 0;) {
      if (auto length = MatchAt(start, pattern, regular)) return OracleMatch{start, *length};
    }
    return std::nullopt;
  }

  // Whether the last Search gave up before it knew the answer.
  bool Exhausted() const { return steps_ > StepBudget; }

 private:
  static constexpr size_t StepBudget = 300'000;

  struct Node;
  using Sequence = std::vector<Node>;
  struct Node {
    enum Kind { Set, Caret, Group, Star, Plus } kind;
    std::bitset<256> set;                // Set: the bytes it takes
    std::vector<Sequence> alternatives;  // Group
    std::shared_ptr<Node> repeated;      // Star, Plus
  };
  // What to try after an item matched up to an offset: a reference to a
  // lambda that outlives the call, so that the backtracking allocates
  // nothing (the fuzzer runs it millions of times).
  class Continuation {
   public:
    template <typename F>
    requires(!std::is_same_v<std::decay_t<F>, Continuation>)
        Continuation(const F& f)  // NOLINT(google-explicit-constructor)
        : object_(&f), call_([](const void* object, size_t at) {
            return (*static_cast<const F*>(object))(at);
          }) {}
    bool operator()(size_t at) const { return call_(object_, at); }

   private:
    const void* object_;
    bool (*call_)(const void*, size_t);
  };

  std::optional<size_t> MatchAt(size_t start, std::string_view pattern, bool regular) {
    if (!regular) {
      if (start + pattern.size() > end_ || text_.substr(start, pattern.size()) != pattern) {
        return std::nullopt;
      }
      return pattern.size();
    }
    std::optional<size_t> matchEnd;
    One(top_, start, [&](size_t at) {
      matchEnd = at;
      return true;
    });
    if (!matchEnd) return std::nullopt;
    return *matchEnd - start;
  }

  std::vector<Sequence> ParseAlternatives(int depth) {
    std::vector<Sequence> alternatives(1);
    bool haveItem = false;
    while (at_ < pattern_.size() && valid_) {
      char c = pattern_[at_];
      Sequence& sequence = alternatives.back();
      if ((c == '*' || c == '+') && haveItem) {
        auto inner = std::make_shared<Node>(sequence.back());
        sequence.back() = Node{c == '*' ? Node::Star : Node::Plus, {}, {}, inner};
        ++at_;
        continue;
      }
      haveItem = true;
      if (c == '\\') {
        if (at_ + 1 >= pattern_.size()) {
          valid_ = false;
          break;
        }
        sequence.push_back(Literal(pattern_[at_ + 1]));
        at_ += 2;
      } else if (c == '[') {
        sequence.push_back(ParseClass());
      } else if (c == '.') {
        Node dot{Node::Set, {}, {}, nullptr};
        dot.set.set();
        dot.set.reset('\n');
        sequence.push_back(dot);
        ++at_;
      } else if (c == '^') {
        sequence.push_back(Node{Node::Caret, {}, {}, nullptr});
        haveItem = false;
        ++at_;
      } else if (c == '(') {
        ++at_;
        std::vector<Sequence> inner = ParseAlternatives(depth + 1);
        if (at_ >= pattern_.size() || pattern_[at_] != ')') {
          valid_ = false;
          break;
        }
        ++at_;
        sequence.push_back(Node{Node::Group, {}, inner, nullptr});
      } else if (c == ')') {
        if (depth == 0) valid_ = false;
        break;
      } else if (c == '|') {
        alternatives.emplace_back();
        haveItem = false;
        ++at_;
      } else {
        sequence.push_back(Literal(c));
        ++at_;
      }
    }
    return alternatives;
  }

  Node ParseClass() {
    Node node{Node::Set, {}, {}, nullptr};
    size_t i = at_ + 1;
    bool negated = i < pattern_.size() && pattern_[i] == '^';
    if (negated) ++i;
    for (bool first = true;; first = false) {
      if (i >= pattern_.size()) {
        valid_ = false;
        return node;
      }
      auto low = static_cast<unsigned char>(pattern_[i]);
      if (low == ']' && !first) break;
      if (i + 2 < pattern_.size() && pattern_[i + 1] == '-' && pattern_[i + 2] != ']') {
        auto high = static_cast<unsigned char>(pattern_[i + 2]);
        if (high < low) {
          valid_ = false;
          return node;
        }
        for (unsigned byte = low; byte <= high; ++byte) node.set.set(byte);
        i += 3;
      } else {
        node.set.set(low);
        ++i;
      }
    }
    if (negated) node.set.flip();
    at_ = i + 1;
    return node;
  }

  static Node Literal(char c) {
    Node node{Node::Set, {}, {}, nullptr};
    node.set.set(static_cast<unsigned char>(c));
    return node;
  }

  bool Run(const Sequence& sequence, size_t index, size_t at, const Continuation& next) {
    if (index == sequence.size()) return next(at);
    return One(sequence[index], at,
               [&](size_t after) { return Run(sequence, index + 1, after, next); });
  }

  bool Repeat(const Node& node, size_t at, const Continuation& next) {
    bool more = One(node, at, [&](size_t after) {
      return after == at ? next(after) : Repeat(node, after, next);
    });
    return more || next(at);
  }

  bool One(const Node& node, size_t at, const Continuation& next) {
    if (++steps_ > StepBudget) return false;
    switch (node.kind) {
      case Node::Set:
        return at < end_ && node.set.test(static_cast<unsigned char>(text_[at])) && next(at + 1);
      case Node::Caret:
        return (at == 0 || text_[at - 1] == '\n') && next(at);
      case Node::Group:
        for (const Sequence& alternative : node.alternatives) {
          if (Run(alternative, 0, at, next)) return true;
        }
        return false;
      case Node::Star:
        return Repeat(*node.repeated, at, next);
      case Node::Plus:
        return One(*node.repeated, at, [&](size_t after) {
          return after == at ? next(after) : Repeat(*node.repeated, after, next);
        });
    }
    return false;
  }

  std::string_view pattern_;
  size_t at_ = 0;
  bool valid_ = true;
  Node top_{Node::Group, {}, {}, nullptr};
  std::string_view text_;
  size_t end_ = 0;
  size_t steps_ = 0;
};

}  // namespace ornix::testing
