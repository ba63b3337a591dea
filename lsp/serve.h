// The language server over a pair of file descriptors: message frames read
// from one and written to the other, until the client says "exit" or goes
// away.
#pragma once

#include "driver/module.h"
#include "lsp/document_commands.h"
#include "lsp/server.h"

namespace ornix::lsp {

// Serves module's commands, reading input and writing protocol messages, and
// only those, to output; log takes whatever the client must not see.
// Returns the server's exit status.
int Serve(const driver::Module& module, const HostSettings& settings,
          driver::StyleResolver resolver, int input, int output, const Server::Logger& log);

}  // namespace ornix::lsp
