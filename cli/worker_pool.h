// Work shared out among worker processes. Each worker is a forked copy of
// this process (with its own copy of the loaded module); the workers take
// items from a shared counter and send each result back over their own
// pipe, and the parent reports the results in item order, so what is
// printed is the same as with one worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ornix::cli {

// The result of one item.
struct WorkResult {
  std::string out;  // for standard output
  std::string err;  // a message for standard error, or empty
  bool changed = false;
  bool failed = false;
  std::string notes;  // lines for standard error as they stand, before err
  bool read = false;  // the item's file could be read
  int64_t lines = 0;  // lines re-indented, when counted
};

// The wire form of a result between a worker and the parent: appends one
// record to wire; takes one complete record off the front of buffer, if
// there is one.
void AppendRecord(std::string* wire, uint64_t index, const WorkResult& result);
bool TakeRecord(std::string* buffer, uint64_t* index, WorkResult* result);

// Takes the result of item i, when it is done.
using GiveResult = std::function<void(size_t i, WorkResult result)>;

struct WorkerTasks {
  // Runs in a worker: the result of item i.
  std::function<WorkResult(size_t i)> work;
  // Runs in this process, once for each item, in item order.
  std::function<void(const WorkResult& result)> report;
  // The result of an item whose worker died before answering.
  std::function<WorkResult(size_t i)> lost;
  // Optional, in place of work, for work that finishes items together
  // (InPlaceRun): runs in a worker, does item i and gives the results of
  // the items it finishes, each once; finish gives the rest when no item
  // is left.
  std::function<void(size_t i, const GiveResult& give)> workHeld = nullptr;
  std::function<void(const GiveResult& give)> finish = nullptr;
};

// Runs count items on up to jobs workers; when no worker process can be
// made, the work is done here.
void RunInWorkers(size_t count, int jobs, const WorkerTasks& tasks);

}  // namespace ornix::cli
