/*
 * Checks the three ways a style setting is read: from the text of a project file, from a file on
 * disk, and from a single --set option. Accepted input is compared by the resulting values,
 * rejected input by the exact message. Messages about the text start with the file and line, those
 * about an option with the option quoted, so a change of wording or line counting fails here.
 */
#include "driver/project_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "driver/presets.h"
#include "tests/support/temp_dir.h"

namespace ornix::driver {
namespace {

// The style is taken by value, so the preset or defaults passed in stay as they are. The result of
// FindStyleKey is used directly as an index, so the names given must be real keys.
Style With(Style style, std::initializer_list<std::pair<const char*, int16_t>> values) {
  for (const auto& [name, value] : values) style[FindStyleKey(name)] = value;
  return style;
}

TEST(ParseProjectText, ReadsTheGrammar) {
  struct Case {
    const char* name;
    const char* text;
    Style expected;
  };
  const Style linux = FindPreset("linux")->values;
  // The preset is the base wherever its line stands: CaseOffset=0 wins although "Style=Linux"
  // comes after it. Lines outside the section are not checked either, so IndentLevel=99, which
  // would be out of range inside it, passes and changes nothing.
  const std::vector<Case> cases = {
      {"empty: the library defaults", "", LibraryDefaults()},
      {"keys over the defaults", "[ORNIX_INDENTER]\nIndentLevel=2\nUseTabs=0\n",
       With(LibraryDefaults(), {{"IndentLevel", 2}, {"UseTabs", 0}})},
      {"a preset with a key over it, in either order",
       "[ORNIX_INDENTER]\nCaseOffset=0\nStyle=Linux\n", With(linux, {{"CaseOffset", 0}})},
      {"comments, blanks, any letter case, CRLF",
       "; team style\r\n# more\r\n[ornix_indenter]\r\n  indentlevel = -0 \r\n\r\n",
       With(LibraryDefaults(), {{"IndentLevel", 0}})},
      {"other sections are ignored, whatever they hold",
       "[other]\nFoo=bar\nnot a key\n[ORNIX_INDENTER]\nLabelOffset=-64\n",
       With(LibraryDefaults(), {{"LabelOffset", -64}})},
      {"lines before any section are ignored", "IndentLevel=99\n", LibraryDefaults()},
      {"a byte order mark before the section", "\xEF\xBB\xBF[ORNIX_INDENTER]\nIndentLevel=2\n",
       With(LibraryDefaults(), {{"IndentLevel", 2}})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Not filled from LibraryDefaults, so that for the empty text the defaults have to come from
    // the parser.
    Style style{};
    std::string error;
    ASSERT_TRUE(ParseProjectText(c.text, "p.ini", &style, &error)) << error;
    EXPECT_EQ(style, c.expected);
  }
}

TEST(ParseProjectText, RejectsWithFileAndLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"[ORNIX_INDENTER]\nFoo=1\n", "p.ini:2: unknown key 'Foo'"},
      {"[ORNIX_INDENTER]\nIndentLevel=65\n", "p.ini:2: IndentLevel must be 0 to 64"},
      {"[ORNIX_INDENTER]\nIndentLevel=-1\n", "p.ini:2: IndentLevel must be 0 to 64"},
      {"[ORNIX_INDENTER]\nBraceOffset=99999\n", "p.ini:2: BraceOffset must be -64 to 64"},
      {"[ORNIX_INDENTER]\nBraceOffset=-99999999999999999999\n",
       "p.ini:2: BraceOffset must be -64 to 64"},
      {"[ORNIX_INDENTER]\nTabSize=65\n", "p.ini:2: TabSize must be 0 to 64"},
      {"[ORNIX_INDENTER]\nUseTabs=2\n", "p.ini:2: UseTabs must be 0 to 1"},
      {"[ORNIX_INDENTER]\nLineCommentAlign=5\n", "p.ini:2: LineCommentAlign must be 0 to 1"},
      {"[ORNIX_INDENTER]\nIndentLevel=4x\n",
       "p.ini:2: IndentLevel must be a whole number, not '4x'"},
      {"[ORNIX_INDENTER]\nIndentLevel=\n", "p.ini:2: IndentLevel must be a whole number, not ''"},
      {"[ORNIX_INDENTER]\nIndentLevel=+4\n",
       "p.ini:2: IndentLevel must be a whole number, not '+4'"},
      {"[ORNIX_INDENTER]\nIndentLevel=4 4\n",
       "p.ini:2: IndentLevel must be a whole number, not '4 4'"},
      {"[ORNIX_INDENTER]\nIndentLevel=2\n; x\nindentlevel=3\n", "p.ini:4: IndentLevel given twice"},
      {"[ORNIX_INDENTER]\nStyle=kr\nStyle=kr\n", "p.ini:3: Style given twice (first on line 2)"},
      {"[ORNIX_INDENTER]\nStyle=gnu\n",
       "p.ini:2: unknown style 'gnu' (presets: linux, kr, allman, llvm, whitesmiths)"},
      {"[ORNIX_INDENTER]\nIndentLevel\n", "p.ini:2: expected KEY=VALUE"},
      {"[ORNIX_INDENTER\n", "p.ini:1: a section line must end with ']'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Style style{};
    std::string error;
    EXPECT_FALSE(ParseProjectText(c.text, "p.ini", &style, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ReadProjectFile, RejectsWhatIsNoTextFile) {
  testing::TempDir dir;
  mkdir(dir.File("adir").c_str(), 0755);
  // A plain open of a FIFO for reading waits until a writer comes, and there is none here, so the
  // file's type has to be noticed without such a wait.
  mkfifo(dir.File("fifo").c_str(), 0644);
  // The length is given because a string built from the bare literal would end at the NUL. The 32
  // bytes are 17 for the section line and 15 for the next, which holds the NUL, hence the ":2:"
  // expected below.
  testing::WriteFileText(dir.File("nul.ini"),
                         std::string("[ORNIX_INDENTER]\nIndent\0Level=2\n", 32));
  struct Case {
    std::string path;
    std::string error;
  };
  const std::vector<Case> cases = {
      {dir.File("adir"), "cannot read '" + dir.File("adir") + "': Is a directory"},
      {dir.File("fifo"), "cannot read '" + dir.File("fifo") + "': not a regular file"},
      {dir.File("nul.ini"), dir.File("nul.ini") + ":2: not a text file (a NUL byte)"},
      {dir.File("none"), "cannot read '" + dir.File("none") + "': No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Style style{};
    std::string error;
    EXPECT_FALSE(ReadProjectFile(c.path, &style, &error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(ParseSetOption, NamesTheOption) {
  struct Case {
    const char* text;
    const char* error;  // nullptr when accepted
    // The key is an index into Style. Both it and the value are compared only for accepted
    // options; rejected rows just hold zeros.
    int key;
    int16_t value;
  };
  const std::vector<Case> cases = {
      {"indentlevel=2", nullptr, 2, 2},
      {"UseTabs=0", nullptr, UseTabsIndex, 0},
      {"CaseOffset= -4 ", nullptr, 7, -4},
      {"Foo=1", "--set 'Foo=1': unknown key 'Foo'", 0, 0},
      {"Style=linux", "--set 'Style=linux': unknown key 'Style'", 0, 0},
      {"IndentLevel", "--set 'IndentLevel': expected KEY=VALUE", 0, 0},
      {"IndentLevel=100", "--set 'IndentLevel=100': IndentLevel must be 0 to 64", 0, 0},
      {"TabSize=x", "--set 'TabSize=x': TabSize must be a whole number, not 'x'", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects key -1, so a parser that reports success without setting the key fails.
    SettingOverride setting{-1, 0};
    std::string error;
    EXPECT_EQ(ParseSetOption(c.text, &setting, &error), c.error == nullptr);
    if (c.error != nullptr) {
      EXPECT_EQ(error, c.error);
    } else {
      EXPECT_EQ(setting.key, c.key);
      EXPECT_EQ(setting.value, c.value);
    }
  }
}

}  // namespace
}  // namespace ornix::driver
