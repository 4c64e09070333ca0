// Writing a whole file so that it is either all there or not at all: the bytes go to a
// temporary file beside the target, which is renamed over it only once everything is on disk.
// A full disk or a killed program therefore never leaves a partial picture under the name the
// user asked for, and the file that was there stays until the new one is complete.
#pragma once

#include <cstdio>
#include <functional>
#include <string>

// Calls `write` with the temporary file open for writing; it returns false when it failed
// (with errno set, as the C library does). Returns empty on success, else the reason
// (strerror of the failing call), and then no file is left behind.
std::string ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write);
