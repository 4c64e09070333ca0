// Pictures for LoadBitmap in the raster tests: a source holding whatever a test adds,
// installed for as long as it lives.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "render/raster/picture_source.h"

class TestPictures : public IPictureSource {
 public:
  TestPictures() { SetPictureSource(this); }
  ~TestPictures() override { SetPictureSource(nullptr); }
  TestPictures(const TestPictures&) = delete;
  TestPictures& operator=(const TestPictures&) = delete;

  // The pixels are taken as they are, even when they do not fill width x height.
  void Add(int id, int width, int height, std::vector<uint32_t> pixels) {
    pictures_[id] = {width, height, std::move(pixels)};
  }

  PictureView FindPicture(int id) const override {
    const auto found = pictures_.find(id);
    if (found == pictures_.end()) return {};
    return {found->second.width, found->second.height, found->second.pixels};
  }

 private:
  struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
  };
  std::map<int, Picture> pictures_;
};
