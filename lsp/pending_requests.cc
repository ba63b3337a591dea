/*
 * Matches answers to waiting requests by the number inside the id string. Add hands out rising
 * numbers as map keys, and Take parses the number back out of an id and removes its entry, so a
 * second answer to the same id finds nothing.
 */
#include "lsp/pending_requests.h"

#include <string_view>

namespace ornix::lsp {
namespace {

constexpr std::string_view IdPrefix = "ornix-";

// The number of an id this server gave; 0 for any other.
int64_t NumberOf(const Json& id) {
  if (!id.is_string()) return 0;
  const std::string& text = id.get_ref<const std::string&>();
  if (text.size() <= IdPrefix.size() || text.compare(0, IdPrefix.size(), IdPrefix) != 0) return 0;
  int64_t number = 0;
  for (size_t at = IdPrefix.size(); at < text.size(); ++at) {
    // Tested before multiplying, so that number * 10 + 9 cannot pass INT64_MAX.
    if (text[at] < '0' || text[at] > '9' || number > (INT64_MAX - 9) / 10) return 0;
    number = number * 10 + (text[at] - '0');
  }
  return number;
}

}  // namespace

std::string PendingRequests::Add(PendingRequest request, std::optional<Forgotten>* forgotten) {
  forgotten->reset();
  if (limit_ > 0 && waiting_.size() >= limit_) {
    auto oldest = waiting_.begin();
    *forgotten =
        Forgotten{std::string(IdPrefix) + std::to_string(oldest->first), std::move(oldest->second)};
    waiting_.erase(oldest);
  }
  int64_t number = next_++;
  waiting_.emplace(number, std::move(request));
  return std::string(IdPrefix) + std::to_string(number);
}

std::optional<PendingRequest> PendingRequests::Take(const Json& id) {
  // Numbers start at 1, so the 0 of a foreign id matches no entry.
  auto found = waiting_.find(NumberOf(id));
  if (found == waiting_.end()) return std::nullopt;
  PendingRequest request = std::move(found->second);
  waiting_.erase(found);
  return request;
}

}  // namespace ornix::lsp
