// A test's own folder for files, under TEST_TMPDIR (the build tree's, so two builds tested at
// once never share one), with a space and Cyrillic in its name as a player's home may have;
// and whole files read and written as bytes.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Makes a fresh folder "STEM XXXXXX/домашняя папка" and returns it; empty when it cannot.
inline std::filesystem::path MakeScratchDir(const std::string& stem) {
  namespace fs = std::filesystem;
  const char* base = std::getenv("TEST_TMPDIR");
  const fs::path root = base && *base ? fs::path(base) : fs::temp_directory_path();
  std::string name = (root / (stem + " XXXXXX")).string();
  if (!mkdtemp(name.data())) return {};
  const fs::path dir = fs::path(name) / "домашняя папка";
  fs::create_directories(dir);
  return dir;
}

// Removes what MakeScratchDir made, whatever permissions a test left inside.
inline void RemoveScratchDir(const std::filesystem::path& dir) {
  std::error_code ignored;
  std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ignored);
  std::filesystem::remove_all(dir.parent_path(), ignored);
}

inline std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Writes `text` as the whole file, making its folders.
inline void WriteWholeFile(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << text;
}
