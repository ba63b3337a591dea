/*
 * Counts finished files and turns the counts into a progress line and a closing summary. FileDone
 * updates the totals and redraws when due, Erase clears the line before other output, and Summary
 * only reads the totals. drawnLength_ links the first two: it tells how much is on the screen, and
 * 0 means nothing is.
 */
#include "cli/run_report.h"

#include <cstdio>

namespace ornix::cli {

RunReport::RunReport(std::ostream& out, bool terminal, uint64_t total,
                     ReportClock::time_point start)
    : out_(out), terminal_(terminal), total_(total), start_(start) {}

void RunReport::FileDone(bool read, bool changed, int64_t lines, ReportClock::time_point now) {
  ++done_;
  read_ += read;
  changed_ += changed;
  lines_ += lines;
  if (!terminal_ || now - start_ < ProgressDelay) return;
  // The last file is drawn even inside the interval, so the line can end on the full count.
  if (drawnLength_ > 0 && now - drawnAt_ < ProgressInterval && done_ != total_) return;
  std::string line = "ornix: " + std::to_string(done_) + "/" + std::to_string(total_) + " files";
  // No padding is needed over the old line: done_ only grows and total_ is fixed, so the new text
  // is never shorter.
  out_ << "\r" << line;
  out_.flush();
  drawnLength_ = line.size();
  drawnAt_ = now;
}

// Overwrites exactly the drawn characters with blanks. The zero length then lets the next FileDone
// skip the interval test and redraw at once.
void RunReport::Erase() {
  if (drawnLength_ == 0) return;
  out_ << "\r" << std::string(drawnLength_, ' ') << "\r";
  out_.flush();
  drawnLength_ = 0;
}

std::string RunReport::Summary(bool wouldChange, ReportClock::time_point now) const {
  double seconds = std::chrono::duration<double>(now - start_).count();
  char time[32];
  std::snprintf(time, sizeof time, "%.2f", seconds);
  return "ornix: " + std::to_string(read_) + " files read, " + std::to_string(changed_) +
         (wouldChange ? " would change, " : " changed, ") + std::to_string(lines_) +
         " lines re-indented, " + time + " s";
}

}  // namespace ornix::cli
