// The --exclude patterns: "*", "?" and classes stay within one path
// component, "**" crosses "/", and bad patterns are told apart.
#include "cli/path_glob.h"

#include <gtest/gtest.h>

namespace ornix::cli {
namespace {

struct GlobCase {
  const char* name;
  const char* glob;
  const char* path;
  bool matches;
};

const GlobCase GlobCases[] = {
    // Literal text matches only itself, and the whole path.
    {"literal", "a.c", "a.c", true},
    {"literal is whole", "a.c", "sub/a.c", false},
    {"literal prefix only", "a", "a.c", false},
    // "*" stays within one component.
    {"star in name", "*.c", "main.c", true},
    {"star empty", "*.c", ".c", true},
    {"star not across slash", "*.c", "sub/main.c", false},
    {"star in folder", "sub/*.c", "sub/main.c", true},
    {"star folder then name", "*/main.c", "sub/main.c", true},
    {"star folder one deep only", "*/main.c", "a/b/main.c", false},
    {"star alone is one component", "*", "sub/x", false},
    // "?" is one character, never "/".
    {"question one char", "a?.c", "ab.c", true},
    {"question not empty", "a?.c", "a.c", false},
    {"question not slash", "a?b", "a/b", false},
    // Classes.
    {"class member", "[ab].c", "b.c", true},
    {"class non-member", "[ab].c", "c.c", false},
    {"class range", "x[0-9].h", "x7.h", true},
    {"class negated bang", "[!a].c", "b.c", true},
    {"class negated caret", "[^a].c", "a.c", false},
    {"class bracket first", "[]x]", "]", true},
    {"class never slash", "a[/]b", "a/b", false},
    {"class negated never slash", "a[!x]b", "a/b", false},
    // "**" crosses "/", and "**/" may match no folder at all.
    {"double star deep", "gen/**", "gen/a/b/c.c", true},
    {"double star one", "gen/**", "gen/c.c", true},
    {"double star not the folder", "gen/**", "gen", false},
    {"double star slash top", "**/test.c", "test.c", true},
    {"double star slash deep", "**/test.c", "a/b/test.c", true},
    {"double star middle none", "a/**/b.c", "a/b.c", true},
    {"double star middle many", "a/**/b.c", "a/x/y/b.c", true},
    {"double star in name", "**.h", "inc/x.h", true},
    {"double star other name", "**/*.h", "inc/x.c", false},
    // "\" takes the next character as it stands.
    {"escaped star", "a\\*", "a*", true},
    {"escaped star literal", "a\\*", "ab", false},
    {"escaped question", "\\?", "x", false},
    // Many stars stay fast and right.
    {"many stars", "*a*a*a*a*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
};

TEST(GlobMatches, Table) {
  for (const GlobCase& c : GlobCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(GlobMatches(c.glob, c.path), c.matches) << c.glob << " against " << c.path;
  }
}

TEST(GlobError, TellsBadPatterns) {
  EXPECT_EQ(GlobError("src/*.c"), "");
  EXPECT_EQ(GlobError("[a-z]*"), "");
  EXPECT_EQ(GlobError("[]]"), "");
  EXPECT_EQ(GlobError("a["), "a '[' is not closed");
  EXPECT_EQ(GlobError("[abc"), "a '[' is not closed");
  EXPECT_EQ(GlobError("a\\"), "a lone '\\' ends it");
  EXPECT_FALSE(GlobMatches("a[", "a["));
}

}  // namespace
}  // namespace ornix::cli
