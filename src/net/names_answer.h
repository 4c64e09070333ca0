// Answering the names dialog of a network match without opening it: with --name on a player's
// side, always on a spectator's. The window stays drawn and its close box works while the names
// are awaited.
#pragma once

#include <functional>
#include <string>

#include "framework/host.h"

namespace net {

// Runs `done` (which takes what the network brought) until it says the names are there, with
// the window kept drawn between two calls, each wait on it as long as `dueMs` says the network
// can wait (rest_wait.h). False when the window was closed meanwhile.
bool AwaitNames(IHost& host, IHostEvents* events, const std::function<bool()>& done,
                const std::function<uint32_t()>& dueMs);

// Fills the dialog with both players' names, the computer playing neither side, and ends it.
void FillNames(IDialogModel& dialog, const std::string& left, const std::string& right);

}  // namespace net
