/*
 * Checks which style applies to a file and what the resolver names as its origin. A --style choice
 * comes first, then the nearest .ornix.ini on the way up from the file's folder, then the user
 * profile, and --set values go on top of whichever was found. Options are set before resolving,
 * and faults in what applies are reported instead of falling back to the next source. The tests
 * work on real files below a temporary directory, which is also the current directory, so relative
 * paths start there. The last test covers stamps and the resolver's memory of files it has read.
 */
#include "driver/style_resolver.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "driver/presets.h"
#include "tests/support/temp_dir.h"

namespace ornix::driver {
namespace {

// Works on a copy, so a preset or another expected style passed in stays as it was. Values are
// applied in order, and the names must be ones FindStyleKey knows, as its result is used as an
// index unchecked.
Style With(Style style, std::initializer_list<std::pair<const char*, int16_t>> values) {
  for (const auto& [name, value] : values) style[FindStyleKey(name)] = value;
  return style;
}

// Runs in a tree of its own, the current directory inside it:
//   root/.ornix.ini       IndentLevel=2
//   root/sub/.ornix.ini   Style=kr, CaseOffset=0
//   root/sub/deep/        (no file of its own)
//   root/link -> sub
//   none/                 (nothing above it but the temporary directory)
//   none/deep -> ../root/sub/deep  (links are not resolved: nothing applies)
// and a user profile with IndentLevel=3 and UseTabs=0.
class StyleResolverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Parents stand before their children in the list, because mkdir makes only the last part of a
    // path.
    for (const char* dir : {"root", "root/sub", "root/sub/deep", "none"})
      ASSERT_EQ(mkdir(tree.File(dir).c_str(), 0755), 0);
    // A relative link target counts from the folder holding the link, so this one leads to
    // root/sub.
    ASSERT_EQ(symlink("sub", tree.File("root/link").c_str()), 0);
    ASSERT_EQ(symlink("../root/sub/deep", tree.File("none/deep").c_str()), 0);
    testing::WriteFileText(tree.File("root/.ornix.ini"), "[ORNIX_INDENTER]\nIndentLevel=2\n");
    testing::WriteFileText(tree.File("root/sub/.ornix.ini"),
                           "[ORNIX_INDENTER]\nStyle=kr\nCaseOffset=0\n");
    // The lookup goes by the name .ornix.ini and passes this file by; only --style reaches it.
    testing::WriteFileText(tree.File("llvm.ini"), "[ORNIX_INDENTER]\nStyle=llvm\n");
    // The junk value is there to be skipped: the profile style expected below keeps the library's
    // TabSize, and resolving reports no error. A project file is treated more strictly, as the
    // test of faults shows.
    testing::WriteFileText(tree.File("profile.ini"),
                           "[ORNIX_INDENTER]\nIndentLevel=3\nUseTabs=0\nTabSize=junk\n");
    // The old directory has to be remembered before chdir, since TearDown returns to it.
    char cwd[PATH_MAX];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    oldCwd = cwd;
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
  }
  // Runs before the fixture's members are destroyed, so the process has left the tree by the time
  // the TempDir goes.
  void TearDown() override { ASSERT_EQ(chdir(oldCwd.c_str()), 0); }

  testing::TempDir tree;
  std::string oldCwd;
};

TEST_F(StyleResolverTest, FindsWhatApplies) {
  // Nothing may stand above the temporary directory for the "none" rows.
  ASSERT_NE(access((tree.path() + "/../.ornix.ini").c_str(), F_OK), 0);
  // The nearest file decides alone: Style=kr gives the base, CaseOffset goes over it, and
  // IndentLevel=2 from the folder above is not merged in.
  const Style kr0 = With(FindPreset("kr")->values, {{"CaseOffset", 0}});
  const Style profile = With(LibraryDefaults(), {{"IndentLevel", 3}, {"UseTabs", 0}});
  struct Case {
    const char* name;
    std::string style;
    std::vector<std::string> sets;
    std::string file;  // "-" for standard input
    std::string assumeFilename;
    std::string cwd;  // relative to the tree; "" for the tree itself
    Style expected;
    std::string origin;
  };
  // A project file is named by its full path even when the source was given by a relative one. A
  // file named by --style keeps the spelling it was given, as in ./llvm.ini.
  const std::string root = tree.File("root/.ornix.ini"), sub = tree.File("root/sub/.ornix.ini");
  const std::string user = "the user profile " + tree.File("profile.ini");
  // Names of keys and presets match in any case and are reported in their own spelling, so
  // indentlevel=6 shows up as IndentLevel=6 and LINUX as linux. Repeated --set values are all
  // listed in the origin, but the last one wins, here 7. For an assumed file only the path counts:
  // from root, ../none/no/such/x.c climbs through folders that do not exist up to the tree and
  // ends at the user profile.
  const std::vector<Case> cases = {
      {"the file's own directory",
       "",
       {},
       "root/a.c",
       "",
       "",
       With(LibraryDefaults(), {{"IndentLevel", 2}}),
       root},
      {"the nearer of nested files, preset and key", "", {}, "root/sub/deep/a.c", "", "", kr0, sub},
      {"an absolute path", "", {}, tree.File("root/sub/a.c"), "", "", kr0, sub},
      {"a relative path from below",
       "",
       {},
       "../a.c",
       "",
       "root/sub",
       With(LibraryDefaults(), {{"IndentLevel", 2}}),
       root},
      {"through a link, the file beyond it",
       "",
       {},
       "root/link/a.c",
       "",
       "",
       kr0,
       tree.File("root/link/.ornix.ini")},
      {"through a link, the climb starts at the link",
       "",
       {},
       "none/deep/a.c",
       "",
       "",
       profile,
       user},
      {"a dot-dot is taken as written",
       "",
       {},
       "root/link/../a.c",
       "",
       "",
       With(LibraryDefaults(), {{"IndentLevel", 2}}),
       root},
      {"no project file: the user profile", "", {}, "none/a.c", "", "", profile, user},
      {"--style over a project file",
       "llvm",
       {},
       "root/sub/a.c",
       "",
       "",
       FindPreset("llvm")->values,
       "preset llvm"},
      {"--style names a file",
       "./llvm.ini",
       {},
       "root/sub/a.c",
       "",
       "",
       FindPreset("llvm")->values,
       "./llvm.ini"},
      {"--set over a project file",
       "",
       {"indentlevel=6", "IndentLevel=7", "UseTabs=1"},
       "root/sub/a.c",
       "",
       "",
       With(kr0, {{"IndentLevel", 7}, {"UseTabs", 1}}),
       sub + " with --set IndentLevel=6 IndentLevel=7 UseTabs=1"},
      {"--set over --style",
       "LINUX",
       {"TabSize=4"},
       "none/a.c",
       "",
       "",
       With(FindPreset("linux")->values, {{"TabSize", 4}}),
       "preset linux with --set TabSize=4"},
      {"--set over the user profile",
       "",
       {"UseTabs=1"},
       "none/a.c",
       "",
       "",
       With(profile, {{"UseTabs", 1}}),
       user + " with --set UseTabs=1"},
      {"standard input looks up from the current directory",
       "",
       {},
       "-",
       "",
       "root/sub/deep",
       kr0,
       sub},
      {"standard input as the assumed file", "", {}, "-", "../root/sub/x.c", "none", kr0, sub},
      {"an assumed file need not exist anywhere",
       "",
       {},
       "-",
       "../none/no/such/x.c",
       "root",
       profile,
       user},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comes before the resolver is built and asked, because relative files, assumed names and
    // standard input are all looked up from the current directory.
    ASSERT_EQ(chdir(tree.File(c.cwd).c_str()), 0);
    StyleResolver resolver(tree.File("profile.ini"));
    std::string error;
    ASSERT_TRUE(resolver.SetOptions({c.style, c.sets}, &error)) << error;
    ResolvedStyle resolved;
    ASSERT_TRUE(resolver.ResolveSource(c.file, c.assumeFilename, &resolved, &error)) << error;
    EXPECT_EQ(resolved.values, c.expected);
    EXPECT_EQ(resolved.origin, c.origin);
    ASSERT_EQ(chdir(tree.path().c_str()), 0);
  }
}

// One resolver asked about file after file answers each as a fresh one
// does, whatever the one before it was: a name of "." or ".." moves the
// lookup's start, the same folder text does not.
TEST_F(StyleResolverTest, FileAfterFileAnswersAsAFreshResolver) {
  // root/sub/a.c returns after "..", after "." and after the bare folder, so a starting point
  // wrongly kept from one of those would show in its answer.
  const char* paths[] = {"root/sub/a.c",
                         "root/sub/b.c",
                         "root/sub/..",
                         "root/sub/a.c",
                         "root/sub/.",
                         "root/sub/",
                         "root/sub/a.c",
                         "root/x.c",
                         "root/sub/deep/../c.c",
                         "root/sub/deep/x.c",
                         "root/link/x.c",
                         "none/deep/x.c",
                         "x.c",
                         "/x.c"};
  // Lives through the whole list, so whatever it keeps from one path is in play for the next. The
  // resolver built inside the loop has nothing to remember and serves as the expected answer.
  StyleResolver shared(tree.File("profile.ini"));
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    StyleResolver fresh(tree.File("profile.ini"));
    ResolvedStyle sharedResolved, freshResolved;
    std::string error;
    ASSERT_TRUE(shared.Resolve(path, false, &sharedResolved, &error)) << error;
    ASSERT_TRUE(fresh.Resolve(path, false, &freshResolved, &error)) << error;
    EXPECT_EQ(sharedResolved.origin, freshResolved.origin);
    EXPECT_EQ(sharedResolved.values, freshResolved.values);
  }
}

TEST_F(StyleResolverTest, ReportsFaultsOfWhatApplies) {
  mkdir(tree.File("bad").c_str(), 0755);
  mkdir(tree.File("bad/sub").c_str(), 0755);
  testing::WriteFileText(tree.File("bad/.ornix.ini"), "[ORNIX_INDENTER]\nIndentLevel=99\n");
  mkdir(tree.File("bad/sub/.ornix.ini").c_str(), 0755);  // a directory is no project file
  mkdir(tree.File("dangling").c_str(), 0755);
  // The link exists but its target does not. Were it passed over, the climb would end at the user
  // profile and succeed without a word.
  symlink("gone.ini", tree.File("dangling/.ornix.ini").c_str());
  struct Case {
    const char* name;
    std::string style;
    std::vector<std::string> sets;
    std::string file;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a faulty project file",
       "",
       {},
       "bad/a.c",
       tree.File("bad/.ornix.ini") + ":2: IndentLevel must be 0 to 64"},
      {"a directory of that name is not skipped",
       "",
       {},
       "bad/sub/a.c",
       "cannot read '" + tree.File("bad/sub/.ornix.ini") + "': Is a directory"},
      {"a dangling link is not skipped",
       "",
       {},
       "dangling/a.c",
       "cannot read '" + tree.File("dangling/.ornix.ini") + "': No such file or directory"},
      {"an unknown preset",
       "x",
       {},
       "root/a.c",
       "--style 'x': no preset or readable file of that name (presets: linux, kr, allman, llvm, "
       "whitesmiths)"},
      {"a missing style file",
       "nothing.ini",
       {},
       "root/a.c",
       "--style 'nothing.ini': no preset or readable file of that name (presets: linux, kr, "
       "allman, llvm, whitesmiths)"},
      {"a faulty style file",
       "bad/.ornix.ini",
       {},
       "root/a.c",
       "bad/.ornix.ini:2: IndentLevel must be 0 to 64"},
      {"a faulty --set", "", {"Foo=1"}, "root/a.c", "--set 'Foo=1': unknown key 'Foo'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StyleResolver resolver(tree.File("profile.ini"));
    std::string error;
    ResolvedStyle resolved;
    // A fault may come from setting the options or from resolving. The && stops at the first
    // failure, so error holds the message of the step that failed.
    bool ok = resolver.SetOptions({c.style, c.sets}, &error) &&
              resolver.Resolve(c.file, false, &resolved, &error);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, c.error);
  }
}

TEST_F(StyleResolverTest, StampChangesWithTheFilesThatDecide) {
  StyleResolver resolver(tree.File("profile.ini"));
  const std::string file = "root/sub/deep/a.c";
  std::string before = resolver.Stamp(file, false);
  // With no file changed in between, asking again must give the same stamp, or the differences
  // below would mean nothing.
  EXPECT_EQ(resolver.Stamp(file, false), before);
  testing::WriteFileText(tree.File("root/sub/.ornix.ini"), "[ORNIX_INDENTER]\nStyle=linux\n");
  std::string rewritten = resolver.Stamp(file, false);
  EXPECT_NE(rewritten, before);
  // A section without keys is enough to take over, since being nearer is what counts.
  testing::WriteFileText(tree.File("root/sub/deep/.ornix.ini"), "[ORNIX_INDENTER]\n");
  EXPECT_NE(resolver.Stamp(file, false), rewritten);  // a nearer one appears

  // Without a project file the user profile decides, and is watched.
  std::string none = resolver.Stamp("none/a.c", false);
  // The same resolver is asked again without Forget, so a stamp has to notice the change on disk
  // by itself.
  testing::WriteFileText(tree.File("profile.ini"), "[ORNIX_INDENTER]\nIndentLevel=5\n");
  EXPECT_NE(resolver.Stamp("none/a.c", false), none);
  // And what was read is read again only after Forget.
  ResolvedStyle resolved;
  std::string error;
  ASSERT_TRUE(resolver.Resolve(file, false, &resolved, &error)) << error;
  // The nearest file sets no keys, so the library's defaults come out, neither the linux preset
  // one folder up nor the profile's IndentLevel=5.
  EXPECT_EQ(resolved.values, LibraryDefaults());
  testing::WriteFileText(tree.File("root/sub/deep/.ornix.ini"),
                         "[ORNIX_INDENTER]\nIndentLevel=1\n");
  // The file now says IndentLevel=1, but the resolver still answers from its first reading.
  ASSERT_TRUE(resolver.Resolve(file, false, &resolved, &error));
  EXPECT_EQ(resolved.values, LibraryDefaults());
  // A caller that sees a stamp change has to call this before resolving again, or it gets the
  // style read earlier.
  resolver.Forget();
  ASSERT_TRUE(resolver.Resolve(file, false, &resolved, &error));
  EXPECT_EQ(resolved.values, With(LibraryDefaults(), {{"IndentLevel", 1}}));
}

}  // namespace
}  // namespace ornix::driver
