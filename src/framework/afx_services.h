// Free functions of the framework the game calls directly.
#pragma once

#include <cstdint>
#include <string>

// Modal message box with one OK button; the caption is the application title.
int AfxMessageBox(const std::string& text);
// Blocks the user-interface thread; input waits in the queue.
void Sleep(uint32_t ms);
// Ends the process at once with `status`, without orderly shutdown.
[[noreturn]] void AfxExitProcess(int status);
