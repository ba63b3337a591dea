#include "editor/gap_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

namespace ornix::editor {
namespace {

// Random edits at random places, each followed by every kind of read,
// compared with a plain string holding the same text.
TEST(GapBuffer, AgreesWithAPlainString) {
  constexpr int Rounds = 3000;
  constexpr size_t MaxInsert = 9000;  // more than the initial gap now and then
  std::mt19937 random(7);
  GapBuffer buffer("a\nbc\n");
  std::string model = "a\nbc\n";
  for (int round = 0; round < Rounds; ++round) {
    size_t at = random() % (model.size() + 1);
    if (random() % 3 == 0) {
      size_t count = random() % 8;
      size_t erased = buffer.Erase(at, count);
      ASSERT_EQ(erased, std::min(count, model.size() - at));
      model.erase(at, count);
    } else {
      size_t length = random() % 50 == 0 ? random() % MaxInsert : random() % 6;
      std::string text(length, ' ');
      for (char& c : text) c = "xy\n"[random() % 3];
      buffer.Insert(at, text);
      model.insert(at, text);
    }
    ASSERT_EQ(buffer.Size(), model.size());
    size_t probe = random() % (model.size() + 1);
    if (probe < model.size()) {
      ASSERT_EQ(buffer.At(probe), model[probe]);
    }
    ASSERT_EQ(buffer.ByteOrZero(probe),
              probe < model.size() ? static_cast<unsigned char>(model[probe]) : 0);
    ASSERT_EQ(buffer.FindForward('\n', probe), std::min(model.find('\n', probe), model.size()));
    size_t back = probe == 0 ? std::string::npos : model.rfind('\n', probe - 1);
    ASSERT_EQ(buffer.FindBackward('\n', probe), back);
    size_t end = probe + random() % (model.size() - probe + 1);
    ASSERT_EQ(buffer.Count('\n', probe, end),
              static_cast<size_t>(std::count(model.begin() + probe, model.begin() + end, '\n')));
    ASSERT_EQ(buffer.Copy(probe, end), model.substr(probe, end - probe));
    ASSERT_TRUE(buffer.Equals(model));
    ASSERT_FALSE(buffer.Equals(model + "x"));
    if (probe < model.size()) {
      std::string other = model;
      other[probe] ^= 1;
      ASSERT_FALSE(buffer.Equals(other));
    }
    if (round % 2) {
      ASSERT_EQ(buffer.From(probe), std::string_view(model).substr(probe));
    } else {
      ASSERT_EQ(buffer.Before(probe), std::string_view(model).substr(0, probe));
    }
  }
  EXPECT_EQ(buffer.Text(), model);
}

// A line break far behind, on either side of the gap, is still found.
// Every offset on both sides of the gap, the text's end and past it.
TEST(GapBuffer, ByteOrZeroReadsTheTextAndZeroPastIt) {
  GapBuffer buffer("abcdef");
  buffer.Insert(3, "\xe9X");  // the gap after "abc\xe9X"
  const std::string model = "abc\xe9Xdef";
  for (size_t at = 0; at < model.size() + 3; ++at) {
    SCOPED_TRACE(at);
    EXPECT_EQ(buffer.ByteOrZero(at), at < model.size() ? static_cast<unsigned char>(model[at]) : 0);
  }
  EXPECT_EQ(buffer.ByteOrZero(UINT32_MAX), 0);
  EXPECT_EQ(GapBuffer().ByteOrZero(0), 0);
}

TEST(GapBuffer, FindBackwardReachesFarBack) {
  const std::string text = "a\n" + std::string(20000, 'x');
  for (size_t gap : {size_t{0}, size_t{1}, size_t{3}, size_t{9000}, text.size()}) {
    SCOPED_TRACE(gap);
    GapBuffer buffer(text);
    buffer.Insert(gap, "y");  // the gap is left at gap
    buffer.Erase(gap, 1);
    EXPECT_EQ(buffer.FindBackward('\n', text.size()), 1u);
    EXPECT_EQ(buffer.FindBackward('a', text.size()), 0u);
    EXPECT_EQ(buffer.FindBackward('\n', 1), GapBuffer::npos);
  }
}

// Byte searches read whole blocks of the storage around what they look at:
// every start on both sides of every gap, in storage with room and in
// storage no bigger than the text and its gap of one byte (some under a
// block's length), find what a plain string finds.
TEST(GapBuffer, FindsBytesAsAPlainStringDoesWhereverTheGapIs) {
  std::mt19937 random(11);
  for (size_t length : {0, 1, 2, 7, 15, 16, 17, 31, 32, 33, 70, 150}) {
    std::string model(length, 'x');
    // Line breaks now and then, a long stretch without one in the longest.
    for (size_t at = 0; at < length; ++at) {
      if (random() % 9 == 0 && (length < 150 || at < 20)) model[at] = '\n';
    }
    for (bool roomy : {false, true}) {
      for (size_t gap = 0; gap <= length; ++gap) {
        SCOPED_TRACE(testing::Message() << "length " << length << ", gap at " << gap
                                        << (roomy ? ", roomy" : ", tight"));
        // A text one byte longer, that byte then erased: the gap holds it.
        const std::string longer = model.substr(0, gap) + "\n" + model.substr(gap);
        GapBuffer buffer = [&] {
          if (roomy) return GapBuffer(longer);
          OwnedText owned{ByteBlock(longer.size()), longer.size()};
          std::copy(longer.begin(), longer.end(), owned.bytes.data());
          return GapBuffer(std::move(owned));
        }();
        ASSERT_EQ(buffer.Erase(gap, 1), 1u);
        ASSERT_EQ(buffer.Halves().first.size(), gap);
        for (size_t at = 0; at <= length + 1; ++at) {
          ASSERT_EQ(buffer.FindForward('\n', at), std::min(model.find('\n', at), length)) << at;
          ASSERT_EQ(buffer.FindForward('x', at), std::min(model.find('x', at), length)) << at;
          const size_t before = std::min(at, length);
          const size_t back = before == 0 ? std::string::npos : model.rfind('\n', before - 1);
          ASSERT_EQ(buffer.FindBackward('\n', at), back) << at;
        }
      }
    }
  }
}

TEST(GapBuffer, EmptyBufferReadsNothing) {
  GapBuffer buffer;
  EXPECT_EQ(buffer.Size(), 0u);
  EXPECT_EQ(buffer.FindForward('\n', 0), 0u);
  EXPECT_EQ(buffer.FindBackward('\n', 0), GapBuffer::npos);
  EXPECT_EQ(buffer.Count('\n', 0, 0), 0u);
  EXPECT_EQ(buffer.Erase(0, 3), 0u);
  EXPECT_TRUE(buffer.From(0).empty());
  EXPECT_TRUE(buffer.Before(0).empty());
  buffer.Insert(0, "ab");
  EXPECT_EQ(buffer.Text(), "ab");
}

TEST(GapBuffer, ViewsClampToTheText) {
  GapBuffer buffer("abc");
  EXPECT_EQ(buffer.From(10), "");
  EXPECT_EQ(buffer.Before(10), "abc");
  EXPECT_EQ(buffer.Copy(2, 10), "c");
  EXPECT_EQ(buffer.Copy(3, 1), "");
  EXPECT_EQ(buffer.Erase(2, 10), 1u);
  EXPECT_EQ(buffer.Text(), "ab");
}

// A near view stops at the gap rather than move it, on either side.
TEST(GapBuffer, NearViewStopsAtTheGap) {
  GapBuffer buffer("abcdef");
  buffer.Insert(3, "x");  // the gap is left after "abcx"
  buffer.Erase(3, 1);
  EXPECT_EQ(buffer.Near(1, 10), "bc");
  EXPECT_EQ(buffer.Near(1, 1), "b");
  EXPECT_EQ(buffer.Near(3, 10), "def");
  EXPECT_EQ(buffer.Near(5, 10), "f");
  EXPECT_EQ(buffer.Near(9, 10), "");
  // The gap has not moved: a near view still stops there.
  EXPECT_EQ(buffer.Near(0, 10), "abc");
  EXPECT_EQ(buffer.Text(), "abcdef");
}

// The buffer works in the storage it is given: its text is where it was
// read, and edits all over it (growing the gap past the storage's room)
// agree with a plain string.
TEST(GapBuffer, TakesOverTheStorageItIsGiven) {
  const std::string text = "int a;\nint b;\n";
  struct Case {
    const char* name;
    size_t room;  // bytes of storage beyond the text
  };
  const Case cases[] = {{"no room", 0}, {"a little room", 3}, {"much room", 10000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedText owned{ByteBlock(text.size() + c.room), text.size()};
    std::copy(text.begin(), text.end(), owned.bytes.data());
    const char* storage = owned.bytes.data();
    GapBuffer buffer(std::move(owned));
    EXPECT_EQ(owned.bytes.data(), nullptr);
    EXPECT_EQ(buffer.Halves().first.data(), storage);
    EXPECT_TRUE(buffer.Equals(text));
    std::string model = text;
    for (size_t at = 0; at <= model.size(); at += 5) {
      buffer.Insert(at, "\t\t");
      model.insert(at, "\t\t");
    }
    buffer.Erase(1, 2);
    model.erase(1, 2);
    EXPECT_EQ(buffer.Text(), model);
  }
}

// A copy and a moved-to buffer read their own storage on both sides of the
// gap, whatever happens to the buffer they came from; the moved-from one is
// empty.
TEST(GapBuffer, CopiesAndMovesReadTheirOwnBytes) {
  GapBuffer original("abcdef");
  original.Insert(2, "XY");  // the gap after "abXY"
  const std::string model = "abXYcdef";
  auto readsModel = [&](const GapBuffer& buffer) {
    for (size_t at = 0; at <= model.size(); ++at) {
      SCOPED_TRACE(at);
      const int expected = at < model.size() ? static_cast<unsigned char>(model[at]) : 0;
      ASSERT_EQ(buffer.ByteOrZero(at), expected);
      if (at < model.size()) {
        ASSERT_EQ(buffer.At(at), model[at]);
      }
    }
  };
  GapBuffer copied(original);
  GapBuffer assigned;
  assigned = original;
  // The original's storage grows and moves away, then goes.
  original.Insert(0, std::string(100000, 'z'));
  original = GapBuffer("q");
  {
    SCOPED_TRACE("copied");
    readsModel(copied);
  }
  {
    SCOPED_TRACE("assigned");
    readsModel(assigned);
  }
  GapBuffer moved(std::move(copied));
  EXPECT_EQ(copied.Size(), 0u);
  EXPECT_EQ(copied.ByteOrZero(0), 0);
  GapBuffer moveAssigned;
  moveAssigned = std::move(assigned);
  EXPECT_EQ(assigned.Size(), 0u);
  EXPECT_EQ(assigned.ByteOrZero(0), 0);
  {
    SCOPED_TRACE("moved");
    readsModel(moved);
  }
  {
    SCOPED_TRACE("move-assigned");
    readsModel(moveAssigned);
  }
  moved.Insert(moved.Size(), "!");
  EXPECT_EQ(moved.Text(), model + "!");
}

// A re-indent of a big text inserts a little at the start of every line,
// first to last: the gap grows many times over, by a share of the text, and
// the text stays whole.
TEST(GapBuffer, GrowsOverALongRunOfInserts) {
  constexpr size_t Lines = 40000;
  std::string model;
  for (size_t line = 0; line < Lines; ++line) model += "x = y;\n";
  GapBuffer buffer(model);
  std::string expected;
  for (size_t line = 0; line < Lines; ++line) expected += "\t    x = y;\n";
  size_t at = 0;
  for (size_t line = 0; line < Lines; ++line) {
    buffer.Insert(at, "\t    ");
    at = buffer.FindForward('\n', at) + 1;
  }
  EXPECT_EQ(buffer.Size(), expected.size());
  EXPECT_TRUE(buffer.Equals(expected));
}

// The two halves are the text, split where the gap stands, whatever moved
// it last.
TEST(GapBuffer, HalvesAreTheTextSplitAtTheGap) {
  struct Case {
    const char* name;
    size_t insertAt;  // "x" goes in here, then comes out again
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"gap at the start", 0, "", "abcdef"},
      {"gap inside", 2, "ab", "cdef"},
      {"gap at the end", 6, "abcdef", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GapBuffer buffer("abcdef");
    buffer.Insert(c.insertAt, "x");
    buffer.Erase(c.insertAt, 1);
    auto [first, second] = buffer.Halves();
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
  }
  GapBuffer empty;
  EXPECT_EQ(empty.Halves().first.size() + empty.Halves().second.size(), 0u);
}

}  // namespace
}  // namespace ornix::editor
