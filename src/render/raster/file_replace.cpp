#include "render/raster/file_replace.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

std::string ReplaceFile(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  // Beside the target, so the rename stays on one file system and is atomic. Created
  // exclusively with the modes fopen would give, so the umask decides as it always did.
  static std::atomic<unsigned> counter{0};
  std::string temp;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
    temp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) return std::strerror(errno);
  auto fail = [&temp](int error) {
    unlink(temp.c_str());
    return std::string(std::strerror(error ? error : EIO));
  };
  std::FILE* file = fdopen(fd, "wb");
  if (!file) {
    const int error = errno;
    close(fd);
    return fail(error);
  }
  errno = 0;
  bool ok = write(file);
  int error = errno;
  // A full disk may only show when the buffered rest is written out.
  if (ok && std::fflush(file) != 0) ok = false, error = errno;
  if (ok && fsync(fileno(file)) != 0 && errno != EINVAL) ok = false, error = errno;
  if (std::fclose(file) != 0 && ok) ok = false, error = errno;
  if (!ok) return fail(error);
  if (std::rename(temp.c_str(), path.c_str()) != 0) return fail(errno);
  return {};
}
