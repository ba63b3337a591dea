#include "scan/cexp.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "tests/support/host_fixture.h"

namespace ornix {
namespace {

constexpr int64_t StepBudget = 200000;

class ScanCexpTest : public testing::HostFixture {};

struct CexpCase {
  const char* name;
  const char* text;  // '@' marks the cursor
  int16_t direction;
  int16_t result;
  const char* expected;
};

void PrintTo(const CexpCase& c, std::ostream* out) {
  *out << c.name;
}

// "nested groups forward" -> NestedGroupsForward.
std::string CaseName(const ::testing::TestParamInfo<CexpCase>& info) {
  std::string name;
  bool upper = true;
  for (const char* c = info.param.name; *c; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) {
      upper = true;
    } else {
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
      upper = false;
    }
  }
  return name;
}

class ScanCexpCases : public testing::HostFixture,
                      public ::testing::WithParamInterface<CexpCase> {};

TEST_P(ScanCexpCases, MovesOverOneCexp) {
  const CexpCase& c = GetParam();
  Load(c.text);
  editor.SetStepBudget(StepBudget);
  EXPECT_EQ(ScanCexp(c.direction), c.result);
  EXPECT_EQ(Marked(), c.expected);
  EXPECT_FALSE(editor.BudgetExhausted());
  EXPECT_EQ(editor.SavedDepth(), 0u);
  EXPECT_TRUE(editor.messages.empty());
}

// Groups, forward just after the close delimiter and backward onto the open
// one.
const CexpCase Groups[] = {
    {"nested groups forward", "f@(a, (b), c) x", 1, 1, "f(a, (b), c)@ x"},
    {"nested groups backward", "f(a, (b), c)@ x", -1, 1, "f@(a, (b), c) x"},
    {"only the first kind is counted", "@(a[0)", 1, 1, "(a[0)@"},
    {"other kinds are not seen", "\n@(a { b) }", 1, 1, "\n(a { b)@ }"},
    {"string holding a closer forward", "\n@(\")\") x", 1, 1, "\n(\")\")@ x"},
    {"string holding a closer backward", "\n(\")\")@ x", -1, 1, "\n@(\")\") x"},
    {"comment holding a closer forward", "@(a /* ) */ b)", 1, 1, "(a /* ) */ b)@"},
    {"comment holding a closer backward", "(a /* ) */ b)@", -1, 1, "@(a /* ) */ b)"},
    {"closer in a line comment backward", "h(a) //)@", -1, 1, "h@(a) //)"},
    // One line's brackets before and after its "//", and one line below.
    {"brackets before and after a line comment backward", "x = (a(b) //)(\n c)@", -1, 1,
     "x = @(a(b) //)(\n c)"},
    {"a line comment on each line backward", "(a // )\n (b) // (\n c)@", -1, 1,
     "@(a // )\n (b) // (\n c)"},
    // The nearest "//" before the ")" is the second and third "/", which
    // ends past the first "//" found on the line: the ")" counts.
    {"closer after three slashes backward", "h(a) ///)@", -1, 0, "h@(a) ///)"},
    // The line's first quote comes before its "//": the ")" counts.
    {"closer after a quote and a line comment backward", "x \"a\" //)@\n", -1, 0, "x @\"a\" //)\n"},
    {"braces over lines", "\n@{\n  a(b);\n  c[1];\n}\nx", 1, 1, "\n{\n  a(b);\n  c[1];\n}@\nx"},
    {"blanks and comments first", "x@ /* c */\n  (a)", 1, 1, "x /* c */\n  (a)@"},
    {"closer without opener skips its line", "\n@(a */ )\n b)", 1, 1, "\n(a */ )\n b)@"},
    // Refused or unfinished.
    {"closer forward is refused", "a@)", 1, 0, "a@)"},
    {"opener backward is refused", "x (@a", -1, 0, "x (@a"},
    {"punctuation step is undone on refusal", "a@;)", 1, 0, "a@;)"},
    {"unclosed group", "\n@(a (b)", 1, 0, "\n(a (b)@"},
    {"group with a string on the first line", "@(\"a\") x", 1, 0, "(\"a\"@) x"},
};
INSTANTIATE_TEST_SUITE_P(Groups, ScanCexpCases, ::testing::ValuesIn(Groups), CaseName);

const CexpCase Literals[] = {
    {"escaped quote forward", "\n@\"a\\\"b\" x", 1, 1, "\n\"a\\\"b\"@ x"},
    {"escaped quote backward", "\n\"a\\\"b\"@ x", -1, 1, "\n@\"a\\\"b\" x"},
    {"escaped backslash ends it", "\n@\"a\\\\\" x\"", 1, 1, "\n\"a\\\\\"@ x\""},
    {"character literal", "\nc = @'(';", 1, 1, "\nc = '('@;"},
    {"unclosed on its line ends after the newline", "\n@\"abc\nx", 1, 1, "\n\"abc\n@x"},
    {"unclosed to the buffer end", "\n@\"abc", 1, 1, "\n\"@abc"},
    {"string on the first line", "@\"a(\" x", 1, 1, "\"a(\"@ x"},
};
INSTANTIATE_TEST_SUITE_P(Literals, ScanCexpCases, ::testing::ValuesIn(Literals), CaseName);

const CexpCase Words[] = {
    {"word ends at a semicolon", "@foo.bar+1;", 1, 1, "foo.bar+1@;"},
    {"word backward", "x = y@", -1, 1, "x = @y"},
    {"one leading punctuation is stepped over", "@;;", 1, 1, ";@;"},
    {"word after punctuation", "a@, b)", 1, 1, "a, b@)"},
    {"word after blank lines", "\n@\n\n  abc d", 1, 1, "\n\n\n  abc@ d"},
    {"word with no end", "@abc", 1, 0, "@abc"},
    {"word at the buffer start backward", "abc@ d", -1, 0, "ab@c d"},
    {"line comment with text is a word backward", "// c\n@x", -1, 1, "// @c\nx"},
};
INSTANTIATE_TEST_SUITE_P(Words, ScanCexpCases, ::testing::ValuesIn(Words), CaseName);

// Only blanks and comments up to the buffer's edge: nothing to scan, and
// the cursor stays (scanning again would never get anywhere).
const CexpCase NoCode[] = {
    {"line break at the end", "x@\n", 1, 0, "x@\n"},
    {"end of the buffer", "x\n@", 1, 0, "x\n@"},
    {"comment to the end", "x @/* c */\n", 1, 0, "x @/* c */\n"},
    {"blanks behind", "  @x", -1, 0, "  @x"},
    {"comment behind", "/* c */ @x", -1, 0, "/* c */ @x"},
    {"line comment behind", "//\n@x", -1, 0, "//\n@x"},
    {"empty buffer", "@", 1, 0, "@"},
};
INSTANTIATE_TEST_SUITE_P(NoCode, ScanCexpCases, ::testing::ValuesIn(NoCode), CaseName);

// A separator with only blanks and comments after it: the scan steps over
// the separator and stops there, short of any comment.
const CexpCase LastSeparator[] = {
    {"separator then a line break", "f(x)@;\n", 1, 1, "f(x);@\n"},
    {"separator at the buffer end", "f(a)@;", 1, 1, "f(a);@"},
    {"separator then a comment", "x@; /* end */", 1, 1, "x;@ /* end */"},
    {"separator then a line comment and blank lines", "f(a@, // b\n\n", 1, 1, "f(a,@ // b\n\n"},
    {"question mark then blanks", "a @?  ", 1, 1, "a ?@  "},
};
INSTANTIATE_TEST_SUITE_P(LastSeparator, ScanCexpCases, ::testing::ValuesIn(LastSeparator),
                         CaseName);

TEST_F(ScanCexpTest, RepeatedForwardScansEndAtTheBufferEnd) {
  Load("\n@int f (int a) { return g (a, \"}\"); } /* end */\n");
  editor.SetStepBudget(StepBudget);
  int scans = 0;
  while (scans < 100 && ScanCexp(1)) ++scans;
  EXPECT_EQ(scans, 4);  // int, f, (int a), {...}; then only a comment
  EXPECT_EQ(Marked(), "\nint f (int a) { return g (a, \"}\"); }@ /* end */\n");
  EXPECT_FALSE(editor.BudgetExhausted());
  EXPECT_EQ(editor.SavedDepth(), 0u);
}

}  // namespace
}  // namespace ornix
