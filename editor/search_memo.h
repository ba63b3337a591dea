// Remembers the answers of recent forward searches, so that a search that
// starts between where an earlier one started and the match it found, or
// before where it started, is answered without reading that stretch again.
// The library asks "does this begin here?" by a forward search from the
// cursor, line after line, and walks backward asking it again: without the
// memo each of those reads on to the next match, often the end of the file.
//
// An answer stays exact across edits. It holds that no match begins in
// [from, limit) and that the match at limit is the one found (or that none
// begins in [from, limit] when nothing was found). What an attempt at one
// start finds depends only on the bytes that PatternReach names, so an edit
// only spoils the starts whose bytes it touched. Those are tried again, on
// a view of the text cut just past the last byte they can read, before the
// remembered answer is given.
//
// Most searches are for a pattern of one-byte items whose match lies a few
// bytes on, a scan going from item to item: a look at the next ShortScan
// bytes answers those, keeping nothing. Such patterns are read in place on
// both sides of the gap, which the search then leaves where the last edit
// put it.
// Covered by tests/editor/search_memo_test.cc and tests/editor/search_test.cc.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "editor/gap_buffer.h"
#include "editor/search.h"

namespace ornix::editor {

class SearchMemo {
 public:
  // The first match that begins at or after from (absolute offsets), as
  // FindMatchForward over the text from `from` gives it.
  std::optional<SearchMatch> Forward(GapBuffer& text, size_t from, const char* pattern,
                                     bool regular) {
    const int slot = PatternOf(pattern, regular);
    if (slot == NoPattern) return std::nullopt;  // a malformed expression finds nothing
    // Most searches find their match a few bytes on (a scan from item to
    // item): a look at those bytes answers them with no answer kept, and
    // costs less than finding a remembered one.
    size_t settled = from;
    const Pattern& known = patterns_[slot];
    if (known.near) {
      const SearchMatch near = ScanNear(text, *known.near, from, &settled);
      if (near.start != OneBytePattern::NoMatch) return near;
    }
    return Remembered(text, slot, from, settled);
  }

  // Called before the text changes: count bytes go in before offset at, or
  // the count bytes from at go.
  // Most edits change no answer (Quiet) and cost no call.
  void BeforeInsert(const GapBuffer& text, size_t at, size_t count) {
    if (count != 0 && !Quiet(at)) InsertVisiting(text, at, count);
  }
  void BeforeErase(const GapBuffer& text, size_t at, size_t count) {
    if (count != 0 && !Quiet(at)) EraseVisiting(text, at, count);
  }

 private:
  // Patterns and answers remembered at once; answers kept for one pattern
  // (a scan that comes back to one start line after line, while other
  // searches for the pattern go on elsewhere); edits remembered per answer
  // before it is given up.
  static constexpr size_t MaxPatterns = 32;
  static constexpr size_t MaxEntries = 40;
  static constexpr size_t MaxEntriesPerPattern = 3;
  static constexpr size_t MaxEdits = 6;
  // The addresses patterns are looked up by: 1 << SightingBits of them.
  static constexpr int SightingBits = 4;
  static constexpr size_t Sightings = size_t{1} << SightingBits;
  // Matches found fewer bytes than this from the start are not remembered.
  static constexpr size_t ShortScan = 256;
  // The bytes of the longest branch a scan across the gap copies.
  static constexpr size_t MaxScannedBranch = 32;
  static constexpr size_t Everywhere = std::string_view::npos;
  static constexpr size_t NotYetRead = Everywhere - 1;
  static constexpr int NoPattern = -1;

  struct Pattern {
    bool used = false;
    std::string text;
    bool regular = true;
    PatternReach reach;
    CompiledRef compiled;  // for an expression
    // For an expression of one-byte items: its matcher, for the look at
    // the next few bytes that answers most searches.
    std::shared_ptr<const OneBytePattern> near;
    uint64_t lastUse = 0;
    // The entries that hold its answers.
    std::array<int, MaxEntriesPerPattern> entries{};
    size_t entryCount = 0;
  };

  // Bytes [begin, end) changed since the answer was found; a removal leaves
  // the two bytes it joined.
  struct Edit {
    size_t begin;
    size_t end;
  };

  struct Entry {
    int pattern = NoPattern;
    uint8_t behind = 0;     // 1 when the pattern reads the byte before its start
    bool answered = false;  // from, limit, found and length hold an answer
    size_t from = 0;
    size_t limit = 0;  // the match's start, or the text's size when none
    bool found = false;
    size_t length = 0;
    // Just past the last byte the answer read: later edits change nothing.
    // Everywhere when every edit may count; NotYetRead until an edit asks.
    size_t readEnd = NotYetRead;
    std::array<Edit, MaxEdits> edits{};
    size_t editCount = 0;
    uint64_t lastUse = 0;
  };

  // The slot of pattern, made when new; NoPattern when it is malformed.
  // The library passes most patterns from one place each (a constant, or
  // one buffer it builds them in): the slot last found for the address is
  // the one, once its text is seen to be the same.
  int PatternOf(const char* pattern, bool regular) {
    const Sighting& seen = sightings_[SightingOf(pattern, regular)][0];
    if (seen.address == pattern && Holds(seen.slot, pattern, regular)) {
      patterns_[seen.slot].lastUse = ++uses_;
      return seen.slot;
    }
    return FindPattern(pattern, regular);
  }
  bool Holds(int slot, const char* pattern, bool regular) const {
    const Pattern& known = patterns_[slot];
    return known.regular == regular && SameText(known.text, pattern);
  }
  // PatternOf by the sighting before the latest, else by the text, noting
  // the address for the next time.
  int FindPattern(const char* pattern, bool regular);
  // Whether the NUL-terminated text is known, read once: its length is not
  // needed to tell.
  static bool SameText(const std::string& known, const char* text) {
    return std::strcmp(known.c_str(), text) == 0;
  }
  // An entry to hold a new answer for the pattern; never spare.
  Entry* Room(int pattern, const Entry* spare);
  // Takes the entry away from its pattern.
  void Release(int entry);
  std::optional<SearchMatch> Revalidate(GapBuffer& text, Entry& entry, size_t from);
  // For a start before the remembered one.
  std::optional<SearchMatch> Extend(GapBuffer& text, Entry& entry, size_t from);
  std::optional<SearchMatch> Find(GapBuffer& text, int pattern, size_t from, size_t end);
  // The first match of a pattern of one-byte items that begins at one of
  // the count starts from `from` (all of them for Everywhere), read on both
  // sides of the gap without moving it; else a start of NoMatch, *settled
  // just past those starts. Patterns whose branches are longer than
  // MaxScannedBranch are not scanned (*settled is from).
  static SearchMatch ScanAcrossGap(const GapBuffer& text, const OneBytePattern& pattern,
                                   size_t from, size_t count, size_t* settled);
  // ScanAcrossGap over the next ShortScan starts. Most searches start
  // after the gap (the last edit lies above), where the bytes run on to the
  // text's end in one piece.
  static SearchMatch ScanNear(const GapBuffer& text, const OneBytePattern& pattern, size_t from,
                              size_t* settled) {
    const auto [before, after] = text.Halves();
    const size_t gap = before.size();
    if (from < gap) return ScanAcrossGap(text, pattern, from, ShortScan, settled);
    *settled = from;
    if (from - gap >= after.size()) return {OneBytePattern::NoMatch, 0};
    const std::string_view view = after.substr(from - gap);
    const char* previous = from > gap ? view.data() - 1 : from > 0 ? &before.back() : nullptr;
    const SearchMatch match =
        pattern.FindFirst(view, previous == nullptr || *previous == '\n', ShortScan, view.size());
    if (match.start == OneBytePattern::NoMatch) {
      *settled = from + std::min(view.size(), ShortScan);
      return match;
    }
    return {from + match.start, match.length};
  }
  static bool AtLineStart(const GapBuffer& text, size_t at) {
    return at == 0 || text.At(at - 1) == '\n';
  }
  // Forward from the pattern's answers, or read afresh and remembered, the
  // starts from `from` up to settled being known to hold no match.
  std::optional<SearchMatch> Remembered(GapBuffer& text, int slot, size_t from, size_t settled);
  void Remember(const GapBuffer& text, Entry& entry, size_t from, std::optional<SearchMatch> match);
  // Whether an edit at offset at can change the entry's answer.
  bool Reads(const GapBuffer& text, Entry& entry, size_t at) const {
    if (!entry.answered) return false;
    if (entry.readEnd == NotYetRead) FindReadEnd(text, entry, at);
    return entry.readEnd == Everywhere || at < entry.readEnd;
  }
  // Sets the entry's readEnd for an edit at offset at: to at itself when
  // that is seen to lie past what the answer read without reading, which
  // bounds what it read as well.
  void FindReadEnd(const GapBuffer& text, Entry& entry, size_t at) const;
  // Whether an edit at offset at leaves every answer as it is: no loud
  // entry may hold one, and the quiet ones read nothing from at on.
  bool Quiet(size_t at) const { return at >= quietFrom_ && (loud_ & mayHold_) == 0; }
  void InsertVisiting(const GapBuffer& text, size_t at, size_t count);
  void EraseVisiting(const GapBuffer& text, size_t at, size_t count);
  // Calls change for each entry that holds an answer an edit at offset at
  // may change, and sorts them into quiet and loud ones.
  template <typename Change>
  void VisitForEdit(size_t at, Change change);
  // What an edit does to one entry that holds an answer.
  void InsertInto(const GapBuffer& text, Entry& entry, size_t at, size_t count) const;
  void EraseFrom(const GapBuffer& text, Entry& entry, size_t at, size_t count) const;
  static void AddEdit(Entry& entry, Edit edit);
  // Moves an answer that lies wholly after offset at.
  static void Shift(Entry& entry, size_t at, size_t by);

  std::array<Pattern, MaxPatterns> patterns_{};
  // The slot a pattern passed at an address was found in, by a hash of the
  // address: a hint only, as the text there may have changed since, and the
  // slot may hold another pattern by now. Each hash keeps the last two
  // sightings, the latest first: a buffer the library builds patterns in
  // holds one of two texts by turns.
  struct Sighting {
    const char* address = nullptr;
    int slot = 0;
  };
  std::array<std::array<Sighting, 2>, Sightings> sightings_{};
  static size_t SightingOf(const char* pattern, bool regular) {
    const uint64_t key = reinterpret_cast<uintptr_t>(pattern) ^ (regular ? 1 : 0);
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15u) >> (64 - SightingBits));
  }
  std::array<Entry, MaxEntries> entries_{};
  // A bit for each entry that may hold an answer, so that an edit visits
  // only those: an entry's bit is set before it holds one, and cleared by
  // the edit that finds it holding none.
  uint64_t mayHold_ = 0;
  static_assert(MaxEntries <= 64, "one bit of mayHold_ per entry");
  // An edit at or after quietFrom_ changes no answer but those of the loud
  // entries: each other one starts before it and read nothing from it on.
  // A re-indent edits line after line below what the answers read, so
  // that most edits visit no entry, or the few whose answers read the
  // line (and the insert of new blanks those that the delete of the old
  // ones left loud). An edit sorts the entries it visits; Remember, which
  // every new or moved answer passes through, makes its entry loud.
  size_t quietFrom_ = 0;
  uint64_t loud_ = 0;
  uint64_t uses_ = 0;
  // The next entry to go when a pattern needs one more: entries are reused
  // in turn.
  size_t nextRoom_ = 0;
};

}  // namespace ornix::editor
