/*
 * Declares the style options on a parser, checks how they are combined and hands them to a
 * resolver. A subcommand calls AddStyleOptions before parsing, and the other two functions after
 * it, once flags is filled. Both of those report a problem by throwing a Failure.
 */
#include "cli/style_options.h"

#include "cli/failure.h"

namespace ornix::cli {

// The options are bound to the fields of flags, which are written during parsing, so flags must
// outlive the parse.
void AddStyleOptions(CLI::App& app, StyleFlags* flags, bool withAssumeFilename) {
  app.add_option("--style", flags->options.style,
                 "a preset (linux, kr, allman, llvm, whitesmiths) or a settings FILE.ini, "
                 "instead of any project file or the user profile");
  // An option that collects several values would otherwise go on taking the arguments after it: in
  // `--set KEY=VALUE f.c` it would swallow the file name. Now each --set takes one value.
  app.add_option("--set", flags->options.sets, "KEY=VALUE over everything else (repeatable)")
      ->allow_extra_args(false);
  if (withAssumeFilename)
    app.add_option("--assume-filename", flags->assumeFilename,
                   "for standard input: the name that finds the project file and heads a diff");
}

void PrepareResolver(const StyleFlags& flags, driver::StyleResolver* resolver) {
  std::string error;
  if (!resolver->SetOptions(flags.options, &error)) throw Failure(error);
}

void CheckAssumeFilename(const StyleFlags& flags, const std::string& subcommand,
                         const std::vector<std::string>& files) {
  if (flags.assumeFilename.empty()) return;
  if (files.size() != 1 || files[0] != "-")
    throw Failure(subcommand + ": --assume-filename goes with a single - (standard input)");
}

}  // namespace ornix::cli
