// Writing a file whole or not at all: a write that fails part way, a directory that is missing
// and a target that cannot be replaced each leave the directory as it was, and say why.
#include "render/raster/file_replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / "file replace кадры";
    fs::remove_all(dir);
    fs::create_directories(dir / "a directory");
    std::ofstream(dir / "old.bmp") << "old";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(FileReplaceTest, ReplacesTheFileOnlyOnceItIsWhole) {
  const auto before = Listing(dir);
  auto write = [](std::FILE* f) { return std::fputs("new picture", f) >= 0; };
  EXPECT_EQ(ReplaceFile((dir / "old.bmp").string(), write), "");
  EXPECT_EQ(ReadAll(dir / "old.bmp"), "new picture");
  EXPECT_EQ(ReplaceFile((dir / "fresh.png").string(), write), "");
  EXPECT_EQ(ReadAll(dir / "fresh.png"), "new picture");
  auto after = before;
  after.insert("fresh.png");
  EXPECT_EQ(Listing(dir), after) << "no temporary file is left";
}

TEST_F(FileReplaceTest, AFailureLeavesNothingPartialAndSaysWhy) {
  // A disk that fills part way: some bytes are out, then the write fails as on a full disk.
  auto fillsUp = [](std::FILE* f) {
    std::fputs(std::string(10000, 'x').c_str(), f);
    std::fflush(f);
    errno = ENOSPC;
    return false;
  };
  auto write = [](std::FILE* f) { return std::fputs("new", f) >= 0; };
  struct Case {
    std::string name;
    std::function<bool(std::FILE*)> write;
    int error;
  };
  const Case cases[] = {
      {"old.bmp", fillsUp, ENOSPC},          // the old file stays as it was
      {"new.bmp", fillsUp, ENOSPC},          // and no new one appears
      {"no such dir/f.png", write, ENOENT},  // nowhere to put even the temporary file
      {"a directory", write, EISDIR},        // written, but the rename cannot replace it
  };
  const auto before = Listing(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplaceFile((dir / c.name).string(), c.write), std::strerror(c.error));
    EXPECT_EQ(Listing(dir), before);
    EXPECT_EQ(ReadAll(dir / "old.bmp"), "old");
    EXPECT_TRUE(fs::is_empty(dir / "a directory"));
  }
}

}  // namespace
