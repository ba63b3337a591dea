// ornix indent: re-indent whole C files, line by line, through the module's
// own Tab command with the cursor at each line's start. Many files may be
// shared out among worker processes; what is printed, and in what order, is
// the same as with one.
#include <dirent.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>

#include "cli/subcommands.h"
#include "cli/unified_diff.h"
#include "driver/module.h"
#include "driver/reindent.h"
#include "driver/source_file.h"

namespace ornix::cli {
namespace {

enum class Mode { Print, InPlace, Check, Diff };

struct FileResult {
  std::string out;  // for standard output
  std::string err;  // one line for standard error, or empty
  bool changed = false;
  bool failed = false;
};

struct Job {
  Mode mode;
  driver::Module::LinesEntry reindentLines;
  int tabSize;
  std::vector<driver::LineRange> ranges;
};

FileResult ProcessFile(const std::string& path, const Job& job) {
  FileResult result;
  driver::SourceFile source;
  std::string error;
  if (!driver::ReadSource(path, &source, &error)) {
    result.err = "ornix: " + error + "\n";
    result.failed = true;
    return result;
  }
  // At most the editor's text and one copy live at a time beside what is
  // read: the original goes once it is known whether anything changed,
  // unless a diff needs it, and the editor goes before the result is made.
  std::string indented;
  {
    editor::Editor editor(source.text);
    editor.tabSize = job.tabSize;
    driver::ReindentEditorLines(editor, job.reindentLines, job.ranges);
    result.changed = !editor.HoldsText(source.text);
    if (job.mode != Mode::Diff) std::string().swap(source.text);
    if (result.changed || job.mode == Mode::Print) indented = editor.Text();
  }
  std::string name = path == "-" ? "<stdin>" : path;
  switch (job.mode) {
    case Mode::Print:
      result.out = driver::DiskText(std::move(indented), source.crlf);
      break;
    case Mode::Check:
      if (result.changed) result.out = name + "\n";
      break;
    case Mode::Diff:
      if (result.changed)
        result.out = UnifiedDiff(name, driver::DiskText(source.text, source.crlf),
                                 driver::DiskText(indented, source.crlf));
      break;
    case Mode::InPlace:
      if (result.changed && !driver::ReplaceFileAtomically(
                                path, driver::DiskText(std::move(indented), source.crlf), &error)) {
        result.err = "ornix: " + error + "\n";
        result.failed = true;
      }
      break;
  }
  return result;
}

// Directories are walked in name order for *.c and *.h; symbolic links are
// neither followed nor taken.
void Walk(const std::string& dir, std::vector<std::string>* files,
          std::vector<std::string>* errors) {
  DIR* handle = opendir(dir.c_str());
  if (handle == nullptr) {
    errors->push_back("cannot read '" + dir + "': " + std::strerror(errno));
    return;
  }
  std::vector<std::string> names;
  while (dirent* entry = readdir(handle)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(handle);
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string path = dir == "/" ? "/" + name : dir + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0) continue;  // vanished since the listing
    if (S_ISDIR(info.st_mode)) {
      Walk(path, files, errors);
    } else if (S_ISREG(info.st_mode) && name.size() > 2 &&
               (name.ends_with(".c") || name.ends_with(".h"))) {
      files->push_back(path);
    }
  }
}

bool ParseRange(const std::string& text, driver::LineRange* range) {
  size_t colon = text.find(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != colon && (text[i] < '0' || text[i] > '9')) return false;
  if (colon > 9 || text.size() - colon - 1 > 9) return false;
  range->first = std::stoi(text.substr(0, colon));
  range->last = std::stoi(text.substr(colon + 1));
  return range->first >= 1 && range->first <= range->last;
}

int DefaultJobs() {
  long cores = sysconf(_SC_NPROCESSORS_ONLN);
  return cores > 0 ? static_cast<int>(cores) : 1;
}

// Emits one file's result as -j 1 would, updating the exit flags.
void Emit(const FileResult& result, bool* failed, bool* changed) {
  std::cout << result.out;
  if (!result.err.empty()) {
    std::cout.flush();
    std::cerr << result.err;
  }
  *failed = *failed || result.failed;
  *changed = *changed || result.changed;
}

// The wire form of a result between a worker and the parent.
void AppendRecord(std::string* wire, uint64_t index, const FileResult& result) {
  auto put64 = [&](uint64_t value) { wire->append(reinterpret_cast<const char*>(&value), 8); };
  put64(index);
  wire->push_back(static_cast<char>(result.changed));
  wire->push_back(static_cast<char>(result.failed));
  put64(result.out.size());
  wire->append(result.out);
  put64(result.err.size());
  wire->append(result.err);
}

// Takes one complete record off the front of buffer, if there is one.
bool TakeRecord(std::string* buffer, uint64_t* index, FileResult* result) {
  auto get64 = [&](size_t at) {
    uint64_t value;
    std::memcpy(&value, buffer->data() + at, 8);
    return value;
  };
  if (buffer->size() < 18) return false;
  uint64_t outSize = get64(10);
  if (buffer->size() < 26 + outSize) return false;
  uint64_t errSize = get64(18 + outSize);
  size_t total = 26 + outSize + errSize;
  if (buffer->size() < total) return false;
  *index = get64(0);
  result->changed = (*buffer)[8] != 0;
  result->failed = (*buffer)[9] != 0;
  result->out = buffer->substr(18, outSize);
  result->err = buffer->substr(26 + outSize, errSize);
  buffer->erase(0, total);
  return true;
}

bool WriteAll(int fd, const std::string& data) {
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Each worker is a forked copy of this process with its own copy of the
// loaded module; the workers take files from a shared counter and send each
// result back over their own pipe. The parent prints results in file order.
void RunInWorkers(const std::vector<std::string>& files, const Job& job, int jobs, bool* failed,
                  bool* changed) {
  auto* next = static_cast<std::atomic<uint64_t>*>(mmap(nullptr, sizeof(std::atomic<uint64_t>),
                                                        PROT_READ | PROT_WRITE,
                                                        MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (next) std::atomic<uint64_t>(0);
  std::cout.flush();
  std::cerr.flush();
  struct Worker {
    pid_t pid;
    int fd;
    std::string buffer;
  };
  std::vector<Worker> workers;
  for (int w = 0; w < jobs; ++w) {
    int fds[2];
    if (pipe(fds) != 0) break;
    pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      for (const Worker& other : workers) close(other.fd);
      for (uint64_t index; (index = next->fetch_add(1)) < files.size();) {
        std::string wire;
        AppendRecord(&wire, index, ProcessFile(files[index], job));
        if (!WriteAll(fds[1], wire)) _exit(ExitError);
      }
      _exit(ExitDone);
    }
    close(fds[1]);
    workers.push_back({pid, fds[0], {}});
  }

  std::map<uint64_t, FileResult> pending;
  uint64_t printed = 0;
  auto flushInOrder = [&] {
    for (auto it = pending.find(printed); it != pending.end(); it = pending.find(printed)) {
      Emit(it->second, failed, changed);
      pending.erase(it);
      ++printed;
    }
  };
  if (workers.empty()) {  // no process could be made: do the work here
    for (const std::string& file : files) Emit(ProcessFile(file, job), failed, changed);
    printed = files.size();
  }
  std::vector<pollfd> polls;
  for (const Worker& worker : workers) polls.push_back({worker.fd, POLLIN, 0});
  size_t open = workers.size();
  char chunk[1 << 16];
  while (open > 0) {
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t w = 0; w < workers.size(); ++w) {
      if (polls[w].fd < 0 || polls[w].revents == 0) continue;
      ssize_t n = read(polls[w].fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(polls[w].fd);
        polls[w].fd = -1;
        --open;
        continue;
      }
      workers[w].buffer.append(chunk, static_cast<size_t>(n));
      uint64_t index;
      FileResult result;
      while (TakeRecord(&workers[w].buffer, &index, &result)) pending[index] = std::move(result);
      flushInOrder();
    }
  }
  for (const Worker& worker : workers) waitpid(worker.pid, nullptr, 0);
  // A file whose worker died before answering gets an error of its own.
  for (; printed < files.size(); ++printed) {
    auto it = pending.find(printed);
    if (it != pending.end()) {
      Emit(it->second, failed, changed);
      continue;
    }
    FileResult lost;
    lost.err = "ornix: cannot indent '" + files[printed] + "': its worker process died\n";
    lost.failed = true;
    Emit(lost, failed, changed);
  }
  munmap(next, sizeof(std::atomic<uint64_t>));
}

}  // namespace

int RunIndent(int argc, char** argv) {
  CLI::App app{"Re-indent C files", "ornix indent"};
  bool inPlace = false, check = false, diff = false, recursive = false;
  int jobs = DefaultJobs();
  std::vector<std::string> files, rangeTexts;
  auto* inPlaceFlag = app.add_flag("-i,--in-place", inPlace, "rewrite changed files in place");
  auto* checkFlag =
      app.add_flag("--check", check, "name the files that would change; exit 1 when any would")
          ->excludes(inPlaceFlag);
  app.add_flag("--diff", diff, "print a unified diff; exit 1 when anything would change")
      ->excludes(inPlaceFlag)
      ->excludes(checkFlag);
  app.add_flag("-r,--recursive", recursive, "walk directories for *.c and *.h");
  app.add_option("-j,--jobs", jobs, "worker processes (default: the number of cores)")
      ->check(CLI::Range(1, 1024));
  app.add_option("--lines", rangeTexts, "re-indent only lines A to B (1-based; may be repeated)");
  app.add_option("files", files, "C files or directories, or - for standard input")->required();
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    std::cout << app.help();
    return ExitDone;
  } catch (const CLI::ParseError& parseError) {
    return Fail(std::string("indent: ") + parseError.what());
  }
  Job job{Mode::Print, nullptr, 0, {}};
  if (inPlace) job.mode = Mode::InPlace;
  if (check) job.mode = Mode::Check;
  if (diff) job.mode = Mode::Diff;
  for (const std::string& text : rangeTexts) {
    driver::LineRange range;
    if (!ParseRange(text, &range))
      return Fail("indent: bad --lines '" + text + "': expected A:B with 1 <= A <= B");
    job.ranges.push_back(range);
  }
  if (job.mode == Mode::Print && (recursive || files.size() != 1))
    return Fail("indent: printing takes exactly one FILE (use -i, --check or --diff for more)");
  if (inPlace)
    for (const std::string& file : files)
      if (file == "-") return Fail("indent: -i cannot rewrite standard input");

  bool failed = false, changed = false;
  std::vector<std::string> targets;
  if (recursive) {
    std::vector<std::string> errors;
    for (const std::string& file : files) {
      struct stat info;
      if (file != "-" && lstat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        Walk(file, &targets, &errors);
      else
        targets.push_back(file);
    }
    for (const std::string& error : errors) Fail(error);
    failed = !errors.empty();
  } else {
    targets = files;
  }

  editor::Editor registrar;
  std::string error;
  auto module = driver::Module::Load(registrar, &error);
  if (!module) return Fail(error);
  job.reindentLines = module->FindReindentLines();
  if (job.reindentLines == nullptr) return Fail("the module serves no OrnixReindentLines");
  job.tabSize = module->ReadTabSize();

  int workers = std::min<int>(jobs, static_cast<int>(targets.size()));
  if (workers > 1) {
    RunInWorkers(targets, job, workers, &failed, &changed);
  } else {
    for (const std::string& path : targets) Emit(ProcessFile(path, job), &failed, &changed);
  }
  std::cout.flush();
  if (failed) return ExitError;
  bool reportsChange = job.mode == Mode::Check || job.mode == Mode::Diff;
  return reportsChange && changed ? ExitWouldChange : ExitDone;
}

}  // namespace ornix::cli
