// The requests the server has sent the client and waits on, such as a
// workspace/applyEdit for an executeCommand, each under an id of its own
// ("ornix-1", "ornix-2", ...). A client that never answers would make the
// server keep every one; at most a bound are kept, and the oldest goes when
// another comes. Covered by tests/lsp/pending_requests_test.cc.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "lsp/framing.h"

namespace ornix::lsp {

// Far more than a client that answers has waiting at once.
constexpr size_t MaxPendingRequests = 64;

// What waits on an answer: the client's own request and what to answer it.
struct PendingRequest {
  Json clientId;
  Json result;
};

class PendingRequests {
 public:
  explicit PendingRequests(size_t limit = MaxPendingRequests) : limit_(limit) {}

  struct Forgotten {
    std::string id;
    PendingRequest request;
  };

  // Keeps request under a new id, which it returns. When the bound is
  // reached the oldest request goes to *forgotten (else it is left empty).
  std::string Add(PendingRequest request, std::optional<Forgotten>* forgotten);
  // The request the client's answer with this id is for, no longer kept;
  // nothing when no such request waits.
  std::optional<PendingRequest> Take(const Json& id);
  size_t Size() const { return waiting_.size(); }

 private:
  size_t limit_;
  int64_t next_ = 1;
  std::map<int64_t, PendingRequest> waiting_;  // by number: oldest first
};

}  // namespace ornix::lsp
