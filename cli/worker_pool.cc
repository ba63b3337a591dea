/*
 * Spreads numbered items over forked processes and reports their results in item order. Workers
 * draw indices from a counter in shared memory and write each result as a record to their own
 * pipe. The parent polls the pipes, cuts the bytes back into records, and holds results in pending
 * until the ones before them have come. AppendRecord and TakeRecord are the two ends of one format
 * and must change together. If no worker can be started, the same tasks run in this process.
 */
#include "cli/worker_pool.h"

#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iostream>
#include <map>
#include <new>
#include <vector>

#include "cli/failure.h"
#include "platform/file_output.h"

namespace ornix::cli {
namespace {

// A record: index (8 bytes), changed, failed and read (1 each), lines (8),
// then the size of out (8) and out, the size of err (8) and err, the size
// of notes (8) and notes.
constexpr size_t SizeField = 8;
constexpr size_t FlagsAt = 8;
// The index takes 8 bytes and the three flags 3, so lines starts at 11, the size of out at 19 and
// out itself at 27.
constexpr size_t LinesAt = 11;
constexpr size_t OutSizeAt = 19;
constexpr size_t OutAt = 27;
constexpr size_t ReadChunk = 1 << 16;

}  // namespace

// Numbers are written in the machine's own byte order, which is enough between a process and its
// fork. With out "ab" and empty err and notes, the record has 27 + 2 + 8 + 8 = 45 bytes.
void AppendRecord(std::string* wire, uint64_t index, const WorkResult& result) {
  auto put64 = [&](uint64_t value) {
    wire->append(reinterpret_cast<const char*>(&value), SizeField);
  };
  put64(index);
  wire->push_back(static_cast<char>(result.changed));
  wire->push_back(static_cast<char>(result.failed));
  wire->push_back(static_cast<char>(result.read));
  put64(static_cast<uint64_t>(result.lines));
  put64(result.out.size());
  wire->append(result.out);
  put64(result.err.size());
  wire->append(result.err);
  put64(result.notes.size());
  wire->append(result.notes);
}

// Returns false, with buffer, index and result untouched, until a whole record has arrived; the
// caller then appends more bytes and tries again. Bytes after the record stay at the front of
// buffer for the next call.
bool TakeRecord(std::string* buffer, uint64_t* index, WorkResult* result) {
  auto get64 = [&](size_t at) {
    uint64_t value;
    std::memcpy(&value, buffer->data() + at, SizeField);
    return value;
  };
  if (buffer->size() < OutAt) return false;
  uint64_t outSize = get64(OutSizeAt);
  // Each size is read only after a test that its 8 bytes have arrived. This one covers out and the
  // size of err behind it, and the next covers err and the size of notes.
  if (buffer->size() < OutAt + SizeField + outSize) return false;
  size_t errAt = OutAt + SizeField + outSize;
  uint64_t errSize = get64(OutAt + outSize);
  if (buffer->size() < errAt + errSize + SizeField) return false;
  size_t notesAt = errAt + errSize + SizeField;
  uint64_t notesSize = get64(errAt + errSize);
  size_t total = notesAt + notesSize;
  if (buffer->size() < total) return false;
  *index = get64(0);
  result->changed = (*buffer)[FlagsAt] != 0;
  result->failed = (*buffer)[FlagsAt + 1] != 0;
  result->read = (*buffer)[FlagsAt + 2] != 0;
  result->lines = static_cast<int64_t>(get64(LinesAt));
  result->out = buffer->substr(OutAt, outSize);
  result->err = buffer->substr(errAt, errSize);
  result->notes = buffer->substr(notesAt, notesSize);
  buffer->erase(0, total);
  return true;
}

void RunInWorkers(size_t count, int jobs, const WorkerTasks& tasks) {
  // The mapping is shared so that all the forks increment the same counter; an ordinary variable
  // would be copied, and each worker would do every item.
  auto* next = static_cast<std::atomic<uint64_t>*>(mmap(nullptr, sizeof(std::atomic<uint64_t>),
                                                        PROT_READ | PROT_WRITE,
                                                        MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  new (next) std::atomic<uint64_t>(0);
  // A fork copies unflushed stream buffers too, and a flush in a worker would then print that text
  // a second time.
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
    // Failing to get a pipe or a process isn't an error: the run goes on with the workers made so
    // far.
    if (pipe(fds) != 0) break;
    pid_t pid = fork();
    if (pid < 0) {
      close(fds[0]);
      close(fds[1]);
      break;
    }
    if (pid == 0) {
      close(fds[0]);
      // The fork inherited the read ends of the earlier workers' pipes. This worker has no use for
      // them, and an open copy would keep those pipes readable after the parent closed its own.
      for (const Worker& other : workers) close(other.fd);
      GiveResult give = [&](size_t index, WorkResult result) {
        std::string wire;
        AppendRecord(&wire, index, result);
        if (!platform::WriteAll(fds[1], wire)) _exit(ExitError);
      };
      // fetch_add gives each index to one worker only. An index of count or more means that no
      // work is left.
      for (uint64_t index; (index = next->fetch_add(1)) < count;) {
        if (tasks.workHeld)
          tasks.workHeld(index, give);
        else
          give(index, tasks.work(index));
      }
      if (tasks.finish) tasks.finish(give);
      // _exit skips the exit handlers and static destructors copied from the parent, which belong
      // to the parent's own exit.
      _exit(ExitDone);
    }
    // The parent must drop its write end, or the pipe would never reach end of file when the
    // worker exits. Doing it before the next fork also keeps that worker from inheriting it.
    close(fds[1]);
    workers.push_back({pid, fds[0], {}});
  }

  std::map<uint64_t, WorkResult> pending;
  uint64_t reported = 0;
  // A report that throws ends the work: no item is handed out after it, the
  // workers finish the one they hold and are waited for, and the exception
  // goes on to the caller.
  std::exception_ptr stopped;
  // Reports the unbroken run of results that starts at reported. If item 1 arrives first it waits
  // in pending; when item 0 comes, both are reported.
  auto reportInOrder = [&] {
    for (auto it = pending.find(reported); !stopped && it != pending.end();
         it = pending.find(reported)) {
      try {
        tasks.report(it->second);
      } catch (...) {
        stopped = std::current_exception();
        // Raises the shared counter to count, so the next index a worker draws ends its loop.
        next->store(count);
      }
      pending.erase(it);
      ++reported;
    }
  };
  if (workers.empty()) {  // no process could be made: do the work here
    GiveResult give = [&](size_t index, WorkResult result) {
      pending[index] = std::move(result);
      reportInOrder();
    };
    for (size_t i = 0; i < count && !stopped; ++i) {
      if (tasks.workHeld)
        tasks.workHeld(i, give);
      else
        give(i, tasks.work(i));
    }
    if (tasks.finish && !stopped) tasks.finish(give);
  }
  std::vector<pollfd> polls;
  // polls[w] and workers[w] describe the same worker, so a finished entry is marked, not removed.
  for (const Worker& worker : workers) polls.push_back({worker.fd, POLLIN, 0});
  size_t open = workers.size();
  char chunk[ReadChunk];
  while (open > 0) {
    if (poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (size_t w = 0; w < workers.size(); ++w) {
      if (polls[w].fd < 0 || polls[w].revents == 0) continue;
      ssize_t n = read(polls[w].fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      // End of file means the worker has exited; a read error is treated the same way. An
      // incomplete record left in its buffer is never used.
      if (n <= 0) {
        close(polls[w].fd);
        // poll ignores negative descriptors, so the entry can stay in place.
        polls[w].fd = -1;
        --open;
        continue;
      }
      // One read may bring several records or part of one, so bytes collect per worker and the
      // loop below takes out whatever is complete.
      workers[w].buffer.append(chunk, static_cast<size_t>(n));
      uint64_t index;
      WorkResult result;
      while (TakeRecord(&workers[w].buffer, &index, &result)) pending[index] = std::move(result);
      reportInOrder();
    }
  }
  for (const Worker& worker : workers) waitpid(worker.pid, nullptr, 0);
  munmap(next, sizeof(std::atomic<uint64_t>));
  if (stopped) std::rethrow_exception(stopped);
  // An item without a result holds up those after it. If item 2 of 5 was lost, 3 and 4 are still
  // in pending: this loop reports lost(2), then 3 and 4 as they came.
  for (; reported < count; ++reported) {
    auto it = pending.find(reported);
    tasks.report(it != pending.end() ? it->second : tasks.lost(reported));
  }
}

}  // namespace ornix::cli
