// Pictures for LoadBitmap in the raster tests: a source holding whatever a test adds,
// installed for as long as it lives.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "render/raster/picture_source.h"

class TestPictures : public IPictureSource {
 public:
  TestPictures() { SetPictureSource(this); }
  ~TestPictures() override { SetPictureSource(nullptr); }
  TestPictures(const TestPictures&) = delete;
  TestPictures& operator=(const TestPictures&) = delete;

  // The pixels are taken as they are, even when they do not fill width x height. `lasting`
  // offers them as the game's catalogue does, to be read in place (they live as long as this).
  void Add(int id, int width, int height, std::vector<uint32_t> pixels, bool lasting = false) {
    pictures_[id] = {width, height, std::move(pixels), lasting, std::nullopt};
  }
  // A picture of one colour, without pixels.
  void AddFill(int id, int width, int height, uint32_t fill) {
    pictures_[id] = {width, height, {}, true, fill};
  }
  const std::vector<uint32_t>& Pixels(int id) const { return pictures_.at(id).pixels; }

  PictureView FindPicture(int id) const override {
    const auto found = pictures_.find(id);
    if (found == pictures_.end()) return {};
    const Picture& p = found->second;
    return {p.width, p.height, p.pixels, p.lasting, p.fill};
  }

 private:
  struct Picture {
    int width, height;
    std::vector<uint32_t> pixels;
    bool lasting;
    std::optional<uint32_t> fill;
  };
  std::map<int, Picture> pictures_;
};
