// What replacing files costs the system itself, for bench/in_place.sh: the
// files -i rewrote, replaced the way -i replaces them and nothing more. Each
// file named in LIST (one path a line, relative to DIR) gets the bytes of
// the same path under NEW: a temporary beside it, written, the file system
// flushed once for every ReplaceBatch::MaxFiles of them, then closed and
// renamed over the file. The new texts are read first; prints the CPU
// seconds (user and system) of the replacing alone.
//
// usage: replace_floor DIR NEW LIST
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/file_output.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

int Fail(const std::string& what) {
  std::perror(what.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: replace_floor DIR NEW LIST\n");
    return 2;
  }
  const std::string dir = argv[1], fresh = argv[2];
  std::ifstream list(argv[3]);
  if (!list) return Fail(argv[3]);
  std::vector<std::string> targets, texts;
  for (std::string name; std::getline(list, name);) {
    std::ifstream in(fresh + "/" + name, std::ios::binary);
    if (!in) return Fail(fresh + "/" + name);
    std::ostringstream text;
    text << in.rdbuf();
    targets.push_back(dir + "/" + name);
    texts.push_back(text.str());
  }
  const double start = CpuSeconds();
  std::vector<int> open;  // the temporaries of the batch, from first
  size_t first = 0;
  for (size_t i = 0; i <= targets.size(); ++i) {
    if (i == targets.size() || open.size() == ornix::platform::ReplaceBatch::MaxFiles) {
      if (!open.empty() && syncfs(open[0]) != 0) return Fail("syncfs");
      for (size_t k = 0; k < open.size(); ++k) {
        const std::string temporary = targets[first + k] + ".floor.tmp";
        if (close(open[k]) != 0 || rename(temporary.c_str(), targets[first + k].c_str()) != 0)
          return Fail(temporary);
      }
      open.clear();
      first = i;
      if (i == targets.size()) break;
    }
    const std::string temporary = targets[i] + ".floor.tmp";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 || !ornix::platform::WriteAll(fd, texts[i])) return Fail(temporary);
    open.push_back(fd);
  }
  std::printf("%.4f\n", CpuSeconds() - start);
  return 0;
}
