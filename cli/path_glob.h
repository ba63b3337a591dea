// The patterns of `ornix indent --exclude`, matched against a path relative
// to the directory walked ('gen/*.c', 'third_party/**', '**/test_*.h').
#pragma once

#include <string>
#include <string_view>

namespace ornix::cli {

// What is wrong with glob, or empty when it is a pattern: an unclosed "["
// or a lone "\" at its end.
std::string GlobError(std::string_view glob);

// Whether glob matches all of path. "*" matches any run of characters but
// "/", "?" any one character but "/", "[abc]", "[a-z]" and "[!a-z]" (or
// "[^a-z]") one character of the class (never "/"), "**" any run of
// characters, "/" included, and "**/" also nothing at all (so 'a/**/b'
// matches 'a/b'); "\" takes the next character as it stands. A glob that
// GlobError rejects matches nothing.
bool GlobMatches(std::string_view glob, std::string_view path);

}  // namespace ornix::cli
