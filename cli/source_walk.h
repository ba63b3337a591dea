// The walk of `ornix indent -r`.
#pragma once

#include <string>
#include <vector>

namespace ornix::cli {

// Appends the *.c and *.h files under dir to files, walking directories in
// name order; symbolic links are neither followed nor taken. A directory
// that cannot be read adds "cannot read 'DIR': CAUSE" to errors and the walk
// goes on. A path that one of excludes matches (cli/path_glob.h), taken
// relative to dir ('sub/a.c'), is left out; a directory so matched is not
// entered.
void WalkSources(const std::string& dir, std::vector<std::string>* files,
                 std::vector<std::string>* errors, const std::vector<std::string>& excludes = {});

}  // namespace ornix::cli
