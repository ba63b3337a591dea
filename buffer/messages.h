// Every text the library shows its user, through HostShowMessage (the
// formats go through ShowFormattedMessage) or HostShowError.
#pragma once

namespace ornix {

// The depth at which a parse ran out of bracket stack.
constexpr const char* NestingTooDeepFormat = "Nesting too deep: %d:";
// The open delimiter that a mismatched closer should have closed.
constexpr const char* LookingForFormat = "Looking for %c";
constexpr const char* NoContainingCexpMessage = "No containing cexp";
constexpr const char* SyntaxErrorMessage = "Syntax error";

}  // namespace ornix
