/*
 * Checks that formatted messages reach the host expanded, in call order and not as errors, and
 * that overlong ones are cut.
 */
#include <gtest/gtest.h>

#include <string>

#include "buffer/primitives.h"
#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

class ShowFormattedMessageTest : public testing::HostFixture {};

TEST_F(ShowFormattedMessageTest, FormatsAndShowsWithoutMoving) {
  Load("ab@c");
  ShowFormattedMessage("Nesting too deep: %d:", 64);
  ShowFormattedMessage("Looking for %c", '(');
  EXPECT_EQ(editor.messages, (std::vector<std::string>{"Nesting too deep: 64:", "Looking for ("}));
  EXPECT_TRUE(editor.errors.empty());
  EXPECT_EQ(Marked(), "ab@c");
}

TEST_F(ShowFormattedMessageTest, CutsALongTextTo499Characters) {
  const std::string longText(600, 'x');
  // The expanded text would be 601 characters; only the first 499 are kept, so the closing "!" is
  // lost as well.
  ShowFormattedMessage("%s!", longText.c_str());
  ASSERT_EQ(editor.messages.size(), 1u);
  EXPECT_EQ(editor.messages[0], std::string(499, 'x'));
}

}  // namespace
}  // namespace ornix
