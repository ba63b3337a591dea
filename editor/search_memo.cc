#include "editor/search_memo.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ornix::editor {
namespace {

constexpr char LineBreak = '\n';

// Just past the (lineBreaks + 1)-th line break at or after at, or the text's
// size: no attempt at a start up to at reads further.
size_t ReadEnd(const GapBuffer& text, size_t at, int lineBreaks) {
  const size_t size = text.Size();
  size_t end = at;
  for (int seen = 0; seen <= lineBreaks; ++seen) {
    const size_t lineBreak = text.FindForward(LineBreak, end);
    if (lineBreak >= size) return size;
    end = lineBreak + 1;
  }
  return end;
}

// The lowest start whose attempt can read the byte at offset at: just past
// the (lineBreaks + 1)-th line break before it, or 0.
size_t LowestReader(const GapBuffer& text, size_t at, int lineBreaks) {
  size_t before = at;
  for (int seen = 0; seen <= lineBreaks; ++seen) {
    const size_t lineBreak = text.FindBackward(LineBreak, before);
    if (lineBreak == GapBuffer::npos) return 0;
    before = lineBreak;
  }
  return before + 1;
}

}  // namespace

SearchMatch SearchMemo::ScanAcrossGap(const GapBuffer& text, const OneBytePattern& pattern,
                                      size_t from, size_t count, size_t* settled) {
  *settled = from;
  const size_t reach = pattern.Longest() - 1;  // bytes a match reads past its start
  const TextHalves halves = text.Halves();
  const std::string_view before = halves.first;
  const std::string_view after = halves.second;
  const size_t gap = before.size();  // the offset of the first byte after the gap
  const size_t size = gap + after.size();
  if (reach >= MaxScannedBranch || from >= size) return {OneBytePattern::NoMatch, 0};
  const size_t end = count < size - from ? from + count : size;
  // Whether offset at begins a line.
  auto lineStart = [&](size_t at) {
    if (at == 0) return true;
    return (at <= gap ? before[at - 1] : after[at - 1 - gap]) == LineBreak;
  };
  if (from < gap) {
    // The starts whose longest branch ends before the gap read only the
    // bytes before it, and a scan may read blocks on into the gap.
    const size_t clean = after.empty() ? gap : gap > reach ? gap - reach : 0;
    const size_t stop = std::min(end, clean);
    if (from < stop) {
      const std::string_view view = before.substr(from);
      const auto readable = static_cast<size_t>(after.data() + after.size() - view.data());
      SearchMatch match = pattern.FindFirst(view, lineStart(from), stop - from, readable);
      if (match.start != OneBytePattern::NoMatch) {
        match.start += from;
        return match;
      }
    }
    // The few starts just before the gap, on a copy of the bytes they read
    // when one of them can begin a match.
    size_t low = std::max(from, clean);
    const size_t high = std::min(end, gap);
    while (low < high && !pattern.CanStart(before[low])) ++low;
    if (low < high) {
      std::array<char, 2 * MaxScannedBranch> joined;
      const size_t took = std::min(after.size(), reach);
      before.copy(joined.data(), gap - low, low);
      after.copy(joined.data() + (gap - low), took);
      const std::string_view view(joined.data(), gap - low + took);
      SearchMatch match = pattern.FindFirst(view, lineStart(low), high - low, view.size());
      if (match.start != OneBytePattern::NoMatch) {
        match.start += low;
        return match;
      }
    }
  }
  const size_t first = std::max(from, gap);
  if (first < end) {
    // From here the view runs to the text's end.
    const std::string_view view = after.substr(first - gap);
    SearchMatch match = pattern.FindFirst(view, lineStart(first), end - first, view.size());
    if (match.start != OneBytePattern::NoMatch) {
      match.start += first;
      return match;
    }
  }
  *settled = end;
  return {OneBytePattern::NoMatch, 0};
}

std::optional<SearchMatch> SearchMemo::Remembered(GapBuffer& text, int slot, size_t from,
                                                  size_t settled) {
  const Pattern& known = patterns_[slot];
  if (!known.reach.bounded) return Find(text, slot, from, Everywhere);
  // Of the pattern's answers: the one that covers from nearest, else the
  // nearest that starts after it (a walk backward).
  Entry* covering = nullptr;
  Entry* after = nullptr;
  for (size_t i = 0; i < known.entryCount; ++i) {
    Entry& entry = entries_[known.entries[i]];
    if (!entry.answered) continue;
    if (entry.from <= from && from <= entry.limit) {
      if (covering == nullptr || entry.from > covering->from) covering = &entry;
    } else if (from < entry.from && (after == nullptr || entry.from < after->from)) {
      after = &entry;
    }
  }
  if (covering != nullptr && covering->from != from) {
    // Answered from a copy: the answer from the earlier start stays for the
    // scan that keeps coming back to it.
    Entry* copy = Room(slot, covering);
    *copy = *covering;
    covering = copy;
  }
  if (covering != nullptr) {
    covering->lastUse = ++uses_;
    return Revalidate(text, *covering, from);
  }
  if (after != nullptr) {
    after->lastUse = ++uses_;
    return Extend(text, *after, from);
  }
  // A match found close by is cheaper to find again than to remember.
  std::optional<SearchMatch> match = Find(text, slot, settled, Everywhere);
  if (match && match->start - from < ShortScan) return match;
  Entry* entry = Room(slot, nullptr);
  entry->lastUse = ++uses_;
  Remember(text, *entry, from, match);
  return match;
}

int SearchMemo::FindPattern(const char* pattern, bool regular) {
  std::array<Sighting, 2>& sightings = sightings_[SightingOf(pattern, regular)];
  int slot = NoPattern;
  if (sightings[1].address == pattern && Holds(sightings[1].slot, pattern, regular))
    slot = sightings[1].slot;
  for (size_t i = 0; i < MaxPatterns && slot == NoPattern; ++i) {
    if (patterns_[i].used && Holds(static_cast<int>(i), pattern, regular))
      slot = static_cast<int>(i);
  }
  if (slot == NoPattern) {
    std::optional<PatternForm> form = FormOf(pattern, regular);
    if (!form) return NoPattern;
    slot = 0;
    for (size_t i = 1; i < MaxPatterns; ++i) {
      if (patterns_[i].lastUse < patterns_[slot].lastUse) slot = static_cast<int>(i);
    }
    Pattern* oldest = &patterns_[slot];
    while (oldest->entryCount > 0) Release(oldest->entries[0]);
    oldest->used = true;
    oldest->compiled = CompiledRef{};
    oldest->text.assign(pattern);
    oldest->regular = regular;
    oldest->reach = form->reach;
    oldest->near = std::move(form->oneByte);
  }
  patterns_[slot].lastUse = ++uses_;
  sightings = {Sighting{pattern, slot}, sightings[0]};
  return slot;
}

SearchMemo::Entry* SearchMemo::Room(int pattern, const Entry* spare) {
  Pattern& owner = patterns_[pattern];
  int chosen = -1;
  if (owner.entryCount == MaxEntriesPerPattern) {
    // A pattern with its share of answers gives up its oldest one.
    for (size_t i = 0; i < owner.entryCount; ++i) {
      const int candidate = owner.entries[i];
      if (&entries_[candidate] == spare) continue;
      if (chosen < 0 || entries_[candidate].lastUse < entries_[chosen].lastUse) chosen = candidate;
    }
    entries_[chosen].answered = false;
    mayHold_ |= uint64_t{1} << chosen;
    return &entries_[chosen];
  }
  do {
    chosen = static_cast<int>(nextRoom_);
    nextRoom_ = (nextRoom_ + 1) % MaxEntries;
  } while (&entries_[chosen] == spare);
  Release(chosen);
  entries_[chosen].pattern = pattern;
  entries_[chosen].behind = owner.reach.looksBehind ? 1 : 0;
  owner.entries[owner.entryCount++] = chosen;
  mayHold_ |= uint64_t{1} << chosen;
  return &entries_[chosen];
}

void SearchMemo::Release(int entry) {
  const int pattern = entries_[entry].pattern;
  entries_[entry].pattern = NoPattern;
  entries_[entry].answered = false;
  if (pattern == NoPattern) return;
  Pattern& owner = patterns_[pattern];
  for (size_t i = 0; i < owner.entryCount; ++i) {
    if (owner.entries[i] == entry) {
      owner.entries[i] = owner.entries[--owner.entryCount];
      break;
    }
  }
}

std::optional<SearchMatch> SearchMemo::Find(GapBuffer& text, int pattern, size_t from, size_t end) {
  Pattern& searched = patterns_[pattern];
  if (searched.near && end == Everywhere && searched.near->Longest() <= MaxScannedBranch) {
    size_t settled = from;
    const SearchMatch match = ScanAcrossGap(text, *searched.near, from, Everywhere, &settled);
    if (match.start == OneBytePattern::NoMatch) return std::nullopt;
    return match;
  }
  std::string_view view = text.From(from);
  if (end != Everywhere) view = view.substr(0, end - from);
  const bool atLineStart = AtLineStart(text, from);
  std::optional<SearchMatch> match =
      searched.regular ? FindMatchForward(view, atLineStart, searched.text, &searched.compiled)
                       : FindMatchForward(view, atLineStart, searched.text, false);
  if (match) match->start += from;
  return match;
}

std::optional<SearchMatch> SearchMemo::Revalidate(GapBuffer& text, Entry& entry, size_t from) {
  const PatternReach& reach = patterns_[entry.pattern].reach;
  const size_t behind = reach.looksBehind ? 1 : 0;
  // The starts, from `from` to limit, whose attempt reads a changed byte.
  std::array<Edit, MaxEdits> spoiled;
  size_t spoiledCount = 0;
  for (size_t i = 0; i < entry.editCount; ++i) {
    const Edit& edit = entry.edits[i];
    const size_t low = std::max(LowestReader(text, edit.begin, reach.lineBreaks), from);
    const size_t high = std::min(edit.end - 1 + behind, entry.limit);
    if (low <= high) spoiled[spoiledCount++] = {low, high};
  }
  // Few enough to sort by insertion.
  for (size_t i = 1; i < spoiledCount; ++i) {
    for (size_t j = i; j > 0 && spoiled[j].begin < spoiled[j - 1].begin; --j)
      std::swap(spoiled[j], spoiled[j - 1]);
  }
  bool limitSpoiled = false;
  for (size_t i = 0; i < spoiledCount; ++i) {
    const size_t low = spoiled[i].begin;
    const size_t high = spoiled[i].end;  // the last spoiled start, inclusive
    if (i > 0 && high <= spoiled[i - 1].end) continue;
    // No attempt up to high reads past end, so the cut view answers them
    // all as the whole text would; a match found past high proves nothing.
    std::optional<SearchMatch> match =
        Find(text, entry.pattern, low, ReadEnd(text, high, reach.lineBreaks));
    if (match && match->start <= high) {
      Remember(text, entry, from, match);
      return match;
    }
    limitSpoiled = limitSpoiled || (low <= entry.limit && entry.limit <= high);
  }
  std::optional<SearchMatch> match;
  if (entry.found && !limitSpoiled) {
    match = SearchMatch{entry.limit, entry.length};
  } else if (entry.found && entry.limit + 1 <= text.Size()) {
    // Every start up to the old match has failed: read on past it.
    match = Find(text, entry.pattern, entry.limit + 1, Everywhere);
  }
  Remember(text, entry, from, match);
  return match;
}

std::optional<SearchMatch> SearchMemo::Extend(GapBuffer& text, Entry& entry, size_t from) {
  // A walk backward asks from ever earlier starts: only the stretch up to
  // the remembered start is new, and a view cut just past what its starts
  // can read answers for it.
  const size_t high = entry.from - 1;
  std::optional<SearchMatch> match = Find(
      text, entry.pattern, from, ReadEnd(text, high, patterns_[entry.pattern].reach.lineBreaks));
  if (match && match->start <= high) {
    Remember(text, entry, from, match);
    return match;
  }
  match = Revalidate(text, entry, entry.from);
  entry.from = from;
  return match;
}

void SearchMemo::Remember(const GapBuffer& text, Entry& entry, size_t from,
                          std::optional<SearchMatch> match) {
  entry.answered = true;
  mayHold_ |= uint64_t{1} << (&entry - entries_.data());
  loud_ |= uint64_t{1} << (&entry - entries_.data());
  entry.from = from;
  entry.found = match.has_value();
  entry.limit = match ? match->start : text.Size();
  entry.length = match ? match->length : 0;
  entry.readEnd = match ? NotYetRead : Everywhere;
  entry.editCount = 0;
}

void SearchMemo::FindReadEnd(const GapBuffer& text, Entry& entry, size_t at) const {
  const int lineBreaks = patterns_[entry.pattern].reach.lineBreaks;
  // An edit at the start of a line below the match's line, the common
  // case (an indentation rewritten), needs no reading of that line: the
  // answer read no further than the line break before it.
  if (lineBreaks == 0 && entry.limit < at && AtLineStart(text, at)) {
    entry.readEnd = at;
    return;
  }
  entry.readEnd = ReadEnd(text, entry.limit, lineBreaks);
}

void SearchMemo::AddEdit(Entry& entry, Edit edit) {
  for (size_t i = 0; i < entry.editCount; ++i) {
    Edit& known = entry.edits[i];
    if (edit.begin <= known.end && known.begin <= edit.end) {
      known.begin = std::min(known.begin, edit.begin);
      known.end = std::max(known.end, edit.end);
      return;
    }
  }
  if (entry.editCount == MaxEdits) {
    entry.answered = false;
    return;
  }
  entry.edits[entry.editCount++] = edit;
}

void SearchMemo::Shift(Entry& entry, size_t at, size_t by) {
  // Offsets at or after at move by `by` (modulo the size type: a removal
  // passes its negated count).
  entry.from += by;
  entry.limit += by;
  if (entry.readEnd != Everywhere && entry.readEnd != NotYetRead) entry.readEnd += by;
  for (size_t i = 0; i < entry.editCount; ++i) {
    if (entry.edits[i].begin >= at) entry.edits[i].begin += by;
    if (entry.edits[i].end >= at) entry.edits[i].end += by;
  }
}

template <typename Change>
void SearchMemo::VisitForEdit(size_t at, Change change) {
  const bool all = at < quietFrom_;
  const uint64_t visit = all ? mayHold_ : loud_ & mayHold_;
  if (visit == 0) return;
  size_t quiet = all ? 0 : quietFrom_;
  uint64_t loud = 0;
  for (uint64_t held = visit; held != 0; held &= held - 1) {
    const int index = __builtin_ctzll(held);
    const uint64_t bit = uint64_t{1} << index;
    Entry& entry = entries_[index];
    if (!entry.answered) {
      mayHold_ &= ~bit;
      continue;
    }
    change(entry);
    if (!entry.answered) continue;
    // What it read reaches past the edit, or one not yet asked: later
    // edits still visit it.
    const size_t reach = std::max(entry.from, entry.readEnd);
    if (reach <= at)
      quiet = std::max(quiet, reach);
    else
      loud |= bit;
  }
  quietFrom_ = quiet;
  loud_ = loud;
}

void SearchMemo::InsertVisiting(const GapBuffer& text, size_t at, size_t count) {
  VisitForEdit(at, [&](Entry& entry) { InsertInto(text, entry, at, count); });
}

void SearchMemo::InsertInto(const GapBuffer& text, Entry& entry, size_t at, size_t count) const {
  if (at < entry.from) {
    // Before the stretch read, the byte before it included: all moves.
    Shift(entry, at, count);
    return;
  }
  if (!Reads(text, entry, at)) return;
  // Bytes put in before the match's first byte leave what it read as it
  // was; bytes put in after it change that.
  if (entry.readEnd != Everywhere)
    entry.readEnd = entry.found && at > entry.limit ? Everywhere : entry.readEnd + count;
  if (entry.from > at) entry.from += count;
  if (entry.limit >= at) entry.limit += count;
  for (size_t i = 0; i < entry.editCount; ++i) {
    Edit& edit = entry.edits[i];
    if (edit.begin >= at) edit.begin += count;
    if (edit.end > at) edit.end += count;
  }
  const size_t behind = entry.behind;
  if (at + count + behind > entry.from) AddEdit(entry, {at, at + count});
}

void SearchMemo::EraseVisiting(const GapBuffer& text, size_t at, size_t count) {
  VisitForEdit(at, [&](Entry& entry) { EraseFrom(text, entry, at, count); });
}

void SearchMemo::EraseFrom(const GapBuffer& text, Entry& entry, size_t at, size_t count) const {
  const size_t end = at + count;
  auto moved = [&](size_t offset) {
    if (offset < at) return offset;
    return offset >= end ? offset - count : at;
  };
  const size_t behind = entry.behind;
  if (end + behind < entry.from) {
    // Before the stretch read, the byte before it included: all moves.
    Shift(entry, end, 0 - count);
    return;
  }
  if (!Reads(text, entry, at)) return;
  if (entry.readEnd != Everywhere)
    entry.readEnd = entry.found && end + behind > entry.limit ? Everywhere : entry.readEnd - count;
  entry.from = moved(entry.from);
  entry.limit = moved(entry.limit);
  size_t kept = 0;
  for (size_t i = 0; i < entry.editCount; ++i) {
    Edit edit{moved(entry.edits[i].begin), moved(entry.edits[i].end)};
    if (edit.begin < edit.end) entry.edits[kept++] = edit;
  }
  entry.editCount = kept;
  // The bytes on either side of the gap now stand side by side.
  if (at + behind >= entry.from) AddEdit(entry, {at > 0 ? at - 1 : 0, at + 1});
}

}  // namespace ornix::editor
