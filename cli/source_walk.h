// The walk of `ornix indent -r`.
#pragma once

#include <string>
#include <vector>

namespace ornix::cli {

// Appends the *.c and *.h files under dir to files, walking directories in
// name order; symbolic links are neither followed nor taken. A directory
// that cannot be read adds "cannot read 'DIR': CAUSE" to errors and the walk
// goes on.
void WalkSources(const std::string& dir, std::vector<std::string>* files,
                 std::vector<std::string>* errors);

}  // namespace ornix::cli
