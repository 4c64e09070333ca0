// Where the benchmarks find the real program: beside the bench/ folder of the build tree that
// holds the running benchmark (build/bench/x_bench -> build/branodol). Empty when /proc/self/exe
// cannot be read.
#pragma once

#include <unistd.h>

#include <climits>
#include <string>

namespace bench {

inline std::string ProgramPath() {
  char self[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::string path(self, static_cast<size_t>(n));
  path = path.substr(0, path.rfind('/'));
  return path.substr(0, path.rfind('/')) + "/branodol";
}

}  // namespace bench
