// What `ornix indent` tells on standard error about a run as a whole: a
// progress line while a long run goes on at a terminal, and with -v one
// summary line at the end.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace ornix::cli {

using ReportClock = std::chrono::steady_clock;

// Progress appears only this long after the start.
constexpr std::chrono::milliseconds ProgressDelay{1000};
// and is redrawn at most this often.
constexpr std::chrono::milliseconds ProgressInterval{100};

class RunReport {
 public:
  // total files in the run; terminal says whether out is one, the only
  // case in which progress is drawn.
  RunReport(std::ostream& out, bool terminal, uint64_t total, ReportClock::time_point start);

  // One file is done: read (false when it could not be read), changed or
  // would change, with this many lines re-indented. Redraws the progress
  // line "ornix: D/T files" with a carriage return when it is due.
  void FileDone(bool read, bool changed, int64_t lines, ReportClock::time_point now);
  // Erases the progress line, if drawn, so that a message can go out on a
  // line of its own; the next FileDone draws it again.
  void Erase();
  // "ornix: F files read, C changed, L lines re-indented, S.SS s", with
  // "would change" in place of "changed" when wouldChange.
  std::string Summary(bool wouldChange, ReportClock::time_point now) const;

 private:
  std::ostream& out_;
  bool terminal_;
  uint64_t total_;
  ReportClock::time_point start_;
  ReportClock::time_point drawnAt_{};
  size_t drawnLength_ = 0;  // of the progress line on the screen, 0 if none
  uint64_t done_ = 0;
  uint64_t read_ = 0;
  uint64_t changed_ = 0;
  int64_t lines_ = 0;
};

}  // namespace ornix::cli
