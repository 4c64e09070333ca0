/*
 * Turns a seat into six lines of text and back, and keeps that text in a small file. FormatSeat
 * and ParseSeat must agree on the order of the lines, because the parser takes them by position.
 * Reading checks the file's kind, size and age before its text is parsed; writing fills a sibling
 * file and renames it over the record. The functions share no state.
 */
#include "net/seat_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <vector>

namespace net {
namespace {

constexpr const char* kMagic = "branodol-seat 1";

const char* RoleName(relay::Member as) {
  switch (as) {
    case relay::Member::kHost:
      return "host";
    case relay::Member::kGuest:
      return "guest";
    case relay::Member::kSpectator:
      break;
  }
  return "spectator";
}

// Pads with zeros to 16 digits because ParseHex accepts no other length: 255 becomes
// 00000000000000ff.
std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Accepts just what Hex writes, so upper-case digits are refused. Sixteen digits of four bits fill
// the 64 bits exactly and the shift loses nothing. After a bad digit `v` holds a partial value, to
// be used only on true.
bool ParseHex(const std::string& text, uint64_t& v) {
  if (text.size() != 16) return false;
  v = 0;
  for (char c : text) {
    const int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    if (d < 0) return false;
    v = v << 4 | static_cast<uint64_t>(d);
  }
  return true;
}

// Reads errno, so call it straight after the failed call, before another one can replace the
// value.
std::string Error(const std::string& what) {
  return what + ": " + std::strerror(errno);
}

// Makes `dir` and its missing parents, owner only.
bool MakeDirs(const std::string& dir, std::string& why) {
  // The search starts at 1 to step over a leading slash: "/a/b" makes "/a", then "/a/b" once no
  // slash is left. A folder that exists is accepted and keeps its mode.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    const std::string part = dir.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
      why = Error("cannot make " + part);
      return false;
    }
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::string FormatSeat(const Seat& seat) {
  return std::string(kMagic) + "\nrelay " + seat.relay + "\nrole " + RoleName(seat.as) + "\nroom " +
         seat.code.Canonical() + "\ntoken " + Hex(seat.token) + "\ninstance " + Hex(seat.instance) +
         "\n";
}

std::optional<Seat> ParseSeat(const std::string& text, std::string& why) {
  if (text.size() > kMaxSeatBytes) {
    why = "larger than a seat record";
    return std::nullopt;
  }
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kMagic) {
    why = "not a seat record";
    return std::nullopt;
  }
  Seat seat;
  const char* keys[] = {"relay", "role", "room", "token", "instance"};
  for (const char* key : keys) {
    const std::string head = std::string(key) + " ";
    // rfind from position 0 is a prefix test; a line with a key but no value is refused too.
    if (!std::getline(in, line) || line.rfind(head, 0) != 0 || line.size() == head.size()) {
      why = std::string("no ") + key + " line";
      return std::nullopt;
    }
    const std::string value = line.substr(head.size());
    bool ok = true;
    if (head == "relay ") {
      seat.relay = value;
    } else if (head == "role ") {
      // A spectator is refused here, although RoleName has a word for it.
      ok = value == "host" || value == "guest";
      seat.as = value == "host" ? relay::Member::kHost : relay::Member::kGuest;
    } else if (head == "room ") {
      const std::optional<relay::RoomCode> code = relay::RoomCode::Parse(value);
      ok = code.has_value();
      if (ok) seat.code = *code;
    } else {
      ok = ParseHex(value, head == "token " ? seat.token : seat.instance);
    }
    if (!ok) {
      why = std::string("a malformed ") + key + " line";
      return std::nullopt;
    }
  }
  // The newline that ends the last line does not count as another line, but a blank line after it
  // does.
  if (std::getline(in, line)) {
    why = "more lines than a seat record";
    return std::nullopt;
  }
  return seat;
}

std::string SeatPath(const std::function<const char*(const char*)>& env, relay::Member as) {
  std::string dir;
  // A relative or empty variable is passed over, so the path does not depend on the working
  // directory.
  if (const char* state = env("XDG_STATE_HOME"); state && state[0] == '/') {
    dir = state;
  } else if (const char* home = env("HOME"); home && home[0] == '/') {
    dir = std::string(home) + "/.local/state";
  } else {
    return {};
  }
  return dir + "/branodol/" + RoleName(as) + ".seat";
}

std::optional<Seat> ReadSeat(const std::string& path, uint64_t maxAgeMs, std::string& why) {
  why.clear();
  // O_NOFOLLOW refuses a symbolic link at the path, and O_NONBLOCK keeps the open from hanging on
  // a pipe, which fstat can only recognise afterwards.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) why = Error("cannot read it");
    return std::nullopt;
  }
  struct stat st {};
  std::string text;
  if (::fstat(fd, &st) != 0) {
    why = Error("cannot read it");
  } else if (!S_ISREG(st.st_mode)) {
    why = "not a regular file";
  } else if (st.st_size > static_cast<off_t>(kMaxSeatBytes)) {
    why = "larger than a seat record";
  } else {
    // One byte over the limit, so a file that grew after fstat still fails ParseSeat's size test
    // instead of being cut short unnoticed.
    std::vector<char> buffer(kMaxSeatBytes + 1);
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0) why = Error("cannot read it");
    if (n > 0) text.assign(buffer.data(), static_cast<size_t>(n));
  }
  ::close(fd);
  if (!why.empty()) return std::nullopt;
  using namespace std::chrono;
  const auto written = system_clock::time_point(seconds(st.st_mtim.tv_sec)) +
                       duration_cast<system_clock::duration>(nanoseconds(st.st_mtim.tv_nsec));
  const auto age = duration_cast<milliseconds>(system_clock::now() - written).count();
  // A clock set back makes a record from the future: no telling how old it is.
  if (age < -5000 || age >= static_cast<long long>(maxAgeMs)) {
    why = "older than the relay keeps a place";
    return std::nullopt;
  }
  return ParseSeat(text, why);
}

// `why` must be empty on entry, since both the rename and the result depend on it. On failure an
// earlier record at `path` stays as it was.
bool WriteSeat(const std::string& path, const Seat& seat, std::string& why) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos || !MakeDirs(path.substr(0, slash), why)) return false;
  const std::string temporary = path + ".new";
  const int fd =
      ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    why = Error("cannot write " + temporary);
    return false;
  }
  const std::string text = FormatSeat(seat);
  // The mode given to open applies only to a file it creates, so fchmod also covers a temporary
  // file left from before. A short write counts as a failure.
  const bool written = ::fchmod(fd, 0600) == 0 &&
                       ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  if (!written) why = Error("cannot write " + temporary);
  // Closing can report a late write error; an earlier reason is kept.
  if (::close(fd) != 0 && written) why = Error("cannot write " + temporary);
  // The rename replaces the record in one step, so a reader finds the old one or the new one
  // whole.
  if (why.empty() && ::rename(temporary.c_str(), path.c_str()) != 0)
    why = Error("cannot rename " + temporary);
  if (!why.empty()) ::unlink(temporary.c_str());
  return why.empty();
}

void RemoveSeat(const std::string& path) {
  if (!path.empty()) ::unlink(path.c_str());
}

}  // namespace net
