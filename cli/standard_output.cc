#include "cli/standard_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "cli/failure.h"
#include "platform/file_output.h"

namespace ornix::cli {
namespace {

[[noreturn]] void FailWith(int error) {
  throw Failure(std::string("cannot write standard output: ") + std::strerror(error));
}

}  // namespace

void WriteStandardOutput(std::string_view text) {
  // Whatever went through the streams comes first, in the order it was written.
  FlushStandardOutput();
  if (!platform::WriteAll(STDOUT_FILENO, text)) FailWith(errno);
}

void FlushStandardOutput() {
  errno = 0;
  std::cout.flush();
  bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) || !std::cout;
  if (!failed) return;
  // A write that failed earlier left no cause behind: ask the descriptor.
  int error = errno;
  if (error == 0 && write(STDOUT_FILENO, "", 0) < 0) error = errno;
  FailWith(error != 0 ? error : EIO);
}

}  // namespace ornix::cli
