/*
 * Feeds byte streams to a FrameReader and checks which message bodies and problems come out, then
 * checks ParseBody on the JSON inside a body. Append adds whatever bytes have arrived and Next is
 * called until it says NeedMore, since one read may hold part of a message or several. A broken
 * header must cost only its own frame, so bad headers are followed here by a good frame that has
 * to come through.
 */
#include "lsp/framing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ornix::lsp {
namespace {

// Every body and problem the reader gives for bytes fed in pieces of size
// chunk (0: all at once).
struct Taken {
  std::vector<std::string> bodies;
  std::vector<std::string> problems;
};

// Appends one piece at a time and drains the reader after each, because a piece may finish several
// messages. Bodies and problems go to separate lists, so their order relative to each other is not
// kept.
Taken Feed(const std::string& bytes, size_t chunk = 0) {
  FrameReader reader;
  Taken taken;
  std::string body, problem;
  for (size_t at = 0; at < bytes.size();) {
    size_t size = chunk == 0 ? bytes.size() : std::min(chunk, bytes.size() - at);
    reader.Append(std::string_view(bytes).substr(at, size));
    at += size;
    for (;;) {
      FrameReader::Result result = reader.Next(&body, &problem);
      if (result == FrameReader::Result::NeedMore) break;
      if (result == FrameReader::Result::Message) taken.bodies.push_back(body);
      if (result == FrameReader::Result::Problem) taken.problems.push_back(problem);
    }
  }
  return taken;
}

TEST(FrameReader, TakesMessagesWhateverTheReadSizes) {
  std::string bytes = Frame("{\"a\":1}") + Frame("{}") + Frame("{\"é\":\"\\r\\n\"}");
  // At 1 every header, line break and the two bytes of é are split between reads; 0 gives the
  // whole stream in one.
  for (size_t chunk : {0, 1, 3, 17}) {
    SCOPED_TRACE(chunk);
    Taken taken = Feed(bytes, chunk);
    EXPECT_EQ(taken.bodies, (std::vector<std::string>{"{\"a\":1}", "{}", "{\"é\":\"\\r\\n\"}"}));
    EXPECT_TRUE(taken.problems.empty());
  }
}

TEST(FrameReader, HeaderNamesInAnyCaseAndOtherFields) {
  Taken taken = Feed(
      "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}"
      "Content-Type: x\r\nCONTENT-LENGTH:3\r\n\r\n[1]");
  EXPECT_EQ(taken.bodies, (std::vector<std::string>{"{}", "[1]"}));
  EXPECT_TRUE(taken.problems.empty());
}

TEST(FrameReader, WaitsForTheWholeBody) {
  FrameReader reader;
  std::string body, problem;
  // Five of the ten body bytes; the other five come with the second Append.
  reader.Append("Content-Length: 10\r\n\r\n{\"a\":");
  EXPECT_EQ(reader.Next(&body, &problem), FrameReader::Result::NeedMore);
  reader.Append("true}");
  EXPECT_EQ(reader.Next(&body, &problem), FrameReader::Result::Message);
  EXPECT_EQ(body, "{\"a\":true}");
  EXPECT_EQ(reader.Pending(), 0u);
}

TEST(FrameReader, BadHeaderCostsOnlyItsFrame) {
  const std::string good = Frame("{\"id\":2}");
  struct Case {
    const char* name;
    std::string bad;
    const char* problem;
  } cases[] = {
      {"not a number", "Content-Length: abc\r\n\r\n{\"id\":1}", "bad Content-Length 'abc'"},
      {"negative", "Content-Length: -5\r\n\r\n{\"id\":1}", "bad Content-Length '-5'"},
      {"empty", "Content-Length:\r\n\r\n{\"id\":1}", "bad Content-Length ''"},
      {"too large", "Content-Length: 99999999999\r\n\r\n", "bad Content-Length '99999999999'"},
      {"beyond the limit", "Content-Length: 2000000000\r\n\r\n",
       "Content-Length 2000000000 is too large"},
      {"missing", "Content-Type: x\r\n\r\n{\"id\":1}", "header without Content-Length"},
      {"no colon", "Hello\r\n\r\n", "header line without a colon"},
  };
  // Only the first problem is compared, which leaves room for more from the rest of the bad frame
  // before the reader finds the good header.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Taken taken = Feed(c.bad + good);
    // Fatal, because front() on an empty vector is undefined.
    ASSERT_FALSE(taken.problems.empty());
    EXPECT_EQ(taken.problems.front(), c.problem);
    EXPECT_EQ(taken.bodies, (std::vector<std::string>{"{\"id\":2}"}));
  }
}

TEST(FrameReader, ViewedBodyIsTakenOnTheNextCall) {
  FrameReader reader;
  // A view owns no bytes, so each body is checked before Next is called again.
  std::string_view body;
  std::string problem;
  std::string big(3 << 20, 'x');
  std::string bytes = Frame("\"" + big + "\"") + Frame("{}");
  reader.Append(std::string_view(bytes).substr(0, 100));
  EXPECT_EQ(reader.Next(&body, &problem), FrameReader::Result::NeedMore);
  reader.Append(std::string_view(bytes).substr(100));
  ASSERT_EQ(reader.Next(&body, &problem), FrameReader::Result::Message);
  EXPECT_EQ(body.size(), big.size() + 2);
  EXPECT_EQ(body.substr(1, 5), "xxxxx");
  // The body just viewed no longer counts as pending, only the frame after it.
  EXPECT_EQ(reader.Pending(), Frame("{}").size());
  ASSERT_EQ(reader.Next(&body, &problem), FrameReader::Result::Message);
  EXPECT_EQ(body, "{}");
  EXPECT_EQ(reader.Next(&body, &problem), FrameReader::Result::NeedMore);
  EXPECT_EQ(reader.Pending(), 0u);
}

TEST(FrameReader, EndlessHeaderIsDropped) {
  // Four pieces make 4000 bytes, still under the limit; the fifth brings the last 106 x's and the
  // whole good frame, which must outlive the drop.
  Taken taken = Feed(std::string(MaxHeaderSize + 10, 'x') + Frame("{}"), 1000);
  ASSERT_FALSE(taken.problems.empty());
  EXPECT_EQ(taken.problems.front(), "header block longer than 4096 bytes");
  EXPECT_EQ(taken.bodies, (std::vector<std::string>{"{}"}));
}

// A message whose params hold arrays levels deep: levels + 1 in all.
std::string NestedParams(int levels, const char* open = "[", const char* close = "]") {
  std::string body = "{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"m\",\"params\":";
  for (int i = 0; i < levels; ++i) body += open;
  body += "1";
  for (int i = 0; i < levels; ++i) body += close;
  return body + "}";
}

TEST(ParseBody, DeepNestingIsRefusedNotOverflowingTheStack) {
  struct Case {
    const char* name;
    std::string body;
    const char* problem;  // nullptr: parsed
  };
  // An opening quote and 100 brackets; NestedParams closes it with a quote, so the value is one
  // string whose brackets must not count as depth.
  const std::string quotedBrackets = std::string(1, '"').append(100, '[');
  // The message object is a level too: 63 arrays inside it make 64, which parses, and 64 arrays
  // make 65.
  const Case cases[] = {
      {"at the bound", NestedParams(MaxJsonDepth - 1), nullptr},
      {"one level more", NestedParams(MaxJsonDepth), "nested deeper than 64 levels"},
      {"objects", NestedParams(MaxJsonDepth, "{\"a\":", "}"), "nested deeper than 64 levels"},
      {"60,000 arrays", NestedParams(60000), "nested deeper than 64 levels"},
      {"brackets in a string", NestedParams(1, quotedBrackets.c_str(), "\""), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Json message;
    std::string problem;
    EXPECT_EQ(ParseBody(c.body, &message, &problem), c.problem == nullptr);
    if (c.problem != nullptr) {
      EXPECT_EQ(problem, c.problem);
    } else {
      EXPECT_EQ(message["id"], 2);
    }
  }
}

TEST(ParseBody, MalformedJsonSaysWhy) {
  Json message;
  std::string problem;
  EXPECT_FALSE(ParseBody("{\"id\":", &message, &problem));
  EXPECT_NE(problem.find("parse error"), std::string::npos) << problem;
}

TEST(Frame, CountsBytesNotCharacters) {
  // Two quotes and the two bytes of é make 4, though there are only three characters.
  EXPECT_EQ(Frame("\"é\""), "Content-Length: 4\r\n\r\n\"é\"");
}

}  // namespace
}  // namespace ornix::lsp
