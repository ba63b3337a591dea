/*
 * Fills a PendingRequests past its bound and then takes requests back by id. Add gives each
 * request the next numbered id and hands out the one it had to forget; Take removes a request, so
 * an id works once, and gives nothing for ids that don't match.
 */
#include "lsp/pending_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ornix::lsp {
namespace {

TEST(PendingRequests, UnansweredRequestsAreBoundedOldestForgottenFirst) {
  PendingRequests pending(3);
  std::vector<std::string> ids, forgotten;
  for (int i = 1; i <= 5; ++i) {
    std::optional<PendingRequests::Forgotten> gone;
    ids.push_back(pending.Add({i, {{"edits", i}}}, &gone));
    if (gone) {
      forgotten.push_back(gone->id);
      // The fourth Add pushes out client 1 and the fifth client 2.
      EXPECT_EQ(gone->request.clientId, i - 3);
    }
    EXPECT_LE(pending.Size(), 3u);
  }
  EXPECT_EQ(ids, (std::vector<std::string>{"ornix-1", "ornix-2", "ornix-3", "ornix-4", "ornix-5"}));
  EXPECT_EQ(forgotten, (std::vector<std::string>{"ornix-1", "ornix-2"}));

  struct Case {
    const char* name;
    Json id;
    std::optional<int> clientId;  // nothing: no request waits under that id
  } cases[] = {
      {"forgotten", "ornix-1", std::nullopt},
      {"kept", "ornix-4", 4},
      {"taken already", "ornix-4", std::nullopt},
      {"a number", 3, std::nullopt},
      {"another prefix", "other-3", std::nullopt},
      {"digits after", "ornix-3x", std::nullopt},
      {"too long", "ornix-99999999999999999999", std::nullopt},
      {"oldest kept", "ornix-3", 3},
  };
  // The rows share one store and run in order: 4 is taken, then asked for again; with 3 taken as
  // well, only 5 is left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<PendingRequest> taken = pending.Take(c.id);
    ASSERT_EQ(taken.has_value(), c.clientId.has_value());
    if (taken) {
      EXPECT_EQ(taken->clientId, *c.clientId);
      EXPECT_EQ(taken->result["edits"], *c.clientId);
    }
  }
  EXPECT_EQ(pending.Size(), 1u);
}

}  // namespace
}  // namespace ornix::lsp
