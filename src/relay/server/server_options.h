// The relay program's command line: every limit of relay/server/limits.h has an option, and
// ParseServerOptions checks each value's range, so a typo is refused at start, not at the
// first room.
#pragma once

#include <string>
#include <vector>

#include "relay/server/relay_server.h"

namespace relay {

enum class ParseOutcome { kRun, kHelp, kVersion, kError };

// `args` without the program's name. On kError, `error` names the option and what is wrong.
ParseOutcome ParseServerOptions(const std::vector<std::string>& args, ServerOptions& options,
                                std::string& error);
std::string ServerUsage();  // the --help text

}  // namespace relay
