// The progress line and the summary of ornix indent, on a made-up clock.
#include "cli/run_report.h"

#include <gtest/gtest.h>

#include <sstream>

namespace ornix::cli {
namespace {

using std::chrono::milliseconds;

const ReportClock::time_point Start{};

TEST(RunReport, NoProgressWithoutTerminal) {
  std::ostringstream out;
  RunReport report(out, false, 3, Start);
  for (int i = 1; i <= 3; ++i) report.FileDone(true, false, 0, Start + milliseconds(1000 * i));
  report.Erase();
  EXPECT_EQ(out.str(), "");
}

TEST(RunReport, ProgressOnlyAfterTheDelay) {
  std::ostringstream out;
  RunReport report(out, true, 3, Start);
  report.FileDone(true, false, 0, Start + milliseconds(500));
  EXPECT_EQ(out.str(), "");
  report.FileDone(true, true, 4, Start + milliseconds(1200));
  EXPECT_EQ(out.str(), "\rornix: 2/3 files");
  // Too soon to redraw, unless it is the last file.
  report.FileDone(true, false, 0, Start + milliseconds(1250));
  EXPECT_EQ(out.str(), "\rornix: 2/3 files\rornix: 3/3 files");
  // Erased by as many spaces as the line was long ("ornix: 3/3 files").
  const std::string erased = "\rornix: 2/3 files\rornix: 3/3 files\r" + std::string(16, ' ') + "\r";
  report.Erase();
  EXPECT_EQ(out.str(), erased);
  report.Erase();  // nothing on the screen any more
  EXPECT_EQ(out.str(), erased);
}

TEST(RunReport, SummaryCountsFilesAndLines) {
  std::ostringstream out;
  RunReport report(out, false, 3, Start);
  report.FileDone(true, true, 5, Start);
  report.FileDone(false, false, 0, Start);
  report.FileDone(true, true, 2, Start);
  EXPECT_EQ(report.Summary(false, Start + milliseconds(1234)),
            "ornix: 2 files read, 2 changed, 7 lines re-indented, 1.23 s");
  EXPECT_EQ(report.Summary(true, Start + milliseconds(50)),
            "ornix: 2 files read, 2 would change, 7 lines re-indented, 0.05 s");
}

}  // namespace
}  // namespace ornix::cli
