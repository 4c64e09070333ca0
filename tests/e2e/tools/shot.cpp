// e2e_shot: answers the end-to-end tests' questions about window screenshots written by `xwd`.
// A test polls the screen many times a second, so this is a small native program rather than a
// script: it starts in a millisecond.
//
//   e2e_shot [--top N] SHOT COMMAND ARGS...
//
//   size                         "W H"
//   pixel X Y                    RRGGBB
//   count X Y W H COLOURS        how many pixels of the rectangle have one of the colours
//   bbox X Y W H COLOURS         "X0 Y0 X1 Y1" (inclusive) of those pixels, or "none"
//   colours X Y W H              "COUNT RRGGBB" lines, the most frequent colour first
//   diff OTHER X Y W H           how many pixels of the rectangle differ between the two shots
//   diffbox OTHER X Y W H        "X0 Y0 X1 Y1" of the differing pixels, or "none"
//   same X1 Y1 X2 Y2 W H         how many pixels differ between two W x H areas of the shot
//   inset OTHER X Y              how many pixels of OTHER differ from the same-sized area at X Y
//   find OTHER X Y W H           "X Y" where that rectangle of OTHER shows in the shot, pixel for
//                                pixel, the topmost leftmost place first, or "none"
//   viewtop BAR VIEWHEIGHT       the first row below a bar of colour BAR down the left edge,
//                                checked: the same colour comes back VIEWHEIGHT rows later
//
// Colours are RRGGBB as the screen shows them (the game's COLORREF 0x7800C8 reads C80078);
// COLOURS is a comma-separated list. Rectangles are X Y W H, clipped to the shot. With
// "--top N" every X Y given or printed is N rows lower in the shot: view coordinates, when N is
// the view's first row in the window. Anything unreadable is an error (status 2), never an
// empty answer.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Error : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Rect {
  int x0, y0, x1, y1;  // x1, y1 exclusive
};

uint32_t BigEndian(const std::vector<uint8_t>& d, size_t at) {
  return (uint32_t{d[at]} << 24) | (uint32_t{d[at + 1]} << 16) | (uint32_t{d[at + 2]} << 8) |
         d[at + 3];
}

class Shot {
 public:
  explicit Shot(const std::string& path) {
    // One read of the whole file: a test asks many questions a second, in Debug builds too.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw Error(path + ": cannot read");
    data_.resize(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(data_.data()),
                 static_cast<std::streamsize>(data_.size()))) {
      throw Error(path + ": cannot read");
    }
    if (data_.size() < 100) throw Error(path + ": too short for a screenshot");
    uint32_t f[25];
    for (int i = 0; i < 25; ++i) f[i] = BigEndian(data_, static_cast<size_t>(i) * 4);
    if (f[1] != 7 || f[2] != 2) throw Error(path + ": not a ZPixmap xwd file");
    w_ = static_cast<int>(f[4]);
    h_ = static_cast<int>(f[5]);
    stride_ = f[12];
    // A window that another window of a different visual overlaps (a dialog over the main
    // window) comes out of `xwd` packed at three bytes a pixel.
    bytes_ = f[11] / 8;
    if ((bytes_ != 3 && bytes_ != 4) || f[14] != 0xFF0000 || f[15] != 0xFF00 || f[16] != 0xFF ||
        stride_ < static_cast<uint32_t>(w_) * bytes_) {
      throw Error(path + ": not a 24- or 32-bit RGB shot");
    }
    start_ = size_t{f[0]} + size_t{f[19]} * 12;
    if (data_.size() < start_ + size_t{stride_} * static_cast<size_t>(h_)) {
      throw Error(path + ": the pixel data is cut short");
    }
    lsbFirst_ = f[7] == 0;  // the pixels' byte order: blue first, or padding first
  }

  int W() const { return w_; }
  int H() const { return h_; }

  uint32_t Rgb(int x, int y) const {
    const uint8_t* p =
        &data_[start_ + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * bytes_];
    if (lsbFirst_) return (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    const uint8_t* rgb = p + bytes_ - 3;  // after the padding byte, if any
    return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
  }

  Rect Clip(int x, int y, int w, int h) const {
    Rect r{std::max(x, 0), std::max(y, 0), std::min(x + w, w_), std::min(y + h, h_)};
    r.x1 = std::max(r.x1, r.x0);
    r.y1 = std::max(r.y1, r.y0);
    return r;
  }

 private:
  std::vector<uint8_t> data_;
  int w_ = 0, h_ = 0;
  uint32_t stride_ = 0;
  uint32_t bytes_ = 4;  // per pixel
  size_t start_ = 0;
  bool lsbFirst_ = true;
};

int Number(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end) throw Error("not a number: " + s);
  return static_cast<int>(v);
}

uint32_t Colour(const std::string& s) {
  char* end = nullptr;
  const unsigned long v = std::strtoul(s.c_str(), &end, 16);
  if (s.size() != 6 || *end) throw Error("not an RRGGBB colour: " + s);
  return static_cast<uint32_t>(v);
}

std::set<uint32_t> Colours(const std::string& list) {
  std::set<uint32_t> out;
  size_t at = 0;
  while (at <= list.size()) {
    const size_t comma = std::min(list.find(',', at), list.size());
    out.insert(Colour(list.substr(at, comma - at)));
    at = comma + 1;
  }
  return out;
}

// Prints a box found in shot rows, in the caller's coordinates.
void PrintBox(bool found, int x0, int y0, int x1, int y1, int top) {
  if (found) {
    std::printf("%d %d %d %d\n", x0, y0 - top, x1, y1 - top);
  } else {
    std::printf("none\n");
  }
}

int Run(std::vector<std::string> args) {
  int top = 0;
  if (args.size() >= 2 && args[0] == "--top") {
    top = Number(args[1]);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() < 2) throw Error("usage: e2e_shot [--top N] SHOT COMMAND ARGS...");
  const Shot shot(args[0]);
  const std::string cmd = args[1];
  const std::vector<std::string> a(args.begin() + 2, args.end());
  auto need = [&](size_t n) {
    if (a.size() != n) throw Error(cmd + " takes " + std::to_string(n) + " arguments");
  };
  // A rectangle from four arguments starting at `at`, in shot rows.
  auto rect = [&](size_t at) {
    return shot.Clip(Number(a[at]), Number(a[at + 1]) + top, Number(a[at + 2]), Number(a[at + 3]));
  };

  if (cmd == "size") {
    need(0);
    std::printf("%d %d\n", shot.W(), shot.H());
  } else if (cmd == "pixel") {
    need(2);
    const int x = Number(a[0]), y = Number(a[1]) + top;
    if (x < 0 || y < 0 || x >= shot.W() || y >= shot.H()) throw Error("the pixel is outside");
    std::printf("%06X\n", shot.Rgb(x, y));
  } else if (cmd == "count" || cmd == "bbox") {
    need(5);
    const Rect r = rect(0);
    const std::set<uint32_t> want = Colours(a[4]);
    long n = 0;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        if (!want.count(shot.Rgb(x, y))) continue;
        if (n++ == 0) {
          bx0 = bx1 = x;
          by0 = by1 = y;
        }
        bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
        by0 = std::min(by0, y), by1 = std::max(by1, y);
      }
    }
    if (cmd == "count") {
      std::printf("%ld\n", n);
    } else {
      PrintBox(n > 0, bx0, by0, bx1, by1, top);
    }
  } else if (cmd == "colours") {
    need(4);
    const Rect r = rect(0);
    std::map<uint32_t, long> tally;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) ++tally[shot.Rgb(x, y)];
    }
    std::vector<std::pair<long, uint32_t>> sorted;
    for (const auto& [c, n] : tally) sorted.push_back({-n, c});
    std::sort(sorted.begin(), sorted.end());
    for (const auto& [n, c] : sorted) std::printf("%ld %06X\n", -n, c);
  } else if (cmd == "diff" || cmd == "diffbox") {
    need(5);
    const Shot other(a[0]);
    if (other.W() != shot.W() || other.H() != shot.H()) throw Error("the shots differ in size");
    const Rect r = rect(1);
    long n = 0;
    int bx0 = 0, by0 = 0, bx1 = 0, by1 = 0;
    for (int y = r.y0; y < r.y1; ++y) {
      for (int x = r.x0; x < r.x1; ++x) {
        if (shot.Rgb(x, y) == other.Rgb(x, y)) continue;
        if (n++ == 0) {
          bx0 = bx1 = x;
          by0 = by1 = y;
        }
        bx0 = std::min(bx0, x), bx1 = std::max(bx1, x);
        by0 = std::min(by0, y), by1 = std::max(by1, y);
      }
    }
    if (cmd == "diff") {
      std::printf("%ld\n", n);
    } else {
      PrintBox(n > 0, bx0, by0, bx1, by1, top);
    }
  } else if (cmd == "inset") {
    need(3);
    const Shot other(a[0]);
    const int x0 = Number(a[1]), y0 = Number(a[2]) + top;
    const Rect r = shot.Clip(x0, y0, other.W(), other.H());
    if (r.x0 != x0 || r.y0 != y0 || r.x1 != x0 + other.W() || r.y1 != y0 + other.H()) {
      throw Error("the other shot does not fit inside at that place");
    }
    long n = 0;
    for (int y = 0; y < other.H(); ++y) {
      for (int x = 0; x < other.W(); ++x) n += shot.Rgb(x0 + x, y0 + y) != other.Rgb(x, y);
    }
    std::printf("%ld\n", n);
  } else if (cmd == "find") {
    need(5);
    const Shot other(a[0]);
    const Rect r = other.Clip(Number(a[1]), Number(a[2]), Number(a[3]), Number(a[4]));
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    if (w <= 0 || h <= 0) throw Error("the rectangle to find is empty");
    auto matchesAt = [&](int x0, int y0) {
      for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
          if (shot.Rgb(x0 + x, y0 + y) != other.Rgb(r.x0 + x, r.y0 + y)) return false;
        }
      }
      return true;
    };
    for (int y = 0; y + h <= shot.H(); ++y) {
      for (int x = 0; x + w <= shot.W(); ++x) {
        if (matchesAt(x, y)) {
          std::printf("%d %d\n", x, y - top);
          return 0;
        }
      }
    }
    std::printf("none\n");
  } else if (cmd == "same") {
    need(6);
    const int x1 = Number(a[0]), y1 = Number(a[1]) + top;
    const int x2 = Number(a[2]), y2 = Number(a[3]) + top;
    const int w = Number(a[4]), h = Number(a[5]);
    for (auto [x, y] : {std::pair{x1, y1}, std::pair{x2, y2}}) {
      const Rect r = shot.Clip(x, y, w, h);
      if (r.x0 != x || r.y0 != y || r.x1 != x + w || r.y1 != y + h) {
        throw Error("an area of `same` is not inside the shot");
      }
    }
    long n = 0;
    for (int dy = 0; dy < h; ++dy) {
      for (int dx = 0; dx < w; ++dx) n += shot.Rgb(x1 + dx, y1 + dy) != shot.Rgb(x2 + dx, y2 + dy);
    }
    std::printf("%ld\n", n);
  } else if (cmd == "viewtop") {
    need(2);
    const uint32_t bar = Colour(a[0]);
    const int height = Number(a[1]);
    int y = 0;
    while (y < shot.H() && shot.Rgb(0, y) == bar) ++y;
    const int bottom = y + height;
    if (y == 0 || y >= shot.H() || bottom >= shot.H() || shot.Rgb(0, bottom) != bar) {
      throw Error("no view of " + a[1] + " rows between two bars of " + a[0]);
    }
    std::printf("%d\n", y);
  } else {
    throw Error("unknown command " + cmd);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "e2e_shot: %s\n", e.what());
    return 2;
  }
}
