// Which settings apply to a file. In order of precedence:
//   1. --set KEY=VALUE, each over everything below (a later one wins);
//   2. --style NAME (a preset) or --style FILE (read as a project file),
//      instead of anything below;
//   3. the nearest .ornix.ini in the file's directory or any above it, from
//      the file's absolute path (symbolic links are not resolved) up to "/";
//      it decides every value (what it leaves out comes from its Style= or
//      the library defaults, never from the user profile);
//   4. the user profile, read leniently as the module reads it, UseTabs
//      included.
// Covered by tests/driver/style_resolver_test.cc.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "driver/project_file.h"
#include "driver/style.h"

namespace ornix::driver {

// What the command line says about the style.
struct StyleOptions {
  std::string style;              // --style NAME or FILE; empty when not given
  std::vector<std::string> sets;  // each --set KEY=VALUE, in order
};

// The settings for one file and where they came from: a project file's path,
// "preset NAME" or "the user profile PATH", then " with --set K=V ..." when
// overrides apply.
struct ResolvedStyle {
  Style values;
  std::string origin;
};

// The user profile a host reads when no project file applies: ornix.INI in
// the platform's profile directory.
std::string UserProfilePath();

// A --style value names a file when it holds a "/" or ends in ".ini";
// anything else names a preset.
bool StyleNamesFile(const std::string& value);

class StyleResolver {
 public:
  explicit StyleResolver(std::string profilePath = UserProfilePath());

  // Checks every --set and the --style value (reading a --style file now).
  // false with *error set ("--set 'Foo=1': unknown key 'Foo'") otherwise.
  bool SetOptions(const StyleOptions& options, std::string* error);

  // The settings for the file at path, or for files in the directory path
  // when isDirectory; path is relative to the current directory (as it was
  // when first asked after construction or Forget) and need not exist. Project files are read once
  // and remembered. false with *error set
  // ("PATH:LINE: ...") when the project file that applies is faulty.
  bool Resolve(const std::string& path, bool isDirectory, ResolvedStyle* resolved,
               std::string* error);

  // The settings for a source file named on the command line: "-" is
  // standard input, looked up as assumeFilename when that is given and from
  // the current directory when it is not.
  bool ResolveSource(const std::string& file, const std::string& assumeFilename,
                     ResolvedStyle* resolved, std::string* error);

  // A text that changes whenever what Resolve would read for path changes:
  // a project file on the way up appears, goes, or changes (modification
  // time, size, inode), or so does the user profile when no project file
  // applies.
  std::string Stamp(const std::string& path, bool isDirectory) const;

  // Forgets every file read, so that the next Resolve reads them again.
  void Forget();

 private:
  struct Read {
    bool ok;
    Style values;
    std::string error;
  };
  // The project file for the directory dir (absolute), or "" when none.
  bool ProjectFileFor(const std::string& dir, std::string* project, std::string* error);
  const Read& ReadOnce(const std::string& projectPath);
  // The current directory, asked once: a run resolves many files from it.
  const std::string& CurrentDirectory() const;
  // The absolute directory the lookup for path starts in. A run names many
  // files of one folder after another, so the last file's is remembered.
  std::string LookupStart(const std::string& path, bool isDirectory);
  void ApplyOverrides(ResolvedStyle* resolved) const;

  std::string profilePath_;
  bool haveStyle_ = false;  // --style given
  Style styleValues_{};
  std::string styleOrigin_;
  std::vector<SettingOverride> overrides_;
  std::string overridesText_;
  std::map<std::string, std::string> projectForDir_;
  std::map<std::string, Read> reads_;
  bool profileRead_ = false;
  Style profileValues_{};
  mutable bool cwdKnown_ = false;
  mutable std::string cwd_;
  bool lastStartKnown_ = false;
  std::string lastFolder_;  // the last file's path up to its name
  std::string lastStart_;   // and where its lookup started
};

}  // namespace ornix::driver
