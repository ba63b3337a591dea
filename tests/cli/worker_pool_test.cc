/*
 * Checks the records that carry a WorkResult between processes, and then RunInWorkers, which
 * spreads numbered items over worker processes. AppendRecord and TakeRecord are tested alone on a
 * string buffer. RunInWorkers gets three callbacks: one does an item in a worker, one receives the
 * results in this process, and one supplies a result for an item whose worker died. The process id
 * written into each item's output tells where the work was done.
 */
#include "cli/worker_pool.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

#include <string>
#include <vector>

namespace ornix::cli {
namespace {

TEST(WorkerRecord, ComesBackAsItWent) {
  struct Case {
    const char* name;
    WorkResult result;
  };
  const Case cases[] = {
      {"nothing to say", {"", "", false, false, "", true, 0}},
      {"changed", {"--- a/f.c\n+++ b/f.c\n", "", true, false, "", true, 3}},
      {"failed", {"", "cannot read 'f.c': No such file or directory", false, true, "", false, 0}},
      {"both outputs", {"f.c\n", "cannot write 'f.c': Is a directory", true, true, "", true, 1}},
      {"notes", {"f.c\n", "", true, false, "f.c: Looking for (\n", true, 2}},
      {"all three",
       {"f.c\n", "cannot write 'f.c': Is a directory", true, true, "f.c: Syntax error\n", true, 1}},
      {"NUL and high bytes",
       {std::string("a\0b\xff", 4), std::string("\0", 1), true, false, std::string("\xfe\0", 2),
        true, 2}},
      {"large",
       {std::string(1 << 17, 'x'), std::string(300, 'y'), false, true, std::string(70000, 'z'),
        true, 1 << 20}},
      {"many lines", {"", "", true, false, "", true, int64_t{1} << 40}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string wire;
    AppendRecord(&wire, 42, c.result);
    // Nothing comes off a record that has not all arrived.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{17}, size_t{18}, wire.size() - 1}) {
      // Each cut works on its own copy, because the full record in wire is still needed for the
      // successful read below.
      std::string part = wire.substr(0, cut);
      uint64_t index = 0;
      WorkResult result;
      EXPECT_FALSE(TakeRecord(&part, &index, &result)) << "cut at " << cut;
      // A refused read must leave the bytes in place, so that the rest can be appended and the
      // read tried again.
      EXPECT_EQ(part.size(), cut);
    }
    uint64_t index = 0;
    WorkResult result;
    ASSERT_TRUE(TakeRecord(&wire, &index, &result));
    EXPECT_EQ(index, 42u);
    EXPECT_EQ(result.out, c.result.out);
    EXPECT_EQ(result.err, c.result.err);
    EXPECT_EQ(result.notes, c.result.notes);
    EXPECT_EQ(result.changed, c.result.changed);
    EXPECT_EQ(result.failed, c.result.failed);
    EXPECT_EQ(result.read, c.result.read);
    EXPECT_EQ(result.lines, c.result.lines);
    EXPECT_TRUE(wire.empty());
  }
}

TEST(WorkerRecord, RecordsBackToBackComeOffOneAtATime) {
  std::string wire;
  AppendRecord(&wire, 7, {"seven", "", true, false, "7: shown\n"});
  // The index is only carried along: 7 comes off before 3 because it was appended first. This
  // record leaves notes empty, so it also follows one with notes without picking them up.
  AppendRecord(&wire, 3, {"", "three", false, true, ""});
  uint64_t index = 0;
  WorkResult result;
  ASSERT_TRUE(TakeRecord(&wire, &index, &result));
  EXPECT_EQ(index, 7u);
  EXPECT_EQ(result.out, "seven");
  EXPECT_EQ(result.notes, "7: shown\n");
  ASSERT_TRUE(TakeRecord(&wire, &index, &result));
  EXPECT_EQ(index, 3u);
  EXPECT_EQ(result.err, "three");
  EXPECT_TRUE(result.failed);
  EXPECT_FALSE(TakeRecord(&wire, &index, &result));
}

WorkResult ItemResult(size_t i) {
  WorkResult result;
  // getpid is called where the item runs, so the text names the worker and not the process that
  // reports it.
  result.out = "item " + std::to_string(i) + " from " + std::to_string(getpid()) + "\n";
  result.changed = i % 3 == 0;
  return result;
}

TEST(RunInWorkers, ReportsEveryItemInItemOrder) {
  constexpr size_t Items = 50;
  std::vector<std::string> reported;
  // The report callback can fill a local vector because it runs in this process; a worker would
  // only change its own copy.
  RunInWorkers(Items, 4,
               {ItemResult, [&](const WorkResult& result) { reported.push_back(result.out); },
                [](size_t) {
                  return WorkResult{"lost\n", "", false, true, ""};
                }});
  ASSERT_EQ(reported.size(), Items);
  for (size_t i = 0; i < Items; ++i) {
    SCOPED_TRACE(i);
    // rfind with position 0 matches only at the very start, which makes this a prefix test. The
    // blank after the number keeps item 1 from passing as item 10.
    EXPECT_EQ(reported[i].rfind("item " + std::to_string(i) + " from ", 0), 0u);
    // The work ran in a worker process, not here.
    EXPECT_EQ(reported[i].find(" from " + std::to_string(getpid()) + "\n"), std::string::npos);
  }
}

TEST(RunInWorkers, ItemOfAWorkerThatDiedIsReportedLost) {
  constexpr size_t Items = 12;
  constexpr size_t Fatal = 5;
  std::vector<WorkResult> reported;
  RunInWorkers(Items, 3,
               {[](size_t i) {
                  // _exit ends the worker at once, so item 5 never returns a result and must be
                  // filled in by the third callback.
                  if (i == Fatal) _exit(3);
                  return ItemResult(i);
                },
                [&](const WorkResult& result) { reported.push_back(result); },
                [](size_t i) {
                  return WorkResult{"", "lost " + std::to_string(i), false, true, ""};
                }});
  ASSERT_EQ(reported.size(), Items);
  // Only item 5 may be lost. The other eleven must come back with real results, including those
  // that would have fallen to the dead worker.
  for (size_t i = 0; i < Items; ++i) {
    SCOPED_TRACE(i);
    if (i == Fatal) {
      EXPECT_EQ(reported[i].err, "lost 5");
      EXPECT_TRUE(reported[i].failed);
    } else {
      EXPECT_EQ(reported[i].out.rfind("item " + std::to_string(i) + " from ", 0), 0u);
      EXPECT_FALSE(reported[i].failed);
    }
  }
}

// Standard output that fails while the results are reported ends the run:
// the failure comes through, nothing more is reported, and no worker is
// left behind.
TEST(RunInWorkers, AReportThatThrowsEndsTheWork) {
  constexpr size_t Items = 40;
  constexpr size_t Failing = 2;
  size_t reported = 0;
  try {
    RunInWorkers(Items, 4,
                 {ItemResult,
                  [&](const WorkResult&) {
                    // The counter is compared before it is raised: the calls see 0, 1 and 2, so
                    // the third one throws and leaves the counter at 3.
                    if (reported++ == Failing) throw std::runtime_error("cannot report");
                  },
                  [](size_t) {
                    return WorkResult{"lost\n", "", false, true, ""};
                  }});
    ADD_FAILURE() << "the report's exception did not come through";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "cannot report");
  }
  EXPECT_EQ(reported, Failing + 1);
  // Cleared first so that an old ECHILD cannot satisfy the check. With WNOHANG, waitpid would
  // return 0 for a running child and a process id for one not yet reaped; -1 with ECHILD means
  // that there is none of either.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace ornix::cli
