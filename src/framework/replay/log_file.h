// Reading an event log from disk within the limits a replay needs: only a regular file is
// read, and only up to kMaxEventLogBytes, so a FIFO, a device or a runaway file is refused at
// once instead of blocking or filling the memory.
#pragma once

#include <cstddef>
#include <string>

inline constexpr std::size_t kMaxEventLogBytes = std::size_t{64} << 20;  // 64 MB

// Reads the whole file at `path` into `text`. Returns empty on success, else a message that
// names the whole path, quoted, and says what is wrong ("\"x\" is a directory, not a regular
// file").
std::string ReadEventLogFile(const std::string& path, std::string& text);
